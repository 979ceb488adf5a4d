/*
 * Loads lists of accounts from the ledger and checks their selection, order, current item and
 * state, and how they keep up with changes. The fixture writes accounts and periods through
 * fPeriods, whose writes reach a loaded list without further help, while transaction rows are
 * written directly and need an announced signal. TAccounts covers plain accounts;
 * TAccountsWithSubaccounts also works out start and state from the sub-accounts. Tests call
 * Execute with the wanted groups before they read anything.
 */
#include "accounting/PAccLstP.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/PFinancialSignalsP.h"

using LedgerTest::Period;

namespace {

class AccountListsTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Accounts", "Accper", "Transact", "Accsub", "PhyTrans"});
        auto periods =
            TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        periods->TableOpen();
        periods->DB_Table().Insert();
        // The books start in July 2024, and this is written before a test starts any account in
        // that month.
        periods->SetSystemStart(Period(2024, 7));
        periods->WriteStartPeriod();
        fPeriods = std::move(periods);
    }
    void TearDown() override
    {
        // The period access works on fDb, so it is released before the base fixture is torn down.
        fPeriods.reset();
        TLedgerTest::TearDown();
    }

    // Adds an account and gives it a first period, which makes it open; AddAccount alone leaves it
    // without periods. The result is the account's ID, not the code passed in.
    int16_t Started(int aCode, TAccountType aType, const QString& aName, bool aClosed = false)
    {
        const auto id = int16_t(AddAccount(aCode, aType, aName));
        fPeriods->WriteAccountStart(id, Period(2024, 7), 0, 0, 1);
        if (aClosed)
            fPeriods->CloseAccount(id, true);
        return id;
    }

    static QStringList Codes(const TAccounts& aList)
    {
        QStringList codes;
        for (int i = 0; i < aList.Count(); ++i)
            codes << QString::number(aList.Item(i).acctCode);
        return codes;
    }

    // Writes the row without telling anyone. Tests pair it with AnnounceEdit, so they can show
    // which signals make a list read the table again.
    void AddTransaction(int16_t aAccount, int16_t aSub, TDateTime aPeriod, int aNumber)
    {
        TDbTable t(fDb.get());
        t.SetTableName("Transact");
        t.Open();
        t.Append();
        t.SetFieldValue("Account ID", aAccount);
        t.SetFieldValue("SubAccount ID", aSub);
        t.SetFieldValue("Period", aPeriod.ToDateTime());
        t.SetFieldValue("Trans Num", aNumber);
        t.SetFieldValue("Date", aPeriod.ToDateTime());
        t.SetFieldValue("Type", 1);
        t.Post();
    }

    static void AnnounceEdit(int16_t aAccount, int16_t aSub, TSignalAction aAction)
    {
        auto edit = std::make_shared<TSignal_TransactionEdited>();
        edit->SetAccountID(aAccount);
        edit->SetSubAcctID(aSub);
        edit->SetAction(aAction);
        TNewSignalClient::Announce("v4TE", QString(), 0, edit);
    }

    std::unique_ptr<TPeriodBase_D> fPeriods;
};

TEST_P(AccountListsTest, ExportOrderPutsClosedAccountsLastAndLeavesOutGstControl)
{
    Started(5, atBank, "Cheque account");
    Started(2, atCreditCard, "Card");
    Started(1, atBank, "Old account", true);
    const int16_t gst = Started(3, atGSTControl, "GST");
    AddAccount(9, atOpenItemCreditSale, "Customers");
    AddAccount(4, atCreditPurchase, "Aged suppliers");
    AddAccount(7, atAsset, "Plant");

    TAccounts financial(*fDb);
    financial.Execute({agFinancial});
    // Account 1 is closed and left out by default, while the GST control account is listed by
    // default.
    EXPECT_EQ(Codes(financial), (QStringList{"2", "3", "5"}));
    EXPECT_EQ(financial.GSTAccount(), gst);

    // The export's selection: closed accounts included, no GST control account.
    TAccounts exported(*fDb);
    exported.IncludeClosedAccounts = true;
    exported.IncludeGSTControlAccounts = false;
    exported.Execute({agFinancial, agTrading, agOpenItemTrading});
    // Open accounts come group by group and by code within a group: 2 and 5 are financial, 4 and 9
    // are trading. The closed account 1 follows at the end although it is financial and has the
    // lowest code.
    EXPECT_EQ(Codes(exported), (QStringList{"2", "5", "4", "9", "1"}));
    EXPECT_EQ(exported.GSTAccount(), -1);
    EXPECT_EQ(exported.Item(4).acctState, asClosed);
    // The first count includes the closed account, the second does not.
    EXPECT_EQ(exported.NumberOfAccts({agFinancial}), 3);
    EXPECT_EQ(exported.NumberOfAcctsAvailable({agFinancial}), 2);
    EXPECT_EQ(exported.AccountNameForID(exported.IndexToID(3)), "Customers");
    // An unknown ID gives index 0, which is also the index of the first account, so the result
    // cannot tell whether an ID is listed.
    EXPECT_EQ(exported.IDToIndex(999), 0);
    EXPECT_EQ(exported.AccountNameForID(999), QString());
}

