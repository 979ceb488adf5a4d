#pragma once

// The crop plan's rules: the seasons and paddocks the plan is copied from, the planned
// activities of the source listed in the main window's grid table, and the plan applied: each
// ticked activity copied to the destination season and paddocks as a scheduled activity, its
// date moved by the distance between the two seasons' openings and its totals worked out for
// the new area, while the activity as it was stays under a new number with its inventory and
// storage history. The plan is one database transaction; a plan that fails leaves the dataset
// and the activity store's memory tables as they were before it.

#include "crops/trees/CropTreeUtilsP.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantHash>
#include <cstdint>
#include <functional>
#include <vector>

class TdmCropActivity;
class TMvMemTable;
class TMvTreeView;

// A season the plan may be copied from.
struct TCropPlanSeason
{
    int32_t SeasonID = 0;
    QString SeasonDescription;
    int32_t CropTypeID = 0;
    // The latest close date of the season's paddocks; null while it is open on all of them.
    QDateTime LastCloseDate;
};

struct TCropPlanPaddock
{
    int32_t PaddockID = 0;
    QString PaddockName;
};

// What ValidateCropPlan found wrong, as flags.
enum TCropPlanRefusal : uint8_t {
    cprNone = 0,
    cprPlantedPaddocks = 1, // a ticked planting onto paddocks that have one already
    cprTwoPlantings = 2,    // more than one planting ticked
    cprNothingTicked = 3
};

class TCropPlanP
{
public:
    // The rows of aGrid are the planned activities the user ticks (IsSelected).
    TCropPlanP(TdmCropActivity& aStore, TMvMemTable& aGrid);

    // --- the source ---------------------------------------------------------------------------
    // Every season that has paddocks, by description, the latest closed first among equals.
    void LoadSeasonList();
    // The seasons of the crop type, in list order.
    std::vector<TCropPlanSeason> SeasonsOfCropType(int32_t aCropTypeID) const;
    // The first of the seasons with a closed paddock, else the first; 0 for none.
    static int32_t DefaultSeason(const std::vector<TCropPlanSeason>& aSeasons);
    // "Show All" (PaddockID 0) first, then the season's paddocks, or every paddock without a
    // season, by name.
    std::vector<TCropPlanPaddock> LoadPaddockList(int32_t aSeasonID) const;
    // The grid table filled with the season's (and paddock's, above 0) planned activities:
    // neither open nor close seasons nor water use entries, and among plantings only legacy,
    // undefined and initial ones.
    void LoadCropPlanGrid(int32_t aSeasonID, int32_t aPaddockID);
    // Ticks or unticks every row of the grid table.
    void SetAllPlanTicks(bool aValue);
    // Ticks or unticks the row of the activity on the planting type (a row of the grid table
    // is one activity on one planting type).
    void SetPlanTick(const QVariant& aActivityHistoryID, const QVariant& aSubTypeID, bool aValue);
    int32_t GetCropTypeForSeason(int32_t aSeasonID) const;

    // --- the destination ----------------------------------------------------------------------
    // The placeholder activity -1 that gathers the destination paddocks from the location tree
    // while the plan is open; the first paddock gives the destination's seasons.
    void CreatePlaceholderActivity(TMvTreeView& aLocationTree);
    void RemovePlaceholderActivity();

    // --- applying the plan --------------------------------------------------------------------
    // Validates and applies the plan in one database transaction. True when it was applied;
    // false when it was refused (the user was told why) or failed: then the dataset and the
    // memory tables are as they were, and a failure is told as "A problem was encountered
    // while saving the Crop Plan: " with the reason.
    bool Save(const TCropTickedNodeList& aPaddocks);
    // The flags of what is wrong with the ticked rows for the season and paddocks; any flag
    // was shown with its message.
    uint8_t ValidateCropPlan(int32_t aSeasonID, const QSet<int32_t>& aPaddockIDs);
    // The earliest Open Season activity's date of the season; null when it has none.
    QDateTime SeasonOpeningDate(int32_t aSeasonID) const;
    // The whole days from the source season's opening to the destination's, with their sign; 0
    // when either season has no opening.
    static int32_t DayShift(const QDateTime& aSourceOpening, const QDateTime& aDestinationOpening);

    // Before the spray and product rows of a copied activity are worked out for the new area:
    // the form's spray and product grids go onto the activity's rows, or a recommendation's.
    std::function<void(bool aRecommendation)> OnBindProductGrids;

private:
    // Ticks or unticks the rows of the grid table aWhich takes (every row without it).
    void SetPlanTicks(bool aValue, const std::function<bool()>& aWhich);
    bool ApplyCropPlan();
    void CopyActivity(int32_t aSourceID, const QVariant& aSubTypeID, int32_t aDestinationSeason,
                      const QDateTime& aDestinationOpening, int32_t& aLastSourceSeason,
                      int32_t& aDayShift, const QSet<int32_t>& aPaddockIDs);
    void RecostActivityRows(int32_t aType, double aArea);
    void CopyYields(double aArea);
    void ReturnToPlaceholder();
    void RefreshMirrors();
    double SumPlanPaddockHectares() const;
    QStringList PaddocksWithPlantings(int32_t aSeasonID, const QSet<int32_t>& aPaddockIDs) const;

    TdmCropActivity& fStore;
    TMvMemTable& fGrid;
    std::vector<TCropPlanSeason> fSeasons;
    // The placeholder's paddock rows and a harvest's yield rows, as copied while applying.
    std::vector<QVariantHash> fPlanPaddocks;
    std::vector<QVariantHash> fYields;
};
