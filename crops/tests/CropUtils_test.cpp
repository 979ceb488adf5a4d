// The fills of the crop navigation trees over a small farm, the season captions, the product
// check list, and the routines over ticked-paddock lists, comma lists and record copies.

#include "access/UacAuth.h"
#include "access/UacRegModule.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "crops/tests/CropsTestSupport.h"
#include "crops/trees/CropUtilsD.h"
#include "platform/db/DbQuery.h"
#include "ui/controls/MvChecklist.h"

#include <QPointer>
#include <set>

namespace {

// Grants the property access item for the properties given, and nothing else.
class TPropertiesGranted : public TUacPermissionDefault
{
public:
    explicit TPropertiesGranted(std::set<int32_t> aProperties)
        : fProperties(std::move(aProperties))
    {}
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t aValue) override
    {
        // Both the item and the value have to match; the access type asked for plays no part, so
        // reading and changing are answered alike.
        return aItem == PropertyAccessItemID && fProperties.count(aValue) ? urOk : urFail;
    }

private:
    std::set<int32_t> fProperties;
};

QDateTime Day(const char* aIsoDate)
{
    // Local midnight, so the stored value carries no time of day that could set two activities of
    // one date apart.
    return QDate::fromString(QLatin1String(aIsoDate), Qt::ISODate).startOfDay();
}

class CropUtilsTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // The base's skip does not end this function, and the lines below need the database it
        // opens.
        if (IsSkipped())
            return;
        CreateTables({"Property", "Paddock", "ActType", "Act", "AH", "Machinery", "Product",
                      "StrBa", "CropTypes", "GroPer", "CropSeasons", "SeasPad", "StorType",
                      "Strg"});
        // Bellfield and Acacia crop; Cobb and Zed do not. Only Bellfield is granted.
        for (const auto& [id, name, cropping] :
             {std::tuple{1, "Bellfield", true}, std::tuple{2, "Acacia", true},
              std::tuple{3, "Cobb", false}, std::tuple{4, "Zed", false}})
            Insert("Property",
                   {{"PropertyID", id}, {"PropertyName", name}, {"QvCropping", cropping}});
        // With 1 and 3 granted, the four properties cover each combination of the two flags:
        // Bellfield crops and is granted, Acacia only crops, Cobb is only granted, and Zed is
        // neither. A fill that drops one of the two checks therefore shows a property too many.
        fUtils = std::make_unique<TdmCropUtils>(
            fDb.get(), std::make_shared<TPropertiesGranted>(std::set<int32_t>{1, 3}));
    }

    // A parent of 0 marks a top-level paddock; any other value makes it a sub-paddock of the
    // paddock with that ID.
    void AddPaddock(int aID, const char* aName, int aProperty, int aParent = 0)
    {
        Insert("Paddock", {{"PaddockID", aID},
                           {"PaddockName", aName},
                           {"PropertyID", aProperty},
                           {"ParentPaddockID", aParent}});
    }
    void AddPaddocks()
    {
        // The sub-paddocks of South are added as B before A, so that a fill which keeps the order
        // of insertion fails the sorted expectations.
        AddPaddock(1, "North", 1);
        AddPaddock(2, "South", 1);
        AddPaddock(3, "South B", 1, 2);
        AddPaddock(4, "South A", 1, 2);
        AddPaddock(5, "Stray", 1, 999); // its parent is gone
        AddPaddock(6, "Deep", 1, 3);    // under a sub-paddock
        AddPaddock(7, "Gum", 2);
        AddPaddock(8, "Zed Pad", 4);
    }

    void AddStorage(int aID, const char* aName, int aProperty, int aType)
    {
        Insert("Strg", {{"StorageID", aID},
                        {"StorageName", aName},
                        {"PropertyID", aProperty},
                        {"StorageTypeID", aType}});
    }
    void AddStorages()
    {
        // The type IDs matter later on: 3, the dam, is the one that the water view keeps and the
        // inventory tree leaves out.
        for (const auto& [id, name] :
             {std::pair{1, "Shed"}, std::pair{2, "Silo"}, std::pair{3, "Dam"}})
            Insert("StorType", {{"StorageTypeID", id}, {"StorageType", name}});
        AddStorage(11, "Shed B", 1, 1);
        AddStorage(12, "Shed A", 1, 1);
        AddStorage(13, "Top Dam", 1, 3);
        AddStorage(14, "Creek Dam", 2, 3);
        AddStorage(15, "Silo 1", 2, 2);
        // Cobb has a shed but no dam, and Zed has no storage, which lets the tests tell an empty
        // property from one that is left out.
        AddStorage(16, "Shed C", 3, 1);
    }

    TMvTreeView fTree;
    std::unique_ptr<TdmCropUtils> fUtils;
};

