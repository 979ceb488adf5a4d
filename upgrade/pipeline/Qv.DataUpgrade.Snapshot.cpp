#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"

#include "core/base/MvFileCopyEx.h"
#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/options/QvValueConvertor.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const QString SnapshotName = QStringLiteral("FFSAVE");
const QString ManifestName = QStringLiteral("QvSnapshot.manifest");
// Inside a snapshot, the copies of the folders kept whole. No entry of a data folder whose name
// holds "FFSAVE" is copied, so none can clash with it.
const QString KeptWholeName = QStringLiteral("FFSAVE-kept");
const QString FarmFolderName = QStringLiteral("Farm1");
// A snapshot's state in its manifest: "running" from the copy until its upgrade is through or
// has put it back. A snapshot of an older program, without a state, counts as ended.
const QString StateKey = QStringLiteral("state");
const QString StateRunning = QStringLiteral("running");
const QString StateEnded = QStringLiteral("ended");
// Two upgrades of one installation share the snapshot folders: one rotates or reads them at a
// time, under a lock beside them.
constexpr int OlderSnapshots = 5;
constexpr int LockWaitMs = 30000;
constexpr QFile::Permissions OwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions OwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The copy of the database in the snapshot folder.
QString DatabaseCopyName(const TDbDatabase& aDb)
{
    return aDb.ServerMode() == TDbServerMode::smEmbedded ? DatasetFileName
                                                         : QStringLiteral("Dataset.dump");
}

// The database as an error names it: the data folder's file, or the server's database.
QString DatabaseName(const QString& aDataDirectory, TDbDatabase& aDb)
{
    if (aDb.ServerMode() == TDbServerMode::smEmbedded)
        return QDir(aDataDirectory).filePath(DatasetFileName);
    const TDbServerSettings& server = aDb.Session()->Server();
    return QStringLiteral("%1:%2/%3")
        .arg(server.Host)
        .arg(server.Port)
        .arg(aDb.Connection().databaseName());
}

// What a manifest names as the dataset: its folder and, on the server, its database.
QString DatasetIdentity(const QString& aDataDirectory, TDbDatabase& aDb)
{
    const QString folder = QDir::cleanPath(QFileInfo(aDataDirectory).absoluteFilePath());
    return aDb.ServerMode() == TDbServerMode::smEmbedded
               ? folder
               : folder + QStringLiteral(" on ") + DatabaseName(aDataDirectory, aDb);
}

// Everything below a folder, by path relative to it. A folder a snapshot leaves out is listed
// with its files as left out, and not gone into further. Of a folder kept whole nothing is left
// out; the folders of aSkip, kept whole on their own, are not listed; the files of aForced are
// copied whatever their kind.
struct TFolderListing
{
    QStringList Folders;
    QStringList Files;
    QStringList LeftOut;
};

bool IsUnder(const QString& aRelative, const QString& aFolder)
{
    return aRelative == aFolder || aRelative.startsWith(aFolder + QLatin1Char('/'));
}

TFolderListing ListFolder(const QString& aRoot, bool aWhole = false, const QStringList& aSkip = {},
                          const QSet<QString>& aForced = {})
{
    TFolderListing listing;
    const QDir root(aRoot);
    QDirIterator it(aRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList leftOutFolders;
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const QString relative = root.relativeFilePath(entry.absoluteFilePath());
        const auto under = [&](const QStringList& aFolders) {
            return std::any_of(aFolders.cbegin(), aFolders.cend(),
                               [&](const QString& folder) { return IsUnder(relative, folder); });
        };
        if (under(aSkip))
            continue;
        const bool folder = entry.isDir() && !entry.isSymLink();
        if (!aWhole && !aForced.contains(relative) &&
            (under(leftOutFolders) || !SnapshotFileFilter(entry))) {
            listing.LeftOut << relative;
            if (folder)
                leftOutFolders << relative;
        } else if (folder) {
            listing.Folders << relative;
        } else if (aWhole || !IsDatasetEngineFile(relative)) {
            listing.Files << relative;
        }
    }
    listing.Folders.sort();
    listing.Files.sort();
    listing.LeftOut.sort();
    return listing;
}

