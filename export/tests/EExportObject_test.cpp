/*
 * Runs writers built on the export base over test ledgers and compares their lines, the transfer
 * file and the error file with what the books should give. A writer calls Setup, then Run with a
 * body that calls Walk; Walk calls back for the dissections that pass the selection of accounts,
 * months and enterprises, and the getters answer for the current one. The abort flag and the
 * server's fetch size outlive a writer, so they are put back after use. The last tests cover the
 * reference and invoice-only helpers without a database.
 */
#include "export/EExportObject.h"

#include "accounting/PDissectD.h"
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.Globals.h"
#include "export/EMapP.h"
#include "export/tests/ExportTestSupport.h"
#include "testing/ledger/QvLedgerFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

namespace {

TDateTime Day(int year, int month, int day)
{
    return TDateTime::EncodeDate(year, month, day);
}

QDateTime At(TDateTime value)
{
    return value.ToDateTime();
}

TFormatSettings Locale()
{
    // This format shows in the warning's 30/07/2024; the dates in the written lines read 05/07/24
    // and do not follow it.
    TFormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("d/MM/yyyy");
    return fs;
}

// Period is the month a transaction is assigned to and Date the day it bears. The two may differ,
// and the walk selects by Period.
struct TEntry
{
    int Account;
    TDateTime Period;
    TDateTime Date;
    int Type;
    QString Reference;
    QString Description;
    int GSTStatus = 0;
};

// One dissection of a transaction. A zero in Category, SubCategory or Ent stands for none.
struct TPart
{
    int Category;
    int SubCategory;
    int Ent;
    double Amount;
    QString Comment;
};

// Records what the base hands a writer: one line per dissection with the getters' answers.
class TRecordingWriter : public TSol6ExportObject
{
public:
    using TSol6ExportObject::TSol6ExportObject;

    bool Execute(const QString& path, const QStringList& codes, const TMapList& map,
                 const QStringList& ents, const std::vector<TDateTime>& periods,
                 IExportProgress* meter)
    {
        // Carries the walk's result out of Run's body. It stays false after an abort, and the
        // trailer is written even then; an exception from Write skips the trailer.
        bool completed = false;
        Setup(path, codes, map, ents, periods, meter);
        Run([&] {
            TransferFile().WriteLn(QStringLiteral("header"));
            completed = Walk([&] { Write(); });
            TransferFile().WriteLn(QStringLiteral("trailer"));
        });
        return completed;
    }

    QStringList Lines;

private:
    void Write()
    {
        const QString account = Transaction().FieldByName(QStringLiteral("Account ID")).AsString();
        // A rate id of -1 means that the dissection has no GST link. The amount is asked for only
        // with a link, because it comes from the control dissection.
        const int32_t rateId = GetGSTRateID();
        // Rate 3 is looked up for every line, linked or not, so the last column tells the rate in
        // force in the transaction's period.
        const auto rate = FindGstRate(3);
        const QString line =
            QStringList{FormattedDate(TransDate()),
                        GetNumericReference(
                            Transaction().FieldByName(QStringLiteral("Reference")).AsString(),
                            QStringLiteral("900000")),
                        GetDescription(),
                        GetBankCode(account),
                        GetBankName(int16_t(account.toInt())),
                        GetBankAccountNumber(account),
                        GetAccountCode(),
                        GetAccountName(),
                        GetQuantity(),
                        QString::number(GetCategoryType()),
                        QString::number(rateId),
                        QString::number(GetGSTRate()),
                        QString::number(GetGSTClaimable()),
                        rateId >= 0 ? GetGSTAmount(false) : QString(),
                        rate ? QString::number(rate->GstRateRate) : QStringLiteral("none")}
                .join(u'|');
        // The same text is kept in memory and in the file, so a test can compare the two.
        Lines << line;
        TransferFile().WriteLn(line);
    }
};

// Plays a user who aborts at the first progress step. The recorded steps show how far the walk
// went on afterwards.
class TAbortingMeter : public IExportProgress
{
public:
    void Show() override { ++Shown; }
    void SetPercent(int aPercent) override
    {
        Percents << aPercent;
        SetExportAborted(true);
    }
    int Shown = 0;
    QList<int> Percents;
};

class ExportObjectTest : public SchemaBooksTest
{
protected:
    void SetUp() override
    {
        SchemaBooksTest::SetUp();
        if (IsSkipped())
            return;
        // An abort left over from another test would end this one's walks early.
        SetExportAborted(false);
        BuildBooks();
    }
    void TearDown() override
    {
        SchemaBooksTest::TearDown();
        SetExportAborted(false);
    }

