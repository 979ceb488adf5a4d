#pragma once

// The open dataset's crop activity history, held in memory while activities are edited: one
// memory table per history table, each with a database mirror and a delta handler that writes
// its changes back. Activity forms change only the memory tables, inside a memory transaction;
// a save writes every table's changes in one database transaction, a cancel rolls the memory
// tables back. The module also holds the lookup tables and queries the calculations read, the
// changed-field registers through which forms tell the calculations which field the user is
// editing, and the activity controller that does the calculations.

#include "crops/model/CropTypesX.h"
#include "database/access/MvNexusDB.h"
#include "database/memtable/MvMemTable.h"
#include "database/memtable/mvMemtableDeltaHandler.h"
#include "ui/controls/MvDataSource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TActivityHistoryController;
class TMeasurementUnits;
class TNewSignalClient;
class IQvLogWrite;

// A database table that shows only the rows of its index's leading fields equal to the fields
// of a master's current record; it follows the master through the master's data source.
struct TCropDetailLink
{
    TDbTable* Detail = nullptr;
    IDbDataSet* Master = nullptr;
    QStringList MasterFields;
    // Sets the detail's range to the master's values (no rows while the master has none).
    void Apply() const;
};

// How the to-do list's worksheets are printed: chosen in its print selection, read by the
// worksheet report.
struct TCropToDoPrintSettings
{
    bool IncludeTankMixes = false;
};

class TdmCropActivity
{
public:
    // On the database provider's database when none is given; opens every database table and
    // gives each memory table its delta handler. Raises when a table is missing.
    explicit TdmCropActivity(TDbDatabase* aDatabase = nullptr,
                             std::shared_ptr<IQvLogWrite> aLogger = nullptr);
    ~TdmCropActivity();
    TdmCropActivity(const TdmCropActivity&) = delete;
    TdmCropActivity& operator=(const TdmCropActivity&) = delete;

    TDbDatabase& Database() const { return fDb; }
    TActivityHistoryController& Controller() const { return *fController; }
    TNewSignalClient& SignalClient() const { return *sigCropActivity; }

    // --- the memory tables, their data sources and database mirrors ---------------------------
    TMvMemTable tblActivityHistory;
    TMvMemTable tblActivityMonitoringHistory;
    TMvMemTable tblActivitySpray;
    TMvMemTable tblActivityTestListHistory;
    TMvMemTable tblActivityWeather;
    TMvMemTable tblDelivery;
    TMvMemTable tblDeliveryUserDefined;
    TMvMemTable tblGrowthStagesHistory;
    TMvMemTable tblLabourCostHistory;
    TMvMemTable tblMachineryCostHistory;
    TMvMemTable tblPadActHist;
    TMvMemTable tblPaddockYield;
    TMvMemTable tblProductHistory;
    TMvMemTable tblRecomProductsHistory;
    TMvMemTable tblRecomSprayHistory;
    TMvMemTable tblWaterMeterHistory;
    TMvMemTable tblWaterUse;
    TMvMemTable tblYieldHistory;
    // Kept in memory only: never filled from or written to the database here.
    TMvMemTable tblStorageBatchHistory;

    TMvDataSource dsActivityHistory;
    TMvDataSource dsActivityMonitoringHistory;
    TMvDataSource dsActivitySpray;
    TMvDataSource dsActivityTestListHistory;
    TMvDataSource dsActivityWeather;
    TMvDataSource dsDelivery;
    TMvDataSource dsDeliveryUserDefined;
    TMvDataSource dsGrowthStagesHistory;
    TMvDataSource dsLabourCostHistory;
    TMvDataSource dsMachineryCostHistory;
    TMvDataSource dsPadActHist;
    TMvDataSource dsPaddockYield;
    TMvDataSource dsProductHistory;
    TMvDataSource dsRecomProductsHistory;
    TMvDataSource dsRecomSprayHistory;
    TMvDataSource dsWaterMeterHistory;
    TMvDataSource dsWaterUse;
    TMvDataSource dsYieldHistory;

