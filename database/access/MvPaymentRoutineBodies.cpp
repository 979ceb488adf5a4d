/*
 * Keeps the records of which payments settle which invoices, and answers queries about them, as
 * routine bodies that RegisterPaymentRoutineBodies enters in the registry under their routine
 * names. A body reads its parameters by position, then either runs its statements at once on the
 * call's database or hands SQL and values to the call as its result. The statements are put
 * together from shared fragments whose table aliases and placeholder names must agree.
 * TransPayments holds the applications; OIPaid, Closed and the unapplied rows are derived from
 * them and are not refreshed by the routines that write or delete an application. After such a
 * change the calculating routines have to be run for the payment and for the invoice.
 */
#include "database/access/MvPaymentRoutineBodies.h"

#include "core/base/MvNumber.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

#include <QRegularExpression>

namespace {

// The routines' parameters come in the order of their declaration.
QVariant Arg(const TMvRoutineCall& aCall, int aIndex)
{
    // An index past the last parameter gives a default-constructed entry instead of failing, so a
    // wrong position shows up as an empty value or 0 in the statement and not as an error here.
    return aCall.Params().value(aIndex).Value;
}

// A transaction key from four parameters, bound as :account, :sub, :period and :number.
QVariantMap Key(const TMvRoutineCall& aCall, int aFirst = 0)
{
    // The period stays a QVariant and is bound in the type the caller passed, while the other
    // three are forced to integers. The value for :yes rides along for statements that filter on
    // "Applied"; Bind and SetRows leave it out where the SQL does not name it.
    return {{QStringLiteral("account"), Arg(aCall, aFirst).toInt()},
            {QStringLiteral("sub"), Arg(aCall, aFirst + 1).toInt()},
            {QStringLiteral("period"), Arg(aCall, aFirst + 2)},
            {QStringLiteral("number"), Arg(aCall, aFirst + 3).toInt()},
            {QStringLiteral("yes"), true}};
}

// Values the statement has no placeholder for are skipped, which lets one map serve several
// statements. The reverse is not checked: a placeholder without a value in the map stays unset.
void Bind(TDbQuery& aQuery, const QString& aSql, const QVariantMap& aValues)
{
    // The SQL must be set first, because FindParam looks for the names in the query's current
    // statement.
    aQuery.SetSQL(aSql);
    for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
        if (aQuery.FindParam(it.key()))
            aQuery.SetParam(it.key(), it.value());
}

// Hands the rows over with the values that the statement names.
void SetRows(TMvRoutineCall& aCall, const QString& aSql, const QVariantMap& aValues)
{
    QVariantMap named;
    // The word boundary keeps a key from matching a longer placeholder that merely begins with it:
    // sub is found in ":sub AND" but would not be found in ":subtotal". The leading colon likewise
    // keeps number from matching :tonumber.
    for (auto it = aValues.cbegin(); it != aValues.cend(); ++it)
        if (aSql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key()))))
            named.insert(it.key(), it.value());
    aCall.SetResult(aSql, named);
}

// Opens no transaction of its own, so a body whose statements belong together has to put one
// around its calls, as WriteUnapplied does.
void Run(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aValues)
{
    TDbQuery query(&aDb);
    Bind(query, aSql, aValues);
    query.ExecSQL();
}

// The first column of the first row; 0 without a row or for an empty value.
double Scalar(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aValues)
{
    TDbQuery query(&aDb);
    Bind(query, aSql, aValues);
    query.Open();
    return query.Eof() ? 0.0 : query.Fields(0).AsFloat();
}

// An application row "a" with the invoice "i" and the category "c" of the dissection it pays;
// the target may be gone (a deleted dissection) or absent (an unapplied row).
const QString AppliedRows = QStringLiteral(R"( FROM "TransPayments" a
    LEFT JOIN "Transact" i ON i."Account ID" = a."Account ID" AND i."SubAccount ID" = a."SubAccount ID"
      AND i."Period" = a."ToPeriod" AND i."Trans Num" = a."ToTransNum"
    LEFT JOIN "Dissect" d ON d."Account ID" = a."Account ID" AND d."SubAccount ID" = a."SubAccount ID"
      AND d."Period" = a."ToPeriod" AND d."Trans Num" = a."ToTransNum"
      AND d."Dissect Count" = a."ToDissectCount"
    LEFT JOIN "Category" c ON c."Category ID" = d."Category ID" )");

