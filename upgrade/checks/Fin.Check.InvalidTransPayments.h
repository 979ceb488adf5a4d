#pragma once

// The test of a transaction that is neither invoice, refund, payment nor credit note: it
// neither pays through payment records nor is paid through them.

#include "upgrade/checks/Fin.Check.TransPayments.Interfaces.h"

class TCheckInvalidTransactionTransPayments : public ICheckInvalidTransactionTransPayments
{
public:
    explicit TCheckInvalidTransactionTransPayments(
        std::shared_ptr<ITransPaymentsTable> aTransPayments);

    // 89: it has payment records of its own; 96 (also when both hold): it is the target of
    // some. aAccountType is only for the caller's message.
    bool CheckTransactionHasNoTransPayments(ITransactTable& aTransact, TAccountType aAccountType,
                                            int& aErrCode) override;

private:
    bool HasRecords(const QString& aIndex, const QVariantList& aKey);

    std::shared_ptr<ITransPaymentsTable> fTransPayments;
};
