#include "backup/Qv.Backup.DatasetContent.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbLocks.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString ImagesFolder = QStringLiteral("Images");

bool HasRootEntry(const QList<TQvArchiveEntry>& aEntries, const QString& aName)
{
    return std::any_of(aEntries.cbegin(), aEntries.cend(),
                       [&](const TQvArchiveEntry& e) { return e.Path == aName; });
}

// A temporary folder beside aFolder, on its file system, that only this user can enter.
std::unique_ptr<QTemporaryDir> FolderBeside(const QString& aFolder, const QString& aPurpose)
{
    const QFileInfo info(aFolder);
    QDir().mkpath(info.absolutePath());
    auto dir = std::make_unique<QTemporaryDir>(
        QDir(info.absolutePath())
            .filePath(QLatin1Char('.') + info.fileName() + aPurpose + QStringLiteral("-XXXXXX")));
    if (!dir->isValid())
        throw EQvDatasetRestoreException(
            QStringLiteral("Cannot make a folder beside %1: %2").arg(aFolder, dir->errorString()));
    return dir;
}

// Whether a program other than this connection works on the embedded dataset of aFolder.
bool HeldByAnotherProgram(const QString& aFolder)
{
    if (!QFileInfo(QDir(aFolder).filePath(DatasetFileName)).isFile())
        return false;
    TDbDatabase db;
    db.SetAliasPath(aFolder);
    try {
        db.Open();
    } catch (const EDbError&) {
        return false; // no database there: nothing that another program could hold
    }
    const bool held = db.Locks().HeldByOther(DatasetLockName, TDbLockKind::lkOpenExclusive);
    db.Close();
    return held;
}

bool Rename(const QString& aFrom, const QString& aTo)
{
    const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks();
    if (hooks.BeforeSwapRename)
        hooks.BeforeSwapRename(aFrom);
    return QDir().rename(aFrom, aTo);
}

// Moves the files of the old "Images" tree that the new folder lacks into it.
void KeepOldImages(const QString& aOld, const QString& aNew)
{
    const QString images = QDir(aOld).filePath(ImagesFolder);
    if (!QFileInfo(images).isDir())
        return;
    const QDir old(aOld);
    QDirIterator it(images, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = old.relativeFilePath(it.filePath());
        const QString target = QDir(aNew).filePath(relative);
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::rename(it.filePath(), target); // a file that stays behind is still in the old folder
    }
}

} // namespace

TDbDatabase* ServerDatabaseOf(const std::shared_ptr<TMainDatabaseFactory>& aFactory)
{
    if (!aFactory)
        return nullptr;
    TMvDataBase* db = (*aFactory)();
    if (!db || db->ServerMode() != TDbServerMode::smRemote)
        return nullptr;
    if (!db->Active())
        db->Open();
    return db;
}

QString KeepServerDataset(TDbDatabase& aServer, const QString& aFolder)
{
    QString dump = QDir(aFolder).filePath(ServerDumpEntry);
    aServer.BackupTo(dump);
    return dump;
}

void LoadServerDataset(TDbDatabase& aServer, const QString& aDump, const TQvSysUsers* aUsers)
{
    aServer.RestoreFrom(aDump);
    GrantDatasetAccess(aServer, aUsers ? *aUsers : TQvSysUsers::Read());
}

TQvDatasetRestoreHooks& DatasetRestoreHooks()
{
    static TQvDatasetRestoreHooks hooks;
    return hooks;
}

TQvDatasetArchiveKind DatasetArchiveKind(const QList<TQvArchiveEntry>& aEntries)
{
    if (HasRootEntry(aEntries, ServerDumpEntry))
        return TQvDatasetArchiveKind::Server;
    if (HasRootEntry(aEntries, DatasetFileName))
        return TQvDatasetArchiveKind::Embedded;
    return TQvDatasetArchiveKind::NoDataset;
}

bool ArchiveDataset(TQvArchive& aArchive, TDbDatabase* aServer)
{
    const QString folder = aArchive.BaseDir();
    QList<TQvArchiveSource> sources;
    QTemporaryDir copies;
    if (!copies.isValid())
        throw EQvException(
            QStringLiteral("Cannot make a temporary folder: %1").arg(copies.errorString()));
    try {
        if (aServer) {
            const QString dump = copies.filePath(ServerDumpEntry);
            aServer->BackupTo(dump);
            sources.append({ServerDumpEntry, dump});
        } else if (QFileInfo(QDir(folder).filePath(DatasetFileName)).isFile()) {
            // A connection of its own: the copy is one consistent read, whichever thread runs it.
            TDbDatabase db;
            db.SetAliasPath(folder);
            db.SetReadOnly(true);
            db.Open();
            const QString copy = copies.filePath(DatasetFileName);
            db.BackupTo(copy);
            db.Close();
            sources.append({DatasetFileName, copy});
        }
    } catch (const EDbError& e) {
        throw EQvException(e.Message());
    }
    const QDir base(folder);
    for (const QString& relative : aArchive.CollectFiles())
        sources.append({relative, base.filePath(relative)});
    return aArchive.Write(sources);
}

