#pragma once

// The cropping records' shared vocabulary. The ordinals of the enumerations and the activity
// type and status codes are what the activity tables store (AH.ActivityTypeID,
// AH.ActivityStatusID, PAH.ActivitySubTypeID), so their order and numbering is part of the
// dataset format: add at the end, never renumber.

#include "core/base/MvExcept.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <set>

class TMvTreeNode;

enum TCropActivityDataState : uint8_t { cadsBrowse = 0, cadsNew = 1, cadsEdit = 2 };

enum TActiveLocationStatus : uint8_t {
    alsNoLocations = 0,
    alsActiveLocations = 1,
    alsClosedLocations = 2,
    alsActiveAndClosedLocations = 3
};

enum TCropActivityFormState : uint8_t { cfsBrowse = 0, cfsNew = 1, cfsEdit = 2 };

enum TCropDefaultForm : uint8_t { cdfActivityHistory = 0, cdfActivityToDoList = 1 };

enum TCropToDoListPrintButton : uint8_t {
    ctpWorksheets = 0,
    ctpBlankWorkSheets = 1,
    ctpMachineryWorksheets = 2,
    ctpMachineryBlankWorksheets = 3
};

// AH.ActivityStatusID holds the ordinal.
enum TCropActivityStatus : uint8_t {
    casUndefined = 0,
    casScheduled = 1,
    casCompleted = 2,
    casInProgress = 3
};

enum TInventoryUsageType : uint8_t {
    iutUndefined = 0,
    iutCropActivity = 1,
    iutCropStorage = 2,
    iutLivestockEvent = 3
};

enum TInvAdjustmentType : uint8_t {
    iatNone = 0,
    iatOther = 1,
    iatMiscalculation = 2,
    iatEvaporation = 3,
    iatRainfall = 4,
    iatRelease = 5,
    iatSeepage = 6,
    iatStolen = 7,
    iatSpilt = 8,
    iatSpoiled = 9,
    iatLost = 10,
    iatReturned = 11,
    iatExpired = 12,
    iatDisposal = 13
};

enum TInventoryBatchExpiryStatus : uint8_t { ibesNormal = 0, ibesExpired = 1, ibesSpoiled = 2 };

// PAH.ActivitySubTypeID holds the ordinal; a null there counts as ptLegacy.
enum TPlantingTypes : uint8_t {
    ptLegacy = 0,
    ptUndefined = 1,
    ptInitialPlant = 2,
    ptFullReplant = 3,
    ptPartialReplant = 4,
    ptAdditionalPlant = 5
};
using TPlantingTypesSet = std::set<TPlantingTypes>;

enum TPlantingDateValidity : uint8_t {
    pdvValidDate = 0,
    pdvInvalidInitialPlantDate = 1,
    pdvInvalidReplantDate = 2
};

enum TPlantingTypeValidity : uint8_t {
    ptvValid = 0,
    ptvInitialPlantAlreadyExists = 1,
    ptvUndefinedPlantType = 2
};

using TOnProgress =
    std::function<void(int32_t aCount, int32_t aTotal, bool aPass, const QString& aDescription)>;

struct TCropSeasonRec
{
    int32_t SeasonID = 0;
    QString SeasonDescription;
    int32_t GrowingPeriodID = 0;
    bool ShareFarm = false;
    double OwnerShare = 0;
    int32_t OtherContactID = 0;
    QString OtherName;
    double SeasonPercent = 0;
    int32_t CropTypeID = 0;
    QString Notes;
    bool Perennial = false;
    int32_t VarietyId = 0;
};

struct TCropSeasonPaddockRec
{
    int32_t SeasonPaddockID = 0;
    int32_t SeasonID = 0;
    int32_t PaddockID = 0;
    int32_t VarietyID = 0;
    QDateTime SeasonCloseDate;
};

struct TCropPaddockRec
{
    int32_t PaddockID = 0;
    int32_t Season1ID = 0;
    double Season1Percent = 0;
    double Season1OwnerShare = 0;
    double ArableArea = 0;
    double CropArea = 0;
};

// One ticked location of the location tree; lists of them are built and freed by the tree
// routines.
class TCropTickedNode
{
public:
    int32_t fPaddockID = 0;
    int32_t fPropertyID = 0;
    int32_t fParentPaddockID = 0;
    int32_t fNodeLevel = 0;
    // The tree node the location stands on.
    const TMvTreeNode* fNodeItemId = nullptr;
};

// An inventory batch that a product row names no longer exists.
QV_DECLARE_EXCEPTION(EBatchNotFoundException, EMvException);

// The activity type codes of AH.ActivityTypeID.
namespace CropActivityType {
constexpr int32_t OpenSeason = 1;
constexpr int32_t CloseSeason = 2;
constexpr int32_t General = 3;
constexpr int32_t WaterUseIndex = 4;
constexpr int32_t Harvesting = 10;
constexpr int32_t Planting = 15;
constexpr int32_t Spraying = 20;
constexpr int32_t Cultivating = 25;
constexpr int32_t Fertilising = 26;
constexpr int32_t Irrigation = 30;
constexpr int32_t Tests = 50;
constexpr int32_t CropPlan = 55;
constexpr int32_t Monitoring = 65;
constexpr int32_t Recommendation = 75;
constexpr int32_t ToDoList = 85;
constexpr int32_t Other = 99;
} // namespace CropActivityType

// Announced (signal key, the new text as its text, the id as its number) after an activity's
// name is written into AH without the activity store: every row of the activity (ActivityID),
// or every close-season row of the season (SeasonID), now holds the text as Activity.
inline const QString ActivityNameWrittenSignal = QStringLiteral("fCActivityName_Written");
inline const QString CloseSeasonNameWrittenSignal = QStringLiteral("fCCloseSeasonName_Written");

// The heading an activity form shows for the type code; empty for a code that is none.
QString CropActivityCaption(int32_t aActivityTypeID);

// The groups of type codes the activity calculations choose by.
bool ActivityHasMachineryAndLabour(int32_t aActivityTypeID);
bool ActivityHasProductRows(int32_t aActivityTypeID);
bool ActivityHasRecommendationRows(int32_t aActivityTypeID);
bool ActivityCostNotSummed(int32_t aActivityTypeID);
bool ActivityCostFromPerHectare(int32_t aActivityTypeID);
bool ActivityExcludedFromSeasonMoves(int32_t aActivityTypeID);

// The number at the front of a stored quantity text ("12.5 L/ha"): the digits and full stops
// of the text, in order, read with a full stop whatever the locale, so that a text reads back
// as it was written on any computer. Every other character, the minus among them, is dropped;
// a text that gives no number (empty, no digits, "1.2.3") gives 0.
double TextToFloat(const QString& aText);

// The stored quantity text of a value: the number written "#.#0" with a full stop whatever the
// locale, a blank and the unit's abbreviation.
QString FloatToQuantityText(double aValue, const QString& aUnitAbbrev);

// The text without every character other than 0-9, A-Z and a-z.
QString StripNonAlphanumeric(const QString& aText);
