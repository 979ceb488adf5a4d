#pragma once

// What a dataset's archive holds and how it is put back. An embedded dataset's folder is archived
// with a consistent copy of its database (the engine's online copy, taken into a private
// temporary folder) in place of the live file; the engine's own working files ("-wal", "-shm",
// "-journal" and the open locks "-opens") never enter an archive and no restore writes them. A
// server dataset is archived as its dump, the entry "Dataset.pgdump", with the files of its
// session's data folder.
//
// A restore never leaves a dataset half replaced. The archive is extracted into a staging folder
// beside the target (one file system) and checked: an embedded dataset's database must pass the
// damage check of every open, a server's dump must hold nothing the program never makes. On the
// server the dump is loaded first, in one server transaction, while the folder is whole. Then the
// staged folder and the target swap names in one step (two renames where the file system cannot
// exchange names). A step that fails puts the old folder back, and the rows from the database's
// own dump, taken before anything changed. The run keeps a journal in a work folder, written
// before each step it records: a run killed part-way is finished or undone at the next start
// (SettleAbandonedRestore). Whether a server's load committed is the server's to say: the rows a
// load replaces carry a mark that the load's own transaction removes.

#include "backup/Qv.Backup.Archive.h"
#include "core/base/MvExcept.h"

#include <QString>
#include <functional>
#include <memory>

class TDbDatabase;
class TMainDatabaseFactory;
class TQvSysUsers;

// A restore that was refused or failed; nothing of the target was changed.
QV_DECLARE_EXCEPTION(EQvDatasetRestoreException, EQvException);

inline const QString ServerDumpEntry = QStringLiteral("Dataset.pgdump");

// Which dataset an archive is of.
enum class TQvDatasetArchiveKind { Embedded, Server, NoDataset };
TQvDatasetArchiveKind DatasetArchiveKind(const QList<TQvArchiveEntry>& aEntries);
// Why an archive of aKind cannot be restored into a dataset on a database server (aServer) or
// in a folder; blank when it can. aSelective: only entries a technician chose are restored, which
// an archive without a dataset may serve.
QString DatasetArchiveRefusal(TQvDatasetArchiveKind aKind, bool aServer, bool aSelective = false);

// Writes aArchive from the folder set as its base folder. aServer is the server dataset's
// database when the folder is a server dataset's data folder (it is dumped into the archive),
// null for an embedded one (the folder's own "Dataset.sqlite" is copied through a connection of
// this call's own). Returns the archive's result; failures are on aArchive. Raises EQvException
// when the database could not be copied; nothing is written then.
bool ArchiveDataset(TQvArchive& aArchive, TDbDatabase* aServer = nullptr);

struct TQvDatasetRestoreRequest
{
    // The archive, with its events and cancel flag; its comment and masks are not looked at.
    TQvArchive* Archive = nullptr;
    // The dataset's folder: its contents are replaced. Made when missing.
    QString Target;
    // Where the old contents of the folder go (a safety folder or a restore point, which must not
    // exist yet); blank: they are deleted once the new ones are in.
    QString SaveFolder;
    // The dataset's database for a server dataset (the owner's connection); null for an embedded
    // one. Its logins get their access back after the load.
    TDbDatabase* Server = nullptr;
    const TQvSysUsers* Users = nullptr;
    // Shown in the refusal of a target another program holds; the folder's name when blank.
    QString DatasetLabel;
    // Only these entries (a technician's choice); the rest of the folder stays as it is. Empty:
    // every entry.
    QStringList Only;
    // The old "Images" tree stays in the dataset folder (backups usually leave images out): its
    // files that the archive does not bring are moved back in after the swap.
    bool KeepImages = true;
};

// The factory's database when it is on a server (opened when it is not); null for an embedded
// dataset or without a factory.
TDbDatabase* ServerDatabaseOf(const std::shared_ptr<TMainDatabaseFactory>& aFactory);

// Writes the server database's dump as it is now into aFolder as ServerDumpEntry, for
// LoadServerDataset to put back should what follows fail; returns its path. Raises EDbError.
QString KeepServerDataset(TDbDatabase& aServer, const QString& aFolder);

// Puts a dump of the server database back in place of everything it holds, in one server
// transaction, and gives the dataset's logins their access again (the dump carries no
// privileges). aUsers null: the logins kept for this computer.
void LoadServerDataset(TDbDatabase& aServer, const QString& aDump,
                       const TQvSysUsers* aUsers = nullptr);

// Restores the archive into the target. Raises EQvDatasetRestoreException naming the cause (an
// unsafe entry, an archive of the other kind of dataset, no dataset in it, the target held by
// another program, a failed load or swap, a step after them); the target is then as it was: on a
// server its rows too, from a dump taken before anything changed, which lies in the folder of
// the old data while the restore runs and goes when it ends.
void RestoreDataset(const TQvDatasetRestoreRequest& aRequest);

// Swaps the names of two folders of one file system: in one step where the file system can,
// else in three renames, undone as far as they went when one fails. False with the system's
// reason when the folders keep their names.
bool ExchangeFolders(const QString& aStaged, const QString& aTarget, QString& aError);

// Finishes or undoes what a restore that no longer runs left in its work folder aWorkFolder: a
// folder set aside goes back where its books are missing, a server's restored rows get their
// folder and their logins' access; its staging folder goes. False when the old data could not be
// put back, or the server could not be asked which rows it holds: the staging folder is kept, and
// the work folder with it, for a later start.
bool SettleAbandonedRestore(const QString& aWorkFolder);

// Test seams: called at the named step of a restore with the path concerned; raising stops it.
struct TQvDatasetRestoreHooks
{
    // Once the staging folder beside the target is made.
    std::function<void(const QString& aPath)> StagingMade;
    // Once the restored data is committed: on the server, the load's transaction (before the
    // logins get their access); in a folder, the restored folder in the target's place.
    std::function<void(const QString& aPath)> AfterCommit;
    std::function<void(const QString& aPath)> BeforeSwapRename;
    // Once the new data is in the target (on the server: loaded), before the old images move in.
    std::function<void(const QString& aPath)> AfterDataIn;
    // Folders are swapped as on a file system that cannot exchange two names.
    bool WithoutExchange = false;
};
TQvDatasetRestoreHooks& DatasetRestoreHooks();
