/*
 * Runs the generic CSV writer over a test ledger and checks both files a run leaves, the transfer
 * file and the error file. Two tests compare the fixture's whole year with expected files, once
 * per option set and once with a tiny fetch size. The edge-case test adds its own rows through
 * TLedgerRows, runs only their month and consumes the output line by line. The last test calls the
 * reference generator directly, with results that explain the references expected in the edge
 * cases. The fetch size is static state of TExportObject, so a test that changes it has to put it
 * back.
 */
#include "export/writers/EGenericCsvExport.h"
#include "export/writers/tests/LedgerRows.h"

namespace {

class GenericCsvTest : public SoundLedgerTest
{};

TEST_P(GenericCsvTest, TheYearWithEachChoiceOfReferenceAndGst)
{
    struct TCase
    {
        bool OverrideReference;
        bool GSTExclusive;
        QString Name;
    };
    // The fourth combination, both options on, has no expected file here; the second pass of
    // EdgeCasesLineByLine runs it. Name serves for the output and the expected file alike, so a
    // new row needs a .CSV and an .Err under its name.
    const TCase cases[] = {{false, false, QStringLiteral("Generic")},
                           {false, true, QStringLiteral("Generic-GSTExclusive")},
                           {true, false, QStringLiteral("Generic-Reference")}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TExportInputs in = YearInputs(etGenericCsv, c.Name + QStringLiteral(".CSV"));
        in.OverrideReference = c.OverrideReference;
        in.GSTExclusive = c.GSTExclusive;
        Run(etGenericCsv, in);
        ExpectSameAsExpected(in.OutputFileName, c.Name + QStringLiteral(".CSV"));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName), c.Name + QStringLiteral(".Err"));
    }
}

// On the server the ledger is read from a cursor in fetches of rows: fetches of two rows, which
// end in the middle of transactions, months and accounts, give the same file as one read.
TEST_P(GenericCsvTest, TheYearReadInSmallFetchesIsTheSame)
{
    // The setter hands back the size it replaces, which is kept for both ways out of the run.
    const int kept = TExportObject::SetServerWalkFetchSize(2);
    TExportInputs in = YearInputs(etGenericCsv, QStringLiteral("Generic.CSV"));
    try {
        Run(etGenericCsv, in);
    } catch (...) {
        // Without this, a run that throws would leave fetches of two rows to the tests that follow
        // in the same process.
        TExportObject::SetServerWalkFetchSize(kept);
        throw;
    }
    TExportObject::SetServerWalkFetchSize(kept);
    ExpectSameAsExpected(in.OutputFileName, QStringLiteral("Generic.CSV"));
    ExpectSameAsExpected(ErrorFileName(in.OutputFileName), QStringLiteral("Generic.Err"));
}

