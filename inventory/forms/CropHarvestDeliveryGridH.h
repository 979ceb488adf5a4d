#pragma once

// The deliveries of harvested produce in one grid: where the produce went (a produce storage or
// a buyer's delivery group), how much, at what price, its grade and the farm's own delivery
// fields. The harvesting form edits one activity's deliveries in it; the inventory window's
// Produce Delivery page shows a delivery group's deliveries of every activity, read-only. A save
// writes the deliveries into the activity store, books each one into its produce storage and
// totals the activities' yield and income, all in one transaction.

#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "database/memtable/MvMemTable.h"
#include "ui/forms/MvPnlFrm.h"

#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QModelIndex;
class QTableView;
class TDbDatabase;
class TDbTable;
class TdmCropActivity;
class TdmProduceInventory;
class TMvDataSource;
class TMvDataSourceModel;

enum TEditEventType : uint8_t {
    eetGridClean = 0,
    eetRecordEdited = 1,
    eetRecordEditCancelled = 2,
    eetGridDirty = 3
};
using TGridEditEventListener = std::function<void(TEditEventType aEditEvent)>;
using TPriceDetailsEventListener = std::function<void(const QString& aField)>;

class TfrmDeliveryGrid : public TfrmPanelClient, public IDeliveryGrid
{
    Q_OBJECT
public:
    // The activity store the deliveries are saved into (none: the grid only shows them); the
    // open dataset's database when none is given.
    explicit TfrmDeliveryGrid(TdmCropActivity* aStore = nullptr, TDbDatabase* aDatabase = nullptr,
                              QWidget* aParent = nullptr);
    ~TfrmDeliveryGrid() override;

    // --- what the harvesting form calls --------------------------------------------------------
    QWidget* Widget() override { return this; }
    // A grid for a new harvest: aReserved is not used.
    void Initialise(int32_t aCropTypeID, TDeliveryGridUser aGridUser, int32_t aReserved,
                    int32_t aActiveHarvestUnitID, int32_t aActiveYieldTypeID) override;
    void LoadDeliveriesForActivity(int32_t aActivityHistoryID, int32_t aSeasonID,
                                   int32_t aActiveHarvestUnitID,
                                   int32_t aActiveYieldTypeID) override;
    // Shows one yield type; the storage list is rebuilt whatever aPopulateStorageCombo says.
    void SetYieldInfo(int32_t aYieldTypeID, int32_t aHarvestUnitID,
                      bool aPopulateStorageCombo) override;
    bool UpdateTotalsFromSummaries() override;
    // False when nothing was written; the grid then keeps its unsaved changes.
    bool Save() override;
    void DeleteAllRecords(bool aClearAllYieldTypes) override;
    void RemoveProduceDelivery(int32_t aDeliveryID) override;
    void SetIsReadOnly(bool aReadOnly) override;
    void AddPriceDetailsListener(TPriceDetailsEventListener aListener) override;
    void RemovePriceDetailsListener() override;
    IDbDataSet* Deliveries() override { return mtDelivery.get(); }

    // --- what the Produce Delivery page calls -------------------------------------------------
    void LoadDeliveriesForStorage(int32_t aStorageID, int32_t aCropTypeID);
    void ReloadDeliveries();
    void EmptyGrid();
    void AddEditListener(TGridEditEventListener aListener) { fGridListener = std::move(aListener); }
    void RemoveEditListener() { fGridListener = nullptr; }
    bool GridEdited() const { return fRecordDirty || fGridDirty; }
    // Over the visible rows, or the rows of one storage (aStorageID of 1 or more; the freight
    // is summed only for all rows, aStorageID 0). False when the table is not open.
    bool CalcIncomeAggregates(double& aSumOfQuantity, double& aSumOfIncome,
                              double& aWeightedAvgPrice, double& aSumOfFreightCost,
                              int32_t aStorageID);
    // Yield and income of each activity from its deliveries, where its yield rows ask for it.
    void SumYieldInfo(const QList<int32_t>& aActHistIDList);
    // The focused delivery is focused again after the next load of a storage.
    void RecordEditedHarvestRow();
    bool IsReadOnly() const { return fIsReadOnly; }
    TDeliveryGridUser GridUser() const { return fGridUser; }
    // Run when the user asks to open the focused delivery's harvest, and when the focused row
    // changes on the Produce Delivery page.
    std::function<void()> EditHarvestingActivityProc;
    std::function<void()> FocusChangeListener;

    // The focused row's DeliveryID, 0 for none.
    int32_t FocusedDeliveryID() const;
    void FocusDelivery(int32_t aDeliveryID);

