/*
 * Edits crop recommendation templates: a list on the left and, for the selected one, its name,
 * cost, notes, disclaimer, sprayer setting and products. The activity record is the parent: when
 * it changes, ShowRecommendation fills the editors and LinkDetails narrows the child tables to its
 * ActivityID. Typing or entering a grid goes through StartEditing, which takes the form out of
 * browse, and parent and child writes then share one transaction until SaveRecord commits it or
 * CancelRecord drops it. Some quantities are kept twice, as a number and as display text;
 * fDominantSprayField and fDominantProductField name the field whose next change is to be
 * converted.
 */
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"

#include "crops/forms/setup/CropActivityTemplateH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/setup/CropGridCellEditorP.h"
#include "crops/model/CropTypesX.h"
#include "crops/setup/CropSetupRulesP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");

// Tells a value that was never entered from one that was: 0 is not blank, so a rate or band of 0
// counts as entered.
bool Blank(const QVariant& aValue)
{
    return aValue.isNull() || !aValue.isValid();
}

} // namespace

// The tables are opened and given their sources before BuildDetails, which hands those sources to
// the grids. The signals are connected only after the first LinkDetails, so building the form does
// not run the handlers; ShowRecommendation is then called once by hand.
TFrmCropActivityRecommendationSetup::TFrmCropActivityRecommendationSetup(
    QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
    TMainDatabaseFactory aSetupDatabase)
    : TfrmCropSetupBase(aOwner, aPermission, std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("FrmCropActivityRecommendationSetup"));
    setWindowTitle(QStringLiteral("Recommendation Setup"));
    resize(744, 591);
    // Auto edit is held off until EndNoAutoEdit, as opening the tables and attaching the grids is
    // not an edit by the user.
    BeginNoAutoEdit();
    OpenActivityTemplates(tblActivities, SetupDatabase(), RecommendationActivityTypeID);
    dsActivities.SetDataSet(&tblActivities);
    tblRecomSpray.SetDatabase(&SetupDatabase());
    tblRecomSpray.SetTableName(QStringLiteral("RecomSpray"));
    tblRecomSpray.SetIndexName(QStringLiteral("Primary"));
    tblRecomSpray.SetBeforePost([this](TDbTable&) { SprayBeforePost(); });
    tblRecomSpray.Open();
    dsRecomSpray.SetDataSet(&tblRecomSpray);
    tblRecomProducts.SetDatabase(&SetupDatabase());
    tblRecomProducts.SetTableName(QStringLiteral("RecPro"));
    tblRecomProducts.SetIndexName(QStringLiteral("idxActivityID"));
    tblRecomProducts.SetBeforePost([this](TDbTable&) { ProductBeforePost(); });
    tblRecomProducts.Open();
    dsRecomProducts.SetDataSet(&tblRecomProducts);
    BuildDetails();
    LinkDetails();
    EndNoAutoEdit();
    SetAutoEditDS(&dsActivities);
    connect(&dsActivities, &TMvDataSource::DataChanged, this,
            &TFrmCropActivityRecommendationSetup::ShowRecommendation);
    for (TMvDataSource* source : {&dsRecomSpray, &dsRecomProducts})
        connect(source, &TMvDataSource::StateChanged, this,
                &TFrmCropActivityRecommendationSetup::ChildDataSourceStateChange);
    connect(&dsRecomSpray, &TMvDataSource::FieldChanged, this,
            &TFrmCropActivityRecommendationSetup::SprayFieldChange);
    connect(&dsRecomProducts, &TMvDataSource::FieldChanged, this,
            &TFrmCropActivityRecommendationSetup::ProductFieldChange);
    ShowRecommendation();
    // The call is qualified because virtual dispatch in a constructor does not reach a derived
    // class anyway. It has to follow BuildDetails, whose widgets it enables and disables.
    TFrmCropActivityRecommendationSetup::SetReadOnly(IsReadOnly());
    // The form opens on its list: entering a grid starts an edit.
    tvRecom->setFocus();
}

// The sources and tables are members and are destroyed before the base class deletes the child
// widgets, so the grids and the cost editor are detached here first. The BeforePost hooks capture
// this and are removed for the same reason. A transaction still open is dropped without a Commit.
TFrmCropActivityRecommendationSetup::~TFrmCropActivityRecommendationSetup()
{
    tvRecom->SetDataSource(nullptr);
    grdSpray->SetDataSource(nullptr);
    grdProducts->SetDataSource(nullptr);
    dbedtCost->SetDataSource(nullptr);
    tblRecomSpray.SetBeforePost(nullptr);
    tblRecomProducts.SetBeforePost(nullptr);
    fTransaction.reset();
}