// Each dissection gives one line, in the transfer file or, when it cannot be completed, in the
// error file; the second column is the run with generated references and GST-exclusive amounts.
TEST_P(GenericCsvTest, EdgeCasesLineByLine)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees"), QStringLiteral("5510"));
    const int grazing = rows.SubCategory(303, 0, QStringLiteral("Grazing"), QStringLiteral("4300"));
    // At 15 percent, 110 would include 14.35 of GST, but the expected lines show -10.00 and,
    // GST-exclusive, -100.00: the figure comes from the control dissection and is not worked out
    // from the rate.
    const TEdgeGst standard{3, 15, 100, -10.0};
    const TEdgeGst exempt{1, 0, 100, 0.0};

    // The transactions below take 123 to 126 in call order, and the generated references 601231 to
    // 601261 depend on it; one inserted between them shifts those after it.
    rows.NumberFrom(123);
    rows.Transaction(F.Cheque, 20, 1, QStringLiteral("12,5"),
                     QStringLiteral("Fuel \"red\", diesel"),
                     {{diesel, 110, QStringLiteral("Tank"), F.Beef, standard},
                      {fees, 20, QStringLiteral("Oil"), 0, exempt}});
    rows.Transaction(F.Cheque, 15, 11, QStringLiteral("300"), QString(),
                     {{grazing, 50, QStringLiteral("Grazing"), 0, {}}}, std::nullopt, true);
    // Status 2 makes this invoice-only, so it passes without a control amount and shows GST 0.00.
    // The hay payment below has no control amount either, but gets status 1 by default and ends in
    // the error file.
    rows.Transaction(F.Cheque, 18, 1, QStringLiteral("INV9"), QStringLiteral("Card"),
                     {{fees, 46, QStringLiteral("Fence wire"), 0, TEdgeGst{4, 0, 100, {}}}}, 2);
    rows.Transaction(F.Cheque, 25, 1, QStringLiteral("126"), QStringLiteral("Hay"),
                     {{diesel, 57.5, QStringLiteral("Bales"), 0, TEdgeGst{3, 15, 100, {}}}});
    // Five digits spill into the month: June gives 6 * 10000 + 10005 = 70005, and the dissection
    // count 1 follows, so 700051.
    rows.NumberFrom(10005);
    rows.Transaction(F.Cheque, 28, 1, QString(), QString(),
                     {{fees, 8, QStringLiteral("Bank fee"), 0, {}}});

    struct TCase
    {
        const char* What;
        const char* Line;
        const char* Alternate;
        bool Error;
    };
    // Rows stand in the order of transaction number, not of date: 20 June comes before 15 June.
    // Both files are consumed from the front, so a new row has to stand where the writer puts its
    // line.
    const TCase cases[] = {
        {"a reference and a narration holding commas and quotes stay in their fields; a GST "
         "payment is written without its control amount, or with it when GST-exclusive",
         R"(20/06/2011,Withdrawal,"12,5",5500,-110.00,,"Fuel ""red"", diesel - Tank",1000,-10.00,15,100,N)",
         R"(20/06/2011,Withdrawal,601231,5500,-100.00,,"Fuel ""red"", diesel - Tank",1000,-10.00,15,100,N)",
         false},
        {"an exempt line of the same payment; its second dissection ends the generated reference",
         R"(20/06/2011,Withdrawal,"12,5",5510,-20.00,,"Fuel ""red"", diesel - Oil",1000,0.00,0,100,N)",
         R"(20/06/2011,Withdrawal,601232,5510,-20.00,,"Fuel ""red"", diesel - Oil",1000,0.00,0,100,N)",
         false},
        {"a reconciled receipt without GST after a GST transaction: revenue positive, no GST "
         "fields",
         R"(15/06/2011,Deposit,300,4300,50.00,,"Grazing",1000,,,,Y)",
         R"(15/06/2011,Deposit,601241,4300,50.00,,"Grazing",1000,,,,Y)", false},
        {"invoice-only with rate id 4: rate 0, claimable 100, GST 0.00",
         R"(18/06/2011,Withdrawal,INV9,5510,-46.00,,"Card - Fence wire",1000,0.00,0,100,N)",
         R"(18/06/2011,Withdrawal,601251,5510,-46.00,,"Card - Fence wire",1000,0.00,0,100,N)",
         false},
        {"a missing control dissection sends the line, as far as it was filled, to the error "
         "file",
         R"(25/06/2011,Withdrawal,126,5500,-57.50,,"Hay - Bales",1000,,15,100,N)",
         R"(25/06/2011,Withdrawal,601261,5500,,,"Hay - Bales",1000,,15,100,N)", true},
        {"a transaction number of 10000 or more runs into the month's digits",
         R"(28/06/2011,Withdrawal,,5510,-8.00,,"Bank fee",1000,,,,N)",
         R"(28/06/2011,Withdrawal,700051,5510,-8.00,,"Bank fee",1000,,,,N)", false}};

    // Both options switch together over the same rows: the first pass is held against Line, the
    // second against Alternate.
    for (const bool alternate : {false, true}) {
        TExportInputs in = YearInputs(etGenericCsv, QStringLiteral("Edge.CSV"));
        in.SelectedPeriodList = {EdgeMonth()};
        in.OverrideReference = alternate;
        in.GSTExclusive = alternate;
        Run(etGenericCsv, in);
        QStringList written = FileLines(in.OutputFileName);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written.takeFirst(),
                  "Date,Transaction Type,Reference,Account Code,Amount,Qty,Description,"
                  "Contra Account Code,GST Amount,GST Rate,GST Claimable,Reconciled");
        QStringList errors = FileLines(ErrorFileName(in.OutputFileName));
        for (const TCase& c : cases) {
            // A reference, so that takeFirst shortens the real list and the next row meets the
            // next line.
            QStringList& file = c.Error ? errors : written;
            // takeFirst needs a non-empty list, so a file that is too short has to end the test
            // here.
            ASSERT_FALSE(file.isEmpty()) << c.What;
            EXPECT_EQ(file.takeFirst(), QString::fromUtf8(alternate ? c.Alternate : c.Line))
                << c.What;
        }
        // A line still left over was written without a row that expects it.
        EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// The reference is month * 10000 plus the transaction number, followed by the dissection count as
// text. December with 7 and 11 gives 120007 and then 11; January with 10000 gives 20000 and then
// 1, so the leading digit no longer shows the month.
TEST(GenericCsvReference, MonthTransactionNumberAndDissectionCount)
{
    EXPECT_EQ(
        TGenericCSVExportModule::GeneratedReference(123, 2, TDateTime::EncodeDate(2023, 6, 9)),
        "601232");
    EXPECT_EQ(
        TGenericCSVExportModule::GeneratedReference(7, 11, TDateTime::EncodeDate(2023, 12, 1)),
        "12000711");
    EXPECT_EQ(
        TGenericCSVExportModule::GeneratedReference(10000, 1, TDateTime::EncodeDate(2023, 1, 1)),
        "200001");
}

QV_ON_EACH_ENGINE(GenericCsvTest);

} // namespace
