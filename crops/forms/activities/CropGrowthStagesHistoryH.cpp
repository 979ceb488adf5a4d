/*
 * Edits one planting's growth stages straight on the stored table, with a transaction running from
 * InitActivity to Save or Cancel. A cell entry passes three steps: BeforeCellWrite notes the old
 * value, FieldChanged works out how many days the entry moved the stage, and ShiftGrowthStages
 * posts that stage and carries the later ones along. The fShifting flag keeps the form's own
 * writes from starting another move. Posts on the table go through BeforePost, so a moved stage
 * meets the same checks as a typed one.
 */
#include "crops/forms/activities/CropGrowthStagesHistoryH.h"

#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/model/CropActivityCalcRowsP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbTransaction.h"
#include "ui/forms/MvMsgBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

using namespace CropCalcRows;

namespace {

const QString kGrowthStageHistoryID = QStringLiteral("GrowthStageHistoryID");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kVarietyID = QStringLiteral("VarietyID");
const QString kGrowthStageID = QStringLiteral("GrowthStageID");
const QString kDaysFromPlanting = QStringLiteral("DaysFromPlanting");
const QString kTargetDate = QStringLiteral("TargetDate");
const QString kActive = QStringLiteral("Active");
constexpr qint64 kMsecsPerDay = qint64(24) * 60 * 60 * 1000;
// The day count's origin: a date on or before it is no date.
const QDate kNoDate(1899, 12, 30);

// The date moved by whole days, its time of day kept; no date stays none.
QVariant Moved(const QVariant& aDate, int32_t aDays)
{
    if (aDate.isNull())
        return aDate;
    // A negative count moves the date back.
    return aDate.toDateTime().addDays(aDays);
}

// Whole days from one date-time to another, below zero when the second is earlier; calendar
// time, whatever the clock changes in between.
int32_t WholeDaysBetween(const QDateTime& aFrom, const QDateTime& aTo)
{
    // Both ends are rebuilt in UTC from their clock readings, so a day is always 24 hours here. In
    // local time, midnight to midnight over a spring clock change is 23 hours, which the division
    // below would turn into 0 days.
    const QDateTime from(aFrom.date(), aFrom.time(), Qt::UTC);
    const QDateTime to(aTo.date(), aTo.time(), Qt::UTC);
    // The division drops a part day towards zero: 36 hours gives 1, and 36 hours backwards gives
    // -1.
    return int32_t(from.msecsTo(to) / kMsecsPerDay);
}

} // namespace

// The tables are opened before the controls are made, so the grid is tied to a source that already
// has its data set. No planting is chosen yet; InitActivity narrows the tables to one.
TfrmGrowthStagesHistory::TfrmGrowthStagesHistory(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivityBase(aOwner, aHost)
    , tblGrowthStagesHistory(&Store().Database())
    , ltVarGroStg(&Store().Database())
    , ltCropVarieties(&Store().Database())
    , ltCropTypes(&Store().Database())
    , ltCropSeasons(&Store().Database())
{
    setObjectName(QStringLiteral("frmGrowthStagesHistory"));
    OpenFormTables();
    CreateControls();
    btnPrevious->hide();
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QToolButton::clicked, this, [this] { btnCancelClick(); });
}

TfrmGrowthStagesHistory::~TfrmGrowthStagesHistory()
{
    // The grid is a child widget, deleted by the base class only after this form's members are
    // gone, the data source among them. It has to let go of the source while that still exists.
    grdGrowthStagesHistory->SetDataSource(nullptr);
}

