/*
 * Closes a crop season on the ticked paddocks, loads an earlier closing for editing, and re-opens
 * the season when that closing is deleted. NewActivity or LoadActivity fills the season combo
 * through FilterCloseableSeasons; saving then runs validation, a check against the paddocks ticked
 * at creation, the write through fTables, a reload of the shared memory store and the return to
 * the default form. Two sets of tables are in play: the form's own in fTables, which are written,
 * and those of Store(), which supply the current activity's ids and must be reloaded after a save.
 * The ticked list is read afresh from the main window at each step, because validation can itself
 * untick paddocks.
 */
#include "crops/forms/seasons/CropActivityCloseSeasonH.h"

#include "core/options/QvLocaleFormatController.h"
#include "core/signals/mvSignalClient.h"
#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "datasets/Qv.Session.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Globals.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor registers this key, the destructor releases it and the handler compares against
// it, so the three must keep using the same text.
const QString kSignalKey = QStringLiteral("fTCTCS");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kSeasonID = QStringLiteral("SeasonID");
constexpr int kCenturyEpoch = 1950;

} // namespace

// The base is built first, so Store() can already be used to give fTables its database. fTables in
// turn must exist before CreateControls, which binds the season combo to one of its tables.
TFrmCropActivityCloseSeason::TFrmCropActivityCloseSeason(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivityBase(aOwner, aHost)
    , fTables(std::make_unique<TdmCropCloseSeason>(Store().Database()))
    , sigCloseSeason(std::make_unique<TNewSignalClient>())
{
    setObjectName(QStringLiteral("TFrmCropActivityCloseSeason"));
    setWindowTitle(QStringLiteral("Close Season"));
    CreateControls();
    fValidation = new TMvValidation(this);
    fValidation->setObjectName(QStringLiteral("fValidationCloseSeason"));
    fValidation->SetErrorColor(QColor(255, 255, 0));
    sigCloseSeason->RegisterKey(kSignalKey);
    sigCloseSeason->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t aValue,
               const TObjectPtr&) { sigCloseSeasonSignalChange(aKey, aValue); });
    // Snapshot of the ticked paddocks, taken once. TickedPaddocksChanged and DeleteItem measure
    // later ticks against it, so refreshing it while the form is open would hide a change from
    // them.
    PaddocksListOnFormCreate = Main().GetPaddocksToDoThisActivityOn(true, false);

    // The form saves and deletes itself; so does its close.
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { CancelActivity(); });
    // With a null slot, disconnect drops every connection from this signal to this form, the base
    // class's included, so the action runs one handler and not two. It has to come before the
    // connect, or it would remove the new handler as well.
    disconnect(actDelete, &QAction::triggered, this, nullptr);
    connect(actDelete, &QAction::triggered, this, [this] { actDeleteExecute(); });
    disconnect(actExit, &QAction::triggered, this, nullptr);
    connect(actExit, &QAction::triggered, this, [this] { actExitExecute(); });
}

TFrmCropActivityCloseSeason::~TFrmCropActivityCloseSeason()
{
    // The key is released while the client still exists; as a member it is destroyed after this
    // body ends.
    sigCloseSeason->UnRegisterKey(kSignalKey);
    // The combo lets go of the seasons before the tables go.
    dsCropSeasons->SetDataSet(nullptr);
}

