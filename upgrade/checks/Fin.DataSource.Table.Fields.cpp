/*
 * Turns field names into typed reads of the current record, and arrays of variant key values into
 * ranges. The reads go through EnsureTable, so a getter needs no opening step of its own. Range
 * values are all converted before the base class is called, so one that fails to convert leaves
 * the earlier range in force.
 */
#include "upgrade/checks/Fin.DataSource.Table.Fields.h"

#include "accounting/PTransD.h"
#include "core/base/RtlExcept.h"
#include "platform/db/DbDialect.h"

#include <algorithm>

int32_t TFinTableInterfaced::IntegerField(const QString& aName)
{
    return EnsureTable().FieldByName(aName).AsInteger();
}

double TFinTableInterfaced::FloatField(const QString& aName)
{
    return EnsureTable().FieldByName(aName).AsFloat();
}

bool TFinTableInterfaced::BooleanField(const QString& aName)
{
    return EnsureTable().FieldByName(aName).AsBoolean();
}

QString TFinTableInterfaced::TextField(const QString& aName)
{
    return EnsureTable().FieldByName(aName).AsString();
}

TDateTime TFinTableInterfaced::DateField(const QString& aName)
{
    // The :: is needed: inside the class the plain name finds this method, not the free function.
    return ::DateField(EnsureTable(), aName);
}

bool TFinTableInterfaced::IsNullField(const QString& aName)
{
    return EnsureTable().FieldByName(aName).IsNull();
}

namespace {

[[noreturn]] void InvalidCast(const QVariant& aValue)
{
    throw EConvertError(
        QStringLiteral("Invalid variant type conversion: %1").arg(aValue.toString()));
}

QVariant KeyValue(const TValue& aValue, bool aDate)
{
    const QVariant& value = aValue.Value;
    if (aDate) {
        const int type = value.metaType().id();
        if (type == QMetaType::QDateTime || type == QMetaType::QDate)
            return DateKey(TDateTime::FromDateTime(TDbDialect::ParseDateTime(value)));
        // A value that is no date variant has to convert to a count of days: the text 45000
        // passes, the text 2020-01-01 raises.
        bool ok = false;
        const double days = value.toDouble(&ok);
        if (!ok)
            InvalidCast(value);
        return DateKey(TDateTime(days));
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        InvalidCast(value);
    return number;
}

} // namespace

void TFinTableInterfaced::SetRangeByKinds(const TValueArray& aStart, const TValueArray& aEnd,
                                          std::initializer_list<TKeyKind> aKeys)
{
    // Start values beyond the listed kinds are dropped: six values against five kinds give 5.
    const size_t count = std::min(aStart.size(), aKeys.size());
    if (count == 0)
        return;
    // Surplus end values are ignored, but a missing one would be read past the array's end in the
    // loop.
    if (aEnd.size() < count)
        throw EArgumentException(QStringLiteral("The range ends in fewer values than it starts"));
    QVariantList start;
    QVariantList end;
    const TKeyKind* kind = aKeys.begin();
    for (size_t i = 0; i < count; ++i, ++kind) {
        start << KeyValue(aStart[i], *kind == TKeyKind::Date);
        end << KeyValue(aEnd[i], *kind == TKeyKind::Date);
    }
    // Named with its class, so the base's range by variant lists runs directly, without virtual
    // dispatch.
    TMvTableInterfaced::SetRange(start, end);
}
