/*
 * Tests TReconciledBalanceCheck on the aged-account books, on both engines. Most tests first put
 * the books out of balance, or back into it, with direct SQL, then build a check on the same
 * connection and compare its verdict, its callbacks and its Last values. ClearChequeMonth and
 * CarryForward belong together: clearing a month changes the cleared total, and carrying that
 * total into the later recorded balances makes the two sides agree again. Clearing without
 * carrying is the usual way here to make the check fail.
 */
#include "accounting/PRecChkX.h"
#include "accounting/trading/tests/TradingTestSupport.h"
#include "core/base/MvNumber.h"
#include "platform/db/DbTransaction.h"

namespace {

class ReconciledBalanceCheckTest : public TradingTest
{
protected:
    void SetUp() override
    {
        TradingTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be tested
        // again here before the books are used.
        if (IsSkipped())
            return;
        // Rows cuts dates to their ten-character ISO form on either engine, which the parsing
        // below relies on. The sort makes a position in fPeriods_ chronological.
        const QStringList periods =
            Rows(QString("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = %1 AND "
                         "\"SubAccount ID\" = 0 ORDER BY 1")
                     .arg(f.Ledger.Cheque));
        for (const QString& p : periods)
            fPeriods_ << TDateTime::FromDate(QDate::fromString(p, Qt::ISODate));
        // The cases use positions 2, 3 and size() - 2. With six periods the last of these is 4, so
        // it stays clear of the other two. A failure here keeps the test body from running.
        ASSERT_GE(fPeriods_.size(), 6);
        fStart = fPeriods->SystemStart();
    }

    void Exec(const QString& aSql, const QVariantMap& aParams = {})
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
            q.SetParam(it.key(), it.value());
        q.ExecSQL();
    }

    // Clears every cheque transaction of the period in that period; answers their signed total.
    double ClearChequeMonth(TDateTime aPeriod)
    {
        const QVariantMap key{{"a", f.Ledger.Cheque}, {"p", aPeriod.ToDateTime()}};
        // Each transaction is cleared in the period it belongs to, so the whole month enters the
        // cleared total at once.
        Exec("UPDATE \"Transact\" SET \"Period Cleared\" = :p WHERE \"Account ID\" = :a AND "
             "\"SubAccount ID\" = 0 AND \"Period\" = :p",
             key);
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT \"Type\", \"Amount\" FROM \"Transact\" WHERE \"Account ID\" = :a AND "
                 "\"SubAccount ID\" = 0 AND \"Period\" = :p");
        q.SetParam("a", f.Ledger.Cheque);
        q.SetParam("p", aPeriod.ToDateTime());
        q.Open();
        double total = 0;
        // Each amount is signed by its transaction type before it is added, so the result is the
        // net movement that CarryForward can add to later balances.
        for (; !q.Eof(); q.Next())
            total +=
                SignAmountForTypeCode(TAccountType(q.Fields(0).AsInteger()), q.Fields(1).AsFloat());
        return total;
    }

    // Moves the recorded balance of every cheque period after aPeriod by aAmount.
    void CarryForward(TDateTime aPeriod, double aAmount)
    {
        // The comparison is strict: the cleared period keeps its own balance and only later ones
        // move. Carrying from position 2 changes positions 3, 4 and so on.
        Exec("UPDATE \"Accper\" SET \"Balance_Value\" = \"Balance_Value\" + :m WHERE \"Account "
             "ID\" = :a AND \"SubAccount ID\" = 0 AND \"Period\" > :p",
             {{"m", aAmount}, {"a", f.Ledger.Cheque}, {"p", aPeriod.ToDateTime()}});
    }

    // Not to be confused with the base class's fPeriods, which is the open period table. This list
    // holds the periods of the cheque account's Accper rows, oldest first.
    QList<TDateTime> fPeriods_;
    TDateTime fStart;
};