// Creates the widgets first and wires them last, since the handlers use editors from several parts
// of the form.
void TFrmCropActivityRecommendationSetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    txtHeader = new QLabel(QStringLiteral("Recommendation"));
    txtHeader->setObjectName(QStringLiteral("txtHeader"));
    StyleListHeading(txtHeader);
    left->addWidget(txtHeader);
    tvRecom = NewActivityTemplateList(QStringLiteral("tvRecom"), dsActivities);
    left->addWidget(tvRecom, 1);

    auto* details = new QVBoxLayout(pnlDetails);
    auto* form = new QFormLayout;
    dbedtActivityname = new QLineEdit;
    dbedtActivityname->setObjectName(QStringLiteral("dbedtActivityname"));
    dbedtActivityname->setMaxLength(50);
    dbedtCost = NewActivityTemplateCostEdit(QStringLiteral("dbedtCost"), dsActivities);
    edtRecomNotes = new QPlainTextEdit;
    edtRecomNotes->setObjectName(QStringLiteral("edtRecomNotes"));
    edtRecomNotes->setMaximumHeight(60);
    form->addRow(QStringLiteral("Name"), dbedtActivityname);
    form->addRow(QStringLiteral("Cost"), dbedtCost);
    form->addRow(QStringLiteral("Notes"), edtRecomNotes);
    details->addLayout(form);

    grpSpray = new QGroupBox(QStringLiteral(" Sprayer "));
    grpSpray->setObjectName(QStringLiteral("grpSpray"));
    auto* spray = new QVBoxLayout(grpSpray);
    grdSpray = new TCropEditGrid;
    grdSpray->setObjectName(QStringLiteral("grdSpray"));
    grdSpray->SetColumns(
        {QStringLiteral("WaterRate\t12\tWater Rate\tF"), QStringLiteral("Band\t8\tBand %\tF"),
         QStringLiteral("GroundSpeed\t12\tGround Speed\tF"),
         QStringLiteral("Pressure\t12\tPressure\tF"), QStringLiteral("Nozzle\t20\tNozzle\tF")});
    grdSpray->SetDataSource(&dsRecomSpray);
    grdSpray->setFixedHeight(60);
    grdSpray->SetTabLeavesOnLastColumn(true);
    spray->addWidget(grdSpray);
    details->addWidget(grpSpray);

    grpProducts = new QGroupBox(QStringLiteral(" Products "));
    grpProducts->setObjectName(QStringLiteral("grpProducts"));
    auto* products = new QVBoxLayout(grpProducts);
    auto* buttons = new QHBoxLayout;
    btnProductAdd = NewSetupButton(QStringLiteral("btnProductAdd"), QStringLiteral("Add"));
    btnProductDelete = NewSetupButton(QStringLiteral("btnProductDelete"), QStringLiteral("Delete"));
    buttons->addWidget(btnProductAdd);
    buttons->addWidget(btnProductDelete);
    buttons->addStretch(1);
    products->addLayout(buttons);
    grdProducts = new TCropEditGrid;
    grdProducts->setObjectName(QStringLiteral("grdProducts"));
    // ProductNameLU is worked out from the row's ProductID through a query each time the model
    // asks for it; the handlers here store only the ID.
    grdProducts->Model()->SetLookupField(
        QStringLiteral("ProductNameLU"), [this](const TMvDataSourceModel::TMvRecordValue& aRecord) {
            return QVariant(ProductName(aRecord(QStringLiteral("ProductID"))));
        });
    grdProducts->SetColumns({QStringLiteral("ProductNameLU\t35\tProduct Name\tF"),
                             QStringLiteral("RateStr\t10\tRate\n/ha\tF"),
                             QStringLiteral("WaterPercent\t10\tRate\n/100L\tF")});
    // The rate that was entered stands out.
    grdProducts->Model()->BoldCell = [](const TMvDataSourceModel::TMvRecordValue& aRecord,
                                        const QString& aField) {
        // A null DominantRate reads as 0, so a row in which it was never set shows RateStr in
        // bold.
        const int dominant = aRecord(QStringLiteral("DominantRate")).toInt();
        return (aField == QLatin1String("RateStr") && dominant == 0) ||
               (aField == QLatin1String("WaterPercent") && dominant == 1);
    };
    grdProducts->SetDataSource(&dsRecomProducts);
    products->addWidget(grdProducts, 1);
    // The product is chosen in the product cell itself.
    cmbProductName = new QComboBox;
    cmbProductName->setObjectName(QStringLiteral("cmbProductName"));
    // Lets eventFilter see the focus arriving in the combo box.
    cmbProductName->installEventFilter(this);
    new TGridCellEditor(
        grdProducts, cmbProductName, QStringLiteral("ProductNameLU"),
        [this] { return grdProducts->Model()->ColumnFields(); }, [this] { return !IsReadOnly(); });
    details->addWidget(grpProducts, 1);

    chkDisclaimer = new QCheckBox(QStringLiteral("Disclaimer"));
    chkDisclaimer->setObjectName(QStringLiteral("chkDisclaimer"));
    disclaimerNotes = new QPlainTextEdit;
    disclaimerNotes->setObjectName(QStringLiteral("disclaimerNotes"));
    disclaimerNotes->setEnabled(false);
    disclaimerNotes->setMaximumHeight(60);
    details->addWidget(chkDisclaimer);
    details->addWidget(disclaimerNotes);

    // The editors write the recommendation's fields, starting the edit as typing does.
    const auto write = [this](const QString& aField, const QVariant& aValue) {
        // Filling the plain text editors emits textChanged just as typing does. Without the
        // fShowing test, merely moving to another recommendation would start an edit and write its
        // own values back.
        if (fShowing || IsReadOnly())
            return;
        // Starting the edit shows the record again; the editor keeps what was typed.
        const QScopedValueRollback<bool> writing(fWriting, true);
        if (!dsActivities.Editing() && !StartEditing())
            return;
        dsActivities.SetFieldValue(aField, aValue);
    };
    // textEdited is emitted for the user's typing only, not for setText, unlike the textChanged
    // signal used for the two note editors.
    connect(dbedtActivityname, &QLineEdit::textEdited, this,
            [write](const QString& aText) { write(QStringLiteral("Activity"), aText); });
    connect(edtRecomNotes, &QPlainTextEdit::textChanged, this,
            [this, write] { write(QStringLiteral("Notes"), edtRecomNotes->toPlainText()); });
    connect(disclaimerNotes, &QPlainTextEdit::textChanged, this,
            [this, write] { write(QStringLiteral("Disclaimer"), disclaimerNotes->toPlainText()); });
    // clicked comes from the user only, so setChecked in ShowRecommendation does not write the
    // field. UpdateDisclaimer then opens or closes the text below to match the new tick.
    connect(chkDisclaimer, &QCheckBox::clicked, this, [this, write](bool aChecked) {
        write(QStringLiteral("DisclaimerIncluded"), aChecked);
        UpdateDisclaimer();
    });

    connect(btnProductAdd, &QPushButton::clicked, this,
            &TFrmCropActivityRecommendationSetup::btnProductAddClick);
    connect(btnProductDelete, &QPushButton::clicked, this,
            &TFrmCropActivityRecommendationSetup::btnProductDeleteClick);
    connect(cmbProductName, &QComboBox::activated, this,
            [this](int aIndex) { cmbProductNameCloseUp(cmbProductName->itemData(aIndex)); });
    connect(grdSpray, &TCropEditGrid::Entered, this,
            &TFrmCropActivityRecommendationSetup::grdSprayEnter);
    connect(grdProducts, &TCropEditGrid::Entered, this,
            &TFrmCropActivityRecommendationSetup::grdProductsEnter);
    // Moving to a column makes it the one whose next change SprayFieldChange converts. If no edit
    // can be started, the earlier field is kept.
    grdSpray->OnColumnEnter = [this](const QString& aField) {
        if (SetupState() == sdsBrowse && !StartEditing())
            return;
        fDominantSprayField = aField;
    };
    grdProducts->OnColumnEnter = [this](const QString& aField) {
        if (IsReadOnly() || (SetupState() == sdsBrowse && !StartEditing()))
            return;
        fDominantProductField = aField;
    };
    // The choices depend on the row, because an inactive product is listed only for the row that
    // already has it.
    grdProducts->OnRowChanged = [this] {
        fDominantProductField = grdProducts->CurrentField();
        FillProductChoices();
    };
    // What is typed into a cell is the field the user is typing in.
    grdSpray->Model()->BeforeCellWrite = [this](const QString& aField) {
        fDominantSprayField = aField;
    };
    grdProducts->Model()->BeforeCellWrite = [this](const QString& aField) {
        fDominantProductField = aField;
    };
    // The sprayer grid gets an empty handler for the Delete key, while in the products grid the
    // key takes the same path as the Delete button.
    grdSpray->OnDeleteKey = [] {};
    grdProducts->OnDeleteKey = [this] { btnProductDeleteClick(); };
}

