#include "backup/Qv.Backup.DatasetContent.h"

#include "core/log/Qv.Log.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbBackup.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbTransaction.h"
#include "platform/os/FileWriter.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/RegularFile.h"
#include "platform/os/WorkFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

const QString ImagesFolder = QStringLiteral("Images");

bool HasRootEntry(const QList<TQvArchiveEntry>& aEntries, const QString& aName)
{
    return std::any_of(aEntries.cbegin(), aEntries.cend(),
                       [&](const TQvArchiveEntry& e) { return e.Path == aName; });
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

QString DatasetArchiveRefusal(TQvDatasetArchiveKind aKind, bool aServer, bool aSelective)
{
    if (aKind == TQvDatasetArchiveKind::NoDataset && !aSelective)
        return QStringLiteral("Cannot open the backup");
    if (aServer && aKind == TQvDatasetArchiveKind::Embedded)
        return QStringLiteral("This backup is of a dataset kept in a folder; it cannot be restored "
                              "into a dataset on a database server.");
    if (!aServer && aKind == TQvDatasetArchiveKind::Server)
        return QStringLiteral("This backup is of a dataset on a database server; it cannot be "
                              "restored into a dataset kept in a folder.");
    return QString();
}

bool ArchiveDataset(TQvArchive& aArchive, TDbDatabase* aServer)
{
    const QString folder = aArchive.BaseDir();
    QList<TQvArchiveSource> sources;
    // A work folder that the next start removes should this run be killed.
    const QvOs::TWorkFolder work(QStringLiteral("backup"));
    if (!work.isValid())
        throw EQvException(
            QStringLiteral("Cannot make a temporary folder in %1").arg(QvOs::TempDir()));
    const QDir copies(work.path());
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

namespace {

const QString JournalName = QStringLiteral("restore.journal");
const QString StagedName = QStringLiteral("data");
const QString OldName = QStringLiteral("old");
const QString FailedName = QStringLiteral("failed");

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Removes a tree, its folders made the owner's to write first: a staged folder takes the mode of
// the folder it replaces, which can be read-only.
void RemoveTree(const QString& aPath)
{
    const QFileInfo info(aPath);
    if (info.isSymLink() || !info.isDir()) {
        QFile::remove(aPath);
        return;
    }
    QFile::setPermissions(aPath, QFile::permissions(aPath) | OwnerOnly);
    const QFileInfoList entries = QDir(aPath).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        RemoveTree(entry.filePath());
    QDir().rmdir(aPath);
}

std::optional<std::pair<dev_t, ino_t>> FolderIdentity(const QString& aPath)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(aPath).constData(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

enum class TExchange { Done, Failed, Unsupported };

// Swaps two folders of one file system in one step.
TExchange ExchangeNames(const QString& aA, const QString& aB)
{
    if (DatasetRestoreHooks().WithoutExchange)
        return TExchange::Unsupported;
    if (::renameat2(AT_FDCWD, QFile::encodeName(aA).constData(), AT_FDCWD,
                    QFile::encodeName(aB).constData(), RENAME_EXCHANGE) == 0)
        return TExchange::Done;
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP ? TExchange::Unsupported
                                                                  : TExchange::Failed;
}

bool RenamePath(const QString& aFrom, const QString& aTo)
{
    return ::rename(QFile::encodeName(aFrom).constData(), QFile::encodeName(aTo).constData()) == 0;
}

// What a restore in progress has done, kept beside its work folder so that the next start can
// finish or undo what a killed run left.
struct TRestoreJournal
{
    QString Staging; // the hidden folder beside the target
    QString Target;
    QString Aside; // where the old folder goes
    qint64 StagedDevice = 0;
    qint64 StagedInode = 0;
    bool Loaded = false; // the server holds the restored rows

    // A server dataset: where it is, who restores it and which logins get access to it. No
    // password: the next start takes it from the system users' keys.
    QString Host;
    int Port = 0;
    QString Database;
    QString Owner;
    QString ReadWriteLogin;
    QString ReadOnlyLogin;
    // A load of the server's rows in progress: the mark on the rows it replaces (named here
    // before it is written), whether it is known to be written, and whether the load brings the
    // restored rows or puts the old ones back. The load's transaction removes the mark.
    QString Mark;
    bool Marked = false;
    bool MarkLoads = false;

    QString Staged() const { return QDir(Staging).filePath(StagedName); }
    bool OnServer() const { return !Database.isEmpty(); }

    bool Write(const QString& aWorkFolder) const
    {
        QJsonObject o{{QStringLiteral("staging"), Staging},
                      {QStringLiteral("target"), Target},
                      {QStringLiteral("aside"), Aside},
                      {QStringLiteral("device"), QString::number(StagedDevice)},
                      {QStringLiteral("inode"), QString::number(StagedInode)},
                      {QStringLiteral("loaded"), Loaded}};
        if (OnServer())
            o.insert(QStringLiteral("server"),
                     QJsonObject{{QStringLiteral("host"), Host},
                                 {QStringLiteral("port"), Port},
                                 {QStringLiteral("database"), Database},
                                 {QStringLiteral("owner"), Owner},
                                 {QStringLiteral("readWrite"), ReadWriteLogin},
                                 {QStringLiteral("readOnly"), ReadOnlyLogin},
                                 {QStringLiteral("mark"), Mark},
                                 {QStringLiteral("marked"), Marked},
                                 {QStringLiteral("markLoads"), MarkLoads}});
        QSaveFile file(QDir(aWorkFolder).filePath(JournalName));
        QString reason;
        return file.open(QvOs::WriterOpenMode(QIODevice::WriteOnly)) &&
               QvOs::WriteFully(file, QJsonDocument(o).toJson(), reason) && file.commit();
    }

    static std::optional<TRestoreJournal> Read(const QString& aWorkFolder)
    {
        QString error;
        const std::optional<QByteArray> data = QvOs::ReadRegularFile(
            QDir(aWorkFolder).filePath(JournalName), QvOs::MaxSettingsFileSize, error);
        if (!data)
            return std::nullopt;
        const QJsonObject o = QJsonDocument::fromJson(*data).object();
        TRestoreJournal j;
        j.Staging = o.value(QStringLiteral("staging")).toString();
        j.Target = o.value(QStringLiteral("target")).toString();
        j.Aside = o.value(QStringLiteral("aside")).toString();
        j.StagedDevice = o.value(QStringLiteral("device")).toString().toLongLong();
        j.StagedInode = o.value(QStringLiteral("inode")).toString().toLongLong();
        j.Loaded = o.value(QStringLiteral("loaded")).toBool();
        const QJsonObject server = o.value(QStringLiteral("server")).toObject();
        j.Host = server.value(QStringLiteral("host")).toString();
        j.Port = server.value(QStringLiteral("port")).toInt();
        j.Database = server.value(QStringLiteral("database")).toString();
        j.Owner = server.value(QStringLiteral("owner")).toString();
        j.ReadWriteLogin = server.value(QStringLiteral("readWrite")).toString();
        j.ReadOnlyLogin = server.value(QStringLiteral("readOnly")).toString();
        j.Mark = server.value(QStringLiteral("mark")).toString();
        j.Marked = server.value(QStringLiteral("marked")).toBool();
        j.MarkLoads = server.value(QStringLiteral("markLoads")).toBool();
        if (j.Staging.isEmpty() || j.Target.isEmpty())
            return std::nullopt;
        return j;
    }

    // Whether the staged folder is in the target's place.
    bool Swapped() const
    {
        const auto id = FolderIdentity(Target);
        return id && qint64(id->first) == StagedDevice && qint64(id->second) == StagedInode;
    }
};

struct TSwapResult
{
    bool Done = false;
    bool PutBackFailed = false; // a step half done could not be undone
    QString Cause;
};

// The staged folder takes the target's place and the old folder goes to aside: in one step where
// the file system can exchange two names, else in two renames. Unless done, nothing moved or
// everything moved back, or PutBackFailed says otherwise.
TSwapResult SwapIn(const TRestoreJournal& aJournal, bool aHadFolder)
{
    const QString staged = aJournal.Staged();
    TSwapResult r;
    const auto step = [&r](const QString& aPath, const std::function<bool()>& aMove) {
        try {
            if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks(); hooks.BeforeSwapRename)
                hooks.BeforeSwapRename(aPath);
        } catch (const std::exception& e) {
            r.Cause = QString::fromUtf8(e.what());
            return false;
        }
        if (aMove())
            return true;
        r.Cause = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    if (!aHadFolder) {
        r.Done = step(staged, [&] { return RenamePath(staged, aJournal.Target); });
        return r;
    }
    TExchange exchange = TExchange::Failed;
    if (!step(aJournal.Target, [&] {
            exchange = ExchangeNames(staged, aJournal.Target);
            return exchange != TExchange::Failed;
        }))
        return r;
    if (exchange == TExchange::Done) {
        // The old folder now has the staged folder's name.
        r.Done = step(staged, [&] { return RenamePath(staged, aJournal.Aside); });
        if (!r.Done)
            r.PutBackFailed = ExchangeNames(staged, aJournal.Target) != TExchange::Done;
        return r;
    }
    if (!RenamePath(aJournal.Target, aJournal.Aside)) {
        r.Cause = QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    r.Done = step(staged, [&] { return RenamePath(staged, aJournal.Target); });
    if (!r.Done)
        r.PutBackFailed = !RenamePath(aJournal.Aside, aJournal.Target);
    return r;
}

// Undoes SwapIn: the old folder back in the target's place, the restored one into aFailed.
bool SwapBack(const TRestoreJournal& aJournal, bool aHadFolder, const QString& aFailed)
{
    if (!aHadFolder)
        return RenamePath(aJournal.Target, aFailed);
    QString error;
    if (!ExchangeFolders(aJournal.Aside, aJournal.Target, error))
        return false;
    RenamePath(aJournal.Aside, aFailed); // the restored data; the staging folder goes anyway
    return true;
}

// A name for a new folder that no other is likely to have.
QString RandomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix +=
            QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return suffix;
}

// The hidden folder beside the target that a restore stages in, with the journal of the run in a
// work folder of the user's temporary folder. It goes when the run ends, unless kept.
class TRestoreStaging
{
public:
    explicit TRestoreStaging(const QString& aTarget)
        : FWork(QStringLiteral("restore"))
    {
        const QFileInfo info(aTarget);
        QDir().mkpath(info.absolutePath());
        if (!FWork.isValid())
            throw EQvDatasetRestoreException(
                QStringLiteral("Cannot make a folder beside %1: no work folder").arg(aTarget));
        Journal.Target = aTarget;
        // The journal names the folder before it is made: a run killed at any moment leaves
        // nothing beside the books that the next start does not know of.
        const QString stem =
            QDir(info.absolutePath())
                .filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".restore-"));
        for (int attempt = 0;; ++attempt) {
            Journal.Staging = stem + RandomSuffix();
            Journal.Aside = QDir(Journal.Staging).filePath(OldName);
            SaveOrRaise();
            if (::mkdir(QFile::encodeName(Journal.Staging).constData(), 0700) == 0)
                break;
            if (errno != EEXIST || attempt == 99)
                throw EQvDatasetRestoreException(
                    QStringLiteral("Cannot make a folder beside %1: %2")
                        .arg(aTarget, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks(); hooks.StagingMade)
            hooks.StagingMade(Journal.Staging);
    }
    ~TRestoreStaging()
    {
        if (!FKeep)
            RemoveTree(Journal.Staging);
    }
    TRestoreStaging(const TRestoreStaging&) = delete;
    TRestoreStaging& operator=(const TRestoreStaging&) = delete;

    bool Save() const { return Journal.Write(FWork.path()); }
    void SaveOrRaise() const
    {
        if (!Save())
            throw EQvDatasetRestoreException(
                QStringLiteral("Cannot write the restore's journal in %1").arg(FWork.path()));
    }
    QString FilePath(const QString& aName) const { return QDir(Journal.Staging).filePath(aName); }
    void Keep() { FKeep = true; }

    TRestoreJournal Journal;

private:
    QvOs::TWorkFolder FWork;
    bool FKeep = false;
};

const QString MarkTable = QStringLiteral("__qv_restore");

// The mark of a load on the rows the server holds now, committed before the load begins.
void WriteMark(TDbDatabase& aServer, const QString& aMark)
{
    TDbTransaction t(aServer);
    aServer.Execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (mark TEXT PRIMARY KEY)").arg(MarkTable));
    aServer.Execute(QStringLiteral("INSERT INTO %1 (mark) VALUES (?)").arg(MarkTable), {aMark});
    t.Commit();
}

bool MarkStands(TDbDatabase& aServer, const QString& aMark)
{
    QSqlQuery q = aServer.Execute(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
                                  {QStringLiteral("public.") + MarkTable});
    if (!q.next() || !q.value(0).toBool())
        return false;
    q = aServer.Execute(QStringLiteral("SELECT count(*) FROM %1 WHERE mark = ?").arg(MarkTable),
                        {aMark});
    return q.next() && q.value(0).toInt() > 0;
}

// Takes away a mark that no load removed; its table goes with the last mark.
void RemoveMark(TDbDatabase& aServer, const QString& aMark)
{
    TDbTransaction t(aServer);
    aServer.Execute(QStringLiteral("DELETE FROM %1 WHERE mark = ?").arg(MarkTable), {aMark});
    QSqlQuery q = aServer.Execute(QStringLiteral("SELECT count(*) FROM %1").arg(MarkTable));
    if (q.next() && q.value(0).toInt() == 0)
        aServer.Execute(QStringLiteral("DROP TABLE %1").arg(MarkTable));
    t.Commit();
}

// Loads aDump in place of the server's rows so that a run killed at any moment leaves the next
// start a question the server answers: which rows it holds. The journal names a mark before it
// is written to the rows the server holds now; the load's one transaction drops every table, the
// mark's with them, so the mark stands for exactly as long as the load has not committed.
// aRestored: the dump holds the restored rows, not the old ones put back.
void LoadMarked(TRestoreStaging& aStaging, TDbDatabase& aServer, const QString& aDump,
                bool aRestored)
{
    TRestoreJournal& j = aStaging.Journal;
    j.Mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    j.Marked = false;
    j.MarkLoads = aRestored;
    aStaging.SaveOrRaise();
    WriteMark(aServer, j.Mark);
    j.Marked = true;
    if (!aStaging.Save()) {
        RemoveMark(aServer, j.Mark);
        aStaging.SaveOrRaise();
    }
    try {
        aServer.RestoreFrom(aDump);
    } catch (const EMvException&) {
        // A tool that failed after the commit has loaded the rows all the same; one that could
        // not be asked about is taken to have loaded nothing, as a lost connection does.
        bool stands = true;
        try {
            stands = MarkStands(aServer, j.Mark);
            if (stands)
                RemoveMark(aServer, j.Mark);
        } catch (const std::exception&) {
        }
        if (stands)
            throw;
    }
    if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks(); aRestored && hooks.AfterCommit)
        hooks.AfterCommit(j.Target);
    j.Loaded = aRestored;
    j.Mark.clear();
    j.Marked = false;
    // Unsaved, the journal still names a mark that is gone: the next start reads the same.
    aStaging.Save();
}

// The logins of the journal's server dataset, which get their access after a load.
TQvSysUsers JournalLogins(const TRestoreJournal& aJournal)
{
    TQvSysUsers users;
    users.SetLogin(TQuorvelSysUser::qsuReadWrite, aJournal.ReadWriteLogin, QString());
    users.SetLogin(TQuorvelSysUser::qsuReadOnly, aJournal.ReadOnlyLogin, QString());
    return users;
}

// Asks the server which rows it holds where a load of a killed run was in progress, and gives the
// logins their access where they are the restored ones (the run may have ended before it did).
// False when the server cannot be asked: a later start asks again.
bool SettleServerRows(TRestoreJournal& aJournal)
{
    if (!aJournal.OnServer() || (aJournal.Mark.isEmpty() && !aJournal.Loaded))
        return true;
    try {
        const TQvSysUsers keys = TQvSysUsers::Read();
        TDbServerSettings login;
        login.Host = aJournal.Host;
        login.Port = aJournal.Port;
        login.User = aJournal.Owner;
        for (const TQuorvelSysUser user : {TQuorvelSysUser::qsuAdmin, TQuorvelSysUser::qsuReadWrite,
                                           TQuorvelSysUser::qsuReadOnly})
            if (const TDbServerSettings known = keys.Login(user); known.User == aJournal.Owner)
                login.Password = known.Password;
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(TDbServerMode::smRemote);
        session->SetServer(login);
        TDbDatabase db(session);
        db.SetAliasPath(aJournal.Database);
        db.Open();
        if (!aJournal.Mark.isEmpty()) {
            if (MarkStands(db, aJournal.Mark))
                RemoveMark(db, aJournal.Mark);
            else if (aJournal.Marked)
                aJournal.Loaded = aJournal.MarkLoads;
        }
        if (aJournal.Loaded)
            GrantDatasetAccess(db, JournalLogins(aJournal));
        db.Close();
        return true;
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The restore of %1 that ended part-way is settled once the server "
                           "answers: %2")
                .arg(aJournal.Database, QString::fromUtf8(e.what())),
            plWarn);
        return false;
    }
}

// The folder as it is now, into aStaged: its files and a consistent copy of its database, for a
// restore of chosen entries to extract them over.
void StageCurrentFolder(const QString& aTarget, const QString& aStaged)
{
    const QDir target(aTarget);
    QDirIterator it(aTarget, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = target.relativeFilePath(info.absoluteFilePath());
        if (info.isSymLink() || IsDatasetEngineFile(relative))
            continue;
        const QString copy = QDir(aStaged).filePath(relative);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // not a database file: the engine's own files were passed over, its data is copied below
        if (!QFile::copy(info.absoluteFilePath(), copy))
            throw EQvDatasetRestoreException(
                QStringLiteral("Could not copy %1").arg(info.absoluteFilePath()));
    }
    if (QFileInfo(target.filePath(DatasetFileName)).isFile()) {
        TDbDatabase db;
        db.SetAliasPath(aTarget);
        db.SetReadOnly(true);
        try {
            db.Open();
            db.BackupTo(QDir(aStaged).filePath(DatasetFileName));
        } catch (const EDbError& e) {
            throw EQvDatasetRestoreException(e.Message());
        }
    }
}

// The staged database passes the damage check every open of a dataset makes.
void CheckStagedDatabase(const QString& aStaged)
{
    TDbDatabase db(std::make_shared<TDbSession>());
    db.SetDatabaseFile(QDir(aStaged).filePath(DatasetFileName));
    db.SetReadOnly(true);
    try {
        db.Open();
        db.Close();
    } catch (const EDbError& e) {
        if (e.Code() == DbErrorCode::Damaged)
            throw EQvDatasetRestoreException(
                QStringLiteral("The dataset file %1 in the backup is damaged")
                    .arg(DatasetFileName));
        throw EQvDatasetRestoreException(e.Message());
    }
}

bool ServerHeldByOthers(TDbDatabase& aServer)
{
    return aServer.Locks().HeldByOther(DatasetLockName, TDbLockKind::lkOpenExclusive);
}

QString Label(const TQvDatasetRestoreRequest& aRequest, const QString& aTarget)
{
    return aRequest.DatasetLabel.isEmpty() ? QFileInfo(aTarget).fileName() : aRequest.DatasetLabel;
}

} // namespace