// The same with the payment "p" the row comes from.
const QString PaymentRows = AppliedRows + QStringLiteral(R"(
    JOIN "Transact" p ON p."Account ID" = a."Account ID" AND p."SubAccount ID" = a."SubAccount ID"
      AND p."Period" = a."Period" AND p."Trans Num" = a."Trans Num" )");

// An amount of the invoice of entry type aType signed by the dissection's category; without an
// invoice or a category there is nothing to turn it by.
QString SignedBy(const QString& aAmount, const QString& aType)
{
    // With an invoice of type 11, a payment of 40 to a category of type 0 stays 40 (true = true),
    // and to a category of type 1 becomes -40 (true = false). With an invoice of type 1 it is the
    // other way round. The text relies on the alias c for the category, and both arguments go in
    // with one arg call, so a percent sign in the first is not taken for a placeholder.
    return QStringLiteral("(CASE WHEN %2 IS NULL OR c.\"Category Type\" IS NULL OR "
                          "((%2 BETWEEN 11 AND 20) = (c.\"Category Type\" = 0)) "
                          "THEN %1 ELSE -(%1) END)")
        .arg(aAmount, aType);
}

// Usable only where the aliases a, i and c are joined, which AppliedRows and PaymentRows do. These
// constants are built in the order they stand in, so one that uses another must come after it.
const QString SignedPayment =
    SignedBy(QStringLiteral("a.\"Payment\""), QStringLiteral("i.\"Type\""));

// This and ToInvoice take the same placeholders but match opposite ends of an application row. The
// same Key therefore means the payment here and the invoice there, and the choice of fragment
// decides which.
const QString FromPayment =
    QStringLiteral(R"( a."Account ID" = :account AND a."SubAccount ID" = :sub
    AND a."Period" = :period AND a."Trans Num" = :number )");
// An unapplied row cannot match through a target it does not have, yet the users of this fragment
// also test "Applied", so the two conditions have to be kept together.
const QString ToInvoice = QStringLiteral(R"( a."Account ID" = :account AND a."SubAccount ID" = :sub
    AND a."ToPeriod" = :period AND a."ToTransNum" = :number )");

// The columns carry no alias, so the fragment fits both Transact and TransPayments in a
// single-table statement. In a join of the two the names would be ambiguous.
const QString TransactionKey = QStringLiteral(R"( "Account ID" = :account AND "SubAccount ID" = :sub
    AND "Period" = :period AND "Trans Num" = :number )");

// What the payment has applied, and what has been applied to the invoice, signed.
double AppliedFrom(TDbDatabase& aDb, const QVariantMap& aKey)
{
    // An invoice of type 11 that gets 120 on a dissection of category type 0 and 20 on one of type
    // 1 uses up 120 - 20 = 100 of the payment. The unapplied row is filtered out, and a payment
    // without applications gives 0, because Scalar reads the empty sum as 0.
    return Scalar(aDb,
                  QStringLiteral("SELECT SUM(%1)").arg(SignedPayment) + AppliedRows +
                      QStringLiteral("WHERE a.\"Applied\" = :yes AND") + FromPayment,
                  aKey);
}

// The mirror of AppliedFrom: the same signed sum, but over the rows that point at the transaction,
// from whichever payments they come.
double PaidTo(TDbDatabase& aDb, const QVariantMap& aKey)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT SUM(%1)").arg(SignedPayment) + AppliedRows +
                      QStringLiteral("WHERE a.\"Applied\" = :yes AND") + ToInvoice,
                  aKey);
}

// The amount is compared with sums of applications, so its stored sign is dropped. A transaction
// that does not exist gives 0, the same as one with a zero amount.
double TransactionAmount(TDbDatabase& aDb, const QVariantMap& aKey)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT ABS(\"Amount\") FROM \"Transact\" WHERE") + TransactionKey,
                  aKey);
}

