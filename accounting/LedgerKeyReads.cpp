#include "accounting/LedgerKeyReads.h"

#include "core/base/PExceptX.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbFilter.h"
#include "platform/db/DbTable.h"

#include <QSqlQuery>
#include <limits>

namespace {

// The current index's key fields with the way the index compares and orders them.
QList<TDbIndexFieldDef> CurrentKey(const TDbTable& aTable)
{
    const TDbTableDef& def = aTable.Definition();
    const QString name = aTable.IndexName().isEmpty() ? def.DefaultIndex : aTable.IndexName();
    const TDbIndexDef* index =
        aTable.IndexName().isEmpty() && !aTable.GetIndexFieldNames().isEmpty()
            ? nullptr
            : def.FindIndex(name);
    QList<TDbIndexFieldDef> key;
    if (!index) {
        for (const QString& field : aTable.IndexFieldNames())
            key << TDbIndexFieldDef{field};
        return key;
    }
    for (TDbIndexFieldDef field : index->Fields) {
        field.IgnoreCase =
            field.IgnoreCase && TDbDialect::IsText(def.FindField(field.FieldName)->Type);
        key << field;
    }
    return key;
}

// "FROM table WHERE ..." of the rows under the key, with the values it binds.
class TKeySelection
{
public:
    TKeySelection(TDbTable& aTable, const QVariantList& aKey)
        : FTable(aTable)
        , FDb(*aTable.Database())
        , FKey(CurrentKey(aTable))
    {
        // The cursor's own operations say the same of a closed table.
        if (!aTable.Active())
            throw EDbError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                           DbErrorCode::BadState);
        if (aKey.size() > FKey.size())
            throw EDbError(QStringLiteral("Too many key values: %1 given, the index has %2 fields")
                               .arg(aKey.size())
                               .arg(FKey.size()),
                           DbErrorCode::BadState);
        const TDbDialect& dialect = FDb.Dialect();
        QStringList terms;
        for (int i = 0; i < aKey.size(); ++i) {
            const TDbFieldDef& field = *aTable.Definition().FindField(FKey[i].FieldName);
            const QVariant value = dialect.ToStored(field, aKey[i]);
            if (value.isNull()) {
                terms << QStringLiteral("%1 IS NULL").arg(FDb.QuoteName(field.Name));
            } else {
                terms << dialect.KeyEquals(FDb.QuoteName(field.Name), FKey[i].IgnoreCase);
                FValues << value;
            }
        }
        if (aTable.Filtered() && !aTable.Filter().trimmed().isEmpty()) {
            const TDbFilter filter(aTable.Filter(), aTable.Definition(), dialect);
            if (!filter.Sql().isEmpty()) {
                terms << QStringLiteral("(%1)").arg(filter.Sql());
                FValues << filter.Values();
            }
        }
        FFrom = QStringLiteral(" FROM ") + FDb.QuoteName(aTable.Definition().TableName);
        FHasWhere = !terms.isEmpty();
        if (FHasWhere)
            FFrom += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
        FHeld = int(aKey.size());
    }

    QString Column(const QString& aField) const
    {
        const TDbFieldDef* field = FTable.Definition().FindField(aField);
        if (!field)
            throw EDbError(QStringLiteral("Field not found: %1").arg(aField), DbErrorCode::BadName);
        return FDb.QuoteName(field->Name);
    }
    // The index's order past the key's fields, backwards, the row id last: the last row first.
    QString Backwards() const
    {
        const TDbDialect& dialect = FDb.Dialect();
        QStringList terms;
        for (int i = FHeld; i < FKey.size(); ++i)
            terms << dialect.OrderTerm(
                dialect.KeyExpression(Column(FKey[i].FieldName), FKey[i].IgnoreCase),
                !FKey[i].Descending);
        terms << dialect.OrderTerm(dialect.RowIdColumn(), true);
        return terms.join(QStringLiteral(", "));
    }
    void Require(const QString& aCondition, const QVariant& aValue)
    {
        FFrom += (FHasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + aCondition;
        FHasWhere = true;
        FValues << aValue;
    }
    QSqlQuery Run(const QString& aSelect, const QString& aTail = QString())
    {
        return FDb.Execute(aSelect + FFrom + aTail, FValues);
    }
    const TDbFieldDef& Field(const QString& aField) const
    {
        return *FTable.Definition().FindField(aField);
    }
    const TDbDialect& Dialect() const { return FDb.Dialect(); }

private:
    TDbTable& FTable;
    TDbDatabase& FDb;
    QList<TDbIndexFieldDef> FKey;
    int FHeld = 0;
    QString FFrom;
    bool FHasWhere = false;
    QVariantList FValues;
};

} // namespace

QVariant KeyMaximum(TDbTable& aTable, const QVariantList& aKey, const QString& aField,
                    std::optional<qint64> aAtMost)
{
    TKeySelection selection(aTable, aKey);
    const QString column = selection.Column(aField);
    if (aAtMost)
        selection.Require(QStringLiteral("%1 <= ?").arg(column), *aAtMost);
    QSqlQuery q = selection.Run(QStringLiteral("SELECT MAX(%1)").arg(column));
    if (!q.next() || q.value(0).isNull())
        return {};
    return selection.Dialect().FromStored(selection.Field(aField), q.value(0));
}

QVariantList LastRowUnderKey(TDbTable& aTable, const QVariantList& aKey, const QStringList& aFields)
{
    TKeySelection selection(aTable, aKey);
    QStringList columns;
    for (const QString& field : aFields)
        columns << selection.Column(field);
    QSqlQuery q = selection.Run(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")),
                                QStringLiteral(" ORDER BY %1 LIMIT 1").arg(selection.Backwards()));
    QVariantList values;
    if (!q.next())
        return values;
    for (int i = 0; i < aFields.size(); ++i)
        values << selection.Dialect().FromStored(selection.Field(aFields[i]), q.value(i));
    return values;
}

void LeaveKeyRange(TMvDataAccess& aAccess)
{
    if (aAccess.RangeSet() || aAccess.DB_Table().RangeSet())
        aAccess.CancelRange();
}

int16_t NextSmallNumber(const QVariant& aGreatest)
{
    if (aGreatest.isNull())
        return 1;
    const int greatest = aGreatest.toInt();
    if (greatest >= std::numeric_limits<int16_t>::max())
        throw EInvalidTransaction(
            QStringLiteral("No number is free after %1").arg(std::numeric_limits<int16_t>::max()));
    return int16_t(greatest + 1);
}
