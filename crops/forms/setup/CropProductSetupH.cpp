/*
 * Edits the products through one table cursor: a filtered list on the left, the current record
 * copied into plain controls on the right. ShowRecord fills the controls, Touch opens an edit at
 * the user's first change, and SaveRecord or CancelRecord ends it. fShowing marks controls being
 * filled by code, and fKeepControls holds back the redraw that a data change brings. Cropping
 * rows, mix rows and withholding days have tables of their own and are stored together with the
 * product. fLink keeps a chosen register product until the save.
 */
#include "crops/forms/setup/CropProductSetupH.h"

#include "access/UacTypes.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropSetupControlsH.h"
#include "crops/setup/CropSetupRulesP.h"
#include "database/access/MvNexusDB.h"
#include "database/datasource/Qv.DataSource.ApvmaGrids.h"
#include "livestock/LStock.Options.Settings.h"
#include "livestock/forms/FConfirmESIUpdateH.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxModelDataSource.h"
#include "ui/dialogs/Qv.UI.ApvmaSearch.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");
const QString ListRefreshed = QStringLiteral("\r\rThe list of products will now be refreshed.");
const QString SeedNote = QStringLiteral(
    "Cropping users should use Setup Crop Types and Setup Crop Varieties to automatically "
    "create seed products.\r\n\r\nSeed Products created here will not be available for Planting "
    "activities.");
const QString PurchaseUnitHint =
    QStringLiteral("The base unit for purchase of the product (kg, t, l, etc) - not package size");

// The unit of a rate that is fixed per head.
const QString PerHead = QStringLiteral("hd");
// The unit the purchase and rate lists take besides their measurement types.
constexpr int32_t ExtraPurchaseUnitID = 87;

// The product list's first column marks the products that have no register link, with image 8
// of the list's 20-pixel images; the list holds no other image.
const QString ApvmaLinkedField = QStringLiteral("ApvmaLinked");
constexpr int NotLinkedImage = 8;
constexpr int NoImage = -1;

// The order has to match the titles given to the grid in BuildGrids. The three day columns must
// also stay side by side, because AddCroppingRow reckons a day value's place from its distance to
// ccReentry.
enum TCroppingColumn { ccCropType, ccReentry, ccPlantback, ccHarvestWHP };
// fcItem and fcUnit hold combo boxes and are read with CellCombo; fcQty is a plain text cell read
// with CellText.
enum TFeedmixColumn { fcItem, fcQty, fcUnit };

// The form can be edited only when one of these modules is active. The constructor turns any other
// module, and qmNoModule, into a read-only form.
bool GrantedFrom(TQuorvelModules aModule)
{
    return aModule == TQuorvelModules::qmFinancial || aModule == TQuorvelModules::qmLivestock ||
           aModule == TQuorvelModules::qmCropping;
}

// For these types ShowTypePanels shows the tab with rows per crop and hides the mix tab. The list
// is built once, at the first call.
bool IsCroppingType(int32_t aType)
{
    static const QList<int32_t> types{1, 5, 10, 15, 20, 25, 75, 85, 99};
    return types.contains(aType);
}

// For these types SetRatePerUnitForType locks the per-unit box and, while a record is being
// changed, sets it to the per-head unit.
bool HasFixedRatePerUnit(int32_t aType)
{
    return aType == SupplementProductType || aType == ConstituentProductType ||
           aType == FeedmixProductType;
}

QLabel* ValueLabel(const QString& aName)
{
    auto* label = new QLabel;
    label->setObjectName(aName);
    return label;
}

} // namespace

// The steps depend on each other: the table opens, the controls are built, the boxes get their
// lists, and only then is DataChanged connected. ShowRecord therefore first runs with the lists in
// place. As no signal was heard up to that point, it is called once by hand.
TfrmCropProductSetup::TfrmCropProductSetup(QWidget* aOwner,
                                           const TCropProductSetupServices& aServices)
    : TfrmCropSetupBase(aOwner, aServices.Permission, aServices.SetupDatabase)
    , fServices(aServices)
    , fLink(aServices.ApvmaService, aServices.ApvmaApi, aServices.ApvmaUnits)
    , fConstituentGridDataSource(std::make_unique<TApvmaProductConstituentGridDatasource>())
{
    setObjectName(QStringLiteral("frmCropProductSetup"));
    setWindowTitle(QStringLiteral("Product Setup"));
    BeginNoAutoEdit();
    tblProducts.SetDatabase(&SetupDatabase());
    tblProducts.SetTableName(QStringLiteral("Product"));
    tblProducts.SetIndexFieldNames(QStringLiteral("ProductName"));
    tblProducts.Open();
    dsProducts.SetDataSet(&tblProducts);
    BuildDetails();
    LoadChoices();
    FillTypeFilter();
    ApplyProductFilter();
    EndNoAutoEdit();
    SetAutoEditDS(&dsProducts);
    // A move or refresh of the data redraws the controls. In browse state it also forgets a
    // register product that was picked but not saved, and the wish to ask for withholding dates,
    // since both belong to an edit that is over.
    connect(&dsProducts, &TMvDataSource::DataChanged, this, [this] {
        if (fKeepControls)
            return;
        if (SetupState() == sdsBrowse) {
            fLink.DropNew();
            fThrowESIWHPMessage = false;
        }
        ShowRecord();
    });
    ShowRecord();

    // Without a permission object each item counts as refused, which ends in a read-only form.
    const auto refused = [this](int32_t aItem) {
        return !fServices.Permission || fServices.Permission->UserHasPermission(
                                            aItem, atAllowed, NoDataValue) != TUACResult::urOk;
    };
    const TQuorvelModules module = fServices.ActiveModule ? fServices.ActiveModule->ActiveModule()
                                                          : TQuorvelModules::qmNoModule;
    // Editing takes a module from GrantedFrom and at least one of the two set-up permissions: a
    // user refused for livestock but allowed for cropping may edit. The call stands at the end
    // because SetReadOnly reaches into the panels, buttons and grids built above.
    TfrmCropProductSetup::SetReadOnly(!GrantedFrom(module) || (refused(LivestockSetupAccessItem) &&
                                                               refused(CroppingSetupAccessItem)));
}

TfrmCropProductSetup::~TfrmCropProductSetup()
{
    // The table, the data sources and the constituent data are members, destroyed before the base
    // class deletes the child widgets. The grids are detached here so that they do not point at
    // objects already gone.
    dbgrdProducts->SetDataSource(nullptr);
    viewConstituents->SetDataSource(nullptr);
    // Ended in the body, while the base class that hands out the database is still whole.
    fTransaction.reset();
}

void TfrmCropProductSetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    auto* search = new QFormLayout;
    edtProdSearch = Named(new QLineEdit, QStringLiteral("edtProdSearch"));
    CmbTypeFilter = Named(new QComboBox, QStringLiteral("CmbTypeFilter"));
    CmbTypeFilter->setMaxVisibleItems(16);
    search->addRow(QStringLiteral("Search"), edtProdSearch);
    search->addRow(QStringLiteral("Inventory Type"), CmbTypeFilter);
    left->addLayout(search);
    stxtProductTreeHeading =
        Named(new QLabel(QStringLiteral("Products")), QStringLiteral("stxtProductTreeHeading"));
    StyleListHeading(stxtProductTreeHeading);
    left->addWidget(stxtProductTreeHeading);
    dbgrdProducts = Named(new TMvDBGrid, QStringLiteral("dbgrdProducts"));
    dbgrdProducts->setAlternatingRowColors(true);
    TMvDataSourceModel* products = dbgrdProducts->Model();
    // The field is not a column of the Product table but is worked out for each record from
    // ApvmaProductCode. A null code becomes an empty string and so counts as not linked.
    products->SetCalculatedField(
        ApvmaLinkedField, [](const TMvDataSourceModel::TMvRecordValue& aRecord) {
            return QVariant(aRecord(QStringLiteral("ApvmaProductCode")).toString().isEmpty()
                                ? NotLinkedImage
                                : NoImage);
        });
    const QPixmap notLinked = TDisplayScaling::ResourceImage(
        TResImageNames::ImageNameForDisplayScale(20, QStringLiteral("link-broken"), ScaleFactor()));
    // Eight empty icons take places 0 to 7, so the picture appended next lands at index 8, the
    // value of NotLinkedImage. A change of that constant moves the picture with it.
    QList<QIcon> images(NotLinkedImage);
    images << QIcon(notLinked);
    products->SetFieldImages(ApvmaLinkedField, images, notLinked.deviceIndependentSize().toSize());
    dbgrdProducts->SetSelected({ApvmaLinkedField + QStringLiteral("\t12\t\tT"),
                                QStringLiteral("ProductName\t44\tProduct\tT")});
    dbgrdProducts->SetDataSource(&dsProducts);
    left->addWidget(dbgrdProducts, 1);
    chkInactive = Named(new QCheckBox(QStringLiteral("Inactive")), QStringLiteral("chkInactive"));
    chkActive = Named(new QCheckBox(QStringLiteral("Active")), QStringLiteral("chkActive"));
    chkActive->setChecked(true);
    left->addWidget(chkInactive);
    left->addWidget(chkActive);
    // Connected after chkActive is ticked, so that setting the default does not run the filter
    // while the form is still being built.
    connect(chkInactive, &QCheckBox::toggled, this, &TfrmCropProductSetup::ApplyProductFilter);
    connect(chkActive, &QCheckBox::toggled, this, &TfrmCropProductSetup::ApplyProductFilter);
    // The list moves to the first product whose name sorts at or after the typed text.
    connect(edtProdSearch, &QLineEdit::textEdited, this, [this](const QString& aText) {
        // A search moves the cursor, so it is ignored during an edit, when a move would leave the
        // record being changed. The signal is textEdited, which typing raises and code does not:
        // clearing the box when the type filter changes moves nothing.
        if (aText.trimmed().isEmpty() || SetupState() != sdsBrowse || !dsProducts.Active())
            return;
        // FindNearest works along the table's index, which the constructor set to ProductName. The
        // move is made on the table itself, so the data source has to be told of it in the next
        // line.
        tblProducts.FindNearest({aText});
        dsProducts.DataSetChanged();
    });
    connect(CmbTypeFilter, &QComboBox::currentIndexChanged, this, [this] {
        edtProdSearch->clear();
        // The type box is narrowed before the filter runs, because the redraw that follows selects
        // the record's type in that box.
        LimitProductTypes();
        ApplyProductFilter();
    });

    pcProducts = Named(new QTabWidget, QStringLiteral("pcProducts"));
    tabDetails = Named(new QWidget, QStringLiteral("tabDetails"));
    auto* details = new QVBoxLayout(tabDetails);
    details->addWidget(BuildProductType());
    details->addWidget(BuildSeedGroup());
    details->addWidget(BuildRates());
    details->addWidget(BuildESIWHP());
    details->addSpacing(5);
    details->addWidget(BuildGrids(), 1);

    tabApvma = Named(new QWidget, QStringLiteral("tabApvma"));
    auto* apvma = new QVBoxLayout(tabApvma);
    auto* pnlApvmaDetails = Named(new QWidget, QStringLiteral("pnlApvmaDetails"));
    auto* apvmaDetails = new QFormLayout(pnlApvmaDetails);
    lblLinkedApvmaName = ValueLabel(QStringLiteral("lblLinkedApvmaName"));
    lblLinkedApvmaProductType = ValueLabel(QStringLiteral("lblLinkedApvmaProductType"));
    lblLinkedApvmaManufacturer = ValueLabel(QStringLiteral("lblLinkedApvmaManufacturer"));
    lblLinkedApvmaPoisonSchedule = ValueLabel(QStringLiteral("lblLinkedApvmaPoisonSchedule"));
    apvmaDetails->addRow(QStringLiteral("Product"), lblLinkedApvmaName);
    apvmaDetails->addRow(QStringLiteral("Product Type"), lblLinkedApvmaProductType);
    apvmaDetails->addRow(QStringLiteral("Manufacturer"), lblLinkedApvmaManufacturer);
    apvmaDetails->addRow(QStringLiteral("Poison Schedule"), lblLinkedApvmaPoisonSchedule);
    apvma->addWidget(pnlApvmaDetails);
    auto* pnlApvmaConstituents = Named(new QWidget, QStringLiteral("pnlApvmaConstituents"));
    auto* constituents = new QVBoxLayout(pnlApvmaConstituents);
    grdConstituents = Named(new TmvcxGrid, QStringLiteral("grdConstituents"));
    fConstituentsSource = new TmvcxModelDataSource(fConstituentGridDataSource.get(), this);
    viewConstituents = CreateApvmaConstituentView(*grdConstituents, fConstituentsSource);
    constituents->addWidget(grdConstituents);
    apvma->addWidget(pnlApvmaConstituents, 1);

    tsNotes = Named(new QWidget, QStringLiteral("tsNotes"));
    auto* notes = new QVBoxLayout(tsNotes);
    ProductNotes = Named(new QPlainTextEdit, QStringLiteral("ProductNotes"));
    notes->addWidget(ProductNotes);
    // QPlainTextEdit has no signal for typing alone. textChanged also comes when ShowProductFields
    // sets the text, and fShowing keeps Touch quiet then.
    connect(ProductNotes, &QPlainTextEdit::textChanged, this, &TfrmCropProductSetup::Touch);

    pcProducts->addTab(tabDetails, QStringLiteral("Product Details"));
    pcProducts->addTab(tabApvma, QStringLiteral("APVMA"));
    pcProducts->addTab(tsNotes, QStringLiteral("Notes"));
    // The page is filled when the user turns to it. While it stays open, ShowTypePanels fills it
    // again for the next record.
    connect(pcProducts, &QTabWidget::currentChanged, this, [this] {
        if (pcProducts->currentWidget() == tabApvma)
            ShowApvmaDetails();
    });
    auto* body = new QVBoxLayout(pnlDetails);
    body->addWidget(pcProducts);
}

