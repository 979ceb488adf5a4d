#pragma once

// The livestock steps' tests: mobs, events and location history written with plain SQL, the
// fields older books had, and doubles of the livestock services the steps ask the container for.

#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/ioc/ServiceLocator.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.LivestockServices.h"
#include "upgrade/legacy/tests/LegacyQueryRows.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"

#include <QDate>
#include <QSqlRecord>

class TTestActivityNames : public ILivestockActivityNames
{
public:
    QString ActivityName(TLivestockActivityType aType) const override
    {
        switch (aType) {
        case TLivestockActivityType::atChangePaddock:
            return QStringLiteral("Move Stock");
        case TLivestockActivityType::atShearCrutch:
            return QStringLiteral("Shearing/Crutching");
        case TLivestockActivityType::atOpening:
            return QStringLiteral("Opening");
        }
        return {};
    }
};

// Records which database was the current one while it ran.
class TTestOnFeedRepairer : public IOnFeedRepairer
{
public:
    void RepairOnFeedData() override
    {
        ++Calls;
        Database = DatabaseProviderState().UpgradeConnection();
    }
    int Calls = 0;
    TMvDataBase* Database = nullptr;
};

class LivestockStepTest : public LegacyStepTest
{
protected:
    void SetUp() override
    {
        LegacyStepTest::SetUp();
        if (IsSkipped())
            return;
        // Older books have no view of the current locations: some keep a table of that name.
        DropAnimalLocationView(*fDb);
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        ResetGlobalContainer();
    }

    void TearDown() override
    {
        ResetGlobalContainer();
        LegacyStepTest::TearDown();
    }

    // Registers the doubles of the livestock services.
    void RegisterServices()
    {
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<ILivestockActivityNames>(
            std::make_shared<TTestActivityNames>());
        GlobalContainer().RegisterInstance<IOnFeedRepairer>(fRepairer);
        GlobalContainer().Build();
    }

    void AddAnimal(int aID, int aType, const QString& aName, const QVariant& aMobCount = {},
                   const QDate& aCreated = QDate(2010, 1, 1))
    {
        Sql(QStringLiteral("INSERT INTO \"Animal\" (\"AnimalID\", \"ClassID\", \"Description\", "
                           "\"CreateDate\", \"AnimalType\", \"MobCount\", \"PaddockID\") VALUES "
                           "(?, 1, ?, ?, ?, ?, 7)"),
            {aID, aName, Stored(aCreated), aType, aMobCount});
    }
    void AddMob(int aID, const QVariant& aMobCount = {}, const QDate& aCreated = QDate(2010, 1, 1))
    {
        AddAnimal(aID, 1, QStringLiteral("Mob %1").arg(aID), aMobCount, aCreated);
    }

    void AddEvent(int aID, const QDateTime& aDate,
                  const QString& aDescription = QStringLiteral("x"),
                  const QString& aDetails = QStringLiteral("Changes"))
    {
        const QVariant date =
            Remote() ? QVariant(aDate)
                     : QVariant(aDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        Sql(QStringLiteral("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"EventDetails\", "
                           "\"Description\") VALUES (?, ?, ?, ?)"),
            {aID, date, aDetails, aDescription});
    }
    void AddEvent(int aID, const QDate& aDate = QDate(2020, 1, 1))
    {
        AddEvent(aID, aDate.startOfDay());
    }

    void AddLocation(int aEvent, int aAnimal, int aPaddock, int aHeadCount, int aChangeType)
    {
        Sql(QStringLiteral("INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", "
                           "\"PaddockID\", \"HeadCount\", \"ChangeType\") VALUES (?, ?, ?, ?, ?)"),
            {aEvent, aAnimal, aPaddock, aHeadCount, aChangeType});
    }

    void AddChange(int aEvent, int aAnimal, int aChangeType, const QVariant& aFrom,
                   const QVariant& aTo, const QVariant& aQty)
    {
        Sql(QStringLiteral("INSERT INTO \"Changes\" (\"EventID\", \"AnimalID\", \"ChangeType\", "
                           "\"From\", \"To\", \"Qty\") VALUES (?, ?, ?, ?, ?, ?)"),
            {aEvent, aAnimal, aChangeType, aFrom, aTo, aQty});
    }

    // The table as an older version had it: with one more field (made again, without rows).
    void AddLegacyField(const QString& aTable, const QString& aField, TDbFieldType aType)
    {
        TDbTableDef def = fDb->TableDefinition(aTable);
        TDbFieldDef field;
        field.Name = aField;
        field.Type = aType;
        def.Fields.append(field);
        fDb->DeleteTable(aTable);
        fDb->CreateTable(def);
    }

    // The table as older versions had it, empty, with no key kept unique.
    void AllowDuplicateKeys(const QString& aTable)
    {
        TDbTableDef def = fDb->TableDefinition(aTable);
        for (TDbIndexDef& index : def.Indices)
            index.Dups = TDbIndexDups::idAll;
        fDb->CreateTable(def, true);
    }

    // The legacy table of current locations.
    void CreateAnimalLocation()
    {
        Sql(QStringLiteral("CREATE TABLE \"AnimalLocation\" (\"AnimalID\" INTEGER, \"PaddockID\" "
                           "INTEGER, \"HeadCount\" INTEGER)"));
    }

    // Every row of the statement, its values joined by "|".
    QStringList Select(const QString& aSql, const QVariantList& aValues = {})
    {
        return QueryRows(*fDb, aSql, aValues);
    }

    // The history as "event|animal|paddock|head count|type", in key order.
    QStringList LocationChanges()
    {
        return Select(QStringLiteral("SELECT \"EventID\", \"AnimalID\", \"PaddockID\", "
                                     "\"HeadCount\", \"ChangeType\" FROM \"AnimalLocationChange\" "
                                     "ORDER BY \"EventID\", \"AnimalID\", \"ChangeType\", "
                                     "\"PaddockID\""));
    }

    // Runs the step; the text it failed with, empty when it did not.
    template <class TStep> QString Failure(TStep aStep, TQvLegacyUpgradeContext& aContext)
    {
        try {
            aStep(aContext);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    std::shared_ptr<TTestOnFeedRepairer> fRepairer = std::make_shared<TTestOnFeedRepairer>();
};
