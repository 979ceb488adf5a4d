#include "upgrade/checks/Fin.Check.Transact.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PInterpretTransEntryTypesP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.Text.h"

using namespace FinCheckText;

TCheckTransact::TCheckTransact(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister,
                               std::shared_ptr<ITransactTable> aTransactTable,
                               std::shared_ptr<IAccountsTable> aAccountsTable,
                               std::shared_ptr<ICheckTransactTransPayments> aTransPaymentsCheck,
                               std::shared_ptr<IDissectCheckService> aDissectService,
                               std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : TIntegrityCheck(std::move(aErrorRegister))
    , fTransact(std::move(aTransactTable))
    , fAccountTypes(std::move(aAccountsTable))
    , fDissect(std::move(aDissectService))
    , fTransPaymentsCheck(std::move(aTransPaymentsCheck))
    , fAccountNameService(std::move(aAccountNameService))
{
    fTransact->SetIndexName(QStringLiteral("Key3"));
}

bool TCheckTransact::ExecuteInternal()
{
    fTransact->First();
    const int total = fTransact->GetRecordCount();
    int position = 0;
    while (!fTransact->GetEof()) {
        DoProgress(++position, total);
        CheckBalance();
        CheckPayments();
        if (ShouldStop())
            return false;
        fTransact->Next();
    }
    return GetErrorCount() < 1;
}

void TCheckTransact::DoProgress(int aCurrent, int aTotal)
{
    if (aCurrent % 50 != 0 && aCurrent < aTotal)
        return;
    TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

void TCheckTransact::CheckBalance()
{
    double sum = 0;
    if (!fDissect->SumDissecetionsForTransaction(
            fTransact->GetAccountID(), fTransact->GetSubAccountID(), fTransact->GetPeriod(),
            fTransact->GetTransNum(), fTransact->GetTransType(), sum)) {
        const auto error = AddError(50);
        error->AppendToDescription(
            QStringLiteral("The CategoryID linked to by a dissection of this transaction doesn't "
                           "exist in the Category table."));
        error->AppendToDescription(TransactionText());
    }
    if (ShouldStop())
        return;
    const double amount = fTransact->GetAmount();
    if (SameFloat(sum, amount))
        return;
    const auto error = AddError(1);
    error->AppendToDescription(QStringLiteral(
        "The sum of the dissection amounts for the transaction does not match the transaction "
        "amount."));
    error->AppendToDescription(QString());
    if (AccountType(fTransact->GetAccountID()) == atGSTControl) {
        error->AppendToDescription(QStringLiteral("Transaction amount: ") + Money4(amount));
        error->AppendToDescription(QStringLiteral("Total of all dissections: ") + Money4(sum));
    } else {
        error->AppendToDescription(Format(QStringLiteral("Transaction amount: %m"), {amount}));
        error->AppendToDescription(Format(QStringLiteral("Total of all dissections: %m"), {sum}));
    }
    error->AppendToDescription(QString());
    error->AppendToDescription(TransactionText());
}

void TCheckTransact::CheckPayments()
{
    const TAccountType accountType = AccountType(fTransact->GetAccountID());
    TInterpretTransEntryTypes kind;
    kind.InterpretFor(accountType, fTransact->GetTransType());
    const TCheckAddErrorFunc addError = [this](int aCode) { return AddError(aCode); };
    if (kind.IsInvoiceOrRefund())
        fTransPaymentsCheck->CheckInvoiceOrRefund(*fTransact, addError);
    else if (kind.IsPaymentOrCreditNote())
        fTransPaymentsCheck->CheckPaymentOrCreditNote(*fTransact, addError);
    else
        fTransPaymentsCheck->CheckTransPaymentsOther(*fTransact, accountType, addError);
}

TAccountType TCheckTransact::AccountType(int32_t aAccountID)
{
    const std::optional<TAccountType> type = fAccountTypes.Find(aAccountID);
    if (!type)
        throw EMvException(QStringLiteral("Could not find account %1 when checking transactions.")
                               .arg(aAccountID));
    return *type;
}

QString TCheckTransact::TransactionText()
{
    return TransactionLines(*fAccountNameService, *fTransact, false).join(LineBreak);
}
