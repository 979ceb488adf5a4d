// The livestock data module on both engines: devices, properties and paddocks, the fleece and
// breed lookups, the history and event-order rules, and the ledger's physical records of
// births, deaths and class changes.

#include "core/log/Qv.MessageService.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "livestock/FDataAccessD.h"
#include "livestock/FUpdateAnimalsP.h"
#include "livestock/LStock.Registration.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QComboBox>
#include <QSqlQuery>

namespace {

// Each test runs against freshly created tables, a rebuilt service container and a small seeded
// ledger. Tests insert rows with raw SQL, call the module through fData, and check both what it
// returns and what it left in the tables. The module reaches the same connection as the tests
// through the provider registered in SetUp, so rows written on one side are visible to the other.
// The insert helpers take explicit IDs, because much of the checked behaviour depends on which ID
// is higher or which row points at which.
class FarmsDataTest : public DbAccessTest
{
protected:
    // The order matters: connection, tables, view, routines, container, seed rows, and the module
    // last, so that it finds its tables and services in place when it is constructed.
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be tested again here.
        // GoogleTest still calls TearDown after a skip, where resetting the empty fData does
        // nothing.
        if (IsSkipped())
            return;
        // Definitions come from the data dictionary by name, so the tests use the product's own
        // columns. A table that a new test or module path needs has to be added to this list.
        for (const char* table : {"Animal",
                                  "Devices",
                                  "Property",
                                  "Paddock",
                                  "Events",
                                  "Changes",
                                  "StockTrans",
                                  "LifeEvents",
                                  "LifeEventsQty",
                                  "GeneralTransactions",
                                  "AnimalWeight",
                                  "Tests",
                                  "Comments",
                                  "ApplyProduct",
                                  "GeneralEvents",
                                  "ShearCrutchEvents",
                                  "FeedDemandMob",
                                  "AnimalLocationChange",
                                  "AnimalClass",
                                  "Fleece",
                                  "FleeceQuality",
                                  "FleeceDescription",
                                  "QualityUDef",
                                  "Breed",
                                  "BreedAnimalTypeLink",
                                  "PAH",
                                  "AH",
                                  "ProdH",
                                  "ProductAnimals",
                                  "Accounts",
                                  "Accsub",
                                  "PhyTrans",
                                  "MoveType",
                                  "MeasUnit",
                                  "MeasType"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        CreateAnimalLocationView(*fDb);
        // Every table the module opens is made above: the template is never copied from.
        SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("template")));
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        // The state borrows the connection; the fixture keeps ownership of fDb.
        fState.MainDatabase = fDb.get();
        // The container is global to the process, so it is emptied before registering; otherwise
        // registrations of an earlier test could still be present.
        ResetGlobalContainer();
        RegisterLivestockServices(GlobalContainer());
        // The factory captures this and builds providers over fState, so the registration must not
        // outlive the fixture. TearDown resets the container for that reason.
        GlobalContainer().RegisterType<IDatabaseProvider, TDatabaseProvider>().DelegateTo(
            [this] { return std::make_shared<TDatabaseProvider>(fState); });
        // Build closes the registration phase, so it follows the last RegisterType and precedes
        // the creation of the module.
        GlobalContainer().Build();
        // The ledger: a livestock account 5 with sub-accounts 11 "Ewes" and 12 "Lambs".
        Sql("INSERT INTO \"Accounts\" (\"Account ID\", \"Account Code\", \"Account Type\", "
            "\"Account Name\") VALUES (5, 500, ?, 'Sheep')",
            {int(atLivestock)});
        // The sub-account number is bound twice, as ID and as code, so 11 and 12 serve for both in
        // the tests below.
        for (const auto& [sub, name] : {std::pair{11, "Ewes"}, std::pair{12, "Lambs"}})
            Sql("INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", \"SubAccount Code\", "
                "\"Name\") VALUES (5, ?, ?, ?)",
                {sub, sub, name});
        // Classes: 1 and 2 on sub-account 11, 3 on 12, 4 unmapped.
        for (const auto& [cls, sub] : {std::pair{1, 11}, {2, 11}, {3, 12}, {4, 0}})
            Sql("INSERT INTO \"AnimalClass\" (\"ClassID\", \"AnimalTypeID\", \"SubAccountID\", "
                "\"Description\") VALUES (?, 1, ?, ?)",
                {cls, sub, QStringLiteral("Class %1").arg(cls)});
        // This pairs with the reset at the start of TearDown: the module is created last and
        // released first.
        fData = std::make_unique<TdmQvFarmsData>();
    }

    // Undoes SetUp in reverse: the module goes while its services and the connection still exist,
    // then the global settings, and the base closes up last.
    void TearDown() override
    {
        fData.reset();
        SetDataAccessTemplateDir(QString());
        ResetGlobalContainer();
        DbAccessTest::TearDown();
    }

