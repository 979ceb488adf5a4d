#include "export/writers/EHandiSoftExport.h"

#include "export/writers/tests/ExtraLedgerRows.h"
#include "export/writers/tests/WriterTestSupport.h"

namespace {

class HandiSoftExportTest : public WriterFixtureTest
{
protected:
    // The inputs of a run over the extra month alone.
    TExportInputs ExtraInputs(TExportType aType)
    {
        TExportInputs in = YearInputs(aType, ExportTypeKeys[aType] + QStringLiteral(".TFR"));
        in.SelectedPeriodList = {ExtraMonth()};
        return in;
    }
};

TEST_P(HandiSoftExportTest, TheFixturesYearInBothFormats)
{
    TMessagesScope scope;
    scope.Messages->Answers = {true};
    for (const TExportType type : {etHandiSoft, etHandiSoft2}) {
        const QString& key = ExportTypeKeys[type];
        const TExportInputs in = YearInputs(type, key + QStringLiteral(".TFR"));
        Run(type, in);
        ExpectSameAsExpected(in.OutputFileName, key + QStringLiteral(".TFR"));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName), key + QStringLiteral(".Err"));
    }
    // Only the current format asks, once, about the account whose GST is tracked on invoices.
    EXPECT_EQ(1, scope.Messages->Asked.size());
}

TEST(HandiSoftField, KeepsEveryTextInsideItsField)
{
    struct TCase
    {
        const char* Text;
        bool Enclose;
        const char* Field;
    };
    const TCase cases[] = {{" Fuel ", true, "\"Fuel\""},
                           {"Fuel, oil", true, "\"Fuel  oil\""},
                           {"12\" pipe", true, "\"12' pipe\""},
                           {"\"quoted\"", false, "'quoted'"},
                           {"", true, "\"\""},
                           {"CHQ 1", false, "CHQ 1"},
                           {" two\r\nlines, \"a\"\n", true, "\"two lines  'a'\""}};
    for (const TCase& c : cases)
        EXPECT_EQ(c.Field, HandiSoftField(QString::fromLatin1(c.Text), c.Enclose)) << c.Text;
}

TEST_P(HandiSoftExportTest, DosFormatCases)
{
    TExportInputs in = ExtraInputs(etHandiSoft);
    TExtraLedgerRows rows(*FDb, *Map, F.GstControl);
    const int fuel = rows.SubCategory(QStringLiteral("Fuel"));
    const int cattle = rows.SubCategory(QStringLiteral("Cattle sales"));
    Map->UpDateItem(QStringLiteral("410012"), Map->FindIndexbyId(cattle));

    const TExtraTransaction uncleared{F.Cheque, 123, 1, QStringLiteral(" 000456 "),
                                      QStringLiteral("Fuel \"Co\", Ltd")};
    rows.Transaction(uncleared);
    rows.Dissection(uncleared, {4, fuel, 30, QStringLiteral("Diesel")});
    const TExtraTransaction letters{
        F.Cheque, 124, 11, QStringLiteral("CHQ 1"), QStringLiteral("Stock agent"), 0, true};
    rows.Transaction(letters);
    rows.Dissection(letters, {1, cattle, 250.5, QStringLiteral("Steers")});
    const TExtraTransaction cleared{F.Cheque, 125, 1, QStringLiteral("000457"), QString(), 0, true};
    rows.Transaction(cleared);
    rows.Dissection(cleared, {12, fuel, 0.4, QStringLiteral("Petrol, 2 l")});

    Run(etHandiSoft, in);
    const QStringList want = {
        // A number followed by the dissection's two digits; a four-character code has no
        // sub-account; a digits-only reference not yet cleared is unpresented.
        "\"12304\",\"5200\",\"\",\"P\",\"14/06/11\",\"U\",000456,\"Fuel 'Co'  Ltd - "
        "Diesel\",\"30.00\",\"D\",\"\",\"\",\"\"",
        // A six-character code gives a sub-account; a reference with letters is written as it
        // stands; a receipt is a credit.
        "\"12401\",\"4100\",\"12\",\"R\",\"14/06/11\",\"\",CHQ 1,\"Stock agent - "
        "Steers\",\"250.50\",\"C\",\"\",\"\",\"\"",
        // A cleared transaction is presented; a blank description leaves the comment alone.
        "\"12512\",\"5200\",\"\",\"P\",\"14/06/11\",\"\",000457,\"Petrol  2 "
        "l\",\"0.40\",\"D\",\"\",\"\",\"\"",
        ""};
    EXPECT_EQ(want, Lines(in.OutputFileName));
    EXPECT_EQ(QStringList{""}, Lines(ErrorFileName(in.OutputFileName)));
}

