/*
 * Shows and edits an activity that carries an expense, an income or both, with the amounts bound
 * straight to the store's activity row. The two side panels double as the form's state: opening an
 * activity or choosing another name sets which are shown, and saving turns that back into the
 * row's Zuz and Inc flags. Typing in an amount goes through CostEditChange, and the net figures
 * come back through SetGeneralTotal and SetGeneralTotalPerHectare. The rest of opening, saving and
 * cancelling runs through the selection base.
 */
#include "crops/forms/activities/CropActivityGeneralH.h"

#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/MvCurrencyLabel.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CropCalcRows;

namespace {

constexpr int32_t GeneralType = 3;

// One side of the activity: caption, total, "/ ha" and per hectare on a panel of its own.
QWidget* NewSide(QWidget* aParent, const char* aName, const char* aCaption,
                 TMvDBCurrencyEdit* aTotal, TMvDBCurrencyEdit* aPerHectare)
{
    // Adding the edits to this layout makes them children of the side panel, so hiding the panel
    // hides caption, total and per hectare figure together.
    auto* side = new QWidget(aParent);
    side->setObjectName(QLatin1String(aName));
    auto* row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QLatin1String(aCaption), side));
    row->addWidget(aTotal);
    row->addWidget(new QLabel(QStringLiteral("/ ha"), side));
    row->addWidget(aPerHectare);
    return side;
}

} // namespace

