#pragma once

// The on-feed state machine of the livestock records and the service over it: the walk of the
// whole history in date order, which animals are on feed now, and the rewrite of the later
// movements after one was edited.

#include "livestock/LStock.Service.Interfaces.h"

#include <memory>

class TOnFeedHistoryDS;

class TOnFeedStatusChecker
{
public:
    TOnFeedStatusChecker() = delete;
    // The states that may follow aTransition; none after 0 or any value outside 1..4.
    static TOnFeedStateTransitionSet GetValidStateTransitions(TOnFeedStateTransition aTransition);
    static bool IsNextStateTransitionValid(TOnFeedStateTransition aPreviousTransition,
                                           TOnFeedStateTransition aTransition);
    // The same over stored values, which may lie outside the enumeration.
    static bool IsNextFeedValid(int32_t aPreviousFeed, int32_t aFeed);
};

// One livestock event and the table that holds its detail rows.
class TOnFeedEvent
{
public:
    TOnFeedEvent(int32_t aEventID, TActivityDetailTable aDetailTable)
        : fEventID(aEventID)
        , fDetailTable(aDetailTable)
    {}
    int32_t fEventID;
    TActivityDetailTable fDetailTable;
};

class TOnFeedService : public IOnFeedService
{
public:
    TOnFeedService(std::shared_ptr<IOnFeedAnimalsDS> aOnFeedAnimals,
                   std::shared_ptr<IChangesTableForIntegrity> aChangesTable,
                   std::shared_ptr<IChangesTableForIntegrity> aChangesTableForCount,
                   std::shared_ptr<IEventsTableForIntegrity> aEventsTable,
                   std::shared_ptr<IStockTransTableForIntegrity> aStockTransTable,
                   std::shared_ptr<IGeneralTransactionsTableForIntegrity> aGeneralTransactionsTable,
                   std::shared_ptr<ILifeEventsTableForIntegrity> aLifeEventsTable,
                   std::shared_ptr<IAnimalTableForIntegrity> aAnimalTable);

    void IterateOnFeedHistory(const TOnFeedCallback& aCallback, TIterateType aIterate) override;
    int32_t GetTotalOnFeedRecordCount() override;
    int32_t GetAnimalsOnFeed(const TmvIntegerSet& aSelectedAnimals,
                             std::map<int32_t, bool>& aOnFeedStates) override;
    bool IsAnimalOnFeed(int32_t aAnimalID) override;
    void UpdateOnFeedActivity(int32_t aEditEventID, bool aOnFeed,
                              TmvIntegerSet& aUpdatedFutureEventIDs) override;

private:
    // The walk's handling of a sale, death or general transaction, from the event's first row
    // in the history on.
    void TakeOffFeed(TOnFeedHistoryDS& aHistory, bool aGeneralTransaction,
                     const TOnFeedCallback& aCallback, std::map<int32_t, int32_t>& aStates);
    IEventsDetailTable* DetailTableOf(TActivityDetailTable aKind);

    std::shared_ptr<IChangesTable> fChangesTable;
    std::shared_ptr<IChangesTable> fChangesTableForCount;
    std::shared_ptr<IEventsTableForIntegrity> fEventsTable;
    std::shared_ptr<IStockTransTableForIntegrity> fStockTransTable;
    std::shared_ptr<IGeneralTransactionsTableForIntegrity> fGeneralTransactionsTable;
    std::shared_ptr<ILifeEventsTableForIntegrity> fLifeEventsTable;
    std::shared_ptr<IAnimalTableForIntegrity> fAnimalTable;
    std::shared_ptr<IOnFeedAnimalsDS> fOnFeedDataAnimalsSource;
};
