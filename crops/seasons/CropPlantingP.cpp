/*
 * Applies the rules of a planting from its start to its save or delete, and works out the crop
 * areas that a season's plantings leave. New or Edit sets the state the checks read, Save writes
 * the planting type to the paddock rows and notes what changed, and DoAfterSave recalculates if
 * something did. Deleting is split likewise: Delete gathers the paddocks while their rows exist,
 * and DoAfterDelete recalculates from the last planting that remains. The recalculation loads
 * plantings in date order, walks them with a running area per paddock and stores the results in a
 * transaction. A separate calculator adds up crop areas per season and paddock from a memory
 * table.
 */
#include "crops/seasons/CropPlantingP.h"

#include "core/signals/mvSignalClient.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvTreeView.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"

#include <map>

namespace {

// Both the key ApplyPlantingTypeAreas sends and the key the constructor listens for, so the two
// uses have to stay the same string.
const QString kAreasChanged = QStringLiteral("fCActivityAreaAdjustments_Close");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kActivityDate = QStringLiteral("ActivityDate");
const QString kActivitySubTypeID = QStringLiteral("ActivitySubTypeID");
const QString kPaddockID = QStringLiteral("PaddockID");
const QString kActivityArea = QStringLiteral("ActivityArea");
// Slack for ValidCropAreas: on a paddock of 10.00 a crop area of 10.005 passes and 10.02 does not.
constexpr double kAreaTolerance = 0.01;

// The types the crop-area walk loads. ptUndefined is left out, so a row without a decided type
// neither changes an area nor counts as a later planting.
const TPlantingTypesSet kPlantedTypes{ptLegacy, ptInitialPlant, ptFullReplant, ptPartialReplant,
                                      ptAdditionalPlant};
const TPlantingTypesSet kInitialType{ptInitialPlant};
// An additional planting counts as a replant here, as it does in IsReplant; the two lists have to
// agree for the date check to cover the same types.
const TPlantingTypesSet kReplantTypes{ptFullReplant, ptPartialReplant, ptAdditionalPlant};

bool IsReplant(int32_t aType)
{
    return aType == ptFullReplant || aType == ptPartialReplant || aType == ptAdditionalPlant;
}

// ptLegacy, or ptInitialPlant and the types after it.
bool IsPlanted(int32_t aType)
{
    // Relies on the order of the enumerators: a type with a value above ptInitialPlant counts as
    // planted without being named here.
    return aType == ptLegacy || aType >= ptInitialPlant;
}

QString PlantingTypeCaption(TPlantingTypes aType)
{
    switch (aType) {
    case ptLegacy:
        return QStringLiteral("Legacy");
    case ptUndefined:
        return QStringLiteral("Undefined");
    case ptInitialPlant:
        return QStringLiteral("Initial Planting");
    case ptFullReplant:
        return QStringLiteral("Full Re-plant");
    case ptPartialReplant:
        return QStringLiteral("Partial Re-plant");
    case ptAdditionalPlant:
        return QStringLiteral("Additional");
    }
    // Reached for a value outside the cases above, such as an unknown number cast to the enum; the
    // caption is then empty.
    return {};
}

// The upgrade of older sets of books recomputes crop areas on its own database, with no store.
class TCropAreaUpdater : public ICropAreaUpdater
{
public:
    void UpdateAllPaddocksCropArea(TMvDataBase& aDatabase) override
    {
        // With a null store the constructor takes the given database and creates no signal client.
        // Methods that go through Store() would throw on this object.
        TPlantingActivity planting(nullptr, &aDatabase);
        planting.UpdateAllPaddocksCropArea();
    }
};

} // namespace

double CalculateCropArea(int32_t aPlantingType, double aPreviousCropArea, double aActivityArea)
{
    // With a previous area of 8 and an activity area of 3, a full replant gives 3, an additional
    // planting 11 and a partial replant 8, since it falls to the default and leaves the area as it
    // was.
    switch (aPlantingType) {
    case ptLegacy:
    case ptInitialPlant:
    case ptFullReplant:
        return aActivityArea;
    case ptAdditionalPlant:
        return aPreviousCropArea + aActivityArea;
    default:
        return aPreviousCropArea;
    }
}

