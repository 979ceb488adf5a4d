#pragma once

// Rewrites the on-feed transition of the movement rows wherever an animal's sequence breaks
// the rule, to stays on feed or stays off feed: whichever keeps the animal as it already was.

#include "database/access/ADatabaseProviderI.h"
#include "livestock/LStock.Service.Interfaces.h"

#include <memory>

class TOnFeedRepairer : public IOnFeedRepairer
{
public:
    TOnFeedRepairer(std::shared_ptr<IOnFeedService> aOnFeed,
                    std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider);

    // One transaction of the service's database: a repair that fails changes nothing.
    void RepairOnFeedData() override;

    // The row's Feed after the repair, by the animal's previous state.
    static int32_t RepairedFeed(int32_t aPreviousState, int32_t aFeed);

private:
    std::shared_ptr<IOnFeedService> fOnFeedService;
    std::shared_ptr<IIntegrityCheckDatabaseProvider> fDatabaseProvider;
};