// Stores the paid (or applied) amount and whether it settles the transaction in full.
void WriteClosed(TDbDatabase& aDb, const QVariantMap& aKey, double aPaid)
{
    // The key is copied so that the two new values do not reach the caller's map.
    QVariantMap values = aKey;
    // Rounding comes before the comparison so that the remainder of a floating-point sum does not
    // keep a settled transaction open: for an amount of 100, a sum of 99.99999 becomes 100.0000
    // and closes it.
    const double paid = RoundDecimal(aPaid, 4);
    values.insert(QStringLiteral("paid"), paid);
    // Closed means equal, not at least: 110 paid on 100 leaves a difference of -10 and the flag
    // false. A transaction of amount 0 with nothing applied counts as closed.
    values.insert(QStringLiteral("closed"), IsNearZero(TransactionAmount(aDb, aKey) - paid));
    Run(aDb,
        QStringLiteral("UPDATE \"Transact\" SET \"OIPaid\" = :paid, \"Closed\" = :closed WHERE") +
            TransactionKey,
        values);
}

// Replaces the payment's unapplied row; none when nothing is left.
void WriteUnapplied(TDbDatabase& aDb, const QVariantMap& aKey, double aAmount)
{
    QVariantMap values = aKey;
    values.insert(QStringLiteral("no"), false);
    values.insert(QStringLiteral("amount"), RoundDecimal(aAmount, 4));
    // Both statements share one transaction, so the old row goes only together with the arrival of
    // the new one. The delete must run first, since its condition would also match the row just
    // inserted.
    TDbTransaction transaction(aDb);
    Run(aDb,
        QStringLiteral("DELETE FROM \"TransPayments\" WHERE \"Applied\" = :no AND") +
            TransactionKey,
        values);
    // The delete above has run in any case, so calling this with 0 is the way to clear the
    // unapplied row. The insert names no target columns, which is what sets this row apart from an
    // application.
    if (!IsNearZero(aAmount))
        Run(aDb,
            QStringLiteral("INSERT INTO \"TransPayments\" (\"Applied\", \"Account ID\", "
                           "\"SubAccount ID\", \"Period\", \"Trans Num\", \"Payment\") "
                           "VALUES (:no, :account, :sub, :period, :number, :amount)"),
            values);
    transaction.Commit();
}

// Every row from the payment, applications first in the order of what they pay.
void FinTransAppliedFromPayment(TMvRoutineCall& aCall)
{
    // True sorts above false, so the descending "Applied" puts the unapplied row last. That row
    // finds no invoice or category, and its "SignedPayment" is then the plain "Payment". The join
    // to the payment's own transaction is an inner one, so rows whose payment no longer exists are
    // not returned.
    SetRows(
        aCall,
        QStringLiteral(R"(SELECT a."Applied", a."Account ID", a."SubAccount ID", a."Period",
            a."Trans Num", p."Type" AS "PaymentType", a."ToPeriod" AS "AppliedToPeriod",
            a."ToTransNum" AS "AppliedToTransNum", a."ToDissectCount" AS "AppliedToDissect",
            i."Type" AS "ToTransType", c."Category Type" AS "ToCategoryType",
            p."Date" AS "PaymentDate", a."Payment", %1 AS "SignedPayment")")
                .arg(SignedPayment) +
            PaymentRows + QStringLiteral("WHERE") + FromPayment +
            QStringLiteral(
                R"(ORDER BY a."Applied" DESC, a."ToPeriod", a."ToTransNum", a."ToDissectCount")"),
        Key(aCall));
}

// The applications to the invoice, by dissection and then oldest payment first.
void FinTransPaymentsToInvoice(TMvRoutineCall& aCall)
{
    // The column names are turned round compared with Fin_Trans_AppliedFromPayment: "Period" and
    // "Trans Num" are the invoice's here, and the payment's come back as "PaymentPeriod" and
    // "PaymentTransNum". Code reading both results must not mix them up.
    SetRows(
        aCall,
        QStringLiteral(R"(SELECT a."Applied", a."Account ID", a."SubAccount ID",
            a."Period" AS "PaymentPeriod", a."Trans Num" AS "PaymentTransNum",
            p."Type" AS "PaymentType", a."ToPeriod" AS "Period", a."ToTransNum" AS "Trans Num",
            a."ToDissectCount" AS "Dissect Count", i."Type" AS "TransType", c."Category Type",
            p."Date" AS "PaymentDate", a."Payment", %1 AS "SignedPayment")")
                .arg(SignedPayment) +
            PaymentRows + QStringLiteral("WHERE a.\"Applied\" = :yes AND") + ToInvoice +
            QStringLiteral(R"(ORDER BY a."ToDissectCount", p."Date", a."Period", a."Trans Num")"),
        Key(aCall));
}

