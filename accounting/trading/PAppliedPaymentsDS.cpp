/*
 * Runs the stored routines that read and write payment applications, turning transaction keys into
 * positional parameter lists and result rows into plain values. Reads hand the dataset to a
 * caller's loader, return a status or total that defaults to zero, or step through open invoices
 * one call at a time. That walk is kept in the object between calls, so a step depends on the ones
 * before it. Writes go through Do, which opens no transaction: a caller whose writes must stand or
 * fall together opens one on PaymentDatabase() first.
 */
#include "accounting/trading/PAppliedPaymentsDS.h"

#include "accounting/PTransInterfacedP.h"
#include "core/options/QvOptionsNexus.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/ioc/ServiceLocator.h"

TDbDatabase& PaymentDatabase()
{
    // The container is tested first, so that the locator is not asked for a service before the
    // container is built.
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<IDatabaseProvider>()) {
        if (TDbDatabase* db = ServiceLocator().GetService<IDatabaseProvider>()->Database())
            return *db;
        // A registered provider without a database raises instead of falling back to the default
        // one, since work split over two databases would not share a transaction.
        throw EMvException(QStringLiteral("No database for stored routines"));
    }
    return TMvStoredRoutineManager::DefaultDatabase();
}

// The returned rows belong to aFunction, so the reference holds until the walk is restarted or
// aFunction is destroyed. While a walk continues, aRoutine and aValues are ignored; changed
// arguments need aFirst to take effect.
TMvQuery& StepRoutineRows(std::unique_ptr<TMvNexusStoredFunction>& aFunction, bool aFirst,
                          const QString& aRoutine, const QVariantList& aValues)
{
    if (aFirst || !aFunction) {
        // Destroys the previous function before the next one is fetched; the assignment alone
        // would keep the old one alive during GetFunction.
        aFunction.reset();
        aFunction =
            TMvStoredRoutineManager::Instance().GetFunction(PaymentDatabase(), aRoutine, aValues);
        aFunction->Run();
        aFunction->Dataset()->First();
    } else {
        aFunction->Dataset()->Next();
    }
    return *aFunction->Dataset();
}

// Parameters are matched by position, so this order must not change. Callers append further
// parameters to the returned list: account 1, sub-account 2, a period and number 7 make four
// values, and a closing date added with << becomes the fifth.
QVariantList KeyValues(const TTransKey& aKey)
{
    return {int(aKey.AccountID), int(aKey.SubAccountID), aKey.Period.ToDateTime(),
            int(aKey.TransNum)};
}

TTransKey KeyOf(const ITransBase& aTrans)
{
    return {aTrans.GetAccountID(), aTrans.GetSubAccountID(), aTrans.GetPeriod(),
            aTrans.GetTransNum()};
}

TAppliedPayments_DS::TAppliedPayments_DS()
{
    // Without a built container or registered options FDbOptions stays null, which
    // DeleteInvoiceOrRefund allows for.
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQvOptionsNexus>())
        FDbOptions = ServiceLocator().GetService<IQvOptionsNexus>();
}

// Defaulted here because the header only forward-declares TMvNexusStoredFunction, and destroying
// Fsf needs the complete type.
TAppliedPayments_DS::~TAppliedPayments_DS() = default;

// The function is destroyed on return, so aLoad must take what it needs during the call and keep
// no reference to the dataset. The loader gets the dataset as Run() left it, with no First()
// called here.
void TAppliedPayments_DS::Read(const QString& aRoutine, const TTransKey& aKey, const TOnRows& aLoad)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        PaymentDatabase(), aRoutine, KeyValues(aKey));
    function->Run();
    aLoad(*function->Dataset());
}

void TAppliedPayments_DS::Do(const QString& aRoutine, const QVariantList& aValues, int aTimeout)
{
    TMvStoredRoutineManager::Instance().DoProcedure(PaymentDatabase(), aRoutine, aValues, aTimeout);
}

void TAppliedPayments_DS::UnappliedPaymentsForSubacct(int16_t aAcctID, int16_t aSubAcctID,
                                                      const TOnRows& aLoad)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        PaymentDatabase(), QStringLiteral("Fin_Trans_UnappliedPaymentsForSubacct"),
        {int(aAcctID), int(aSubAcctID)});
    function->Run();
    aLoad(*function->Dataset());
}

void TAppliedPayments_DS::AppliedFromPayment(const TTransKey& aPayment, const TOnRows& aLoad)
{
    Read(QStringLiteral("Fin_Trans_AppliedFromPayment"), aPayment, aLoad);
}

void TAppliedPayments_DS::PaymentsToInvoice(const TTransKey& aInvoice, const TOnRows& aLoad)
{
    Read(QStringLiteral("Fin_Trans_PaymentsToInvoice"), aInvoice, aLoad);
}

void TAppliedPayments_DS::PaymentsToInvoiceDistinct(const TTransKey& aInvoice, const TOnRows& aLoad)
{
    Read(QStringLiteral("Fin_Trans_PaymentsToInvoiceDistinct"), aInvoice, aLoad);
}

