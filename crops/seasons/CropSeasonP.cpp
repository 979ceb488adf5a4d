/*
 * Carries out the season changes that touch several tables, so that they succeed or fail as a
 * whole. A public change hands its steps to RunChange, which wraps them in a transaction and
 * resets the store's cursors on failure; RunSeasonChange adds the restoring of the caller's
 * record. The steps share the store's current season: the season is found or inserted first, and
 * the paddock helpers then work on it. DeleteOpenSeason and OkToDeleteFromPaddocks do no search of
 * their own, so the caller has to make the season current beforehand.
 */
#include "crops/seasons/CropSeasonP.h"

#include "datasets/Qv.Session.h"
#include "platform/db/DbTransaction.h"

namespace {

const QString kSeasonRecorded = QStringLiteral(
    "This season has already been recorded in one or more of the selected locations.");

} // namespace

TCropSeasonP::TCropSeasonP(TDbDatabase* aDatabase)
    : FCropSeasonDM(std::make_unique<TdmCropSeason>(aDatabase))
    , FLog([](const QString& aText) {
        // The session is looked up at each message, not when the object is made; without one the
        // text is dropped.
        if (TQuorvelSession* session = QvSession())
            session->Log(aText);
    })
{}

TCropSeasonP::~TCropSeasonP() = default;

bool TCropSeasonP::FindSeason(int32_t aSeasonID)
{
    return FCropSeasonDM->FindSeason(aSeasonID);
}

int32_t TCropSeasonP::FindSeason(int32_t aCropTypeID, int32_t aGrowingPeriodID)
{
    return FCropSeasonDM->FindSeason(aCropTypeID, aGrowingPeriodID);
}

bool TCropSeasonP::GetSeason(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks)
{
    // Clears the caller's record, so a false result leaves default values and not those of an
    // earlier season.
    aRec = TCropSeasonRec();
    return FCropSeasonDM->GetSeasonRec(aRec, aPaddocks);
}

int32_t TCropSeasonP::GetSeasonForCropTypeAndPerennial(int32_t aCropTypeID, bool aPerennial,
                                                       int32_t aIgnoreSeasonID)
{
    return FCropSeasonDM->GetSeasonForCropTypeAndPerennial(aCropTypeID, aPerennial,
                                                           aIgnoreSeasonID);
}

bool TCropSeasonP::SeasonIsClosedOnAPaddock(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks)
{
    return FCropSeasonDM->SeasonIsClosedOnAPaddock(aSeasonID, aPaddocks);
}

// The transaction lives inside the try block so that it ends before the handler runs;
// CancelPending then reads the rolled-back data. A failing Commit takes the same path. The
// original exception goes on to the caller, even if the reset fails as well.
void TCropSeasonP::RunChange(const std::function<void()>& aChange)
{
    try {
        TDbTransaction transaction(FCropSeasonDM->Database());
        aChange();
        transaction.Commit();
    } catch (...) {
        // The transaction (or the caller's part of it) is rolled back by now.
        try {
            FCropSeasonDM->CancelPending();
        } catch (...) {
            // The failure that brought us here is the one to report.
        }
        throw;
    }
}

// A season that already exists for the pair is reused and its stored fields are left alone; a new
// one is inserted from the record. Either way it is now the current season, which
// InsertSeasonPaddock relies on.
void TCropSeasonP::OpenOnPaddocks(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks,
                                  int32_t aVarietyID)
{
    TdmCropSeason& store = *FCropSeasonDM;
    aRec.SeasonID = store.FindSeason(aRec.CropTypeID, aRec.GrowingPeriodID);
    if (aRec.SeasonID == -1)
        store.InsertSeasonRec(aRec);
    if (aPaddocks)
        for (const TCropTickedNode& paddock : *aPaddocks)
            InsertSeasonPaddock(paddock.fPaddockID, true, aVarietyID);
}

// The change may already have put a new id in the record when it fails. If the id was 0, became 15
// on insert and a paddock then proved to be taken, the caller gets 0 back. That conflict is thrown
// on for the caller to report, while other standard exceptions become false; its handler must
// therefore stay first.
bool TCropSeasonP::RunSeasonChange(TCropSeasonRec& aRec, const std::function<void()>& aChange)
{
    const TCropSeasonRec before = aRec;
    try {
        RunChange(aChange);
        return true;
    } catch (const ECropSeasonPaddockException&) {
        aRec = before;
        throw;
    } catch (const std::exception&) {
        aRec = before;
        return false;
    }
}

bool TCropSeasonP::NewOpenSeason(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks,
                                 int32_t aVarietyID)
{
    return RunSeasonChange(aRec, [&] { OpenOnPaddocks(aRec, aPaddocks, aVarietyID); });
}

bool TCropSeasonP::EditOpenSeason(int32_t aEditedSeasonID, TCropSeasonRec& aRec,
                                  const TCropTickedNodeList* aEarlierPaddocks,
                                  const TCropTickedNodeList* aNewPaddocks, int32_t aVarietyID)
{
    TdmCropSeason& store = *FCropSeasonDM;
    return RunSeasonChange(aRec, [&] {
        if (!store.FindSeason(aEditedSeasonID))
            throw ECropSeasonException(
                QStringLiteral("Could not find existing season with ID %1").arg(aEditedSeasonID));
        // Crop type and growing period identify a season. With both unchanged, the row found above
        // is edited in place.
        if (store.CropTypeID() == aRec.CropTypeID &&
            store.GrowingPeriodID() == aRec.GrowingPeriodID) {
            store.UpdateSeasonRec(aRec);
            UpdateSeasonPaddocks(aEarlierPaddocks, aNewPaddocks, aRec, aVarietyID);
            // The perennial flag goes into the description, so the names of the close activities
            // may have to change too.
            store.UpdateCloseSeasonDescriptions(aRec.SeasonID);
            return;
        }
        // The season changes identity: the paddocks move to the season of the new pair,
        // inside this same transaction.
        RemovePaddocksFromSeason(aNewPaddocks);
        if (store.SeasonPaddockCount() == 0)
            store.DeleteSeasonRec();
        OpenOnPaddocks(aRec, aNewPaddocks, aVarietyID);
        // OpenOnPaddocks does not write the record to a season it merely found, so the edited
        // values are stored here.
        store.UpdateSeasonRec(aRec);
    });
}

