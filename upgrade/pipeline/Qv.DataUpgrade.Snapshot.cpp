#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"

#include "core/base/MvFileCopyEx.h"
#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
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
#include <QUuid>
#include <algorithm>
#include <cstring>

namespace {

const QString SnapshotName = QStringLiteral("FFSAVE");
const QString ManifestName = QStringLiteral("QvSnapshot.manifest");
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
// with its files as left out, and not gone into further.
struct TFolderListing
{
    QStringList Folders;
    QStringList Files;
    QStringList LeftOut;
};

TFolderListing ListFolder(const QString& aRoot)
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
        const bool inLeftOut =
            std::any_of(leftOutFolders.cbegin(), leftOutFolders.cend(), [&](const QString& folder) {
                return relative.startsWith(folder + QLatin1Char('/'));
            });
        if (inLeftOut || !SnapshotFileFilter(entry)) {
            listing.LeftOut << relative;
            if (entry.isDir() && !entry.isSymLink())
                leftOutFolders << relative;
        } else if (entry.isDir() && !entry.isSymLink()) {
            listing.Folders << relative;
        } else if (!IsDatasetEngineFile(relative)) {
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
    if (!Rotate(folder)) {
        Log(plError, QStringLiteral("The snapshot folder %1 could not be freed").arg(folder));
        return false;
    }
    Log(plInfo, QStringLiteral("Taking a snapshot of %1 in %2").arg(dataDirectory, folder));
    Copy(db, folder);
    return true;
}

void TQvDataUpgradeSnapshot::Copy(TMvDataBase& aDb, const QString& aFolder)
{
    const QString dataDirectory = fEnvironment->GetDataDirectory();
    auto fail = [&](const QString& aFile) { throw SnapshotError(dataDirectory, aFolder, aFile); };
    MakeOwnersFolder(aFolder);
    const TFolderListing listing = ListFolder(dataDirectory);
    const QString databaseCopy = QDir(aFolder).filePath(DatabaseCopyName(aDb));
    try {
        aDb.BackupTo(databaseCopy);
    } catch (const std::exception& e) {
        Log(plError, QString::fromUtf8(e.what()));
        fail(DatabaseName(dataDirectory, aDb));
    }
    for (const QString& relative : listing.Folders)
        MakeOwnersFolder(QDir(aFolder).filePath(relative));
    QJsonArray files;
    for (const QString& relative : listing.Files) {
        const QString source = QDir(dataDirectory).filePath(relative);
        const QString target = QDir(aFolder).filePath(relative);
        if (CopyFileReplacing(source, target) != 0)
            fail(source);
        QFile::setPermissions(target, OwnerFile);
        files.append(QJsonObject{{QStringLiteral("name"), relative},
                                 {QStringLiteral("mode"), int(QFile::permissions(source))}});
    }
    // Written last: a snapshot without its manifest was never finished and is never restored.
    const QJsonObject manifest{{QStringLiteral("dataset"), DatasetIdentity(dataDirectory, aDb)},
                               {QStringLiteral("upgrade"), fUpgradeId},
                               {QStringLiteral("database"), DatabaseCopyName(aDb)},
                               {QStringLiteral("folders"), ToJson(listing.Folders)},
                               {QStringLiteral("files"), files},
                               {QStringLiteral("leftOut"), ToJson(listing.LeftOut)}};
    QSaveFile save(QDir(aFolder).filePath(ManifestName));
    if (!save.open(QIODevice::WriteOnly) || save.write(QJsonDocument(manifest).toJson()) < 0 ||
        !save.commit())
        fail(save.fileName());
    QFile::setPermissions(save.fileName(), OwnerFile);
}

bool TQvDataUpgradeSnapshot::RestoreSnapshot()
{
    TMvDataBase& db = Database();
    const QString dataDirectory = fEnvironment->GetDataDirectory();
    const QString folder = GetSnapshotFolder();
    const QDir data(dataDirectory);
    const QDir snapshot(folder);
    // Another upgrade's rotation would move this snapshot away while it is read.
    const std::unique_ptr<QLockFile> lock = LockSnapshots(folder);
    if (!lock)
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError({folder}));

    QFile manifestFile(snapshot.filePath(ManifestName)); // not a database file
    const QJsonObject manifest = manifestFile.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(manifestFile.readAll()).object()
                                     : QJsonObject();
    if (manifest.value(QStringLiteral("dataset")).toString() !=
            DatasetIdentity(dataDirectory, db) ||
        manifest.value(QStringLiteral("upgrade")).toString() != fUpgradeId ||
        manifest.value(QStringLiteral("database")).toString() != DatabaseCopyName(db)) {
        Log(plError, QStringLiteral("%1 holds no snapshot of this upgrade of %2")
                         .arg(folder, dataDirectory));
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError({folder}));
    }
    Log(plInfo, QStringLiteral("Restoring %1 from %2").arg(dataDirectory, folder));

    try {
        db.RestoreFrom(snapshot.filePath(DatabaseCopyName(db)));
    } catch (const std::exception& e) {
        Log(plError, QString::fromUtf8(e.what()));
        throw EQvDataUpgradeSnapshotRestoreException(
            RestoreError({DatabaseName(dataDirectory, db)}));
    }

    QSet<QString> kept;
    for (const QString& name : FromJson(manifest.value(QStringLiteral("leftOut"))))
        kept.insert(name);
    QStringList failures;
    const TFolderListing now = ListFolder(dataDirectory);
    QHash<QString, QFile::Permissions> files;
    const QJsonArray copied = manifest.value(QStringLiteral("files")).toArray();
    for (const auto& file : copied) {
        const QJsonObject entry = file.toObject();
        files.insert(entry.value(QStringLiteral("name")).toString(),
                     QFile::Permissions(entry.value(QStringLiteral("mode")).toInt()));
    }
    // The file library step makes it; it goes whole below, even when the upgrade never got that
    // far. Only an embedded dataset's lies inside the data folder.
    const QString detachedFolder = fEnvironment->GetDetachedFilesDirectory();
    const QString detachedInData = data.relativeFilePath(detachedFolder);
    const bool detachedInside =
        !detachedInData.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(detachedInData);
    const auto inDetached = [&](const QString& aRelative) {
        return detachedInside && (aRelative == detachedInData ||
                                  aRelative.startsWith(detachedInData + QLatin1Char('/')));
    };
    for (const QString& relative : now.Files) {
        if (files.contains(relative) || kept.contains(relative) || inDetached(relative))
            continue;
        if (!QFile::remove(data.filePath(relative)))
            failures << data.filePath(relative);
    }
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString target = data.filePath(file.key());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (CopyFileReplacing(snapshot.filePath(file.key()), target) != 0 ||
            !QFile::setPermissions(target, file.value()))
            failures << target;
    }
    const QStringList folders = FromJson(manifest.value(QStringLiteral("folders")));
    for (auto it = now.Folders.crbegin(); it != now.Folders.crend(); ++it)
        if (!folders.contains(*it) && !kept.contains(*it) && !inDetached(*it))
            data.rmdir(*it); // kept when the upgrade left a file of a left-out kind in it
    if (QFileInfo::exists(detachedFolder) && !QDir(detachedFolder).removeRecursively())
        failures << detachedFolder;
    if (!failures.isEmpty()) {
        Log(plError, RestoreError(failures));
        throw EQvDataUpgradeSnapshotRestoreException(RestoreError(failures));
    }
    Log(plInfo, QStringLiteral("Restored %1").arg(dataDirectory));
    return true;
}
