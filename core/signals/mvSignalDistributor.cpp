/*
 * Keeps callbacks in a list sorted by upper-case key and calls those that match an event, at once
 * or from a queue. DistributeEvent either delivers on the calling thread or stores the event until
 * FlushEventQueue delivers it on the flushing thread. Deliver works through a snapshot of cloned
 * notifiers, so handlers may change the list meanwhile. The lock covers the queue, its wait flag
 * and the reorganise flag, not the notifier list or the snapshots, so registration, removal and
 * delivery must not overlap between threads. ClientEventDistributor creates the shared instance on
 * first use.
 */
#include "core/signals/mvSignalDistributor.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>

TEventNotifier::TEventNotifier(const void* interestedObject, TEventNotifyProcedure notify)
    : fNotify(std::move(notify))
    , fInterestedObject(interestedObject)
{}

TEventNotifier::~TEventNotifier() = default;

void TEventNotifier::Assign(const TEventNotifier& source)
{
    fNotify = source.fNotify;
    fInterestedObject = source.fInterestedObject;
}

// An empty callback is skipped, since calling an empty std::function throws.
void TEventNotifier::Notify(TDistributedEvent& event)
{
    if (fNotify)
        fNotify(event);
}

// The name is held in upper case, the form in which isInterested compares; "Saved" and "SAVED" are
// one name.
TEventNameNotifier::TEventNameNotifier(const QString& eventName, const void* interestedObject,
                                       TEventNotifyProcedure notify)
    : TEventNotifier(interestedObject, std::move(notify))
    , fEventName(eventName.toUpper())
{}

// From a notifier of another kind only the callback and the interested object are taken; the name
// stays.
void TEventNameNotifier::Assign(const TEventNotifier& source)
{
    TEventNotifier::Assign(source);
    if (auto* named = dynamic_cast<const TEventNameNotifier*>(&source))
        fEventName = named->fEventName;
}

bool TEventNameNotifier::isInterested(const TDistributedEvent& event) const
{
    return event.EventName().toUpper() == fEventName;
}

std::unique_ptr<TEventNotifier> TEventNameNotifier::Clone() const
{
    // The placeholder arguments are all overwritten by Assign, which copies the callback, the
    // object and the name.
    auto copy = std::make_unique<TEventNameNotifier>(QString(), nullptr, nullptr);
    copy->Assign(*this);
    return copy;
}

TEventClassNotifier::TEventClassNotifier(const TDistributedEventClass& eventClass,
                                         const void* interestedObject, TEventNotifyProcedure notify)
    : TEventNotifier(interestedObject, std::move(notify))
    , fEventClass(eventClass)
{}

void TEventClassNotifier::Assign(const TEventNotifier& source)
{
    TEventNotifier::Assign(source);
    if (auto* byClass = dynamic_cast<const TEventClassNotifier*>(&source))
        fEventClass = byClass->fEventClass;
}

// Matches the exact run-time class, not its bases: a notifier for TDistributedEvent does not match
// a TIntegerEvent.
bool TEventClassNotifier::isInterested(const TDistributedEvent& event) const
{
    return std::type_index(typeid(event)) == fEventClass.Type;
}

std::unique_ptr<TEventNotifier> TEventClassNotifier::Clone() const
{
    auto copy = std::make_unique<TEventClassNotifier>(fEventClass, nullptr, nullptr);
    copy->Assign(*this);
    return copy;
}

// --- distributor ----------------------------------------------------------------------------

TClientEventDistributor::TClientEventDistributor() = default;

TClientEventDistributor::~TClientEventDistributor() = default;

// Binary search for the first entry whose key is not less than the given one. With the keys ALPHA,
// BETA, BETA, GAMMA, "BETA" gives index 1, while the absent "BRAVO" gives index 3, the GAMMA
// entry. The result may therefore be the end or another key, and callers must test for both. The
// key must already be in upper case, and the list must stay sorted.
TClientEventDistributor::TEntries::iterator TClientEventDistributor::FirstUnder(const QString& key)
{
    return std::lower_bound(fEventNotifierList.begin(), fEventNotifierList.end(), key,
                            [](const TEntry& entry, const QString& k) { return entry.Key < k; });
}

