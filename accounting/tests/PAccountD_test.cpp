/*
 * Tests the accounts table class: how new accounts get their code and defaults, how accounts are
 * found, how the GST setting is switched, and how bad values are refused. The class keeps a
 * current record, which Get selects and SetAccountInterval then changes, so those calls come in
 * that order. Results are read back from the table itself.
 */
#include "accounting/PAccountD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"

namespace {

class AccountTable : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        fAccounts = std::make_unique<TAccount_D>(TReadWrite::rwReadWrite, fDb.get());
        fAccounts->TableOpen();
    }
    std::unique_ptr<TAccount_D> fAccounts;
};

TEST_P(AccountTable, NewAccountsTakeTheCodeAfterTheHighest)
{
    int16_t id = -1;
    fAccounts->NewAccount(atBank, QStringLiteral("Cheque"), id);
    EXPECT_GT(id, 0);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Account Code"), 1);

    AddAccount(2, atBank, "Second");
    // Codes 1, 2 and 40 are now taken; the next one follows the highest, giving 41, and the gap
    // from 3 to 39 is not filled.
    AddAccount(40, atCreditCard, "Card");
    int16_t loan = 0;
    fAccounts->NewAccount(atLoan, QStringLiteral("Loan"), loan);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", loan, "Account Code"), 41);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", loan, "Balance Sheet Group"), bsgLongTerm);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Balance Sheet Group"), bsgCurrent);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", loan, "Account Interval"), 1);
    EXPECT_EQ(fAccounts->LastCode(), 41);
}

TEST_P(AccountTable, AccountsFoundByIDAndByCode)
{
    const int bank = AddAccount(5, atBank, "Bank");
    const int supplier = AddAccount(7, atCreditPurchase, "Supplier");
    EXPECT_EQ(fAccounts->GetCodeID(7), supplier);
    EXPECT_EQ(fAccounts->GetCodeID(6), 0);
    QString seen;
    fAccounts->SetOnGetRecord(
        [&seen](TDbTable& t) { seen = t.FieldValue("Account Name").toString(); });
    EXPECT_TRUE(fAccounts->Get(int16_t(bank)));
    EXPECT_EQ(seen, "Bank");
    EXPECT_FALSE(fAccounts->Get(int16_t(supplier + 10)));
    EXPECT_EQ(fAccounts->LookupAccountType(int16_t(supplier)), atCreditPurchase);
    EXPECT_EQ(fAccounts->LookupAccountType(0), atUndefined);
    EXPECT_EQ(fAccounts->LookupAccountType(999), atUndefined);
    EXPECT_TRUE(fAccounts->HasAccountTypes({atCreditPurchase, atLoan}));
    // An empty set matches no account, even though the table has rows.
    EXPECT_FALSE(fAccounts->HasAccountTypes({}));
}

TEST_P(AccountTable, GSTTrackingStoresOnlyTrackedOrInvoiceOnly)
{
    const int id = AddAccount(1, atBank, "Bank", gtInvoiceOnly);
    // One column holds all three settings, so switching tracking off also clears invoice-only, and
    // switching it on below replaces invoice-only with tracked.
    fAccounts->GSTTracking(int16_t(id), false);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "GST Type"), gtUntracked);
    fAccounts->GSTInvoiceOnly(int16_t(id), true);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "GST Type"), gtInvoiceOnly);
    fAccounts->GSTTracking(int16_t(id), true);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "GST Type"), gtTracked);
    EXPECT_EQ(MessageOf([&] { fAccounts->GSTTracking(int16_t(id + 1), true); }),
              "Record not found - updating GST Tracking");
}

TEST_P(AccountTable, BadInputIsRefusedAndLeavesTheRowsAlone)
{
    const int bank = AddAccount(1, atBank, "Bank");
    // Takes the highest code an account may have, so the new account below would need 1001 and is
    // refused, with its ID left at 0.
    AddAccount(1000, atLoan, "Last");
    const QStringList before = Rows("Accounts");

    // An interval the account's group does not allow.
    ASSERT_TRUE(fAccounts->Get(int16_t(bank)));
    EXPECT_THROW(fAccounts->SetAccountInterval(2), EAccountGroupInvalid);
    // A code past the last account code.
    int16_t id = 0;
    EXPECT_THROW(fAccounts->NewAccount(atBank, "Overflow", id), EAccountNotFound);
    EXPECT_EQ(id, 0);
    // A code that another account has.
    ASSERT_TRUE(fAccounts->Get(int16_t(bank)));
    TDbTable& t = fAccounts->DB_Table();
    t.Edit();
    t.FieldByName("Account Code").SetAsInteger(1000);
    EXPECT_ANY_THROW(t.Post());
    // The failed Post leaves the row in edit mode; cancelling drops the duplicate code before the
    // rows are compared.
    t.Cancel();
    EXPECT_EQ(Rows("Accounts"), before);

    // Selects the bank again and shows that an interval its group does allow, 3, is stored.
    ASSERT_TRUE(fAccounts->Get(int16_t(bank)));
    fAccounts->SetAccountInterval(3);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", bank, "Account Interval"), 3);
}

QV_ON_EACH_ENGINE(AccountTable);

} // namespace
