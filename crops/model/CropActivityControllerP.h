#pragma once

// The activity controller: the calculations over the activity store's memory tables (spray
// mixes, product quantities and costs, machinery and labour from templates, totals, yields and
// water use), the paddocks and seasons of the activity being edited, and the store's deletes.
// One instance, owned by the activity store; everything runs on the user-interface thread.

#include "core/signals/mvUncounted.h"
#include "crops/model/CropTreeActivityI.h"
#include "crops/model/CropTypesX.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TdmCropActivity;
class TMeasurementUnits;
class TNewSignalClient;
class IQvLogWrite;
class IDbDataSet;
class TDbTable;
class TMvMemTable;
class ICropActivityOpenForm;
class ICropCalcForm;
class TCropUnits;
enum class TCropCalcFormKind : uint8_t;
class TMvTreeNode;
class TMvTreeView;

// The seasons of the first ticked paddock, which the activity takes.
struct TCropSeasonBlock
{
    int32_t SeasonID = 0;
    double SeasonPercent = 0;
    double OwnerShare = 0;
    int32_t OtherSeasonID = 0;
    double OtherSeasonPercent = 0;
    double OtherSeasonOwnerShare = 0;
};

// A location tree node carried by the controller's signals; the node is the tree's.
class TCropTreeNodeSignal : public TUncountedInterfacedObject
{
public:
    explicit TCropTreeNodeSignal(TMvTreeNode* aNode)
        : Node(aNode)
    {}
    QV_CLASS_NAME(TCropTreeNodeSignal)
    TMvTreeNode* Node = nullptr;
};

class TActivityHistoryController : public ICropTreeActivity
{
public:
    // The logger receives the warnings of the calculations; without one they go to the system
    // log. The signal client is the store's.
    TActivityHistoryController(TdmCropActivity& aStore, TMeasurementUnits& aMeasUnits,
                               std::shared_ptr<IQvLogWrite> aLogger, TNewSignalClient& aSignals);
    ~TActivityHistoryController() override;
    TActivityHistoryController(const TActivityHistoryController&) = delete;
    TActivityHistoryController& operator=(const TActivityHistoryController&) = delete;

    TdmCropActivity& Store() const { return fStore; }
    TMeasurementUnits& MeasUnits() const { return fMeasUnits; }
    TNewSignalClient& Signals() const { return fSignals; }
    // Writes a warning to the logger.
    void LogWarning(const QString& aText) const;

    // The form in the main window's centre panel, when it answers the controller's questions;
    // not owned.
    ICropActivityOpenForm* OpenForm() const { return fOpenForm; }
    void SetOpenForm(ICropActivityOpenForm* aForm) { fOpenForm = aForm; }

    // --- state the forms set -----------------------------------------------------------------
    bool SkipPaddockToggles() const { return fSkipPaddockToggles; }
    void SetSkipPaddockToggles(bool aValue) { fSkipPaddockToggles = aValue; }
    double RatePerFactor() const { return fRatePerFactor; }
    void SetRatePerFactor(double aValue) { fRatePerFactor = aValue; }
    const TCropSeasonBlock& SeasonBlock() const { return fSeasonBlock; }
    void SetSeasonBlock(const TCropSeasonBlock& aValue) { fSeasonBlock = aValue; }
    bool SeasonsSet() const override { return fSeasonsSet; }
    void SetSeasonsSet(bool aValue) override { fSeasonsSet = aValue; }
    bool InventoryUsageReset() const { return fInventoryUsageReset; }
    void SetInventoryUsageReset(bool aValue) { fInventoryUsageReset = aValue; }
    bool ReopenForReallocation() const { return fReopenForReallocation; }
    void SetReopenForReallocation(bool aValue) { fReopenForReallocation = aValue; }
    bool SuppressTotals() const { return fSuppressTotals; }
    void SetSuppressTotals(bool aValue) { fSuppressTotals = aValue; }
    bool SuppressAreaMessage() const { return fSuppressAreaMessage; }
    void SetSuppressAreaMessage(bool aValue) { fSuppressAreaMessage = aValue; }
    // The open form's activity list (a setup table with ActivityID, MachineryCost and
    // LabourCost); not owned.
    IDbDataSet* ActivityLookupTable() const { return fActivityLookupTable; }
    void SetActivityLookupTable(IDbDataSet* aTable) { fActivityLookupTable = aTable; }
    int32_t FirstPaddockPlantingType() const { return fFirstPaddockPlantingType; }
    void SetFirstPaddockPlantingType(int32_t aValue) { fFirstPaddockPlantingType = aValue; }
    int32_t FirstPaddock() const { return fFirstPaddock; }
    void SetFirstPaddock(int32_t aValue) { fFirstPaddock = aValue; }
    bool IgnoreTreeSignals() const { return fIgnoreTreeSignals; }
    void SetIgnoreTreeSignals(bool aValue) { fIgnoreTreeSignals = aValue; }
    bool Busy() const { return fBusy; }
    void SetBusy(bool aValue) { fBusy = aValue; }
    int32_t SplitNewActivity() const { return fSplitNewActivity; }
    void SetSplitNewActivity(int32_t aValue) { fSplitNewActivity = aValue; }
    int32_t SplitSourceActivity() const { return fSplitSourceActivity; }
    void SetSplitSourceActivity(int32_t aValue) { fSplitSourceActivity = aValue; }
    double SplitKeptArea() const { return fSplitKeptArea; }
    void SetSplitKeptArea(double aValue) { fSplitKeptArea = aValue; }
    double SplitAreaBefore() const { return fSplitAreaBefore; }
    void SetSplitAreaBefore(double aValue) { fSplitAreaBefore = aValue; }

