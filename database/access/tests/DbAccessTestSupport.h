#pragma once

// The data-access tests: a dataset of the test's own on the engine of its parameter.

#include "database/access/MvNexusDB.h"
#include "platform/db/QvDb.h"
#include "testing/QvEngineTest.h"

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

class DbAccessTest : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        if (IsSkipped())
            return;
        fDb = Connect();
    }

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

    // The dataset's location: its folder, or its database on the server.
    QString DatasetPath() const { return Remote() ? FPg->Name() : DataFolder(); }
    static QString DataFolder() { return EmbeddedDataset("data"); }
    // A folder of the test's with a dataset in it, made empty the first time.
    static QString EmbeddedDataset(const QString& name)
    {
        QString folder = QvTest::TempPath(name);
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
    QString MainAlias() const { return Remote() ? FPg->Name() : QStringLiteral("Main"); }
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

    std::unique_ptr<QvTest::TPgTestDatabase> fOtherPg; // dropped after fDb's connection closed
    std::unique_ptr<TMvDataBase> fDb;
};
