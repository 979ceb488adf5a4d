/*
 * Selects an index on the transaction table, positions its one cursor by key, range or filter, and
 * hands the live table to a callback row by row or answers a question from the row it lands on.
 * The index, cursor, range and filter are state shared by the methods, so the reads that depend on
 * an order choose their key first, and ranges and filters are dropped when a walk ends. Single-row
 * operations go through Locate, which leaves the cursor on the row they then read or change. Dates
 * pass through DateKey on the way to the table and DateField on the way back, with 0 standing for
 * an empty date in both directions.
 */
#include "accounting/PTransD.h"

#include "accounting/LedgerKeyReads.h"
#include "accounting/trading/PApplyPaymentP.h"

#include "core/base/MvDate.h"
#include "core/base/PExceptX.h"
#include "platform/db/DbTransaction.h"

#include <array>
#include <utility>

namespace {

// Index names. As the reads here use them, KEY1 leads with account, sub-account and period
// cleared; KEY2 with period cleared, account and sub-account; KEY3 with account, sub-account,
// period and transaction number; KEY4 with document group and type. Walks that stop at the first
// row that does not match depend on these orders.
const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString KEY3 = QStringLiteral("KEY3");
const QString KEY4 = QStringLiteral("KEY4");
const QString KEY5 = QStringLiteral("KEY5");

const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fTransNum = QStringLiteral("Trans Num");
const QString fPeriodCleared = QStringLiteral("Period Cleared");
const QString fType = QStringLiteral("Type");
const QString fReference = QStringLiteral("Reference");
const QString fDocGroupCount = QStringLiteral("Document Group Count");

// The last period a transaction can belong to.
const TDateTime LastPossiblePeriod = TDateTime::EncodeDate(2079, 12, 31);

int Int(TDbTable& aTable, const QString& aField)
{
    return aTable.FieldByName(aField).AsInteger();
}

// Leaves the range when the walk is over, also when a callback raised.
class TRangeGuard
{
public:
    // The guard keeps a reference, so it has to be a local that ends before the access object
    // does. It is created right after SetRange.
    explicit TRangeGuard(TMvDataAccess& aAccess)
        : fAccess(aAccess)
    {}
    ~TRangeGuard() { fAccess.CancelRange(); }
    // A copy would cancel the range a second time, possibly while another walk is using one.
    TRangeGuard(const TRangeGuard&) = delete;
    TRangeGuard& operator=(const TRangeGuard&) = delete;

private:
    TMvDataAccess& fAccess;
};

} // namespace

QVariant DateKey(TDateTime aValue)
{
    // An empty date becomes a null of date-time type, not an untyped value, so that it can serve
    // as a key part that finds rows with no date, as the searches for uncleared transactions do.
    if (aValue.Value() == 0)
        return QVariant(QMetaType(QMetaType::QDateTime));
    // A local date-time asks the C library for the zone, which reads the zone file again when
    // no zone is set; the ledger asks for the same few periods over and over.
    constexpr int Kept = 16;
    // Each thread has its own 16 entries, so no lock is needed. A slot not yet filled holds an
    // invalid QVariant, which the search below skips.
    thread_local std::array<std::pair<double, QVariant>, Kept> kept;
    thread_local int next = 0;
    for (const auto& [value, key] : kept)
        if (key.isValid() && value == aValue.Value())
            return key;
    auto& slot = kept[next];
    // Slots are reused in turn: after slot 15 the index returns to 0, and the seventeenth distinct
    // date replaces the first one kept.
    next = (next + 1) % Kept;
    slot = {aValue.Value(), aValue.ToDateTime()};
    return slot.second;
}

TDateTime DateField(TDbTable& aTable, const QString& aField)
{
    const TDbField field = aTable.FieldByName(aField);
    // An empty field gives 0, which sorts before any real period. Loops that compare with < or >=
    // rely on this when they meet a row without a date.
    return field.IsNull() ? TDateTime() : TDateTime::FromDateTime(field.AsDateTime());
}

bool TTransBase_D::EntriesAtOrAfter(const QVariantList& aKey)
{
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // The search stops at the first row at or after the key, which may belong to another account,
    // so landing on a row proves nothing yet.
    table.FindNearest(aKey);
    if (table.Eof() && table.Bof())
        return false;
    // Compares the row found with the key, part by part, in the order of the index fields. The
    // comparison is made on integers, so the key may hold only ids, not dates.
    for (int i = 0; i < aKey.size(); ++i)
        if (table.FieldByName(table.IndexFieldNames().at(i)).AsInteger() != aKey.at(i).toInt())
            return false;
    return true;
}