// One row per payment or credit note applied to the invoice, oldest first.
void FinTransPaymentsToInvoiceDistinct(TMvRoutineCall& aCall)
{
    // A payment spread over three dissections has three application rows, which DISTINCT folds
    // into one because the columns that differ, the dissection and the amount, are not selected.
    // Adding either would bring the repeats back.
    SetRows(aCall,
            QStringLiteral(R"(SELECT DISTINCT a."Applied", a."Account ID", a."SubAccount ID",
            a."Period", a."Trans Num", p."Type", p."Date")") +
                PaymentRows + QStringLiteral("WHERE a.\"Applied\" = :yes AND") + ToInvoice +
                QStringLiteral(R"(ORDER BY p."Date", a."Period", a."Trans Num")"),
            Key(aCall));
}

// The unapplied rows of the sub-account's payments and credit notes, oldest first.
void FinTransUnappliedPaymentsForSubacct(TMvRoutineCall& aCall)
{
    // The values are listed by hand because this routine takes only the account and sub-account,
    // whereas Key would also read a third and fourth parameter.
    SetRows(aCall,
            QStringLiteral(R"(SELECT a."Applied", a."Account ID", a."SubAccount ID", a."Period",
            a."Trans Num", p."Type", p."Date" AS "PaymentDate", a."Payment")") +
                PaymentRows +
                QStringLiteral(R"(WHERE a."Applied" = :no AND a."Account ID" = :account
            AND a."SubAccount ID" = :sub ORDER BY p."Date", a."Period", a."Trans Num")"),
            {{QStringLiteral("no"), false},
             {QStringLiteral("account"), Arg(aCall, 0).toInt()},
             {QStringLiteral("sub"), Arg(aCall, 1).toInt()}});
}

// Reads what WriteClosed last stored and calculates nothing, so the answer is only as fresh as the
// last write after a change of the applications. A transaction that has no paid amount stored yet
// reports 0.
void FinTransOIStatus(TMvRoutineCall& aCall)
{
    SetRows(aCall,
            QStringLiteral("SELECT \"Amount\", COALESCE(\"OIPaid\", 0) AS \"OIPaid\", "
                           "\"Closed\" FROM \"Transact\" WHERE") +
                TransactionKey,
            Key(aCall));
}

// What was paid to the transaction, or applied from it, by payments and invoices dated on or
// before the closing date, and whether that settled it.
void FinTransOIStatusAsAtDate(TMvRoutineCall& aCall)
{
    QVariantMap values = Key(aCall);
    values.insert(QStringLiteral("closing"), Arg(aCall, 4));
    // The sub-query depends on the outer row t and covers both roles a transaction can have. For a
    // payment the rows it applies count by the invoice's date, for an invoice the rows it receives
    // count by the payment's date. An application thus counts once the transaction at its other
    // end is dated in time.
    const QString paid =
        QStringLiteral(
            R"(COALESCE((SELECT SUM(%1) %2 WHERE a."Applied" = :yes AND a."Account ID" = t."Account ID"
            AND a."SubAccount ID" = t."SubAccount ID" AND ((a."Period" = t."Period"
            AND a."Trans Num" = t."Trans Num" AND i."Date" <= :closing) OR (a."ToPeriod" = t."Period"
            AND a."ToTransNum" = t."Trans Num" AND p."Date" <= :closing))), 0))")
            .arg(SignedPayment, PaymentRows);
    // An invoice of 100 paid 60 on day 5 and 40 on day 40 gives 60 and not closed for closing day
    // 30, and 100 and closed for day 40. The stored OIPaid and Closed are not used, as they know
    // nothing of a closing date.
    SetRows(aCall,
            QStringLiteral("SELECT t.\"Amount\", %1 AS \"OIPaid\", "
                           "(ABS(ABS(t.\"Amount\") - %1) < 0.000001) AS \"Closed\" "
                           "FROM \"Transact\" t WHERE t.\"Account ID\" = :account AND "
                           "t.\"SubAccount ID\" = :sub AND t.\"Period\" = :period AND "
                           "t.\"Trans Num\" = :number")
                .arg(paid),
            values);
}

