/*
 * Reads transactions, dissections and categories in one joined statement and judges each
 * transaction once its last row is in. ExecuteInternal offers the walk in either order, and Walk
 * gathers the rows into a single current transaction, adding up signed dissection amounts on the
 * way. CheckBalance then compares that sum with the stored amount, and CheckPayments hands the
 * same record, with its payment facts, to the open-item tests. Findings from both count as this
 * check's own, and a single one makes the result false.
 */
#include "upgrade/checks/Fin.Check.Transact.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PInterpretTransEntryTypesP.h"
#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "upgrade/checks/Fin.Check.Rows.h"
#include "upgrade/checks/Fin.Check.Text.h"

using namespace FinCheckText;
using namespace FinCheckRows;

TCheckTransact::TCheckTransact(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister,
                               std::shared_ptr<ITransactTable> aTransactTable,
                               std::shared_ptr<IAccountsTable> aAccountsTable,
                               std::shared_ptr<ICheckTransactTransPayments> aTransPaymentsCheck,
                               std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : TIntegrityCheck(std::move(aErrorRegister))
    , fTransact(std::move(aTransactTable))
    , fAccountTypes(std::move(aAccountsTable))
    , fTransPaymentsCheck(std::move(aTransPaymentsCheck))
    , fAccountNameService(std::move(aAccountNameService))
{
    fTransact->SetIndexName(QStringLiteral("Key3"));
}

// Every transaction in its index's order (or, aInOrder false, in the table's) with its open-item
// payment facts, joined with its dissections in theirs (one row without a dissection when it has
// none) and each one's category.
QString TCheckTransact::Sql(TDbDatabase& aDb, bool aInOrder)
{
    const QString rowId = aDb.Dialect().RowIdColumn();
    const QString own =
        Equal(QStringLiteral("p"), TransactionKey(), QStringLiteral("t"), TransactionKey());
    // A payment names its target by period and number only; account and sub-account are its own,
    // so it is matched to targets within the same sub-account.
    const QStringList targetKey = {QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                                   QStringLiteral("ToPeriod"), QStringLiteral("ToTransNum")};
    // COUNT skips NULL, so the second count takes the records not applied, including those where
    // the flag is NULL: three records with two applied give 3 and 1. The two conditions are filled
    // in by one arg call, which replaces every %1.
    const QString facts =
        QStringLiteral(
            "(SELECT COUNT(*) FROM \"TransPayments\" p WHERE %1) AS qv_payments, "
            "(SELECT COUNT(CASE WHEN p.\"Applied\" THEN NULL ELSE 1 END) FROM "
            "\"TransPayments\" p WHERE %1) AS qv_unapplied, "
            "CASE WHEN EXISTS (SELECT 1 FROM \"TransPayments\" q WHERE %2) THEN 1 ELSE 0 END "
            "AS qv_paid_to")
            .arg(own, Equal(QStringLiteral("q"), targetKey, QStringLiteral("t"), TransactionKey()));
    // The server works out the select list's look-ups once for every row of the join, so for
    // every dissection: there the payment facts are worked out per transaction before the join,
    // and OFFSET 0 keeps the planner from folding the two back into one.
    const bool embedded = aDb.Dialect().Embedded();
    const QString transactions =
        embedded ? QStringLiteral("\"Transact\" t")
                 : QStringLiteral("(SELECT t.*, %1 FROM \"Transact\" t OFFSET 0) t").arg(facts);
    // Walk reads these columns by position: 0 to 3 the key, 4 to 8 the transaction's fields, 9 its
    // row id, 10 to 12 the payment facts, 13 and 14 the dissection, 15 and 16 the category. Any
    // change to the list must be made there too. A dissection with a NULL category is looked up as
    // category 0.
    return QStringLiteral(
               "SELECT %1, t.\"Type\", t.\"Amount\", t.\"OIPaid\", t.\"Closed\", t.\"GST Status\", "
               "t.%2, %3, d.%2, d.\"Amount\", c.%2, c.\"Category Type\" "
               "FROM %4 "
               "LEFT JOIN \"Dissect\" d ON %5 "
               "LEFT JOIN \"Category\" c ON c.\"Category ID\" = COALESCE(d.\"Category ID\", 0) "
               "ORDER BY %6, %7")
        .arg(Columns(QStringLiteral("t"), TransactionKey()), rowId,
             embedded ? facts : QStringLiteral("t.qv_payments, t.qv_unapplied, t.qv_paid_to"),
             transactions,
             Equal(QStringLiteral("d"), TransactionKey(), QStringLiteral("t"), TransactionKey()),
             WalkOrder(aDb, QStringLiteral("t"), TransactionKey(), aInOrder),
             Order(aDb, QStringLiteral("d"), {QStringLiteral("Dissect Count")}));
}

bool TCheckTransact::ExecuteInternal()
{
    TDbDatabase& db = fTransact->GetReadDatabase();
    // The walk marks its findings with row ids of Transact, and the second function can place row
    // ids of that table by the transaction key.
    return WalkInAnyOrder(
        StoredOrderCheaper(db), [&](bool aInOrder) { return Walk(db, aInOrder); },
        [&](const std::vector<qint64>& aRowIds) {
            return Positions(db, QStringLiteral("Transact"), TransactionKey(), aRowIds);
        });
}

bool TCheckTransact::Walk(TDbDatabase& aDb, bool aInOrder)
{
    const int total = Count(aDb, QStringLiteral("Transact"));
    int position = 0;
    bool stopped = false;
    TTransaction current(aDb);
    qint64 currentRow = -1;
    TDbDateCache dates;
    // Finishes the gathered transaction and answers whether to go on. It runs when a row of
    // another transaction arrives, and once more after the walk for the last one.
    const auto close = [&] {
        // Nothing has been gathered before the first row, nor at the end of an empty table.
        if (currentRow < 0)
            return true;
        DoProgress(++position, total);
        // The place is set before the checks so that their errors fall on this transaction.
        SetErrorPlace(currentRow);
        CheckBalance(current);
        CheckPayments(current);
        stopped = ShouldStop();
        return !stopped;
    };
    WalkDbRows(aDb, Sql(aDb, aInOrder), {}, [&](const TDbRowReader& aRow) {
        // The rows of one transaction follow each other.
        if (const qint64 row = aRow.Int64(9); row != currentRow) {
            if (!close())
                return false;
            // A fresh value also resets the sum to 0 and Summed to true; it may only replace the
            // old one after close has judged it.
            current = TTransaction(aDb);
            TFinTransactRecord& record = current.Record;
            record.AccountID = aRow.Int(0);
            record.SubAccountID = aRow.Int(1);
            record.Period = Date(dates, aRow, 2);
            record.TransNum = aRow.Int(3);
            record.TransType = TTransEntryType_WithNull(aRow.Int(4));
            record.Amount = aRow.Double(5);
            record.OIPaid = aRow.Double(6);
            record.Closed = aRow.Bool(7);
            record.GSTStatus = TGSTStatus(aRow.Int(8));
            record.Facts = {aRow.Int(10), aRow.Int(11), aRow.Int(12) != 0};
            currentRow = row;
        }
        // Column 13 is NULL for a transaction without dissections. This must be tested before
        // column 15, which would otherwise be taken for a missing category.
        if (aRow.IsNull(13) || !current.Summed)
            return true;
        // The sum stays as it was before this dissection, and later ones are skipped. With signed
        // amounts 60 and 30 and the second category missing, Sum stays 60, so a transaction of 90
        // can get error 50 and then error 1.
        if (aRow.IsNull(15)) {
            current.Summed = false;
            return true;
        }
        current.Sum += SignedByEntryAndCategory(current.Record.TransType,
                                                TCategoryType(aRow.Int(16)), aRow.Double(14));
        return true;
    });
    // After a stop, current still holds the transaction already judged, and closing it again would
    // report it twice.
    if (!stopped)
        close();
    return !stopped && GetErrorCount() < 1;
}

void TCheckTransact::DoProgress(int aCurrent, int aTotal)
{
    // With 120 transactions, positions 50, 100 and 120 are passed on.
    if (aCurrent % 50 != 0 && aCurrent < aTotal)
        return;
    TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

void TCheckTransact::CheckBalance(TTransaction& aTransaction)
{
    TFinTransactRecord& record = aTransaction.Record;
    const double sum = aTransaction.Sum;
    if (!aTransaction.Summed) {
        const auto error = AddError(50);
        error->AppendToDescription(
            QStringLiteral("The CategoryID linked to by a dissection of this transaction doesn't "
                           "exist in the Category table."));
        error->AppendToDescription(TransactionText(record));
    }
    // Error 50 may have reached the point at which the run stops; the balance is then no longer
    // compared.
    if (ShouldStop())
        return;
    const double amount = record.Amount;
    // Sums of doubles carry rounding errors (0.1 + 0.2 is not exactly 0.3), so a plain comparison
    // would report false mismatches. Without dissections the sum is 0, which fits only an amount
    // of zero.
    if (SameFloat(sum, amount))
        return;
    const auto error = AddError(1);
    error->AppendToDescription(QStringLiteral(
        "The sum of the dissection amounts for the transaction does not match the transaction "
        "amount."));
    error->AppendToDescription(QString());
    // Four decimals let a difference such as 0.004 show in the two lines for a GST control
    // account.
    if (AccountType(record.AccountID) == atGSTControl) {
        error->AppendToDescription(QStringLiteral("Transaction amount: ") + Money4(amount));
        error->AppendToDescription(QStringLiteral("Total of all dissections: ") + Money4(sum));
    } else {
        error->AppendToDescription(Format(QStringLiteral("Transaction amount: %m"), {amount}));
        error->AppendToDescription(Format(QStringLiteral("Total of all dissections: %m"), {sum}));
    }
    error->AppendToDescription(QString());
    error->AppendToDescription(TransactionText(record));
}

void TCheckTransact::CheckPayments(TTransaction& aTransaction)
{
    TFinTransactRecord& record = aTransaction.Record;
    const TAccountType accountType = AccountType(record.AccountID);
    TInterpretTransEntryTypes kind;
    // The kind depends on account type and entry type together, so the account must be looked up
    // first.
    kind.InterpretFor(accountType, record.TransType);
    const TCheckAddErrorFunc addError = [this](int aCode) { return AddError(aCode); };
    if (kind.IsInvoiceOrRefund())
        fTransPaymentsCheck->CheckInvoiceOrRefund(record, addError);
    else if (kind.IsPaymentOrCreditNote())
        fTransPaymentsCheck->CheckPaymentOrCreditNote(record, addError);
    else
        fTransPaymentsCheck->CheckTransPaymentsOther(record, accountType, addError);
}

TAccountType TCheckTransact::AccountType(int32_t aAccountID)
{
    // A missing account raises an exception instead of adding a finding, which ends the walk, as
    // nothing here catches it.
    const std::optional<TAccountType> type = fAccountTypes.Find(aAccountID);
    if (!type)
        throw EMvException(QStringLiteral("Could not find account %1 when checking transactions.")
                               .arg(aAccountID));
    return *type;
}

QString TCheckTransact::TransactionText(TFinTransactRecord& aRecord)
{
    return TransactionLines(*fAccountNameService, aRecord, false).join(LineBreak);
}
