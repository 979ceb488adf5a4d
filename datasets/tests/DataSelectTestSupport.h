#pragma once

// Datasets to look at before one is opened, on both engines: embedded, sub-folders of a data
// folder; remote, databases of the test server. Connections of the tests' own log in as the test
// server's user.

#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.DataSelect.Intf.h"
#include "datasets/Qv.Database.Types.h"
#include "platform/db/DbLocks.h"
#include "platform/db/DbTable.h"
#include "testing/QvEngineTest.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// A dataset folder of the location with the identity tables and one company, made as the schema
// build makes them.
inline void MakeFolderDataset(const QString& aLocation, const QString& aName,
                              const QString& aVersion = QStringLiteral("11.8.0.0"))
{
    TMvDataBase db(std::make_shared<TDbSession>());
    QDir(aLocation).mkpath(aName);
    db.SetAliasPath(QDir(aLocation).filePath(aName));
    db.Create();
    CreateOrUpgradeNamedTable(db, "Company", QString(), nullptr);
    CreateOrUpgradeNamedTable(db, "Dataset", QString(), nullptr);
    db.Execute("INSERT INTO \"Company\" (\"Name1\") VALUES ('Glenrock Pastoral')");
    db.Execute(QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\", "
                              "\"GUID\") VALUES (?, 1, '{8d9a0c65-5e44-4b43-a7a8-6f2f2f0b7c11}')"),
               {aVersion});
}

inline TDbServerSettings TestServerLogin(const QString& aHost = QString(), int aPort = 0)
{
    const QvTest::TPgServer pg = QvTest::PgServer();
    TDbServerSettings server;
    server.Host = aHost.isEmpty() ? pg.Host : aHost;
    server.Port = aPort > 0 ? aPort : pg.Port;
    server.User = pg.User;
    server.Password = pg.Password;
    return server;
}

class TTestSessionConnection : public IQvDatabaseSessionConnection
{
public:
    void Connect(const QString& aLocation, TDbServerMode aServerMode, int aPort,
                 TQuorvelSysUser) override
    {
        fSession = std::make_shared<TDbSession>();
        fSession->SetTimeOut(300);
        fSession->SetServerMode(aServerMode);
        if (aServerMode == TDbServerMode::smRemote)
            fSession->SetServer(TestServerLogin(aLocation, aPort));
    }
    void Close() override
    {
        if (fSession)
            fSession->Close();
    }
    std::shared_ptr<TDbSession> Session() const override { return fSession; }

private:
    std::shared_ptr<TDbSession> fSession;
};

class TTestDatabaseConnection : public IQvDatabaseConnection
{
public:
    void Connect(const QString& aLocation, const QString& aAlias, int aPort, TQuorvelSysUser aUser,
                 TDbServerMode aServerMode) override
    {
        fDatabase.reset();
        fSession.Connect(aLocation, aServerMode, aPort, aUser);
        fDatabase = std::make_unique<TMvDataBase>(fSession.Session());
        if (aServerMode == TDbServerMode::smRemote)
            fDatabase->SetAliasName(aAlias);
        else
            fDatabase->SetAliasPath(QDir(aLocation).filePath(aAlias));
    }
    void Close() override
    {
        if (fDatabase)
            fDatabase->Close();
    }
    TMvDataBase* Database() const override { return fDatabase.get(); }

private:
    TTestSessionConnection fSession;
    std::unique_ptr<TMvDataBase> fDatabase;
};

// A location with datasets of the test's own, on the engine of the test's parameter.
class DatasetLocationTest : public QvTest::TEngineTest
{
protected:
    // The server's location is the server itself: no database of the test's own is made.
    void SetUp() override
    {
        QvTest::TempDir();
        if (Remote() && !QvTest::PgServer().IsSet())
            GTEST_SKIP() << "QV_TEST_PG is not set: the PostgreSQL half of this test is skipped";
        fLocation = Remote() ? QvTest::PgServer().Host : QvTest::TempPath("data");
        if (!Remote())
            QDir().mkpath(fLocation);
    }

public:
    using TEngineTest::Mode;
    using TEngineTest::Remote;
    int Port() const { return Remote() ? QvTest::PgServer().Port : 0; }
    const QString& Location() const { return fLocation; }

    // A new, empty place for a dataset: a folder, or a database of the server. Its alias.
    QString AddEmpty(const QString& aName)
    {
        if (!Remote()) {
            QDir(fLocation).mkpath(aName);
            return aName;
        }
        fDatabases.push_back(QvTest::CreatePgDatabase());
        return fDatabases.back()->Name();
    }

    std::unique_ptr<TMvDataBase> Open(const QString& aAlias)
    {
        TTestDatabaseConnection connection;
        connection.Connect(fLocation, aAlias, Port(), TQuorvelSysUser::qsuReadWrite, Mode());
        auto db = std::make_unique<TMvDataBase>(connection.Database()->Session());
        if (Remote())
            db->SetAliasName(aAlias);
        else
            db->SetAliasPath(QDir(fLocation).filePath(aAlias));
        // The first connection to a folder makes its dataset file.
        if (Remote() || QFileInfo::exists(QDir(fLocation).filePath(aAlias + "/" + DatasetFileName)))
            db->Open();
        else
            db->Create();
        return db;
    }

    // A dataset with its identity tables and, unless no company name is given, its row.
    QString AddDataset(const QString& aName, const QString& aVersion, const QString& aCompany,
                       const QDate& aArchiveDate = QDate())
    {
        QString alias = AddEmpty(aName);
        auto db = Open(alias);
        CreateOrUpgradeNamedTable(*db, QStringLiteral("Company"), QString(), nullptr);
        CreateOrUpgradeNamedTable(*db, QStringLiteral("Dataset"), QString(), nullptr);
        if (aCompany.isEmpty())
            return alias;
        TDbTable company(db.get());
        company.SetTableName(QStringLiteral("Company"));
        company.Open();
        company.Append();
        company.FieldByName(QStringLiteral("Name1")).SetAsString(aCompany);
        company.Post();
        const int companyId = company.FieldByName(QStringLiteral("CompanyID")).AsInteger();
        TDbTable dataset(db.get());
        dataset.SetTableName(QStringLiteral("Dataset"));
        dataset.Open();
        dataset.Append();
        dataset.FieldByName(QStringLiteral("CreateVersion")).SetAsString(aVersion);
        dataset.FieldByName(QStringLiteral("PrimaryCompanyID")).SetAsInteger(companyId);
        if (aArchiveDate.isValid())
            dataset.FieldByName(QStringLiteral("ArchiveDate")).SetValue(aArchiveDate);
        dataset.Post();
        return alias;
    }

    // Another program that holds the dataset alone while the result lives.
    std::unique_ptr<TMvDataBase> HoldExclusively(const QString& aAlias)
    {
        auto db = Open(aAlias);
        EXPECT_TRUE(db->Locks().TryLock(DatasetLockName, TDbLockKind::lkOpenExclusive));
        return db;
    }

    QString fLocation;
    std::vector<std::unique_ptr<QvTest::TPgTestDatabase>> fDatabases;
};
