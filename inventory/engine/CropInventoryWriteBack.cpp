/*
 * Writes computed costs and batch quantities back to the database or, in check mode, compares them
 * with the stored figures and reports the differences. LoadRecords first reads the activities,
 * product rows and treatments into memory, and the cost methods then work from those maps. In an
 * update, ActivityProductCosts must come before ActivityTotals, which sums the product costs held
 * in the loaded rows. Statements are kept by their SQL text and reused, so values are bound rather
 * than written into the text.
 */
#include "inventory/engine/CropInventoryWriteBack.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "inventory/engine/CropInventorySql.h"
#include "inventory/engine/CropInventoryTable.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbRowReader.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// A divisor this close to zero counts as zero in Ratio.
constexpr double ZeroAmount = 1E-12;
// Check mode passes a stored cost within a cent of the computed one.
constexpr double CheckTolerance = 0.01 + 1E-9;

// Sets the stored values of a failed check apart from the computed ones in a report line.
const QString CrTab = QStringLiteral("\r\t");

// Compares a stored amount with a computed one. The small excess over a cent in the tolerance
// absorbs binary rounding, so 10.01 against 10.00 passes and 10.02 does not.
bool Near(double a, double b)
{
    return std::abs(a - b) <= CheckTolerance;
}

// Formats amounts for the report lines only, with a decimal point whatever the locale. Checks
// compare the unrounded values: 10.000 and 10.014 print as 10.00 and 10.01, yet they differ by
// more than the tolerance and fail.
QString F(double aValue)
{
    return QString::number(aValue, 'f', 2);
}

// A base of zero gives 0 instead of an infinite cost, so an activity without an area gets a cost
// per hectare of 0. For example, 120 over 8 gives 15, and 120 over 0 gives 0.
double Ratio(double aTotal, double aBase)
{
    return std::abs(aBase) <= ZeroAmount ? 0.0 : aTotal / aBase;
}

} // namespace