TPlantingActivity::TPlantingActivity(TdmCropActivity* aStore, TDbDatabase* aDatabase)
    : fStore(aStore)
    , fPlantingActivityD(
          std::make_unique<TPlantingActivityD>(aStore ? &aStore->Database() : aDatabase, aStore))
{
    // Without a store there are no edited areas to hear about, so fSigClient stays null and the
    // destructor has to test for it.
    if (!fStore)
        return;
    fSigClient = std::make_unique<TNewSignalClient>();
    fSigClient->RegisterKey(kAreasChanged);
    // The handler captures this. The client is owned by this object and the class can't be copied,
    // so the captured pointer stays right for as long as the client lives.
    fSigClient->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey, const QString&,
                                         int32_t,
                                         const TObjectPtr&) { SigClientSignalChange(aKey); });
}

TPlantingActivity::~TPlantingActivity()
{
    if (fSigClient)
        fSigClient->UnRegisterKey(kAreasChanged);
}

TdmCropActivity& TPlantingActivity::Store() const
{
    // Turns a call that needs the memory tables into an exception instead of a null dereference.
    // RecalculateCropAreas gets by without a store only when it is given its paddocks.
    if (!fStore)
        throw EMvException(QStringLiteral("The planting rules need the activity store"));
    return *fStore;
}

void TPlantingActivity::SigClientSignalChange(const QString& aKey)
{
    // The flag is raised here and lowered in New and Edit, so those have to run before areas are
    // changed; DoAfterSave reads it.
    if (aKey == kAreasChanged)
        fActivityAreaChanged = true;
}

QDateTime TPlantingActivity::ActivityRowDate() const
{
    // Reads the current row of the history table, so the result follows that table's cursor.
    return Store().tblActivityHistory.FieldValue(kActivityDate).toDateTime();
}

int32_t TPlantingActivity::ActivityRowID() const
{
    return Store().tblActivityHistory.FieldValue(kActivityHistoryID).toInt();
}

void TPlantingActivity::LoadPlantingTypes(const TOnGetPlantingType& aOnGet)
{
    for (const TPlantingTypes type : {ptFullReplant, ptPartialReplant, ptAdditionalPlant}) {
        // The items live on the heap, so a reference handed to the callback stays valid while the
        // vector grows. Their order gives the index the two index methods use: full 0, partial 1,
        // additional 2.
        fPlantingTypesList.push_back(
            std::make_unique<TCropPlantingTypeItem>(type, PlantingTypeCaption(type)));
        if (aOnGet)
            aOnGet(*fPlantingTypesList.back());
    }
}

int TPlantingActivity::PlantingTypeIndex() const
{
    for (size_t i = 0; i < fPlantingTypesList.size(); ++i)
        if (fPlantingTypesList[i]->PlantingType() == fPlantingTypes)
            return int(i);
    // Types that are not offered in the list, such as ptInitialPlant and ptUndefined, have no
    // index.
    return -1;
}

void TPlantingActivity::SetPlantingTypeIndex(int aIndex)
{
    // An index of -1, meaning no choice, leaves both the type and the areas alone.
    if (aIndex < 0 || aIndex >= int(fPlantingTypesList.size()))
        return;
    fPlantingTypes = fPlantingTypesList[size_t(aIndex)]->PlantingType();
    // Choosing a type replaces the activity areas already in the paddock rows with that type's
    // defaults.
    ApplyPlantingTypeAreas(fPlantingTypes);
}

int32_t TPlantingActivity::FirstPaddockPlantingType() const
{
    return Store().Controller().FirstPaddockPlantingType();
}

