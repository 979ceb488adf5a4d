/*
 * Looks up account and sub-account names through a cache keyed by the pair of IDs. The service
 * reads its names from the data source and answers from memory until a signal tells it that
 * sub-accounts changed. The tests cover the key's equality and hash, then the lookups before and
 * after such a signal.
 */
#include "accounting/Fin.Service.AccountNameLookup.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/signals/mvSignalClient.h"

namespace {

TEST(AccountIDs, KeysAndTheirHash)
{
    EXPECT_EQ(TAccountIDs::New(5, 2), TAccountIDs::New(5, 2));
    EXPECT_FALSE(TAccountIDs::New(5, 2) == TAccountIDs::New(2, 5));
    // The hash starts at 17 and for each ID multiplies by 37 and adds it, so 5 and 2 give 634 * 37
    // + 2 = 23460. The order of the IDs matters, and a negative ID enters as its unsigned 32-bit
    // value.
    EXPECT_EQ(Hasher(TAccountIDs::New(0, 0)), 17u * 37u * 37u);
    EXPECT_EQ(Hasher(TAccountIDs::New(5, 2)), (17u * 37u + 5u) * 37u + 2u);
    EXPECT_EQ(Hasher(TAccountIDs::New(-1, 0)), (17u * 37u + 0xFFFFFFFFu) * 37u);
}

class AccountNames : public LedgerTest
{
protected:
    void AddSub(int aAccountID, int aSubID, const QString& aName)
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

TEST_P(AccountNames, CacheOfEveryNameRebuiltOnChange)
{
    const int bank = AddAccount(1, atBank, "Bank");
    const int customers = AddAccount(2, atCreditSale, "Customers");
    AddSub(customers, 3, "Adams");
    AddSub(customers, 4, "Brown");
    const int assets = AddAccount(3, atAsset, "Assets");

    TAccountNameLookupService names(std::make_shared<TAccountNamesDS>(fDb.get()),
                                    std::make_shared<TQvSignalClient>());
    EXPECT_EQ(names.GetAccountName(bank), "Bank");
    EXPECT_EQ(names.GetAccountName(customers), "Customers");
    EXPECT_EQ(names.GetSubAccountName(customers, 4), "Brown");
    EXPECT_EQ(names.GetSubAccountName(customers, 0), "");
    EXPECT_EQ(names.GetSubAccountName(customers, -1), "");
    EXPECT_EQ(names.GetSubAccountName(customers, 9), "");
    EXPECT_EQ(names.GetAccountName(assets), "Assets");

    AddSub(assets, 5, "Tractor");
    // The row was written straight to the table, so the cache does not know it until "v4SAC" is
    // announced.
    EXPECT_EQ(names.GetSubAccountName(assets, 5), "");
    TNewSignalClient::Announce("v4SAC", "B", 5, nullptr);
    EXPECT_EQ(names.GetSubAccountName(assets, 5), "Tractor");
}

QV_ON_EACH_ENGINE(AccountNames);

} // namespace
