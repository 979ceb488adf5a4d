/*
 * Checks and maintains the on-feed state of animals, which is stored as a transition on each
 * movement row. The history walk goes forward over the events, carries one state per animal and
 * reports rows that do not follow from it. An update after an edit instead looks back for the
 * earlier state, rewrites the edited rows and then goes forward until each animal's history fits
 * again. Both share the service's table views and select the indexes they need before using them,
 * so two of these operations must not be interleaved on one service.
 */
#include "livestock/LStock.Service.OnFeed.h"

#include "database/sql/MvSets.h"
#include "livestock/FActivityTypesP.h"
#include "livestock/LStock.DataSource.OnFeedHistory.h"
#include "platform/ioc/ServiceLocator.h"

#include <algorithm>
#include <vector>

namespace {

// An animal on feed can leave it or stay; one off feed can go on or stay off. The validity checks
// and the update's rewriting both rest on these two sets.
constexpr TOnFeedStateTransitionSet AfterOnFeed{ofstTakeOffFeed, ofstStaysOnFeed};
constexpr TOnFeedStateTransitionSet AfterOffFeed{ofstPutOnFeed, ofstStaysOffFeed};

TOnFeedStateTransitionSet ValidAfter(int32_t aPrevious)
{
    switch (aPrevious) {
    case ofstPutOnFeed:
    case ofstStaysOnFeed:
        return AfterOnFeed;
    case ofstTakeOffFeed:
    case ofstStaysOffFeed:
        return AfterOffFeed;
    default:
        // Nothing may follow an unknown state, so the empty set makes any next row invalid.
        return {};
    }
}

// A stored state as the callback is told it; values beyond the enumeration's byte stay beyond
// every state.
TOnFeedStateTransition AsTransition(int32_t aFeed)
{
    // 300 is told as 255 and -3 as 0. A bare cast to a byte would wrap 257 round to 1.
    return TOnFeedStateTransition(std::clamp(aFeed, 0, 255));
}

// Cancels the ranges the history walk sets, also when it leaves by an exception.
class TRangesCancel
{
public:
    // Keeps bare pointers, so the tables must outlive this object.
    explicit TRangesCancel(std::initializer_list<IMvTable*> aTables)
        : FTables(aTables)
    {}
    ~TRangesCancel()
    {
        for (IMvTable* table : FTables) {
            // The try stands inside the loop so that one table's failure does not keep the others
            // from being cancelled, and because an exception leaving a destructor would end the
            // program.
            try {
                table->CancelRange();
            } catch (...) {
                // The walk's own error is the one to report.
            }
        }
    }
    TRangesCancel(const TRangesCancel&) = delete;
    TRangesCancel& operator=(const TRangesCancel&) = delete;

private:
    std::vector<IMvTable*> FTables;
};

// Closes a data source on the way out.
template <class TSource> class TCloseOnExit
{
public:
    // Declare it after the source it refers to, so that it is destroyed first.
    explicit TCloseOnExit(TSource& aSource)
        : FSource(aSource)
    {}
    ~TCloseOnExit()
    {
        try {
            FSource.Close();
        } catch (...) {
            // The caller's own error is the one to report.
        }
    }
    TCloseOnExit(const TCloseOnExit&) = delete;
    TCloseOnExit& operator=(const TCloseOnExit&) = delete;

private:
    TSource& FSource;
};

// Both bounds are the same event, which leaves just its rows. The table's current index must begin
// with the event number, so callers select that index first. An event without rows is at its end
// at once.
void RangeOnEvent(IMvTable& aTable, int32_t aEventID)
{
    aTable.SetRange(QVariantList{aEventID}, QVariantList{aEventID});
    aTable.First();
}

// The movement row the history walk hands to its callback: the row as the walk's query read
// it, over the service's Changes view for what is not the row's own. Its Edit, SetFeed and
// Post change the Feed that the walk carries on and writes back with the other rewritten rows;
// the row cannot be moved.
class TWalkMovementRow final : public IChangesTable
{
public:
    // The row has no content until the first Show; the getters of its own fields must not be
    // called before.
    explicit TWalkMovementRow(IChangesTable& aTable)
        : FTable(aTable)
    {}