// Gives an empty text for a date of 0 or less. The locale's settings are read at each call, which
// is why BatchQuantities holds its own copy for its loop.
QString InventoryShortDate(TDateTime aDate)
{
    if (aDate <= 0)
        return QString();
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

// aUpdate picks the mode: true writes, false only compares and reports. Report uses aShowProgress,
// which gets counts without text, only when aOnProgress is not set.
TInventoryWriteBack::TInventoryWriteBack(TDbDatabase& aDb, bool aUpdate, TOnProgress aOnProgress,
                                         std::function<void(int, int)> aShowProgress)
    : fDb(aDb)
    , fUpdate(aUpdate)
    , fOnProgress(std::move(aOnProgress))
    , fShowProgress(std::move(aShowProgress))
{}

TInventoryWriteBack::~TInventoryWriteBack() = default;

// Runs a statement whose result is not read. An embedded engine gets a cached query that runs
// directly on it; other servers share the prepared statements of Run. The SQL text is the key in
// both cases, so a text that changed with each call would add a statement each time.
void TInventoryWriteBack::Write(const QString& aSql, const QVariantList& aValues)
{
    if (!fDb.Dialect().Embedded()) {
        Run(aSql, aValues);
        return;
    }
    auto it = fEngineStatements.find(aSql);
    if (it == fEngineStatements.end())
        it = fEngineStatements.emplace(aSql, std::make_unique<TDbCachedQuery>(fDb, aSql)).first;
    it->second->RunOnEngine(aValues);
}

// Returns the cached statement itself, not a copy. The caller must finish reading it before the
// same SQL is run again, because that executes the same query object anew and replaces its result.
QSqlQuery& TInventoryWriteBack::Run(const QString& aSql, const QVariantList& aValues)
{
    auto it = fStatements.find(aSql);
    if (it == fStatements.end())
        it = fStatements.emplace(aSql, fDb.Prepare(aSql)).first;
    fDb.ExecutePrepared(it->second, aValues);
    return it->second;
}

// Passes on the count as it stands, so the caller must have raised fCount for the item beforehand.
void TInventoryWriteBack::Report(bool aPass, const QString& aLine)
{
    if (fOnProgress)
        fOnProgress(fCount, fTotal, aPass, aLine);
    else if (fShowProgress)
        fShowProgress(fCount, fTotal);
}

// Moves the count on without a report, for an item that is passed over; the next report then shows
// the higher count.
void TInventoryWriteBack::Skip()
{
    ++fCount;
}

// No failures and three passes give the line followed by "=> ok (3)"; one failure and two passes
// put "*** FAIL (1) ok (2) =>" before it. The line is joined on after the arg calls, so a percent
// sign in it is not taken for a placeholder.
QString TInventoryWriteBack::Tally(const QString& aLine, int aFailures, int aOk)
{
    if (aFailures == 0)
        return aLine + QStringLiteral(" => ok (%1)").arg(aOk);
    return QStringLiteral("*** FAIL (%1) ok (%2) => ").arg(aFailures).arg(aOk) + aLine;
}

// Adds up quantity times unit cost for the usages that name no storage, by event. Two rows of one
// event, 2 at 5.00 and 3 at 4.00, give 22.00. The map is emptied first, so loading again does not
// count the rows twice.
void TInventoryWriteBack::LoadNonInventoryUsages()
{
    fNonInventoryCosts.clear();
    ForEachDbRow(fDb,
                 QStringLiteral("SELECT \"EventID\", \"QuantityTaken\", \"CostPerUnit\" FROM "
                                "\"StrBaH\" WHERE \"EventID\" IS NOT NULL AND "
                                "(\"StorageID\" IS NULL OR \"StorageID\" = 0)"),
                 {}, [this](const TDbRowReader& q) {
                     fNonInventoryCosts[q.Int(0)] += q.Double(1) * q.Double(2);
                 });
}

// Reads the rows of the given ids slice by slice. aSql must have a %1 where the condition goes and
// select the id as its first column, since the range branch tests column 0. An ORDER BY holds only
// within a slice, but the rows of one id always fall in the same slice. An empty set runs no
// query.
void TInventoryWriteBack::ForEachRow(const char* aColumn, const QString& aSql,
                                     const std::set<int32_t>& aIDs,
                                     const std::function<void(const TDbRowReader&)>& aRow)
{
    // The slice bounds the number of placeholders in one statement, and lets each stretch of ids
    // choose between range and list for itself.
    constexpr std::size_t Slice = 500;
    const QString column = QStringLiteral("\"%1\"").arg(QLatin1String(aColumn));
    // The set yields its ids in ascending order without duplicates, so the first and last of a
    // slice are its bounds.
    std::vector<int32_t> ids(aIDs.begin(), aIDs.end());
    for (std::size_t from = 0; from < ids.size(); from += Slice) {
        const std::size_t count = std::min(Slice, ids.size() - from);
        // The ids 10, 11, 13 and 14 span 4, below twice their count of 8, so they are read as a
        // range. The ids 1, 100 and 900 span 899, not below 6, and are read as a list. The
        // difference is taken in 64 bits so that ids far apart cannot overflow it.
        const int32_t first = ids[from];
        const int32_t last = ids[from + count - 1];
        // Ids that lie close together are read as their range, the few between them passed
        // over: the engine walks a range faster than it looks up each id of a list.
        if (qint64(last) - first < 2 * qint64(count)) {
            ForEachDbRow(fDb, aSql.arg(column + QStringLiteral(" BETWEEN ? AND ?")), {first, last},
                         [&](const TDbRowReader& aReader) {
                             // The range also returns ids nobody asked for, such as 12 between 11
                             // and 13; they must not reach aRow.
                             if (aIDs.contains(aReader.Int(0)))
                                 aRow(aReader);
                         });
            continue;
        }
        QVariantList values;
        for (std::size_t i = from; i < from + count; ++i)
            values << ids[i];
        // Three ids make the condition IN (?,?,?). Only the ids listed come back, so the rows go
        // to aRow without a further test.
        ForEachDbRow(
            fDb,
            aSql.arg(column +
                     QStringLiteral(" IN (%1)")
                         .arg(QStringList(qsizetype(count), QStringLiteral("?")).join(u','))),
            values, aRow);
    }
}

// Replaces whatever was loaded before. The column numbers in the readers follow the order of each
// SELECT list, so a column added or moved there must be changed in the reader too.
void TInventoryWriteBack::LoadRecords(const std::set<int32_t>& aActivities,
                                      const std::set<int32_t>& aEvents,
                                      const std::set<int32_t>& aStorageEvents)
{
    fActivities.clear();
    fTreatments.clear();
    fStorageCosts.clear();
    // Activities are read before their product rows, which are attached to the entries made here.
    ForEachRow("ActivityHistoryID",
               QStringLiteral("SELECT \"ActivityHistoryID\", \"ActivityTypeID\", "
                              "\"ActivityArea\", \"MachineryCost\", \"LabourCost\", \"WaterCost\", "
                              "\"ProductCost\", \"ProductCostPerHectare\", \"ActivityCost\", "
                              "\"ActivityCostPerHectare\" FROM \"AH\" WHERE %1"),
               aActivities, [this](const TDbRowReader& q) {
                   TActivity& activity = fActivities[q.Int(0)];
                   activity.ActivityTypeID = q.Int(1);
                   activity.Area = q.Double(2);
                   activity.MachineryCost = q.Double(3);
                   activity.LabourCost = q.Double(4);
                   activity.WaterCost = q.Double(5);
                   activity.ProductCost = q.Double(6);
                   activity.ProductCostPerHectare = q.Double(7);
                   activity.ActivityCost = q.Double(8);
                   activity.CostPerHectare = q.Double(9);
               });
    // A product row of an activity that is missing counts for nothing.
    ForEachRow(
        "ActivityHistoryID",
        QStringLiteral("SELECT \"ActivityHistoryID\", \"ProductID\", \"TotalQuantityFloat\", "
                       "\"ProductCost\", \"CostPerUnit\", \"CostPerHectare\" FROM \"ProdH\" "
                       "WHERE %1 ORDER BY \"ProductHistoryID\""),
        aActivities, [this](const TDbRowReader& q) {
            const auto activity = fActivities.find(q.Int(0));
            if (activity == fActivities.end())
                return;
            // The fields are filled by position, so the order of the values must match that of the
            // row type's members.
            activity->second.Products.push_back(
                {q.Int(1), q.Double(2), q.Double(3), q.Double(4), q.Double(5)});
        });
    ForEachRow("EventID",
               QStringLiteral("SELECT \"EventID\", \"AnimalID\", \"Qty\", \"ProductCost\", "
                              "\"OtherCost\", \"TotalActivityCost\" FROM \"ApplyProduct\" WHERE "
                              "%1"),
               aEvents, [this](const TDbRowReader& q) {
                   fTreatments[q.Int(0)].push_back(
                       {q.Int(1), q.Int(2), q.Double(3), q.Double(4), q.Double(5)});
               });
    // An update overwrites the stored cost without looking at it, so only a check needs these
    // rows.
    if (!fUpdate)
        ForEachRow("StorageHistoryID",
                   QStringLiteral("SELECT \"StorageHistoryID\", \"Cost\" FROM \"StrgH\" WHERE %1"),
                   aStorageEvents, [this](const TDbRowReader& q) {
                       fStorageCosts[q.Int(0)].push_back(q.Double(1));
                   });
}

// Stores or checks the cost of one product in one activity. A total of 120 with a quantity of 8
// and an area of 4 gives 15 per unit and 30 per hectare. When LoadRecords found no such activity
// or product row, the item is reported as failed and nothing is written.
void TInventoryWriteBack::ActivityProductCosts(int32_t aActivityID, int32_t aProductID,
                                               double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("PRODH  ActivityHistoryID: %1 ProductID: %2")
                       .arg(aActivityID)
                       .arg(aProductID);
    const auto activity = fActivities.find(aActivityID);
    // Pointers into the loaded activity, so that an update can change its rows in place. They stay
    // valid because nothing is added to Products while they are in use.
    std::vector<TProductRow*> rows;
    if (activity != fActivities.end())
        for (TProductRow& row : activity->second.Products)
            if (row.ProductID == aProductID)
                rows.push_back(&row);
    if (rows.empty()) {
        Report(false,
               QStringLiteral("*** FAIL => ") + line + QStringLiteral("  ERROR: No records found"));
        return;
    }
    const double area = activity->second.Area;
    // The quantity is that of the product's first row, which is the one with the lowest
    // ProductHistoryID because of the order LoadRecords reads in.
    const double perUnit = Ratio(aTotal, rows.front()->TotalQuantity);
    const double perHectare = Ratio(aTotal, area);
    if (fUpdate) {
        const double cost = RoundToCurrency(aTotal);
        const double unit = RoundToCurrency(perUnit);
        const double hectare = RoundToCurrency(perHectare);
        Write(QStringLiteral("UPDATE \"ProdH\" SET \"CostPerUnit\" = ?, \"ProductCost\" = ?, "
                             "\"CostPerHectare\" = ? WHERE \"ActivityHistoryID\" = ? AND "
                             "\"ProductID\" = ?"),
              {unit, cost, hectare, aActivityID, aProductID});
        // The loaded rows take the same rounded figures as the database. Without this,
        // ActivityTotals would sum the costs from before the update.
        for (TProductRow* row : rows) {
            row->ProductCost = cost;
            row->CostPerUnit = unit;
            row->CostPerHectare = hectare;
        }
        Report(true, line);
        return;
    }
    line += QStringLiteral(" Activity Area: %1 ProductCost %2 CostPerUnit: %3 CostPerHectare: %4")
                .arg(F(area), F(aTotal), F(perUnit), F(perHectare));
    bool pass = false;
    for (const TProductRow* row : rows) {
        pass = Near(row->ProductCost, aTotal) && Near(row->CostPerUnit, perUnit) &&
               Near(row->CostPerHectare, perHectare);
        if (pass)
            line += QStringLiteral(" => ok");
        else
            line = QStringLiteral("*** FAIL => ") + line + CrTab +
                   QStringLiteral("DB: ProductCost %1 CostPerUnit: %2 CostPerHectare: %3")
                       .arg(F(row->ProductCost), F(row->CostPerUnit), F(row->CostPerHectare));
    }
    Report(pass, line);
}

// Works out an activity's figures without changing the record, and falls back on stored values
// where they cannot be derived. With machinery 50, labour 30, no water, products 120 and an area
// of 4, a summed activity costs 200, which is 50 per hectare, 30 of it for products.
TInventoryWriteBack::TTotals TInventoryWriteBack::ActivityTotalsFor(const TActivity& aActivity,
                                                                    double aProductCost)
{
    const double area = aActivity.Area;
    TTotals totals;
    // A product cost is spread over a known area; without one its share per hectare stays.
    if (aProductCost == 0)
        totals.ProductCostPerHectare = 0;
    else if (area > 0)
        totals.ProductCostPerHectare = aProductCost / area;
    else
        totals.ProductCostPerHectare = aActivity.ProductCostPerHectare;
    // Most activities cost their machinery, labour, products and water; tests and monitoring
    // are costed by the hectare, and the rest keep the cost they were given.
    const int32_t type = aActivity.ActivityTypeID;
    // The per-hectare test matters only for types that are not summed. Such an activity at 25 per
    // hectare over an area of 4 costs 100; without an area its stored cost stands.
    if (!ActivityCostNotSummed(type))
        totals.ActivityCost = RoundToCurrency(aActivity.MachineryCost + aActivity.LabourCost +
                                              aProductCost + aActivity.WaterCost);
    else if (ActivityCostFromPerHectare(type) && area > 0)
        totals.ActivityCost = RoundToCurrency(aActivity.CostPerHectare * area);
    else
        totals.ActivityCost = aActivity.ActivityCost;
    // The share is taken from the rounded cost, so the two figures agree. An activity costed by
    // the hectare gets its own rate back, apart from rounding.
    if (totals.ActivityCost <= 0)
        totals.CostPerHectare = 0;
    else if (area > 0)
        totals.CostPerHectare = totals.ActivityCost / area;
    else
        totals.CostPerHectare = aActivity.CostPerHectare;
    return totals;
}

// Sums the loaded product rows of each activity. After an update these hold the new costs; in
// check mode they hold the stored ones, so the activity is then checked against its own product
// rows and not against newly computed costs.
void TInventoryWriteBack::ActivityTotals(const std::set<int32_t>& aActivities)
{
    for (const int32_t id : aActivities) {
        ++fCount;
        QString line = QStringLiteral("AH  ActivityHistoryID: %1 ").arg(id);
        const auto found = fActivities.find(id);
        // A missing activity is worked through as an empty record, which spares the code below a
        // separate path.
        const TActivity none;
        const TActivity& activity = found != fActivities.end() ? found->second : none;
        double sum = 0;
        for (const TProductRow& row : activity.Products)
            sum += row.ProductCost;
        // Rounding clears the binary residue of the sum, so that costs which cancel out compare
        // equal to 0 in ActivityTotalsFor.
        const double productCost = RoundToCurrency(sum);
        const TTotals totals = ActivityTotalsFor(activity, productCost);
        const double activityCost = totals.ActivityCost;
        const double perHectare = totals.CostPerHectare;
        bool pass = true;
        if (fUpdate) {
            Write(
                QStringLiteral("UPDATE \"AH\" SET \"ProductCost\" = ?, \"ProductCostPerHectare\" = "
                               "?, \"ActivityCost\" = ?, \"ActivityCostPerHectare\" = ? WHERE "
                               "\"ActivityHistoryID\" = ?"),
                {productCost, RoundToCurrency(totals.ProductCostPerHectare),
                 RoundToCurrency(activityCost), RoundToCurrency(perHectare), id});
        } else {
            line += QStringLiteral(" Activity Area: %1 ProductCost %2 ActivityCost %3 "
                                   "ActivityCostPerHectare: %4 ")
                        .arg(F(activity.Area), F(productCost), F(activityCost), F(perHectare));
            // The test for a loaded record comes first, so a missing activity fails even where the
            // figures of the empty record would agree.
            pass = found != fActivities.end() && Near(activity.ProductCost, productCost) &&
                   Near(activity.ActivityCost, activityCost) &&
                   Near(activity.CostPerHectare, perHectare);
            if (pass)
                line += QStringLiteral(" => ok");
            else
                line = QStringLiteral("*** FAIL => ") + line + CrTab +
                       QStringLiteral("DB: ProductCost %1 ActivityCost %2 "
                                      "ActivityCostPerHectare: %3")
                           .arg(F(activity.ProductCost), F(activity.ActivityCost),
                                F(activity.CostPerHectare));
        }
        Report(pass, line);
    }
}

// An update needs nothing loaded, as it writes by id alone. A check compares the total with the
// costs LoadRecords read for the id, and lists the stored ones that differ.
void TInventoryWriteBack::StorageEventCost(int32_t aStorageHistoryID, double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("STRGH  StorageHistoryID: %1 ").arg(aStorageHistoryID);
    if (fUpdate) {
        Write(QStringLiteral("UPDATE \"StrgH\" SET \"Cost\" = ? WHERE \"StorageHistoryID\" = ?"),
              {RoundToCurrency(aTotal), aStorageHistoryID});
        Report(true, line);
        return;
    }
    line += QStringLiteral(" Cost: %1").arg(F(aTotal));
    int ok = 0;
    int failures = 0;
    for (const double cost : fStorageCosts[aStorageHistoryID]) {
        if (Near(cost, aTotal)) {
            ++ok;
        } else {
            ++failures;
            line += CrTab + QStringLiteral("DB: StorageHistoryID %1 Cost %2")
                                .arg(aStorageHistoryID)
                                .arg(F(cost));
        }
    }
    Report(failures == 0, Tally(line, failures, ok));
}

// Spreads an event's cost evenly over its animals and stores or checks the share on its treatment
// rows. A single row with a Qty of 40 and a total of 100 gives 2.50 a head; five rows with a Qty
// of 0 give 20.00.
void TInventoryWriteBack::LivestockEventCosts(int32_t aEventID, double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("APPLYPRODUCT  EventID: %1 ").arg(aEventID);
    std::vector<TTreatment>& rows = fTreatments[aEventID];
    // An event without treatment rows has nothing to carry the cost.
    if (rows.empty()) {
        Report(false,
               QStringLiteral("*** FAIL => ") + line + QStringLiteral("  ERROR: No records found"));
        return;
    }
    // The largest Qty of the rows is taken, not their sum, so a count repeated on several rows is
    // not multiplied.
    int mob = 0;
    for (const TTreatment& row : rows)
        mob = std::max(mob, row.Qty);
    // Without a Qty of at least 1, each row counts as one animal. The rows are not empty here, so
    // the divisor below is at least 1.
    const int animals = mob >= 1 ? mob : static_cast<int>(rows.size());
    line += QStringLiteral(" AnimalCount: %1").arg(animals);
    const double perHead = aTotal / animals;
    if (fUpdate) {
        // The share is bound twice because it fills two placeholders. The database adds each row's
        // own other cost: 2.50 with 1.20 gives 3.70. COALESCE is needed because a null OtherCost
        // would otherwise make the whole total null.
        Write(
            QStringLiteral("UPDATE \"ApplyProduct\" SET \"ProductCost\" = ?, \"TotalActivityCost\" "
                           "= ? + COALESCE(\"OtherCost\", 0) WHERE \"EventID\" = ?"),
            {perHead, perHead, aEventID});
        Report(true, line);
        return;
    }
    line += QStringLiteral(" ProductCost: %1").arg(F(perHead));
    int ok = 0;
    int failures = 0;
    for (const TTreatment& row : rows) {
        // Both figures must agree: the share itself, and the stored total against the row's other
        // cost plus the share.
        if (Near(row.ProductCost, perHead) &&
            Near(row.TotalActivityCost, row.OtherCost + perHead)) {
            ++ok;
        } else {
            ++failures;
            line +=
                CrTab + QStringLiteral("DB: AnimalID %1 ProductCost %2 OtherCost %3 "
                                       "TotalActivityCost %4")
                            .arg(row.AnimalID)
                            .arg(F(row.ProductCost), F(row.OtherCost), F(row.TotalActivityCost));
        }
    }
    Report(failures == 0, Tally(line, failures, ok));
}

// Adds up the event quantities of each batch and stores or checks the result in StrBa. Quantities
// out of a batch are negative, so 100, -30 and -20 leave 50. The key takes the batch's own expiry
// date rather than the event's, because that is the one the StrBa row is found by.
void TInventoryWriteBack::BatchQuantities(const TInventoryEventTable& aTable)
{
    using TKey = std::tuple<int32_t, int32_t, QString, double>;
    std::map<TKey, double> batches;
    for (const TInventoryEvent& row : aTable.Rows())
        batches[TKey{row.StorageID, row.ProductID, row.BatchNumber, row.BatchExpiryDate.Value()}] +=
            row.Quantity;
    // Batches are counted apart from fCount and fTotal, so the progress here runs from 1 to the
    // number of batches.
    const int total = static_cast<int>(batches.size());
    int count = 0;
    // The locale's date format is read once, and each expiry date written once.
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    QHash<double, QString> dates;
    // Keyed by the date's number; batches without an expiry date share the empty text.
    const auto shortDate = [&](double aDate) {
        auto found = dates.find(aDate);
        if (found == dates.end())
            found = dates.insert(
                aDate, aDate <= 0 ? QString()
                                  : MvFormatSettings::FormatDateTime(
                                        fs.ShortDateFormat, TDateTime(aDate).ToDateTime(), fs));
        return *found;
    };
    // The batch's condition has one text with an expiry date and one without.
    QString conditions[2];
    for (const auto& [key, quantity] : batches) {
        const auto& [storage, product, batch, expiry] = key;
        ++count;
        QString line = QStringLiteral("STRBA  StorageID: %1 ProductID: %2 BatchNumber: \"%3\" "
                                      "ExpiryDate: %4 Quantity: %5")
                           .arg(storage)
                           .arg(product)
                           .arg(batch, shortDate(expiry), F(quantity));
        // Built for each batch even when the text is already at hand, since the bound values
        // differ: four with an expiry date, three without.
        TInventoryWhere where(fDb);
        where.BatchKey(storage, product, batch, expiry);
        QString& condition = conditions[expiry > 0 ? 1 : 0];
        if (condition.isEmpty())
            condition = where.Sql();
        bool pass = true;
        if (fUpdate) {
            // The quantity goes first because its placeholder in SET stands before those of the
            // condition.
            Write(QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ? WHERE ") + condition,
                  QVariantList{quantity} + where.Values());
        } else {
            QSqlQuery& stored = Run(
                QStringLiteral("SELECT \"Quantity\", \"Empty\" FROM \"StrBa\" WHERE ") + condition,
                where.Values());
            const bool found = stored.next();
            const double storedQuantity = found ? stored.value(0).toDouble() : 0.0;
            const bool empty = found && stored.value(1).toBool();
            // Only the first row is read, so the result is released here before the statement is
            // used for the next batch.
            stored.finish();
            const QString emptyText = empty ? QStringLiteral("True") : QStringLiteral("False");
            // A batch marked empty passes whatever quantity is stored. A batch with no row fails,
            // even when the computed quantity is 0 and would match the 0 used in its place.
            pass = found && (Near(storedQuantity, quantity) || empty);
            if (pass)
                line += QStringLiteral(" Empty=%1 => ok").arg(emptyText);
            else
                line = QStringLiteral("*** FAIL => ") + line +
                       QStringLiteral(" DB StrBa.Quantity %1, Empty=%2")
                           .arg(F(storedQuantity), emptyText);
        }
        // Calls the callback directly because Report would pass the other counters.
        if (fOnProgress)
            fOnProgress(count, total, pass, line);
    }
}