void TPlantingActivity::New(int32_t aSeasonID)
{
    fActivityState = cadsNew;
    fActivityDateChanged = fActivityAreaChanged = fPlantingTypeChanged = false;
    fActivityDate = QDateTime();
    fSeasonID = aSeasonID;
    fPlantingTypes = ptUndefined;
    TMvMemTable& paddocks = Store().tblPadActHist;
    if (paddocks.IsEmpty())
        return;
    paddocks.First();
    // The first paddock stands for the whole planting here; the other rows are not looked at.
    const int32_t latest =
        Store().LatestPlantingType(paddocks.FieldValue(kPaddockID).toInt(), fSeasonID);
    // A paddock not yet planted, or with a legacy planting last, gets an initial planting.
    // Otherwise the type stays ptUndefined, which ValidPlantingType reports until a replant type
    // is chosen.
    if (latest == ptLegacy || latest == ptUndefined)
        fPlantingTypes = ptInitialPlant;
}

void TPlantingActivity::Edit()
{
    fActivityState = cadsEdit;
    fActivityDateChanged = fActivityAreaChanged = fPlantingTypeChanged = false;
    // Keeps the date from before the edit, which Save compares with the row's date to see whether
    // it moved.
    fActivityDate = ActivityRowDate();
    fSeasonID = Store().tblActivityHistory.FieldValue(QStringLiteral("SeasonID")).toInt();
    TMvMemTable& paddocks = Store().tblPadActHist;
    paddocks.First();
    // One row is enough, because Save writes the same type to all rows of a planting.
    fPlantingTypes = paddocks.IsEmpty()
                         ? ptUndefined
                         : TPlantingTypes(paddocks.FieldValue(kActivitySubTypeID).toInt());
}

bool TPlantingActivity::PlantingTypesVisible()
{
    switch (fActivityState) {
    case cadsNew: {
        TMvMemTable& paddocks = Store().tblPadActHist;
        if (paddocks.IsEmpty())
            return false;
        paddocks.First();
        // Decided by the same first paddock as in New: the choice of a replant type is offered
        // once that paddock has a planting to replant.
        return Store().LatestPlantingType(paddocks.FieldValue(kPaddockID).toInt(), fSeasonID) >=
               ptInitialPlant;
    }
    case cadsEdit:
        // An initial planting being edited gets no choice of type; a replant may be changed to
        // another kind of replant.
        return IsReplant(fPlantingTypes);
    case cadsBrowse:
        break;
    }
    return false;
}

void TPlantingActivity::ApplyPlantingTypeAreas(TPlantingTypes aType)
{
    TdmCropActivity& store = Store();
    TMvMemTable& rows = store.tblPadActHist;
    bool changed = false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!store.tblPaddock.FindKey({rows.FieldValue(kPaddockID)}))
            continue;
        const double cropArea = store.tblPaddock.FieldValue(QStringLiteral("CropArea")).toDouble();
        // An additional planting is offered the unplanted rest of the paddock, the other types its
        // present crop area. With a total of 10 and a crop area of 7 that is 3 or 7, and the 3
        // brings the crop area to 10 in CalculateCropArea.
        const double area =
            aType == ptAdditionalPlant
                ? store.tblPaddock.FieldValue(QStringLiteral("TotalArea")).toDouble() - cropArea
                : cropArea;
        // Rows that already hold the area are not edited, so choosing the same type again sends no
        // signal.
        if (area ==
            rows.FieldValue(kActivityArea).toDouble()) // NOLINT(clang-diagnostic-float-equal)
            continue;
        rows.Edit();
        rows.SetFieldValue(kActivityArea, area);
        rows.Post();
        changed = true;
    }
    if (changed)
        store.Controller().SendActivitySignal(kAreasChanged, QString(), nullptr, 0);
}

void TPlantingActivity::Save()
{
    TdmCropActivity& store = Store();
    const QDateTime rowDate = ActivityRowDate();
    // Compares days, so a new time on the same day is no change. After New the kept date is null,
    // and a valid row date then counts as changed.
    fActivityDateChanged = rowDate.date() != fActivityDate.date();
    // From here on this is the row's date, and DoAfterSave starts its recalculation from it.
    fActivityDate = rowDate;
    TMvMemTable& rows = store.tblPadActHist;
    rows.First();
    // A new planting whose type was never decided is saved as an initial one.
    if (fPlantingTypes == ptUndefined && fActivityState == cadsNew) {
        fPlantingTypeChanged = true;
        fPlantingTypes = ptInitialPlant;
    } else {
        // Has to be read before the loop below overwrites the stored type, or no change would ever
        // be seen.
        fPlantingTypeChanged = rows.FieldValue(kActivitySubTypeID).toInt() != fPlantingTypes;
    }
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        rows.SetFieldValue(kActivitySubTypeID, int32_t(fPlantingTypes));
        rows.Post();
    }
}

