/*
 * Keeps two tables of statement dates: one per account and trading terms, the other per
 * sub-account with the terms stored in each row. A row marks the date a statement starts; its end
 * is not stored but worked out as the day before the next row. The latest row is the current
 * statement, and the row before it is the last aged one. Most methods select an index, narrow the
 * table to one owner with RangeOf, move the cursor and read the row it stands on. The cursor is
 * shared by the methods of an object, so each range is cancelled when its method ends.
 */
#include "accounting/trading/PStmtPeriodD.h"

#include "accounting/PTransD.h"
#include "core/base/MvDate.h"
#include "core/base/PExceptX.h"
#include "core/options/MvFormatSettings.h"
#include "datasets/Qv.Globals.h"

#include <QDir>

namespace {

// The same index name orders the two tables differently. Key1 runs by account, terms and period in
// the master table, but by sub-account, period and terms in the sub-account table. Key2 is used on
// the sub-account table alone and starts with period, then terms. Key values must be passed in
// that order.
const QString Key1 = QStringLiteral("Key1");
const QString Key2 = QStringLiteral("Key2");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fPeriod = QStringLiteral("Period");
const QString fTerms = QStringLiteral("Trading Terms");

// Date values count in days, so subtracting 1 moves back one calendar day and leaves any time of
// day as it was.
TDateTime DayBefore(TDateTime aDate)
{
    return TDateTime(aDate.Value() - 1);
}

TDateTime DayAfter(TDateTime aDate)
{
    return TDateTime(aDate.Value() + 1);
}

// Both flags are set together only when the table, or the range in force, has no rows; on a table
// with rows at most one of them is set.
bool Empty(TDbTable& aTable)
{
    return aTable.Eof() && aTable.Bof();
}

TTradingTermsType Terms(TDbTable& aTable)
{
    const int terms = aTable.FieldByName(fTerms).AsInteger();
    // A stored number outside the known terms reads as tttNone, so an invalid enum value never
    // reaches the callers.
    return terms >= tttNone && terms <= ttt30days ? TTradingTermsType(terms) : tttNone;
}

// Cancels the range of a table-access object when it leaves the scope.
class TRangeScope
{
public:
    explicit TRangeScope(TMvDataAccess& aAccess)
        : fAccess(aAccess)
    {}
    ~TRangeScope() { fAccess.CancelRange(); }
    TRangeScope(const TRangeScope&) = delete;
    TRangeScope& operator=(const TRangeScope&) = delete;

private:
    TMvDataAccess& fAccess;
};

// The last row of the range and the one before it: the current date and the last aged one.
TDateTime LastAgedInRange(TDbTable& aTable, TTradingTermsType* aTerms = nullptr)
{
    // With statements on 1 May and 1 June, Last stands on 1 June and Prior on 1 May, which is
    // returned. With 1 May alone, Prior runs into the start of the range and the result is a zero
    // date. In both cases without an aged statement aTerms is left untouched.
    aTable.Last();
    if (Empty(aTable))
        return {};
    aTable.Prior();
    if (aTable.Bof())
        return {};
    if (aTerms)
        *aTerms = Terms(aTable);
    return DateField(aTable, fPeriod);
}

// The caller must set a range first, since this empties whatever the table currently shows. Delete
// brings the following row under the cursor, so the loop has no Next; adding one would skip every
// second row.
void DeleteAll(TDbTable& aTable)
{
    aTable.First();
    while (!Empty(aTable) && !aTable.Eof())
        aTable.Delete();
}

// Deletes the range's last row; the date of the new last row, 0 when none is left.
TDateTime DeleteLast(TDbTable& aTable)
{
    aTable.Last();
    if (Empty(aTable))
        return {};
    aTable.Delete();
    aTable.Last();
    return Empty(aTable) ? TDateTime() : DateField(aTable, fPeriod);
}

} // namespace

QString ShortDateText(TDateTime aValue)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aValue.ToDateTime(), fs);
}

QString DateTimeText(TDateTime aValue)
{
    // A value with no time part is shown as a date alone, without a midnight time after it.
    if (aValue.TimeOf().Value() == 0)
        return ShortDateText(aValue);
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return ShortDateText(aValue) + QLatin1Char(' ') +
           MvFormatSettings::FormatDateTime(fs.LongTimeFormat, aValue.ToDateTime(), fs);
}

std::unique_ptr<TMasterStmtPeriod_D>
TMasterStmtPeriod_D::CreateNewIDAccess(const QString& FileDirectory, TReadWrite AReadWrite,
                                       TDbDatabase* aDatabase)
{
    return std::make_unique<TMasterStmtPeriod_D>(
        QDir(FileDirectory).filePath(QStringLiteral("AccMstr.nx1")), Key1, AReadWrite, aDatabase);
}