    // Spray mix, products, costs, templates, totals
    // Which way each figure is worked out follows the changed-field registers of the store,
    // whose field-change handlers run these calculations.
    void ConnectCalculations();

    // The spray row: the register's entry applied, then, when it changed the water or the
    // band, every product row.
    void RecalculateSpray(TMvMemTable* aSpray, TMvMemTable* aProducts, TDbTable* aCostSource,
                          TDbTable* aUnits, TDbTable* aLookup);
    void RecalculateSprayForForm();
    // The current row of aProducts from its rate, or from its share of the water.
    void RecalculateRateRow(TMvMemTable& aProducts, TDbTable* aCostSource, TDbTable* aLookup,
                            const QString& aUnitText, double aRate, double aRatePerFactor,
                            double aWaterRate, double aBandFraction, double aTotalWater,
                            double aArea, bool aBandChanged);
    void RecalculateDominantRow(TMvMemTable& aProducts, TDbTable* aCostSource,
                                const QString& aUnitText, double aWaterPercent, double aArea,
                                double aRatePerFactor, double aWaterRate, double aBandFraction);
    void RefreshSprayAndProductsForArea(double aArea);

    void RecalculateProductRowForForm(bool aCostOnly);
    // The current product row from the field named in the product register.
    void RecalculateProductRow(TMvMemTable* aSpray, TMvMemTable& aProducts, TDbTable* aCostSource,
                               TDbTable* aUnits, TDbTable* aLookup);
    void RecalculateProductCost(TMvMemTable& aProducts, TDbTable* aCostSource);
    void UpdateProductCostOnBandChanged(TMvMemTable& aProducts, TDbTable* aLookup);
    void ResetInventoryUsage(int32_t aProductID);
    // A cost per purchase unit as a cost per default-rate unit.
    double ConvertDefaultRateCost(int32_t aPurchaseUnitID, int32_t aDefRateUnitID, double aCost);
    void CopyRecommendationToActivity(int32_t aRecommendationID);
    void ApplyRecommendationProduct();
    // The activity's ProductCost (and per hectare, and its totals) from its product rows.
    void SumProductCost(TMvMemTable& aProducts);
    // The change handler of the product rows' fields.
    void ProductFieldChange(const QString& aField);

    void ApplyActivityTemplates(int32_t aActivityID);
    void LoadMachineryTemplate(int32_t aActivityID);
    void LoadLabourTemplate(int32_t aActivityID);
    void LoadTestListTemplate();
    void LoadMonitoringTemplate();
    void ApplyRecommendationTemplate();
    void MachineryCostsChanged();
    void LabourCostsChanged();
    void FillLabourHoursFromMachinery();
    void ClearHourMeters();
    void ClearMachineryRows();
    void ClearLabourRows();
    static bool LabourRowHasRates(IDbDataSet& aLabour);
    static bool MachineryRowHasMachine(IDbDataSet& aMachinery);
    static double SumField(const QString& aField, IDbDataSet* aDataSet);

