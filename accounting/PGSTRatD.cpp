/*
 * Stores the GST rates and their dated percentages, and does the arithmetic that splits amounts
 * into GST and the rest. TGSTRate_D holds the rates and passes percentage questions to the
 * TGSTRatePercent_D it owns, which picks the row in force on a day. The country code chooses the
 * default rows, with 61 and 64 supported. One TGSTRate_D is shared by the process, for one dataset
 * at a time, so its cursor is shared as well: a lookup by ID moves it for every user.
 */
#include "accounting/PGSTRatD.h"

#include "accounting/PSharedInstanceP.h"

#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.h"
#include "core/options/QvOptionsIntf.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <cmath>

namespace {

const QString RateTable = QStringLiteral("GSTRate");
const QString PercentTable = QStringLiteral("GSTRatePercent");
const QString RateKey = QStringLiteral("KEY1");
// Keyed by rate ID and then by start of period. UpdateRatePercentage searches with both parts, and
// GSTRateFromList depends on this order.
const QString PercentKey = QStringLiteral("keyIDPeriod");
const QString RateID = QStringLiteral("GST Rate ID");
const QString DefaultRate = QStringLiteral("Default Rate");

// Marked as not returning, so that DefaultPercentages can end with this call and needs no return
// value after it.
[[noreturn]] void RaiseCountryNotSet()
{
    throw EQvException(QStringLiteral("Country must be set"));
}

// Rows that start on the day count from its first moment, so the end of the day is the bound.
QDateTime EndOfDay(TDateTime aDate)
{
    return QDateTime(aDate.ToDate(), QTime(23, 59, 59, 999));
}

// A percentage has a start but no end: it holds until a later row with the same rate ID begins.
struct TPercentRow
{
    int16_t RateID;
    QDate From;
    double Rate;
};

// The lists are static, so the returned reference stays valid after the call. The rate IDs must
// match those that CreateDefaultRates adds, or a rate would have no percentage. New Zealand's rate
// 3 has two rows, 12.5 from 1 July 1989 and 15 from 1 October 2010.
const QList<TPercentRow>& DefaultPercentages(uint16_t aCountry)
{
    static const QDate auStart(2000, 7, 1);
    static const QDate nzStart(1989, 7, 1);
    static const QList<TPercentRow> au = {{1, auStart, 10}, {11, auStart, 10}, {31, auStart, 10},
                                          {4, auStart, 0},  {5, auStart, 0},   {14, auStart, 0},
                                          {15, auStart, 0}, {24, auStart, 0},  {99, auStart, 0}};
    static const QList<TPercentRow> nz = {{1, nzStart, 0},    {2, nzStart, 0},
                                          {4, nzStart, 0},    {5, nzStart, 0},
                                          {3, nzStart, 12.5}, {3, QDate(2010, 10, 1), 15}};
    if (aCountry == 61)
        return au;
    if (aCountry == 64)
        return nz;
    RaiseCountryNotSet();
}

double RoundForPlaces(bool ATwoPlaces, double aValue)
{
    return RoundDecimal(aValue, ATwoPlaces ? 2 : 4);
}

} // namespace

