#pragma once

// Opens a client's sub-account in an open-item customer or supplier account with its balance
// at the start: one journal invoice per aged amount (so that later payments can be applied to
// them) and, for a client in credit, a credit journal recorded as an unapplied payment. The
// terms change, any new categories and every journal are one database transaction; the
// sub-account's start record is written in that same transaction, and the change is announced
// after the commit.

#include "accounting/Fin.Types.Interfaces.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <memory>

class TAccountOpenItemTrading;
class TCategoryListSvc;
class TDbDatabase;
class IQvOptions;

// What the user enters in the opening-balance dialog.
struct TOpeningBalanceEntry
{
    TAgePeriodAmount AmountsAgePeriods{};
    bool CategoryCreate = false;
    TCategoryCode CategoryCreditCode = 0;
    TCategoryCode CategoryDebitCode = 0;
    QString CategoryCreditName;
    QString CategoryDebitName;
    bool CurrentIsCredit = false;
    TTradingTermsType TradingTerms = ttt30days;
};

// The dialogs of an opening, so that the program shows its forms and a test answers from a
// script. Registered in the program's container.
class IAccountOpenOIQuestions
{
public:
    virtual ~IAccountOpenOIQuestions() = default;
    // The first-period dialog of a system not yet started; true on OK (it saves the start).
    virtual bool AskSystemStartPeriod() = 0;
    // The account-start dialog; true on OK with the month chosen in VPeriod.
    virtual bool AskAccountStart(const IAccount& aAccount, const ISubAccount& aSubAccount,
                                 TDateTime& VPeriod) = 0;
    // The opening-balance dialog over what was entered before (the defaults the first time);
    // false when cancelled.
    virtual bool AskOpeningBalances(const IAccount& aAccount, const ISubAccount& aSubAccount,
                                    TDateTime aPeriod, TOpeningBalanceEntry& VEntry) = 0;
    // A task dialog: true on "&Open".
    virtual bool ConfirmOpeningBalances(const QString& aTitle, const QString& aText) = 0;
    // A task dialog: true on "Add categories to the Fund Transfers group".
    virtual bool ConfirmFundTransfersGroup(const QString& aExpenseName,
                                           const QString& aIncomeName) = 0;
};

class TAccountOpenOI
{
public:
    // aDatabase: the dataset's database (null: the open dataset's).
    explicit TAccountOpenOI(TDbDatabase* aDatabase = nullptr);
    ~TAccountOpenOI();
    TAccountOpenOI(const TAccountOpenOI&) = delete;
    TAccountOpenOI& operator=(const TAccountOpenOI&) = delete;

    // True when a start period was accepted, also when the opening balances were then
    // cancelled.
    bool OpenSubAccount(TAccountOpenItemTrading& aAccount);

    int16_t SavedCategoryExpenseID() const { return FSavedCatExpenseID; }
    int16_t SavedCategoryIncomeID() const { return FSavedCatIncomeID; }
    TDateTime Period() const { return FPeriod; }

    // The confirmation's text for the amounts entered.
    static QString ConfirmationText(const QString& aName, const TAgePeriodAmount& aAmounts,
                                    bool aCurrentIsCredit);

private:
    bool EnterOpeningBalances(TAccountOpenItemTrading& aAccount);
    bool AskAccountStart();
    void WriteOpening(TAccountOpenItemTrading& aAccount);
    bool ConfirmOpeningBalances();
    bool CheckFundTransfersGroup();
    void ApplyTradingTerms(TTradingTermsType aTerms);
    void CreateCategories();
    void CreateOpeningBalanceTransactions();
    void WriteCreditJournal(double aAmount);
    void WriteInvoiceJournal(TAgePeriod aAgePeriod, double aAmount);
    // The category of the code with its sub-category 1; raises when no category has the code.
    void CategoryFor(TCategoryCode aCode, int16_t& VCategoryID, int16_t& VSubCategoryID);
    TCategoryListSvc& CategoryList();
    TDbDatabase& Database() const;

    TDbDatabase* FDatabase;
    std::shared_ptr<IAccountOpenOIQuestions> FQuestions;
    std::shared_ptr<ISubAccount> FSubAccount;
    std::shared_ptr<IAccount> FAccount;
    TAccountOpenItemTrading* FAccountOITrading = nullptr;
    TDateTime FPeriod;
    TOpeningBalanceEntry FEntry;
    std::unique_ptr<TCategoryListSvc> FCategoryListSvc;
    TGSTTrackingBasis FAccountingMethod = gtbNone;
    int16_t FSavedCatExpenseID = 0;
    int16_t FSavedCatIncomeID = 0;
    std::shared_ptr<IQvOptions> FQvOptions;
};
