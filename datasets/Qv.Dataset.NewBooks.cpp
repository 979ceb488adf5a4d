#include "datasets/Qv.Dataset.NewBooks.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString ImagesFolderName = QStringLiteral("Images");

QString MarkerPath(const QString& aFolder)
{
    return QDir(aFolder).filePath(NewBooksMarkerFileName);
}

QString SystemError(int aError)
{
    return QString::fromLocal8Bit(std::strerror(aError));
}

QFileInfoList FolderEntries(const QString& aFolder)
{
    return QDir(aFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
}

// The marker, and the marker while it is made under a name of its own.
bool IsMarker(const QString& aName)
{
    return aName == NewBooksMarkerFileName || aName.startsWith(NewBooksMarkerFileName + u'-');
}

// The marker, the dataset file and the engine's files beside it, and an empty images folder.
bool MadeByTheMaking(const QFileInfo& aEntry)
{
    if (aEntry.isSymLink())
        return false;
    if (aEntry.isFile())
        return IsMarker(aEntry.fileName()) || IsDatasetEngineFile(aEntry.fileName());
    return aEntry.isDir() && aEntry.fileName() == ImagesFolderName &&
           FolderEntries(aEntry.filePath()).isEmpty();
}

bool OnlyWhatTheMakingMakes(const QFileInfoList& aEntries)
{
    return std::all_of(aEntries.cbegin(), aEntries.cend(), MadeByTheMaking);
}

// The marker, open with the lock taken without waiting; -1 when there is no marker file or its
// making runs.
int LockMarker(const QString& aFolder, int aOperation)
{
    const int handle = ::open(QFile::encodeName(MarkerPath(aFolder)).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (handle < 0)
        return -1;
    struct stat info = {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::flock(handle, aOperation | LOCK_NB) != 0) {
        ::close(handle);
        return -1;
    }
    return handle;
}

} // namespace

bool HalfMadeSetOfBooks(const QString& aFolder)
{
    const int handle = LockMarker(aFolder, LOCK_SH);
    if (handle < 0)
        return false;
    const bool halfMade = OnlyWhatTheMakingMakes(FolderEntries(aFolder));
    ::close(handle);
    return halfMade;
}

bool ClearHalfMadeSetOfBooks(const QString& aFolder)
{
    // The lock is held while the folder is cleared: a second program finds the making running.
    const int handle = LockMarker(aFolder, LOCK_EX);
    if (handle < 0)
        return false;
    const QFileInfoList entries = FolderEntries(aFolder);
    bool cleared = OnlyWhatTheMakingMakes(entries);
    if (cleared) {
        for (const QFileInfo& entry : entries) {
            if (entry.fileName() == NewBooksMarkerFileName)
                continue;
            const bool removed =
                entry.isDir() ? QDir().rmdir(entry.filePath()) : QFile::remove(entry.filePath());
            cleared = removed && cleared;
        }
        // The marker goes last, so that books not wholly taken away stay known for half-made.
        cleared = cleared && QFile::remove(MarkerPath(aFolder));
    }
    ::close(handle);
    TQvSystemLog::WriteLog(
        cleared ? QStringLiteral("The half-made set of books in %1 was taken away").arg(aFolder)
                : QStringLiteral("The half-made set of books in %1 could not be taken away")
                      .arg(aFolder),
        cleared ? plInfo : plWarn);
    return cleared;
}

TQvNewBooksMaking::TQvNewBooksMaking(const QString& aFolder, std::function<void()> aRelease)
    : fFolder(aFolder)
    , fRelease(std::move(aRelease))
{
    // The marker is locked under a name of its own and then given its name, so that nobody ever
    // finds it unlocked while the making runs.
    const QString staged = MarkerPath(aFolder) + u'-' + QString::number(::getpid());
    const QByteArray stagedName = QFile::encodeName(staged);
    const int handle =
        ::open(stagedName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    int error = handle < 0 ? errno : 0;
    if (!error && ::flock(handle, LOCK_EX | LOCK_NB) != 0)
        error = errno;
    if (!error &&
        ::link(stagedName.constData(), QFile::encodeName(MarkerPath(aFolder)).constData()) != 0)
        error = errno;
    if (handle >= 0)
        ::unlink(stagedName.constData());
    if (error) {
        if (handle >= 0)
            ::close(handle);
        throw EMvException(QStringLiteral("The new set of books cannot be marked in %1: %2")
                               .arg(aFolder, SystemError(error)));
    }
    fHandle = handle;
}

TQvNewBooksMaking::~TQvNewBooksMaking()
{
    if (fHandle < 0)
        return;
    try {
        if (fRelease)
            fRelease();
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The half-made set of books in %1 could not be let go of: %2")
                .arg(fFolder, QString::fromUtf8(e.what())),
            plError);
    }
    ::close(fHandle);
    ClearHalfMadeSetOfBooks(fFolder);
}

void TQvNewBooksMaking::Done()
{
    if (fHandle < 0)
        return;
    QFile::remove(MarkerPath(fFolder));
    ::close(fHandle);
    fHandle = -1;
}
