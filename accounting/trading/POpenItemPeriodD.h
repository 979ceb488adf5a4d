#pragma once

// The months of the open-item trading accounts (credit sales and credit purchases): each client
// sub-account has one Accper row per calendar month, opened with the month's opening balance;
// "Reconciled" on a month's row means the month has been finalised. Closing a month marks its
// transactions cleared into it, finalises its row and opens the next month with the closing
// balance; reopening undoes that. A roll works on the whole account in one database transaction:
// either every sub-account moves on or none does.

#include "accounting/AAccountsDS.h"
#include "accounting/PAccOptD.h"
#include "accounting/PDissectD.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/PTransD.h"
#include "core/base/PExceptX.h"

#include <memory>

class TNewSignalClient;

enum TIncludeFuturePeriods : uint8_t { ifpAsk, ifpNo, ifpYes };

// A transaction handed to the caller: the Transact table positioned on it, and the account type.
// Answering true counts it.
using TOnGetOpenItemTrans = std::function<bool(TDbTable& aTrans, TAccountType aAcctType)>;

// The server routines of the month roll.
class IOpenItemPeriod_DS
{
public:
    virtual ~IOpenItemPeriod_DS() = default;
    // aFound: the sub-account has unapplied payments or credit notes; the result: it has them and
    // open invoices.
    virtual bool UnappliedPaymentsForSubAcctWithUnPaidInvoices(int16_t aAcctID, int16_t aSubAcctID,
                                                               TDateTime aAgingDate,
                                                               bool& aFound) = 0;
    virtual bool HasUnappliedPaymentsWithUnpaidInvoicesForAcct(int16_t aAcctID,
                                                               TDateTime aAgingDate) = 0;
    virtual void UnappliedTransPaymentsForSubAcct(const TOnRows& aCallback, int16_t aAcctID,
                                                  int16_t aSubAcctID, TDateTime aPeriod) = 0;
    virtual bool AllSubAcctsHaveBeenFinalised(int16_t aAcctID) = 0;
    virtual double UnClearedOpeningBalance(int16_t aAcctID, int16_t aSubAcctID,
                                           TDateTime aPeriod) = 0;
    virtual TDateTime CurrentPeriodForAcct(int16_t aAcctID) = 0;
    virtual double BalTransForPeriodBeforeDate(int16_t aAcctID, int16_t aSubAcctID,
                                               TDateTime aPeriod, TDateTime aRepDate) = 0;
};

class TOpenItemPeriod_DS : public IOpenItemPeriod_DS
{
public:
    explicit TOpenItemPeriod_DS(TDbDatabase* aDatabase = nullptr);
    bool UnappliedPaymentsForSubAcctWithUnPaidInvoices(int16_t aAcctID, int16_t aSubAcctID,
                                                       TDateTime aAgingDate, bool& aFound) override;
    bool HasUnappliedPaymentsWithUnpaidInvoicesForAcct(int16_t aAcctID,
                                                       TDateTime aAgingDate) override;
    void UnappliedTransPaymentsForSubAcct(const TOnRows& aCallback, int16_t aAcctID,
                                          int16_t aSubAcctID, TDateTime aPeriod) override;
    bool AllSubAcctsHaveBeenFinalised(int16_t aAcctID) override;
    double UnClearedOpeningBalance(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod) override;
    TDateTime CurrentPeriodForAcct(int16_t aAcctID) override;
    double BalTransForPeriodBeforeDate(int16_t aAcctID, int16_t aSubAcctID, TDateTime aPeriod,
                                       TDateTime aRepDate) override;

private:
    // The first row's column, null when the routine gives no row.
    QVariant Value(const QString& aRoutine, const QVariantList& aValues, const QString& aColumn);

    std::shared_ptr<IUacAuthorisation> fAuth;
    TDbDatabase* fDatabase;
};

// The question asked for a transaction dated after the month being closed. The program
// registers the dialog in the container; without one the question takes its default button
// ("Leave the date as is": include it with its date).
class IOIPeriodNotifications
{
public:
    virtual ~IOIPeriodNotifications() = default;
    // True to include the transaction (either command button), false for Cancel; aForceDate:
    // change its date to the period's end; aDontShowAgain: the same for later ones.
    virtual bool UserWantsToIncludeLateTransaction(const QString& aTransTypeStr,
                                                   const QString& aRef, const QString& aDescription,
                                                   double aAmount, TDateTime aTransDate,
                                                   TDateTime aPeriodEndDate, bool& aForceDate,
                                                   bool& aDontShowAgain) = 0;
};

