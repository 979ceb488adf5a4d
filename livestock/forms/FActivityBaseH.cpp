/*
 * Drives the common part of a livestock activity dialog: date, day fraction, notes and toolbar,
 * and the cycle of adding, editing, browsing, deleting and saving one event. NewEvent, EditEvent
 * and BrowseEvent bring the Events cursor and fActivityDataState into step. ShowEventRecord copies
 * the record into the controls and FinishActivityEdit copies it back, after which actSaveExecute
 * validates and posts event and details in one transaction. Signals to the rest of the program are
 * gathered on the way and sent after the commit. fDateHandlerDetached marks changes made by code,
 * so that they are not taken for the user's.
 */
#include "livestock/forms/FActivityBaseH.h"

#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusDB.h"
#include "datasets/PTransactionEditedSignalObjectSetP.h"
#include "livestock/FActivityDataModuleD.h"
#include "livestock/FActivityTypesP.h"
#include "livestock/FAnimalClassesP.h"
#include "livestock/FDataAccessD.h"
#include "livestock/LStock.Options.Settings.h"
#include "livestock/forms/FLivestockMainI.h"
#include "livestock/forms/FReportActivityD.h"
#include "platform/db/QvDb.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/MvScrollBox.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Standards.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One value for the whole process, shared by the forms of this class: NewEvent, actCancelExecute
// and StartFreshNewActivity start from it. SaveActivityEvent sets it before the post, so after a
// failed save the date just entered is still offered again.
TDateTime gLastActivityDate;

// LeadingNumber reads the text up to the first blank, so the number must come first. Midnight must
// stay at index 0, which SetEventDate picks when there is no fraction. SelectDayFraction needs an
// item for each tenth and for both quarters, since without a match it leaves the old selection
// standing.
const QStringList DayFractionItems = {QStringLiteral("0      Midnight"),
                                      QStringLiteral("0.1"),
                                      QStringLiteral("0.2"),
                                      QStringLiteral("0.25"),
                                      QStringLiteral("0.3"),
                                      QStringLiteral("0.4"),
                                      QStringLiteral("0.5    Midday"),
                                      QStringLiteral("0.6"),
                                      QStringLiteral("0.7"),
                                      QStringLiteral("0.75"),
                                      QStringLiteral("0.8"),
                                      QStringLiteral("0.9")};

// FindKey searches the index in use, and LocateEvent and SaveActivityEvent hand it a bare event
// number, so Events has to stay on this index.
const QString PK_Events = QStringLiteral("PK_Events_EventID");

// The number before the first blank of a day-fraction text, 0 when it is none.
double LeadingNumber(const QString& aText)
{
    const QString number = aText.section(u' ', 0, 0);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

// A null field becomes the default date, value 0, which ValidateActivity refuses as no date and
// which never counts as later than an event date in the create-date checks.
TDateTime DateOfField(const TDbField& aField)
{
    return aField.IsNull() ? TDateTime() : TDateTime::FromDateTime(aField.AsDateTime());
}

// Activities are told apart here by their display name, not by their type. UpdateAnimalStartDates
// compares names stored in Events.Description, so changing a name in TActivityNames would stop
// older records from matching.
bool IsActivityNamed(const QString& aText, std::initializer_list<TActivityType> aTypes)
{
    return std::any_of(aTypes.begin(), aTypes.end(), [&](TActivityType aType) {
        return aText == TActivityNames::ActivityName(aType);
    });
}

// Selects all of an entry field's text when the mouse is released in it.
class TSelectAllOnMouseUp : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                edit->selectAll();
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                spin->selectAll();
        }
        // False lets the control go on to handle the release itself; true would swallow it.
        return false;
    }
};

} // namespace

// The binary search needs fRows sorted by AnimalID, an order that Edit keeps. The result is null
// for an unknown animal, and otherwise points into fRows, so it should not be held across an Edit
// or Remove.
TActivityAnimalRow* TActivityAnimalGrid::Find(int32_t aAnimalID)
{
    auto it = std::lower_bound(
        fRows.begin(), fRows.end(), aAnimalID,
        [](const TActivityAnimalRow& aRow, int32_t aID) { return aRow.AnimalID < aID; });
    return it != fRows.end() && it->AnimalID == aAnimalID ? &*it : nullptr;
}

// Finds the animal's row or creates it in its sorted place, so an animal has one row at most. With
// rows 3 and 8, Edit(5) inserts between them while Edit(8) returns the row already there. An
// insertion can move the other rows, so use the reference before the next call.
TActivityAnimalRow& TActivityAnimalGrid::Edit(int32_t aAnimalID)
{
    auto it = std::lower_bound(
        fRows.begin(), fRows.end(), aAnimalID,
        [](const TActivityAnimalRow& aRow, int32_t aID) { return aRow.AnimalID < aID; });
    if (it != fRows.end() && it->AnimalID == aAnimalID)
        return *it;
    TActivityAnimalRow row;
    row.AnimalID = aAnimalID;
    return *fRows.insert(it, row);
}

// An animal without a row is no error: nothing is erased, and the order of the others stays.
void TActivityAnimalGrid::Remove(int32_t aAnimalID)
{
    std::erase_if(fRows,
                  [&](const TActivityAnimalRow& aRow) { return aRow.AnimalID == aAnimalID; });
}

// The factory is kept beyond the start because PrintActivity hands it to the report. BuildControls
// must come first, as FormCreate hides, hooks and styles the controls it makes.
TfrmActivityBase::TfrmActivityBase(TMainDatabaseFactory aDatabase, QWidget* parent)
    : TfrmPanelClient(parent)
    , fDatabaseFactory(std::move(aDatabase))
{
    setObjectName(QStringLiteral("frmActivityBase"));
    BuildControls();
    FormCreate();
}

TfrmActivityBase::~TfrmActivityBase()
{
    fFormIsDestroying = true;
    // Hiding the dialog on its way out moves the focus: the handlers must not run by then.
    db_dtpActivityDate->OnEditValueChanged = {};
    disconnect(cmbDayFraction, nullptr, this, nullptr);
    disconnect(db_memoNotes, nullptr, this, nullptr);
    fLoadHistoryList.clear();
    if (fActivityDataModule && Events().Active()) {
        // A record still being entered is dropped here rather than posted.
        if (Events().State() != TDbDataSetState::dsBrowse)
            Events().Cancel();
        Events().Close();
    }
    // The data source is a child object and is deleted by the base class after this class's
    // members are gone, so it must let go of the events table before fActivityDataModule takes
    // that table with it.
    if (fEventsDataSource)
        fEventsDataSource->SetDataSet(nullptr);
}

