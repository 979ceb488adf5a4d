#pragma once

// The tests of an invoice or refund: its closed flag, what it says is paid, and what its
// payment records say is paid.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

class IAccountNameLookupService;

class TCheckInvoiceOrRefundTransPayments : public ICheckInvoiceOrRefundTransPayments
{
public:
    TCheckInvoiceOrRefundTransPayments(
        std::shared_ptr<ICheckSumTransPayments> aSumTransPayments,
        std::shared_ptr<IAccountNameLookupService> aAccountNameService);

    // 83: closed but not paid exactly; 85: paid exactly but not closed.
    bool CheckClosed(bool aClosed, double aOIPaid, double aAmount, int& aErrCode) override;
    // 84: more paid than the amount.
    bool CheckOIPaidAmount(double aOIPaid, double aAmount, int& aErrCode) override;
    // 93: the paid amount is not the sum of the payment records; the findings of the walk over
    // the dissections are added through aAddError on the way.
    bool CheckOIPaidSum(double aOIPaid, ITransactTable& aTransact,
                        const TCheckAddErrorFunc& aAddError, int& aErrCode) override;

private:
    std::shared_ptr<ICheckSumTransPayments> fSumTransPayments;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