    // Values bind to the question marks by position, so the list must follow the order of the
    // placeholders.
    void Sql(const char* aSql, const QVariantList& aValues = {})
    {
        fDb->Execute(QString::fromLatin1(aSql), aValues);
    }
    // Returns the first column of the first row, or an invalid QVariant when there is no row.
    // Through toInt() a missing row therefore reads as 0, and isNull() is true for a missing row
    // as well as for a NULL column.
    QVariant Value(const char* aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql), aValues);
        return q.next() ? q.value(0) : QVariant();
    }
    // Fixes the year at 2024, so tests need to state only month, day and, where it matters, the
    // time.
    static QDateTime At(int aMonth, int aDay, int aHour = 0, int aMinute = 0)
    {
        return QDateTime(QDate(2024, aMonth, aDay), QTime(aHour, aMinute));
    }
    static TDateTime T(const QDateTime& aAt) { return TDateTime::FromDateTime(aAt); }
    // Writes the event header, which carries the date. What happened to an animal goes in a detail
    // row with the same EventID, written by Change or by a test's own insert.
    void Event(int aID, const QDateTime& aAt)
    {
        Sql("INSERT INTO \"Events\" (\"EventID\", \"Date\", \"EventDetails\", \"Description\") "
            "VALUES (?, ?, 'Changes', 'Event')",
            {aID, aAt});
    }
    // Adds the detail row of an event. It has no date of its own, so the event with this ID must
    // be inserted as well for date rules to apply.
    void Change(int aEvent, int aAnimal, int aType, int aFrom = 0, int aTo = 0)
    {
        Sql("INSERT INTO \"Changes\" (\"EventID\", \"AnimalID\", \"ChangeType\", \"From\", "
            "\"To\") VALUES (?, ?, ?, ?, ?)",
            {aEvent, aAnimal, aType, aFrom, aTo});
    }
    // Type 0 is an individual and type 1 a mob, whose head count is aMobCount. The defaults give
    // one individual in class 1, which is mapped to sub-account 11, with device 0.
    void Animal(int aID, int aType = 0, int aClass = 1, int aMobCount = 1, int aDevice = 0)
    {
        Sql("INSERT INTO \"Animal\" (\"AnimalID\", \"ClassID\", \"AnimalType\", \"MobCount\", "
            "\"DeviceID\", \"CreateDate\", \"Description\") VALUES (?, ?, ?, ?, ?, ?, ?)",
            {aID, aClass, aType, aMobCount, aDevice, At(1, 1),
             QStringLiteral("Animal %1").arg(aID)});
    }
    // A callback that lists what it was told.
    static TTransactionCallback Note(std::vector<TSignalAction>& aTold)
    {
        // The list is held by reference, so it must outlive the callback. The three numbers are
        // dropped and the actions kept in the order they are reported, which lets a test compare
        // the whole sequence.
        return [&aTold](int16_t, int16_t, int16_t, TSignalAction aAction) {
            aTold.push_back(aAction);
        };
    }
    // Counts the whole table, so a result of 0 or 1 also proves that no stray record was written
    // under another account.
    int PhysicalCount() { return Value("SELECT COUNT(*) FROM \"PhyTrans\"").toInt(); }

    // Read by the provider factory through the captured this, so it has to stay valid as long as
    // the container holds that registration.
    TDatabaseProviderState fState;
    std::unique_ptr<TdmQvFarmsData> fData;
};

// Covers the lookup of a device from up to three identifiers, the message naming the ones that
// matched, and the way from identifiers to an animal. Animals 10, 20 and 30 carry devices 1, 2 and
// 3, so an animal ID cannot be mistaken for a device ID.
TEST_P(FarmsDataTest, DevicesAreFoundByTheirIdentifiersInTheirOrder)
{
    Sql("INSERT INTO \"Devices\" (\"DeviceID\", \"Status\", \"Tag\", \"NLISID\", \"RFID\") VALUES "
        "(1, 1, 'T1', 'A1', 'R1'), (2, 2, 'T2', 'N2', 'B2'), (3, 0, 'T3', 'N3', 'R3')");
    Animal(10, 0, 1, 1, 1);
    Animal(20, 0, 1, 1, 2);
    Animal(30, 0, 1, 1, 3);
    struct TCase
    {
        const char *NLIS, *RF, *Tag;
        bool IgnoreTag;
        bool Found;
        int Device;
        // The matched set as a number: the RF ID alone gives 2, the tag alone 4, and the NLIS ID
        // together with the RF ID 3.
        uint8_t Matched;
    };
    // In the fourth row A1 belongs to device 1 and B2 to device 2. Both are reported as matched, 1
    // + 2 = 3, but device 1 is returned and T3 adds no 4. In the last row zz finds nothing, so the
    // tag T2 is tried and leads to device 2.
    const TCase cases[] = {
        {"", "", "", false, false, -1, 0},
        {"", "", "T3", true, false, -1, 0},
        {"", "", "T3", false, true, 3, 4},
        {"A1", "B2", "T3", false, true, 1, 3}, // the NLIS ID's device
        {"", "B2", "T1", false, true, 2, 2},   // the tag is tried only while nothing matched
        {"zz", "", "T2", false, true, 2, 4},
    };
    for (const TCase& c : cases) {
        // Fresh variables for each case, because the call may overwrite the identifiers with those
        // of the device it finds.
        QString nlis = QLatin1String(c.NLIS), rf = QLatin1String(c.RF), tag = QLatin1String(c.Tag);
        TDeviceStatus status = dsUnused;
        TMatchedIDTypeSet matched;
        // Starts at a value no case expects, so the -1 of the unmatched cases must have been
        // written by the call.
        int32_t device = 99;
        EXPECT_EQ(fData->DeviceExists(nlis, rf, tag, c.IgnoreTag, status, matched, device, true),
                  c.Found)
            << c.NLIS << c.RF << c.Tag;
        EXPECT_EQ(device, c.Device) << c.NLIS << c.RF << c.Tag;
        EXPECT_EQ(matched.Bits(), c.Matched) << c.NLIS << c.RF << c.Tag;
        // This case passed T3 as the tag; device 1 was found through A1, so its own tag T1
        // replaces it.
        if (c.Device == 1) {
            EXPECT_EQ(tag, QStringLiteral("T1")); // the device's own identifiers come back
        }
    }
    TMatchedIDTypeSet both;
    both.Include(mitNLISID);
    both.Include(mitRFID);
    // The set decides what is listed: the tag x is passed but left out, as mitMgtTag is not
    // included yet.
    EXPECT_EQ(TdmQvFarmsData::DeviceExistsMsg("A1", "B2", "x", both),
              QStringLiteral("NLIS ID: 'A1', RF ID: 'B2'"));
    // With the tag included it joins the message, and the quote inside it comes out doubled.
    both.Include(mitMgtTag);
    EXPECT_EQ(TdmQvFarmsData::DeviceExistsMsg("A1", "B2", "O'Neil", both),
              QStringLiteral("NLIS ID: 'A1', RF ID: 'B2', Mgt Tag: 'O''Neil'"));
    // The RF ID first, then the NLIS ID, then the tag.
    EXPECT_EQ(fData->GetAnimalID("A1", "R3", "T2"), 30);
    // The precedence differs from DeviceExists, where the NLIS ID won over the RF ID. Above, R3
    // beat A1 and gave animal 30; here no device has the RF ID, so A1 leads to device 1 and on to
    // animal 10.
    EXPECT_EQ(fData->GetAnimalID("A1", "none", "T2"), 10);
    EXPECT_EQ(fData->GetAnimalID("", "", "T2"), 20);
    EXPECT_EQ(fData->GetAnimalID("x", "y", "z"), -1);
    // Takes an animal ID but changes the device: animal 30 carries device 3, whose status is then
    // read back.
    fData->SetAnimalDeviceStatus(30, dsLost);
    EXPECT_EQ(Value("SELECT \"Status\" FROM \"Devices\" WHERE \"DeviceID\" = 3").toInt(), dsLost);
    // Takes a device ID, unlike the call before it, and sets the link on the animal to NULL rather
    // than to 0.
    fData->ClearAnimalDevice(3);
    EXPECT_TRUE(Value("SELECT \"DeviceID\" FROM \"Animal\" WHERE \"AnimalID\" = 30").isNull());
}