TEST_P(HandiSoftExportTest, CurrentFormatCases)
{
    TExportInputs in = ExtraInputs(etHandiSoft2);
    TExtraLedgerRows rows(*FDb, *Map, F.GstControl);
    const int fuel = rows.SubCategory(QStringLiteral("Fuel"));
    const int repairs = rows.SubCategory(QStringLiteral("Repairs"));
    const int fees = rows.SubCategory(QStringLiteral("Fees"));
    const int cattle = rows.SubCategory(QStringLiteral("Cattle sales"));

    // A receipt of a sale and an expense, without GST.
    const TExtraTransaction mixed{F.Cheque, 1, 11, QString(), QStringLiteral("Mixed")};
    rows.Transaction(mixed);
    rows.Dissection(mixed, {1, cattle, 50, QStringLiteral("Calf")});
    rows.Dissection(mixed, {2, fuel, 20, QStringLiteral("Refund")});
    // Nothing of it selected: not even a bank line.
    const TExtraTransaction unselected{F.Cheque, 2, 1, QString(), QStringLiteral("Elsewhere")};
    rows.Transaction(unselected);
    rows.Dissection(unselected, {1, fuel, 20, QString(), 999});
    // A description longer than the package takes.
    const TExtraTransaction longText{F.Cheque, 3, 1, QString(),
                                     QStringLiteral("Northern Districts Fuel Supplies")};
    rows.Transaction(longText);
    rows.Dissection(longText, {1, fuel, 10, QStringLiteral("Diesel, bulk delivery")});
    // GST-linked lines, each holding its GST at 10 %: fully claimable, a quarter claimable at
    // a capital rate, an adjustment and a GST-free line.
    const TExtraTransaction gst{F.Cheque, 4, 1, QString(), QStringLiteral("Garage"), 1};
    rows.Transaction(gst);
    const TExtraDissection claimable{1, fuel, 110, QStringLiteral("Oil")};
    const TExtraDissection quarter{2, repairs, 220, QStringLiteral("Ute")};
    const TExtraDissection adjust{3, fuel, 55, QStringLiteral("Adjust")};
    const TExtraDissection free{4, fees, 12.5, QStringLiteral("Fee")};
    for (const TExtraDissection& d : {claimable, quarter, adjust, free})
        rows.Dissection(gst, d);
    rows.Gst(gst, claimable, 1, 10);
    rows.Gst(gst, quarter, 11, 10, 25);
    rows.Gst(gst, adjust, 31, 10);
    rows.Gst(gst, free, 4, 0);
    // A GST-linked sale and a sale adjustment: the revenue codes and signs.
    const TExtraTransaction sale{F.Cheque, 5, 11, QString(), QStringLiteral("Stock agent"), 1};
    rows.Transaction(sale);
    const TExtraDissection calves{1, cattle, 220, QStringLiteral("Calves")};
    const TExtraDissection saleAdjust{2, cattle, 110, QStringLiteral("Adjust")};
    rows.Dissection(sale, calves);
    rows.Dissection(sale, saleAdjust);
    rows.Gst(sale, calves, 1, 10);
    rows.Gst(sale, saleAdjust, 31, 10);
    Run(etHandiSoft2, in);
    const QStringList want = {
        // Each line's amount signed; the bank line closes the transaction with the balance.
        "610002,\"4100\",\"\",\"14/06/11\",\"Mixed - Calf\",-50.00,,\"\",\"R\"",
        "610002,\"5200\",\"\",\"14/06/11\",\"Mixed - Refund\",20.00,,\"\",\"R\"",
        "610002,\"1000\",\"\",\"14/06/11\",\"Mixed\",30.00,,\"\",\"R\"",
        // The description is cut to 40 characters.
        ("610017,\"5200\",\"\",\"14/06/11\",\"Northern Districts Fuel Supplies - Diese\",10.00,,"
         "\"\",\"P\""),
        ("610017,\"1000\",\"\",\"14/06/11\",\"Northern Districts Fuel Supplies\",-10.00,,\"\","
         "\"P\""),
        // Fully claimable: one line of the amount with the GST it holds.
        "610022,\"5200\",\"\",\"14/06/11\",\"Garage - Oil\",110.00,10.00,\"INP\",\"P\"",
        // A quarter claimable at a capital rate: the unclaimable three quarters without GST, then
        // the claimable quarter with the 5.00 of GST it holds.
        "610022,\"5210\",\"\",\"14/06/11\",\"Garage - Ute\",165.00,,\"PCA\",\"P\"",
        "610022,\"5210\",\"\",\"14/06/11\",\"Garage - Ute\",55.00,5.00,\"CAP\",\"P\"",
        // An adjustment: the amount without its GST, then the GST on the adjustment account.
        "610022,\"5200\",\"\",\"14/06/11\",\"Garage - Adjust\",50.00,,\"\",\"P\"",
        "610022,\"894\",\"\",\"14/06/11\",\"Garage - Adjust\",5.00,,\"ADA\",\"P\"",
        // A GST-free line: a nil control amount.
        "610022,\"5900\",\"\",\"14/06/11\",\"Garage - Fee\",12.50,0.00,\"FOA\",\"P\"",
        // The bank pays what the lines hold, GST included.
        "610022,\"1000\",\"\",\"14/06/11\",\"Garage\",-397.50,,\"\",\"P\"",
        // A sale is a credit holding its GST; its adjustment credits the adjustment account
        // with the GST; the bank receives the whole.
        "610042,\"4100\",\"\",\"14/06/11\",\"Stock agent - Calves\",-220.00,20.00,\"GST\",\"R\"",
        "610042,\"4100\",\"\",\"14/06/11\",\"Stock agent - Adjust\",-100.00,,\"\",\"R\"",
        "610042,\"894\",\"\",\"14/06/11\",\"Stock agent - Adjust\",-10.00,,\"ADS\",\"R\"",
        "610042,\"1000\",\"\",\"14/06/11\",\"Stock agent\",330.00,,\"\",\"R\"", ""};
    EXPECT_EQ(want, Lines(in.OutputFileName));
    EXPECT_EQ(QStringList{""}, Lines(ErrorFileName(in.OutputFileName)));
}

