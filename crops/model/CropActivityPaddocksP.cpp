// The paddocks and seasons of the activity being edited: paddock rows that follow the location
// tree's ticks, the seasons the first ticked paddock gives, the questions the trees and the
// season forms ask, yield rows per produce item and growth-stage targets.

#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/model/CropLookupsD.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvTreeView.h"

#include <QDateTime>

namespace {

const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kPaddockID = QStringLiteral("PaddockID");
const QString kPadActHistID = QStringLiteral("PadActHistID");
const QString kYieldTypeID = QStringLiteral("YieldTypeID");
// These two flags steer what an untick does. _NewRecord marks a row added from a paddock tick,
// which can simply be deleted; _OrphanRecord marks a stored row whose paddock was unticked, which
// has to stay until the save.
const QString kNewRecord = QStringLiteral("_NewRecord");
const QString kOrphanRecord = QStringLiteral("_OrphanRecord");

// A child of the node is an open location.
bool HasOpenChild(const TMvTreeNode* aNode)
{
    if (!aNode)
        return false;
    for (int i = 0; i < aNode->ChildCount(); ++i) {
        const TCropNavTreeNode* data = CropNodeData(*aNode->Child(i));
        // A child without node data does not count as open, and one open child is enough to end
        // the search.
        if (data && !data->Inactive)
            return true;
    }
    return false;
}

// A paddock without open sub-paddocks, or a sub-paddock.
bool IsTickablePaddock(const TMvTreeNode& aNode)
{
    // A level 1 paddock whose two sub-paddocks are both inactive can be ticked itself; once one of
    // them is open, only the level 2 nodes stand for it.
    return (aNode.Level() == 1 && !HasOpenChild(&aNode)) || aNode.Level() == 2;
}

// Moves to the first row of the table's view whose field holds the value.
bool LocateRow(TMvMemTable& aTable, const QString& aField, const QVariant& aValue)
{
    // Moves the table's real cursor. After true it stays on the row found, which callers go on to
    // read, edit or delete; after false it is left at the end, so the earlier position is lost
    // either way.
    for (aTable.First(); !aTable.Eof(); aTable.Next())
        if (aTable.FieldValue(aField) == aValue)
            return true;
    return false;
}

bool Editing(const IDbDataSet& aTable)
{
    return aTable.State() == TDbDataSetState::dsEdit || aTable.State() == TDbDataSetState::dsInsert;
}

} // namespace

// --- crop signals --------------------------------------------------------------------------------

void TActivityHistoryController::Announce(const QString& aKey, const QString& aText,
                                          TMvTreeNode* aNode, int32_t aUserInfo)
{
    // Without a node the signal carries an empty pointer, so a receiver has to test the object
    // before using it.
    fSignals.ChangeForKey(aKey, aText, aUserInfo,
                          aNode ? std::make_shared<TCropTreeNodeSignal>(aNode) : TObjectPtr());
}

// The calculations run before the announcement, so a receiver of fTCTCS that reads the activity
// finds them done. The original key travels as the signal's text; aText itself goes no further
// than HandleActivitySignal.
void TActivityHistoryController::SendActivitySignal(const QString& aKey, const QString& aText,
                                                    TMvTreeNode* aNode, int32_t aUserInfo)
{
    HandleActivitySignal(aKey, aNode, aUserInfo, aText);
    Announce(QStringLiteral("fTCTCS"), aKey, aNode, aUserInfo);
}