QJsonArray ToJson(const QStringList& aList)
{
    return QJsonArray::fromStringList(aList);
}

QStringList FromJson(const QJsonValue& aValue)
{
    QStringList list;
    const QJsonArray items = aValue.toArray();
    for (const auto& item : items)
        list << item.toString();
    return list;
}

EQvDataUpgradeSnapshotException SnapshotError(const QString& aDataDirectory, const QString& aFolder,
                                              const QString& aFile)
{
    return EQvDataUpgradeSnapshotException(QStringLiteral("Failed backup data. Tried to backup: ") +
                                           aDataDirectory + QStringLiteral(" to: ") + aFolder +
                                           QStringLiteral(" FileError: ") +
                                           (aFile.isEmpty() ? QStringLiteral("unknown") : aFile));
}

// The error list of a failed restore as one text.
QString RestoreError(const QStringList& aFailures)
{
    return QStringLiteral("Error restoring file(s): ") +
           (aFailures.isEmpty() ? QStringLiteral("unknown")
                                : TStringValueConvertor::CommaText(aFailures));
}

// The lock of the snapshot folders, held while it lives; null when another upgrade holds it.
std::unique_ptr<QLockFile> LockSnapshots(const QString& aFolder)
{
    auto lock = std::make_unique<QLockFile>(aFolder + QStringLiteral(".lock"));
    if (!lock->tryLock(LockWaitMs))
        return nullptr;
    return lock;
}

void MakeOwnersFolder(const QString& aPath)
{
    if (!QFileInfo(aPath).isDir() && !QDir().mkpath(aPath))
        throw EQvDataUpgradeSnapshotException(
            QStringLiteral("The folder %1 could not be made").arg(aPath));
    QFile::setPermissions(aPath, OwnerFolder);
}

// Removes a file, a link or a folder with everything in it; a link is removed, never followed.
bool RemoveEntry(const QString& aPath)
{
    const QFileInfo entry(aPath);
    if (!entry.exists() && !entry.isSymLink())
        return true;
    if (entry.isDir() && !entry.isSymLink())
        return QDir(aPath).removeRecursively();
    return QFile::remove(aPath);
}

// Copies the listed folders and files of aFrom into aTo, for the owner alone; the answer names
// each file with the mode it had.
QJsonArray CopyTree(const QString& aFrom, const QString& aTo, const TFolderListing& aListing,
                    const std::function<void(const QString&)>& aFail)
{
    MakeOwnersFolder(aTo);
    for (const QString& relative : aListing.Folders)
        MakeOwnersFolder(QDir(aTo).filePath(relative));
    QJsonArray files;
    for (const QString& relative : aListing.Files) {
        const QString source = QDir(aFrom).filePath(relative);
        const QString target = QDir(aTo).filePath(relative);
        if (CopyFileReplacing(source, target) != 0)
            aFail(source);
        QFile::setPermissions(target, OwnerFile);
        files.append(QJsonObject{{QStringLiteral("name"), relative},
                                 {QStringLiteral("mode"), int(QFile::permissions(source))}});
    }
    return files;
}

