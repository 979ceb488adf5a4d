/*
 * Tests the two statement date tables directly, without balances or transactions: one holds dates
 * per account and trading terms, the other per sub-account. A row stores only the start of a
 * statement; its end is derived as the day before the next start, so the latest statement has
 * none. Adding, deleting and searching all rest on that rule, and a zero date stands for "open" or
 * "not found". Each test builds its own dates in 2011 on tables that SetUp creates and opens.
 */
#include "accounting/trading/PStmtPeriodD.h"

#include "core/base/PExceptX.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"

#include <QCoreApplication>

namespace {

TDateTime Day(int aMonth, int aDay)
{
    return TDateTime::EncodeDate(2011, aMonth, aDay);
}

// Creates the two tables from the application's templates, then opens both on the test database.
// They are given fDb's raw pointer; as members of the derived class they are destroyed before it.
class StatementTablesTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip in the base class returns only from its own SetUp, so it has to be tested here
        // too, or the tables would be created without a database.
        if (IsSkipped())
            return;
        const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
        SetSchemaTemplateDir(templates);
        SetDataAccessTemplateDir(templates);
        // The tables must exist before the TableOpen calls below.
        for (const char* table : {"AccMstr", "AccStmt"})
            CreateOrUpgradeNamedTable(*fDb, table, QString(), nullptr);
        fMaster =
            TMasterStmtPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fStmt = TStmtPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fMaster->TableOpen();
        fStmt->TableOpen();
    }
    void TearDown() override
    {
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
        // fMaster is still null when SetUp returned early because of a skip.
        if (fMaster) {
            fMaster->TableClose();
            fStmt->TableClose();
        }
    }

    QString Dates(const QList<QPair<TDateTime, TDateTime>>& aPeriods)
    {
        QStringList text;
        for (const auto& [start, end] : aPeriods)
            text << start.ToDate().toString("d MMM") + "-" +
                        (end.Value() == 0 ? QString("open") : end.ToDate().toString("d MMM"));
        return text.join(", ");
    }

    std::unique_ptr<TMasterStmtPeriod_D> fMaster;
    std::unique_ptr<TStmtPeriod_D> fStmt;
};

// The account table holds the starts that ageing has added, so the walk has to be given the first
// start, 1 February, from outside. Rows with other terms form a series of their own.
TEST_P(StatementTablesTest, AccountPeriodsRunFromTheFirstStartToTheOpenCurrentStatement)
{
    fMaster->AddPeriod(7, Day(3, 10), ttt30days);
    fMaster->AddPeriod(7, Day(4, 10), ttt30days);
    fMaster->AddPeriod(7, Day(6, 1), ttt14days); // other terms stay apart
    struct TCase
    {
        bool IncludeCurrent;
        int StopAfter;
        QString Expected;
    };
    for (const TCase& c :
         {TCase{true, 0, "1 Feb-9 Mar, 10 Mar-9 Apr, 10 Apr-open"},
          TCase{false, 0, "1 Feb-9 Mar, 10 Mar-9 Apr"}, TCase{true, 1, "1 Feb-9 Mar"}}) {
        QList<QPair<TDateTime, TDateTime>> seen;
        // The first period runs from the date given here to 9 March, the day before the first
        // stored start.
        fMaster->Iterate(7, ttt30days, Day(2, 1), c.IncludeCurrent,
                         [&](TDateTime aStart, TDateTime aEnd) {
                             seen.append({aStart, aEnd});
                             // Returning false ends the walk. With StopAfter 1 the list already
                             // has one entry, 1 < 1 is false, and only the first period is seen; 0
                             // means never stop.
                             return c.StopAfter == 0 || seen.size() < c.StopAfter;
                         });
        EXPECT_EQ(c.Expected, Dates(seen)) << c.IncludeCurrent << " " << c.StopAfter;
    }

    // The current statement is the latest start and the last aged one is the start before it. As
    // of 9 April the statement of 10 April has not begun, so the most recent is 10 March.
    EXPECT_EQ(Day(4, 10), fMaster->GetCurrent(7, ttt30days));
    EXPECT_EQ(Day(3, 10), fMaster->GetMostRecent(7, ttt30days, Day(4, 9)));
    EXPECT_EQ(Day(3, 10), fMaster->GetLastAged(7, ttt30days));
    EXPECT_EQ(0.0, fMaster->GetLastAged(7, ttt14days).Value()) << "one date: nothing aged yet";
    // The latest statement has no end yet; an earlier one ends the day before the next.
    EXPECT_EQ(Day(4, 10), fMaster->GetClosingStmtDate(7, ttt30days, Day(4, 10)));
    EXPECT_EQ(Day(4, 9), fMaster->GetClosingStmtDate(7, ttt30days, Day(3, 10)));
    // The date need not be a start: 20 March lies in the statement of 10 March, which ends on 9
    // April.
    EXPECT_EQ(Day(4, 9), fMaster->GetClosingStmtDate(7, ttt30days, Day(3, 20)));

    TDateTime current;
    // Removes the latest start and returns the one that is now latest, zero when none is left. The
    // 14-day row is not touched by this.
    fMaster->DeleteCurrent(7, ttt30days, current);
    EXPECT_EQ(Day(3, 10), current);
    fMaster->DeleteCurrent(7, ttt30days, current);
    EXPECT_EQ(0.0, current.Value());
    fMaster->DeleteCurrent(7, ttt30days, current);
    EXPECT_EQ(0.0, current.Value()) << "nothing left to delete";
    // Removes the account's rows for all terms, including the 14-day one that the deletions above
    // left.
    fMaster->Delete(7);
    EXPECT_FALSE(fMaster->PeriodExists(7, ttt14days, Day(6, 1)));
}