void TPlantingActivity::DoAfterSave()
{
    // An edit that touched neither date, area nor type leaves the stored crop areas as they are.
    // The null list makes the recalculation use the planting's own paddocks.
    if (fActivityState == cadsNew || fActivityAreaChanged || fActivityDateChanged ||
        fPlantingTypeChanged)
        RecalculateCropAreas(nullptr, fActivityDate);
}

void TPlantingActivity::Delete()
{
    TdmCropActivity& store = Store();
    fActivityDate = ActivityRowDate();
    // The list has to be taken now: after the delete the activity's rows can no longer tell which
    // paddocks it covered.
    if (store.tblActivityHistory.FieldValue(QStringLiteral("ActivityTypeID")).toInt() ==
        CropActivityType::Planting)
        fDeletedPaddocksInActivity = GetActivityPaddocks();
    // Taking away the initial planting puts its paddocks back to their arable area. If other
    // plantings remain, DoAfterDelete writes the area they leave over it.
    if (!store.tblPadActHist.IsEmpty() &&
        store.tblPadActHist.FieldValue(kActivitySubTypeID).toInt() == ptInitialPlant) {
        const TCropTickedNodeListPtr paddocks = GetActivityPaddocks();
        fPlantingActivityD->SetPaddockCropAreaToArableArea(paddocks.get());
    }
}

void TPlantingActivity::DoAfterDelete()
{
    const TCropTickedNodeList* deleted = fDeletedPaddocksInActivity.get();
    // Looks among the plantings that remain, so it has to run after the rows are gone from the
    // database.
    const QDateTime last =
        fPlantingActivityD->PlantingDate(fSeasonID, deleted, kPlantedTypes, true);
    // Starting at the last remaining planting is enough to set the paddock's area. If an initial
    // planting of 6 was followed by an additional 2, deleting the additional one walks the initial
    // row again and takes the paddock from 8 back to 6.
    if (last.isValid())
        RecalculateCropAreas(deleted, last);
    if (deleted)
        fPlantingActivityD->UpdateVariety(fSeasonID, deleted);
}

TCropTickedNodeListPtr TPlantingActivity::StorePaddockRows() const
{
    auto list = std::make_unique<TCropTickedNodeList>();
    TMvMemTable& rows = Store().tblPadActHist;
    // Moves the cursor of the paddock rows, so a caller that needs a certain row has to position
    // the table again.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCropTickedNode node;
        node.fPaddockID = rows.FieldValue(kPaddockID).toInt();
        node.fPropertyID = rows.FieldValue(QStringLiteral("PropertyID")).toInt();
        list->push_back(node);
    }
    return list;
}

TCropTickedNodeListPtr TPlantingActivity::GetActivityPaddocks()
{
    if (fActivityState == cadsNew || fActivityState == cadsEdit)
        return fTickedPaddocks ? fTickedPaddocks() : StorePaddockRows();
    // In browse state the list comes from the current history row, so the table has to stand on
    // the activity meant.
    return std::make_unique<TCropTickedNodeList>(Store().ActivityPaddockList(ActivityRowID()));
}

