/*
 * Edits one water-balance entry through controls bound to the store's activity and water use rows.
 * Construction copies the set-up activities plus three fixed entries into a memory table and
 * points the base's activity list at it. The entry chosen decides which figure group is shown, and
 * that visibility then acts as shared state: it picks the field the calculation starts from and
 * the figure written into the activity's name. Opening therefore readies the rows first, then the
 * groups, then the starting field, and only then asks the controller for results.
 */
#include "crops/forms/activities/CropActivityWaterUseIndexH.h"

#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

const QString kActivityID = QStringLiteral("ActivityID");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kRainfall = QStringLiteral("Rainfall");
const QString kEffRainfall = QStringLiteral("EffRainfall");
const QString kSoilMoisture = QStringLiteral("SoilMoisture");
const QString kFactor = QStringLiteral("Factor");
const QString kNoFigure = QStringLiteral("0.00");
// One value serves three places that must agree: the type given to the three fixed entries, the
// list filter set in InitActivity and the type stored by SaveActivityDetails.
constexpr int32_t WaterUseType = 4;
// Unscaled heights, passed through ScaleValue before use. The soil group has one figure line and
// the rainfall group two, hence the taller second value.
constexpr int kSoilPanelHeight = 80;
constexpr int kRainPanelHeight = 95;

// A millimetre figure as the activity's text gives it: up to fifteen significant digits, empty
// for none.
QString FigureText(IDbDataSet& aRow, const QString& aField)
{
    const TDbField field = aRow.FieldByName(aField);
    // Fifteen digits keep binary rounding out of the text: 0.1 + 0.2 gives 0.3, and 25.0 gives 25
    // without trailing zeros.
    return field.IsNull() ? QString() : QString::number(field.AsFloat(), 'g', 15);
}

// A line of a figure group: caption, edit and unit.
QLineEdit* AddFigure(QGridLayout& aGrid, QWidget* aParent, int aRow, const char* aName,
                     const char* aCaption)
{
    auto* edit = new QLineEdit(aParent);
    edit->setObjectName(QLatin1String(aName));
    aGrid.addWidget(new QLabel(QLatin1String(aCaption), aParent), aRow, 0);
    aGrid.addWidget(edit, aRow, 1);
    aGrid.addWidget(new QLabel(QStringLiteral("mm"), aParent), aRow, 2);
    return edit;
}

} // namespace

// The base is built first, so Store() and ComboActivity can be used here. The status table is
// opened before CreateControls because the status panel takes dsStatus, and the memory table is
// filled before the list is pointed at it.
TfrmCropActivityWaterUseIndex::TfrmCropActivityWaterUseIndex(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
    , ltStatus(&Store().Database())
{
    setObjectName(QStringLiteral("frmCropActivityWaterUseIndex"));
    ltStatus.SetTableName(QStringLiteral("AStat"));
    ltStatus.SetIndexFieldNames(QStringLiteral("ActivityStatus"));
    ltStatus.SetFilter(QStringLiteral("[activityStatusId]<>4"));
    ltStatus.SetFiltered(true);
    ltStatus.Open();
    dsStatus.SetDataSet(&ltStatus);
    LoadActivities();
    ComboActivity->SetLookupSource(&dsmtblActivities);
    btnOpenProducts->hide();
    CreateControls();
    // After the selection base's own handler of the choice.
    connect(ComboActivity, &QComboBox::activated, this, [this](int aRow) { ActivityChosen(aRow); });
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });
}

// The data sources and tables are members, destroyed before the QWidget base deletes the child
// combos. Detaching the combos here keeps them from holding pointers to sources that are already
// gone.
TfrmCropActivityWaterUseIndex::~TfrmCropActivityWaterUseIndex()
{
    ComboActivity->SetLookupSource(nullptr);
    cmbStatus->SetLookupSource(nullptr);
    cmbStatus->SetDataSource(nullptr);
}