// Gives 0 when the source is not active or the record has no ID yet; NewRecord relies on 0 never
// being a real ID.
int32_t TFrmCropActivityRecommendationSetup::CurrentActivityID() const
{
    if (!dsActivities.Active())
        return 0;
    return dsActivities.Field(QStringLiteral("ActivityID")).Value().toInt();
}

bool TFrmCropActivityRecommendationSetup::HasRecords()
{
    return tblActivities.Active() && !tblActivities.IsEmpty();
}

// Copies the current activity into the editors that are not bound to a data source, then brings
// the child grids, the product choices and the disclaimer into line. It does nothing while an
// editor is writing its own text, because setting that text again would move the cursor under the
// user's hands.
void TFrmCropActivityRecommendationSetup::ShowRecommendation()
{
    if (fWriting)
        return;
    fShowing = true;
    dbedtActivityname->setText(dsActivities.Field(QStringLiteral("Activity")).Value().toString());
    edtRecomNotes->setPlainText(dsActivities.Field(QStringLiteral("Notes")).Value().toString());
    disclaimerNotes->setPlainText(
        dsActivities.Field(QStringLiteral("Disclaimer")).Value().toString());
    chkDisclaimer->setChecked(
        dsActivities.Field(QStringLiteral("DisclaimerIncluded")).Value().toBool());
    fShowing = false;
    // The order matters: FillProductChoices reads the current product row, which LinkDetails may
    // just have changed, and UpdateDisclaimer reads the tick set above.
    LinkDetails();
    FillProductChoices();
    UpdateDisclaimer();
}

