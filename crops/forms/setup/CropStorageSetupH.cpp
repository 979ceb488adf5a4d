/*
 * Runs the form on which storages are listed in a tree and edited on four pages, one for each
 * storage type. Choosing a node moves the shared tblStorage cursor, and DetachStorageDetails then
 * fills and enables the editors through ShowStorage. The editors are not bound to fields: Touch
 * starts an edit at the user's first change, ValidateRecord checks the controls, and SaveRecord
 * copies them into the row and writes it with its meters and licences in one transaction.
 * Selection handlers act only while browsing, and code that fills controls must do so under
 * fShowing or the NoAutoEdit bracket.
 */
#include "crops/forms/setup/CropStorageSetupH.h"

#include "access/UacAuth.h"
#include "access/UacTypes.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "crops/forms/setup/CropDeliveryListsH.h"
#include "crops/forms/setup/CropMachinerySetupH.h"
#include "crops/forms/setup/CropSetupControlsH.h"
#include "crops/forms/setup/CropWaterStorageDetailsH.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/trees/CropStorageTreeP.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"
#include "livestock/LStock.Options.Settings.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// This is the first entry of both filters. The code recognises it by index 0 and not by its text,
// so it has to stay first.
const QString ShowAll = QStringLiteral("Show All");
const QString PropertyDeleted =
    QStringLiteral("This property has been deleted by another user. Click OK to refresh the "
                   "storages tree-view");
const QString StorageDeleted = QStringLiteral(
    "This storage has been deleted by another user. Click OK to refresh the list of storages.");
const QString NameTaken =
    QStringLiteral("Storage name already exists - please choose another name");

// The access items that show the delivery page, by module.
constexpr int32_t LivestockDeliveryAccessItem = 20;
constexpr int32_t CroppingDeliveryAccessItem = 19;
constexpr int32_t LivestockSetupItem = 5;
// The water storage type whose levels are calibrated, and the one managed by allocation.
constexpr int32_t CalibratedWaterStorageType = 1;
constexpr int32_t AllocatedWaterStorageType = 2;
// The country the card file's addresses follow when the dataset gives none.
constexpr uint16_t DefaultCountryCode = 61;

// The order follows the titles given to dbgrdMeters. The pump must stay in column 0, because
// RefreshGridChoices and SetReadOnly reach the combos of both grids through that column.
enum TMeterColumn { mcPump, mcMeterName, mcMeterNumber };

QPlainTextEdit* Notes(const QString& aName)
{
    auto* notes = Named(new QPlainTextEdit, aName);
    // Tab moves on to the next control instead of putting a tab character into the notes.
    notes->setTabChangesFocus(true);
    return notes;
}

QPushButton* Button(const QString& aName, const QString& aCaption)
{
    auto* button = Named(new QPushButton(aCaption), aName);
    // Qt makes the buttons of a dialog auto-default, so Enter in an editor could otherwise press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NameEdit(const QString& aName)
{
    auto* edit = Named(new QLineEdit, aName);
    edit->setMaxLength(50);
    return edit;
}

QTableWidget* Grid(const QString& aName, const QStringList& aTitles)
{
    auto* grid = Named(new QTableWidget(0, int(aTitles.size())), aName);
    grid->setHorizontalHeaderLabels(aTitles);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // Whole rows are selected one at a time, so the grid's current row is the one the Delete
    // buttons take away.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// Text of nothing but spaces counts as blank. The blank choice of a combo has an empty text, so
// the same test serves for combos.
bool IsBlank(const QString& aText)
{
    return aText.trimmed().isEmpty();
}

} // namespace

// The reference lets callers set the pointer as well as read it. It owns nothing, and the
// destructor sets it back to null when it points to the form being destroyed.
TfrmCropStorageSetup*& frmCropStorageSetup()
{
    static TfrmCropStorageSetup* form = nullptr;
    return form;
}

// The order matters: the tables are opened first, then the controls are built, then the choices
// are loaded, and the module is applied last because it refills choices and trees that must exist
// by then. Read-only is decided at the very end, when there are editors to switch.
TfrmCropStorageSetup::TfrmCropStorageSetup(
    QWidget* aOwner, const std::shared_ptr<IQvActiveModuleProvider>& aActiveModule,
    const std::shared_ptr<IUacPermission>& aPermission, TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
    , fActiveModule(aActiveModule)
    , fPermission(aPermission)
{
    setObjectName(QStringLiteral("frmCropStorageSetup"));
    setWindowTitle(QStringLiteral("Storage Setup"));
    resize(820, 560);
    // Building and filling the controls sends change signals, some of which lead to Touch. The
    // bracket stays open until the form is complete, so that none of them starts an edit.
    BeginNoAutoEdit();
    tblStorage.SetDatabase(&SetupDatabase());
    tblStorage.SetTableName(QStringLiteral("Strg"));
    tblStorage.SetIndexFieldNames(QStringLiteral("StorageID"));
    tblStorage.SetFiltered(true);
    // One table serves all four pages, and the filter decides which storage type it shows. It
    // starts with the type of the first page, and pcMainChange replaces it at each change of page.
    tblStorage.SetFilter(QStringLiteral("[StorageTypeID]=%1").arg(InventoryStorageType));
    tblStorage.Open();
    dsStorage.SetDataSet(&tblStorage);
    tblVolDetails.SetDatabase(&SetupDatabase());
    tblVolDetails.SetTableName(QStringLiteral("VolDetails"));
    // ShowDetailRows narrows this table to one storage with a range of a single value, so the
    // index chosen here must begin with the storage number.
    tblVolDetails.SetIndexName(QStringLiteral("StorageIDthenDepth"));
    tblVolDetails.Open();
    dsVolDetails.SetDataSet(&tblVolDetails);

    BuildLeft();
    pcMain = Named(new QTabWidget, QStringLiteral("pcMain"));
    // Page() casts the tab index to TStoragePage, so the tabs have to be added in the order of
    // that enumeration.
    pcMain->addTab(BuildInventoryPage(), QStringLiteral("In&ventory Storage"));
    pcMain->addTab(BuildProducePage(), QStringLiteral("P&roduce Storage"));
    pcMain->addTab(BuildDeliveryPage(), QStringLiteral("&Fleece Delivery"));
    pcMain->addTab(BuildWaterPage(), QStringLiteral("&Water Storage"));
    auto* details = new QVBoxLayout(pnlDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->addWidget(pcMain);
    // Adding the first tab already sends currentChanged. Connecting after all the tabs are in
    // keeps pcMainChange from running on a half-built form.
    connect(pcMain, &QTabWidget::currentChanged, this, &TfrmCropStorageSetup::pcMainChange);

    // This first load has neither the module nor fCroppingLoaded to go by. SetSourceModule below
    // loads the choices again, when both the properties and the delivery groups can be picked
    // correctly.
    LoadChoices();
    // An open cropping main window is what decides here: with one there is a water page, a crop
    // type and the caption "Produce Delivery", without it none of these.
    fCroppingLoaded = CropActivityMain() != nullptr;
    pcMain->setTabVisible(spWater, fCroppingLoaded);
    pcMain->setTabText(spDelivery, fCroppingLoaded ? QStringLiteral("Prod&uce Delivery")
                                                   : QStringLiteral("&Fleece Delivery"));
    pnlCropType->setVisible(fCroppingLoaded);
    EndNoAutoEdit();
    SetAutoEditDS(&dsStorage);

    const TQuorvelModules module =
        fActiveModule ? fActiveModule->ActiveModule() : TQuorvelModules::qmNoModule;
    SetSourceModule(module);
    pcMainChange();
    // A missing permission object counts as a refusal, so without one the form opens read-only.
    const auto refused = [this](int32_t aItem) {
        return !fPermission ||
               fPermission->UserHasPermission(aItem, atAllowed, NoDataValue) != TUACResult::urOk;
    };
    // The module's rule only ever adds to the base's.
    bool readOnly = IsReadOnly();
    // Each of the two modules is asked for its own access item. With any other module, or none,
    // the form is read-only whatever the base decided.
    if (module == TQuorvelModules::qmLivestock)
        readOnly = readOnly || refused(LivestockSetupItem);
    else if (module == TQuorvelModules::qmCropping)
        readOnly = readOnly || refused(CroppingSetupAccessItem);
    else
        readOnly = true;
    // A virtual call made in a constructor goes no further than this class, and the qualified name
    // says so. SetReadOnly also runs DetachStorageDetails, which brings every editor into its
    // proper state.
    TfrmCropStorageSetup::SetReadOnly(readOnly);
}

// The nodes carry data made by NewCropNodeData, so the trees are emptied with ClearTreeViewNodes
// while they still exist. A transaction still open is then let go without a commit, before the
// inventory window reads the storages again.
TfrmCropStorageSetup::~TfrmCropStorageSetup()
{
    ClearTreeViewNodes(*tvStorage);
    ClearTreeViewNodes(*tvDelivery);
    fTransaction.reset();
    // The inventory window shows storages too and may be out of date after this form. There may be
    // no such window, hence the test.
    if (ICropInventoryWindow* inventory = CropInventoryWindow())
        inventory->pgMainChange();
    // Another instance may have been registered meanwhile, and its pointer must be left alone.
    if (frmCropStorageSetup() == this)
        frmCropStorageSetup() = nullptr;
}

// Both filters and both trees are put into the same column. pcMainChange shows the client filter
// with the delivery tree on the delivery page, and the property filter with the storage tree on
// the others.
void TfrmCropStorageSetup::BuildLeft()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    auto* filter = new QFormLayout;
    CmbPropFilter = Named(new QComboBox, QStringLiteral("CmbPropFilter"));
    cmbClientFilter = Named(new QComboBox, QStringLiteral("cmbClientFilter"));
    auto* filters = new QVBoxLayout;
    filters->addWidget(CmbPropFilter);
    filters->addWidget(cmbClientFilter);
    filter->addRow(QStringLiteral("Name"), filters);
    left->addLayout(filter);
    stxtStorageHeading =
        Named(new QLabel(QStringLiteral("Storage")), QStringLiteral("stxtStorageHeading"));
    StyleListHeading(stxtStorageHeading);
    left->addWidget(stxtStorageHeading);
    tvStorage = Named(new TMvTreeView, QStringLiteral("tvStorage"));
    tvDelivery = Named(new TMvTreeView, QStringLiteral("tvDelivery"));
    for (TMvTreeView* tree : {tvStorage, tvDelivery}) {
        tree->setHeaderHidden(true);
        tree->OnCalcNodeAttributes = SetCropTreeNodeAttributes;
        tree->OnDrawText = DrawCropTreeNodeText;
        left->addWidget(tree, 1);
    }
    tvStorage->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* expand = new QAction(QStringLiteral("Expand All"), tvStorage);
    expand->setObjectName(QStringLiteral("ExpandAll2"));
    auto* collapse = new QAction(QStringLiteral("Collapse All"), tvStorage);
    collapse->setObjectName(QStringLiteral("CollapseAll2"));
    connect(expand, &QAction::triggered, tvStorage, &QTreeWidget::expandAll);
    connect(collapse, &QAction::triggered, tvStorage, &QTreeWidget::collapseAll);
    tvStorage->addActions({expand, collapse});
    // While a tree is being rebuilt its current item changes over and over, and Updating() keeps
    // those changes out. The filling methods select a node themselves afterwards. The item may be
    // null, which the handler takes as "nothing selected".
    connect(tvStorage, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aItem) {
        if (!tvStorage->Updating())
            tvStorageChange(static_cast<TMvTreeNode*>(aItem));
    });
    connect(tvDelivery, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aItem) {
        if (!tvDelivery->Updating())
            tvDeliveryChange(static_cast<TMvTreeNode*>(aItem));
    });
    // The property combos are narrowed before the tree is rebuilt, because the rebuild selects a
    // storage and ShowStorage then looks up its property in those combos.
    connect(CmbPropFilter, &QComboBox::currentIndexChanged, this, [this] {
        FillPropertyCombos();
        PopulatePropertyStorageTree();
        if (tvStorage->RootCount() > 0 && !tvStorage->Selected())
            tvStorage->setCurrentItem(tvStorage->Root(0));
    });
    connect(cmbClientFilter, &QComboBox::currentIndexChanged, this, [this] {
        // PopulateDeliveryTree already selects the first root when there is one, and choosing the
        // same node again changes nothing.
        PopulateDeliveryTree();
        if (tvDelivery->RootCount() > 0)
            tvDelivery->setCurrentItem(tvDelivery->Root(0));
    });
}