    int Add(const QString& table, const QVariantMap& values, const QString& id = QString())
    {
        // The result matters where the caller names an id column; the calls without one ignore it.
        return InsertRow(*FDb, table, values, id).toInt();
    }

    int AddTransaction(const TEntry& e, const QList<TPart>& parts)
    {
        // Transactions go in through the ledger's own table classes, and NewTransNum gives the
        // number for the account and period. The number is returned so that a GST link can name
        // it.
        TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"),
                       TReadWrite::rwReadWrite, FDb.get());
        TDissect_D dissect(QStringLiteral("Dissect.nx1"), QStringLiteral("KEY1"),
                           TReadWrite::rwReadWrite, FDb.get());
        trans.TableOpen();
        dissect.TableOpen();
        // The handler fills in the remaining fields while Insert makes the row, so it has to be
        // set before that call.
        trans.SetOnPostTrans([&](TDbTable& t) {
            t.SetFieldValue(QStringLiteral("Date"), At(e.Date));
            t.SetFieldValue(QStringLiteral("Type"), e.Type);
            t.SetFieldValue(QStringLiteral("Reference"), e.Reference);
            t.SetFieldValue(QStringLiteral("Description"), e.Description);
            t.SetFieldValue(QStringLiteral("GST Status"), e.GSTStatus);
        });
        const int16_t number = trans.NewTransNum(int16_t(e.Account), 0, e.Period);
        trans.Insert(int16_t(e.Account), 0, e.Period, number);
        int16_t count = 0;
        for (const TPart& part : parts) {
            // Set anew for each part, because the handler holds a reference to the part of the
            // current turn. Dissect counts run from 1.
            dissect.SetOnPostDissect([&](TDbTable& d, int16_t) {
                d.SetFieldValue(QStringLiteral("Category ID"), part.Category);
                d.SetFieldValue(QStringLiteral("SubCategory ID"), part.SubCategory);
                d.SetFieldValue(QStringLiteral("Ent ID"), part.Ent);
                d.SetFieldValue(QStringLiteral("Amount"), part.Amount);
                d.SetFieldValue(QStringLiteral("Comment"), part.Comment);
            });
            dissect.Insert(int16_t(e.Account), 0, e.Period, number, ++count);
        }
        return number;
    }

    // The GST link of a dissection to its control dissection.
    void AddGST(int account, TDateTime period, int transNum, int count, int rateId, int gstTransNum)
    {
        // GetGSTRate and GetGSTClaimable answer with the 15 and 100 stored here. GST Trans Num
        // names the control transaction; tests that pass 99 make a link to one that does not
        // exist.
        Add(QStringLiteral("DissGST"), {{"Account ID", account},
                                        {"SubAccount ID", 0},
                                        {"Period", At(period)},
                                        {"Trans Num", transNum},
                                        {"Dissect Count", count},
                                        {"Rate", 15.0},
                                        {"GST Claimable", 100.0},
                                        {"GST Account ID", FGstAccount},
                                        {"GST Period", At(period)},
                                        {"GST Trans Num", gstTransNum},
                                        {"GST Rate ID", rateId}});
    }