TEST_P(CropUtilsTest, TheLocationTreeHoldsCroppingPropertiesTheirPaddocksAndSubPaddocks)
{
    AddPaddocks();
    // The fills return their total through this argument; starting from -1 shows that they set it
    // rather than add to it.
    int count = -1;
    fUtils->PopulateLocationTree(fTree, count, false);
    // Each line reads text, ID, kind, first string, second string, state. Stray is missing because
    // paddock 999 does not exist. Deep is missing although its parent South B is shown, since
    // South B is itself a sub-paddock and the tree stops at that depth.
    EXPECT_EQ(Shape(fTree), (QStringList{"Acacia|2|0|2|Acacia|2", "  Gum|7|1|7|Gum|2",
                                         "Bellfield|1|0|1|Bellfield|2", "  North|1|1|1|North|2",
                                         "  South|2|1|2|South|2", "    South A|4|2|4|South A|2",
                                         "    South B|3|2|3|South B|2"}))
        << "sorted; a sub-paddock without its paddock in the tree is left out";
    // Two properties and five paddocks, the sub-paddocks included.
    EXPECT_EQ(count, 2 + 5);
    // Nodes count from 0: Acacia, Gum, Bellfield, North, South. South is the node with children
    // below it at the paddock level.
    EXPECT_TRUE(fTree.isExpanded(fTree.indexFromItem(fTree.Node(4))));
    EXPECT_FALSE(fTree.Updating());

    // The last argument asks for granted properties only, so Acacia and its paddock Gum go. The
    // count is 6 although five nodes are shown, because Acacia is counted before it is refused.
    fUtils->PopulateLocationTree(fTree, count, true);
    EXPECT_EQ(Texts(fTree),
              (QStringList{"Bellfield", "  North", "  South", "    South A", "    South B"}));
    EXPECT_EQ(count, 2 + 4) << "the refused property still counts, its paddocks do not";
}

TEST_P(CropUtilsTest, TheActivityTreeLeavesOutTestsAndTheCropPlanAndOffersTheSoilMoistureNodes)
{
    for (const auto& [id, name] :
         {std::pair{3, "General"}, std::pair{4, "Water Use Index"}, std::pair{15, "Planting"},
          std::pair{50, "Tests"}, std::pair{55, "Crop Plan"}})
        Insert("ActType", {{"ActivityTypeID", id}, {"ActivityType", name}});
    // No ActivityID is given, so the table numbers the rows from 1 in this order; the IDs 1, 2 and
    // 4 in the expected lines depend on it. Lost has a type that does not exist and so appears in
    // no fill.
    for (const auto& [name, type] :
         {std::pair{"Sow wheat", 15}, std::pair{"Sow barley", 15}, std::pair{"Soil test", 50},
          std::pair{"Check fences", 3}, std::pair{"Plan", 55}, std::pair{"Lost", 77}})
        Insert("Act", {{"Activity", name}, {"ActivityTypeID", type}});
    // The types are sorted by name, but the activities under them are not: Sow wheat, with ID 1,
    // stays ahead of Sow barley. The three soil moisture nodes are not records; they carry fixed
    // negative IDs and hang under type 4.
    const QStringList expected{"General|3|8|3|General|2",
                               "  Check fences|4|9|4||2",
                               "Planting|15|8|15|Planting|2",
                               "  Sow wheat|1|9|1||2",
                               "  Sow barley|2|9|2||2",
                               "Water Use Index|4|8|4|Water Use Index|2",
                               "  Opening Soil Moisture Balance|-4|9|-4||2",
                               "  Closing Soil Moisture Balance|-6|9|-6||2",
                               "  Rainfall|-5|9|-5||2"};
    int count = -1;
    fUtils->PopulateActivityTree(fTree, count, QString());
    EXPECT_EQ(Shape(fTree), expected);
    // Types are not counted: three activities and the three soil moisture nodes make 6.
    EXPECT_EQ(count, 6);

    // Naming type 50 in the filter brings the tests back, while 55 stays hidden even when asked
    // for. Type 4 is not in the filter, so its soil moisture nodes go with it and the count is the
    // three activities.
    fUtils->PopulateActivityTree(fTree, count, "ActivityTypeID IN (50, 55, 15)");
    EXPECT_EQ(Texts(fTree),
              (QStringList{"Planting", "  Sow wheat", "  Sow barley", "Tests", "  Soil test"}))
        << "the filter replaces the types' own; the crop plan never shows";
    EXPECT_EQ(count, 3);

    // The same object fills again without a filter, so a filter kept from the previous call would
    // show here.
    fUtils->PopulateActivityTree(fTree, count, QString());
    EXPECT_EQ(Shape(fTree), expected) << "a later fill leaves the tests out again";
}