// Insert takes its values by position, so each row must follow the order of the AddField calls:
// id, name, type.
void TfrmCropActivityWaterUseIndex::LoadActivities()
{
    mtblActivities.AddField(kActivityID, TFieldType::ftInteger);
    mtblActivities.AddField(QStringLiteral("Activity"), TFieldType::ftString);
    mtblActivities.AddField(QStringLiteral("ActivityTypeID"), TFieldType::ftInteger);
    mtblActivities.Open();
    const bool filtered = ltActivities.Filtered();
    // The copy is taken with the filter off, so it does not depend on the condition set on
    // ltActivities at that moment. The earlier setting is put back after the loop.
    ltActivities.SetFiltered(false);
    for (ltActivities.First(); !ltActivities.Eof(); ltActivities.Next())
        mtblActivities.Insert({ltActivities.FieldValue(kActivityID),
                               ltActivities.FieldValue(QStringLiteral("Activity")),
                               ltActivities.FieldValue(QStringLiteral("ActivityTypeID"))});
    ltActivities.SetFiltered(filtered);
    // The fixed entries carry the water use type so that they pass the same filter as the set-up's
    // own activities, and being inserted last they follow them.
    mtblActivities.Insert(
        {OpeningSoilMoisture, QStringLiteral("Opening Soil Moisture Balance"), WaterUseType});
    mtblActivities.Insert({Rainfall, QStringLiteral("Rainfall"), WaterUseType});
    mtblActivities.Insert(
        {ClosingSoilMoisture, QStringLiteral("Closing Soil Moisture Balance"), WaterUseType});
    dsmtblActivities.SetDataSet(&mtblActivities);
}