void TfrmGrowthStagesHistory::OpenFormTables()
{
    tblGrowthStagesHistory.SetTableName(QStringLiteral("GroStgH"));
    // The planting's stages in the order of their days.
    tblGrowthStagesHistory.SetIndexName(QStringLiteral("Key6"));
    // The hook stops a post by throwing, so whoever posts, the grid, SaveActivityDetails or
    // ShiftGrowthStages, must expect an exception.
    tblGrowthStagesHistory.SetBeforePost([this](TDbTable&) { BeforePost(); });
    // The stages are the planting's variety's: none is added here.
    tblGrowthStagesHistory.SetBeforeInsert([](TDbTable&) {
        throw ECropSetupRefused(QStringLiteral("No growth stage is added here"));
    });
    tblGrowthStagesHistory.Open();
    dsGrowthStagesHistory.SetDataSet(&tblGrowthStagesHistory);
    connect(&dsGrowthStagesHistory, &TMvDataSource::FieldChanged, this,
            [this](const QString& aField) { FieldChanged(aField); });
    ltVarGroStg.SetTableName(QStringLiteral("VarGStg"));
    ltVarGroStg.SetIndexName(QStringLiteral("idxDaysFromPlanting"));
    ltVarGroStg.Open();
    ltCropVarieties.SetTableName(QStringLiteral("CVar"));
    ltCropVarieties.SetIndexName(QStringLiteral("VarietyID"));
    ltCropVarieties.Open();
    ltCropTypes.SetTableName(QStringLiteral("CropTypes"));
    ltCropTypes.SetIndexName(QStringLiteral("PRIMARY"));
    ltCropTypes.Open();
    ltCropSeasons.SetTableName(QStringLiteral("CropSeasons"));
    ltCropSeasons.SetIndexName(QStringLiteral("Primary"));
    ltCropSeasons.Open();
}

void TfrmGrowthStagesHistory::CreateControls()
{
    auto* layout = new QVBoxLayout(pnlClient);
    auto* names = new QGridLayout;
    const auto name = [this, names](int aRow, const char* aCaption, const char* aName) {
        auto* label = new QLabel(pnlClient);
        label->setObjectName(QLatin1String(aName));
        names->addWidget(new QLabel(QLatin1String(aCaption), pnlClient), aRow, 0);
        names->addWidget(label, aRow, 1);
        return label;
    };
    lblSeason = name(0, "Season:", "lblSeason");
    lblCropType = name(1, "Crop Type:", "lblCropType");
    lblVariety = name(2, "Variety:", "lblVariety");
    names->setColumnStretch(1, 1);
    layout->addLayout(names);

    grdGrowthStagesHistory = new TCropEditGrid(pnlClient);
    grdGrowthStagesHistory->setObjectName(QStringLiteral("grdGrowthStagesHistory"));
    grdGrowthStagesHistory->SetColumns(
        {QStringLiteral("LU_GrowthStage\t20\tGrowth Stage\tT"),
         QStringLiteral("DaysFromPlanting\t10\tDays From Planting\tF"),
         QStringLiteral("TargetDate\t12\tDate\tF")});
    // The name column is worked out from the row's GrowthStageID through fStageNames, which
    // InitActivity fills for the variety.
    grdGrowthStagesHistory->Model()->SetLookupField(
        QStringLiteral("LU_GrowthStage"),
        [this](const TMvDataSourceModel::TMvRecordValue& aRecord) -> QVariant {
            // An id that is not in the hash gives an empty name.
            return fStageNames.value(aRecord(kGrowthStageID).toInt());
        });
    // The cell's value before the user's entry, which the move is measured from.
    grdGrowthStagesHistory->Model()->BeforeCellWrite = [this](const QString& aField) {
        // The old value has to be taken here, because by the time FieldChanged runs the field
        // already holds the new one.
        if (aField.compare(kDaysFromPlanting, Qt::CaseInsensitive) == 0)
            fPrevNumDays = Int(tblGrowthStagesHistory, kDaysFromPlanting);
        else if (aField.compare(kTargetDate, Qt::CaseInsensitive) == 0)
            fPrevTargetDate = tblGrowthStagesHistory.FieldValue(kTargetDate).toDateTime();
    };
    grdGrowthStagesHistory->SetPickerFields({kTargetDate}, {});
    grdGrowthStagesHistory->SetDataSource(&dsGrowthStagesHistory);
    grdGrowthStagesHistory->SetEditable(true);
    layout->addWidget(grdGrowthStagesHistory, 1);
}

// --- opening -------------------------------------------------------------------------------------

