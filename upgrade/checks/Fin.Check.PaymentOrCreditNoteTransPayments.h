#pragma once

// The test of a payment or credit note: an open one keeps exactly one record of what is still
// to be applied, a closed one none.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

class TCheckPaymentOrCreditNoteTransPayments : public ICheckPaymentOrCreditNoteTransPayments
{
public:
    explicit TCheckPaymentOrCreditNoteTransPayments(
        std::shared_ptr<ITransPaymentsTable> aTransPayments);

    // 91: no record; closed: 95 with an unapplied one; open: 90 without, 94 with several.
    bool CheckUnappliedPaymentRecords(ITransactTable& aTransact, int& aErrCode) override;

private:
    std::shared_ptr<ITransPaymentsTable> fTransPayments;
};