    // Builds a small ledger whose entries cover the walk's rules: selection, mapping, GST links,
    // quantities and dates. The expected lines below follow from these values, so a change here
    // changes them too.
    void BuildBooks()
    {
        auto account = [&](int code, int type, const QString& name, const QString& number) {
            return Add(QStringLiteral("Accounts"),
                       {{"Account Code", code},
                        {"Account Type", type},
                        {"Account Name", name},
                        {"Account Number", number}},
                       QStringLiteral("Account ID"));
        };
        FCheque = account(1, int(atBank), QStringLiteral("Farm Cheque"), QStringLiteral("06-0101"));
        FSavings = account(2, int(atBank), QStringLiteral("Savings"), QStringLiteral("06-0202"));
        FGstAccount = account(3, int(atGSTControl), QStringLiteral("GST Control"), QString());
        FStock = account(4, int(atLivestock), QStringLiteral("Cattle"), QString());
        // One tonne is 1000 of the base unit, so the stored quantity of 500 is written as 500 /
        // 1000 = .5.
        const int tonnes = Add(QStringLiteral("MeasUnit"),
                               {{"Measurement Type ID", 11},
                                {"Description", "Tonne"},
                                {"Abbrev", "t"},
                                {"Factor", 1000.0}},
                               QStringLiteral("Measurement Units ID"));
        FSteers =
            Add(QStringLiteral("Accsub"),
                {{"Account ID", FStock}, {"Name", "Steers"}, {"Measurement Units ID", tonnes}},
                QStringLiteral("SubAccount ID"));
        FRevenue = Add(QStringLiteral("Category"), {{"Category Code", 901}, {"Category Type", 0}},
                       QStringLiteral("Category ID"));
        FExpense = Add(QStringLiteral("Category"), {{"Category Code", 902}, {"Category Type", 1}},
                       QStringLiteral("Category ID"));
        // The enterprise codes repeat the category codes 901 and 902. The selection goes by Ent
        // ID, not by these codes.
        FBeef = Add(QStringLiteral("Enterpri"), {{"Ent Code", 901}, {"Ent Name", "Beef"}},
                    QStringLiteral("Ent ID"));
        FWheat = Add(QStringLiteral("Enterpri"), {{"Ent Code", 902}, {"Ent Name", "Wheat"}},
                     QStringLiteral("Ent ID"));
        // New Zealand's rates, and the rate before 1989.
        TGSTRatePercent_D rates(TReadWrite::rwReadWrite, FDb.get());
        rates.CreateDefaultRatePercentages(64);
        // Gives rate 3 an earlier step, 10 from October 1986, ahead of the 12.5 and 15 that the
        // defaults bring.
        Add(QStringLiteral("GSTRatePercent"),
            {{"RateID", 3}, {"Period", At(Day(1986, 10, 1))}, {"Rate", 10.0}});

        // Sub-category 11 is exported under account code 4100 and 21 under 5200. Sub-categories 99
        // and 0 have no item, so their dissections come out as *99* and *0*.
        FMap.AddItem(11, 901, "901", "1", "Wool", "Sales - Wool", "4100", 0);
        FMap.AddItem(21, 902, "902", "1", "Fuel", "Costs - Fuel", "5200", 1);

        // Entered out of key order: the savings account's transaction comes first.
        AddTransaction({FSavings, Day(2024, 7, 1), Day(2024, 7, 3), 11, "1", "Interest"},
                       {{FRevenue, 11, 0, 5, "Jul"}});
        // Entered before the sale, because the sale's GST link needs this transaction's number.
        const int gstNum = AddTransaction(
            {FGstAccount, Day(2024, 7, 1), Day(2024, 7, 5), 11, "", "GST"}, {{0, 0, 0, 15, ""}});
        // The blanks around the reference are dropped on export. The first dissection is mapped
        // and gets a GST link, the second has neither. Description and comment are joined, as in
        // Wool sale - Fleece.
        FSale = AddTransaction(
            {FCheque, Day(2024, 7, 1), Day(2024, 7, 5), 11, " 123 ", "Wool sale", 1},
            {{FRevenue, 11, FBeef, 115, "Fleece"}, {FRevenue, 99, 0, 50, "Skirtings"}});
        AddGST(FCheque, Day(2024, 7, 1), FSale, 1, 3, gstNum);
        // Dated 30 July but assigned to August, which brings the date warning. 12A is not a
        // number, so 900000 replaces it, and with no description the comment stands alone.
        AddTransaction({FCheque, Day(2024, 8, 1), Day(2024, 7, 30), 1, "12A", ""},
                       {{FExpense, 21, FWheat, 80, "Diesel"}});
        // Ties the quantity of livestock to the first dissection of the August payment just
        // entered, which is number 1 in its month.
        Add(QStringLiteral("PhyTrans"), {{"Account ID", FStock},
                                         {"SubAccount ID", FSteers},
                                         {"Quantity", 500.0},
                                         {"Link Account ID", FCheque},
                                         {"Link SubAccount ID", 0},
                                         {"Link Period", At(Day(2024, 8, 1))},
                                         {"Link Trans Num", 1},
                                         {"Link Dissect Count", 1}});
        // Dated in a selected month but assigned to a month that is not selected.
        AddTransaction({FCheque, Day(2024, 9, 1), Day(2024, 8, 15), 1, "7", "Late"},
                       {{FExpense, 21, FWheat, 10, "x"}});
        // An enterprise that is not selected.
        AddTransaction({FCheque, Day(2024, 7, 1), Day(2024, 7, 9), 1, "8", "Other"},
                       {{FExpense, 21, 77, 10, "y"}});
    }

