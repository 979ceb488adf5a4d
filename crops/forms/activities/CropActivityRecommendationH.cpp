/*
 * Builds the recommendation screen inside the selection base's client panel and keeps its two
 * grids, cost boxes and memos in step with the activity store. A grid edit runs in three steps:
 * the column's name goes to the store, the cell is written, and the controller recalculates. Code
 * that fills several fields of a product row at once manages that name itself and asks for one
 * calculation at the end. Choosing an activity copies its set-up's cost, notes and disclaimer into
 * the activity row, after the base class has dealt with the same choice. Before a save, both grids
 * must hand over their open edits.
 */
#include "crops/forms/activities/CropActivityRecommendationH.h"

#include "crops/forms/activities/CropActivityProductsGridH.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/setup/CropGridCellEditorP.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "database/memtable/MvMemTable.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvValid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

// The activity type that GetActivityFilter asks for, so that the activity list offers
// recommendations only.
constexpr int32_t RecommendationType = 75;
const QString kProductID = QStringLiteral("ProductID");
// The field's name in the activity row. The set-up table keeps its text under Disclaimer, so the
// two names cannot be swapped when copying.
const QString kDisclaimerNotes = QStringLiteral("DisclaimerNotes");

QGroupBox* NewGroup(QWidget* aParent, const char* aName, const QString& aTitle)
{
    auto* box = new QGroupBox(aTitle, aParent);
    box->setObjectName(QLatin1String(aName));
    return box;
}

} // namespace

