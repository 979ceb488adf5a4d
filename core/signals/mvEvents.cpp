/*
 * Gives events their copy rules and their wire form. Each WriteTo has a ReadFrom that takes the
 * same fields in the same order, the event name first, so the two must be changed together. The
 * plain, integer and string events copy through Assign, whose base version checks the class before
 * a subclass touches its own field; the object and signal events refuse to be copied.
 * AddEventTransmissionClasses supplies the factories that make an empty event, which ReadFrom then
 * fills.
 */
#include "core/signals/mvEvents.h"

TDistributedEvent::TDistributedEvent(const QString& eventName)
    : fEventName(eventName)
{}

// Compares the class names without case and throws on a mismatch. Assigning a TStringEvent to a
// TIntegerEvent fails here, before a field is changed.
void TDistributedEvent::CheckSameClass(const TDistributedEvent& source) const
{
    if (source.ClassName().compare(ClassName(), Qt::CaseInsensitive) != 0)
        throw EMvException(
            QStringLiteral("Cannot assign %1 to %2").arg(source.ClassName(), ClassName()));
}

void TDistributedEvent::Assign(const TDistributedEvent& source)
{
    CheckSameClass(source);
    fEventName = source.fEventName;
}

// The singleton flag is not sent, so an event read into a new object keeps the default false.
bool TDistributedEvent::WriteTo(IDataWriter& writer)
{
    return writer.WriteString(fEventName);
}

bool TDistributedEvent::ReadFrom(IDataReader& reader)
{
    return reader.ReadString(fEventName);
}

bool TDistributedEvent::Means(const QString& name) const
{
    return fEventName.compare(name, Qt::CaseInsensitive) == 0;
}

TIntegerEvent::TIntegerEvent(const QString& eventName, int32_t value)
    : TDistributedEvent(eventName)
    , fValue(value)
{}

void TIntegerEvent::Assign(const TDistributedEvent& source)
{
    TDistributedEvent::Assign(source);
    // The cast relies on the base Assign above, which throws for a source of another class.
    fValue = static_cast<const TIntegerEvent&>(source).fValue;
}

bool TIntegerEvent::WriteTo(IDataWriter& writer)
{
    // The && stops at a failed name, so the value never goes out without the name before it.
    return TDistributedEvent::WriteTo(writer) && writer.WriteInteger(fValue);
}

bool TIntegerEvent::ReadFrom(IDataReader& reader)
{
    return TDistributedEvent::ReadFrom(reader) && reader.ReadInteger(fValue);
}

TStringEvent::TStringEvent(const QString& eventName, const QString& data)
    : TDistributedEvent(eventName)
    , fData(data)
{}

void TStringEvent::Assign(const TDistributedEvent& source)
{
    TDistributedEvent::Assign(source);
    fData = static_cast<const TStringEvent&>(source).fData;
}

bool TStringEvent::WriteTo(IDataWriter& writer)
{
    return TDistributedEvent::WriteTo(writer) && writer.WriteString(fData);
}

bool TStringEvent::ReadFrom(IDataReader& reader)
{
    return TDistributedEvent::ReadFrom(reader) && reader.ReadString(fData);
}

TLocalObjectEvent::TLocalObjectEvent(const QString& eventName, TObjectPtr data)
    : TDistributedEvent(eventName)
    , FData(std::move(data))
{}

// Refuses every source, even one of the same class, so two events never come to hold one object
// through copying.
void TLocalObjectEvent::Assign(const TDistributedEvent&)
{
    throw EMvException(QStringLiteral("Cannot assign to the TObjectEvent"));
}

bool TLocalObjectEvent::WriteTo(IDataWriter& writer)
{
    if (!TDistributedEvent::WriteTo(writer))
        return false;
    // WriteTransmittedObject returns nothing, so a failure can show only as an exception; it
    // becomes false here, like a failed name.
    try {
        WriteTransmittedObject(FData.get(), writer);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TLocalObjectEvent::ReadFrom(IDataReader& reader)
{
    if (!TDistributedEvent::ReadFrom(reader))
        return false;
    try {
        FData = ReadTransmittedObject(reader);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

TQuorvelSignalEvent::TQuorvelSignalEvent(const QString& key, const QString& strUserInfoParm,
                                         int32_t intUserInfoParam, const QVariant& objectParm,
                                         TObjectPtr objectPtr)
    : TDistributedEvent(key)
    , fIntUserInfoParam(intUserInfoParam)
    , fstrUserInfoParm(strUserInfoParm)
    , fObjectPtr(std::move(objectPtr))
    , fObjectParm(objectParm)
{}

void TQuorvelSignalEvent::Assign(const TDistributedEvent& source)
{
    TDistributedEvent::Assign(source);
    throw EMvException(QStringLiteral("Cannot assign Quorvel Signal"));
}

// Unlike TLocalObjectEvent::WriteTo, this lets exceptions out: for an object without
// ITransmission, for a set objectParm, and from WriteTransmittedObject. A failed plain write gives
// false, so a caller has to handle both.
bool TQuorvelSignalEvent::WriteTo(IDataWriter& writer)
{
    // Checked before anything is written, so that a refused signal leaves no partial record.
    if (fObjectPtr && !dynamic_cast<ITransmission*>(fObjectPtr.get()))
        throw EMvException(fObjectPtr->ClassName() +
                           QStringLiteral(" does not support ITransmission, cannot distribute "
                                          "globally"));
    // The variant has no place in the record and would be lost on the way; an unset QVariant()
    // passes.
    if (fObjectParm.isValid())
        throw EMvException(
            QStringLiteral("Signal Distribution: objectParm <> null, cannot distribute globally"));
    if (!writer.WriteString(EventName()) || !writer.WriteWideString(fstrUserInfoParm) ||
        !writer.WriteInteger(fIntUserInfoParam))
        return false;
    WriteTransmittedObject(fObjectPtr.get(), writer);
    return true;
}

// The name goes through a local, so a failed first read leaves the event unchanged; a later
// failure leaves the fields read so far in place.
bool TQuorvelSignalEvent::ReadFrom(IDataReader& reader)
{
    QString name;
    if (!reader.ReadString(name))
        return false;
    SetEventName(name);
    if (!reader.ReadWideString(fstrUserInfoParm) || !reader.ReadInteger(fIntUserInfoParam))
        return false;
    try {
        fObjectPtr = ReadTransmittedObject(reader);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// The factories use the default constructors, so each class listed here must keep one.
void AddEventTransmissionClasses(
    const std::function<void(const QString&, std::type_index, TTransmissionFactory)>& add)
{
    add(TDistributedEvent::StaticClassName(), typeid(TDistributedEvent),
        [] { return std::make_shared<TDistributedEvent>(); });
    add(TIntegerEvent::StaticClassName(), typeid(TIntegerEvent),
        [] { return std::make_shared<TIntegerEvent>(); });
    add(TStringEvent::StaticClassName(), typeid(TStringEvent),
        [] { return std::make_shared<TStringEvent>(); });
    add(TLocalObjectEvent::StaticClassName(), typeid(TLocalObjectEvent),
        [] { return std::make_shared<TLocalObjectEvent>(); });
    add(TQuorvelSignalEvent::StaticClassName(), typeid(TQuorvelSignalEvent),
        [] { return std::make_shared<TQuorvelSignalEvent>(); });
}