    void RecalculateActivityTotals();
    void UpdateActivityCostPerHectare();
    void ActivityCostFromPerHectare();
    void SetActivityCostFromRows(const QString& aActivityField, const QString& aDetailField,
                                 IDbDataSet* aRows);
    // An activity cost field := the sum, with its per-hectare figure, then the totals.
    void PutActivityCost(const QString& aActivityField, double aSum);
    void ProductCostChanged();
    // Runs the change of the field named in the cost register, then the totals.
    void CostFieldChanged();
    double SumPaddockAreas();
    void RecalculateActivityArea();
    // Everything that follows from a new ActivityArea; hours are rescaled by the new area over
    // aAreaBefore, the area the activity had before this change.
    void ActivityAreaChanged(double aAreaBefore);
    void RecalculateYieldPerHectare();
    void YieldChanged();
    void PaddockYieldChanged();
    void RecalculateWaterPerHectare(bool aResetMeters);
    void ResetWaterMeters(bool aKeepRows);
    // The water use index form's two results from the field named in the water use register.
    void UpdateWaterUseIndex();

private:
    // The tables a spray or product calculation works on.
    struct TCalcSet
    {
        TMvMemTable* Spray = nullptr;
        TMvMemTable* Products = nullptr;
        TDbTable* CostSource = nullptr;
        TDbTable* Units = nullptr;
        TDbTable* Lookup = nullptr;
    };
    ICropCalcForm* CalcForm() const;
    TCropCalcFormKind FormKind() const;
    bool FormHasProductGrids() const;
    TCalcSet ResolveForForm() const;
    int32_t ActivityTypeID() const;
    double ActivityArea() const;
    TDbTable* FormLookup() const;
    TMvMemTable* TypeSprayTable() const;
    TMvMemTable* TypeProductTable() const;
    // The product row's unit text: the abbreviation of the default rate's unit, "l" as "L".
    static QString UnitText(TDbTable* aUnits, int32_t aUnitID, bool* aFound = nullptr);
    void ApplyYieldFormula(const QString& aName);
    std::shared_ptr<const TCropUnits> fCropUnits;

public:
    // The dataset's hectare and litre, read once.
    const TCropUnits& CropUnits();

    // --- the store's links and deletes -------------------------------------------------------
    // Links the seventeen detail tables to the current activity, or (aUnlink) shows all rows.
    void SetHistoryMasterLinks(bool aUnlink);
    // Deletes the activity with its detail rows (monitoring rows stay), its previous-action
    // links and contractor links, and saves. Every detail table is checked first: when the
    // activity is missing, or a table's rows from its current one on belong to another
    // activity, nothing changes and the answer is false. The deletes are one memory and one
    // database transaction: when the database refuses, the memory tables and the dataset stay
    // as they were and the failure is raised again. aDeleted is called after a delete.
    bool DeleteActivity(int32_t aActivityHistoryID, const std::function<void()>& aDeleted = {});
    void DeleteContractorLinks(int32_t aActivityHistoryID);
    // When the activity is no longer in aAH, deletes its paddock rows from aPAH.
    void DeleteOrphanPaddockRows(TDbTable* aAH, TDbTable* aPAH, int32_t aActivityHistoryID);
    // One above both the highest key in the database and the table's counter, so that no
    // number is given twice.
    int32_t NextActivityHistoryID();
    int32_t NextDeliveryID();

    // Moves the activity table to the activity; false when it is not there.
    bool LocateActivity(int32_t aActivityHistoryID);

    // --- paddocks and seasons ---------------------------------------------------------------
    // The activity-history row is being edited.
    bool ActivityHistoryEditing() override;
    // Handles a crop signal, then announces "fTCTCS" with the key as its text.
    void SendActivitySignal(const QString& aKey, const QString& aText, TMvTreeNode* aNode,
                            int32_t aUserInfo) override;
    void HandleActivitySignal(const QString& aKey, TMvTreeNode* aNode, int32_t aUserInfo,
                              const QString& aText);
    // Adds, restores or removes the paddock row of a tickable paddock node after its tick.
    void TogglePaddock(TMvTreeNode* aNode);
    // The activity's paddock rows made again from the ticked, open paddocks of the tree.
    void RebuildPaddocksFromTree(TMvTreeView& aTree);
    void ClearPaddockFlags();
    void FirstPaddockTicked(int32_t aPaddockID) override;
    void LoadSeasonsForPaddock(int32_t aPaddockID);
    void WriteSeasonsToActivity();
    void ShowSeasonSplitForPaddock(int32_t aPaddockID);
    void LoadSeasonsFromActivity();
    bool SameSeasonsAsFirstPaddock(int32_t aPaddockID) override;
    bool PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID) override;
    bool CanTickPaddock(int32_t aPaddockID) override;
    // True when no owner share is needed, or the owner-share dialog was confirmed.
    bool CheckSeasonOwnerShares();
    // Shows the owner-share dialog; true when it closed with OK. Without one, the shares
    // cannot be confirmed.
    void SetOnAskOwnerShares(std::function<bool()> aAsk) { fAskOwnerShares = std::move(aAsk); }
    int32_t GetPaddockPlantingType(int32_t aPaddockID, int32_t aSeasonID, int32_t aOtherSeasonID);
    // Replaces the activity's growth-stage rows by the stages of its products' varieties.
    void GenerateGrowthStages(int32_t aActivityHistoryID);

    // --- splitting and copying activities ---------------------------------------------------
    // Splits and copies run inside the caller's database transaction and never end it; their
    // own saves take a memory transaction of their own, so a rollback by the caller gives the
    // memory tables back as they were before.
    // Whether a paddock row of the current activity was stored and is unticked in this edit.
    bool HasOrphanPaddocks();
    // Moves the current activity's orphan paddocks into a new activity that carries the stored
    // details of the activity scaled to the orphans' share of its area, every copied row under
    // a key of its own. The working activity is saved without the orphans; the new activity's
    // rows are pending changes of the memory tables.
    void SplitOrphanPaddocks();
    // Splits the paddocks listed in aPaddocks (field PaddockID) off the activity into a new one
    // and puts the activity on its first remaining paddock's season. False (logged) when the
    // activity or that paddock is not found.
    bool CopyActivity(int32_t aActivityHistoryID, IDbDataSet& aPaddocks);
    // Moves the old season's activities on the paddocks to the new season; an activity that
    // also covers paddocks which stay is split, a copy keeping those in the old season.
    void AdjustActivitiesForChangedSeason(int32_t aOldSeasonID, int32_t aNewSeasonID,
                                          const std::vector<TCropTickedNode>& aPaddocks);

