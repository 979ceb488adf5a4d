#include "accounting/AAccountFactoryP.h"

namespace {
// Calls aSet with the column's integer when the row has the column.
template <class TSet> void IfInteger(const TRowValues& aValues, const char* aColumn, TSet aSet)
{
    const QString column = QLatin1String(aColumn);
    if (aValues.contains(column))
        aSet(ConvertToInteger(aValues.value(column), column));
}
} // namespace

std::shared_ptr<IAccount> TAccountFactory::GetInstance(const TRowValues& aValues)
{
    auto account = std::shared_ptr<IAccount>(std::make_shared<TAccount>());
    GetInstance(aValues, account);
    return account;
}

void TAccountFactory::GetInstance(const TRowValues& aValues,
                                  const std::shared_ptr<IAccount>& aInterface)
{
    IfInteger(aValues, "Account ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("Account Name")))
        aInterface->SetName(aValues.value(QStringLiteral("Account Name")).toString());
    if (aValues.contains(QStringLiteral("Account Number")))
        aInterface->SetNumber(aValues.value(QStringLiteral("Account Number")).toString());
    IfInteger(aValues, "Account Code", [&](int v) { aInterface->SetCode(TAccountCode(v)); });
    IfInteger(aValues, "Balance Sheet Group",
              [&](int v) { aInterface->SetBalanceSheetGroup(TBalanceSheetGroup(v)); });
    IfInteger(aValues, "Account Type", [&](int v) { aInterface->SetAccountType(TAccountType(v)); });
    IfInteger(aValues, "Trading Terms",
              [&](int v) { aInterface->SetTradingTerms(TTradingTermsType(v)); });
}

std::shared_ptr<ISubAccount> TSubAccountFactory::GetInstance(const TRowValues& aValues)
{
    auto sub = std::shared_ptr<ISubAccount>(std::make_shared<TSubAccount>());
    GetInstance(aValues, sub);
    return sub;
}

void TSubAccountFactory::GetInstance(const TRowValues& aValues,
                                     const std::shared_ptr<ISubAccount>& aInterface)
{
    IfInteger(aValues, "SubAccount ID", [&](int v) { aInterface->SetID(int16_t(v)); });
    IfInteger(aValues, "Account ID", [&](int v) { aInterface->SetAccountID(int16_t(v)); });
    if (aValues.contains(QStringLiteral("Name")))
        aInterface->SetName(aValues.value(QStringLiteral("Name")).toString());
    IfInteger(aValues, "Trading Terms",
              [&](int v) { aInterface->SetTradingTerms(TTradingTermsType(v)); });
}
