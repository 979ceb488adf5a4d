/*
 * Runs the CeeData, XLON1 and XLON2 writers over the fixture ledger and checks the records, the
 * error file and the questions asked. The case tests go through RunCases, which prepares a
 * one-month run, writes the files and hands their lines to the case's check; the year test
 * compares whole files instead. Cases in one test share a database, and the XLON cases build on
 * each other: a transaction and the ids changed in the XLON1 table are used again by XLON2 and by
 * the broken GST link at the end. JoinFields, which makes a record's line, is tested on its own
 * without a ledger.
 */
#include "export/writers/ECeeDataExport.h"
#include "export/writers/EXlonExport.h"
#include "export/writers/tests/LedgerRows.h"

namespace {

// Finds the text anywhere in a line and keeps the file's order. A part that is too short also
// picks up other records, which some checks rely on.
QStringList Matching(const QStringList& aLines, const QString& aPart)
{
    QStringList found;
    for (const QString& line : aLines)
        if (line.contains(aPart))
            found << line;
    return found;
}

class TAbortAtFirstStep : public IExportProgress
{
public:
    void Show() override {}
    // Raises the abort flag from inside the run, at the first progress report, so the writer meets
    // it with its walk already under way.
    void SetPercent(int) override { SetExportAborted(true); }
};

// The fixture with what its year lacks: sub-categories that share a package code, one mapped to a
// code that nothing uses, and the transactions each case writes in a month of their own.
class CeeDataTest : public WriterFixtureTest
{
protected:
    void SetUp() override
    {
        WriterFixtureTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // The comma in the name matters to XLON, whose header takes the dataset's name from this
        // company and replaces commas with underscores.
        InsertRow(*FDb, QStringLiteral("Company"),
                  {{QStringLiteral("CompanyID"), 7}, {QStringLiteral("Name1"), "Hill, North"}});
        InsertRow(*FDb, QStringLiteral("Dataset"), {{QStringLiteral("PrimaryCompanyID"), 7}});
        Rows = std::make_unique<TLedgerRows>(*FDb, F.GstControl);
        Tools = Rows->SubCategory(301, ctExpense, QStringLiteral("Tools"), QStringLiteral("5990"));
        SmallTools = Rows->SubCategory(302, ctExpense, QStringLiteral("Small tools"),
                                       QStringLiteral("5990"));
        Rows->SubCategory(303, ctExpense, QStringLiteral("Unused"), QStringLiteral("5995"));
        Rebate = Rows->SubCategory(304, ctRevenue, QStringLiteral("Fuel rebate"),
                                   QStringLiteral("4950"));
    }

    // Sets one field of the row found by the key on the index.
    void SetField(const QString& aTable, const QString& aIndex, const QVariantList& aKey,
                  const QString& aField, const QVariant& aValue)
    {
        TDbTable t(FDb.get());
        t.SetTableName(aTable);
        t.SetIndexName(aIndex);
        t.Open();
        // An empty key takes the first row in the order of the index. A key that is not found
        // leaves before Edit, so no other row is changed by mistake.
        if (aKey.isEmpty())
            t.First();
        else
            ASSERT_TRUE(t.FindKey(aKey)) << aTable.toStdString();
        t.Edit();
        t.SetFieldValue(aField, aValue);
        t.Post();
    }

    // The inputs of the year narrowed to one month.
    TExportInputs MonthInputs(TExportType aType, const QString& aFileName, TDateTime aMonth)
    {
        TExportInputs in = YearInputs(aType, aFileName);
        // Only the list of months is narrowed. The low and high dates stay those of the year, so
        // the header of a one-month run still shows the whole year.
        in.SelectedPeriodList = {aMonth};
        return in;
    }

    TDateTime April() const { return LedgerFixtureFirstMonth(); }