// Limits the sprayer and product sources to the rows of the current activity by using its ID as
// both ends of the range: for activity 12 the range runs from 12 to 12.
void TFrmCropActivityRecommendationSetup::LinkDetails()
{
    const bool none = tblActivities.IsEmpty() && !dsActivities.Editing();
    // With an empty list and no record being entered, -1 is used so that the grids show no rows. A
    // record being inserted already counts, even while the table is empty.
    const int32_t id = none ? -1 : CurrentActivityID();
    const QVariantList key{id};
    for (auto [grid, source] :
         {std::pair{grdSpray, &dsRecomSpray}, std::pair{grdProducts, &dsRecomProducts}}) {
        // ShowRecommendation runs on each change of the parent, also while its fields are being
        // edited. Leaving an unchanged range alone keeps a child row that is still being edited.
        if (source->RangeSet() && source->RangeStart() == key)
            continue;
        // Pending edits belong to the old activity and must be settled before the range moves; if
        // they cannot be posted they are given up.
        if (!grid->Model()->PostEdits())
            source->Cancel();
        source->SetRange(key, key);
    }
}

// Lists the active products by name together with the current row's own product, then selects that
// product. With no product in the row, -1 is bound in its place and the combo box is left without
// a selection.
void TFrmCropActivityRecommendationSetup::FillProductChoices()
{
    // Inactive products are offered only as the row's own product.
    const QVariant current = dsRecomProducts.Field(QStringLiteral("ProductID")).Value();
    // Clearing, filling and selecting would each announce an index change while the list is only
    // partly built.
    const QSignalBlocker blocker(cmbProductName);
    cmbProductName->clear();
    QSqlQuery query = SetupDatabase().Execute(
        QStringLiteral("SELECT \"ProductID\", \"ProductName\" FROM \"Product\" WHERE "
                       "\"Active\" = ? OR \"ProductID\" = ? ORDER BY \"ProductName\""),
        {true, current.isNull() ? QVariant(-1) : current});
    while (query.next())
        cmbProductName->addItem(query.value(1).toString(), query.value(0));
    cmbProductName->setCurrentIndex(current.isNull() ? -1 : cmbProductName->findData(current));
}

// The text can be edited only when the box is ticked and the form is not read-only, but its
// background follows the tick alone. It has to run after anything that changes the tick or the
// read-only state.
void TFrmCropActivityRecommendationSetup::UpdateDisclaimer()
{
    const bool ticked = chkDisclaimer->isChecked();
    disclaimerNotes->setEnabled(ticked && !IsReadOnly());
    QPalette palette = disclaimerNotes->palette();
    // The local variable hides the widget's palette function, hence the explicit this.
    palette.setColor(QPalette::Base,
                     ticked ? QColor(Qt::white) : this->palette().color(QPalette::Button));
    disclaimerNotes->setPalette(palette);
}

// Can be called repeatedly during one edit: a transaction that is already open is kept, so earlier
// child writes stay in the same unit as later ones.
void TFrmCropActivityRecommendationSetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

// Brings the form out of browse on behalf of an editor or grid and tells whether the caller may
// write. An empty list starts a new recommendation instead of an edit. When an edit is already
// running, it changes nothing and returns true.
bool TFrmCropActivityRecommendationSetup::StartEditing()
{
    if (IsReadOnly())
        return false;
    if (SetupState() == sdsBrowse) {
        if (HasRecords())
            actEditExecute(false);
        else
            actNewExecute();
    }
    return SetupState() != sdsBrowse;
}

// The focus goes to the name only when the user asked for the edit. An edit started by entering a
// grid or typing passes false, so the focus stays in that cell or editor.
void TFrmCropActivityRecommendationSetup::actEditExecute(bool aByUser)
{
    TfrmCropSetupBase::actEditExecute(aByUser);
    if (aByUser && dbedtActivityname->isVisible() && dbedtActivityname->isEnabled())
        dbedtActivityname->setFocus();
}

// Opens the transaction before the record is appended, and does not append a second record if one
// is already being edited.
void TFrmCropActivityRecommendationSetup::NewRecord()
{
    StartTransaction();
    if (!dsActivities.Editing())
        dsActivities.Append();
    // The ID is set now and not at posting, because sprayer and product rows entered before the
    // save must already carry it. If the highest ID is 41, the new record gets 42.
    if (dsActivities.Field(QStringLiteral("ActivityID")).Value().toInt() == 0)
        dsActivities.SetFieldValue(QStringLiteral("ActivityID"),
                                   HighestActivityID(SetupDatabase()) + 1);
    dsActivities.SetFieldValue(QStringLiteral("ActivityTypeID"), RecommendationActivityTypeID);
    // Moves the child ranges to the new ID, so the grids start without the previous
    // recommendation's rows.
    ShowRecommendation();
    if (HasRecords())
        dbedtActivityname->setFocus();
}

// On an empty list the edit becomes a new record. It returns before StartTransaction, as NewRecord
// opens the transaction itself.
void TFrmCropActivityRecommendationSetup::EditRecord()
{
    if (!HasRecords()) {
        actNewExecute();
        return;
    }
    StartTransaction();
    if (!dsActivities.Editing())
        dsActivities.Edit();
}

// A child row can go into edit through its grid alone; this takes the whole form into edit with
// it. The browse test keeps later state changes in the same edit from starting it again.
void TFrmCropActivityRecommendationSetup::ChildDataSourceStateChange()
{
    if (SetupState() == sdsBrowse && (dsRecomSpray.Editing() || dsRecomProducts.Editing()))
        actEditExecute(false);
}

