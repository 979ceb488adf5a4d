/*
 * Reads DissGST, Dissect and Transact through joined statements and turns what does not match into
 * findings. One check asks whether each DissGST record has its source dissection, one gathers the
 * rows of a transaction and picks a test by GST status and account type, and one recomputes the
 * claimable GST and compares it with the control dissection. Rows arrive through WalkDbRows, whose
 * callback returns false to end the walk. The last two checks run under WalkInAnyOrder, so their
 * Walk must work in the index's order and in the stored one. A check passes when it was not
 * stopped and has no error.
 */
#include "upgrade/checks/Fin.Check.GST.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Fin.Check.Rows.h"
#include "upgrade/checks/Fin.Check.Text.h"

#include <cmath>
#include <vector>

using namespace FinCheckText;
using namespace FinCheckRows;

namespace {

// Above it a rate is not zero.
constexpr double ZeroRate = 1e-12;
// Above it the control dissection does not hold the claimable GST.
constexpr double ControlTolerance = 1e-5;

constexpr uint16_t Australia = 61;
constexpr uint16_t NewZealand = 64;

bool IsAustralianTaxableRate(int32_t aRateID)
{
    return aRateID == 1 || aRateID == 11 || aRateID == 31;
}

} // namespace

TCheckGSTBase::TCheckGSTBase(std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : fAccountNameService(std::move(aAccountNameService))
{}

// Zero divides by twenty too, so a call with position 0 gets through. With 45 rows the base class
// hears of 20 and 40, and not of the last row.
void TCheckGSTBase::DoProgress(int aCurrent, int aTotal)
{
    if (aCurrent % 20 == 0)
        TIntegrityCheck::DoProgress(aCurrent, aTotal);
}

// Takes the lines of the transaction and adds the dissection's count as the last one. The parts of
// the key come singly because CheckAmount also describes a control dissection, for which it has no
// TFinDissGSTKey.
QString TCheckGSTBase::DissGSTText(int32_t aAccountID, int32_t aSubAccountID, TDateTime aPeriod,
                                   int32_t aTransNum, int32_t aDissectCount)
{
    QStringList lines =
        TransactionLines(*fAccountNameService, aAccountID, aSubAccountID, aPeriod, aTransNum, true);
    lines << Format(QStringLiteral("DissectCount: %d"), {aDissectCount});
    return lines.join(LineBreak);
}

QString TCheckGSTBase::SourceText(const TFinDissGSTKey& aKey)
{
    return DissGSTText(aKey.AccountID, aKey.SubAccountID, aKey.Period, aKey.TransNum,
                       aKey.DissectCount);
}

// Leaves out the key's DissectCount, so a key built from a transaction alone will do. Callers that
// report a single dissection append its count themselves.
QString TCheckGSTBase::TransactionText(const TFinDissGSTKey& aKey)
{
    return TransactionLines(*fAccountNameService, aKey.AccountID, aKey.SubAccountID, aKey.Period,
                            aKey.TransNum, true)
        .join(LineBreak);
}

// Shared by the link check and the amount check, so a record without its source reads the same in
// both.
void TCheckGSTBase::AddOrphanError(const TFinDissGSTKey& aKey)
{
    const auto error = AddError(41);
    error->AppendToDescription(QStringLiteral("Orphaned GST Dissection"));
    error->AppendToDescription(
        QStringLiteral("DissGST record does not have a corresponding Dissect record:\r\n") +
        SourceText(aKey));
}

// Reads by column number: a statement whose rows come here must select the DissectionKey() columns
// first, in the order account, sub-account, period, transaction, count.
TFinDissGSTKey TCheckGSTBase::RowKey(TDbDateCache& aDates, const TDbRowReader& aRow)
{
    return {aRow.Int(0), aRow.Int(1), Date(aDates, aRow, 2), aRow.Int(3), aRow.Int(4)};
}

TCheckGSTLinks::TCheckGSTLinks(std::shared_ptr<IDissGSTTable> aDissGST,
                               std::shared_ptr<IAccountNameLookupService> aAccountNameService)
    : TCheckGSTBase(std::move(aAccountNameService))
    , fDissGST(std::move(aDissGST))
{}

bool TCheckGSTLinks::ExecuteInternal()
{
    TDbDatabase& db = fDissGST->GetReadDatabase();
    // The total serves the progress display only; the walk ends with the rows, not with this
    // count.
    const int total = Count(db, QStringLiteral("DissGST"));
    // Each DissGST record in its index's order, with whether its source dissection exists.
    const QString sql =
        QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM \"Dissect\" d WHERE %2) THEN 1 "
                       "ELSE 0 END FROM \"DissGST\" g ORDER BY %3")
            .arg(Columns(QStringLiteral("g"), DissectionKey()),
                 Equal(QStringLiteral("d"), DissectionKey(), QStringLiteral("g"), DissectionKey(),
                       true),
                 Order(db, QStringLiteral("g"), DissectionKey()));
    int position = 0;
    bool stopped = false;
    TDbDateCache dates;
    // EXISTS in the select list keeps one row for each DissGST record, found or not, so the
    // position keeps step with the total. Column 5, after the five key columns, holds its answer:
    // 0 is an orphan.
    WalkDbRows(db, sql, {}, [&](const TDbRowReader& aRow) {
        DoProgress(++position, total);
        if (aRow.Int(5) == 0)
            AddOrphanError(RowKey(dates, aRow));
        // Asked after each record, with or without a finding, so a stop request also ends a walk
        // that finds nothing wrong.
        stopped = ShouldStop();
        return !stopped;
    });
    // A stopped walk fails even without errors, because the records after the stop were not looked
    // at.
    return !stopped && GetErrorCount() < 1;
}

