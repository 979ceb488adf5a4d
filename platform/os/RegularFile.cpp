#include "platform/os/RegularFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QvOs {

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NotAFile(mode_t mode)
{
    const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "no regular file";
    return QStringLiteral("It is %1, not a file.").arg(QLatin1String(kind));
}

QString TooLarge(qint64 maxSize)
{
    return QStringLiteral("It is larger than %1, more than a file of its kind holds.")
        .arg(QLocale::c().formattedDataSize(maxSize, 0, QLocale::DataSizeTraditionalFormat));
}

} // namespace

std::unique_ptr<QFile> OpenRegularFile(const QString& path, qint64 maxSize, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device can act on it (a tape rewinds).
    struct stat info = {};
    if (::stat(name.constData(), &info) != 0) {
        error = SystemError(errno);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = NotAFile(info.st_mode);
        return nullptr;
    }
    // Without blocking and looked at again once open: the name may have been given to a pipe in
    // between.
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        error = SystemError(errno);
        return nullptr;
    }
    const auto refuse = [handle, &error](const QString& why) {
        ::close(handle);
        error = why;
        return nullptr;
    };
    if (::fstat(handle, &info) != 0)
        return refuse(SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return refuse(NotAFile(info.st_mode));
    if (info.st_size > maxSize)
        return refuse(TooLarge(maxSize));
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(SystemError(errno));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return refuse(file->errorString());
    return file;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize, QString& error)
{
    const std::unique_ptr<QFile> file = OpenRegularFile(path, maxSize, error);
    if (!file)
        return std::nullopt;
    QByteArray data;
    data.reserve(qsizetype(file->size()));
    // One byte past the limit tells a file that grew while it was read.
    while (data.size() <= maxSize) {
        const QByteArray piece = file->read(std::min<qint64>(1 << 20, maxSize + 1 - data.size()));
        if (piece.isEmpty()) {
            if (file->error() != QFileDevice::NoError) {
                error = file->errorString();
                return std::nullopt;
            }
            break;
        }
        data += piece;
    }
    if (data.size() > maxSize) {
        error = TooLarge(maxSize);
        return std::nullopt;
    }
    return data;
}

QString KeepFileAside(const QString& path, QString& error)
{
    QString aside = path + u'.' +
                    QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                    QStringLiteral(".unreadable");
    QFile file(path);
    if (!file.rename(aside)) {
        error = file.errorString();
        return QString();
    }
    return aside;
}

// QLockFile's own wait sleeps ever longer between tries, up to seconds; another instance's
// change takes milliseconds, so the lock is tried again soon.
bool LockWithin(QLockFile& lock, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace QvOs
