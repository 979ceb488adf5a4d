/*
 * Counts a transaction's payment records and how many of them are unapplied, then turns the two
 * counts and the closed flag into one error code. The counts come from the transaction itself when
 * it carries them, else from a walk over its records.
 */
#include "upgrade/checks/Fin.Check.PaymentOrCreditNoteTransPayments.h"

#include "upgrade/checks/Fin.Check.TableRange.h"

TCheckPaymentOrCreditNoteTransPayments::TCheckPaymentOrCreditNoteTransPayments(
    std::shared_ptr<ITransPaymentsTable> aTransPayments)
    : fTransPayments(std::move(aTransPayments))
{}

bool TCheckPaymentOrCreditNoteTransPayments::CheckUnappliedPaymentRecords(ITransactTable& aTransact,
                                                                          int& aErrCode)
{
    struct TCounts
    {
        int Records = 0;
        int Unapplied = 0;
    };
    // Null when the transaction carries no counts; only then is the table read. Both sources must
    // count alike, or the result would depend on how the transaction was loaded.
    const TTransactPaymentFacts* facts = aTransact.GetPaymentFacts();
    const TCounts counts =
        facts ? TCounts{facts->Records, facts->Unapplied}
              : FinCheckRange::Within(*fTransPayments, QStringLiteral("KeyPayment"),
                                      FinCheckRange::TransactionKey(aTransact), [this] {
                                          TCounts c;
                                          for (fTransPayments->First(); !fTransPayments->GetEof();
                                               fTransPayments->Next()) {
                                              ++c.Records;
                                              if (!fTransPayments->GetApplied())
                                                  ++c.Unapplied;
                                          }
                                          return c;
                                      });
    // Tested first, since without records the unapplied count is 0 too and a closed transaction
    // would pass. With three records, an open transaction passes with one unapplied, gives 90 with
    // none and 94 with two.
    if (counts.Records == 0)
        aErrCode = 91;
    else if (aTransact.GetClosed())
        aErrCode = counts.Unapplied == 0 ? 0 : 95;
    else
        aErrCode = counts.Unapplied == 0 ? 90 : counts.Unapplied == 1 ? 0 : 94;
    return aErrCode == 0;
}