bool TPlantingActivity::LaterPlantingExists(int32_t aActivityHistoryID,
                                            const QDateTime& aActivityDate)
{
    // The start day is the date given, else the date kept by Edit, Save or Delete, else the date
    // of the current row.
    QDateTime date = aActivityDate;
    if (!date.isValid())
        date = fActivityDate.isValid() ? fActivityDate : ActivityRowDate();
    const TCropTickedNodeListPtr paddocks = GetActivityPaddocks();
    if (!fPlantingActivityD->LoadPlantingsForSeason(fSeasonID, date, paddocks.get(), kPlantedTypes))
        return false;
    const std::vector<TPlantingRow> rows = fPlantingActivityD->PlantingRows();
    fPlantingActivityD->PlantingsForSeasonQuery().Close();
    size_t counted = 0;
    bool found = false;
    // Counts the rows up to and including the activity's own; a row left over is a later planting.
    // For activity 7 and rows of activities 5, 7, 7, 9 the loop stops at 9 with 3 of 4 counted, so
    // the answer is true. Without the 9 it is 3 of 3 and false.
    for (const TPlantingRow& row : rows) {
        if (row.ActivityHistoryID == aActivityHistoryID) {
            found = true;
        } else if (found) {
            // The rows of one activity, one per paddock, follow one another, so the first foreign
            // row after them is a later planting.
            break;
        } else if (!fActivityDate.isValid() && row.ActivityDate > date) {
            // Applies when no date was kept: a row dated after the start is left uncounted, which
            // alone makes the result true, even if the activity itself has no row.
            found = true;
            continue;
        }
        ++counted;
    }
    return counted < rows.size();
}

bool TPlantingActivity::OKToDelete()
{
    if (!fActivityDate.isValid())
        fActivityDate = ActivityRowDate();
    // A planting can be deleted when no other follows it on its paddocks, because the crop areas
    // of later plantings build on the earlier ones.
    return !LaterPlantingExists(ActivityRowID(), QDateTime());
}

TPlantingDateValidity TPlantingActivity::ValidActivityDate()
{
    const QDate activityDay = ActivityRowDate().date();
    if (IsReplant(fPlantingTypes)) {
        const TCropTickedNodeListPtr paddocks = GetActivityPaddocks();
        const QDateTime last =
            fPlantingActivityD->PlantingDate(fSeasonID, paddocks.get(), kInitialType, true);
        // The same day is accepted: with the last initial planting on the 10th, a replant on the
        // 9th is refused and one on the 10th is not.
        if (last.isValid() && activityDay < last.date())
            return pdvInvalidReplantDate;
    } else if (fPlantingTypes == ptInitialPlant) {
        const TCropTickedNodeListPtr paddocks = GetActivityPaddocks();
        const QDateTime first =
            fPlantingActivityD->PlantingDate(fSeasonID, paddocks.get(), kReplantTypes, false);
        // The mirror of the check above: an initial planting may fall on the day of the first
        // replant but not after it.
        if (first.isValid() && activityDay > first.date())
            return pdvInvalidInitialPlantDate;
    }
    return pdvValidDate;
}

TPlantingTypeValidity TPlantingActivity::ValidPlantingType()
{
    if (fPlantingTypes == ptUndefined)
        return ptvUndefinedPlantType;
    if (fPlantingTypes != ptInitialPlant)
        return ptvValid;
    TMvMemTable& rows = Store().tblPadActHist;
    if (rows.IsEmpty())
        return ptvValid;
    rows.First();
    int32_t initial = 0;
    if (!fPlantingActivityD->HasInitialPlanting(fSeasonID, rows.FieldValue(kPaddockID).toInt(),
                                                initial))
        return ptvValid;
    // The initial planting found may be the very one being edited, which is no conflict.
    return initial != ActivityRowID() ? ptvInitialPlantAlreadyExists : ptvValid;
}

bool TPlantingActivity::ValidCropVariety(int32_t aVarietyID)
{
    // A partial or additional planting joins a crop that is still standing, so it has to keep its
    // variety. The other types may bring a new one.
    if (fPlantingTypes != ptPartialReplant && fPlantingTypes != ptAdditionalPlant)
        return true;
    TMvMemTable& rows = Store().tblPadActHist;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int32_t variety =
            fPlantingActivityD->GetCropVariety(fSeasonID, rows.FieldValue(kPaddockID).toInt());
        // A variety of 0 means the paddock has none yet, so any is accepted.
        if (variety > 0 && variety != aVarietyID)
            return false;
    }
    return true;
}