TCheckGSTTransactions::TCheckGSTTransactions(
    std::shared_ptr<ITransactTable> aTransact, std::shared_ptr<IAccountsTable> aAccounts,
    std::shared_ptr<IGSTRateTable> aGSTRate,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService,
    std::shared_ptr<IQvDatasetCountry> aCountry)
    : TCheckGSTBase(std::move(aAccountNameService))
    , fTransact(std::move(aTransact))
    , fAccounts(std::move(aAccounts))
    , fGSTRate(std::move(aGSTRate))
    , fCountry(std::move(aCountry))
{
    // RateExists looks rates up by their id alone and relies on this index; nothing else in this
    // class selects another one.
    fGSTRate->SetIndexName(QStringLiteral("Key1"));
}

// Every transaction in its index's order (or, aInOrder false, in the table's), joined with its
// dissections in theirs (one row with no dissection when it has none). For each dissection the
// first DissGST record of its key (each index's first: the lowest row id among equal keys), its
// rate id and rate; whether the first DissGST record that names the dissection as its GST
// control one has its source dissection (none without such a record); and whether any DissGST
// record has the transaction's key. Scalar look-ups in the select list: each is one probe of an
// index on both engines. Embedded, the first DissGST record is joined by its row id, found once,
// where three look-ups in the select list would each probe the index again.
QString TCheckGSTTransactions::Sql(bool aInOrder)
{
    TDbDatabase& db = fTransact->GetReadDatabase();
    const QString rowId = db.Dialect().RowIdColumn();
    // The first placeholder is filled with the text %1, so it is still open afterwards. That makes
    // the sub-select a template, completed later with the column wanted: the row id, the rate id
    // or the rate.
    const QString first =
        QStringLiteral("(SELECT x.%1 FROM \"DissGST\" x WHERE %2 ORDER BY x.%3 LIMIT 1)")
            .arg(QStringLiteral("%1"),
                 Equal(QStringLiteral("x"), DissectionKey(), QStringLiteral("d"), DissectionKey()),
                 rowId);
    const bool joined = db.Dialect().Embedded();
    // The same template in both forms: a column of the joined record g, or the whole sub-select.
    // The select list below therefore needs no second version.
    const QString firstOf = joined ? QStringLiteral("g.%1") : first;
    const QStringList controlKey = {QStringLiteral("GST Account ID"), QStringLiteral("GST Period"),
                                    QStringLiteral("GST Trans Num")};
    const QStringList controlSource = {QStringLiteral("Account ID"), QStringLiteral("Period"),
                                       QStringLiteral("Trans Num")};
    // Walk reads these columns by number: 0 to 3 the transaction's key, 4 its status, 5 its row
    // id, 6 and 7 the dissection's row id and count, 8 to 10 the first DissGST record, 11 the
    // control answer, 12 whether the transaction has a DissGST record. A new column belongs at the
    // end, or Walk's numbers must change with it. The first arg call fills %1 to %9, the second
    // the remaining %10 to %12. LIMIT 1 keeps a dissection on one row when several DissGST records
    // share its key.
    return QStringLiteral(
               "SELECT %1, t.\"GST Status\", t.%2, d.%2, d.\"Dissect Count\", %3, %4, %5, "
               "(SELECT CASE WHEN EXISTS (SELECT 1 FROM \"Dissect\" s WHERE %6) THEN 1 ELSE 0 END "
               "FROM \"DissGST\" y WHERE %7 AND y.\"Dissect Count\" = d.\"Dissect Count\" "
               "ORDER BY y.%2 LIMIT 1), "
               "CASE WHEN EXISTS (SELECT 1 FROM \"DissGST\" u WHERE %8) THEN 1 ELSE 0 END "
               "FROM \"Transact\" t LEFT JOIN \"Dissect\" d ON %9%10 ORDER BY %11, %12")
        .arg(
            Columns(QStringLiteral("t"), TransactionKey()), rowId, firstOf.arg(rowId),
            firstOf.arg(QStringLiteral("\"GST Rate ID\"")), firstOf.arg(QStringLiteral("\"Rate\"")),
            Equal(QStringLiteral("s"), DissectionKey(), QStringLiteral("y"), DissectionKey(), true),
            Equal(QStringLiteral("y"), controlKey, QStringLiteral("t"), controlSource),
            Equal(QStringLiteral("u"), TransactionKey(), QStringLiteral("t"), TransactionKey()),
            Equal(QStringLiteral("d"), TransactionKey(), QStringLiteral("t"), TransactionKey()))
        .arg(joined ? QStringLiteral(" LEFT JOIN \"DissGST\" g ON g.%1 = %2")
                          .arg(rowId, first.arg(rowId))
                    : QString(),
             WalkOrder(db, QStringLiteral("t"), TransactionKey(), aInOrder),
             Order(db, QStringLiteral("d"), {QStringLiteral("Dissect Count")}));
}