// Covers the property lists and captions, then the filters that accept paddocks and mobs by the
// property they are on. The four properties differ in ownership, module flags and closing date, so
// each rule drops a different one.
TEST_P(FarmsDataTest, PropertiesAreListedByOwnershipModulesAndClosing)
{
    Sql("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", \"PIC\", \"Ownership\", "
        "\"QvLiveStock\", \"QvMapping\", \"QvWeather\", \"ClosedDate\") VALUES "
        "(1, 'Home', 'P1', 0, TRUE, FALSE, FALSE, NULL), (2, 'Agisted', 'P2', 1, FALSE, TRUE, "
        "FALSE, NULL), (3, 'Old', 'P3', 1, TRUE, FALSE, FALSE, ?), (4, 'Block', 'P4', 0, FALSE, "
        "FALSE, TRUE, NULL)",
        {At(1, 1)});
    QComboBox combo;
    // Renders the list as text=ID pairs, so that one comparison checks the captions, the IDs
    // behind them and the order.
    const auto items = [&combo] {
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown << combo.itemText(i) + QLatin1Char('=') + combo.itemData(i).toString();
        return shown.join(u';');
    };
    const TPropertyOwnershipSet own = PropertyOwnership(poOwn), other = PropertyOwnership(poOther);
    // Ownership 0 is own and 1 is other. Old has a closing date and appears only when the options
    // are 1. The order follows the name, not the ID: Block with ID 4 comes before Home with ID 1.
    const std::tuple<TPropertyOwnershipSet, TLocationVisibilityOptions, const char*> cases[] = {
        {own | other, 0, "Agisted - P2=2;Block - P4=4;Home - P1=1"},
        {other, 0, "Agisted - P2=2"},
        {other, 1, "Agisted - P2=2;Old - P3=3"},
        {own, 0, "Block - P4=4;Home - P1=1"},
    };
    for (const auto& [ownership, options, expected] : cases) {
        fData->LoadProperties(&combo, ownership, options);
        EXPECT_EQ(items(), QLatin1String(expected));
    }
    // The combo still holds the last case, Block at index 0 and Home at index 1. Property 2 is not
    // in that list, hence -1.
    EXPECT_EQ(TdmQvFarmsData::GetIndexFromProperty(&combo, 1), 1);
    EXPECT_EQ(TdmQvFarmsData::GetIndexFromProperty(&combo, 2), -1);
    // Livestock (2) or weather (8); a closed property never.
    fData->LoadPropertiesForModules(&combo, own | other, 2 | 8, 1);
    // Home has the livestock flag and Block the weather flag. Agisted has mapping alone, and Old
    // is dropped as closed although its livestock flag is set and the options are 1, which listed
    // it through LoadProperties.
    EXPECT_EQ(items(), QStringLiteral("Block - P4=4;Home - P1=1"));
    EXPECT_EQ(fData->ModulesMask(), 0x7FFFFFFF);
    fData->LoadProperties(&combo, own | other, 1);
    EXPECT_EQ(combo.count(), 4);

    EXPECT_EQ(fData->GetPropertyCaption(2), QStringLiteral("Agisted - P2"));
    // An unknown ID gives a readable placeholder instead of an exception.
    EXPECT_EQ(fData->GetPropertyCaption(9), QStringLiteral("<Property ID 9 not found>"));
    Sql("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\") VALUES "
        "(5, 'River', 1), (6, 'Hill', 2), (7, 'Loose', 0)");
    EXPECT_EQ(fData->GetPropertyIDForPaddockID(6), 2);
    // The result 0 covers both a paddock without a property and, on the next line, a paddock that
    // does not exist, so a caller cannot tell them apart.
    EXPECT_EQ(fData->GetPropertyIDForPaddockID(7), 0);
    EXPECT_EQ(fData->GetPropertyIDForPaddockID(99), 0);
    // Paddock 5 is on property 1, which counts as visible; paddock 6 is on property 2, which does
    // not.
    EXPECT_TRUE(fData->EventFilterAnimalsOnVisibleProperty(5));
    EXPECT_FALSE(fData->EventFilterAnimalsOnVisibleProperty(6));
    // Mobs: one nowhere, one on a visible property, one only on a hidden one; an individual.
    Animal(40, 1);
    Animal(41, 1);
    Animal(42, 1);
    Event(100, At(2, 1));
    Sql("INSERT INTO \"AnimalLocationChange\" (\"EventID\", \"AnimalID\", \"PaddockID\", "
        "\"HeadCount\", \"ChangeType\") VALUES (100, 41, 6, 5, 4), (100, 41, 5, 5, 4), "
        "(100, 42, 6, 5, 4)");
    // Mob 41 has rows on both properties and one visible one is enough. Mobs 40 and 99 both lack
    // location rows, but 99 has no Animal row and is refused. Animal 40 with type 0 is refused
    // because the type passed in decides, not the stored one.
    const std::tuple<int, int, bool> mobs[] = {
        {40, 1, true}, {41, 1, true}, {42, 1, false}, {40, 0, false}, {99, 1, false}};
    for (const auto& [animal, type, accepted] : mobs)
        EXPECT_EQ(fData->EventFilterMobsOnVisibleProperty(animal, type), accepted) << animal;
}