    QStringList Codes() const
    {
        // Savings is left out, so its interest does not appear unless a test passes codes of its
        // own.
        return {QStringLiteral("%1;1000:Farm Cheque").arg(FCheque),
                QStringLiteral("%1;1001:GST Control").arg(FGstAccount)};
    }

    QString Path() const { return QvTest::TempPath(QStringLiteral("out/SOL_6.TFR")); }

    // On the server: connections to the books' database besides the test's own, and (inTransaction)
    // of those the ones in a transaction. A closed connection's server process ends a moment later:
    // with settled, the count is taken once no more end.
    int OtherConnections(bool inTransaction = false, bool settled = false)
    {
        // The connection that asks is taken out by its process id, so the test's own is not
        // counted.
        const auto count = [&] {
            QSqlQuery q = FDb->Execute(
                QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                               "current_database() AND pid <> pg_backend_pid()") +
                (inTransaction ? QStringLiteral(" AND xact_start IS NOT NULL") : QString()));
            return q.next() ? q.value(0).toInt() : -1;
        };
        int others = count();
        // Polls every 50 milliseconds up to 100 times, so a connection that stays open is reported
        // after about five seconds.
        for (int i = 0; settled && others > 0 && i < 100; ++i) {
            QThread::msleep(50);
            others = count();
        }
        return others;
    }

    QStringList FileLines(const QString& path)
    {
        const QByteArray data = QvTest::ReadFile(path);
        QStringList lines = QString::fromLatin1(data).split(QStringLiteral("\r\n"));
        // Lines end with CR LF, so the split leaves an empty piece after the last one. A last line
        // without its ending would be cut off here.
        lines.removeLast();
        return lines;
    }

    int FCheque = 0, FSavings = 0, FGstAccount = 0, FStock = 0, FSteers = 0;
    int FRevenue = 0, FExpense = 0, FBeef = 0, FWheat = 0, FSale = 0;
    TMapList FMap;
    // Relies on Beef and Wheat, the first rows of their table, having the ids 1 and 2. The 0 lets
    // in dissections without an enterprise, and 77 is not in the list.
    const QStringList FEnts{QStringLiteral("0"), QString::number(1), QString::number(2)};
    const std::vector<TDateTime> FMonths{Day(2024, 7, 1), Day(2024, 8, 1)};
};

TEST_P(ExportObjectTest, WalksTheSelectedDissectionsInEntryOrderWithTheirFields)
{
    TRecordingWriter writer(*FDb, Locale());
    const QStringList ents{QString::number(FBeef), QString::number(FWheat), QStringLiteral("0")};
    EXPECT_TRUE(writer.Execute(Path(), Codes(), FMap, ents, FMonths, nullptr));

    const QString warning =
        QStringLiteral("Date Warning- \"Diesel\": User has allocated the date of 30/07/2024 to "
                       "this transaction for ") +
        PeriodMonthsText(1, false, Day(2024, 8, 1));
    // The fields are date, reference, description, bank code, name and number, account code and
    // name, quantity, category type, rate id, rate, claimable, GST amount and the rate found for
    // id 3. The control transaction comes ahead of the sale because it was entered first, although
    // its account was created after Farm Cheque.
    const QStringList expected{
        // The GST control transaction: selected account, no enterprise, no GST link.
        "05/07/24||GST - |1001|GST Control||*0*|||0|-1|0|100||15",
        "05/07/24|123|Wool sale - Fleece|1000|Farm Cheque|06-0101|4100|Wool||0|3|15|100|15.00|15",
        "05/07/24|123|Wool sale - Skirtings|1000|Farm Cheque|06-0101|*99*|||0|-1|0|100||15",
        "30/07/24|900000|Diesel|1000|Farm Cheque|06-0101|5200|Fuel|.5|1|-1|0|100||15"};
    EXPECT_EQ(expected, writer.Lines);
    EXPECT_EQ(QStringList{"header"} + expected + QStringList{"trailer"}, FileLines(Path()));
    // A date outside the assigned month is reported but does not hold the dissection back: Diesel
    // is in the transfer file as well.
    EXPECT_EQ(QStringList{warning}, FileLines(ErrorFileName(Path())));
}