// What is left of the payment after its applications; one row, none for no payment.
void FinTransUnappliedPaymentCalculatedForTrans(TMvRoutineCall& aCall)
{
    const QVariantMap key = Key(aCall);
    const double applied = AppliedFrom(aCall.Database(), key);
    QVariantMap values = key;
    values.insert(QStringLiteral("applied"), applied);
    // The sum is worked out beforehand and passed in as a value; the cast gives the placeholder a
    // definite type inside the expression. The result is not held at 0: a payment of 100 with 120
    // applied shows -20, where Fin_Trans_WriteUnappliedPaymentCalculated would store no row.
    SetRows(aCall,
            QStringLiteral("SELECT ABS(\"Amount\") - CAST(:applied AS DOUBLE PRECISION) "
                           "AS \"Unapplied\" FROM \"Transact\" WHERE") +
                TransactionKey,
            values);
}

// What the payment pays to one dissection of an invoice; nothing is kept for nothing.
void FinTransWriteOnePaymentRecord(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    // Parameters 0 to 3 name the payment, 4 to 6 the invoice dissection it pays, and 7 is the
    // amount.
    QVariantMap values = Key(aCall);
    values.insert(QStringLiteral("toperiod"), Arg(aCall, 4));
    values.insert(QStringLiteral("tonumber"), Arg(aCall, 5).toInt());
    values.insert(QStringLiteral("todissect"), Arg(aCall, 6).toInt());
    // Rounded before the test for zero below, so 0.00004 becomes 0 and leaves no row, instead of a
    // row that holds 0.
    const double amount = RoundDecimal(Arg(aCall, 7).toDouble(), 4);
    values.insert(QStringLiteral("amount"), amount);
    TDbTransaction transaction(db);
    // Deleting the exact payment and dissection pair first makes a repeated call replace the
    // amount and not add a second row. The payment's other applications and its unapplied row are
    // left alone.
    Run(db,
        QStringLiteral(R"(DELETE FROM "TransPayments" WHERE "Applied" = :yes AND)") +
            TransactionKey +
            QStringLiteral(R"(AND "ToPeriod" = :toperiod AND "ToTransNum" = :tonumber
            AND "ToDissectCount" = :todissect)"),
        values);
    if (!IsNearZero(amount))
        Run(db, QStringLiteral(R"(INSERT INTO "TransPayments" ("Applied", "Account ID",
                "SubAccount ID", "Period", "Trans Num", "ToPeriod", "ToTransNum",
                "ToDissectCount", "Payment") VALUES (:yes, :account, :sub, :period, :number,
                :toperiod, :tonumber, :todissect, :amount))"),
            values);
    transaction.Commit();
}

// For the invoice side: the key is matched against the targets of applications. Given a payment's
// key it would normally find no rows and store 0 as paid.
void FinTransWriteClosedCalculated(TMvRoutineCall& aCall)
{
    const QVariantMap key = Key(aCall);
    WriteClosed(aCall.Database(), key, PaidTo(aCall.Database(), key));
}

// For the payment side: OIPaid then holds what the payment has given out, and Closed tells that it
// is used up.
void FinTransWriteClosedCalculatedTransPayment(TMvRoutineCall& aCall)
{
    const QVariantMap key = Key(aCall);
    WriteClosed(aCall.Database(), key, AppliedFrom(aCall.Database(), key));
}

// Stores the amount the caller worked out without comparing it with the applications; the
// calculated variant below derives it from them.
void FinTransWriteUnappliedPayment(TMvRoutineCall& aCall)
{
    WriteUnapplied(aCall.Database(), Key(aCall), Arg(aCall, 4).toDouble());
}

