#pragma once

// The on-feed services of the livestock records. The repairer's interface is the one the
// legacy upgrade declares, which calls it.

#include "livestock/LStock.DataSource.Interfaces.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.LivestockServices.h"

#include <functional>
#include <map>

enum TIterateType : uint8_t { itAllRecords = 0, itErrorsOnly = 1 };

// Handed to the history callback.
enum TOnFeedResultCode : int32_t {
    // The movement row's transition is valid after the animal's previous state.
    ofrcValid = 0,
    // It is not.
    ofrcInvalidTransition = 510,
    // The first detail row of a sale, death or general transaction names no animal.
    ofrcAnimalMissing = 511
};

// A set of TOnFeedStateTransition in one byte: bit n stands for value n.
class TOnFeedStateTransitionSet
{
public:
    constexpr TOnFeedStateTransitionSet() = default;
    constexpr explicit TOnFeedStateTransitionSet(uint8_t aBits)
        : FBits(aBits)
    {}
    constexpr TOnFeedStateTransitionSet(std::initializer_list<TOnFeedStateTransition> aValues)
    {
        for (const TOnFeedStateTransition value : aValues)
            FBits = uint8_t(FBits | (1U << value));
    }
    // A value above 7 is never a member.
    constexpr bool Contains(int32_t aValue) const
    {
        return aValue >= 0 && aValue <= 7 && (FBits & (1U << aValue)) != 0;
    }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TOnFeedStateTransitionSet&) const = default;

private:
    uint8_t FBits = 0;
};

// Told of a movement row (or, for ofrcAnimalMissing, of an event) during the history walk. The
// Changes view stands on the row and may be edited (Edit, SetFeed, Post): the walk reads Feed
// again afterwards. For ofrcAnimalMissing the positions of the Changes and Animal views mean
// nothing and the previous state is ofstUnknown.
using TOnFeedCallback =
    std::function<void(IChangesTable& aChanges, IEventsTable& aEvents, int32_t aResultCode,
                       TOnFeedStateTransition aPreviousState, IAnimalTable& aAnimal)>;

class IOnFeedService
{
public:
    virtual ~IOnFeedService() = default;
    virtual void IterateOnFeedHistory(const TOnFeedCallback& aCallback, TIterateType aIterate) = 0;
    // The number of movement rows, for a progress display of the walk.
    virtual int32_t GetTotalOnFeedRecordCount() = 0;
    // One entry per selected animal, true when it is on feed now; returns how many are.
    virtual int32_t GetAnimalsOnFeed(const TmvIntegerSet& aSelectedAnimals,
                                     std::map<int32_t, bool>& aOnFeedStates) = 0;
    virtual bool IsAnimalOnFeed(int32_t aAnimalID) = 0;
    // After the movement event aEditEventID was saved as on feed (aOnFeed) or off feed, rewrites
    // its rows' Feed and that of the later rows that no longer follow; adds the later events it
    // rewrote to aUpdatedFutureEventIDs. Writes inside the caller's transaction.
    virtual void UpdateOnFeedActivity(int32_t aEditEventID, bool aOnFeed,
                                      TmvIntegerSet& aUpdatedFutureEventIDs) = 0;
};
