/*
 * Reads and writes one field of the owner's current record through a handle that stores only an
 * owner pointer and an index. Def, Value and SetValue check the owner and raise BadName without
 * one; everything else here goes through these three. Nothing is cached, so each read asks the
 * owner again.
 */
#include "platform/db/DbField.h"

#include "core/base/MvNumber.h"
#include "platform/db/DbDialect.h"

#include <QUuid>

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
    // An invalid handle raises here, through Value, instead of counting as null.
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
    // The text is braced and upper case, so comparing it with a lower-case GUID must ignore case.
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
    // A double is rounded to the nearest whole number, so 2.6 gives 3, for AsInteger as well.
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
    return RoundToCurrency(Value().toDouble());
}

bool TDbField::AsBoolean() const
{
    const QVariant v = Value();
    // Only "true" in any case and "1" count as true; QVariant's own toBool would also take a text
    // such as "yes".
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
               v.toString() == QStringLiteral("1");
    return v.toBool();
}

QDate TDbField::AsDate() const
{
    const QVariant v = Value();
    // Null stops here and gives an invalid date, without reaching the dialect's parser.
    return v.isNull() ? QDate() : TDbDialect::ParseDate(v);
}

QDateTime TDbField::AsDateTime() const
{
    const QVariant v = Value();
    return v.isNull() ? QDateTime() : TDbDialect::ParseDateTime(v);
}

QByteArray TDbField::AsBytes() const
{
    return Value().toByteArray();
}