// An over-applied payment has nothing unapplied.
void FinTransWriteUnappliedPaymentCalculated(TMvRoutineCall& aCall)
{
    // A payment of 100 with 70 applied gets an unapplied row of 30. With 120 applied, 100 - 120 =
    // -20 is turned into 0, so the old row is deleted and none is written. AppliedFrom counts only
    // applied rows, so the previous unapplied row does not distort the result.
    const QVariantMap key = Key(aCall);
    const double left =
        TransactionAmount(aCall.Database(), key) - AppliedFrom(aCall.Database(), key);
    WriteUnapplied(aCall.Database(), key, IsAboveTolerance(left) ? left : 0.0);
}

// There is no condition on "Applied", so the payment's applications and its unapplied row go
// together. The transaction itself stays in Transact.
void FinTransDeletePayment(TMvRoutineCall& aCall)
{
    Run(aCall.Database(), QStringLiteral("DELETE FROM \"TransPayments\" WHERE") + TransactionKey,
        Key(aCall));
}

// Key holds the invoice here, matched against the target columns, so the rows of every payment to
// any of its dissections go. What those payments have left unapplied has to be worked out again
// afterwards.
void FinTransDeletePaymentsToInvoice(TMvRoutineCall& aCall)
{
    Run(aCall.Database(),
        QStringLiteral(R"(DELETE FROM "TransPayments" WHERE "Account ID" = :account
            AND "SubAccount ID" = :sub AND "ToPeriod" = :period AND "ToTransNum" = :number)"),
        Key(aCall));
}

void FinTransDeletePaymentToInvoice(TMvRoutineCall& aCall)
{
    // The parameters alternate between invoice and payment: the invoice's period, the payment's
    // period, the invoice's number, the payment's number. Key expects period and number side by
    // side and would pair the wrong values, so the map is built by hand.
    Run(aCall.Database(),
        QStringLiteral(R"(DELETE FROM "TransPayments" WHERE "Account ID" = :account
            AND "SubAccount ID" = :sub AND "ToPeriod" = :toperiod AND "Period" = :period
            AND "ToTransNum" = :tonumber AND "Trans Num" = :number)"),
        {{QStringLiteral("account"), Arg(aCall, 0).toInt()},
         {QStringLiteral("sub"), Arg(aCall, 1).toInt()},
         {QStringLiteral("toperiod"), Arg(aCall, 2)},
         {QStringLiteral("period"), Arg(aCall, 3)},
         {QStringLiteral("tonumber"), Arg(aCall, 4).toInt()},
         {QStringLiteral("number"), Arg(aCall, 5).toInt()}});
}

void FinTransDeletePaymentsToInvoiceDissection(TMvRoutineCall& aCall)
{
    // The key is the invoice's, and the fifth parameter narrows the delete to one of its
    // dissections, whichever payments the rows come from.
    QVariantMap values = Key(aCall);
    values.insert(QStringLiteral("dissect"), Arg(aCall, 4).toInt());
    Run(aCall.Database(),
        QStringLiteral(R"(DELETE FROM "TransPayments" WHERE "Account ID" = :account
            AND "SubAccount ID" = :sub AND "ToPeriod" = :period AND "ToTransNum" = :number
            AND "ToDissectCount" = :dissect)"),
        values);
}

// The dissections of transactions with their categories, in the order of their numbers.
QString DissectionRows(const QString& aExtraColumns, const QString& aWhere)
{
    // The extra columns follow directly on the last fixed one, so a non-empty text must begin with
    // a comma. The condition may use d, t and c. A dissection without a category is kept with
    // empty category columns, while one without its transaction is left out.
    return QStringLiteral(R"(SELECT d."Account ID", d."SubAccount ID", d."Period", d."Trans Num",
            d."Dissect Count", d."Comment", d."Quantity", d."PricePerUnit", d."Amount",
            COALESCE(d."Measurement Units ID", 0) AS "Measurement Units ID", d."Category ID",
            c."Category Type", c."Category Code", c."Category Group"%1
            FROM "Dissect" d JOIN "Transact" t ON t."Account ID" = d."Account ID"
              AND t."SubAccount ID" = d."SubAccount ID" AND t."Period" = d."Period"
              AND t."Trans Num" = d."Trans Num"
            LEFT JOIN "Category" c ON c."Category ID" = d."Category ID"
            WHERE %2 ORDER BY d."Period", d."Trans Num", d."Dissect Count")")
        .arg(aExtraColumns, aWhere);
}

