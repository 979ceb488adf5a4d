#pragma once

// The open-item payment tests of one transaction, by its kind, each failed test an error of the
// calling check: the finding's message and the lines that name the transaction.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

class IAccountNameLookupService;

class TCheckTransPayments : public ICheckTransactTransPayments
{
public:
    TCheckTransPayments(
        std::shared_ptr<ICheckInvoiceOrRefundTransPayments> aInvoiceRefundChecks,
        std::shared_ptr<ICheckPaymentOrCreditNoteTransPayments> aPaymentCreditNoteChecks,
        std::shared_ptr<ICheckInvalidTransactionTransPayments> aInvalidChecks,
        std::shared_ptr<IAccountNameLookupService> aAccountNameService);

    // Runs all three tests, whatever the earlier ones found.
    void CheckInvoiceOrRefund(ITransactTable& aTransact,
                              const TCheckAddErrorFunc& aAddError) override;
    void CheckPaymentOrCreditNote(ITransactTable& aTransact,
                                  const TCheckAddErrorFunc& aAddError) override;
    void CheckTransPaymentsOther(ITransactTable& aTransact, TAccountType aAccountType,
                                 const TCheckAddErrorFunc& aAddError) override;

private:
    void AddError(ITransactTable& aTransact, const TCheckAddErrorFunc& aAddError, int aCode,
                  const QString& aMessage);

    std::shared_ptr<ICheckInvoiceOrRefundTransPayments> fInvoiceRefundChecks;
    std::shared_ptr<ICheckPaymentOrCreditNoteTransPayments> fPaymentCreditNoteChecks;
    std::shared_ptr<ICheckInvalidTransactionTransPayments> fOtherTransactionChecks;
    std::shared_ptr<IAccountNameLookupService> fAccountNameService;
};
