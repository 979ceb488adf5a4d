#pragma once

// The season store: the dataset's crop seasons, the paddocks that carry them (SeasPad) and the
// paddocks' season slots, with the checks the season forms make before a season is taken off
// paddocks. Every operation works on the current rows, which FindSeason and FindPaddock set;
// the SeasPad cursor shows only the rows of the current season.

#include "crops/model/CropTypesX.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/MvNexusDB.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

// A season that should be there is not.
QV_DECLARE_EXCEPTION(ECropSeasonException, EMvException);
// The season is already recorded on a paddock it is being opened on.
QV_DECLARE_EXCEPTION(ECropSeasonPaddockException, EMvException);

// The name of a Close Season activity: the season's description followed by " - Closed",
// the description cut so that the whole fits the activity's 50 characters.
QString CloseSeasonActivityText(const QString& aSeasonDescription);

// Paddock ids as an SQL IN list of bound integers: Marks holds ":<prefix>0, :<prefix>1, ..."
// and Values the ids in the same order.
struct TPaddockInList
{
    QString Marks;
    QVariantList Values;
    bool IsEmpty() const { return Values.isEmpty(); }
    // Binds every value on the query by its mark.
    void Bind(TDbQuery& aQuery) const;
};
TPaddockInList PaddockInList(const TCropTickedNodeList* aList, const QString& aPrefix = "pad");
// The ids of a comma text ("3,7,12"); a blank text gives none. Raises EMvException when an
// item is not an integer.
std::vector<int32_t> PaddockIdsFromCommaText(const QString& aText);
TPaddockInList PaddockInList(const std::vector<int32_t>& aIds, const QString& aPrefix = "pad");

class TdmCropSeason
{
public:
    // On the database provider's database when none is given; opens the three tables.
    explicit TdmCropSeason(TDbDatabase* aDatabase = nullptr);
    TdmCropSeason(const TdmCropSeason&) = delete;
    TdmCropSeason& operator=(const TdmCropSeason&) = delete;

    TDbDatabase& Database() const { return fDb; }

    TMvTable tblCropSeasons;
    TMvTable tblSeasPad;
    TMvTable tblPaddock;
    TMvQuery qryDeleteCheck;

    // The current rows' values; -1 (0 for the share, empty for the text) without rows.
    int32_t SeasonID();
    QString SeasonDescription();
    int32_t CropTypeID();
    int32_t GrowingPeriodID();
    double OwnerShare();
    // The PaddockID of the current SeasPad row and of the current Paddock row.
    int32_t SeasonPaddockID();
    int32_t PaddockPaddockID();

    // The season of the crop type and growing period becomes current; its id, -1 for none.
    int32_t FindSeason(int32_t aCropTypeID, int32_t aGrowingPeriodID);
    bool FindSeason(int32_t aSeasonID);
    // Among the current season's SeasPad rows.
    bool FindSeasonPaddock(int32_t aPaddockID);

    // The description is always made from the crop type, growing period and perennial flag.
    void InsertSeasonRec(TCropSeasonRec& aRec);
    void UpdateSeasonRec(const TCropSeasonRec& aRec);
    void DeleteSeasonRec();
    // False without seasons; the variety is that of the list's first paddock in the season.
    bool GetSeasonRec(TCropSeasonRec& aRec, const TCropTickedNodeList* aPaddocks);

    void InsertSeasonPaddockRec(TCropSeasonPaddockRec& aRec);
    void UpdateSeasonPaddock(int32_t aPaddockID, int32_t aVarietyID);
    void DeleteSeasonPaddockRec();
    int SeasonPaddockCount();

    bool FindPaddock(int32_t aPaddockID);
    // The record's paddock, or with 0 the current SeasPad row's.
    bool FindPaddock(const TCropPaddockRec& aRec);
    bool GetPaddockRec(TCropPaddockRec& aRec);
    void UpdatePaddockRec(const TCropPaddockRec& aRec);

    // True when no activity of the current season but the open season's own is recorded on
    // the paddocks (a comma text of ids); false for a blank text.
    bool OkToDeleteSeasonFromPaddocks(int32_t aOpenSeasonActivityID, const QString& aPaddockIDs);
    // Whether the season is closed on at least one of the paddocks; false for none.
    bool SeasonIsClosedOnAPaddock(int32_t aSeasonID, const TCropTickedNodeList* aPaddocks);
    // Every Close Season activity of the season takes the season's description.
    void UpdateCloseSeasonDescriptions(int32_t aSeasonID);
    // The highest season of the crop type and perennial flag still open on a paddock, other than
    // the ignored one (when above 0); -1 for none.
    int32_t GetSeasonForCropTypeAndPerennial(int32_t aCropTypeID, bool aPerennial,
                                             int32_t aIgnoreSeasonID);

    // Drops any pending insert or edit and reads the tables again (after a rollback).
    void CancelPending();

private:
    // The SeasPad cursor follows the current season.
    void FollowSeason();
    void AssignSeasonFields(const TCropSeasonRec& aRec);

    TDbDatabase& fDb;
};