    TMvTable tblActivityHistoryDB;
    TMvTable tblActivityMonitoringHistoryDB;
    TMvTable tblActivitySprayDB;
    TMvTable tblActivityTestListHistoryDB;
    TMvTable tblActivityWeatherDB;
    TMvTable tblDeliveryDB;
    TMvTable tblDeliveryUserDefinedDB;
    TMvTable tblGrowthStagesHistoryDB;
    TMvTable tblLabourCostHistoryDB;
    TMvTable tblMachineryCostHistoryDB;
    TMvTable tblPadActHistDB;
    TMvTable tblPaddockYieldDB;
    TMvTable tblProductHistoryDB;
    TMvTable tblRecomProductsHistoryDB;
    TMvTable tblRecomSprayHistoryDB;
    TMvTable tblWaterMeterHistoryDB;
    TMvTable tblWaterUseDB;
    TMvTable tblYieldHistoryDB;

    // --- lookup tables the calculations read ---------------------------------------------------
    TMvTable tblPaddock;
    TMvTable tblMeasUnit; // detail of dsPaddock on TotalAreaUnitID
    TMvTable tblMeasUnitWaterCost;
    TMvTable tblPurUnit;
    TMvTable ltMeasUnit;
    TMvTable ltMeasUnitLabCost;
    TMvTable tblLabourCosts; // detail of dsActivityHistory on ActivityID
    TMvTable ltLabourCosts;
    TMvTable tblMachineryCosts;        // detail of dsActivityHistory on ActivityID
    TMvTable tblActivityTestList;      // detail of dsActivityHistory on ActivityID
    TMvTable tblActivityMonitoring;    // detail of dsActivityHistory on ActivityID
    TMvTable tblActivityRecomProducts; // detail of dsActivityHistory on ActivityID
    TMvTable tblActivityRecomSpray;    // detail of dsActivityHistory on ActivityID
    TMvTable tblProduct;
    TMvTable tblRecomProduct;
    TMvTable ltProduct;
    TMvTable tblStorageBatch;
    TMvTable tblStorageHistory;
    TMvTable tblYieldType;
    TMvTable tblLFSClient;
    TMvTable tblLFSMachinery;
    TMvTable tblProperty; // detail of dsPadActHist on PropertyID
    TMvTable tblCropSeasonPaddock;
    TMvTable tblCropSeasons; // detail of dsCropSeasonsPaddock on SeasonID
    TMvTable tblCropSeasonsTv;
    TMvTable tblCropSeasonsNotMastered;
    TMvTable tblActivityHistoryTv;
    TMvTable tblGetNextActHistID;
    TMvTable tblGetNextDeliveryID;
    TMvTable tblActivityActPrevAction;
    TMvTable tblActivityActPrevPrevious; // detail of dsActivityHistory on ActivityHistoryID
    TMvTable tblActivityActPrevNext;     // detail of dsActivityHistory on ActivityHistoryID
    TMvTable ltActivityHistoryActPrevActionPrevious;
    TMvTable ltActivityHistoryActPrevActionNext;
    TMvTable tblWaterStorageMeters; // detail of dsActivityHistory on WaterStorageID
    TMvTable tblStorage;            // detail of dsActivityHistory on WaterStorageID
    TMvTable tblPaddockAreaUpdate;

    TMvDataSource dsPaddock;
    TMvDataSource dsCropSeasonPaddock;
    TMvDataSource dsActivityActPrevPrevious;
    TMvDataSource dsActivityActPrevNext;

    TMvQuery qryDelete;
    TMvQuery qryRecommendationSpray;
    TMvQuery qryRecommendationProducts;
    TMvQuery qryActsToSplit;
    TMvQuery qrySeasonChangeCheck;
    TMvQuery qryActivityPaddocksList;
    TMvQuery qryPaddockInAct;
    TMvQuery qryPaddockPlanting;
    TMvMemTable mtActsToSplit;