void TFrmCropActivityCloseSeason::CreateControls()
{
    pnlCloseSeason = new QFrame(pnlClient);
    pnlCloseSeason->setObjectName(QStringLiteral("pnlCloseSeason"));
    auto* outer = new QVBoxLayout(pnlClient);
    outer->addWidget(pnlCloseSeason);
    auto* grid = new QGridLayout(pnlCloseSeason);
    const auto label = [this](const char* aName, const char* aCaption) {
        auto* lbl = new QLabel(QLatin1String(aCaption), pnlCloseSeason);
        lbl->setObjectName(QLatin1String(aName));
        return lbl;
    };

    // Seasons reach the combo through this source, so a change to tblCropSeasons needs a Refresh
    // here before rows are looked up, as FilterCloseableSeasons does.
    dsCropSeasons = new TMvDataSource(this);
    dsCropSeasons->setObjectName(QStringLiteral("dsCropSeasons"));
    dsCropSeasons->SetDataSet(&fTables->tblCropSeasons);
    lblSeason = label("lblSeason", "Season");
    cmbCloseSeasonDesc = new TMvDBLookupCombo(pnlCloseSeason);
    cmbCloseSeasonDesc->setObjectName(QStringLiteral("cmbCloseSeasonDesc"));
    cmbCloseSeasonDesc->SetLookupSource(dsCropSeasons);
    cmbCloseSeasonDesc->SetSelected({QStringLiteral("SeasonDescription\t25\tSeason")});
    // The list shows SeasonDescription, but LookupValue gives the SeasonID, which is what
    // ChosenSeasonID and the remembered value rely on.
    cmbCloseSeasonDesc->SetLookupField(kSeasonID);
    cmbCloseSeasonDesc->setMaxVisibleItems(12);
    // The combo is bound to no field: the row chosen is the choice, not a value to write.
    disconnect(cmbCloseSeasonDesc, &QComboBox::activated, cmbCloseSeasonDesc, nullptr);
    connect(cmbCloseSeasonDesc, &QComboBox::activated, this,
            [this] { cmbCloseSeasonDescCloseUp(); });

    lblCloseDate = label("lblCloseDate", "Close Date");
    dtSeasonClose = new TMvDateTimePicker(pnlCloseSeason);
    dtSeasonClose->setObjectName(QStringLiteral("dtSeasonClose"));
    dtSeasonClose->SetKind(TMvDateTimePickerKind::kDate);
    dtSeasonClose->SetCenturyEpoch(kCenturyEpoch);
    dtSeasonClose->SetFormatController(LocaleFormatController());
    dtSeasonClose->Loaded();
    dtSeasonClose->setCalendarPopup(true);
    // A new closing starts with today's date; LoadActivity replaces it with the stored one.
    dtSeasonClose->SetDate(QDate::currentDate().startOfDay());

    lblNotes = label("lblNotes", "Notes");
    reNotes = new QPlainTextEdit(pnlCloseSeason);
    reNotes->setObjectName(QStringLiteral("reNotes"));

    grid->addWidget(lblSeason, 0, 0);
    grid->addWidget(cmbCloseSeasonDesc, 0, 1);
    grid->addWidget(lblCloseDate, 1, 0);
    grid->addWidget(dtSeasonClose, 1, 1);
    grid->addWidget(lblNotes, 2, 0, Qt::AlignTop);
    grid->addWidget(reNotes, 2, 1);
    grid->setColumnStretch(1, 1);
}

void TFrmCropActivityCloseSeason::showEvent(QShowEvent* aEvent)
{
    TfrmCropActivityBase::showEvent(aEvent);
    fActHistIDToCancel = 0;
}

void TFrmCropActivityCloseSeason::closeEvent(QCloseEvent* aEvent)
{
    TfrmCropActivityBase::closeEvent(aEvent);
    // The base handler decides first whether the form may close. A refused close leaves the event
    // unaccepted, and the ticks in the tree are then left alone.
    if (aEvent->isAccepted())
        UntickIncompatiblePaddocks(*Main().LocationTree(), false, 0, false);
}

// A handler in fLog takes the text instead of the session log, not as well as it. With neither
// present the text is dropped.
void TFrmCropActivityCloseSeason::Log(const QString& aText) const
{
    if (fLog) {
        fLog(aText);
        return;
    }
    if (TQuorvelSession* session = QvSession())
        session->Log(aText);
}

// Gives 0 when no season is chosen, so callers that need a real season check the combo's text
// first.
int32_t TFrmCropActivityCloseSeason::ChosenSeasonID() const
{
    const QVariant value = cmbCloseSeasonDesc->LookupValue();
    return value.isNull() ? 0 : value.toInt();
}