bool TCheckGSTTransactions::ExecuteInternal()
{
    // Without a country service the code is 0, which matches neither country, so ZeroRatePasses
    // lets every zero rate through.
    fCountryCode = fCountry ? fCountry->GetCode() : 0;
    // The answers hold for one run; a later run must see rates added or removed since.
    fRates.clear();
    TDbDatabase& db = fTransact->GetReadDatabase();
    // The walk is handed over as a function of the order, and the second function turns row ids
    // into places in the index's order. Walk keeps its counters and the open transaction in
    // locals, so each call starts afresh.
    return WalkInAnyOrder(
        StoredOrderCheaper(db), [&](bool aInOrder) { return Walk(db, aInOrder); },
        [&](const std::vector<qint64>& aRowIds) {
            return Positions(db, QStringLiteral("Transact"), TransactionKey(), aRowIds);
        });
}

bool TCheckGSTTransactions::Walk(TDbDatabase& aDb, bool aInOrder)
{
    const int total = Count(aDb, QStringLiteral("Transact"));
    int position = 0;
    bool stopped = false;
    TTransaction current;
    qint64 currentRow = -1;
    TDbDateCache dates;
    // Checks the transaction gathered so far. A row of another transaction is what shows that it
    // is complete, so the check lags behind the reading. A current row of -1 means that nothing is
    // open yet, as before the first row or with an empty table, and then there is nothing to
    // check.
    const auto close = [&] {
        if (currentRow < 0)
            return true;
        DoProgress(++position, total);
        // Must come before the check, so that the findings it adds carry this transaction's row
        // id.
        SetErrorPlace(currentRow);
        stopped = !CheckTransaction(current);
        return !stopped;
    };
    WalkDbRows(aDb, Sql(aInOrder), {}, [&](const TDbRowReader& aRow) {
        // The rows of one transaction follow each other.
        if (const qint64 row = aRow.Int64(5); row != currentRow) {
            if (!close())
                return false;
            // A fresh value also empties the list of dissections, which would otherwise run on
            // from the previous transaction. The key's DissectCount stays 0, as the key stands for
            // the whole transaction.
            current = TTransaction{{aRow.Int(0), aRow.Int(1), Date(dates, aRow, 2), aRow.Int(3)},
                                   TGSTStatus(aRow.Int(4)),
                                   aRow.Int(12) != 0,
                                   {}};
            currentRow = row;
        }
        // The left join gives a transaction without dissections one row with nulls here. It is
        // still kept and checked, with an empty list.
        if (!aRow.IsNull(6)) {
            TDissection dissection;
            dissection.DissectCount = aRow.Int(7);
            dissection.HasGST = !aRow.IsNull(8);
            dissection.GSTRateID = aRow.Int(9);
            dissection.Rate = aRow.Double(10);
            // Column 11 has three answers: null when no DissGST record names this dissection as
            // its control, 0 when one does but its source is gone, 1 when the source exists.
            dissection.HasControlGST = !aRow.IsNull(11);
            dissection.ControlSourceExists = aRow.Int(11) != 0;
            current.Dissections.push_back(dissection);
        }
        return true;
    });
    // No further row follows the last transaction to close it, so it is closed here. After a stop
    // this is skipped, or the same transaction would be checked again.
    if (!stopped)
        close();
    return !stopped && GetErrorCount() < 1;
}