bool TTrans_D::Locate(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                      int16_t ATransNum)
{
    // A successful search leaves the cursor on the row and KEY3 as its key. Callers read, edit or
    // delete the current row straight afterwards without searching again.
    return FindKey(KEY3, {AAccountID, ASubAccountID, DateKey(APeriod), ATransNum});
}

void TTrans_D::PassCurrent()
{
    // Without a read callback the walks still run but deliver nothing. The callback gets the live
    // table, not a copy of the row, so if it moves the cursor the calling loop goes on from the
    // new place.
    if (FOnGetTrans)
        FOnGetTrans(DB_Table());
}

void TTrans_D::WalkRange(const QVariantList& aFrom, const QVariantList& aTo)
{
    SetRange(aFrom, aTo);
    // Created after the range is set and before the first callback, so that an exception from a
    // row cannot leave later reads confined to this range.
    TRangeGuard range(*this);
    TMvTable& table = DB_Table();
    for (table.First(); !table.Eof(); table.Next())
        PassCurrent();
}

void TTrans_D::GetPeriod(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY3);
    // The same partial key serves as both ends of the range, which selects all the transaction
    // numbers of that one period.
    const QVariantList key{AAccountID, ASubAccountID, DateKey(APeriod)};
    WalkRange(key, key);
}

void TTrans_D::GetTrans(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                        int16_t ATransNum)
{
    if (Locate(AAccountID, ASubAccountID, APeriod, ATransNum))
        PassCurrent();
}

void TTrans_D::GetPeriodCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({DateKey(APeriod), AAccountID, ASubAcctID});
    for (; !table.Eof(); table.Next()) {
        // No range is set here, so this test is what ends the walk. The matching rows lie together
        // in KEY2, and the first one that differs means there are no more.
        if (DateField(table, fPeriodCleared) != APeriod || Int(table, fAccount) != AAccountID ||
            Int(table, fSubAccount) != ASubAcctID)
            break;
        PassCurrent();
    }
}

void TTrans_D::GetPreviousUncleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // Starts at the rows whose period cleared is empty, narrowed to the sub-account.
    table.FindNearest({DateKey(TDateTime()), AAccountID, ASubAcctID});
    for (; !table.Eof(); table.Next()) {
        // Leaving at the first row with a period at or after APeriod counts on the uncleared rows
        // of a sub-account following each other by period in KEY2.
        if (!table.FieldByName(fPeriodCleared).IsNull() || Int(table, fSubAccount) != ASubAcctID ||
            Int(table, fAccount) != AAccountID || DateField(table, fPeriod) >= APeriod)
            break;
        PassCurrent();
    }
}

void TTrans_D::GetPreviousCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // Starts at the first row cleared in APeriod or later. Rows cleared earlier, and those with no
    // cleared period, sort before this point.
    table.FindNearest({AAccountID, ASubAcctID, DateKey(APeriod)});
    for (; !table.Eof(); table.Next()) {
        if (Int(table, fSubAccount) != ASubAcctID || Int(table, fAccount) != AAccountID ||
            DateField(table, fPeriodCleared) < APeriod)
            break;
        // The index is ordered by the period cleared, not by the transaction's own period, so a
        // later row may still qualify and this test skips instead of ending the walk. For June, a
        // May transaction cleared in July is passed on, while a June transaction cleared in July
        // is not.
        if (DateField(table, fPeriod) < APeriod)
            PassCurrent();
    }
}

void TTrans_D::GetPrevious(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    // Together the two walks give the transactions dated before APeriod that had not been cleared
    // before it. No row comes twice, as one walk takes empty cleared periods and the other filled
    // ones. The callback sees all the uncleared rows first, so the rows are not in one overall
    // period order.
    GetPreviousUncleared(AAccountID, ASubAcctID, APeriod);
    GetPreviousCleared(AAccountID, ASubAcctID, APeriod);
}

void TTrans_D::GetAllToPeriod(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY3);
    // Both ends of a range are included, so the upper end is the day before APeriod: for 1 July
    // the range stops at 30 June. The lower end names no period and therefore starts at the
    // sub-account's first row.
    WalkRange({AAccountID, ASubAcctID},
              {AAccountID, ASubAcctID, DateKey(TDateTime(APeriod.Value() - 1))});
}