TEST_P(ExportObjectTest, FindsTheNewZealandRateInForceForTheTransactionsPeriod)
{
    struct TCase
    {
        TDateTime Period;
        const char* Rate;
    };
    // Before the first rate, the earliest one stands.
    const TCase cases[] = {{Day(1985, 1, 1), "10"},   {Day(1987, 5, 1), "10"},
                           {Day(1989, 7, 1), "12.5"}, {Day(2010, 9, 1), "12.5"},
                           {Day(2010, 10, 1), "15"},  {Day(2011, 3, 1), "15"}};
    std::vector<TDateTime> months;
    // The months lie on both sides of a change: September 2010 still has 12.5 and October 2010 has
    // 15.
    for (const TCase& c : cases) {
        AddTransaction({FSavings, c.Period, c.Period, 11, "", "Rate"}, {{FRevenue, 11, 0, 1, ""}});
        months.push_back(c.Period);
    }
    TRecordingWriter writer(*FDb, Locale());
    // Savings is selected here, but its interest of July 2024 stays out because that month is not
    // in the list. The lines therefore pair up with the cases by position.
    writer.Execute(Path(), {QStringLiteral("%1;2000:Savings").arg(FSavings)}, FMap, FEnts, months,
                   nullptr);
    // Has to stop the test on a mismatch, since the loop below takes a line for every case.
    ASSERT_EQ(std::size(cases), size_t(writer.Lines.size()));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].Rate, writer.Lines[int(i)].section(u'|', -1)) << i;
}

TEST_P(ExportObjectTest, AnAbortEndsTheWalkAndKeepsTheTransferFile)
{
    TRecordingWriter writer(*FDb, Locale());
    TAbortingMeter meter;
    // The user aborts while the first transaction's step lets messages run; the walk stops
    // when it has finished the next one.
    EXPECT_FALSE(writer.Execute(Path(), Codes(), FMap, FEnts, FMonths, &meter));
    EXPECT_EQ(1, meter.Shown);
    EXPECT_EQ(QList<int>{17}, meter.Percents);
    const QString gstLine = "05/07/24||GST - |1001|GST Control||*0*|||0|-1|0|100||15";
    EXPECT_EQ(QStringList{gstLine}, writer.Lines);
    // Header, the one line written and trailer are all there: an abort finishes the file in the
    // normal way, where a failure removes it.
    EXPECT_EQ((QStringList{"header", gstLine, "trailer"}), FileLines(Path()));
    EXPECT_TRUE(QFile::exists(ErrorFileName(Path())));
}

// A walk that ends before its last row, by the user's abort or a writer's failure, leaves
// nothing open on the connection: its next walk reads the whole ledger again. Fetches of two rows
// leave rows unread on the server when the walk ends.
TEST_P(ExportObjectTest, AWalkEndedEarlyLeavesNothingOpenForTheNext)
{
    struct TFetchSize
    {
        // The setter returns the former size and the destructor puts it back, even when an ASSERT
        // leaves the test early.
        int Kept = TExportObject::SetServerWalkFetchSize(2);
        ~TFetchSize() { TExportObject::SetServerWalkFetchSize(Kept); }
    } fetchSize;
    const auto openCursors = [this] {
        // The pg_cursors view belongs to the server, so the embedded engine is counted as having
        // no cursor open.
        if (FDb->Dialect().Embedded())
            return 0;
        QSqlQuery count = FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM pg_cursors"));
        return count.next() ? count.value(0).toInt() : -1;
    };
    TRecordingWriter first(*FDb, Locale());
    // A full run first, to have the lines that the walk after the abort must repeat.
    ASSERT_TRUE(first.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr));
    ASSERT_GT(first.Lines.size(), 1);

    TRecordingWriter aborted(*FDb, Locale());
    TAbortingMeter meter;
    EXPECT_FALSE(aborted.Execute(Path(), Codes(), FMap, FEnts, FMonths, &meter));
    // Takes back the abort that the meter raised, so the next walk starts without it.
    SetExportAborted(false);
    EXPECT_EQ(0, openCursors());
    if (Remote()) {
        EXPECT_EQ(0, OtherConnections(false, true));
    }
    TRecordingWriter again(*FDb, Locale());
    EXPECT_TRUE(again.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr));
    EXPECT_EQ(first.Lines, again.Lines);

    const int num = AddTransaction({FCheque, Day(2024, 8, 1), Day(2024, 8, 2), 1, "9", "Seed"},
                                   {{FExpense, 21, 0, 23, "Oats"}});
    // No GST transaction has the number 99, so asking for the GST amount throws in the middle of
    // the walk.
    AddGST(FCheque, Day(2024, 8, 1), num, 1, 3, 99);
    TRecordingWriter failed(*FDb, Locale());
    EXPECT_THROW(failed.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr), EQvException);
    EXPECT_EQ(0, openCursors());
    if (Remote()) {
        EXPECT_EQ(0, OtherConnections(false, true));
    }
}

