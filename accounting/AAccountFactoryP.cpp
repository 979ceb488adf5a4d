#include "accounting/AAccountFactoryP.h"

std::shared_ptr<IAccount> TAccountFactory::GetInstance(const TRowValues& aValues)
{
    auto account = std::shared_ptr<IAccount>(std::make_shared<AAccountP::TAccount>());
    GetInstance(aValues, account);
    return account;
}

void TAccountFactory::GetInstance(const TRowValues& aValues,
                                  const std::shared_ptr<IAccount>& aInterface)
{
    IfRowInteger(aValues, "Account ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("Account Name")))
        aInterface->SetName(aValues.value(QStringLiteral("Account Name")).toString());
    if (aValues.contains(QStringLiteral("Account Number")))
        aInterface->SetNumber(aValues.value(QStringLiteral("Account Number")).toString());
    IfRowInteger(aValues, "Account Code", [&](int v) { aInterface->SetCode(TAccountCode(v)); });
    IfRowInteger(aValues, "Balance Sheet Group",
                 [&](int v) { aInterface->SetBalanceSheetGroup(TBalanceSheetGroup(v)); });
    IfRowInteger(aValues, "Account Type",
                 [&](int v) { aInterface->SetAccountType(TAccountType(v)); });
    IfRowInteger(aValues, "Trading Terms",
                 [&](int v) { aInterface->SetTradingTerms(TTradingTermsType(v)); });
}

std::shared_ptr<ISubAccount> TSubAccountFactory::GetInstance(const TRowValues& aValues)
{
    auto sub = std::shared_ptr<ISubAccount>(std::make_shared<AAccountP::TSubAccount>());
    GetInstance(aValues, sub);
    return sub;
}

void TSubAccountFactory::GetInstance(const TRowValues& aValues,
                                     const std::shared_ptr<ISubAccount>& aInterface)
{
    IfRowInteger(aValues, "SubAccount ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    IfRowInteger(aValues, "Account ID", [&](int v) { aInterface->SetAccountID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("Name")))
        aInterface->SetName(aValues.value(QStringLiteral("Name")).toString());
    IfRowInteger(aValues, "Trading Terms",
                 [&](int v) { aInterface->SetTradingTerms(TTradingTermsType(v)); });
}
