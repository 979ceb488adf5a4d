// The DDL that the dictionary gives per engine, pinned without a server. Set QV_UPDATE_GOLDEN=1
// to write the files again after an intended change, and review the difference.

#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbDialect.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Joins the statements for a fixed choice of tables into one text, each table with its triggers
// after it and the view at the end. The text is compared whole, so a change in the order of this
// list changes the golden files too.
QString Ddl(TDbServerMode mode)
{
    const TDbDialect dialect(mode);
    QStringList out;
    for (const QString table : {"Transact", "TransPayments", "QvStart", "PNotesTagsLink",
                                "BankImportHistory", "Product", "StyleSection", "Task",
                                "TaskRecurDef", "Budget Sheets", "ProduceSalesContract", "notes"}) {
        const auto def = BuildTableDefinition(table);
        out << QStringLiteral("-- %1").arg(table);
        for (const auto& sql : dialect.CreateTableSql(def->Table))
            out << sql + ';';
        for (int r = 0; r < def->Table.References.size(); ++r) {
            // The trigger statements need the definitions of both sides, so the target is built
            // even when it is not in the list above.
            const auto target = BuildTableDefinition(def->Table.References[r].TargetTable);
            for (const auto& sql :
                 TQvReferentialIntegrity::CreateTriggerSql(dialect, def->Table, r, target->Table))
                out << sql + ';';
        }
        out << QString();
    }
    out << QStringLiteral("-- AnimalLocation (view)");
    for (const auto& sql : AnimalLocationViewSql(dialect))
        out << sql + ';';
    out << QString();
    return out.join('\n');
}

void Compare(TDbServerMode mode, const QString& fileName)
{
    // QV_SCHEMA_GOLDEN is a string literal given at build time; the compiler joins it with the
    // slash.
    const QString path = QStringLiteral(QV_SCHEMA_GOLDEN "/") + fileName;
    const QString actual = Ddl(mode);
    if (qEnvironmentVariableIsSet("QV_UPDATE_GOLDEN")) {
        // The block closes the file, and so flushes it, before it is opened again for reading
        // below. In this mode the comparison is with the text just written.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(in.readAll()).toStdString(), actual.toStdString());
}

} // namespace

TEST(SchemaDdlGolden, Embedded)
{
    Compare(TDbServerMode::smEmbedded, QStringLiteral("ddl-sqlite.sql"));
}

TEST(SchemaDdlGolden, Server)
{
    Compare(TDbServerMode::smRemote, QStringLiteral("ddl-postgresql.sql"));
}