void TActivityHistoryController::HandleActivitySignal(const QString& aKey, TMvTreeNode* aNode,
                                                      int32_t aUserInfo, const QString& aText)
{
    // Outside an edit or insert there is no open activity record for the calculations to change,
    // so signals are dropped here, including those that would be announced again below.
    if (!Editing(fStore.tblActivityHistory))
        return;
    // The controller fills in the calculations, and calling an empty std::function throws, so an
    // unset one is passed over.
    const auto run = [](const std::function<void()>& aCalculation) {
        if (aCalculation)
            aCalculation();
    };
    const TdmCropActivity::TCalculations& calculations = fStore.Calculations();
    if (aKey == QLatin1String("fTreeview_CheckboxToggled")) {
        if (fIgnoreTreeSignals || !aNode)
            return;
        // A value of 1 changes the row of this one node, while -1 leaves the rows alone,
        // recalculates the areas and passes the toggle on as cCTB. fSkipPaddockToggles holds back
        // only the first of these; fIgnoreTreeSignals stops both.
        if (aUserInfo == 1 && !fSkipPaddockToggles) {
            TogglePaddock(aNode);
        } else if (aUserInfo == -1) {
            run(calculations.ActivityArea);
            Announce(QStringLiteral("cCTB"), aText, aNode, -1);
        }
    } else if (aKey == QLatin1String("fCAMachineryCost_Close")) {
        run(calculations.MachineryCosts);
    } else if (aKey == QLatin1String("fCLabourActivityCost_Close")) {
        run(calculations.LabourCosts);
    } else if (aKey == QLatin1String("fCProduct_Change")) {
        run(calculations.ProductCost);
    } else if (aKey == QLatin1String("fCActivityAreaAdjustments_Close")) {
        // Recalculated first, so that forms answering the repeated signal read the new areas.
        run(calculations.ActivityArea);
        Announce(aKey, aText, aNode, aUserInfo);
    }
}

// --- paddock rows --------------------------------------------------------------------------------

void TActivityHistoryController::TogglePaddock(TMvTreeNode* aNode)
{
    if (!aNode || !IsTickablePaddock(*aNode))
        return;
    TPaddockKeys keys;
    TMvTable& paddocks = fStore.tblPaddock;
    // The node keeps its paddock ID as text in StringData1. The keys are taken from the paddock
    // record rather than the tree, and the parent is filled in for a sub-paddock only.
    if (paddocks.FindKey({aNode->StringData1.toInt()})) {
        keys.PropertyID = paddocks.FieldValue(QStringLiteral("PropertyID")).toInt();
        keys.PaddockID = paddocks.FieldValue(kPaddockID).toInt();
        if (aNode->Level() == 2)
            keys.ParentPaddockID = paddocks.FieldValue(QStringLiteral("ParentPaddockID")).toInt();
    }
    // The node already has its new state when this runs, so the rows follow the tick rather than
    // flipping whatever they held before. That is also what lets RebuildPaddocksFromTree call this
    // for nodes that are already ticked.
    if (aNode->Checked())
        PaddockTicked(keys);
    else
        PaddockUnticked(keys);
}

void TActivityHistoryController::PaddockTicked(const TPaddockKeys& aKeys)
{
    TMvMemTable& rows = fStore.tblPadActHist;
    const TDbDataSetState state = fStore.tblActivityHistory.State();
    if (state == TDbDataSetState::dsInsert) {
        AddPaddockRow(aKeys);
    } else if (state == TDbDataSetState::dsEdit) {
        // The order of the two tests matters: LocateRow puts the cursor on the paddock's row, and
        // only then does the flag belong to that paddock. Clearing the flag keeps the stored row
        // with its key and areas instead of starting it again from the paddock record.
        if (LocateRow(rows, kPaddockID, aKeys.PaddockID) &&
            rows.FieldValue(kOrphanRecord).toBool()) {
            // A stored paddock unticked in this edit is back.
            rows.Edit();
            rows.SetFieldValue(kOrphanRecord, false);
            rows.Post();
        } else {
            AddPaddockRow(aKeys);
        }
    }
    // The paddock is looked up once more because AddPaddockYieldRows works on the current paddock
    // row. The lookup also fails when AddPaddockRow found no such paddock, and then no produce
    // rows are made.
    if (fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityTypeID")).toInt() ==
            CropActivityType::Harvesting &&
        LocateRow(rows, kPaddockID, aKeys.PaddockID))
        AddPaddockYieldRows();
}