private:
    friend class TdmCropActivity;
    struct TPaddockKeys
    {
        int32_t PropertyID = 0;
        int32_t ParentPaddockID = 0;
        int32_t PaddockID = 0;
    };
    void PaddockTicked(const TPaddockKeys& aKeys);
    void PaddockUnticked(const TPaddockKeys& aKeys);
    void AddPaddockRow(const TPaddockKeys& aKeys);
    // The paddock-yield rows the paddock row lacks, one per produce item.
    void AddPaddockYieldRows();
    void DeletePaddockYieldRows(const QVariant& aPadActHistID);
    // Writes activity fields whether or not the activity is being edited.
    void ChangeActivity(const std::function<void()>& aChange);
    void Announce(const QString& aKey, const QString& aText, TMvTreeNode* aNode, int32_t aUserInfo);

    // The key of aTable's last row in the order of aIndex, or the counter when higher, plus 1.
    int32_t NextKey(TDbTable& aTable, const QString& aField);
    // Where the activity's rows of a detail table begin and whether they alone follow the
    // cursor's row: the table's cursor is left where it was.
    bool OnlyActivityRowsFollow(TMvMemTable& aTable, int32_t aActivityHistoryID) const;
    void CopyOrphansToNewActivity();
    // The activity's stored rows in the copy tables, renumbered and scaled for the new activity.
    void LoadCopyTables(int32_t aSourceID);
    void RekeyCopyTables(int32_t aNewID);
    // Answers the share of the stored area that moved; 0 when nothing was scaled.
    double ScaleCopyToOrphanArea();
    // The source's deliveries and yields reduced to the share of the stored area it keeps.
    void KeepSourceShare(int32_t aSourceID, double aKept);
    void CopyPreviousActivityLink(int32_t aNewID);
    void FinishWorkingPaddocks(int32_t aSourceID);
    void MergeCopyIntoWorking();
    void EmptyCopyTables();
    // Saves the history tables under a memory transaction of the save's own.
    void SaveInOwnTransaction();

    TdmCropActivity& fStore;
    TMeasurementUnits& fMeasUnits;
    std::shared_ptr<IQvLogWrite> fLogger;
    TNewSignalClient& fSignals;
    ICropActivityOpenForm* fOpenForm = nullptr;
    std::function<bool()> fAskOwnerShares;

    bool fSkipPaddockToggles = false;
    double fRatePerFactor = 0;
    TCropSeasonBlock fSeasonBlock;
    bool fSeasonsSet = false;
    bool fInventoryUsageReset = false;
    bool fReopenForReallocation = false;
    bool fSuppressTotals = false;
    bool fSuppressAreaMessage = false;
    IDbDataSet* fActivityLookupTable = nullptr;
    int32_t fFirstPaddockPlantingType = 0;
    int32_t fFirstPaddock = 0;
    bool fIgnoreTreeSignals = false;
    bool fBusy = false;
    int32_t fSplitNewActivity = 0;
    int32_t fSplitSourceActivity = 0;
    double fSplitKeptArea = 0;
    double fSplitAreaBefore = 0;
};