TEST_P(AccountListsTest, ReloadsWhenAnAccountChanges)
{
    const int16_t bank = Started(5, atBank, "Cheque account");
    TAccounts list(*fDb);
    list.Execute({agFinancial});
    list.ChangeToID(bank);
    EXPECT_EQ(list.Current()->acctCurrentPer, Period(2024, 7));
    QList<int> changes;
    // Each call adds three numbers, the operation, the remote flag and the account ID, so the last
    // three entries describe the latest change.
    list.OnChange = [&changes](TChangeOperation aChange, bool aRemote, int16_t aId) {
        changes << aChange << aRemote << aId;
    };
    Started(2, atCreditCard, "Card");
    // Opening August reloads the list, which also holds the new card by now. The reload moves
    // account 5 from the first to the second place, and the list finds its current account again.
    fPeriods->OpenNextPeriod(bank, 1, 100);
    EXPECT_EQ(Codes(list), (QStringList{"2", "5"}));
    ASSERT_NE(list.Current(), nullptr) << "the current account stays current";
    EXPECT_EQ(list.Current()->acctCurrentPer, Period(2024, 8));
    EXPECT_EQ(changes.mid(changes.size() - 3), (QList<int>{coUpdate, 0, bank}));

    // An announcement under "rAC" is reported with the remote flag set, and "C" arrives as a
    // deletion.
    TNewSignalClient::Announce("rAC", "C", bank, {});
    EXPECT_EQ(changes.mid(changes.size() - 3), (QList<int>{coDelete, 1, bank}));
}

// The latest transaction period of a listed account follows its first transaction and the loss
// of its last; other edits are not read.
TEST_P(AccountListsTest, LatestTransactionPeriodFollowsTransactionsEdited)
{
    const int16_t bank = Started(5, atBank, "Cheque account");
    TAccounts list(*fDb);
    list.Execute({agFinancial});
    QList<int> changes;
    list.OnChange = [&changes](TChangeOperation aChange, bool aRemote, int16_t aId) {
        changes << aChange << aRemote << aId;
    };
    ASSERT_EQ(list.Item(0).acctLastTrans, TDateTime());

    AddTransaction(bank, 0, Period(2024, 8), 1);
    // The account has a transaction row by now, but a signal that names sub-account 3 does not
    // make the list look for it.
    AnnounceEdit(bank, 3, saInsert);
    EXPECT_EQ(list.Item(0).acctLastTrans, TDateTime()) << "a sub-account's transaction";
    AnnounceEdit(bank, 0, saInsert);
    EXPECT_EQ(list.Item(0).acctLastTrans, Period(2024, 8));
    EXPECT_EQ(changes, (QList<int>{coUpdate, 0, bank}));

    AddTransaction(bank, 0, Period(2024, 9), 1);
    AnnounceEdit(bank, 0, saInsert);
    // A period is already known, so the insert is not followed up and August stays, even though
    // the table now holds September.
    EXPECT_EQ(list.Item(0).acctLastTrans, Period(2024, 8)) << "not the first: not read";
    AnnounceEdit(bank, 0, saEdit);
    EXPECT_EQ(list.Item(0).acctLastTrans, Period(2024, 8));

    // All rows are removed before the signal, so the read that follows a deletion finds none and
    // the period goes back to the empty date.
    fDb->Execute("DELETE FROM \"Transact\" WHERE \"Account ID\" = ?", {bank});
    AnnounceEdit(bank, 0, saDelete);
    EXPECT_EQ(list.Item(0).acctLastTrans, TDateTime());
    // Five edits were announced, but only the two that altered the period called OnChange.
    EXPECT_EQ(changes, (QList<int>{coUpdate, 0, bank, coUpdate, 0, bank}));
}