void TTrans_D::GetAllToPeriodSeqIndex(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod)
{
    // The period goes into the filter as an ISO date, which the filter binds as a date value:
    // the comparison does not depend on how the process writes dates.
    TMvTable& table = DB_Table();
    ChangeKeyUsed(QString());
    if (!table.Active())
        table.Open();
    table.SetFilter(QStringLiteral("[Account ID]=%1 and [SubAccount ID]=%2 and [Period]<'%3'")
                        .arg(AAccountID)
                        .arg(ASubAcctID)
                        .arg(APeriod.ToDateTime().toString(Qt::ISODate)));
    table.SetFiltered(true);
    // Turns the filter off and empties it on every way out, including an exception from the
    // callback. A filter left on would hide other accounts' rows from the next read of this table.
    struct TFilterGuard
    {
        TMvTable& Table;
        ~TFilterGuard()
        {
            Table.SetFiltered(false);
            Table.SetFilter(QString());
        }
    } filter{table};
    for (table.First(); !table.Eof(); table.Next())
        PassCurrent();
}

void TTrans_D::GetAllFuture(int16_t AAccountID, int16_t ASubAcctID, TDateTime AAfterMonth,
                            TDateTime& ALastMonth)
{
    // Stays at AAfterMonth when there are no later rows, so the caller gets a usable month in
    // either case.
    ALastMonth = AAfterMonth;
    ChangeKeyUsed(KEY3);
    // The range begins one month after AAfterMonth, so that month itself is left out: for 1 June
    // it starts at 1 July.
    SetRange({AAccountID, ASubAcctID, DateKey(AAfterMonth.IncMonth(1))},
             {AAccountID, ASubAcctID, DateKey(LastPossiblePeriod)});
    TRangeGuard range(*this);
    TMvTable& table = DB_Table();
    for (table.First(); !table.Eof(); table.Next()) {
        const TDateTime period = DateField(table, fPeriod);
        if (period > ALastMonth)
            ALastMonth = period;
        PassCurrent();
    }
}

void TTrans_D::Iterate(int16_t AAccountID, int16_t ASubAccountID)
{
    ChangeKeyUsed(KEY3);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // With two key parts the search lands on the sub-account's first row, from which the loop goes
    // on by period and transaction number.
    table.FindNearest({AAccountID, ASubAccountID});
    bool goOn = true;
    while (goOn && !table.Eof()) {
        if (Int(table, fAccount) != AAccountID || Int(table, fSubAccount) != ASubAccountID)
            break;
        // The callback ends the walk by returning false. The cursor still moves on once after
        // that, so it does not stay on the row that ended it. Unlike the read callback, this one
        // is called without a test and has to be installed beforehand.
        goOn = FOnIterate(table);
        table.Next();
    }
}

void TTrans_D::IterateAll(const QString& AKey)
{
    // The caller's key decides the order in which the whole table is walked; no account test ends
    // it early.
    ChangeKeyUsed(AKey);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.First();
    bool goOn = true;
    while (goOn && !table.Eof()) {
        goOn = FOnIterate(table);
        table.Next();
    }
}

bool TTrans_D::TransactionsEnteredForAccount(int16_t AAccountID)
{
    return EntriesAtOrAfter({AAccountID});
}

bool TTrans_D::TransactionsEnteredForSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    return EntriesAtOrAfter({AAccountID, ASubAcctID});
}

bool TTrans_D::TransExists(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum)
{
    return Locate(AAccountID, ASubAccountID, APeriod, ATransNum);
}

bool TTrans_D::Cleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod, int16_t ATransNum)
{
    // A transaction that does not exist raises ETransactionNotFound in TransPeriodCleared and is
    // not reported as uncleared.
    return TransPeriodCleared(AAccountID, ASubAcctID, APeriod, ATransNum).Value() != 0;
}

TDateTime TTrans_D::TransPeriodCleared(int16_t AAccountID, int16_t ASubAcctID, TDateTime APeriod,
                                       int16_t ATransNum)
{
    if (!Locate(AAccountID, ASubAcctID, APeriod, ATransNum))
        throw ETransactionNotFound(
            QStringLiteral("Record not found - checking transaction cleared"));
    return DateField(DB_Table(), fPeriodCleared);
}

