#pragma once

// Which generation of trading accounts a dataset may still open (the older aged accounts or the
// open-item accounts, never both side by side), the boxes that explain a refusal, and the dates
// that turn an aged opening amount into a dated invoice.

#include "datasets/PTypesX.h"

class TDbDatabase;

// What a refusal's box says: its title, its message and the explanation folded under it.
struct TAccountRefusal
{
    QString Title;
    QString Message;
    QString More;
};

class TAccountPermitted
{
public:
    // Each looks at the accounts of the open dataset (aDatabase: that one instead).
    static bool AgedTradingAccountsExist(TDbDatabase* aDatabase = nullptr);
    static bool OpenItemTradingAccountsExist(TDbDatabase* aDatabase = nullptr);
    static bool OpenItemAccountsPermitted(TDbDatabase* aDatabase = nullptr);
    static bool AgedAccountsPermitted(TDbDatabase* aDatabase = nullptr);
    // The rules over known facts; aSwitch is whether the program was started with "OIAPIU".
    static bool OpenItemAccountsPermitted(bool aAgedExist, bool aOpenItemExist, bool aSwitch);
    static bool AgedAccountsPermitted(bool aAgedExist, bool aOpenItemExist, bool aSwitch);

    static TAccountRefusal AgedAccountsOpenRefusal();
    static TAccountRefusal NoNewAgedAccountsRefusal();
    static void ShowAgedAccountsOpenMessage();
    static void ShowNoNewAgedAccountsMessage();
    static void ShowNoReopenAgedAccountsMessage();
};

class TAccountOpenUtil
{
public:
    // aCurrentDate when it lies in aPeriod's month, else that month's last day; a current date
    // of zero or below stands for today.
    static TDateTime GetAgingDate(TDateTime aPeriod, TDateTime aCurrentDate);
    // The due date that makes an invoice of the bucket just overdue enough to fall into it (not
    // yet due for apCurrent). Always true.
    static bool GetInvoiceDueDate(TDateTime aPeriod, TAgePeriod aAgePeriod,
                                  TTradingTermsType aTradingTerms, TDateTime& resultDueDate,
                                  TDateTime aCurrentDate);
};