TClientEventDistributor::TEntries::const_iterator
TClientEventDistributor::FirstUnder(const QString& key) const
{
    return std::lower_bound(fEventNotifierList.begin(), fEventNotifierList.end(), key,
                            [](const TEntry& entry, const QString& k) { return entry.Key < k; });
}

void TClientEventDistributor::File(const QString& key, std::unique_ptr<TEventNotifier> notifier)
{
    // Before the entries already filed under the name: the latest registration is called first.
    fEventNotifierList.insert(FirstUnder(key), TEntry{key, std::move(notifier)});
}

void TClientEventDistributor::AddEventNotifier(const QString& eventName,
                                               const void* interestedObject,
                                               TEventNotifyProcedure notify)
{
    File(eventName.toUpper(),
         std::make_unique<TEventNameNotifier>(eventName, interestedObject, std::move(notify)));
}

// Filed under the class name, while Deliver searches by event name: the notifier is considered
// only for an event whose name equals the class name, ignoring case.
void TClientEventDistributor::AddEventNotifier(const TDistributedEventClass& eventClass,
                                               const void* interestedObject,
                                               TEventNotifyProcedure notify)
{
    File(eventClass.Name.toUpper(),
         std::make_unique<TEventClassNotifier>(eventClass, interestedObject, std::move(notify)));
}

// Takes the object's pending notifiers out of the deliveries now running, so that a removed object
// is not called later in the same delivery. A null key means every event name; otherwise the key
// must be in upper case, like the snapshot's name.
void TClientEventDistributor::DropFromSnapshots(const QString* key, const void* interestedObject)
{
    for (auto* snapshot : fSnapshots) {
        if (key && snapshot->fEventName != *key)
            continue;
        auto& list = snapshot->fList;
        // Slots before the index have been called or are running and must stay. With four
        // notifiers and an index of 2, slot 1 is the latest one called, and only slots 2 and 3 can
        // be erased.
        const auto from = list.begin() + static_cast<std::ptrdiff_t>(snapshot->fCurrentIndex);
        list.erase(std::remove_if(from, list.end(),
                                  [&](const std::unique_ptr<TEventNotifier>& n) {
                                      return n->InterestedObject() == interestedObject;
                                  }),
                   list.end());
    }
}

void TClientEventDistributor::RemoveEventNotifier(const QString& eventName,
                                                  const void* interestedObject)
{
    const auto key = eventName.toUpper();
    // Entries with the same key are adjacent, so first and last enclose all of them, and remove_if
    // leaves other names alone.
    auto first = FirstUnder(key);
    auto last = first;
    while (last != fEventNotifierList.end() && last->Key == key)
        ++last;
    fEventNotifierList.erase(std::remove_if(first, last,
                                            [&](const TEntry& entry) {
                                                return entry.Notifier->InterestedObject() ==
                                                       interestedObject;
                                            }),
                             last);
    DropFromSnapshots(&key, interestedObject);
}

// Removes at most one registration, the latest that matches both class and object, since newer
// entries come first.
void TClientEventDistributor::RemoveEventNotifier(const TDistributedEventClass& eventClass,
                                                  const void* interestedObject)
{
    const auto key = eventClass.Name.toUpper();
    for (auto it = FirstUnder(key); it != fEventNotifierList.end() && it->Key == key; ++it) {
        auto* byClass = dynamic_cast<const TEventClassNotifier*>(it->Notifier.get());
        if (byClass && byClass->EventClass().Type == eventClass.Type &&
            byClass->InterestedObject() == interestedObject) {
            // The erase invalidates the iterator, so the loop must end here.
            fEventNotifierList.erase(it);
            return;
        }
    }
}

