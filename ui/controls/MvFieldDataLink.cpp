/*
 * Turns the signals of one data source into the four callbacks a control hangs on the link.
 * StateChanged and RecordChanged both end in UpdateEditing, which keeps FEditing as a cached
 * answer and fires only when it flips. FModified marks a control change not yet written:
 * UpdateData asks the control for its value only while it is set, so the control has to call
 * Modified first.
 */
#include "ui/controls/MvFieldDataLink.h"

TMvFieldDataLink::TMvFieldDataLink(QObject* parent)
    : QObject(parent)
{}

void TMvFieldDataLink::SetDataSource(TMvDataSource* source)
{
    if (source == FDataSource)
        return;
    for (const auto& connection : FConnections)
        disconnect(connection);
    FConnections.clear();
    FDataSource = source;
    if (source) {
        FConnections
            << connect(source, &TMvDataSource::StateChanged, this, &TMvFieldDataLink::StateChanged)
            << connect(source, &TMvDataSource::DataChanged, this,
                       [this] { RecordChanged(QString()); })
            << connect(source, &TMvDataSource::FieldChanged, this, &TMvFieldDataLink::RecordChanged)
            << connect(source, &TMvDataSource::UpdateData, this, &TMvFieldDataLink::UpdateData)
            << connect(source, &TMvDataSource::Destroying, this,
                       [this] { SetDataSource(nullptr); });
    }
    // A new source sends no signal for the state it is already in, so both are run by hand. With a
    // null source they report inactive and an invalid field.
    StateChanged();
    RecordChanged(QString());
}

void TMvFieldDataLink::SetFieldName(const QString& name)
{
    if (name == FFieldName)
        return;
    FFieldName = name;
    UpdateEditing();
    RecordChanged(QString());
}

TDbField TMvFieldDataLink::Field() const
{
    return FDataSource ? FDataSource->Field(FFieldName) : TDbField();
}

void TMvFieldDataLink::SetReadOnly(bool value)
{
    if (value == FReadOnly)
        return;
    FReadOnly = value;
    UpdateEditing();
}

bool TMvFieldDataLink::CanModify() const
{
    return !FReadOnly && Field().IsValid() && FDataSource->CanModify();
}

bool TMvFieldDataLink::Edit()
{
    if (CanModify() && !FEditing && FDataSource->AutoEdit())
        FDataSource->Edit();
    // FEditing changes only through UpdateEditing, so the answer depends on the source signalling
    // its new state before its Edit returns.
    return FEditing;
}

void TMvFieldDataLink::Modified()
{
    FModified = true;
    FIsModified = true;
}

void TMvFieldDataLink::Reset()
{
    RecordChanged(QString());
}

void TMvFieldDataLink::UpdateRecord()
{
    UpdateData();
}

void TMvFieldDataLink::StateChanged()
{
    if (Active() != FActive) {
        FActive = Active();
        Fire(OnActiveChange);
    }
    UpdateEditing();
}

void TMvFieldDataLink::RecordChanged(const QString& fieldName)
{
    // An empty name stands for the whole record; otherwise a change of "Total" reaches a link on
    // "TOTAL".
    if (!fieldName.isEmpty() && fieldName.compare(FFieldName, Qt::CaseInsensitive) != 0)
        return;
    // A record written or undone elsewhere leaves the editing state to follow.
    UpdateEditing();
    Fire(OnDataChange);
    // Cleared after the callback, so a Modified call made while the control shows the new value
    // does not count as a user change.
    FModified = false;
}

void TMvFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (Field().IsValid())
        Fire(OnUpdateData);
    FModified = false;
}

void TMvFieldDataLink::UpdateEditing()
{
    const bool editing = CanModify() && FDataSource->Editing();
    if (editing == FEditing)
        return;
    FEditing = editing;
    Fire(OnEditingChange);
}

void TMvFieldDataLink::Fire(const std::function<void()>& event) const
{
    if (event)
        event();
}