// Brings aTo back to the tree that was copied from it into aFrom: a file the tree did not hold
// goes (unless aKept names it), the tree's files come back with their modes, its folders are
// made again, and a folder it did not hold goes once empty. aNow lists aTo as it is.
void PutTreeBack(const QString& aFrom, const QString& aTo, const TFolderListing& aNow,
                 const QJsonObject& aTree, const QSet<QString>& aKept, QStringList& aFailures)
{
    const QDir from(aFrom);
    const QDir to(aTo);
    QHash<QString, QFile::Permissions> files;
    const QJsonArray copied = aTree.value(QStringLiteral("files")).toArray();
    for (const auto& file : copied) {
        const QJsonObject entry = file.toObject();
        files.insert(entry.value(QStringLiteral("name")).toString(),
                     QFile::Permissions(entry.value(QStringLiteral("mode")).toInt()));
    }
    const QStringList folders = FromJson(aTree.value(QStringLiteral("folders")));
    for (const QString& relative : aNow.Files) {
        if (files.contains(relative) || aKept.contains(relative))
            continue;
        if (!QFile::remove(to.filePath(relative)))
            aFailures << to.filePath(relative);
    }
    for (const QString& relative : folders)
        QDir().mkpath(to.filePath(relative));
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString target = to.filePath(file.key());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (CopyFileReplacing(from.filePath(file.key()), target) != 0 ||
            !QFile::setPermissions(target, file.value()))
            aFailures << target;
    }
    for (auto it = aNow.Folders.crbegin(); it != aNow.Folders.crend(); ++it)
        if (!folders.contains(*it) && !aKept.contains(*it))
            to.rmdir(*it); // kept when the upgrade left a file of a left-out kind in it
}

// The folders of aWhole that lie inside aDataDirectory, relative to it.
QStringList InsideDataFolder(const QString& aDataDirectory, const QStringList& aWhole)
{
    QStringList inside;
    const QDir data(aDataDirectory);
    for (const QString& folder : aWhole) {
        const QString relative = data.relativeFilePath(folder);
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
            inside << relative;
    }
    return inside;
}

// The files of the data folder that the legacy move of the "Farm1" folder puts others over.
QSet<QString> FilesTheFarmFolderReplaces(const QString& aDataDirectory)
{
    QSet<QString> names;
    const QDir data(aDataDirectory);
    const QDir farm(data.filePath(FarmFolderName));
    const QFileInfoList files = farm.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files)
        if (QFileInfo(data.filePath(file.fileName())).isFile())
            names.insert(file.fileName());
    return names;
}

QJsonObject ReadManifest(const QString& aFolder)
{
    QFile file(QDir(aFolder).filePath(ManifestName)); // not a database file
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

bool WriteManifest(const QString& aFolder, const QJsonObject& aManifest)
{
    QSaveFile save(QDir(aFolder).filePath(ManifestName));
    if (!save.open(QIODevice::WriteOnly) || save.write(QJsonDocument(aManifest).toJson()) < 0 ||
        !save.commit())
        return false;
    QFile::setPermissions(save.fileName(), OwnerFile);
    return true;
}

} // namespace

TQvDataUpgradeSnapshot::TQvDataUpgradeSnapshot(
    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
    std::shared_ptr<IQvDataUpgradeLogging> aLogging,
    std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory)
    : fEnvironment(std::move(aEnvironment))
    , fLogging(std::move(aLogging))
    , fDatabaseFactory(std::move(aDatabaseFactory))
    , fUpgradeId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

QString TQvDataUpgradeSnapshot::GetSnapshotFolder() const
{
    const QString base = fEnvironment->GetIsLiveMode()
                             ? fEnvironment->GetQuorvelLiveWorkingDirectory()
                             : TMvWinPath::GetProgramDataVersionDir();
    return CombinePath(base, SnapshotName);
}

TMvDataBase& TQvDataUpgradeSnapshot::Database() const
{
    TMvDataBase* db = (*fDatabaseFactory)();
    if (!db)
        throw EQvException(QStringLiteral("No database of the dataset is open"));
    if (!db->Active())
        db->Open();
    return *db;
}

void TQvDataUpgradeSnapshot::Log(TLogLevel aLevel, const QString& aText) const
{
    if (fLogging)
        if (const std::shared_ptr<IQvUpgradeLogger> logger = fLogging->GetLogger())
            logger->Log(aLevel, aText);
}

