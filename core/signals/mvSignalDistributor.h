#pragma once

// The process-wide distributor: delivers events to the notifiers filed under their names, at
// once on the distributing thread, or later from a queue that a thread flushes.

#include "core/signals/mvEvents.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

using TEventNotifyProcedure = std::function<void(TDistributedEvent&)>;

// A class of event, as a class notifier is interested in it.
struct TDistributedEventClass
{
    std::type_index Type;
    QString Name;

    template <class TEvent> static TDistributedEventClass Of()
    {
        return {typeid(TEvent), TEvent::StaticClassName()};
    }
};

class TEventNotifier
{
public:
    TEventNotifier(const void* interestedObject, TEventNotifyProcedure notify);
    virtual ~TEventNotifier();

    virtual void Assign(const TEventNotifier& source);
    virtual bool isInterested(const TDistributedEvent& event) const = 0;
    // A new notifier of the same class, assigned from this one.
    virtual std::unique_ptr<TEventNotifier> Clone() const = 0;
    void Notify(TDistributedEvent& event);
    const void* InterestedObject() const { return fInterestedObject; }

protected:
    TEventNotifyProcedure fNotify;
    const void* fInterestedObject;
};

class TEventNameNotifier : public TEventNotifier
{
public:
    TEventNameNotifier(const QString& eventName, const void* interestedObject,
                       TEventNotifyProcedure notify);
    void Assign(const TEventNotifier& source) override;
    bool isInterested(const TDistributedEvent& event) const override;
    std::unique_ptr<TEventNotifier> Clone() const override;

private:
    QString fEventName; // upper case
};

// Interested in events of exactly its class, not of the descendants.
class TEventClassNotifier : public TEventNotifier
{
public:
    TEventClassNotifier(const TDistributedEventClass& eventClass, const void* interestedObject,
                        TEventNotifyProcedure notify);
    void Assign(const TEventNotifier& source) override;
    bool isInterested(const TDistributedEvent& event) const override;
    std::unique_ptr<TEventNotifier> Clone() const override;
    const TDistributedEventClass& EventClass() const { return fEventClass; }

private:
    TDistributedEventClass fEventClass;
};

struct TEventQueueObject
{
    std::shared_ptr<TDistributedEvent> fDistributedEvent;
    uint32_t fToThreadID = 0;
};

// The copies of the notifiers that one delivery in progress still has to call.
struct TSnapShotObject
{
    std::size_t fCurrentIndex = 0;
    std::vector<std::unique_ptr<TEventNotifier>> fList;
    QString fEventName; // upper case
};

class TClientEventDistributor
{
public:
    TClientEventDistributor();
    ~TClientEventDistributor();
    TClientEventDistributor(const TClientEventDistributor&) = delete;
    TClientEventDistributor& operator=(const TClientEventDistributor&) = delete;

    void AddEventNotifier(const QString& eventName, const void* interestedObject,
                          TEventNotifyProcedure notify);
    void AddEventNotifier(const TDistributedEventClass& eventClass, const void* interestedObject,
                          TEventNotifyProcedure notify);
    // Removes every notifier of the object under the name, also from deliveries in progress.
    void RemoveEventNotifier(const QString& eventName, const void* interestedObject);
    // Removes the first class notifier of the class and object.
    void RemoveEventNotifier(const TDistributedEventClass& eventClass,
                             const void* interestedObject);
    // Removes every notifier of the object under any name, also from deliveries in progress:
    // for an object that is going away.
    void RemoveEventNotifiers(const void* interestedObject);
    bool KeyIsInUse(const QString& name) const;
    bool KeyIsRegistered(const QString& name, const void* interestedObject) const;

    void DistributeEvent(std::shared_ptr<TDistributedEvent> event, bool distributeGlobally,
                         bool addToQueue, uint32_t toThreadId);
    void DistributeNotifyEvent(const QString& name, bool addToQueue, uint32_t toThreadId);
    void DistributeIntegerEvent(const QString& name, int32_t value, bool addToQueue,
                                uint32_t toThreadId);
    void DistributeStringEvent(const QString& name, const QString& text, bool addToQueue,
                               uint32_t toThreadId);
    void DistributeObjectEvent(const QString& name, TObjectPtr object, bool addToQueue,
                               uint32_t toThreadId);
    void DistributeQuorvelSignal(const QString& name, const QString& strUserInfoParm,
                                 int32_t intUserInfoParm, const QVariant& objectParm,
                                 TObjectPtr object, bool addToQueue, uint32_t toThreadId);

    // Waits until an event is queued or the time is up; then delivers the queue.
    void WaitForEvents(int maxWaitMs);
    void FlushEventQueue();

    bool AllowDatabaseReorganise() const;
    void SetAllowDatabaseReorganise(bool value);
    const TEventNotifyProcedure& OnGlobalDistribution() const { return fOnGlobalDistribution; }
    void SetOnGlobalDistribution(TEventNotifyProcedure value)
    {
        fOnGlobalDistribution = std::move(value);
    }
    bool Multiuser() const { return fMultiUser; }
    void SetMultiuser(bool value) { fMultiUser = value; }

private:
    struct TEntry
    {
        QString Key; // upper case
        std::unique_ptr<TEventNotifier> Notifier;
    };
    using TEntries = std::vector<TEntry>;

    TEntries::iterator FirstUnder(const QString& key);
    TEntries::const_iterator FirstUnder(const QString& key) const;
    void File(const QString& key, std::unique_ptr<TEventNotifier> notifier);
    void Deliver(TDistributedEvent& event);
    void DropFromSnapshots(const QString* key, const void* interestedObject);

    TEntries fEventNotifierList;
    std::vector<TSnapShotObject*> fSnapshots;

    mutable std::mutex fEventQueueCriticalSection;
    std::condition_variable fWaitEvent;
    bool fWaitEventSet = false;
    std::vector<TEventQueueObject> fEventQueueObjectList;
    bool fAllowDatabaseReorganise = true;

    TEventNotifyProcedure fOnGlobalDistribution;
    bool fMultiUser = false;
};

// The process-wide distributor, made on first use with Multiuser set; none once the program has
// begun to shut down.
TClientEventDistributor* ClientEventDistributor();