// Keeps the parts of a balance-log call that the cases compare; the remaining number and the two
// amounts are dropped.
struct TLogged
{
    int Acct = 0;
    int SubAcct = 0;
    TDateTime Period;
    QString Comment;
};

TEST_P(ReconciledBalanceCheckTest, ProvesClearedTotalsAgainstTheRecordedBalances)
{
    struct TCase
    {
        const char* Name;
        // Runs inside the case's own transaction, and reads fPeriods_ only when called.
        std::function<void()> Change;
        bool Passes;
        // The failing period, as an index into the cheque periods.
        int FailingPeriod;
        const char* Comment;
    };
    // A month cleared but not carried is reported at the cleared month itself, position 2. Passing
    // cases carry -1 and an empty comment, which the loop never reads.
    const TCase cases[] = {
        {"nothing reconciled", [] {}, true, -1, ""},
        {"a month cleared, later balances not moved", [this] { ClearChequeMonth(fPeriods_[2]); },
         false, 2, "Compare Last Balance Failed"},
        {"a month cleared and carried forward",
         [this] { CarryForward(fPeriods_[2], ClearChequeMonth(fPeriods_[2])); }, true, -1, ""},
        {"a difference of 1e-7 agrees",
         [this] { CarryForward(fPeriods_[2], ClearChequeMonth(fPeriods_[2]) + 1e-7); }, true, -1,
         ""},
        {"the month before the latest is never compared with it",
         [this] { ClearChequeMonth(fPeriods_[fPeriods_.size() - 2]); }, true, -1, ""},
        {"a recorded balance that disagrees fails pass 2",
         [this] {
             // Nothing is cleared here, so the extra 5 stands alone against the totals and the
             // failure is reported at the changed row, position 3.
             Exec("UPDATE \"Accper\" SET \"Balance_Value\" = \"Balance_Value\" + 5 WHERE "
                  "\"Account ID\" = :a AND \"SubAccount ID\" = 0 AND \"Period\" = :p",
                  {{"a", f.Ledger.Cheque}, {"p", fPeriods_[3].ToDateTime()}});
         },
         false, 3, "Balances Check Failed"},
        {"rows before the system start and of the system account are not compared",
         [this] {
             // The 999 lies two months before the system start and would upset the comparison if
             // the row were read.
             Exec("INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                  "\"Balance_Value\") VALUES (:a, 0, :p, 999)",
                  {{"a", f.Ledger.Cheque}, {"p", fStart.IncMonth(-2).ToDateTime()}});
             // The 777 falls inside the checked months, so only its account number, 32767, can
             // keep it out of the comparison.
             Exec("INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                  "\"Balance_Value\") VALUES (32767, 0, :p, 777)",
                  {{"p", fStart.IncMonth(3).ToDateTime()}});
         },
         true, -1, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Nothing commits this transaction, so each change is undone at the end of its pass, also
        // after the continue, and the next case starts from the fixture's books.
        TDbTransaction undo(*fDb);
        c.Change();
        // The check has to use fDb itself, because the change is not committed and another
        // connection could miss it.
        TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
        QList<TLogged> logged;
        check.SetOnBalanceLog(
            [&](int a, int s, TDateTime p, int, double, double, const QString& comment) {
                logged << TLogged{a, s, p, comment};
            });
        EXPECT_EQ(c.Passes, check.BalancesCheck());
        if (c.Passes) {
            EXPECT_TRUE(logged.isEmpty());
            continue;
        }
        // The entries below index logged[0], so this has to stop the test when nothing was logged.
        // The check must also report one failure only, not one for each later period.
        ASSERT_EQ(1, logged.size());
        EXPECT_EQ(c.Comment, logged[0].Comment);
        EXPECT_EQ(f.Ledger.Cheque, logged[0].Acct);
        EXPECT_EQ(f.Ledger.Cheque, check.LastAcct());
        EXPECT_EQ(0, check.LastSubAcct());
        EXPECT_EQ(fPeriods_[c.FailingPeriod], check.LastPeriod());
        EXPECT_EQ(fPeriods_[c.FailingPeriod], logged[0].Period);
        EXPECT_FALSE(IsNearZero(check.LastTotal() - check.LastAcctBal()));
    }
}

TEST_P(ReconciledBalanceCheckTest, ASecondRunOnOneObjectGivesTheFirstAnswer)
{
    // Both months are carried, so periods from position 3 on include both totals. Sums left over
    // from the first run would be counted twice in the second and break the agreement.
    CarryForward(fPeriods_[1], ClearChequeMonth(fPeriods_[1]));
    CarryForward(fPeriods_[2], ClearChequeMonth(fPeriods_[2]));
    TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
    EXPECT_TRUE(check.BalancesCheck());
    EXPECT_TRUE(check.BalancesCheck());
    EXPECT_TRUE(check.CheckAccountBal(f.Ledger.Cheque, 0));
    EXPECT_TRUE(check.CheckAccountBal(f.Ledger.Cheque, 0));
}

TEST_P(ReconciledBalanceCheckTest, OneAccountIsCheckedAloneAndTheFilterIsDroppedAfter)
{
    // Puts only the cheque account out of balance, so the verdict shows which account a run really
    // looked at.
    ClearChequeMonth(fPeriods_[2]);
    TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
    int progress = 0;
    check.SetOnBalanceCheck([&] { ++progress; });
    EXPECT_TRUE(check.CheckAccountBal(f.Ledger.Savings, 0));
    EXPECT_GT(progress, 0);
    // The order matters: a filter left on savings would let this call pass, and one left on cheque
    // would make the next call fail. The last savings run likewise shows whether BalancesCheck
    // still sees the whole ledger.
    EXPECT_FALSE(check.CheckAccountBal(f.Ledger.Cheque, 0));
    EXPECT_TRUE(check.CheckAccountBal(f.Ledger.Savings, 0));
    EXPECT_FALSE(check.BalancesCheck()) << "the whole ledger is checked again";
    EXPECT_EQ(f.Ledger.Cheque, check.LastAcct());
}

// The first pass's progress runs over the ledger's rows (those of the account checked alone),
// each once, to the total it showed from the start.
TEST_P(ReconciledBalanceCheckTest, TheFirstPassCountsEachRowOfTheLedgerOnce)
{
    ClearChequeMonth(fPeriods_[2]);
    const auto rows = [this](const QString& aWhere) {
        QSqlQuery count =
            fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"Transact\"") + aWhere);
        count.next();
        return count.value(0).toInt();
    };
    const struct
    {
        const char* Name;
        int Acct; // 0: the whole ledger
    } cases[] = {{"the whole ledger", 0}, {"the savings account alone", f.Ledger.Savings}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
        int firstMax = -1;
        int lastCount = 0;
        check.SetOnBalanceCheck([&] {
            // Calls made during the second pass are ignored, so lastCount keeps the final count of
            // the first.
            if (check.ProgressDesc() != QLatin1String("Pass 1 of 2"))
                return;
            // -1 means no call has come yet. The maximum of the first call is kept and each later
            // one must repeat it, so a total that grows along the way fails.
            if (firstMax < 0)
                firstMax = check.ProgressMax();
            EXPECT_EQ(firstMax, check.ProgressMax());
            lastCount = check.ProgressCount();
        });
        if (c.Acct == 0)
            check.BalancesCheck();
        else
            check.CheckAccountBal(c.Acct, 0);
        // The condition begins with a space because rows appends it directly to the table name.
        const int expected = rows(
            c.Acct == 0 ? QString()
                        : QStringLiteral(" WHERE \"Account ID\" = %1 AND \"SubAccount ID\" = 0")
                              .arg(c.Acct));
        // Without this, an empty table would let the two comparisons below agree on nothing.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(expected, firstMax);
        EXPECT_EQ(expected, lastCount);
    }
}

