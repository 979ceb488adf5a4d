#pragma once

// The schema migration of an upgrade and its last write, the new data version. Both work on the
// connection the database factory gives the calling thread.

#include "access/UacManager.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "datasets/Qv.Database.Connection.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

class TQvDatabaseUpgrader : public IQvDatabaseUpgrader
{
public:
    // aUacSettings: the access control's ciphers, which apply the dataset's table keys to the
    // tables the rebuild makes. aUsers: the server logins that are given the new tables.
    TQvDatabaseUpgrader(TMainDatabaseFactory aDatabaseFactory,
                        const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                        TUacManagerSettings aUacSettings, TQvSysUsers aUsers = TQvSysUsers::Read());

    // The dataset's structure brought to the program's dictionary, as a new set of books is built.
    void UpgradeDatabase() override;
    // Last of all: on the server the logins of ordinary work are given the tables the upgrade
    // made first, so that the recorded version never stands for tables they cannot open.
    void WriteDataVersion(const QString& aVersion) override;

private:
    TMvDataBase& Database() const;

    TMainDatabaseFactory FDatabaseFactory;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
    TUacManagerSettings FUacSettings;
    TQvSysUsers FUsers;
};