// Creates the controls, with the event handlers connected at the end. Widgets made without a
// parent get one when they are added: pnlResize from the scroll box, the two pages from the tab
// widget. pnlMain is left empty here.
void TfrmActivityBase::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    sclForm = new TMvScrollBox(this);
    sclForm->setObjectName(QStringLiteral("sclForm"));
    sclForm->setWidgetResizable(true);
    outer->addWidget(sclForm);
    pnlResize = new QFrame;
    pnlResize->setObjectName(QStringLiteral("pnlResize"));
    sclForm->setWidget(pnlResize);
    auto* content = new QVBoxLayout(pnlResize);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    pnlToolbar = new QFrame(pnlResize);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setAutoFillBackground(true);
    QPalette toolbarPalette = pnlToolbar->palette();
    toolbarPalette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pnlToolbar->setPalette(toolbarPalette);
    auto* toolbarLayout = new QHBoxLayout(pnlToolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    tbarMain = new QToolBar(pnlToolbar);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbarLayout->addWidget(tbarMain);
    auto addAction = [this](QAction*& aAction, QToolButton*& aButton, const char* aActionName,
                            const char* aButtonName, const QString& aCaption) {
        aAction = new QAction(aCaption, this);
        aAction->setObjectName(QLatin1String(aActionName));
        tbarMain->addAction(aAction);
        // The tool bar makes the button when the action is added, so it can be asked for only
        // after addAction.
        aButton = qobject_cast<QToolButton*>(tbarMain->widgetForAction(aAction));
        aButton->setObjectName(QLatin1String(aButtonName));
    };
    addAction(actSave, btnSave, "actSave", "btnSave", QStringLiteral("&Save"));
    addAction(actCancel, btnCancel, "actCancel", "btnCancel", QStringLiteral("C&lear"));
    addAction(actClose, btnClose, "actClose", "btnClose", QStringLiteral("&Cancel"));
    connect(actSave, &QAction::triggered, this, [this] { actSaveExecute(); });
    connect(actCancel, &QAction::triggered, this, [this] { actCancelExecute(); });
    connect(actClose, &QAction::triggered, this, [this] { actCloseExecute(); });
    content->addWidget(pnlToolbar);

    pnlActivityDesc = new QFrame(pnlResize);
    pnlActivityDesc->setObjectName(QStringLiteral("pnlActivityDesc"));
    auto* descLayout = new QGridLayout(pnlActivityDesc);
    lblDescription = new QLabel(pnlActivityDesc);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    db_lblEventID = new QLabel(pnlActivityDesc);
    db_lblEventID->setObjectName(QStringLiteral("db_lblEventID"));
    db_lblEventID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pnlApplyToAll = new QFrame(pnlActivityDesc);
    pnlApplyToAll->setObjectName(QStringLiteral("pnlApplyToAll"));
    auto* applyLayout = new QHBoxLayout(pnlApplyToAll);
    applyLayout->setContentsMargins(0, 0, 0, 0);
    chkApplyToAll = new QCheckBox(QStringLiteral("Apply changes to all animals in this activity"),
                                  pnlApplyToAll);
    chkApplyToAll->setObjectName(QStringLiteral("chkApplyToAll"));
    applyLayout->addWidget(chkApplyToAll);
    descLayout->addWidget(lblDescription, 0, 0);
    descLayout->addWidget(db_lblEventID, 0, 1);
    descLayout->addWidget(pnlApplyToAll, 1, 0, 1, 2);
    content->addWidget(pnlActivityDesc);

    PageControl1 = new QTabWidget(pnlResize);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabDetails = new QWidget;
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    auto* details = new QVBoxLayout(tabDetails);
    pnlDate = new QFrame(tabDetails);
    pnlDate->setObjectName(QStringLiteral("pnlDate"));
    auto* dateLayout = new QHBoxLayout(pnlDate);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    pnlDateSelector = new QFrame(pnlDate);
    pnlDateSelector->setObjectName(QStringLiteral("pnlDateSelector"));
    pnlDateSelector->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* selectorLayout = new QHBoxLayout(pnlDateSelector);
    lblDate = new QLabel(QStringLiteral("Date"), pnlDateSelector);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    db_dtpActivityDate = new TMvDateTimePicker(pnlDateSelector);
    db_dtpActivityDate->setObjectName(QStringLiteral("db_dtpActivityDate"));
    db_dtpActivityDate->SetKind(TMvDateTimePickerKind::kDate);
    db_dtpActivityDate->Loaded();
    // Day 0 is where an activity without a date stands.
    db_dtpActivityDate->setMinimumDate(QDate(1899, 12, 30));
    pnlDayFraction = new QFrame(pnlDate);
    pnlDayFraction->setObjectName(QStringLiteral("pnlDayFraction"));
    auto* fractionLayout = new QHBoxLayout(pnlDayFraction);
    fractionLayout->setContentsMargins(0, 0, 0, 0);
    lblDayFraction = new QLabel(QStringLiteral("Day Fraction"), pnlDayFraction);
    lblDayFraction->setObjectName(QStringLiteral("lblDayFraction"));
    cmbDayFraction = new QComboBox(pnlDayFraction);
    cmbDayFraction->setObjectName(QStringLiteral("cmbDayFraction"));
    cmbDayFraction->addItems(DayFractionItems);
    fractionLayout->addWidget(lblDayFraction);
    fractionLayout->addWidget(cmbDayFraction);
    selectorLayout->addWidget(lblDate);
    selectorLayout->addWidget(db_dtpActivityDate);
    dateLayout->addWidget(pnlDateSelector);
    dateLayout->addWidget(pnlDayFraction);
    dateLayout->addStretch();
    pnlMain = new QFrame(tabDetails);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    details->addWidget(pnlDate);
    details->addWidget(pnlMain, 1);
    PageControl1->addTab(tabDetails, QStringLiteral("Details"));
    tabNotes = new QWidget;
    tabNotes->setObjectName(QStringLiteral("tabNotes"));
    auto* notes = new QVBoxLayout(tabNotes);
    db_memoNotes = new QPlainTextEdit(tabNotes);
    db_memoNotes->setObjectName(QStringLiteral("db_memoNotes"));
    notes->addWidget(db_memoNotes);
    PageControl1->addTab(tabNotes, QStringLiteral("Notes"));
    content->addWidget(PageControl1, 1);

    // These handlers are connected after the combo was filled, because adding items to an empty
    // combo selects the first one and emits currentIndexChanged. Connected earlier, that would run
    // db_dtpActivityDateChange before FormCreate has opened the database.
    db_dtpActivityDate->OnEditValueChanged = [this](QObject*) { db_dtpActivityDateChange(false); };
    connect(cmbDayFraction, &QComboBox::currentIndexChanged, this,
            [this] { db_dtpActivityDateChange(true); });
    connect(db_memoNotes, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged as well, so the detached flag and the focus test keep a
        // reload from starting an edit. The text itself reaches the record in FinishActivityEdit.
        if (!fDateHandlerDetached && db_memoNotes->hasFocus())
            BeginActivityEdit();
    });

    sigActivityBase = new TNewSignalClient(this);
    sigActivityBase->setObjectName(QStringLiteral("sigActivityBase"));
    sigActivityBase->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString& aInfo, int32_t aValue,
               const TObjectPtr&) { sigActivityBaseSignalChange(aKey, aInfo, aValue); });
}

// The order matters: the database comes from the factory first, then the data module built on it,
// and only then may Events() be called, since it goes through that module.
void TfrmActivityBase::FormCreate()
{
    fFormIsDestroying = false;
    fDatabase = fDatabaseFactory();
    // The qualified call runs this class's version even where a derived form has its own. It
    // touches panels only, so it may run before the data module exists.
    TfrmActivityBase::SetActivityDataState(adsBrowse);
    fValidation = new TMvValidation(this);
    fValidation->SetErrorColor(QColor(0xFF, 0x80, 0x02));
    fActivityDataModule = std::make_unique<TActivityDataModule>(*fDatabase);
    fDataAccess = std::make_unique<TdmQvFarmsData>(fDatabase);
    Events().SetIndexName(PK_Events);
    fEventsDataSource = new TMvDataSource(this);
    fEventsDataSource->setObjectName(QStringLiteral("dsEvents"));
    fEventsDataSource->SetDataSet(&Events());
    connect(fEventsDataSource, &TMvDataSource::DataChanged, this, [this] { ShowEventRecord(); });
    // This reaches the line edits and spin boxes that exist now; controls added later need a call
    // of their own.
    TfrmActivityBase::HookSelectAllOnMouseUp(this);
    fAnimalSelectionRequired = true;
    FMessageOnDoSaveFailure = QStringLiteral("Attempt to save the activity failed.");
    fPhysicalTransactions = std::make_unique<TTransactionEditedSignalObjectSet>(true);
    pnlDayFraction->setVisible(false);
    TQvUIStandard::ApplyAll(this);
}

void TfrmActivityBase::showEvent(QShowEvent* event)
{
    TfrmPanelClient::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window. Going
    // on then would clear the user's tick in the apply-to-all box.
    if (event->spontaneous())
        return;
    chkApplyToAll->setChecked(false);
    chkApplyToAll->setEnabled(true);
    QFont description = QApplication::font();
    description.setPointSizeF(description.pointSizeF() + 2);
    lblDescription->setFont(description);
    QFont eventID = QApplication::font();
    eventID.setPointSizeF(eventID.pointSizeF() + 1);
    db_lblEventID->setFont(eventID);
    fFocusedAnimal = LivestockMain().FocusedAnimal();
    pnlApplyToAll->setVisible(false);
    AdjustLayout();
}

void TfrmActivityBase::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focused = QApplication::focusWidget();
    // Plain Enter moves to the next control as Tab does. The notes need it for a new line and the
    // lookup combo keeps it for itself, so both get the ordinary handling.
    if (enter && event->modifiers() == Qt::NoModifier && focused && isAncestorOf(focused) &&
        !qobject_cast<QPlainTextEdit*>(focused) && !qobject_cast<TMvDBLookupCombo*>(focused)) {
        focusNextChild();
        event->accept();
        return;
    }
    TfrmPanelClient::keyPressEvent(event);
}