    // --- the copy set of the orphan-paddock split --------------------------------------------
    TMvMemTable mtblActivityHistory;
    TMvMemTable mtblActivityMonitoringHistory;
    TMvMemTable mtblActivitySpray;
    TMvMemTable mtblActivityTestListHistory;
    TMvMemTable mtblActivityWeather;
    TMvMemTable mtblDelivery;
    TMvMemTable mtblDeliveryUserDefined;
    TMvMemTable mtblLabourCostHistory;
    TMvMemTable mtblMachineryCostHistory;
    TMvMemTable mtblPadActHist;
    TMvMemTable mtblProductHistory;
    TMvMemTable mtblRecomProductsHistory;
    TMvMemTable mtblRecomSprayHistory;
    TMvMemTable mtblStorageBatchHistory;
    TMvMemTable mtblWaterMeterHistory;
    TMvMemTable mtblGrowthStagesHistory;
    TMvMemTable mtblYieldHistory;
    TMvMemTable mtblPaddockYield;
    TMvMemTable mtblWaterUse;
    TMvTable tbl_ActivityHistory;
    TMvTable tbl_ActivityMonitoringHistory;
    TMvTable tbl_ActivitySpray;
    TMvTable tbl_ActivityTestListHistory;
    TMvTable tbl_ActivityWeather;
    TMvTable tbl_Delivery;
    TMvTable tbl_DeliveryUserDefined;
    TMvTable tbl_LabourCostHistory;
    TMvTable tbl_MachineryCostHistory;
    TMvTable tbl_PadActHist;
    TMvTable tbl_ProductHistory;
    TMvTable tbl_RecomProductsHistory;
    TMvTable tbl_RecomSprayHistory;
    TMvTable tbl_StorageBatchHistory;
    TMvTable tbl_WaterMeterHistory;
    TMvTable tbl_GrowthStagesHistory;
    TMvTable tbl_YieldHistory;
    TMvTable tbl_PaddockYield;
    TMvTable tbl_WaterUse;
    TMvDataSource ds_ActivityHistory;

    // --- changed-field registers: the field the user is editing ------------------------------
    const QString& CostField() const { return fCostField; }
    void SetCostField(const QString& aField) { fCostField = aField; }
    const QString& LabourField() const { return fLabourField; }
    void SetLabourField(const QString& aField) { fLabourField = aField; }
    const QString& MachineryField() const { return fMachineryField; }
    void SetMachineryField(const QString& aField) { fMachineryField = aField; }
    const QString& SprayField() const { return fSprayField; }
    void SetSprayField(const QString& aField) { fSprayField = aField; }
    const QString& ProductField() const { return fProductField; }
    void SetProductField(const QString& aField) { fProductField = aField; }
    const QString& PaddockField() const { return fPaddockField; }
    void SetPaddockField(const QString& aField) { fPaddockField = aField; }
    const QString& WaterUseField() const { return fWaterUseField; }
    void SetWaterUseField(const QString& aField) { fWaterUseField = aField; }
    const QString& YieldField() const { return fYieldField; }
    void SetYieldField(const QString& aField) { fYieldField = aField; }
    const QString& PaddockYieldField() const { return fPaddockYieldField; }
    void SetPaddockYieldField(const QString& aField) { fPaddockYieldField = aField; }

    bool ProductCostSumSuppressed() const { return fProductCostSumSuppressed; }
    void SetProductCostSumSuppressed(bool aValue) { fProductCostSumSuppressed = aValue; }