    // Keeps a pointer to the row, not a copy, so it has to be shown anew for each row of the walk.
    // Resetting the edit flag keeps one callback's unfinished edit from leaking into the next row.
    void Show(const TOnFeedHistoryRow& aRow)
    {
        FRow = &aRow;
        FFeed = aRow.Feed;
        FEditing = false;
    }
    // The row's Feed as the callback left it; an edit it did not post is dropped.
    int32_t PostedFeed() const { return FFeed; }

    int32_t GetEventID() override { return FRow->EventID; }
    int32_t GetAnimalID() override { return FRow->AnimalID; }
    // During an edit the pending value is read back, as with a dataset's edit buffer.
    int32_t GetFeed() override { return FEditing ? FEditFeed : FFeed; }
    void SetFeed(int32_t aFeed) override
    {
        if (!FEditing)
            throw EDbError(QStringLiteral("Dataset not in edit or insert mode"),
                           DbErrorCode::BadState);
        FEditFeed = aFeed;
    }
    int32_t GetChangeType() override { return FRow->ChangeType; }
    int32_t GetMovementRecordCount() override { return FTable.GetMovementRecordCount(); }

    bool IsDatabaseActive() override { return FTable.IsDatabaseActive(); }
    // It stands for one present row, so a callback never finds it at the end.
    bool GetEof() override { return false; }
    QString GetIndexName() override { return FTable.GetIndexName(); }
    int GetRecordCount() override { return FTable.GetRecordCount(); }
    bool GetMutable() override { return FTable.GetMutable(); }
    QString GetFilter() override { return FTable.GetFilter(); }
    bool GetFiltered() override { return FTable.GetFiltered(); }
    // Filter and index settings reach the underlying view but do not alter which rows the walk
    // meets, since those come from its query.
    void SetFiltered(bool aValue) override { FTable.SetFiltered(aValue); }
    void SetFilter(const QString& aValue) override { FTable.SetFilter(aValue); }
    void SetIndexName(const QString& aValue) override { FTable.SetIndexName(aValue); }
    void SetMutable(bool aValue) override { FTable.SetMutable(aValue); }
    void Next() override { Unmovable(); }
    void First() override { Unmovable(); }
    // Needs no return value, because the helper is declared never to return.
    bool FindKey(const QVariantList&) override { Unmovable(); }
    void SetRange(const QVariantList&, const QVariantList&) override { Unmovable(); }
    void SetRange(const TValueArray&, const TValueArray&) override { Unmovable(); }
    void CancelRange() override { Unmovable(); }
    void SaveBookmark() override { Unmovable(); }
    void GoToBookmark() override { Unmovable(); }
    void Edit() override
    {
        // Read through the getter, so a second Edit keeps a value already set but not yet posted.
        FEditFeed = GetFeed();
        FEditing = true;
    }
    void Post() override
    {
        if (!FEditing)
            throw EDbError(QStringLiteral("Dataset not in edit or insert mode"),
                           DbErrorCode::BadState);
        // Changes memory alone; the walk compares this value with the stored one and does the
        // writing.
        FFeed = FEditFeed;
        FEditing = false;
    }

private:
    // Moving the row would break the walk's step with its query, so it is refused loudly rather
    // than ignored.
    [[noreturn]] static void Unmovable()
    {
        throw EDbError(QStringLiteral("The movement row of the on-feed walk cannot be moved"),
                       DbErrorCode::BadState);
    }

    IChangesTable& FTable;
    const TOnFeedHistoryRow* FRow = nullptr;
    int32_t FFeed = 0;
    int32_t FEditFeed = 0;
    bool FEditing = false;
};

// Passes over the rest of the current event's rows.
void SkipEvent(TOnFeedHistoryDS& aHistory, int32_t aEventID)
{
    while (!aHistory.Eof() && aHistory.Row().EventID == aEventID)
        aHistory.Next();
}

} // namespace

TOnFeedStateTransitionSet
TOnFeedStatusChecker::GetValidStateTransitions(TOnFeedStateTransition aTransition)
{
    return ValidAfter(aTransition);
}

