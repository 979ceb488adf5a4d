/*
 * Checks that a write which fails part-way reports the system's own reason, for a plain file and
 * for a staged one. The file size limit belongs to a whole process, so the limited write runs in a
 * forked child that sends its result back through a pipe. A second check uses a device that is
 * always full.
 */
#include "platform/os/FileWriter.h"

#include "testing/QvTest.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a write of aBytes to a file of the given kind reports in a child process whose files may
// grow to aLimit bytes (as a full disk stops a write, the limit stops it part-way).
QString ReasonUnderLimit(const QString& aPath, bool aStaged, qint64 aLimit, qint64 aBytes)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // child.
        const rlimit limit{rlim_t(aLimit), rlim_t(aLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QSaveFile staged(aPath);
        QFile direct(aPath);
        QFileDevice& file = aStaged ? static_cast<QFileDevice&>(staged) : direct;
        QString reason = QStringLiteral("written");
        if (!file.open(QvOs::WriterOpenMode(QIODevice::WriteOnly)))
            reason = file.errorString();
        else
            QvOs::WriteFully(file, QByteArray(aBytes, 'x'), reason);
        const QByteArray text = reason.toUtf8();
        (void)!::write(pipe[1], text.constData(), size_t(text.size()));
        // Leaves without running destructors or exit handlers, which belong to the parent's copy
        // of the test program.
        _exit(0);
    }
    ::close(pipe[1]);
    // The loop below ends when read returns 0, which needs the parent's own write end closed
    // first.
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, qsizetype(n));
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(text);
}

TEST(FileWriter, AWriteStoppedPartWayGivesTheSystemsReason)
{
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "staged" : "direct");
        const QString path = QvTest::TempPath(staged ? "out/Staged.bin" : "out/Direct.bin");
        // 1 MiB against a limit of 64 KiB stops part-way; the 1 KiB of the next call fits.
        EXPECT_EQ(ReasonUnderLimit(path, staged, qint64(64) * 1024, qint64(1024) * 1024), tooLarge);
        EXPECT_EQ(ReasonUnderLimit(path, staged, qint64(64) * 1024, 1024), "written");
    }
    // This device can be opened, but writing to it fails with ENOSPC.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QvOs::WriterOpenMode(QIODevice::WriteOnly)));
    QString reason;
    EXPECT_FALSE(QvOs::WriteFully(full, QByteArray(10, 'x'), reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

} // namespace