void TfrmCropActivityWaterUseIndex::CreateControls()
{
    TdmCropActivity& store = Store();
    auto* layout = new QVBoxLayout(pnlSelectionClient);

    pnlRainSoil = new QWidget(pnlSelectionClient);
    pnlRainSoil->setObjectName(QStringLiteral("pnlRainSoil"));
    auto* rainSoil = new QVBoxLayout(pnlRainSoil);
    rainSoil->setContentsMargins(0, 0, 0, 0);
    grpRainfall = new QGroupBox(QStringLiteral("Rainfall"), pnlRainSoil);
    grpRainfall->setObjectName(QStringLiteral("grpRainfall"));
    auto* rain = new QGridLayout(grpRainfall);
    edtRainfall = AddFigure(*rain, grpRainfall, 0, "edtRainfall", "Rainfall");
    edtEffRainfall = AddFigure(*rain, grpRainfall, 1, "edtEffRainfall", "Effective Rainfall");
    grpMoistureBalance =
        new QGroupBox(QStringLiteral("Opening/Closing Soil Moisture Balance"), pnlRainSoil);
    grpMoistureBalance->setObjectName(QStringLiteral("grpMoistureBalance"));
    auto* moisture = new QGridLayout(grpMoistureBalance);
    edtSoilMoisture =
        AddFigure(*moisture, grpMoistureBalance, 0, "edtSoilMoisture", "Soil Moisture");
    grpMoistureBalance->hide();
    rainSoil->addWidget(grpRainfall);
    rainSoil->addWidget(grpMoistureBalance);
    layout->addWidget(pnlRainSoil);

    auto* figures = new QWidget(pnlSelectionClient);
    auto* figureRow = new QHBoxLayout(figures);
    figureRow->setContentsMargins(0, 0, 0, 0);
    grpFactor = new QGroupBox(QStringLiteral("Factor"), figures);
    grpFactor->setObjectName(QStringLiteral("grpFactor"));
    auto* factor = new QHBoxLayout(grpFactor);
    edtFactor = new QLineEdit(grpFactor);
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    // Three characters are enough for 100, the factor a new entry starts with.
    edtFactor->setMaxLength(3);
    factor->addWidget(edtFactor);
    grpML = new QGroupBox(QStringLiteral("Ml"), figures);
    grpML->setObjectName(QStringLiteral("grpML"));
    auto* ml = new QGridLayout(grpML);
    lblML = new QLabel(kNoFigure, grpML);
    lblML->setObjectName(QStringLiteral("lblML"));
    lblMLPH = new QLabel(kNoFigure, grpML);
    lblMLPH->setObjectName(QStringLiteral("lblMLPH"));
    ml->addWidget(new QLabel(QStringLiteral("Ml"), grpML), 0, 0);
    ml->addWidget(lblML, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("Ml / ha"), grpML), 1, 0);
    ml->addWidget(lblMLPH, 1, 1);
    figureRow->addWidget(grpFactor);
    figureRow->addWidget(grpML, 1);
    layout->addWidget(figures);

    grpNotes = new QGroupBox(QStringLiteral("Notes"), pnlSelectionClient);
    grpNotes->setObjectName(QStringLiteral("grpNotes"));
    auto* notes = new QVBoxLayout(grpNotes);
    dbmemNotes = new QPlainTextEdit(grpNotes);
    dbmemNotes->setObjectName(QStringLiteral("dbmemNotes"));
    notes->addWidget(dbmemNotes);
    // The notes belong to the activity row, unlike the four figures, which are linked to the water
    // use row.
    LinkFieldMemo(dbmemNotes, store.dsActivityHistory, QStringLiteral("Notes"));
    layout->addWidget(grpNotes, 1);

    const TActivityStatusPanel status =
        CreateActivityStatusPanel(pnlSelectionClient, store, &dsStatus, "dtDuedate", {});
    pnlBottom = status.Panel;
    cmbStatus = status.Status;
    dtDuedate = status.DueDate;
    layout->addWidget(pnlBottom);

    // The figure typed is the one the results are worked from; the marker is set before the
    // edit writes the figure, whose change the store hands to the calculations.
    connect(edtEffRainfall, &QLineEdit::textEdited, this,
            [&store] { store.SetWaterUseField(kEffRainfall); });
    connect(edtSoilMoisture, &QLineEdit::textEdited, this,
            [&store] { store.SetWaterUseField(kSoilMoisture); });
    // The factor applies to either kind of entry, so typing it marks the field of the group on
    // show. textEdited fires for typing only and not for setText, so a figure written by the
    // program does not move the marker.
    connect(edtFactor, &QLineEdit::textEdited, this, [this] { SetDominantWaterUseField(); });
    // Linked after the handlers above, because Qt calls the slots of a signal in the order they
    // were connected. The rainfall edit is linked without a marker of its own: the effective
    // rainfall is the starting figure of that group.
    for (const auto& [edit, field] :
         {std::pair{edtRainfall, kRainfall}, std::pair{edtEffRainfall, kEffRainfall},
          std::pair{edtSoilMoisture, kSoilMoisture}, std::pair{edtFactor, kFactor}})
        LinkFieldEdit(edit, store.dsWaterUse, field);
}

// --- the calculations' part ----------------------------------------------------------------------

bool TfrmCropActivityWaterUseIndex::RainfallShown() const
{
    // isHidden reports the group's own hide or show, so the answer is right even before the form
    // is on screen, when isVisible would still be false.
    return !grpRainfall->isHidden();
}

// Reads the groups' visibility, so UpdateWaterUseGroups has to run first. With both groups hidden
// the marker stays as it was.
void TfrmCropActivityWaterUseIndex::SetDominantWaterUseField()
{
    if (RainfallShown())
        Store().SetWaterUseField(kEffRainfall);
    else if (!grpMoistureBalance->isHidden())
        Store().SetWaterUseField(kSoilMoisture);
}

void TfrmCropActivityWaterUseIndex::SetWaterUseIndexLabels(const QString& aPerHectare,
                                                           const QString& aTotal)
{
    lblMLPH->setText(aPerHectare);
    lblML->setText(aTotal);
}

// --- opening -------------------------------------------------------------------------------------