// Goes through the whole list, as one object may be filed under many keys.
void TClientEventDistributor::RemoveEventNotifiers(const void* interestedObject)
{
    std::erase_if(fEventNotifierList, [&](const TEntry& entry) {
        return entry.Notifier->InterestedObject() == interestedObject;
    });
    DropFromSnapshots(nullptr, interestedObject);
}

bool TClientEventDistributor::KeyIsInUse(const QString& name) const
{
    const auto key = name.toUpper();
    // On an absent name the search stops at the next greater key, hence the comparison after the
    // end test.
    auto it = FirstUnder(key);
    return it != fEventNotifierList.end() && it->Key == key;
}

bool TClientEventDistributor::KeyIsRegistered(const QString& name,
                                              const void* interestedObject) const
{
    const auto key = name.toUpper();
    for (auto it = FirstUnder(key); it != fEventNotifierList.end() && it->Key == key; ++it)
        if (it->Notifier->InterestedObject() == interestedObject)
            return true;
    return false;
}

// Handlers may register or remove while they run, which would invalidate iterators into the list,
// so the matching notifiers are cloned first. One registered during the delivery is not called for
// this event.
void TClientEventDistributor::Deliver(TDistributedEvent& event)
{
    TSnapShotObject snapshot;
    snapshot.fEventName = event.EventName().toUpper();
    for (auto it = FirstUnder(snapshot.fEventName);
         it != fEventNotifierList.end() && it->Key == snapshot.fEventName; ++it)
        if (it->Notifier->isInterested(event))
            snapshot.fList.push_back(it->Notifier->Clone());

    // Published so that DropFromSnapshots can reach it. A handler that distributes another event
    // adds a second snapshot while this one is still in use.
    fSnapshots.push_back(&snapshot);
    struct TRemove
    {
        std::vector<TSnapShotObject*>& List;
        TSnapShotObject* Snapshot;
        // Runs on an exception from a handler too. The snapshot lives on the stack, and its
        // pointer must not stay in the list after Deliver ends.
        ~TRemove() { std::erase(List, Snapshot); }
    } remove{fSnapshots, &snapshot};

    // The index moves on before the call, so that removals during the call leave the running
    // notifier in place and only drop the ones still to come.
    while (snapshot.fCurrentIndex < snapshot.fList.size()) {
        // The snapshot keeps owning the clone, so the callback outlives its own removal during the
        // call. The size is read again each round because removals shorten the list.
        TEventNotifier* notifier = snapshot.fList[snapshot.fCurrentIndex++].get();
        notifier->Notify(event);
    }
}

// Throws on a null event before queueing or delivering. A queued event returns at once, and
// distributeGlobally is not stored with it; the later flush delivers it locally. An immediate
// event goes to the local notifiers first, then to the global handler if one is set and multi-user
// mode is off.
void TClientEventDistributor::DistributeEvent(std::shared_ptr<TDistributedEvent> event,
                                              bool distributeGlobally, bool addToQueue,
                                              uint32_t toThreadId)
{
    if (!event)
        throw EMvException(QStringLiteral("Cannot distribute nil event"));
    if (addToQueue) {
        {
            std::lock_guard lock(fEventQueueCriticalSection);
            fEventQueueObjectList.push_back({std::move(event), toThreadId});
            // Set under the same lock as the new entry, so a thread that starts waiting only after
            // the notification still sees that there is work.
            fWaitEventSet = true;
        }
        fWaitEvent.notify_all();
        return;
    }
    Deliver(*event);
    if (distributeGlobally && fOnGlobalDistribution && !fMultiUser)
        fOnGlobalDistribution(*event);
}

void TClientEventDistributor::DistributeNotifyEvent(const QString& name, bool addToQueue,
                                                    uint32_t toThreadId)
{
    DistributeEvent(std::make_shared<TDistributedEvent>(name), true, addToQueue, toThreadId);
}

void TClientEventDistributor::DistributeIntegerEvent(const QString& name, int32_t value,
                                                     bool addToQueue, uint32_t toThreadId)
{
    DistributeEvent(std::make_shared<TIntegerEvent>(name, value), true, addToQueue, toThreadId);
}