TEST_P(CropUtilsTest, TheDateTreeShowsTheDaysOfSeasonActivitiesNewestFirst)
{
    // The rows are out of order on purpose, and 2024-03-21 occurs in two seasons to show that a
    // day is not repeated. Season 0 and season -1 both count as no season, which removes February
    // and the whole of 2022.
    for (const auto& [date, season] :
         {std::pair{"2023-12-11", 1}, std::pair{"2024-03-03", 1}, std::pair{"2024-01-22", 2},
          std::pair{"2024-03-21", 1}, std::pair{"2023-12-13", 1}, std::pair{"2024-03-21", 2},
          std::pair{"2024-03-12", 1}, std::pair{"2024-01-31", 1}, std::pair{"2024-02-02", 0},
          std::pair{"2022-05-23", -1}})
        Insert("AH", {{"ActivityDate", Day(date)}, {"SeasonID", season}});
    // SeasonID is left unset here, so the null case is covered beside 0 and -1.
    Insert("AH", {{"ActivityDate", Day("2021-01-01")}});
    fUtils->PopulateDateTreeView(fTree);
    EXPECT_EQ(Texts(fTree), (QStringList{"2024", "  Mar", "    21st Thu", "    12th Tue",
                                         "    3rd Sun", "  Jan", "    31st Wed", "    22nd Mon",
                                         "2023", "  Dec", "    13th Wed", "    11th Mon"}))
        << "no season, no node; one node per day";
    // The day node's second string is the date in the user's short format, which differs between
    // machines. The expected text is made with the same settings and formatter instead of being
    // written out.
    const TFormatSettings formats = TQvLocaleFormatController::SystemUserFormatSettings();
    EXPECT_EQ(Shape(fTree).mid(0, 3),
              (QStringList{"2024|2024|13|2024||2", "  Mar|3|12|3|2024|2",
                           "    21st Thu|21|11|Mar|" +
                               MvFormatSettings::FormatDateTime(formats.ShortDateFormat,
                                                                Day("2024-03-21"), formats) +
                               "|2"}));
    // Node 1 is the month Mar, so the tree opens down to the days and not just to the years.
    EXPECT_TRUE(fTree.isExpanded(fTree.indexFromItem(fTree.Node(1))));
}

TEST_P(CropUtilsTest, DaySuffixesFollowTheEnglishOrdinals)
{
    // All dates lie in one month, which puts every day under a single month node. 11, 12 and 13
    // take th although they end in 1, 2 and 3, while 22, 23 and 31 follow their last digit.
    for (const char* date : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04", "2024-05-11",
                             "2024-05-12", "2024-05-13", "2024-05-22", "2024-05-23", "2024-05-31"})
        Insert("AH", {{"ActivityDate", Day(date)}, {"SeasonID", 1}});
    fUtils->PopulateDateTreeView(fTree);
    QStringList days;
    // Days are the level 2 nodes, below year and month. Their text is like \"31st Fri\", and the
    // first section before the space leaves the ordinal alone.
    for (const TMvTreeNode* node = fTree.First(); node; node = fTree.Next(node))
        if (node->Level() == 2)
            days << node->Text().section(u' ', 0, 0);
    EXPECT_EQ(days, (QStringList{"31st", "23rd", "22nd", "13th", "12th", "11th", "4th", "3rd",
                                 "2nd", "1st"}));
}

