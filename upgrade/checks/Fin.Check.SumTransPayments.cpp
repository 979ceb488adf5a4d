/*
 * Adds up what has been paid against a transaction, dissection by dissection, and reports
 * dissections whose payments do not fit. The outer method walks the transaction's dissections; for
 * each it calls the inner one, which walks the payment records against that dissection. Both ask
 * the dissection service for entry and category type, from which amounts get their sign. The
 * findings go to the caller's callback and do not stop the walk, so the total covers all
 * dissections.
 */
#include "upgrade/checks/Fin.Check.SumTransPayments.h"

#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.TableRange.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <cmath>

TCheckSumTransPayments::TCheckSumTransPayments(std::shared_ptr<IDissectTable> aDissectTable,
                                               std::shared_ptr<ITransPaymentsTable> aTransPayments,
                                               std::shared_ptr<IDissectCheckService> aDissect)
    : fDissectTable(std::move(aDissectTable))
    , fTransPayments(std::move(aTransPayments))
    , fDissect(std::move(aDissect))
{}

bool TCheckSumTransPayments::SumPaymentsAgainstTransaction(ITransactTable& aTransact,
                                                           const TCheckTransactErrorProc& aAddError,
                                                           double& aTotal)
{
    return FinCheckRange::Within(
        *fDissectTable, QStringLiteral("Key1"), FinCheckRange::TransactionKey(aTransact), [&] {
            // Leaves aTotal as the caller set it, and the false result tells CheckOIPaidSum to
            // expect nothing paid.
            if (fTransPayments->GetRecordCount() == 0)
                return false;
            aTotal = 0;
            const bool closed = aTransact.GetClosed();
            for (fDissectTable->First(); !fDissectTable->GetEof(); fDissectTable->Next()) {
                const int32_t count = fDissectTable->GetDissectCount();
                double paid = 0;
                // The return value is not needed: without records paid stays 0, which is the right
                // sum.
                SumPaymentsAgainstDissection(aTransact, count, paid);
                TTransEntryType_WithNull entryType = 0;
                TCategoryType categoryType = ctRevenue;
                // Left as stored when the dissection cannot be signed: the service clears its
                // answer before it fails.
                double due = fDissectTable->GetAmount();
                double signedDue = 0;
                if (fDissect->SignedDissectAmount(aTransact.GetAccountID(),
                                                  aTransact.GetSubAccountID(),
                                                  aTransact.GetPeriod(), aTransact.GetTransNum(),
                                                  count, entryType, categoryType, signedDue))
                    due = signedDue;
                // Sizes are compared without their signs, so a payment of -100 settles a
                // dissection of 100; the comparer takes care of rounding.
                const int compared = TMvNumberComparer().Compare(std::fabs(paid), std::fabs(due));
                // Closed is tested first, so a dissection gets one finding at most. With 100 due,
                // 40 paid is fine while open and gives 83 when closed; 120 paid gives 98 when open
                // and 83 when closed.
                if (closed && compared != 0)
                    aAddError(aTransact, 83,
                              FinCheckText::Format(
                                  QStringLiteral("Transaction is closed, but dissection %d is "
                                                 "not fully paid, or is overpaid. %m != %m"),
                                  {count, due, paid}));
                else if (paid != 0 && compared > 0)
                    aAddError(aTransact, 98,
                              FinCheckText::Format(
                                  QStringLiteral("Payment against dissection %d greater than "
                                                 "the dissection amount. %m > %m"),
                                  {count, paid, due}));
                // The signed sum is added, not its size, so dissections of opposite sign offset
                // each other in the total.
                aTotal += paid;
            }
            return true;
        });
}

bool TCheckSumTransPayments::SumPaymentsAgainstDissection(ITransactTable& aTransact,
                                                          int32_t aDissectCount, double& aTotal)
{
    aTotal = 0;
    // The key is the transaction's key followed by the dissection's count, and the order has to
    // match the index fields.
    QVariantList key = FinCheckRange::TransactionKey(aTransact);
    key << aDissectCount;
    return FinCheckRange::Within(*fTransPayments, QStringLiteral("KeyDissect"), key, [&] {
        fTransPayments->First();
        // Has to be noted before the loop, which always leaves the table at its end.
        const bool found = !fTransPayments->GetEof();
        for (; !fTransPayments->GetEof(); fTransPayments->Next()) {
            const double payment = fTransPayments->GetPayment();
            TTransEntryType_WithNull entryType = 0;
            TCategoryType categoryType = ctRevenue;
            double amount = 0;
            // Looks up the dissection named by the record's To fields, within this transaction's
            // account and sub-account. Only the entry and category type are used, to sign the
            // payment; the amount is ignored. If the lookup fails the payment counts with the sign
            // it is stored with, so it is not lost from the sum.
            if (fDissect->SignedDissectAmount(
                    aTransact.GetAccountID(), aTransact.GetSubAccountID(),
                    fTransPayments->GetToPeriod(), fTransPayments->GetToTransNum(),
                    fTransPayments->GetToDissectCount(), entryType, categoryType, amount))
                aTotal += SignedByEntryAndCategory(entryType, categoryType, payment);
            else
                aTotal += payment;
        }
        return found;
    });
}