// FilterBreed both returns the filter text and applies it to the ltBreed lookup, so each call is
// checked by its text and by the rows left in the lookup.
TEST_P(FarmsDataTest, BreedsAreFilteredToTheAnimalTypesLinks)
{
    Sql("INSERT INTO \"Breed\" (\"BreedID\", \"BreedName\", \"Active\") VALUES (3, 'Merino', "
        "TRUE), (7, 'Dorper', TRUE), (8, 'Angus', TRUE), (9, 'Old', FALSE)");
    Sql("INSERT INTO \"BreedAnimalTypeLink\" (\"BreedID\", \"AnimalTypeID\") VALUES (3, 1), "
        "(7, 1), (9, 1), (8, 2)");
    EXPECT_EQ(fData->FilterBreed(1),
              QStringLiteral("(Active=True) AND ((BreedID=3) OR (BreedID=7) OR (BreedID=9))"));
    // Breed 9 is in the text because it is linked to type 1, but the Active term removes it, which
    // leaves 3 and 7. Breed 8 is linked to type 2 and is not listed at all.
    EXPECT_EQ(fData->Component("ltBreed").RecordCount(), 2);
    // A type without links gets a condition that matches no breed, so the lookup is empty rather
    // than unfiltered.
    EXPECT_EQ(fData->FilterBreed(5), QStringLiteral("BreedID=-1"));
    EXPECT_EQ(fData->Component("ltBreed").RecordCount(), 0);
}

// Treatment on 1 March plus 10 days makes 11 March the last day inside and 12 March the first one
// outside.
TEST_P(FarmsDataTest, APaddockStaysInsideItsWithholdingPeriodToTheLastDay)
{
    // River North is a child of River, while Hill is unrelated; the cases below use this to show
    // how far a treatment reaches.
    Sql("INSERT INTO \"Paddock\" (\"PaddockID\", \"PaddockName\", \"PropertyID\", "
        "\"ParentPaddockID\") VALUES (5, 'River', 1, 0), (6, 'River North', 1, 5), (7, 'Hill', 1, "
        "0)");
    // Paddock 6 treated on 1 March with a product of 10 days' WHP and 3 days' ESI.
    Sql("INSERT INTO \"AH\" (\"ActivityHistoryID\", \"ActivityDate\") VALUES (1, ?)", {At(3, 1)});
    // The period is found through a chain: AH holds the date, PAH the paddock, ProdH the product,
    // and ProductAnimals the days for an animal type. Without one of these links the treatment
    // could not be tied to its period.
    Sql("INSERT INTO \"PAH\" (\"ActivityHistoryID\", \"PaddockID\") VALUES (1, 6)");
    Sql("INSERT INTO \"ProdH\" (\"ActivityHistoryID\", \"ProductID\") VALUES (1, 20)");
    Sql("INSERT INTO \"ProductAnimals\" (\"ProductID\", \"AnimalTypeID\", \"WHP\", \"ESI\") "
        "VALUES (20, 1, 10, 3)");
    // The time of day is ignored: 23:30 on 11 March is still inside. River was not treated itself
    // but gives the same answers as its child, and Hill is outside even one day after the
    // treatment. The ESI of 3 days would have ended on 4 March, so it is the WHP that decides.
    const std::tuple<int, QDateTime, bool> cases[] = {
        {6, At(3, 11, 23, 30), true}, {6, At(3, 12), false}, {5, At(3, 11), true},
        {5, At(3, 12), false},        {7, At(3, 2), false},
    };
    for (const auto& [paddock, moveIn, inside] : cases)
        EXPECT_EQ(fData->PaddockInsideWHP(paddock, T(moveIn)), inside)
            << paddock << moveIn.toString().toStdString();
}

// Covers the checks made when a fleece quality is renamed, added or deleted. A refusal appears as
// EAbort from Post or Delete, with the reason in a message box.
TEST_P(FarmsDataTest, FleeceQualitiesKeepTheirTextsUniqueAndTheirHistory)
{
    Sql("INSERT INTO \"FleeceQuality\" (\"QualityID\", \"FleeceID\", \"Quality\") VALUES "
        "(1, 1, 'Micron'), (2, 1, 'Yield'), (3, 1, 'Length')");
    // This row is the history of quality 3; it blocks both renaming and deleting further down.
    Sql("INSERT INTO \"QualityUDef\" (\"QualityID\", \"Value\") VALUES (3, '60')");
    TBoxAnswerer boxes;
    // The edits go through the module's own table component, because its checks run on Post and
    // Delete. Raw SQL would bypass them.
    TDbTable& qualities = fData->Component("tblFleeceQuality");
    // FindKey searches by the current index, so this makes its argument a QualityID.
    qualities.SetIndexName(QStringLiteral("idxQualityID"));
    qualities.Open();
    // Tries one rename and returns the outcome as text: posted, the text of the refusing box, or
    // aborted when the refusal came without a box.
    const auto rename = [&](int aID, const char* aText) {
        EXPECT_TRUE(qualities.FindKey({aID}));
        qualities.Edit();
        qualities.SetFieldValue(QStringLiteral("Quality"), QString::fromLatin1(aText));
        try {
            qualities.Post();
        } catch (const EAbort&) {
            // A refused Post leaves the row in edit state; cancelling drops the change, so the
            // next FindKey starts from a clean row.
            qualities.Cancel();
            return boxes.Shown.empty() ? QStringLiteral("aborted") : boxes.Last().Text;
        }
        return QStringLiteral("posted");
    };
    EXPECT_EQ(rename(1, "Yield"), QStringLiteral("No Duplicate Qualities Allowed"));
    // Posting the text the row already has is accepted: a quality is not a duplicate of itself.
    EXPECT_EQ(rename(1, "Micron"), QStringLiteral("posted"));
    // The quote must pass through the duplicate check and be stored as typed, which the last check
    // of this test confirms.
    EXPECT_EQ(rename(1, "Mic'ron"), QStringLiteral("posted"));
    // Staple is not used by another quality, so the attached history is the sole reason for the
    // refusal.
    EXPECT_EQ(rename(3, "Staple"), QStringLiteral("Cannot edit Quality: History attached"));
    // A new row is checked for duplicates too: Length already belongs to quality 3 of the same
    // fleece.
    qualities.Insert();
    qualities.SetFieldValue(QStringLiteral("FleeceID"), 1);
    qualities.SetFieldValue(QStringLiteral("Quality"), QStringLiteral("Length"));
    EXPECT_THROW(qualities.Post(), EAbort);
    qualities.Cancel();
    EXPECT_TRUE(qualities.FindKey({3}));
    EXPECT_THROW(qualities.Delete(), EAbort);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("Cannot delete Quality: History attached"));
    EXPECT_TRUE(qualities.FindKey({2}));
    // Quality 2 has no history and goes; qualities 1 and 3 remain, hence the count of 2.
    qualities.Delete();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"FleeceQuality\"").toInt(), 2);
    EXPECT_EQ(Value("SELECT \"Quality\" FROM \"FleeceQuality\" WHERE \"QualityID\" = 1"),
              QStringLiteral("Mic'ron"));
}

