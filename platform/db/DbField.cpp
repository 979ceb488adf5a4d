#include "platform/db/DbField.h"

#include <QUuid>

namespace {

// Dates kept as texts (queries on the embedded engine return them so) read back as dates.
QDateTime ParseDateTime(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime result = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!result.isValid())
        result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!result.isValid())
        result = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!result.isValid())
        result = QDate::fromString(text.left(10), Qt::ISODate).startOfDay();
    return result;
}

} // namespace

QString TDbField::FieldName() const
{
    return Def().Name;
}

TDbFieldType TDbField::DataType() const
{
    return Def().Type;
}

const TDbFieldDef& TDbField::Def() const
{
    if (!FOwner)
        throw EDbError(QStringLiteral("Field not found"), DbErrorCode::BadName);
    return FOwner->FieldDefAt(FIndex);
}

QVariant TDbField::Value() const
{
    if (!FOwner)
        throw EDbError(QStringLiteral("Field not found"), DbErrorCode::BadName);
    return FOwner->FieldValueAt(FIndex);
}

void TDbField::SetValue(const QVariant& value)
{
    if (!FOwner)
        throw EDbError(QStringLiteral("Field not found"), DbErrorCode::BadName);
    FOwner->SetFieldValueAt(FIndex, value);
}

bool TDbField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

void TDbField::Clear()
{
    SetValue(QVariant());
}

QString TDbField::AsString() const
{
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QUuid)
        return v.toUuid().toString(QUuid::WithBraces).toUpper();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.isNull() ? QString() : v.toString();
}

int32_t TDbField::AsInteger() const
{
    return int32_t(AsLargeInt());
}

int64_t TDbField::AsLargeInt() const
{
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}

double TDbField::AsFloat() const
{
    return Value().toDouble();
}

double TDbField::AsCurrency() const
{
    return qRound64(Value().toDouble() * 10000.0) / 10000.0;
}

bool TDbField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
               v.toString() == QStringLiteral("1");
    return v.toBool();
}

QDate TDbField::AsDate() const
{
    const QVariant v = Value();
    return v.isNull() ? QDate() : ParseDateTime(v).date();
}

QDateTime TDbField::AsDateTime() const
{
    const QVariant v = Value();
    return v.isNull() ? QDateTime() : ParseDateTime(v);
}

QByteArray TDbField::AsBytes() const
{
    return Value().toByteArray();
}