// Makes sure there is a sprayer row to type in: if the current one has no band, it is appended or
// put into edit and given a band of 100.
void TFrmCropActivityRecommendationSetup::grdSprayEnter()
{
    if (IsReadOnly())
        return;
    if (!dsRecomSpray.Editing() && !StartEditing())
        return;
    // The dominant field is cleared first because BandFloat and Band are both written below;
    // otherwise SprayFieldChange could take the write to Band for typing and convert it again.
    if (Blank(dsRecomSpray.Field(QStringLiteral("BandFloat")).Value())) {
        // A new setting sprays the whole width.
        fDominantSprayField.clear();
        try {
            if (!dsRecomSpray.Editing()) {
                // An activity without a sprayer row gets one, tied to it by ActivityID; an
                // existing row that merely lacks a band is edited.
                if (tblRecomSpray.IsEmpty()) {
                    dsRecomSpray.Append();
                    dsRecomSpray.SetFieldValue(QStringLiteral("ActivityID"), CurrentActivityID());
                } else {
                    dsRecomSpray.Edit();
                }
            }
            dsRecomSpray.SetFieldValue(QStringLiteral("BandFloat"), 100.0);
            dsRecomSpray.SetFieldValue(QStringLiteral("Band"), QStringLiteral("100 %"));
        } catch (const std::exception& e) {
            ReportCropSetupError(e);
        }
        const QString column = grdSpray->CurrentField();
        if (column.isEmpty() || column == QLatin1String("WaterRate"))
            grdSpray->FocusField(QStringLiteral("WaterRate"));
    }
    // Set only after the default band is written, so that the next change in this column counts as
    // the user's.
    fDominantSprayField = grdSpray->CurrentField();
}

// Unlike the sprayer grid, entering this one adds no row; a product row comes from the Add button
// or from choosing a product.
void TFrmCropActivityRecommendationSetup::grdProductsEnter()
{
    if (IsReadOnly())
        return;
    if (!dsRecomProducts.Editing() && !StartEditing())
        return;
    fDominantProductField = grdProducts->CurrentField();
}

// The event is passed on to the base in either case, so the combo box still gets its focus. On an
// empty list nothing is started here; choosing a product does that through btnProductAddClick.
bool TFrmCropActivityRecommendationSetup::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Entering the product choice starts the edit, as entering the grids does.
    if (aWatched == cmbProductName && aEvent->type() == QEvent::FocusIn &&
        SetupState() == sdsBrowse && HasRecords())
        StartEditing();
    return TfrmCropSetupBase::eventFilter(aWatched, aEvent);
}

// Appends a product row for the current activity and puts the cursor in its product cell. The row
// is not posted yet, so ProductBeforePost does not ask for a product or rate at this point.
void TFrmCropActivityRecommendationSetup::btnProductAddClick()
{
    if (SetupState() == sdsBrowse && !StartEditing())
        return;
    // The row being left is posted first. If ProductBeforePost refuses it, no new row is added and
    // the user stays with the old one.
    if (!grdProducts->Model()->PostEdits())
        return;
    try {
        dsRecomProducts.Append();
        dsRecomProducts.SetFieldValue(QStringLiteral("ActivityID"), CurrentActivityID());
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
        return;
    }
    FillProductChoices();
    grdProducts->FocusField(QStringLiteral("ProductNameLU"));
}

// A row still being inserted is not in the table, so cancelling it is enough. A stored row has its
// pending edit cancelled and is then deleted.
void TFrmCropActivityRecommendationSetup::btnProductDeleteClick()
{
    if (tblRecomProducts.IsEmpty() && dsRecomProducts.State() != TDbDataSetState::dsInsert)
        return;
    // A transaction has to be open before the row goes, so that the deletion belongs to the edit
    // and is kept or dropped with it.
    if (!fTransaction && !StartEditing())
        return;
    if (dsRecomProducts.State() == TDbDataSetState::dsInsert) {
        dsRecomProducts.Cancel();
        return;
    }
    dsRecomProducts.Cancel();
    try {
        dsRecomProducts.Delete();
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
    }
    FillProductChoices();
}

// Puts the chosen product into the current row, adding a row if there is none. Choosing the
// product the row already has changes nothing, so a rate typed by hand is not replaced by the
// default.
void TFrmCropActivityRecommendationSetup::cmbProductNameCloseUp(const QVariant& aProductID)
{
    if (Blank(aProductID) || IsReadOnly())
        return;
    if (dsRecomProducts.Field(QStringLiteral("ProductID")).Value() == aProductID)
        return;
    if (!dsRecomProducts.Editing()) {
        if (tblRecomProducts.IsEmpty()) {
            btnProductAddClick();
        } else {
            if (SetupState() == sdsBrowse && !StartEditing())
                return;
            dsRecomProducts.Edit();
        }
    }
    // btnProductAddClick may have been turned down or failed, in which case there is no row to
    // write to.
    if (!dsRecomProducts.Editing())
        return;
    const TProductDefaults product = Product(aProductID);
    // With ProductID as the dominant field, the writes to Rate and RateUnitID pass unconverted,
    // and the final write to ProductID runs ProductChange. ProductID must stay last: a Rate
    // written after it would overwrite the rate worked out there.
    fDominantProductField = QStringLiteral("ProductID");
    dsRecomProducts.SetFieldValue(QStringLiteral("Rate"), product.DefaultRate);
    dsRecomProducts.SetFieldValue(QStringLiteral("RateUnitID"), product.DefRateUnitID);
    dsRecomProducts.SetFieldValue(QStringLiteral("ProductID"), aProductID);
}