// Safe to repeat: the sizes are set anew from the scale on each call, while the full content
// height is measured on the first call only and kept in FOrigMinScrollHeight, where 0 means not
// measured yet.
void TfrmActivityBase::AdjustLayout()
{
    pnlToolbar->setFixedHeight(btnSave->sizeHint().height() + ScaleValue(4));
    // The date selector ends 4 past the picker, the fraction starts 2 past the selector and its
    // combo 4 past its label.
    pnlDateSelector->layout()->setContentsMargins(0, 0, ScaleValue(4), 0);
    pnlDateSelector->layout()->setSpacing(ScaleValue(4));
    pnlDate->layout()->setSpacing(ScaleValue(2));
    pnlDayFraction->layout()->setSpacing(ScaleValue(4));
    if (FOrigMinScrollHeight == 0) {
        // The height the content needs with every panel of the design shown; a derived form has
        // added its controls by the time the form is first laid out.
        pnlResize->layout()->activate();
        // Hidden panels are missing from the size hint, so their heights are added to get the full
        // design height. UpdateMinScrollHeight later takes off whichever panels are hidden at that
        // time.
        FOrigMinScrollHeight = pnlResize->minimumSizeHint().height() + HiddenPanelsHeight();
    }
    UpdateMinScrollHeight();
}

// isHidden tells whether the panel itself was hidden. isVisible would also be false while the
// dialog as a whole is not shown yet, and both panels would then be counted.
int TfrmActivityBase::HiddenPanelsHeight() const
{
    int hidden = 0;
    if (pnlToolbar->isHidden())
        hidden += btnSave->sizeHint().height() + ScaleValue(4);
    if (pnlApplyToAll->isHidden())
        hidden += ApplyToAllHeight();
    return hidden;
}

int TfrmActivityBase::ApplyToAllHeight() const
{
    // The description panel grows from one row to two for the check box.
    return ScaleValue(70) - ScaleValue(35);
}

void TfrmActivityBase::UpdateMinScrollHeight()
{
    if (FOrigMinScrollHeight == 0)
        return;
    // With a full height of 600, a hidden tool bar of 30 and a hidden apply-to-all row of 35, the
    // content needs at least 600 - 65 = 535. The result does not go below a scaled 100.
    const int minimum = FOrigMinScrollHeight - HiddenPanelsHeight();
    pnlResize->setMinimumHeight(std::max(ScaleValue(100), minimum));
}

int TfrmActivityBase::MinScrollHeight() const
{
    return pnlResize->minimumHeight();
}

// Resolved from the container on first use and then kept, so the form can be built without it.
// ReadOnly goes through here too.
ILivestockMain& TfrmActivityBase::LivestockMain()
{
    if (!fLivestockMain)
        fLivestockMain = GlobalContainer().Resolve<ILivestockMain>();
    return *fLivestockMain;
}

bool TfrmActivityBase::ReadOnly()
{
    return LivestockMain().IsReadOnly();
}

TDbTable& TfrmActivityBase::Events() const
{
    return fActivityDataModule->tblEvents();
}

TDateTime TfrmActivityBase::LastActivityDate()
{
    return gLastActivityDate;
}

void TfrmActivityBase::SetLastActivityDate(TDateTime aValue)
{
    gLastActivityDate = aValue;
}

bool TfrmActivityBase::ApplyToAll() const
{
    return chkApplyToAll->isChecked();
}

int TfrmActivityBase::ActivePageIndex() const
{
    return PageControl1->currentIndex();
}

// An index outside the existing pages selects the first page instead of leaving none selected.
void TfrmActivityBase::SetActivePageIndex(int aIndex)
{
    PageControl1->setCurrentIndex(aIndex >= 0 && aIndex < PageControl1->count() ? aIndex : 0);
}

int TfrmActivityBase::NumPages() const
{
    return PageControl1->count();
}

bool TfrmActivityBase::IsDayFractionOptionOn()
{
    return TLivestockSettings::ClientOptions(fDatabase)->IsDayFractionVisible();
}

// Shows the day fraction for the listed types, and only if the client option is on. SetEventDate
// looks at this panel to decide whether to keep the time of day, so the type has to be set before
// NewEvent.
void TfrmActivityBase::SetActivityType(TActivityType aValue)
{
    fActivityType = aValue;
    static constexpr TActivityType withFraction[] = {
        atPurchase,    atSale,          atBirth,     atDeath,
        atChangeClass, atChangePaddock, atChangeMob, atGeneralTransaction};
    const bool shown = std::find(std::begin(withFraction), std::end(withFraction), aValue) !=
                           std::end(withFraction) &&
                       IsDayFractionOptionOn();
    pnlDayFraction->setVisible(shown);
}

double TfrmActivityBase::DayFraction() const
{
    return LeadingNumber(cmbDayFraction->currentText());
}

// Takes the day from the record and the time of day from the combo: a stored 45000.25 with the
// combo on 0.5 gives 45000.5. A null date gives the bare fraction, and so does a closed Events
// table.
TDateTime TfrmActivityBase::EventDate() const
{
    if (!Events().Active())
        return DayFraction();
    const TDateTime date = DateOfField(Events().FieldByName(QStringLiteral("Date")));
    return std::floor(date.Value()) + DayFraction();
}

void TfrmActivityBase::SelectDayFraction(double aFraction)
{
    // The fraction goes to the nearest twentieth where that is a quarter or a tenth too, else to
    // the nearest tenth; near the end of the day it is midnight.
    const double x = aFraction < 0 || aFraction > 0.94 ? 0 : aFraction;
    // 0.27 gives p = 0.25 and c = 0.3, and p wins as a quarter. 0.35 gives p = 0.35 and c = 0.4,
    // and c wins as p is neither a quarter nor equal to c. 0.94 ends at 0.9, while 0.95 was
    // already turned into 0.
    const double p = std::nearbyint(x / 0.05) * 0.05;
    const double c = std::round(x * 10) / 10;
    const bool takeP =
        std::abs(p - c) < 1e-9 || std::abs(p - 0.25) < 0.01 || std::abs(p - 0.75) < 0.01;
    const double target = takeP ? p : c;
    // setCurrentIndex emits the same signal as a choice by the user. Without the flag, showing a
    // record would put it into edit and mark its date as changed.
    QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
    for (int i = 0; i < cmbDayFraction->count(); ++i)
        if (std::abs(LeadingNumber(cmbDayFraction->itemText(i)) - target) < 0.01) {
            cmbDayFraction->setCurrentIndex(i);
            return;
        }
}

// Writes the date into the current record, which must therefore be in insert or edit state, then
// brings the controls into line. A value of 0 is stored as null, not as the day 0.
void TfrmActivityBase::SetEventDate(TDateTime aDate)
{
    TDbField date = Events().FieldByName(QStringLiteral("Date"));
    const bool withFraction = !pnlDayFraction->isHidden();
    // Without a visible fraction the time of day is cut off: 45000.5 is stored as 45000 and the
    // combo goes to midnight, so that EventDate does not add an old fraction back.
    const double value = withFraction ? aDate.Value() : std::floor(aDate.Value());
    if (value == 0)
        date.Clear();
    else
        date.SetAsDateTime(TDateTime(value).ToDateTime());
    if (withFraction)
        SelectDayFraction(value - std::floor(value));
    else {
        QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
        cmbDayFraction->setCurrentIndex(0);
    }
    ShowEventRecord();
}

// Refreshes the controls from the record and is also run by the data source on each change. The
// rollback object restores the flag's previous value, so a call from within BrowseEvent leaves it
// detached there.
void TfrmActivityBase::ShowEventRecord()
{
    QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
    // A table without rows still has something to show while a new record is being entered, hence
    // the test for the browse state beside IsEmpty.
    if (!Events().Active() ||
        (Events().IsEmpty() && Events().State() == TDbDataSetState::dsBrowse)) {
        db_dtpActivityDate->SetDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        db_memoNotes->clear();
        db_lblEventID->clear();
        return;
    }
    const TDateTime date = DateOfField(Events().FieldByName(QStringLiteral("Date")));
    db_dtpActivityDate->SetDate(TDateTime(std::floor(date.Value())).ToDateTime());
    db_memoNotes->setPlainText(Events().FieldByName(QStringLiteral("ActivityNotes")).AsString());
    const TDbField eventID = Events().FieldByName(QStringLiteral("EventID"));
    db_lblEventID->setText(eventID.IsNull() ? QString() : eventID.AsString());
}