TEST_P(CropUtilsTest, MachineryAndProductBatches)
{
    Insert("Machinery", {{"MachineID", 2}, {"MachineName", "Tractor"}});
    Insert("Machinery", {{"MachineID", 1}, {"MachineName", "Header"}});
    int count = -1;
    fUtils->PopulateMachineryTree(fTree, count);
    EXPECT_EQ(Shape(fTree), (QStringList{"Header|1|17|1|Header|2", "Tractor|2|17|2|Tractor|2"}));
    EXPECT_EQ(count, 2);

    for (const auto& [id, name] :
         {std::pair{1, "Beta"}, std::pair{2, "Alpha"}, std::pair{3, "Gamma"}})
        Insert("Product", {{"ProductID", id}, {"ProductName", name}});
    // Alpha is product 2 and comes first by name, so its B1 is shown and Beta's b1 is taken as the
    // same number, letter case ignored. Batch 42 is held in two storages but gives one node.
    for (const auto& [storage, product, batch] :
         {std::tuple{1, 2, "B1"}, std::tuple{1, 2, "42"}, std::tuple{1, 1, "b1"},
          std::tuple{1, 1, "B7"}, std::tuple{2, 2, "42"}})
        Insert("StrBa", {{"StorageID", storage}, {"ProductID", product}, {"BatchNumber", batch}});
    fUtils->PopulateProductBatchTree(fTree, count);
    // A batch node's ID is its number when the text is numeric, as with 42, and 0 otherwise, as
    // with B1. Its strings are the batch number and the product's ID, so code that needs the batch
    // has to read the string. Gamma has no batches and is still listed.
    EXPECT_EQ(Shape(fTree),
              (QStringList{"Alpha|2|5|2|Alpha|2", "  B1|0|19|B1|2|2", "  42|42|19|42|2|2",
                           "Beta|1|5|1|Beta|2", "  B7|0|19|B7|1|2", "Gamma|3|5|3|Gamma|2"}))
        << "a batch number shown under the first product (by name) is not shown again";
    EXPECT_EQ(count, 3);
}

TEST_P(CropUtilsTest, StorageTreesByPropertyAndType)
{
    AddStorages();
    int count = -1;
    fUtils->PopulateStoragesTree(fTree, count, false, false);
    // Here a property's strings are name then ID, the reverse of the location tree, so the two
    // trees' nodes cannot be read alike. Zed has no storage and gets no node.
    EXPECT_EQ(
        Shape(fTree),
        (QStringList{"Acacia|2|0|Acacia|2|2", "  Dam|3|20|Dam|3|2",
                     "    Creek Dam|14|3|Creek Dam|14|2", "  Silo|2|20|Silo|2|2",
                     "    Silo 1|15|3|Silo 1|15|2", "Bellfield|1|0|Bellfield|1|2",
                     "  Dam|3|20|Dam|3|2", "    Top Dam|13|3|Top Dam|13|2", "  Shed|1|20|Shed|1|2",
                     "    Shed A|12|3|Shed A|12|2", "    Shed B|11|3|Shed B|11|2",
                     "Cobb|3|0|Cobb|3|2", "  Shed|1|20|Shed|1|2", "    Shed C|16|3|Shed C|16|2"}));
    // Only the storages count, not the properties or the type nodes.
    EXPECT_EQ(count, 6);

    // The last argument keeps water storages only and drops the type level, so a dam sits directly
    // under its property. Cobb stays because it has a storage, though not one for water.
    fUtils->PopulateStoragesTree(fTree, count, false, true);
    EXPECT_EQ(Texts(fTree),
              (QStringList{"Acacia", "  Creek Dam", "Bellfield", "  Top Dam", "Cobb"}))
        << "water storages under their property; a property without any stays, empty";
    EXPECT_EQ(count, 2);

    // With the third argument set, a property has to be both granted and cropping, which leaves
    // Bellfield and its three storages.
    fUtils->PopulateStoragesTree(fTree, count, true, false);
    EXPECT_EQ(Texts(fTree), (QStringList{"Bellfield", "  Dam", "    Top Dam", "  Shed",
                                         "    Shed A", "    Shed B"}))
        << "granted, and for cropping";
    EXPECT_EQ(count, 3);

    // This tree asks for the grant but not for cropping, so Cobb is back and Acacia is not.
    // Bellfield's dam is left out and there is no type level, which gives three storages.
    fUtils->PopulateInventoryLocationTree(fTree, count);
    EXPECT_EQ(Shape(fTree), (QStringList{"Bellfield|1|0|Bellfield|1|2", "  Shed A|12|3|Shed A|12|2",
                                         "  Shed B|11|3|Shed B|11|2", "Cobb|3|0|Cobb|3|2",
                                         "  Shed C|16|3|Shed C|16|2"}));
    EXPECT_EQ(count, 3);
}