// Looks the unit up anew on each call. For a blank or unknown ID, Found stays false, which
// ProductChange tests before it uses the factor.
TFrmCropActivityRecommendationSetup::TUnit
TFrmCropActivityRecommendationSetup::Unit(const QVariant& aUnitID)
{
    TUnit unit;
    if (Blank(aUnitID))
        return unit;
    QSqlQuery query = SetupDatabase().Execute(
        QStringLiteral("SELECT \"Abbrev\", \"Measurement Type ID\", \"Factor\" FROM \"MeasUnit\" "
                       "WHERE \"Measurement Units ID\" = ?"),
        {aUnitID});
    if (query.next()) {
        unit.Found = true;
        unit.Abbrev = query.value(0).toString();
        unit.MeasurementTypeID = query.value(1).toInt();
        unit.Factor = query.value(2).toDouble();
    }
    return unit;
}

// A null DefaultRate reads as 0. The unit IDs stay variants, so that a null one reaches Unit as
// blank and not as ID 0.
TFrmCropActivityRecommendationSetup::TProductDefaults
TFrmCropActivityRecommendationSetup::Product(const QVariant& aProductID)
{
    TProductDefaults product;
    if (Blank(aProductID))
        return product;
    QSqlQuery query = SetupDatabase().Execute(
        QStringLiteral("SELECT \"DefaultRate\", \"DefRateUnitID\", \"DefRatePerUnitID\", "
                       "\"Spray\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    if (query.next()) {
        product.Found = true;
        product.DefaultRate = query.value(0).toDouble();
        product.DefRateUnitID = query.value(1);
        product.DefRatePerUnitID = query.value(2);
        product.Spray = query.value(3).toBool();
    }
    return product;
}

// Gives an empty name for a blank or unknown product, which is what a newly added row shows.
QString TFrmCropActivityRecommendationSetup::ProductName(const QVariant& aProductID)
{
    if (Blank(aProductID))
        return {};
    QSqlQuery query = SetupDatabase().Execute(
        QStringLiteral("SELECT \"ProductName\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {aProductID});
    return query.next() ? query.value(0).toString() : QString();
}

// "kg" becomes "KG" and "ml" becomes "ML", while "l" alone is kept. A product without a known unit
// gives empty text.
QString TFrmCropActivityRecommendationSetup::RateUnitText(const QVariant& aProductID)
{
    // Units are written in capitals, except the litre's "l".
    const QString abbrev = Unit(Product(aProductID).DefRateUnitID).Abbrev;
    return abbrev == QLatin1String("l") ? abbrev : abbrev.toUpper();
}

// Works out the rate from the product's defaults. The unit the default rate is given per decides
// which of the two rates is filled, and its factor scales the value.
void TFrmCropActivityRecommendationSetup::ProductChange()
{
    const QVariant productID = dsRecomProducts.Field(QStringLiteral("ProductID")).Value();
    const TProductDefaults product = Product(productID);
    const QString unitText = RateUnitText(productID);
    const TUnit perUnit = Unit(product.DefRatePerUnitID);
    // If the per-unit is not known, DominantRate keeps the value the row already has, and the rate
    // it selects is set to 0.
    if (perUnit.Found) {
        dsRecomProducts.SetFieldValue(QStringLiteral("DominantRate"),
                                      perUnit.MeasurementTypeID == SprayMeasurementTypeID ? 1 : 0);
        dsRecomProducts.SetFieldValue(QStringLiteral("Spray"), product.Spray);
    }
    // A unit of factor 0 gives a rate of 0, not an error.
    const double factor = perUnit.Found ? perUnit.Factor : 0;
    if (dsRecomProducts.Field(QStringLiteral("DominantRate")).Value().toInt() == 1) {
        // A default rate of 20 with a factor of 1 gives 20 * 0.1 / 1 = 2. Rate is not touched in
        // this branch, so the default written by cmbProductNameCloseUp remains and satisfies the
        // check in ProductBeforePost.
        const double value = factor != 0 ? product.DefaultRate * 0.1 / factor : 0;
        dsRecomProducts.SetFieldValue(QStringLiteral("WaterPercentFloat"), value);
        dsRecomProducts.SetFieldValue(QStringLiteral("WaterPercent"),
                                      FloatToQuantityText(value, unitText));
    } else {
        // A default rate of 2 with a factor of 4000 gives 2 * 10000 / 4000 = 5; a factor of 10000
        // leaves it at 2.
        const double value = factor != 0 ? product.DefaultRate * 10000 / factor : 0;
        dsRecomProducts.SetFieldValue(QStringLiteral("Rate"), value);
        dsRecomProducts.SetFieldValue(QStringLiteral("RateStr"),
                                      FloatToQuantityText(value, unitText));
    }
}

// Converts only a change in the field named as dominant, which the grid sets just before a cell is
// written. Changes to other fields, including those this form writes itself, end at the first
// test.
void TFrmCropActivityRecommendationSetup::ProductFieldChange(const QString& aField)
{
    if (aField.compare(fDominantProductField, Qt::CaseInsensitive) != 0)
        return;
    // Cleared first, so that the writes below do not come back here.
    fDominantProductField.clear();
    if (aField == QLatin1String("ProductID")) {
        ProductChange();
        FillProductChoices();
        return;
    }
    const bool perHectare = aField == QLatin1String("RateStr");
    if (!perHectare && aField != QLatin1String("WaterPercent"))
        return;
    const double value = TextToFloat(dsRecomProducts.Field(aField).Value().toString());
    const QString unitText =
        RateUnitText(dsRecomProducts.Field(QStringLiteral("ProductID")).Value());
    // Typing 2.5 under RateStr stores 2.5 in Rate, rewrites RateStr with the product's unit and
    // sets DominantRate to 0. Typing it under WaterPercent fills WaterPercentFloat and sets 1,
    // which moves the bold type to that column.
    dsRecomProducts.SetFieldValue(
        perHectare ? QStringLiteral("Rate") : QStringLiteral("WaterPercentFloat"), value);
    dsRecomProducts.SetFieldValue(aField, FloatToQuantityText(value, unitText));
    dsRecomProducts.SetFieldValue(QStringLiteral("DominantRate"), perHectare ? 0 : 1);
}

// Works like ProductFieldChange for the sprayer row: only Band and WaterRate have a number beside
// their text, and the other columns keep what was typed.
void TFrmCropActivityRecommendationSetup::SprayFieldChange(const QString& aField)
{
    if (aField.compare(fDominantSprayField, Qt::CaseInsensitive) != 0)
        return;
    fDominantSprayField.clear();
    const bool band = aField == QLatin1String("Band");
    if (!band && aField != QLatin1String("WaterRate"))
        return;
    // Typing 80 under Band stores 80 in BandFloat and rewrites the text with "%"; under WaterRate
    // the number goes to WaterRateFloat and the text gets "L/ha". The dominant field is already
    // cleared, so rewriting the same field does not come back here.
    const double value = TextToFloat(dsRecomSpray.Field(aField).Value().toString());
    dsRecomSpray.SetFieldValue(
        band ? QStringLiteral("BandFloat") : QStringLiteral("WaterRateFloat"), value);
    dsRecomSpray.SetFieldValue(
        aField, FloatToQuantityText(value, band ? QStringLiteral("%") : QStringLiteral("L/ha")));
}

// Does not return: the exception stops the post that is under way. The user has already seen the
// message by then, so SaveRecord catches this type separately and shows nothing more.
void TFrmCropActivityRecommendationSetup::Refuse(TCropEditGrid* aGrid, const QString& aField,
                                                 const QString& aMessage)
{
    ShowMsg(aMessage);
    aGrid->FocusField(aField);
    throw ECropSetupRefused(aMessage);
}

// A missing band is posted as 100. The limits themselves are allowed: 0 and 100 pass, 120 is
// refused.
void TFrmCropActivityRecommendationSetup::SprayBeforePost()
{
    TDbField band = tblRecomSpray.FieldByName(QStringLiteral("BandFloat"));
    if (Blank(band.Value())) {
        band.SetValue(100.0);
        return;
    }
    const double value = band.Value().toDouble();
    if (value < 0 || value > 100)
        Refuse(grdSpray, QStringLiteral("Band"),
               QStringLiteral("The Band must be between 0 and 100"));
}

// A null product reads as 0 and is refused like 0. The rate only has to be present, so 0 passes;
// it is required even when DominantRate points to the water rate.
void TFrmCropActivityRecommendationSetup::ProductBeforePost()
{
    if (tblRecomProducts.FieldByName(QStringLiteral("ProductID")).Value().toInt() == 0)
        Refuse(grdProducts, QStringLiteral("ProductNameLU"),
               QStringLiteral("Please enter a Product"));
    if (Blank(tblRecomProducts.FieldByName(QStringLiteral("Rate")).Value()))
        Refuse(grdProducts, QStringLiteral("RateStr"), QStringLiteral("Please enter a Rate"));
}

// Checks only the name; the child rows are checked by their BeforePost hooks when SaveRecord posts
// them.
bool TFrmCropActivityRecommendationSetup::ValidateRecord()
{
    // Text still in an open cell editor is brought into its row first, or the save would go ahead
    // without it.
    grdSpray->CommitOpenEditor();
    grdProducts->CommitOpenEditor();
    const QString name = dsActivities.Field(QStringLiteral("Activity")).Value().toString();
    // A record being edited is left out of the search, as it would otherwise clash with its own
    // unchanged name. A new record has nothing to leave out.
    std::optional<int32_t> except;
    if (dsActivities.State() == TDbDataSetState::dsEdit)
        except = CurrentActivityID();
    QString message;
    if (name.trimmed().isEmpty())
        message = QStringLiteral("Please enter a Recommendation Name.");
    // Unique among the recommendations only: a test or a monitor may have the same name.
    else if (ActivityNameExists(SetupDatabase(), name, RecommendationActivityTypeID, except))
        message =
            QStringLiteral("This Recommendation Name already exists - please choose another name.");
    if (message.isEmpty())
        return true;
    ShowMsg(message);
    return false;
}

// Posts the children before the activity and commits last. If a child row is refused, the activity
// has not been posted and its edit is still open for the user to continue.
bool TFrmCropActivityRecommendationSetup::SaveRecord()
{
    try {
        if (dsRecomProducts.Editing()) {
            // A row with neither product nor rate was added but never filled in, so it is dropped
            // quietly. With only one of them present it is posted, and ProductBeforePost names
            // what is missing.
            if (Blank(dsRecomProducts.Field(QStringLiteral("ProductID")).Value()) &&
                Blank(dsRecomProducts.Field(QStringLiteral("Rate")).Value()))
                dsRecomProducts.Cancel();
            else
                dsRecomProducts.Post();
        }
        if (dsRecomSpray.Editing())
            dsRecomSpray.Post();
        if (dsActivities.Editing())
            dsActivities.Post();
        if (fTransaction)
            fTransaction->Commit();
        fTransaction.reset();
    } catch (const ECropSetupRefused&) {
        // The user was told what to put right; the edit stays as it is.
        return false;
    } catch (const std::exception& e) {
        // The transaction goes first, without a Commit, so that the Refresh calls below read the
        // tables after it has ended. Unlike a refusal, this gives up the whole edit.
        fTransaction.reset();
        for (TMvDataSource* source : {&dsRecomProducts, &dsRecomSpray, &dsActivities})
            source->Cancel();
        ErrorMsg(QString::fromUtf8(e.what()));
        for (TMvDataSource* source : {&dsRecomProducts, &dsRecomSpray, &dsActivities})
            source->Refresh();
        ShowRecommendation();
        return false;
    }
    for (TMvDataSource* source : {&dsRecomProducts, &dsRecomSpray, &dsActivities})
        source->Refresh();
    return true;
}

// Ends the transaction before the sources are cancelled and reread, children ahead of the parent,
// and then fills the editors again from the record that is now current.
void TFrmCropActivityRecommendationSetup::CancelRecord()
{
    fTransaction.reset();
    for (TMvDataSource* source : {&dsRecomProducts, &dsRecomSpray, &dsActivities}) {
        source->Cancel();
        source->Refresh();
    }
    ShowRecommendation();
}

// Removes the activity through DeleteActivityTemplate, naming the two child tables. Pending child
// edits are cancelled beforehand, so that no row is left in edit for an activity that is going
// away.
bool TFrmCropActivityRecommendationSetup::DeleteRecord()
{
    if (!HasRecords())
        return false;
    TTestDeleteResult result = TTestDeleteResult::HasHistory;
    try {
        dsRecomProducts.Cancel();
        dsRecomSpray.Cancel();
        result = DeleteActivityTemplate(SetupDatabase(), CurrentActivityID(),
                                        {QStringLiteral("RecomSpray"), QStringLiteral("RecPro")});
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    if (result == TTestDeleteResult::HasHistory) {
        ShowMsg(HistoryAttached);
        return false;
    }
    // The deletion did not go through the data sources, so they have to be reread before the first
    // record is shown.
    for (TMvDataSource* source : {&dsRecomProducts, &dsRecomSpray, &dsActivities})
        source->Refresh();
    dsActivities.First();
    ShowRecommendation();
    UpdateActionStates();
    return true;
}

// Applies the state to the detail widgets one by one, so that the products grid stays usable for
// viewing in read-only mode. Before BuildDetails has made the product group, only the base's part
// is done.
void TFrmCropActivityRecommendationSetup::SetReadOnly(bool aReadOnly)
{
    TfrmCropSetupBase::SetReadOnly(aReadOnly);
    if (!grpProducts)
        return;
    pnlDetails->setEnabled(true);
    // The editors and the group boxes are direct children of the panel, since widgets in nested
    // layouts belong to the widget that holds the layout. Labels are skipped and keep their normal
    // look.
    for (QWidget* child : pnlDetails->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(!aReadOnly);
    grdSpray->SetEditable(!aReadOnly);
    // The loop above has just disabled this group in read-only mode, and a widget inside a
    // disabled parent is disabled too. The group and its grid are enabled again and only the
    // controls that change data are shut off.
    grpProducts->setEnabled(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{btnProductAdd, btnProductDelete, cmbProductName})
        control->setEnabled(!aReadOnly);
    grdProducts->setEnabled(true);
    grdProducts->SetEditable(!aReadOnly);
    // Comes last because the loop enabled the disclaimer text without regard to the tick.
    UpdateDisclaimer();
}

void TFrmCropActivityRecommendationSetup::PrintList()
{
    // The first part of the statement ends with "Where" and the second starts with the condition,
    // so they form valid SQL only in this order. The activity type keeps other kinds of activity
    // in the same table out of the list.
    ShowListReport(QStringLiteral("Recommendataion Report"),
                   {QStringLiteral("SELECT \"Act\".\"Activity\",\"Act\".\"TotalActivityCost\" "
                                   "FROM \"Act\" Where"),
                    QStringLiteral("\"Act\".\"ActivityTypeID\"=%1 ORDER BY \"Act\".\"Activity\" ")
                        .arg(RecommendationActivityTypeID)},
                   {QStringLiteral("TotalActivityCost")},
                   [] { ErrorMsg(QStringLiteral("There is an error in opening the table.")); });
}

void TFrmCropActivityRecommendationSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