// Needs tblPadActHist to stand on the paddock's row. Walks the produce items and adds the missing
// combinations: with items 1, 2 and 3 and a row already there for 2, it appends 1 and 3.
void TActivityHistoryController::AddPaddockYieldRows()
{
    TMvMemTable& yields = fStore.tblPaddockYield;
    const QVariant paddockRow = fStore.tblPadActHist.FieldValue(kPadActHistID);
    const int rowField = yields.FieldIndex(kPadActHistID);
    const int typeField = yields.FieldIndex(kYieldTypeID);
    TMvTable& produce = fStore.tblYieldType;
    for (produce.First(); !produce.Eof(); produce.Next()) {
        const QVariant yieldType = produce.FieldValue(kYieldTypeID);
        // A paddock row restored or ticked again keeps the produce rows it has.
        bool present = false;
        // Goes through the stored records by number instead of moving the table's cursor. Records
        // marked deleted are still among them and must not count, or a paddock ticked again after
        // its produce rows were deleted would get none.
        for (int r = 0; r < yields.StoredCount() && !present; ++r)
            present = yields.Status(r) != TUpdateStatus::usDeleted &&
                      yields.Value(r, rowField) == paddockRow &&
                      yields.Value(r, typeField) == yieldType;
        if (present)
            continue;
        yields.Append();
        yields.SetFieldValue(kPadActHistID, paddockRow);
        yields.SetFieldValue(kYieldTypeID, yieldType);
        yields.Post();
    }
}

void TActivityHistoryController::DeletePaddockYieldRows(const QVariant& aPadActHistID)
{
    TMvMemTable& yields = fStore.tblPaddockYield;
    const bool filtered = yields.Filtered();
    // A produce item filter set by SetYieldTypeFilter would hide the paddock's other produce rows
    // from this loop and leave them behind. The filter is put back as it was afterwards.
    yields.SetFiltered(false);
    // Delete brings the next row under the cursor, so the loop steps on only when it keeps a row.
    // Stepping after a delete as well would skip the second of two neighbouring matches.
    for (yields.First(); !yields.Eof();) {
        if (yields.FieldValue(kPadActHistID) == aPadActHistID)
            yields.Delete();
        else
            yields.Next();
    }
    yields.SetFiltered(filtered);
}

void TActivityHistoryController::PaddockUnticked(const TPaddockKeys& aKeys)
{
    TMvMemTable& rows = fStore.tblPadActHist;
    const TDbDataSetState state = fStore.tblActivityHistory.State();
    if (state != TDbDataSetState::dsInsert && state != TDbDataSetState::dsEdit)
        return;
    if (!LocateRow(rows, kPaddockID, aKeys.PaddockID))
        return;
    // In an insert nothing is stored yet, so every unticked row is deleted. In an edit only rows
    // flagged _NewRecord are; a stored one is flagged as an orphan and keeps its produce rows, so
    // ticking it again restores it whole.
    if (state == TDbDataSetState::dsEdit && !rows.FieldValue(kNewRecord).toBool()) {
        // A stored paddock: split off when the activity is saved.
        rows.Edit();
        rows.SetFieldValue(kOrphanRecord, true);
        rows.Post();
        return;
    }
    // The produce rows of a paddock row that goes would be left naming no paddock.
    DeletePaddockYieldRows(rows.FieldValue(kPadActHistID));
    // Comes last because the produce rows are found through this row's PadActHistID, which can no
    // longer be read here once the row is gone.
    rows.Delete();
}

void TActivityHistoryController::AddPaddockRow(const TPaddockKeys& aKeys)
{
    TMvTable& paddocks = fStore.tblPaddock;
    // Also places tblPaddock on the record whose fields are copied below. An unknown paddock adds
    // no row.
    if (!paddocks.FindKey({aKeys.PaddockID}))
        return;
    TMvMemTable& rows = fStore.tblPadActHist;
    // A paddock has one row per activity, so a row that is already there is refilled instead of a
    // second one being appended.
    if (LocateRow(rows, kPaddockID, aKeys.PaddockID))
        rows.Edit();
    else
        rows.Append();
    rows.SetFieldValue(kNewRecord, true);
    rows.SetFieldValue(kOrphanRecord, false);
    for (const char* field :
         {"PropertyID", "PaddockID", "TotalArea", "TotalAreaUnitID", "ArableArea"})
        rows.SetFieldValue(QLatin1String(field), paddocks.FieldValue(QLatin1String(field)));
    // An empty crop area reads as 0 and falls back to the arable area: crop 0 and arable 42.5 give
    // 42.5, crop 40 and arable 42.5 give 40. Crop area and activity area both start from this
    // value.
    const double cropArea = paddocks.FieldValue(QStringLiteral("CropArea")).toDouble();
    const QVariant area =
        cropArea != 0 ? QVariant(cropArea) : paddocks.FieldValue(QStringLiteral("ArableArea"));
    rows.SetFieldValue(QStringLiteral("CropArea"), area);
    rows.SetFieldValue(QStringLiteral("ActivityArea"), area);
    rows.Post();
}