// A zero ALast means no upper limit. Otherwise the range ends at ALast inclusive, so its last row
// is the latest statement on or before that date. Callers pair this with a TRangeScope, because a
// range left in force would hide other accounts' rows from later searches.
void TMasterStmtPeriod_D::RangeOf(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                  TDateTime ALast)
{
    ChangeKeyUsed(Key1);
    if (ALast.Value() == 0)
        SetRange({AAccountID, int(ATradingTerms)}, {AAccountID, int(ATradingTerms)});
    else
        SetRange({AAccountID, int(ATradingTerms)},
                 {AAccountID, int(ATradingTerms), DateKey(ALast)});
}

void TMasterStmtPeriod_D::AddPeriod(int16_t AAccountID, TDateTime ANewPeriod,
                                    TTradingTermsType ATradingTerms)
{
    TMvTable& table = DB_Table();
    table.Append();
    table.PostChange([&] {
        table.FieldByName(fAccount).SetAsInteger(AAccountID);
        table.FieldByName(fTerms).SetAsInteger(ATradingTerms);
        table.FieldByName(fPeriod).SetValue(DateKey(ANewPeriod));
    });
}

TDateTime TMasterStmtPeriod_D::GetCurrent(int16_t AAccountID, TTradingTermsType ATradingTerms)
{
    // The zero date lifts the upper limit, so the most recent statement of all is found.
    return GetMostRecent(AAccountID, ATradingTerms, {});
}

TDateTime TMasterStmtPeriod_D::GetMostRecent(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                             TDateTime AStmtDate)
{
    RangeOf(AAccountID, ATradingTerms, AStmtDate);
    TRangeScope scope(*this);
    TMvTable& table = DB_Table();
    table.Last();
    return Empty(table) ? TDateTime() : DateField(table, fPeriod);
}

TDateTime TMasterStmtPeriod_D::GetLastAged(int16_t AAccountID, TTradingTermsType ATradingTerms)
{
    RangeOf(AAccountID, ATradingTerms);
    TRangeScope scope(*this);
    return LastAgedInRange(DB_Table());
}

void TMasterStmtPeriod_D::DeleteCurrent(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                        TDateTime& VNewCurrent)
{
    RangeOf(AAccountID, ATradingTerms);
    TRangeScope scope(*this);
    VNewCurrent = DeleteLast(DB_Table());
}

TDateTime TMasterStmtPeriod_D::GetClosingStmtDate(int16_t AAccountID,
                                                  TTradingTermsType ATradingTerms,
                                                  TDateTime AStmtDate)
{
    // Starting one day later steps over the statement's own row. With statements on 1 May and 1
    // June, asking for 1 May searches from 2 May, finds 1 June and gives 31 May; searching from 1
    // May would find the row itself and give 30 April. A date between statements, such as 15 May,
    // needs no step.
    const TDateTime from =
        PeriodExists(AAccountID, ATradingTerms, AStmtDate) ? DayAfter(AStmtDate) : AStmtDate;
    ChangeKeyUsed(Key1);
    TMvTable& table = DB_Table();
    table.FindNearest({AAccountID, int(ATradingTerms), DateKey(from)});
    // FindNearest is not confined to a range and may land on another account or other terms. Then
    // no later statement exists and AStmtDate comes back unchanged.
    if (!Empty(table) && !table.Eof() && table.FieldByName(fAccount).AsInteger() == AAccountID &&
        table.FieldByName(fTerms).AsInteger() == ATradingTerms)
        return DayBefore(DateField(table, fPeriod));
    return AStmtDate;
}

bool TMasterStmtPeriod_D::PeriodExists(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                       TDateTime AStmtDate)
{
    return FindKey(Key1, {AAccountID, int(ATradingTerms), DateKey(AStmtDate)});
}