// Animal 1 has nothing but an opening change and animal 2 nothing but a comment, so each history
// check can be read from a single event.
TEST_P(FarmsDataTest, HistoryLeavesOutOpeningChangesAndTheEventExcepted)
{
    Animal(1);
    Animal(2);
    Event(100, At(1, 1));
    Change(100, 1, ctOpening);
    Event(101, At(2, 1, 10, 30));
    Sql("INSERT INTO \"Comments\" (\"EventID\", \"AnimalID\", \"Comments\") VALUES (101, 2, 'x')");
    EXPECT_FALSE(fData->AnimalHasHistory(1));
    EXPECT_TRUE(fData->AnimalHasHistory(2));
    // An invalid date means no date limit. The rows for animal 1 show that this check leaves out
    // the given event but not opening changes: event 100 counts unless it is the one excepted. For
    // animal 2, event 101 at 10:30 still counts against 10:30:45 but not against 10:31.
    const std::tuple<int, int, QDateTime, bool> cases[] = {
        {1, 100, QDateTime(), false},
        {1, 99, QDateTime(), true},
        {2, 101, QDateTime(), false},
        {2, 100, At(2, 1, 10, 30), true},
        {2, 100, At(2, 1, 10, 30).addSecs(45), true}, // to the minute
        {2, 100, At(2, 1, 10, 31), false},
        {2, 101, At(1, 1), false}, // only later events count
    };
    for (const auto& [animal, event, date, expected] : cases)
        EXPECT_EQ(
            fData->AnimalHasHistoryExcept(animal, event, date.isValid() ? T(date) : TDateTime()),
            expected)
            << animal << " " << event << " " << date.toString().toStdString();
    // The types form a set of which one match is enough, and an opening change counts here when it
    // is asked for.
    EXPECT_TRUE(fData->AnimalHasChangeHistory({ctOpening, ctMovePaddock}, 1));
    EXPECT_FALSE(fData->AnimalHasChangeHistory({ctMovePaddock}, 1));
    // Both animals are in class 1, and animal 2 brings the history; class 4 has no animals.
    EXPECT_FALSE(fData->ClassEmptyOrHasNoHistory(1));
    EXPECT_TRUE(fData->ClassEmptyOrHasNoHistory(4));
    EXPECT_FALSE(fData->AnimalClassIsEmpty(1));
}

// Covers the questions asked before a change is added or re-dated: whether it would be the latest,
// whether it stays between its neighbours, and how many events follow it.
TEST_P(FarmsDataTest, EventOrderComparesDatesThenEventIDs)
{
    Animal(1);
    Animal(2);
    const QDateTime nine = At(3, 1, 9).addSecs(30);
    Event(100, nine);
    Change(100, 1, ctMovePaddock);
    // A new record at the same time is later only with a higher id; an existing event is its
    // own most recent.
    const std::tuple<int, QDateTime, bool, bool> recent[] = {
        {101, nine, true, true},         {99, nine, true, false},     {100, nine, false, true},
        {99, At(3, 1, 8), false, false}, {99, At(3, 2), false, true},
    };
    // Event 100 is the rival. At the same time, new event 101 wins by its higher ID and 99 loses.
    // On 2 March even 99 is the latest, since the date is compared before the ID.
    for (const auto& [event, date, isNew, expected] : recent)
        EXPECT_EQ(fData->IsMostRecentChange(ctMovePaddock, T(date), event, 1, isNew), expected)
            << event << date.toString().toStdString();
    // Changes compete within their own type: the later event 100 is a paddock move, so a class
    // change in February is still the most recent one.
    EXPECT_TRUE(fData->IsMostRecentChange(ctChangeClass, T(At(2, 1)), 99, 1, true));

    // Re-dating event 102 of animal 2 between its neighbours 101 (1 March) and 103 (1 May).
    Event(102, At(3, 15));
    Change(102, 2, ctMovePaddock);
    // Checked before the neighbours exist: with no other change of animal 2, even a move back to 1
    // January is in range.
    EXPECT_TRUE(fData->ChangeWithinRange(ctMovePaddock, T(At(1, 1)), T(At(3, 15)), 102));
    Event(101, At(3, 1));
    Change(101, 2, ctMovePaddock);
    Event(103, At(5, 1));
    Change(103, 2, ctAgistment);
    // Event 103 is an agistment. For ctMovePaddock it is no neighbour, so 1 June is allowed; for
    // ctMoveOrAgistment it is, so 1 June would jump over 1 May and is refused. 1 February is
    // refused because it would pass event 101.
    const std::tuple<TChangesType, QDateTime, bool> ranges[] = {
        {ctMovePaddock, At(4, 1), true},      {ctMovePaddock, At(2, 1), false},
        {ctMovePaddock, At(6, 1), true},      {ctMoveOrAgistment, At(6, 1), false},
        {ctMoveOrAgistment, At(4, 20), true},
    };
    for (const auto& [type, date, expected] : ranges)
        EXPECT_EQ(fData->ChangeWithinRange(type, T(date), T(At(3, 15)), 102), expected)
            << int(type) << date.toString().toStdString();

    // Events of animal 2 on or after 1 March: 101, 102, 103.
    const std::tuple<QDateTime, int, int> later[] = {
        {At(3, 1), 101, 2},  {At(3, 1), 102, 1}, {At(3, 1), 100, 3},
        {At(3, 15), 102, 1}, {At(6, 1), 0, 0},
    };
    // On the same date an event counts only if its ID is above the ignored one. From 1 March,
    // ignoring 102 therefore also drops 101 and leaves 103, a count of 1, while ignoring 100 keeps
    // all three.
    for (const auto& [date, ignore, expected] : later)
        EXPECT_EQ(fData->CountLaterEvents("Changes", 2, T(date), ignore, QString()), expected)
            << ignore;
    // The extra condition refers to the detail table by the alias D, and leaves one of the three
    // events.
    EXPECT_EQ(fData->CountLaterEvents("Changes", 2, T(At(3, 1)), 0, "D.\"ChangeType\" = 2"), 1);
    // Moving event 102 to 2 May passes event 103 of 1 May; moving it to 2 April, in the next
    // check, passes nothing.
    EXPECT_TRUE(
        fData->EventWillMoveBeyondOthers("Changes", 2, 102, T(At(3, 15)), T(At(5, 2)), QString()));
    EXPECT_FALSE(
        fData->EventWillMoveBeyondOthers("Changes", 2, 102, T(At(3, 15)), T(At(4, 2)), QString()));
    // An unknown table name raises an exception instead of giving a count of 0, which a caller
    // would read as no later events.
    EXPECT_THROW(fData->CountLaterEvents("Nope\"; DROP", 2, T(At(3, 1)), 0, QString()),
                 EDbMissingTable);
}