// Throws away the paddock rows and makes them again from the ticks. PaddockTicked adds rows only
// while the activity is in edit or insert, so the caller must have it in one of those states.
void TActivityHistoryController::RebuildPaddocksFromTree(TMvTreeView& aTree)
{
    TMvMemTable& rows = fStore.tblPadActHist;
    for (rows.First(); !rows.IsEmpty();)
        rows.Delete();
    aTree.BeginUpdate();
    // A destructor does the closing work so that the tree is released and the areas are
    // recalculated even when a toggle throws. The recalculation comes after the last row, once for
    // the whole tree.
    struct TDone
    {
        TMvTreeView& Tree;
        const std::function<void()>& Area;
        ~TDone()
        {
            Tree.EndUpdate();
            if (Area)
                Area();
        }
    } done{aTree, fStore.Calculations().ActivityArea};
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node)) {
        const TCropNavTreeNode* data = CropNodeData(*node);
        // A ticked node that is inactive, or a paddock whose open sub-paddocks stand for it, gives
        // no row.
        if (node->Checked() && !(data && data->Inactive) && IsTickablePaddock(*node))
            TogglePaddock(node);
    }
}

// From here on the rows count as stored: the next untick during an edit flags a row as an orphan
// instead of deleting it.
void TActivityHistoryController::ClearPaddockFlags()
{
    TMvMemTable& rows = fStore.tblPadActHist;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        rows.SetFieldValue(kNewRecord, false);
        rows.SetFieldValue(kOrphanRecord, false);
        rows.Post();
    }
}

// --- seasons -------------------------------------------------------------------------------------

void TActivityHistoryController::ChangeActivity(const std::function<void()>& aChange)
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    // A change made during an open edit joins it and is not posted here, so it stands or falls
    // with that edit. Otherwise the change gets an edit of its own, posted on success and
    // cancelled before the exception goes on.
    if (Editing(activity)) {
        aChange();
        return;
    }
    activity.Edit();
    try {
        aChange();
        activity.Post();
    } catch (...) {
        activity.Cancel();
        throw;
    }
}

// The season block has to be loaded before it is written. When the activity is not being edited
// the block still changes but the record does not.
void TActivityHistoryController::FirstPaddockTicked(int32_t aPaddockID)
{
    fSeasonsSet = true;
    LoadSeasonsForPaddock(aPaddockID);
    if (Editing(fStore.tblActivityHistory))
        WriteSeasonsToActivity();
    ShowSeasonSplitForPaddock(aPaddockID);
}

void TActivityHistoryController::LoadSeasonsForPaddock(int32_t aPaddockID)
{
    TMvTable& paddocks = fStore.tblPaddock;
    // An unknown paddock leaves the season block and the first paddock as they were.
    if (!paddocks.FindKey({aPaddockID}))
        return;
    fSeasonBlock.SeasonID = paddocks.FieldValue(QStringLiteral("Season1ID")).toInt();
    fSeasonBlock.SeasonPercent = paddocks.FieldValue(QStringLiteral("Season1Percent")).toDouble();
    fSeasonBlock.OwnerShare = paddocks.FieldValue(QStringLiteral("Season1OwnerShare")).toDouble();
    fSeasonBlock.OtherSeasonID = paddocks.FieldValue(QStringLiteral("Season2ID")).toInt();
    fSeasonBlock.OtherSeasonPercent =
        paddocks.FieldValue(QStringLiteral("Season2Percent")).toDouble();
    fSeasonBlock.OtherSeasonOwnerShare =
        paddocks.FieldValue(QStringLiteral("Season2OwnerShare")).toDouble();
    fFirstPaddock = aPaddockID;
    // Uses the season IDs just loaded, so it must follow them.
    fFirstPaddockPlantingType =
        GetPaddockPlantingType(aPaddockID, fSeasonBlock.SeasonID, fSeasonBlock.OtherSeasonID);
}