bool TOnFeedStatusChecker::IsNextStateTransitionValid(TOnFeedStateTransition aPreviousTransition,
                                                      TOnFeedStateTransition aTransition)
{
    return ValidAfter(aPreviousTransition).Contains(aTransition);
}

// Takes the raw stored numbers, so a value outside the enumeration is judged as it is and found
// invalid, without being clamped first.
bool TOnFeedStatusChecker::IsNextFeedValid(int32_t aPreviousFeed, int32_t aFeed)
{
    return ValidAfter(aPreviousFeed).Contains(aFeed);
}

// Selects no index and opens nothing; each operation prepares the views it uses.
TOnFeedService::TOnFeedService(
    std::shared_ptr<IOnFeedAnimalsDS> aOnFeedAnimals,
    std::shared_ptr<IChangesTableForIntegrity> aChangesTable,
    std::shared_ptr<IChangesTableForIntegrity> aChangesTableForCount,
    std::shared_ptr<IEventsTableForIntegrity> aEventsTable,
    std::shared_ptr<IStockTransTableForIntegrity> aStockTransTable,
    std::shared_ptr<IGeneralTransactionsTableForIntegrity> aGeneralTransactionsTable,
    std::shared_ptr<ILifeEventsTableForIntegrity> aLifeEventsTable,
    std::shared_ptr<IAnimalTableForIntegrity> aAnimalTable)
    : fChangesTable(std::move(aChangesTable))
    , fChangesTableForCount(std::move(aChangesTableForCount))
    , fEventsTable(std::move(aEventsTable))
    , fStockTransTable(std::move(aStockTransTable))
    , fGeneralTransactionsTable(std::move(aGeneralTransactionsTable))
    , fLifeEventsTable(std::move(aLifeEventsTable))
    , fAnimalTable(std::move(aAnimalTable))
    , fOnFeedDataAnimalsSource(std::move(aOnFeedAnimals))
{}