// Cancels whatever edit was pending before it moves, so unsaved changes to the event are lost. The
// controls are refreshed whether or not the event was found, and the caller has to check the
// result.
bool TfrmActivityBase::LocateEvent(int32_t aEventID)
{
    TDbTable& events = Events();
    if (!events.Active())
        events.Open();
    else if (events.State() != TDbDataSetState::dsBrowse)
        events.Cancel();
    const bool found = events.FindKey({aEventID});
    ShowEventRecord();
    return found;
}

// Runs for changes of the date by the user (false) and of the fraction (true). The record is put
// into edit first, because its Date field can be written only then; OnActivityDateChange comes
// last and sees the new value.
void TfrmActivityBase::db_dtpActivityDateChange(bool aFractionChanged)
{
    if (fDateHandlerDetached || fFormIsDestroying || ReadOnly())
        return;
    BeginActivityEdit();
    // A new date always applies to every animal of the activity.
    chkApplyToAll->setChecked(true);
    chkApplyToAll->setEnabled(false);
    FDateChanged = true;
    TDbTable& events = Events();
    if (events.Active() && events.State() != TDbDataSetState::dsBrowse) {
        const QDate day = db_dtpActivityDate->Date().date();
        const double whole = day <= QDate(1899, 12, 30) ? 0 : TDateTime::FromDate(day).Value();
        // An emptied date clears the field. If only the fraction was chosen, say 0.5 with no day,
        // the field holds 0.5 for now; FinishActivityEdit clears it again as long as the picker
        // has no day, and ValidateActivity then asks for the date.
        if (whole == 0 && !aFractionChanged)
            events.FieldByName(QStringLiteral("Date")).Clear();
        else
            events.FieldByName(QStringLiteral("Date"))
                .SetAsDateTime(TDateTime(whole + DayFraction()).ToDateTime());
    }
    if (OnActivityDateChange)
        OnActivityDateChange(this);
}

void TfrmActivityBase::HookSelectAllOnMouseUp(QWidget* aControl)
{
    // One filter serves all the fields, and being a child of aControl it lives as long as they do.
    auto* filter = new TSelectAllOnMouseUp(aControl);
    for (auto* edit : aControl->findChildren<QLineEdit*>())
        edit->installEventFilter(filter);
    for (auto* spin : aControl->findChildren<QAbstractSpinBox*>())
        spin->installEventFilter(filter);
}

// Keeps the state and the layout that goes with it together. The check box belongs to editing on
// forms that take individual animals; otherwise the description panel shrinks to one row. The
// minimum height is worked out last, from what is then hidden.
void TfrmActivityBase::SetActivityDataState(TActivityDataState aValue)
{
    fActivityDataState = aValue;
    const bool withApplyToAll =
        aValue == adsEdit && (fActivityFormType == aftIndivAnimals || fActivityFormType == aftBoth);
    pnlActivityDesc->setFixedHeight(ScaleValue(withApplyToAll ? 70 : 35));
    pnlApplyToAll->setVisible(withApplyToAll);
    // Recognised by the text of the label, so the description must be set before the state. Such
    // an edit gets the check box on any type of form, already ticked.
    if (aValue == adsEdit &&
        lblDescription->text() == TActivityNames::ActivityName(atShearCrutch)) {
        pnlActivityDesc->setFixedHeight(ScaleValue(70));
        pnlApplyToAll->setVisible(true);
        chkApplyToAll->setEnabled(true);
        chkApplyToAll->setChecked(true);
    }
    UpdateMinScrollHeight();
    update();
}

// Puts the stored event and its detail row into edit at the first change. A second call changes
// nothing, as both are out of the browse state by then, and a new activity is skipped because its
// record is already in insert.
void TfrmActivityBase::BeginActivityEdit()
{
    if (ReadOnly())
        return;
    TDbTable& events = Events();
    // Keeps the date the event had before the edit. It is read only while fPrevDate is 0, so later
    // changes do not overwrite it; NewEvent, BrowseEvent, actCancelExecute and SaveActivityDetails
    // set it back to 0.
    if (fPrevDate == 0 && fActivityDataState != adsNew && events.Active())
        fPrevDate = DateOfField(events.FieldByName(QStringLiteral("Date")));
    if (fActivityDataState == adsBrowse || fActivityDataState == adsEdit) {
        if (events.Active() && !events.IsEmpty() && events.State() == TDbDataSetState::dsBrowse)
            events.Edit();
        TDbTable* details = fDetailsTable;
        if (details && details->Active() && !details->IsEmpty() &&
            details->State() == TDbDataSetState::dsBrowse)
            details->Edit();
    }
}

// The main window is asked first whether it takes this type of activity at all; a refusal there
// shows no message from here. Forms of type aftBoth pass with a mob or with animals.
bool TfrmActivityBase::ValidateAnimalSelection()
{
    if (!LivestockMain().AcceptsActivityType(fActivityType))
        return false;
    if (fActivityFormType == aftIndivAnimals && LivestockMain().MobSelected()) {
        InfoMsg(QStringLiteral("This activity screen is for individual animals only"));
        return false;
    }
    if (fActivityFormType == aftMob && !LivestockMain().MobSelected()) {
        InfoMsg(QStringLiteral("This activity screen is for mobs only"));
        return false;
    }
    return true;
}

int TfrmActivityBase::SumMobCount(const TActivityAnimalGrid& aGrid)
{
    int sum = 0;
    // Negative counts are left out: 5, -1 and 3 give 8, not 7.
    for (const TActivityAnimalRow& row : aGrid.Rows())
        if (row.MobCount >= 0)
            sum += row.MobCount;
    return sum;
}

// A new activity takes the animals ticked in the main window, an existing one those in its detail
// rows. Feed demand does not use the ticks even when new. For births only the letBirth rows are
// read.
QList<int32_t> TfrmActivityBase::SelectedAnimals()
{
    if (fActivityDataState == adsNew && fActivityType != atFeedDemand) {
        QList<int32_t> ticked;
        LivestockMain().GetTickedAnimals(ticked);
        std::sort(ticked.begin(), ticked.end());
        return ticked;
    }
    return GetEventAnimals(fActivityType == atBirth ? 1 : 0);
}

// aMode 0 reads all rows of the current event, 1 the letBirth rows and 2 the letBorn rows. Without
// apply-to-all the answer is just the current animal, whatever the mode. The ids come sorted, and
// an animal with several rows appears several times.
QList<int32_t> TfrmActivityBase::GetEventAnimals(int aMode)
{
    QList<int32_t> animals;
    TDbTable* detailSource = fDetailsTable;
    if (!ApplyToAll() || !detailSource) {
        animals << fCurrentAnimalID;
        return animals;
    }
    // A cursor of its own on the same table, so that the walk moves neither the position nor the
    // edit state of fDetailsTable.
    TDbTable details(fDatabase);
    details.SetTableName(detailSource->TableName());
    details.SetReadOnly(true);
    if (aMode == 0) {
        details.SetIndexFieldNames(QStringLiteral("EventID"));
        details.Open();
        details.SetRange({fCurrentEventID}, {fCurrentEventID});
    } else {
        details.SetIndexFieldNames(QStringLiteral("EventID;LifeType"));
        details.SetFilter(QStringLiteral("(EventID=%1) AND (LifeType=%2)")
                              .arg(fCurrentEventID)
                              .arg(aMode == 2 ? letBorn : letBirth));
        details.SetFiltered(true);
        details.Open();
    }
    for (details.First(); !details.Eof(); details.Next())
        animals << details.FieldByName(QStringLiteral("AnimalID")).AsInteger();
    std::sort(animals.begin(), animals.end());
    return animals;
}