void TActivityHistoryController::WriteSeasonsToActivity()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    ChangeActivity([&] {
        activity.SetFieldValue(QStringLiteral("SeasonID"), fSeasonBlock.SeasonID);
        activity.SetFieldValue(QStringLiteral("SeasonPercent"), fSeasonBlock.SeasonPercent);
        activity.SetFieldValue(QStringLiteral("OwnerShare"), fSeasonBlock.OwnerShare);
        activity.SetFieldValue(QStringLiteral("OtherSeasonID"), fSeasonBlock.OtherSeasonID);
        activity.SetFieldValue(QStringLiteral("OtherSeasonPercent"),
                               fSeasonBlock.OtherSeasonPercent);
        activity.SetFieldValue(QStringLiteral("OtherSeasonOwnerShare"),
                               fSeasonBlock.OtherSeasonOwnerShare);
    });
    // Sent after the change is made, so that a receiver reads the new seasons from the activity.
    Announce(QStringLiteral("fCFirstPaddockTicked"), QString(), nullptr, -1);
}

void TActivityHistoryController::ShowSeasonSplitForPaddock(int32_t aPaddockID)
{
    if (fOpenForm && fOpenForm->IsOpenSeasonForm())
        fOpenForm->ShowSeasonsSplit(aPaddockID);
}

// The counterpart of LoadSeasonsForPaddock for an activity that already has its seasons: the
// shares and percentages come from the activity record, not from the paddock's present ones.
void TActivityHistoryController::LoadSeasonsFromActivity()
{
    TMvMemTable& activity = fStore.tblActivityHistory;
    fSeasonsSet = true;
    fSeasonBlock.SeasonID = activity.FieldValue(QStringLiteral("SeasonID")).toInt();
    fSeasonBlock.SeasonPercent = activity.FieldValue(QStringLiteral("SeasonPercent")).toDouble();
    fSeasonBlock.OwnerShare = activity.FieldValue(QStringLiteral("OwnerShare")).toDouble();
    fSeasonBlock.OtherSeasonID = activity.FieldValue(QStringLiteral("OtherSeasonID")).toInt();
    fSeasonBlock.OtherSeasonPercent =
        activity.FieldValue(QStringLiteral("OtherSeasonPercent")).toDouble();
    fSeasonBlock.OtherSeasonOwnerShare =
        activity.FieldValue(QStringLiteral("OtherSeasonOwnerShare")).toDouble();
    TMvMemTable& rows = fStore.tblPadActHist;
    rows.First();
    // Moves the paddock cursor to the first row; an activity without paddocks gets 0 as its first
    // paddock.
    fFirstPaddock = rows.IsEmpty() ? 0 : rows.FieldValue(kPaddockID).toInt();
    fFirstPaddockPlantingType =
        GetPaddockPlantingType(fFirstPaddock, fSeasonBlock.SeasonID, fSeasonBlock.OtherSeasonID);
}

bool TActivityHistoryController::SameSeasonsAsFirstPaddock(int32_t aPaddockID)
{
    TMvTable& paddocks = fStore.tblPaddock;
    if (!paddocks.FindKey({aPaddockID}))
        return false;
    const int first = paddocks.FieldValue(QStringLiteral("Season1ID")).toInt();
    const int second = paddocks.FieldValue(QStringLiteral("Season2ID")).toInt();
    // The order of the two seasons does not matter: a paddock with 5 and 9 matches a block with 9
    // and 5. An empty season reads as 0 and must be empty on both sides. Percentages and owner
    // shares are not compared.
    return (first == fSeasonBlock.SeasonID && second == fSeasonBlock.OtherSeasonID) ||
           (second == fSeasonBlock.SeasonID && first == fSeasonBlock.OtherSeasonID);
}

bool TActivityHistoryController::PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID)
{
    TMvTable& paddocks = fStore.tblPaddock;
    if (!paddocks.FindKey({aPaddockID}))
        return false;
    // An empty season field reads as 0, so asking for season 0 is true for a paddock with a free
    // season.
    return paddocks.FieldValue(QStringLiteral("Season1ID")).toInt() == aSeasonID ||
           paddocks.FieldValue(QStringLiteral("Season2ID")).toInt() == aSeasonID;
}

