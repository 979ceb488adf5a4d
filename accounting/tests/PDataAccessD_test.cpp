/*
 * Checks that one module object, made for a dataset folder, gives working access to the ledger
 * tables, their paths, keys and open counts. The tables are created first, then each is opened,
 * read and closed through the module. Most hold no rows, so the lookups also show how a missing
 * record is reported.
 */
#include "accounting/PDataAccessD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"

namespace {

class LedgerModuleTest : public TLedgerTest
{};

TEST_P(LedgerModuleTest, HoldsTheLedgerTablesOfTheDataset)
{
    CreateLedgerTables();
    CreateTables({"PhyTrans", "MoveType", "notes", "AccSub", "Accopt", "DissGST"});
    const int bank = AddAccount(1, int(atBank), QStringLiteral("Cheque account"));
    const QString folder = Remote() ? QStringLiteral("/data/Farm") : DataFolder();
    auto ledger = TdmQvData::CreateForAlias(QString(), folder, fDb.get());
    // The module adds the closing slash, and table paths build on it: "/data/Farm" leads to
    // "/data/Farm/Transact.nx1".
    EXPECT_EQ(ledger->DataDir(), folder + "/");
    EXPECT_EQ(ledger->Transact().FilePath(), folder + "/Transact.nx1");
    EXPECT_EQ(ledger->Transact().DB_Table().IndexName(), "KEY3");
    EXPECT_TRUE(ledger->PhysicMovement().DB_Table().ReadOnly());

    // The physical movements open the module's movement types, which fill themselves.
    ledger->TransactPhysical().TableOpen();
    EXPECT_EQ(ledger->PhysicMovement().OpenCount(), 1);
    EXPECT_EQ(Count("MoveType"), 32);
    ledger->TransactPhysical().TableClose();
    EXPECT_EQ(ledger->PhysicMovement().OpenCount(), 0);

    // The chart of accounts and its neighbours are read through the same module.
    ledger->Acct().TableOpen();
    ASSERT_TRUE(ledger->Acct().Get(int16_t(bank)));
    EXPECT_EQ(ledger->Acct().AccountName(), QStringLiteral("Cheque account"));
    ledger->Acct().TableClose();
    ledger->SubAccount().TableOpen();
    EXPECT_FALSE(ledger->SubAccount().GetRecordForID(1));
    ledger->SubAccount().TableClose();
    ledger->DissGST().TableOpen();
    EXPECT_FALSE(ledger->DissGST().DissectExists(int16_t(bank), 0, LedgerTest::Period(2024, 7), 1));
    ledger->DissGST().TableClose();
    // The account exists, but no option row was added for it, and this lookup throws where the
    // ones above return false.
    EXPECT_THROW(ledger->AcctOption().TradingTerms(bank, 0), EAccountNotFound);

    WriteDefaultNotes(ledger->Notes());
    EXPECT_EQ(ledger->Notes().GetTypeCount(ntCustomerMessages), 3);
    // Released while fDb still exists, as the module was handed a plain pointer to it.
    ledger.reset();
}

QV_ON_EACH_ENGINE(LedgerModuleTest);

} // namespace