TEST_P(AccountListsTest, TradingAccountsSortCustomersFirstThenByName)
{
    AddAccount(9, atCreditPurchase, "c");
    AddAccount(8, atOpenItemCreditSale, "b");
    AddAccount(7, atOpenItemCreditSale, "A");
    TAccounts list(*fDb);
    // Both groups are needed: the purchase account belongs to agTrading and the two sale accounts
    // to agOpenItemTrading.
    list.Execute({agTrading, agOpenItemTrading});
    list.SortTrading();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Item(i).acctName;
    EXPECT_EQ(names, (QStringList{"A", "b", "c"}));
}

TEST_P(AccountListsTest, StateOfAnAccountFromItsSubAccounts)
{
    const int16_t bank = Started(1, atBank, "Cheque account");
    const auto plant = int16_t(AddAccount(2, atAsset, "Plant"));
    const auto hire = int16_t(AddAccount(3, atLiability, "Hire purchase"));
    AddAccount(4, atCreditSale, "Customers");
    const auto addSub = [this](int16_t aAccount, int aSub, const char* aName) {
        fDb->Execute("INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", "
                     "\"SubAccount Code\", \"Name\") VALUES (?, ?, ?, ?)",
                     {aAccount, aSub, aSub, QString::fromLatin1(aName)});
    };
    addSub(plant, 1, "Tractor");
    addSub(plant, 2, "Header");
    addSub(hire, 3, "Ute");
    addSub(hire, 4, "Baler");
    fPeriods->AssetLiab_WriteAccountStart(plant, 1, Period(2024, 9), 5000);
    fPeriods->AssetLiab_WriteAccountStart(plant, 2, Period(2024, 8), 7000);
    fPeriods->AssetLiab_CloseAccount(plant, 2, true);
    fPeriods->AssetLiab_WriteAccountStart(hire, 3, Period(2024, 8), 100);
    fPeriods->AssetLiab_CloseAccount(hire, 3, true);

    TAccountsWithSubaccounts list(*fDb);
    list.Execute({agFinancial, agTrading, agAssetLiab});
    struct Case
    {
        int16_t Account;
        TAccountState State;
        TAccountState ExcludingNotInUse;
    };
    // One open sub-account is enough to make plant open, though its other one is closed. Hire has
    // one closed and one that was never started; the latter counts as open in the first
    // calculation and is passed over in the second, which leaves closed. With no sub-accounts at
    // all, both give closed.
    const Case cases[] = {{plant, asOpen, asOpen},
                          {hire, asOpen, asClosed},
                          {int16_t(list.IndexToID(1)), asClosed, asClosed}};
    for (const Case& c : cases) {
        list.ChangeToID(c.Account);
        EXPECT_EQ(list.AcctStateCalculated(), c.State) << c.Account;
        EXPECT_EQ(list.AcctStateCalculated_ExcludingNotInUse(), c.ExcludingNotInUse) << c.Account;
    }
    EXPECT_EQ(list.AccountNameForID(list.IndexToID(1)), "Customers")
        << "a trading account without sub-accounts";

    list.ChangeToID(plant);
    EXPECT_EQ(list.SubAccounts().SubAcctName(), "Header") << "sub-accounts by name";
    // The start is that of the current sub-account, not the earliest or latest of the account:
    // August for Header and September for Tractor.
    EXPECT_EQ(list.AcctStart(), Period(2024, 8));
    list.ChangeToSubAcctID(plant, 1);
    EXPECT_EQ(list.SubAccounts().SubAcctName(), "Tractor");
    EXPECT_EQ(list.AcctStart(), Period(2024, 9));
    try {
        // Sub-account 3 exists, but under hire; the lookup goes by the pair of IDs and throws when
        // they do not belong together.
        list.ChangeToSubAcctID(plant, 3);
        ADD_FAILURE() << "a sub-account of another account";
    } catch (const ESubaccountNotFound& e) {
        EXPECT_EQ(e.Message(), "Sub-account ID 3 not found\rfor account Plant");
    }

    list.ChangeToID(bank);
    EXPECT_EQ(list.AcctStateCalculated(), asOpen) << "its own state";
    // A financial account has no sub-account list, so the list left over from plant must be gone
    // and its account ID is 0.
    EXPECT_EQ(list.SubAccounts().AccountId(), 0);
}

QV_ON_EACH_ENGINE(AccountListsTest);

} // namespace