bool TActivityHistoryController::CanTickPaddock(int32_t aPaddockID)
{
    TMvTable& paddocks = fStore.tblPaddock;
    if (!paddocks.FindKey({aPaddockID}))
        return false;
    const QDateTime closed = paddocks.FieldValue(QStringLiteral("ClosedDate")).toDateTime();
    // A closing date still to come leaves the paddock open, as does having none.
    const bool open = !closed.isValid() || closed > QDateTime::currentDateTime();
    if (open && paddocks.FieldValue(QStringLiteral("Season1ID")).toInt() == 0 &&
        paddocks.FieldValue(QStringLiteral("Season2ID")).toInt() == 0)
        return true;
    // A paddock that is closed or already has a season can be ticked only in the open season form,
    // during an edit, and only if it is stored with that activity, so that a paddock unticked by
    // mistake can be put back.
    if (!fOpenForm || !fOpenForm->IsOpenSeasonForm() || fOpenForm->DataState() != cadsEdit ||
        !fStore.PaddockInActivity(aPaddockID))
        return false;
    // Once the season was changed in this edit, a paddock held by a planting or harvest of the
    // activity's season stays barred. The query runs only in that case.
    return !fOpenForm->SeasonChanged() || !fStore.SeasonChangeCheck(aPaddockID);
}

bool TActivityHistoryController::CheckSeasonOwnerShares()
{
    const TCropSeasonBlock& b = fSeasonBlock;
    // Passes without a question when at most one season is set and its owner share is 100: season
    // 5 at 100 with no other passes, season 5 at 60 asks. Two seasons always ask, even at 100
    // each.
    if ((b.SeasonID < 1 || b.OtherSeasonID < 1) && (b.SeasonID < 1 || b.OwnerShare == 100) &&
        (b.OtherSeasonID < 1 || b.OtherSeasonOwnerShare == 100))
        return true;
    // With no question handler set the answer is no.
    return fAskOwnerShares && fAskOwnerShares();
}

int32_t TActivityHistoryController::GetPaddockPlantingType(int32_t aPaddockID, int32_t aSeasonID,
                                                           int32_t aOtherSeasonID)
{
    const int32_t type = fStore.LatestPlantingType(aPaddockID, aSeasonID);
    // The other season is consulted only when the first has no planting, so a planting in the
    // first season wins even if the other has a later one.
    if (type == ptUndefined && aOtherSeasonID > 0)
        return fStore.LatestPlantingType(aPaddockID, aOtherSeasonID);
    return type;
}

void TActivityHistoryController::GenerateGrowthStages(int32_t aActivityHistoryID)
{
    TdmCropLookups lookups(&fStore.Database());
    // The planting date below is read from the current activity record, so the cursor must be on
    // this activity; LocateActivity moves it only when it is elsewhere.
    if (fStore.tblActivityHistory.FieldValue(kActivityHistoryID).toInt() != aActivityHistoryID &&
        !LocateActivity(aActivityHistoryID))
        return;
    const QDateTime planted =
        fStore.tblActivityHistory.FieldValue(QStringLiteral("ActivityDate")).toDateTime();
    {
        TDbTransaction transaction(fStore.Database());
        TMvTable& products = lookups.tblProductHistory;
        products.SetIndexFieldNames(kActivityHistoryID);
        products.SetRange({aActivityHistoryID}, {aActivityHistoryID});
        TMvTable& stages = lookups.tblVarGroStg;
        stages.SetIndexFieldNames(QStringLiteral("VarietyID"));
        TMvTable& history = lookups.tblGrowthStagesHistory;
        for (products.First(); !products.Eof(); products.Next()) {
            // Products without a variety read as 0 and are skipped. A variety without growth
            // stages is skipped as well, before the delete, so it does not wipe the stages already
            // there.
            const int variety = products.FieldValue(QStringLiteral("CropVarietyID")).toInt();
            if (variety == 0)
                continue;
            stages.SetRange({variety}, {variety});
            if (stages.IsEmpty())
                continue;
            // A later product's variety replaces the stages of an earlier one.
            history.SetIndexFieldNames(kActivityHistoryID);
            // Limits the delete loop, which runs until the table looks empty, to this activity;
            // without the range it would empty the whole table.
            history.SetRange({aActivityHistoryID}, {aActivityHistoryID});
            try {
                for (history.First(); !history.IsEmpty();)
                    history.Delete();
            } catch (...) {
                history.CancelRange();
                throw;
            }
            // Lifted before the new rows go in, so that the table is not left showing a single
            // activity when it is reloaded into memory at the end.
            history.CancelRange();
            for (stages.First(); !stages.Eof(); stages.Next()) {
                if (!stages.FieldValue(QStringLiteral("Active")).toBool())
                    continue;
                // Whole days are stored and used for the target date, so the two agree: 7.5 days
                // rounds to 8, and a planting on 1 March gives 9 March.
                const int days =
                    qRound(stages.FieldValue(QStringLiteral("DaysfromPlanting")).toDouble());
                history.Append();
                history.SetFieldValue(kActivityHistoryID, aActivityHistoryID);
                history.SetFieldValue(QStringLiteral("VarietyID"), variety);
                history.SetFieldValue(QStringLiteral("GrowthStageID"),
                                      stages.FieldValue(QStringLiteral("GrowthStageID")));
                history.SetFieldValue(QStringLiteral("DaysFromPlanting"), days);
                history.SetFieldValue(QStringLiteral("Active"), true);
                history.SetFieldValue(QStringLiteral("TargetDate"), planted.addDays(days));
                history.Post();
            }
        }
        transaction.Commit();
    }
    // The rows were written past the memory table, so it is read again, which drops unsaved
    // growth-stage changes in it. The last argument is false because lookups ends with this method
    // and the delta handler must not be left writing to its table.
    fStore.ReloadMemTable(fStore.tblGrowthStagesHistory, lookups.tblGrowthStagesHistory, false);
}

