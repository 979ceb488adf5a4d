/*
 * Gives each test a database with the livestock and shearing tables, a freshly filled service
 * container and doubles for the two interfaces the activity forms call back into. SetUp extends
 * the base class's, stops if the test is skipped, creates the tables, registers the services and
 * builds the container last. The row helpers then put animals, shearings and deliveries in the
 * tables, and Factory hands the same database to a form. The container shares the doubles with the
 * fixture, so a test can change an answer or read the recorded calls while a form is using them.
 */
#pragma once

// The activity form tests: the livestock and shearing tables on the test's engine, a livestock
// main window that answers as the test says, task dialogs answered by name and message-service
// boxes recorded, and rows that refuse a change so that a failure can be injected part-way.

#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvOptionsRegModule.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "livestock/forms/FLivestockMainI.h"
#include "livestock/forms/FShearCrutchLinksI.h"
#include "livestock/tests/ActivityTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QTest>

// The public fields are read afresh on each call, so a test may change an answer while a form is
// open. The recording methods append their own name to Calls, which shows their order as well as
// their number.
class TLivestockMainDouble : public ILivestockMain
{
public:
    bool ReadOnly = false;
    bool Mob = false;
    QList<int32_t> Ticked;
    QStringList Calls;

    bool IsReadOnly() override { return ReadOnly; }
    TAnimal* FocusedAnimal() override { return nullptr; }
    // Replaces whatever the caller's list held; nothing is appended.
    void GetTickedAnimals(QList<int32_t>& aAnimalIDs) override { aAnimalIDs = Ticked; }
    bool AcceptsActivityType(TActivityType) override { return true; }
    bool MobSelected() override { return Mob; }
    // Reports no obstacle in both ways the interface has: the result is true, and aAbort is
    // cleared explicitly because the caller's variable may hold anything.
    bool CheckNoMobileChanges(const QString&, bool& aAbort) override
    {
        aAbort = false;
        return true;
    }
    void ActivityClosed() override { Calls << QStringLiteral("ActivityClosed"); }
    void AfterEventPosted() override { Calls << QStringLiteral("AfterEventPosted"); }
    void RefreshAfterEventPosted() override { Calls << QStringLiteral("RefreshAfterEventPosted"); }
    int32_t SelectionPosition() override { return 0; }
    void RestoreSelectionPosition(int32_t) override {}
    QWidget* ActivityForm(TActivityType, bool) override { return nullptr; }
    void ActivityReset(QObject*) override {}
    // The begin and the end of a save are recorded as separate entries, so a test can see which
    // notifications fall between them.
    void BeginDetailsSave() override { Calls << QStringLiteral("BeginDetailsSave"); }
    void EndDetailsSave() override { Calls << QStringLiteral("EndDetailsSave"); }
    int32_t MainWindowWidth() override { return 1000; }
};

class TCropInventoryDouble : public ILivestockCropInventory
{
public:
    QStringList Reopened;
    void ReopenAtDelivery(int32_t aDeliveryID, int32_t aStorageID, int32_t aLocationID,
                          int32_t aClientID, const QString& aFilter, QWidget*) override
    {
        // Delivery 3, storage 9, location 4, client 7 and filter "StorageID=9" are recorded as
        // "3/9/4/7/StorageID=9". The filter goes in last, so a percent sign and digit inside it
        // are not taken for a placeholder.
        Reopened << QStringLiteral("%1/%2/%3/%4/%5")
                        .arg(aDeliveryID)
                        .arg(aStorageID)
                        .arg(aLocationID)
                        .arg(aClientID)
                        .arg(aFilter);
    }
};

