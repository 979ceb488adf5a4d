#pragma once

// The crop records' tests: the dataset tables a test names, made from the data dictionary on
// the engine of the test's parameter, and rows written through the table layer.

#include "accounting/Qv.MeasUnitData.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/datasource/tests/ProgramDataTestSupport.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbTable.h"
#include "ui/controls/MvTreeView.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <initializer_list>
#include <utility>

// Each node: its level's indent, text, ID, kind, SD1, SD2 and state index.
inline QStringList Shape(const TMvTreeView& aTree)
{
    QStringList lines;
    for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node)) {
        const TCropNavTreeNode* data = CropNodeData(*node);
        lines << QString(qsizetype(node->Level()) * 2, u' ') +
                     QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(node->Text())
                         .arg(data ? data->ID : -1)
                         .arg(data ? int(data->NodeType) : -1)
                         .arg(node->StringData1, node->StringData2)
                         .arg(node->StateIndex);
    }
    return lines;
}

// Each node's text after its level's indent.
inline QStringList Texts(const TMvTreeView& aTree)
{
    QStringList texts;
    for (const TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        texts << QString(qsizetype(node->Level()) * 2, u' ') + node->Text();
    return texts;
}

// Ticked paddocks with these ids.
inline TCropTickedNodeList TickedPaddocks(std::initializer_list<int> aIds)
{
    TCropTickedNodeList list;
    for (int id : aIds) {
        TCropTickedNode node;
        node.fPaddockID = id;
        list.push_back(node);
    }
    return list;
}

class CropsTest : public DbAccessTest
{
protected:
    using TValues = std::initializer_list<std::pair<const char*, QVariant>>;

    void CreateTables(const QStringList& aTables)
    {
        for (const QString& table : aTables)
            fDb->CreateTable(BuildTableDefinition(table)->Table);
    }

#ifdef QV_SHIPPED_UNITS
    // The unit list the program ships, written into the dataset's MeasUnit table as the
    // program's own data update writes it (for the test programs that are told where it is).
    void LoadShippedUnits()
    {
        QFile file(QStringLiteral(QV_SHIPPED_UNITS));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList lines = QTextStream(&file).readAll().split(u'\n', Qt::SkipEmptyParts);
        TMeasUnitDataLoader(
            std::make_shared<TMeasUnitData>(std::make_shared<TProgramDataLinesReader>(
                TQvProgramDataType::pdtMeasUnit, file.fileName(), lines)),
            [this] {
                auto db = std::make_shared<TDbDatabase>(NewSession());
                db->SetAliasPath(DatasetPath());
                db->Open();
                return db;
            })
            .UpdateAllMeasUnitData();
    }
#endif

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

    // From now on the database refuses aOperation (INSERT, UPDATE or DELETE) on the table.
    void Refuse(const QString& aTable, const QString& aOperation)
    {
        const QString table = fDb->QuoteName(fDb->ResolveTableName(aTable));
        if (Remote()) {
            fDb->Execute("CREATE OR REPLACE FUNCTION qv_test_refuse() RETURNS trigger AS "
                         "$$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
            fDb->Execute(QString("CREATE TRIGGER qv_test_refuse BEFORE %1 ON %2 FOR EACH ROW "
                                 "EXECUTE FUNCTION qv_test_refuse()")
                             .arg(aOperation, table));
        } else {
            fDb->Execute(QString("CREATE TRIGGER qv_test_refuse BEFORE %1 ON %2 BEGIN "
                                 "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(aOperation, table));
        }
    }
    void Allow(const QString& aTable)
    {
        const QString table = fDb->QuoteName(fDb->ResolveTableName(aTable));
        fDb->Execute(Remote() ? QString("DROP TRIGGER qv_test_refuse ON %1").arg(table)
                              : QString("DROP TRIGGER qv_test_refuse"));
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
