#pragma once

// The dialogs that opening a client's open-item sub-account asks through: the first-period and
// account-start dialogs, the opening-balance dialog and the two confirmations.

#include "accounting/trading/PAccountOpenOIP.h"

#include <memory>

class TContainer;
class TfrmAccountOpeningBalance;

class TAccountOpenOIForms : public IAccountOpenOIQuestions
{
public:
    TAccountOpenOIForms();
    ~TAccountOpenOIForms() override;

    bool AskSystemStartPeriod() override;
    bool AskAccountStart(const IAccount& aAccount, const ISubAccount& aSubAccount,
                         TDateTime& VPeriod) override;
    // One dialog serves an opening: shown again, it keeps what was entered.
    bool AskOpeningBalances(const IAccount& aAccount, const ISubAccount& aSubAccount,
                            TDateTime aPeriod, TOpeningBalanceEntry& VEntry) override;
    bool ConfirmOpeningBalances(const QString& aTitle, const QString& aText) override;
    bool ConfirmFundTransfersGroup(const QString& aExpenseName,
                                   const QString& aIncomeName) override;

private:
    std::unique_ptr<TfrmAccountOpeningBalance> FOpeningBalance;
};

// Each opening gets dialogs of its own.
void RegisterAccountOpenOIForms(TContainer& aContainer);
