#pragma once

// The writers of the usage-cost write-back: each handles one record (a crop activity's product
// rows and its totals, a storage event, a livestock event's treatment rows, a batch's quantity),
// writes it in update mode or compares it in check mode, and reports the record with its line.

#include "core/base/MvDateTime.h"
#include "crops/model/CropTypesX.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

class TDbDatabase;
class TInventoryEventTable;

// A date in the locale's short date format; empty for none.
QString InventoryShortDate(TDateTime aDate);

class TInventoryWriteBack
{
public:
    // aOnProgress gets every record's line; without it aShowProgress gets the count.
    TInventoryWriteBack(TDbDatabase& aDb, bool aUpdate, TOnProgress aOnProgress,
                        std::function<void(int, int)> aShowProgress);

    void SetTotal(int aTotal) { fTotal = aTotal; }
    // The products livestock events used without taking them from a storage.
    void LoadNonInventoryUsages();
    double NonInventoryCost(int32_t aEventID) const { return fNonInventoryCosts.value(aEventID); }

    // Each counts one record and reports it.
    void ActivityProductCosts(int32_t aActivityID, int32_t aProductID, double aTotal);
    void StorageEventCost(int32_t aStorageHistoryID, double aTotal);
    void LivestockEventCosts(int32_t aEventID, double aTotal);
    void ActivityTotals(const std::set<int32_t>& aActivities);
    // Counts of their own: one per batch of the table.
    void BatchQuantities(const TInventoryEventTable& aTable);
    // Counts a record that was passed over, without a line.
    void Skip();

private:
    QSqlQuery& Run(const QString& aSql, const QVariantList& aValues);
    void Report(bool aPass, const QString& aLine);
    // The end of a check over several rows: " => ok (n)", or the failure count in front.
    static QString Tally(const QString& aLine, int aFailures, int aOk);

    TDbDatabase& fDb;
    bool fUpdate;
    TOnProgress fOnProgress;
    std::function<void(int, int)> fShowProgress;
    int fCount = 0;
    int fTotal = 0;
    QHash<int32_t, double> fNonInventoryCosts;
    std::map<QString, QSqlQuery> fStatements;
};