TGSTRatePercent_D::TGSTRatePercent_D(TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TMvDataAccess(ADatabase, PercentTable, PercentKey, AReadWrite)
{}

// Replaces the whole table, including percentages that were edited. The rows are chosen before the
// delete, so an unsupported country raises with the table untouched, and the transaction keeps the
// delete and the insert together.
void TGSTRatePercent_D::CreateDefaultRatePercentages(uint16_t aCountry)
{
    const QList<TPercentRow>& rows = DefaultPercentages(aCountry);
    TDbDatabase& db = *daDataTable->Database();
    TDbTransaction transaction(db);
    TDbQuery q(&db);
    q.SetSQL(QStringLiteral("DELETE FROM \"GSTRatePercent\""));
    q.ExecSQL();
    QStringList values;
    // Each row gets its own numbered parameters, such as (:id0, :from0, :rate0), so one INSERT
    // statement carries them all. The numbering must agree with the loop that sets the values.
    for (int i = 0; i < rows.size(); ++i)
        values << QStringLiteral("(:id%1, :from%1, :rate%1)").arg(i);
    q.SetSQL(QStringLiteral("INSERT INTO \"GSTRatePercent\" (\"RateID\", \"Period\", \"Rate\") "
                            "VALUES ") +
             values.join(QStringLiteral(", ")));
    for (int i = 0; i < rows.size(); ++i) {
        q.ParamByName(QStringLiteral("id%1").arg(i)).Value = int(rows[i].RateID);
        q.ParamByName(QStringLiteral("from%1").arg(i)).Value = QDateTime(rows[i].From, QTime(0, 0));
        q.ParamByName(QStringLiteral("rate%1").arg(i)).Value = rows[i].Rate;
    }
    q.ExecSQL();
    transaction.Commit();
    // The queries changed the rows behind the open table, so it has to read them again. A closed
    // table does so when it is opened.
    if (daDataTable->Active())
        daDataTable->Refresh();
}

// Takes the latest row that starts on or before the given day. For New Zealand's rate 3 that is
// 12.5 on 30 September 2010 and 15 from the next day on, while a day before 1 July 1989 has no row
// and leaves Found unset. The search uses its own query, so the table's cursor does not move.
TGSTRatePercent_D::TInForce TGSTRatePercent_D::RowInForce(int16_t aGSTRateID, TDateTime aDate)
{
    TDbQuery q(daDataTable->Database());
    q.SetSQL(QStringLiteral("SELECT \"Rate\", \"Period\" FROM \"GSTRatePercent\" "
                            "WHERE \"RateID\" = :id AND \"Period\" <= :day "
                            "ORDER BY \"Period\" DESC LIMIT 1"));
    q.ParamByName(QStringLiteral("id")).Value = int(aGSTRateID);
    q.ParamByName(QStringLiteral("day")).Value = EndOfDay(aDate);
    q.Open();
    TInForce result;
    if (!q.Eof()) {
        result.Rate = q.Fields(0).AsFloat();
        result.Period = TDateTime::FromDateTime(q.Fields(1).AsDateTime());
        result.Found = true;
    }
    return result;
}

double TGSTRatePercent_D::GSTRate(int16_t aGSTRateID, TDateTime aDate)
{
    return RowInForce(aGSTRateID, aDate).Rate;
}

TDateTime TGSTRatePercent_D::GSTRatePeriod(int16_t aGSTRateID, TDateTime aDate)
{
    return RowInForce(aGSTRateID, aDate).Period;
}

// Changes the row in force on aPeriod and adds no new one, so the new percentage applies from that
// row's own start. With the New Zealand defaults, updating rate 3 for a day in 2015 rewrites the
// row of 1 October 2010.
void TGSTRatePercent_D::UpdateRatePercentage(int16_t aGSTRateID, TDateTime aPeriod, double aNewRate)
{
    const TInForce row = RowInForce(aGSTRateID, aPeriod);
    if (!row.Found)
        throw EQvException(QStringLiteral("No GST rate %1 in force on %2")
                               .arg(aGSTRateID)
                               .arg(aPeriod.ToDate().toString(Qt::ISODate)));
    if (!daDataTable->Active())
        daDataTable->Open();
    ChangeKeyUsed(PercentKey);
    // The key holds the start of the row, which is seldom the date passed in, so the search uses
    // the period found by RowInForce.
    if (!daDataTable->FindKey({int(aGSTRateID), row.Period.ToDateTime()}))
        throw EQvException(QStringLiteral("No GST rate %1 in force on %2")
                               .arg(aGSTRateID)
                               .arg(aPeriod.ToDate().toString(Qt::ISODate)));
    daDataTable->Edit();
    try {
        daDataTable->FieldByName(QStringLiteral("Rate")).SetAsFloat(aNewRate);
        daDataTable->Post();
    } catch (...) {
        // Cancelling takes the table out of its editing state before the error goes on to the
        // caller.
        daDataTable->Cancel();
        throw;
    }
}

// Walks the rows by rate ID and period in either direction. The index that was in use before is
// restored at the end, also when the callback raises, so other users of the table keep their
// order.
void TGSTRatePercent_D::GetAll(TFromFirstOrLast ADirection, const TOnGetDBRecord& ACallBack)
{
    const QString previous = daDataTable->IndexName();
    ChangeKeyUsed(PercentKey);
    if (!daDataTable->Active())
        daDataTable->Open();
    try {
        if (ADirection == flFromFirst)
            for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
                ACallBack(*daDataTable);
        else
            for (daDataTable->Last(); !daDataTable->Bof(); daDataTable->Prior())
                ACallBack(*daDataTable);
    } catch (...) {
        ChangeKeyUsed(previous);
        throw;
    }
    ChangeKeyUsed(previous);
}

// Gives the percentage in force from a list in memory, which suits many lookups in a row. The
// table is read on the first call.
double TGSTRatePercent_D::GSTRateFromList(int16_t aGSTRateID, TDateTime aDate)
{
    if (!FRatesList) {
        QList<TGstItem> items;
        // Reading from the last row backwards puts the later periods of a rate first, which the
        // search below depends on.
        GetAll(flFromLast, [&items](TDbTable& t) {
            items.append(
                {t.FieldByName(QStringLiteral("RateID")).AsInteger(),
                 t.FieldByName(QStringLiteral("Rate")).AsFloat(),
                 TDateTime::FromDateTime(t.FieldByName(QStringLiteral("Period")).AsDateTime())});
        });
        // Assigned only after the whole walk has succeeded, so a failed read leaves no partial
        // list and the next call tries again.
        FRatesList = items;
    }
    const double endOfDay = TDateTime::FromDateTime(EndOfDay(aDate));
    // The first match is the latest period that has begun. For rate 3 on a day in 2005 the row of
    // 2010 comes first but starts too late, so the row of 1989 gives 12.5.
    for (const TGstItem& item : *FRatesList)
        if (item.FGSTRateID == aGSTRateID && item.FGSTPeriodStart <= endOfDay)
            return item.FGSTRate;
    return 0;
}

namespace {

const QString OptionSection = QStringLiteral("TransactionEntry");
const QString OptionName = QStringLiteral("GSTInclusive");

// The options service may not be registered, and then null is returned. Both callers test for it
// and go on without loading or saving the setting.
std::shared_ptr<IQvOptions> Options()
{
    return ServiceLocator().HasService<IQvOptions>() ? ServiceLocator().GetService<IQvOptions>()
                                                     : nullptr;
}

} // namespace

TGSTRate_D::TGSTRate_D(TReadWrite AReadWrite, TDbDatabase* ADatabase, uint16_t aCountryCode)
    : TDataAccess(RateTable, RateKey, AReadWrite, ADatabase)
    , fCountryCode(aCountryCode)
    , fGSTRatePercent_D(std::make_unique<TGSTRatePercent_D>(AReadWrite, ADatabase))
{
    if (const auto options = Options())
        options->LoadSingleBoolean(OptionSection, TOptionType::otUserRoamingDataSpecific,
                                   OptionName, FAmountInclusive, QStringLiteral("True"));
}

// The inclusive setting is saved here, when the shared table is freed. A destructor must not let
// an exception out, as that would end the program, so a failed save is only logged.
TGSTRate_D::~TGSTRate_D()
{
    try {
        if (const auto options = Options())
            options->SaveSingleBoolean(OptionSection, TOptionType::otUserRoamingDataSpecific,
                                       OptionName, FAmountInclusive);
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QString::fromUtf8(e.what()), plError);
    }
}

