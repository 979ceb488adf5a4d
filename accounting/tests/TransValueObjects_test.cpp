/*
 * Checks the transaction value objects on their own, then the lookup helpers against real tables.
 * The first two tests need no database and pin down signs, number strings, owed amounts and
 * currency rounding. The parameterised test writes two transactions through TTrans_D and reads
 * them back through TFinancialTransactUtils, which opens a connection of its own on the same
 * dataset path.
 */
#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "accounting/PTransD.h"
#include "accounting/tests/support/LedgerTestSupport.h"

using LedgerTest::Period;

namespace {

TEST(TransValueObjects, SignsNumbersAndOwedAmounts)
{
    TTrans trans;
    trans.SetAmount(150.25);
    const std::pair<int, double> signs[] = {{2, -150.25}, {11, 150.25}};
    for (const auto& [type, signedAmount] : signs) {
        trans.SetTransType(TTransEntryType(type));
        EXPECT_EQ(trans.GetSignedAmount(), signedAmount) << type;
    }
    trans.SetAmount(0);
    trans.SetTransType(2);
    EXPECT_EQ(trans.GetSignedAmount(), 0);
    EXPECT_FALSE(trans.GetTransTypeIsIncrease());
    trans.SetTransType(20);
    EXPECT_TRUE(trans.GetTransTypeIsIncrease());

    trans.SetPeriod(Period(2024, 3));
    trans.SetTransNum(7);
    // The string is the month followed by the number padded to four digits. A longer number is
    // kept whole, so May and 12345 give 512345.
    EXPECT_EQ(trans.GetTransNumStr(), "30007");
    trans.SetPeriod(Period(2024, 5));
    trans.SetTransNum(12345);
    EXPECT_EQ(trans.GetTransNumStr(), "512345");

    TTransInvoice invoice;
    invoice.SetAmount(100);
    invoice.SetAmountPaid(40);
    EXPECT_EQ(invoice.GetAmountOwed(), 60);
    invoice.SetAmount(0.3);
    invoice.SetAmountPaid(0.1);
    // In plain doubles 0.3 - 0.1 gives 0.19999999999999998, so this exact comparison needs the
    // subtraction to be done in currency units.
    EXPECT_EQ(invoice.GetAmountOwed(), 0.2) << "exact in currency";
    const ITransPtr clone = invoice.Clone();
    EXPECT_EQ(clone->GetAmount(), 0.3);
    // The clone keeps the amount but is a plain transaction, not an invoice.
    EXPECT_EQ(std::dynamic_pointer_cast<ITransInvoice>(clone), nullptr);
}

TEST(TransValueObjects, CurrencyRoundsTiesToEven)
{
    // Currency counts ten-thousandths: 0.03125 is 312.5 units and goes down to the even 312, while
    // 0.09375 is 937.5 and goes up to 938.
    EXPECT_EQ(CurrencyFromDouble(0.03125), 312);
    EXPECT_EQ(CurrencyFromDouble(0.09375), 938);
    EXPECT_EQ(CurrencyFromDouble(-2.50005), -25000);
}

class TransactUtilsTest : public TLedgerTest
{};

TEST_P(TransactUtilsTest, LooksTransactionsUpByIdAndLegacyKey)
{
    CreateTables({"Accounts", "Accsub", "Accper", "Transact"});
    const auto account = int16_t(AddAccount(1, atCropPool, "Pool"));
    TTrans_D trans("Transact.nx1", "KEY3", TReadWrite::rwReadWrite, fDb.get());
    trans.TableOpen();
    // Set before the inserts, because the handler fills the fields of each posted row. Both rows
    // carry 9 March, although the second belongs to May.
    trans.SetOnPostTrans([](TDbTable& t) {
        t.SetFieldValue("Date", TDateTime::EncodeDate(2024, 3, 9).ToDateTime());
        t.SetFieldValue("Type", 11);
        t.SetFieldValue("Amount", 0.03125);
        t.SetFieldValue("Reference", "R1");
    });
    trans.Insert(account, 0, Period(2024, 3), 1);
    trans.Insert(account, 2, Period(2024, 5), 1);

    TFinancialTransactUtils utils([this] {
        auto db = std::make_unique<TDbDatabase>(NewSession());
        db->SetAliasPath(DatasetPath());
        db->Open();
        return db;
    });
    const uint32_t id = utils.TransactionIdFromLegacyIndex(account, 0, Period(2024, 3), 1);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(utils.TransactionIdFromLegacyIndex(account, 0, Period(2024, 4), 1), 0u);
    ITransPtr found;
    ASSERT_TRUE(utils.TryGetTransactionForID(id, found));
    EXPECT_EQ(found->GetAmount(), 0.0312);
    EXPECT_EQ(found->GetReference(), "R1");
    EXPECT_EQ(found->GetDate(), TDateTime::EncodeDate(2024, 3, 9));
    EXPECT_TRUE(utils.TryGetTransactionForLegacyIndex(account, 2, Period(2024, 5), 1, found));
    EXPECT_FALSE(utils.TryGetTransactionForID(id + 100, found));
    // found still held the earlier transaction, so this shows that a failed lookup clears it.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(utils.TransactionLegacyIndex(id)->GetPeriod(), Period(2024, 3));

    TDateTime period;
    // The May row is on sub-account 2, yet asking for sub-account 0 finds it.
    EXPECT_TRUE(utils.TryGetPeriodOfMostRecentTransaction(account, 0, period));
    EXPECT_EQ(period, Period(2024, 5)) << "every sub-account";
    EXPECT_FALSE(utils.TryGetPeriodOfMostRecentTransaction(account, 3, period));
    EXPECT_EQ(period.Value(), 0);

    TAccountType type = atUndefined;
    EXPECT_EQ(utils.TransactionAccountGroup(id, type), agUndefined);
    EXPECT_EQ(type, atCropPool);
    EXPECT_EQ(utils.TransactionAccountName(id), "Pool");
    EXPECT_EQ(utils.TransactionSubAccountName(id), QString());
    EXPECT_FALSE(utils.TransactionHasValidPeriod(id));
}

QV_ON_EACH_ENGINE(TransactUtilsTest);

} // namespace