// Merges two streams in event order: the events view and the query's detail rows. For each event
// the matching branch must consume all of its rows, or the query would stay behind and no later
// event would match. Movement rows are checked and may be rewritten, while sales, deaths and some
// general transactions merely take animals off feed.
void TOnFeedService::IterateOnFeedHistory(const TOnFeedCallback& aCallback, TIterateType aIterate)
{
    // This order must agree with the order of the query's rows, as the merge moves forward only.
    fEventsTable->SetIndexName(QStringLiteral("Key_Events_DateASC"));
    fChangesTable->SetIndexName(QStringLiteral("Key_Changes_EventID"));
    fStockTransTable->SetIndexName(QStringLiteral("Key_StockTrans_EventID"));
    fGeneralTransactionsTable->SetIndexName(QStringLiteral("Key_GenTrans_EventID"));
    fLifeEventsTable->SetIndexName(QStringLiteral("Key_LifeEvents_EventID"));
    fAnimalTable->SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    // Declared before the query is opened, so the ranges are also cancelled when the opening
    // fails.
    const TRangesCancel cancel{fChangesTable.get(), fStockTransTable.get(), fLifeEventsTable.get(),
                               fGeneralTransactionsTable.get()};

    const QString moveStock = TActivityNames::ActivityName(atChangePaddock);
    const QString agistment = TActivityNames::ActivityName(atAgistment);
    const QString opening = TActivityNames::ActivityName(atOpening);
    const QString sale = TActivityNames::ActivityName(atSale);
    const QString deaths = TActivityNames::ActivityName(atDeath);
    const QString generalTransaction = TActivityNames::ActivityName(atGeneralTransaction);

    // The detail rows come from one query in the order of the events; the events themselves,
    // which the callback is handed, from the events view walked beside it. A query per event
    // would cost a round trip to the server each.
    TOnFeedHistoryDS history(GlobalContainer().Resolve<IIntegrityCheckDatabaseProvider>());
    history.Open({moveStock, agistment, opening}, sale, deaths, generalTransaction);
    const TCloseOnExit close(history);
    TWalkMovementRow row(*fChangesTable);

    // Each animal's state after its latest row: one entry per animal, not per row.
    std::map<int32_t, int32_t> states;
    try {
        for (fEventsTable->First(); !fEventsTable->GetEof(); fEventsTable->Next()) {
            const int32_t eventID = fEventsTable->GetEventID();
            // The event has no rows in the query, so the events view moves on alone while the
            // query waits for its own event.
            if (history.Eof() || history.Row().EventID != eventID)
                continue;
            const QString description = fEventsTable->GetDescription();
            if (description == moveStock || description == agistment || description == opening) {
                for (; !history.Eof() && history.Row().EventID == eventID; history.Next()) {
                    const TOnFeedHistoryRow& movement = history.Row();
                    const auto known = states.find(movement.AnimalID);
                    // An animal not met before counts as off feed, so its first valid row is put
                    // on feed or stays off feed.
                    const int32_t previous =
                        known == states.end() ? ofstStaysOffFeed : known->second;
                    int32_t feed = movement.Feed;
                    const bool valid = TOnFeedStatusChecker::IsNextFeedValid(previous, feed);
                    // When only errors are wanted, valid rows skip the callback but still update
                    // the state below.
                    if (aIterate == itAllRecords || !valid) {
                        row.Show(movement);
                        aCallback(row, *fEventsTable, valid ? ofrcValid : ofrcInvalidTransition,
                                  AsTransition(previous), *fAnimalTable);
                        // Read after the callback, as it may have posted another value. The
                        // verdict handed over was made on the stored one.
                        feed = row.PostedFeed();
                        if (feed != movement.Feed)
                            history.WriteFeed(movement.RowId, movement.Feed, feed);
                    }
                    // Carries the corrected value, not the stored one. With put on, put on, stays
                    // off and the repairer as callback, the second row becomes stays on feed; the
                    // third is then judged after that and becomes stays on feed too.
                    states[movement.AnimalID] = feed;
                }
            } else if (description == sale || description == deaths)
                TakeOffFeed(history, false, aCallback, states);
            else if (description == generalTransaction)
                TakeOffFeed(history, true, aCallback, states);
            else
                SkipEvent(history, eventID);
        }
        // Hands over the rewritten rows still held back, before the check for leftover rows can
        // throw.
        history.FlushFeeds();
    } catch (...) {
        // What the callback posted stays written, as a cursor's posts would.
        try {
            history.FlushFeeds();
        } catch (...) {
            // The walk's own error is the one to report.
        }
        // Rethrows the first error, so the caller learns why the walk ended and can abandon its
        // transaction.
        throw;
    }
    // Rows left over belong to events the walk did not meet: the history changed under it.
    if (!history.Eof())
        throw EDbRecordChanged(QStringLiteral("The livestock history changed during the walk"),
                               DbErrorCode::RecordChanged);
}

// Handles an event that removes animals from feed without a movement row. Expects the query to
// stand on the event's first row and leaves it past the last. That first row decides for the whole
// event.
void TOnFeedService::TakeOffFeed(TOnFeedHistoryDS& aHistory, bool aGeneralTransaction,
                                 const TOnFeedCallback& aCallback,
                                 std::map<int32_t, int32_t>& aStates)
{
    const TOnFeedHistoryRow& first = aHistory.Row();
    // Copied out, because the loops compare with it after the query has moved on.
    const int32_t eventID = first.EventID;
    if (!first.AnimalFound) {
        // Reported once for the event, whatever the number of its rows, and no state changes.
        aCallback(*fChangesTable, *fEventsTable, ofrcAnimalMissing, ofstUnknown, *fAnimalTable);
        SkipEvent(aHistory, eventID);
        return;
    }
    // Needs a detail row with an individual animal; a general transaction must also be of the
    // missing or stolen type. One of another type leaves the animals' states untouched.
    const bool takesOff = first.HasRow && first.AnimalType == artIndiv &&
                          (!aGeneralTransaction || first.TransactionTypeID == gttMissing ||
                           first.TransactionTypeID == gttStolen);
    if (!takesOff) {
        SkipEvent(aHistory, eventID);
        return;
    }
    for (; !aHistory.Eof() && aHistory.Row().EventID == eventID; aHistory.Next()) {
        const auto known = aStates.find(aHistory.Row().AnimalID);
        // An animal without an entry needs none, since it counts as off feed by default. One
        // already off feed keeps its state; any other becomes taken off, so its next valid row is
        // put on feed or stays off feed.
        if (known != aStates.end() && known->second != ofstTakeOffFeed &&
            known->second != ofstStaysOffFeed)
            known->second = ofstTakeOffFeed;
    }
}