void TfrmGrowthStagesHistory::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    const TBusyScope busy;
    TDbDatabase& db = Store().Database();
    // A transaction that is already open is joined and not owned. If it is this form's own, from
    // an earlier call, fOwnTransaction is still set and Save or Cancel still ends it.
    if (!db.InTransaction()) {
        db.StartTransaction();
        fOwnTransaction = true;
    }
    SetActivityState(cadsEdit);
    actDelete->setEnabled(false);

    fPlantingActHistID = aActivityHistoryID;
    TMvTable& stages = tblGrowthStagesHistory;
    // The Active filter is off while the variety is read, so a planting whose stages are all
    // inactive still yields its variety.
    stages.SetFiltered(false);
    stages.SetRange({aActivityHistoryID}, {aActivityHistoryID});
    stages.First();
    // The first stage speaks for the planting. Without stages the variety is 0, and the lookups
    // below run on 0.
    fVarietyID = stages.IsEmpty() ? 0 : Int(stages, kVarietyID);
    ltVarGroStg.SetRange({fVarietyID}, {fVarietyID});
    // Names of the planting shown before must not linger, so the hash is emptied before it is
    // filled.
    fStageNames.clear();
    for (ltVarGroStg.First(); !ltVarGroStg.Eof(); ltVarGroStg.Next())
        fStageNames.insert(Int(ltVarGroStg, kGrowthStageID),
                           Text(ltVarGroStg, QStringLiteral("GrowthStage")));
    ltCropVarieties.SetRange({fVarietyID}, {fVarietyID});
    ltCropVarieties.First();
    const bool variety = !ltCropVarieties.IsEmpty();
    lblVariety->setText(variety ? Text(ltCropVarieties, QStringLiteral("Variety")) : QString());
    // The crop type is looked up only when a variety row was found, as its key comes from that
    // row; otherwise the label is cleared.
    lblCropType->setText(
        variety && ltCropTypes.FindKey({ltCropVarieties.FieldValue(QStringLiteral("CropTypeID"))})
            ? Text(ltCropTypes, QStringLiteral("CropType"))
            : QString());
    lblSeason->setText(ltCropSeasons.FindKey({aSeasonID})
                           ? Text(ltCropSeasons, QStringLiteral("SeasonDescription"))
                           : QString());

    // From here the table shows active stages only, and the source is then told to show the new
    // set of rows.
    stages.SetFilter(QStringLiteral("Active=TRUE"));
    stages.SetFiltered(true);
    stages.First();
    dsGrowthStagesHistory.DataSetChanged();
}

void TfrmGrowthStagesHistory::SetIsReadOnly(bool aValue)
{
    TfrmCropActivityBase::SetIsReadOnly(aValue);
    grdGrowthStagesHistory->SetEditable(!aValue);
    // Delete stays off in both modes; it is set after the base call so that this form has the last
    // word.
    actDelete->setEnabled(false);
}

// --- moving stages -------------------------------------------------------------------------------

void TfrmGrowthStagesHistory::FieldChanged(const QString& aField)
{
    // A move writes the same two fields the user edits. Without this return each of those writes
    // would start a move of its own.
    if (fShifting)
        return;
    if (aField.compare(kDaysFromPlanting, Qt::CaseInsensitive) == 0)
        DaysFromPlantingChange();
    else if (aField.compare(kTargetDate, Qt::CaseInsensitive) == 0)
        TargetDateChange();
}

void TfrmGrowthStagesHistory::DaysFromPlantingChange()
{
    TMvTable& stages = tblGrowthStagesHistory;
    int32_t days = Int(stages, kDaysFromPlanting);
    // A negative entry is taken as its positive value: -12 becomes 12. The corrected value is
    // written under fShifting so that the write does not count as a second entry.
    if (days < 0) {
        days = -days;
        fShifting = true;
        Put(stages, kDaysFromPlanting, days);
        fShifting = false;
    }
    // The move is new minus old: 30 changed to 35 gives 5, and 30 changed to 27 gives -3.
    ShiftGrowthStages(days - fPrevNumDays, true);
}