// --- seasons to close ----------------------------------------------------------------------------

void TFrmCropActivityCloseSeason::FilterCloseableSeasons(int32_t aSeasonID)
{
    // The old choice is cleared before the rows change. If there is no ticked list the method
    // stops just below, leaving the combo empty and fPrevSeasonLookupValue as it was.
    if (!cmbCloseSeasonDesc->currentText().isEmpty())
        cmbCloseSeasonDesc->setCurrentIndex(-1);
    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    if (!ticked)
        return;
    const int count =
        fTables->FilterCloseableSeasons(ticked.get(), aSeasonID, QDate::currentDate());
    dsCropSeasons->Refresh();
    // Rows are found by id and not by position, since filtering can move a season to another row.
    // It must run after the Refresh above.
    const auto select = [this](int32_t aID) {
        cmbCloseSeasonDesc->setCurrentIndex(
            cmbCloseSeasonDesc->Grid()->Model()->FindRow(kSeasonID, aID));
    };
    // Below 1 means no particular season is asked for: NewActivity passes 0 and the signal handler
    // can pass -1. A lone season is then chosen for the user, while with three on offer the combo
    // stays empty so that the user has to pick.
    if (aSeasonID < 1) {
        if (count == 1) {
            fTables->tblCropSeasons.First();
            select(fTables->tblCropSeasons.FieldByName(kSeasonID).AsInteger());
        }
    } else {
        select(aSeasonID);
    }
    // Recorded here because setCurrentIndex does not emit activated, so cmbCloseSeasonDescCloseUp
    // does not run for a choice made in code. With nothing chosen this is empty text.
    fPrevSeasonLookupValue = cmbCloseSeasonDesc->LookupValue().toString();
}

// Runs when the user picks a row, and keeps the id as text so that the signal handler can restore
// the choice after the list is filtered again.
void TFrmCropActivityCloseSeason::cmbCloseSeasonDescCloseUp()
{
    const QString value = cmbCloseSeasonDesc->LookupValue().toString();
    if (value.compare(fPrevSeasonLookupValue, Qt::CaseInsensitive) != 0)
        fPrevSeasonLookupValue = value;
}

void TFrmCropActivityCloseSeason::sigCloseSeasonSignalChange(const QString& aKey, int32_t aValue)
{
    if (aKey != kSignalKey || aValue != -1)
        return;
    // A remembered "12" converts and season 12 is selected again after filtering. Empty text does
    // not convert, so -1 is passed and the lone-season rule applies.
    bool ok = false;
    const int32_t season = fPrevSeasonLookupValue.toInt(&ok);
    FilterCloseableSeasons(ok ? season : -1);
}

// --- the activity --------------------------------------------------------------------------------

void TFrmCropActivityCloseSeason::NewActivity()
{
    // Zero asks for no particular season, so the combo is filled in only when a single season can
    // be closed.
    FilterCloseableSeasons(0);
    if (fTables->tblCropSeasons.IsEmpty()) {
        ShowMsg(QStringLiteral("There are no open seasons to close"));
        // The form goes once it has been put in.
        QTimer::singleShot(0, this, [this] { CancelActivity(); });
    }
}

void TFrmCropActivityCloseSeason::LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    // Filtering comes first because it selects the activity's season in the combo, which is then
    // disabled so that an edit cannot move the closing to another season.
    FilterCloseableSeasons(aSeasonID);
    cmbCloseSeasonDesc->setEnabled(false);
    TMvTable& activity = fTables->tblActivityHistory;
    activity.Refresh();
    // If the activity is not found, the date, the notes and the ids for editing keep the values
    // they had.
    if (!activity.FindKey({aActivityHistoryID}))
        return;
    dtSeasonClose->SetDate(activity.FieldByName(QStringLiteral("ActivityDate")).AsDateTime());
    ActHistIDForEdit = aActivityHistoryID;
    SeasIDForEdit = aSeasonID;
    reNotes->setPlainText(activity.FieldByName(QStringLiteral("Notes")).AsString());
}

