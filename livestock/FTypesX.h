#pragma once

// The livestock records' shared vocabulary. The ordinals are what the livestock tables store
// (Changes.ChangeType, LifeEvents.LifeType, StockTrans.TransType, Changes.Feed, ...), so the
// order and numbering of every enumeration here is part of the dataset format: add at the end,
// never renumber.

#include "core/base/MvExcept.h"

#include <QStringView>
#include <array>
#include <cstdint>

enum TAnimalClassStatus : uint8_t { acsInactive = 0, acsActive = 1 };

enum TDeviceStatus : uint8_t { dsUnused = 0, dsUsed = 1, dsLost = 2, dsDamaged = 3 };

enum TGeneralTransactionType : uint8_t {
    gttUndefined = 0,
    gttMissing = 1,
    gttStolen = 2,
    gttFound = 3
};

enum TActivityFormType : uint8_t { aftIndivAnimals = 0, aftMob = 1, aftBoth = 2 };

// As a query argument ctMoveOrAgistment stands for ctMovePaddock or ctAgistment.
enum TChangesType : uint8_t {
    ctChangeClass = 0,
    ctMovePaddock = 1,
    ctAgistment = 2,
    ctReplaceTag = 3,
    ctApplyTag = 4,
    ctChangeMobSplit = 5,
    ctChangeMobToIndiv = 6,
    ctMoveOrAgistment = 7,
    ctOpening = 8
};

enum TLifeEventType : uint8_t { letDeath = 0, letBirth = 1, letAdd = 2, letBorn = 3 };

enum TActivityDataState : uint8_t { adsBrowse = 0, adsNew = 1, adsEdit = 2, adsDelete = 3 };

enum TStockTransType : uint8_t { sttPurchase = 0, sttSale = 1 };

enum TActivityDetailTable : uint8_t {
    adtUndefined = 0,
    adtAnimalWeight = 1,
    adtApplyProduct = 2,
    adtChanges = 3,
    adtComments = 4,
    adtLifeEvents = 5,
    adtStockTrans = 6,
    adtTests = 7,
    adtGeneralEvents = 8,
    adtGeneralTransactions = 9,
    adtShearCrutchEvents = 10,
    adtFeedDemandMob = 11,
    adtFeedDemandIndividual = 12,
    adtCarcase = 13
};

enum TActivityType : uint8_t {
    atPurchase = 0,
    atSale = 1,
    atBirth = 2,
    atDeath = 3,
    atApplyTag = 4,
    atReplaceTag = 5,
    atTreatment = 6,
    atLiveweight = 7,
    atFeed = 8,
    atTests = 9,
    atComments = 10,
    atChangeClass = 11,
    atChangePaddock = 12,
    atAgistment = 13,
    atChangeMob = 14,
    atGeneralEvent = 15,
    atBirthByClass = 16,
    atGeneralTransaction = 17,
    atShearCrutch = 18,
    atFeedlotEntry = 19,
    atDeathRation = 20,
    atOpening = 21,
    atFeedDemand = 22,
    atCarcase = 23
};

enum TMatchedIDType : uint8_t { mitNLISID = 0, mitRFID = 1, mitMgtTag = 2 };

// Stored in Animal.AnimalType (one byte) and AnimalClass.MobStatus (a 32-bit column).
enum TAnimalRecordType : uint8_t { artIndiv = 0, artMob = 1 };

enum TLoadHistoryType : uint8_t { lhtNone = 0, lhtAll = 1, lhtCurrent = 2 };

enum TAnimalSexType : uint8_t { astUnknown = 0, astMale = 1, astFemale = 2 };

enum TViewBreedOption : uint8_t { vboFullName = 0, vboAbbrev = 1 };

enum TViewSireTagType : uint8_t {
    vstMgtTag = 0,
    vstRFID = 1,
    vstNLISID = 2,
    vstDesc = 3,
    vstNone = 4
};

enum TViewDamTagType : uint8_t {
    vdtMgtTag = 0,
    vdtRFID = 1,
    vdtNLISID = 2,
    vdtDesc = 3,
    vdtNone = 4
};

// Changes.Feed: how a movement row changes its animal's on-feed state.
enum TOnFeedStateTransition : uint8_t {
    ofstUnknown = 0,
    ofstPutOnFeed = 1,
    ofstTakeOffFeed = 2,
    ofstStaysOnFeed = 3,
    ofstStaysOffFeed = 4
};