bool TCheckGSTTransactions::CheckTransaction(const TTransaction& aTransaction)
{
    // The status decides first: a marked transaction on a GST control account gets the test for
    // marked ones, and the account type is looked up for the others only.
    const TGSTStatus status = aTransaction.Status;
    if (status == gsGSTLinked || status == gsInvoiceOnly)
        CheckMarkedTransaction(aTransaction);
    else if (fAccounts.Find(aTransaction.Key.AccountID) == atGSTControl)
        CheckControlTransaction(aTransaction);
    else
        CheckUnmarkedTransaction(aTransaction);
    return !ShouldStop();
}

void TCheckGSTTransactions::CheckMarkedTransaction(const TTransaction& aTransaction)
{
    // Each dissection gives one finding at most, since the tests build on each other: without a
    // DissGST record there is no rate id to test, and with an unknown rate id the rate itself is
    // not judged.
    for (const TDissection& dissection : aTransaction.Dissections) {
        if (!dissection.HasGST) {
            const auto error = AddError(43);
            error->AppendToDescription(
                QStringLiteral("A dissection marked for GST is missing a DissGST record."));
            error->AppendToDescription(QString());
            error->AppendToDescription(TransactionText(aTransaction.Key));
            error->AppendToDescription(
                Format(QStringLiteral("DissectCount: %d"), {dissection.DissectCount}));
            if (ShouldStop())
                break;
            continue;
        }
        const int32_t rateID = dissection.GSTRateID;
        // Rate ids 0 and 99 are accepted without a record in the rate table, but still go on to
        // the zero-rate test.
        if (rateID != 0 && rateID != 99 && !RateExists(rateID)) {
            const auto error = AddError(44);
            error->AppendToDescription(QStringLiteral("Invalid GST Rate ID"));
            error->AppendToDescription(TransactionText(aTransaction.Key));
            if (ShouldStop())
                break;
            continue;
        }
        if (!ZeroRatePasses(dissection) && ShouldStop())
            break;
    }
}

bool TCheckGSTTransactions::RateExists(int32_t aRateID)
{
    // Ids that do not exist are remembered as well, so a bad id that occurs on many rows costs one
    // look-up.
    const auto known = fRates.find(aRateID);
    if (known != fRates.end())
        return known->second;
    const bool exists = fGSTRate->FindKey({aRateID});
    fRates.emplace(aRateID, exists);
    return exists;
}

// Adds error 45 itself when it returns false. In a dataset with country code 61, rate id 11 with
// rate 0 fails, while id 2 with rate 0 passes; with code 64 only id 3 can fail.
bool TCheckGSTTransactions::ZeroRatePasses(const TDissection& aDissection)
{
    // The absolute value is compared, so a negative rate counts as a rate and passes.
    if (std::fabs(aDissection.Rate) > ZeroRate)
        return true;
    const int32_t rateID = aDissection.GSTRateID;
    QString line;
    if (fCountryCode == Australia && IsAustralianTaxableRate(rateID))
        line = QStringLiteral(
            "GSTRate is 0 but the GSTRateID is an Australian taxable or adjustment rate.");
    else if (fCountryCode == NewZealand && rateID == 3)
        line = QStringLiteral("GSTRate is 0 but the GSTRateID is NZ Standard.");
    else
        return true;
    AddError(45)->AppendToDescription(line);
    return false;
}

void TCheckGSTTransactions::CheckControlTransaction(const TTransaction& aTransaction)
{
    // Ends at the first dissection that no DissGST record names, or at the first finding, so a
    // transaction gives one error 32 at most.
    for (const TDissection& dissection : aTransaction.Dissections) {
        // The DissGST record that puts its GST on this control dissection.
        if (!dissection.HasControlGST)
            break;
        if (!dissection.ControlSourceExists) {
            const auto error = AddError(32);
            error->AppendToDescription(
                QStringLiteral("GST Control account dissection with DissGST record missing "
                               "linked dissection"));
            error->AppendToDescription(QString());
            error->AppendToDescription(TransactionText(aTransaction.Key));
            error->AppendToDescription(
                Format(QStringLiteral("DissectCount: %d"), {dissection.DissectCount}));
            break;
        }
    }
}

