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
#include <memory>
#include <set>
#include <vector>

class TDbCachedQuery;
class TDbDatabase;
class TDbRowReader;
class TInventoryEventTable;

// A date in the locale's short date format; empty for none.
QString InventoryShortDate(TDateTime aDate);

class TInventoryWriteBack
{
public:
    // aOnProgress gets every record's line; without it aShowProgress gets the count.
    TInventoryWriteBack(TDbDatabase& aDb, bool aUpdate, TOnProgress aOnProgress,
                        std::function<void(int, int)> aShowProgress);
    ~TInventoryWriteBack();
    TInventoryWriteBack(const TInventoryWriteBack&) = delete;
    TInventoryWriteBack& operator=(const TInventoryWriteBack&) = delete;

    void SetTotal(int aTotal) { fTotal = aTotal; }
    // The products livestock events used without taking them from a storage.
    void LoadNonInventoryUsages();
    // Reads the product rows and activities, the treatment rows of the events and, to compare
    // them, the storage events, in a few statements for all the records to come.
    void LoadRecords(const std::set<int32_t>& aActivities, const std::set<int32_t>& aEvents,
                     const std::set<int32_t>& aStorageEvents);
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
    struct TProductRow
    {
        int32_t ProductID = 0;
        double TotalQuantity = 0;
        double ProductCost = 0;
        double CostPerUnit = 0;
        double CostPerHectare = 0;
    };
    struct TActivity
    {
        int32_t ActivityTypeID = 0;
        double Area = 0;
        double MachineryCost = 0;
        double LabourCost = 0;
        double WaterCost = 0;
        double ProductCost = 0;
        double ProductCostPerHectare = 0;
        double ActivityCost = 0;
        double CostPerHectare = 0;
        std::vector<TProductRow> Products;
    };
    // The activity's totals with this product cost, as the activity form sums them.
    struct TTotals
    {
        double ProductCostPerHectare = 0;
        double ActivityCost = 0;
        double CostPerHectare = 0;
    };
    static TTotals ActivityTotalsFor(const TActivity& aActivity, double aProductCost);
    struct TTreatment
    {
        int32_t AnimalID = 0;
        int32_t Qty = 0;
        double ProductCost = 0;
        double OtherCost = 0;
        double TotalActivityCost = 0;
    };

    QSqlQuery& Run(const QString& aSql, const QVariantList& aValues);
    // Runs a change, prepared once; embedded on the engine's own statement, which spares the
    // driver's work of every run.
    void Write(const QString& aSql, const QVariantList& aValues);
    // Runs the statement, whose condition "%1" becomes one on the column, for the ids a slice
    // at a time; the column is the statement's first.
    void ForEachRow(const char* aColumn, const QString& aSql, const std::set<int32_t>& aIDs,
                    const std::function<void(const TDbRowReader&)>& aRow);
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
    std::map<int32_t, TActivity> fActivities;
    std::map<int32_t, std::vector<TTreatment>> fTreatments;
    std::map<int32_t, std::vector<double>> fStorageCosts;
    std::map<QString, QSqlQuery> fStatements;
    std::map<QString, std::unique_ptr<TDbCachedQuery>> fEngineStatements;
};
