#include "upgrade/checks/Fin.Check.InvalidTransPayments.h"

#include "upgrade/checks/Fin.Check.TableRange.h"

TCheckInvalidTransactionTransPayments::TCheckInvalidTransactionTransPayments(
    std::shared_ptr<ITransPaymentsTable> aTransPayments)
    : fTransPayments(std::move(aTransPayments))
{}

bool TCheckInvalidTransactionTransPayments::HasRecords(const QString& aIndex,
                                                       const QVariantList& aKey)
{
    return FinCheckRange::Within(*fTransPayments, aIndex, aKey, [this] {
        fTransPayments->First();
        return !fTransPayments->GetEof();
    });
}

bool TCheckInvalidTransactionTransPayments::CheckTransactionHasNoTransPayments(
    ITransactTable& aTransact, TAccountType /*aAccountType*/, int& aErrCode)
{
    aErrCode = 0;
    const QVariantList key = FinCheckRange::TransactionKey(aTransact);
    if (HasRecords(QStringLiteral("KeyPayment"), key))
        aErrCode = 89;
    if (HasRecords(QStringLiteral("KeyDissect"), key))
        aErrCode = 96;
    return aErrCode == 0;
}