enum TAnimalViewType : uint8_t { avtIndividuals = 0, avtMobs = 1, avtBoth = 2 };

// A set of TMatchedIDType in one byte: bit 0 NLIS ID, bit 1 RF ID, bit 2 management tag.
class TMatchedIDTypeSet
{
public:
    constexpr TMatchedIDTypeSet() = default;
    constexpr explicit TMatchedIDTypeSet(uint8_t aBits)
        : FBits(aBits)
    {}

    constexpr bool Contains(TMatchedIDType aType) const { return (FBits & Bit(aType)) != 0; }
    constexpr void Include(TMatchedIDType aType) { FBits = uint8_t(FBits | Bit(aType)); }
    constexpr void Exclude(TMatchedIDType aType) { FBits = uint8_t(FBits & ~Bit(aType)); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TMatchedIDTypeSet&) const = default;

private:
    static constexpr uint8_t Bit(TMatchedIDType aType) { return uint8_t(1U << aType); }

    uint8_t FBits = 0;
};

// The order in which identifiers are tried when a sire or dam is described; vstNone entries
// are skipped.
using TSireDamOrderArray = std::array<TViewSireTagType, 4>;

// Raised by the on-feed service.
QV_DECLARE_EXCEPTION(EOnFeedException, EMvException);

// Carries a record id on a combo-box item; the list that holds it frees it.
class TIdentifierType
{
public:
    int32_t ID = 0;
};

class TLoadHistoryRec
{
public:
    int32_t EventID = 0;
    TLoadHistoryType LoadType = lhtNone;
    TActivityType ActivityType = atPurchase;
};

// Display names, indexed by the ordinal.
inline constexpr std::array<QStringView, 4> LifeEventTypeNames = {u"Death", u"Birth", u"Add",
                                                                  u"Born"};
// Indexed by Animal.Status 0..5.
inline constexpr std::array<QStringView, 6> AnimalStatusNames = {
    u"Active", u"Sold", u"Died", u"Missing", u"Stolen", u"Past Animal"};
inline constexpr std::array<QStringView, 4> DeviceStatusNames = {u"Unused", u"Used", u"Lost",
                                                                 u"Damaged"};
inline constexpr std::array<QStringView, 2> ProductTypeNames = {u"Feed", u"Treatment"};
inline constexpr std::array<QStringView, 2> AnimalRecordTypeNames = {u"Managed Individually",
                                                                     u"Managed by Mob"};
inline constexpr std::array<QStringView, 2> AnimalClassStatusNames = {u"Inactive", u"Active"};
inline constexpr std::array<QStringView, 2> HeadcountUnitNames = {u"head", u"kg"};
inline constexpr std::array<QStringView, 3> ValueTypeNames = {u"Text", u"True/False", u"Numeric"};
inline constexpr std::array<QStringView, 4> GeneralTransactionTypeNames = {u"Undefined", u"Missing",
                                                                           u"Stolen", u"Found"};
// 0 is active here, unlike AnimalClassStatusNames.
inline constexpr std::array<QStringView, 2> ActiveStatusNames = {u"Active", u"Inactive"};
// The detail table of each kind of activity.
inline constexpr std::array<QStringView, 14> ActivityDetailTableNames = {u"Unknown Activity",
                                                                         u"AnimalWeight",
                                                                         u"ApplyProduct",
                                                                         u"Changes",
                                                                         u"Comments",
                                                                         u"LifeEvents",
                                                                         u"StockTrans",
                                                                         u"Tests",
                                                                         u"GeneralEvents",
                                                                         u"GeneralTransactions",
                                                                         u"ShearCrutchEvents",
                                                                         u"FeedDemandMob",
                                                                         u"FeedDemandIndividual",
                                                                         u"AnimalCarcase"};
inline constexpr std::array<QStringView, 5> OnFeedTransitionNames = {
    u"Unknown", u"Put On Feed", u"Taken Off Feed", u"Stays On Feed", u"Stays Off Feed"};

// The detail kind whose table name is aTableName (exact, as the events store it); any other
// text is adtUndefined.
TActivityDetailTable ActivityDetailTableOf(QStringView aTableName);
