/*
 * Runs the two APS writers over the fixture ledger and checks the files they leave. In both tests
 * the answers are queued first, Run writes the files, and ReplaceTodayInHeader makes the header
 * independent of the day before anything is compared. TheYearInEachType compares with stored
 * files, while EdgeCasesInBothTypes adds transactions in one month and spells out the lines. Those
 * transactions are written once for the whole table of cases, so a change to one of them alters
 * the expected lines of both types.
 */
#include "export/writers/EApsExport.h"
#include "export/writers/tests/LedgerRows.h"

namespace {

class ApsTest : public SoundLedgerTest
{
protected:
    // The header starts with the day the file was written: it must be today, and is then
    // replaced by "dd/mm/yy" so that the file can be compared.
    static void ReplaceTodayInHeader(const QString& aPath)
    {
        // The date comes from the writer's own formatter and has to be eight characters long, as
        // the replacement below overwrites exactly eight bytes.
        const QString today =
            TSol6ExportObject::FormattedDate(TDateTime::Today(), NzFormatSettings());
        QByteArray bytes = QvTest::ReadFile(aPath);
        // A failed ASSERT leaves this helper only: the caller goes on and compares the file with
        // its date still in place.
        ASSERT_TRUE(bytes.startsWith(today.toLatin1() + ' ')) << bytes.left(40).toStdString();
        bytes.replace(0, 8, "dd/mm/yy");
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs a writer over the selected months with the invoice-only answers given; the bytes of
    // the transfer file, its header's date replaced.
    QByteArray RunMonths(TExportType aType, const std::vector<TDateTime>& aMonths,
                         std::deque<bool> aAnswers)
    {
        TMessagesScope messages;
        // Must be queued before Run, which asks while it writes. The first answer says whether the
        // invoice-only account goes out, the second whether its GST information is taken.
        messages.Messages->Answers = std::move(aAnswers);
        TExportInputs in = YearInputs(aType, QStringLiteral("Edge.TFR"));
        in.SelectedPeriodList = aMonths;
        Run(aType, in);
        ReplaceTodayInHeader(in.OutputFileName);
        EXPECT_EQ(QvTest::ReadFile(ErrorFileName(in.OutputFileName)), QByteArray());
        return QvTest::ReadFile(in.OutputFileName);
    }
};

TEST_P(ApsTest, TheYearInEachType)
{
    const std::pair<TExportType, QString> types[] = {{etAPS, QStringLiteral("APS")},
                                                     {etApsGeneric, QStringLiteral("APSGEN")}};
    for (const auto& [type, name] : types) {
        SCOPED_TRACE(name.toStdString());
        TMessagesScope messages;
        messages.Messages->Answers = {true, true};
        const TExportInputs in = YearInputs(type, name + QStringLiteral(".TFR"));
        Run(type, in);
        ReplaceTodayInHeader(in.OutputFileName);
        ExpectSameAsExpected(in.OutputFileName, name + QStringLiteral(".TFR"));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName), name + QStringLiteral(".Err"));
        // One question for including the invoice-only account and one for its GST; a missing or
        // extra question fails here even when the files match.
        EXPECT_EQ(2, messages.Messages->Asked.size());
    }
}

