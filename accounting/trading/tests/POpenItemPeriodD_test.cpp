/*
 * Tests the month roll of whole accounts: opening a new month, reopening the old one, and the
 * balances, questions and signals around them. Opening carries each client's closing balance into
 * a new month row, marks the old row reconciled and stamps the period on the documents it clears;
 * reopening takes this back. Most checks compare a snapshot of the ledger from before with one
 * from after, so a step left half done shows up as a difference. Late-dated documents go through
 * the scripted question of the base fixture.
 */
#include "accounting/trading/tests/OpenItemTestSupport.h"

#include "core/signals/mvSignalClient.h"

namespace {

class OpenItemPeriodTest : public TOpenItemTest
{
protected:
    bool OpenNewMonth(int aAccount, TAccountType aType)
    {
        // The type must be the one that belongs to the account, customers with credit sales and
        // suppliers with credit purchases. The null argument means that nobody is told of each
        // client.
        return fPeriods->TradingPeriod_OpenNewMonthForAccount(int16_t(aAccount), aType, nullptr);
    }
    // Two invoices of Hill Country Stock in the April books dated in May.
    std::pair<TOpenItemDoc, TOpenItemDoc> LateInvoices()
    {
        // Both are booked in April but dated 3 and 4 May, which is what makes them late. The
        // braces build them from left to right, so INV1011 is written before INV1012. Together
        // they add 100 to the client's balance.
        return {AddOpenItemDocument(*fDb, f.Customers, f.HillCountry, April(), Day(2010, 5, 3), 11,
                                    "INV1011", {{f.CattleSales, 70.0}}),
                AddOpenItemDocument(*fDb, f.Customers, f.HillCountry, April(), Day(2010, 5, 4), 11,
                                    "INV1012", {{f.CattleSales, 30.0}})};
    }
};

TEST_P(OpenItemPeriodTest, NewMonthClosesEveryClientsMonthAndReopeningTakesItBack)
{
    // Taken before anything is rolled, to be compared after both accounts have been reopened.
    const QStringList before = Ledger();
    EXPECT_EQ(April(), fPeriods->CurrentPeriod(f.Customers));
    EXPECT_DOUBLE_EQ(400,
                     fPeriods->TradingOI_SubAcctOpeningBalance(f.Customers, f.HillCountry, May()));
    EXPECT_DOUBLE_EQ(
        400, fPeriods->TradingOI_UnClearedOpeningBalance(f.Customers, f.HillCountry, May()));
    // The account's figure is the sum over its clients: 400 of Hill Country and 500 of Valley
    // Dairies.
    EXPECT_DOUBLE_EQ(900, fPeriods->TradingOI_AcctOpeningBalance(f.Customers, May()));
    EXPECT_DOUBLE_EQ(1610, fPeriods->TradingOI_BalTransForPeriodBeforeDate(
                               f.Customers, f.HillCountry, April(), Day(2010, 4, 20)));

    for (const auto& [account, type] :
         {std::pair{f.Customers, atOpenItemCreditSale}, {f.Suppliers, atOpenItemCreditPurchase}})
        ASSERT_TRUE(OpenNewMonth(account, type));
    struct TCase
    {
        int Account, Sub;
        double Opening;
    };
    // Customers owe; the business owes its suppliers (a credit balance).
    for (const TCase& c : {TCase{f.Customers, f.HillCountry, 400},
                           {f.Customers, f.ValleyDairies, 500},
                           {f.Suppliers, f.Farmlands, -1200},
                           {f.Suppliers, f.RuralFuels, -245}}) {
        SCOPED_TRACE(c.Sub);
        // May opens with what April closed at. Only April is marked reconciled; May stays open for
        // new entries.
        EXPECT_DOUBLE_EQ(c.Opening, MonthBalance(c.Account, c.Sub, May()).toDouble());
        EXPECT_TRUE(Reconciled(c.Account, c.Sub, April()));
        EXPECT_FALSE(Reconciled(c.Account, c.Sub, May()));
        EXPECT_TRUE(fPeriods->HasBeenFinalised(c.Account, c.Sub));
    }
    EXPECT_EQ(May(), fPeriods->CurrentPeriod(f.Customers));
    // Invoices and payments alike are stamped with the month that was closed.
    EXPECT_EQ(April(), Cleared(f.HillInvoice).first);
    EXPECT_EQ(April(), Cleared(f.FuelsPayment).first);
    // The May invoice waits for May.
    EXPECT_EQ(TDateTime(), Cleared(f.HillMayInvoice).first);
    // This was 400 before the roll. It is 0 now because the April documents behind it are cleared.
    EXPECT_DOUBLE_EQ(
        0, fPeriods->TradingOI_UnClearedOpeningBalance(f.Customers, f.HillCountry, May()));
    // No April document of the fixture is dated after the month, so the question never comes up.
    EXPECT_TRUE(fQuestion->Asked.isEmpty());

    for (const auto& [account, type] :
         {std::pair{f.Customers, atOpenItemCreditSale}, {f.Suppliers, atOpenItemCreditPurchase}})
        ASSERT_TRUE(fPeriods->TradingPeriod_ReopenMonth(int16_t(account), type, nullptr));
    // Reopening must remove the May rows and the cleared stamps completely, or the next roll would
    // start from different books.
    EXPECT_EQ(before, Ledger());
    EXPECT_FALSE(fPeriods->HasBeenFinalised(f.Customers, f.HillCountry));
}

TEST_P(OpenItemPeriodTest, LateDatedTransactionsFollowTheAnswers)
{
    struct TCase
    {
        const char* Name;
        QList<TLateAnswer> Answers;
        int Asked;
        bool Rolled;
        bool DatesMoved;
    };
    // Each answer reads include, force the date, don't ask again. After a cancel the second
    // invoice is still asked about, but accepting it does not save the roll. With "don't ask
    // again" the first answer also serves the second invoice. The case that moves the dates must
    // stay last: reopening does not restore them, so the invoices are no longer late afterwards.
    const TCase cases[] = {
        {"leave the date, asked for each",
         {{true, false, false}, {true, false, false}},
         2,
         true,
         false},
        {"cancel then accept rolls everything back",
         {{false, false, false}, {true, false, false}},
         2,
         false,
         false},
        {"change the date for this and all later", {{true, true, true}}, 1, true, true},
    };
    // The two invoices are shared by all the cases, so each case has to hand the books back in
    // April for the next one.
    const auto [first, second] = LateInvoices();
    const QStringList before = Ledger();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fQuestion->Asked.clear();
        fQuestion->Answers = c.Answers;
        // A Cancel still ends the roll as done: nothing went wrong.
        ASSERT_TRUE(OpenNewMonth(f.Customers, atOpenItemCreditSale));
        EXPECT_EQ(c.Asked, fQuestion->Asked.size());
        // The date offered is the last day of the month being closed, not the date of the invoice.
        EXPECT_EQ(Day(2010, 4, 30), fQuestion->PeriodEnds.last());
        if (!c.Rolled) {
            EXPECT_EQ(before, Ledger());
            continue;
        }
        // Once included, an invoice is cleared in April whether or not its date was changed; only
        // the second value, the date, depends on the answer.
        EXPECT_EQ(April(), Cleared(first).first);
        EXPECT_EQ(April(), Cleared(second).first);
        EXPECT_EQ(c.DatesMoved ? Day(2010, 4, 30) : Day(2010, 5, 3), Cleared(first).second);
        EXPECT_EQ(c.DatesMoved ? Day(2010, 4, 30) : Day(2010, 5, 4), Cleared(second).second);
        // 400 and both late invoices.
        EXPECT_DOUBLE_EQ(500, MonthBalance(f.Customers, f.HillCountry, May()).toDouble());
        // Goes back to April, as the next case opens the same month again.
        ASSERT_TRUE(
            fPeriods->TradingPeriod_ReopenMonth(f.Customers, atOpenItemCreditSale, nullptr));
        if (c.DatesMoved)
            continue; // reopening leaves the dates as the roll changed them
        EXPECT_EQ(before, Ledger());
    }
}

