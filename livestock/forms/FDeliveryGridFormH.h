#pragma once

// The wool deliveries of shearing and crutching: one row per sale lot of a fleece description,
// grouped by description with group and grid totals, the price and the weighted qualities worked
// out from the sums. In an activity the rows belong to that activity's event and are written
// when the activity is saved; in the crop inventory the rows come from many activities and Save
// writes them at once.

#include "core/startup/QvDatabaseRegModule.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;
class TDbTable;
class TLivestockDelivDeltaHandler;
class TMvLocaleFormatController;
class TMvMemTable;
class TmvcxGrid;
class TmvcxGroupedTableView;
class TDeliveryGridDataSource;
struct TcxGroupRowDrawInfo;

// Who created the grid: a shearing activity, or the crop inventory's livestock deliveries page.
enum class TDeliveryGridMode { dgmActivity, dgmInventory };

// The fixed footer items, in the order both footers hold them.
enum TDeliveryFooterItem : int {
    dfiBales = 0,
    dfiNetWeight = 1,
    dfiCleanWeight = 2,
    dfiPrice = 3,
    dfiTotalIncome = 4,
    dfiTotalSpent = 5,
    dfiFixedCount = 6
};

class TfrmFDeliveryGridForm : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmFDeliveryGridForm(TMainDatabaseFactory aDatabase, TDeliveryGridMode aMode,
                          QWidget* parent = nullptr);
    ~TfrmFDeliveryGridForm() override;

    TDeliveryGridMode Mode() const { return fMode; }
    bool InventoryMode() const { return fMode == TDeliveryGridMode::dgmInventory; }

    // The activity's event; below 1 every delivery.
    int32_t EventID() const { return fEventID; }
    void SetEventID(int32_t aValue) { fEventID = aValue; }
    // Applied to the amounts as they are loaded: one animal's share of its activity.
    double Scale() const { return fScale; }
    void SetScale(double aValue) { fScale = aValue; }
    // The locale's currency options, which say whether money below zero is red; none: never.
    void SetFormatController(TMvLocaleFormatController* aValue) { fFormatController = aValue; }
    bool AnEdit() const { return fAnEdit; }
    void SetAnEdit(bool aValue) { fAnEdit = aValue; }
    // The activity's own figures replaced the details: its deliveries are not loaded.
    bool AutoCalcWasUnchecked() const { return fAutoCalcWasUnchecked; }
    void SetAutoCalcWasUnchecked(bool aValue) { fAutoCalcWasUnchecked = aValue; }
    // The sale date a new delivery takes: the activity's date.
    QDateTime EventDate() const { return fEventDate; }
    void SetEventDate(const QDateTime& aValue) { fEventDate = aValue; }
    int32_t DeliveryIDToFocus() const { return fDeliveryIDToFocus; }
    void SetDeliveryIDToFocus(int32_t aValue) { fDeliveryIDToFocus = aValue; }

    int NumQualities() const { return fNumQualities; }
    // The quality IDs in column order.
    const QStringList& QualitiesToAdd() const { return fQualitiesToAdd; }

    // Inventory loads: the deliveries of a storage, a delivery location or a client. Storage 0
    // is the first build: every delivery, the Add menu, the delivery groups and the layout.
    void LoadDeliveriesForStorage(int32_t aStorageID);
    void LoadDeliveriesForLocation(int32_t aLocationID);
    void LoadDeliveriesForClient(int32_t aClientID);
    // The activity's deliveries, as showing the form loads them; an activity that writes its
    // deliveries without showing the form loads them here.
    void LoadActivityDeliveries();

    // The rows as they stand, written to the database in one transaction; raises after rolling
    // back, the rows kept as they were.
    void SaveNonOrphanedLivestockDelivery(bool aEdit, int32_t aEventID);

    // The rows shown, in the table's order; values by the table's field names ("NetWeight",
    // "Quality2", "Quality2ID").
    int RowCount() const;
    QVariant RowValue(int aRow, const QString& aField) const;
    // As an edit of the cell: the row's figures follow and the row is posted.
    void SetRowValue(int aRow, const QString& aField, const QVariant& aValue);
    // The grid's footer figure; empty without rows.
    QVariant FooterValue(int aItem) const;
    // The table's filter by a field's ID ("StorageID", "DelLocID", "ClientID"); an empty field
    // shows every row.
    void SetTableFilter(const QString& aField, int32_t aID);
    QString TableFilter() const;

    // Adds a delivery of the fleece description, as its item in the Add menu does.
    void AddDeliveryForDescription(const QString& aDescription);
    // The quality columns and their footer items go, with the working view.
    void FreeQualityColumns();
    // Keeps the working view's layout under its mode's name.
    void StoreGridLayout();
    void DisableButtons(bool aCancelButtonDisableWanted);
    void EnableButtons();

    // The price column's caption ("Net c/kg"); by default from the fleece's weight unit.
    QString NetPriceCaption() const { return fNetPriceCaption; }
    void SetNetPriceCaption(const QString& aCaption);

    // Inventory mode: the activity of the row's delivery opened in its shearing form, the grid
    // saved first. Raises for an activity without animals.
    void DeliveryViewEventColumnPropertiesButtonClick(int aRow);
    // The form the livestock main window handed out for the event, to edit it for the animal,
    // launched from the inventory at the delivery under the filter; the inventory window closes
    // afterwards.
    std::function<void(QWidget* aActivityForm, int32_t aEventID, int32_t aAnimalID,
                       int32_t aDeliveryID, const QString& aFilter)>
        OnEditActivityFromInventory;
    std::function<void()> OnCloseInventory;

    // The working view; a new one at every load.
    TmvcxGroupedTableView* DeliveryView() const { return ACustomView; }
    // The inventory window keeps the grid's layout after a save.
    std::function<void()> OnSaveInventoryGridSettings;

    QToolBar* TBarAdd = nullptr;
    QAction* fAddAction = nullptr;
    QToolButton* btnAdd = nullptr;
    QMenu* mnuToolbar_Description = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;
    TmvcxGrid* grdDelivery = nullptr;
    QMenu* mnuPopup = nullptr;

    void btnAddClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void mnuExpandClick();
    void mnuCollapseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi) override;

