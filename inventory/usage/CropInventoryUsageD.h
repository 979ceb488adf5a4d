#pragma once

// The usage data module: in memory, one row per available batch of a product and per batch a
// usage already took from, the quantity still available kept consistent while the user types,
// every row priced at its batch's moving average at the event date, and the result written to
// the batch-usage and batch tables when the using record is saved. It also holds the recipe of
// a feed mix. Only the usage model (CropInventoryUsageP) calls it.

#include "core/base/MvDateTime.h"
#include "crops/model/CropTypesX.h"
#include "inventory/usage/CropInventoryUsageTable.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TCropInventory;
class TDbDatabase;
class TNewSignalClient;
class TmvIntegerSet;

// One constituent of a feed mix.
struct TFeedConstituent
{
    int32_t ID = 0;
    QString ProductName;
    QString CropType;
    double QtyRequiredPerMix = 0;
    int32_t MeasUnitID = 0;
    int32_t PurchaseUnitID = 0;

    // The crop type when it is not blank, else the product's name.
    QString Name() const;
};

struct TEditedProduct
{
    bool LoadFromMemory = false;
    bool UsageModified = false;
};

// The StrBaH column that names the using record; empty for iutUndefined.
QString UsageHistoryColumn(TInventoryUsageType aUsageType);

class TdmInventoryUsage
{
public:
    // Without a database, the open dataset's.
    explicit TdmInventoryUsage(TDbDatabase* aDB = nullptr);
    ~TdmInventoryUsage();
    TdmInventoryUsage(const TdmInventoryUsage&) = delete;
    TdmInventoryUsage& operator=(const TdmInventoryUsage&) = delete;

    TDbDatabase& Database() const { return fDB; }
    TInventoryUsageTable& mtblInventoryUsage() { return fUsage; }
    const std::vector<TInventoryUsageRow>& mtblInventoryUsageLastSaved() const
    {
        return fLastSaved;
    }
    const std::vector<TFeedConstituent>& mtblConstituents() const { return fConstituents; }
    const std::map<int32_t, TEditedProduct>& mtblEditedProducts() const { return fEdited; }
    TCropInventory& MainInventory() { return *fCropInventory; }

    double OldQtyTakenValue() const { return fOldQtyTakenValue; }
    int32_t ProductID() const { return fProductID; }
    void SetProductID(int32_t aValue) { fProductID = aValue; }
    int32_t MainProductID() const { return fMainProductID; }
    void SetMainProductID(int32_t aValue) { fMainProductID = aValue; }
    bool MainProductUsed() const { return fMainProductUsed; }
    TDateTime EventDate() const { return fEventDate; }
    // Re-derives the expiry status of the rows; spoiled rows stay spoiled.
    void SetEventDate(TDateTime aValue);
    bool InventoryRecordsLoaded() const { return fInventoryRecordsLoaded; }
    bool CurrentRowIsInventoryRow();

    // Loads.
    void LoadUsageNoHistory(int32_t aProductID, int32_t aHistoryID, TInventoryUsageType aUsageType);
    void LoadUsageForID(int32_t aProductID, int32_t aHistoryID, TInventoryUsageType aUsageType);
    void LoadAllUsageToMemtable(int32_t aHistoryID, TInventoryUsageType aUsageType);
    void AdjustQtyAvailFromHistory(int32_t aHistoryID, TInventoryUsageType aUsageType);
    bool DeleteUsageFromMemtable(int32_t aProductID);
    bool DeleteAllUsageFromMemtable();

    // The database.
    void SaveUsageToDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType,
                             TDateTime aActivityDate);
    void DeleteUsageFromDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType);
    void UpdateDateToDatabase(int32_t aHistoryID, TInventoryUsageType aUsageType,
                              TDateTime aActivityDate);

    // Feed mixes and products.
    void LoadConstituentsForFeed(int32_t aProductID, int32_t aHistoryID,
                                 TInventoryUsageType aUsageType);
    double GetProductFeedmixQty(int32_t aProductID, int32_t aOutputMeasUnitID);
    QString GetProductName(int32_t aProductID);
    int32_t GetProductType(int32_t aProductID);
    int32_t GetPurchaseUnitID(int32_t aProductID);
    // The unit's factor; 0 for a unit that is not there.
    double UnitFactor(int32_t aMeasUnitID);
    // The unit's abbreviation; none for a unit that is not there.
    std::optional<QString> UnitAbbrev(int32_t aMeasUnitID);

    // Costs over the rows of the filter text, whatever the table's own filter.
    double AddCosts(const QString& aFilter);
    void ClearMainProductCosts(int32_t aMainProductID);
    void ClearConstituentProductCosts(int32_t aMainProductID);
    void SetMainProduct();
    void SetUsageCostIgnoreDetails(int32_t aHistoryID, TInventoryUsageType aUsageType);

    // The inventory events of the facade.
    void LoadInventoryRecords();
    bool ProductInventoryRecordsNotYetLoaded(int32_t aProductID) const;
    void MarkProductInventoryRecordsAsLoaded(int32_t aProductID, bool aLoaded);
    void MarkAllProductInventoryRecordsAsUnloaded();

    // The edited-products flags; aProductID 0 or less is every listed product.
    void UpdateProductLoadFlag(int32_t aProductID, bool aLoadFromMemory);
    void UpdateProductModifiedFlag(int32_t aProductID, bool aModified);
    bool GetProductLoadFlag(int32_t aProductID) const;
    bool GetUsageModifiedFlag() const;

    void StoreMostRecentChanges();
    void RevertToMostRecentChanges();
    void AssignUsageFieldChangeEvents(bool aAssign);
    void ResetAll();

    // The usage table's handlers.
    void mtblInventoryUsageAfterInsert();
    void mtblInventoryUsageBeforeEdit();
    void mtblInventoryUsageBeforePost();
    void mtblInventoryUsageAfterPost();
    void UsageFieldChange(TUsageField aField);

private:
    struct TSourceRow;
    void AttachLoadHandlers();
    void AttachRowHandlers();
    void MergeRows(const std::vector<TSourceRow>& aRows);
    std::vector<TSourceRow> ReadAvailableBatches(int32_t aProductID);
    std::vector<TSourceRow> ReadUsageRows(int32_t aProductID, int32_t aHistoryID,
                                          TInventoryUsageType aUsageType);
    template <typename TEach> void ForEachFlag(int32_t aProductID, TEach aEach);
    void ApplyTyping(TUsageField aField);
    void ClearTaken(bool aMainProduct, int32_t aMainProductID);

    TDbDatabase& fDB;
    TInventoryUsageTable fUsage;
    std::vector<TInventoryUsageRow> fLastSaved;
    std::vector<TFeedConstituent> fConstituents;
    std::map<int32_t, TEditedProduct> fEdited;
    std::unique_ptr<TCropInventory> fCropInventory;
    std::unique_ptr<TmvIntegerSet> fProductsLoaded;
    std::unique_ptr<TNewSignalClient> fSignals;

    double fOldQtyTakenValue = 0;
    int32_t fProductID = 0;
    bool fMainProductUsed = false;
    int32_t fMainProductID = -1;
    TDateTime fEventDate;
    int32_t fIgnoreUsageID = -1;
    TInventoryUsageType fIgnoreUsageType = iutUndefined;
    bool fInventoryRecordsLoaded = false;
};