bool TTrans_D::GetHasUnclearedTransactions(int16_t aAccountID, int16_t aSubAcctID)
{
    ChangeKeyUsed(KEY1);
    // The empty date as the third part limits the range to rows with no period cleared, so one row
    // in it is enough for a yes and none has to be read.
    const QVariantList key{aAccountID, aSubAcctID, DateKey(TDateTime())};
    SetRange(key, key);
    TRangeGuard range(*this);
    return !DB_Table().IsEmpty();
}

// Common to the first and last period queries. The result is false and APeriod is 0 when the range
// has no rows.
bool TTrans_D::TransPeriod(int16_t AAccountID, int16_t ASubAcctID, bool AAnySubAccount, bool ALast,
                           TDateTime& APeriod)
{
    APeriod = TDateTime();
    ChangeKeyUsed(KEY3);
    // Sub-account 0 has two meanings here. With AAnySubAccount the key is the account alone and
    // covers all its sub-accounts; without it the key asks for sub-account 0 itself.
    const QVariantList key = ASubAcctID == 0 && AAnySubAccount
                                 ? QVariantList{AAccountID}
                                 : QVariantList{AAccountID, ASubAcctID};
    SetRange(key, key);
    TRangeGuard range(*this);
    TMvTable& table = DB_Table();
    ALast ? table.Last() : table.First();
    if (table.Eof() && table.Bof())
        return false;
    APeriod = DateField(table, fPeriod);
    return true;
}

bool TTrans_D::LastTransPeriod(int16_t AAccountID, TDateTime& APeriod)
{
    return TransPeriod(AAccountID, 0, false, true, APeriod);
}

bool TTrans_D::LastTransPeriod_AnySubAccount(int16_t AAccountID, TDateTime& APeriod)
{
    return TransPeriod(AAccountID, 0, true, true, APeriod);
}

bool TTrans_D::LastTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                            TDateTime& APeriod)
{
    // Passes true for AAnySubAccount, so a caller giving sub-account 0 asks about the whole
    // account, while any other number restricts the search to that sub-account.
    return TransPeriod(AAccountID, ASubAcctID, true, true, APeriod);
}

bool TTrans_D::FirstTransPeriod(int16_t AAccountID, TDateTime& APeriod)
{
    return TransPeriod(AAccountID, 0, false, false, APeriod);
}

bool TTrans_D::FirstTransPeriod_AnySubAccount(int16_t AAccountID, TDateTime& APeriod)
{
    return TransPeriod(AAccountID, 0, true, false, APeriod);
}

bool TTrans_D::FirstTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                             TDateTime& APeriod)
{
    return TransPeriod(AAccountID, ASubAcctID, true, false, APeriod);
}

bool TTrans_D::LastSystemTransPeriod(TDateTime& APeriod)
{
    ChangeKeyUsed(KEY5);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.Last();
    // On an empty table APeriod keeps the caller's value, unlike in TransPeriod, which sets it to
    // 0 first.
    if (table.Eof() && table.Bof())
        return false;
    APeriod = DateField(table, fPeriod);
    return true;
}

QString TTrans_D::NextEFTBatch(int16_t AAccountID)
{
    ChangeKeyUsed(KEY3);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // 9999 serves as a sub-account number meant to lie above the real ones, so the search ends
    // just behind the account's rows.
    table.FindNearest({AAccountID, 9999});
    if (table.Eof() && table.Bof())
        return {};
    // The search may have landed on the next account's first row, and then one step back reaches
    // this account's last row. If it is already on a row of this account, the cursor stays.
    if (Int(table, fAccount) != AAccountID)
        table.Prior();
    // From the account's highest sub-account and latest period back to its first row.
    while (Int(table, fAccount) == AAccountID) {
        const QString reference = table.FieldByName(fReference).AsString();
        // Takes the first row of type 3, going backwards, whose reference is neither empty nor a
        // lone asterisk, and returns the reference's first two characters. A reference "07123"
        // gives "07".
        if (Int(table, fType) == 3 && !reference.isEmpty() && reference != QStringLiteral("*"))
            return reference.left(2);
        table.Prior();
        if (table.Bof())
            break;
    }
    return {};
}

int16_t TTrans_D::NewTransNum(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod)
{
    ChangeKeyUsed(KEY3);
    LeaveKeyRange(*this);
    // Numbering is separate for each account, sub-account and period: the highest Trans Num under
    // that key is what the next number is derived from.
    return NextSmallNumber(
        DB_Table().KeyMaximum({AAccountID, ASubAccountID, DateKey(APeriod)}, fTransNum));
}