bool TQvDataUpgradeSnapshot::Rotate(const QString& aFolder) const
{
    auto numbered = [&](int n) { return n == 0 ? aFolder : aFolder + QString::number(n); };
    for (int n = OlderSnapshots; n >= 0; --n) {
        const QString folder = numbered(n);
        if (!QFileInfo(folder).isDir())
            continue;
        if (n == OlderSnapshots) {
            if (!QDir(folder).removeRecursively())
                throw EQvDataUpgradeSnapshotException(
                    QStringLiteral("The oldest snapshot %1 could not be deleted").arg(folder));
        } else if (!QDir().rename(folder, numbered(n + 1)) && n > 0) {
            throw EQvDataUpgradeSnapshotException(
                QStringLiteral("The snapshot %1 could not be renamed to %2")
                    .arg(folder, numbered(n + 1)));
        }
    }
    return !QFileInfo::exists(aFolder);
}

bool TQvDataUpgradeSnapshot::Snapshot()
{
    const QString dataDirectory = fEnvironment->GetDataDirectory();
    const QString folder = GetSnapshotFolder();
    TMvDataBase& db = Database();
    // Without the server's tools no snapshot can be made: the older ones stay where they are.
    if (db.ServerMode() == TDbServerMode::smRemote) {
        try {
            CheckServerTools(db);
        } catch (const EDbError& e) {
            Log(plError, e.Message());
            throw SnapshotError(dataDirectory, folder, DatabaseName(dataDirectory, db));
        }
    }
    // The folder the snapshots lie in is the program's, shared: made when missing, kept as it is.
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        throw SnapshotError(dataDirectory, folder, QFileInfo(folder).absolutePath());
    const std::unique_ptr<QLockFile> lock = LockSnapshots(folder);
    if (!lock)
        throw EQvDataUpgradeSnapshotException(
            QStringLiteral("The snapshot folder %1 is in use by another upgrade").arg(folder));
    // An earlier upgrade that never ended left the books neither old nor new: they come back
    // before this snapshot is taken of them, and before the rotation moves that snapshot away.
    PutBackInterrupted(db, folder);
    if (!Rotate(folder)) {
        Log(plError, QStringLiteral("The snapshot folder %1 could not be freed").arg(folder));
        return false;
    }
    Log(plInfo, QStringLiteral("Taking a snapshot of %1 in %2").arg(dataDirectory, folder));
    Copy(db, folder);
    return true;
}

QStringList TQvDataUpgradeSnapshot::WholeFolders() const
{
    // What an upgrade deletes or replaces: the detached files of an earlier upgrade, the old
    // symbols of each map project, the legacy "Farm1" folder whose files move out.
    QStringList folders{fEnvironment->GetDetachedFilesDirectory()};
    const QString maps = fEnvironment->GetMappingDataDirectory();
    if (!maps.isEmpty()) {
        const QFileInfoList projects =
            QDir(maps).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& project : projects)
            folders << QDir(project.absoluteFilePath()).filePath(QStringLiteral("Symbols"));
    }
    folders << QDir(fEnvironment->GetDataDirectory()).filePath(FarmFolderName);
    QStringList whole;
    for (const QString& folder : folders) {
        const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!folder.isEmpty() && !whole.contains(path))
            whole << path;
    }
    return whole;
}

