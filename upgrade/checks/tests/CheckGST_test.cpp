/*
 * Checks the GST records of a farm's books from three sides: transactions against their GST
 * records, control amounts against the claimable GST, and GST records against their source
 * dissections. Each test writes rows that are right or wrong in one known way, builds the check
 * over the same tables and compares the complete error texts in order. A GST record joins a
 * dissection in the bank to one in the GST control account, so most cases are made by leaving out
 * one end of that link or by altering an amount. The expected texts are put together from the same
 * key lines that the checks print.
 */
#include "upgrade/checks/Fin.Check.GST.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accper.h"
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.GSTRate.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

namespace {

// The month before the April in which the first test lets the books start.
const TDateTime March = LedgerTest::Period(2010, 3);

class CheckGSTTest : public TFinCheckTest
{
protected:
    void AddBooks() override { AddFarmBooks(false, true); }

    // The country number selects the zero-rate rule: the tests pass 61 for Australia, 64 for New
    // Zealand and 0 for neither.
    std::unique_ptr<TCheckGSTTransactions> Entries(uint16_t aCountry)
    {
        return std::make_unique<TCheckGSTTransactions>(
            Table<TTransactTableForIntegrity>(), Table<TAccountsTableForIntegrity>(),
            Table<TGSTRateTableForIntegrity>(), Names(), std::make_shared<TTestCountry>(aCountry));
    }
    // Unlike Links, this check is given the account periods, as it leaves out what lies before the
    // start of the books.
    std::unique_ptr<TCheckGSTDissections> Amounts()
    {
        return std::make_unique<TCheckGSTDissections>(Table<TDissGSTTableForIntegrity>(), Names(),
                                                      Table<TAccperTableForIntegrity>());
    }
    std::unique_ptr<TCheckGSTLinks> Links()
    {
        return std::make_unique<TCheckGSTLinks>(Table<TDissGSTTableForIntegrity>(), Names());
    }

    // A GST-linked sale of aAmount in the bank whose GST dissection 1 of transaction aNum + 50
    // in the GST control account holds aControl.
    void AddLinkedSale(TDateTime aPeriod, int aNum, double aAmount, int aRateID, double aRate,
                       double aClaimable, double aControl, TGSTStatus aStatus = gsGSTLinked)
    {
        AddTransaction(fBank, 0, aPeriod, aNum, 3, aAmount, {{"GST Status", int(aStatus)}});
        AddDissection(fBank, 0, aPeriod, aNum, 1, aAmount, fRevenue);
        // This row is what ties the two sides together: it is keyed by the sale and names the
        // control transaction. With aNum 4, dissection 1 of bank transaction 4 points to
        // transaction 54 in the control account.
        AddDissGST(fBank, aPeriod, aNum, 1, aRateID, aRate, aClaimable, fGST, aNum + 50);
        AddTransaction(fGST, 0, aPeriod, aNum + 50, 3, aControl);
        AddDissection(fGST, 0, aPeriod, aNum + 50, 1, aControl, fRevenue);
    }

    // The lines of a DissGST key in the bank or the GST control account.
    QString KeyText(int aAccount, int aNum, bool aDissection = true, const QString& aMonth = "4",
                    const QString& aPeriod = "Apr 2010")
    {
        // The transaction number is printed as the month followed by four padded digits: number 20
        // in April reads 40020. aMonth and aPeriod are separate texts, so a caller that changes
        // one must change the other, as for March with "3" and "Mar 2010".
        QString text = QStringLiteral("AccountID %1: %2\r\nSubAccountID 0: \r\nPeriod: %3\r\n"
                                      "TransNum: %4%5")
                           .arg(aAccount)
                           .arg(aAccount == fBank ? "Farm Cheque" : "GST Control")
                           .arg(aPeriod)
                           .arg(aMonth)
                           .arg(aNum, 4, 10, QLatin1Char('0'));
        // Findings about a whole transaction end at its number, so their callers pass false.
        if (aDissection)
            text += "\r\nDissectCount: 1";
        return text;
    }