TEST_P(OpenItemPeriodTest, ASubAccountAlreadyInTheNewMonthIsSkipped)
{
    // Gives Valley Dairies a May row before the roll, so for this client there is no month left to
    // open.
    StartOpenItemSubAccount(*fDb, f.Customers, f.ValleyDairies, May());
    const auto valley = [&] {
        TDbQuery q(fDb.get());
        q.SetSQL("SELECT \"Period\", \"Balance_Value\", \"Reconciled\" FROM \"Accper\" WHERE "
                 "\"SubAccount ID\" = :s ORDER BY \"Period\"");
        q.SetParam("s", f.ValleyDairies);
        QStringList rows;
        for (q.Open(); !q.Eof(); q.Next())
            rows << q.Fields(0).AsString() + q.Fields(1).AsString() + q.Fields(2).AsString();
        return rows;
    };
    // Taken after the May row was added, since the roll has to leave that row alone as well.
    const QStringList valleyBefore = valley();
    QStringList visited;
    ASSERT_TRUE(fPeriods->TradingPeriod_OpenNewMonthForAccount(
        f.Customers, atOpenItemCreditSale,
        [&visited](uint16_t, uint32_t aClient) { visited << QString::number(aClient); }));
    // The callback is called for both clients, the skipped one included, and it gets client
    // numbers, not sub-account numbers.
    EXPECT_EQ(QStringList({"501", "502"}), visited);
    EXPECT_EQ(valleyBefore, valley());
    // Being skipped, Valley's invoice gets no cleared stamp, while Hill Country in the same run
    // still carries its 400 into May.
    EXPECT_EQ(TDateTime(), Cleared(f.ValleyInvoice).first);
    EXPECT_DOUBLE_EQ(400, MonthBalance(f.Customers, f.HillCountry, May()).toDouble());
}