void TGSTRate_D::TableOpen()
{
    // A table that is already open skips the clean-up below, which runs only when the table goes
    // from closed to open.
    if (daDataTable->Active()) {
        TDataAccess::TableOpen();
        return;
    }
    TDataAccess::TableOpen();
    // New Zealand has no adjustment or capital rates; a dataset that holds them loses them.
    if (ReadWrite() == TReadWrite::rwReadWrite && fCountryCode == 64)
        for (int id : {31, 41, 6})
            if (FindKey(RateKey, {id}))
                daDataTable->Delete();
}

void TGSTRate_D::TableClose()
{
    TDataAccess::TableClose();
}

// New rows start without the default mark, and SetDefaultRateID sets it afterwards. If a field or
// the post fails, the append is cancelled so that the table does not stay in its editing state.
void TGSTRate_D::AddRate(int16_t aID, const QString& aCode, const QString& aDesc,
                         TGSTRateType aType, const QString& aLongDesc)
{
    TDbTable& t = *daDataTable;
    t.Append();
    try {
        t.FieldByName(RateID).SetAsInteger(aID);
        t.FieldByName(QStringLiteral("GST Rate Code")).SetAsString(aCode);
        t.FieldByName(QStringLiteral("GST Rate Description")).SetAsString(aDesc);
        t.FieldByName(QStringLiteral("GST Rate Type")).SetAsInteger(aType);
        t.FieldByName(DefaultRate).SetAsBoolean(false);
        if (!aLongDesc.isEmpty())
            t.FieldByName(QStringLiteral("LongDescription")).SetAsString(aLongDesc);
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

// Throws away the existing rates, adds those of the country and then rebuilds the percentages to
// match. SetDefaultRateID raises for an ID it cannot find, so in both countries it comes after the
// row it marks has been added.
void TGSTRate_D::CreateDefaultRates(uint16_t ACountryCode)
{
    if (!daDataTable->Active())
        daDataTable->Open();
    {
        TDbQuery q(daDataTable->Database());
        q.SetSQL(QStringLiteral("DELETE FROM \"GSTRate\""));
        q.ExecSQL();
        // The delete went through a query, so the open table is re-read before rows are added to
        // it.
        daDataTable->Refresh();
    }
    if (ACountryCode == 61) {
        AddRate(1, QStringLiteral("1"), QStringLiteral("Taxable"), grtBoth);
        AddRate(4, QStringLiteral("2"), QStringLiteral("GST Free"), grtBoth);
        AddRate(5, QStringLiteral("3"), QStringLiteral("Input Taxed"), grtBoth);
        AddRate(11, QStringLiteral("4"), QStringLiteral("Capital: Taxable"), grtExpense);
        AddRate(14, QStringLiteral("5"), QStringLiteral("Capital: GST Free"), grtExpense);
        AddRate(15, QStringLiteral("6"), QStringLiteral("Capital: for Input Taxed"), grtExpense);
        AddRate(24, QStringLiteral("7"), QStringLiteral("GST Free Export"), grtIncome);
        CheckAdjustmentCodes(ACountryCode);
        SetDefaultRateID(1);
        AddRate(NotApplicableRateID, QStringLiteral("0"), QStringLiteral("Not applicable"), grtBoth,
                QStringLiteral("Not applicable (including Wages & Personal)"));
    } else if (ACountryCode == 64) {
        AddRate(1, QStringLiteral("E"), QStringLiteral("GST Exempt"), grtBoth);
        AddRate(2, QStringLiteral("Z"), QStringLiteral("Zero Rated"), grtBoth);
        AddRate(3, QStringLiteral("1"), QStringLiteral("Standard"), grtBoth);
        AddRate(4, QStringLiteral("2"), QStringLiteral("User 2"), grtBoth);
        AddRate(5, QStringLiteral("3"), QStringLiteral("User 3"), grtBoth);
        SetDefaultRateID(3);
    } else {
        RaiseCountryNotSet();
    }
    fGSTRatePercent_D->CreateDefaultRatePercentages(ACountryCode);
}

// Adds the adjustment rate for Australia if it is missing. Looking for it first lets this run
// every time the GST service is made without creating a second row. New Zealand has no such rate
// and returns at once; another country raises.
void TGSTRate_D::CheckAdjustmentCodes(uint16_t ACountryCode)
{
    if (ACountryCode == 64)
        return;
    if (ACountryCode != 61)
        RaiseCountryNotSet();
    if (!FindKey(RateKey, {31}))
        AddRate(31, QStringLiteral("A"), QStringLiteral("Adjust: Prior Taxable"), grtBoth);
}

// Uses a query and so leaves the shared cursor where it is. Returns 0 when no rate is marked, and
// the lowest ID if more than one is.
int16_t TGSTRate_D::DefaultRateID()
{
    TDbQuery q(daDataTable->Database());
    q.SetSQL(QStringLiteral("SELECT \"GST Rate ID\" FROM \"GSTRate\" WHERE \"Default Rate\" = "
                            ":yes ORDER BY \"GST Rate ID\" LIMIT 1"));
    q.ParamByName(QStringLiteral("yes")).Value = true;
    q.Open();
    return q.Eof() ? 0 : int16_t(q.Fields(0).AsInteger());
}

// Clears the mark on the other rates and sets it on this one, all in one transaction, so there is
// no committed state with two defaults. Going from rate 1 to rate 4 writes just those two rows.
// The check at the top also cancels any range, so the loop sees the whole table.
void TGSTRate_D::SetDefaultRateID(int16_t aValue)
{
    if (!ValidGSTRateID(aValue))
        throw EQvException(QStringLiteral("Invalid GST rate ID %1").arg(aValue));
    TDbDatabase& db = *daDataTable->Database();
    TDbTransaction transaction(db);
    TDbTable& t = *daDataTable;
    try {
        for (t.First(); !t.Eof(); t.Next()) {
            const bool shouldBe = t.FieldByName(RateID).AsInteger() == aValue;
            if (t.FieldByName(DefaultRate).AsBoolean() == shouldBe)
                continue;
            t.Edit();
            t.FieldByName(DefaultRate).SetAsBoolean(shouldBe);
            t.Post();
        }
    } catch (...) {
        if (t.State() != TDbDataSetState::dsBrowse)
            t.Cancel();
        throw;
    }
    transaction.Commit();
}

// Passes the default rate's row to the callback and stops there, leaving the cursor on it. The
// callback is not called when no rate is marked.
void TGSTRate_D::GetDefault()
{
    if (!FOnGetGSTRate)
        return;
    for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
        if (daDataTable->FieldByName(DefaultRate).AsBoolean()) {
            FOnGetGSTRate(*daDataTable);
            return;
        }
}

// Calls back with the table itself, standing on the current rate, so the callback must not move
// its cursor. The previous index is restored on both ways out.
void TGSTRate_D::GetAll(TFromFirstOrLast ADirection, TGSTRateType ARatesToGet,
                        const TOnGetDBRecord& ACallBack, const QString& aIndexName)
{
    const QString previous = daDataTable->IndexName();
    ChangeKeyUsed(aIndexName);
    const auto visit = [&] {
        const auto type =
            TGSTRateType(daDataTable->FieldByName(QStringLiteral("GST Rate Type")).AsInteger());
        // Asking for grtBoth gives every rate; asking for one type also gives the rates that serve
        // both. With the Australian defaults, grtIncome gives rate 24 and the shared ones but not
        // the capital rates 11, 14 and 15.
        if (ARatesToGet == grtBoth || type == ARatesToGet || type == grtBoth)
            ACallBack(*daDataTable);
    };
    try {
        if (ADirection == flFromFirst)
            for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
                visit();
        else
            for (daDataTable->Last(); !daDataTable->Bof(); daDataTable->Prior())
                visit();
    } catch (...) {
        ChangeKeyUsed(previous);
        throw;
    }
    ChangeKeyUsed(previous);
}

// The not-applicable rate has no GST by definition, so it is answered without a lookup.
double TGSTRate_D::GSTRateForID(int16_t aGSTRateID, TDateTime aPeriod)
{
    if (aGSTRateID == NotApplicableRateID)
        return 0;
    return fGSTRatePercent_D->GSTRate(aGSTRateID, aPeriod);
}

// Also leaves the table on the row it finds, which TGST::RateField uses to read fields. A range
// left on the table could hide the rate, so it is cancelled first.
bool TGSTRate_D::ValidGSTRateID(int16_t aGSTRateID)
{
    CancelRange();
    return FindKey(RateKey, {int(aGSTRateID)});
}

TDateTime TGSTRate_D::GSTRatePeriodForID(int16_t aGSTRateID, TDateTime aDate)
{
    return fGSTRatePercent_D->GSTRatePeriod(aGSTRateID, aDate);
}

void TGSTRate_D::EditRatePercentage(int16_t aGSTRateID, TDateTime aPeriod, double aNewRate)
{
    fGSTRatePercent_D->UpdateRatePercentage(aGSTRateID, aPeriod, aNewRate);
}

// Gives the number by which an inclusive amount is divided to get its GST: a rate of 10 gives 11,
// and 110 / 11 is 10. A zero rate gives 1, which avoids a division by zero.
double GSTRateDivisor(double ARate)
{
    return ARate == 0 ? 1 : 100 / ARate + 1;
}

// Expresses the GST part of an inclusive amount as ARate / (100 + ARate) in lowest terms. Both
// parts are scaled by ten until the rate is whole: 12.5 becomes 125 over 1125, and dividing by 125
// gives 1/9. A zero rate gives 0/1.
void GSTRateFraction(double ARate, int32_t& ANumerator, int32_t& ADenominator)
{
    double rate = ARate;
    double whole = 100 + ARate;
    // Stops after six decimals, so a rate that never becomes whole still ends the loop, and the
    // denominator for a rate near 12 stays around 112 million, within int32_t.
    for (int i = 0; i < 6 && rate != std::trunc(rate); ++i) {
        rate *= 10;
        whole *= 10;
    }
    const auto n = int32_t(std::trunc(rate));
    const auto d = int32_t(std::trunc(whole));
    const int32_t divisor = Gcd(n, d);
    if (divisor == 0)
        return;
    ANumerator = n / divisor;
    ADenominator = d / divisor;
}

// Takes the GST out of an inclusive amount without rounding: 110 at a rate of 10 gives 110 * 100 /
// 110 = 100.
double GSTExclusiveAmount(double ARate, double AAmount)
{
    return AAmount * 100 / (ARate + 100);
}

// Gives the rounded GST inside an inclusive amount. For 100 at a rate of 15 the divisor is 7.6667,
// so the result is 13.04 with two places and 13.0435 with four. A rate near zero returns 0 before
// it can be divided by.
double GSTComponentOfInclusive(bool ATwoPlaces, double ARate, double AAmount)
{
    if (IsNearZero(ARate))
        return 0;
    return RoundForPlaces(ATwoPlaces, AAmount / (100 / ARate + 1));
}

double PercentOfAmount(bool ATwoPlaces, double ARate, double AAmount)
{
    if (IsNearZero(ARate - 100))
        return AAmount;
    return RoundForPlaces(ATwoPlaces, ARate / 100 * AAmount);
}

namespace {
TSharedInstance<TGSTRate_D> gRateTable;
} // namespace

// Gives out the shared table, or logs an error and returns null while it serves another database.
// The country code counts only for the call that creates the table.
TGSTRate_D* AcquireGSTRateTable(TDbDatabase* aDatabase, uint16_t aCountryCode)
{
    if (const TGSTRate_D* current = gRateTable.Current();
        current && current->DB_Table().Database() != aDatabase) {
        TQvSystemLog::WriteLog(QStringLiteral("The GST rate table is in use on another dataset"),
                               plError);
        return nullptr;
    }
    return gRateTable.Acquire([&] {
        return std::make_unique<TGSTRate_D>(TReadWrite::rwReadWrite, aDatabase, aCountryCode);
    });
}

// To be called once for each successful acquire and not after one that returned null, as the TGST
// destructor does.
void ReleaseGSTRateTable()
{
    gRateTable.Release();
}