bool TPlantingActivity::ValidCropAreas()
{
    TdmCropActivity& store = Store();
    TMvMemTable& rows = store.tblPadActHist;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (!store.tblPaddock.FindKey({rows.FieldValue(kPaddockID)}))
            continue;
        // The row's CropArea is the area before this planting. With 7 before, 3.5 planted and a
        // total of 10, an additional planting comes to 10.5 and is refused, while a full replant
        // comes to 3.5 and passes.
        const double area = CalculateCropArea(
            fPlantingTypes, rows.FieldValue(QStringLiteral("CropArea")).toDouble(),
            rows.FieldValue(kActivityArea).toDouble());
        if (area - store.tblPaddock.FieldValue(QStringLiteral("TotalArea")).toDouble() >
            kAreaTolerance)
            return false;
    }
    return true;
}

TPlantingTypes TPlantingActivity::PlantingState(int32_t aPaddockID, QString& aPaddockName)
{
    TdmCropActivity& store = Store();
    // For an unknown paddock the name is left as the caller passed it.
    if (!store.tblPaddock.FindKey({aPaddockID}))
        return ptUndefined;
    const int32_t season = store.tblPaddock.FieldValue(QStringLiteral("Season1ID")).toInt();
    const int32_t other = store.tblPaddock.FieldValue(QStringLiteral("Season2ID")).toInt();
    aPaddockName = store.tblPaddock.FieldValue(QStringLiteral("PaddockName")).toString();
    return TPlantingTypes(store.Controller().GetPaddockPlantingType(aPaddockID, season, other));
}

bool TPlantingActivity::ValidPaddockForPlanting(const TMvTreeNode* aNode, QString& aPaddockName)
{
    if (!aNode)
        return false;
    const TCropNavTreeNode* data = CropNodeData(*aNode);
    if (!data)
        return false;
    const int32_t id = data->ID;
    // Done before the tests below, so the caller has the paddock's name for a message even when
    // the paddock is refused.
    const TPlantingTypes state = PlantingState(id, aPaddockName);
    const int32_t first = FirstPaddockPlantingType();
    // The first paddock sets the state the others are measured against, so it is accepted whatever
    // its own state.
    if (id == Store().Controller().FirstPaddock())
        return true;
    // A paddock already in the edited planting stays acceptable, though its state now includes
    // this very planting.
    if (fActivityState == cadsEdit &&
        fPlantingActivityD->PaddockExistsInActivity(ActivityRowID(), id))
        return true;
    // Paddocks go together when their states are equal or when both are planted, for example one
    // with an initial planting and one with a full replant.
    if (state == first || (IsPlanted(state) && IsPlanted(first)))
        return true;
    // While an initial planting is edited its first paddock already counts as planted, so
    // unplanted paddocks need this rule of their own to be added.
    if (fActivityState == cadsEdit && fPlantingTypes == ptInitialPlant && state == ptUndefined)
        return true;
    return fActivityState == cadsEdit && IsReplant(fPlantingTypes) && state >= ptInitialPlant;
}

void TPlantingActivity::SetSeasonOwnerProperties(int32_t aPaddockID)
{
    Store().Controller().FirstPaddockTicked(aPaddockID);
}

bool TPlantingActivity::ForEachPlanting(const TCropTickedNodeList* aPaddocks,
                                        const TPlantingStepEvent& aOnStep,
                                        const QDateTime& aFromDate)
{
    if (!fPlantingActivityD->LoadPlantingsForSeason(fSeasonID, aFromDate, aPaddocks, kPlantedTypes))
        return false;
    const std::vector<TPlantingRow> rows = fPlantingActivityD->PlantingRows();
    // The rows are copied and the query closed before the walk, so the callback is free to load
    // plantings itself.
    fPlantingActivityD->PlantingsForSeasonQuery().Close();
    WalkPlantings(rows.begin(), rows.end(), aOnStep);
    return !rows.empty();
}