// The animals that the checks before saving look at. A mob purchase takes the one animal of the
// current StockTrans row, and nothing if there is none. A new activity adds the imported animals
// after the ticked ones, so that list is not sorted as a whole.
QList<int32_t> TfrmActivityBase::GetActivityAnimals()
{
    if (fActivityType == atPurchase && fActivityFormType == aftMob) {
        QList<int32_t> purchase;
        TDbTable* stockTrans = fActivityDataModule->GetTableFromName(QStringLiteral("StockTrans"));
        if (stockTrans && stockTrans->Active() && !stockTrans->IsEmpty())
            purchase << stockTrans->FieldByName(QStringLiteral("AnimalID")).AsInteger();
        return purchase;
    }
    if (fActivityDataState == adsNew)
        return SelectedAnimals() + fImportedAnimals;
    return GetEventAnimals(0);
}

void TfrmActivityBase::AddAnimalToGrid(int32_t aAnimalID, TActivityAnimalGrid& aGrid)
{
    const std::unique_ptr<TAnimal> animal = fDataAccess->Register().ReadAnimal(aAnimalID);
    // Once the user has agreed, FFoundInactiveAnimals suppresses the question for further animals.
    // After a no the animal gets no row, and the next inactive one brings the question up again.
    if (animal && animal->Status() != 0 && !FFoundInactiveAnimals) {
        if (WarningQuestionMsgDefault(
                QString(),
                QStringLiteral("One or more animals selected are no longer active. Are you sure "
                               "you want to allocate the activity to inactive animals?"),
                QStringLiteral("Caution"), mbYesNo, mrNo) != mrYes) {
            animal->SetTicked(true);
            return;
        }
        FFoundInactiveAnimals = true;
    }
    TActivityAnimalRow& row = aGrid.Edit(aAnimalID);
    if (animal) {
        row.NLISID = animal->NLISID();
        row.RFID = animal->RFID();
        row.MgtTag = animal->MgtTag();
    }
}

// Unlike AddAnimalToGrid it does not ask about inactive animals. An id that appears twice ends in
// one row, as Edit returns the existing one, and an animal that cannot be read still gets a row
// holding just its id.
void TfrmActivityBase::AddAnimalsToGrid(const QList<int32_t>& aAnimals,
                                        const QList<int32_t>& aAlreadyShown,
                                        TActivityAnimalGrid& aGrid)
{
    for (const int32_t id : aAnimals) {
        if (aAlreadyShown.contains(id))
            continue;
        const std::unique_ptr<TAnimal> animal = fDataAccess->Register().ReadAnimal(id);
        TActivityAnimalRow& row = aGrid.Edit(id);
        if (animal) {
            row.NLISID = animal->NLISID();
            row.RFID = animal->RFID();
            row.MgtTag = animal->MgtTag();
        }
    }
}

// Must run before ValidateActivity, which reads the date from the record and not from the picker.
// Moving the focus first gives the control being typed in the chance to take over its text.
void TfrmActivityBase::FinishActivityEdit()
{
    db_dtpActivityDate->setFocus();
    TDbTable& events = Events();
    if (!events.Active() || events.State() == TDbDataSetState::dsBrowse)
        return;
    // What the date picker and the notes show is what the record keeps.
    const QDate day = db_dtpActivityDate->Date().date();
    if (day <= QDate(1899, 12, 30))
        events.FieldByName(QStringLiteral("Date")).Clear();
    else
        events.FieldByName(QStringLiteral("Date"))
            .SetAsDateTime(
                TDateTime(TDateTime::FromDate(day).Value() + DayFraction()).ToDateTime());
    events.FieldByName(QStringLiteral("ActivityNotes")).SetAsString(db_memoNotes->toPlainText());
}

// A save is possible only as an add or a modify. Any other state throws, and actSaveExecute
// catches that before its transaction has begun.
TUpdateType TfrmActivityBase::GetSaveUpdateType()
{
    switch (fActivityDataState) {
    case adsNew:
        return utAdd;
    case adsEdit:
        return utModify;
    default:
        throw EMvException(
            QStringLiteral("Livestock data state is invalid for a save transaction."));
    }
}

// Runs inside the save's transaction and after SaveActivityEvent, so fCurrentEventID is already
// the number of the saved event. The result decides the outcome: false leaves the transaction
// uncommitted and actSaveExecute shows FMessageOnDoSaveFailure.
bool TfrmActivityBase::SaveActivityDetails(TUpdateAnimals& /*aChanges*/)
{
    fPrevDate = 0;
    return true;
}

// The checks run from cheap to dear, and the first that fails stops the save. Consent to move the
// create dates is only noted here; SaveActivityEvent carries it out within the transaction.
bool TfrmActivityBase::ValidateActivity()
{
    if (fActivityDataState == adsNew && fAnimalSelectionRequired && !ValidateAnimalSelection())
        return false;
    const TDbTable& events = Events();
    const TDateTime date =
        events.Active() ? DateOfField(Events().FieldByName(QStringLiteral("Date"))) : TDateTime();
    if (date.Value() <= 0) {
        InfoMsg(QStringLiteral("Please specify the date."));
        return false;
    }
    // A form that hides the picker is checked against today. The picker gives the whole day
    // without the fraction.
    const TDateTime checkDate = db_dtpActivityDate->isHidden()
                                    ? TDateTime::Today()
                                    : TDateTime::FromDate(db_dtpActivityDate->Date().date());
    if (!CheckInactiveAnimals(checkDate))
        return false;
    const int createDates = CheckCreateDates();
    if (createDates == 0)
        return false;
    if (createDates == 2)
        fAnimalsHaveLatterCreateDate = true;
    return true;
}

// Refuses a date later than the day an animal became inactive, and names the first such animal.
// The types in the switch may be dated later, as may the purchase of a mob. Animals that cannot be
// read are passed over.
bool TfrmActivityBase::CheckInactiveAnimals(TDateTime aDate)
{
    if (aDate == 0)
        return true;
    switch (fActivityType) {
    case atTests:
    case atComments:
    case atGeneralEvent:
    case atCarcase:
    case atFeedDemand:
        return true;
    case atPurchase:
        if (fActivityFormType == aftMob)
            return true;
        break;
    default:
        break;
    }
    for (const int32_t id : GetActivityAnimals()) {
        const std::unique_ptr<TAnimal> animal = fDataAccess->Register().ReadAnimal(id);
        if (!animal || animal->Status() == 0 || fActivityType == atGeneralTransaction)
            continue;
        // The start of the inactive time is counted back from now: at 45000.6 with 10 days it is
        // 44990.6, so an activity on 44990 passes and one on 44991 is refused.
        const double inactiveSince = TDateTime::Now().Value() - animal->DaysInLocation();
        if (aDate.Value() <= inactiveSince)
            continue;
        QStringList ids;
        for (const QString& id : {animal->MgtTag(), animal->RFID(), animal->NLISID()})
            if (!id.isEmpty())
                ids << id;
        // The first identifier that is not empty leads and the others follow in brackets: tag 12,
        // no RFID and NLISID N7 give "Animal 12 (N7)".
        QString name = QStringLiteral("Animal ") + ids.value(0);
        if (ids.size() > 1)
            name += QStringLiteral(" (") + ids.mid(1).join(QStringLiteral(", ")) + u')';
        InfoMsg(name + QStringLiteral("\nCannot save an activity if the activity date\nis after "
                                      "the date of the animal becoming inactive."));
        return false;
    }
    return true;
}

// Returns 1 when no create date has to move, 2 when the user agreed to move them and 0 when the
// save must stop.
int TfrmActivityBase::CheckCreateDates()
{
    const QString activity = lblDescription->text();
    // Nothing is checked for feed demand, nor for a purchase or birth on a form for individual
    // animals. A purchase or birth on another type of form is still checked.
    if (!(!IsActivityNamed(activity, {atPurchase, atBirth}) ||
          fActivityFormType != aftIndivAnimals) ||
        fActivityType == atFeedDemand)
        return 1;
    const TDateTime eventDate = DateOfField(Events().FieldByName(QStringLiteral("Date")));
    TDbTable& animals = fActivityDataModule->tblAnimal();
    animals.SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    if (!animals.Active())
        animals.Open();
    for (const int32_t id : GetActivityAnimals()) {
        if (!animals.FindKey({id}))
            continue;
        if (DateOfField(animals.FieldByName(QStringLiteral("CreateDate"))).Value() <=
            eventDate.Value())
            continue;
        // The first animal with a later create date settles the question for all of them, since
        // ApplyActivityDateToCreateDates goes through the whole list itself. The default answer is
        // no.
        return WarningQuestionMsgDefault(
                   QString(),
                   QStringLiteral("At least one of the selected animal's create date is after the "
                                  "activity date.\nIf you save this activity all affected animals "
                                  "will have their create date\nchanged to the activity date. Do "
                                  "you wish to continue?"),
                   QString(), mbYesNo, mrNo) == mrYes
                   ? 2
                   : 0;
    }
    return 1;
}