// Written for the alias d that DissectionRows gives the dissections; the placeholders are those of
// Key.
const QString DissectionOfInvoice =
    QStringLiteral(R"(d."Account ID" = :account AND d."SubAccount ID" = :sub
    AND d."Period" = :period AND d."Trans Num" = :number)");

void FinTransDissectionsForInvoice(TMvRoutineCall& aCall)
{
    SetRows(aCall, DissectionRows(QString(), DissectionOfInvoice), Key(aCall));
}

// "Payment" is the stored total of the applications to each dissection.
void FinTransDissectionsForInvoiceWithPaymentTotals(TMvRoutineCall& aCall)
{
    // The sum is not signed by category, unlike PaidTo: rows of 30 and 20 to a dissection of
    // category type 1 on an invoice of type 11 show as 50 here but count as -50 towards the
    // invoice. The sub-query matches the dissection number too, so a dissection without
    // applications gets 0 and not the total of its neighbours.
    SetRows(
        aCall,
        DissectionRows(QStringLiteral(R"(, COALESCE((SELECT SUM(a."Payment") FROM "TransPayments" a
            WHERE a."Applied" = :yes AND a."Account ID" = d."Account ID"
            AND a."SubAccount ID" = d."SubAccount ID" AND a."ToPeriod" = d."Period"
            AND a."ToTransNum" = d."Trans Num" AND a."ToDissectCount" = d."Dissect Count"), 0)
            AS "Payment")"),
                       DissectionOfInvoice),
        Key(aCall));
}

// The dissections of the sub-account's invoices and refunds up to the period that are not
// settled, and of every one of the period itself.
void FinTransDissectionsForUnpaidAndCurrentInvoice(TMvRoutineCall& aCall)
{
    const int account = Arg(aCall, 0).toInt();
    // A supplier's invoice has the entry type of a customer's payment.
    const bool purchases =
        Scalar(aCall.Database(),
               QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = "
                              ":account"),
               {{QStringLiteral("account"), account}}) == 19;
    // Earlier periods are limited by the stored Closed flag, so that flag must have been brought
    // up to date first; the asked period is returned whole, and later ones not at all. An account
    // of type 19 is searched for types 1 and 2, any other for 11 and 12, as is an account that is
    // not found, since Scalar then gives 0.
    SetRows(aCall, DissectionRows(QString(), QStringLiteral(R"(d."Account ID" = :account
            AND d."SubAccount ID" = :sub AND d."Period" <= :period
            AND t."Type" IN (:invoice, :refund) AND (t."Closed" = :no OR d."Period" = :period))")),
            {{QStringLiteral("account"), account},
             {QStringLiteral("sub"), Arg(aCall, 1).toInt()},
             {QStringLiteral("period"), Arg(aCall, 2)},
             {QStringLiteral("invoice"), purchases ? 1 : 11},
             {QStringLiteral("refund"), purchases ? 2 : 12},
             {QStringLiteral("no"), false}});
}