TEST_P(CropUtilsTest, SeasonCaptionsNameTheCropTypeAndGrowingPeriod)
{
    Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
    Insert("CropTypes", {{"CropTypeID", 2}, {"CropType", "Cotton"}});
    Insert("GroPer", {{"GrowingPeriodID", 1}, {"GrowingPeriod", "Winter"}});
    Insert("GroPer", {{"GrowingPeriodID", 2}, {"GrowingPeriod", "Summer"}});
    // ID 9 exists in neither table. A missing name becomes empty text but the space between the
    // two parts stays: 9 and 1 give a leading space, 1 and 9 a trailing one, and 9 and 9 with the
    // perennial mark give two spaces before [P].
    const struct
    {
        int CropType;
        int Period;
        bool Perennial;
        const char* Caption;
    } cases[] = {{1, 1, false, "Wheat Winter"},
                 {2, 2, true, "Cotton Summer [P]"},
                 {9, 1, false, " Winter"},
                 {1, 9, false, "Wheat "},
                 {9, 9, true, "  [P]"}};
    for (const auto& c : cases)
        EXPECT_EQ(fUtils->GetSeasonDescription(c.CropType, c.Period, c.Perennial), c.Caption)
            << c.CropType << "/" << c.Period;
}

TEST_P(CropUtilsTest, TheSeasonTreeShowsEachSeasonOncePerProperty)
{
    AddPaddocks();
    Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
    Insert("CropTypes", {{"CropTypeID", 2}, {"CropType", "Cotton"}});
    Insert("GroPer", {{"GrowingPeriodID", 1}, {"GrowingPeriod", "Winter"}});
    Insert("GroPer", {{"GrowingPeriodID", 2}, {"GrowingPeriod", "Summer"}});
    // Crop type 99 does not exist, so season 12 tests that a season with a missing crop type is
    // still listed rather than lost in a join.
    for (const auto& [id, name, crop, period, perennial] :
         {std::tuple{10, "Wheat 24", 1, 1, false}, std::tuple{11, "Cotton P", 2, 2, true},
          std::tuple{12, "Odd", 99, 1, false}})
        Insert("CropSeasons", {{"SeasonID", id},
                               {"SeasonDescription", name},
                               {"CropTypeID", crop},
                               {"GrowingPeriodID", period},
                               {"Perennial", perennial}});
    // Season 10 on both properties, with two close dates on Bellfield.
    Insert("SeasPad", {{"SeasonID", 10}, {"PaddockID", 7}});
    // Paddocks 1 and 2 both belong to Bellfield; one row has a close date and the other has none,
    // yet the season must come out once there.
    Insert("SeasPad", {{"SeasonID", 10}, {"PaddockID", 1}});
    Insert("SeasPad", {{"SeasonID", 10}, {"PaddockID", 2}, {"SeasonCloseDate", Day("2024-06-01")}});
    Insert("SeasPad", {{"SeasonID", 11}, {"PaddockID", 2}});
    // Paddock 4 is a sub-paddock, so a season is found through it as well as through a top-level
    // paddock.
    Insert("SeasPad", {{"SeasonID", 12}, {"PaddockID", 4}});
    Insert("SeasPad", {{"SeasonID", 11}, {"PaddockID", 8}}); // not a cropping property

    int count = -1;
    fUtils->PopulateSeasonTree(fTree, count, false);
    // The node's text is the built caption, while the season's own description is kept in the
    // second string. Season 12's caption starts with a space, which adds to the indent and sorts
    // it first.
    EXPECT_EQ(Shape(fTree),
              (QStringList{"Acacia|2|0|2|Acacia|2", "  Wheat Winter|10|10|10|Wheat 24|2",
                           "Bellfield|1|0|1|Bellfield|2", "   Winter|12|10|12|Odd|2",
                           "  Cotton Summer [P]|11|10|11|Cotton P|2",
                           "  Wheat Winter|10|10|10|Wheat 24|2"}));
    // Season 10 counts once for each property: one on Acacia and three on Bellfield.
    EXPECT_EQ(count, 4);

    fUtils->PopulateSeasonTree(fTree, count, true);
    EXPECT_EQ(Texts(fTree),
              (QStringList{"Bellfield", "   Winter", "  Cotton Summer [P]", "  Wheat Winter"}));
    EXPECT_EQ(count, 3);
}