// The signals are picked so that only the user sets off Touch: activated and textEdited are not
// sent when code changes the control. The other pages follow the same pattern.
QWidget* TfrmCropStorageSetup::BuildInventoryPage()
{
    TabSheet1 = Named(new QWidget, QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout(TabSheet1);
    cmbInvProperty = Named(new QComboBox, QStringLiteral("cmbInvProperty"));
    dbedtInvStorageName = NameEdit(QStringLiteral("dbedtInvStorageName"));
    memInvStorageNotes = Notes(QStringLiteral("memInvStorageNotes"));
    form->addRow(QStringLiteral("Property"), cmbInvProperty);
    form->addRow(QStringLiteral("Name"), dbedtInvStorageName);
    form->addRow(QStringLiteral("Notes"), memInvStorageNotes);
    connect(cmbInvProperty, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    connect(dbedtInvStorageName, &QLineEdit::textEdited, this, &TfrmCropStorageSetup::Touch);
    // A plain text edit has no signal for typing alone. textChanged is also sent when ShowStorage
    // sets the notes, and there fShowing makes Touch return.
    connect(memInvStorageNotes, &QPlainTextEdit::textChanged, this, &TfrmCropStorageSetup::Touch);
    return TabSheet1;
}

// The capacity is a number with a unit, kept in two fields. The number is plain text while it is
// being edited, and NumberOf reads it when the capacity is checked and when the row is saved.
QWidget* TfrmCropStorageSetup::BuildProducePage()
{
    TabSheet2 = Named(new QWidget, QStringLiteral("TabSheet2"));
    auto* form = new QFormLayout(TabSheet2);
    cmbProdProperty = Named(new QComboBox, QStringLiteral("cmbProdProperty"));
    dbedtprodStorageName = NameEdit(QStringLiteral("dbedtprodStorageName"));
    dbedtCapacity = Named(new QLineEdit, QStringLiteral("dbedtCapacity"));
    ComboProdCapacity = Named(new QComboBox, QStringLiteral("ComboProdCapacity"));
    memStorageNotes = Notes(QStringLiteral("memStorageNotes"));
    auto* capacity = new QHBoxLayout;
    capacity->addWidget(dbedtCapacity);
    capacity->addWidget(ComboProdCapacity);
    form->addRow(QStringLiteral("Property"), cmbProdProperty);
    form->addRow(QStringLiteral("Name"), dbedtprodStorageName);
    form->addRow(QStringLiteral("Capacity"), capacity);
    form->addRow(QStringLiteral("Notes"), memStorageNotes);
    for (QComboBox* combo : {cmbProdProperty, ComboProdCapacity})
        connect(combo, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    for (QLineEdit* edit : {dbedtprodStorageName, dbedtCapacity})
        connect(edit, &QLineEdit::textEdited, this, &TfrmCropStorageSetup::Touch);
    connect(memStorageNotes, &QPlainTextEdit::textChanged, this, &TfrmCropStorageSetup::Touch);
    return TabSheet2;
}

// A delivery storage is known by its client, location and delivery group, so this page has no
// property or name editor, and PagePropertyCombo and PageNameEdit return null for it.
QWidget* TfrmCropStorageSetup::BuildDeliveryPage()
{
    tabDelivery = Named(new QWidget, QStringLiteral("tabDelivery"));
    auto* form = new QFormLayout(tabDelivery);
    // Puts a combo and the button that opens the list behind it into one row. The button's click
    // is connected further down, as each opens a different dialog.
    const auto withButton = [this, form](const QString& aCaption, QComboBox* aCombo,
                                         QPushButton* aButton) {
        auto* row = new QHBoxLayout;
        row->addWidget(aCombo, 1);
        row->addWidget(aButton);
        form->addRow(aCaption, row);
        connect(aCombo, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    };
    cmbName = Named(new QComboBox, QStringLiteral("cmbName"));
    btnOpenClients = Button(QStringLiteral("btnOpenClients"), QStringLiteral("+"));
    cmbLocation = Named(new QComboBox, QStringLiteral("cmbLocation"));
    btnOpenDeliveryLocations =
        Button(QStringLiteral("btnOpenDeliveryLocations"), QStringLiteral("+"));
    cmbDeliveryGroup = Named(new QComboBox, QStringLiteral("cmbDeliveryGroup"));
    btnOpenDeliveryGroup = Button(QStringLiteral("btnOpenDeliveryGroup"), QStringLiteral("+"));
    withButton(QStringLiteral("Name"), cmbName, btnOpenClients);
    withButton(QStringLiteral("Location"), cmbLocation, btnOpenDeliveryLocations);
    withButton(QStringLiteral("Delivery Group"), cmbDeliveryGroup, btnOpenDeliveryGroup);
    // The crop type sits in a panel of its own so that label and combo can be hidden together.
    // ValidateRecord asks for a crop type only when this panel is not hidden.
    pnlCropType = Named(new QWidget, QStringLiteral("pnlCropType"));
    auto* cropType = new QFormLayout(pnlCropType);
    cropType->setContentsMargins(0, 0, 0, 0);
    cmbCropType = Named(new QComboBox, QStringLiteral("cmbCropType"));
    cropType->addRow(QStringLiteral("Crop Type"), cmbCropType);
    form->addRow(pnlCropType);
    memDeliveryNotes = Notes(QStringLiteral("memDeliveryNotes"));
    form->addRow(QStringLiteral("Notes"), memDeliveryNotes);
    connect(cmbCropType, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    connect(memDeliveryNotes, &QPlainTextEdit::textChanged, this, &TfrmCropStorageSetup::Touch);
    connect(btnOpenClients, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnOpenClientsClick);
    connect(btnOpenDeliveryLocations, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnOpenDeliveryLocationsClick);
    connect(btnOpenDeliveryGroup, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnOpenDeliveryGroupClick);
    return tabDelivery;
}

QWidget* TfrmCropStorageSetup::BuildWaterPage()
{
    TabSheet3 = Named(new QWidget, QStringLiteral("TabSheet3"));
    auto* page = new QVBoxLayout(TabSheet3);
    auto* form = new QFormLayout;
    cmbWaterProperty = Named(new QComboBox, QStringLiteral("cmbWaterProperty"));
    dbedtWaterStorageName = NameEdit(QStringLiteral("dbedtWaterStorageName"));
    cmbVolUnit = Named(new QComboBox, QStringLiteral("cmbVolUnit"));
    cmbWaterStorageType = Named(new QComboBox, QStringLiteral("cmbWaterStorageType"));
    btnCapacity = Button(QStringLiteral("btnCapacity"), QStringLiteral("Capacity"));
    chkMgdByAllocation = Named(new QCheckBox(QStringLiteral("Managed By Allocation")),
                               QStringLiteral("chkMgdByAllocation"));
    // The capacity button and the check box share the row of the storage type because they depend
    // on it. FollowWaterStorageType shows the button for one type and the check box for another.
    auto* type = new QHBoxLayout;
    type->addWidget(cmbWaterStorageType, 1);
    type->addWidget(btnCapacity);
    type->addWidget(chkMgdByAllocation);
    form->addRow(QStringLiteral("Property"), cmbWaterProperty);
    form->addRow(QStringLiteral("Name"), dbedtWaterStorageName);
    form->addRow(QStringLiteral("Volume Unit"), cmbVolUnit);
    form->addRow(QStringLiteral("Storage Type"), type);
    page->addLayout(form);

    pcWaterDetails = Named(new QTabWidget, QStringLiteral("pcWaterDetails"));
    tabPumps = Named(new QWidget, QStringLiteral("tabPumps"));
    auto* pumps = new QVBoxLayout(tabPumps);
    auto* pumpButtons = new QHBoxLayout;
    btnPumps = Button(QStringLiteral("btnPumps"), QStringLiteral("Pumps"));
    btnMeters_New = Button(QStringLiteral("btnMeters_New"), QStringLiteral("New"));
    btnMeters_Delete = Button(QStringLiteral("btnMeters_Delete"), QStringLiteral("Delete"));
    pumpButtons->addWidget(btnPumps);
    pumpButtons->addWidget(btnMeters_New);
    pumpButtons->addWidget(btnMeters_Delete);
    pumpButtons->addStretch(1);
    pumps->addLayout(pumpButtons);
    dbgrdMeters =
        Grid(QStringLiteral("dbgrdMeters"), {QStringLiteral("Pump"), QStringLiteral("Meter Name"),
                                             QStringLiteral("Meter Number")});
    pumps->addWidget(dbgrdMeters, 1);
    tabWaterLicences = Named(new QWidget, QStringLiteral("tabWaterLicences"));
    auto* licences = new QVBoxLayout(tabWaterLicences);
    auto* licenceButtons = new QHBoxLayout;
    btnOpenWaterLicenceSetup =
        Button(QStringLiteral("btnOpenWaterLicenceSetup"), QStringLiteral("Licences"));
    btnLicence_New = Button(QStringLiteral("btnLicence_New"), QStringLiteral("New"));
    btnLicence_Delete = Button(QStringLiteral("btnLicence_Delete"), QStringLiteral("Delete"));
    licenceButtons->addWidget(btnOpenWaterLicenceSetup);
    licenceButtons->addWidget(btnLicence_New);
    licenceButtons->addWidget(btnLicence_Delete);
    licenceButtons->addStretch(1);
    licences->addLayout(licenceButtons);
    dbgrdWaterLicence =
        Grid(QStringLiteral("dbgrdWaterLicence"), {QStringLiteral("Water Licence")});
    licences->addWidget(dbgrdWaterLicence, 1);
    pcWaterDetails->addTab(tabPumps, QStringLiteral("&Pumps / Meters"));
    pcWaterDetails->addTab(tabWaterLicences, QStringLiteral("Water &Licences"));
    page->addWidget(pcWaterDetails, 1);
    memWaterStorageNotes = Notes(QStringLiteral("memWaterStorageNotes"));
    auto* notes = new QFormLayout;
    notes->addRow(QStringLiteral("Notes"), memWaterStorageNotes);
    page->addLayout(notes);

    for (QComboBox* combo : {cmbWaterProperty, cmbVolUnit})
        connect(combo, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    // A new storage type is a change to save and also decides which of the extra controls are
    // shown, so this combo does more than the two above.
    connect(cmbWaterStorageType, &QComboBox::activated, this, [this] {
        Touch();
        FollowWaterStorageType();
    });
    connect(dbedtWaterStorageName, &QLineEdit::textEdited, this, &TfrmCropStorageSetup::Touch);
    connect(memWaterStorageNotes, &QPlainTextEdit::textChanged, this, &TfrmCropStorageSetup::Touch);
    connect(chkMgdByAllocation, &QCheckBox::clicked, this, &TfrmCropStorageSetup::Touch);
    // itemChanged is also sent when code puts items into the grid, so AddMeterRow and
    // ShowDetailRows block the grid's signals. The licence grid holds nothing but combos, and each
    // of those is connected to Touch as its row is added.
    connect(dbgrdMeters, &QTableWidget::itemChanged, this, &TfrmCropStorageSetup::Touch);
    connect(btnCapacity, &QPushButton::clicked, this, &TfrmCropStorageSetup::btnCapacityClick);
    connect(btnPumps, &QPushButton::clicked, this, &TfrmCropStorageSetup::btnPumpsClick);
    connect(btnMeters_New, &QPushButton::clicked, this, &TfrmCropStorageSetup::btnMeters_NewClick);
    connect(btnMeters_Delete, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnMeters_DeleteClick);
    connect(btnLicence_New, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnLicence_NewClick);
    connect(btnLicence_Delete, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnLicence_DeleteClick);
    connect(btnOpenWaterLicenceSetup, &QPushButton::clicked, this,
            &TfrmCropStorageSetup::btnOpenWaterLicenceSetupClick);
    return TabSheet3;
}

// The storage type behind the page. It filters tblStorage, picks the storages of the tree and is
// written into new rows, so the three always agree.
int32_t TfrmCropStorageSetup::PageStorageType() const
{
    switch (Page()) {
    case spProduce:
        return ProduceStorageType;
    case spDelivery:
        return DeliveryStorageType;
    case spWater:
        return WaterStorageType;
    default:
        return InventoryStorageType;
    }
}

// Null on the delivery page, so callers have to rule that page out before they use the result.
// PageNameEdit keeps to the same rule.
QComboBox* TfrmCropStorageSetup::PagePropertyCombo() const
{
    switch (Page()) {
    case spProduce:
        return cmbProdProperty;
    case spWater:
        return cmbWaterProperty;
    case spDelivery:
        return nullptr;
    default:
        return cmbInvProperty;
    }
}

QLineEdit* TfrmCropStorageSetup::PageNameEdit() const
{
    switch (Page()) {
    case spProduce:
        return dbedtprodStorageName;
    case spWater:
        return dbedtWaterStorageName;
    case spDelivery:
        return nullptr;
    default:
        return dbedtInvStorageName;
    }
}

// Every page has notes, and all four editors show and write the same field, UserNotes.
QPlainTextEdit* TfrmCropStorageSetup::PageNotes() const
{
    switch (Page()) {
    case spProduce:
        return memStorageNotes;
    case spWater:
        return memWaterStorageNotes;
    case spDelivery:
        return memDeliveryNotes;
    default:
        return memInvStorageNotes;
    }
}

TStoragePage TfrmCropStorageSetup::Page() const
{
    // A tab widget without a current tab reports -1, which is taken as the first page.
    return TStoragePage(std::max(0, pcMain->currentIndex()));
}

void TfrmCropStorageSetup::SetPage(TStoragePage aPage)
{
    // A request made during an edit is dropped without a message, since changing the page would
    // change the filter under the row being edited.
    if (SetupState() != sdsBrowse)
        return;
    pcMain->setCurrentIndex(aPage);
}

// Gives 0 when a property or nothing is selected, even though the table's cursor still stands on
// some row.
int32_t TfrmCropStorageSetup::CurrentStorageID() const
{
    if (fDetached || !dsStorage.Active())
        return 0;
    return dsStorage.Field(QStringLiteral("StorageID")).Value().toInt();
}

// The choices have to be loaded before the tree, because the tree draws its property nodes from
// fProperties and leaves out storages whose property is not among them.
void TfrmCropStorageSetup::SetSourceModule(TQuorvelModules aModule)
{
    const TBusyScope busy;
    fSourceModule = aModule;
    // Emptied first, so that without a permission object no filter of an earlier module stays
    // behind.
    fUacPropertyFilter.clear();
    if (fPermission)
        PropertyPermissionFilter(*fPermission, aModule, fUacPropertyFilter);
    LoadChoices();
    PopulatePropertyStorageTree();
    LoadPropertyFilter();
    ApplyDeliveryTabPermission();
}

// This only ever hides the tab and never brings it back. Modules other than livestock and cropping
// leave the tab as it is, and a missing permission object hides it like a refusal.
void TfrmCropStorageSetup::ApplyDeliveryTabPermission()
{
    int32_t item = 0;
    if (fSourceModule == TQuorvelModules::qmLivestock)
        item = LivestockDeliveryAccessItem;
    else if (fSourceModule == TQuorvelModules::qmCropping)
        item = CroppingDeliveryAccessItem;
    else
        return;
    if (!fPermission ||
        fPermission->UserHasPermission(item, atAllowed, NoDataValue) != TUACResult::urOk)
        pcMain->setTabVisible(spDelivery, false);
}

// Reads every list anew and can be called at any time, also during an edit: FillCombo keeps the
// chosen id and sends no signals. The pumps and licences are kept as lists, since each grid row
// builds a combo of its own, so callers that need those rows brought up to date call
// RefreshGridChoices afterwards.
void TfrmCropStorageSetup::LoadChoices()
{
    // The first column of the query must be the id and the second the name. The rows are read to
    // the end before the next query is sent.
    const auto rows = [this](const QString& aSql, const QVariantList& aValues = {}) {
        QList<std::pair<int32_t, QString>> items;
        QSqlQuery q = SetupDatabase().Execute(aSql, aValues);
        while (q.next())
            items.append({q.value(0).toInt(), q.value(1).toString()});
        return items;
    };
    // The properties the module may use, by name.
    fProperties.clear();
    // Without a permission object fProperties stays empty, and so do the property combos and the
    // storage tree.
    if (fPermission) {
        TDbTable property(&SetupDatabase());
        property.SetTableName(QStringLiteral("Property"));
        property.SetIndexFieldNames(QStringLiteral("PropertyName"));
        property.Open();
        for (property.First(); !property.Eof(); property.Next()) {
            // The permission check is given the table itself and judges the record it currently
            // stands on, so it has to be made within this loop.
            if (!PropertyAllowedForModule(*fPermission, property, fSourceModule))
                continue;
            const QVariant id = property.FieldValue(QStringLiteral("PropertyID"));
            const QString name = property.FieldValue(QStringLiteral("PropertyName")).toString();
            fProperties.append({id, name});
        }
    }
    FillPropertyCombos();
    const QString units =
        QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM \"MeasUnit\" WHERE "
                       "\"Common\" = ? AND \"Measurement Type ID\" IN (%1) ORDER BY \"Abbrev\"");
    // The measurement types become part of the SQL text through arg(), while the flag is bound as
    // a value. The capacity may be given in units of three types, the water volume in units of
    // one.
    FillCombo(ComboProdCapacity, rows(units.arg(QStringLiteral("11, 10, 12")), {true}));
    FillCombo(cmbVolUnit, rows(units.arg(QStringLiteral("10")), {true}));
    FillCombo(cmbWaterStorageType,
              rows(QStringLiteral("SELECT \"WaterStorageTypeID\", \"WaterStorageType\" FROM "
                                  "\"WST\" ORDER BY \"WaterStorageType\"")));
    FillCombo(cmbName, rows(QStringLiteral("SELECT \"Client Id\", \"Client Name\" FROM \"Client\" "
                                           "ORDER BY \"Client Name\", \"Client Given Name\"")));
    // Only active locations are offered. A storage that still points to another one shows the
    // blank choice, and ValidateRecord then asks for a location before it can be saved.
    FillCombo(cmbLocation, rows(QStringLiteral("SELECT \"DelLocID\", \"DelLoc\" FROM "
                                               "\"ProdDelLoc\" WHERE \"Active\" = ? ORDER BY "
                                               "\"DelLoc\""),
                                {true}));
    // The delivery groups belong to a home module, 0 with cropping loaded and 1 without.
    // PopulateDeliveryTree and btnOpenDeliveryGroupClick use the same rule, so the combo, the tree
    // and the dialog agree.
    FillCombo(cmbDeliveryGroup,
              rows(QStringLiteral("SELECT \"DeliveryGroupID\", \"DeliveryGroup\" FROM \"PrdGrp\" "
                                  "WHERE \"Active\" = ? AND \"HomeModule\" = ? ORDER BY "
                                  "\"DeliveryGroup\""),
                   {true, fCroppingLoaded ? 0 : 1}));
    FillCombo(cmbCropType, rows(QStringLiteral("SELECT \"CropTypeID\", \"CropType\" FROM "
                                               "\"CropTypes\" ORDER BY \"CropType\"")));
    fMachines.clear();
    for (const auto& [id, name] : rows(QStringLiteral(
             "SELECT \"MachineID\", \"MachineName\" FROM \"Machinery\" ORDER BY \"MachineName\"")))
        fMachines.append({id, name});
    // A licence counts as active unless it is marked otherwise. The test for NULL is needed
    // because in SQL a comparison of NULL with "<>" is not true, and such licences would drop out.
    fLicences.clear();
    for (const auto& [id, name] :
         rows(QStringLiteral("SELECT \"WaterLicenceID\", \"WatLic\" FROM \"WatLic\" WHERE "
                             "\"IsActive\" IS NULL OR \"IsActive\" <> ? ORDER BY \"WatLic\""),
              {false}))
        fLicences.append({id, name});
}

void TfrmCropStorageSetup::FillPropertyCombos()
{
    // A property chosen in the filter is the only one the storages can be given.
    const QVariant chosen =
        CmbPropFilter->currentIndex() > 0 ? CmbPropFilter->currentData() : QVariant();
    // With "Show All" chosen is invalid and every property passes. When the list is narrowed,
    // FillCombo keeps a combo's property if it is still listed and goes to the blank choice if
    // not.
    QList<std::pair<int32_t, QString>> properties;
    for (const TChoice& property : fProperties)
        if (!chosen.isValid() || chosen.toInt() == property.ID.toInt())
            properties.append({property.ID.toInt(), property.Name});
    for (QComboBox* combo : {cmbInvProperty, cmbProdProperty, cmbWaterProperty})
        FillCombo(combo, properties);
}

void TfrmCropStorageSetup::LoadPropertyFilter()
{
    // Clearing and refilling moves the current index, and each move would rebuild the tree through
    // the handler connected in BuildLeft.
    const QSignalBlocker blocker(CmbPropFilter);
    const QString current = CmbPropFilter->currentText();
    CmbPropFilter->clear();
    CmbPropFilter->addItem(ShowAll);
    for (const TChoice& property : fProperties)
        CmbPropFilter->addItem(property.Name, property.ID);
    // The earlier choice is found again by its text. If that property is gone, findText gives -1
    // and the filter falls back to "Show All".
    const int index = CmbPropFilter->findText(current);
    CmbPropFilter->setCurrentIndex(std::max(0, index));
}

// Lists only clients that have a delivery storage. The list therefore changes as storages are
// saved or deleted, which is why SaveRecord and DeleteRecord call this before they fill the
// delivery tree.
void TfrmCropStorageSetup::LoadClientFilter()
{
    const QSignalBlocker blocker(cmbClientFilter);
    const QString current = cmbClientFilter->currentText();
    cmbClientFilter->clear();
    cmbClientFilter->addItem(ShowAll);
    QSqlQuery clients = SetupDatabase().Execute(
        QStringLiteral("SELECT DISTINCT \"Strg\".\"ClientiD\", \"Client\".\"Client Name\" FROM "
                       "\"Strg\" INNER JOIN \"Client\" ON (\"Strg\".\"ClientiD\" = "
                       "\"Client\".\"Client Id\") WHERE \"Strg\".\"StorageTypeID\" = ? ORDER BY "
                       "\"Client\".\"Client Name\""),
        {DeliveryStorageType});
    while (clients.next())
        cmbClientFilter->addItem(clients.value(1).toString(), clients.value(0));
    const int index = cmbClientFilter->findText(current);
    cmbClientFilter->setCurrentIndex(std::max(0, index));
}

void TfrmCropStorageSetup::RefreshStorageTrees()
{
    if (Page() == spDelivery)
        PopulateDeliveryTree();
    else
        PopulatePropertyStorageTree();
}

// Builds properties at level 0 and their storages at level 1, then moves the cursor to the first
// storage of the first property and selects the node of the current row. A caller that wants to
// stay on a certain storage has to locate it again afterwards, as SaveRecord does.
void TfrmCropStorageSetup::PopulatePropertyStorageTree()
{
    if (!tvStorage || Page() == spDelivery)
        return;
    tvStorage->BeginUpdate();
    ClearTreeViewNodes(*tvStorage);
    const QVariant chosen =
        CmbPropFilter->currentIndex() > 0 ? CmbPropFilter->currentData() : QVariant();
    for (const TChoice& property : fProperties) {
        if (chosen.isValid() && chosen.toInt() != property.ID.toInt())
            continue;
        TMvTreeNode* node = tvStorage->AddChildObject(
            nullptr, property.Name,
            NewCropNodeData(cntProperty, property.ID.toInt(), property.Name));
        // The id goes into the first slot, and the other methods read it back as StringData1 to
        // find the record of a node.
        SetCropNodeSlots(*node, property.ID.toString(), property.Name);
    }
    QSqlQuery storages = SetupDatabase().Execute(
        QStringLiteral("SELECT \"StorageID\", \"StorageName\", \"PropertyID\" FROM \"Strg\" WHERE "
                       "\"StorageTypeID\" = ? ORDER BY \"StorageID\""),
        {PageStorageType()});
    while (storages.next()) {
        // A storage whose property is filtered out, or not open to the module, finds no parent
        // node and is left out.
        TMvTreeNode* parent = FindTreeNodeByID(*tvStorage, storages.value(2).toInt(), cntProperty);
        if (!parent)
            continue;
        const QString name = storages.value(1).toString();
        TMvTreeNode* node = tvStorage->AddChildObject(
            parent, name, NewCropNodeData(cntStorage, storages.value(0).toInt(), name));
        SetCropNodeSlots(*node, storages.value(0).toString(), QString());
    }
    // The query returns the storages by number, so the order by name is made here.
    tvStorage->SortAlphabetically();
    tvStorage->FullExpand();
    // The update has to end before a node is selected, or the selection handler would ignore the
    // selection.
    tvStorage->EndUpdate();
    if (tvStorage->RootCount() > 0 && tvStorage->Root(0)->ChildCount() > 0)
        LocateStorage(tvStorage->Root(0)->Child(0)->StringData1.toInt());
    SelectCurrentStorageNode();
}

// Client 0 stands for all clients. Whether cropping is loaded is asked again each time, as its
// window may have been opened or closed since the form was built.
void TfrmCropStorageSetup::PopulateDeliveryTree()
{
    const int32_t client =
        cmbClientFilter->currentIndex() > 0 ? cmbClientFilter->currentData().toInt() : 0;
    fCroppingLoaded = CropActivityMain() != nullptr;
    pnlCropType->setVisible(fCroppingLoaded);
    const int32_t homeModule = fCroppingLoaded ? 0 : 1;
    tvDelivery->BeginUpdate();
    PopulateStorageTree(SetupDatabase(), *tvDelivery, client, homeModule, false, true, false);
    tvDelivery->EndUpdate();
    // An empty tree has no selection that could change, so no handler would run and the editors
    // would still show the last storage.
    if (tvDelivery->RootCount() == 0)
        DetachStorageDetails(true);
    else
        tvDelivery->setCurrentItem(tvDelivery->Root(0));
}

// Brings the tree and the editors into line with the row the table stands on. Storages sit at
// level 2 of the delivery tree and at level 1 of the other.
void TfrmCropStorageSetup::SelectCurrentStorageNode()
{
    TMvTreeView* tree = Page() == spDelivery ? tvDelivery : tvStorage;
    const int level = Page() == spDelivery ? 2 : 1;
    const int32_t id = dsStorage.Active() && !tblStorage.IsEmpty()
                           ? dsStorage.Field(QStringLiteral("StorageID")).Value().toInt()
                           : 0;
    if (id != 0) {
        for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node)) {
            // The level is compared as well as the number, because a property may have the same
            // number as a storage.
            if (node->Level() == level && node->StringData1.toInt() == id) {
                tree->setCurrentItem(node);
                tvStorageChange(node);
                return;
            }
        }
    }
    if (tree->RootCount() > 0 && !tree->Selected())
        tree->setCurrentItem(tree->Root(0));
    // The handler is called directly because setCurrentItem sends nothing when the node is already
    // current. A null selection is passed on too and detaches the editors.
    TMvTreeNode* selected = tree->Selected();
    if (tree == tvStorage)
        tvStorageChange(selected);
    else
        tvDeliveryChange(selected);
}

// Moves the cursor to the storage and reports the move to the data source. The result is false
// when there is no such row, for example after another user deleted it.
bool TfrmCropStorageSetup::LocateStorage(int32_t aStorageID)
{
    if (!tblStorage.FindKey({aStorageID}))
        return false;
    dsStorage.DataSetChanged();
    return true;
}

// Asks the database and not fProperties, which may be older than another user's deletion. A null
// id matches no row, so the answer for it is false.
bool TfrmCropStorageSetup::PropertyExists(const QVariant& aPropertyID)
{
    QSqlQuery q = SetupDatabase().Execute(
        QStringLiteral("SELECT 1 FROM \"Property\" WHERE \"PropertyID\" = ?"), {aPropertyID});
    return q.next();
}

// Follows the selection in the storage tree: a storage is shown, while a property or nothing
// clears and disables the editors. The database is asked each time whether the property is still
// there. During an edit the call is ignored, so the cursor cannot leave the row being edited.
void TfrmCropStorageSetup::tvStorageChange(TMvTreeNode* aNode)
{
    if (SetupState() != sdsBrowse)
        return;
    BeginNoAutoEdit();
    if (!aNode) {
        DetachStorageDetails(true);
    } else if (aNode->Level() == 0) {
        if (!PropertyExists(aNode->StringData1.toInt())) {
            ShowMsg(PropertyDeleted);
            // The choices are reloaded first so that the tree is not drawn with the deleted
            // property again. The rebuild selects a node and so comes back into this method.
            LoadChoices();
            PopulatePropertyStorageTree();
        } else {
            DetachStorageDetails(true);
        }
    } else if (!PropertyExists(aNode->Parent()->StringData1.toInt())) {
        ShowMsg(PropertyDeleted);
        LoadChoices();
        PopulatePropertyStorageTree();
    } else if (!LocateStorage(aNode->StringData1.toInt())) {
        ShowMsg(StorageDeleted);
        PopulatePropertyStorageTree();
    } else {
        DetachStorageDetails(false);
        // This has to follow DetachStorageDetails, which enables every editor, the capacity unit
        // included.
        DisableCapacityUnitWhenHeld();
    }
    EndNoAutoEdit();
}

// Only level 2 holds storages in this tree. Every other node, no node, and a storage that can no
// longer be found all leave the editors empty and disabled.
void TfrmCropStorageSetup::tvDeliveryChange(TMvTreeNode* aNode)
{
    if (SetupState() != sdsBrowse)
        return;
    BeginNoAutoEdit();
    if (aNode && aNode->Level() == 2 && LocateStorage(aNode->StringData1.toInt()))
        DetachStorageDetails(false);
    else
        DetachStorageDetails(true);
    EndNoAutoEdit();
}

// Switches the form between showing a storage and showing none. The editors are filled and enabled
// on all pages, not just the current one. btnCapacity is not among them, since the levels may be
// looked at in a read-only form.
void TfrmCropStorageSetup::DetachStorageDetails(bool aDetach)
{
    // ShowStorage and FollowWaterStorageType read this flag, so it is set before either is called.
    fDetached = aDetach;
    ShowStorage();
    const bool off = aDetach || IsReadOnly();
    for (QWidget* editor : std::initializer_list<QWidget*>{cmbInvProperty,
                                                           dbedtInvStorageName,
                                                           memInvStorageNotes,
                                                           cmbProdProperty,
                                                           dbedtprodStorageName,
                                                           dbedtCapacity,
                                                           ComboProdCapacity,
                                                           memStorageNotes,
                                                           cmbName,
                                                           cmbLocation,
                                                           cmbDeliveryGroup,
                                                           cmbCropType,
                                                           btnOpenClients,
                                                           btnOpenDeliveryLocations,
                                                           btnOpenDeliveryGroup,
                                                           memDeliveryNotes,
                                                           cmbWaterProperty,
                                                           dbedtWaterStorageName,
                                                           cmbVolUnit,
                                                           cmbWaterStorageType,
                                                           chkMgdByAllocation,
                                                           memWaterStorageNotes,
                                                           btnMeters_New,
                                                           btnMeters_Delete,
                                                           btnLicence_New,
                                                           btnLicence_Delete,
                                                           btnPumps})
        editor->setEnabled(!off);
    // The grids go by detachment alone and stay enabled in a read-only form, so that they can
    // still be scrolled.
    for (QTableWidget* grid : {dbgrdMeters, dbgrdWaterLicence})
        grid->setEnabled(!aDetach);
    if (aDetach)
        btnCapacity->setVisible(false);
    else
        FollowWaterStorageType();
    UpdateActionStates();
}

// Goes by the type chosen in the combo and not by the saved one, so the controls follow at once
// while the user edits. A blank choice gives 0 and hides both.
void TfrmCropStorageSetup::FollowWaterStorageType()
{
    const int32_t type = ComboID(cmbWaterStorageType).toInt();
    btnCapacity->setVisible(!fDetached && type == CalibratedWaterStorageType);
    chkMgdByAllocation->setVisible(!fDetached && type == AllocatedWaterStorageType);
}

// Copies the current row into the editors of every page, or empties them when nothing is to be
// shown. fShowing is up meanwhile, so the signals of the notes and other controls do not pass for
// the user's changes.
void TfrmCropStorageSetup::ShowStorage()
{
    fShowing = true;
    // The insert state is asked for separately, because the very first storage of a type is
    // entered while the table is still empty.
    const bool shown = !fDetached && dsStorage.Active() &&
                       (!tblStorage.IsEmpty() || dsStorage.State() == TDbDataSetState::dsInsert);
    const auto value = [this, shown](const char* aField) {
        return shown ? dsStorage.Field(QString::fromLatin1(aField)).Value() : QVariant();
    };
    for (QComboBox* combo : {cmbInvProperty, cmbProdProperty, cmbWaterProperty})
        SelectID(combo, value("PropertyID"));
    for (QLineEdit* edit : {dbedtInvStorageName, dbedtprodStorageName, dbedtWaterStorageName})
        edit->setText(value("StorageName").toString());
    for (QPlainTextEdit* notes :
         {memInvStorageNotes, memStorageNotes, memDeliveryNotes, memWaterStorageNotes})
        notes->setPlainText(value("UserNotes").toString());
    dbedtCapacity->setText(NumberText(value("TotalCapacity")));
    SelectID(ComboProdCapacity, value("TotalCapacityUnitID"));
    SelectID(cmbName, value("ClientiD"));
    SelectID(cmbLocation, value("DelLocID"));
    SelectID(cmbDeliveryGroup, value("DeliveryGroupID"));
    SelectID(cmbCropType, value("CropTypeID"));
    SelectID(cmbVolUnit, value("VolumeUnitID"));
    SelectID(cmbWaterStorageType, value("WaterStorageTypeID"));
    chkMgdByAllocation->setChecked(value("ManagedByAllocation").toBool());
    // No storage has the number -1, so this empties the grids and the range of levels.
    ShowDetailRows(shown ? value("StorageID").toInt() : -1);
    if (!fDetached)
        FollowWaterStorageType();
    fShowing = false;
}

void TfrmCropStorageSetup::ShowDetailRows(int32_t aStorageID)
{
    // Blocks only the meter grid, the one whose itemChanged is connected to Touch.
    const QSignalBlocker meterSignals(dbgrdMeters);
    dbgrdMeters->setRowCount(0);
    dbgrdWaterLicence->setRowCount(0);
    // The range is set before the early return, so that the levels of the storage shown before do
    // not stay in reach when there is none now.
    dsVolDetails.SetRange({aStorageID}, {aStorageID});
    if (aStorageID <= 0 || Page() != spWater)
        return;
    QSqlQuery meters = SetupDatabase().Execute(
        QStringLiteral("SELECT \"MachineID\", \"MeterName\", \"MeterNumber\" FROM \"Meter\" "
                       "WHERE \"StorageID\" = ? ORDER BY \"MeterNumber\""),
        {aStorageID});
    while (meters.next())
        AddMeterRow(meters.value(0), meters.value(1).toString(), meters.value(2).toString());
    QSqlQuery licences = SetupDatabase().Execute(
        QStringLiteral("SELECT \"WaterLicenceID\" FROM \"WatStoLic\" WHERE \"StorageID\" = ? "
                       "ORDER BY \"WaterLicenceID\""),
        {aStorageID});
    while (licences.next())
        AddLicenceRow(licences.value(0));
}

// Adds a row and returns its index, so the caller can put the focus there. Called without values
// it makes an empty row. Signals are blocked, so a caller acting for the user has to start the
// edit itself, as btnMeters_NewClick does.
int TfrmCropStorageSetup::AddMeterRow(const QVariant& aMachineID, const QString& aName,
                                      const QString& aNumber)
{
    const QSignalBlocker blocker(dbgrdMeters);
    const int row = dbgrdMeters->rowCount();
    dbgrdMeters->insertRow(row);
    auto* pump = new QComboBox;
    QList<std::pair<int32_t, QString>> machines;
    for (const TChoice& machine : fMachines)
        machines.append({machine.ID.toInt(), machine.Name});
    FillCombo(pump, machines);
    SelectID(pump, aMachineID);
    // The combo is made after SetReadOnly has gone through the existing rows, so each new row has
    // to take the state itself.
    pump->setEnabled(!IsReadOnly());
    connect(pump, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    dbgrdMeters->setCellWidget(row, mcPump, pump);
    dbgrdMeters->setItem(row, mcMeterName, new QTableWidgetItem(aName));
    auto* number = new QTableWidgetItem(aNumber);
    dbgrdMeters->setItem(row, mcMeterNumber, number);
    return row;
}

// The row is one combo without table items, so there is no itemChanged to hold back. A licence
// missing from fLicences shows as the blank choice, and CheckLicences then asks for one.
int TfrmCropStorageSetup::AddLicenceRow(const QVariant& aLicenceID)
{
    const int row = dbgrdWaterLicence->rowCount();
    dbgrdWaterLicence->insertRow(row);
    auto* licence = new QComboBox;
    QList<std::pair<int32_t, QString>> licences;
    for (const TChoice& choice : fLicences)
        licences.append({choice.ID.toInt(), choice.Name});
    FillCombo(licence, licences);
    SelectID(licence, aLicenceID);
    licence->setEnabled(!IsReadOnly());
    connect(licence, &QComboBox::activated, this, &TfrmCropStorageSetup::Touch);
    dbgrdWaterLicence->setCellWidget(row, 0, licence);
    return row;
}

void TfrmCropStorageSetup::FocusCell(QTableWidget* aGrid, int aRow, int aColumn)
{
    // The tab has to come to the front first, since a grid on a hidden tab cannot take the focus.
    pcWaterDetails->setCurrentWidget(aGrid == dbgrdMeters ? tabPumps : tabWaterLicences);
    aGrid->setFocus();
    aGrid->setCurrentCell(aRow, aColumn);
}

// Turns the user's first change into an edit. Changes made by code are kept out by fShowing and
// DoNotEdit(), and later changes find the state no longer browsing. Passing false leaves the focus
// in the control where the user is typing.
void TfrmCropStorageSetup::Touch()
{
    if (fShowing || DoNotEdit() || fDetached || IsReadOnly())
        return;
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
}

// The edit's own rows are written by the save, in one transaction; only the water storage's
// levels, which the details form writes as they are made, open it earlier. Until then the dialogs
// opened from the form change their lists on the same connection and keep what they change
// whatever becomes of the edit.
void TfrmCropStorageSetup::StartTransaction()
{
    // A second call within the same edit keeps the open transaction, so levels written from the
    // capacity dialog and the later save are committed or given up together.
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

// Adapts the form to the page: which filter and tree are shown, the table's filter, and the
// content of the tree.
void TfrmCropStorageSetup::pcMainChange()
{
    // The page changes only while browsing.
    if (SetupState() != sdsBrowse && pcMain->currentIndex() != fShownPage) {
        // The tab has already changed when this runs, so it is set back. Unblocked signals would
        // call this method again.
        const QSignalBlocker blocker(pcMain);
        pcMain->setCurrentIndex(fShownPage);
        return;
    }
    fShownPage = pcMain->currentIndex();
    BeginNoAutoEdit();
    const bool delivery = Page() == spDelivery;
    CmbPropFilter->setVisible(!delivery);
    cmbClientFilter->setVisible(delivery);
    tvStorage->setVisible(!delivery);
    tvDelivery->setVisible(delivery);
    // The filter has to be in place before the tree is filled, because filling it locates a
    // storage of this type in the table.
    tblStorage.SetFilter(QStringLiteral("[StorageTypeID]=%1").arg(PageStorageType()));
    dsStorage.DataSetChanged();
    if (Page() == spWater)
        pcWaterDetails->setCurrentWidget(tabPumps);
    if (delivery) {
        LoadClientFilter();
        PopulateDeliveryTree();
    } else {
        PopulatePropertyStorageTree();
    }
    if (Page() == spProduce)
        DisableCapacityUnitWhenHeld();
    EndNoAutoEdit();
}

// Adds up the storage's history in the given unit. Each quantity is multiplied by the factor of
// its own unit and divided by that of the target: 500 in a unit of factor 2 comes to 500 * 2 / 4 =
// 250 in a unit of factor 4.
double TfrmCropStorageSetup::CurrentStorageQuantity(int32_t aStorageID, int32_t aUnitID)
{
    const auto factor = [this](const QVariant& aUnitID) -> std::optional<double> {
        QSqlQuery q = SetupDatabase().Execute(
            QStringLiteral(
                "SELECT \"Factor\" FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ?"),
            {aUnitID});
        if (!q.next())
            return std::nullopt;
        return q.value(0).toDouble();
    };
    // An unknown target unit, such as the 0 of a blank choice, counts with factor 1.
    const double target = factor(aUnitID).value_or(1);
    double total = 0;
    QSqlQuery history = SetupDatabase().Execute(
        QStringLiteral("SELECT \"Quantity\", \"UnitID\" FROM \"StrgH\" WHERE \"StorageID\" = ?"),
        {aStorageID});
    // Read before the units are looked up: a server connection runs one query at a time.
    QList<std::pair<double, QVariant>> rows;
    while (history.next())
        rows.append({history.value(0).toDouble(), history.value(1)});
    for (const auto& [quantity, unit] : rows) {
        if (quantity == 0)
            continue;
        // Rows whose unit is unknown are left out of the sum. A target factor of 0 leaves the
        // total at 0 instead of dividing by it.
        if (const std::optional<double> rowFactor = factor(unit); rowFactor && target != 0)
            total += quantity * *rowFactor / target;
    }
    return total;
}

bool TfrmCropStorageSetup::CapacityBelowCurrentQuantity(int32_t aStorageID, int32_t aUnitID)
{
    // Text that is empty or no number counts as a capacity of 0, which is below any positive
    // quantity but not below an empty storage's 0.
    const double capacity = NumberOf(dbedtCapacity->text()).toDouble();
    return capacity < CurrentStorageQuantity(aStorageID, aUnitID);
}

// Works on the saved row, not on what the combo shows. It has to be called again after anything
// that enables the editors, because that also enables the unit.
void TfrmCropStorageSetup::DisableCapacityUnitWhenHeld()
{
    if (Page() != spProduce || fDetached || tblStorage.IsEmpty())
        return;
    // A storage that holds produce keeps the unit its history is counted in.
    const double held = CurrentStorageQuantity(
        dsStorage.Field(QStringLiteral("StorageID")).Value().toInt(),
        dsStorage.Field(QStringLiteral("TotalCapacityUnitID")).Value().toInt());
    ComboProdCapacity->setEnabled(!IsReadOnly() && held <= 0);
}

// Starts a new row of the page's type and empties the editors. The form may have been detached,
// with a property selected, so it is attached first to enable them.
void TfrmCropStorageSetup::NewRecord()
{
    DetachStorageDetails(false);
    btnCapacity->setVisible(false);
    BeginNoAutoEdit();
    if (dsStorage.Editing())
        dsStorage.Cancel();
    dsStorage.Append();
    dsStorage.SetFieldValue(QStringLiteral("StartDate"), QDateTime(QDate::currentDate(), QTime()));
    dsStorage.SetFieldValue(QStringLiteral("StorageTypeID"), PageStorageType());
    // The number is one above the highest in use: 41 gives 42. In an empty table MAX is NULL,
    // which reads as 0, so the first storage gets 1.
    if (Page() == spWater) {
        // The levels and meters of a new water storage need its number before it is posted.
        QSqlQuery last =
            SetupDatabase().Execute(QStringLiteral("SELECT MAX(\"StorageID\") FROM \"Strg\""));
        dsStorage.SetFieldValue(QStringLiteral("StorageID"),
                                (last.next() ? last.value(0).toInt() : 0) + 1);
    }
    EndNoAutoEdit();
    // The editors are filled only after the row's first values are set. The row is in the insert
    // state, so ShowStorage shows it although it is not yet stored.
    ShowStorage();
    pcWaterDetails->setCurrentWidget(tabPumps);
    // The storage shown before may have held produce and locked the unit, but a new one has no
    // history.
    ComboProdCapacity->setEnabled(true);
    if (Page() == spDelivery)
        cmbName->setFocus();
    else
        PageNameEdit()->setFocus();
}

void TfrmCropStorageSetup::actEditExecute(bool aByUser)
{
    // A property, or nothing, is selected: there is no storage to edit.
    if (fDetached)
        return;
    TfrmCropSetupBase::actEditExecute(aByUser);
    // The focus moves to the first editor only for the Edit command itself. It stays put when
    // typing started the edit, or when the edit did not come about.
    if (!aByUser || SetupState() != sdsEdit)
        return;
    if (Page() == spDelivery)
        cmbName->setFocus();
    else
        PageNameEdit()->setFocus();
}

// Makes sure the storage is still in the database before its row is put into edit mode. The
// editors are not filled again here, because the change that started the edit may already be in
// one of them.
void TfrmCropStorageSetup::EditRecord()
{
    if (fDetached)
        return;
    const int32_t id = CurrentStorageID();
    QSqlQuery exists = SetupDatabase().Execute(
        QStringLiteral("SELECT 1 FROM \"Strg\" WHERE \"StorageID\" = ?"), {id});
    if (!exists.next()) {
        InfoMsg(StorageDeleted);
        // The edit is called off before the trees are rebuilt, since their selection handlers do
        // nothing during an edit.
        CancelChanges();
        RefreshStorageTrees();
        return;
    }
    BeginNoAutoEdit();
    if (!dsStorage.Editing())
        dsStorage.Edit();
    EndNoAutoEdit();
    DisableCapacityUnitWhenHeld();
}

// Compares without regard to case or outer spaces, so "shed 1 " clashes with "Shed 1". The storage
// type is not part of the query, so a name must be unique across all types.
bool TfrmCropStorageSetup::StorageNameExists(const QLineEdit* aEdit)
{
    QString sql = QStringLiteral("SELECT \"StorageName\" FROM \"Strg\" WHERE "
                                 "UPPER(TRIM(\"StorageName\")) = UPPER(TRIM(?))");
    QVariantList values{aEdit->text()};
    // A storage being edited is already stored under its name and must not count as its own
    // duplicate.
    if (dsStorage.State() == TDbDataSetState::dsEdit) {
        sql += QStringLiteral(" AND \"StorageID\" <> ?");
        values << dsStorage.Field(QStringLiteral("StorageID")).Value();
    }
    QSqlQuery q = SetupDatabase().Execute(sql, values);
    return q.next();
}

// The combination of client, location and delivery group has to be unique, and the crop type plays
// no part. A null value would match nothing in SQL, so ValidateRecord makes sure all three are
// chosen before it calls this.
bool TfrmCropStorageSetup::DeliveryGroupExists()
{
    QString sql = QStringLiteral("SELECT \"StorageID\" FROM \"Strg\" WHERE \"StorageTypeID\" = ? "
                                 "AND \"ClientiD\" = ? AND \"DelLocID\" = ? AND "
                                 "\"DeliveryGroupID\" = ?");
    QVariantList values{DeliveryStorageType, ComboID(cmbName), ComboID(cmbLocation),
                        ComboID(cmbDeliveryGroup)};
    if (SetupState() == sdsEdit) {
        sql += QStringLiteral(" AND \"StorageID\" <> ?");
        values << dsStorage.Field(QStringLiteral("StorageID")).Value();
    }
    QSqlQuery q = SetupDatabase().Execute(sql, values);
    return q.next();
}

// Drops the rows left wholly empty, then wants a name and a pump in each row that remains and no
// pump twice. The meter number may be missing. The first problem is reported, its cell gets the
// focus, and the save stops.
bool TfrmCropStorageSetup::CheckMeters()
{
    // Goes from the last row to the first, because removing a row moves up the ones below it and a
    // forward loop would skip one.
    for (int row = dbgrdMeters->rowCount() - 1; row >= 0; --row) {
        if (ComboID(CellCombo(dbgrdMeters, row, mcPump)).isNull() &&
            IsBlank(CellText(dbgrdMeters, row, mcMeterName)) &&
            IsBlank(CellText(dbgrdMeters, row, mcMeterNumber)))
            dbgrdMeters->removeRow(row);
    }
    for (int row = 0; row < dbgrdMeters->rowCount(); ++row) {
        const QVariant pump = ComboID(CellCombo(dbgrdMeters, row, mcPump));
        if (IsBlank(CellText(dbgrdMeters, row, mcMeterName))) {
            ShowMsg(QStringLiteral("Please enter a Meter Name"));
            FocusCell(dbgrdMeters, row, mcMeterName);
            return false;
        }
        if (pump.isNull()) {
            ShowMsg(QStringLiteral("Please enter a Pump"));
            FocusCell(dbgrdMeters, row, mcPump);
            return false;
        }
        // Each row is compared with the rows above it, so with the same pump in rows 0 and 2 it is
        // row 2 that the user is sent to.
        for (int other = 0; other < row; ++other) {
            if (ComboID(CellCombo(dbgrdMeters, other, mcPump)) == pump) {
                ShowMsg(QStringLiteral(
                    "Please select a different Pump. This Pump has already been used."));
                FocusCell(dbgrdMeters, row, mcPump);
                return false;
            }
        }
    }
    return true;
}

// Unlike an empty meter row, a blank licence row is not dropped but reported. A repeated licence
// has its row removed, and the save still stops, so the user sees the shortened list before saving
// again.
bool TfrmCropStorageSetup::CheckLicences()
{
    for (int row = 0; row < dbgrdWaterLicence->rowCount(); ++row) {
        const QVariant licence = ComboID(CellCombo(dbgrdWaterLicence, row, 0));
        if (licence.isNull()) {
            ShowMsg(QStringLiteral("Please select a Water Licence"));
            FocusCell(dbgrdWaterLicence, row, 0);
            return false;
        }
        for (int other = 0; other < row; ++other) {
            if (ComboID(CellCombo(dbgrdWaterLicence, other, 0)) == licence) {
                // Checked here rather than left to the key: on the server a refused row would
                // abort the whole edit.
                ShowMsg(QStringLiteral("This Licence is already selected\rfor this Water Storage"));
                dbgrdWaterLicence->removeRow(row);
                return false;
            }
        }
    }
    return true;
}

// Checks what the controls hold, not the row, because the fields are written only by SaveRecord.
// The first failure is reported and ends the check. Blank values are ruled out before the queries
// for duplicates are sent.
bool TfrmCropStorageSetup::ValidateRecord()
{
    const auto fail = [](const QString& aMessage) {
        ShowMsg(aMessage);
        return false;
    };
    switch (Page()) {
    case spInventory:
    case spProduce:
    case spWater: {
        if (IsBlank(PagePropertyCombo()->currentText()))
            return fail(QStringLiteral("Please enter a property"));
        if (IsBlank(PageNameEdit()->text()))
            return fail(QStringLiteral("Please enter a storage name"));
        if (Page() == spProduce && IsBlank(ComboProdCapacity->currentText()))
            return fail(QStringLiteral("Please select a capacity unit"));
        if (Page() == spWater && IsBlank(cmbWaterStorageType->currentText()))
            return fail(QStringLiteral("Please enter a storage type"));
        if (Page() == spWater && IsBlank(cmbVolUnit->currentText()))
            return fail(QStringLiteral("Please select a volume unit"));
        if (StorageNameExists(PageNameEdit()))
            return fail(NameTaken);
        // Only an existing storage can hold produce already. A capacity below that quantity is
        // allowed when the user confirms it, and any other answer stops the save.
        if (Page() == spProduce && dsStorage.State() == TDbDataSetState::dsEdit &&
            CapacityBelowCurrentQuantity(CurrentStorageID(), ComboID(ComboProdCapacity).toInt()) &&
            ConfirmMsg(
                QStringLiteral("Current Storage Quantity exceeds this Capacity.  Change anyway?"),
                mbOKCancel) != mrOk)
            return fail(
                QStringLiteral("Please select a quantity greater than the current quantity in "
                               "the storage"));
        // The licences are looked at only when the meters are in order, so the user gets one
        // message at a time.
        if (Page() == spWater)
            return CheckMeters() && CheckLicences();
        return true;
    }
    case spDelivery:
        if (IsBlank(cmbName->currentText()))
            return fail(QStringLiteral("Please enter a name"));
        if (IsBlank(cmbLocation->currentText()))
            return fail(QStringLiteral("Please enter a location"));
        if (IsBlank(cmbDeliveryGroup->currentText()))
            return fail(QStringLiteral("Please enter a delivery group"));
        // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
        // when merely one of its parents is not shown.
        if (!pnlCropType->isHidden() && IsBlank(cmbCropType->currentText()))
            return fail(QStringLiteral("Please enter a crop type"));
        if (DeliveryGroupExists())
            return fail(
                QStringLiteral("Duplicate delivery groups are not allowed in the same location"));
        return true;
    }
    return true;
}

// Copies the controls of the current page into the row and leaves the fields of the other types
// alone. The row has to be in edit or insert mode already, which SaveRecord sees to.
void TfrmCropStorageSetup::WriteStorageFields()
{
    const auto set = [this](const char* aField, const QVariant& aValue) {
        dsStorage.SetFieldValue(QString::fromLatin1(aField), aValue);
    };
    const QString notes = PageNotes()->toPlainText();
    set("UserNotes", notes.isEmpty() ? QVariant() : QVariant(notes));
    if (Page() == spDelivery) {
        // A delivery storage has neither a property nor a name.
        set("PropertyID", QVariant());
        set("StorageName", QVariant());
        set("ClientiD", ComboID(cmbName));
        set("DelLocID", ComboID(cmbLocation));
        set("DeliveryGroupID", ComboID(cmbDeliveryGroup));
        set("CropTypeID", fCroppingLoaded ? ComboID(cmbCropType) : QVariant());
        return;
    }
    set("PropertyID", ComboID(PagePropertyCombo()));
    set("StorageName", PageNameEdit()->text().trimmed());
    if (Page() == spProduce) {
        set("TotalCapacity", NumberOf(dbedtCapacity->text()));
        set("TotalCapacityUnitID", ComboID(ComboProdCapacity));
    } else if (Page() == spWater) {
        set("VolumeUnitID", ComboID(cmbVolUnit));
        set("WaterStorageTypeID", ComboID(cmbWaterStorageType));
        // For the other types the check box is hidden, and the field keeps the value it has.
        if (ComboID(cmbWaterStorageType).toInt() == AllocatedWaterStorageType)
            set("ManagedByAllocation", chkMgdByAllocation->isChecked());
    }
}

// Replaces all meters and licences of the storage by the rows of the grids. It must run inside
// SaveRecord's transaction: a failure after the first DELETE would otherwise lose the stored rows.
// CheckMeters and CheckLicences have by then removed or refused empty and repeated rows.
void TfrmCropStorageSetup::WriteDetailRows(int32_t aStorageID)
{
    SetupDatabase().Execute(QStringLiteral("DELETE FROM \"Meter\" WHERE \"StorageID\" = ?"),
                            {aStorageID});
    for (int row = 0; row < dbgrdMeters->rowCount(); ++row) {
        const QString number = CellText(dbgrdMeters, row, mcMeterNumber).trimmed();
        SetupDatabase().Execute(
            QStringLiteral("INSERT INTO \"Meter\" (\"StorageID\", \"MachineID\", \"MeterName\", "
                           "\"MeterNumber\") VALUES (?, ?, ?, ?)"),
            {aStorageID, ComboID(CellCombo(dbgrdMeters, row, mcPump)),
             CellText(dbgrdMeters, row, mcMeterName).trimmed(),
             number.isEmpty() ? QVariant() : QVariant(number)});
    }
    SetupDatabase().Execute(QStringLiteral("DELETE FROM \"WatStoLic\" WHERE \"StorageID\" = ?"),
                            {aStorageID});
    for (int row = 0; row < dbgrdWaterLicence->rowCount(); ++row)
        SetupDatabase().Execute(
            QStringLiteral(
                "INSERT INTO \"WatStoLic\" (\"StorageID\", \"WaterLicenceID\") VALUES (?, ?)"),
            {aStorageID, ComboID(CellCombo(dbgrdWaterLicence, row, 0))});
}

// Writes the edit as a whole: the row's fields, a level still being edited, the row itself, and
// then its meters and licences, all before one commit. On an error everything is given up and
// false is returned, while the editors keep what the user entered.
bool TfrmCropStorageSetup::SaveRecord()
{
    if (Page() != spDelivery && !PropertyExists(ComboID(PagePropertyCombo()))) {
        ShowMsg(PropertyDeleted);
        LoadChoices();
        RefreshStorageTrees();
        CancelChanges();
        return false;
    }
    int32_t id = 0;
    try {
        // Keeps the transaction that the capacity dialog may have opened, so its levels are
        // committed here too.
        StartTransaction();
        BeginNoAutoEdit();
        // After a failed save the row is put back into the edit the user still sees.
        if (!dsStorage.Editing()) {
            if (SetupState() == sdsNew) {
                dsStorage.Append();
                dsStorage.SetFieldValue(QStringLiteral("StorageTypeID"), PageStorageType());
                dsStorage.SetFieldValue(QStringLiteral("StartDate"),
                                        QDateTime(QDate::currentDate(), QTime()));
            } else {
                dsStorage.Edit();
            }
        }
        WriteStorageFields();
        if (dsVolDetails.Editing())
            dsVolDetails.Post();
        // The number is read only after the post, since only a water storage is given one
        // beforehand in NewRecord. WriteDetailRows needs it to tie its rows to the storage.
        dsStorage.Post();
        id = dsStorage.Field(QStringLiteral("StorageID")).Value().toInt();
        if (Page() == spWater)
            WriteDetailRows(id);
        fTransaction->Commit();
        fTransaction.reset();
        EndNoAutoEdit();
    } catch (const std::exception& e) {
        // The transaction is dropped first, then the data sources are taken out of their edits.
        // The next attempt finds dsStorage not editing and opens the row again above.
        fTransaction.reset();
        for (TMvDataSource* source : {&dsVolDetails, &dsStorage})
            if (source->Editing())
                source->Cancel();
        EndNoAutoEdit();
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    BeginNoAutoEdit();
    dsStorage.Refresh();
    if (Page() == spDelivery) {
        LoadClientFilter();
        PopulateDeliveryTree();
    } else {
        PopulatePropertyStorageTree();
    }
    // Filling the tree has moved the cursor to another row, so the saved storage is located again
    // and its node is then selected.
    if (id != 0)
        LocateStorage(id);
    EndNoAutoEdit();
    SelectCurrentStorageNode();
    return true;
}

// Gives up the edit, including levels already written from the capacity dialog, and shows the
// stored values again.
void TfrmCropStorageSetup::CancelRecord()
{
    // This has to come before the refresh, which would otherwise read rows written under the
    // transaction.
    fTransaction.reset();
    BeginNoAutoEdit();
    for (TMvDataSource* source : {&dsVolDetails, &dsStorage}) {
        if (source->Editing())
            source->Cancel();
        source->Refresh();
    }
    // Lists changed in the dialogs opened from the form are kept even when the edit is not, so the
    // choices are read anew.
    LoadChoices();
    EndNoAutoEdit();
    if (Page() == spDelivery) {
        TMvTreeNode* selected = tvDelivery->Selected();
        // A new delivery storage may have been started from a client or location node. Without a
        // storage node to go back to, the editors are detached.
        DetachStorageDetails(!selected || selected->Level() != 2);
    } else {
        ShowStorage();
    }
    // The unit is settled last, since attaching the editors or starting a new record enables it.
    DisableCapacityUnitWhenHeld();
}

// Tells whether records elsewhere depend on the storage, which forbids deleting it. Inventory and
// produce storages are looked up in two tables, water storages in one and delivery storages among
// the deliveries. An unknown type counts as having none.
bool TfrmCropStorageSetup::HasHistory(int32_t aStorageType, int32_t aStorageID)
{
    const auto any = [this, aStorageID](const char* aTable) {
        QSqlQuery q = SetupDatabase().Execute(
            QStringLiteral("SELECT 1 FROM %1 WHERE \"StorageID\" = ?")
                .arg(SetupDatabase().QuoteName(QString::fromLatin1(aTable))),
            {aStorageID});
        return q.next();
    };
    switch (aStorageType) {
    case InventoryStorageType:
    case ProduceStorageType:
        return any("StrgH") || any("StrBaH");
    case WaterStorageType:
        return any("StrgH");
    case DeliveryStorageType:
        return !StorageHasNoDeliveries(aStorageID);
    default:
        return false;
    }
}

bool TfrmCropStorageSetup::StorageHasNoDeliveries(int32_t aStorageID)
{
    QSqlQuery q = SetupDatabase().Execute(
        QStringLiteral(
            "SELECT COUNT(*) AS DeliveryCount FROM \"Delivery\" WHERE \"StorageID\" = ?"),
        {aStorageID});
    return !q.next() || q.value(0).toInt() == 0;
}

void TfrmCropStorageSetup::actDeleteExecute()
{
    // The table's cursor stands on some row even when a property is selected, so without this
    // check the wrong storage could be deleted.
    if (fDetached) {
        InfoMsg(QStringLiteral(
            "No item is currently selected.\rPlease select an item from the Tree View.\r\rThank "
            "you."));
        return;
    }
    TfrmCropSetupBase::actDeleteExecute();
}

// Removes the current storage with its detail rows and returns true only when that succeeded. The
// type is read from the database along with the check that the row is still there, and it decides
// which history is looked for.
bool TfrmCropStorageSetup::DeleteRecord()
{
    if (fDetached)
        return false;
    const int32_t id = CurrentStorageID();
    QSqlQuery exists = SetupDatabase().Execute(
        QStringLiteral("SELECT \"StorageTypeID\" FROM \"Strg\" WHERE \"StorageID\" = ?"), {id});
    if (!exists.next()) {
        ShowMsg(StorageDeleted);
        RefreshStorageTrees();
        return false;
    }
    if (HasHistory(exists.value(0).toInt(), id)) {
        ShowMsg(QStringLiteral("There are History records attached.\rThis record cannot be "
                               "deleted."));
        return false;
    }
    try {
        // Unlike a save, this uses a transaction of its own. An exception leaves the block before
        // the commit, so the storage is not left half deleted.
        TDbTransaction transaction(SetupDatabase());
        // All four tables have a StorageID. For storages other than water the detail tables
        // normally have no matching rows, and the statements then delete nothing.
        for (const char* table : {"Strg", "Meter", "WatStoLic", "VolDetails"})
            SetupDatabase().Execute(QStringLiteral("DELETE FROM %1 WHERE \"StorageID\" = ?")
                                        .arg(SetupDatabase().QuoteName(QString::fromLatin1(table))),
                                    {id});
        transaction.Commit();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        BeginNoAutoEdit();
        dsStorage.Refresh();
        EndNoAutoEdit();
        return false;
    }
    BeginNoAutoEdit();
    // The row went by SQL behind the table's back, so the table is read again and put on a row
    // that exists before the trees are built.
    dsStorage.Refresh();
    dsStorage.First();
    EndNoAutoEdit();
    if (Page() == spDelivery) {
        LoadClientFilter();
        PopulateDeliveryTree();
    } else {
        PopulatePropertyStorageTree();
        if (tvStorage->RootCount() > 0)
            tvStorage->setCurrentItem(tvStorage->Root(0));
    }
    return true;
}

// The choices come first because the storage tree is drawn from the properties among them.
void TfrmCropStorageSetup::RefreshData()
{
    LoadChoices();
    BeginNoAutoEdit();
    dsStorage.Refresh();
    EndNoAutoEdit();
    RefreshStorageTrees();
}

// Blocks the editing but leaves the form usable for reading: the tabs can be changed, the grids
// scroll, and the capacity button still opens the levels.
void TfrmCropStorageSetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    // Until the pages are built there is nothing here to switch.
    if (!pcMain)
        return;
    // A disabled parent disables all its children in Qt, so the containers stay enabled and the
    // controls within them are switched one by one.
    pnlDetails->setEnabled(true);
    pcMain->setEnabled(true);
    for (QWidget* page : {TabSheet1, TabSheet2, tabDelivery})
        page->setEnabled(!aReadOnly);
    // Only direct children are switched, and labels are left out so that they are not greyed. The
    // inner tab widget is among the children and is enabled again below, so that both its tabs can
    // be opened.
    for (QWidget* child : TabSheet3->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(!aReadOnly);
    pcWaterDetails->setEnabled(true);
    for (QWidget* page : {tabPumps, tabWaterLicences})
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setEnabled(!aReadOnly);
    // The grids still scroll; they take no edits.
    for (QTableWidget* grid : {dbgrdMeters, dbgrdWaterLicence}) {
        grid->setEnabled(true);
        grid->setEditTriggers(aReadOnly ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AllEditTriggers);
        // Edit triggers do not reach widgets placed in cells, so the combos in column 0 are
        // switched separately.
        for (int row = 0; row < grid->rowCount(); ++row)
            if (QWidget* cell = grid->cellWidget(row, 0))
                cell->setEnabled(!aReadOnly);
    }
    btnCapacity->setEnabled(true);
    // The loops above take no notice of whether a storage is selected. This call sets each editor
    // again from both conditions.
    DetachStorageDetails(fDetached);
    UpdateActionStates();
}

void TfrmCropStorageSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}

void TfrmCropStorageSetup::actHelpExecute()
{
    // Cropping uses the base's help. Otherwise the topic depends on whether livestock is viewed as
    // mobs.
    if (fSourceModule == TQuorvelModules::qmCropping) {
        TfrmCropSetupBase::actHelpExecute();
        return;
    }
    QvApp::HelpContext(TLivestockSettings::AnimalView() == avtMobs ? 15190 : 12200);
}

// The refresh action and its divider are shown only when the database runs in remote server mode.
void TfrmCropStorageSetup::FormBaseShow()
{
    TfrmCropSetupBase::FormBaseShow();
    const bool remote = SetupDatabase().ServerMode() == TDbServerMode::smRemote;
    actRefresh->setVisible(remote);
    tbarDivRefresh->setVisible(remote);
    StyleListHeading(stxtStorageHeading);
}

// The details form writes levels to the database as they are made. The edit and the transaction
// are therefore started before it opens, so that cancelling the edit takes the levels back too. A
// read-only form starts neither.
void TfrmCropStorageSetup::btnCapacityClick()
{
    const TBusyScope busy;
    if (!IsReadOnly()) {
        if (SetupState() == sdsBrowse)
            actEditExecute(false);
        StartTransaction();
    }
    OpenWaterStorageDetails();
}

// Each row's combo has its own copy of the list and has to be refilled when the list changes.
// FillCombo keeps the chosen id and blocks signals, so this does not count as an edit.
void TfrmCropStorageSetup::RefreshGridChoices()
{
    const auto refill = [](QTableWidget* aGrid, const TChoices& aChoices) {
        QList<std::pair<int32_t, QString>> items;
        for (const TChoice& choice : aChoices)
            items.append({choice.ID.toInt(), choice.Name});
        for (int row = 0; row < aGrid->rowCount(); ++row)
            FillCombo(CellCombo(aGrid, row, 0), items);
    };
    refill(dbgrdMeters, fMachines);
    refill(dbgrdWaterLicence, fLicences);
}

void TfrmCropStorageSetup::OpenWaterStorageDetails()
{
    // The curve service is optional. When none is registered the dialog is given a null pointer.
    std::shared_ptr<ILevelVolumeCurveFactory> curves;
    if (ServiceLocator().HasService<ILevelVolumeCurveFactory>())
        curves = ServiceLocator().GetService<ILevelVolumeCurveFactory>();
    TfrmWaterStorageDetails details(nullptr, *this, std::move(curves));
    if (IsReadOnly())
        details.SetIsReadOnly(true);
    RunModal(details);
}

// A runner that has been set takes the place of exec(), so every dialog opened through here can be
// run without a real modal loop.
int TfrmCropStorageSetup::RunModal(QDialog& aDialog)
{
    return fModalRunner ? fModalRunner(aDialog) : aDialog.exec();
}

void TfrmCropStorageSetup::OpenMachinerySetup()
{
    // The machines are another form's; without it registered the button does nothing.
    if (!ServiceLocator().HasService<TfrmCropMachinerySetup>())
        return;
    const std::shared_ptr<TfrmCropMachinerySetup> machines =
        ServiceLocator().GetService<TfrmCropMachinerySetup>();
    RunModal(*machines);
}

// Returns whether licences were changed, so the caller can spare itself a reload when they were
// not.
bool TfrmCropStorageSetup::OpenWaterLicenceSetup()
{
    TfrmCropWaterLicence licences(nullptr, LookupDatabase());
    RunModal(licences);
    return licences.LicChanged();
}

void TfrmCropStorageSetup::OpenDeliveryLocations()
{
    TfrmCropDeliveryLocation locations(nullptr, LookupDatabase());
    RunModal(locations);
}

// The home module is 0 or 1, by the same rule that LoadChoices uses to pick the delivery groups.
void TfrmCropStorageSetup::OpenDeliveryGroups(int32_t aHomeModule)
{
    TfrmCropDeliveryGroup groups(nullptr, LookupDatabase());
    groups.ShowHomeModule(aHomeModule);
    RunModal(groups);
}

// Hands the dialogs this form's own connection. The function keeps a pointer to the form, so it
// must not outlive it, and the dialogs given it here are local and end before their method
// returns.
TMainDatabaseFactory TfrmCropStorageSetup::LookupDatabase()
{
    return TMainDatabaseFactory([this] { return &SetupDatabase(); });
}

void TfrmCropStorageSetup::btnPumpsClick()
{
    {
        const TBusyScope busy;
        OpenMachinerySetup();
    }
    // The machinery form does not say whether anything changed, so the lists are always read
    // again. LoadChoices renews fMachines, and the rows already in the grid get it through
    // RefreshGridChoices.
    LoadChoices();
    RefreshGridChoices();
}

void TfrmCropStorageSetup::btnMeters_NewClick()
{
    // AddMeterRow blocks the grid's signals, so the edit has to be started here. It comes before
    // the new row because starting an edit can fail and fill the grid afresh.
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
    const int row = AddMeterRow();
    FocusCell(dbgrdMeters, row, mcPump);
}

void TfrmCropStorageSetup::btnMeters_DeleteClick()
{
    const int row = dbgrdMeters->currentRow();
    // With no rows there is nothing to delete, so no edit is started either.
    if (dbgrdMeters->rowCount() == 0)
        return;
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
    // Without a current row the first one is removed.
    dbgrdMeters->removeRow(row < 0 ? 0 : row);
}

void TfrmCropStorageSetup::btnLicence_NewClick()
{
    // Adding a row sends no signal to Touch, so the edit is started here, before the row goes in.
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
    const int row = AddLicenceRow();
    FocusCell(dbgrdWaterLicence, row, 0);
}

void TfrmCropStorageSetup::btnLicence_DeleteClick()
{
    const int row = dbgrdWaterLicence->currentRow();
    if (dbgrdWaterLicence->rowCount() == 0)
        return;
    if (SetupState() == sdsBrowse)
        actEditExecute(false);
    // The row was noted before the edit began. If none was current, the first row is taken.
    dbgrdWaterLicence->removeRow(row < 0 ? 0 : row);
}

void TfrmCropStorageSetup::btnOpenWaterLicenceSetupClick()
{
    // The grid is refilled only when the dialog reports a change, and the choices have to be
    // loaded before that.
    if (OpenWaterLicenceSetup()) {
        LoadChoices();
        RefreshGridChoices();
    }
}

void TfrmCropStorageSetup::btnOpenClientsClick()
{
    {
        const TBusyScope busy;
        TfrmCardFileSetup cardFile(SetupDatabase(), DefaultCountryCode);
        cardFile.SetSourceModule(fSourceModule);
        // The card file opens directly below the client combo, at its lower left corner. A runner
        // that has been set takes over and ignores the position.
        if (fModalRunner)
            fModalRunner(cardFile);
        else
            cardFile.Execute(cmbName->mapToGlobal(QPoint(0, cmbName->height())));
    }
    // A client added in the card file gets into the combo here, and the client already chosen
    // stays chosen.
    LoadChoices();
}

void TfrmCropStorageSetup::btnOpenDeliveryLocationsClick()
{
    {
        const TBusyScope busy;
        OpenDeliveryLocations();
    }
    LoadChoices();
    // The delivery tree is rebuilt as well, but only outside an edit, because the rebuild selects
    // nodes and would disturb the row being edited.
    if (!dsStorage.Editing()) {
        PopulateDeliveryTree();
        SelectCurrentStorageNode();
    }
}

void TfrmCropStorageSetup::btnOpenDeliveryGroupClick()
{
    {
        const TBusyScope busy;
        // The dialog opens on the groups of the home module that LoadChoices offers afterwards, so
        // a group added there can be chosen at once.
        OpenDeliveryGroups(fCroppingLoaded ? 0 : 1);
    }
    LoadChoices();
}