    QString Orphan(const QString& aText)
    {
        return "41:\r\nOrphaned GST Dissection\r\nDissGST record does not have a corresponding "
               "Dissect record:\r\n" +
               aText;
    }
};
QV_ON_EACH_ENGINE(CheckGSTTest);

} // namespace

TEST_P(CheckGSTTest, TheControlDissectionHoldsTheClaimableGST)
{
    // The books start in April: March's records are not examined for their amounts.
    Append("Accper", {{"Account ID", 32767}, {"SubAccount ID", 0}, {"Period", DateKey(April)}});
    struct TCase
    {
        TDateTime Period;
        double Claimable;
        double Control;
        TGSTStatus Status;
        // The three amounts are separated by '|'; an empty text means that the case yields no
        // error.
        QString Amounts; // gross, claimable, control of error 46
    };
    // The sale of 110 includes GST at 10, so its GST is 110 * 10 / 110 = 10, and the control
    // dissection must hold the claimable part with the opposite sign. At 100 percent -10 agrees
    // and 10 does not. At 50 percent the control should be -5: -5.000005 is close enough, -5.0001
    // is not. The last two cases have a wrong amount but give no error, one because it is only
    // invoiced and the other because it lies before the books.
    const std::vector<TCase> cases = {
        {April, 100, -10, gsGSTLinked, ""},
        {April, 100, 10, gsGSTLinked, "$10.0000|$10.0000|$10.0000"},
        {April, 50, -5.000005, gsGSTLinked, ""},
        {April, 50, -5.0001, gsGSTLinked, "$10.0000|$5.0000|-$5.0001"},
        {April, 100, 10, gsInvoiceOnly, ""},
        {March, 100, 10, gsGSTLinked, ""},
    };
    QStringList expected;
    ForEachCase(cases, [&](const TCase& c, int num) {
        AddLinkedSale(c.Period, num, 110, 1, 10, c.Claimable, c.Control, c.Status);
        if (c.Amounts.isEmpty())
            return;
        const QStringList amounts = c.Amounts.split('|');
        expected << "46:\r\nGST Control amount incorrect\r\n\r\nThe GST control dissection amount "
                    "does not match the claimable GST for a dissection\r\nGST Gross Amount: " +
                        amounts[0] + "\r\nClaimable GST: " + amounts[1] +
                        "\r\nGST Control Amount: " + amounts[2] +
                        "\r\nDissGST source dissection\r\n" + KeyText(fBank, num) +
                        "\r\n\r\nDissGST GST Control dissection:\r\n" + KeyText(fGST, num + 50);
    });
    // Without its source dissection, in the books and before them; without its control
    // dissection; without its transaction.
    AddDissGST(fBank, April, 20, 1, 1, 10, 100, fGST, 70);
    // Amounts passes over this orphan because of its period, while Links reports it.
    AddDissGST(fBank, March, 21, 1, 1, 10, 100, fGST, 71);
    AddTransaction(fBank, 0, April, 22, 3, 110, {{"GST Status", int(gsGSTLinked)}});
    AddDissection(fBank, 0, April, 22, 1, 110, fRevenue);
    AddDissGST(fBank, April, 22, 1, 1, 10, 100, fGST, 72);
    // Dissection and GST record both exist here, and only the Transact row is absent, which gives
    // error 47 rather than 41.
    AddDissection(fBank, 0, April, 23, 1, 110, fRevenue);
    AddDissGST(fBank, April, 23, 1, 1, 10, 100, fGST, 73);
    // These come after the findings of the cases because the errors are in key order and 20, 22
    // and 23 are the higher transaction numbers.
    expected << Orphan(KeyText(fBank, 20));
    expected << "41:\r\nGST Control Dissection Missing\r\nA dissection is marked for GST, however "
                "the GST control dissection it is linked to in DissGST doesn't exist in "
                "Dissect\r\n\r\nBelow is the GST Control dissection that couldn't be found in "
                "DissGST:\r\n" +
                    KeyText(fGST, 72) + "\r\n\r\nAnd here is the Source DissGST record:\r\n" +
                    KeyText(fBank, 22);
    expected << "47:\r\nDissGST record does not have a corresponding Transact record:\r\n" +
                    KeyText(fBank, 23, false);

    const auto amounts = Amounts();
    EXPECT_FALSE(amounts->Execute(false));
    EXPECT_EQ(Errors(*amounts), expected);

    const auto links = Links();
    EXPECT_FALSE(links->Execute(false));
    // March sorts before April, so transaction 21 comes ahead of 20.
    EXPECT_EQ(Errors(*links), QStringList({Orphan(KeyText(fBank, 21, true, "3", "Mar 2010")),
                                           Orphan(KeyText(fBank, 20))}))
        << "every orphan, in the books or before them, in key order";

    // The same object runs again, now stopping at an error: its earlier list is replaced, and the
    // first wrong amount is the one error left.
    EXPECT_FALSE(amounts->Execute(true));
    EXPECT_EQ(Codes(*amounts), QStringList{"46"}) << "stopped after the first error";
}