// The move is the whole days between the old and new date: 1 May changed to 4 May gives 3. A move
// of 0 days still goes to ShiftGrowthStages, because that is where the row is posted and a blank
// date is refused.
void TfrmGrowthStagesHistory::TargetDateChange()
{
    const QVariant date = tblGrowthStagesHistory.FieldValue(kTargetDate);
    // Without a date before or after there are no days to move by; the post says what is
    // missing.
    const int32_t days = date.isNull() || fPrevTargetDate.isNull()
                             ? 0
                             : WholeDaysBetween(fPrevTargetDate, date.toDateTime());
    ShiftGrowthStages(days, false);
}

// The field the user typed in already holds its new value, so only its partner is adjusted here.
// With stages at days 10, 20 and 30, moving the second one's date by 3 sets its days to 23 and the
// third's to 33, with that date 3 days on; the first stays.
void TfrmGrowthStagesHistory::ShiftGrowthStages(int32_t aDays, bool aFromDays)
{
    TMvTable& stages = tblGrowthStagesHistory;
    fShifting = true;
    // The flag is cleared by a destructor because this method can leave by an exception. Left set,
    // it would make FieldChanged ignore every later entry.
    const struct TShiftEnd
    {
        bool& Shifting;
        ~TShiftEnd() { Shifting = false; }
    } shiftEnd{fShifting};

    // Two identities of the edited stage are kept: the row id to bring the cursor back to it, and
    // the history id to leave it out of the later stages.
    const qint64 edited = stages.RowId().value_or(0);
    const int32_t editedID = Int(stages, kGrowthStageHistoryID);
    BeginEdit(stages);
    const int32_t noted = Int(stages, kDaysFromPlanting);
    if (aFromDays)
        Put(stages, kTargetDate, Moved(stages.FieldValue(kTargetDate), aDays));
    else
        Put(stages, kDaysFromPlanting, noted + aDays);

    // The edited stage and the later ones are written whole or not at all.
    std::optional<TDbTransaction> move(std::in_place, Store().Database());
    try {
        // The edited stage goes first, so an entry BeforePost refuses stops the move before any
        // other stage is touched.
        stages.Post();
    } catch (const ECropSetupRefused&) {
        // The stage stays in edit for the user to put right.
        dsGrowthStagesHistory.DataSetChanged();
        throw;
    } catch (const std::exception&) {
        // Any other failure gives up the user's entry too, and the grid goes back to the stored
        // values.
        move.reset();
        ShowStoredStages(edited);
        throw;
    }
    try {
        // The rows to move are gathered before any is changed. A move alters the days the index
        // sorts by, so a row could change its place in a walk that was still under way.
        std::vector<qint64> later;
        const std::unique_ptr<IDbDataSet> rows = stages.CreateReader();
        // The edited stage is left out by id because its days are already changed: moved from 20
        // to 23 by its date, it would count as later than 20 and be moved twice.
        for (rows->First(); !rows->Eof(); rows->Next())
            if (Int(*rows, kGrowthStageHistoryID) != editedID && Flag(*rows, kActive) &&
                Int(*rows, kDaysFromPlanting) > noted)
                later.push_back(rows->RowId().value_or(0));
        for (const qint64 row : later) {
            stages.GotoBookmark(TDbBookmark{row});
            stages.Edit();
            Put(stages, kDaysFromPlanting, Int(stages, kDaysFromPlanting) + aDays);
            Put(stages, kTargetDate, Moved(stages.FieldValue(kTargetDate), aDays));
            // Each post runs BeforePost again. A stage that would land below day 1 is refused, and
            // the whole move is undone with it, the edited stage included.
            stages.Post();
        }
        move->Commit();
    } catch (const std::exception&) {
        move.reset();
        ShowStoredStages(edited);
        throw;
    }
    // The loop leaves the cursor on the last stage moved, so it is brought back to the one the
    // user was editing.
    stages.GotoBookmark(TDbBookmark{edited});
    dsGrowthStagesHistory.DataSetChanged();
}

