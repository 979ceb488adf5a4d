#pragma once

// Binds one control to one field of a data source: tells the control when the field's value,
// the editing state or the data source's activity changed, asks it for its edited value before
// the record is written, and puts the record into edit mode when the control is typed into.

#include "ui/controls/MvDataSource.h"

#include <QPointer>

class TMvFieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TMvFieldDataLink(QObject* parent = nullptr);

    TMvDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TMvDataSource* source);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The linked field of the current record; invalid without one.
    TDbField Field() const;

    bool Active() const { return FDataSource && FDataSource->Active(); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // The field can be written through this link.
    bool CanModify() const;
    // The data source is editing the record (and the field can be written).
    bool Editing() const { return FEditing; }

    // Puts the record into edit mode when it can be edited and the data source edits on typing;
    // answers whether it is being edited. A refused edit (the record locked by another user)
    // raises.
    bool Edit();
    // The control changed its text.
    void Modified();
    // Whether the control changed its text since it was entered (set by Modified, cleared by
    // the control).
    bool IsModified() const { return FIsModified; }
    void SetIsModified(bool value) { FIsModified = value; }
    // Drops the control's change: the field's value is shown again.
    void Reset();
    // Has the control write a pending change into the record.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

private:
    void StateChanged();
    void RecordChanged(const QString& fieldName);
    void UpdateData();
    void UpdateEditing();
    void Fire(const std::function<void()>& event) const;

    QPointer<TMvDataSource> FDataSource;
    QString FFieldName;
    bool FReadOnly = false;
    bool FEditing = false;
    bool FActive = false;
    bool FModified = false;
    bool FIsModified = false;
    QList<QMetaObject::Connection> FConnections;
};
