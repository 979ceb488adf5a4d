#include "core/base/QvTempFiles.h"

#include "core/base/MvExcept.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/SystemInfo.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int MaxTempDirLength = 180;
const int MaxAttempts = 1000;

} // namespace

QString GetTempDirectory()
{
    const QString folder = QvOs::TempDir();
    QvOs::MakePrivatePath(folder);
    return (folder + QLatin1Char('/')).left(MaxTempDirLength);
}

QString MakeTimedTempFileName(const QString& Prefix)
{
    return MakeTimedTempFileName(Prefix, QTime::currentTime());
}

QString MakeTimedTempFileName(const QString& Prefix, const QTime& Time)
{
    const QString folder = GetTempDirectory();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        QString name = folder + Prefix +
                       QString::asprintf("%2d%2d%2d%2d.tmp", Time.hour(), Time.minute(),
                                         Time.second(), Time.msec() + attempt);
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    throw EMvException(QStringLiteral("Cannot create a temporary file in %1").arg(folder));
}

int32_t GetScreenColourCount()
{
    const QvOs::TScreenFacts facts = QvOs::ScreenFacts();
    const int bits = facts.BitsPerPixel * facts.ColourPlanes;
    // 2^31 itself does not fit a 32-bit count and would come out negative.
    if (bits >= 31)
        return 2147483647;
    return bits < 0 ? 1 : int32_t(1) << bits;
}
