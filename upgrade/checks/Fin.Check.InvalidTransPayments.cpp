/*
 * Tells by an error code whether a transaction has payment records, from the transaction's own
 * payment facts when it offers them, otherwise by two index look-ups.
 */
#include "upgrade/checks/Fin.Check.InvalidTransPayments.h"

#include "upgrade/checks/Fin.Check.TableRange.h"

TCheckInvalidTransactionTransPayments::TCheckInvalidTransactionTransPayments(
    std::shared_ptr<ITransPaymentsTable> aTransPayments)
    : fTransPayments(std::move(aTransPayments))
{}

// A look-up of the key's first record answers it without a range to set and give up again.
bool TCheckInvalidTransactionTransPayments::HasRecords(const QString& aIndex,
                                                       const QVariantList& aKey)
{
    // FindKey searches the index selected last, so this must come first.
    fTransPayments->SetIndexName(aIndex);
    return fTransPayments->FindKey(aKey);
}

bool TCheckInvalidTransactionTransPayments::CheckTransactionHasNoTransPayments(
    ITransactTable& aTransact, TAccountType /*aAccountType*/, int& aErrCode)
{
    aErrCode = 0;
    if (const TTransactPaymentFacts* facts = aTransact.GetPaymentFacts()) {
        if (facts->Records > 0)
            aErrCode = 89;
        // Tested second on purpose: 96 replaces 89 when both hold, as in the look-ups below.
        if (facts->Paid)
            aErrCode = 96;
        return aErrCode == 0;
    }
    const QVariantList key = FinCheckRange::TransactionKey(aTransact);
    if (HasRecords(QStringLiteral("KeyPayment"), key))
        aErrCode = 89;
    if (HasRecords(QStringLiteral("KeyDissect"), key))
        aErrCode = 96;
    return aErrCode == 0;
}
