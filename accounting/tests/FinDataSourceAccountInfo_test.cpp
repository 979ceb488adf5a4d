/*
 * Asks the ledger about its accounts: names, types, open and closed periods, the system start and
 * the GST control accounts. Each test writes rows through the fixture and then reads them back
 * through TAccountInfoDS, which sees rows added after it was created. The last test reaches the
 * same ledger by way of the global service container, which has to be registered, built and reset
 * in that order.
 */
#include "accounting/Fin.DataSource.AccountInfo.h"
#include "accounting/Fin.Service.GSTTracking.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/MvExcept.h"
#include "database/access/ADatabaseProvider.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

class AccountInfo : public LedgerTest
{
protected:
    void AddSubAccount(int aAccountID, int aSubID, const QString& aName)
    {
        TDbTable t(fDb.get());
        t.SetTableName("Accsub");
        t.Open();
        t.Append();
        t.FieldByName("Account ID").SetAsInteger(aAccountID);
        t.FieldByName("SubAccount ID").SetAsInteger(aSubID);
        t.FieldByName("SubAccount Code").SetAsInteger(aSubID);
        t.FieldByName("Name").SetAsString(aName);
        t.Post();
    }
};

TEST_P(AccountInfo, NamesTypesAndPeriodQuestions)
{
    const int bank = AddAccount(5, atBank, "Bank");
    AddSubAccount(bank, 2, "Cheque");
    AddSubAccount(bank, 3, "");
    const int odd = AddAccount(7, atBank, "Odd");
    TDbQuery q(fDb.get());
    // The type is written by SQL because 23 is no valid account type; reading it must raise an
    // error that names the account, whereas an account without a row just gives atUndefined.
    q.SetSQL("UPDATE \"Accounts\" SET \"Account Type\" = 23 WHERE \"Account ID\" = :id");
    q.ParamByName("id").Value = odd;
    q.ExecSQL();

    TAccountInfoDS info(fDb.get());
    EXPECT_EQ(info.AccountNameForID(bank, 2), "Bank - Cheque");
    // A sub-account with a blank name adds no " - " to the account name.
    EXPECT_EQ(info.AccountNameForID(bank, 3), "Bank");
    EXPECT_EQ(info.AccountNameForID(bank, 0), "Bank");
    EXPECT_EQ(info.AccountNameForID(99), "");
    QString account = "x";
    QString sub = "y";
    // Sub-account 9 does not exist, so both names are emptied, although the account itself has
    // one. The starting values "x" and "y" prove that the call clears them.
    info.AccountNamesForIDs(bank, 9, account, sub);
    EXPECT_TRUE(account.isEmpty() && sub.isEmpty());
    EXPECT_EQ(info.AccountTypeForID(bank), atBank);
    EXPECT_EQ(info.AccountTypeForID(99), atUndefined);
    EXPECT_EQ(MessageOf([&] { info.AccountTypeForID(odd); }),
              QStringLiteral("Invalid account type - Account ID %1").arg(odd));

    EXPECT_TRUE(info.AccountIsNewNeverOpened(bank, 0));
    // An account without periods counts as opening later, whatever the date.
    EXPECT_TRUE(info.AccountOpenedInLaterPeriod(bank, 0, Day(2024, 1, 1)));
    AddPeriod(bank, 0, QDate(2024, 7, 1));
    // The later August row is closed and decides the state, though the July row is still open.
    // Sub-account 2 has no rows of its own and does not inherit it.
    AddPeriod(bank, 0, QDate(2024, 8, 1), true);
    EXPECT_FALSE(info.AccountIsNewNeverOpened(bank, 0));
    EXPECT_TRUE(info.AccountOpenedInLaterPeriod(bank, 0, Day(2024, 6, 30)));
    // The comparison is strict: a first period of 1 July is later than 30 June but not later than
    // 1 July.
    EXPECT_FALSE(info.AccountOpenedInLaterPeriod(bank, 0, Day(2024, 7, 1)));
    EXPECT_TRUE(info.AccountIsClosed(bank, 0));
    EXPECT_FALSE(info.AccountIsClosed(bank, 2));

    bool started = true;
    EXPECT_DOUBLE_EQ(info.SystemStart(started), 0);
    EXPECT_FALSE(started);
    AddPeriod(SystemAccountID, 0, QDate(2024, 7, 1));
    EXPECT_DOUBLE_EQ(info.SystemStart(started), Day(2024, 7, 1));
    EXPECT_TRUE(started);
}