// One row per dissection of the invoice that has applications, also when the dissection is
// gone since.
void FinTransPaidDissectionsForInvoice(TMvRoutineCall& aCall)
{
    // The query starts from the applications and not from the dissections, which is why a deleted
    // dissection still appears, with "DissectExists" false and both amounts 0. The inner DISTINCT
    // gives one row for a dissection that several payments share. An existing one of 25 in a
    // category of type 1 on an invoice of type 11 has a signed amount of -25.
    SetRows(aCall,
            QStringLiteral(R"(SELECT a."Account ID", a."SubAccount ID", a."ToPeriod",
            a."ToTransNum", a."ToDissectCount",
            (d."Dissect Count" IS NOT NULL) AS "DissectExists",
            COALESCE(d."Amount", 0) AS "DissectAmount",
            COALESCE(%1, 0) AS "SignedDissectAmount"
            FROM (SELECT DISTINCT "Account ID", "SubAccount ID", "ToPeriod", "ToTransNum",
              "ToDissectCount" FROM "TransPayments" WHERE "Applied" = :yes
              AND "Account ID" = :account AND "SubAccount ID" = :sub AND "ToPeriod" = :period
              AND "ToTransNum" = :number) a
            LEFT JOIN "Transact" i ON i."Account ID" = a."Account ID"
              AND i."SubAccount ID" = a."SubAccount ID" AND i."Period" = a."ToPeriod"
              AND i."Trans Num" = a."ToTransNum"
            LEFT JOIN "Dissect" d ON d."Account ID" = a."Account ID"
              AND d."SubAccount ID" = a."SubAccount ID" AND d."Period" = a."ToPeriod"
              AND d."Trans Num" = a."ToTransNum" AND d."Dissect Count" = a."ToDissectCount"
            LEFT JOIN "Category" c ON c."Category ID" = d."Category ID"
            ORDER BY a."ToDissectCount")")
                .arg(SignedBy(QStringLiteral("d.\"Amount\""), QStringLiteral("i.\"Type\""))),
            Key(aCall));
}

} // namespace

// Called at the end of RegisterStoredRoutineBodies; the routines here can be found by name only
// after it has run.
void RegisterPaymentRoutineBodies()
{
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    // The strings are the names callers use and do not follow from the function names, as the
    // extra underscore in Fin_Trans_DissectionsForInvoice_WithPaymentTotals shows. A new body
    // needs its own entry here, and its parameter positions must match the routine's declaration.
    const std::pair<const char*, TMvRoutineBody> bodies[] = {
        {"Fin_Trans_AppliedFromPayment", FinTransAppliedFromPayment},
        {"Fin_Trans_PaymentsToInvoice", FinTransPaymentsToInvoice},
        {"Fin_Trans_PaymentsToInvoiceDistinct", FinTransPaymentsToInvoiceDistinct},
        {"Fin_Trans_UnappliedPaymentsForSubacct", FinTransUnappliedPaymentsForSubacct},
        {"Fin_Trans_OIStatus", FinTransOIStatus},
        {"Fin_Trans_OIStatusAsAtDate", FinTransOIStatusAsAtDate},
        {"Fin_Trans_UnappliedPaymentCalculatedForTrans",
         FinTransUnappliedPaymentCalculatedForTrans},
        {"Fin_Trans_WriteOnePaymentRecord", FinTransWriteOnePaymentRecord},
        {"Fin_Trans_WriteClosedCalculated", FinTransWriteClosedCalculated},
        {"Fin_Trans_WriteClosedCalculatedTransPayment", FinTransWriteClosedCalculatedTransPayment},
        {"Fin_Trans_WriteUnappliedPayment", FinTransWriteUnappliedPayment},
        {"Fin_Trans_WriteUnappliedPaymentCalculated", FinTransWriteUnappliedPaymentCalculated},
        {"Fin_Trans_DeletePayment", FinTransDeletePayment},
        {"Fin_Trans_DeletePaymentsToInvoice", FinTransDeletePaymentsToInvoice},
        {"Fin_Trans_DeletePaymentToInvoice", FinTransDeletePaymentToInvoice},
        {"Fin_Trans_DeletePaymentsToInvoiceDissection", FinTransDeletePaymentsToInvoiceDissection},
        {"Fin_Trans_DissectionsForInvoice", FinTransDissectionsForInvoice},
        {"Fin_Trans_DissectionsForInvoice_WithPaymentTotals",
         FinTransDissectionsForInvoiceWithPaymentTotals},
        {"Fin_Trans_DissectionsForUnpaidAndCurrentInvoice",
         FinTransDissectionsForUnpaidAndCurrentInvoice},
        {"Fin_Trans_PaidDissectionsForInvoice", FinTransPaidDissectionsForInvoice},
    };
    for (const auto& [name, body] : bodies)
        registry.Register(QLatin1String(name), body);
}
