#pragma once

// Runs a test on both engines: SQLite in the test's own folder, and PostgreSQL when QV_TEST_PG
// names a server (skipped, saying so, otherwise).

#include "database/access/MvNexusDB.h"
#include "platform/db/QvDb.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

inline TDbFieldDef FieldDef(const QString& aName, TDbFieldType aType, int aUnits = 0)
{
    TDbFieldDef field;
    field.Name = aName;
    field.Type = aType;
    field.Units = aUnits;
    return field;
}

// Items: an id, a name (a key that ignores case), a group and an amount.
inline TDbTableDef ItemsDef(const QString& aName = QStringLiteral("Items"))
{
    TDbTableDef def;
    def.TableName = aName;
    def.Fields = {
        FieldDef("ID", TDbFieldType::ftInt32), FieldDef("Name", TDbFieldType::ftShortString, 40),
        FieldDef("Grp", TDbFieldType::ftInt32), FieldDef("Amount", TDbFieldType::ftDouble)};
    TDbIndexDef byId;
    byId.Name = "Key1";
    byId.Dups = TDbIndexDups::idNone;
    byId.Fields = {{"ID"}};
    TDbIndexDef byName;
    byName.Name = "ByName";
    byName.Fields = {{"Name", false, true}};
    TDbIndexDef byGrp;
    byGrp.Name = "KEY2";
    byGrp.Fields = {{"Grp"}, {"ID"}};
    def.Indices = {byId, byName, byGrp};
    return def;
}

inline void AddItem(TDbDatabase& aDb, const QString& aTable, int aId, const QString& aName,
                    int aGrp, double aAmount)
{
    TDbTable table(&aDb);
    table.SetTableName(aTable);
    table.Open();
    table.Append();
    table.FieldByName("ID").SetAsInteger(aId);
    table.FieldByName("Name").SetAsString(aName);
    table.FieldByName("Grp").SetAsInteger(aGrp);
    table.FieldByName("Amount").SetAsFloat(aAmount);
    table.Post();
}

// The rows' names in the query's order.
inline QStringList RowNames(TDbQuery& aRows)
{
    QStringList names;
    for (aRows.First(); !aRows.Eof(); aRows.Next())
        names << aRows.FieldByName("Name").AsString();
    return names;
}

// The table's names in the given index order.
inline QStringList ItemNames(TDbDatabase& aDb, const QString& aTable,
                             const QString& aIndex = QStringLiteral("Key1"))
{
    TDbTable table(&aDb);
    table.SetTableName(aTable);
    table.SetIndexName(aIndex);
    table.Open();
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
        names << table.FieldByName("Name").AsString();
    return names;
}

class DbAccessTest : public ::testing::TestWithParam<TDbServerMode>
{
protected:
    void SetUp() override
    {
        if (Remote()) {
            QV_REQUIRE_PG(pg);
            fPg = std::move(pg);
        }
        fDb = Connect();
    }

    bool Remote() const { return GetParam() == TDbServerMode::smRemote; }

    std::shared_ptr<TDbSession> NewSession() const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetTimeOut(300);
        if (Remote()) {
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(Server());
        }
        return session;
    }

    TDbServerSettings Server() const
    {
        TDbServerSettings server;
        if (fPg) {
            server.Host = fPg->Server().Host;
            server.Port = fPg->Server().Port;
            server.User = fPg->Server().User;
            server.Password = fPg->Server().Password;
        }
        return server;
    }

    // The dataset's location: its folder, or its database on the server.
    QString DatasetPath() const { return Remote() ? fPg->Name() : DataFolder(); }
    static QString DataFolder() { return EmbeddedDataset("data"); }
    // A folder of the test's with a dataset in it, made empty the first time.
    static QString EmbeddedDataset(const QString& name)
    {
        const QString folder = QvTest::TempPath(name);
        QDir().mkpath(folder);
        if (!QFileInfo::exists(QDir(folder).filePath(DatasetFileName))) {
            TDbDatabase db;
            db.SetAliasPath(folder);
            db.Create();
        }
        return folder;
    }

    // A session with two aliases: MainAlias() for the dataset and OtherAlias() for a second,
    // empty one. On the server an alias is a database, so there they are the tests' own.
    std::shared_ptr<TDbSession> SessionWithTwoAliases()
    {
        auto session = NewSession();
        session->AddAlias(MainAlias(), DatasetPath());
        session->AddAlias(OtherAlias(), OtherDatasetPath());
        return session;
    }
    QString MainAlias() const { return Remote() ? fPg->Name() : QStringLiteral("Main"); }
    QString OtherAlias() { return Remote() ? OtherDatasetPath() : QStringLiteral("Other"); }
    QString OtherDatasetPath()
    {
        if (!Remote())
            return EmbeddedDataset("other");
        if (!fOtherPg)
            fOtherPg = QvTest::CreatePgDatabase();
        return fOtherPg->Name();
    }

    // The dataset on its alias of a session with two aliases; the other alias holds Items with
    // one item, "Quince" in group 1.
    std::unique_ptr<TMvDataBase>
    OpenMainBesideOtherItems(const std::shared_ptr<TDbSession>& aSession)
    {
        {
            TMvDataBase other(aSession);
            other.SetAliasName(OtherAlias());
            other.Open();
            other.CreateTable(ItemsDef());
            AddItem(other, "Items", 9, "Quince", 1, 0);
        }
        auto main = std::make_unique<TMvDataBase>(aSession);
        main->SetAliasName(MainAlias());
        main->Open();
        return main;
    }

    std::unique_ptr<TMvDataBase> Connect()
    {
        auto db = std::make_unique<TMvDataBase>(NewSession());
        db->SetAliasPath(DatasetPath());
        db->Open();
        return db;
    }

    std::unique_ptr<QvTest::TPgTestDatabase> fPg;
    std::unique_ptr<QvTest::TPgTestDatabase> fOtherPg; // dropped after fDb's connection closed
    std::unique_ptr<TMvDataBase> fDb;
};

inline std::string EngineName(const ::testing::TestParamInfo<TDbServerMode>& info)
{
    return info.param == TDbServerMode::smEmbedded ? "SQLite" : "PostgreSQL";
}

#define QV_ACCESS_ENGINES(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite, ::testing::Values(TDbServerMode::smEmbedded, TDbServerMode::smRemote),     \
        EngineName)