TEST_P(CheckGSTTest, TheAmountsFindingsAreInKeyOrderWhateverOrderTheRecordsAreStoredIn)
{
    // Stored last to first, none with its source dissection.
    for (const int num : {32, 30, 31})
        AddDissGST(fBank, April, num, 1, 1, 10, 100, fGST, num + 50);
    const auto amounts = Amounts();
    EXPECT_FALSE(amounts->Execute(false));
    EXPECT_EQ(Errors(*amounts), QStringList({Orphan(KeyText(fBank, 30)), Orphan(KeyText(fBank, 31)),
                                             Orphan(KeyText(fBank, 32))}));
    // Stopping early must also follow key order: the one finding is 30, not 32, which was stored
    // first.
    EXPECT_FALSE(amounts->Execute(true));
    EXPECT_EQ(Errors(*amounts), QStringList{Orphan(KeyText(fBank, 30))});
}

TEST_P(CheckGSTTest, ATaxableRateIdWithAZeroRateByCountry)
{
    // The code is the last digit of the id, so ids 1, 11 and 31 share code 1 while 2, 3 and 4 keep
    // their own.
    for (const int id : {1, 2, 3, 4, 11, 31})
        Append("GSTRate", {{"GST Rate ID", id}, {"GST Rate Code", QString::number(id % 10)}});
    struct TCase
    {
        int RateID;
        double Rate;
        bool Australia; // fails in Australia
        bool NewZealand;
    };
    // A zero rate is wrong for ids 1, 11 and 31 in Australia and for id 3 in New Zealand; ids 2
    // and 4 may be zero in both. With a rate of 10 or 15 the same ids pass. Ids 0 and 99 are not
    // in the rate table, yet at a zero rate they give no error either.
    const std::vector<TCase> cases = {
        {1, 0, true, false},  {11, 0, true, false},  {31, 0, true, false},  {4, 0, false, false},
        {2, 0, false, false}, {3, 0, false, true},   {1, 10, false, false}, {3, 15, false, false},
        {0, 0, false, false}, {99, 0, false, false},
    };
    QStringList australia;
    QStringList newZealand;
    ForEachCase(cases, [&](const TCase& c, int num) {
        // The control amount is simply the negated rate, which for a rate of 15 is not the GST
        // within 110. That does not matter here, since Entries does not compare amounts.
        AddLinkedSale(April, num, 110, c.RateID, c.Rate, 100, -c.Rate);
        if (c.Australia)
            australia << "45:\r\nGSTRate is 0 but the GSTRateID is an Australian taxable or "
                         "adjustment rate.";
        if (c.NewZealand)
            newZealand << "45:\r\nGSTRate is 0 but the GSTRateID is NZ Standard.";
    });
    const auto au = Entries(61);
    EXPECT_FALSE(au->Execute(false));
    EXPECT_EQ(Errors(*au), australia);
    const auto nz = Entries(64);
    EXPECT_FALSE(nz->Execute(false));
    EXPECT_EQ(Errors(*nz), newZealand);
    // For a country that is neither of the two, the same zero rates all pass.
    const auto other = Entries(0);
    EXPECT_TRUE(other->Execute(false));
}