TEST_P(HandiSoftExportTest, CurrentFormatRefusalsAndFailure)
{
    TMessagesScope scope;
    // No to the account whose GST is tracked on invoices: asked once for its two purchases,
    // which are left out with the bank lines.
    scope.Messages->Answers = {false};
    TExportInputs in = YearInputs(etHandiSoft2, QStringLiteral("HLEDGER_2.TFR"));
    in.AccountCodesList = {QStringLiteral("%1;1020:Merchant Account").arg(F.Merchant)};
    Run(etHandiSoft2, in);
    EXPECT_EQ(1, scope.Messages->Asked.size());
    EXPECT_EQ(QStringList{""}, Lines(in.OutputFileName));
    EXPECT_EQ((QStringList{"Warning! \"Merchant Account\" account transactions not included", ""}),
              Lines(ErrorFileName(in.OutputFileName)));

    // A dissection whose record id is longer than the package takes.
    in = YearInputs(etHandiSoft2, QStringLiteral("HLEDGER_2.TFR"));
    in.SelectedPeriodList = {ExtraMonth()};
    TExtraLedgerRows rows(*FDb, *Map, F.GstControl);
    const TExtraTransaction longId{F.Cheque, 1, 1, QString(), QStringLiteral("Numbered")};
    rows.Transaction(longId);
    rows.Dissection(longId, {1, rows.SubCategory(QStringLiteral("Fuel")), 1, QString()});
    InsertRow(*FDb, QStringLiteral("DissMap"),
              {{QStringLiteral("Account ID"), F.Cheque},
               {QStringLiteral("SubAccount ID"), 0},
               {QStringLiteral("Period"), ExtraMonth().ToDateTime()},
               {QStringLiteral("Trans Num"), 1},
               {QStringLiteral("Dissect Count"), 1},
               {QStringLiteral("Record ID"), 123456789}});
    Run(etHandiSoft2, in);
    EXPECT_EQ(QStringList{""}, Lines(in.OutputFileName));
    EXPECT_EQ((QStringList{"Generated Transaction ID > 8 digits - \"123456789\"", ""}),
              Lines(ErrorFileName(in.OutputFileName)));

    // A GST control dissection missing ends the run: no transfer file, the error file kept.
    in = YearInputs(etHandiSoft2, QStringLiteral("HLEDGER_2.TFR"));
    in.SelectedPeriodList = {F.BrokenPeriod};
    try {
        Run(etHandiSoft2, in);
        ADD_FAILURE() << "the run went through";
    } catch (const EQvException& e) {
        EXPECT_EQ(MissingGSTControlMessage, e.Message());
    }
    EXPECT_FALSE(QFile::exists(in.OutputFileName));
    EXPECT_TRUE(QFile::exists(ErrorFileName(in.OutputFileName)));
}

TEST_P(HandiSoftExportTest, ANumberingThatFailsLeavesNoTransferFile)
{
    TMessagesScope scope;
    scope.Messages->Answers = {true, true};
    const TExportInputs in = YearInputs(etHandiSoft2, QStringLiteral("HLEDGER_2.TFR"));
    Run(etHandiSoft2, in);
    ASSERT_TRUE(QFile::remove(in.OutputFileName));
    // The map refuses every new number. On the server the walk has read the ledger by the
    // time the numbering's failure comes back: the file it wrote must still be dropped.
    FDb->Execute(QStringLiteral("DELETE FROM \"DissMap\""));
    if (FDb->Dialect().Embedded()) {
        FDb->Execute(QStringLiteral("CREATE TRIGGER refuse_numbers BEFORE INSERT ON \"DissMap\" "
                                    "BEGIN SELECT RAISE(ABORT, 'no new numbers'); END"));
    } else {
        FDb->Execute(QStringLiteral("CREATE FUNCTION refuse_numbers() RETURNS trigger "
                                    "LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'no new "
                                    "numbers'; END$$"));
        FDb->Execute(QStringLiteral("CREATE TRIGGER refuse_numbers BEFORE INSERT ON \"DissMap\" "
                                    "FOR EACH ROW EXECUTE FUNCTION refuse_numbers()"));
    }
    try {
        Run(etHandiSoft2, in);
        ADD_FAILURE() << "the run went through";
    } catch (const EDbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no new numbers")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(in.OutputFileName));
    QSqlQuery count = FDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"DissMap\""));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(0, count.value(0).toInt());
}

QV_ON_EACH_ENGINE(HandiSoftExportTest);

} // namespace