class ActivityFormTest : public ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // here to stop the rest of the setup.
        if (IsSkipped())
            return;
        // Pins the time zone, so that date-times do not depend on the zone of the machine running
        // the tests.
        qputenv("TZ", "UTC");
        // Animal, Devices, Events, ShearCrutchEvents and MeasUnit are written by this fixture but
        // are not in the list: they have to exist already.
        for (const char* table :
             {"Client", "Fleece", "FleeceQuality", "LivestockDelivery", "QualityUDef", "AddAnimal",
              "FleeceDescription", "Strg", "PrdGrp", "ProdDelLoc", "Accounts", "Accsub", "PhyTrans",
              "MoveType", "AnimalLocationChange"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // Follows the tables because PostgreSQL refuses a view over a table that does not exist
        // yet.
        CreateAnimalLocationView(*fDb);
        // Every table the forms open is made above: the template is never copied from.
        SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("template")));
        // The container is global, so it is emptied first: otherwise registrations of an earlier
        // test, with that test's doubles, would still be in it.
        ResetGlobalContainer();
        TContainer& container = GlobalContainer();
        RegisterLivestockServices(container);
        // The card file, opened for a contractor, keeps its placement in the options.
        TQvOptionsRegModule().Load(container);
        // The lambda captures the fixture and reads fState when the provider is made, so nothing
        // may resolve it after the fixture is gone.
        container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo(
                [this] { return std::make_shared<TIntegrityCheckDatabaseProvider>(fState); });
        container.RegisterInstance(fMain).Implements<ILivestockMain>();
        // Read once, here: a derived fixture has to set fWithInventory before this SetUp runs.
        // Left false, the forms find no crop inventory registered.
        if (fWithInventory)
            container.RegisterInstance(fInventory).Implements<ILivestockCropInventory>();
        container.Build();
        // These rows hang together: fleece 1 is weighed in unit 3, and description 1 belongs to
        // fleece 1. AddDelivery and AddQualities refer to those same IDs.
        Insert("MeasUnit", {{"Measurement Units ID", 3}, {"Abbrev", QStringLiteral("kg")}});
        Insert("Fleece", {{"FleeceID", 1}, {"WeightUnitID", 3}});
        Insert("FleeceDescription",
               {{"DescriptionID", 1}, {"FleeceID", 1}, {"Description", "AAA"}, {"Active", true}});
        Insert("Client", {{"Client Id", 7}, {"Client Name", QStringLiteral("Shearers Co")}});
    }

    void TearDown() override
    {
        // The directory is set outside the fixture and would carry over into later tests, so it is
        // cleared before the base class tears down.
        SetDataAccessTemplateDir(QString());
        ActivityTest::TearDown();
    }

    TMainDatabaseFactory Factory()
    {
        // Flushes the writer first, so that what it still holds reaches the database before a form
        // reads. The factory passes out a raw pointer to the fixture's own database, so a form
        // made with it must not outlive the fixture.
        fWriter->Flush();
        return TMainDatabaseFactory([this] { return fDb.get(); });
    }

    // An animal with its device: a mob when aMobCount is given.
    void AddAnimal(int aID, const QString& aDescription, int aMobCount = -1, int aStatus = 0,
                   const QString& aTag = {}, const QString& aNLIS = {}, const QString& aRFID = {})
    {
        // The device takes the animal's ID as its own. A count of 0 still makes a mob, with type
        // 1; a negative count makes a single animal, with type 0 and a null MobCount.
        Insert("Devices", {{"DeviceID", aID}, {"Tag", aTag}, {"NLISID", aNLIS}, {"RFID", aRFID}});
        Insert("Animal", {{"AnimalID", aID},
                          {"AnimalType", aMobCount < 0 ? 0 : 1},
                          {"Description", aDescription},
                          {"ClassID", 0},
                          {"MobCount", aMobCount < 0 ? QVariant() : QVariant(aMobCount)},
                          {"DeviceID", aID},
                          {"Status", aStatus},
                          {"CreateDate", Stored(QDateTime(Day(1), QTime()))}});
    }

    // A shearing event with one row per animal: "AnimalID:HeadCount:Cost".
    void AddShearing(int aEventID, const QStringList& aRows, const QDate& aDay = QDate(2024, 6, 3))
    {
        AddEventRow(aEventID, QDateTime(aDay, QTime()), QStringLiteral("ShearCrutchEvents"));
        fDb->Execute("UPDATE \"Events\" SET \"Description\" = 'Shearing/Crutching' WHERE "
                     "\"EventID\" = ?",
                     {aEventID});
        for (const QString& row : aRows) {
            // "10:25:120" gives animal 10 a head count of 25, a cost of 120 and 12 bales, a tenth
            // of the cost. All three parts must be there, as they are read by position.
            const QStringList parts = row.split(u':');
            Insert("ShearCrutchEvents", {{"EventID", aEventID},
                                         {"AnimalID", parts[0].toInt()},
                                         {"ActivityTypeID", 0},
                                         {"ContractorID", 0},
                                         {"Cost", parts[2].toDouble()},
                                         {"Bales", parts[2].toDouble() / 10},
                                         {"IncomePerBale", 50.0},
                                         {"IncomePerWeightUnit", 0.0},
                                         {"HeadCount", parts[1].toInt()}});
        }
    }

    // A delivery of the event with one numeric and one text quality.
    void AddDelivery(int aDeliveryID, int aEventID, double aBales, double aNet, double aTotal,
                     double aMicron)
    {
        // The price is in hundredths: a net weight of 300 and a total of 1500 give 100 x 1500 /
        // 300 = 500 per weight unit, and a clean weight of 150. aNet is the divisor, so it must
        // not be zero.
        Insert("LivestockDelivery", {{"DeliveryID", aDeliveryID},
                                     {"EventID", aEventID},
                                     {"NumBales", aBales},
                                     {"NetWeight", aNet},
                                     {"CleanWeight", aNet / 2},
                                     {"IncomePerWeightUnit", 100 * aTotal / aNet},
                                     {"TotalIncome", aTotal},
                                     {"DescriptionID", 1}});
        // Value is a text column for numbers and words alike. The definitions of qualities 1 and 2
        // are not written here; AddQualities adds them.
        Insert("QualityUDef", {{"EventID", aEventID},
                               {"DeliveryID", aDeliveryID},
                               {"QualityID", 1},
                               {"DescriptionID", 1},
                               {"Value", QString::number(aMicron)}});
        Insert("QualityUDef", {{"EventID", aEventID},
                               {"DeliveryID", aDeliveryID},
                               {"QualityID", 2},
                               {"DescriptionID", 1},
                               {"Value", QStringLiteral("AAA")}});
    }

    void AddQualities()
    {
        Insert("FleeceQuality", {{"QualityID", 1},
                                 {"FleeceID", 1},
                                 {"Quality", QStringLiteral("Yield")},
                                 {"CalcType", 1},
                                 {"Active", true}});
        Insert("FleeceQuality", {{"QualityID", 2},
                                 {"FleeceID", 1},
                                 {"Quality", QStringLiteral("Style")},
                                 {"CalcType", 0},
                                 {"Active", true}});
    }

    // The engine refuses the change of a row matching the condition (a column of NEW or OLD).
    void Refuse(const QString& aTable, const QString& aOperation, const QString& aCondition)
    {
        // PostgreSQL needs a function for the trigger to call, while SQLite raises the error in
        // the trigger itself. The condition is pasted in as SQL, for instance NEW."AnimalID" = 11.
        // Trigger and function have fixed names, so a second call on the same database fails
        // unless the first pair is dropped.
        if (Remote())
            fDb->ExecuteBatch(
                QStringLiteral(
                    "CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                    "'refused'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER \"Refuse\" BEFORE %1 ON "
                    "\"%2\" FOR EACH ROW WHEN (%3) EXECUTE FUNCTION \"RefuseRow\"()")
                    .arg(aOperation, aTable, aCondition));
        else
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse\" BEFORE %1 ON \"%2\" WHEN %3 "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(aOperation, aTable, aCondition));
    }

    // Every row of the activity tables, for a before-and-after comparison.
    QStringList Dataset()
    {
        // Each row is prefixed with its table's name, so that equal values in two tables cannot be
        // mistaken for each other.
        QStringList rows;
        for (const char* table :
             {"Events", "ShearCrutchEvents", "LivestockDelivery", "QualityUDef"})
            for (const QString& row : TableRowsOf(table))
                rows << QLatin1String(table) + u':' + row;
        return rows;
    }

    QString Sql(const QString& aSql)
    {
        // Rows (1, a) and (2, b) come back as "1/a,2/b". A null and an empty text look the same,
        // and no rows give an empty string.
        QSqlQuery q = fDb->Execute(aSql);
        QStringList values;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            values << fields.join(u'/');
        }
        return values.join(u',');
    }

    std::shared_ptr<TLivestockMainDouble> fMain = std::make_shared<TLivestockMainDouble>();
    // Exists even when it is not registered, so a test can read Reopened in either case.
    std::shared_ptr<TCropInventoryDouble> fInventory = std::make_shared<TCropInventoryDouble>();
    bool fWithInventory = false;
};