TEST_P(AccountInfo, GSTControlAccountsAndTheGSTStart)
{
    TAccountInfoDS info(fDb.get());
    int16_t gstID = -1;
    EXPECT_FALSE(info.GSTControlAccountIsOpen(gstID));
    EXPECT_EQ(gstID, 0);
    EXPECT_DOUBLE_EQ(info.GSTStart(), 0);

    const int old = AddAccount(10, atGSTControl, "Old GST", gtClosedControl);
    AddPeriod(old, 0, QDate(2023, 7, 1), true);
    EXPECT_FALSE(info.GSTControlAccountIsOpen(gstID));
    // The ID is filled in even when the result is false, so callers must look at the result and
    // not at the ID alone.
    EXPECT_EQ(gstID, old);
    const int current = AddAccount(12, atGSTControl, "GST", gtControl);
    AddPeriod(current, 0, QDate(2024, 7, 1));
    AddPeriod(current, 0, QDate(2024, 8, 1));
    EXPECT_TRUE(info.GSTControlAccountIsOpen(gstID));
    EXPECT_EQ(gstID, current);

    int32_t atDate = -1;
    EXPECT_FALSE(info.TryGetGSTControlAccountAtDate(Day(2023, 6, 30), atDate));
    EXPECT_EQ(atDate, 0);
    EXPECT_FALSE(info.TryGetGSTControlAccountAtDate(Day(2023, 12, 1), atDate));
    // September has no period row of its own; the account is found through its latest row before
    // that date, 1 August.
    EXPECT_TRUE(info.TryGetGSTControlAccountAtDate(Day(2024, 9, 1), atDate));
    EXPECT_EQ(atDate, current);

    // The system start is the pseudo-account's earliest period, though it holds several.
    AddPeriod(SystemAccountID, 0, QDate(2024, 1, 1));
    AddPeriod(SystemAccountID, 0, QDate(2024, 2, 1));
    // GST periods before the system start do not count. With the system starting in January 2024
    // the old account's July 2023 row is passed over and July 2024 is the answer; once the system
    // start moves back to 2022, July 2023 is.
    EXPECT_DOUBLE_EQ(info.GSTStart(), Day(2024, 7, 1));
    AddPeriod(SystemAccountID, 0, QDate(2022, 1, 1));
    EXPECT_DOUBLE_EQ(info.GSTStart(), Day(2023, 7, 1));

    EXPECT_EQ(info.GSTTypeForAccount(int16_t(current)), gtControl);
    EXPECT_EQ(info.GSTTypeForAccount(999), gtUntracked);
}

TEST_P(AccountInfo, CountryRulesReachTheLedgerThroughTheContainer)
{
    const int bank = AddAccount(1, atBank, "Bank", gtTracked);
    const int card = AddAccount(2, atCreditCard, "Card");
    const int gst = AddAccount(3, atGSTControl, "GST", gtControl);
    AddPeriod(SystemAccountID, 0, QDate(2024, 1, 1));
    AddPeriod(gst, 0, QDate(2024, 7, 1));

    // The provider hands out this database, so it is set before anything is resolved and cleared
    // at the end, as the pointer must not outlive the fixture's database.
    DatabaseProviderState().MainDatabase = fDb.get();
    ResetGlobalContainer();
    RegisterAccountingServices(GlobalContainer());
    GlobalContainer().RegisterType<TDatabaseProvider>().Implements<IDatabaseProvider>();
    GlobalContainer().Build();
    // The GST start day itself already counts: 1 July gives 1 and 30 June gives 0. The card was
    // added without a GST type and gives 0 even on the start day.
    EXPECT_EQ(GSTRateStatusAt(bank, gtbCash, atBank, Day(2024, 7, 1), 61), 1);
    EXPECT_EQ(GSTRateStatusAt(bank, gtbCash, atBank, Day(2024, 6, 30), 61), 0);
    EXPECT_EQ(GSTRateStatusAt(card, gtbCash, atCreditCard, Day(2024, 7, 1), 61), 0);
    ResetGlobalContainer();
    DatabaseProviderState().MainDatabase = nullptr;
}

// Tests written with TEST_P run only when their suite is instantiated, so every such fixture needs
// a line like this.
QV_ON_EACH_ENGINE(AccountInfo);

} // namespace