TEST_P(OpenItemPeriodTest, AFailureWithTheSecondClientLeavesTheWholeAccountAsItWas)
{
    // Valley Dairies' transactions cannot be changed: Hill Country Stock is rolled by then.
    if (Remote()) {
        // PostgreSQL needs a function behind the trigger, while the other engine takes the body in
        // the trigger itself. Both refuse an update for sub-account 12 only.
        fDb->Execute(QStringLiteral(
            "CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN IF "
            "NEW.\"SubAccount ID\" = 12 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
            "END $f$"));
        fDb->Execute(QStringLiteral("CREATE TRIGGER test_refuse BEFORE UPDATE ON \"Transact\" "
                                    "FOR EACH ROW EXECUTE FUNCTION test_refuse()"));
    } else {
        fDb->Execute(QStringLiteral("CREATE TRIGGER test_refuse BEFORE UPDATE ON \"Transact\" "
                                    "WHEN NEW.\"SubAccount ID\" = 12 BEGIN SELECT "
                                    "RAISE(ABORT, 'refused'); END"));
    }
    const QStringList before = Ledger();
    // The failure comes back as false and not as an exception. The unchanged ledger shows that
    // Hill Country, already rolled, was taken back too: an account is rolled as a whole or not at
    // all.
    EXPECT_FALSE(OpenNewMonth(f.Customers, atOpenItemCreditSale));
    EXPECT_EQ(before, Ledger());

    double balance = 0;
    bool activity = false;
    try {
        fPeriods->TradingPeriod_ClosingBalances(f.Customers, f.HillCountry, atOpenItemCreditSale,
                                                Day(2010, 1, 1), nullptr, balance, activity,
                                                TDateTime(), false);
        ADD_FAILURE() << "a month before the start has no row";
    } catch (const EBalanceNotFound& e) {
        EXPECT_EQ(QStringLiteral("Period not found - 1/01/2010, Account ID: %1, SubAccount ID: 11")
                      .arg(f.Customers),
                  e.Message());
    }
}

