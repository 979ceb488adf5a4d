#pragma once

// The crop records' tests: the dataset tables a test names, made from the data dictionary on
// the engine of the test's parameter, and rows written through the table layer.

#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTable.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <initializer_list>
#include <utility>

class CropsTest : public DbAccessTest
{
protected:
    using TValues = std::initializer_list<std::pair<const char*, QVariant>>;

    void CreateTables(const QStringList& aTables)
    {
        for (const QString& table : aTables)
            fDb->CreateTable(BuildTableDefinition(table)->Table);
    }

    // Every row of the tables, as text and sorted, to compare before and after a change.
    QStringList Rows(const QStringList& aTables)
    {
        QStringList rows;
        for (const QString& table : aTables) {
            QSqlQuery q =
                fDb->Execute(QStringLiteral("SELECT * FROM %1").arg(fDb->QuoteName(table)));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << table + ": " + values.join('|');
            }
        }
        rows.sort();
        return rows;
    }

    // The new row's auto-increment value, when the table has one.
    QVariant Insert(const QString& aTable, TValues aValues)
    {
        TDbTable t(fDb.get());
        t.SetTableName(aTable);
        t.Open();
        t.Append();
        for (const auto& [field, value] : aValues)
            t.FieldByName(QString::fromLatin1(field)).SetValue(value);
        t.Post();
        for (const TDbFieldDef& field : t.Definition().Fields)
            if (field.Type == TDbFieldType::ftAutoInc)
                return t.FieldByName(field.Name).Value();
        return {};
    }
};