void TPlantingActivity::WalkPlantings(TPlantingRows::const_iterator aFirst,
                                      TPlantingRows::const_iterator aEnd,
                                      const TPlantingStepEvent& aOnStep)
{
    // The rows come in date order, so a planting on several paddocks interleaves their rows:
    // each paddock keeps its own running crop area.
    std::map<int32_t, double> running;
    for (auto row = aFirst; row != aEnd; ++row) {
        const auto known = running.find(row->PaddockID);
        // A paddock's first row starts from its stored area, so a walk from the middle of a season
        // relies on that value being right. Later rows use the running area.
        const double previous = known != running.end() ? known->second : row->PAHCropArea;
        TPlantingCropAreaStep step;
        step.PreviousCropArea = previous;
        step.ActivityArea = row->PadActArea;
        // For one paddock an initial 6, an additional 2 and a partial 3 give new areas of 6, 8 and
        // 8, and the second and third rows have 6 and 8 as their previous area.
        step.NewCropArea = CalculateCropArea(row->ActivitySubTypeID, previous, row->PadActArea);
        if (aOnStep)
            aOnStep(*row, step);
        running[row->PaddockID] = step.NewCropArea;
    }
}

void TPlantingActivity::StoreCropAreas(TPlantingRows::const_iterator aFirst,
                                       TPlantingRows::const_iterator aEnd)
{
    // Each planting row keeps the crop area before it; each paddock takes the area its last row
    // leaves, written once.
    std::map<int32_t, double> after;
    WalkPlantings(aFirst, aEnd, [&](const TPlantingRow& aRow, const TPlantingCropAreaStep& aStep) {
        fPlantingActivityD->UpdatePAHCropArea(aRow.PadActHistID, aStep.PreviousCropArea);
        // Later rows of a paddock overwrite earlier ones, so the map ends with the area after its
        // last planting.
        after[aRow.PaddockID] = aStep.NewCropArea;
    });
    for (const auto& [paddock, area] : after)
        fPlantingActivityD->UpdatePaddockCropArea(paddock, area);
}

void TPlantingActivity::RecalculateCropAreas(const TCropTickedNodeList* aPaddocks,
                                             const QDateTime& aFromDate)
{
    // Owns the list that aPaddocks points to from here on, so it has to live to the end of the
    // method.
    TCropTickedNodeListPtr own;
    if (!aPaddocks) {
        own = GetActivityPaddocks();
        aPaddocks = own.get();
    }
    // The store reads the planting rows once, after the transaction ended either way.
    fPlantingActivityD->DeferStoreReload(true);
    try {
        // Declared inside the try, so it is destroyed before the handler below runs and the store
        // is not read while the transaction is still open.
        TDbTransaction transaction(fPlantingActivityD->Database());
        if (fPlantingActivityD->LoadPlantingsForSeason(fSeasonID, aFromDate, aPaddocks,
                                                       kPlantedTypes)) {
            const TPlantingRows rows = fPlantingActivityD->PlantingRows();
            fPlantingActivityD->PlantingsForSeasonQuery().Close();
            StoreCropAreas(rows.begin(), rows.end());
        }
        transaction.Commit();
    } catch (...) {
        // The deferral has to end on this path too, or later writes would go on postponing the
        // store's reload.
        fPlantingActivityD->DeferStoreReload(false);
        throw;
    }
    fPlantingActivityD->DeferStoreReload(false);
}

void TPlantingActivity::UpdateAllPaddocksCropArea()
{
    const std::vector<TPlantingActivityD::TSeasonPaddock> rows =
        fPlantingActivityD->LoadPaddocksWithOpenSeason();
    // Every open season's plantings in one read, season after season.
    const TPlantingRows plantings = fPlantingActivityD->OpenSeasonPlantings(kPlantedTypes);
    TDbTransaction transaction(fPlantingActivityD->Database());
    // Both lists are in season order, so one iterator moves forward through the plantings and each
    // season takes up where the last one stopped.
    auto planting = plantings.begin();
    for (size_t i = 0; i < rows.size();) {
        const int32_t season = rows[i].SeasonID;
        TCropTickedNodeList paddocks;
        // Collects the run of rows of one season and advances the outer index past it.
        for (; i < rows.size() && rows[i].SeasonID == season; ++i) {
            TCropTickedNode node;
            node.fPaddockID = rows[i].PaddockID;
            paddocks.push_back(node);
        }
        fSeasonID = season;
        // Passes over plantings of seasons that have no row in the paddock list, which would
        // otherwise block the iterator.
        while (planting != plantings.end() && planting->SeasonID < season)
            ++planting;
        auto seasonEnd = planting;
        while (seasonEnd != plantings.end() && seasonEnd->SeasonID == season)
            ++seasonEnd;
        // An empty range means the season has no planting of the wanted types, so its paddocks
        // take their arable area.
        if (planting == seasonEnd)
            fPlantingActivityD->SetPaddockCropAreaToArableArea(&paddocks);
        else
            StoreCropAreas(planting, seasonEnd);
        planting = seasonEnd;
    }
    transaction.Commit();
}