// Posts the event and brings create dates into line, all within the transaction opened by
// actSaveExecute. The detail rows follow afterwards in SaveActivityDetails, which needs the event
// number set here.
void TfrmActivityBase::SaveActivityEvent()
{
    TDbTable& events = Events();
    if (fActivityDataState == adsBrowse || fActivityDataState == adsEdit) {
        if (events.State() == TDbDataSetState::dsBrowse) {
            if (!events.Active())
                events.Open();
            if (events.FindKey({fCurrentEventID}))
                events.Edit();
        }
    }
    bool wasEdit = false;
    if (events.State() == TDbDataSetState::dsEdit || events.State() == TDbDataSetState::dsInsert) {
        // Only a newly added event sets the default date for the next one; editing an old activity
        // leaves it alone.
        if (events.State() == TDbDataSetState::dsInsert)
            SetLastActivityDate(EventDate());
        wasEdit = events.State() == TDbDataSetState::dsEdit;
        events.FieldByName(QStringLiteral("Description")).SetAsString(lblDescription->text());
        events.FieldByName(QStringLiteral("Date")).SetAsDateTime(EventDate().ToDateTime());
        events.Post();
        fPrevEventID = fCurrentEventID;
        // Read after the post, because fCurrentEventID is -1 for a new activity until now. The
        // signal record below needs the final number as well.
        fCurrentEventID = events.FieldByName(QStringLiteral("EventID")).AsInteger();
        fCurrentEventDetails = events.FieldByName(QStringLiteral("EventDetails")).AsString();
        // Only queued here. CloseActivity(true) sends the list after the commit, and
        // RollBackCursors empties it when the save fails.
        fLoadHistoryList.push_back({fCurrentEventID, lhtCurrent, fActivityType});
    }
    if (wasEdit || fAnimalsHaveLatterCreateDate) {
        if (wasEdit)
            UpdateAnimalStartDates(fCurrentEventID,
                                   DateOfField(events.FieldByName(QStringLiteral("Date"))));
        if (fAnimalsHaveLatterCreateDate)
            ApplyActivityDateToCreateDates();
        if (fActivityDataState != adsNew && fActivityDataState != adsEdit)
            SetActivityDataState(adsEdit);
    }
    // At this point the event is posted, but its details are not saved yet and the transaction is
    // still open.
    LivestockMain().AfterEventPosted();
    LivestockMain().RefreshAfterEventPosted();
    fFocusedAnimal = LivestockMain().FocusedAnimal();
}

// Makes the create date of the animals follow the event's date, earlier or later, for the
// activities by which animals come into being or join a mob. aEventID must be the current event,
// as GetEventAnimals reads fCurrentEventID.
void TfrmActivityBase::UpdateAnimalStartDates(int32_t aEventID, TDateTime aDate)
{
    const QString activity = Events().FieldByName(QStringLiteral("Description")).AsString();
    if (!IsActivityNamed(activity, {atPurchase, atBirth, atChangeMob, atBirthByClass}))
        return;
    const bool births = activity == TActivityNames::ActivityName(atBirth);
    const QList<int32_t> ids = GetEventAnimals(births ? 2 : 0);
    TDbTransaction transaction(*fDatabase);
    TDbTable animals(fDatabase);
    animals.SetTableName(QStringLiteral("Animal"));
    animals.SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    animals.Open();
    // Passes over animals that do not exist and records that stand for a mob, which keep their
    // create date.
    auto setCreateDate = [&](int32_t aAnimalID) {
        if (!animals.FindKey({aAnimalID}) ||
            animals.FieldByName(QStringLiteral("AnimalType")).AsInteger() == artMob)
            return;
        animals.Edit();
        animals.FieldByName(QStringLiteral("CreateDate")).SetAsDateTime(aDate.ToDateTime());
        animals.Post();
    };
    for (const int32_t id : ids)
        setCreateDate(id);
    // For a birth the animals come from two places: the letBorn rows read above and the AddAnimal
    // rows of the event. An animal found in both is simply written twice with the same date.
    if (births) {
        TDbTable added(fDatabase);
        added.SetTableName(QStringLiteral("AddAnimal"));
        added.SetIndexFieldNames(QStringLiteral("EventID"));
        added.Open();
        added.SetRange({aEventID}, {aEventID});
        for (added.First(); !added.Eof(); added.Next())
            setCreateDate(added.FieldByName(QStringLiteral("AnimalID")).AsInteger());
    }
    transaction.Commit();
}

// Moves create dates back only, unlike UpdateAnimalStartDates: an animal created on or before the
// event keeps its date. With an event on 45000, a create date of 45010 becomes 45000 and one of
// 44000 stays.
void TfrmActivityBase::ApplyActivityDateToCreateDates()
{
    QList<int32_t> ids;
    if (!ApplyToAll())
        ids << fCurrentAnimalID;
    else if (fActivityType == atPurchase && fActivityFormType == aftMob)
        ids = GetActivityAnimals();
    else
        ids = fActivityDataState == adsNew ? SelectedAnimals() : GetEventAnimals(0);
    const TDateTime eventDate = DateOfField(Events().FieldByName(QStringLiteral("Date")));
    TDbTable animals(fDatabase);
    animals.SetTableName(QStringLiteral("Animal"));
    animals.SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    animals.Open();
    for (const int32_t id : ids) {
        if (!animals.FindKey({id}) ||
            DateOfField(animals.FieldByName(QStringLiteral("CreateDate"))).Value() <=
                eventDate.Value())
            continue;
        animals.Edit();
        animals.FieldByName(QStringLiteral("CreateDate")).SetAsDateTime(eventDate.ToDateTime());
        animals.Post();
        // On a mob form the event that opened the mob is redated too, so that it does not come
        // after the mob's new create date.
        if (fActivityFormType != aftMob)
            continue;
        TDbQuery opening(fDatabase);
        opening.SetSQL(
            QStringLiteral("UPDATE \"Events\" SET \"Date\" = :CreateDate WHERE "
                           "\"EventID\" = (SELECT \"EventID\" FROM \"Changes\" WHERE "
                           "\"AnimalID\" = :AnimalID AND \"ChangeType\" = :ChangeType)"));
        opening.SetParam(QStringLiteral("CreateDate"), eventDate.ToDateTime());
        opening.SetParam(QStringLiteral("AnimalID"), id);
        opening.SetParam(QStringLiteral("ChangeType"), int(ctOpening));
        opening.ExecSQL();
    }
}

// The state is set before the record is appended, and the date after it, as SetEventDate writes
// into the new record. An edit still pending on Events is cancelled on the way.
void TfrmActivityBase::NewEvent()
{
    if (ReadOnly())
        return;
    ClearImportedAnimals();
    fPrevDate = 0;
    SetActivityDataState(adsNew);
    fIsValid = true;
    pnlToolbar->setVisible(true);
    UpdateMinScrollHeight();
    db_lblEventID->setVisible(false);
    db_dtpActivityDate->setFocus();
    // The event shown before is remembered ahead of the reset. The -1 values mean that nothing is
    // saved yet, and PrintActivity looks for another animal when it meets a negative one.
    fPrevEventID = fCurrentEventID;
    fCurrentEventID = -1;
    fCurrentAnimalID = -1;
    TDbTable& events = Events();
    if (!events.Active())
        events.Open();
    else if (events.State() != TDbDataSetState::dsBrowse)
        events.Cancel();
    events.Append();
    SetEventDate(LastActivityDate());
    ResetActivityFields();
}