    // --- loading, saving, transactions ---------------------------------------------------------
    // Told of the load's progress: the count of tables read of aTotal, the step's text; the last
    // call has aPass set (the load is done).
    void SetOnProgress(TOnProgress aHandler) { fOnProgress = std::move(aHandler); }
    // Fills the eighteen memory tables from their database tables.
    void LoadAllHistoryTables();
    // Replaces the memory table's rows by every row of the database table, with every handler
    // detached meanwhile; with aSetSource the memory table's delta handler writes to it from
    // then on.
    void ReloadMemTable(TMvMemTable& aMem, TDbTable& aDB, bool aSetSource);
    // Writes the changes of the eighteen memory tables since their last checkpoint in one
    // database transaction (a savepoint inside the caller's), then ends their memory
    // transactions and takes a checkpoint. When the write fails nothing is written, no
    // checkpoint is taken, the memory tables keep their changes and transactions, and the
    // failure is raised again.
    void SaveAllHistoryTables();
    // The database table's auto-increment counter raised to the highest key of aField, so that
    // the next row the database numbers comes after every row written from memory.
    void SyncAutoIncValue(TDbTable& aDB, const QString& aField);
    // A memory transaction on each of the eighteen, the activity table first.
    void StartHistoryTransactions();
    void RollbackHistoryTables();
    // Links a detail table to the activity table's current record, or (aUnlink) shows all its
    // rows.
    void SetMasterLink(TMvMemTable& aTable, bool aUnlink);
    // Connects or disconnects the handlers through which field changes reach the calculations.
    void HookCalculationEvents(bool aEnable);
    // Copies the source's rows into the destination by the key fields, every handler of the
    // destination detached meanwhile.
    void MergeMemTable(TMvMemTable& aSource, TMvMemTable& aDest, const QStringList& aKeyFields);
    // The memory table numbers new rows above the database table's counter.
    void SetAutoIncFloor(TMvMemTable& aMem, TDbTable& aDB);
    void RefreshAutoIncFloors();
    // Gives the data set's ActivityHistoryID the current activity's.
    void SetDetailActivityID(IDbDataSet& aDataSet);

    // The eighteen memory tables in load and save order, with their database mirrors.
    QList<TMvMemTable*> HistoryTables() const;
    TDbTable& MirrorOf(const TMvMemTable& aMem) const;

    // What the calculations do when a field they watch changes; the controller sets them. The
    // store's handlers keep the registers and the re-entry guard.
    struct TCalculations
    {
        std::function<void(const QString& aField)> CostField;
        std::function<void()> Yield;
        std::function<void()> PaddockYield;
        std::function<void(TMvMemTable& aTable, const QString& aField)> Product;
        std::function<void()> WaterUse;
        // The crop signals: areas, machinery and labour costs, a product's cost changed.
        std::function<void()> ActivityArea;
        std::function<void()> MachineryCosts;
        std::function<void()> LabourCosts;
        std::function<void()> ProductCost;
    };
    TCalculations& Calculations() { return fCalculations; }

    // --- paddocks and seasons ---------------------------------------------------------------
    // Puts the activity on the first ticked paddock's first season alone; aCropType is that
    // season's crop type (-1 when unknown). -1, nothing changed, before a first paddock.
    int32_t UseSingleSeason(int32_t& aCropType);
    // Whether the paddock is one of the current activity's stored paddocks.
    bool PaddockInActivity(int32_t aPaddockID);
    // Whether a planting or harvest of the current activity's season holds the paddock.
    bool SeasonChangeCheck(int32_t aPaddockID);
    // The activity's stored paddocks; empty for none.
    std::vector<TCropTickedNode> ActivityPaddockList(int32_t aActivityHistoryID);
    // The planting type of the paddock's latest planting in the season, ptUndefined for none.
    int32_t LatestPlantingType(int32_t aPaddockID, int32_t aSeasonID);
    // One yield row per produce item (with aRebuild) and one paddock-yield row per paddock and
    // produce item, then limited to aYieldTypeID when above 0.
    void ResetYieldRows(int32_t aYieldTypeID, bool aRebuild);
    // Limits the yield and paddock-yield rows to one produce item, or (below 1) shows all.
    void SetYieldTypeFilter(int32_t aYieldTypeID);

    // --- splitting activities -----------------------------------------------------------------
    // Fills aMoving with the season's activities (open seasons aside) whose paddocks all are among
    // aPaddocks, and mtActsToSplit with the paddocks that stay behind for those that also cover
    // others.
    void FindSeasonChangeActivities(int32_t aSeasonID,
                                    const std::vector<TCropTickedNode>& aPaddocks,
                                    QStringList& aMoving);
    // Divides the source's inventory batch rows: the new activity takes 1 - aKeptShare of each
    // quantity taken, the source keeps aKeptShare.
    void InsertStorageBatchCopies(int32_t aSourceID, int32_t aNewID, double aKeptShare);
    // Divides the source's storage history rows; with a kept share of 0 the shares come from the
    // moved and kept areas, and a previous quantity sets the new activity's first row.
    void InsertStorageHistoryCopies(int32_t aSourceID, int32_t aNewID, double aKeptShare,
                                    double aMovedArea, double aKeptArea, double aPreviousQuantity);
    // Gives the new activity the contractor links of the source.
    void CopyContractorLinks(int32_t aSourceID, int32_t aNewID);