// On the server the walk reads the ledger on a connection of its own: the writer's connection,
// on which its look-ups run, holds no cursor and no transaction while the rows come, and the
// walk's connection is gone when it ends. A few statements fetch the rows, however many there
// are beyond a fetch: fetches of four rows cost one statement each, the look-ups none per row.
TEST_P(ExportObjectTest, TheServerWalkReadsOnAConnectionOfItsOwnInFewStatements)
{
    if (!Remote())
        GTEST_SKIP() << "the embedded engine streams the walk on its one connection";
    struct TFetchSize
    {
        int Kept = TExportObject::SetServerWalkFetchSize(4);
        ~TFetchSize() { TExportObject::SetServerWalkFetchSize(Kept); }
    } fetchSize;
    // Forty rows at four to a fetch take at least ten fetches, and a statement run for every row
    // would stand out in the counts.
    for (int i = 0; i < 40; ++i)
        AddTransaction({FCheque, Day(2024, 8, 1), Day(2024, 8, 3), 1, "5", "Feed"},
                       {{FExpense, 21, 0, 1.0 + i, "Hay"}});
    class TWatchingWriter : public TRecordingWriter
    {
    public:
        TWatchingWriter(TDbDatabase& aDb, std::function<int()> aWalkConnections)
            : TRecordingWriter(aDb, Locale())
            , FDb(aDb)
            , FWalkConnections(std::move(aWalkConnections))
        {}
        bool IsRecordOk() override
        {
            // Looks once, at the first row, while the walk is still open. The two queries made
            // here run on the writer's connection, which is why 2 is taken off its statement count
            // later.
            if (Checks++ == 0) {
                WriterInTransaction = FDb.InTransaction();
                QSqlQuery cursors = FDb.Execute(QStringLiteral("SELECT COUNT(*) FROM pg_cursors"));
                WriterCursors = cursors.next() ? cursors.value(0).toInt() : -1;
                WalkConnections = FWalkConnections();
            }
            return TRecordingWriter::IsRecordOk();
        }
        // The probe has to ask on the very connection the writer uses, so it keeps a reference to
        // it.
        TDbDatabase& FDb;
        std::function<int()> FWalkConnections;
        int Checks = 0;
        // These starting values would fail the expectations below, so a probe that never ran
        // cannot pass for a good result.
        bool WriterInTransaction = true;
        int WriterCursors = -1;
        int WalkConnections = -1;
    };
    // Counts the other connections that are inside a transaction; the walk's is the one expected.
    TWatchingWriter writer(*FDb, [this] { return OtherConnections(true); });
    const qint64 before = FDb->StatementsRun();
    ASSERT_TRUE(writer.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr));
    const qint64 ownStatements = FDb->StatementsRun() - before - 2 /* the checks' own */;
    QVariantList values;
    // The walk's own statement, wrapped in a count, tells how many rows there are to fetch. Lines
    // holds what reached Write, which need not be every row.
    const QString walk = writer.WalkStatement(Codes(), values);
    QSqlQuery all = FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM (%1) w").arg(walk), values);
    ASSERT_TRUE(all.next());
    const int rows = all.value(0).toInt();
    ASSERT_GT(rows, 40);
    EXPECT_EQ(40, writer.Lines.filter(QStringLiteral("|Feed - Hay|")).size());
    EXPECT_FALSE(writer.WriterInTransaction);
    EXPECT_EQ(0, writer.WriterCursors);
    EXPECT_EQ(1, writer.WalkConnections);
    EXPECT_EQ(0, OtherConnections(false, true));
    // Its transaction and cursor, a fetch per four rows and one more when they come out even,
    // the end.
    EXPECT_EQ(2 + (rows / 4 + 1) + 1, writer.WalkStatementsRun());
    // The look-ups of the few accounts, sub-accounts and units, each read once.
    EXPECT_LT(ownStatements, 20);
}

