/*
 * Copies a file through a temporary file beside the target and renames it into place at the end.
 * CopyFileReplacing does the work and reports errno values; CopyFileWithProgress turns these into
 * exceptions, and MoveFileWithProgress adds the removal of the source. TFd closes the descriptors
 * on the early returns.
 */
#include "core/base/MvFileCopyEx.h"

#include "core/base/MvExcept.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const size_t ChunkSize = 1 << 20;

class TFd
{
public:
    explicit TFd(int fd)
        : FFd(fd)
    {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    // Closes now so that the caller sees the error of the last write-back.
    int Close()
    {
        const int result = ::close(FFd);
        // The -1 keeps the destructor from closing the same number a second time.
        FFd = -1;
        return result;
    }

private:
    int FFd;
};

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write() may take fewer bytes than asked, so the loop goes on with the rest.
        data += written;
        size -= size_t(written);
    }
    return true;
}

int CopyInto(int in, int out, int64_t total, const TFileCopyProgressProc& Progress)
{
    std::vector<char> buffer(ChunkSize);
    int64_t transferred = 0;
    bool cancel = false;
    if (Progress) {
        // A first call with 0 bytes lets the callback cancel before anything is read; for an empty
        // file it is the only call.
        Progress(total, 0, cancel);
        if (cancel)
            return ECANCELED;
    }
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        if (!WriteAll(out, buffer.data(), size_t(got)))
            return errno;
        transferred += got;
        if (Progress) {
            Progress(total, transferred, cancel);
            if (cancel)
                return ECANCELED;
        }
    }
}

} // namespace

int CopyFileReplacing(const QString& Src, const QString& Dst, const TFileCopyProgressProc& Progress)
{
    TFd in(::open(QFile::encodeName(Src).constData(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        return errno;
    struct stat info
    {};
    if (::fstat(in.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EISDIR;

    // The temporary file lies in the target's folder because rename() cannot cross file systems.
    // mkostemp replaces the X's in this buffer with the real name.
    QByteArray temporary = QFile::encodeName(Dst) + ".XXXXXX";
    TFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.Get() < 0)
        return errno;
    int result = CopyInto(in.Get(), out.Get(), int64_t(info.st_size), Progress);
    // mkostemp creates the file for its owner alone, so the source's mode is set before the rename
    // makes the file visible as Dst.
    if (result == 0 && ::fchmod(out.Get(), info.st_mode & 07777) != 0)
        result = errno;
    if (result == 0) {
        // Set after the last write, which would change the modification time again. A failure here
        // does not fail the copy.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        ::futimens(out.Get(), times);
    }
    if (out.Close() != 0 && result == 0)
        result = errno;
    if (result == 0 && ::rename(temporary.constData(), QFile::encodeName(Dst).constData()) != 0)
        result = errno;
    if (result != 0)
        ::unlink(temporary.constData());
    return result;
}

bool CopyFileWithProgress(const QString& Src, const QString& Dst,
                          const TFileCopyProgressProc& Progress)
{
    const int result = CopyFileReplacing(Src, Dst, Progress);
    // ENOENT also comes from a missing target folder, so the source is checked before it is
    // blamed.
    if (result == ENOENT && !QFileInfo::exists(Src))
        throw EMvException(QStringLiteral("File not found."));
    if (result != 0)
        throw EMvException(QStringLiteral("Failed to copy file. Error: %1").arg(result));
    return true;
}

bool MoveFileWithProgress(const QString& Src, const QString& Dst,
                          const TFileCopyProgressProc& Progress)
{
    CopyFileWithProgress(Src, Dst, Progress);
    // Reached only after a complete copy, since a failure raises above and leaves Src in place.
    QFile::remove(Src);
    return true;
}