void TfrmCropActivityWaterUseIndex::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    // The filter goes on the memory table because that is what the list reads. It is built as
    // ActivityTypeID=4.
    mtblActivities.SetFilter(QStringLiteral("ActivityTypeID=%1").arg(WaterUseType));
    mtblActivities.SetFiltered(true);
    dsmtblActivities.DataSetChanged();
    // The rows went into edit or insert on the tables themselves: the bound controls follow.
    Store().dsActivityHistory.DataSetChanged();
    Store().dsWaterUse.DataSetChanged();
    // The picker is filled by hand from the activity row; a null due date arrives as an invalid
    // QDateTime.
    dtDuedate->SetDate(
        Store().tblActivityHistory.FieldValue(QStringLiteral("DueDate")).toDateTime());
    // Has to come after the rows are ready, since it clears figures only in a row being edited,
    // and before the marker is set, since it decides which group is shown. It also resets both
    // result labels.
    UpdateWaterUseGroups();
    // Only a stored row in edit has figures to work from. A row just appended is in insert, so its
    // labels stay at 0.00.
    if (Store().tblWaterUse.State() == TDbDataSetState::dsEdit) {
        SetDominantWaterUseField();
        Controller().UpdateWaterUseIndex();
    }
}

void TfrmCropActivityWaterUseIndex::AppendWaterUseRow()
{
    TMvMemTable& waterUse = Store().tblWaterUse;
    waterUse.Append();
    Store().SetDetailActivityID(waterUse);
}

// Also used by LoadActivity for an activity without a water use row. The append comes first so
// that the factor lands in the new row.
void TfrmCropActivityWaterUseIndex::NewActivity()
{
    AppendWaterUseRow();
    Store().tblWaterUse.SetFieldValue(kFactor, 100.0);
}

// The ids are not used: the choice rests on whether tblWaterUse holds a row.
void TfrmCropActivityWaterUseIndex::LoadActivity(int32_t, int32_t)
{
    TMvMemTable& waterUse = Store().tblWaterUse;
    if (waterUse.IsEmpty()) {
        // An entry stored without its figures gets them now, as a new one would.
        NewActivity();
        return;
    }
    BeginEdit(waterUse);
}

// Hides both groups and then shows exactly one. Ids -4 and -6 lead to the soil moisture group; -5,
// a set-up activity or no choice, which reads as 0, leads to the rainfall group.
void TfrmCropActivityWaterUseIndex::UpdateWaterUseGroups()
{
    grpRainfall->hide();
    grpMoistureBalance->hide();
    TMvDataSource& waterUse = Store().dsWaterUse;
    // Taken once up front: when the row is not being edited, the groups still switch but no stored
    // figure is touched.
    const bool editing = Editing(Store().tblWaterUse);
    const int32_t chosen = ComboActivity->LookupValue().toInt();
    if ((chosen == OpeningSoilMoisture || chosen == ClosingSoilMoisture) &&
        !ComboActivity->currentText().isEmpty()) {
        grpMoistureBalance->show();
        pnlRainSoil->setFixedHeight(ScaleValue(kSoilPanelHeight));
        cbkContractor->show();
        if (editing) {
            // Both rainfall figures go to null, not zero, so an entry for a balance keeps no
            // rainfall from an earlier choice.
            waterUse.SetFieldValue(kRainfall, QVariant());
            waterUse.SetFieldValue(kEffRainfall, QVariant());
        }
        grpMoistureBalance->setTitle(chosen == OpeningSoilMoisture
                                         ? QStringLiteral("Opening Soil Moisture Balance")
                                         : QStringLiteral("Closing Soil Moisture Balance"));
    } else {
        grpRainfall->show();
        pnlRainSoil->setFixedHeight(ScaleValue(kRainPanelHeight));
        cbkContractor->hide();
        cbkContractor->setChecked(false);
        // setChecked does not emit clicked, so the handler is called directly to let the
        // contractor controls follow the cleared box.
        cbkContractorClick();
        if (editing)
            waterUse.SetFieldValue(kSoilMoisture, QVariant());
    }
    // Done after the figures are cleared, so the labels start from 0.00 whatever those changes set
    // off. A stored entry gets its results back from the controller call in InitActivity.
    lblML->setText(kNoFigure);
    lblMLPH->setText(kNoFigure);
}