class TOpenItemPeriod_D : public TPeriodBase_D
{
public:
    // The periods table aFilePath ("…/Accper.nx1"); the accounts' options, transactions and
    // dissections come from the same folder.
    TOpenItemPeriod_D(const QString& aFilePath, const QString& aIndexName, TReadWrite AReadWrite,
                      TDbDatabase* ADatabase);
    static std::unique_ptr<TOpenItemPeriod_D>
    CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite, TDbDatabase* aDatabase);
    ~TOpenItemPeriod_D() override;

    void TableOpen() override;
    void TableClose() override;

    TDateTime CurrentPeriod(int16_t AAccountID);
    bool TradingPeriod_ReadCurrent(int16_t AAccountID, int16_t ASubAccountID, TDateTime& VCurrent,
                                   double& VBalance);
    // The latest month on or before APeriod (APeriod 0: the latest of all).
    bool TradingPeriod_ReadMonth(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                                 TDateTime& VPeriodDate, double& VBalance);
    void TradingPeriod_Read(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriodDate,
                            TDateTime& VPeriodDate, double& VBalance);
    static TDateTime TradingPeriod_ClosingDate(int16_t AAccountID, int16_t ASubAccountID,
                                               TDateTime APeriodDate);
    TDateTime TradingOI_SubAcctStartDate(int16_t AAccountID, int16_t ASubAccountID);
    void TradingOI_AccountStartAndCurrent(int16_t AAccountID, int16_t ASubAcctID, TDateTime& VStart,
                                          TDateTime& VCurrent, TAccountState& VState);
    void TradingOI_WriteAccountStart(int16_t AAccountID, int16_t ASubAcctID, TDateTime AStart);
    double TradingOI_SubAcctOpeningBalance(int16_t AAccountId, int16_t ASubAccountId,
                                           TDateTime AFirstPeriod);
    double TradingOI_AcctOpeningBalance(int16_t AAccountId, TDateTime AFirstPeriod);
    double TradingOI_UnClearedOpeningBalance(int16_t AAccountID, int16_t ASubAccountID,
                                             TDateTime APeriod);
    double TradingOI_BalTransForPeriodBeforeDate(int16_t AAccountID, int16_t ASubAccountID,
                                                 TDateTime APeriod, TDateTime ARepDate);
    bool TradingStmtOI_PeriodInRange(int16_t AAccountID, int16_t ASubAcctID,
                                     TDateTime AFromStmtDate, TDateTime AtoStmtDate);
    int NumOpenSubAccts(int16_t AAccountID);
    // Sub-account 0: over all the account's rows.
    bool HasBeenFinalised(int16_t AAccountID, int16_t ASubAccountID);

    void TradingPeriod_ClosingBalances(int16_t AAcctID, int16_t ASubAcctID, TAccountType AAcctType,
                                       TDateTime APeriodDate,
                                       const TOnGetOpenItemTrans& AOnGetTrans, double& VBalTotal,
                                       bool& VActivity, TDateTime AFirstPeriodDate,
                                       bool AOpenPeriod);
    // Asks once, through the message service, whether transactions of later periods count.
    void TradingPeriod_FindTransactionsForDateRange(int16_t AAcctID, int16_t ASubAcctID,
                                                    TAccountType AAcctType, TDateTime AStartDate,
                                                    TDateTime AFinishDate,
                                                    const TOnGetOpenItemTrans& AOnGetTrans,
                                                    bool& VActivity,
                                                    TIncludeFuturePeriods& VFuturePeriods);
    bool TradingPeriod_HasUnappliedPaymentsWithUnpaidInvoices(int16_t AAcctID,
                                                              TDateTime AAgingDate);
    bool TradingPeriod_HasUnappliedPayments(int16_t AAcctID, TDateTime AAgingDate);
    // Errors are shown and answer false; a Cancel of the late-transaction question rolls the
    // whole month back at the end and answers true.
    bool TradingPeriod_OpenNewMonthForAccount(int16_t AAcctID, TAccountType AAcctType,
                                              const TOnBeforeAgeSubAcct& AOnBeforeNewMonthSubAcct);
    bool TradingPeriod_ReopenMonth(int16_t AAcctID, TAccountType AAcctType,
                                   const TOnBeforeAgeSubAcct& AOnBeforeNewMonthSubAcct);
    TTradingStatus TradingOI_Status(int16_t AAccountID, int16_t ASubAcctID, TDateTime AFromStmtDate,
                                    TDateTime AToStmtDate);

    IOpenItemPeriod_DS& DataSource();
    void SetDataSource(std::shared_ptr<IOpenItemPeriod_DS> aDataSource);

private:
    struct TSubAcct
    {
        int16_t ID;
        uint32_t ClientID;
    };
    QList<TSubAcct> SubAccounts(int16_t AAcctID);
    TDbDatabase& Db() const;
    // The pair's rows from the latest on or before aUpTo (invalid: the latest of all).
    bool LatestRow(int16_t AAccountID, int16_t ASubAccountID, TDateTime aUpTo, TDateTime& VDate,
                   double& VBalance);
    bool FindRow(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod);
    // Hands each transaction whose key the query gives to aOnGetTrans.
    void WalkTransactions(TDbQuery& aKeys, TAccountType AAcctType,
                          const TOnGetOpenItemTrans& aOnGetTrans,
                          const std::function<void(TDbTable&)>& aCounted);
    bool NewMonthFilter(TDbTable& aTrans, TAccountType AAcctType);
    bool AcceptLateTransaction(TDbTable& aTrans, TAccountType AAcctType);
    void OpenNewMonthForSubAcct(int16_t AAcctID, TAccountType AAcctType, const TSubAcct& aSub,
                                TDateTime ANewMonth);
    void ReopenSubAcct(int16_t AAcctID, const TSubAcct& aSub, TDateTime ACurrent);
    void Signal(const QString& aKey, int32_t aId);

    std::unique_ptr<TAccountOption_D> FDBAcctOpt;
    std::unique_ptr<TTrans_D> FDBTrans;
    std::unique_ptr<TDissect_D> FDBDiss;
    TOnBeforeAgeSubAcct FOnBeforeNewMonthSubAcct;
    TDateTime FCallback_TransClearedPeriod;
    TDateTime FCallback_ClosingPeriodDate;
    bool FCancelOpenPeriod = false;
    bool FIncludeLateTransYesToAll = false;
    bool FIncludeLateTransChangeDate = false;
    bool FHasUnappliedPayments = false;
    std::shared_ptr<IOpenItemPeriod_DS> FDataSource;
    std::unique_ptr<TNewSignalClient> FsigSubAccount;
};