// Adding a statement also rewrites the terms of the one before it. For 21 the January row begins
// with 7 days, becomes 30 when February is added, and keeps 30 when March's 14 days are written to
// February.
TEST_P(StatementTablesTest, ANewStatementCarriesItsTermsBackToThePeriodJustEnded)
{
    struct TCase
    {
        TTradingTermsType Earlier;
        TTradingTermsType Later;
    };
    int16_t subAccount = 20;
    for (const TCase& c : {TCase{ttt30days, ttt14days}, TCase{ttt30days, ttt30days}}) {
        // Each case gets a fresh sub-account, 21 and then 22, so that the rows of one can't serve
        // as the earlier period of the other.
        ++subAccount;
        fStmt->AddPeriod(subAccount, Day(1, 1), ttt7days);
        fStmt->AddPeriod(subAccount, Day(2, 1), c.Earlier);
        fStmt->AddPeriod(subAccount, Day(3, 1), c.Later);
        TTradingTermsType terms = tttNone;
        fStmt->Read(subAccount, Day(2, 1), terms);
        EXPECT_EQ(c.Later, terms);
        fStmt->Read(subAccount, Day(1, 1), terms);
        EXPECT_EQ(c.Earlier, terms) << "only the period just ended changes";
    }
    TTradingTermsType terms = tttNone;
    // Read needs the exact start; 2 February lies inside a statement and still raises.
    EXPECT_THROW(fStmt->Read(21, Day(2, 2), terms), EBalanceNotFound);
}

// Until a second statement exists, a new start replaces the old one even on another date. After
// that the start is fixed, because later statements build on it.
TEST_P(StatementTablesTest, AStartIsRewrittenOnlyUntilTheSubAccountIsAged)
{
    fStmt->WriteStart(5, Day(1, 1), ttt30days);
    fStmt->WriteStart(5, Day(1, 15), ttt14days);
    TDateTime start;
    TTradingTermsType terms = tttNone;
    fStmt->ReadStart(5, start, terms);
    EXPECT_EQ(Day(1, 15), start);
    EXPECT_EQ(ttt14days, terms);
    EXPECT_FALSE(fStmt->HasBeenAged(5));

    fStmt->AddPeriod(5, Day(2, 1), ttt14days);
    EXPECT_TRUE(fStmt->HasBeenAged(5));
    struct TCase
    {
        TTradingTermsType Terms;
        QString Message;
    };
    // The sub-account is already aged in both cases, yet the second reports its terms, so the
    // terms are checked before the ageing.
    for (const TCase& c :
         {TCase{ttt30days, "Cannot write new start when sub-account has been aged"},
          TCase{tttNone, "Invalid trading terms writing statement start"}}) {
        try {
            fStmt->WriteStart(5, Day(1, 1), c.Terms);
            ADD_FAILURE() << "no error for " << c.Message.toStdString();
        } catch (const EQvException& e) {
            EXPECT_EQ(c.Message, e.Message());
        }
    }
    fStmt->ReadStart(5, start, terms);
    EXPECT_EQ(Day(1, 15), start) << "the refused start left the statements alone";
}