void TMasterStmtPeriod_D::Iterate(int16_t AAccountID, TTradingTermsType ATradingTerms,
                                  TDateTime AOpenDate, bool AIncludeCurrent,
                                  const TOnIterateAcctDates& AOnIterate)
{
    if (!AOnIterate)
        return;
    // GetCurrent sets and cancels a range of its own, so it has to run before the range below is
    // set.
    const TDateTime current = GetCurrent(AAccountID, ATradingTerms);
    // The dates are copied and the range released before the first callback, so a callback may
    // move this table's cursor without upsetting the walk.
    QList<TDateTime> dates;
    {
        RangeOf(AAccountID, ATradingTerms);
        TRangeScope scope(*this);
        TMvTable& table = DB_Table();
        for (table.First(); !Empty(table) && !table.Eof(); table.Next())
            dates << DateField(table, fPeriod);
    }
    // With AOpenDate 1 April and rows 1 May and 1 June, the callback gets 1 April to 30 April,
    // then 1 May to 31 May. AIncludeCurrent adds 1 June with a zero end date, meaning still open.
    // With no rows, that open period starting at AOpenDate is the only one reported.
    TDateTime start = AOpenDate;
    bool more = true;
    for (const TDateTime date : dates) {
        if (AIncludeCurrent || current > start)
            more = AOnIterate(start, DayBefore(date));
        start = date;
        if (!more)
            return;
    }
    if (AIncludeCurrent)
        AOnIterate(start, TDateTime());
}

void TMasterStmtPeriod_D::Delete(int16_t AAccountID)
{
    ChangeKeyUsed(Key1);
    // The key stops at the account, so the rows for all its trading terms are deleted.
    SetRange({AAccountID}, {AAccountID});
    TRangeScope scope(*this);
    DeleteAll(DB_Table());
}

std::unique_ptr<TStmtPeriod_D> TStmtPeriod_D::CreateNewIDAccess(const QString& FileDirectory,
                                                                TReadWrite AReadWrite,
                                                                TDbDatabase* aDatabase)
{
    return std::make_unique<TStmtPeriod_D>(
        QDir(FileDirectory).filePath(QStringLiteral("AccStmt.nx1")), Key1, AReadWrite, aDatabase);
}

void TStmtPeriod_D::RangeOf(int16_t ASubAcctID, TDateTime ALast)
{
    ChangeKeyUsed(Key1);
    if (ALast.Value() == 0)
        SetRange({ASubAcctID}, {ASubAcctID});
    else
        SetRange({ASubAcctID}, {ASubAcctID, DateKey(ALast)});
}

// Checks that a search or a step has landed on a row of this sub-account. FindNearest and Next can
// run on into the next sub-account's rows or off the end of the table.
bool TStmtPeriod_D::IsSubAcctRow(int16_t ASubAcctID)
{
    TMvTable& table = DB_Table();
    return !Empty(table) && !table.Eof() && !table.Bof() &&
           table.FieldByName(fSubAccount).AsInteger() == ASubAcctID;
}

bool TStmtPeriod_D::NoEntries()
{
    TableOpen();
    // Drops any range so that the count covers the whole table.
    CancelRange();
    const bool none = DB_Table().RecordCount() == 0;
    TableClose();
    return none;
}

// Replaces the opening statement. Both checks come before the delete, so a refused call leaves the
// rows as they were. A sub-account that has not been aged has at most one row, so no statement
// history is lost.
void TStmtPeriod_D::WriteStart(int16_t ASubAcctID, TDateTime AStart,
                               TTradingTermsType ATradingTerms)
{
    if (ATradingTerms == tttNone)
        throw EQvException(QStringLiteral("Invalid trading terms writing statement start"));
    if (HasBeenAged(ASubAcctID))
        throw EQvException(QStringLiteral("Cannot write new start when sub-account has been aged"));
    Delete(ASubAcctID);
    AddPeriod(ASubAcctID, AStart, ATradingTerms);
}

void TStmtPeriod_D::ReadStart(int16_t ASubAcctID, TDateTime& VStart,
                              TTradingTermsType& VTradingTerms)
{
    VStart = TDateTime();
    VTradingTerms = tttNone;
    ChangeKeyUsed(Key1);
    // Key1 orders a sub-account's rows by period, so searching on the sub-account alone lands on
    // its earliest statement.
    DB_Table().FindNearest({ASubAcctID});
    if (!IsSubAcctRow(ASubAcctID))
        return;
    VStart = DateField(DB_Table(), fPeriod);
    VTradingTerms = Terms(DB_Table());
}

void TStmtPeriod_D::AddPeriod(int16_t ASubAcctID, TDateTime ANewPeriod,
                              TTradingTermsType ATradingTerms)
{
    TMvTable& table = DB_Table();
    table.Append();
    table.PostChange([&] {
        table.FieldByName(fSubAccount).SetAsInteger(ASubAcctID);
        table.FieldByName(fPeriod).SetValue(DateKey(ANewPeriod));
        table.FieldByName(fTerms).SetAsInteger(ATradingTerms);
    });
    // Returns to the new row in Key1 order, where the row before it is the statement now being
    // closed. That statement takes on the new terms: adding 1 June with ttt30days also sets the 1
    // May row to ttt30days. Older rows keep theirs, and for a first statement there is nothing to
    // change.
    if (!FindKey(Key1, {ASubAcctID, DateKey(ANewPeriod), int(ATradingTerms)}))
        return;
    table.Prior();
    if (!table.Bof() && IsSubAcctRow(ASubAcctID) && Terms(table) != ATradingTerms) {
        table.Edit();
        table.PostChange([&] { table.FieldByName(fTerms).SetAsInteger(ATradingTerms); });
    }
}