int32_t TOnFeedService::GetTotalOnFeedRecordCount()
{
    // Uses the separate Changes view, so a progress count does not touch the cursor handed to the
    // walk.
    return fChangesTableForCount->GetMovementRecordCount();
}

int32_t TOnFeedService::GetAnimalsOnFeed(const TmvIntegerSet& aSelectedAnimals,
                                         std::map<int32_t, bool>& aOnFeedStates)
{
    IOnFeedAnimalsDS& source = *fOnFeedDataAnimalsSource;
    source.GetAnimalsLatestFeedData_Open(aSelectedAnimals);
    const TCloseOnExit close(source);
    // Entries are set to false first, so a selected animal for which the source returns no row
    // still gets an answer. The map is not cleared: entries for other animals remain.
    for (const int32_t animalID : aSelectedAnimals.AsArray())
        aOnFeedStates[animalID] = false;
    int32_t count = 0;
    for (; !source.Eof(); source.Next()) {
        // The comparison is strict: an animal put on and taken off on the same date counts as off
        // feed.
        if (source.GetLastOffFeedDate() < source.GetLastOnFeedDate()) {
            aOnFeedStates[source.GetAnimalID()] = true;
            ++count;
        }
    }
    return count;
}

bool TOnFeedService::IsAnimalOnFeed(int32_t aAnimalID)
{
    IOnFeedAnimalsDS& source = *fOnFeedDataAnimalsSource;
    source.GetAnimalsLatestFeedData_Open(aAnimalID);
    const TCloseOnExit close(source);
    // Equal dates mean off feed here too, in line with the answer for a selection.
    return source.GetLastOffFeedDate() < source.GetLastOnFeedDate();
}

// The pointer still belongs to the service. Null means that the kind has no detail table here, and
// the caller passes over such an event.
IEventsDetailTable* TOnFeedService::DetailTableOf(TActivityDetailTable aKind)
{
    switch (aKind) {
    case adtChanges:
        return fChangesTable.get();
    case adtLifeEvents:
        return fLifeEventsTable.get();
    case adtStockTrans:
        return fStockTransTable.get();
    case adtGeneralTransactions:
        return fGeneralTransactionsTable.get();
    default:
        return nullptr;
    }
}

