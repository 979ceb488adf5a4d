#include "accounting/AAccountsD.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/RtlExcept.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"

namespace {

TEST(AccountValues, OneAccountTypeThroughEitherInterface)
{
    auto account = std::make_shared<AAccountP::TAccount>();
    EXPECT_EQ(account->GetID(), 0);
    EXPECT_EQ(account->GetCode(), 0);
    EXPECT_EQ(account->GetBalanceSheetGroup(), bsgNone);
    std::shared_ptr<IAccount> asAccount = account;
    std::shared_ptr<IAccountBase> asBase = account;
    asAccount->SetAccountType(atLoan);
    EXPECT_EQ(asBase->GetAccountType(), atLoan);
    asBase->SetAccountType(atBank);
    EXPECT_EQ(asAccount->GetAccountType(), atBank);

    TAccountFactory factory;
    const auto filled = factory.GetInstance({{"Account ID", 4}, {"Account Name", "Bank"}});
    EXPECT_EQ(filled->GetID(), 4);
    EXPECT_EQ(filled->GetTradingTerms(), tttNone);
    EXPECT_THROW(factory.GetInstance({{"Account Code", "twelve"}}), EConvertError);
}

class AccountService : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
    }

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

    void AddOptions(int aAccountID, int aSubID, TTradingTermsType aTerms)
    {
        TDbTable t(fDb.get());
        t.SetTableName("Accopt");
        t.Open();
        t.Append();
        t.FieldByName("Account ID").SetAsInteger(aAccountID);
        t.FieldByName("SubAccount ID").SetAsInteger(aSubID);
        t.FieldByName("Trading Terms").SetAsInteger(aTerms);
        t.FieldByName("Credit Limit").SetAsFloat(500);
        t.Post();
    }
};

TEST_P(AccountService, AccountsAndSubAccountsFromTheRoutines)
{
    const int customers = AddAccount(6, atOpenItemCreditSale, "Customers");
    AddOptions(customers, 0, ttt14days);
    AddSubAccount(customers, 3, "Brown");
    AddSubAccount(customers, 4, "Adams");
    AddOptions(customers, 4, ttt30days);

    TAccountsS service(nullptr, fDb.get());
    const auto account = service.Get(int16_t(customers));
    EXPECT_EQ(account->GetName(), "Customers");
    EXPECT_EQ(account->GetCode(), 6);
    EXPECT_EQ(account->GetAccountType(), atOpenItemCreditSale);
    EXPECT_EQ(account->GetTradingTerms(), ttt14days);
    const auto missing = service.Get(999);
    EXPECT_EQ(missing->GetID(), 0);
    EXPECT_TRUE(missing->GetName().isEmpty());

    const auto sub = service.GetSub(4);
    EXPECT_EQ(sub->GetAccountID(), customers);
    EXPECT_EQ(sub->GetName(), "Adams");
    EXPECT_EQ(sub->GetTradingTerms(), ttt30days);
    EXPECT_EQ(sub->GetCode(), 0);
    EXPECT_EQ(sub->GetAccountType(), atUndefined);

    const TSubAccountList all = service.GetAllSubAccounts(int16_t(customers));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0]->GetName(), "Brown");
    EXPECT_EQ(all[0]->GetTradingTerms(), ttt14days);
    EXPECT_TRUE(service.GetAllSubAccounts(999).isEmpty());

    TAccountsD mapper(nullptr, fDb.get());
    TSubAccountList list{std::make_shared<AAccountP::TSubAccount>()};
    mapper.LoadSubAccounts(int16_t(customers), list);
    EXPECT_EQ(list.size(), 3);
}

TEST_P(AccountService, TradingTermsOfASubAccountWithoutItsOwnOptions)
{
    const int suppliers = AddAccount(8, atOpenItemCreditPurchase, "Suppliers");
    AddOptions(suppliers, 0, ttt7days);
    AddSubAccount(suppliers, 5, "Feed Co");
    TSubAccountDS(5, fDb.get()).UpdateTradingTerms({int(ttt30days), suppliers});
    EXPECT_EQ(TAccountsS(nullptr, fDb.get()).GetSub(5)->GetTradingTerms(), ttt30days);
    // The new row is the account's copied: its other options come along.
    TDbQuery q(fDb.get());
    q.SetSQL("SELECT \"Credit Limit\", \"Trading Terms\" FROM \"Accopt\" WHERE \"SubAccount ID\" "
             "= 5");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 500);
    q.Close();
    // The account's own row keeps its terms.
    EXPECT_EQ(TAccountsS(nullptr, fDb.get()).Get(int16_t(suppliers))->GetTradingTerms(), ttt7days);
}

TEST_P(AccountService, RefusedCallsAndRowsReadNothing)
{
    struct TDenyRows : IUacAuthorisation
    {
        bool CallPermitted(const QString& aOperation) override
        {
            return aOperation != "Fin_SubAccount_Get";
        }
        bool RowPermitted(const QString&, const QVariantMap& aRow) override
        {
            return aRow.value("Name") != "Hidden";
        }
    };
    const int customers = AddAccount(6, atCreditSale, "Customers");
    AddSubAccount(customers, 1, "Shown");
    AddSubAccount(customers, 2, "Hidden");
    TAccountsS service(std::make_shared<TDenyRows>(), fDb.get());
    EXPECT_EQ(service.GetAllSubAccounts(int16_t(customers)).size(), 1);
    EXPECT_EQ(service.GetSub(1)->GetID(), 0);
    EXPECT_EQ(service.Get(int16_t(customers))->GetName(), "Customers");
}

QV_ON_EACH_ENGINE(AccountService);

} // namespace