TEST_P(ReconciledBalanceCheckTest, DetailsTheTransactionsOfTheAccountTheUserNames)
{
    ClearChequeMonth(fPeriods_[2]);
    struct TAnswer : TRecordingMessages
    {
        QString Answer;
        // Answers true each time, as if the user had confirmed, so the blank and the "x" are
        // tested as entered values and not as a cancelled question.
        bool InputQuery(const QString& caption, const QString& prompt, QString& aValue) override
        {
            Shown << caption + "|" + prompt + "|" + aValue;
            aValue = Answer;
            return true;
        }
    };
    for (const QString& answer : {QString::number(f.Ledger.Cheque), QString(), QString("x")}) {
        SCOPED_TRACE(answer.toStdString());
        auto messages = std::make_shared<TAnswer>();
        messages->Answer = answer;
        TQvMessageService::Register(messages);
        TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
        QStringList lines;
        check.SetOnDetailsLog([&](const QString& s) { lines << s; });
        check.BalancesCheck();
        // Taken out before the first ASSERT, which returns from the test on failure and would
        // leave this recorder registered for later tests.
        TQvMessageService::Register(nullptr);
        ASSERT_EQ(1, messages->Shown.size());
        EXPECT_EQ("Write log?|Log balance details for Account ID (blank to skip)|",
                  messages->Shown[0]);
        // Text that is not a number is treated like a blank: the question is asked once and no
        // details follow.
        if (answer != QString::number(f.Ledger.Cheque)) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines[0].startsWith("Tr#=")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(", Amount=")) << lines[0].toStdString();
    }
}