// Opens a stored event for change and leaves Events in edit state, so SaveActivityEvent can post
// without searching again. If the event is not found, no edit is begun.
void TfrmActivityBase::EditEvent(int32_t aEventID, int32_t aAnimalID)
{
    if (ReadOnly())
        return;
    SetActivityDataState(adsEdit);
    fIsValid = true;
    pnlToolbar->setVisible(false);
    UpdateMinScrollHeight();
    db_dtpActivityDate->setFocus();
    fPrevEventID = fCurrentEventID;
    fCurrentEventID = aEventID;
    fCurrentAnimalID = aAnimalID;
    db_lblEventID->setVisible(true);
    if (LocateEvent(aEventID)) {
        fPrevDate = DateOfField(Events().FieldByName(QStringLiteral("Date")));
        const TDateTime date = fPrevDate;
        // The combo is set even when its panel is hidden, because EventDate adds the combo's
        // fraction on saving. Left as it was, it would give the event the time of day of the one
        // shown before.
        SelectDayFraction(date.Value() - std::floor(date.Value()));
        Events().Edit();
    }
}

// Shows an event without starting an edit. The handlers stay detached for the whole method, since
// every control is about to be refilled, and a detail row left in edit is cancelled at the end.
void TfrmActivityBase::BrowseEvent(int32_t aEventID, int32_t aAnimalID)
{
    QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
    fPrevDate = 0;
    SetActivityDataState(adsBrowse);
    fIsValid = true;
    pnlToolbar->setVisible(false);
    UpdateMinScrollHeight();
    fPrevEventID = fCurrentEventID;
    fCurrentEventID = aEventID;
    fCurrentAnimalID = aAnimalID;
    db_lblEventID->setVisible(true);
    if (LocateEvent(aEventID)) {
        const TDateTime date = DateOfField(Events().FieldByName(QStringLiteral("Date")));
        SelectDayFraction(date.Value() - std::floor(date.Value()));
    }
    TDbTable* details = fDetailsTable;
    if (details && details->Active() && details->State() != TDbDataSetState::dsBrowse)
        details->Cancel();
}

void TfrmActivityBase::DeleteEvent(int32_t aEventID, int32_t /*aAnimalID*/)
{
    if (ReadOnly())
        return;
    const QString question =
        fActivityFormType == aftMob
            ? QStringLiteral("Are you sure you want to delete this activity for this mob?")
            : QStringLiteral("Are you sure you want to delete this activity for ALL animals?");
    if (ConfirmMsg(question, mbYesNo) != mrYes)
        return;
    // -1 in place of an animal tells DeleteActivity to remove the event for all animals.
    DeleteActivity(aEventID, -1);
}

// Takes a single animal out of the event; the event itself goes only when that was the last one. A
// mob form has no such choice and returns at once.
void TfrmActivityBase::RemoveEvent(int32_t aEventID, int32_t aAnimalID)
{
    if (ReadOnly() || fActivityFormType == aftMob)
        return;
    if (ConfirmMsg(QStringLiteral("Are you sure you want to delete this activity for THIS animal?"),
                   mbYesNo) != mrYes)
        return;
    DeleteActivity(aEventID, aAnimalID);
}

// Deletes details and event in one transaction and sends the signals after the commit. aAnimalID
// -1 means the whole event. The two update lists are members that last until AfterDeleteActivity
// and the signals are done, and are then released.
void TfrmActivityBase::DeleteActivity(int32_t aEventID, int32_t aAnimalID)
{
    BeforeDeleteActivity(aEventID, aAnimalID);
    fAnimalDeleteUpdate = std::make_unique<TUpdateAnimals>(utDelete);
    TDbTable* details = fDetailsTable;
    TDbTable& events = Events();
    bool deleted = false;
    try {
        TDbTransaction transaction(*fDatabase);
        fAnimalModifiedUpdate = std::make_unique<TUpdateAnimals>(utModify);
        DeleteActivityDetails(aEventID, aAnimalID);
        // A form without a detail table of its own falls back on the table name kept from the last
        // event saved.
        const QString detailTable = details ? details->TableName() : fCurrentEventDetails;
        bool eventGoes = true;
        if (aAnimalID == -1) {
            TDbQuery& query = fActivityDataModule->qDelete();
            query.SetSQL(QStringLiteral("DELETE from \"%1\"\nWHERE \"EventID\" = %2")
                             .arg(detailTable)
                             .arg(aEventID));
            query.ExecSQL();
        } else {
            TDbTable rows(fDatabase);
            rows.SetTableName(detailTable);
            rows.SetIndexFieldNames(QStringLiteral("EventID;AnimalID"));
            rows.Open();
            if (rows.FindKey({aEventID, aAnimalID}))
                rows.Delete();
            // The range is set after the row is gone, so it shows whether others remain. With
            // animals 4 and 9, removing 4 leaves the event standing; removing 9 later empties the
            // range and the event goes too.
            rows.SetRange({aEventID}, {aEventID});
            eventGoes = rows.IsEmpty();
        }
        // The event row is deleted after its detail rows. LocateEvent puts the cursor on it first,
        // since Delete removes the current record.
        if (eventGoes && LocateEvent(aEventID)) {
            QScopedValueRollback<bool> detach(fDateHandlerDetached, true);
            events.Delete();
            ActivityEventDeleted(aEventID);
        }
        transaction.Commit();
        deleted = true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(e);
    }
    // Both cursors are refreshed after success and failure alike: after a rollback they may still
    // show rows as they were inside the transaction.
    if (details && details->Active()) {
        if (details->State() != TDbDataSetState::dsBrowse)
            details->Cancel();
        details->Refresh();
    }
    if (events.Active()) {
        if (events.State() != TDbDataSetState::dsBrowse)
            events.Cancel();
        events.Refresh();
    }
    // An EAbort gets here without a message, any other exception after its message. Nothing was
    // committed, so the gathered changes are dropped and no signal goes out.
    if (!deleted) {
        fAnimalModifiedUpdate.reset();
        fAnimalDeleteUpdate.reset();
        fPhysicalTransactions->Clear();
        return;
    }
    AfterDeleteActivity(aEventID, aAnimalID);
    SendPhysicalTransactions();
    // Taken before the signals and put back after them, as their receivers may reload the list of
    // animals.
    const int32_t position = LivestockMain().SelectionPosition();
    if (fUpdateFeedDemandHistory)
        SendUpdateAnimals(QStringLiteral("fFDC"), utDelete, *fAnimalDeleteUpdate);
    SendUpdateAnimals(QStringLiteral("fRAG"), utDelete, *fAnimalDeleteUpdate);
    if (fAnimalModifiedUpdate->Count() > 0)
        SendUpdateAnimals(QStringLiteral("fRAG"), utModify, *fAnimalModifiedUpdate);
    fAnimalDeleteUpdate.reset();
    fAnimalModifiedUpdate.reset();
    SendLoadHistory();
    LivestockMain().RestoreSelectionPosition(position);
}

void TfrmActivityBase::SendUpdateAnimals(const QString& aKey, TUpdateType aType,
                                         const TUpdateAnimals& aAnimals)
{
    auto signal = std::make_shared<TUpdateAnimalsSignal>(aType);
    signal->Animals.Copy(aAnimals);
    // Set after the copy, so aType holds whatever type the copied list carried. The signal has its
    // own list because the callers release theirs soon afterwards.
    signal->Animals.SetUpdateType(aType);
    sigActivityBase->ChangeForKey(aKey, QString(), -1, signal);
}

// Sends one signal for each event saved or deleted, with the value -1. An empty list sends
// nothing, in contrast to CloseActivity(false), which sends the same key once with -2 and no
// object.
void TfrmActivityBase::SendLoadHistory()
{
    for (const TLoadHistoryRec& rec : fLoadHistoryList) {
        auto signal = std::make_shared<TLoadHistorySignal>();
        signal->Rec = rec;
        sigActivityBase->ChangeForKey(QStringLiteral("fRAH"), QString(), -1, signal);
    }
    fLoadHistoryList.clear();
}

void TfrmActivityBase::SendPhysicalTransactions()
{
    for (int i = 0; i < fPhysicalTransactions->GetCount(); ++i) {
        TSignal_TransactionEdited* edited =
            fPhysicalTransactions->GetTransactionEditedSignalObject(i);
        // Each signal gets its own copy, because the set is cleared at the end while a receiver
        // may still hold the object. Both callers come here only after a commit.
        auto copy = std::make_shared<TSignal_TransactionEdited>();
        copy->SetAccountID(edited->AccountID());
        copy->SetSubAcctID(edited->SubAcctID());
        copy->SetPeriod(edited->Period());
        copy->SetTransNum(edited->TransNum());
        copy->SetDate(edited->Date());
        copy->SetAction(edited->Action());
        copy->SetGSTTransNum(edited->GSTTransNum());
        sigActivityBase->ChangeForKey(edited->Action() == saDelete ? QStringLiteral("v4TD")
                                                                   : QStringLiteral("v4TE"),
                                      QString(), 0, copy);
    }
    fPhysicalTransactions->Clear();
}

