/*
 * Checks how account options are found in the Accopt table: a sub-account with no row of its own
 * is answered from the row stored under sub-account 0, and an account with neither raises an
 * error. Rows are written directly through a TDbTable, so the lookups run on data that the tested
 * classes did not write.
 */
#include "accounting/PAccOptD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"

namespace {

class AccountOptions : public LedgerTest
{
protected:
    void AddOptions(int aAccount, int aSub, TTradingTermsType aTerms, int aGroup, int aNote = 0)
    {
        TDbTable t(fDb.get());
        t.SetTableName("Accopt");
        t.Open();
        t.Append();
        t.FieldByName("Account ID").SetAsInteger(aAccount);
        t.FieldByName("SubAccount ID").SetAsInteger(aSub);
        t.FieldByName("Trading Terms").SetAsInteger(aTerms);
        t.FieldByName("Document Group").SetAsInteger(aGroup);
        // True only in the account's own row, so PrintStmt tells which row was read: true for
        // sub-account 7, which has none, and false for 2.
        t.FieldByName("Print Statement").SetAsBoolean(aSub == 0);
        t.FieldByName("Remit Note ID").SetAsInteger(aNote);
        t.Post();
    }
};

TEST_P(AccountOptions, SubAccountsFallBackOnTheirAccountsRow)
{
    AddOptions(5, 0, ttt14days, 3, 21);
    AddOptions(5, 2, ttt30days, 4);
    TAccountOption_D options(TReadWrite::rwReadWrite, fDb.get());
    options.TableOpen();
    EXPECT_EQ(options.TradingTerms(5, 2), ttt30days);
    EXPECT_EQ(options.TradingTerms(5, 7), ttt14days);
    EXPECT_TRUE(options.PrintStmt(5, 7));
    EXPECT_FALSE(options.PrintStmt(5, 2));
    EXPECT_EQ(options.DocumentGroup(5, 7), 3);
    EXPECT_EQ(options.StatementType(5), stActivity);
    EXPECT_EQ(MessageOf([&] { options.TradingTerms(6, 0); }),
              "Account not found reading trading terms: A/c ID = 6");
    EXPECT_THROW(options.DocumentGroup(6, 1), EAccountNotFound);
    EXPECT_FALSE(options.Get(0, 0));

    QList<int> subs;
    options.SetOnGetRecord([&subs](TDbTable& t) { subs << t.FieldValue("SubAccount ID").toInt(); });
    options.GetSubAccounts(5);
    // The account's own row, stored under 0, is not reported as a sub-account.
    EXPECT_EQ(subs, QList<int>({2}));

    EXPECT_TRUE(TAccountOptionsDS(fDb.get()).RemitNoteIDExists(21));
    EXPECT_FALSE(TAccountOptionsDS(fDb.get()).RemitNoteIDExists(22));

    options.DeleteSubAcct(5, 2);
    // With its row gone, sub-account 2 drops from 30 days back to the account's 14.
    EXPECT_EQ(options.TradingTerms(5, 2), ttt14days);
    AddOptions(6, 0, tttNone, 1);
    options.Delete(5);
    EXPECT_EQ(Rows("Accopt").size(), 1);
    EXPECT_EQ(options.TradingTerms(6, 0), tttNone);
}

QV_ON_EACH_ENGINE(AccountOptions);

} // namespace