// The base constructor has already connected its own handler to ComboActivity. Qt runs slots in
// the order they were connected, so ActivityChosen, connected last here, finds the base's work
// done.
TFrmCropActivityRecommendation::TFrmCropActivityRecommendation(QWidget* aOwner,
                                                               TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
    , ltProduct(&Store().Database())
    , ltPurUnit(&Store().Database())
    , ltActivityStatus(&Store().Database())
{
    setObjectName(QStringLiteral("FrmCropActivityRecommendation"));
    setWindowTitle(QStringLiteral("Recommendation"));
    // The tables must be open before the controls are made: CreateGrids ends by walking ltProduct
    // to fill the product combo.
    OpenTables();
    CreateControls();
    fValidation = new TMvValidation(this);
    fValidation->setObjectName(QStringLiteral("fRecommendationValidation"));
    fValidation->SetErrorColor(QColor(255, 255, 0));
    // The Action menu also offers a general activity.
    mnuGeneral = mnu_Activities->addAction(QStringLiteral("General"));
    connect(mnuGeneral, &QAction::triggered, this, [this] { mtmGeneralClick(); });
    // The recommendation templates are this form's set-up.
    disconnect(btnOpenProducts, &QToolButton::clicked, this, nullptr);
    // The base's connection is dropped first because Qt calls every connected slot; left in place,
    // one click would run both handlers.
    connect(btnOpenProducts, &QToolButton::clicked, this, [this] { btnOpenProductsClick(); });
    // After the selection base's own handling of the choice.
    connect(ComboActivity, &QComboBox::activated, this, [this] { ActivityChosen(); });
}

// The form's members, dsActivityStatus among them, are destroyed before Qt deletes the child
// widgets. The controls therefore let go of their sources here, while those still exist.
TFrmCropActivityRecommendation::~TFrmCropActivityRecommendation()
{
    grdSpray->SetDataSource(nullptr);
    grdProducts->SetDataSource(nullptr);
    cmbStatus->SetLookupSource(nullptr);
    cmbStatus->SetDataSource(nullptr);
}

// The ProductName index decides the order in which FillProductChoices lists the products.
// cmbProductNameCloseUp sets the same index again after its seek.
void TFrmCropActivityRecommendation::OpenTables()
{
    ltProduct.SetTableName(QStringLiteral("Product"));
    ltProduct.Open();
    ltProduct.SetIndexFieldNames(QStringLiteral("ProductName"));
    ltPurUnit.SetTableName(QStringLiteral("MeasUnit"));
    ltPurUnit.Open();
    OpenActivityStatuses(ltActivityStatus, dsActivityStatus);
}

void TFrmCropActivityRecommendation::CreateControls()
{
    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(0, 0, 0, 0);
    PnlRecommendation = new QWidget(pnlSelectionClient);
    PnlRecommendation->setObjectName(QStringLiteral("PnlRecommendation"));
    client->addWidget(PnlRecommendation);
    auto* layout = new QVBoxLayout(PnlRecommendation);
    layout->addWidget(CreateGrids(PnlRecommendation), 1);

    // The helper builds the panel with its status combo and due date picker and hands back the
    // pointers; the form adds the cost boxes to the same panel.
    const TActivityStatusPanel status =
        CreateActivityStatusPanel(PnlRecommendation, Store(), &dsActivityStatus, "dtDuedate", {});
    pnlBottom = status.Panel;
    cmbStatus = status.Status;
    dtDuedate = status.DueDate;
    // The two edits are parented to the bottom panel, and the form's own pointers to them are only
    // shortcuts into fCosts.
    fCosts = std::make_unique<TCropActivityCostEdits>(Store(), pnlBottom);
    edtActivityCost = fCosts->Total;
    edtActCostPH = fCosts->PerHectare;
    // The cast is unchecked and relies on CreateActivityStatusPanel giving its panel a
    // QHBoxLayout.
    auto* bottom = static_cast<QHBoxLayout*>(pnlBottom->layout());
    bottom->addWidget(new QLabel(QStringLiteral("Total Cost"), pnlBottom));
    bottom->addWidget(edtActivityCost);
    bottom->addWidget(new QLabel(QStringLiteral("$ / ha"), pnlBottom));
    bottom->addWidget(edtActCostPH);
    layout->addWidget(pnlBottom);
    layout->addWidget(CreateNotes(PnlRecommendation));

    connect(btnSave, &QToolButton::clicked, this, [this] { SaveActivity(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
}

QWidget* TFrmCropActivityRecommendation::CreateGrids(QWidget* aParent)
{
    TdmCropActivity& store = Store();
    auto* grids = new QWidget(aParent);
    auto* row = new QHBoxLayout(grids);
    row->setContentsMargins(0, 0, 0, 0);

    gboxSprayer = NewGroup(grids, "gboxSprayer", QStringLiteral("Sprayer"));
    auto* sprayer = new QVBoxLayout(gboxSprayer);
    grdSpray = new TCropEditGrid(gboxSprayer);
    grdSpray->setObjectName(QStringLiteral("grdSpray"));
    // Each column is one tab-separated string of field, width, title and a T or F flag: the second
    // shows the field Band, 8 wide, under the title "Band %". A field misspelt here is not caught
    // by the compiler.
    grdSpray->SetColumns(
        {QStringLiteral("WaterRate\t10\tWater Rate\tF"), QStringLiteral("Band\t8\tBand %\tF"),
         QStringLiteral("TotalWater\t10\tTotal Water\tF"),
         QStringLiteral("GroundSpeed\t8\tGround Speed\tF"),
         QStringLiteral("Pressure\t8\tPressure\tF"), QStringLiteral("Nozzle\t10\tNozzle\tF")});
    grdSpray->SetDataSource(&store.dsRecomSprayHistory);
    grdSpray->SetEditable(true);
    grdSpray->SetTabLeavesOnLastColumn(true);
    sprayer->addWidget(grdSpray);
    row->addWidget(gboxSprayer, 1);

    gboxProducts = NewGroup(grids, "gboxProducts", QStringLiteral("Products"));
    auto* products = new QVBoxLayout(gboxProducts);
    grdProducts = new TCropEditGrid(gboxProducts);
    grdProducts->setObjectName(QStringLiteral("grdProducts"));
    grdProducts->SetColumns({QStringLiteral("ProductNameLU\t30\tProduct Name\tT"),
                             QStringLiteral("Spray\t6\tSpray\tF"),
                             QStringLiteral("RateStr\t10\tRate\n/ha\tF"),
                             QStringLiteral("WaterPercent\t10\tRate\n/100L\tF"),
                             QStringLiteral("TotalQuantity\t12\tTotal Qty\tF")});
    grdProducts->SetCheckFields({QStringLiteral("Spray")});
    SetDominantRateRules(*grdProducts->Model());
    grdProducts->SetDataSource(&store.dsRecomProductsHistory);
    grdProducts->SetEditable(true);
    // The key removes the current product row through the data source. In an empty grid it does
    // nothing, for there is no row to delete.
    grdProducts->OnDeleteKey = [this] {
        if (!Store().tblRecomProductsHistory.IsEmpty())
            Store().dsRecomProductsHistory.Delete();
    };
    products->addWidget(grdProducts, 1);
    row->addWidget(gboxProducts, 2);
    // The product is chosen in the product cell itself.
    cmbProductName = new QComboBox;
    cmbProductName->setObjectName(QStringLiteral("cmbProductName"));
    // The combo is made without a parent and handed to this editor for the ProductNameLU column.
    // Columns and editability are passed as functions, so a later SetEditable from SetIsReadOnly
    // is seen when the editor asks.
    new TGridCellEditor(
        grdProducts, cmbProductName, QStringLiteral("ProductNameLU"),
        [this] { return grdProducts->Model()->ColumnFields(); },
        [this] { return grdProducts->Editable(); });

    // The field the user works in tells the calculations which way to compute.
    connect(grdSpray, &TCropEditGrid::Entered, this, [this] { grdSprayEnter(); });
    grdSpray->OnColumnEnter = [this](const QString& aField) {
        EnterSprayColumn(Store().dsRecomSprayHistory, Store(), aField);
    };
    // Recorded again just before the write, so that the recalculation in AfterCellWrite works from
    // the column really written, even if the store held another name until then.
    grdSpray->Model()->BeforeCellWrite = [this](const QString& aField) {
        Store().SetSprayField(aField);
    };
    grdSpray->Model()->AfterCellWrite = [this](const QString&) {
        Controller().RecalculateSprayForForm();
    };
    connect(grdProducts, &TCropEditGrid::Entered, this,
            [this] { Store().SetProductField(grdProducts->CurrentField()); });
    // Entering a column puts an existing row into edit at once. An empty table is left alone, so
    // that merely moving through the grid adds no row.
    grdProducts->OnColumnEnter = [this](const QString& aField) {
        TMvDataSource& products = Store().dsRecomProductsHistory;
        if (products.State() == TDbDataSetState::dsBrowse && !products.DataSet()->IsEmpty())
            products.Edit();
        Store().SetProductField(aField);
    };
    // The combo serves all rows, so on a row change it has to be set to the new row's product.
    grdProducts->OnRowChanged = [this] {
        Store().SetProductField(grdProducts->CurrentField());
        FillProductChoices();
    };
    grdProducts->Model()->BeforeCellWrite = [this](const QString& aField) {
        Store().SetProductField(aField);
    };
    // With no field recorded nothing says which value was typed, so the row is left as it is.
    grdProducts->Model()->AfterCellWrite = [this](const QString&) {
        if (!Store().ProductField().isEmpty())
            Controller().RecalculateProductRowForForm(false);
    };
    // Qt sends activated only for the user's own choice, so setting the index in
    // FillProductChoices does not come back here as a new choice.
    connect(cmbProductName, &QComboBox::activated, this,
            [this](int aIndex) { cmbProductNameCloseUp(cmbProductName->itemData(aIndex)); });
    FillProductChoices();
    return grids;
}

// Both memos are bound to the activity row, but the tick box is not bound to a field: its state is
// worked out from the disclaimer text when an activity is loaded.
QWidget* TFrmCropActivityRecommendation::CreateNotes(QWidget* aParent)
{
    TMvDataSource& activity = Store().dsActivityHistory;
    pnlNotes = new QWidget(aParent);
    pnlNotes->setObjectName(QStringLiteral("pnlNotes"));
    auto* notes = new QHBoxLayout(pnlNotes);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Notes"), pnlNotes));
    edtRecomNotes = new QPlainTextEdit(pnlNotes);
    edtRecomNotes->setObjectName(QStringLiteral("edtRecomNotes"));
    LinkFieldMemo(edtRecomNotes, activity, QStringLiteral("Notes"));
    left->addWidget(edtRecomNotes);
    notes->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    cbkDisclaimer = new QCheckBox(QStringLiteral("Disclaimer"), pnlNotes);
    cbkDisclaimer->setObjectName(QStringLiteral("cbkDisclaimer"));
    right->addWidget(cbkDisclaimer);
    pnlDisclaimer = new QWidget(pnlNotes);
    pnlDisclaimer->setObjectName(QStringLiteral("pnlDisclaimer"));
    auto* disclaimer = new QVBoxLayout(pnlDisclaimer);
    disclaimer->setContentsMargins(0, 0, 0, 0);
    disclaimerNotes = new QPlainTextEdit(pnlDisclaimer);
    disclaimerNotes->setObjectName(QStringLiteral("disclaimerNotes"));
    LinkFieldMemo(disclaimerNotes, activity, kDisclaimerNotes);
    disclaimer->addWidget(disclaimerNotes);
    pnlDisclaimer->hide();
    right->addWidget(pnlDisclaimer, 1);
    notes->addLayout(right, 1);
    // Qt sends clicked for the user's click but not for setChecked, so code that sets the tick
    // must update the panel or call cbkDisclaimerClick itself.
    connect(cbkDisclaimer, &QCheckBox::clicked, this, [this] { cbkDisclaimerClick(); });
    return pnlNotes;
}

// --- opening -------------------------------------------------------------------------------------

void TFrmCropActivityRecommendation::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // The base goes first because it brings the activity's row into the store, from which the
    // status and due date are then shown.
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    ShowOpenedActivity(Store(), dtDuedate);
}

// The ids are not needed, as the row is read from the store. A disclaimer text that is not empty
// counts as ticked; the panel is shown by hand because setChecked runs no click handler.
void TFrmCropActivityRecommendation::LoadActivity(int32_t, int32_t)
{
    if (!Text(Store().tblActivityHistory, kDisclaimerNotes).isEmpty()) {
        cbkDisclaimer->setChecked(true);
        pnlDisclaimer->show();
    }
    fCosts->ShowActivity();
}

// The base adds this to its own condition in brackets, so a new recommendation lists its
// activities with "(Active) AND (ActivityTypeID=75)".
void TFrmCropActivityRecommendation::GetActivityFilter(QString& aFilter)
{
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(RecommendationType);
}

void TFrmCropActivityRecommendation::ActivityChosen()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    // The id is read from the row, where the bound combo puts it. If the set-up has no such
    // activity, the row keeps its cost, notes and disclaimer.
    const int32_t chosen = Int(activity, QStringLiteral("ActivityID"));
    if (!LocateActivitySetup(ltActivities, chosen))
        return;
    // The row must be in edit before the fields below are written.
    BeginEdit(activity);
    PutMoney(activity, QStringLiteral("ActivityCost"),
             Num(ltActivities, QStringLiteral("TotalActivityCost")));
    // Through the data source, so that the memos show the texts.
    TMvDataSource& row = Store().dsActivityHistory;
    row.SetFieldValue(QStringLiteral("Notes"), ltActivities.FieldValue(QStringLiteral("Notes")));
    row.SetFieldValue(kDisclaimerNotes, ltActivities.FieldValue(QStringLiteral("Disclaimer")));
    // Ticking the box is clicking it: an activity without its disclaimer carries none.
    cbkDisclaimer->setChecked(Flag(ltActivities, QStringLiteral("DisclaimerIncluded")));
    // Called by hand since setChecked sends no clicked signal, and only after the text was copied:
    // for a set-up with a disclaimer text but DisclaimerIncluded off, the copied text is emptied
    // again here.
    cbkDisclaimerClick();
    // The cost per hectare follows from the ActivityCost written above, so it is worked out after
    // that and before the cost boxes are refreshed.
    Controller().UpdateActivityCostPerHectare();
    fCosts->ShowActivity();
    grdSpray->viewport()->update();
    grdProducts->viewport()->update();
}

// --- the disclaimer, the products and the spray settings -----------------------------------------

void TFrmCropActivityRecommendation::cbkDisclaimerClick()
{
    // Unticking empties the row's text, and ticking again shows the panel without bringing it
    // back. A row that is not being edited keeps its text, and only the panel's visibility
    // changes.
    pnlDisclaimer->setVisible(cbkDisclaimer->isChecked());
    if (!cbkDisclaimer->isChecked() && Editing(Store().tblActivityHistory))
        Store().dsActivityHistory.SetFieldValue(kDisclaimerNotes, QVariant());
}

void TFrmCropActivityRecommendation::FillProductChoices()
{
    // Clearing and refilling move the combo's current index; with its signals blocked, no listener
    // takes that for a choice.
    const QSignalBlocker blocker(cmbProductName);
    cmbProductName->clear();
    for (ltProduct.First(); !ltProduct.Eof(); ltProduct.Next())
        cmbProductName->addItem(Text(ltProduct, QStringLiteral("ProductName")),
                                ltProduct.FieldValue(kProductID));
    // The walk above leaves ltProduct at its end, so its current record says nothing about the
    // row. The product comes from the grid's row instead; with none, or one that is not listed,
    // the index is -1 and the combo shows blank.
    TMvDataSource& products = Store().dsRecomProductsHistory;
    const TDbField current = products.Field(kProductID);
    cmbProductName->setCurrentIndex(current.IsValid() && !current.IsNull()
                                        ? cmbProductName->findData(current.AsInteger())
                                        : -1);
}

void TFrmCropActivityRecommendation::cmbProductNameCloseUp(const QVariant& aProductID)
{
    // A missing id becomes 0 and is turned away with everything below 1, as is an id that the
    // product table does not hold; the row then stays unchanged.
    const int32_t chosen = aProductID.isValid() ? aProductID.toInt() : 0;
    if (chosen < 1 || !Seek(ltProduct, kProductID, chosen))
        return;
    // Both defaults are read while the record found by Seek is current, before the index is
    // switched back to name order.
    const QVariant rate = ltProduct.FieldValue(QStringLiteral("DefaultRate"));
    const QVariant rateUnit = ltProduct.FieldValue(QStringLiteral("DefRateUnitID"));
    ltProduct.SetIndexFieldNames(QStringLiteral("ProductName"));
    TMvDataSource& row = Store().dsRecomProductsHistory;
    // Choosing a product in an empty grid starts its first row.
    if (row.DataSet()->IsEmpty() && !row.Editing())
        row.Append();
    else if (row.State() == TDbDataSetState::dsBrowse)
        row.Edit();
    // The field name is blank while product, rate and unit are written, the state in which
    // AfterCellWrite skips its calculation. It is then set to ProductID and the row is calculated
    // once, with all three values in place.
    Store().SetProductField(QString());
    row.SetFieldValue(kProductID, chosen);
    row.SetFieldValue(QStringLiteral("Rate"), rate);
    row.SetFieldValue(QStringLiteral("RateUnitID"), rateUnit);
    Store().SetProductField(kProductID);
    Controller().RecalculateProductRowForForm(false);
}

void TFrmCropActivityRecommendation::grdSprayEnter()
{
    EnterSprayGrid(*grdSpray, Store().dsRecomSprayHistory, Store());
}

void TFrmCropActivityRecommendation::btnOpenProductsClick()
{
    Host().ShowRecommendationSetupDialog();
}

// --- the calculations' view of the form ----------------------------------------------------------

TMvMemTable* TFrmCropActivityRecommendation::SprayGridData()
{
    // This is the table behind grdSpray itself, not a copy, so values written to it are the ones
    // the grid shows.
    return &Store().tblRecomSprayHistory;
}

TMvMemTable* TFrmCropActivityRecommendation::ProductGridData()
{
    return &Store().tblRecomProductsHistory;
}

void TFrmCropActivityRecommendation::RepaintSprayGrid()
{
    // Qt's update only schedules a paint, so several calls in one calculation end in a single
    // redraw.
    grdSpray->viewport()->update();
}

void TFrmCropActivityRecommendation::RepaintProductGrid()
{
    grdProducts->viewport()->update();
}

// --- saving and read-only ------------------------------------------------------------------------

bool TFrmCropActivityRecommendation::SaveActivityDetails()
{
    // The open editor is committed first, or the text still being typed would miss the post. The
    // first grid that fails stops the loop: when grdSpray cannot post, grdProducts is not touched
    // and false is returned.
    for (TCropEditGrid* grid : {grdSpray, grdProducts}) {
        grid->CommitOpenEditor();
        if (!grid->Model()->PostEdits())
            return false;
    }
    return true;
}

void TFrmCropActivityRecommendation::SetIsReadOnly(bool aValue)
{
    // The base's pass comes first and the containers are enabled again after it, because in Qt a
    // control inside a disabled parent is disabled too, whatever its own setting.
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // The form's own validation panel, like the base's, is no control of the activity.
    for (QWidget* open :
         {pnlClient, pnlSelectionClient, PnlRecommendation, static_cast<QWidget*>(fValidation)})
        open->setEnabled(true);
    // The grids are locked through SetEditable instead of being disabled here; the product cell's
    // editor asks for the same setting.
    grdSpray->SetEditable(!aValue);
    grdProducts->SetEditable(!aValue);
    cmbProductName->setEnabled(!aValue);
    // The search goes through all levels, so it also reaches the disclaimer memo, which lies in a
    // panel of its own inside pnlNotes.
    for (QWidget* panel : {pnlNotes, pnlBottom})
        for (QWidget* child : panel->findChildren<QWidget*>())
            child->setEnabled(!aValue);
    EnableOtherButtons(!aValue, {btnCancel});
}