void TfrmActivityBase::ShowException(const std::exception& aError)
{
    const QString message = QString::fromUtf8(aError.what());
    TQvMessageService::Show([&](IQvMessageService& aService) {
        aService.ProductTechnicalMsg(message, QString(), QString(), QString(), TQvMsgType::mtError);
    });
}

// Saves in a fixed order: controls to record, check for mobile changes, validation, transaction,
// signals, closing. A return before BeginBusy leaves the form open with the entry intact; after
// it, success, refusal and failure all run through to AfterSaveAttempt and EndBusy.
void TfrmActivityBase::actSaveExecute()
{
    if (ReadOnly())
        return;
    FinishActivityEdit();
    bool abort = false;
    fIsValid = LivestockMain().CheckNoMobileChanges(
        QStringLiteral("Unable to save - a mobile user has updated Livestock since you commenced "
                       "this activity and saving may cause coflicts.\nYou must reload Livestock to "
                       "create, modify or delete activities."),
        abort);
    if (abort || !fIsValid)
        return;
    fIsValid = ValidateActivity();
    if (!fIsValid)
        return;
    BeginBusy();
    TfrmProgress progress(this);
    progress.Execute(QStringLiteral("Please wait..."));
    progress.SetCaption(QStringLiteral("Saving..."));
    try {
        auto changes = std::make_unique<TUpdateAnimals>(GetSaveUpdateType());
        bool ok = false;
        {
            // The inner block ends the transaction before anything else happens, so no signal,
            // message box or cursor refresh runs while it is still open.
            TDbTransaction transaction(*fDatabase);
            SaveActivityEvent();
            ok = SaveActivityDetails(*changes);
            if (ok)
                transaction.Commit();
        }
        if (ok) {
            if (fUpdateFeedDemandHistory)
                SendUpdateAnimals(QStringLiteral("fFDC"), utAdd, *changes);
            SendUpdateAnimals(QStringLiteral("fRAG"), changes->UpdateType(), *changes);
            SendPhysicalTransactions();
            progress.HideProgress();
            // Called before CloseActivity, which sets the state back to adsBrowse and clears the
            // imported animals.
            AfterActivitySaved();
            CloseActivity(true);
        } else {
            const bool wasNew = fActivityDataState == adsNew;
            RollBackCursors();
            progress.HideProgress();
            WarningMsg(FMessageOnDoSaveFailure);
            // A new activity that was refused begins again as an empty one with the same detail
            // table; an edited one is closed.
            if (wasNew)
                StartFreshNewActivity();
            else
                CloseActivity(false);
        }
    } catch (const std::exception& e) {
        RollBackCursors();
        progress.HideProgress();
        ShowException(e);
        // For a new activity this appends another blank record, which CloseActivity then cancels
        // as it returns the form to browsing.
        actCancelExecute();
        CloseActivity(false);
    }
    AfterSaveAttempt();
    EndBusy();
}

void TfrmActivityBase::PrintActivity()
{
    int32_t animal = CurrentAnimalID();
    if (animal < 0) {
        const QList<int32_t> animals = GetEventAnimals(0);
        animal = animals.isEmpty() ? 0 : animals.constFirst();
    }
    TdmLivestockReportActivity report(fDatabaseFactory, this);
    report.SetAnimalId(animal);
    report.SetEventId(CurrentEventID());
    // Looked up by number rather than taken from the Events cursor, so the answer does not depend
    // on where that cursor stands or on an edit in progress. An event that is not found gives an
    // empty name.
    QSqlQuery event = fDatabase->Execute(
        QStringLiteral("SELECT \"EventDetails\" FROM \"Events\" WHERE \"EventID\" = ?"),
        {CurrentEventID()});
    report.SetCurrentEventDetails(event.next() ? event.value(0).toString() : QString());
    report.SetActivityFormType(ActivityFormType());
    report.Preview(report.GetReport());
}

// Called once the transaction has ended without a commit: it drops pending edits, reads the stored
// rows again and discards the queued signals, which would announce changes that never took place.
void TfrmActivityBase::RollBackCursors()
{
    for (TDbTable* table : {&Events(), fDetailsTable})
        if (table && table->Active()) {
            if (table->State() != TDbDataSetState::dsBrowse)
                table->Cancel();
            table->Refresh();
        }
    fLoadHistoryList.clear();
    fPhysicalTransactions->Clear();
}

void TfrmActivityBase::StartFreshNewActivity()
{
    TDbTable& events = Events();
    // EventDetails names the detail table and would be lost with the cancelled record, so it is
    // fetched before the Cancel and written into the new one.
    const QString details = fCurrentEventDetails.isEmpty() && events.Active()
                                ? events.FieldByName(QStringLiteral("EventDetails")).AsString()
                                : fCurrentEventDetails;
    if (events.State() != TDbDataSetState::dsBrowse)
        events.Cancel();
    events.Append();
    events.FieldByName(QStringLiteral("EventDetails")).SetAsString(details);
    SetEventDate(LastActivityDate());
    fCurrentEventID = -1;
    fCurrentAnimalID = -1;
}

void TfrmActivityBase::actCancelExecute()
{
    TDbTable& events = Events();
    QString details;
    // As in StartFreshNewActivity, the name of the detail table is carried over to the record
    // appended below. It stays empty if no edit was pending.
    if (events.Active() && events.State() != TDbDataSetState::dsBrowse) {
        details = events.FieldByName(QStringLiteral("EventDetails")).AsString();
        events.Cancel();
    }
    // Only a new activity starts afresh; an edited one keeps standing on its stored row.
    if (fActivityDataState == adsNew) {
        if (!events.Active())
            events.Open();
        events.Append();
        events.FieldByName(QStringLiteral("EventDetails")).SetAsString(details);
        SetEventDate(LastActivityDate());
    } else
        ShowEventRecord();
    ClearImportedAnimals();
    fPrevDate = 0;
    ResetActivityFields();
}

void TfrmActivityBase::actCloseExecute()
{
    CloseActivity(false);
}

// Returns the form to browsing. A second call finds the state already at adsBrowse and does not
// report ActivityClosed again. aRefresh true sends the queued history records, false just the
// plain notice with -2.
void TfrmActivityBase::CloseActivity(bool aRefresh)
{
    if (fActivityDataState == adsNew || fActivityDataState == adsEdit) {
        for (TDbTable* table : {fDetailsTable, &Events()})
            if (table && table->Active() && table->State() != TDbDataSetState::dsBrowse)
                table->Cancel();
        ClearImportedAnimals();
        SetActivityDataState(adsBrowse);
        LivestockMain().ActivityClosed();
    }
    ShowEventRecord();
    if (aRefresh)
        SendLoadHistory();
    else
        sigActivityBase->ChangeForKey(QStringLiteral("fRAH"), QString(), -2, {});
}

// Brings the fraction combo back to the time of day in the record, midnight when there is no date.
void TfrmActivityBase::ResetActivityFields()
{
    const TDateTime date =
        Events().Active() ? DateOfField(Events().FieldByName(QStringLiteral("Date"))) : TDateTime();
    SelectDayFraction(date.Value() - std::floor(date.Value()));
}

// Disables the three actions and remembers which were enabled. A second call is ignored, as it
// would otherwise store the disabled state as the one to go back to. Calls are not counted, so a
// single RestoreActions ends the suspension.
void TfrmActivityBase::SuspendActions()
{
    if (fActionsStored)
        return;
    fActionsState.clear();
    for (QAction* action : {actSave, actCancel, actClose}) {
        fActionsState.push_back(action->isEnabled());
        action->setEnabled(false);
    }
    fActionsStored = true;
}

void TfrmActivityBase::RestoreActions()
{
    if (!fActionsStored)
        return;
    int i = 0;
    // The saved states are matched by position, so this list must name the actions in the same
    // order as SuspendActions.
    for (QAction* action : {actSave, actCancel, actClose})
        action->setEnabled(fActionsState[size_t(i++)]);
    fActionsStored = false;
}