void TTrans_D::LastDocNum(TDocumentGroup ADocGroup, TTransEntryType ATransType,
                          int16_t& VDocGroupCount, QString& VDocNum)
{
    // The pair "0" and 0 is the answer when the group and type have no documents yet. NewDocNum
    // recognises a first document by exactly this pair, so both have to change together.
    VDocNum = QStringLiteral("0");
    VDocGroupCount = 0;
    ChangeKeyUsed(KEY4);
    LeaveKeyRange(*this);
    const QVariantList last =
        DB_Table().LastUnderKey({ADocGroup, ATransType}, {fDocGroupCount, fReference});
    if (last.isEmpty())
        return;
    VDocGroupCount = int16_t(last[0].toInt());
    VDocNum = last[1].toString();
}

void TTrans_D::NewDocNum(TDocumentGroup ADocGroup, TTransEntryType ATransType,
                         int16_t& VDocGroupCount, QString& VDocNum)
{
    int16_t count = 0;
    QString last;
    LastDocNum(ADocGroup, ATransType, count, last);
    VDocNum = QStringLiteral("000001");
    VDocGroupCount = 1;
    // With no earlier document the number stays "000001" in group count 1. Otherwise the last
    // count is kept and the number inside the last reference is raised.
    if (count != 0 || last != QStringLiteral("0")) {
        VDocGroupCount = count;
        VDocNum = IncrementNumberInText(last);
    }
    bool isNumber = false;
    const qint64 number = VDocNum.toLongLong(&isNumber);
    // A number that has come round to zero starts a new group: with count 3 and text "000000" the
    // result is count 4 and "000001". Text that is not purely a number, such as one with letters,
    // fails the conversion and is left alone.
    if (isNumber && number == 0) {
        ++VDocGroupCount;
        VDocNum[VDocNum.size() - 1] = QLatin1Char('1');
    }
}

void TTrans_D::Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                      int16_t ATransNum)
{
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.Insert();
    // The key fields are filled before the callback runs, so it can read them from the table.
    table.PostChange([&] {
        table.FieldByName(fAccount).SetAsInteger(AAccountID);
        table.FieldByName(fSubAccount).SetAsInteger(ASubAccountID);
        table.FieldByName(fPeriod).SetValue(DateKey(APeriod));
        table.FieldByName(fTransNum).SetAsInteger(ATransNum);
        FOnPostTrans(table);
        // Checked after the callback, because that is where the type gets its value: the lines
        // above set just the four key fields. An empty type or one outside 1 to 20 raises before
        // the change function returns.
        const TDbField type = table.FieldByName(fType);
        if (type.IsNull() || type.AsInteger() < 1 || type.AsInteger() > 20)
            throw EInvalidTransaction(QStringLiteral("Invalid transaction type"));
    });
    // Optional, and called after PostChange has returned, unlike the post callback, which is
    // required and works on the row while it is still being changed.
    if (FAfterPostTrans)
        FAfterPostTrans(table);
}

void TTrans_D::Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                      int16_t ATransNum)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum))
        throw ETransactionNotFound(QStringLiteral("Record not found - updating transaction"));
    TMvTable& table = DB_Table();
    table.Edit();
    // The key fields are not rewritten and the type range is not checked here; what changes is up
    // to the callback.
    table.PostChange([&] { FOnPostTrans(table); });
    if (FAfterPostTrans)
        FAfterPostTrans(table);
}

void TTrans_D::Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                      int16_t ATransNum, TAccountType AAcctType)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum))
        throw ETransactionNotFound(QStringLiteral("Record not found - deleting transaction"));
    // Transactions of other account types have no payment applications to undo and go with a
    // single delete.
    if (AAcctType != atOpenItemCreditSale && AAcctType != atOpenItemCreditPurchase) {
        DB_Table().Delete();
        return;
    }
    // The dictionary's references take the applications made from a payment with it; those made
    // to an invoice or refund go here, and their payments become unapplied again, in the
    // delete's own transaction.
    TDbTransaction transaction(*DB_Table().Database());
    // Read while the cursor is still on the transaction, since the service needs to know the type
    // and the row is about to be left.
    const auto type = TTransEntryType(Int(DB_Table(), fType));
    TApplyPaymentSvc().DeleteInvoiceOrRefund(AAcctType, AAccountID, ASubAccountID, APeriod,
                                             ATransNum, type);
    // The service works on related rows in between, so the row is looked up again instead of
    // trusting the cursor; otherwise the delete could hit another transaction.
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum))
        throw ETransactionNotFound(QStringLiteral("Record not found - deleting transaction"));
    DB_Table().Delete();
    // Reached only when both the applications and the row are gone. An exception before this point
    // leaves the block without committing.
    transaction.Commit();
}