// Runs on the combo's activated signal, which Qt sends for a choice by the user and not for a
// change made in code.
void TfrmCropActivityWaterUseIndex::ActivityChosen(int aRow)
{
    const QVariant id = ComboActivity->Grid()->Model()->RecordValue(aRow, kActivityID);
    // Comes before the checks below, so the group follows the choice even when there is no id or
    // the activity is not being edited.
    UpdateWaterUseGroups();
    TMvMemTable& activity = Store().tblActivityHistory;
    if (id.isNull() || !Editing(activity))
        return;
    Store().dsActivityHistory.SetFieldValue(kActivityID, id);
}

// --- checks, saving and deleting -----------------------------------------------------------------

bool TfrmCropActivityWaterUseIndex::ValidateActivity()
{
    // Tests the text in the edit, not the field behind it, so a factor just wiped out counts as
    // missing.
    if (!edtFactor->text().isEmpty())
        return true;
    ShowMsg(QStringLiteral("Please enter a Factor"));
    return false;
}

bool TfrmCropActivityWaterUseIndex::SaveActivityDetails()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    TMvMemTable& waterUse = Store().tblWaterUse;
    // The name quotes the rainfall itself, not its effective part. With 12.5 entered, the activity
    // is called "Rainfall - 12.5 mm".
    const QString figure = FigureText(waterUse, RainfallShown() ? kRainfall : kSoilMoisture);
    BeginEdit(activity);
    activity.SetFieldValue(QStringLiteral("Activity"), ComboActivity->currentText() +
                                                           QStringLiteral(" - ") + figure +
                                                           QStringLiteral(" mm"));
    BeginEdit(waterUse);
    // Writes the link again from the activity row, so the water use row carries the id that
    // DeleteItem looks for. Nothing is posted here.
    waterUse.SetFieldValue(kActivityHistoryID, activity.FieldValue(kActivityHistoryID));
    activity.SetFieldValue(QStringLiteral("ActivityTypeID"), WaterUseType);
    return true;
}

bool TfrmCropActivityWaterUseIndex::DeleteItem()
{
    TMvMemTable& waterUse = Store().tblWaterUse;
    // Read before the water use table is touched, as the key for the search below.
    const int32_t id = Int(Store().tblActivityHistory, kActivityHistoryID);
    // A row still in insert was never stored, so it is dropped, not posted. If no other row
    // matches, the result is then false.
    if (waterUse.State() == TDbDataSetState::dsInsert)
        waterUse.Cancel();
    // A pending edit is finished before First moves off the row.
    PostEdit(waterUse);
    // Deletes the first matching row and returns at once, so the loop never steps on from a
    // deleted record.
    for (waterUse.First(); !waterUse.Eof(); waterUse.Next())
        if (Int(waterUse, kActivityHistoryID) == id) {
            waterUse.Delete();
            return true;
        }
    return false;
}

// --- buttons and read-only -----------------------------------------------------------------------

void TfrmCropActivityWaterUseIndex::btnSaveClick()
{
    SaveActivity();
}

void TfrmCropActivityWaterUseIndex::btnCancelClick()
{
    CancelActivity();
}

void TfrmCropActivityWaterUseIndex::SetIsReadOnly(bool aValue)
{
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    // Cancel is left out, so this loop cannot disable it on a read-only form.
    for (QWidget* button : tbSetup->findChildren<QToolButton*>())
        if (button != btnCancel)
            button->setEnabled(!aValue);
    // Delete needs both a writable form and an activity in the cadsEdit state; in any other state
    // it stays disabled even when the form is writable.
    actDelete->setEnabled(!aValue && ActivityState() == cadsEdit);
}