// Gathers the problems into one text and shows them together, so the user sees them in one
// message. Any text at all fails the check, including the notice that paddocks were unticked.
bool TFrmCropActivityCloseSeason::ValidateActivity()
{
    QString messages;
    const bool seasonChosen = !cmbCloseSeasonDesc->currentText().trimmed().isEmpty();
    // Only a new closing has its ticks adjusted, and only once a season is chosen to compare with.
    // With three paddocks ticked and one removed, this save stops with the notice; the next press
    // finds two matching paddocks and can go on.
    if (ActivityState() == cadsNew && seasonChosen) {
        const int removed =
            UntickIncompatiblePaddocks(*Main().LocationTree(), true, ChosenSeasonID(), false);
        if (removed == 1)
            messages += QStringLiteral(
                "A selected Paddock did not match the Season(s) of the first Paddock selected, so "
                "the incompatible Paddock has been removed from the selection.");
        else if (removed > 1)
            messages += QStringLiteral(
                "Some selected Paddocks did not match the Season(s) of the first Paddock "
                "selected, so the incompatible Paddocks have been removed from the selection.");
    }
    const bool dateGiven = dtSeasonClose->Date().isValid();
    if (!dateGiven)
        messages += QStringLiteral("\rPlease enter a Close Date");
    if (!seasonChosen)
        messages += QStringLiteral("\nPlease enter a Season to Close");
    // Read after the unticking above, so the checks below see the reduced selection.
    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    if (!ticked || ticked->empty())
        messages += QStringLiteral("\rNo paddocks are ticked");
    // In an edit the ticked paddocks must hold the season being edited. The first one without it
    // ends the loop, so the message appears once however many fail.
    if (ticked && ActivityState() == cadsEdit)
        for (const TCropTickedNode& node : *ticked)
            if (!fTables->PaddockHasSeason(node.fPaddockID, SeasIDForEdit)) {
                messages += QStringLiteral("\nCannot close a season on a paddock that does not "
                                           "have the season present");
                break;
            }
    // Asked only when date, season and ticked list are all there, so a missing entry does not
    // bring a second, misleading message about dates.
    if (dateGiven && seasonChosen && ticked &&
        fTables->OpenedAfter(ChosenSeasonID(), *ticked, dtSeasonClose->Date()))
        messages += QStringLiteral("\nPlease enter a Close Date after the Open Date of the Season");
    if (messages.isEmpty())
        return true;
    ShowMsg(messages);
    return false;
}

// Equal sizes plus every ticked paddock being in the snapshot means the same set, whatever the
// order, provided neither list repeats a paddock. From 4 and 7, ticking 7 and 4 is no change, but
// 4 and 9 is, because 9 is missing. A null snapshot counts as empty, and the size test keeps it
// from being searched.
bool TFrmCropActivityCloseSeason::TickedPaddocksChanged(const TCropTickedNodeList& aTicked) const
{
    const TCropTickedNodeList* before = PaddocksListOnFormCreate.get();
    if ((before ? before->size() : 0) != aTicked.size())
        return true;
    return std::any_of(aTicked.begin(), aTicked.end(), [before](const TCropTickedNode& node) {
        return !TickedNodeListHasPaddock(before, node.fPaddockID);
    });
}

void TFrmCropActivityCloseSeason::btnSaveClick()
{
    const TBusyScope busy;
    SaveActivityDetails();
}