// Covers the path from an animal class through its sub-account to a ledger record, which is
// written once the user agrees.
TEST_P(FarmsDataTest, ABirthOfAMappedClassAnsweredYesWritesTheProducedRecord)
{
    TBoxAnswerer boxes;
    boxes.Answers = {QStringLiteral("btnYes")};
    TPhysicalTransactionDetails details;
    ASSERT_TRUE(fData->CreateQvPhysicalRecord(1, "Class 1", 77, T(At(4, 2)), atBirth, 6, details,
                                              false, 0));
    EXPECT_EQ(boxes.Last().Title,
              QStringLiteral("Create the equivalent Financial physical transaction?"));
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("Animal class \"Class 1\" is linked to Quorvel "
                                                "Financial livestock subaccount \"Ewes\"."));
    // Account, sub-account and TransNum together are the key of the written record; callers keep
    // them to find it again.
    EXPECT_EQ(details.AccountID, 5);
    EXPECT_EQ(details.SubAccountID, 11);
    // Get loads the record into the module's shared DBPhysical, whose fields the next checks read,
    // so the test stops here if it fails.
    ASSERT_TRUE(fData->DBPhysical().Get(5, 11, details.TransNum));
    EXPECT_EQ(fData->DBPhysical().MoveCode(), QStringLiteral("A"));
    EXPECT_EQ(fData->DBPhysical().Qty, 6);
    // The reference is the letter F followed by the event ID, 77.
    EXPECT_EQ(fData->DBPhysical().Ref, QStringLiteral("F77"));
    EXPECT_TRUE(fData->DBPhysical().Desc.endsWith(QStringLiteral("-Class 1")));

    // No, and an unmapped class, write nothing; inside a transaction that fails nothing stays.
    boxes.Answers = {QStringLiteral("btnNo")};
    EXPECT_FALSE(fData->CreateQvPhysicalRecord(2, "Class 2", 78, T(At(4, 2)), atBirth, 1, details,
                                               false, 0));
    EXPECT_FALSE(fData->CreateQvPhysicalRecord(4, "Class 4", 78, T(At(4, 2)), atBirth, 1, details,
                                               false, 0));
    // The first call had set this to 5; a call that writes nothing clears the details, so no key
    // of an older record is carried along.
    EXPECT_EQ(details.AccountID, 0);
    EXPECT_EQ(PhysicalCount(), 1);
    boxes.Answers = {QStringLiteral("btnYes")};
    try {
        // The record is written on the same connection and so joins this transaction. The
        // exception leaves the block without a commit, and the count falls from 2 back to 1.
        TDbTransaction transaction(*fDb);
        ASSERT_TRUE(fData->CreateQvPhysicalRecord(2, "Class 2", 79, T(At(4, 3)), atDeath, 1,
                                                  details, false, 0));
        EXPECT_EQ(PhysicalCount(), 2);
        throw EDbError(QStringLiteral("the activity failed"));
    } catch (const EDbError&) {
    }
    EXPECT_EQ(PhysicalCount(), 1);
}