TEST_P(CheckGSTTest, EveryTransactionAgreesWithItsGSTRecords)
{
    // A rate id that is not in the rate table; a marked dissection without its record.
    AddLinkedSale(April, 1, 110, 7, 10, 100, -10);
    // A transaction that is only invoiced counts as marked for GST too, so its dissection needs a
    // GST record.
    AddTransaction(fBank, 0, April, 2, 3, 20, {{"GST Status", int(gsInvoiceOnly)}});
    AddDissection(fBank, 0, April, 2, 1, 20, fRevenue);
    // Not marked, yet linked.
    AddTransaction(fBank, 0, April, 3, 3, 20);
    AddDissection(fBank, 0, April, 3, 1, 20, fRevenue);
    // Control transaction 90 does not exist, but the one finding for this sale is that its
    // transaction is not marked.
    AddDissGST(fBank, April, 3, 1, 0, 0, 100, fGST, 90);
    // A control transaction whose first dissection's source is gone, and one whose second
    // dissection nobody points at: its third is not examined.
    AddTransaction(fGST, 0, April, 60, 3, -10);
    AddDissection(fGST, 0, April, 60, 1, -10, fRevenue);
    // Bank transaction 40 has no dissection, so the link into control transaction 60 leads back to
    // nothing and gives error 32.
    AddDissGST(fBank, April, 40, 1, 1, 10, 100, fGST, 60);
    AddTransaction(fGST, 0, April, 61, 3, -10);
    for (const int count : {1, 2, 3})
        AddDissection(fGST, 0, April, 61, count, -10, fRevenue);
    AddTransaction(fBank, 0, April, 41, 3, 110, {{"GST Status", int(gsGSTLinked)}});
    AddDissection(fBank, 0, April, 41, 1, 110, fRevenue);
    // This gives the first dissection of control transaction 61 a source that exists, so the walk
    // gets past it to the second.
    AddDissGST(fBank, April, 41, 1, 0, 0, 100, fGST, 61);
    // Points at control transaction 61 from dissection 3 of bank transaction 42, which does not
    // exist. Were the third control dissection examined, this would add another error 32; the
    // expected list has none for 61.
    Append("DissGST", {{"Account ID", fBank},
                       {"SubAccount ID", 0},
                       {"Period", DateKey(April)},
                       {"Trans Num", 42},
                       {"Dissect Count", 3},
                       {"GST Period", DateKey(April)},
                       {"GST Trans Num", 61},
                       {"GST Account ID", fGST}});

    // One finding per broken transaction, the bank's 1, 2 and 3 before the control account's 60.
    // Code 999 is here an ordinary finding with its own text, not an escaped exception.
    const QStringList expected = {
        "44:\r\nInvalid GST Rate ID\r\n" + KeyText(fBank, 1, false),
        "43:\r\nA dissection marked for GST is missing a DissGST record.\r\n\r\n" +
            KeyText(fBank, 2, false) + "\r\nDissectCount: 1",
        "999:\r\nTransaction not marked for GST has DissGST record.\r\n" + KeyText(fBank, 3, false),
        "32:\r\nGST Control account dissection with DissGST record missing linked "
        "dissection\r\n\r\n" +
            KeyText(fGST, 60, false) + "\r\nDissectCount: 1",
    };
    const auto check = Entries(61);
    EXPECT_FALSE(check->Execute(false));
    EXPECT_EQ(Errors(*check), expected);
}