// Returns true only after the closing is written, the store reloaded and the default form asked
// for. On a false return the form stays up with its input.
bool TFrmCropActivityCloseSeason::SaveActivityDetails()
{
    if (!ValidateActivity())
        return false;
    TCropCloseSeasonEntry entry;
    entry.SeasonID = ChosenSeasonID();
    entry.SeasonText = cmbCloseSeasonDesc->currentText();
    entry.Notes = reNotes->toPlainText();
    // Drops any time of day, so the closing is stored from the start of the chosen day.
    entry.CloseDate = dtSeasonClose->Date().date().startOfDay();
    entry.Editing = ActivityState() == cadsEdit;
    const TCropTickedNodeListPtr ticked = Main().GetPaddocksToDoThisActivityOn(true, false);
    const bool changed = ticked && TickedPaddocksChanged(*ticked);
    // An existing closing covers a fixed set of paddocks, so an edit may alter its date or notes
    // but not the ticks. Past this point PaddocksChanged can therefore be true only for a new
    // closing.
    if (entry.Editing && changed) {
        ShowMsg(QStringLiteral("Cannot partially edit Close Season Act"));
        return false;
    }
    if (!ticked)
        return false;
    entry.PaddocksChanged = changed;
    entry.ActivityHistoryID = Store().tblActivityHistory.FieldValue(kActivityHistoryID).toInt();
    int32_t saved = 0;
    // The id generator is passed as a callback, so a new history id is drawn only if the save
    // calls for one. An exception is logged and ends the save before the store or the tree is
    // touched.
    try {
        saved = fTables->SaveCloseSeason(entry, *ticked,
                                         [this] { return Controller().NextActivityHistoryID(); });
    } catch (const std::exception& e) {
        Log(QStringLiteral("Error saving Close Season for SeasonID %1: %2")
                .arg(entry.SeasonID)
                .arg(QString::fromUtf8(e.what())));
        return false;
    }
    // Zero is the result for no activity saved, and is told apart from an exception: the user gets
    // a message and the log gets the id that was looked for.
    if (saved == 0) {
        ShowMsg(QStringLiteral("The Close Season activity could not be saved"));
        Log(QStringLiteral("CloseSeason.Save: Could not find ActivityHistoryID %1")
                .arg(entry.ActivityHistoryID));
        return false;
    }
    // The memory store is brought up to date before the captions, the tree selection and the
    // default form, so that what follows does not work from the rows held before the save.
    ReloadActivityStore();
    Main().RefreshNodeCaptions(*ticked);
    if (!ticked->empty() && ticked->front().fPaddockID > 0)
        Controller().FirstPaddockTicked(ticked->front().fPaddockID);
    Main().SelectPreviousNode();
    Main().ShowDefaultActivityForm(false, 0);
    return true;
}

void TFrmCropActivityCloseSeason::ReloadActivityStore()
{
    const TBusyScope busy;
    TdmCropActivity& store = Store();
    // Pairs each memory table with the database table that refills it, so both go through the same
    // steps.
    const std::pair<TMvMemTable*, TDbTable*> tables[] = {
        {&store.tblActivityHistory, &fTables->tblActivityHistory},
        {&store.tblPadActHist, &fTables->tblPadActHist}};
    for (const auto& [mem, db] : tables) {
        // What the memory tables held is written already: nothing of it is to be rolled back.
        if (mem->State() == TDbDataSetState::dsEdit || mem->State() == TDbDataSetState::dsInsert)
            mem->Cancel();
        // A loop, as more than one transaction may be open: two open ones take two commits. The
        // reload starts once none is left.
        while (mem->InTransaction())
            mem->Commit();
        store.ReloadMemTable(*mem, *db, false);
    }
}

void TFrmCropActivityCloseSeason::CancelCloseSeasonChanges()
{
    fTables->CancelCloseSeasonChanges();
}

// --- re-opening ----------------------------------------------------------------------------------

void TFrmCropActivityCloseSeason::actDeleteExecute()
{
    // Anything but Yes, closing the message included, leaves the activity alone.
    if (ProductDeleteMsg(QStringLiteral("Are you sure you wish to delete this record?"), mrYes) !=
        mrYes)
        return;
    // The form closes only if the season was re-opened; after a refusal it stays, so the ticks can
    // be corrected and the delete tried again.
    if (DeleteItem())
        CancelActivity();
}

void TFrmCropActivityCloseSeason::actExitExecute()
{
    // Leaving an unsaved new activity first clears paddock rows under the store's current history
    // id. An activity opened for editing skips this, so its rows stay.
    if (ActivityState() == cadsNew)
        Controller().DeleteOrphanPaddockRows(
            &fTables->tblActivityHistory, &fTables->tblPadActHist,
            Store().tblActivityHistory.FieldValue(kActivityHistoryID).toInt());
    CloseActivity();
}

