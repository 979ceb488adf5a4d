/*
 * Copies a dataset folder into numbered sibling folders and brings it, or just its images, back
 * from there. NewRestorePoint moves the older generations up by one, copies the folder to
 * generation 0 and adds a database dump where a server holds the data. It stores the folder and
 * dump paths in the object, and both RevertToRestorePoint and CopyRestorePointImagesToFolder work
 * from those, so they need the same object and throw if no restore point is set.
 */
#include "backup/Qv.Backup.RestorePoint.h"

#include "backup/Qv.Backup.DatasetContent.h"
#include "backup/Qv.Backup.ErrorList.h"
#include "core/base/MvExcept.h"
#include "core/base/MvFiles.h"
#include "platform/db/DbDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Replaces the folder aTarget by a copy of aSource's tree. The whole old tree goes first: a
// generation that only had its files replaced would keep an older generation's sub-folders, and
// a revert would bring them back.
bool ReplaceTree(const QString& aSource, const QString& aTarget, QStringList* aFailures)
{
    // When the old tree cannot be removed nothing is copied, and the folder itself is named as the
    // failure.
    if (QFileInfo::exists(aTarget) && !QDir(aTarget).removeRecursively()) {
        if (aFailures)
            aFailures->append(aTarget);
        return false;
    }
    return CopyDirectoryTree(aSource, aTarget, true, {}, false, aFailures);
}

} // namespace

TQvBackupRestorePoint::TQvBackupRestorePoint(std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory)
    : fDatabaseFactory(std::move(aDatabaseFactory))
{}

QString TQvBackupRestorePoint::RestorePointFolder(const QString& aTarget, int aGeneration)
{
    // cleanPath drops a trailing slash, which would leave the name blank. "/data/Smith Farm/" with
    // generation 0 gives "/data/Restore_SmithFarm.SAV0".
    const QFileInfo target(QDir::cleanPath(aTarget));
    QString name = target.fileName();
    name.remove(QLatin1Char(' '));
    return QDir(target.absolutePath())
        .filePath(QStringLiteral("Restore_%1.SAV%2").arg(name).arg(aGeneration));
}

bool TQvBackupRestorePoint::NewRestorePoint(const QString& aTarget, TBackupErrorListPtr& aErrors,
                                            bool aForce)
{
    aErrors.reset();
    if (!QFileInfo(aTarget).isDir()) {
        aErrors = std::make_shared<TQvBackupErrorList>();
        aErrors->AddError(
            QStringLiteral("Cannot create a restore point for a directory that does not exist: %1")
                .arg(aTarget));
        return false;
    }
    // Looks at this object's state, not at the disk: generations left by earlier objects are
    // shifted below, not refused.
    if (HasRestorePoint() && !aForce)
        throw EQvException(
            QStringLiteral("A restore point already exists. Set force = true to override."));
    const QString newest = RestorePointFolder(aTarget, 0);
    _currentRestorePoint = newest;
    // A stale path would make a revert load the dump of an older restore point.
    fDatabaseDump.clear();
    if (QFileInfo::exists(newest)) {
        // From the oldest down, so that each copy is taken before its source is overwritten: with
        // all five present 4 goes to the recycle bin, then 3 to 4, 2 to 3, 1 to 2 and 0 to 1.
        for (int g = Generations - 1; g >= 0; --g) {
            const QString folder = RestorePointFolder(aTarget, g);
            // A generation moves up only if a newer one will take its place: with 0 and 2 present
            // and 1 missing, 2 stays and 0 is copied to 1.
            if (!QFileInfo::exists(folder) ||
                (g > 0 && !QFileInfo::exists(RestorePointFolder(aTarget, g - 1))))
                continue;
            if (g == Generations - 1)
                RecycleFolder(folder, true);
            else
                ReplaceTree(folder, RestorePointFolder(aTarget, g + 1), nullptr);
        }
    }
    QStringList failures;
    if (!ReplaceTree(aTarget, newest, &failures)) {
        aErrors = std::make_shared<TQvBackupErrorList>();
        for (const QString& file : failures)
            aErrors->AddError(QFileInfo(file).fileName());
        return false;
    }
    // The dump comes after the folder copy because ReplaceTree starts by deleting generation 0,
    // and would take the dump with it.
    try {
        if (TDbDatabase* server = ServerDatabaseOf(fDatabaseFactory))
            fDatabaseDump = KeepServerDataset(*server, newest);
    } catch (const EMvException& e) {
        aErrors = std::make_shared<TQvBackupErrorList>();
        aErrors->AddError(QStringLiteral("Cannot copy the database: ") + e.Message());
        return false;
    }
    return true;
}

bool TQvBackupRestorePoint::RevertToRestorePoint(const QString& aTarget)
{
    if (!HasRestorePoint())
        throw EQvException(
            QStringLiteral("Cannot revert to restore point. Restore point does not exist."));
    if (!QDir().mkpath(aTarget))
        throw EQvException(QStringLiteral("Cannot create the folder %1").arg(aTarget));
    // The database goes first, so an unreachable server stops the revert before any file is
    // copied.
    if (!fDatabaseDump.isEmpty()) {
        TDbDatabase* server = ServerDatabaseOf(fDatabaseFactory);
        if (!server)
            throw EQvException(
                QStringLiteral("Cannot revert to restore point. The database is not reachable."));
        LoadServerDataset(*server, fDatabaseDump);
    }
    // The dump is the database's, not a file of the dataset folder.
    const QFileInfo dump(fDatabaseDump);
    // Leaves out the dump while copying; with no dump path every entry is copied.
    const TIncludeItemFunc folderFiles = [&dump](const QFileInfo& aEntry, bool, bool&) {
        return dump.filePath().isEmpty() || aEntry != dump;
    };
    QStringList failures;
    if (!CopyDirectoryTree(_currentRestorePoint, aTarget, true, folderFiles, false, &failures))
        throw EQvException(QStringLiteral("Cannot copy %1 back from the restore point")
                               .arg(failures.value(0, _currentRestorePoint)));
    return true;
}

bool TQvBackupRestorePoint::CopyRestorePointImagesToFolder(const QString& aDestinationPath)
{
    if (!HasRestorePoint())
        throw EQvException(QStringLiteral("Cannot copy images - restore point does not exist."));
    const QDir images(QDir(_currentRestorePoint).filePath(QStringLiteral("Images")));
    const QFileInfoList sets =
        images.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Only the files directly in each sub-folder of Images are copied. A missing Images folder
    // gives an empty list, and the method still returns true.
    for (const QFileInfo& set : sets) {
        const QFileInfoList files =
            QDir(set.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        if (QDir(set.absoluteFilePath())
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            continue;
        const QString destination = QDir(aDestinationPath).filePath(set.fileName());
        if (!QDir().mkpath(destination))
            throw EQvException(QStringLiteral("Cannot create the folder %1").arg(destination));
        for (const QFileInfo& file : files) {
            const QString target = QDir(destination).filePath(file.fileName());
            // An image the archive brought wins over the restore point's.
            if (QFileInfo::exists(target))
                continue;
            if (!QFile::copy(file.absoluteFilePath(), target))
                throw EQvException(QStringLiteral("Cannot copy the image %1 to %2")
                                       .arg(file.absoluteFilePath(), destination));
        }
    }
    return true;
}