TEST_P(OpenItemPeriodTest, FinalisedStartsAndPeriodQuestions)
{
    // Rows: the month before the start, the start, a later month.
    struct TCase
    {
        const char* Name;
        QList<bool> Reconciled;
        bool Finalised;
    };
    // Only the first two months count. With April and May open and June reconciled the answer is
    // still no, whereas either of the first two being reconciled is enough.
    const TCase cases[] = {
        {"no rows", {}, false},
        {"neither of the first two", {false, false, true}, false},
        {"the second only", {false, true}, true},
        {"the first", {true, false}, true},
    };
    // Each case takes a number of its own, from 41 on, so the rows of one case cannot answer for
    // another.
    int sub = 40;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ++sub;
        for (int i = 0; i < c.Reconciled.size(); ++i)
            fDb->Execute(
                QStringLiteral("INSERT INTO \"Accper\" (\"Account ID\", \"SubAccount ID\", "
                               "\"Period\", \"Balance_Value\", \"Reconciled\", "
                               "\"Closed\") VALUES (?, ?, ?, 0, ?, ?)"),
                {f.Customers, sub,
                 April().IncMonth(i).ToDateTime().toString(
                     QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                 Remote() ? QVariant(c.Reconciled[i]) : QVariant(int(c.Reconciled[i])),
                 Remote() ? QVariant(false) : QVariant(0)});
        EXPECT_EQ(c.Finalised, fPeriods->HasBeenFinalised(f.Customers, sub));
    }
    // The closing date is the last day of the month, leap years included: 1 February 2024 gives
    // the 29th.
    EXPECT_EQ(Day(2024, 2, 29),
              TOpenItemPeriod_D::TradingPeriod_ClosingDate(0, 0, Day(2024, 2, 1)));
    // Still 2, although the loop wrote open month rows under this account for 42 to 44: such rows
    // alone do not make a sub-account count.
    EXPECT_EQ(2, fPeriods->NumOpenSubAccts(f.Customers));
    EXPECT_TRUE(fPeriods->TradingStmtOI_PeriodInRange(f.Customers, f.HillCountry, April(), May()));
    // The client has no month row in May yet, so a range of May alone finds nothing, while April
    // to May does.
    EXPECT_FALSE(fPeriods->TradingStmtOI_PeriodInRange(f.Customers, f.HillCountry, May(), May()));
    EXPECT_TRUE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Customers, Day(2010, 4, 30)));
    EXPECT_TRUE(fPeriods->TradingPeriod_HasUnappliedPaymentsWithUnpaidInvoices(f.Customers,
                                                                               Day(2010, 4, 30)));
    // Before the credit note was written there was nothing unapplied.
    EXPECT_FALSE(fPeriods->TradingPeriod_HasUnappliedPayments(f.Customers, Day(2010, 3, 31)));
    EXPECT_EQ(tsCurrent, fPeriods->TradingOI_Status(f.Customers, f.HillCountry, April(), April()));
    // January and February lie before the books began, and a range without any month of the client
    // has no status.
    EXPECT_EQ(tsNone, fPeriods->TradingOI_Status(f.Customers, f.HillCountry, Day(2010, 1, 1),
                                                 Day(2010, 2, 1)));
}

TEST_P(OpenItemPeriodTest, AccountStartsWriteTheirMonthsAndSignal)
{
    QStringList announced;
    TNewSignalClient listener;
    listener.SetOnSignalChange([&announced](TNewSignalClient*, const QString& aKey, const QString&,
                                            int32_t aId, const TObjectPtr&) {
        announced << QStringLiteral("%1 %2").arg(aKey).arg(aId);
    });
    // The listener records only what it has registered for, so both keys are needed to tell which
    // of the two was sent.
    listener.RegisterKey(QStringLiteral("v4SAO"));
    listener.RegisterKey(QStringLiteral("v4SAS"));
    const auto months = [&](int aSub) {
        return Value("SELECT COUNT(*) FROM \"Accper\" WHERE \"SubAccount ID\" = :s", {{"s", aSub}})
            .toInt();
    };
    struct TCase
    {
        const char* Name;
        int Sub;
        TDateTime Start;
        int Months;
        const char* Signal;
    };
    // At the system start two rows are written, the month before and the start itself; a later
    // start needs one. Hill Country had rows already, and they are replaced, leaving one. v4SAO is
    // announced only for a later start of a client that never had one; the other two cases
    // announce v4SAS.
    const TCase cases[] = {
        {"at the system start, never started", 31, April(), 2, "v4SAS 31"},
        {"later, never started", 32, Day(2010, 6, 1), 1, "v4SAO 32"},
        {"later, started before", f.HillCountry, Day(2010, 6, 1), 1, "v4SAS 11"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        announced.clear();
        fPeriods->TradingOI_WriteAccountStart(f.Customers, c.Sub, c.Start);
        EXPECT_EQ(c.Months, months(c.Sub));
        EXPECT_EQ(QStringList{c.Signal}, announced);
        EXPECT_EQ(c.Start, fPeriods->TradingOI_SubAcctStartDate(f.Customers, c.Sub));
        TDateTime current;
        // Starts at 1 so that the 0 expected below must have been written by the call.
        double balance = 1;
        ASSERT_TRUE(fPeriods->TradingPeriod_ReadCurrent(f.Customers, c.Sub, current, balance));
        // The current month is the start itself, also in the first case, where the row for the
        // month before exists too.
        EXPECT_EQ(c.Start, current);
        EXPECT_DOUBLE_EQ(0, balance);
    }
}

QV_ON_EACH_ENGINE(OpenItemPeriodTest);

} // namespace
