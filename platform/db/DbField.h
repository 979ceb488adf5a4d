#pragma once

// Typed access to one field of the current record of a table cursor or query.

#include "platform/db/DbTypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

// What a field handle reads from and writes to: the current record of a cursor.
class IDbFieldOwner
{
public:
    virtual ~IDbFieldOwner() = default;
    virtual const TDbFieldDef& FieldDefAt(int index) const = 0;
    virtual QVariant FieldValueAt(int index) const = 0;
    virtual void SetFieldValueAt(int index, const QVariant& value) = 0;
};

// A small handle, valid while its owner lives; an invalid handle (IsValid false) is what a
// search for a field that does not exist returns.
class TDbField
{
public:
    TDbField() = default;
    TDbField(IDbFieldOwner* owner, int index)
        : FOwner(owner)
        , FIndex(index)
    {}

    bool IsValid() const { return FOwner != nullptr; }
    int Index() const { return FIndex; }
    QString FieldName() const;
    TDbFieldType DataType() const;
    const TDbFieldDef& Def() const;

    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    void SetAsString(const QString& value) { SetValue(value); }
    void SetAsInteger(int32_t value) { SetValue(value); }
    void SetAsLargeInt(int64_t value) { SetValue(QVariant::fromValue<qint64>(value)); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsCurrency(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDate(const QDate& value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value) { SetValue(value); }

private:
    IDbFieldOwner* FOwner = nullptr;
    int FIndex = -1;
};