// Works in two ways. With this form in the centre panel, the season, the activity and the paddocks
// come from the store's current row and the ticks. Otherwise seasonID and ActHistIDToDelete must
// have been set beforehand, and the paddocks are those recorded for the activity.
bool TFrmCropActivityCloseSeason::DeleteItem()
{
    TdmCropActivity& store = Store();
    // Half-made edits in both activity tables are dropped first, so that the re-opening does not
    // start with a row still in edit or insert.
    if (store.tblActivityHistory.State() == TDbDataSetState::dsEdit ||
        store.tblActivityHistory.State() == TDbDataSetState::dsInsert)
        store.tblActivityHistory.Cancel();
    if (fTables->tblActivityHistory.State() == TDbDataSetState::dsEdit ||
        fTables->tblActivityHistory.State() == TDbDataSetState::dsInsert)
        fTables->tblActivityHistory.Cancel();
    const bool fromForm = Main().CentreFormIntf() == this;
    TCropTickedNodeListPtr paddocks;
    if (fromForm) {
        seasonID = store.tblActivityHistory.FieldValue(kSeasonID).toInt();
        ActHistIDToDelete = store.tblActivityHistory.FieldValue(kActivityHistoryID).toInt();
        paddocks = Main().GetPaddocksToDoThisActivityOn(true, false);
        // An empty list stands in for a missing one, because the list is dereferenced for the
        // captions at the end.
        if (!paddocks)
            paddocks = std::make_unique<TCropTickedNodeList>();
    } else {
        // Read before the season is re-opened, as the list is still needed afterwards to refresh
        // the captions.
        paddocks =
            std::make_unique<TCropTickedNodeList>(store.ActivityPaddockList(ActHistIDToDelete));
    }
    const int onCreate = PaddocksListOnFormCreate ? int(PaddocksListOnFormCreate->size()) : 0;
    QString error;
    // ReOpenSeason gets the ticked list only when the form is in the centre panel, and null
    // otherwise. Results other than rorDone return from the switch, so the tree and the centre
    // panel change only after a successful re-opening.
    switch (fTables->ReOpenSeason(store, seasonID, ActHistIDToDelete,
                                  fromForm ? paddocks.get() : nullptr, onCreate, error)) {
    case TCropReOpenResult::rorDone:
        break;
    case TCropReOpenResult::rorNotInActivity:
        ShowMsg(QStringLiteral("Paddocks not in the original activity cannot be ticked"));
        return false;
    case TCropReOpenResult::rorNoPaddocks:
        ErrorMsg(QStringLiteral("No locations selected to delete this Close Season activity from"));
        return false;
    case TCropReOpenResult::rorSeasonOpen:
        ShowMsg(
            QStringLiteral("Cannot re-open season on paddocks that already have a season open"));
        return false;
    case TCropReOpenResult::rorFailed:
        Log(QStringLiteral("Error deleting Close Season for SeasonID %1, ActHistID %2: %3")
                .arg(seasonID)
                .arg(ActHistIDToDelete)
                .arg(error));
        return false;
    }
    Main().RefreshNodeCaptions(*paddocks);
    Main().SelectPreviousNode();
    Main().ShowDefaultActivityForm(false, 0);
    return true;
}

void TFrmCropActivityCloseSeason::SetIsReadOnly(bool aValue)
{
    TfrmCropActivityBase::SetIsReadOnly(aValue);
    // A Qt widget cannot be enabled inside a disabled parent, so both panels are switched on again
    // after the base call, and read-only is then applied to the controls within.
    pnlClient->setEnabled(true);
    pnlCloseSeason->setEnabled(true);
    SetContainerControlsEnabled(pnlCloseSeason, !aValue, false, true);
    // Comes last so that Cancel works in read-only mode too, leaving the user a way out of the
    // form.
    btnCancel->setEnabled(true);
}
