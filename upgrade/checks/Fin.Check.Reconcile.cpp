/*
 * Runs the accounting model's balance checker and turns its finding into an integrity error with a
 * readable description. ExecuteInternal drives the checker, whose progress callback leads back
 * into DoProgress. When a pass fails, the checker's Last values say where it stopped, and one of
 * the two Add methods reads them, so they must be read before the checker is used again.
 */
#include "upgrade/checks/Fin.Check.Reconcile.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PRecChkX.h"
#include "upgrade/checks/Fin.Check.Text.h"

using FinCheckText::Format;
using FinCheckText::PeriodText;

TCheckReconcile::TCheckReconcile(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDatabaseProvider,
                                 std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : TDbIntegrityCheck(std::move(aDatabaseProvider))
    , fAccountNameService(std::move(aAccountNameService))
{}

void TCheckReconcile::DoProgress(int aCurrent, int aTotal)
{
    // Positions 0, 20 and 40 are passed on, 21 to 39 are not.
    if (aCurrent % 20 == 0)
        TDbIntegrityCheck::DoProgress(aCurrent, aTotal);
}

bool TCheckReconcile::ExecuteInternal()
{
    // A server dataset has no folder: the checker reads the dataset through the connection.
    TReconciledBalanceCheck checker(QString(), TReadWrite::rwReadOnly, Database());
    // The callback holds the local checker by reference; that is sound because it is stored in
    // that same checker and called while it runs.
    checker.SetOnBalanceCheck(
        [this, &checker] { DoProgress(checker.ProgressCount(), checker.ProgressMax()); });
    // The opening balances are tested only when the period balances agree, so a run adds one error
    // at most.
    if (!checker.BalancesCheck())
        AddBalanceError(checker);
    else if (!checker.OIOpeningBalancesCheck())
        AddOpeningBalanceError(checker);
    // The result comes from the errors added, not from the checker's own answer.
    return GetErrorCount() < 1;
}

void TCheckReconcile::AddBalanceError(const TReconciledBalanceCheck& aChecker)
{
    // Copied out once, as the number is needed both for the text and for looking up the name.
    const int32_t account = aChecker.LastAcct();
    const int32_t subAccount = aChecker.LastSubAcct();
    const QString period = PeriodText(aChecker.LastPeriod());
    const QString accountLine = Format(QStringLiteral("AccountID %d: %s"),
                                       {account, fAccountNameService->GetAccountName(account)});
    std::shared_ptr<IIntegrityErrorBuilder> error;
    // Sub-account 0 stands for a finding on the account as a whole: code 101 and no sub-account
    // line. Any other number gives code 100.
    if (subAccount != 0) {
        error = AddError(100);
        error->AppendToDescription(
            QStringLiteral("Transaction amounts do not equal the period balance."));
        error->AppendToDescription(accountLine);
        error->AppendToDescription(
            Format(QStringLiteral("SubAccountID %d: %s"),
                   {subAccount, fAccountNameService->GetSubAccountName(account, subAccount)}));
        // Only the label depends on the account group; the value is the checker's last period
        // either way, named a statement for groups other than open-item trading.
        error->AppendToDescription(Format(aChecker.LastAcctGroup() == agOpenItemTrading
                                              ? QStringLiteral("Period: %s")
                                              : QStringLiteral("Statement: %s"),
                                          {period}));
    } else {
        error = AddError(101);
        error->AppendToDescription(
            QStringLiteral("Transaction amounts do not equal the reconciled balance."));
        error->AppendToDescription(accountLine);
        error->AppendToDescription(Format(QStringLiteral("Period: %s"), {period}));
    }
    // Both branches have set the error by now, and both findings end with the two figures that
    // disagree.
    error->AppendToDescription(Format(QStringLiteral("Balance: %m"), {aChecker.LastAcctBal()}));
    error->AppendToDescription(
        Format(QStringLiteral("Transactions Total: %m"), {aChecker.LastTotal()}));
}

void TCheckReconcile::AddOpeningBalanceError(const TReconciledBalanceCheck& aChecker)
{
    const int32_t account = aChecker.LastAcct();
    const int32_t subAccount = aChecker.LastSubAcct();
    // This finding has no account-level form, so the sub-account line is written without testing
    // for 0.
    const auto error = AddError(111);
    error->AppendToDescription(
        QStringLiteral("Opening balance for an open item sub-account is not zero."));
    error->AppendToDescription(Format(QStringLiteral("AccountID %d: %s"),
                                      {account, fAccountNameService->GetAccountName(account)}));
    error->AppendToDescription(
        Format(QStringLiteral("SubAccountID %d: %s"),
               {subAccount, fAccountNameService->GetSubAccountName(account, subAccount)}));
    error->AppendToDescription(
        Format(QStringLiteral("Opening Period: %s"), {PeriodText(aChecker.LastPeriod())}));
    // The checker reports the opening balance through the same value that holds the stored balance
    // in the other finding.
    error->AppendToDescription(
        Format(QStringLiteral("Opening Balance: %m"), {aChecker.LastAcctBal()}));
}