TDateTime TStmtPeriod_D::GetCurrent(int16_t ASubAcctID)
{
    RangeOf(ASubAcctID);
    TRangeScope scope(*this);
    TMvTable& table = DB_Table();
    table.Last();
    return Empty(table) ? TDateTime() : DateField(table, fPeriod);
}

void TStmtPeriod_D::DeleteCurrent(int16_t ASubAcctID, TDateTime& VNewCurrent)
{
    RangeOf(ASubAcctID);
    TRangeScope scope(*this);
    VNewCurrent = DeleteLast(DB_Table());
}

// Aged means that at least two statements exist, the current one and one before it.
bool TStmtPeriod_D::HasBeenAged(int16_t ASubAcctID)
{
    RangeOf(ASubAcctID);
    TRangeScope scope(*this);
    return LastAgedInRange(DB_Table()).Value() != 0;
}

bool TStmtPeriod_D::PeriodExists(int16_t ASubAcctID, TDateTime AStmtDate)
{
    return FindKey(Key1, {ASubAcctID, DateKey(AStmtDate)});
}

bool TStmtPeriod_D::PeriodInRange(int16_t ASubAcctID, TDateTime AFromStmtDate,
                                  TDateTime AToStmtDate)
{
    ChangeKeyUsed(Key1);
    // Finds the first statement on or after AFromStmtDate; if even that one is later than
    // AToStmtDate, none lies between. Both limits are inclusive.
    DB_Table().FindNearest({ASubAcctID, DateKey(AFromStmtDate)});
    return IsSubAcctRow(ASubAcctID) && DateField(DB_Table(), fPeriod) <= AToStmtDate;
}

void TStmtPeriod_D::Read(int16_t ASubAcctID, TDateTime AStmtPeriod,
                         TTradingTermsType& VTradingTerms)
{
    // A successful PeriodExists leaves the cursor on the statement's row, and the terms are read
    // from there. The date must match exactly; no earlier statement is used instead.
    if (!PeriodExists(ASubAcctID, AStmtPeriod))
        throw EBalanceNotFound(QStringLiteral("Statement period not found: Sub A/c ID %1 - %2")
                                   .arg(ASubAcctID)
                                   .arg(DateTimeText(AStmtPeriod)));
    VTradingTerms = Terms(DB_Table());
}

// When no statement is found, VStmtPeriod is zero and VTradingTerms keeps the value the caller
// passed in.
void TStmtPeriod_D::ReadMostRecent(int16_t ASubAcctID, TDateTime AStmtPeriod,
                                   TDateTime& VStmtPeriod, TTradingTermsType& VTradingTerms)
{
    VStmtPeriod = TDateTime();
    RangeOf(ASubAcctID, AStmtPeriod);
    TRangeScope scope(*this);
    TMvTable& table = DB_Table();
    table.Last();
    if (Empty(table))
        return;
    VStmtPeriod = DateField(table, fPeriod);
    VTradingTerms = Terms(table);
}

void TStmtPeriod_D::ReadLastAged(int16_t ASubAcctID, TDateTime& VStmtPeriod,
                                 TTradingTermsType& VTradingTerms)
{
    RangeOf(ASubAcctID);
    TRangeScope scope(*this);
    VStmtPeriod = LastAgedInRange(DB_Table(), &VTradingTerms);
}

bool TStmtPeriod_D::ReadLastInMonth(int16_t ASubAcctID, TDateTime APeriod, TDateTime& VStmtPeriod,
                                    TTradingTermsType& VTradingTerms)
{
    VStmtPeriod = TDateTime();
    // The range has an upper limit only. If the month has no statement, the latest one from an
    // earlier month is returned; the result is false only when there is none up to the month's
    // end.
    RangeOf(ASubAcctID, LastDayOfMonth(APeriod));
    TRangeScope scope(*this);
    TMvTable& table = DB_Table();
    table.Last();
    if (Empty(table))
        return false;
    VStmtPeriod = DateField(table, fPeriod);
    VTradingTerms = Terms(table);
    return true;
}