// Sub-account 5 has two starts in February, which separates searches by month from searches by
// day. Sub-account 6 shows that rows of another sub-account are not picked up.
TEST_P(StatementTablesTest, SubAccountStatementsAreReadAroundAGivenDate)
{
    fStmt->AddPeriod(5, Day(1, 1), ttt30days);
    fStmt->AddPeriod(5, Day(2, 1), ttt30days);
    fStmt->AddPeriod(5, Day(2, 20), ttt30days);
    fStmt->AddPeriod(6, Day(2, 1), ttt30days);

    TDateTime date;
    TTradingTermsType terms = tttNone;
    // Only the month of the date counts: asked with 1 February, it finds the start on the 20th.
    EXPECT_TRUE(fStmt->ReadLastInMonth(5, Day(2, 1), date, terms));
    EXPECT_EQ(Day(2, 20), date);
    EXPECT_TRUE(fStmt->ReadLastInMonth(5, Day(3, 1), date, terms)) << "earlier months qualify";
    EXPECT_EQ(Day(2, 20), date);
    EXPECT_FALSE(fStmt->ReadLastInMonth(6, Day(1, 1), date, terms));

    // Strictly after the given date: the statement of 1 February is not its own successor, and
    // after the latest one the date comes back as zero.
    EXPECT_TRUE(fStmt->ReadFollowing(5, Day(2, 1), date, terms));
    EXPECT_EQ(Day(2, 20), date);
    EXPECT_FALSE(fStmt->ReadFollowing(5, Day(2, 20), date, terms));
    EXPECT_EQ(0.0, date.Value());
    EXPECT_EQ(ttt30days, terms);

    fStmt->ReadMostRecent(5, Day(2, 10), date, terms);
    EXPECT_EQ(Day(2, 1), date);
    fStmt->ReadLastAged(5, date, terms);
    EXPECT_EQ(Day(2, 1), date);
    // An earlier statement closes the day before the next start, here 19 February. The latest has
    // no end, so its own start is returned.
    EXPECT_EQ(Day(2, 19), fStmt->ClosingDate(5, Day(2, 1)));
    EXPECT_EQ(Day(2, 20), fStmt->ClosingDate(5, Day(2, 20)));
    // The upper limit is included: 1 February is found when the range ends on that day, but not
    // when it ends on 31 January.
    EXPECT_TRUE(fStmt->PeriodInRange(5, Day(1, 2), Day(2, 1)));
    EXPECT_FALSE(fStmt->PeriodInRange(5, Day(1, 2), Day(1, 31)));

    TDateTime current;
    fStmt->DeleteCurrent(5, current);
    EXPECT_EQ(Day(2, 1), current);
    EXPECT_EQ(Day(2, 1), fStmt->GetCurrent(5));
}

// An ended statement is found through its successor: one that ends on 31 January is followed by a
// start on 1 February. Sub-account 7 has no earlier statement and so none that ended, and 6 is
// left out of both walks by its 14-day terms.
TEST_P(StatementTablesTest, SubAccountsAreFoundByTheStatementThatStartsOrEndsOnADate)
{
    fStmt->AddPeriod(5, Day(1, 1), ttt30days);
    fStmt->AddPeriod(5, Day(2, 1), ttt30days);
    fStmt->AddPeriod(6, Day(1, 10), ttt14days);
    fStmt->AddPeriod(6, Day(2, 1), ttt14days);
    fStmt->AddPeriod(7, Day(2, 1), ttt30days); // its first statement: none ended
    fStmt->AddPeriod(8, Day(1, 5), ttt30days);
    fStmt->AddPeriod(8, Day(2, 1), ttt30days);

    QStringList started;
    fStmt->Iterate(Day(2, 1), ttt30days, [&](uint16_t aSub, TDateTime aDate) {
        started << QString::number(aSub) + "@" + aDate.ToDate().toString("d MMM");
        return true;
    });
    EXPECT_EQ(QStringList({"5@1 Feb", "7@1 Feb", "8@1 Feb"}), started);

    QStringList ended;
    // The date passed to the callback is the start of the ended statement, not its end, hence 5
    // January for sub-account 8.
    fStmt->IterateForEndingPeriod(Day(1, 31), ttt30days, [&](uint16_t aSub, TDateTime aDate) {
        ended << QString::number(aSub) + "@" + aDate.ToDate().toString("d MMM");
        // Turns false at the second entry, since 2 < 2 does not hold, and asks the walk to stop
        // there.
        return ended.size() < 2;
    });
    EXPECT_EQ(QStringList({"5@1 Jan", "8@5 Jan"}), ended);
    EXPECT_FALSE(fStmt->NoEntries());
}

QV_ON_EACH_ENGINE(StatementTablesTest);

} // namespace