// A walk inside a transaction of the writer's connection reads what that transaction wrote,
// which no other connection sees yet.
TEST_P(ExportObjectTest, AWalkInsideATransactionReadsWhatItWrote)
{
    // Run before the transaction begins, to have the number of lines without the new entry.
    TRecordingWriter before(*FDb, Locale());
    ASSERT_TRUE(before.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr));
    // Stays open during the walk. Reading on a second connection, as the server walk does outside
    // a transaction, would miss the entry.
    TDbTransaction transaction(*FDb);
    AddTransaction({FCheque, Day(2024, 8, 1), Day(2024, 8, 3), 1, "5", "Feed"},
                   {{FExpense, 21, 0, 12, "Hay"}});
    TRecordingWriter writer(*FDb, Locale());
    ASSERT_TRUE(writer.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr));
    ASSERT_EQ(before.Lines.size() + 1, writer.Lines.size());
    // The new entry was made last, so it comes last in the order of entry.
    EXPECT_TRUE(writer.Lines.last().startsWith(QStringLiteral("03/08/24|5|Feed - Hay|")))
        << writer.Lines.last().toStdString();
}

TEST_P(ExportObjectTest, AMissingGSTControlDissectionLeavesNoTransferFile)
{
    const int num = AddTransaction({FCheque, Day(2024, 8, 1), Day(2024, 8, 2), 1, "9", "Seed"},
                                   {{FExpense, 21, 0, 23, "Oats"}});
    AddGST(FCheque, Day(2024, 8, 1), num, 1, 3, 99);
    // A file from an earlier run is put in place, so its absence afterwards shows that the failed
    // run left neither its own file nor the old one.
    QvTest::WriteFile(Path(), "an older run's file\r\n");
    TRecordingWriter writer(*FDb, Locale());
    try {
        writer.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr);
        FAIL() << "the run went through";
    } catch (const EQvException& e) {
        EXPECT_EQ(MissingGSTControlMessage, e.Message());
    }
    EXPECT_FALSE(QFile::exists(Path()));
    // The date warning written before the failure stays.
    EXPECT_EQ(1, FileLines(ErrorFileName(Path())).size());
}

TEST_P(ExportObjectTest, WithoutTheGSTLinkTableNoDissectionHasARate)
{
    // Without the table the Fleece line's 3|15|100|15.00 becomes -1|0|100 and an empty amount. The
    // claimable figure falls back to 100, and the rate in force is still found, since it comes
    // from another table.
    FDb->DeleteTable(QStringLiteral("DissGST"));
    TRecordingWriter writer(*FDb, Locale());
    writer.Execute(Path(), Codes(), FMap, FEnts, FMonths, nullptr);
    ASSERT_EQ(4, writer.Lines.size());
    EXPECT_EQ("05/07/24|123|Wool sale - Fleece|1000|Farm Cheque|06-0101|4100|Wool||0|-1|0|100||15",
              writer.Lines[1]);
}

QV_ON_EACH_ENGINE(ExportObjectTest);

// Counts the dissections handed over and adds up their GST.
class TGstTotalWriter : public TSol6ExportObject
{
public:
    using TSol6ExportObject::TSol6ExportObject;

    void Execute(const QString& path, const QStringList& codes, const TMapList& map,
                 const QStringList& ents, const std::vector<TDateTime>& periods)
    {
        Setup(path, codes, map, ents, periods, nullptr);
        Run([&] {
            Walk([&] {
                ++Count;
                // GST is added up where rate 3 is linked. Reading the amount needs the control
                // dissection, so a missing one throws from here and ends the run.
                if (GetGSTRateID() == 3)
                    Gst += GetGSTAmount_Double();
            });
        });
    }
    int Count = 0;
    double Gst = 0;
};

// Uses the shared ledger fixture with its full year of books in place of the small ledger above.
class ExportLedgerFixtureTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        SetExportAborted(false);
        F = BuildLedgerFixture(*FDb, QCoreApplication::applicationDirPath() + "/../app/Template");
        // Twelve months from the fixture's first, with BrokenPeriod among them.
        for (int m = 0; m < 12; ++m)
            Months.push_back(LedgerFixtureFirstMonth().IncMonth(m));
        Codes = {QStringLiteral("%1;1000:Farm Cheque").arg(F.Cheque)};
        Ents = {QStringLiteral("0"), QString::number(F.Beef), QString::number(F.Sheep)};
    }
    void TearDown() override
    {
        // The template folders are not part of the test's database, so they are cleared for the
        // next test.
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
    }

    TLedgerFixture F;
    std::vector<TDateTime> Months;
    QStringList Codes;
    QStringList Ents;
    TMapList Map;
};

