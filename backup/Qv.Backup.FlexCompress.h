#pragma once

// The archive services of the hosted-mode controllers: write a dataset folder into an archive,
// extract one, read its description, test every entry.

#include "backup/Qv.Backup.Interfaces.h"

#include <memory>

class TMainDatabaseFactory;

// With a database factory whose database is on the server, the folder backed up is that
// dataset's session data folder and the archive also holds the database's dump. Without a
// factory, or with an embedded database, the folder's own "Dataset.sqlite" is copied.
class TQvBackupFlexCompress : public IBackup
{
public:
    explicit TQvBackupFlexCompress(std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory = {});

    bool Backup(const QString& aSource, const QString& aTarget, const QString& aDescription,
                TQvBackupOptions aOptions, TBackupErrorListPtr& aErrors,
                const TQvBackupProgress& aProgress) override;

private:
    std::shared_ptr<TMainDatabaseFactory> fDatabaseFactory;
    TQvBackupOptions _options;
    TQvBackupProgress _progress;
    TBackupErrorListPtr _errors;
    bool _largeFile = false;
};

// A server archive is loaded into the factory's database (the owner's connection) and its logins
// get their access again; an embedded one replaces the folder's dataset. See RestoreDataset.
class TQvRestoreFlexCompress : public IRestore
{
public:
    explicit TQvRestoreFlexCompress(std::shared_ptr<TMainDatabaseFactory> aDatabaseFactory = {});

    bool Restore(const QString& aSource, const QString& aTarget, TBackupErrorListPtr& aErrors,
                 const TQvBackupProgress& aProgress) override;
    QString BackupDescription(const QString& aSource) override;

private:
    std::shared_ptr<TMainDatabaseFactory> fDatabaseFactory;
    TQvBackupProgress _progress;
    QString _target;
    QString _source;
    TBackupErrorListPtr _errors;
};

class TQvBackupVerifyFlexCompress : public IBackupVerify
{
public:
    bool Verify(const QString& aSource, TBackupErrorListPtr& aErrors,
                const TQvBackupProgress& aProgress) override;

private:
    TBackupErrorListPtr _errors;
    TQvBackupProgress _progress;
};