// Works in four steps: loads the event list, looks back for each animal's earlier state, rewrites
// the edited event's rows, and goes forward over later movements. The edited event must already be
// saved, since its rows tell which animals are concerned.
void TOnFeedService::UpdateOnFeedActivity(int32_t aEditEventID, bool aOnFeed,
                                          TmvIntegerSet& aUpdatedFutureEventIDs)
{
    IChangesTable& changes = *fChangesTable;
    changes.SetIndexName(QStringLiteral("Key_Changes_EventID"));

    // The list is read into memory in full, because it is walked backwards and then forwards; the
    // block closes the source before any row is written.
    std::vector<TOnFeedEvent> events;
    {
        const auto source = GlobalContainer().Resolve<IOnFeedEventsDS>();
        source->Open();
        const TCloseOnExit close(*source);
        for (; !source->Eof(); source->Next())
            events.emplace_back(source->GetEventID(), source->GetDetailTable());
    }
    const auto edited = std::find_if(events.begin(), events.end(), [&](const TOnFeedEvent& e) {
        return e.fEventID == aEditEventID;
    });
    // Thrown before the first write, so an unknown event leaves the rows as they were.
    if (edited == events.end())
        throw EOnFeedException(
            QStringLiteral("TOnFeedService.UpdateOnFeedActivity: could not find edited eventID %1")
                .arg(aEditEventID));
    // A signed distance: for the first event the backward loop starts at -1 and does not run.
    const auto position = edited - events.begin();

    // The state each animal of the edited event had before it.
    fStockTransTable->SetIndexName(QStringLiteral("Key_StockTrans_EventID"));
    fGeneralTransactionsTable->SetIndexName(QStringLiteral("Key_GenTrans_EventID"));
    fLifeEventsTable->SetIndexName(QStringLiteral("Key_LifeEvents_EventID"));
    std::map<int32_t, int32_t> previous;
    TmvIntegerSet animals;
    for (RangeOnEvent(changes, aEditEventID); !changes.GetEof(); changes.Next()) {
        // This default stands for an animal with no earlier event: it was off feed.
        previous[changes.GetAnimalID()] = ofstStaysOffFeed;
        animals.Add(changes.GetAnimalID());
    }
    TmvIntegerSet lookedFor;
    // A copy, because the search empties its set while the last step still needs all the animals.
    lookedFor.Assign(animals);
    // Goes from the nearest event back, so the first hit is the latest state, and stops once each
    // animal has been found.
    for (auto i = position - 1; i >= 0 && lookedFor.Count() > 0; --i) {
        IEventsDetailTable* detail = DetailTableOf(events[size_t(i)].fDetailTable);
        if (!detail)
            continue;
        for (RangeOnEvent(*detail, events[size_t(i)].fEventID); !detail->GetEof(); detail->Next()) {
            const int32_t animalID = detail->GetAnimalID();
            // Removing the animal tests it as well: it fails for one that is not concerned or was
            // already found, so an older row cannot overwrite a newer state.
            if (!lookedFor.Delete(animalID))
                continue;
            // When the detail table is the Changes view, both names mean the same cursor, so the
            // Feed read is that of the current row. A row in another detail table counts as taken
            // off feed.
            previous[animalID] =
                detail == fChangesTable.get() ? changes.GetFeed() : int32_t(ofstTakeOffFeed);
        }
    }

    // The range is set again, because the search may have moved this same view to other events.
    for (RangeOnEvent(changes, aEditEventID); !changes.GetEof(); changes.Next()) {
        changes.Edit();
        // The transition depends on both sides: an animal that was on feed and is saved as off
        // gets take off feed, while one that was already off gets stays off feed. After an unknown
        // state the row keeps its Feed.
        switch (previous[changes.GetAnimalID()]) {
        case ofstPutOnFeed:
        case ofstStaysOnFeed:
            changes.SetFeed(aOnFeed ? ofstStaysOnFeed : ofstTakeOffFeed);
            break;
        case ofstTakeOffFeed:
        case ofstStaysOffFeed:
            changes.SetFeed(aOnFeed ? ofstPutOnFeed : ofstStaysOffFeed);
            break;
        default:
            break;
        }
        changes.Post();
    }

    // The later rows of those animals, until each one's history follows again.
    const int32_t newState = aOnFeed ? ofstStaysOnFeed : ofstStaysOffFeed;
    // After the edit the animals are all meant to be on feed or all off, so one set and one
    // replacement state serve for every later row.
    const TOnFeedStateTransitionSet valid = aOnFeed ? AfterOnFeed : AfterOffFeed;
    // Ends early once no animal is left to follow.
    for (auto i = size_t(position) + 1; i < events.size() && animals.Count() > 0; ++i) {
        const int32_t eventID = events[i].fEventID;
        for (RangeOnEvent(changes, eventID); !changes.GetEof(); changes.Next()) {
            const int32_t animalID = changes.GetAnimalID();
            if (!animals.Exists(animalID))
                continue;
            // A row that already follows ends the work for its animal, as the rows after it were
            // built on that state. Saved as on feed, with later rows put on, stays off and take
            // off: the first two become stays on feed, and the third fits and stops the pass.
            if (valid.Contains(changes.GetFeed())) {
                animals.Delete(animalID);
                continue;
            }
            // Recorded only for events with a row that is really rewritten.
            aUpdatedFutureEventIDs.Add(eventID);
            changes.Edit();
            changes.SetFeed(newState);
            changes.Post();
        }
    }
}