void TCropAreaCalculator::Add(int32_t aSeasonID, int32_t aPaddockID, int32_t aActivityTypeID,
                              int32_t aPlantingType, double aArea, int32_t aActivityStatus)
{
    TCropAreaTotal* total = FindCropAreaTotal(aSeasonID, aPaddockID);
    if (!total) {
        TCropAreaTotal entry;
        entry.SeasonID = aSeasonID;
        entry.PaddockID = aPaddockID;
        // The status comes from the first row seen for the season and paddock; later rows do not
        // change it.
        entry.ActivityStatus = TCropActivityStatus(aActivityStatus);
        fCropAreas.push_back(entry);
        // This pointer holds until the vector grows again, so it must not be kept beyond this
        // call.
        total = &fCropAreas.back();
    }
    if (aActivityTypeID == CropActivityType::OpenSeason) {
        total->OpenSeasonArea = aArea;
    } else if (aActivityTypeID == CropActivityType::Planting) {
        total->HasPlanting = true;
        // The rows have to come in planting order: an initial 6 and then an additional 2 make 8,
        // while the reverse order ends at 6. A partial replant sets HasPlanting but leaves the
        // area.
        if (aPlantingType == ptLegacy || aPlantingType == ptInitialPlant ||
            aPlantingType == ptFullReplant)
            total->Area = aArea;
        else if (aPlantingType == ptAdditionalPlant)
            total->Area += aArea;
    }
}

TCropAreaTotal* TCropAreaCalculator::FindCropAreaTotal(int32_t aSeasonID, int32_t aPaddockID)
{
    for (TCropAreaTotal& total : fCropAreas)
        if (total.SeasonID == aSeasonID && total.PaddockID == aPaddockID)
            return &total;
    return nullptr;
}

void TCropAreaCalculator::LoadFromDataset(TMvMemTable& aDataSet, const QString& aAreaField)
{
    Clear();
    // Remembered so that a table the caller had open is left open; its cursor is moved all the
    // same.
    const bool wasOpen = aDataSet.Active();
    aDataSet.Open();
    for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next())
        Add(aDataSet.FieldValue(QStringLiteral("SeasonID")).toInt(),
            aDataSet.FieldValue(kPaddockID).toInt(),
            aDataSet.FieldValue(QStringLiteral("ActivityTypeID")).toInt(),
            aDataSet.FieldValue(kActivitySubTypeID).toInt(),
            aDataSet.FieldValue(aAreaField).toDouble(),
            aDataSet.FieldValue(QStringLiteral("ActivityStatusID")).toInt());
    if (!wasOpen)
        aDataSet.Close();
}

double TCropAreaCalculator::TotalCropArea() const
{
    double total = 0;
    for (const TCropAreaTotal& entry : fCropAreas)
        if (entry.ActivityStatus == casCompleted)
            total += entry.HasPlanting ? entry.Area : entry.OpenSeasonArea;
    return total;
}

double TCropAreaCalculator::TotalProjectedCropArea() const
{
    double total = 0;
    for (const TCropAreaTotal& entry : fCropAreas)
        total += entry.HasPlanting ? entry.Area : entry.OpenSeasonArea;
    return total;
}

void RegisterCropSeasonServices(TContainer& aContainer)
{
    // The updater keeps no state, so a fresh one for each request costs nothing. Its class is
    // local to this file, so other code reaches it through the interface.
    aContainer.RegisterType<ICropAreaUpdater, TCropAreaUpdater>().AsTransient();
}
