#pragma once

// The events that the distributor delivers by name; each can write itself to a transport.

#include "core/signals/mvBaseTransport.h"

#include <QVariant>
#include <functional>

class TDistributedEvent : public TUncountedInterfacedObject, public ITransmission
{
public:
    QV_CLASS_NAME(TDistributedEvent)
    TDistributedEvent() = default;
    explicit TDistributedEvent(const QString& eventName);

    bool Singleton() const { return fSingleton; }
    void SetSingleton(bool value) { fSingleton = value; }
    const QString& EventName() const { return fEventName; }
    void SetEventName(const QString& value) { fEventName = value; }

    // Copies the event's data from another event of the same class.
    virtual void Assign(const TDistributedEvent& source);
    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;
    // The event's name is this one, ignoring case.
    bool Means(const QString& name) const;

protected:
    void CheckSameClass(const TDistributedEvent& source) const;

private:
    bool fSingleton = false;
    QString fEventName;
};

class TIntegerEvent : public TDistributedEvent
{
public:
    QV_CLASS_NAME(TIntegerEvent)
    TIntegerEvent() = default;
    TIntegerEvent(const QString& eventName, int32_t value);

    int32_t Value() const { return fValue; }
    void Assign(const TDistributedEvent& source) override;
    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;

private:
    int32_t fValue = 0;
};

class TStringEvent : public TDistributedEvent
{
public:
    QV_CLASS_NAME(TStringEvent)
    TStringEvent() = default;
    TStringEvent(const QString& eventName, const QString& data);

    const QString& Data() const { return fData; }
    void Assign(const TDistributedEvent& source) override;
    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;

private:
    QString fData;
};

// Carries an object that belongs to the event from then on.
class TLocalObjectEvent : public TDistributedEvent
{
public:
    QV_CLASS_NAME(TLocalObjectEvent)
    TLocalObjectEvent() = default;
    TLocalObjectEvent(const QString& eventName, TObjectPtr data);

    const TObjectPtr& Data() const { return FData; }
    void Assign(const TDistributedEvent& source) override;
    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;

private:
    TObjectPtr FData;
};

// A named signal: its name is the signal key. The object is shared with the announcer, so that a
// queued signal neither frees what the announcer still uses nor outlives what it points to.
class TQuorvelSignalEvent : public TDistributedEvent
{
public:
    QV_CLASS_NAME(TQuorvelSignalEvent)
    TQuorvelSignalEvent() = default;
    TQuorvelSignalEvent(const QString& key, const QString& strUserInfoParm,
                        int32_t intUserInfoParam, const QVariant& objectParm, TObjectPtr objectPtr);

    int32_t IntUserInfoParam() const { return fIntUserInfoParam; }
    const QString& StrUserInfoParm() const { return fstrUserInfoParm; }
    const TObjectPtr& ObjectPtr() const { return fObjectPtr; }
    const QVariant& ObjectParm() const { return fObjectParm; }

    void Assign(const TDistributedEvent& source) override;
    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;

private:
    int32_t fIntUserInfoParam = 0;
    QString fstrUserInfoParm;
    TObjectPtr fObjectPtr;
    QVariant fObjectParm;
};

// Hands the five event classes to the transmission registry when it is created.
void AddEventTransmissionClasses(
    const std::function<void(const QString&, std::type_index, TTransmissionFactory)>& add);