TEST_P(ApsTest, EdgeCasesInBothTypes)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees"), QStringLiteral("5510"));
    // 110 holds 10 of GST, all claimable. APS splits it into 100.00 on 5500 and 10.00 on 894; APS
    // Generic keeps 110.00 on one line with 10.00 beside it.
    rows.Transaction(F.Cheque, 20, 1, QStringLiteral("101"), QStringLiteral("Fuel"),
                     {{diesel, 110, QStringLiteral("Tank"), 0, TEdgeGst{1, 10, 100, -10.0}}});
    // Only half of the 10 GST can be claimed, hence -5. The amount splits into 55 without GST and
    // 55 with it; APS splits the second half again into 50.00 and 5.00.
    rows.Transaction(F.Cheque, 21, 1, QStringLiteral("102"), QStringLiteral("Loader"),
                     {{diesel, 110, QStringLiteral("Bucket"), 0, TEdgeGst{11, 10, 50, -5.0}}});
    // The references 10A and INV4 are not plain numbers and come out as 900000, while 101 is kept
    // and an empty one stays empty.
    rows.Transaction(F.Cheque, 22, 1, QStringLiteral("10A"), QStringLiteral("Adjust"),
                     {{diesel, 110, QStringLiteral("Prior"), 0, TEdgeGst{31, 10, 100, -10.0}}});
    // No control amount is given, yet the lines with GST information expect 10.00, which is what
    // the rate gives: 110 * 10 / 110. The date, between those of the cheques, also splits the
    // cheque account's lines into two runs.
    rows.Transaction(F.Merchant, 23, 1, QStringLiteral("INV4"), QStringLiteral("Wire"),
                     {{diesel, 110, QStringLiteral("Roll"), 0, TEdgeGst{1, 10, 100, {}}}}, 2);
    rows.Transaction(F.Cheque, 25, 1, QString(), QStringLiteral("Fee"),
                     {{fees, 8, QStringLiteral("Bank"), 0, {}}});

    const QByteArray header = "dd/mm/yy Farm year 2010-11\r\n";
    // The lines of each type around those of the invoice-only purchase, which depend on the
    // answer to the question whether to take its GST information.
    const QStringList apsBefore = {"20/06/11,Pay,,101,5500,100.00,,Fuel - Tank,1000,N,8,,",
                                   "20/06/11,Pay,,101,894,10.00,,Fuel - Tank,1000,N,8,,",
                                   "21/06/11,Pay,,102,5500,55.00,,Loader - Bucket,1000,N,9,,",
                                   "21/06/11,Pay,,102,5500,50.00,,Loader - Bucket,1000,N,7,,",
                                   "21/06/11,Pay,,102,894,5.00,,Loader - Bucket,1000,N,7,,",
                                   "22/06/11,Pay,,900000,5500,100.00,,Adjust - Prior,1000,N,,,",
                                   "22/06/11,Pay,,900000,894,10.00,,Adjust - Prior,1000,N,8,,",
                                   "22/06/11,Pay,,,1000,-330,,,,,,,"};
    // A contra line closes a run of lines on one bank account and bears the date of the last: 3 *
    // 110 gives -330 on 22/06, the purchase closes with -110, and the fee starts a new run on 1000
    // that ends with -8.
    const QStringList apsAfter = {"23/06/11,Pay,,,1020,-110,,,,,,,",
                                  "25/06/11,Pay,,,5510,8.00,,Fee - Bank,1000,,,,",
                                  "25/06/11,Pay,,,1000,-8,,,,,,,"};
    const QStringList genBefore = {"A",
                                   "B,20/06/11,0,101,5500,110.00,Fuel - Tank,11,10.00,0",
                                   "B,21/06/11,0,102,5500,55.00,Loader - Bucket,15,,0",
                                   "B,21/06/11,0,102,5500,55.00,Loader - Bucket,10,5.00,0",
                                   "B,22/06/11,0,900000,5500,110.00,Adjust - Prior,19,10.00,0",
                                   "B,22/06/11,,,1000,-330,,,,0"};
    const QStringList genAfter = {"B,23/06/11,,,1020,-110,,,,0",
                                  "B,25/06/11,0,,5510,8.00,Fee - Bank,,,0",
                                  "B,25/06/11,,,1000,-8,,,,0", "X"};
    struct TCase
    {
        const char* What;
        TExportType Type;
        std::vector<TDateTime> Months;
        std::deque<bool> Answers;
        QStringList Lines; // after the header; the last one has no line end
    };
    const TCase cases[] = {
        {"APS: rate 1 whole gives the line with its GST and a GST line on the adjustment "
         "account; half claimable gives three lines; rate 31 a line without a tax level and the "
         "GST line; an invoice-only line with GST information; one without GST; the contra "
         "lines have thirteen fields",
         etAPS,
         {EdgeMonth()},
         {true, true},
         apsBefore +
             QStringList{"23/06/11,Pay,,900000,5500,110.00,,Wire - Roll,1020,N,8,,",
                         "23/06/11,Pay,,900000,894,10.00,,Wire - Roll,1020,N,8,,"} +
             apsAfter},
        {"APS: the invoice-only account taken without GST information",
         etAPS,
         {EdgeMonth()},
         {true, false},
         apsBefore + QStringList{"23/06/11,Pay,,900000,5500,110.00,,Wire - Roll,1020,,,,"} +
             apsAfter},
        {"APS Generic: an \"A\" line first; the gross amount with a tax level and GST amount; "
         "half claimable in two lines; a line without GST after GST lines has neither; an "
         "empty quantity is 0, also on contra lines; \"X\" last",
         etApsGeneric,
         {EdgeMonth()},
         {true, true},
         genBefore + QStringList{"B,23/06/11,0,900000,5500,110.00,Wire - Roll,11,10.00,0"} +
             genAfter},
        {"APS Generic: the invoice-only account taken without GST information",
         etApsGeneric,
         {EdgeMonth()},
         {true, false},
         genBefore + QStringList{"B,23/06/11,0,900000,5500,110.00,Wire - Roll,,,0"} + genAfter},
        {"APS: nothing selected writes the header only", etAPS, {}, {}, {}},
        {"APS Generic: nothing selected writes the header only, without \"A\" or \"X\"",
         etApsGeneric,
         {},
         {},
         {}}};
    // Nothing here changes the books, so the cases do not depend on their order.
    for (const TCase& c : cases) {
        const QByteArray expected =
            c.Lines.isEmpty() ? header : header + c.Lines.join(QStringLiteral("\r\n")).toLatin1();
        EXPECT_EQ(RunMonths(c.Type, c.Months, c.Answers), expected) << c.What;
    }
}

QV_ON_EACH_ENGINE(ApsTest);

} // namespace
