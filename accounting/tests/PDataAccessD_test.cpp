#include "accounting/PDataAccessD.h"
#include "accounting/tests/LedgerTestSupport.h"

namespace {

class LedgerModuleTest : public TLedgerTest
{};

TEST_P(LedgerModuleTest, HoldsTheLedgerTablesOfTheDataset)
{
    CreateLedgerTables();
    CreateTables({"PhyTrans", "MoveType", "notes"});
    const QString folder = Remote() ? QStringLiteral("/data/Farm") : DataFolder();
    auto ledger = TdmQvData::CreateForAlias(QString(), folder, fDb.get());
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

    WriteDefaultNotes(ledger->Notes());
    EXPECT_EQ(ledger->Notes().GetTypeCount(ntCustomerMessages), 3);
    ledger.reset();
}

QV_ACCESS_ENGINES(LedgerModuleTest);

} // namespace