private:
    friend class TDeliveryGridDataSource;
    enum class TSelection { sNone, sStorage, sLocation, sClient };

    void FormCreate();
    void CreateDeliveryTable();
    void ChooseQualities(TSelection aSelection, int32_t aID);
    void BuildQualityFields();
    void PopulateDeliveryMemTable();
    void LoadInventory(TSelection aSelection, int32_t aID);
    void SizeToolBar();
    // Red for a money cell below zero where the locale's currency options ask for it.
    QColor NegativeMoneyColor(int aRecordIndex, int aColumn) const;
    bool grdDeliveryDeliveryViewCustomDrawGroupCell(const TcxGroupRowDrawInfo& aInfo) const;
    void FinishView();
    void CreateWorkingView();
    void BuildAddMenu();
    void BuildDeliveryGroups();
    void RestoreGridLayout();
    QString LayoutName() const;
    void RecomputeWeightedFigures();
    void FieldChange(int aRecord, const QString& aField);
    void TableEdited();
    int FocusedRecord() const;
    void FocusRecord(int aRecord);
    bool RowIsBlank(int aRecord) const;
    int Field(const QString& aName) const;
    // A field's value, or the delivery group's name; calculated fields are worked out.
    QVariant TableValue(int aRecord, int aItem) const;

    TMainDatabaseFactory fDatabase;
    TDeliveryGridMode fMode;
    int32_t fEventID = 0;
    double fScale = 1;
    TMvLocaleFormatController* fFormatController = nullptr;
    bool fAnEdit = false;
    bool fAutoCalcWasUnchecked = false;
    QDateTime fEventDate;
    int32_t fDeliveryIDToFocus = 0;
    int fNumQualities = 0;
    QStringList fQualitiesToAdd;
    QStringList fQualityNames;
    QList<int> fQualityCalcTypes;
    QStringList WeightedAverageQualitySummaries;
    QStringList QualityTotalFooterIndexList;
    QStringList QualityTotalFieldList;
    // The fleece descriptions the Add menu offers, by name.
    QHash<QString, int32_t> fDescriptionIDs;
    QStringList fDescriptions;
    QHash<int32_t, QString> fDeliveryGroupNames;
    QString fNetPriceCaption = QStringLiteral("Net c/kg");
    bool fNetPriceCaptionSet = false;
    QString fFilterField;
    int32_t fFilterID = 0;
    bool fPopulated = false;
    int32_t fNextNewDeliveryID = -1;

    std::unique_ptr<TMvMemTable> mtDelivery;
    std::unique_ptr<TDbTable> fLivestockDelivery;
    std::unique_ptr<TLivestockDelivDeltaHandler> fDeltaHandler;
    std::unique_ptr<TDeliveryGridDataSource> fSource;
    TmvcxGroupedTableView* ACustomView = nullptr;
};