    // The deliveries the grid edits, and the lists of its storage and grade columns.
    // Built again, with the crop type's user-defined fields, by each preparation.
    std::unique_ptr<TMvMemTable> mtDelivery;
    TMvMemTable mtStorage;
    TMvMemTable mtGrade;
    // A user-defined delivery field: its definition, the caption it shows, and the field of
    // mtDelivery that holds its value.
    struct TUserField
    {
        int32_t FieldDefinitionID = 0;
        QString Caption;
        QString FieldName;
    };
    const std::vector<TUserField>& UserFields() const { return fUserFields; }
    QTableView* Grid() const { return grdDelivery; }
    // The footer's figure under a column: the sums, and the income per unit they give.
    QString FooterText(const QString& aField) const;
    // The user's layout of the columns, kept by field under the key: each field's place and
    // width. The columns change with each crop type's user-defined fields, so a restored layout
    // is laid onto every set of columns the grid builds, for the fields it knows.
    void StoreLayout(const QString& aKey) const;
    void RestoreLayout(const QString& aKey);

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    // A kept column: its place among the columns shown and its width.
    struct TColumnLayout
    {
        int Place = 0;
        int Width = 0;
    };
    std::map<QString, TColumnLayout> fLayout;

    void Prepare(int32_t aCropTypeID, TDeliveryGridUser aGridUser, int32_t aActiveYieldTypeID,
                 int32_t aActiveHarvestUnitID, bool aEditMode);
    void BuildFields();
    void BuildUserFields(bool aEditMode);
    void BuildColumns();
    void ApplyLayout();
    void LoadRows(const QString& aSql, const QVariantList& aValues);
    void LoadUserDefinedValues();
    void LoadGrades();
    void BuildDeliveryStorageList();
    void RecalculateDeliveryAmounts(const QString& aField);
    void Notify(TEditEventType aEvent);
    void FocusedRowChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious);
    void UpdateFooter();
    void HookTableEvents();
    QString StorageText(const QVariant& aStorageID) const;
    QString GradeText(const QVariant& aGradeID) const;
    int32_t StorageTypeOf(int32_t aStorageID);
    // The save's work inside its transaction; false with the reason logged.
    bool WriteDeliveries(std::set<int32_t>& aStorages, std::set<int32_t>& aActivities);
    void RemoveDeletedDeliveries();
    void RevalueStorages(const std::set<int32_t>& aStorages);
    static void Log(const QString& aLine);
    // The output event a delivery taken out of a produce storage was made by, held in edit
    // while the delivery is edited and until the grid is saved or emptied.
    void HoldSourceEvent(int32_t aStorageHistoryID);
    void ReleaseSourceEvent();

    TdmCropActivity* fStore;
    TDbDatabase& fDb;
    std::unique_ptr<TdmProduceInventory> fProdInvDM;
    std::unique_ptr<TMvDataSource> fDataSource;
    std::unique_ptr<TMvDataSourceModel> fModel;
    QTableView* grdDelivery = nullptr;
    QList<QLabel*> fFooters;

    int32_t fCropTypeID = 0;
    int32_t fYieldTypeID = -1;
    int32_t fHarvestUnitID = 0;
    TDeliveryGridUser fGridUser = dguHarvesting;
    int32_t fActivityHistoryID = 0;
    int32_t fSeasonID = 0;
    int32_t fStorageID = 0;
    QList<int32_t> fDeletedDeliveryList;
    bool fRecordDirty = false;
    bool fGridDirty = false;
    bool fGridLoading = false;
    bool fRecalculating = false;
    bool fIsReadOnly = false;
    int32_t fEditedDeliveryID = 0;
    std::vector<TUserField> fUserFields;
    std::unique_ptr<TDbTable> fHeldSource;
    int32_t fHeldSourceID = 0;
    // What the save wrote for each grid row, taken into the grid once it committed.
    struct TWritten
    {
        int Record = 0;
        int32_t DeliveryID = 0;
        int32_t StorageID = 0;
    };
    std::vector<TWritten> fWritten;
    TGridEditEventListener fGridListener;
    TPriceDetailsEventListener fPriceDetailsListener;
};

// Whether the user may leave the delivery group the grid shows: without unsaved changes at once;
// otherwise the user is asked to save them (Yes: aSave runs, and the group is left only when it
// saved), to drop them (No), or to stay (Cancel).
bool ConfirmDeliveryChanges(const TfrmDeliveryGrid* aGrid, const std::function<bool()>& aSave);

class TDeliveryGridFactory : public IDeliveryGridFactory
{
public:
    // On the cropping window's activity store when it is open.
    std::unique_ptr<IDeliveryGrid> Create(QWidget* aParent) override;
};
