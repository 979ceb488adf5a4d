#include "inventory/engine/CropInventoryWriteBack.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"
#include "inventory/engine/CropInventorySql.h"
#include "inventory/engine/CropInventoryTable.h"
#include "platform/db/DbDatabase.h"

#include <cmath>
#include <tuple>

namespace {

constexpr double ZeroAmount = 1E-12;
// Check mode passes a stored cost within a cent of the computed one.
constexpr double CheckTolerance = 0.01 + 1E-9;

const QString CrTab = QStringLiteral("\r\t");

bool Near(double a, double b)
{
    return std::abs(a - b) <= CheckTolerance;
}

QString F(double aValue)
{
    return QString::number(aValue, 'f', 2);
}

double Ratio(double aTotal, double aBase)
{
    return std::abs(aBase) <= ZeroAmount ? 0.0 : aTotal / aBase;
}

} // namespace

QString InventoryShortDate(TDateTime aDate)
{
    if (aDate <= 0)
        return QString();
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

TInventoryWriteBack::TInventoryWriteBack(TDbDatabase& aDb, bool aUpdate, TOnProgress aOnProgress,
                                         std::function<void(int, int)> aShowProgress)
    : fDb(aDb)
    , fUpdate(aUpdate)
    , fOnProgress(std::move(aOnProgress))
    , fShowProgress(std::move(aShowProgress))
{}

QSqlQuery& TInventoryWriteBack::Run(const QString& aSql, const QVariantList& aValues)
{
    auto it = fStatements.find(aSql);
    if (it == fStatements.end())
        it = fStatements.emplace(aSql, fDb.Prepare(aSql)).first;
    fDb.ExecutePrepared(it->second, aValues);
    return it->second;
}

void TInventoryWriteBack::Report(bool aPass, const QString& aLine)
{
    if (fOnProgress)
        fOnProgress(fCount, fTotal, aPass, aLine);
    else if (fShowProgress)
        fShowProgress(fCount, fTotal);
}

void TInventoryWriteBack::Skip()
{
    ++fCount;
}

QString TInventoryWriteBack::Tally(const QString& aLine, int aFailures, int aOk)
{
    if (aFailures == 0)
        return aLine + QStringLiteral(" => ok (%1)").arg(aOk);
    return QStringLiteral("*** FAIL (%1) ok (%2) => ").arg(aFailures).arg(aOk) + aLine;
}

void TInventoryWriteBack::LoadNonInventoryUsages()
{
    fNonInventoryCosts.clear();
    QSqlQuery& q = Run(QStringLiteral("SELECT \"EventID\", \"QuantityTaken\", \"CostPerUnit\" FROM "
                                      "\"StrBaH\" WHERE \"EventID\" IS NOT NULL AND "
                                      "(\"StorageID\" IS NULL OR \"StorageID\" = 0)"),
                       {});
    while (q.next())
        fNonInventoryCosts[q.value(0).toInt()] += q.value(1).toDouble() * q.value(2).toDouble();
}

void TInventoryWriteBack::ActivityProductCosts(int32_t aActivityID, int32_t aProductID,
                                               double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("PRODH  ActivityHistoryID: %1 ProductID: %2")
                       .arg(aActivityID)
                       .arg(aProductID);
    const QVariantList key{aActivityID, aProductID};
    QSqlQuery& read =
        Run(QStringLiteral("SELECT p.\"TotalQuantityFloat\", a.\"ActivityArea\" FROM "
                           "\"ProdH\" p JOIN \"AH\" a ON a.\"ActivityHistoryID\" = "
                           "p.\"ActivityHistoryID\" WHERE p.\"ActivityHistoryID\" = ? "
                           "AND p.\"ProductID\" = ?"),
            key);
    if (!read.next()) {
        Report(false,
               QStringLiteral("*** FAIL => ") + line + QStringLiteral("  ERROR: No records found"));
        return;
    }
    const double area = read.value(1).toDouble();
    const double perUnit = Ratio(aTotal, read.value(0).toDouble());
    const double perHectare = Ratio(aTotal, area);
    read.finish();
    if (fUpdate) {
        Run(QStringLiteral("UPDATE \"ProdH\" SET \"CostPerUnit\" = ?, \"ProductCost\" = ?, "
                           "\"CostPerHectare\" = ? WHERE \"ActivityHistoryID\" = ? AND "
                           "\"ProductID\" = ?"),
            QVariantList{RoundToCurrency(perUnit), RoundToCurrency(aTotal),
                         RoundToCurrency(perHectare)} +
                key);
        Report(true, line);
        return;
    }
    line += QStringLiteral(" Activity Area: %1 ProductCost %2 CostPerUnit: %3 CostPerHectare: %4")
                .arg(F(area), F(aTotal), F(perUnit), F(perHectare));
    QSqlQuery& stored = Run(QStringLiteral("SELECT \"ProductCost\", \"CostPerUnit\", "
                                           "\"CostPerHectare\" FROM \"ProdH\" WHERE "
                                           "\"ActivityHistoryID\" = ? AND \"ProductID\" = ?"),
                            key);
    bool pass = false;
    while (stored.next()) {
        const double cost = stored.value(0).toDouble();
        const double unit = stored.value(1).toDouble();
        const double hectare = stored.value(2).toDouble();
        pass = Near(cost, aTotal) && Near(unit, perUnit) && Near(hectare, perHectare);
        if (pass)
            line += QStringLiteral(" => ok");
        else
            line = QStringLiteral("*** FAIL => ") + line + CrTab +
                   QStringLiteral("DB: ProductCost %1 CostPerUnit: %2 CostPerHectare: %3")
                       .arg(F(cost), F(unit), F(hectare));
    }
    Report(pass, line);
}

void TInventoryWriteBack::ActivityTotals(const std::set<int32_t>& aActivities)
{
    for (const int32_t activity : aActivities) {
        ++fCount;
        QString line = QStringLiteral("AH  ActivityHistoryID: %1 ").arg(activity);
        QSqlQuery& sum = Run(QStringLiteral("SELECT SUM(\"ProductCost\") FROM \"ProdH\" WHERE "
                                            "\"ActivityHistoryID\" = ?"),
                             {activity});
        const double productCost = RoundToCurrency(sum.next() ? sum.value(0).toDouble() : 0.0);
        sum.finish();
        QSqlQuery& read = Run(QStringLiteral("SELECT \"OperatingCost\", \"ActivityArea\", "
                                             "\"ProductCost\", \"ActivityCost\", "
                                             "\"ActivityCostPerHectare\" FROM \"AH\" WHERE "
                                             "\"ActivityHistoryID\" = ?"),
                              {activity});
        const bool found = read.next();
        // An activity without operating costs costs its products.
        const double operating = found ? read.value(0).toDouble() : 0.0;
        const double area = found ? read.value(1).toDouble() : 0.0;
        const double storedProduct = found ? read.value(2).toDouble() : 0.0;
        const double storedActivity = found ? read.value(3).toDouble() : 0.0;
        const double storedHectare = found ? read.value(4).toDouble() : 0.0;
        read.finish();
        const double activityCost = operating + productCost;
        const double perHectare = Ratio(activityCost, area);
        bool pass = true;
        if (fUpdate) {
            Run(QStringLiteral("UPDATE \"AH\" SET \"ProductCost\" = ?, \"ActivityCost\" = ?, "
                               "\"ActivityCostPerHectare\" = ? WHERE \"ActivityHistoryID\" = ?"),
                {productCost, RoundToCurrency(activityCost), RoundToCurrency(perHectare),
                 activity});
        } else {
            line += QStringLiteral(" Activity Area: %1 ProductCost %2 ActivityCost %3 "
                                   "ActivityCostPerHectare: %4 ")
                        .arg(F(area), F(productCost), F(activityCost), F(perHectare));
            pass = found && Near(storedProduct, productCost) &&
                   Near(storedActivity, activityCost) && Near(storedHectare, perHectare);
            if (pass)
                line += QStringLiteral(" => ok");
            else
                line = QStringLiteral("*** FAIL => ") + line + CrTab +
                       QStringLiteral("DB: ProductCost %1 ActivityCost %2 "
                                      "ActivityCostPerHectare: %3")
                           .arg(F(storedProduct), F(storedActivity), F(storedHectare));
        }
        Report(pass, line);
    }
}

void TInventoryWriteBack::StorageEventCost(int32_t aStorageHistoryID, double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("STRGH  StorageHistoryID: %1 ").arg(aStorageHistoryID);
    if (fUpdate) {
        Run(QStringLiteral("UPDATE \"StrgH\" SET \"Cost\" = ? WHERE \"StorageHistoryID\" = ?"),
            {RoundToCurrency(aTotal), aStorageHistoryID});
        Report(true, line);
        return;
    }
    line += QStringLiteral(" Cost: %1").arg(F(aTotal));
    QSqlQuery& stored = Run(QStringLiteral("SELECT \"StorageHistoryID\", \"Cost\" FROM \"StrgH\" "
                                           "WHERE \"StorageHistoryID\" = ?"),
                            {aStorageHistoryID});
    int ok = 0;
    int failures = 0;
    while (stored.next()) {
        const double cost = stored.value(1).toDouble();
        if (Near(cost, aTotal)) {
            ++ok;
        } else {
            ++failures;
            line += CrTab + QStringLiteral("DB: StorageHistoryID %1 Cost %2")
                                .arg(stored.value(0).toInt())
                                .arg(F(cost));
        }
    }
    Report(failures == 0, Tally(line, failures, ok));
}

void TInventoryWriteBack::LivestockEventCosts(int32_t aEventID, double aTotal)
{
    ++fCount;
    QString line = QStringLiteral("APPLYPRODUCT  EventID: %1 ").arg(aEventID);
    QSqlQuery& counts = Run(QStringLiteral("SELECT COUNT(*), MAX(\"Qty\") FROM \"ApplyProduct\" "
                                           "WHERE \"EventID\" = ?"),
                            {aEventID});
    const int individuals = counts.next() ? counts.value(0).toInt() : 0;
    const int mob = counts.value(1).toInt();
    counts.finish();
    // An event without treatment rows has nothing to carry the cost.
    if (individuals == 0) {
        Report(false,
               QStringLiteral("*** FAIL => ") + line + QStringLiteral("  ERROR: No records found"));
        return;
    }
    const int animals = mob >= 1 ? mob : individuals;
    line += QStringLiteral(" AnimalCount: %1").arg(animals);
    const double perHead = animals == 0 ? 0.0 : aTotal / animals;
    if (fUpdate) {
        Run(QStringLiteral("UPDATE \"ApplyProduct\" SET \"ProductCost\" = ?, \"TotalActivityCost\" "
                           "= ? + COALESCE(\"OtherCost\", 0) WHERE \"EventID\" = ?"),
            {perHead, perHead, aEventID});
        Report(true, line);
        return;
    }
    line += QStringLiteral(" ProductCost: %1").arg(F(perHead));
    QSqlQuery& stored = Run(QStringLiteral("SELECT \"AnimalID\", \"ProductCost\", \"OtherCost\", "
                                           "\"TotalActivityCost\" FROM \"ApplyProduct\" WHERE "
                                           "\"EventID\" = ?"),
                            {aEventID});
    int ok = 0;
    int failures = 0;
    while (stored.next()) {
        const double cost = stored.value(1).toDouble();
        const double other = stored.value(2).toDouble();
        const double total = stored.value(3).toDouble();
        if (Near(cost, perHead) && Near(total, other + perHead)) {
            ++ok;
        } else {
            ++failures;
            line += CrTab + QStringLiteral("DB: AnimalID %1 ProductCost %2 OtherCost %3 "
                                           "TotalActivityCost %4")
                                .arg(stored.value(0).toInt())
                                .arg(F(cost), F(other), F(total));
        }
    }
    Report(failures == 0, Tally(line, failures, ok));
}

void TInventoryWriteBack::BatchQuantities(const TInventoryEventTable& aTable)
{
    using TKey = std::tuple<int32_t, int32_t, QString, double>;
    std::map<TKey, double> batches;
    for (const TInventoryEvent& row : aTable.Rows())
        batches[TKey{row.StorageID, row.ProductID, row.BatchNumber, row.BatchExpiryDate.Value()}] +=
            row.Quantity;
    const int total = static_cast<int>(batches.size());
    int count = 0;
    for (const auto& [key, quantity] : batches) {
        const auto& [storage, product, batch, expiry] = key;
        ++count;
        QString line = QStringLiteral("STRBA  StorageID: %1 ProductID: %2 BatchNumber: \"%3\" "
                                      "ExpiryDate: %4 Quantity: %5")
                           .arg(storage)
                           .arg(product)
                           .arg(batch, InventoryShortDate(expiry), F(quantity));
        TInventoryWhere where(fDb);
        where.BatchKey(storage, product, batch, expiry);
        bool pass = true;
        if (fUpdate) {
            Run(QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ? WHERE %1").arg(where.Sql()),
                QVariantList{quantity} + where.Values());
        } else {
            QSqlQuery& stored =
                Run(QStringLiteral("SELECT \"Quantity\", \"Empty\" FROM \"StrBa\" WHERE %1")
                        .arg(where.Sql()),
                    where.Values());
            const bool found = stored.next();
            const double storedQuantity = found ? stored.value(0).toDouble() : 0.0;
            const bool empty = found && stored.value(1).toBool();
            stored.finish();
            const QString emptyText = empty ? QStringLiteral("True") : QStringLiteral("False");
            pass = found && (Near(storedQuantity, quantity) || empty);
            if (pass)
                line += QStringLiteral(" Empty=%1 => ok").arg(emptyText);
            else
                line = QStringLiteral("*** FAIL => ") + line +
                       QStringLiteral(" DB StrBa.Quantity %1, Empty=%2")
                           .arg(F(storedQuantity), emptyText);
        }
        if (fOnProgress)
            fOnProgress(count, total, pass, line);
    }
}