void TClientEventDistributor::DistributeStringEvent(const QString& name, const QString& text,
                                                    bool addToQueue, uint32_t toThreadId)
{
    DistributeEvent(std::make_shared<TStringEvent>(name, text), true, addToQueue, toThreadId);
}

void TClientEventDistributor::DistributeObjectEvent(const QString& name, TObjectPtr object,
                                                    bool addToQueue, uint32_t toThreadId)
{
    DistributeEvent(std::make_shared<TLocalObjectEvent>(name, std::move(object)), true, addToQueue,
                    toThreadId);
}

void TClientEventDistributor::DistributeQuorvelSignal(const QString& name,
                                                      const QString& strUserInfoParm,
                                                      int32_t intUserInfoParm,
                                                      const QVariant& objectParm, TObjectPtr object,
                                                      bool addToQueue, uint32_t toThreadId)
{
    // Worked out before the object is moved into the event. An object of an unregistered class
    // could not be re-created by name elsewhere, so its signal stays local; a signal without an
    // object may go out.
    const bool global = !object || IsTransmissionClassRegistered(object->ClassName());
    DistributeEvent(std::make_shared<TQuorvelSignalEvent>(name, strUserInfoParm, intUserInfoParm,
                                                          objectParm, std::move(object)),
                    global, addToQueue, toThreadId);
}

void TClientEventDistributor::WaitForEvents(int maxWaitMs)
{
    {
        std::unique_lock lock(fEventQueueCriticalSection);
        // The flag guards against spurious wake-ups and makes the wait return at once if events
        // came earlier. On a timeout nothing is flushed.
        if (!fWaitEvent.wait_for(lock, std::chrono::milliseconds(maxWaitMs),
                                 [this] { return fWaitEventSet; }))
            return;
        // One flag stands for any number of events: three queued before the wait are delivered by
        // one flush. A direct FlushEventQueue leaves the flag set, so the next wait may find an
        // empty queue, which is harmless.
        fWaitEventSet = false;
    }
    FlushEventQueue();
}

void TClientEventDistributor::FlushEventQueue()
{
    std::vector<TEventQueueObject> items;
    {
        std::lock_guard lock(fEventQueueCriticalSection);
        // Swapping empties the queue in one step and frees the lock before handlers run, so they
        // can queue events themselves; those wait for the next flush. The order of queueing is
        // kept.
        items.swap(fEventQueueObjectList);
    }
    for (auto& item : items)
        DistributeEvent(item.fDistributedEvent, false, false, 0);
}

bool TClientEventDistributor::AllowDatabaseReorganise() const
{
    std::lock_guard lock(fEventQueueCriticalSection);
    return fAllowDatabaseReorganise;
}

void TClientEventDistributor::SetAllowDatabaseReorganise(bool value)
{
    std::lock_guard lock(fEventQueueCriticalSection);
    fAllowDatabaseReorganise = value;
}

namespace {

// Constant-initialised and without a destructor to run, so it can still be read after the holder
// is destroyed.
std::atomic<bool> gDistributorGone{false};

struct TDistributorHolder
{
    TDistributorHolder()
        : Distributor(std::make_unique<TClientEventDistributor>())
    {
        Distributor->SetMultiuser(true);
    }
    // The body runs before the Distributor member is destroyed, so code called from that
    // destruction already gets null from ClientEventDistributor.
    ~TDistributorHolder() { gDistributorGone = true; }
    std::unique_ptr<TClientEventDistributor> Distributor;
};

} // namespace

// The pointer stays owned by the holder and must not be deleted or kept past shutdown.
TClientEventDistributor* ClientEventDistributor()
{
    // Must come before the static below, which would otherwise be used after its destruction by
    // clients freed late in the exit.
    if (gDistributorGone || QCoreApplication::closingDown())
        return nullptr;
    static TDistributorHolder holder;
    return holder.Distributor.get();
}
