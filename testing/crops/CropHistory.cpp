/*
 * Builds a crop database for tests: it names the tables, creates them from the data dictionary,
 * then fills them with made-up farms, paddocks, seasons and activities. GenerateCropHistory
 * creates no tables, so CreateCropStoreTables or its equal has to run on the same database first.
 * The table lists feed the creation only, while the generator names its tables itself. Sizes and
 * the random seed come from the caller's shape, and the rows go through batches inside one
 * transaction.
 */
#include "testing/crops/CropHistory.h"

#include "crops/model/CropTypesX.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTransaction.h"
#include "testing/rows/RowBatch.h"

#include <QDateTime>
#include <random>

namespace QvTest {

// Not every table here gets rows from GenerateCropHistory: ActWeather and MeterH, for example,
// stay empty.
QStringList CropHistoryTables()
{
    return {"AH",      "ActMonH", "ActSpray",  "ActTestLstH", "ActWeather", "Delivery",
            "DelUDef", "GroStgH", "LabCostH",  "MachCostH",   "PAH",        "PadYield",
            "ProdH",   "RecPrH",  "RecSprayH", "MeterH",      "WaterUse",   "YldH"};
}

// Starts from CropHistoryTables(), so a table added there is created as well and must not be
// repeated here.
QStringList CropStoreTables()
{
    return CropHistoryTables() + QStringList{"StrBaH",
                                             "Paddock",
                                             "MeasUnit",
                                             "MeasType",
                                             "LabourCosts",
                                             "MachCost",
                                             "ActTestList",
                                             "ActMon",
                                             "RecPro",
                                             "RecomSpray",
                                             "Product",
                                             "StrBa",
                                             "StrgH",
                                             "YieldType",
                                             "Client",
                                             "Machinery",
                                             "Property",
                                             "SeasPad",
                                             "CropSeasons",
                                             "ActPrev",
                                             "Meter",
                                             "Strg",
                                             "ActivityContractorLink",
                                             "CVar",
                                             "CropTypes",
                                             "VarGStg"};
}

void CreateCropStoreTables(TDbDatabase& aDb)
{
    // The built definition is used without a check, so each name in the list must be one that
    // BuildTableDefinition knows.
    for (const QString& table : CropStoreTables())
        aDb.CreateTable(BuildTableDefinition(table)->Table);
}

namespace {

// Values given to a batch's Add are matched to these names by position, so a column inserted or
// moved here needs the same change in each Add of that batch.
QStringList Columns(std::initializer_list<const char*> aNames)
{
    QStringList names;
    for (const char* name : aNames)
        names << QLatin1String(name);
    return names;
}

} // namespace

// Keys start at 1 on every call, so the tables it fills are expected to be empty. Seasons,
// Properties and PaddocksPerProperty must be at least 1 when there are activities, because they
// serve as divisors and as upper bounds of random picks.
void GenerateCropHistory(TDbDatabase& aDb, const TCropHistoryShape& aShape)
{
    // The same seed and shape repeat the same draws with the same standard library. Adding,
    // removing or reordering a pick() call changes every value drawn after it.
    std::mt19937 random(aShape.Seed);
    // Gives 0 to aCount - 1, so aCount must be at least 1; callers add 1 where they need a key.
    const auto pick = [&random](int aCount) {
        return std::uniform_int_distribution<int>(0, aCount - 1)(random);
    };
    TDbTransaction transaction(aDb);

    TRowBatch units(aDb, "MeasUnit",
                    Columns({"Measurement Units ID", "Measurement Type ID", "Description", "Abbrev",
                             "Abbrev Plural", "Factor"}));
    // Area factors are in square metres. Unit 1, the hectare, is the one the paddock rows below
    // refer to, which is why their areas need no conversion to hectares.
    units.Add({1, 1, "Hectare", "ha", "ha", 10000.0});
    units.Add({2, 1, "Acre", "ac", "ac", 4046.8564224});
    units.Add({3, 10, "Litre", "L", "L", 1.0});
    units.Add({4, 13, "Hour", "h", "h", 1.0});
    units.Write();
    TRowBatch produce(aDb, "YieldType", Columns({"YieldTypeID", "ActivityID", "ProduceName"}));
    // Harvests below record yields for items 1 to 3, which are these keys.
    for (int id = 1; id <= 3; ++id)
        produce.Add({id, 10, QStringLiteral("Grade %1").arg(id)});
    produce.Write();

    TRowBatch properties(aDb, "Property", Columns({"PropertyID", "PropertyName"}));
    TRowBatch paddocks(aDb, "Paddock",
                       Columns({"PaddockID", "PaddockName", "PropertyID", "ParentPaddockID",
                                "TotalArea", "TotalAreaUnitID", "ArableArea", "CropArea",
                                "Season1ID", "Season1Percent", "Season1OwnerShare"}));
    TRowBatch seasons(aDb, "CropSeasons",
                      Columns({"SeasonID", "SeasonDescription", "StartDate", "CropTypeID"}));
    TRowBatch seasonPaddocks(aDb, "SeasPad", Columns({"SeasonID", "PaddockID"}));
    // An empty QTime with a valid date means midnight.
    const QDateTime start(QDate(2015, 4, 1), QTime());
    // Seasons start 90 days apart: season 1 on 1 April 2015, season 2 on 30 June 2015. Crop types
    // run from 1 to 5 in turn, so season 4 gets 5 and season 5 gets 1.
    for (int32_t season = 1; season <= aShape.Seasons; ++season)
        seasons.Add({season, QStringLiteral("Season %1").arg(season),
                     StoredDateTime(aDb, start.addDays(qint64(90) * (season - 1))),
                     1 + season % 5});
    const int32_t paddockCount = aShape.Properties * aShape.PaddocksPerProperty;
    for (int32_t property = 1; property <= aShape.Properties; ++property)
        properties.Add({property, QStringLiteral("Farm %1").arg(property)});
    for (int32_t paddock = 1; paddock <= paddockCount; ++paddock) {
        const double area = 5 + pick(60);
        // Deals the paddocks out over the seasons in turn: with 4 seasons, paddock 1 goes to
        // season 2 and paddock 4 to season 1.
        const int32_t season = 1 + paddock % aShape.Seasons;
        // Paddocks are numbered through all properties. With 10 per property, paddock 10 belongs
        // to property 1 and paddock 11 to property 2.
        paddocks.Add({paddock, QStringLiteral("Paddock %1").arg(paddock),
                      1 + (paddock - 1) / aShape.PaddocksPerProperty, 0, area, 1, area, 0.0, season,
                      100.0, 100.0});
        seasonPaddocks.Add({season, paddock});
    }
    for (TRowBatch* batch : {&properties, &paddocks, &seasons, &seasonPaddocks})
        batch->Write();

    TRowBatch activities(
        aDb, "AH",
        Columns({"ActivityHistoryID", "ActivityDate", "SeasonID", "SeasonPercent", "OwnerShare",
                 "ActivityTypeID", "ActivityID", "Activity", "ActivityStatusID", "ActivityArea",
                 "ProductCost", "MachineryCost", "LabourCost", "ActivityCost"}));
    TRowBatch paddockRows(aDb, "PAH",
                          Columns({"PadActHistID", "ActivityHistoryID", "PropertyID", "PaddockID",
                                   "TotalArea", "TotalAreaUnitID", "ArableArea", "CropArea",
                                   "ActivityArea", "ActivityAreaInHectares", "ActivitySubTypeID"}));
    TRowBatch productRows(
        aDb, "ProdH",
        Columns({"ProductHistoryID", "ActivityHistoryID", "ProductID", "Rate", "RateUnitID",
                 "RateStr", "TotalQuantity", "TotalQuantityFloat", "CostPerUnit", "ProductCost"}));
    TRowBatch sprays(aDb, "ActSpray",
                     Columns({"ActivityHistoryID", "SeasonID", "WaterRate", "WaterRateFloat",
                              "TotalWater", "TotalWaterFloat"}));
    TRowBatch labour(aDb, "LabCostH",
                     Columns({"ActivityHistoryID", "SeasonID", "ActivityID", "LabourID",
                              "NumberOfHours", "CostPerHour", "LabourCost"}));
    TRowBatch machinery(aDb, "MachCostH",
                        Columns({"ActivityHistoryID", "SeasonID", "ActivityID", "MachineID",
                                 "TotalHours", "CostPerHour", "MachineryCost"}));
    TRowBatch yields(aDb, "YldH",
                     Columns({"YieldHistoryID", "ActivityHistoryID", "YieldTypeID", "Yield",
                              "YieldPerHectare"}));
    TRowBatch paddockYields(
        aDb, "PadYield",
        Columns({"PaddockYieldID", "PadActHistID", "YieldTypeID", "Yield", "ActivityHistoryID"}));
    TRowBatch deliveries(aDb, "Delivery",
                         Columns({"DeliveryID", "ActivityHistoryID", "YieldTypeID", "Quantity",
                                  "IncomePerHarvestUnit"}));
    TRowBatch waterUse(aDb, "WaterUse",
                       Columns({"WaterUseID", "ActivityHistoryID", "Rainfall", "EffRainfall",
                                "Factor", "SoilMoisture"}));
    TRowBatch stages(aDb, "GroStgH",
                     Columns({"GrowthStageHistoryID", "ActivityHistoryID", "VarietyID",
                              "GrowthStageID", "DaysFromPlanting", "TargetDate", "Active"}));
    static const int32_t kTypes[] = {CropActivityType::Planting, CropActivityType::Spraying,
                                     CropActivityType::Fertilising, CropActivityType::Cultivating,
                                     CropActivityType::Harvesting};
    // These keys run on across all activities and are raised just before use, so the first row of
    // each table gets 1.
    int32_t padActHistID = 0;
    int32_t productHistoryID = 0;
    int32_t yieldHistoryID = 0;
    int32_t paddockYieldID = 0;
    int32_t deliveryID = 0;
    int32_t waterUseID = 0;
    int32_t stageID = 0;
    for (int32_t id = 1; id <= aShape.Activities; ++id) {
        // The types take turns by id: 1 is a planting, 5 a harvest, 6 a planting again.
        const int32_t type = kTypes[(id - 1) % 5];
        const int32_t season = 1 + pick(aShape.Seasons);
        // Spreads the activities evenly over 3650 days, in order of id. Multiplying before
        // dividing keeps the spread: of 1000 activities the first falls on day 3 and the last on
        // day 3650, where a step of 3650 / 1000 rounded down first would end on day 3000.
        const QDateTime date = start.addDays(id * 3650 / std::max(1, aShape.Activities));
        const int32_t first = 1 + pick(paddockCount);
        // Keeps each paddock row's key with its area, so that a harvest can share out its yield
        // further down.
        std::vector<std::pair<int32_t, double>> ticked;
        double area = 0;
        for (int p = 0; p < aShape.PaddocksPerActivity; ++p) {
            // Steps through the paddocks by 7 and wraps round: with 20 paddocks and first at 18,
            // it takes 19, 6 and 13. The paddocks of one activity differ as long as paddockCount
            // is not a multiple of 7 and is no smaller than PaddocksPerActivity.
            const int32_t paddock = 1 + (first + p * 7) % paddockCount;
            // Derived from the number instead of drawn, so a paddock has the same area in every
            // activity: paddock 61 gives 6.
            const double paddockArea = 5 + paddock % 60;
            ticked.emplace_back(++padActHistID, paddockArea);
            paddockRows.Add({padActHistID, id, 1 + (paddock - 1) / aShape.PaddocksPerProperty,
                             paddock, paddockArea, 1, paddockArea, paddockArea, paddockArea,
                             paddockArea, type == CropActivityType::Planting ? ptInitialPlant : 0});
            area += paddockArea;
        }
        double productCost = 0;
        for (int p = 0; p < aShape.ProductsPerActivity; ++p) {
            // Rates run from 1.0 to 2.9 in tenths. The 4 in the cost is the CostPerUnit stored in
            // the row, so a rate of 1.5 on 20 ha gives a quantity of 30 and a cost of 120.
            const double rate = 1 + pick(20) / 10.0;
            const double cost = rate * area * 4;
            productCost += cost;
            productRows.Add({++productHistoryID, id, 1 + pick(300), rate, 1,
                             QStringLiteral("%1 L/ha").arg(rate, 0, 'f', 2),
                             QStringLiteral("%1 L").arg(rate * area, 0, 'f', 2), rate * area, 4.0,
                             cost});
        }
        // Must agree with the labour and machinery rows below, which store area / 10 hours at 30
        // and 80 an hour: 50 ha gives 5 hours, costing 150 and 400.
        const double labourCost = 30.0 * area / 10;
        const double machineryCost = 80.0 * area / 10;
        // Added only after the paddock and product loops, since its area and product cost are
        // their sums.
        activities.Add({id, StoredDateTime(aDb, date), season, 100.0, 100.0, type, 10,
                        QStringLiteral("Activity %1").arg(id), int(casCompleted), area, productCost,
                        machineryCost, labourCost, productCost + machineryCost + labourCost});
        if (type == CropActivityType::Spraying)
            sprays.Add({id, season, "100.00 L/ha", 100.0,
                        QStringLiteral("%1 L").arg(100 * area, 0, 'f', 2), 100 * area});
        labour.Add({id, season, 10, 1 + pick(20), area / 10, 30.0, labourCost});
        machinery.Add({id, season, 10, 1 + pick(20), area / 10, 80.0, machineryCost});
        if (type == CropActivityType::Harvesting) {
            for (int32_t item = 1; item <= 3; ++item) {
                // One to five units per hectare. The division by area below needs at least one
                // paddock in the activity.
                const double yield = area * (1 + pick(5));
                yields.Add({++yieldHistoryID, id, item, yield, yield / area});
                // Shares the yield by area, so the paddock rows add up to the harvest's: 80 over
                // paddocks of 10 and 30 ha becomes 20 and 60.
                for (const auto& [row, paddockArea] : ticked)
                    paddockYields.Add(
                        {++paddockYieldID, row, item, yield * paddockArea / area, id});
            }
            deliveries.Add({++deliveryID, id, 1, area * 2, 250.0});
        }
        // Five types in turn make every id divisible by 10 a harvest, so water use and the growth
        // stages below hang on harvests only. Fewer than 10 activities leave WaterUse empty, fewer
        // than 20 leave GroStgH empty.
        if (id % 10 == 0)
            waterUse.Add({++waterUseID, id, 20.0, 15.0, 0.8, 30.0});
        // Three stages, at 0, 14 and 28 days after the activity's date.
        if (id % 20 == 0)
            for (int stage = 0; stage < 3; ++stage)
                stages.Add({++stageID, id, 1 + pick(10), stage + 1, stage * 14,
                            StoredDateTime(aDb, date.addDays(qint64(14) * stage)), true});
    }
    // A new batch has to be added to this list too, with activities kept ahead of the rows that
    // carry their keys.
    for (TRowBatch* batch : {&activities, &paddockRows, &productRows, &sprays, &labour, &machinery,
                             &yields, &paddockYields, &deliveries, &waterUse, &stages})
        batch->Write();
    // Comes after the last Write, so that the lookup rows and the history are committed together.
    transaction.Commit();
}

} // namespace QvTest