TEST_P(ExportLedgerFixtureTest, TheYearExportsWithItsDateWarningAndStopsAtTheMissingControlRow)
{
    const QString path = QvTest::TempPath(QStringLiteral("year/SOL_6.TFR"));
    // Leaves out the month whose control row is missing, so that the first run can reach its end.
    std::vector<TDateTime> months;
    for (const TDateTime month : Months)
        if (month != F.BrokenPeriod)
            months.push_back(month);
    TGstTotalWriter writer(*FDb, Locale());
    // Four lines in each of eleven months and one receipt make 11 * 4 + 1 = 45.
    writer.Execute(path, Codes, Map, Ents, months);
    // Eleven months of a sale and a payment of two lines each, and the late receipt.
    EXPECT_EQ(45, writer.Count);
    EXPECT_LT(writer.Gst, 0) << "control dissections hold minus the GST";
    const QStringList warnings = QString::fromLatin1(QvTest::ReadFile(ErrorFileName(path)))
                                     .split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(1, warnings.size());
    EXPECT_TRUE(
        warnings[0].startsWith("Date Warning- \"Late wool cheque - Crutchings\": User has "
                               "allocated the date of 29/04/2010 to this transaction for "));
    EXPECT_TRUE(QFile::exists(path));

    // Writes to the same path with the broken month included, so the first run's file is there at
    // the start and must be gone after the failure.
    TGstTotalWriter whole(*FDb, Locale());
    EXPECT_THROW(whole.Execute(path, Codes, Map, Ents, Months), EQvException);
    EXPECT_FALSE(QFile::exists(path));
}

QV_ON_EACH_ENGINE(ExportLedgerFixtureTest);

TEST(ExportObjectReference, KeepsDigitsOnly)
{
    struct TCase
    {
        const char* Text;
        const char* ErrorResult;
        const char* Result;
    };
    // Blanks around digits are cut off. Text that is not all digits gives the error result, except
    // that Return gives back the text itself. Blank text gives an empty string, not the error
    // result.
    const TCase cases[] = {{" 123 ", "900000", "123"},
                           {"12A", "900000", "900000"},
                           {"12A", "Return", "12A"},
                           {"  ", "900000", ""}};
    for (const TCase& c : cases)
        EXPECT_EQ(c.Result, TExportObject::GetNumericReference(c.Text, c.ErrorResult)) << c.Text;
}

TEST(InvoiceOnlyList, AsksOncePerAccountAndNotesARefusal)
{
    TMessagesScope scope;
    TTransferTextFile errors;
    const QString path = QvTest::TempPath(QStringLiteral("SOL_6.Err"));
    errors.Open(path, TTransferTextFile::TMode::Direct);
    TInvoiceOnlyList list;
    // The first answer refuses Cheque's transactions; the other two take Card's transactions but
    // without their GST.
    scope.Messages->Answers = {false, true, false};
    EXPECT_FALSE(list.IncludeInvoiceOnly(1, QStringLiteral("Cheque"), errors));
    EXPECT_FALSE(list.IncludeInvoiceOnly(1, QStringLiteral("Cheque"), errors));
    bool includeGST = true;
    EXPECT_TRUE(list.IncludeInvoiceOnlyGST(2, QStringLiteral("Card"), includeGST, errors));
    EXPECT_FALSE(includeGST);
    includeGST = true;
    EXPECT_TRUE(list.IncludeInvoiceOnlyGST(2, QStringLiteral("Card"), includeGST, errors));
    EXPECT_TRUE(includeGST);
    // Closed before its content is compared, so that nothing is still waiting to be written.
    errors.Close();
    // Four calls lead to three questions, one for Cheque and two for Card, because the repeated
    // calls use the answers already given.
    ASSERT_EQ(3, scope.Messages->Asked.size());
    EXPECT_EQ("Account \"Cheque\"\nhas GST tracking only for producing sales documents.\n\n"
              "Transfer file entries from this account will not\ninclude GST information.\n\n"
              "Include these transactions from \"Cheque\"?",
              scope.Messages->Asked[0]);
    EXPECT_EQ("Include GST information for \n\"Card\"?", scope.Messages->Asked[2]);
    // Cheque's refusal leaves one warning although the list was called twice for it; leaving out
    // Card's GST leaves none.
    EXPECT_EQ("Warning! \"Cheque\" account transactions not included\r\n", QvTest::ReadFile(path));
}

} // namespace