bool TStmtPeriod_D::ReadFollowing(int16_t ASubAcctID, TDateTime AStmtPeriod, TDateTime& VStmtPeriod,
                                  TTradingTermsType& VTradingTerms)
{
    ChangeKeyUsed(Key1);
    TMvTable& table = DB_Table();
    table.FindNearest({ASubAcctID, DateKey(AStmtPeriod)});
    // FindNearest may stop on the statement dated AStmtPeriod itself, so the loop moves on to the
    // first one strictly later.
    while (IsSubAcctRow(ASubAcctID) && DateField(table, fPeriod) <= AStmtPeriod)
        table.Next();
    if (!IsSubAcctRow(ASubAcctID)) {
        VStmtPeriod = TDateTime();
        VTradingTerms = ttt30days;
        return false;
    }
    VStmtPeriod = DateField(table, fPeriod);
    VTradingTerms = Terms(table);
    return true;
}

TDateTime TStmtPeriod_D::ClosingDate(int16_t ASubAcctID, TDateTime AStmtPeriod)
{
    const TDateTime from =
        PeriodExists(ASubAcctID, AStmtPeriod) ? DayAfter(AStmtPeriod) : AStmtPeriod;
    ChangeKeyUsed(Key1);
    DB_Table().FindNearest({ASubAcctID, DateKey(from)});
    // The day before the next statement, or AStmtPeriod itself while no later statement exists.
    return IsSubAcctRow(ASubAcctID) ? DayBefore(DateField(DB_Table(), fPeriod)) : AStmtPeriod;
}

void TStmtPeriod_D::Iterate(TDateTime AStmtPeriod, TTradingTermsType ATradingTerms,
                            const TOnIterateStmtSubAccts& ACallback)
{
    ChangeKeyUsed(Key2);
    SetRange({DateKey(AStmtPeriod), int(ATradingTerms)},
             {DateKey(AStmtPeriod), int(ATradingTerms)});
    TRangeScope scope(*this);
    // The sub-accounts are gathered before any callback runs, so a callback that moves the cursor
    // cannot disturb the loop over the rows. A callback answering false ends the iteration.
    QList<int16_t> subAccounts;
    TMvTable& table = DB_Table();
    for (table.First(); !Empty(table) && !table.Eof(); table.Next())
        subAccounts << int16_t(table.FieldByName(fSubAccount).AsInteger());
    for (const int16_t subAccount : subAccounts)
        if (!ACallback(uint16_t(subAccount), AStmtPeriod))
            return;
}

void TStmtPeriod_D::IterateForEndingPeriod(TDateTime AStmtEndPeriod,
                                           TTradingTermsType ATradingTerms,
                                           const TOnIterateStmtSubAccts& ACallback)
{
    // A statement ends on a date when the sub-account's next one starts the day after. For 31 May
    // this looks up the rows dated 1 June; a sub-account with rows 1 May and 1 June is reported
    // with 1 May, the start of the ended statement.
    const TDateTime next = DayAfter(AStmtEndPeriod);
    QList<QPair<int16_t, TDateTime>> ended;
    {
        ChangeKeyUsed(Key2);
        // The range is on the date alone, because the terms to match are those of the ended
        // statement. The following row's terms can differ, since AddPeriod may change them later
        // when that row is closed in its turn.
        SetRange({DateKey(next)}, {DateKey(next)});
        TRangeScope scope(*this);
        // A second cursor, in sub-account order, finds the statement before each one.
        TMvTable earlier(DB_Table().Database());
        earlier.SetTableName(DB_Table().TableName());
        earlier.SetIndexName(Key1);
        earlier.SetReadOnly(true);
        earlier.Open();
        TMvTable& table = DB_Table();
        for (table.First(); !Empty(table) && !table.Eof(); table.Next()) {
            const int16_t subAccount = int16_t(table.FieldByName(fSubAccount).AsInteger());
            if (!earlier.FindKey({subAccount, DateKey(next), Terms(table)}))
                continue;
            earlier.Prior();
            // Bof, or another sub-account's row, means that the statement starting on this date is
            // the sub-account's first, so none ended the day before.
            if (!earlier.Bof() && earlier.FieldByName(fSubAccount).AsInteger() == subAccount &&
                Terms(earlier) == ATradingTerms)
                ended.append({subAccount, DateField(earlier, fPeriod)});
        }
    }
    // By now the range and the second cursor are released, so callbacks may use this object
    // freely.
    for (const auto& [subAccount, start] : ended)
        if (!ACallback(uint16_t(subAccount), start))
            return;
}

void TStmtPeriod_D::Delete(int16_t ASubAcctID)
{
    RangeOf(ASubAcctID);
    TRangeScope scope(*this);
    DeleteAll(DB_Table());
}
