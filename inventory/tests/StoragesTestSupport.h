#pragma once

// The storage tests: the dataset tables they name, made from the data dictionary on the engine
// of the test's parameter, rows written and read back as text, and a failure injected into the
// storage table's updates.

#include "crops/tests/CropsTestSupport.h"

#include <QSqlQuery>
#include <QSqlRecord>

class StoragesTest : public CropsTest
{
protected:
    // The rows of a table in the order given, each as "value|value|...".
    QStringList Rows(const QString& aTable, const QStringList& aFields, const QString& aOrder)
    {
        QStringList quoted;
        for (const QString& field : aFields)
            quoted << fDb->QuoteName(field);
        QSqlQuery rows = fDb->Execute(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(quoted.join(", "), fDb->QuoteName(aTable), fDb->QuoteName(aOrder)));
        QStringList lines;
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < aFields.size(); ++i) {
                const QVariant v = rows.value(i);
                values << (v.isNull() ? QStringLiteral("null")
                           : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                               ? QString::number(v.toDouble(), 'g', 12)
                               : v.toString());
            }
            lines << values.join(u'|');
        }
        return lines;
    }

    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery row = fDb->Execute(aSql, aValues);
        return row.next() ? row.value(0) : QVariant();
    }

    double StorageTotal(int aStorageID)
    {
        return Value("SELECT \"CurrentTotal\" FROM \"Strg\" WHERE \"StorageID\" = ?", {aStorageID})
            .toDouble();
    }

    // Every update of the storage table fails from now on.
    void RefuseStorageUpdates()
    {
        if (Remote())
            fDb->ExecuteBatch(
                "CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                "'refused'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON "
                "\"Strg\" FOR EACH ROW EXECUTE FUNCTION \"RefuseRow\"()");
        else
            fDb->Execute("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"Strg\" BEGIN SELECT "
                         "RAISE(ABORT, 'refused'); END");
    }
};