    std::unique_ptr<TLedgerRows> Rows;
    int Tools = 0;
    int SmallTools = 0;
    int Rebate = 0;
};

// One case of a writer's table: it changes the books or the inputs of a one-month run, then
// reads the two files.
struct TCase
{
    const char* Name;
    // What it changes in the books stays for the cases after it, so their order matters; changes
    // to the inputs last for one run.
    std::function<void(TExportInputs&)> Prepare;
    std::function<void(const QStringList& aLines, const QStringList& aErrors)> Check;
};

class CeeDataCasesTest : public CeeDataTest
{
protected:
    void RunCases(TExportType aType, const std::vector<TCase>& aCases)
    {
        for (const TCase& c : aCases) {
            SCOPED_TRACE(c.Name);
            TExportInputs in = MonthInputs(aType, QStringLiteral("case.TFR"), April());
            c.Prepare(in);
            Run(aType, in);
            // The flag outlives the run that was aborted; left set, it would carry over into the
            // next case.
            SetExportAborted(false);
            c.Check(FileLines(in.OutputFileName), FileLines(ErrorFileName(in.OutputFileName)));
        }
    }

    QString SavingsOnly() const { return QStringLiteral("%1;1010:Farm Savings").arg(F.Savings); }
};

TEST_P(CeeDataCasesTest, CeeDataCases)
{
    const std::vector<TCase> cases = {
        {"free text holding the delimiter; codes shared by two sub-categories or used by none",
         [&](TExportInputs& in) {
             Rows->Transaction(F.Cheque, 5, 1, QStringLiteral("R~1"),
                               QStringLiteral("Hardware~store"),
                               {{Tools, 30, QStringLiteral("Nails~"), 0, {}},
                                {SmallTools, 12, QStringLiteral("Hammer"), 0, {}}});
             in.SelectedPeriodList = {EdgeMonth()};
         },
         [](const QStringList& lines, const QStringList& errors) {
             // Since ~ separates the fields, one in free text is written as _; otherwise R~1 would
             // push the amount and the narration one field along.
             EXPECT_EQ(
                 QStringList{"TR~110690010101~05/06/11~5990~R_1~30.00~~Hardware_store - Nails_"},
                 Matching(lines, "Nails"));
             // The search text would find 5995 as well as 5990, so this single result shows two
             // things: a shared code gets one account record, named after Tools, and a code
             // without transactions gets none.
             EXPECT_EQ(QStringList{"AC~5990~Other - Tools"}, Matching(lines, "AC~599"));
             EXPECT_TRUE(errors.isEmpty());
         }},
        {"nothing selected", [](TExportInputs& in) { in.SelectedPeriodList.clear(); },
         [](const QStringList& lines, const QStringList&) {
             EXPECT_EQ(QStringList{"CDS1~Farm year 2010-11~01/04/10~31/03/11"}, lines);
         }},
        {"an abort during the walk",
         [](TExportInputs& in) {
             // Static because the inputs hold only its address, which the run uses after this
             // lambda has returned.
             static TAbortAtFirstStep meter;
             in.ProgessBar = &meter;
         },
         [](const QStringList& lines, const QStringList&) {
             // The first transaction's records, its bank's records and the account record of the
             // first map entry.
             ASSERT_EQ(6, lines.size()) << lines.join('\n').toStdString();
             EXPECT_TRUE(lines[1].startsWith("TR~1004010101~"));
             EXPECT_TRUE(lines[2].startsWith("TR~1004010201~"));
             EXPECT_EQ("TR~10041004001~10/04/10~1000~Bank~0.00~~From Bank Account Farm Cheque , "
                       "06-0101-0012345-00",
                       lines[3]);
             EXPECT_EQ("TR~10041004001~10/04/10~1000~Bank~1575.00~~To Bank Account Farm Cheque , "
                       "06-0101-0012345-00",
                       lines[4]);
             EXPECT_EQ("AC~4100~Livestock sales - Cattle sales", lines[5]);
         }},
        {"the bank records' date comes from the selected transactions, not the table's first",
         [&](TExportInputs& in) {
             // The first row of the table moves to 30/06/11, outside the selected month. A writer
             // that took its date from there would show it in the bank records; the expected
             // 28/04/10 belongs to the selected savings transactions. The new date stays in the
             // books, so a case added after this one would meet it.
             SetField(QStringLiteral("Transact"), SequentialAccessIndexName, {},
                      QStringLiteral("Date"), TDateTime::EncodeDate(2011, 6, 30).ToDateTime());
             in.AccountCodesList = QStringList{SavingsOnly()};
         },
         [](const QStringList& lines, const QStringList&) {
             EXPECT_EQ((QStringList{"TR~10041004002~28/04/10~1010~Bank~0.00~~From Bank Account "
                                    "Farm Savings , 06-0101-0012345-01",
                                    "TR~10041004002~28/04/10~1010~Bank~20.00~~To Bank Account "
                                    "Farm Savings , 06-0101-0012345-01"}),
                       Matching(lines, "~Bank~"));
         }},
    };
    RunCases(etCeeData, cases);
}

QV_ON_EACH_ENGINE(CeeDataCasesTest);

TEST_P(CeeDataCasesTest, XlonCases)
{
    TMessagesScope scope;
    const TDateTime june = April().IncMonth(2);
    // Filled by the first case and read by mapId through a reference, so mapId finds its rows only
    // after that case has run.
    int number = 0;
    const auto savingsInEdgeMonth = [&](TExportInputs& in) {
        in.AccountCodesList = QStringList{SavingsOnly()};
        in.SelectedPeriodList = {EdgeMonth()};
    };
    // Overwrites the id of one dissection in the record-id map. aCount is its place in the
    // transaction, counted from 1: here 1 is the refund and 2 the rebate.
    const auto mapId = [&](int aCount, int aId) {
        SetField(QStringLiteral("DissMap"), QStringLiteral("Key1"),
                 {F.Savings, 0, EdgeMonth().ToDateTime(), number, aCount},
                 QStringLiteral("Record ID"), aId);
    };
    // Each amount holds its GST at 10 percent; each control dissection holds minus the GST that
    // can be claimed (of the saw's 10.00, 40 percent).
    const std::vector<TCase> xlon1 = {
        {"rate 31 both ways, a claimable share of 40 percent, a narration with a quote, a comma "
         "and ~",
         [&](TExportInputs& in) {
             // With rate 31, the kind of sub-category and the sign choose the indicator: expense
             // -55 gives A5, expense 44 gives A6 and revenue -22 gives S6. The revenue amount also
             // changes sign, to 22.00.
             number = Rows->Transaction(
                 F.Savings, 15, 1, QString(), QStringLiteral("Say \"hi\", ok~"),
                 {{Tools, -55, QStringLiteral("Refund"), 0, TEdgeGst{31, 10, 100, 5.0}},
                  {Rebate, -22, QStringLiteral("Rebate"), 0, TEdgeGst{31, 10, 100, 2.0}},
                  {Tools, 44, QStringLiteral("Adjust"), 0, TEdgeGst{31, 10, 100, -4.0}},
                  {SmallTools, 110, QStringLiteral("Saw"), 0, TEdgeGst{1, 10, 40, -4.0}}});
             savingsInEdgeMonth(in);
         },
         [](const QStringList& lines, const QStringList& errors) {
             // Quotes are doubled and ~ becomes _, but the comma stays, as it cannot split a
             // quoted field.
             const QString say = QStringLiteral("\"Say \"\"hi\"\", ok_ - ");
             // The ids go up by five, from 610002 to 610017, which leaves room for the second
             // record of a partial share. The saw's 110 at 40 percent gives 66.00 without GST
             // under 610017, then 44.00 with 4.00 under 610018.
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","610002","C","15/06/2011","5990","","-55.00","-5.00","A5","O","",)" +
                         say + "Refund\"",
                     R"("TR","610007","C","15/06/2011","4950","","22.00","2.00","S6","O","",)" +
                         say + "Rebate\"",
                     R"("TR","610012","C","15/06/2011","5990","","44.00","4.00","A6","O","",)" +
                         say + "Adjust\"",
                     R"("TR","610017","C","15/06/2011","5990","","66.00","","A1","O","",)" + say +
                         "Saw\"",
                     R"("TR","610018","C","15/06/2011","5990","","44.00","4.00","A1","O","",)" +
                         say + "Saw\""}),
                 Matching(lines, "Say"));
             EXPECT_TRUE(errors.isEmpty());
         }},
        {"ids of ten digits are refused, of eight kept",
         [&](TExportInputs& in) {
             // The next run keeps ids that are already in the map, so these two reach the length
             // check as they are. Ten digits exceed the limit of nine and eight do not; the
             // refused dissection is reported and the others still go out.
             mapId(1, 1234567890);
             mapId(2, 12345678);
             savingsInEdgeMonth(in);
         },
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_TRUE(Matching(lines, "Refund").isEmpty());
             EXPECT_EQ(1, Matching(lines, "\"12345678\"").size());
             EXPECT_EQ(QStringList{"Generated Transaction ID > 9 digits - \"1234567890\""}, errors);
             // The bank's totals leave out the refused refund: 22 in, 44 and 110 out.
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","06002","","15/06/2011","1010","Bank","-154.00","","","","","From Bank Account Farm Savings , 06-0101-0012345-01")",
                     R"("TR","06002","","15/06/2011","1010","Bank","-22.00","","","","","To Bank Account Farm Savings , 06-0101-0012345-01")"}),
                 Matching(lines, "Bank Account"));
         }},
        {"an invoice-only account refused; a dataset name ending in a comma",
         [&](TExportInputs& in) {
             // One answer is enough, as XLON1 asks only whether the account goes out. The refusal
             // leaves a warning in the error file and does not end the run.
             scope.Messages->Answers = {false};
             SetField(QStringLiteral("Company"), SequentialAccessIndexName, {},
                      QStringLiteral("Name1"), QStringLiteral("Hill North,"));
             in.SelectedPeriodList = {june};
         },
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_EQ("\"XLON1\",\"Hill North_\",\"01/04/2010\",\"31/03/2011\"", lines.value(0));
             EXPECT_TRUE(Matching(lines, "Farmlands").isEmpty());
             EXPECT_TRUE(Matching(lines, "Merchant").isEmpty());
             // Shows that other accounts are still written; the two checks above would also pass
             // on an empty file.
             EXPECT_FALSE(Matching(lines, "Farm Cheque").isEmpty());
             EXPECT_EQ(
                 QStringList{"Warning! \"Merchant Account\" account transactions not included"},
                 errors);
         }},
    };
    // Has to run before the second table, whose first case reads the transaction and the two long
    // ids left behind here.
    RunCases(etXlon, xlon1);

    const std::vector<TCase> xlon2 = {
        {"no bank records, the bank in every record, ids of eight digits refused, pass 0 of a "
         "partial share is A4",
         savingsInEdgeMonth,
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_TRUE(Matching(lines, "Bank Account").isEmpty());
             // The loop would pass with no record at all; the saw's records below prove that there
             // are some.
             for (const QString& line : Matching(lines, "\"TR\""))
                 EXPECT_TRUE(line.contains(",\"1010\",")) << line.toStdString();
             // The ids and amounts are those of XLON1, because the map keeps its numbers. Only the
             // first record of the pair has A4 in place of A1, and both carry the bank's code
             // 1010.
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","610017","0","C","15/06/2011","5990","1010","","66.00","","A4","O","","Say ""hi"", ok_ - Saw")",
                     R"("TR","610018","0","C","15/06/2011","5990","1010","","44.00","4.00","A1","O","","Say ""hi"", ok_ - Saw")"}),
                 Matching(lines, "Saw"));
             // The limit is seven digits here, so 12345678, which XLON1 accepted, is refused too.
             EXPECT_EQ((QStringList{"Generated Transaction ID > 7 digits - \"1234567890\"",
                                    "Generated Transaction ID > 7 digits - \"12345678\""}),
                       errors);
         }},
        {"an invoice-only account exported without its GST",
         [&](TExportInputs& in) {
             scope.Messages->Answers = {true, false};
             in.SelectedPeriodList = {june};
         },
         [](const QStringList& lines, const QStringList& errors) {
             // Without GST information the lines keep their full amounts, 900.00 and 5.00, and
             // leave the type, GST amount and indicator fields empty.
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","600047","0","","15/06/2010","5300","1020","INV881","900.00","","","","","Farmlands - Superphosphate")",
                     R"("TR","600052","0","","15/06/2010","5900","1020","INV881","5.00","","","","","Farmlands - Card fee")"}),
                 Matching(lines, "Farmlands"));
             EXPECT_TRUE(errors.isEmpty());
         }},
    };
    RunCases(etXlon2, xlon2);

    // A GST link whose control dissection is missing ends the run with the integrity error. The
    // ids given above go back, so that the new line's id follows the month's own.
    mapId(1, 610002);
    mapId(2, 610007);
    Rows->Transaction(F.Savings, 16, 1, QString(), QStringLiteral("Broken"),
                      {{Tools, 11, QStringLiteral("Lost"), 0, TEdgeGst{1, 10, 100, {}}}});
    TExportInputs in = MonthInputs(etXlon, QStringLiteral("broken.TFR"), EdgeMonth());
    savingsInEdgeMonth(in);
    try {
        Run(etXlon, in);
        // Reached only if Run returns normally. It records the failure without leaving the test,
        // so the file is still checked below.
        ADD_FAILURE() << "no error";
    } catch (const EQvException& e) {
        EXPECT_EQ(MissingGSTControlMessage, e.Message());
    }
    // No partial transfer file is left under its name.
    EXPECT_FALSE(QFile::exists(in.OutputFileName));
}