// --- the store's paddock and season questions ----------------------------------------------------

int32_t TdmCropActivity::UseSingleSeason(int32_t& aCropType)
{
    // Before a first paddock has set the seasons, aCropType is left untouched, so callers have to
    // test the result first.
    if (!fController->SeasonsSet())
        return -1;
    const int32_t season = fController->SeasonBlock().SeasonID;
    fController->ChangeActivity([&] {
        // A block of season 5 at 60 and season 9 at 40 becomes season 5 at 100 with an empty
        // second season. Only the activity record changes; the controller's season block keeps the
        // split.
        tblActivityHistory.SetFieldValue(QStringLiteral("SeasonPercent"), 100);
        tblActivityHistory.SetFieldValue(QStringLiteral("OtherSeasonPercent"), 0);
        tblActivityHistory.SetFieldValue(QStringLiteral("SeasonID"), season);
        tblActivityHistory.SetFieldValue(QStringLiteral("OtherSeasonID"), QVariant());
    });
    aCropType = tblCropSeasonsTv.FindKey({season})
                    ? tblCropSeasonsTv.FieldValue(QStringLiteral("CropTypeID")).toInt()
                    : -1;
    return season;
}

bool TdmCropActivity::PaddockInActivity(int32_t aPaddockID)
{
    qryPaddockInAct.Close();
    qryPaddockInAct.SetParam(QStringLiteral("ActHistID"),
                             tblActivityHistory.FieldValue(kActivityHistoryID));
    qryPaddockInAct.SetParam(QStringLiteral("PaddockID"), aPaddockID);
    qryPaddockInAct.Open();
    const bool found = !qryPaddockInAct.IsEmpty();
    qryPaddockInAct.Close();
    return found;
}

bool TdmCropActivity::SeasonChangeCheck(int32_t aPaddockID)
{
    qrySeasonChangeCheck.Close();
    // Only the activity's first season is passed on; its other season plays no part in the answer.
    qrySeasonChangeCheck.SetParam(QStringLiteral("SeasonID"),
                                  tblActivityHistory.FieldValue(QStringLiteral("SeasonID")));
    qrySeasonChangeCheck.SetParam(QStringLiteral("PaddockID"), aPaddockID);
    qrySeasonChangeCheck.Open();
    const bool found = !qrySeasonChangeCheck.IsEmpty();
    qrySeasonChangeCheck.Close();
    return found;
}

std::vector<TCropTickedNode> TdmCropActivity::ActivityPaddockList(int32_t aActivityHistoryID)
{
    std::vector<TCropTickedNode> paddocks;
    qryActivityPaddocksList.Close();
    qryActivityPaddocksList.SetParam(QStringLiteral("ActHistID"), aActivityHistoryID);
    qryActivityPaddocksList.Open();
    for (qryActivityPaddocksList.First(); !qryActivityPaddocksList.Eof();
         qryActivityPaddocksList.Next()) {
        TCropTickedNode paddock;
        // Only the paddock ID is filled in; the other members keep their defaults.
        paddock.fPaddockID = qryActivityPaddocksList.FieldByName(kPaddockID).AsInteger();
        paddocks.push_back(paddock);
    }
    qryActivityPaddocksList.Close();
    return paddocks;
}