TEST_P(ReconciledBalanceCheckTest, OpenItemSubAccountsMustOpenAtExactlyZero)
{
    // Turns the debtors account into an open-item one, which the LastAcctGroup comparison below
    // confirms.
    Exec("UPDATE \"Accounts\" SET \"Account Type\" = 7 WHERE \"Account ID\" = :a",
         {{"a", f.Debtors}});
    const auto opening = [&](double aBalance) {
        // Sets each Accper row of the debtors account, so all its sub-accounts are wrong together.
        // Every case overwrites the one before, so nothing has to be undone between them.
        Exec("UPDATE \"Accper\" SET \"Balance_Value\" = :b WHERE \"Account ID\" = :a",
             {{"b", aBalance}, {"a", f.Debtors}});
    };
    struct TCase
    {
        double Opening;
        bool Passes;
    };
    // There is no tolerance here: 1e-7 fails, although the reconciled check above accepts that
    // difference.
    for (const TCase c : {TCase{0.0, true}, TCase{1e-7, false}, TCase{-25, false}}) {
        SCOPED_TRACE(c.Opening);
        opening(c.Opening);
        TReconciledBalanceCheck check(QString(), TReadWrite::rwReadOnly, fDb.get());
        QStringList logged;
        check.SetOnBalanceLog(
            [&](int a, int s, TDateTime, int, double, double b, const QString& comment) {
                logged << QString("%1|%2|%3|%4").arg(a).arg(s).arg(b).arg(comment);
            });
        EXPECT_EQ(c.Passes, check.OIOpeningBalancesCheck());
        if (c.Passes) {
            EXPECT_TRUE(logged.isEmpty());
            continue;
        }
        ASSERT_EQ(1, logged.size()) << "the check stops at the first sub-account";
        // All sub-accounts hold the same wrong balance, so the one reported must be the lowest
        // number.
        const int first = std::min({f.HillStation, f.RiverFarm, f.GlenDowns});
        EXPECT_EQ(QString("%1|%2|%3|Non-zero opening balance for open item sub-account")
                      .arg(f.Debtors)
                      .arg(first)
                      .arg(c.Opening),
                  logged[0]);
        EXPECT_EQ(agOpenItemTrading, check.LastAcctGroup());
        EXPECT_EQ(first, check.LastSubAcct());
        EXPECT_EQ(c.Opening, check.LastAcctBal());
    }
}

QV_ON_EACH_ENGINE(ReconciledBalanceCheckTest);

} // namespace