// Covers a move between classes, which needs two ledger records pointing at each other, and the
// later reduction of that pair.
TEST_P(FarmsDataTest, ClassTransfersWriteALinkedPairOnlyBetweenSubAccounts)
{
    TBoxAnswerer boxes;
    TPhysicalTransactionDetails from, to;
    // True here means that the class change may go on, not that something was written: the three
    // calls that write nothing return true as well. Two unmapped classes do not even bring up a
    // message.
    EXPECT_TRUE(
        fData->CreateQvPhysicalTransfer(4, 4, "Class 4", "Class 4", 80, T(At(5, 1)), 3, from, to));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(
        fData->CreateQvPhysicalTransfer(1, 2, "Class 1", "Class 2", 80, T(At(5, 1)), 3, from, to));
    EXPECT_EQ(boxes.Last().Text,
              QStringLiteral("Both animal classes are linked to the same Quorvel Financial "
                             "livestock subaccount. Financial physical transaction will not be "
                             "created."));
    EXPECT_TRUE(
        fData->CreateQvPhysicalTransfer(1, 4, "Class 1", "Class 4", 80, T(At(5, 1)), 3, from, to));
    EXPECT_TRUE(boxes.Last().Text.startsWith(QStringLiteral("Only one animal class")));
    EXPECT_EQ(PhysicalCount(), 0);
    // A TransNum of -1 is how a caller sees that no record was written.
    EXPECT_EQ(from.TransNum, -1);

    boxes.Answers = {QStringLiteral("btnYes")};
    ASSERT_TRUE(
        fData->CreateQvPhysicalTransfer(1, 3, "Class 1", "Class 3", 80, T(At(5, 1)), 3, from, to));
    // One shared record object: each Get replaces its fields, so the outgoing side must be checked
    // before the incoming one is loaded.
    TPhysical_D& physical = fData->DBPhysical();
    ASSERT_TRUE(physical.Get(5, 11, from.TransNum));
    EXPECT_EQ(physical.MoveCode(), QStringLiteral("O"));
    EXPECT_EQ(physical.LinkSubID, 12);
    EXPECT_EQ(physical.LinkTransNum, to.TransNum);
    ASSERT_TRUE(physical.Get(5, 12, to.TransNum));
    EXPECT_EQ(physical.MoveCode(), QStringLiteral("I"));
    EXPECT_EQ(physical.LinkSubID, 11);

    // Deleting 1 of the 3 leaves both with 2; deleting the rest deletes both, asking once.
    std::vector<TSignalAction> told;
    const TTransactionCallback note = Note(told);
    // Passed by reference: after the first Yes it turns false, and the second call deletes without
    // asking again.
    bool confirm = true;
    boxes.Answers = {QStringLiteral("btnYes")};
    const size_t asked = boxes.Shown.size();
    fData->DeleteShiftQvLink(5, 11, from.TransNum, 1, confirm, note);
    EXPECT_FALSE(confirm);
    ASSERT_TRUE(physical.Get(5, 12, to.TransNum));
    EXPECT_EQ(physical.Qty, 2);
    // Taking 2 from the remaining 2 leaves nothing, so the records are deleted instead of being
    // kept with quantity 0.
    fData->DeleteShiftQvLink(5, 11, from.TransNum, 2, confirm, note);
    EXPECT_EQ(boxes.Shown.size(), asked + 1);
    // Each call reports once per side of the pair: two edits for the reduction from 3 to 2, then
    // two deletions.
    EXPECT_EQ(told, (std::vector<TSignalAction>{saEdit, saEdit, saDelete, saDelete}));
    EXPECT_EQ(PhysicalCount(), 0);
}

// Several animals born in one event share one ledger record, so removing one animal reduces it and
// removing the rest deletes it.
TEST_P(FarmsDataTest, DeletingABirthDeletesOrReducesItsPhysicalRecords)
{
    TBoxAnswerer boxes;
    boxes.Answers = {QStringLiteral("btnYes")};
    TPhysicalTransactionDetails details;
    ASSERT_TRUE(fData->CreateQvPhysicalRecord(1, "Class 1", 90, T(At(6, 1)), atBirth, 3, details,
                                              false, 0));
    // The three life events carry the same TransNum and point at the single record of quantity 3.
    for (int animal : {1, 2, 3}) {
        Animal(animal);
        Sql("INSERT INTO \"LifeEvents\" (\"EventID\", \"AnimalID\", \"LifeType\", \"ClassID\", "
            "\"QvAcctID\", \"QvSubAcctID\", \"QvTransNum\") VALUES (90, ?, 1, 1, 5, 11, ?)",
            {animal, details.TransNum});
    }
    Sql("INSERT INTO \"LifeEventsQty\" (\"EventID\", \"Qty\") VALUES (90, 3)");
    std::vector<TSignalAction> told;
    const TTransactionCallback note = Note(told);
    // No to the question ends the deletion and changes nothing.
    boxes.Answers = {QStringLiteral("btnNo")};
    EXPECT_THROW(fData->DeleteDeathBirthQvLink(90, 2, true, note), EAbort);
    EXPECT_EQ(boxes.Last().Text, QStringLiteral("This record is linked to a Quorvel Financial "
                                                "physical transaction. Deleting it will delete "
                                                "or update the Financial physical "
                                                "transaction.\r\n\r\nContinue delete?"));
    boxes.Answers = {QStringLiteral("btnYes")};
    // One animal taken out of the birth: 3 - 1 = 2, reported as an edit.
    fData->DeleteDeathBirthQvLink(90, 2, true, note);
    ASSERT_TRUE(fData->DBPhysical().Get(5, 11, details.TransNum));
    EXPECT_EQ(fData->DBPhysical().Qty, 2);
    fData->DeleteDeathBirthQvLink(90, 7, true, note); // not in the event: nothing
    // An animal ID of -1 stands for the whole event, so the record is deleted although 2 are still
    // on it.
    fData->DeleteDeathBirthQvLink(90, -1, false, note);
    // Two entries for four calls: neither the refused deletion nor the one for animal 7 reported
    // an action.
    EXPECT_EQ(told, (std::vector<TSignalAction>{saEdit, saDelete}));
    EXPECT_EQ(PhysicalCount(), 0);

    // The delta is subtracted: 3 becomes 2. The stored quantity was still 3, so the calls above
    // changed the ledger and not this table.
    fData->UpdateLifeEventsQtyByDelta(90, 1);
    EXPECT_EQ(Value("SELECT \"Qty\" FROM \"LifeEventsQty\"").toInt(), 2);
    fData->DeleteLifeEventsQtyRecord(90);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"LifeEventsQty\"").toInt(), 0);
}