void RestoreDataset(const TQvDatasetRestoreRequest& aRequest)
{
    TQvArchive& archive = *aRequest.Archive;
    const QString target = QDir::cleanPath(QFileInfo(aRequest.Target).absoluteFilePath());
    QList<TQvArchiveEntry> entries;
    if (!archive.ReadEntries(entries))
        throw EQvDatasetRestoreException(QStringLiteral("Cannot open the backup"));
    const bool selective = !aRequest.Only.isEmpty();
    if (const QString refusal = DatasetArchiveRefusal(DatasetArchiveKind(entries),
                                                      aRequest.Server != nullptr, selective);
        !refusal.isEmpty())
        throw EQvDatasetRestoreException(refusal);
    const auto chosen = [&](const QString& aEntry) {
        return !selective || aRequest.Only.contains(aEntry);
    };

    // The files the folder gets: everything but the engine's working files and the dump.
    QStringList files;
    for (const TQvArchiveEntry& e : entries)
        if (e.Path != ServerDumpEntry &&
            (e.Path == DatasetFileName || !IsDatasetEngineFile(e.Path)) && chosen(e.Path))
            files << e.Path;
    const bool loadDump = aRequest.Server && chosen(ServerDumpEntry);

    const bool hadFolder = QFileInfo(target).isDir();
    if (aRequest.Server && ServerHeldByOthers(*aRequest.Server))
        throw EQvDatasetRestoreException(DatasetOpenRefusedText(Label(aRequest, target)));

    TRestoreStaging staging(target);
    TRestoreJournal& journal = staging.Journal;
    const QString staged = journal.Staged();
    const auto extract = [&](const QStringList& aNames, const QString& aFolder) {
        if (!archive.Extract(aNames, aFolder)) {
            const QString entry = archive.ErrorEntry();
            throw EQvDatasetRestoreException(
                entry.isEmpty() ? archive.ErrorMessage()
                                : QStringLiteral("%1: %2").arg(entry, archive.ErrorMessage()));
        }
    };
    if (selective && hadFolder)
        StageCurrentFolder(target, staged);
    extract(files, staged);
    QString dump;
    if (loadDump) {
        const QString folder = staging.FilePath(QStringLiteral("dump"));
        extract({ServerDumpEntry}, folder);
        dump = QDir(folder).filePath(ServerDumpEntry);
        try {
            CheckServerDump(*aRequest.Server, dump);
        } catch (const EDbError& e) {
            throw EQvDatasetRestoreException(e.Message());
        }
    } else if (!aRequest.Server) {
        if (!IsDatasetFolder(staged))
            throw EQvDatasetRestoreException(QStringLiteral("The backup holds no dataset"));
        CheckStagedDatabase(staged);
        if (HeldByAnotherProgram(target))
            throw EQvDatasetRestoreException(DatasetOpenRefusedText(Label(aRequest, target)));
    }

    if (!aRequest.SaveFolder.isEmpty())
        journal.Aside = aRequest.SaveFolder;
    if (QFileInfo::exists(journal.Aside))
        throw EQvDatasetRestoreException(
            QStringLiteral("The folder for the old data %1 exists already").arg(journal.Aside));
    const auto id = FolderIdentity(staged);
    if (!id)
        throw EQvDatasetRestoreException(QStringLiteral("The backup holds no dataset"));
    journal.StagedDevice = qint64(id->first);
    journal.StagedInode = qint64(id->second);
    staging.SaveOrRaise();

    // A server's rows are loaded first, in one server transaction, while the folder is still
    // whole; a step that fails later puts back this copy of them, taken before anything changed.
    QString before;
    const TQvSysUsers users = aRequest.Users    ? *aRequest.Users
                              : aRequest.Server ? TQvSysUsers::Read()
                                                : TQvSysUsers();
    if (loadDump) {
        TDbDatabase& server = *aRequest.Server;
        try {
            before = KeepServerDataset(server, journal.Staging);
            const TDbServerSettings& login = server.Session()->Server();
            QSqlQuery name = server.Execute(QStringLiteral("SELECT current_database()"));
            journal.Database = name.next() ? name.value(0).toString() : server.AliasPath();
            journal.Host = login.Host;
            journal.Port = login.Port;
            journal.Owner = login.User;
            journal.ReadWriteLogin = users.Login(TQuorvelSysUser::qsuReadWrite).User;
            journal.ReadOnlyLogin = users.Login(TQuorvelSysUser::qsuReadOnly).User;
            LoadMarked(staging, server, dump, true);
        } catch (const EMvException& e) {
            throw EQvDatasetRestoreException(e.Message());
        }
    }
    const auto putRowsBack = [&](const QString& aCause) {
        if (before.isEmpty())
            return;
        try {
            LoadMarked(staging, *aRequest.Server, before, false);
            GrantDatasetAccess(*aRequest.Server, users);
        } catch (const std::exception& again) {
            // The restored rows stay; the old ones are kept for the support desk.
            staging.Keep();
            throw EQvDatasetRestoreException(
                QStringLiteral("%1. The data before the restore could not be put back (%2); "
                               "it is kept in %3")
                    .arg(aCause, QString::fromUtf8(again.what()),
                         QFileInfo(before).absolutePath()));
        }
    };
    if (loadDump) {
        try {
            GrantDatasetAccess(*aRequest.Server, users);
        } catch (const EMvException& e) {
            putRowsBack(e.Message());
            throw EQvDatasetRestoreException(e.Message());
        }
    }

    // The folder keeps the permissions it had; a new one gets the owner's alone.
    QFile::setPermissions(staged, hadFolder ? QFile::permissions(target) : OwnerOnly);
    const TSwapResult swap = SwapIn(journal, hadFolder);
    if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks();
        swap.Done && !loadDump && hooks.AfterCommit)
        hooks.AfterCommit(target);
    if (!swap.Done) {
        const QString cause =
            QStringLiteral("Could not move the restored data into %1: %2").arg(target, swap.Cause);
        if (swap.PutBackFailed) {
            staging.Keep();
            throw EQvDatasetRestoreException(QStringLiteral("%1. The old data is kept in %2")
                                                 .arg(cause, QFileInfo(journal.Target).exists()
                                                                 ? journal.Staged()
                                                                 : journal.Aside));
        }
        putRowsBack(cause);
        throw EQvDatasetRestoreException(cause);
    }
    try {
        if (const TQvDatasetRestoreHooks& hooks = DatasetRestoreHooks(); hooks.AfterDataIn)
            hooks.AfterDataIn(target);
    } catch (const std::exception& e) {
        const QString cause = QString::fromUtf8(e.what());
        putRowsBack(cause);
        if (!SwapBack(journal, hadFolder, staging.FilePath(FailedName))) {
            staging.Keep();
            throw EQvDatasetRestoreException(
                QStringLiteral("%1. The data before the restore could not be put back; it is "
                               "kept in %2")
                    .arg(cause, hadFolder ? journal.Aside : QString()));
        }
        throw EQvDatasetRestoreException(cause);
    }
    if (hadFolder && aRequest.KeepImages)
        KeepOldImages(journal.Aside, target);
}

