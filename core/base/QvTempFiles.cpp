#include "core/base/QvTempFiles.h"

#include "core/base/MvExcept.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int MaxTempDirLength = 180;
const int MaxAttempts = 1000;
const QString CopyFolderPrefix = QStringLiteral("qv-copy-");

// The folder of a copy made by TQvCopyFile, when the path is one.
QString CopyFolderOf(const QString& Path)
{
    const QFileInfo file(Path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.fileName().startsWith(CopyFolderPrefix) || file.isSymLink())
        return QString();
    const QString temp = QDir::cleanPath(GetTempDirectory());
    return QDir::cleanPath(folder.absolutePath()) == temp ? folder.absoluteFilePath() : QString();
}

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

bool TQvCopyFile::CopyFileToTemp(const QString& Source, QString& Copy)
{
    Copy.clear();
    const QFileInfo source(Source);
    if (!source.isFile())
        return false;
    QByteArray pattern = QFile::encodeName(GetTempDirectory() + CopyFolderPrefix) + "XXXXXX";
    // mkdtemp makes the folder for this user alone, under a name nobody can foresee.
    if (!::mkdtemp(pattern.data()))
        return false;
    const QString folder = QFile::decodeName(pattern);
    const QString target = folder + QLatin1Char('/') + source.fileName();
    if (!QFile::copy(source.absoluteFilePath(), target)) {
        QDir(folder).removeRecursively();
        return false;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    Copy = target;
    return true;
}

bool TQvCopyFile::IsTempFile(const QString& Path)
{
    return !CopyFolderOf(Path).isEmpty();
}

void TQvCopyFile::DeleteTempFile(const QString& Path)
{
    const QString folder = CopyFolderOf(Path);
    if (folder.isEmpty())
        return;
    QFile::remove(Path);
    // The folder goes only when nothing else was put in it.
    QDir().rmdir(folder);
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