TEST_P(CropUtilsTest, TheProductListHoldsAnItemPerProductOfTheType)
{
    for (const auto& [id, name, type] :
         {std::tuple{1, "Urea", 2}, std::tuple{2, "Atrazine", 1}, std::tuple{3, "Glyphosate", 1}})
        Insert("Product", {{"ProductID", id}, {"ProductName", name}, {"ProductTypeID", type}});
    TMvCheckList list;
    // A QPointer turns null when its object is deleted, which is how the test sees that the object
    // was freed without touching freed memory.
    const QPointer<QObject> stale = new QObject;
    list.AddItem("stale", stale.data());
    fUtils->PopulateProductList(list, 1);
    EXPECT_TRUE(stale.isNull()) << "the earlier items' objects are freed";
    ASSERT_EQ(list.count(), 2);
    const auto* item = qobject_cast<TCropOperatorItem*>(list.ItemObject(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(list.item(0)->text(), "Atrazine");
    EXPECT_EQ(item->ID, 2);
    EXPECT_EQ(item->Name, "Atrazine");
    EXPECT_EQ(item->DisplayText, "Atrazine");
    EXPECT_TRUE(item->Included && item->MultiSelected);

    const QPointer<QObject> first = list.ItemObject(0);
    // A type of 0 means every type, so all three products are listed.
    fUtils->PopulateProductList(list, 0);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(list.count(), 3);
    // Frees the objects but keeps the items, so afterwards each item's object must read as null
    // and not as a dangling pointer.
    FreeCheckListItemObjects(list);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.ItemObject(0), nullptr);
}

TEST_P(CropUtilsTest, AFailedFillLeavesTheTreeUsable)
{
    AddPaddocks();
    // The properties can still be read but the paddocks cannot, so the fill fails half way, after
    // its first level is in the tree.
    fDb->Execute("DROP TABLE \"Paddock\"");
    int count = 0;
    fTree.AddChild(nullptr, "left over");
    EXPECT_ANY_THROW(fUtils->PopulateLocationTree(fTree, count, false));
    // An update left open by the exception would keep the tree from repainting, so the fill has to
    // close it on the failing path too.
    EXPECT_FALSE(fTree.Updating());
    EXPECT_TRUE(fTree.updatesEnabled());
    EXPECT_EQ(Texts(fTree), (QStringList{"Acacia", "Bellfield"})) << "the properties stay sorted";
}

TEST_P(CropUtilsTest, TickedListsFromAQueryOrACursorAndCopiedRecords)
{
    AddPaddocks();
    TDbQuery query(fDb.get());
    query.SetSQL("SELECT \"PaddockID\" FROM \"Paddock\" WHERE \"PropertyID\" = :P ORDER BY 1");
    query.SetParam("P", 2);
    query.Open();
    // Gum, ID 7, is the only paddock of property 2. Property 9 has none, and the result is then a
    // null pointer rather than an empty list, which callers have to allow for.
    TCropTickedNodeListPtr list = TickedNodeListFromDataSet(query);
    EXPECT_EQ(TickedNodeListToCommaText(list.get()), "7");
    query.SetParam("P", 9);
    query.Open();
    EXPECT_EQ(TickedNodeListFromDataSet(query), nullptr) << "no records, no list";

    TDbTable paddocks(fDb.get());
    paddocks.SetTableName("Paddock");
    paddocks.SetIndexName("Primary");
    paddocks.Open();
    // The list holds what the cursor's range lets through, here keys 1 to 3, and not the whole
    // table.
    paddocks.SetRange({1}, {3});
    list = TickedNodeListFromDataSet(paddocks);
    EXPECT_EQ(TickedNodeListToCommaText(list.get()), "1,2,3");
    EXPECT_TRUE(TickedNodeListHasPaddock(list.get(), 2));
    EXPECT_FALSE(TickedNodeListHasPaddock(list.get(), 7));
    // The pointer is passed by reference and comes back null, and a null list may still be
    // searched: it holds no paddock.
    FreeTickedNodeList(list);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(TickedNodeListHasPaddock(list.get(), 2));

    // Into a second table of the same layout, less the key, which the target numbers itself.
    auto def = BuildTableDefinition("Paddock")->Table;
    def.TableName = "PaddockCopy";
    fDb->CreateTable(def);
    TDbTable copy(fDb.get());
    copy.SetTableName("PaddockCopy");
    copy.Open();
    // Puts the cursor on South. With false as the last argument only this record is copied, and
    // the lower-case field name shows that the excluded names ignore letter case.
    paddocks.FindKey({2});
    CopyDataSetRecords(paddocks, copy, {"paddockid"}, false);
    // With true the whole range is copied from its first record, whatever the cursor stood on, so
    // North comes before South. The parent is excluded as well, which is why South B has 0 and not
    // 2.
    CopyDataSetRecords(paddocks, copy, {"PaddockID", "ParentPaddockID"}, true);
    QStringList copied;
    for (copy.First(); !copy.Eof(); copy.Next())
        copied << QStringLiteral("%1 %2 %3")
                      .arg(copy.FieldValue("PaddockID").toInt())
                      .arg(copy.FieldValue("PaddockName").toString())
                      .arg(copy.FieldValue("ParentPaddockID").toInt());
    // The keys 1 to 4 are the target's own numbering: South was 2 in the source and is 1 here.
    EXPECT_EQ(copied, (QStringList{"1 South 0", "2 North 0", "3 South 0", "4 South B 0"}));

    paddocks.SetRange({100}, {100});
    CopyDataSetRecords(paddocks, copy, {}, true);
    EXPECT_EQ(copy.RecordCount(), 4) << "an empty source copies nothing";
}

QV_ON_EACH_ENGINE(CropUtilsTest);

TEST(CropTreeLists, CommaTextsAndNodeSearches)
{
    // An empty string list gives -1, while an empty or null ticked list further down gives empty
    // text, so the two results cannot be used in place of each other.
    EXPECT_EQ(StringListToCommaText({}), "-1");
    EXPECT_EQ(StringListToCommaText({"4"}), "4");
    EXPECT_EQ(StringListToCommaText({"4", "12", "7"}), "4,12,7");
    EXPECT_EQ(TickedNodeListToCommaText(nullptr), "");
    TCropTickedNodeList empty;
    EXPECT_EQ(TickedNodeListToCommaText(&empty), "");

    TMvTreeView tree;
    EXPECT_EQ(FindFirstTreeNodeAtLevel(tree, 0), nullptr);
    TMvTreeNode* a = tree.AddChildObject(nullptr, "A", NewCropNodeData(cntProduct, 1, "A"));
    TMvTreeNode* lot = tree.AddChildObject(a, "Lot", NewCropNodeData(cntProductBatch, 0, "Lot"));
    TMvTreeNode* b = tree.AddChildObject(nullptr, "B", NewCropNodeData(cntProduct, 2, "B"));
    tree.AddChildObject(b, "LOT", NewCropNodeData(cntProductBatch, 0, "LOT"));
    // A node without a data object, which the text searches have to step over; its child gives the
    // tree a third level.
    TMvTreeNode* deep = tree.AddChild(tree.AddChild(b, "no data"), "deep");
    // Lot and LOT both match without regard to case, and the first in tree order wins. The kind
    // has to match too, so the same text searched as a product finds nothing.
    EXPECT_EQ(FindTreeNodeByDisplayText(tree, "lOT", cntProductBatch), lot);
    EXPECT_EQ(FindTreeNodeByDisplayText(tree, "Lot", cntProduct), nullptr);
    EXPECT_EQ(FindTreeNodeByDisplayText(tree, "B", cntProduct), b);
    EXPECT_EQ(FindFirstTreeNodeAtLevel(tree, 1), lot);
    EXPECT_EQ(FindFirstTreeNodeAtLevel(tree, 2), deep);
    EXPECT_EQ(FindFirstTreeNodeAtLevel(tree, 3), nullptr);

    const QPointer<QObject> data = a->Data();
    // Deletes the data objects but not the nodes, so all six remain, including the two that had no
    // data.
    FreeTreeNodeData(tree);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(tree.Count(), 6);
    EXPECT_FALSE(tree.Updating());
}

} // namespace
