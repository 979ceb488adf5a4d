/*
 * Repairs broken on-feed sequences by letting the on-feed service walk the history and correcting
 * the rows it reports. The walk, its writes and the final commit lie in one transaction, and the
 * commit is reached only when the walk returns normally.
 */
#include "livestock/LStock.Service.OnFeed.Repair.h"

#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"

TOnFeedRepairer::TOnFeedRepairer(std::shared_ptr<IOnFeedService> aOnFeed,
                                 std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider)
    : fOnFeedService(std::move(aOnFeed))
    , fDatabaseProvider(std::move(aDatabaseProvider))
{}

// Changes just the values that contradict the previous state. After stays on feed, a second put on
// feed becomes stays on feed, while take off feed is kept as a real change. An unlisted previous
// state leaves the row as it is.
int32_t TOnFeedRepairer::RepairedFeed(int32_t aPreviousState, int32_t aFeed)
{
    switch (aPreviousState) {
    case ofstPutOnFeed:
    case ofstStaysOnFeed:
        return aFeed == ofstUnknown || aFeed == ofstPutOnFeed || aFeed == ofstStaysOffFeed
                   ? int32_t(ofstStaysOnFeed)
                   : aFeed;
    case ofstTakeOffFeed:
    case ofstStaysOffFeed:
        return aFeed == ofstUnknown || aFeed == ofstTakeOffFeed || aFeed == ofstStaysOnFeed
                   ? int32_t(ofstStaysOffFeed)
                   : aFeed;
    default:
        return aFeed;
    }
}

void TOnFeedRepairer::RepairOnFeedData()
{
    TMvDataBase* database = fDatabaseProvider->Database();
    if (!database)
        throw EQvException(QStringLiteral("No database is open for the on-feed repair"));
    TDbTransaction transaction(*database);
    fOnFeedService->IterateOnFeedHistory(
        [](IChangesTable& aChanges, IEventsTable&, int32_t aResultCode,
           TOnFeedStateTransition aPreviousState, IAnimalTable&) {
            // A missing animal is reported on no movement row.
            if (aResultCode == ofrcAnimalMissing)
                return;
            const int32_t feed = aChanges.GetFeed();
            const int32_t repaired = RepairedFeed(aPreviousState, feed);
            // Returning without an edit spares a needless write.
            if (repaired == feed)
                return;
            aChanges.Edit();
            aChanges.SetFeed(repaired);
            // The walk picks up the posted value and judges the animal's next row by it.
            aChanges.Post();
        },
        itErrorsOnly);
    transaction.Commit();
}
