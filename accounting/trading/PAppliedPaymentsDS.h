#pragma once

// The applications of payments and credit notes to invoice dissections of open-item trading
// accounts, read and written only through the dataset's "Fin_Trans_" routines. A transaction
// key is always passed as account, sub-account, period and number, in this order.

#include "accounting/AAccountsDS.h"
#include "core/base/MvDateTime.h"

#include <memory>

class IQvOptionsNexus;
class ITransBase;
class TDbDatabase;
class TMvNexusStoredFunction;
class TMvQuery;

// The database the payment routines run on: the container's database provider's when there is
// one, else the open dataset's. Every read and write of one piece of work goes through it, so
// that they all share its transaction.
TDbDatabase& PaymentDatabase();

// One step of a walk over the rows of a routine that is kept between steps: aFirst (or no walk
// yet) runs the routine afresh and takes its first row, otherwise the next row is taken.
TMvQuery& StepRoutineRows(std::unique_ptr<TMvNexusStoredFunction>& aFunction, bool aFirst,
                          const QString& aRoutine, const QVariantList& aValues);

struct TTransKey
{
    int16_t AccountID = 0;
    int16_t SubAccountID = 0;
    TDateTime Period;
    int16_t TransNum = 0;
};

class TAppliedPayments_DS
{
public:
    // Takes the database options from the container when it has them.
    TAppliedPayments_DS();
    ~TAppliedPayments_DS();
    TAppliedPayments_DS(const TAppliedPayments_DS&) = delete;
    TAppliedPayments_DS& operator=(const TAppliedPayments_DS&) = delete;

    // Each runs its function and hands the rows to aLoad.
    void UnappliedPaymentsForSubacct(int16_t aAcctID, int16_t aSubAcctID, const TOnRows& aLoad);
    void AppliedFromPayment(const TTransKey& aPayment, const TOnRows& aLoad);
    void PaymentsToInvoice(const TTransKey& aInvoice, const TOnRows& aLoad);
    void PaymentsToInvoiceDistinct(const TTransKey& aInvoice, const TOnRows& aLoad);

    // One step of the walk over the sub-account's open invoices up to aNewestPeriod, oldest
    // first; aFirst starts a new walk. Past the last one: false, with the account, sub-account
    // and number 0 and the period left as it was.
    bool OpenForSubAcct(bool aFirst, int16_t aAcctID, int16_t aSubAcctID, TDateTime aNewestPeriod,
                        int16_t& aOutAcctID, int16_t& aOutSubAcctID, TDateTime& aOutPeriod,
                        int16_t& aOutTransNum);

    // Amount, paid amount and closed flag; 0, 0 and false for a key that is not found.
    void TransactionStatus(const TTransKey& aTrans, double& aAmount, double& aPaid, bool& aClosed);
    void TransactionStatusAsAtDate(const TTransKey& aTrans, TDateTime aClosingDate, double& aAmount,
                                   double& aPaid, bool& aClosed);
    double TotalUnAppliedFromPayment(const TTransKey& aPayment);

    void WriteDissectAmount(const TTransKey& aPayment, TDateTime aToPeriod, int16_t aToTransNum,
                            int16_t aToDissect, double aAmount);
    void WriteClosedCalculated(const TTransKey& aInvoice);
    void WriteClosedCalculatedTransPayment(const TTransKey& aPayment);
    // With aCalculate the routine works the amount out itself and aAmount is not used.
    void WriteUnapplied(const TTransKey& aPayment, double aAmount, bool aCalculate);
    void Delete(const TTransKey& aPayment);
    // Runs with the time-out of the database options.
    void DeleteInvoiceOrRefund(const TTransKey& aInvoice);
    void DeletePaymentToInvoice(int16_t aAcctID, int16_t aSubAcctID, TDateTime aInvoicePeriod,
                                TDateTime aPaymentPeriod, int16_t aInvoiceTransNum,
                                int16_t aPaymentTransNum);

private:
    void Read(const QString& aRoutine, const TTransKey& aKey, const TOnRows& aLoad);
    void Do(const QString& aRoutine, const QVariantList& aValues, int aTimeout = 0);
    void Status(const QString& aRoutine, const QVariantList& aValues, double& aAmount,
                double& aPaid, bool& aClosed);

    std::unique_ptr<TMvNexusStoredFunction> Fsf;
    std::shared_ptr<IQvOptionsNexus> FDbOptions;
};

// The values of a transaction key in routine order.
QVariantList KeyValues(const TTransKey& aKey);
TTransKey KeyOf(const ITransBase& aTrans);
