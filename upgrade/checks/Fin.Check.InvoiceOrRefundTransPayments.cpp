/*
 * Three independent tests of an invoice or refund, each answering through its return value and an
 * error code that is 0 when the test passes. Two compare amounts the caller passes in. The third
 * has the summing service walk the dissections, which may add findings of its own through the
 * callback before the total is compared with the paid amount.
 */
#include "upgrade/checks/Fin.Check.InvoiceOrRefundTransPayments.h"

#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.Text.h"

TCheckInvoiceOrRefundTransPayments::TCheckInvoiceOrRefundTransPayments(
    std::shared_ptr<ICheckSumTransPayments> aSumTransPayments,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fSumTransPayments(std::move(aSumTransPayments))
    , fAccountNameService(std::move(aAccountNameService))
{}

bool TCheckInvoiceOrRefundTransPayments::CheckClosed(bool aClosed, double aOIPaid, double aAmount,
                                                     int& aErrCode)
{
    aErrCode = 0;
    // A zero amount with nothing paid counts as paid, so it must be closed. Of 100, 60 paid and
    // closed gives 83; 100 paid and open gives 85.
    const bool paid = SameFloat(aAmount, aOIPaid);
    if (aClosed && !paid)
        aErrCode = 83;
    else if (paid && !aClosed)
        aErrCode = 85;
    return aErrCode == 0;
}

bool TCheckInvoiceOrRefundTransPayments::CheckOIPaidAmount(double aOIPaid, double aAmount,
                                                           int& aErrCode)
{
    aErrCode = TMvNumberComparer().Compare(aAmount, aOIPaid) < 0 ? 84 : 0;
    return aErrCode == 0;
}

bool TCheckInvoiceOrRefundTransPayments::CheckOIPaidSum(double aOIPaid, ITransactTable& aTransact,
                                                        const TCheckAddErrorFunc& aAddError,
                                                        int& aErrCode)
{
    // Handed to the summing service, which knows neither the error builder nor the account names:
    // each finding gets its own message first, then the lines describing the transaction.
    const auto addError = [&](ITransactTable& aTrans, int aCode, const QString& aMessage) {
        const auto error = aAddError(aCode);
        error->AppendToDescription(aMessage);
        for (const QString& line :
             FinCheckText::TransactionLines(*fAccountNameService, aTrans, true))
            error->AppendToDescription(line);
    };
    double total = 0;
    // False means the total was not summed, so the paid amount is tested against zero instead.
    const bool summed =
        fSumTransPayments->SumPaymentsAgainstTransaction(aTransact, addError, total);
    // Without any payment record nothing can have been paid.
    const bool agrees = summed ? SameFloat(aOIPaid, total) : IsNearZero(aOIPaid);
    aErrCode = agrees ? 0 : 93;
    return agrees;
}
