#pragma once

// The tables of the close season form: the dataset's activities, paddocks, seasons and their
// paddock rows, which a close writes directly in one transaction, and the checks and filters the
// form makes on them. Re-opening a season writes the paddocks back and takes the activity's
// paddock rows out of the activity store, in one transaction with the store's save.

#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <functional>

class TdmCropActivity;

// What a close writes.
struct TCropCloseSeasonEntry
{
    int32_t SeasonID = 0;
    // The season's description as the season combo shows it.
    QString SeasonText;
    QString Notes;
    QDateTime CloseDate;
    bool Editing = false;
    // A new activity whose ticked paddocks differ from those ticked when the form opened.
    bool PaddocksChanged = false;
    // The edited activity.
    int32_t ActivityHistoryID = 0;
};

// Why a re-open did not happen.
enum class TCropReOpenResult : uint8_t {
    rorDone,
    rorNotInActivity, // a chosen paddock is not one of the activity's
    rorNoPaddocks,    // nothing chosen
    rorSeasonOpen,    // a chosen paddock already has a season open
    rorFailed         // the database refused; everything is as it was
};

class TdmCropCloseSeason
{
public:
    // Opens the tables on the database.
    explicit TdmCropCloseSeason(TDbDatabase& aDatabase);
    TdmCropCloseSeason(const TdmCropCloseSeason&) = delete;
    TdmCropCloseSeason& operator=(const TdmCropCloseSeason&) = delete;

    TDbDatabase& Database() const { return fDb; }

    TMvTable tblActivityHistory;
    TMvTable tblPaddock;
    TMvTable tblCropSeasons;
    TMvTable tblCropSeasonPaddock;
    TMvTable tblPadActHist;
    TMvTable tblMeasUnit;
    TMvTable tblCropSeasonForSave;
    TMvQuery qryActivity;

    // The seasons the season combo offers: those not closed by aToday that one of the paddocks
    // carries in either slot, and the given season (when above 0). Without paddocks the filter
    // stays as it was. The count of seasons offered.
    int FilterCloseableSeasons(const TCropTickedNodeList* aPaddocks, int32_t aSeasonID,
                               const QDate& aToday);

    // False when the paddock has no SeasPad row of the season, is a paddock and carries the
    // season in neither slot.
    bool PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID);
    // Whether an Open Season activity of the season on one of the paddocks is dated after the
    // close date.
    bool OpenedAfter(int32_t aSeasonID, const TCropTickedNodeList& aPaddocks,
                     const QDateTime& aCloseDate);

    // Closes the season on the paddocks and writes the Close Season activity with a paddock row
    // each, in one transaction. The activity's id; 0 when the edited activity is not there, with
    // nothing written. Any failure rolls everything back, cancels the pending edits and is
    // raised again. aNextActivityID numbers a new activity.
    int32_t SaveCloseSeason(const TCropCloseSeasonEntry& aEntry,
                            const TCropTickedNodeList& aPaddocks,
                            const std::function<int32_t()>& aNextActivityID);
    // Rolls back the database's transaction when there is one and cancels the tables' edits.
    void CancelCloseSeasonChanges();

    // Re-opens the season on the activity's paddocks: the chosen ones, or every one of the
    // activity's when aChosen is null. The paddocks take the season back into their first
    // slot and its close date is cleared; the activity's paddock rows of them leave the store,
    // and the activity too when aDeleteWhole says so or every paddock is chosen from elsewhere
    // (aFromForm false). One transaction with the store's save; on failure the database and
    // the store's memory tables are as before and aError holds the failure's text.
    TCropReOpenResult ReOpenSeason(TdmCropActivity& aStore, int32_t aSeasonID,
                                   int32_t aActivityHistoryID, const TCropTickedNodeList* aChosen,
                                   int aPaddocksOnCreate, QString& aError);

private:
    // The slot holding the season is emptied; the other slot, holding a season, takes the
    // whole split. aPercent and aOwnerShare get the emptied slot's values.
    void CloseSlot(int32_t aSeasonID, double* aPercent, double* aOwnerShare);
    void SetSeasonPaddockCloseDate(int32_t aSeasonID, int32_t aPaddockID, const QVariant& aDate);
    void WritePaddockAreas(const TCropTickedNode& aNode, bool aFound);

    TDbDatabase& fDb;
};