class CeeDataYearTest : public CeeDataTest
{
protected:
    // Runs the type over the year and compares both files with the expected ones.
    void ExpectYear(TExportType aType, const QString& aName)
    {
        const TExportInputs in = YearInputs(aType, aName + QStringLiteral(".TFR"));
        Run(aType, in);
        ExpectSameAsExpected(in.OutputFileName, aName + QStringLiteral(".TFR"));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName), aName + QStringLiteral(".Err"));
    }
};

TEST_P(CeeDataYearTest, TheYearIsWrittenAsExpectedInTheThreeFormats)
{
    TMessagesScope scope;
    // XLON1 asks once for the merchant account; XLON2 asks for it and for its GST.
    scope.Messages->Answers = {true, true, true};
    ExpectYear(etCeeData, QStringLiteral("CDS"));
    EXPECT_TRUE(scope.Messages->Asked.isEmpty());
    QList<QPair<int, int>> reports;
    // Does not go through ExpectYear, because the callback has to be put on the inputs before the
    // run.
    TExportInputs in = YearInputs(etXlon, QStringLiteral("XLON1.TFR"));
    in.SubTaskCallback = [&](int aCount, int aTotal) { reports.append({aCount, aTotal}); };
    Run(etXlon, in);
    ExpectSameAsExpected(in.OutputFileName, QStringLiteral("XLON1.TFR"));
    ExpectSameAsExpected(ErrorFileName(in.OutputFileName), QStringLiteral("XLON1.Err"));
    ExpectYear(etXlon2, QStringLiteral("XLON2"));
    EXPECT_EQ(3, scope.Messages->Asked.size());
    // The record-id map reports each dissection it visits, then that it is done.
    ASSERT_FALSE(reports.isEmpty());
    // The pair (1, 0) is the closing report. In the one before it the count has to equal the
    // total, which shows that the walk got to the last dissection.
    EXPECT_EQ((QPair<int, int>(1, 0)), reports.last());
    EXPECT_EQ(reports[reports.size() - 2].first, reports[reports.size() - 2].second);
}