    // The activity and product rows read again after a write that went past the store (the
    // inventory's re-costing of the activities that used a batch); the cursor stays on the
    // current activity. Only between edits: nothing unsaved is kept.
    void ReloadActivitiesAndProducts();
    // Activity names written into AH by other means (a renamed activity, a close season's
    // new text): the memory rows take them as stored.
    void ActivityNameWritten(int32_t aActivityID, const QString& aName);
    void CloseSeasonNameWritten(int32_t aSeasonID, const QString& aName);

    // The database tables whose range follows a master record: applied again whenever the
    // master's data source moves; callers that move a master cursor directly call this.
    void SyncDetailLinks();

    // --- the to-do list's worksheet print ------------------------------------------------------
    const TCropToDoPrintSettings& ToDoPrintSettings() const { return fToDoPrintSettings; }
    void SetIncludeTankMixes(bool aValue) { fToDoPrintSettings.IncludeTankMixes = aValue; }

private:
    struct THistoryTable;
    friend class TActivityHistoryController;
    THistoryTable& History(const TMvMemTable& aMem) const;
    // The database half of a save: every table's changes resolved, keys synchronised; the
    // caller holds the transaction.
    void WriteHistoryChanges();
    // The memory half after the database committed: transactions ended, checkpoints taken.
    void AcceptHistoryChanges();
    void PostPending();
    // Appends every row the database table's cursor shows, as loaded (unmodified).
    void LoadStoredRows(TMvMemTable& aMem, TDbTable& aDB);
    // The paddock row's area in hectares from its paddock's area unit.
    void SetAreaInHectares(IDbDataSet& aRow);
    // Whether the detail row is one of the activity being edited.
    bool EditingActivityOf(TMvMemTable& aDetail);
    // The value the database now holds, in the field of the activity rows that meet the test.
    void ActivityValueWritten(const std::function<bool(int aRecord)>& aRows, const QString& aField,
                              const QVariant& aValue);
    void PaddockAreaFieldChange();
    void ActivityCostFieldChange(const QString& aField);
    void ReportProgress(const QString& aText, bool aPass = false);
    void CreateTables();
    void CreateLookups();
    void CreateQueries();
    void OpenTable(TMvTable& aTable, const QString& aName, const QString& aIndex);
    void LinkDetail(TMvTable& aDetail, TMvDataSource& aMaster, const QStringList& aFields);
    void AddLookupFields();

    TDbDatabase& fDb;
    std::unique_ptr<TNewSignalClient> sigCropActivity;
    std::vector<std::unique_ptr<THistoryTable>> fHistory; // the eighteen, in save order
    std::vector<std::unique_ptr<TmvMemTableDeltaHandler>> fCopyHandlers;
    std::vector<TCropDetailLink> fDetailLinks;
    struct TLookupCursors;
    std::unique_ptr<TLookupCursors> fLookups;
    std::unique_ptr<TMeasurementUnits> fMeasUnits;
    std::unique_ptr<TActivityHistoryController> fController;

    QString fCostField;
    QString fLabourField;
    QString fMachineryField;
    QString fSprayField;
    QString fProductField;
    QString fPaddockField;
    QString fWaterUseField;
    QString fYieldField;
    QString fPaddockYieldField;
    bool fProductCostSumSuppressed = false;
    bool fInCostFieldChange = false;
    TCalculations fCalculations;
    TCropToDoPrintSettings fToDoPrintSettings;
    TOnProgress fOnProgress;
    int fProgressCount = 0;
    static constexpr int kProgressTotal = 1800;
};