void TTrans_D::UnclearToEnd(int16_t AAccountID, int16_t ASubAccountID, TDateTime AFromPeriod)
{
    // KEY3 does not contain the period cleared, so emptying that field leaves the row in its place
    // and Next goes on correctly. On KEY1 or KEY2 the edited row would move within the index
    // during the walk.
    ChangeKeyUsed(KEY3);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({AAccountID, ASubAccountID, DateKey(AFromPeriod)});
    for (; !table.Eof(); table.Next()) {
        if (Int(table, fAccount) != AAccountID || Int(table, fSubAccount) != ASubAccountID ||
            DateField(table, fPeriod) < AFromPeriod)
            break;
        table.Edit();
        table.PostChange([&] { table.FieldByName(fPeriodCleared).Clear(); });
    }
}

bool TTrans_D::SetGSTStatus(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                            int16_t ATransNum, TGSTStatus AStatus)
{
    // A missing transaction is reported by false here, where Update and Delete raise. The post and
    // after-post callbacks are not involved.
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum))
        return false;
    TMvTable& table = DB_Table();
    table.Edit();
    table.FieldByName(QStringLiteral("GST Status")).SetAsInteger(AStatus);
    table.Post();
    return true;
}

void TTrans_D::OITrading_GetAllClearedAndPaidToPeriod(int16_t AAccountId, int16_t ASubAccountId,
                                                      TDateTime ANewStartDate,
                                                      const std::function<void(TDbQuery&)>& aOnRow)
{
    TMvQuery& q = DB_Query();
    // A payment made before the date to an invoice from it on, or an invoice before the date
    // paid from it on, keeps the transaction.
    q.SetSQL(QStringLiteral(
        "SELECT t.\"ID\", t.\"Account ID\", t.\"SubAccount ID\", t.\"Period\", t.\"Trans Num\", "
        "t.\"Description\", t.\"Amount\", t.\"Type\", t.\"Date\", t.\"Period Cleared\", "
        "t.\"GST Status\", t.\"Source\" FROM \"Transact\" t WHERE t.\"Account ID\" = :ACCOUNTID "
        "AND t.\"SubAccount ID\" = :SUBACCOUNTID AND t.\"Period\" < :NEWSTARTDATE AND "
        "t.\"Closed\" = :closed AND NOT EXISTS (SELECT 1 FROM \"TransPayments\" p WHERE "
        "p.\"Account ID\" = t.\"Account ID\" AND p.\"SubAccount ID\" = t.\"SubAccount ID\" AND "
        "p.\"Period\" = t.\"Period\" AND p.\"Trans Num\" = t.\"Trans Num\" AND p.\"ToPeriod\" >= "
        ":NEWSTARTDATE) AND NOT EXISTS (SELECT 1 FROM \"TransPayments\" p WHERE "
        "p.\"Account ID\" = t.\"Account ID\" AND p.\"SubAccount ID\" = t.\"SubAccount ID\" AND "
        "p.\"ToPeriod\" = t.\"Period\" AND p.\"ToTransNum\" = t.\"Trans Num\" AND p.\"Period\" >= "
        ":NEWSTARTDATE) ORDER BY t.\"Period\", t.\"Trans Num\""));
    q.ParamByName(QStringLiteral("ACCOUNTID")).Value = int(AAccountId);
    q.ParamByName(QStringLiteral("SUBACCOUNTID")).Value = int(ASubAccountId);
    // The name occurs three times in the statement and is given its value once.
    q.ParamByName(QStringLiteral("NEWSTARTDATE")).Value = ANewStartDate.ToDateTime();
    q.ParamByName(QStringLiteral("closed")).Value = true;
    // The query belongs to the access object and is used again, so it is closed and its text
    // emptied on both ways out, also when the callback raises; the exception then continues to the
    // caller.
    const auto finish = [&q] {
        q.Close();
        q.SetSQL(QString());
    };
    try {
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            aOnRow(q);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}