QWidget* TfrmCropProductSetup::BuildProductType()
{
    pnlProdType = Named(new QWidget, QStringLiteral("pnlProdType"));
    auto* form = new QFormLayout(pnlProdType);
    btnApvma = Named(new QLabel(QStringLiteral("<a href=\"#\">Link to APVMA Product</a>")),
                     QStringLiteral("btnApvma"));
    connect(btnApvma, &QLabel::linkActivated, this, &TfrmCropProductSetup::ApvmaLinkClicked);
    form->addRow(btnApvma);
    dbedtProductName = Named(new QLineEdit, QStringLiteral("dbedtProductName"));
    dbedtProductName->setMaxLength(ProductNameLength);
    connect(dbedtProductName, &QLineEdit::textEdited, this, &TfrmCropProductSetup::Touch);
    // editingFinished comes on Enter or when the box loses focus. This is an early warning that
    // does not hold the user back; ValidateRecord repeats the check and refuses the save.
    connect(dbedtProductName, &QLineEdit::editingFinished, this, [this] {
        if (SetupState() == sdsBrowse || dbedtProductName->text().trimmed().isEmpty())
            return;
        if (ProductNameExists(SetupDatabase(), dbedtProductName->text(), LinkProduct().ProductID))
            ShowMsg(QStringLiteral("Please enter a unique Product Name"));
    });
    cmbProdType = Named(new QComboBox, QStringLiteral("cmbProdType"));
    // activated comes from a user's choice and not from a selection made by code, so filling the
    // box in ShowProductFields does not reach ProductTypeChosen.
    connect(cmbProdType, &QComboBox::activated, this, &TfrmCropProductSetup::ProductTypeChosen);
    cmbStatus = Named(new QComboBox, QStringLiteral("cmbStatus"));
    cmbStatus->addItem(QStringLiteral("Active"), true);
    cmbStatus->addItem(QStringLiteral("Inactive"), false);
    connect(cmbStatus, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    form->addRow(QStringLiteral("Product Name"), dbedtProductName);
    form->addRow(QStringLiteral("Product Type"), cmbProdType);
    form->addRow(QStringLiteral("Status"), cmbStatus);
    return pnlProdType;
}

QWidget* TfrmCropProductSetup::BuildSeedGroup()
{
    pnlSeedGroup = Named(new QWidget, QStringLiteral("pnlSeedGroup"));
    auto* form = new QFormLayout(pnlSeedGroup);
    cmbCropType = Named(new QComboBox, QStringLiteral("cmbCropType"));
    cmbVariety = Named(new QComboBox, QStringLiteral("cmbVariety"));
    // The old variety belongs to the old crop type, so the list is built again with no current
    // value and the user has to choose afresh.
    connect(cmbCropType, &QComboBox::activated, this, [this] {
        Touch();
        FilterVarieties({});
    });
    connect(cmbVariety, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    form->addRow(QStringLiteral("Crop Type"), cmbCropType);
    form->addRow(QStringLiteral("Crop Variety"), cmbVariety);
    return pnlSeedGroup;
}

QWidget* TfrmCropProductSetup::BuildRates()
{
    pnlRates = Named(new QWidget, QStringLiteral("pnlRates"));
    auto* form = new QFormLayout(pnlRates);
    cmbPurUnit = Named(new QComboBox, QStringLiteral("cmbPurUnit"));
    cmbPurUnit->setToolTip(PurchaseUnitHint);
    cmbPurUnit->setStatusTip(PurchaseUnitHint);
    connect(cmbPurUnit, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    // Unlike activated, this signal also comes when code sets the box, so the cost label follows a
    // unit written by WriteFields. ShowRecord blocks it and calls PurchaseUnitChanged itself once
    // the record is shown.
    connect(cmbPurUnit, &QComboBox::currentIndexChanged, this,
            &TfrmCropProductSetup::PurchaseUnitChanged);
    form->addRow(QStringLiteral("Purchase Unit"), cmbPurUnit);

    auto* rate = new QHBoxLayout;
    dbedtDefaultRate = Named(new QLineEdit, QStringLiteral("dbedtDefaultRate"));
    cmbDefRateUnit = Named(new QComboBox, QStringLiteral("cmbDefRateUnit"));
    cmbDefRatePerUnit = Named(new QComboBox, QStringLiteral("cmbDefRatePerUnit"));
    connect(dbedtDefaultRate, &QLineEdit::textEdited, this, &TfrmCropProductSetup::Touch);
    connect(cmbDefRateUnit, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    connect(cmbDefRatePerUnit, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    rate->addWidget(dbedtDefaultRate);
    rate->addWidget(cmbDefRateUnit);
    rate->addWidget(new QLabel(QStringLiteral("/")));
    rate->addWidget(cmbDefRatePerUnit);
    form->addRow(QStringLiteral("Default Rate"), rate);

    auto* cost = new QHBoxLayout;
    dbedtRateCost = Named(new TMvCurrencyEdit, QStringLiteral("dbedtRateCost"));
    connect(dbedtRateCost, &QLineEdit::textEdited, this, &TfrmCropProductSetup::Touch);
    lblRateUnitCost = Named(new QLabel(QStringLiteral("/unit")), QStringLiteral("lblRateUnitCost"));
    cost->addWidget(dbedtRateCost);
    cost->addWidget(lblRateUnitCost);
    form->addRow(QStringLiteral("Product Cost"), cost);
    return pnlRates;
}

QWidget* TfrmCropProductSetup::BuildESIWHP()
{
    pnlESIWHP = Named(new QWidget, QStringLiteral("pnlESIWHP"));
    auto* row = new QHBoxLayout(pnlESIWHP);
    const auto days = [this, row](const QString& aName, const QString& aCaption) {
        auto* edit = Named(new QLineEdit, aName);
        // Whole days from 0 to 99999 can be typed. A box left empty is a value of its own and is
        // stored as no days, not as 0.
        edit->setValidator(new QIntValidator(0, 99999, edit));
        connect(edit, &QLineEdit::textEdited, this, [this] {
            Touch();
            // Changed days on a stored product make SaveRecord ask about withholding dates
            // afterwards. A product still being entered does not raise the flag.
            if (SetupState() != sdsNew)
                fThrowESIWHPMessage = true;
        });
        row->addWidget(new QLabel(aCaption));
        row->addWidget(edit);
        row->addWidget(new QLabel(QStringLiteral("days")));
        return edit;
    };
    dbnumWHP = days(QStringLiteral("dbnumWHP"), QStringLiteral("WHP"));
    dbnumESI = days(QStringLiteral("dbnumESI"), QStringLiteral("ESI"));
    row->addStretch();
    return pnlESIWHP;
}

QWidget* TfrmCropProductSetup::BuildGrids()
{
    pnlGrid = Named(new QWidget, QStringLiteral("pnlGrid"));
    auto* layout = new QVBoxLayout(pnlGrid);
    layout->setContentsMargins(0, 0, 0, 0);
    pgctrlProduct = Named(new QTabWidget, QStringLiteral("pgctrlProduct"));
    layout->addWidget(pgctrlProduct);
    const auto grid = [](const QString& aName, const QStringList& aTitles) {
        auto* table = Named(new QTableWidget(0, int(aTitles.size())), aName);
        table->setHorizontalHeaderLabels(aTitles);
        table->horizontalHeader()->setStretchLastSection(true);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        return table;
    };

    tabCropping = Named(new QWidget, QStringLiteral("tabCropping"));
    auto* cropping = new QVBoxLayout(tabCropping);
    auto* croppingButtons = new QHBoxLayout;
    btnCropping_New =
        Named(new QPushButton(QStringLiteral("New")), QStringLiteral("btnCropping_New"));
    btnCropping_Delete =
        Named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("btnCropping_Delete"));
    croppingButtons->addWidget(btnCropping_New);
    croppingButtons->addWidget(btnCropping_Delete);
    croppingButtons->addStretch();
    cropping->addLayout(croppingButtons);
    dbgrdCropping = grid(QStringLiteral("dbgrdCropping"),
                         {QStringLiteral("Crop Type"), QStringLiteral("Re-Entry"),
                          QStringLiteral("Plant Back"), QStringLiteral("Harvest WHP")});
    for (int column : {ccReentry, ccPlantback, ccHarvestWHP})
        dbgrdCropping->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight |
                                                                      Qt::AlignVCenter);
    cropping->addWidget(dbgrdCropping, 1);
    connect(btnCropping_New, &QPushButton::clicked, this, [this] {
        // AddCroppingRow raises fShowing while it fills the row, so the new row by itself does not
        // count as a change. The edit has to be opened here.
        Touch();
        dbgrdCropping->setCurrentCell(AddCroppingRow(), ccCropType);
    });
    connect(btnCropping_Delete, &QPushButton::clicked, this,
            [this] { DeleteGridRow(dbgrdCropping); });
    // itemChanged comes for typing and for setItem alike, which is why the methods that add rows
    // raise fShowing while they do so.
    connect(dbgrdCropping, &QTableWidget::itemChanged, this, &TfrmCropProductSetup::Touch);

    TabSheetFeedmix = Named(new QWidget, QStringLiteral("TabSheetFeedmix"));
    auto* feedmix = new QVBoxLayout(TabSheetFeedmix);
    auto* feedmixButtons = new QHBoxLayout;
    btnFeedmix_New =
        Named(new QPushButton(QStringLiteral("New")), QStringLiteral("btnFeedmix_New"));
    btnFeedmix_Delete =
        Named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("btnFeedmix_Delete"));
    btnLaunchTests =
        Named(new QPushButton(QStringLiteral("Tests")), QStringLiteral("btnLaunchTests"));
    feedmixButtons->addWidget(btnFeedmix_New);
    feedmixButtons->addWidget(btnFeedmix_Delete);
    feedmixButtons->addWidget(btnLaunchTests);
    feedmixButtons->addStretch();
    feedmix->addLayout(feedmixButtons);
    dbgrdFeedmix =
        grid(QStringLiteral("dbgrdFeedmix"),
             {QStringLiteral("Constituents"), QStringLiteral("Qty"), QStringLiteral("Unit")});
    dbgrdFeedmix->horizontalHeaderItem(fcQty)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    feedmix->addWidget(dbgrdFeedmix, 1);
    pnlFeedmixSummary = Named(new QWidget, QStringLiteral("pnlFeedmixSummary"));
    auto* summary = new QHBoxLayout(pnlFeedmixSummary);
    dbFeedmixQty = Named(new QLineEdit, QStringLiteral("dbFeedmixQty"));
    dblupFeedmixUnit = Named(new QComboBox, QStringLiteral("dblupFeedmixUnit"));
    summary->addWidget(new QLabel(QStringLiteral("These constituents make")));
    summary->addWidget(dbFeedmixQty);
    summary->addWidget(dblupFeedmixUnit);
    summary->addWidget(new QLabel(QStringLiteral("of feedmix")));
    summary->addStretch();
    feedmix->addWidget(pnlFeedmixSummary);
    connect(btnFeedmix_New, &QPushButton::clicked, this, [this] {
        Touch();
        // The new row's box lists nutrients or constituents according to the type shown at this
        // moment.
        const int row = AddFeedmixRow();
        dbgrdFeedmix->setFocus();
        dbgrdFeedmix->setCurrentCell(row, fcItem);
    });
    connect(btnFeedmix_Delete, &QPushButton::clicked, this,
            [this] { DeleteGridRow(dbgrdFeedmix); });
    connect(btnLaunchTests, &QPushButton::clicked, this,
            &TfrmCropProductSetup::btnLaunchTestsClick);
    connect(dbgrdFeedmix, &QTableWidget::itemChanged, this, &TfrmCropProductSetup::Touch);
    connect(dbFeedmixQty, &QLineEdit::textEdited, this, &TfrmCropProductSetup::Touch);
    connect(dblupFeedmixUnit, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);

    pgctrlProduct->addTab(tabCropping, QStringLiteral("Cro&pping"));
    pgctrlProduct->addTab(TabSheetFeedmix, QStringLiteral("&Feedmix"));
    return pnlGrid;
}

void TfrmCropProductSetup::LoadChoices()
{
    fUnits.clear();
    QSqlQuery units = SetupDatabase().Execute(
        QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\", \"Measurement Type ID\", "
                       "\"Common\" FROM \"MeasUnit\" ORDER BY \"Abbrev\""));
    QList<std::pair<int32_t, QString>> purchase, perUnit, feedmix;
    while (units.next()) {
        // The units not marked common are kept here as well, though no box offers them, so that
        // UnitType can still tell the measurement type of a stored unit.
        const TChoice unit{units.value(0).toInt(), units.value(1).toString(),
                           units.value(2).toInt()};
        fUnits << unit;
        if (!units.value(3).toBool())
            continue;
        const int32_t type = unit.Extra;
        // Purchase and rate units are types 10, 11 and 12 plus unit 87. The per-unit list takes
        // type 1 beside those three types but not unit 87 for its own sake, and the feedmix list
        // takes 10 and 11. A common unit of type 12 can thus be a purchase unit but cannot measure
        // a feedmix.
        if (type == 10 || type == 11 || type == 12 || unit.ID == ExtraPurchaseUnitID)
            purchase.emplace_back(unit.ID, unit.Name);
        if (type == 10 || type == 11 || type == 12 || type == 1)
            perUnit.emplace_back(unit.ID, unit.Name);
        if (type == 10 || type == 11)
            feedmix.emplace_back(unit.ID, unit.Name);
    }
    FillCombo(cmbPurUnit, purchase);
    FillCombo(cmbDefRateUnit, purchase);
    FillCombo(cmbDefRatePerUnit, perUnit);
    FillCombo(dblupFeedmixUnit, feedmix);

    fCropTypes.clear();
    QList<std::pair<int32_t, QString>> cropTypes;
    QSqlQuery crops = SetupDatabase().Execute(
        QStringLiteral("SELECT \"CropTypeID\", \"CropType\", \"PlantingUnitID\" FROM \"CropTypes\" "
                       "ORDER BY \"CropType\""));
    while (crops.next()) {
        fCropTypes << TChoice{crops.value(0).toInt(), crops.value(1).toString(),
                              crops.value(2).toInt()};
        cropTypes.emplace_back(crops.value(0).toInt(), crops.value(1).toString());
    }
    FillCombo(cmbCropType, cropTypes);

    LoadNutrients();
    LoadConstituents();
}

void TfrmCropProductSetup::LoadNutrients()
{
    fNutrients.clear();
    QSqlQuery nutrients = SetupDatabase().Execute(
        QStringLiteral("SELECT \"TestMasterListID\", \"Name\" FROM \"ActTestML\" WHERE "
                       "\"Nutrient\" = ? ORDER BY \"Name\""),
        {true});
    while (nutrients.next())
        fNutrients << TChoice{nutrients.value(0).toInt(), nutrients.value(1).toString()};
}

void TfrmCropProductSetup::btnLaunchTestsClick()
{
    // The tests set-up is another form's; without it registered the button does nothing.
    if (!ServiceLocator().HasService<TfrmCropActivityTestSetup>())
        return;
    {
        // The inner block ends this method's hold on the tests form before the nutrients are read
        // again.
        const std::shared_ptr<TfrmCropActivityTestSetup> tests =
            ServiceLocator().GetService<TfrmCropActivityTestSetup>();
        RunModal(*tests);
    }
    // A nutrient added there can be chosen at once; each row keeps the one it shows.
    LoadNutrients();
    // Only a fertiliser's rows choose from the nutrients. The rows of a feedmix name constituents
    // and are left as they are.
    if (ShownType() != FertiliserProductType)
        return;
    QList<std::pair<int32_t, QString>> items;
    for (const TChoice& c : fNutrients)
        items.emplace_back(c.ID, c.Name);
    // Filling the boxes again is no change by the user, so Touch is held off meanwhile.
    const bool showing = fShowing;
    fShowing = true;
    for (int row = 0; row < dbgrdFeedmix->rowCount(); ++row)
        if (QComboBox* item = CellCombo(dbgrdFeedmix, row, fcItem))
            FillCombo(item, items);
    fShowing = showing;
}

void TfrmCropProductSetup::LoadConstituents()
{
    fConstituents.clear();
    // Seed products stand under their crop type's name.
    QSqlQuery seeds = SetupDatabase().Execute(
        QStringLiteral("SELECT DISTINCT P.\"ProductID\", C.\"CropType\" FROM \"Product\" P "
                       "INNER JOIN \"CropTypes\" C ON (C.\"CropTypeID\" = P.\"CropTypeID\") "
                       "WHERE P.\"ProductTypeID\" = ?"),
        {SeedProductType});
    while (seeds.next())
        fConstituents << TChoice{seeds.value(0).toInt(), seeds.value(1).toString()};
    QSqlQuery products = SetupDatabase().Execute(
        QStringLiteral("SELECT \"ProductID\", \"ProductName\" FROM \"Product\" WHERE "
                       "\"ProductTypeID\" IN (?, ?, ?, ?)"),
        {FeedmixProductType, ConstituentProductType, FertiliserProductType, SupplementProductType});
    while (products.next())
        fConstituents << TChoice{products.value(0).toInt(), products.value(1).toString()};
    // The two queries are read one after the other and sorted here as one list, without regard to
    // case. The sort is stable, so of two equal names the seed, read first, stays in front.
    std::stable_sort(fConstituents.begin(), fConstituents.end(),
                     [](const TChoice& a, const TChoice& b) {
                         return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
                     });
}

void TfrmCropProductSetup::FillTypeFilter()
{
    // Clearing the box and adding its first entry change the index, which would run the filter on
    // a list half built. The signals are blocked and LimitProductTypes is called by hand at the
    // end.
    const QSignalBlocker blocker(CmbTypeFilter);
    CmbTypeFilter->clear();
    // This entry carries no data. LimitProductTypes and ApplyProductFilter take the invalid value
    // it returns to mean no limit.
    CmbTypeFilter->addItem(QStringLiteral("Show All"));
    QSqlQuery types = SetupDatabase().Execute(QStringLiteral(
        "SELECT \"ProductTypeID\", \"ProductType\" FROM \"ProdType\" ORDER BY \"ProductType\""));
    while (types.next())
        CmbTypeFilter->addItem(types.value(1).toString(), types.value(0));
    CmbTypeFilter->setCurrentIndex(0);
    LimitProductTypes();
}

// Keeps the type box in step with the list's filter: with one type chosen there, the box offers
// just that type. The types are copied from the filter box, starting at 1 because entry 0 is "Show
// All".
void TfrmCropProductSetup::LimitProductTypes()
{
    const QVariant only = CmbTypeFilter->currentData();
    QList<std::pair<int32_t, QString>> types;
    for (int i = 1; i < CmbTypeFilter->count(); ++i) {
        const int32_t id = CmbTypeFilter->itemData(i).toInt();
        if (!only.isValid() || only.toInt() == id)
            types.emplace_back(id, CmbTypeFilter->itemText(i));
    }
    FillCombo(cmbProdType, types);
}

// Type 5 with only Active ticked gives (ProductTypeID=5) AND (Active=TRUE). With both status boxes
// ticked there is no status clause. With neither, (ProductID<0) takes its place, which no product
// with a positive ID meets.
void TfrmCropProductSetup::ApplyProductFilter()
{
    QStringList clauses;
    const QVariant type = CmbTypeFilter->currentData();
    if (type.isValid())
        clauses << QStringLiteral("ProductTypeID=%1").arg(type.toInt());
    if (chkActive->isChecked() != chkInactive->isChecked())
        clauses << (chkActive->isChecked() ? QStringLiteral("Active=TRUE")
                                           : QStringLiteral("Active=FALSE"));
    else if (!chkActive->isChecked())
        clauses << QStringLiteral("ProductID<0");
    for (QString& clause : clauses)
        clause = QStringLiteral("(%1)").arg(clause);
    const QString filter = clauses.join(QStringLiteral(" AND "));
    // The filter is off while its text changes, and goes on again only when there is a clause. The
    // list then starts at its first product, because the one shown before may have been filtered
    // out.
    tblProducts.SetFiltered(false);
    tblProducts.SetFilter(filter);
    tblProducts.SetFiltered(!filter.isEmpty());
    dsProducts.Refresh();
    dsProducts.First();
}

// Takes a snapshot of the current record, both for the register link and for the code here that
// asks which product is shown. A ProductID of 0 means none: the table is closed, or there is
// neither a row nor an edit. Callers test for 0 before they go on.
TApvmaLinkProduct TfrmCropProductSetup::LinkProduct()
{
    TApvmaLinkProduct product;
    // The record the cursor holds, even when another user has deleted it since.
    if (!dsProducts.Active() || (!tblProducts.RowId() && !dsProducts.Editing()))
        return product;
    product.ProductID = dsProducts.Field(QStringLiteral("ProductID")).Value().toInt();
    product.Inserting = dsProducts.State() == TDbDataSetState::dsInsert;
    product.ApvmaProductCode =
        dsProducts.Field(QStringLiteral("ApvmaProductCode")).Value().toString();
    product.ProductName = dsProducts.Field(QStringLiteral("ProductName")).Value().toString();
    return product;
}

// Reads the box and not the record, because during an edit the user's choice reaches the record
// only at the save. No choice gives 0.
int32_t TfrmCropProductSetup::ShownType() const
{
    return ComboID(cmbProdType).toInt();
}

// Gives -1 for no unit and also for an ID that is not in the list, so two such units compare as
// the same type. ValidateRecord therefore tests the rate and purchase units for null before it
// compares them.
int32_t TfrmCropProductSetup::UnitType(const QVariant& aUnitID) const
{
    if (aUnitID.isNull() || !aUnitID.isValid())
        return -1;
    for (const TChoice& unit : fUnits)
        if (unit.ID == aUnitID.toInt())
            return unit.Extra;
    return -1;
}

// The order counts. The fields come first, since the type they select decides whether the mix rows
// are read as nutrients or constituents. The panels come last, when the grids hold their rows.
// fShowing is up while the controls are filled, so that Touch does not take this for typing.
void TfrmCropProductSetup::ShowRecord()
{
    const QSignalBlocker blocker(cmbPurUnit);
    fShowing = true;
    ShowProductFields();
    const TApvmaLinkProduct product = LinkProduct();
    ShowDetailRows(product.ProductID);
    fShowing = false;
    PurchaseUnitChanged();
    ShowTypePanels();
}

void TfrmCropProductSetup::ShowProductFields()
{
    const bool any = LinkProduct().ProductID != 0;
    // Without a product each field reads as null, which leaves the controls blank instead of
    // showing what the last record held.
    const auto value = [&](const char* aField) {
        return any ? dsProducts.Field(QString::fromLatin1(aField)).Value() : QVariant();
    };
    dbedtProductName->setText(value("ProductName").toString());
    SelectID(cmbProdType, value("ProductTypeID"));
    // A product with no stored status counts as active. Index 0 is the Active entry, added first
    // in BuildProductType.
    cmbStatus->setCurrentIndex(value("Active").isNull() || value("Active").toBool() ? 0 : 1);
    SelectID(cmbCropType, value("CropTypeID"));
    // The crop type has to be selected before this, because FilterVarieties reads that box to know
    // which varieties to list.
    FilterVarieties(value("CropVarietyID"));
    SelectID(cmbPurUnit, value("PurchaseUnitID"));
    dbedtDefaultRate->setText(NumberText(value("DefaultRate")));
    SelectID(cmbDefRateUnit, value("DefRateUnitID"));
    SelectID(cmbDefRatePerUnit, value("DefRatePerUnitID"));
    dbedtRateCost->SetValue(value("DefRateCost").toDouble());
    dbFeedmixQty->setText(NumberText(value("FeedmixQty")));
    SelectID(dblupFeedmixUnit, value("FeedmixMeasUnitID"));
    ProductNotes->setPlainText(value("UserNotes").toString());
}

void TfrmCropProductSetup::ShowDetailRows(int32_t aProductID)
{
    dbgrdCropping->setRowCount(0);
    dbgrdFeedmix->setRowCount(0);
    dbnumWHP->clear();
    dbnumESI->clear();
    // The grids and day boxes were emptied first, so without a product they stay empty.
    if (!aProductID)
        return;
    QSqlQuery cropping = SetupDatabase().Execute(
        QStringLiteral("SELECT \"CropTypeID\", \"Reentry\", \"Plantback\", \"HarvestWHP\" FROM "
                       "\"ProductCropping\" WHERE \"ProductID\" = ?"),
        {aProductID});
    while (cropping.next())
        AddCroppingRow(cropping.value(0),
                       {cropping.value(1), cropping.value(2), cropping.value(3)});
    // The titles, the unit column and the summary are fitted to the type before the rows go in.
    SetupFeedmixGrid(ShownType());
    QSqlQuery feedmix = SetupDatabase().Execute(
        QStringLiteral("SELECT \"ConstituentsID\", \"NutrientsID\", \"Qty\", \"MeasUnitID\" FROM "
                       "\"ProductFeedmix\" WHERE \"ProductID\" = ?"),
        {aProductID});
    while (feedmix.next()) {
        // A mix row keeps its item in one of two columns: NutrientsID for a fertiliser,
        // ConstituentsID for other types. WriteDetailRows stores it by the same rule, so the two
        // have to change together.
        const bool nutrient = ShownType() == FertiliserProductType;
        AddFeedmixRow(feedmix.value(nutrient ? 1 : 0), feedmix.value(2), feedmix.value(3));
    }
    QSqlQuery animals = SetupDatabase().Execute(
        QStringLiteral("SELECT \"WHP\", \"ESI\" FROM \"ProductAnimals\" WHERE \"ProductID\" = ?"),
        {aProductID});
    // A null day leaves its box blank and is not shown as 0, which keeps "no days given" apart
    // from "0 days".
    if (animals.next()) {
        dbnumWHP->setText(animals.value(0).isNull() ? QString() : animals.value(0).toString());
        dbnumESI->setText(animals.value(1).isNull() ? QString() : animals.value(1).toString());
    }
}

int TfrmCropProductSetup::AddCroppingRow(const QVariant& aCropTypeID, const QVariantList& aDays)
{
    // ShowDetailRows calls this with fShowing already raised. The earlier value is put back at the
    // end, since a plain false would let Touch open an edit in the middle of showing a record.
    const bool showing = fShowing;
    fShowing = true;
    const int row = dbgrdCropping->rowCount();
    dbgrdCropping->insertRow(row);
    auto* crop = Named(new QComboBox, QStringLiteral("cmbProductCropType"));
    QList<std::pair<int32_t, QString>> items;
    for (const TChoice& c : fCropTypes)
        items.emplace_back(c.ID, c.Name);
    FillCombo(crop, items);
    SelectID(crop, aCropTypeID);
    connect(crop, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    // SetReadOnly reaches the cells that exist when it runs. A row made later has to take its
    // state here.
    crop->setEnabled(!IsReadOnly());
    dbgrdCropping->setCellWidget(row, ccCropType, crop);
    for (int column : {ccReentry, ccPlantback, ccHarvestWHP}) {
        // The values come in column order: Plant Back, column 2, takes entry 1. The New button
        // passes no list, and value() past the end gives a null variant, so the cells start blank.
        const QVariant days = aDays.value(column - ccReentry);
        auto* item = new QTableWidgetItem(days.isNull() ? QString() : days.toString());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbgrdCropping->setItem(row, column, item);
    }
    fShowing = showing;
    return row;
}

int TfrmCropProductSetup::AddFeedmixRow(const QVariant& aItemID, const QVariant& aQty,
                                        const QVariant& aUnitID)
{
    const bool showing = fShowing;
    fShowing = true;
    const bool nutrients = ShownType() == FertiliserProductType;
    const int row = dbgrdFeedmix->rowCount();
    dbgrdFeedmix->insertRow(row);
    // The object name records which list the box was filled from. SetupFeedmixGrid reads it to
    // find rows of the other kind, so a new name here needs the same change there.
    auto* item = Named(new QComboBox, nutrients ? QStringLiteral("dblupNutrients")
                                                : QStringLiteral("dblupConstituents"));
    QList<std::pair<int32_t, QString>> items;
    for (const TChoice& c : nutrients ? fNutrients : fConstituents)
        items.emplace_back(c.ID, c.Name);
    FillCombo(item, items);
    SelectID(item, aItemID);
    connect(item, &QComboBox::activated, this, [this, item] {
        Touch();
        // The box looks up its row each time, because the number it was made with goes stale: a
        // box made in row 2 stands in row 1 once row 0 is deleted.
        for (int r = 0; r < dbgrdFeedmix->rowCount(); ++r)
            if (CellCombo(dbgrdFeedmix, r, fcItem) == item)
                ConstituentChosen(r);
    });
    item->setEnabled(!IsReadOnly());
    dbgrdFeedmix->setCellWidget(row, fcItem, item);
    auto* qty = new QTableWidgetItem(NumberText(aQty));
    qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dbgrdFeedmix->setItem(row, fcQty, qty);
    auto* unit = Named(new QComboBox, QStringLiteral("dblupFeedmixItemUnit"));
    QList<std::pair<int32_t, QString>> units;
    // The row's units are copied from the summary box, so both offer the same measurement types.
    // The loop starts at 1 and leaves out entry 0.
    for (int i = 1; i < dblupFeedmixUnit->count(); ++i)
        units.emplace_back(dblupFeedmixUnit->itemData(i).toInt(), dblupFeedmixUnit->itemText(i));
    FillCombo(unit, units);
    SelectID(unit, aUnitID);
    connect(unit, &QComboBox::activated, this, &TfrmCropProductSetup::Touch);
    unit->setEnabled(!IsReadOnly());
    dbgrdFeedmix->setCellWidget(row, fcUnit, unit);
    fShowing = showing;
    return row;
}

void TfrmCropProductSetup::ConstituentChosen(int aRow)
{
    // A seed constituent is measured as its crop is planted, any other in its purchase unit.
    QComboBox* unit = CellCombo(dbgrdFeedmix, aRow, fcUnit);
    const QVariant id = ComboID(CellCombo(dbgrdFeedmix, aRow, fcItem));
    // Only a feedmix's rows hold product IDs. A fertiliser's rows hold nutrient IDs and hide the
    // unit column, so there is no product to look up for them.
    if (!unit || id.isNull() || ShownType() != FeedmixProductType)
        return;
    // The left join matters: products other than seeds are stored with crop type 0, and an inner
    // join would return no row for them and so no unit.
    QSqlQuery product = SetupDatabase().Execute(
        QStringLiteral("SELECT P.\"ProductTypeID\", P.\"PurchaseUnitID\", C.\"PlantingUnitID\" "
                       "FROM \"Product\" P LEFT JOIN \"CropTypes\" C ON "
                       "(C.\"CropTypeID\" = P.\"CropTypeID\") WHERE P.\"ProductID\" = ?"),
        {id});
    if (!product.next())
        return;
    SelectID(unit,
             product.value(0).toInt() == SeedProductType ? product.value(2) : product.value(1));
}

void TfrmCropProductSetup::DeleteGridRow(QTableWidget* aGrid)
{
    if (aGrid->rowCount() == 0)
        return;
    // Taking a row away is a change like typing, so from browse state the edit is opened first. If
    // the form is still in browse state afterwards, the edit did not start and the row stays.
    if (SetupState() == sdsBrowse)
        actEditExecute(true);
    if (SetupState() == sdsBrowse)
        return;
    // With no current row the last one goes: of three rows with none selected, index 2. Only the
    // grid changes here; the stored rows are replaced by WriteDetailRows at the save.
    const int row = aGrid->currentRow() >= 0 ? aGrid->currentRow() : aGrid->rowCount() - 1;
    aGrid->removeRow(row);
}

// Turns the user's first change into an edit. It does nothing while code fills the controls, in a
// read-only form, during a new record or an edit already begun, or when no product is shown.
void TfrmCropProductSetup::Touch()
{
    if (fShowing || IsReadOnly() || SetupState() != sdsBrowse || LinkProduct().ProductID == 0)
        return;
    if (dsProducts.Editing())
        return;
    // Another user may hold the record: the change is refused and the stored record shown again.
    fKeepControls = true;
    // The flag is up during Edit because the data change it sends would redraw the stored record
    // over what the user has just typed. It is lowered on both ways out; left up, it would stop
    // later records from being shown.
    try {
        dsProducts.Edit();
        fKeepControls = false;
    } catch (const std::exception& e) {
        fKeepControls = false;
        ErrorMsg(QString::fromUtf8(e.what()));
        ShowRecord();
    }
}

// Goes by the crop type in the box and not by the stored one, so it also follows a choice not yet
// saved. Without a crop type the list is empty and no query is run.
void TfrmCropProductSetup::FilterVarieties(const QVariant& aCurrent)
{
    QList<std::pair<int32_t, QString>> varieties;
    const QVariant crop = ComboID(cmbCropType);
    if (!crop.isNull()) {
        QSqlQuery q = SetupDatabase().Execute(
            QStringLiteral("SELECT \"VarietyID\", \"Variety\" FROM \"CVar\" WHERE "
                           "\"CropTypeID\" = ? ORDER BY \"Variety\""),
            {crop});
        while (q.next())
            varieties.emplace_back(q.value(0).toInt(), q.value(1).toString());
    }
    const QSignalBlocker blocker(cmbVariety);
    FillCombo(cmbVariety, varieties);
    SelectID(cmbVariety, aCurrent);
}

void TfrmCropProductSetup::ProductTypeChosen()
{
    Touch();
    const int32_t type = ShownType();
    // The user's tick comes back in fDontShowAgain, and later choices of the seed type then pass
    // without the note.
    if (type == SeedProductType && !fDontShowAgain)
        ProductInfoCheckMsg(SeedNote, QString(), QStringLiteral("Don't show this message again"),
                            fDontShowAgain);
    // fPrevProductType still holds the type that is being left, as ShowTypePanels below overwrites
    // it. The test must therefore stay above that call. Going from feedmix to fertiliser empties
    // the mix, whose rows would name the wrong list; choosing the same type again keeps it.
    if ((fPrevProductType == FertiliserProductType || fPrevProductType == FeedmixProductType) &&
        type != fPrevProductType) {
        dbFeedmixQty->clear();
        SelectID(dblupFeedmixUnit, {});
        dbgrdFeedmix->setRowCount(0);
    }
    ShowTypePanels();
}

// With kg chosen the label beside the cost reads "/kg"; with no unit it reads "/unit".
void TfrmCropProductSetup::PurchaseUnitChanged()
{
    const QString unit = cmbPurUnit->currentText().trimmed();
    lblRateUnitCost->setText(unit.isEmpty() ? QStringLiteral("/unit") : QStringLiteral("/") + unit);
}

// Fits the page to the type in the box. Cropping types get the tab with rows per crop, fertiliser
// and feedmix share the mix tab under a caption of their own, and seeds get the crop and variety
// boxes and no grid. It runs after a redraw and after a choice of type, so each branch undoes what
// another may have shown.
void TfrmCropProductSetup::ShowTypePanels()
{
    const int32_t type = ShownType();
    const int cropping = pgctrlProduct->indexOf(tabCropping);
    const int feedmix = pgctrlProduct->indexOf(TabSheetFeedmix);
    fPrevProductType = type;
    // With no type chosen, only the link, the name, the type and the status stay on the page.
    if (type == 0) {
        for (QWidget* panel : {pnlGrid, pnlSeedGroup, pnlRates, pnlESIWHP})
            panel->setVisible(false);
    } else {
        pnlSeedGroup->setVisible(type == SeedProductType);
        pnlSeedGroup->setEnabled(type == SeedProductType && !IsReadOnly());
        pnlRates->setVisible(true);
        pnlESIWHP->setVisible(true);
        if (IsCroppingType(type)) {
            pnlGrid->setVisible(true);
            pgctrlProduct->setTabVisible(cropping, true);
            pgctrlProduct->setTabVisible(feedmix, false);
        } else if (type == SupplementProductType || type == SeedProductType) {
            pnlGrid->setVisible(false);
        } else if (type == FertiliserProductType || type == FeedmixProductType) {
            pnlGrid->setVisible(true);
            pgctrlProduct->setTabVisible(cropping, false);
            pgctrlProduct->setTabText(feedmix, type == FertiliserProductType
                                                   ? QStringLiteral("Nutrients")
                                                   : QStringLiteral("Feedmix"));
            pgctrlProduct->setTabVisible(feedmix, true);
            SetupFeedmixGrid(type);
        } else if (type == ConstituentProductType) {
            pnlGrid->setVisible(false);
            pgctrlProduct->setTabVisible(cropping, false);
            pgctrlProduct->setTabVisible(feedmix, false);
        }
        // isHidden tells whether this panel itself was switched off. isVisible would also be false
        // while the form or its tab is not on screen, and the grid would then miss its set-up.
        if (!pnlGrid->isHidden()) {
            const int first = pgctrlProduct->isTabVisible(cropping) ? cropping : feedmix;
            pgctrlProduct->setCurrentIndex(first);
            FitGrids();
        }
    }
    // Called for type 0 too. It is not one of the fixed types, so the per-unit box is unlocked
    // again unless the form is read-only.
    SetRatePerUnitForType(type);
    UpdateApvmaLinkLabel();
    if (pcProducts->currentWidget() == tabApvma)
        ShowApvmaDetails();
}

// Shapes the shared grid for one kind of mix. A fertiliser's quantity is a percentage, so the unit
// column and the "These constituents make" line are hidden and the Tests button appears. A feedmix
// gets the reverse. Other types leave the grid alone.
void TfrmCropProductSetup::SetupFeedmixGrid(int32_t aType)
{
    const bool nutrients = aType == FertiliserProductType;
    if (aType != FertiliserProductType && aType != FeedmixProductType)
        return;
    dbgrdFeedmix->horizontalHeaderItem(fcItem)->setText(nutrients ? QStringLiteral("Nutrients")
                                                                  : QStringLiteral("Constituents"));
    dbgrdFeedmix->horizontalHeaderItem(fcQty)->setText(nutrients ? QStringLiteral("%")
                                                                 : QStringLiteral("Qty"));
    dbgrdFeedmix->setColumnHidden(fcUnit, nutrients);
    pnlFeedmixSummary->setVisible(!nutrients);
    btnLaunchTests->setVisible(nutrients);
    // Rows shown for the other kind of mix name the other list: they are chosen afresh.
    for (int row = 0; row < dbgrdFeedmix->rowCount(); ++row) {
        QComboBox* item = CellCombo(dbgrdFeedmix, row, fcItem);
        const bool isNutrient = item && item->objectName() == QStringLiteral("dblupNutrients");
        if (item && isNutrient != nutrients) {
            dbgrdFeedmix->setRowCount(0);
            break;
        }
    }
}

void TfrmCropProductSetup::SetRatePerUnitForType(int32_t aType)
{
    if (!HasFixedRatePerUnit(aType)) {
        cmbDefRatePerUnit->setEnabled(!IsReadOnly());
        return;
    }
    cmbDefRatePerUnit->setEnabled(false);
    // While browsing, the box is locked but keeps the stored unit. Setting it would show a value
    // that the record may not hold.
    if (SetupState() == sdsBrowse)
        return;
    // MatchFixedString compares the whole text without regard to case, so "HD" is found as well.
    // If the box offers no such unit, its choice stays as it is.
    const int perHead = cmbDefRatePerUnit->findText(PerHead, Qt::MatchFixedString);
    if (perHead >= 0)
        cmbDefRatePerUnit->setCurrentIndex(perHead);
}

void TfrmCropProductSetup::UpdateApvmaLinkLabel()
{
    const TApvmaLinkProduct product = LinkProduct();
    const QString caption = fLink.LinkCaption(product, SetupState() == sdsNew);
    btnApvma->setVisible(!caption.isEmpty());
    btnApvma->setText(caption);
    const bool linked = TCropProductApvmaLink::HasApvmaLink(product);
    // Read before the tab is hidden, because hiding the current tab makes the tab widget move to
    // another page, and the test below would then miss it.
    const bool showing = pcProducts->currentWidget() == tabApvma;
    pcProducts->setTabVisible(pcProducts->indexOf(tabApvma), linked);
    if (showing && !linked)
        pcProducts->setCurrentWidget(tabDetails);
}

void TfrmCropProductSetup::ShowApvmaDetails()
{
    // A hidden tab means that the product has no link, so there is nothing to show and the details
    // page takes over.
    if (!pcProducts->isTabVisible(pcProducts->indexOf(tabApvma))) {
        pcProducts->setCurrentWidget(tabDetails);
        return;
    }
    const TApvmaProduct* linked = fLink.GetLinkedApvmaProduct(LinkProduct());
    lblLinkedApvmaName->setText(linked ? linked->Name : QString());
    lblLinkedApvmaProductType->setText(linked ? linked->ProductType : QString());
    lblLinkedApvmaManufacturer->setText(linked ? linked->Manufacturer : QString());
    lblLinkedApvmaPoisonSchedule->setText(linked ? linked->PoisonSchedule : QString());
    if (!linked)
        return;
    // The new data goes in before the source is told that it changed, since the view reads it at
    // that moment.
    fConstituentGridDataSource->SetData(linked->ProductConstituents());
    fConstituentsSource->DataChanged();
}

// A product already stored, or one that has a link, gets its link changed and keeps its other
// details apart from what LinkFields fills. A new product without a link is filled from the
// register product chosen.
void TfrmCropProductSetup::ApvmaLinkClicked()
{
    if (TCropProductApvmaLink::HasApvmaLink(LinkProduct()) || SetupState() != sdsNew)
        LinkExistingProductToApvma();
    else
        CreateNewProductFromApvma();
}

// The search, tests and withholding dialogs pass through here. If fModalRunner is set it runs in
// place of exec, and its result is read as the dialog's own, so it has to return QDialog::Accepted
// for a choice to count.
int TfrmCropProductSetup::RunModal(QDialog& aDialog)
{
    return fModalRunner ? fModalRunner(aDialog) : aDialog.exec();
}

void TfrmCropProductSetup::CreateNewProductFromApvma()
{
    if (!fLink.HasClient())
        return;
    // The check is handed to the dialog and reads the name box when it is called, so it compares
    // with the name as it stands then.
    const auto validate = [this](const TApvmaProduct& aProduct, QString& aMessage) {
        return fLink.ValidateApvmaProduct(aProduct, dbedtProductName->text(), aMessage);
    };
    TfrmApvmaSearch search(this, fLink.Api(), true, validate, dbedtProductName->text().trimmed(),
                           nullptr);
    if (RunModal(search) != QDialog::Accepted || !search.ApvmaProduct())
        return;
    if (SetupState() == sdsBrowse)
        actNewExecute();
    // The product comes from the dialog, a local that ends with this method, so fLink gets a copy
    // that outlives it. It has to be set first, because the next line reads it back to fill the
    // fields.
    fLink.SetNewLinkedApvmaProduct(search.ApvmaProduct()->Copy());
    WriteFields(fLink.FillFromApvmaProduct(*fLink.NewLinkedApvmaProduct()));
    UpdateApvmaLinkLabel();
}

void TfrmCropProductSetup::LinkExistingProductToApvma()
{
    if (!fLink.HasClient())
        return;
    const auto validate = [this](const TApvmaProduct& aProduct, QString& aMessage) {
        return fLink.ValidateApvmaProduct(aProduct, dbedtProductName->text(), aMessage);
    };
    TfrmApvmaSearch search(this, fLink.Api(), false, validate, dbedtProductName->text(),
                           fLink.GetLinkedApvmaProduct(LinkProduct()));
    // A dialog that is closed without acceptance changes nothing: the edit is not opened and the
    // old link stays.
    if (RunModal(search) != QDialog::Accepted)
        return;
    const TApvmaProduct* linked = search.LinkedApvmaProduct();
    // Entering the edit moves the record, which drops a new register product: it is taken after.
    if (SetupState() == sdsBrowse)
        EditRecord();
    // The dialog can be accepted without a linked product. Null then goes on to fLink, and
    // LinkFields gets null as well.
    fLink.SetNewLinkedApvmaProduct(linked ? linked->Copy() : nullptr);
    WriteFields(TCropProductApvmaLink::LinkFields(linked));
    UpdateApvmaLinkLabel();
}

// Puts the register's values into the record and into the controls. Both are needed, because
// WriteProductFields copies the controls back at the save and would overwrite a value set in the
// record alone. ApvmaProductCode is the exception: it has no control and lives in the record.
// Parts that the fill leaves out keep what the user entered.
void TfrmCropProductSetup::WriteFields(const TApvmaProductFill& aFill)
{
    if (!dsProducts.Editing())
        dsProducts.Edit();
    dsProducts.SetFieldValue(QStringLiteral("ApvmaProductCode"),
                             aFill.ApvmaProductCode.isEmpty() ? QVariant()
                                                              : QVariant(aFill.ApvmaProductCode));
    // An empty code is stored as null and leaves the name untouched, so a product without a link
    // keeps the name it had.
    if (!aFill.ApvmaProductCode.isEmpty()) {
        dsProducts.SetFieldValue(QStringLiteral("ProductName"), aFill.ProductName);
        dbedtProductName->setText(aFill.ProductName);
    }
    if (aFill.ProductTypeID) {
        dsProducts.SetFieldValue(QStringLiteral("ProductTypeID"), *aFill.ProductTypeID);
        SelectID(cmbProdType, *aFill.ProductTypeID);
        // SelectID does not raise the signal of a user's choice, so the panels are fitted to the
        // new type here.
        ShowTypePanels();
    }
    if (aFill.PurchaseUnitID) {
        // Without a rate unit of its own the purchase unit serves for both: purchase unit 5 and no
        // rate unit give 5 and 5, which also meets the check in ValidateRecord that both be of one
        // measurement type.
        const int32_t rateUnit = aFill.DefRateUnitID.value_or(*aFill.PurchaseUnitID);
        dsProducts.SetFieldValue(QStringLiteral("PurchaseUnitID"), *aFill.PurchaseUnitID);
        dsProducts.SetFieldValue(QStringLiteral("DefRateUnitID"), rateUnit);
        SelectID(cmbPurUnit, *aFill.PurchaseUnitID);
        SelectID(cmbDefRateUnit, rateUnit);
    }
}

// A call while a transaction is open does nothing, so the one from the start of the change stays
// in force until EndTransaction.
void TfrmCropProductSetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

// Drops the transaction object without committing it. SaveRecord calls Commit before it comes
// here; a cancel or a failed save does not.
void TfrmCropProductSetup::EndTransaction()
{
    fTransaction.reset();
}

// Asks the database and not the cursor, which can still hold a product that another user has
// deleted.
bool TfrmCropProductSetup::RecordStillExists(int32_t aProductID)
{
    QSqlQuery q = SetupDatabase().Execute(
        QStringLiteral("SELECT 1 FROM \"Product\" WHERE \"ProductID\" = ?"), {aProductID});
    return q.next();
}

void TfrmCropProductSetup::NewRecord()
{
    // An insert that was begun and not posted is dropped, so that Append starts from a clean
    // cursor.
    if (dsProducts.State() == TDbDataSetState::dsInsert)
        dsProducts.Cancel();
    // Opened before the row is added, so that the row posted below belongs to it and is not kept
    // unless the save commits.
    StartTransaction();
    BeginNoAutoEdit();
    dsProducts.Append();
    // The row is posted at once under a name of one space and then edited again, so the user works
    // on a row that is already in the table. The name is emptied afterwards, and ValidateRecord
    // asks for a real one.
    dsProducts.SetFieldValue(QStringLiteral("ProductName"), QStringLiteral(" "));
    dsProducts.Post();
    dsProducts.Edit();
    dsProducts.SetFieldValue(QStringLiteral("ProductName"), QString());
    EndNoAutoEdit();
    ShowRecord();
    // A new product has no stored units to hold on to, so the values left from an earlier edit are
    // wiped.
    fPrevPurchaseUnitID = 0;
    fPrevRateUnitID = 0;
    CreateNewProductFromApvma();
    // The register search may have filled the type and the purchase unit by now. The focus goes to
    // the first of them still missing, or else to the rate.
    if (ShownType() == 0)
        cmbProdType->setFocus();
    else if (ComboID(cmbPurUnit).isNull())
        cmbPurUnit->setFocus();
    else
        dbedtDefaultRate->setFocus();
}

void TfrmCropProductSetup::EditRecord()
{
    const int32_t id = LinkProduct().ProductID;
    // The record may have gone since the list was read. The change that opened the edit is then
    // cancelled and the list read again before the user goes on.
    if (id && !RecordStillExists(id)) {
        InfoMsg(QStringLiteral("Another user has deleted or modified this entry.\r\n\r\nThe entry "
                               "may no longer be available.") +
                ListRefreshed);
        CancelChanges();
        RefreshData();
        return;
    }
    // Begun before the edit, so that what the edit changes falls within it.
    StartTransaction();
    if (!dsProducts.Editing())
        dsProducts.Edit();
    // The stored units: the change that started the edit may have been to a unit.
    fPrevPurchaseUnitID = dsProducts.Field(QStringLiteral("PurchaseUnitID")).Value().toInt();
    // ValidateRecord compares both values with the boxes once the product has history. A missing
    // unit is kept as 0, which matches an empty box there.
    fPrevRateUnitID = dsProducts.Field(QStringLiteral("DefRateUnitID")).Value().toInt();
}

// Adds one message at most, for the first row that fails. A constituent bought in a unit of type
// 10 may be measured in another unit of type 10, while a unit of type 11 is refused. Rows without
// a constituent, and constituents whose product is no longer found, are passed over.
bool TfrmCropProductSetup::CheckConstituentUnits(QStringList& aMessages) const
{
    for (int row = 0; row < dbgrdFeedmix->rowCount(); ++row) {
        QComboBox* item = CellCombo(dbgrdFeedmix, row, fcItem);
        const QVariant id = item ? ComboID(item) : QVariant();
        if (id.isNull())
            continue;
        QSqlQuery product = SetupDatabase().Execute(
            QStringLiteral("SELECT \"PurchaseUnitID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
            {id});
        if (!product.next())
            continue;
        const int32_t purchaseType = UnitType(product.value(0));
        if (UnitType(ComboID(CellCombo(dbgrdFeedmix, row, fcUnit))) != purchaseType) {
            aMessages << QStringLiteral("The unit for constituent %1 must be of the same type as "
                                        "it's purchase && rate units")
                             .arg(QStringLiteral("'%1'").arg(item->currentText()));
            return false;
        }
    }
    return true;
}

// Gathers the messages and shows them together, so that the user can put everything right in one
// go. The save goes on only when there are none. Nothing is written here.
bool TfrmCropProductSetup::ValidateRecord()
{
    QStringList messages;
    if (cmbProdType->currentText().trimmed().isEmpty())
        messages << QStringLiteral("Please enter a Product Type");
    const QString name = dbedtProductName->text();
    if (name.trimmed().isEmpty())
        messages << QStringLiteral("Please enter a Product Name");
    else if (ProductNameExists(SetupDatabase(), name, LinkProduct().ProductID))
        messages << QStringLiteral("Please enter a unique Product Name");
    // isHidden is used because the panel does not count as visible while another tab is in front,
    // yet a seed product must still name its crop and variety.
    if (!pnlSeedGroup->isHidden()) {
        if (cmbCropType->currentText().trimmed().isEmpty())
            messages << QStringLiteral("Please select a Crop Type");
        if (cmbVariety->currentText().trimmed().isEmpty())
            messages << QStringLiteral("Please select a Crop Variety");
    }
    if (cmbDefRatePerUnit->currentText().isEmpty())
        messages << QStringLiteral("Please select Default Rate Per Unit");
    const QVariant rateUnit = ComboID(cmbDefRateUnit);
    const QVariant purchaseUnit = ComboID(cmbPurUnit);
    if (rateUnit.isNull())
        messages << QStringLiteral("Please enter a Default Rate");
    if (purchaseUnit.isNull())
        messages << QStringLiteral("Please select Purchase Unit");
    if (!rateUnit.isNull() && !purchaseUnit.isNull() &&
        UnitType(rateUnit) != UnitType(purchaseUnit))
        messages << QStringLiteral("Please select a Purchase Unit and Default Rate of ") +
                        QStringLiteral("the same Measurement Type");
    // A feedmix without rows needs neither a quantity nor a unit.
    if (ShownType() == FeedmixProductType && dbgrdFeedmix->rowCount() > 0) {
        // An empty or unreadable quantity counts as 0 and is refused like a negative one.
        if (NumberOf(dbFeedmixQty->text()).toDouble() <= 0)
            messages << QStringLiteral("Please enter a feedmix quantity");
        const QVariant mixUnit = ComboID(dblupFeedmixUnit);
        if (mixUnit.isNull())
            messages << QStringLiteral("Please enter a feedmix unit");
        else if (UnitType(mixUnit) != UnitType(purchaseUnit))
            messages << QStringLiteral("The feedmix quantity unit must be of the same type as the "
                                       "purchase && rate units");
        // The result is not needed: a message added to the list is enough to stop the save.
        CheckConstituentUnits(messages);
    }
    const int32_t id = LinkProduct().ProductID;
    // A product already in use keeps the units it had when the edit began. With purchase unit 5
    // stored and 7 in the box the save is refused. A new product is not tested.
    if (SetupState() == sdsEdit && id && ProductHasHistory(SetupDatabase(), id)) {
        if (purchaseUnit.toInt() != fPrevPurchaseUnitID)
            messages << QStringLiteral(
                "The Purchase unit cannot be changed as the product has already been used.");
        if (rateUnit.toInt() != fPrevRateUnitID)
            messages << QStringLiteral(
                "The Default Rate unit cannot be changed as the product has already been used.");
    }
    if (messages.isEmpty())
        return true;
    ShowMsg(messages.join(u'\r'));
    return false;
}

// SaveRecord calls this before it writes anything. A cropping row with any day filled in needs a
// crop type, while a wholly blank row passes, since WriteDetailRows leaves it out. The first row
// that fails becomes the current one, so that the user sees which is meant.
bool TfrmCropProductSetup::CheckDetailRows()
{
    for (int row = 0; row < dbgrdCropping->rowCount(); ++row) {
        const bool days = !CellText(dbgrdCropping, row, ccReentry).trimmed().isEmpty() ||
                          !CellText(dbgrdCropping, row, ccPlantback).trimmed().isEmpty() ||
                          !CellText(dbgrdCropping, row, ccHarvestWHP).trimmed().isEmpty();
        if (ComboID(CellCombo(dbgrdCropping, row, ccCropType)).toInt() < 1 && days) {
            ShowMsg(QStringLiteral("Please enter a Crop Type"));
            dbgrdCropping->setCurrentCell(row, ccCropType);
            return false;
        }
    }
    const int32_t type = ShownType();
    // Mix rows are stored for these two types only, so for the others there is nothing more to
    // check.
    if (type != FertiliserProductType && type != FeedmixProductType)
        return true;
    for (int row = 0; row < dbgrdFeedmix->rowCount(); ++row) {
        const bool chosen = !ComboID(CellCombo(dbgrdFeedmix, row, fcItem)).isNull();
        // An item without a quantity is accepted; a quantity without an item is not.
        if (chosen || CellText(dbgrdFeedmix, row, fcQty).trimmed().isEmpty())
            continue;
        ShowMsg(type == FertiliserProductType ? QStringLiteral("Please enter a Nutrient")
                                              : QStringLiteral("Please enter a Consituent"));
        dbgrdFeedmix->setCurrentCell(row, fcItem);
        return false;
    }
    return true;
}

void TfrmCropProductSetup::WriteProductFields()
{
    if (!dsProducts.Editing())
        dsProducts.Edit();
    const int32_t type = ShownType();
    // Products other than seeds get crop type and variety 0, so a product changed from seed to
    // another type lets go of its crop. An empty default rate is stored as 0, not as null.
    const auto set = [this](const char* aField, const QVariant& aValue) {
        dsProducts.SetFieldValue(QString::fromLatin1(aField), aValue);
    };
    set("ProductName", dbedtProductName->text());
    set("ProductTypeID", ComboID(cmbProdType));
    set("Active", cmbStatus->currentData());
    set("CropTypeID", type == SeedProductType ? ComboID(cmbCropType).toInt() : 0);
    set("CropVarietyID", type == SeedProductType ? ComboID(cmbVariety).toInt() : 0);
    set("PurchaseUnitID", ComboID(cmbPurUnit));
    set("DefaultRate", NumberOf(dbedtDefaultRate->text()).toDouble());
    set("DefRateUnitID", ComboID(cmbDefRateUnit));
    set("DefRatePerUnitID", ComboID(cmbDefRatePerUnit));
    set("DefRateCost", dbedtRateCost->Value());
    // The made quantity and its unit belong to a feedmix alone and are stored as null for other
    // types, whatever the hidden boxes hold.
    const bool mix = type == FeedmixProductType;
    set("FeedmixQty", mix ? NumberOf(dbFeedmixQty->text()) : QVariant());
    set("FeedmixMeasUnitID", mix ? ComboID(dblupFeedmixUnit) : QVariant());
    set("UserNotes", ProductNotes->toPlainText());
}

// Deletes the product's rows and writes them again from the grids, so no one has to track which
// row was changed. This has to run within the save's transaction: a failure between the delete and
// the last insert would otherwise lose rows.
void TfrmCropProductSetup::WriteDetailRows(int32_t aProductID)
{
    TDbDatabase& db = SetupDatabase();
    for (const char* table : {"ProductCropping", "ProductFeedmix"})
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE \"ProductID\" = ?")
                       .arg(db.QuoteName(QString::fromLatin1(table))),
                   {aProductID});
    for (int row = 0; row < dbgrdCropping->rowCount(); ++row) {
        const QVariant crop = ComboID(CellCombo(dbgrdCropping, row, ccCropType));
        const QVariant reentry = WholeNumberOf(CellText(dbgrdCropping, row, ccReentry));
        const QVariant plantback = WholeNumberOf(CellText(dbgrdCropping, row, ccPlantback));
        const QVariant harvest = WholeNumberOf(CellText(dbgrdCropping, row, ccHarvestWHP));
        // A row with neither a crop type nor any days is dropped, so pressing New without filling
        // the row in leaves no trace.
        if (crop.isNull() && reentry.isNull() && plantback.isNull() && harvest.isNull())
            continue;
        db.Execute(QStringLiteral("INSERT INTO \"ProductCropping\" (\"ProductID\", \"CropTypeID\", "
                                  "\"Reentry\", \"Plantback\", \"HarvestWHP\") VALUES (?, ?, ?, ?, "
                                  "?)"),
                   {aProductID, crop, reentry, plantback, harvest});
    }
    const int32_t type = ShownType();
    // The old mix rows are already deleted at this point, so a product turned into any other type
    // ends up without them.
    if (type == FertiliserProductType || type == FeedmixProductType) {
        const bool nutrients = type == FertiliserProductType;
        for (int row = 0; row < dbgrdFeedmix->rowCount(); ++row) {
            const QVariant item = ComboID(CellCombo(dbgrdFeedmix, row, fcItem));
            const QVariant qty = NumberOf(CellText(dbgrdFeedmix, row, fcQty));
            // A row left empty is dropped, not stored.
            if (item.isNull() && qty.isNull())
                continue;
            // A nutrient's quantity is a percentage and has no unit. The column is hidden for it,
            // so null is stored without reading the box.
            const QVariant unit =
                nutrients ? QVariant() : ComboID(CellCombo(dbgrdFeedmix, row, fcUnit));
            db.Execute(
                QStringLiteral("INSERT INTO \"ProductFeedmix\" (\"ProductID\", "
                               "\"ConstituentsID\", \"NutrientsID\", \"Qty\", \"MeasUnitID\") "
                               "VALUES (?, ?, ?, ?, ?)"),
                {aProductID, nutrients ? QVariant() : item, nutrients ? item : QVariant(), qty,
                 unit});
        }
    }
    // The withholding days are the product's one animals row; clearing both days removes a row
    // that names no animal type.
    const QVariant whp = WholeNumberOf(dbnumWHP->text());
    const QVariant esi = WholeNumberOf(dbnumESI->text());
    QSqlQuery animals = db.Execute(
        QStringLiteral("SELECT \"AnimalTypeID\" FROM \"ProductAnimals\" WHERE \"ProductID\" = ?"),
        {aProductID});
    // With no animals row yet, one is added only if at least one of the two days is given.
    if (!animals.next()) {
        if (!whp.isNull() || !esi.isNull())
            db.Execute(QStringLiteral("INSERT INTO \"ProductAnimals\" (\"ProductID\", \"WHP\", "
                                      "\"ESI\") VALUES (?, ?, ?)"),
                       {aProductID, whp, esi});
    } else if (whp.isNull() && esi.isNull() && animals.value(0).isNull()) {
        db.Execute(QStringLiteral("DELETE FROM \"ProductAnimals\" WHERE \"ProductID\" = ?"),
                   {aProductID});
    } else {
        // Also reached when both days are blank but the row names an animal type: the row stays
        // and its days become null. With WHP 14 and a blank ESI the row gets 14 and null.
        db.Execute(QStringLiteral("UPDATE \"ProductAnimals\" SET \"WHP\" = ?, \"ESI\" = ? WHERE "
                                  "\"ProductID\" = ?"),
                   {whp, esi, aProductID});
    }
}

bool TfrmCropProductSetup::SaveRecord()
{
    if (!CheckDetailRows())
        return false;
    // Taken before the save, because the DataChanged handler lowers the flag once the form is back
    // in browse state.
    const bool askForDates = fThrowESIWHPMessage && SetupState() == sdsEdit;
    int32_t savedID = 0;
    // Setting fields and posting send data changes, and a redraw would put stored values over the
    // controls that WriteProductFields and WriteDetailRows have still to read.
    fKeepControls = true;
    try {
        // The product is posted first, because the detail rows and the register link are stored
        // under its ID. An exception from any of the steps ends in the handler below.
        SaveProductInTransaction(SetupDatabase(), [this, &savedID] {
            WriteProductFields();
            dsProducts.Post();
            const TApvmaLinkProduct saved = LinkProduct();
            WriteDetailRows(saved.ProductID);
            fLink.SaveApvmaLink(saved);
            savedID = saved.ProductID;
            return saved.ProductID;
        });
        // Present when NewRecord or EditRecord began the change. It is committed only after the
        // whole save has gone through.
        if (fTransaction)
            fTransaction->Commit();
        EndTransaction();
    } catch (const std::exception& e) {
        // Lowered before the cancel and the refresh, so that these redraw the record as it is
        // stored. The user's entries are given up after a failed save, and the message comes last.
        fKeepControls = false;
        EndTransaction();
        if (dsProducts.Editing())
            dsProducts.Cancel();
        dsProducts.Refresh();
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    fKeepControls = false;
    // The saved product may itself be a constituent, new or under a new name, so the list is read
    // again before ShowRecord builds the mix rows from it.
    LoadConstituents();
    dsProducts.Refresh();
    ShowRecord();
    // Asked only after the commit: the dialog gets the database factory and the product's ID, and
    // so works on what has been stored.
    if (askForDates)
        AskForWithholdingDates(savedID);
    fThrowESIWHPMessage = false;
    return true;
}

// The days are taken from the boxes, and an empty box is handed on as 0 days.
void TfrmCropProductSetup::AskForWithholdingDates(int32_t aProductID)
{
    TfrmConfirmESIUpdate confirm(fServices.SetupDatabase, this);
    confirm.SetProductID(aProductID);
    confirm.SetESI_Days(WholeNumberOf(dbnumESI->text()).toInt());
    confirm.SetWHP_Days(WholeNumberOf(dbnumWHP->text()).toInt());
    RunModal(confirm);
}

// The edit is cancelled first and the transaction then dropped without a commit, which also covers
// the row that NewRecord had already posted. Refresh and redraw follow, so that they show what is
// really stored.
void TfrmCropProductSetup::CancelRecord()
{
    if (dsProducts.Editing())
        dsProducts.Cancel();
    EndTransaction();
    fLink.DropNew();
    fThrowESIWHPMessage = false;
    dsProducts.Refresh();
    ShowRecord();
}

bool TfrmCropProductSetup::DeleteRecord()
{
    const TApvmaLinkProduct product = LinkProduct();
    if (!product.ProductID)
        return false;
    // Looks first whether the product is still there, so that the user learns that someone else
    // deleted it and is not told about history records.
    if (!RecordStillExists(product.ProductID)) {
        InfoMsg(QStringLiteral("Another user has deleted this entry.") + ListRefreshed);
        RefreshData();
        return false;
    }
    // The product can still vanish between the check above and this call; NotFound then just reads
    // the list again. History and other references are refused with the same message. False tells
    // the caller that nothing was deleted.
    switch (DeleteProduct(SetupDatabase(), product.ProductID)) {
    case TProductDeleteResult::Deleted:
        // A deleted product can no longer be chosen as a constituent, so that list is read again
        // too.
        LoadConstituents();
        dsProducts.Refresh();
        return true;
    case TProductDeleteResult::NotFound:
        RefreshData();
        return false;
    case TProductDeleteResult::HasHistory:
    case TProductDeleteResult::Referenced:
        ShowMsg(HistoryAttached);
        return false;
    }
    return false;
}

// Loading the choices fills the boxes anew, so ShowRecord has to come last to select the record's
// values in them again. The type filter is not reloaded and keeps the user's choice.
void TfrmCropProductSetup::RefreshData()
{
    LoadChoices();
    dsProducts.Refresh();
    ShowRecord();
}

// MeasUnit is joined three times under different names to spell out the rate unit, the per-unit
// and the purchase unit. These are inner joins, so a product that lacks any of the three units
// does not appear in the list.
void TfrmCropProductSetup::PrintList()
{
    // The list of the products with their rate and purchase units. Products have no rate of
    // their own besides the default rate, so the list shows that one.
    ShowListReport(
        QStringLiteral("Products Report"),
        {QStringLiteral("SELECT \"Product\".\"ProductName\", \"Product\".\"DefaultRate\", "
                        "\"MeasUnit\".\"Abbrev\" AS \"DefRateUnit\","),
         QStringLiteral("\"MeasUnit1\".\"Abbrev\" AS \"DefRateperUnit\", "
                        "\"MeasUnit2\".\"Abbrev\" AS \"PurchaseUnit\" FROM "),
         QStringLiteral(" \"Product\" INNER JOIN \"MeasUnit\" ON "
                        "(\"Product\".\"DefRateUnitID\"=\"MeasUnit\".\"Measurement Units ID\")"),
         QStringLiteral(
             "INNER JOIN \"MeasUnit\" \"MeasUnit1\" ON "
             "(\"Product\".\"DefRatePerUnitID\"=\"MeasUnit1\".\"Measurement Units ID\") "),
         QStringLiteral("INNER JOIN \"MeasUnit\" \"MeasUnit2\" ON "
                        "(\"Product\".\"PurchaseUnitID\"=\"MeasUnit2\".\"Measurement Units ID\") "),
         QStringLiteral("ORDER BY \"Product\".\"ProductName\" ")});
}

void TfrmCropProductSetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    // A disabled parent disables everything inside it, so the tabs could not be turned nor the
    // grids scrolled. The panel's direct children are therefore enabled again after the base call,
    // and the parts that take input are locked one by one below.
    for (QWidget* child :
         pnlSetupRight->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(true);
    for (QWidget* panel : {pnlProdType, pnlSeedGroup, pnlRates, pnlESIWHP, pnlFeedmixSummary})
        panel->setEnabled(!aReadOnly);
    // Read-only and not disabled, so that long notes can still be scrolled and copied.
    ProductNotes->setReadOnly(aReadOnly);
    for (QPushButton* button :
         {btnCropping_New, btnCropping_Delete, btnFeedmix_New, btnFeedmix_Delete, btnLaunchTests})
        button->setEnabled(!aReadOnly);
    // The grids stay enabled to be read and scrolled, and take no edits.
    for (QTableWidget* grid : {dbgrdCropping, dbgrdFeedmix}) {
        grid->setEnabled(true);
        grid->setEditTriggers(aReadOnly ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::AllEditTriggers);
        // Edit triggers govern the text cells only. The combo boxes in the cells are widgets of
        // their own and have to be switched one by one; a plain cell has none and returns null.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                if (QWidget* cell = grid->cellWidget(row, column))
                    cell->setEnabled(!aReadOnly);
    }
    UpdateActionStates();
}

void TfrmCropProductSetup::ShowHelp()
{
    const TQuorvelModules module = fServices.ActiveModule ? fServices.ActiveModule->ActiveModule()
                                                          : TQuorvelModules::qmNoModule;
    // Only the cropping module gets the base form's help. Any other module, and none at all, leads
    // to the livestock pages, where the animal view picks one of the two.
    if (module == TQuorvelModules::qmCropping) {
        TfrmCropSetupBase::ShowHelp();
        return;
    }
    // Opened from the other modules the products are the livestock treatments' ones.
    QvApp::HelpContext(TLivestockSettings::AnimalView() == avtMobs ? 15180 : 12190);
}

void TfrmCropProductSetup::FormBaseShow()
{
    TfrmCropSetupBase::FormBaseShow();
    // Refreshing is offered when the database is on a server, where other users may change the
    // list meanwhile. The toolbar divider goes with the action, so that no stray line is left.
    const bool remote = SetupDatabase().ServerMode() == TDbServerMode::smRemote;
    actRefresh->setVisible(remote);
    tbarDivRefresh->setVisible(remote);
}

void TfrmCropProductSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