int32_t TdmCropActivity::LatestPlantingType(int32_t aPaddockID, int32_t aSeasonID)
{
    qryPaddockPlanting.Close();
    qryPaddockPlanting.SetParam(QStringLiteral("SeasonID"), aSeasonID);
    qryPaddockPlanting.SetParam(QStringLiteral("PaddockID"), aPaddockID);
    qryPaddockPlanting.Open();
    int32_t type = ptUndefined;
    if (!qryPaddockPlanting.IsEmpty()) {
        // Takes the last row as the latest planting, so it depends on the order in which the query
        // returns them.
        qryPaddockPlanting.Last();
        type = qryPaddockPlanting.FieldByName(QStringLiteral("ActivitySubTypeID")).AsInteger();
    }
    qryPaddockPlanting.Close();
    return type;
}

void TdmCropActivity::ResetYieldRows(int32_t aYieldTypeID, bool aRebuild)
{
    // The delete loops below see only the rows in view, so a filter left on would spare the rows
    // of every other produce item.
    SetYieldTypeFilter(0);
    // Sets the wanted filter on the way out, also after an exception. It is declared before the
    // controls guard and therefore runs after it, when the paddock-yield controls are enabled
    // again.
    struct TLimit
    {
        TdmCropActivity& Store;
        int32_t YieldTypeID;
        ~TLimit()
        {
            if (YieldTypeID > 0)
                Store.SetYieldTypeFilter(YieldTypeID);
        }
    } limit{*this, aYieldTypeID};
    // Without a rebuild the activity's own yield rows keep their values; the paddock-yield rows
    // below are made anew in both cases.
    if (aRebuild) {
        for (tblYieldHistory.First(); !tblYieldHistory.IsEmpty();)
            tblYieldHistory.Delete();
        for (tblYieldType.First(); !tblYieldType.Eof(); tblYieldType.Next()) {
            tblYieldHistory.Append();
            tblYieldHistory.SetFieldValue(kYieldTypeID, tblYieldType.FieldValue(kYieldTypeID));
            tblYieldHistory.Post();
        }
    }
    tblPaddockYield.DisableControls();
    struct TControls
    {
        TMvMemTable& Table;
        ~TControls() { Table.EnableControls(); }
    } controls{tblPaddockYield};
    for (tblPaddockYield.First(); !tblPaddockYield.IsEmpty();)
        tblPaddockYield.Delete();
    // Every paddock row is paired with every produce item: 3 paddocks and 2 items give 6 rows. The
    // inner First starts the items again for each paddock.
    for (tblPadActHist.First(); !tblPadActHist.Eof(); tblPadActHist.Next())
        for (tblYieldType.First(); !tblYieldType.Eof(); tblYieldType.Next()) {
            tblPaddockYield.Append();
            tblPaddockYield.SetFieldValue(kPadActHistID, tblPadActHist.FieldValue(kPadActHistID));
            tblPaddockYield.SetFieldValue(kYieldTypeID, tblYieldType.FieldValue(kYieldTypeID));
            tblPaddockYield.Post();
        }
}

void TdmCropActivity::SetYieldTypeFilter(int32_t aYieldTypeID)
{
    for (TMvMemTable* table : {&tblYieldHistory, &tblPaddockYield}) {
        // The expression is cleared along with the switch, so turning filtering on again later
        // cannot bring an old produce item back.
        if (aYieldTypeID < 1) {
            table->SetFiltered(false);
            table->SetFilter(QString());
            continue;
        }
        table->DisableControls();
        // Filtering is off while the expression changes and the controls are held, so bound
        // controls do not show the rows in between. For item 4 the expression is YieldTypeID=4.
        table->SetFiltered(false);
        table->SetFilter(QStringLiteral("YieldTypeID=%1").arg(aYieldTypeID));
        table->SetFiltered(true);
        table->EnableControls();
    }
}
