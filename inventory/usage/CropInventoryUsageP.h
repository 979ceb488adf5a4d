#pragma once

// The usage model: the object through which a crop activity, a crop storage event or a
// livestock event takes input products from storage batches. It owns the usage data module and
// adds what is held in memory per product, the conversion between the product's unit and the
// record's, the cost figures, and the re-costing of later usages after a save.

#include "crops/inventory/CropInventoryI.h"
#include "inventory/usage/CropInventoryUsageD.h"

#include <memory>

class TInventoryUsage : public IInventoryUsage
{
public:
    // With aLoadAll every inventory event is loaded at once; without a database, the open
    // dataset's.
    static std::unique_ptr<TInventoryUsage>
    CreateUsageClass(TInventoryUsageType aUsageType, bool aLoadAll, TDbDatabase* aDB = nullptr);
    TInventoryUsage(TInventoryUsageType aUsageType, TDbDatabase* aDB);
    ~TInventoryUsage() override;
    TInventoryUsage(const TInventoryUsage&) = delete;
    TInventoryUsage& operator=(const TInventoryUsage&) = delete;

    TdmInventoryUsage& DataModule() { return *fDataAccess; }
    TInventoryUsageTable& Dataset() { return fDataAccess->mtblInventoryUsage(); }
    const std::vector<TFeedConstituent>& ConstituentsTable() const
    {
        return fDataAccess->mtblConstituents();
    }
    double QtyRequired() const { return fQtyRequired; }
    TInventoryUsageType UsageType() const { return fUsageType; }
    int32_t ProductID() const { return fProductID; }
    void SetProductID(int32_t aProductID) override;
    const QString& ProductName() const { return fProductName; }
    int32_t MainProductID() const { return fMainProductID; }
    void SetMainProductID(int32_t aProductID);
    bool MainProductUsed() const { return fDataAccess->MainProductUsed(); }
    bool IsInventoryRow() { return fDataAccess->CurrentRowIsInventoryRow(); }
    TDateTime EventDate() const { return fDataAccess->EventDate(); }
    void SetEventDate(TDateTime aDate) { fDataAccess->SetEventDate(aDate); }
    void SetEventDate(const QDateTime& aDate) override;
    bool Modified() const { return fDataAccess->GetUsageModifiedFlag(); }

    // Loading and what is held in memory.
    void LoadAll(int32_t aHistoryID) override;
    void Load(int32_t aProductID, int32_t aHistoryID, double aAppliedQty, int32_t aAppliedUnitID,
              int32_t aTargetUnitID);
    void LoadFromDisk(int32_t aProductID, int32_t aHistoryID);
    void LoadFromMemory(int32_t aProductID, int32_t aHistoryID);
    void SaveToMemory(int32_t aProductID);
    bool DeleteFromMemory(int32_t aProductID) override;
    void DeleteAllFromMemory() override;
    void SetLoadFromMemoryFlag(int32_t aProductID, bool aLoadFromMemory);
    void CancelAllChanges();
    void CancelAllChangesAndFlagDiskReload();
    void ResetAll();

    // Saving and deleting, inside the owner's own save or delete.
    void SaveToDisk(int32_t aHistoryID, TDateTime aActivityDate);
    void SaveToDisk(int32_t aHistoryID, const QDateTime& aEventDate) override;
    void DeleteFromDisk(int32_t aHistoryID);

    // Quantities and costs.
    double GetQtyTaken(int32_t aProductID);
    double GetQtyStillRequired(int32_t aProductID);
    double GetQtyTakenInTargetUnit(int32_t aProductID, int32_t aSourceUnitID,
                                   int32_t aTargetUnitID) override;
    double GetTotalCostPerUnit(int32_t aSourceUnitID, int32_t aTargetUnitID) override;
    double GetTotalProductCost();
    double GetMainProductCosts();
    double GetConstituentCosts();
    bool IsUsageDialogUsed(int32_t aProductID) override;
    QString GetPurchaseUnitStr(int32_t aProductID);
    QString GetMeasUnitStr(int32_t aMeasUnitID);
    double GetProductFeedmixQty(int32_t aProductID, int32_t aOutputMeasUnitID);
    std::unique_ptr<TmvIntegerSet> GetAllProductsUsed();

    // Feed mixes and pricing.
    void LoadFeedConstituents(int32_t aProductID, int32_t aHistoryID);
    void SetMainProduct() { fDataAccess->SetMainProduct(); }
    void AssignUsageFieldChangeEvents(bool aAssign)
    {
        fDataAccess->AssignUsageFieldChangeEvents(aAssign);
    }
    void SetUsageCostIgnoreDetails(int32_t aHistoryID, TInventoryUsageType aUsageType) override;
    void SetUsageFilter(const QString& aFilter, bool aFiltered) override;

    // Re-costing.
    void UpdateProductCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                            bool aNewActivity) override;
    // aProductsUpdated, when given, gets every product whose batches were re-costed.
    void UpdateDatabaseUsageCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                  TDateTime aFromDate, TmvIntegerSet* aProductsUpdated);
    void UpdateDatabaseUsageCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                  const QDateTime& aFromDate) override;

private:
    // q × Factor(source) ÷ Factor(target), unconverted when a factor is not above 0.
    double Convert(double aQuantity, int32_t aSourceUnitID, int32_t aTargetUnitID);
    QString UnitAbbrev(int32_t aMeasUnitID);

    std::unique_ptr<TdmInventoryUsage> fDataAccess;
    double fQtyRequired = 0;
    TInventoryUsageType fUsageType = iutUndefined;
    int32_t fProductID = 0;
    QString fProductName;
    int32_t fAppliedUnitID = 0;
    int32_t fTargetUnitID = 0;
    int32_t fMainProductID = -1;
};