void TCheckGSTTransactions::CheckUnmarkedTransaction(const TTransaction& aTransaction)
{
    // This flag comes from the transaction's key, not from its dissections, so a transaction with
    // no dissection left is still reported, and once however many DissGST records it has.
    if (!aTransaction.HasGST)
        return;
    const auto error = AddError(999);
    error->AppendToDescription(
        QStringLiteral("Transaction not marked for GST has DissGST record."));
    error->AppendToDescription(TransactionText(aTransaction.Key));
}

TCheckGSTDissections::TCheckGSTDissections(
    std::shared_ptr<IDissGSTTable> aDissGST,
    std::shared_ptr<IAccountNameLookupService> aAccountNameService,
    std::shared_ptr<IAccperTable> aPeriod)
    : TCheckGSTBase(std::move(aAccountNameService))
    , fDissGST(std::move(aDissGST))
    , fPeriod(std::move(aPeriod))
{
    fPeriod->SetIndexName(QStringLiteral("Key1"));
}

// Every DissGST record in its index's order (or, aInOrder false, in the table's; on the server in
// whatever order it finds quickest) with its source dissection, its transaction and its GST
// control dissection (each unique by its key).
QString TCheckGSTDissections::Sql(bool aInOrder)
{
    TDbDatabase& db = fDissGST->GetReadDatabase();
    const QString rowId = db.Dialect().RowIdColumn();
    // Each record is one row, so nothing asks the server to keep a record's rows together: it
    // may read the tables in parallel and need not sort what it found.
    const QString order = aInOrder || db.Dialect().Embedded()
                              ? QStringLiteral(" ORDER BY ") +
                                    WalkOrder(db, QStringLiteral("g"), DissectionKey(), aInOrder)
                              : QString();
    // Left joins keep a record whose partner is missing; the partner's null row id then tells
    // CheckAmount which one it is. The control dissection has sub-account 0 and the same Dissect
    // Count as the source: count 3 looks for count 3. Null ids are compared as 0, but a null GST
    // Period finds no control dissection. The optional %6 comes last, so columns 0 to 16 keep
    // their numbers in both orders.
    return QStringLiteral(
               "SELECT %1, g.\"Rate\", g.\"GST Claimable\", g.\"GST Account ID\", "
               "g.\"GST Period\", g.\"GST Trans Num\", g.\"GST Rate ID\", s.%2, s.\"Amount\", "
               "t.%2, t.\"GST Status\", c.%2, c.\"Amount\"%6 "
               "FROM \"DissGST\" g "
               "LEFT JOIN \"Dissect\" s ON %3 "
               "LEFT JOIN \"Transact\" t ON %4 "
               "LEFT JOIN \"Dissect\" c ON c.\"Account ID\" = COALESCE(g.\"GST Account ID\", 0) "
               "AND c.\"SubAccount ID\" = 0 AND c.\"Period\" = g.\"GST Period\" AND "
               "c.\"Trans Num\" = COALESCE(g.\"GST Trans Num\", 0) AND "
               "c.\"Dissect Count\" = COALESCE(g.\"Dissect Count\", 0)%5")
        .arg(
            Columns(QStringLiteral("g"), DissectionKey()), rowId,
            Equal(QStringLiteral("s"), DissectionKey(), QStringLiteral("g"), DissectionKey(), true),
            Equal(QStringLiteral("t"), TransactionKey(), QStringLiteral("g"), TransactionKey(),
                  true),
            order,
            // The record's place, for its findings' order.
            aInOrder ? QString() : QStringLiteral(", g.") + rowId);
}

bool TCheckGSTDissections::ExecuteInternal()
{
    // Read once before the walk, so every record is measured against the same date.
    const TDateTime booksStart = fPeriod->GetSystemStart();
    TDbDatabase& db = fDissGST->GetReadDatabase();
    // Cheaper on either engine: a record is one row (Sql).
    return WalkInAnyOrder(
        true, [&](bool aInOrder) { return Walk(db, aInOrder, booksStart); },
        [&](const std::vector<qint64>& aRowIds) {
            return Positions(db, QStringLiteral("DissGST"), DissectionKey(), aRowIds);
        });
}

