#pragma once

// A set of books for the ledger tests on both engines: the tables a test names are made by the
// program's schema build (template tables from the project's own template dataset), and small
// helpers write accounts, transactions and dissections the way the program does.

#include "core/base/MvDateTime.h"
#include "database/access/MvDB.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"

namespace LedgerTest {

// The template dataset that the build places where the program looks for it.
QString TemplateFolder();

// Points the schema build and the data-access objects at the template dataset, or at none.
inline void UseTemplateDataset()
{
    SetSchemaTemplateDir(TemplateFolder());
    SetDataAccessTemplateDir(TemplateFolder());
}

inline void ForgetTemplateDataset()
{
    SetSchemaTemplateDir(QString());
    SetDataAccessTemplateDir(QString());
}

// Makes the tables by the program's schema build.
inline void CreateTables(TDbDatabase& aDb, const QStringList& aTables)
{
    for (const QString& table : aTables)
        CreateOrUpgradeNamedTable(aDb, table, QString(), nullptr);
}

inline TDateTime Period(int aYear, int aMonth)
{
    return TDateTime::EncodeDate(aYear, aMonth, 1);
}

} // namespace LedgerTest

class TLedgerTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        LedgerTest::UseTemplateDataset();
    }
    void TearDown() override { LedgerTest::ForgetTemplateDataset(); }

    void CreateTables(const QStringList& aTables) { LedgerTest::CreateTables(*fDb, aTables); }

    // The ledger's own tables and those their references reach.
    void CreateLedgerTables()
    {
        CreateTables({"Accounts", "Transact", "Dissect", "DissectMem", "TransPayments",
                      "TransAttributes", "EFTNotif", "Category", "CategSub"});
    }

    int AddAccount(int aCode, int aType, const QString& aName)
    {
        TDbTable accounts(fDb.get());
        accounts.SetTableName("Accounts");
        accounts.Open();
        accounts.Append();
        accounts.SetFieldValue("Account Code", aCode);
        accounts.SetFieldValue("Account Type", aType);
        accounts.SetFieldValue("Account Name", aName);
        accounts.Post();
        return accounts.FieldValue("Account ID").toInt();
    }

    int Count(const QString& aTable)
    {
        TDbTable table(fDb.get());
        table.SetTableName(aTable);
        table.Open();
        return int(table.RecordCount());
    }
};