// Covers the update of an existing ledger record when its birth gets another date or quantity.
TEST_P(FarmsDataTest, ADatedOrRecountedBirthUpdatesItsPhysicalRecordWhenAllowed)
{
    TBoxAnswerer boxes;
    boxes.Answers = {QStringLiteral("btnYes")};
    TPhysicalTransactionDetails details;
    ASSERT_TRUE(fData->CreateQvPhysicalRecord(1, "Class 1", 91, T(At(6, 1)), atBirth, 4, details,
                                              false, 0));
    Animal(8, 1, 1, 4);
    Sql("INSERT INTO \"LifeEvents\" (\"EventID\", \"AnimalID\", \"LifeType\", \"ClassID\", "
        "\"QvAcctID\", \"QvSubAcctID\", \"QvTransNum\", \"RationValuation\") VALUES (91, 8, 1, 1, "
        "5, 11, ?, 0)",
        {details.TransNum});
    // The event quantity 9 differs from the 4 of the mob and of the ledger record, so the result
    // shows which one was taken.
    Sql("INSERT INTO \"LifeEventsQty\" (\"EventID\", \"Qty\") VALUES (91, 9)");
    TPhysicalTransactionDetails read;
    boxes.Answers = {QStringLiteral("btnNo")};
    // Declining the question returns false, and the ledger is left as it was.
    EXPECT_FALSE(
        fData->UpdateDeathBirthQvLink(91, 8, T(At(6, 5)), true, atBirth, "Class 1", true, read, 5));
    boxes.Answers = {QStringLiteral("btnYes")};
    // A quantity below 0 takes the event's own.
    EXPECT_TRUE(fData->UpdateDeathBirthQvLink(91, 8, T(At(6, 5)), true, atBirth, "Class 1", true,
                                              read, -1));
    // The key is read back from the life event, which tells the caller which record was updated.
    EXPECT_EQ(read.TransNum, details.TransNum);
    ASSERT_TRUE(fData->DBPhysical().Get(5, 11, details.TransNum));
    EXPECT_EQ(fData->DBPhysical().Qty, 9);
    EXPECT_EQ(fData->DBPhysical().Date.ToDate(), QDate(2024, 6, 5));
    EXPECT_EQ(fData->DBPhysical().MoveCode(), QStringLiteral("A"));
    // Without a linked row there is nothing to update.
    EXPECT_TRUE(
        fData->UpdateDeathBirthQvLink(92, 8, T(At(6, 5)), true, atBirth, "Class 1", true, read, 5));
}

// Cost is days times daily rate times head count, from the start to the next movement, or to today
// if there is none.
TEST_P(FarmsDataTest, AgistmentRunsToTheNextMovementOrToToday)
{
    Sql("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Measurement Type ID\", "
        "\"Description\", \"Abbrev\", \"Factor\") VALUES (30, 1, 'Day', 'day', 24)");
    Animal(1);
    Animal(2, 1, 1, 40);
    // Counted back from today, because without a later movement the run ends at the current date;
    // a fixed start would change the expected cost every day.
    const QDateTime start(QDate::currentDate().addDays(-10), QTime(0, 0));
    // One head for ten days at 0.50 a day; a later movement on day 4 ends it.
    EXPECT_DOUBLE_EQ(fData->CalcAgistmentCost(1, T(start), 0.5, 30, 0, true, 0), 5.0);
    // Passed 0 and true, the head count is the mob's own 40: 10 x 0.5 x 40 = 200. Passed 3 and
    // false, the next check uses the 3: 10 x 0.5 x 3 = 15.
    EXPECT_DOUBLE_EQ(fData->CalcAgistmentCost(2, T(start), 0.5, 30, 0, true, 5), 200.0);
    EXPECT_DOUBLE_EQ(fData->CalcAgistmentCost(2, T(start), 0.5, 30, 3, false, 5), 15.0);
    // The movements are entered out of order: event 200 on day 6, event 201 on day 4. The earlier
    // date ends the run whatever the ID, and an agistment ends it as a move does: 4 x 0.5 = 2.
    Event(200, start.addDays(6));
    Change(200, 1, ctMovePaddock);
    Event(201, start.addDays(4));
    Change(201, 1, ctAgistment);
    EXPECT_DOUBLE_EQ(fData->CalcAgistmentCost(1, T(start), 0.5, 30, 0, true, 0), 2.0);
}

TEST_P(FarmsDataTest, ProgenyLinksAreFoundAfterOneWarningAndCleared)
{
    Animal(1);
    // Animal 2 has animal 1 as its sire and animal 3 has it as its dam, so both kinds of link are
    // covered.
    Sql("INSERT INTO \"Animal\" (\"AnimalID\", \"ClassID\", \"SireAnimalID\", \"DamAnimalID\", "
        "\"CreateDate\") VALUES (2, 1, 1, 0, ?), (3, 1, 0, 1, ?)",
        {At(1, 1), At(1, 1)});
    TBoxAnswerer boxes;
    // Stands in for the message service: it keeps the text of the yes/no question and answers it.
    // The other overrides are empty and are there to complete the interface.
    class TAnswer : public IQvMessageService
    {
    public:
        bool Yes = true;
        QString Asked;
        void EndAllBusy() override {}
        void ProductTechnicalMsg(const QString&, const QString&, const QString&, const QString&,
                                 TQvMsgType) override
        {}
        void ProductWarningMsg(const QString&, const QString&, const QString&,
                               const QString&) override
        {}
        void ProductWarningLinkMsg(const QString&, const QString&) override {}
        void ProductInfoMsgEx(const QString&, const QString&) override {}
        void ShowMessage(const QString&) override {}
        bool YesNoQuestion(const QString&, const QString& aMessage, const QString&, TQvMsgType,
                           bool) override
        {
            Asked = aMessage;
            return Yes;
        }
    };
    auto answer = std::make_shared<TAnswer>();
    TQvMessageService::Register(answer);
    TUpdateAnimals modified(utModify);
    // Both flags are passed in and out, so that a caller going through several animals can warn
    // once and carry the answer along.
    bool asked = false, removeAll = false;
    EXPECT_TRUE(fData->ExistAnimalProgenyLinks(1, &modified, asked, removeAll));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(removeAll);
    EXPECT_TRUE(answer->Asked.startsWith(QStringLiteral("The animal is a Sire/Dam of a progeny.")));
    // The two offspring, animals 2 and 3, were collected as animals to be modified.
    EXPECT_EQ(modified.Count(), 2);
    // Animal 2 is an offspring but nobody's parent, so it has no progeny links.
    EXPECT_FALSE(fData->ExistAnimalProgenyLinks(2, &modified, asked, removeAll));
    fData->ClearAnimalProgenyLinks(1);
    EXPECT_FALSE(fData->ExistAnimalProgenyLinks(1, &modified, asked, removeAll));
    // The registration is static and would outlast this test, so it is withdrawn before later
    // tests run.
    TQvMessageService::Register(nullptr);
}

// A TEST_P body runs only when its suite is instantiated; this line does so for the engines.
QV_ON_EACH_ENGINE(FarmsDataTest);

} // namespace