bool TAppliedPayments_DS::OpenForSubAcct(bool aFirst, int16_t aAcctID, int16_t aSubAcctID,
                                         TDateTime aNewestPeriod, int16_t& aOutAcctID,
                                         int16_t& aOutSubAcctID, TDateTime& aOutPeriod,
                                         int16_t& aOutTransNum)
{
    // Fsf holds the walk, so one object can run one walk at a time, and starting another drops the
    // current one.
    TMvQuery& rows = StepRoutineRows(Fsf, aFirst, QStringLiteral("Fin_Trans_OpenForSubAcct"),
                                     {int(aAcctID), int(aSubAcctID), aNewestPeriod.ToDateTime()});
    // Also reached on the first step when the routine returns no rows.
    if (rows.Eof()) {
        aOutAcctID = 0;
        aOutSubAcctID = 0;
        aOutTransNum = 0;
        return false;
    }
    aOutAcctID = int16_t(rows.FieldByName(QStringLiteral("Account ID")).AsInteger());
    aOutSubAcctID = int16_t(rows.FieldByName(QStringLiteral("SubAccount ID")).AsInteger());
    aOutPeriod = TDateTime::FromDateTime(rows.FieldByName(QStringLiteral("Period")).AsDateTime());
    aOutTransNum = int16_t(rows.FieldByName(QStringLiteral("Trans Num")).AsInteger());
    return true;
}

void TAppliedPayments_DS::Status(const QString& aRoutine, const QVariantList& aValues,
                                 double& aAmount, double& aPaid, bool& aClosed)
{
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(PaymentDatabase(), aRoutine, aValues);
    function->Run();
    TMvQuery& rows = *function->Dataset();
    rows.First();
    // Each output is assigned even without a row, so no value from an earlier call survives in the
    // caller's variables. Eof() is tested for each field because there is no row to read from in
    // an empty result.
    aAmount = rows.Eof() ? 0.0 : rows.FieldByName(QStringLiteral("Amount")).AsFloat();
    aPaid = rows.Eof() ? 0.0 : rows.FieldByName(QStringLiteral("OIPaid")).AsFloat();
    aClosed = !rows.Eof() && rows.FieldByName(QStringLiteral("Closed")).AsBoolean();
}

void TAppliedPayments_DS::TransactionStatus(const TTransKey& aTrans, double& aAmount, double& aPaid,
                                            bool& aClosed)
{
    Status(QStringLiteral("Fin_Trans_OIStatus"), KeyValues(aTrans), aAmount, aPaid, aClosed);
}

void TAppliedPayments_DS::TransactionStatusAsAtDate(const TTransKey& aTrans, TDateTime aClosingDate,
                                                    double& aAmount, double& aPaid, bool& aClosed)
{
    Status(QStringLiteral("Fin_Trans_OIStatusAsAtDate"),
           KeyValues(aTrans) << aClosingDate.ToDateTime(), aAmount, aPaid, aClosed);
}

double TAppliedPayments_DS::TotalUnAppliedFromPayment(const TTransKey& aPayment)
{
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(
        PaymentDatabase(), QStringLiteral("Fin_Trans_UnappliedPaymentCalculatedForTrans"),
        KeyValues(aPayment));
    function->Run();
    TMvQuery& rows = *function->Dataset();
    rows.First();
    // The single result is read by position, so the column's name does not matter.
    return rows.Eof() ? 0.0 : rows.Fields(0).AsFloat();
}

void TAppliedPayments_DS::WriteDissectAmount(const TTransKey& aPayment, TDateTime aToPeriod,
                                             int16_t aToTransNum, int16_t aToDissect,
                                             double aAmount)
{
    // One account and sub-account serve both sides: the target is given by period, number and
    // dissection alone, so it has to lie in the payment's own sub-account.
    Do(QStringLiteral("Fin_Trans_WriteOnePaymentRecord"),
       KeyValues(aPayment) << aToPeriod.ToDateTime() << int(aToTransNum) << int(aToDissect)
                           << aAmount);
}

void TAppliedPayments_DS::WriteClosedCalculated(const TTransKey& aInvoice)
{
    Do(QStringLiteral("Fin_Trans_WriteClosedCalculated"), KeyValues(aInvoice));
}

void TAppliedPayments_DS::WriteClosedCalculatedTransPayment(const TTransKey& aPayment)
{
    Do(QStringLiteral("Fin_Trans_WriteClosedCalculatedTransPayment"), KeyValues(aPayment));
}

void TAppliedPayments_DS::WriteUnapplied(const TTransKey& aPayment, double aAmount, bool aCalculate)
{
    Do(aCalculate ? QStringLiteral("Fin_Trans_WriteUnappliedPaymentCalculated")
                  : QStringLiteral("Fin_Trans_WriteUnappliedPayment"),
       KeyValues(aPayment) << aAmount);
}

void TAppliedPayments_DS::Delete(const TTransKey& aPayment)
{
    Do(QStringLiteral("Fin_Trans_DeletePayment"), KeyValues(aPayment));
}

void TAppliedPayments_DS::DeleteInvoiceOrRefund(const TTransKey& aInvoice)
{
    Do(QStringLiteral("Fin_Trans_DeletePaymentsToInvoice"), KeyValues(aInvoice),
       FDbOptions ? FDbOptions->GetTimeout() : 0);
}

// The parameters are paired by kind, invoice before payment: both periods, then both numbers. They
// do not form two consecutive keys, and since the members of a pair have the same type, the
// compiler will not notice a swap.
void TAppliedPayments_DS::DeletePaymentToInvoice(int16_t aAcctID, int16_t aSubAcctID,
                                                 TDateTime aInvoicePeriod, TDateTime aPaymentPeriod,
                                                 int16_t aInvoiceTransNum, int16_t aPaymentTransNum)
{
    Do(QStringLiteral("Fin_Trans_DeletePaymentToInvoice"),
       {int(aAcctID), int(aSubAcctID), aInvoicePeriod.ToDateTime(), aPaymentPeriod.ToDateTime(),
        int(aInvoiceTransNum), int(aPaymentTransNum)});
}