TfrmCropActivityGeneral::TfrmCropActivityGeneral(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivitySelectionBase(aOwner, aHost)
    , ltActivityStatus(&Store().Database())
{
    setObjectName(QStringLiteral("frmCropActivityGeneral"));
    setWindowTitle(QStringLiteral("General"));
    // The status list is set up before the controls, because CreateControls hands dsActivityStatus
    // to the status panel.
    OpenActivityStatuses(ltActivityStatus, dsActivityStatus);
    CreateControls();
    // The edited figure tells the store's totals which way to work.
    for (TMvDBCurrencyEdit* edit : {dbedtZuzTotal, dbedtZuzPH, dbedtIncTotal, dbedtIncPH})
        edit->OnChange = [this](QObject* aSender) { CostEditChange(aSender); };
    // After the selection base's own handling of the choice.
    connect(ComboActivity, &QComboBox::activated, this, [this] { ActivityChosen(); });
}

TfrmCropActivityGeneral::~TfrmCropActivityGeneral()
{
    // The child widgets live until the QWidget destructor, which runs after dsActivityStatus and
    // ltActivityStatus are gone. They are therefore cut off from their sources here.
    for (TMvDBCurrencyEdit* edit : {dbedtZuzTotal, dbedtZuzPH, dbedtIncTotal, dbedtIncPH})
        edit->SetDataSource(nullptr);
    cmbStatus->SetLookupSource(nullptr);
    cmbStatus->SetDataSource(nullptr);
}

void TfrmCropActivityGeneral::CreateControls()
{
    TMvDataSource* activity = &Store().dsActivityHistory;
    Panel1 = new QWidget(pnlSelectionClient);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* client = new QVBoxLayout(pnlSelectionClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(Panel1);
    auto* layout = new QVBoxLayout(Panel1);

    grpIncomeExpense = new QGroupBox(QStringLiteral("Income/Expense"), Panel1);
    grpIncomeExpense->setObjectName(QStringLiteral("grpIncomeExpense"));
    auto* sides = new QVBoxLayout(grpIncomeExpense);
    // Builds one amount edit bound to a field of the activity row, so the four edits share the
    // same number settings.
    const auto money = [this, activity](const char* aName, const char* aField) {
        TMvDBCurrencyEdit* edit = NewBoundEdit(grpIncomeExpense, aName, activity, aField);
        edit->SetUseThousandSeparatorInEdit(true);
        edit->SetUseLocaleDecimals(true);
        return edit;
    };
    dbedtZuzTotal = money("dbedtZuzTotal", "ActivityCost");
    dbedtZuzPH = money("dbedtZuzPH", "ActivityCostPerHectare");
    dbedtIncTotal = money("dbedtIncTotal", "ActivityIncome");
    dbedtIncPH = money("dbedtIncPH", "ActivityIncomePerHectare");
    pnlExpense = NewSide(grpIncomeExpense, "pnlExpense", "Expense", dbedtZuzTotal, dbedtZuzPH);
    pnlIncome = NewSide(grpIncomeExpense, "pnlIncome", "Income", dbedtIncTotal, dbedtIncPH);
    sides->addWidget(pnlExpense);
    sides->addWidget(pnlIncome);
    imgTractorGreen = new QLabel(grpIncomeExpense);
    imgTractorGreen->setObjectName(QStringLiteral("imgTractorGreen"));
    imgTractorGreen->hide();
    layout->addWidget(grpIncomeExpense);

    grpNotes = new QGroupBox(QStringLiteral("Notes"), Panel1);
    grpNotes->setObjectName(QStringLiteral("grpNotes"));
    auto* notes = new QVBoxLayout(grpNotes);
    dbmemNotes = new QPlainTextEdit(grpNotes);
    dbmemNotes->setObjectName(QStringLiteral("dbmemNotes"));
    LinkFieldMemo(dbmemNotes, *activity, QStringLiteral("Notes"));
    notes->addWidget(dbmemNotes);
    // The stretch of 1 gives the notes the spare height, while the other groups keep their own.
    layout->addWidget(grpNotes, 1);

    const TActivityStatusPanel status =
        CreateActivityStatusPanel(Panel1, Store(), &dsActivityStatus, "dtDuedate", {});
    pnlBottom = status.Panel;
    cmbStatus = status.Status;
    dtDuedate = status.DueDate;
    // The cast relies on CreateActivityStatusPanel giving its panel a QHBoxLayout. A change of
    // layout there has to be followed here.
    auto* bottom = static_cast<QHBoxLayout*>(pnlBottom->layout());
    bottom->addWidget(new QLabel(QStringLiteral("Total"), pnlBottom));
    edtTotal = new TMvCurrencyLabel(pnlBottom);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotalPH = new TMvCurrencyLabel(pnlBottom);
    edtTotalPH->setObjectName(QStringLiteral("edtTotalPH"));
    edtTotalPH->SetDisplaySuffix(QStringLiteral("/ha"));
    bottom->addWidget(edtTotal);
    bottom->addWidget(edtTotalPH);
    layout->addWidget(pnlBottom);

    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
}

// --- opening -------------------------------------------------------------------------------------

void TfrmCropActivityGeneral::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // The base has to load the activity first, as the next call shows what the store then holds.
    TfrmCropActivitySelectionBase::InitActivity(aActivityHistoryID, aSeasonID);
    ShowOpenedActivity(Store(), dtDuedate);
}

// The flags come from the activity's own row and not from its set-up, so an activity opened again
// shows the sides it was saved with. The totals are then worked out anew for the net labels.
void TfrmCropActivityGeneral::LoadActivity(int32_t, int32_t)
{
    TMvMemTable& activity = Store().tblActivityHistory;
    ShowSides(Flag(activity, QStringLiteral("Zuz")), Flag(activity, QStringLiteral("Inc")));
    Controller().RecalculateActivityTotals();
}

void TfrmCropActivityGeneral::GetActivityFilter(QString& aFilter)
{
    aFilter = QStringLiteral("ActivityTypeID=%1").arg(GeneralType);
}

void TfrmCropActivityGeneral::ShowSides(bool aExpense, bool aIncome)
{
    pnlExpense->setVisible(aExpense);
    pnlIncome->setVisible(aIncome);
}

// Takes the sides from the set-up of the newly chosen activity. If that set-up is not found, the
// panels stay as they are.
void TfrmCropActivityGeneral::ActivityChosen()
{
    if (LocateActivitySetup(ltActivities,
                            Int(Store().tblActivityHistory, QStringLiteral("ActivityID"))))
        ShowSides(Flag(ltActivities, QStringLiteral("Zuz")),
                  Flag(ltActivities, QStringLiteral("Inc")));
}

// --- the store's net figures ---------------------------------------------------------------------

void TfrmCropActivityGeneral::SetGeneralTotal(double aTotal)
{
    // The net labels are given no data source in this form, so they show what is passed in here.
    edtTotal->SetValue(aTotal);
}

void TfrmCropActivityGeneral::SetGeneralTotalPerHectare(double aTotalPerHectare)
{
    edtTotalPH->SetValue(aTotalPerHectare);
}

// --- saving and read-only ------------------------------------------------------------------------

void TfrmCropActivityGeneral::btnSaveClick()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    BeginEdit(activity);
    // isHidden reports the panel's own setting, whereas isVisible would also be false whenever a
    // parent is not on screen. With just the expense side shown, Zuz becomes true and Inc false.
    // Both must be written before SaveActivity stores the row.
    activity.SetFieldValue(QStringLiteral("Zuz"), !pnlExpense->isHidden());
    activity.SetFieldValue(QStringLiteral("Inc"), !pnlIncome->isHidden());
    SaveActivity();
}

void TfrmCropActivityGeneral::SetIsReadOnly(bool aValue)
{
    TfrmCropActivitySelectionBase::SetIsReadOnly(aValue);
    EnableOtherButtons(!aValue, {btnCancel});
}