// Call this once the failed move's transaction has ended. The pending edit is cancelled before the
// refresh, and the cursor returns to the given row only if that row still exists.
void TfrmGrowthStagesHistory::ShowStoredStages(qint64 aRowId)
{
    TMvTable& stages = tblGrowthStagesHistory;
    if (Editing(stages))
        stages.Cancel();
    stages.Refresh();
    if (stages.BookmarkValid(TDbBookmark{aRowId}))
        stages.GotoBookmark(TDbBookmark{aRowId});
    dsGrowthStagesHistory.DataSetChanged();
}

// Both checks run before anything is shown, so a stage with two faults gives one message with two
// lines. The smallest day count accepted is 1.
void TfrmGrowthStagesHistory::BeforePost()
{
    TMvTable& stages = tblGrowthStagesHistory;
    QStringList messages;
    if (Int(stages, kDaysFromPlanting) < 1)
        messages << QStringLiteral("Days From Planting values must be greater than zero");
    const QVariant date = stages.FieldValue(kTargetDate);
    // 30 December 1899 and earlier count as blank; 31 December 1899 is the first date that passes.
    if (date.isNull() || date.toDateTime().date() <= kNoDate)
        messages << QStringLiteral("Date values cannot be blank");
    if (messages.isEmpty())
        return;
    const QString text = messages.join(u'\r');
    ShowMsg(text);
    // The message alone would let the post go on; the exception is what stops it.
    throw ECropSetupRefused(text);
}

// --- save and cancel -----------------------------------------------------------------------------

void TfrmGrowthStagesHistory::EndTransaction(bool aCommit)
{
    // A transaction found open by InitActivity belongs to whoever began it, and is neither
    // committed nor rolled back here.
    if (!fOwnTransaction)
        return;
    // Cleared before the commit or rollback, so a second call does nothing.
    fOwnTransaction = false;
    TDbDatabase& db = Store().Database();
    if (!db.InTransaction())
        return;
    if (aCommit)
        db.Commit();
    else
        db.Rollback();
}

bool TfrmGrowthStagesHistory::SaveActivityDetails()
{
    TMvTable& stages = tblGrowthStagesHistory;
    // A failed post is reported here and not thrown on. Whether it worked is read from the table's
    // state: if the row is still in edit, the method returns False with the transaction open, and
    // the user can correct the entry or cancel.
    if (Editing(stages)) {
        try {
            dsGrowthStagesHistory.Post();
        } catch (const std::exception& e) {
            ReportCropSetupError(e);
        }
    }
    if (Editing(stages))
        return false;
    EndTransaction(true);
    // The store's copy of the stages takes the dates as now stored.
    TdmCropActivity& store = Store();
    // The reload comes after the commit and before the default form is shown, so that form finds
    // the new dates in the store.
    store.ReloadMemTable(store.tblGrowthStagesHistory, store.tblGrowthStagesHistoryDB, false);
    Main().ShowDefaultActivityForm(false, 0);
    return true;
}

void TfrmGrowthStagesHistory::CancelActivityDetails()
{
    TfrmCropActivityBase::CancelActivityDetails();
    TMvTable& stages = tblGrowthStagesHistory;
    // The pending edit is dropped before the rollback, so no row is left in edit when the
    // transaction ends.
    if (Editing(stages))
        stages.Cancel();
    EndTransaction(false);
    // This is the store's in-memory table, which has the same name as the form's own; only an edit
    // pending on it is dropped.
    TMvMemTable& stored = Store().tblGrowthStagesHistory;
    if (Editing(stored))
        stored.Cancel();
}

void TfrmGrowthStagesHistory::btnSaveClick()
{
    // The result needs no handling: on success the default form is already shown, and on failure
    // this form stays up.
    SaveActivityDetails();
}

void TfrmGrowthStagesHistory::btnCancelClick()
{
    CancelActivityDetails();
    // CancelActivityDetails does not change forms itself, unlike SaveActivityDetails, so the
    // button does it.
    Main().ShowDefaultActivityForm(false, 0);
}