QV_ON_EACH_ENGINE(CeeDataYearTest);

} // namespace

TEST(JoinFields, TrimsEachFieldAndDoublesTheQuotesOfQuotedFields)
{
    // Spaces and tabs at the ends go first, then quotes are doubled, then the field is wrapped: a
    // lone quote becomes four. An empty field keeps its place, as nothing between separators or as
    // a pair of quotes, so later columns do not shift; an empty list gives an empty line.
    const struct
    {
        QStringList Fields;
        QChar Separator;
        bool Quoted;
        QString Line;
    } cases[] = {
        {{QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("c")},
         u'~',
         false,
         QStringLiteral("a~b~c")},
        {{QString(), QStringLiteral("  "), QStringLiteral("z")},
         u',',
         false,
         QStringLiteral(",,z")},
        {{QStringLiteral(" say \"hi\" "), QString(), QStringLiteral("x\"\"")},
         u',',
         true,
         QStringLiteral("\"say \"\"hi\"\"\",\"\",\"x\"\"\"\"\"")},
        {{QStringLiteral("\""), QStringLiteral(" \tend\t ")},
         u',',
         true,
         QStringLiteral("\"\"\"\",\"end\"")},
        {{}, u',', true, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Line, JoinFields(c.Fields, c.Separator, c.Quoted))
            << c.Fields.join(u'|').toStdString();
}