void TQvDataUpgradeSnapshot::Copy(TMvDataBase& aDb, const QString& aFolder)
{
    const QString dataDirectory = fEnvironment->GetDataDirectory();
    auto fail = [&](const QString& aFile) { throw SnapshotError(dataDirectory, aFolder, aFile); };
    MakeOwnersFolder(aFolder);
    const QStringList whole = WholeFolders();
    const TFolderListing listing =
        ListFolder(dataDirectory, false, InsideDataFolder(dataDirectory, whole),
                   FilesTheFarmFolderReplaces(dataDirectory));
    const QString databaseCopy = QDir(aFolder).filePath(DatabaseCopyName(aDb));
    try {
        aDb.BackupTo(databaseCopy);
    } catch (const std::exception& e) {
        Log(plError, QString::fromUtf8(e.what()));
        fail(DatabaseName(dataDirectory, aDb));
    }
    const QJsonArray files = CopyTree(dataDirectory, aFolder, listing, fail);
    MakeOwnersFolder(QDir(aFolder).filePath(KeptWholeName));
    QJsonArray kept;
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QFileInfo folder(whole[n]);
        const bool existed = folder.isDir() && !folder.isSymLink();
        QJsonObject tree{{QStringLiteral("path"), whole[n]},
                         {QStringLiteral("existed"), existed},
                         {QStringLiteral("copy"), KeptWholeName + u'/' + QString::number(n)}};
        if (existed) {
            const TFolderListing inside = ListFolder(whole[n], true);
            tree.insert(QStringLiteral("folders"), ToJson(inside.Folders));
            tree.insert(
                QStringLiteral("files"),
                CopyTree(whole[n],
                         QDir(aFolder).filePath(tree.value(QStringLiteral("copy")).toString()),
                         inside, fail));
        }
        kept.append(tree);
    }
    const std::shared_ptr<IQvVersion> from = fEnvironment->GetDataVersion();
    const std::shared_ptr<IQvVersionInfo> to = fEnvironment->GetTargetDataVersion();
    // Written last: a snapshot without its manifest was never finished and is never restored.
    const QJsonObject manifest{
        {QStringLiteral("dataset"), DatasetIdentity(dataDirectory, aDb)},
        {QStringLiteral("upgrade"), fUpgradeId},
        {StateKey, StateRunning},
        {QStringLiteral("from"), from ? from->ToDataVersionString() : QString()},
        {QStringLiteral("to"), to ? to->ToDataVersionString() : QString()},
        {QStringLiteral("database"), DatabaseCopyName(aDb)},
        {QStringLiteral("folders"), ToJson(listing.Folders)},
        {QStringLiteral("files"), files},
        {QStringLiteral("leftOut"), ToJson(listing.LeftOut)},
        {QStringLiteral("whole"), kept}};
    if (!WriteManifest(aFolder, manifest))
        fail(QDir(aFolder).filePath(ManifestName));
}

QList<TQvDataUpgradeSnapshot::TKept>
TQvDataUpgradeSnapshot::SnapshotsOfThisDataset(TMvDataBase& aDb, const QString& aFolder) const
{
    const QString identity = DatasetIdentity(fEnvironment->GetDataDirectory(), aDb);
    QList<TKept> kept;
    for (int n = 0; n <= OlderSnapshots; ++n) {
        const QString folder = n == 0 ? aFolder : aFolder + QString::number(n);
        const QJsonObject manifest = ReadManifest(folder);
        if (manifest.value(QStringLiteral("dataset")).toString() == identity &&
            manifest.value(QStringLiteral("database")).toString() == DatabaseCopyName(aDb))
            kept.append({folder, manifest});
    }
    return kept;
}

void TQvDataUpgradeSnapshot::MarkEnded(TKept& aKept) const
{
    aKept.Manifest.insert(StateKey, StateEnded);
    // Not fatal: the books are as they should be; at worst a later open puts the same back.
    if (!WriteManifest(aKept.Folder, aKept.Manifest))
        Log(plWarn, QStringLiteral("The snapshot %1 could not be marked ended").arg(aKept.Folder));
}

bool TQvDataUpgradeSnapshot::RestoreSnapshot()
{
    TMvDataBase& db = Database();
    const QString folder = GetSnapshotFolder();
    // Another upgrade's rotation would move this snapshot away while it is read.
    const std::unique_ptr<QLockFile> lock = LockSnapshots(folder);
    if (!lock)
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError({folder}));
    // Another upgrade may have moved it on to an older generation's name meanwhile.
    QList<TKept> kept = SnapshotsOfThisDataset(db, folder);
    const auto own = std::find_if(kept.begin(), kept.end(), [&](const TKept& aKept) {
        return aKept.Manifest.value(QStringLiteral("upgrade")).toString() == fUpgradeId;
    });
    if (own == kept.end()) {
        Log(plError, QStringLiteral("%1 holds no snapshot of this upgrade of %2")
                         .arg(folder, fEnvironment->GetDataDirectory()));
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError({folder}));
    }
    PutBack(db, *own);
    return true;
}