// With 3 and 7 earlier and 7 and 9 new, 7 takes the variety and owner share and 9 is added with
// its crop area kept. The loop goes through the new list, so 3 is not touched.
void TCropSeasonP::UpdateSeasonPaddocks(const TCropTickedNodeList* aEarlierPaddocks,
                                        const TCropTickedNodeList* aNewPaddocks,
                                        const TCropSeasonRec& aRec, int32_t aVarietyID)
{
    if (!aNewPaddocks)
        return;
    TdmCropSeason& store = *FCropSeasonDM;
    for (const TCropTickedNode& paddock : *aNewPaddocks) {
        if (TickedNodeListHasPaddock(aEarlierPaddocks, paddock.fPaddockID)) {
            store.UpdateSeasonPaddock(paddock.fPaddockID, aVarietyID);
            TCropPaddockRec rec;
            rec.PaddockID = paddock.fPaddockID;
            // The record is read in full first, so the write puts back the slot's other values and
            // the areas unchanged.
            if (store.GetPaddockRec(rec)) {
                rec.Season1OwnerShare = aRec.OwnerShare;
                store.UpdatePaddockRec(rec);
            }
        } else {
            InsertSeasonPaddock(paddock.fPaddockID, false, aVarietyID);
        }
    }
}

bool TCropSeasonP::DeleteOpenSeason(const TCropTickedNodeList* aPaddocks)
{
    TdmCropSeason& store = *FCropSeasonDM;
    try {
        RunChange([&] {
            RemovePaddocksFromSeason(aPaddocks);
            // The season row goes once its last paddock has left; with others remaining it is
            // kept.
            if (store.SeasonPaddockCount() == 0)
                store.DeleteSeasonRec();
        });
        return true;
    } catch (const std::exception& e) {
        if (FLog)
            FLog(QStringLiteral("DeleteOpenSeason: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool TCropSeasonP::OkToDeleteFromPaddocks(int32_t aOpenSeasonActivityID,
                                          const TCropTickedNodeList* aPaddocks)
{
    return FCropSeasonDM->OkToDeleteSeasonFromPaddocks(aOpenSeasonActivityID,
                                                       TickedNodeListToCommaText(aPaddocks));
}

// The paddock is checked before anything is written, and the exception undoes the paddocks added
// earlier in the same change. With an arable area of 50 and a crop area of 42, a reset gives 50
// and no reset keeps 42. If the Paddock row is not found, the SeasPad row is still added.
void TCropSeasonP::InsertSeasonPaddock(int32_t aPaddockID, bool aResetCropArea, int32_t aVarietyID)
{
    TdmCropSeason& store = *FCropSeasonDM;
    if (store.FindSeasonPaddock(aPaddockID))
        throw ECropSeasonPaddockException(kSeasonRecorded);
    TCropSeasonPaddockRec seasonPaddock;
    seasonPaddock.SeasonID = store.SeasonID();
    seasonPaddock.PaddockID = aPaddockID;
    seasonPaddock.VarietyID = aVarietyID;
    store.InsertSeasonPaddockRec(seasonPaddock);
    TCropPaddockRec rec;
    rec.PaddockID = aPaddockID;
    if (!store.GetPaddockRec(rec))
        return;
    rec.Season1ID = store.SeasonID();
    rec.Season1Percent = 100;
    rec.Season1OwnerShare = store.OwnerShare();
    if (aResetCropArea)
        rec.CropArea = rec.ArableArea;
    store.UpdatePaddockRec(rec);
}

// Paddocks that are not in the current season are skipped. The search also sets the SeasPad cursor
// that RemoveSeasonPaddock works from.
void TCropSeasonP::RemovePaddocksFromSeason(const TCropTickedNodeList* aPaddocks)
{
    if (!aPaddocks)
        return;
    for (const TCropTickedNode& paddock : *aPaddocks)
        if (FCropSeasonDM->FindSeasonPaddock(paddock.fPaddockID))
            RemoveSeasonPaddock();
}

void TCropSeasonP::RemoveSeasonPaddock()
{
    if (FCropSeasonDM->SeasonPaddockID() <= 0)
        return;
    // The 0 stands for the paddock of the current SeasPad row, so the slot must be cleared before
    // that row is deleted; afterwards the cursor could point to a different paddock.
    ResetPaddocksSeasonDetails(0);
    FCropSeasonDM->DeleteSeasonPaddockRec();
}

// Clears the three season values and writes the areas back as read. A paddock that is not found is
// passed over.
void TCropSeasonP::ResetPaddocksSeasonDetails(int32_t aPaddockID)
{
    TCropPaddockRec rec;
    rec.PaddockID = aPaddockID;
    if (!FCropSeasonDM->GetPaddockRec(rec))
        return;
    rec.Season1ID = 0;
    rec.Season1Percent = 0;
    rec.Season1OwnerShare = 0;
    FCropSeasonDM->UpdatePaddockRec(rec);
}
