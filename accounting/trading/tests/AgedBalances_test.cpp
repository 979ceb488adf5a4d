/*
 * Checks how a client's unpaid documents are split into a current amount and three overdue
 * buckets, for a single client and for a whole account. The fixture's helper calls the calculation
 * service against the test database, and the cases compare the returned buckets with sums worked
 * out by hand. The last test replaces the stored routine with fixed rows, so that it sees only
 * what the mapper makes of them. That routine registry is shared, so the usual bodies are
 * registered again afterwards.
 */
#include "accounting/trading/Fin.Trading.AgedBalances.h"
#include "accounting/trading/tests/OpenItemTestSupport.h"

#include "database/access/MvStoredRoutineRegistry.h"

#include <QMap>

namespace {

class AgedBalancesTest : public TOpenItemTest
{
protected:
    // Accounts are plain int in the test data and narrowed here to the int16_t the service takes.
    // Unless aFuture is set, documents of months after the ageing date are left out.
    std::unique_ptr<TAgeBalances> Aged(int aAccount, int aSub, TDateTime aDate,
                                       TTradingTermsType aTerms, bool aFuture = false)
    {
        return TCalcAgedBalancesSvc(fDb.get()).CalcAgedBalances(int16_t(aAccount), aSub, aDate,
                                                                aTerms, aFuture);
    }
};

// Each overdue bucket is as wide as the terms. At 7 days, 1 to 7 days over falls in Bal1, 8 to 14
// in Bal2 and 15 or more in Bal3; on the due date itself the amount is still current.
TEST_P(AgedBalancesTest, BucketsAgeTheDueDateAgainstTheAgeingDate)
{
    struct TCase
    {
        const char* Name;
        int Account, Sub;
        TDateTime Date;
        TTradingTermsType Terms;
        bool Future;
        // Cur is net of Unapplied: 230.00 not yet due less the credit note of 60.00 gives 170, and
        // it goes negative once nothing is current.
        double Cur, Bal1, Bal2, Bal3, Unapplied;
    };
    const int c = f.Customers, s = f.Suppliers;
    const TCase cases[] = {
        // 460.00 due 18 May, 13 days overdue; the May invoice not yet due; the credit note
        // of 60.00 unapplied.
        {"customer, 30 days", c, f.HillCountry, Day(2010, 5, 31), ttt30days, false, 170, 460, 0, 0,
         60},
        {"without terms all is current", c, f.HillCountry, Day(2010, 7, 31), tttNone, false, 630, 0,
         0, 0, 60},
        {"later months left out", c, f.HillCountry, Day(2010, 4, 30), ttt30days, false, 400, 0, 0,
         0, 60},
        {"later months taken in", c, f.HillCountry, Day(2010, 4, 30), ttt30days, true, 630, 0, 0, 0,
         60},
        // 500.00 left of 800.00 due 10 May: 21 days overdue at 14 days' terms.
        {"part-paid invoice", c, f.ValleyDairies, Day(2010, 5, 31), ttt14days, false, 0, 0, 500, 0,
         0},
        // 345.00 due 30 April at 7 days' terms; 100.00 paid on account.
        {"due date itself", s, f.RuralFuels, Day(2010, 4, 30), ttt7days, false, 245, 0, 0, 0, 100},
        {"7 days over", s, f.RuralFuels, Day(2010, 5, 7), ttt7days, false, -100, 345, 0, 0, 100},
        {"8 days over", s, f.RuralFuels, Day(2010, 5, 8), ttt7days, false, -100, 0, 345, 0, 100},
        {"14 days over", s, f.RuralFuels, Day(2010, 5, 14), ttt7days, false, -100, 0, 345, 0, 100},
        {"15 days over", s, f.RuralFuels, Day(2010, 5, 15), ttt7days, false, -100, 0, 0, 345, 100},
        {"a client without documents", c, 99, Day(2010, 5, 31), ttt30days, false, 0, 0, 0, 0, 0},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        const auto aged = Aged(k.Account, k.Sub, k.Date, k.Terms, k.Future);
        EXPECT_DOUBLE_EQ(k.Cur, aged->BalCur());
        EXPECT_DOUBLE_EQ(k.Bal1, aged->Bal1());
        EXPECT_DOUBLE_EQ(k.Bal2, aged->Bal2());
        EXPECT_DOUBLE_EQ(k.Bal3, aged->Bal3());
        EXPECT_DOUBLE_EQ(k.Unapplied, aged->Unapplied());
        // Unapplied is not part of this sum, because Cur has already been reduced by it.
        EXPECT_DOUBLE_EQ(k.Cur + k.Bal1 + k.Bal2 + k.Bal3, aged->BalTotal());
    }
}

TEST_P(AgedBalancesTest, AnUnappliedPaymentAloneIsACreditInTheCurrentBucket)
{
    StartOpenItemSubAccount(*fDb, f.Customers, 13, April());
    // Entry type 1 is a customer's payment. No invoice exists for this client, so there is nothing
    // to set the 50.00 against.
    AddOpenItemDocument(*fDb, f.Customers, 13, April(), Day(2010, 4, 9), 1, "DC0409",
                        {{f.CattleSales, 50.0}});
    const auto aged = Aged(f.Customers, 13, Day(2010, 4, 30), ttt30days);
    EXPECT_DOUBLE_EQ(-50, aged->BalCur());
    EXPECT_DOUBLE_EQ(-50, aged->BalTotal());
}

TEST_P(AgedBalancesTest, EveryClientOfTheAccountAtOnce)
{
    QMap<int, QList<double>> rows;
    TCalcAgedBalancesSvc(fDb.get()).CalcAgedBalancesForAccount(
        [&rows](TDbQuery& aRows) {
            // Keyed by client, so the order in which the routine returns its rows does not matter.
            for (aRows.First(); !aRows.Eof(); aRows.Next())
                rows.insert(
                    aRows.FieldByName("SubAccount ID").AsInteger(),
                    {aRows.FieldByName("BalCur").AsFloat(), aRows.FieldByName("Bal1").AsFloat(),
                     aRows.FieldByName("Bal2").AsFloat(), aRows.FieldByName("Bal3").AsFloat()});
        },
        int16_t(f.Customers), Day(2010, 5, 31), false);
    // Each client ages by its own terms: 30 and 14 days.
    const QMap<int, QList<double>> expected{{f.HillCountry, {170, 460, 0, 0}},
                                            {f.ValleyDairies, {0, 0, 500, 0}}};
    // Whole maps are compared, so a row for a further client fails the test as well as a wrong
    // amount.
    EXPECT_EQ(expected, rows);
}

// The mapper takes the routine's rows as they come: a bucket it does not know changes nothing,
// and a later row for a bucket replaces an earlier one.
TEST_P(AgedBalancesTest, UnknownBucketsAreSkippedAndTheTermsPassedAsDays)
{
    QVariant terms;
    TMvStoredRoutineRegistry::Instance().Register(
        QStringLiteral("Fin_Trans_AgedBalances"), [&terms](TMvRoutineCall& aCall) {
            terms = aCall.Param(QStringLiteral("terms"));
            // Bucket 4 must not reach the total, and bucket 2 must end at 7.00, not at the sum of
            // 12.00.
            aCall.SetResult(QStringLiteral(
                "SELECT 4 AS \"Bucket\", 99.0 AS \"AmountDue\" UNION ALL SELECT 2, 5.0 UNION ALL "
                "SELECT 2, 7.0"));
        });
    const auto aged = Aged(f.Customers, f.ValleyDairies, Day(2010, 5, 31), tttNone);
    // The replacement refers to the local variable above, so it must be out of the registry before
    // this test returns.
    RegisterOpenItemRoutineBodies();
    // No terms reach the routine as -1, which keeps them apart from terms of zero days.
    EXPECT_EQ(-1, terms.toInt());
    EXPECT_DOUBLE_EQ(7, aged->Bal2());
    EXPECT_DOUBLE_EQ(7, aged->BalTotal());
    EXPECT_DOUBLE_EQ(0, aged->BalCur());
}

QV_ON_EACH_ENGINE(AgedBalancesTest);

} // namespace