void TQvDataUpgradeSnapshot::EndSnapshot()
{
    TMvDataBase& db = Database();
    const QString folder = GetSnapshotFolder();
    const std::unique_ptr<QLockFile> lock = LockSnapshots(folder);
    if (!lock) {
        Log(plWarn, QStringLiteral("The snapshot folder %1 is in use by another upgrade; this "
                                   "upgrade's snapshot is not marked ended")
                        .arg(folder));
        return;
    }
    QList<TKept> kept = SnapshotsOfThisDataset(db, folder);
    for (TKept& snapshot : kept)
        if (snapshot.Manifest.value(QStringLiteral("upgrade")).toString() == fUpgradeId) {
            MarkEnded(snapshot);
            return;
        }
    Log(plWarn, QStringLiteral("No snapshot of this upgrade to mark ended in %1").arg(folder));
}

QString TQvDataUpgradeSnapshot::SnapshotLocation()
{
    QString folder = GetSnapshotFolder();
    try {
        const QList<TKept> kept = SnapshotsOfThisDataset(Database(), folder);
        for (const TKept& snapshot : kept)
            if (snapshot.Manifest.value(QStringLiteral("upgrade")).toString() == fUpgradeId)
                return snapshot.Folder;
    } catch (const std::exception&) {
        // Without a connection the newest generation's name is the best answer.
    }
    return folder;
}

bool TQvDataUpgradeSnapshot::HasUnendedSnapshot() const
{
    const QString folder = GetSnapshotFolder();
    for (int n = 0; n <= OlderSnapshots; ++n)
        if (ReadManifest(n == 0 ? folder : folder + QString::number(n)).value(StateKey) ==
            StateRunning)
            return true;
    return false;
}

bool TQvDataUpgradeSnapshot::RestoreInterrupted()
{
    TMvDataBase& db = Database();
    const QString folder = GetSnapshotFolder();
    if (!QFileInfo::exists(QFileInfo(folder).absolutePath()))
        return false;
    const std::unique_ptr<QLockFile> lock = LockSnapshots(folder);
    if (!lock)
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError({folder}));
    return PutBackInterrupted(db, folder);
}

bool TQvDataUpgradeSnapshot::PutBackInterrupted(TMvDataBase& aDb, const QString& aFolder)
{
    QList<TKept> kept = SnapshotsOfThisDataset(aDb, aFolder);
    // Only the newest snapshot of the dataset tells how its last upgrade ended.
    if (kept.isEmpty() || kept.first().Manifest.value(StateKey).toString() != StateRunning ||
        kept.first().Manifest.value(QStringLiteral("upgrade")).toString() == fUpgradeId)
        return false;
    TKept& newest = kept.first();
    if (WentThrough(aDb, newest.Manifest)) {
        Log(plInfo, QStringLiteral("The upgrade of %1 in %2 had written its new version; its "
                                   "snapshot is marked ended")
                        .arg(fEnvironment->GetDataDirectory(), newest.Folder));
        MarkEnded(newest);
        return false;
    }
    Log(plWarn, QStringLiteral("An earlier upgrade of %1 never ended; its snapshot %2 is put "
                               "back first")
                    .arg(fEnvironment->GetDataDirectory(), newest.Folder));
    PutBack(aDb, newest);
    return true;
}