void RestoreDataset(const TQvDatasetRestoreRequest& aRequest)
{
    TQvArchive& archive = *aRequest.Archive;
    const QString target = QDir::cleanPath(QFileInfo(aRequest.Target).absoluteFilePath());
    QList<TQvArchiveEntry> entries;
    if (!archive.ReadEntries(entries))
        throw EQvDatasetRestoreException(QStringLiteral("Cannot open the backup"));
    const TQvDatasetArchiveKind kind = DatasetArchiveKind(entries);
    if (kind == TQvDatasetArchiveKind::NoDataset)
        throw EQvDatasetRestoreException(QStringLiteral("Cannot open the backup"));
    if (aRequest.Server && kind == TQvDatasetArchiveKind::Embedded)
        throw EQvDatasetRestoreException(
            QStringLiteral("This backup is of a dataset kept in a folder; it cannot be restored "
                           "into a dataset on a database server."));
    if (!aRequest.Server && kind == TQvDatasetArchiveKind::Server)
        throw EQvDatasetRestoreException(
            QStringLiteral("This backup is of a dataset on a database server; it cannot be "
                           "restored into a dataset kept in a folder."));

    // The files the folder gets: everything but the engine's working files and the dump.
    QStringList files;
    for (const TQvArchiveEntry& e : entries)
        if (e.Path != ServerDumpEntry &&
            (e.Path == DatasetFileName || !IsDatasetEngineFile(e.Path)))
            files << e.Path;

    const std::unique_ptr<QTemporaryDir> staging = FolderBeside(target, QStringLiteral(".restore"));
    const QString staged = QDir(staging->path()).filePath(QStringLiteral("data"));
    const auto extract = [&](const QStringList& aNames, const QString& aFolder) {
        if (!archive.Extract(aNames, aFolder)) {
            const QString entry = archive.ErrorEntry();
            throw EQvDatasetRestoreException(
                entry.isEmpty() ? archive.ErrorMessage()
                                : QStringLiteral("%1: %2").arg(entry, archive.ErrorMessage()));
        }
    };
    extract(files, staged);
    QString dump;
    if (aRequest.Server) {
        dump = QDir(staging->path()).filePath(QStringLiteral("dump"));
        extract({ServerDumpEntry}, dump);
        dump = QDir(dump).filePath(ServerDumpEntry);
    } else if (!IsDatasetFolder(staged)) {
        throw EQvDatasetRestoreException(QStringLiteral("The backup holds no dataset"));
    }
    if (!aRequest.Server && HeldByAnotherProgram(target))
        throw EQvDatasetRestoreException(DatasetOpenRefusedText(aRequest.DatasetLabel.isEmpty()
                                                                    ? QFileInfo(target).fileName()
                                                                    : aRequest.DatasetLabel));

    // The folder keeps the permissions it had; a new one gets the owner's alone.
    const bool hadFolder = QFileInfo(target).isDir();
    QFile::setPermissions(staged, hadFolder
                                      ? QFile::permissions(target)
                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString aside = aRequest.SaveFolder.isEmpty()
                              ? QDir(staging->path()).filePath(QStringLiteral("old"))
                              : aRequest.SaveFolder;
    if (QFileInfo::exists(aside))
        throw EQvDatasetRestoreException(
            QStringLiteral("The folder for the old data %1 exists already").arg(aside));
    // A server's rows are no file of the folder: a failure once the dump is loaded puts back this
    // copy of them, taken before anything changes.
    QString before;
    if (aRequest.Server) {
        try {
            before = KeepServerDataset(*aRequest.Server, staging->path());
        } catch (const EMvException& e) {
            throw EQvDatasetRestoreException(QStringLiteral("Cannot copy the database: ") +
                                             e.Message());
        }
    }
    if (hadFolder && !Rename(target, aside))
        throw EQvDatasetRestoreException(
            QStringLiteral("Could not move the old data from %1 to %2").arg(target, aside));
    // Kept with the old files while the restore runs, the old folder is the whole of the old
    // books; one of the folder's own files of that name keeps it where it is.
    if (hadFolder && !before.isEmpty()) {
        const QString kept = QDir(aside).filePath(ServerDumpEntry);
        if (QFile::rename(before, kept))
            before = kept;
    }
    bool swapped = false;
    bool loaded = false;
    try {
        if (!Rename(staged, target))
            throw EQvDatasetRestoreException(
                QStringLiteral("Could not move the restored data into %1").arg(target));
        swapped = true;
        if (aRequest.Server) {
            // A failed load is undone by the server's own transaction.
            aRequest.Server->RestoreFrom(dump);
            loaded = true;
            GrantDatasetAccess(*aRequest.Server,
                               aRequest.Users ? *aRequest.Users : TQvSysUsers::Read());
        }
        if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks(); hooks.AfterDataIn)
            hooks.AfterDataIn(target);
    } catch (const std::exception& e) {
        const QString cause = QString::fromUtf8(e.what());
        if (loaded) {
            try {
                LoadServerDataset(*aRequest.Server, before, aRequest.Users);
            } catch (const std::exception& again) {
                // The restored rows stay, and with them the restored folder; the old books, rows
                // and files, are kept for the support desk.
                staging->setAutoRemove(false);
                throw EQvDatasetRestoreException(
                    QStringLiteral("%1. The data before the restore could not be put back (%2); "
                                   "it is kept in %3")
                        .arg(cause, QString::fromUtf8(again.what()),
                             QFileInfo(before).absolutePath()));
            }
        }
        if (!before.isEmpty())
            QFile::remove(before);
        const QString failed = QDir(staging->path()).filePath(QStringLiteral("failed"));
        if (hadFolder && (!swapped || QDir().rename(target, failed)))
            QDir().rename(aside, target);
        else if (!hadFolder && swapped)
            QDir().rename(target, failed);
        throw EQvDatasetRestoreException(cause);
    }
    if (hadFolder && aRequest.KeepImages)
        KeepOldImages(aside, target);
    if (!before.isEmpty())
        QFile::remove(before);
}