bool ExchangeFolders(const QString& aStaged, const QString& aTarget, QString& aError)
{
    switch (ExchangeNames(aStaged, aTarget)) {
    case TExchange::Done:
        return true;
    case TExchange::Failed:
        aError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    case TExchange::Unsupported:
        break;
    }
    const QString between = aStaged + QStringLiteral(".between");
    const auto failed = [&aError] {
        aError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    if (!RenamePath(aTarget, between))
        return failed();
    if (!RenamePath(aStaged, aTarget)) {
        failed();
        RenamePath(between, aTarget);
        return false;
    }
    return RenamePath(between, aStaged) || failed();
}

bool SettleAbandonedRestore(const QString& aWorkFolder)
{
    std::optional<TRestoreJournal> found = TRestoreJournal::Read(aWorkFolder);
    if (!found)
        return true;
    TRestoreJournal& j = *found;
    if (!QFileInfo(j.Staging).isDir())
        return true;
    if (!SettleServerRows(j))
        return false;
    const QString staged = j.Staged();
    if (j.Swapped()) {
        if (j.OnServer() && !j.Loaded) {
            // The old rows were put back after the swap: the old folder goes back with them.
            const QString old = QFileInfo(staged).isDir() ? staged : j.Aside;
            QString error;
            if (!QFileInfo(old).isDir() || !ExchangeFolders(old, j.Target, error))
                return false;
        } else if (QFileInfo(staged).isDir() && !QFileInfo::exists(j.Aside)) {
            // Killed after the exchange, before the old folder went aside.
            RenamePath(staged, j.Aside);
        }
    } else {
        // Killed between the two renames of a swap: the old folder goes back under its name.
        if (!QFileInfo::exists(j.Target) && QFileInfo(j.Aside).isDir() &&
            !RenamePath(j.Aside, j.Target))
            return false;
        // The server holds the restored rows: their folder follows them.
        if (j.Loaded && QFileInfo(staged).isDir()) {
            const TSwapResult swap = SwapIn(j, QFileInfo(j.Target).isDir());
            if (!swap.Done && swap.PutBackFailed)
                return false;
        }
    }
    RemoveTree(j.Staging);
    return true;
}