bool TQvDataUpgradeSnapshot::WentThrough(TMvDataBase& aDb, const QJsonObject& aManifest)
{
    // The version is the upgrade's last write; a forced upgrade to the same version leaves no
    // trace of having ended, and is put back.
    const QString from = aManifest.value(QStringLiteral("from")).toString();
    const QString to = aManifest.value(QStringLiteral("to")).toString();
    if (to.isEmpty() || to == from)
        return false;
    try {
        QSqlQuery version = aDb.Execute(QStringLiteral("SELECT %1 FROM %2")
                                            .arg(aDb.QuoteName(QStringLiteral("CreateVersion")),
                                                 aDb.QuoteName(QStringLiteral("Dataset"))));
        const bool written = version.next() && version.value(0).toString() == to;
        version.finish();
        return written;
    } catch (const std::exception&) {
        return false;
    }
}

void TQvDataUpgradeSnapshot::PutBack(TMvDataBase& aDb, TKept& aKept)
{
    const QString dataDirectory = fEnvironment->GetDataDirectory();
    const QJsonObject& manifest = aKept.Manifest;
    const QDir snapshot(aKept.Folder);
    Log(plInfo, QStringLiteral("Restoring %1 from %2").arg(dataDirectory, aKept.Folder));

    try {
        aDb.RestoreFrom(snapshot.filePath(DatabaseCopyName(aDb)));
    } catch (const std::exception& e) {
        Log(plError, QString::fromUtf8(e.what()));
        throw EQvDataUpgradeSnapshotRestoreException(
            RestoreError({DatabaseName(dataDirectory, aDb)}));
    }

    QSet<QString> leftOut;
    for (const QString& name : FromJson(manifest.value(QStringLiteral("leftOut"))))
        leftOut.insert(name);
    const QJsonArray whole = manifest.value(QStringLiteral("whole")).toArray();
    QStringList wholePaths;
    for (const auto& tree : whole)
        wholePaths << tree.toObject().value(QStringLiteral("path")).toString();
    QStringList failures;
    PutTreeBack(aKept.Folder, dataDirectory,
                ListFolder(dataDirectory, false, InsideDataFolder(dataDirectory, wholePaths)),
                manifest, leftOut, failures);
    // A folder kept whole comes back as it was; one that was not there goes with all in it.
    for (const auto& item : whole) {
        const QJsonObject tree = item.toObject();
        const QString path = tree.value(QStringLiteral("path")).toString();
        const QFileInfo now(path);
        if (!tree.value(QStringLiteral("existed")).toBool() || now.isSymLink() ||
            (now.exists() && !now.isDir())) {
            if (!RemoveEntry(path))
                failures << path;
            if (!tree.value(QStringLiteral("existed")).toBool())
                continue;
        }
        if (!QDir().mkpath(path)) {
            failures << path;
            continue;
        }
        PutTreeBack(snapshot.filePath(tree.value(QStringLiteral("copy")).toString()), path,
                    ListFolder(path, true), tree, {}, failures);
    }
    if (!failures.isEmpty()) {
        Log(plError, RestoreError(failures));
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError(failures));
    }
    MarkEnded(aKept);
    Log(plInfo, QStringLiteral("Restored %1").arg(dataDirectory));
}

bool PutBackInterruptedUpgrade(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                               const TQvDataUpgradeDatasetLocation& aLocation)
{
    TMvDataBase* database = nullptr;
    TQvDataUpgradeSnapshot snapshot(
        std::move(aEnvironment), aLogging,
        std::make_shared<TMainDatabaseFactory>([&database] { return database; }));
    // Most opens find nothing to put back, and make no connection for it.
    if (!snapshot.HasUnendedSnapshot())
        return false;
    TQvDataUpgradeDbProvider provider(aLocation);
    std::unique_ptr<IQvDatasetLock> alone;
    try {
        alone = provider.HoldExclusiveUse();
    } catch (const std::exception& e) {
        if (const std::shared_ptr<IQvUpgradeLogger> logger = aLogging->GetLogger())
            logger->Warn(QStringLiteral("An earlier upgrade's snapshot is not looked at while "
                                        "the set of books is in use: ") +
                         QString::fromUtf8(e.what()));
        return false;
    }
    database = provider.NewPooledDatabaseConnection();
    return snapshot.RestoreInterrupted();
}