bool TCheckGSTDissections::Walk(TDbDatabase& aDb, bool aInOrder, TDateTime aBooksStart)
{
    const int total = Count(aDb, QStringLiteral("DissGST"));
    DoProgress(0, total);
    int position = 0;
    bool stopped = false;
    TDbDateCache dates;
    WalkDbRows(aDb, Sql(aInOrder), {}, [&](const TDbRowReader& aRow) {
        DoProgress(++position, total);
        // Column 17 is selected only when the walk is not in the index's order; reading it
        // otherwise would go past the end of the row.
        if (!aInOrder)
            SetErrorPlace(aRow.Int64(17));
        CheckAmount(dates, aRow, aBooksStart);
        stopped = ShouldStop();
        return !stopped;
    });
    return !stopped && GetErrorCount() < 1;
}

// The tests run from the source to the transaction to the control dissection, and the first that
// fails ends the record's check, because the later ones need what the earlier ones found.
void TCheckGSTDissections::CheckAmount(TDbDateCache& aDates, const TDbRowReader& aRow,
                                       TDateTime aBooksStart)
{
    const TFinDissGSTKey gst = RowKey(aDates, aRow);
    // A record dated on the start of the books is checked; only earlier ones are left out, and for
    // those even a missing source is not reported here.
    if (gst.Period.Value() < aBooksStart.Value())
        return;
    if (aRow.IsNull(11)) {
        AddOrphanError(gst);
        return;
    }
    const double source = aRow.Double(12);
    if (aRow.IsNull(13)) {
        AddError(47)->AppendToDescription(
            QStringLiteral("DissGST record does not have a corresponding Transact record:\r\n") +
            TransactionText(gst));
        return;
    }
    // Comes after the look for the transaction, whose status it needs, and before the control
    // dissection, which is not asked of such a transaction.
    if (TGSTStatus(aRow.Int(14)) == gsInvoiceOnly)
        return;
    const int32_t count = gst.DissectCount;
    const double rate = aRow.Double(5);
    const double claimableRate = aRow.Double(6);
    const int32_t rateID = aRow.Int(10);
    // Only a finding names the control dissection.
    const auto controlText = [&] {
        // Built on demand, as it costs text work that a matching record does not need. The count
        // is the source's own, by which the statement joined the control dissection.
        return DissGSTText(aRow.Int(7), 0, Date(aDates, aRow, 8), aRow.Int(9), count);
    };
    if (aRow.IsNull(15)) {
        const auto error = AddError(41);
        for (const QString& line :
             {QStringLiteral("GST Control Dissection Missing"),
              QStringLiteral("A dissection is marked for GST, however the GST control dissection "
                             "it is linked to in DissGST doesn't exist in Dissect"),
              QString(),
              QStringLiteral("Below is the GST Control dissection that couldn't be found in "
                             "DissGST:"),
              controlText(), QString(), QStringLiteral("And here is the Source DissGST record:"),
              SourceText(gst)})
            error->AppendToDescription(line);
        return;
    }
    const double control = aRow.Double(16);
    // Passed to both calculations, so the gross and the claimable amount are worked out under the
    // same setting.
    const bool twoPlaces = rateID == 0;
    const double gross = GSTComponentOfInclusive(twoPlaces, rate, source);
    const double claimable = PercentOfAmount(twoPlaces, claimableRate, gross);
    // The control dissection carries the claimable GST with the opposite sign, so the two must
    // cancel out. Claimable 10 with control -10 gives 0 and passes; control -9.99 leaves 0.01 and
    // control 10 leaves 20, both error 46. The tolerance absorbs floating-point remainders.
    if (std::fabs(control + claimable) <= ControlTolerance)
        return;
    const auto error = AddError(46);
    for (const QString& line :
         {QStringLiteral("GST Control amount incorrect"), QString(),
          QStringLiteral("The GST control dissection amount does not match the claimable GST for "
                         "a dissection"),
          QStringLiteral("GST Gross Amount: ") + Money4(gross),
          QStringLiteral("Claimable GST: ") + Money4(claimable),
          QStringLiteral("GST Control Amount: ") + Money4(control),
          QStringLiteral("DissGST source dissection"), SourceText(gst), QString(),
          QStringLiteral("DissGST GST Control dissection:"), controlText()})
        error->AppendToDescription(line);
}
