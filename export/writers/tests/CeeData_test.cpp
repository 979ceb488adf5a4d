#include "export/writers/ECeeDataExport.h"
#include "export/writers/EXlonExport.h"
#include "export/writers/tests/WriterTestSupport.h"

namespace {

QStringList Lines(const QString& aPath)
{
    QStringList lines = QString::fromLatin1(QvTest::ReadFile(aPath)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList Matching(const QStringList& aLines, const QString& aPart)
{
    QStringList found;
    for (const QString& line : aLines)
        if (line.contains(aPart))
            found << line;
    return found;
}

// One dissection of a transaction built by a test: its GST link when RateId is not negative,
// with a control dissection of Gst unless Gst is empty.
struct TTestLine
{
    int SubCategory;
    double Amount;
    QString Comment;
    int RateId = -1;
    double Claimable = 100;
    std::optional<double> Gst;
};

class TAbortAtFirstStep : public IExportProgress
{
public:
    void Show() override {}
    void SetPercent(int) override { SetExportAborted(true); }
};

// The fixture with what its year lacks: a category whose sub-categories share a package code,
// a sub-category mapped to a code that nothing uses, and transactions built by each case.
class CeeDataTest : public WriterFixtureTest
{
protected:
    void SetUp() override
    {
        WriterFixtureTest::SetUp();
        if (IsSkipped())
            return;
        InsertRow(*FDb, QStringLiteral("Company"),
                  {{QStringLiteral("CompanyID"), 7}, {QStringLiteral("Name1"), "Hill, North"}});
        InsertRow(*FDb, QStringLiteral("Dataset"), {{QStringLiteral("PrimaryCompanyID"), 7}});
        Sundry = InsertRow(
                     *FDb, QStringLiteral("Category"),
                     {{QStringLiteral("Category Code"), 301}, {QStringLiteral("Category Type"), 1}},
                     QStringLiteral("Category ID"))
                     .toInt();
        Heading(Sundry, "Sundries");
        Tools = SubCategory(1, "Tools", "5990");
        SmallTools = SubCategory(2, "Small tools", "5990");
        SubCategory(3, "Unused", "5995");
        Rebates = InsertRow(*FDb, QStringLiteral("Category"),
                            {{QStringLiteral("Category Code"), 302},
                             {QStringLiteral("Category Type"), 0}},
                            QStringLiteral("Category ID"))
                      .toInt();
        Heading(Rebates, "Rebates");
        Rebate = SubCategory(1, "Fuel rebate", "4950", Rebates);
    }

    void Heading(int aCategory, const char* aName)
    {
        InsertRow(*FDb, QStringLiteral("CategSub"),
                  {{QStringLiteral("SubCategory Parent"), aCategory},
                   {QStringLiteral("SubCategory Code"), 0},
                   {QStringLiteral("SubCategory Name"), aName}});
    }

    // Sets one field of the row found by the key on the index.
    void SetField(const QString& aTable, const QString& aIndex, const QVariantList& aKey,
                  const QString& aField, const QVariant& aValue)
    {
        TDbTable t(FDb.get());
        t.SetTableName(aTable);
        t.SetIndexName(aIndex);
        t.Open();
        if (aKey.isEmpty())
            t.First();
        else
            ASSERT_TRUE(t.FindKey(aKey)) << aTable.toStdString();
        t.Edit();
        t.SetFieldValue(aField, aValue);
        t.Post();
    }

    int SubCategory(int aCode, const char* aName, const char* aPackageCode, int aParent = 0)
    {
        const int id =
            InsertRow(*FDb, QStringLiteral("CategSub"),
                      {{QStringLiteral("SubCategory Parent"), aParent ? aParent : Sundry},
                       {QStringLiteral("SubCategory Code"), aCode},
                       {QStringLiteral("SubCategory Name"), aName}},
                      QStringLiteral("SubCategory ID"))
                .toInt();
        AddCategMapRow(*FDb, id, QString::fromLatin1(aPackageCode));
        Parent.insert(id, aParent ? aParent : Sundry);
        return id;
    }

    // A transaction with its dissections, GST links and control dissections; returns its number.
    int AddTransaction(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType,
                       const QString& aReference, const QString& aDescription, int aGstStatus,
                       const QList<TTestLine>& aLines)
    {
        const int number = 90 + ++Added;
        const QVariant period = aPeriod.ToDateTime();
        InsertRow(*FDb, QStringLiteral("Transact"),
                  {{QStringLiteral("Account ID"), aAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), period},
                   {QStringLiteral("Trans Num"), number},
                   {QStringLiteral("Date"), aDate.ToDateTime()},
                   {QStringLiteral("Type"), aType},
                   {QStringLiteral("Reference"), aReference},
                   {QStringLiteral("Description"), aDescription},
                   {QStringLiteral("GST Status"), aGstStatus}});
        if (std::any_of(aLines.cbegin(), aLines.cend(), [](const TTestLine& l) { return l.Gst; }))
            InsertRow(*FDb, QStringLiteral("Transact"),
                      {{QStringLiteral("Account ID"), F.GstControl},
                       {QStringLiteral("SubAccount ID"), 0},
                       {QStringLiteral("Period"), period},
                       {QStringLiteral("Trans Num"), number},
                       {QStringLiteral("Date"), aDate.ToDateTime()},
                       {QStringLiteral("Type"), aType},
                       {QStringLiteral("Description"), QStringLiteral("GST")}});
        int count = 0;
        for (const TTestLine& line : aLines) {
            ++count;
            const QVariantMap key{{QStringLiteral("SubAccount ID"), 0},
                                  {QStringLiteral("Period"), period},
                                  {QStringLiteral("Dissect Count"), count}};
            QVariantMap diss = key;
            diss.insert({{QStringLiteral("Account ID"), aAccount},
                         {QStringLiteral("Trans Num"), number},
                         {QStringLiteral("Category ID"), Parent.value(line.SubCategory)},
                         {QStringLiteral("SubCategory ID"), line.SubCategory},
                         {QStringLiteral("Ent ID"), 0},
                         {QStringLiteral("Amount"), line.Amount},
                         {QStringLiteral("Comment"), line.Comment}});
            InsertRow(*FDb, QStringLiteral("Dissect"), diss);
            if (line.RateId < 0)
                continue;
            QVariantMap link = key;
            link.insert({{QStringLiteral("Account ID"), aAccount},
                         {QStringLiteral("Trans Num"), number},
                         {QStringLiteral("Rate"), 10.0},
                         {QStringLiteral("GST Claimable"), line.Claimable},
                         {QStringLiteral("GST Account ID"), line.Gst ? F.GstControl : 0},
                         {QStringLiteral("GST Period"), period},
                         {QStringLiteral("GST Trans Num"), line.Gst ? number : 0},
                         {QStringLiteral("GST Rate ID"), line.RateId}});
            InsertRow(*FDb, QStringLiteral("DissGST"), link);
            if (!line.Gst)
                continue;
            QVariantMap control = key;
            control.insert({{QStringLiteral("Account ID"), F.GstControl},
                            {QStringLiteral("Trans Num"), number},
                            {QStringLiteral("Category ID"), 0},
                            {QStringLiteral("SubCategory ID"), 0},
                            {QStringLiteral("Ent ID"), 0},
                            {QStringLiteral("Amount"), *line.Gst}});
            InsertRow(*FDb, QStringLiteral("Dissect"), control);
        }
        return number;
    }

    // The inputs of the year narrowed to one month.
    TExportInputs MonthInputs(TExportType aType, const QString& aFileName, TDateTime aMonth)
    {
        TExportInputs in = YearInputs(aType, aFileName);
        in.SelectedPeriodList = {aMonth};
        return in;
    }

    TDateTime April() const { return LedgerFixtureFirstMonth(); }

    int Sundry = 0;
    int Tools = 0;
    int SmallTools = 0;
    int Rebates = 0;
    int Rebate = 0;
    int Added = 0;
    QHash<int, int> Parent;
};

// One case of a writer's table: it changes the books or the inputs of a one-month run, then
// reads the two files.
struct TCase
{
    const char* Name;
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
            SetExportAborted(false);
            c.Check(Lines(in.OutputFileName), Lines(ErrorFileName(in.OutputFileName)));
        }
    }

    QString SavingsOnly() const { return QStringLiteral("%1;1010:Farm Savings").arg(F.Savings); }
};

TEST_P(CeeDataCasesTest, CeeDataCases)
{
    const std::vector<TCase> cases = {
        {"free text holding the delimiter; codes shared by two sub-categories or used by none",
         [&](TExportInputs&) {
             AddTransaction(F.Cheque, April(), TDateTime::EncodeDate(2010, 4, 5), 1,
                            QStringLiteral("R~1"), QStringLiteral("Hardware~store"), 0,
                            {{Tools, 30, QStringLiteral("Nails~"), -1, 100, {}},
                             {SmallTools, 12, QStringLiteral("Hammer"), -1, 100, {}}});
         },
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_EQ(
                 QStringList{"TR~1004910101~05/04/10~5990~R_1~30.00~~Hardware_store - Nails_"},
                 Matching(lines, "Nails"));
             EXPECT_EQ(QStringList{"AC~5990~Sundries - Tools"}, Matching(lines, "AC~599"));
             EXPECT_TRUE(errors.isEmpty());
         }},
        {"nothing selected", [](TExportInputs& in) { in.SelectedPeriodList.clear(); },
         [](const QStringList& lines, const QStringList&) {
             EXPECT_EQ(QStringList{"CDS1~Farm year 2010-11~01/04/10~31/03/11"}, lines);
         }},
        {"an abort during the walk",
         [](TExportInputs& in) {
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
             EXPECT_EQ("TR~10041004001~10/04/10~1000~Bank~1400.00~~To Bank Account Farm Cheque , "
                       "06-0101-0012345-00",
                       lines[4]);
             EXPECT_EQ("AC~4100~Livestock sales - Cattle sales", lines[5]);
         }},
        {"the bank records' date comes from the selected transactions, not the table's first",
         [&](TExportInputs& in) {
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

QV_DB_ENGINES(CeeDataCasesTest);

TEST_P(CeeDataCasesTest, XlonCases)
{
    TMessagesScope scope;
    const TDateTime july = April().IncMonth(3);
    const TDateTime june = April().IncMonth(2);
    int number = 0;
    const auto savingsInJuly = [&](TExportInputs& in) {
        in.AccountCodesList = QStringList{SavingsOnly()};
        in.SelectedPeriodList = {july};
    };
    const auto mapId = [&](int aCount, int aId) {
        SetField(QStringLiteral("DissMap"), QStringLiteral("Key1"),
                 {F.Savings, 0, july.ToDateTime(), number, aCount}, QStringLiteral("Record ID"),
                 aId);
    };
    const std::vector<TCase> xlon1 = {
        {"rate 31 both ways, a claimable share of 40 percent, a narration with a quote, a comma "
         "and ~",
         [&](TExportInputs& in) {
             number = AddTransaction(F.Savings, july, TDateTime::EncodeDate(2010, 7, 15), 1,
                                     QString(), QStringLiteral("Say \"hi\", ok~"), 1,
                                     {{Tools, -50, QStringLiteral("Refund"), 31, 100, -5.0},
                                      {Rebate, -20, QStringLiteral("Rebate"), 31, 100, 2.0},
                                      {Tools, 40, QStringLiteral("Adjust"), 31, 100, 4.0},
                                      {SmallTools, 100, QStringLiteral("Saw"), 1, 40, -4.0}});
             savingsInJuly(in);
         },
         [](const QStringList& lines, const QStringList& errors) {
             const QString say = QStringLiteral("\"Say \"\"hi\"\", ok_ - ");
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","700027","C","15/07/2010","5990","","-50.00","5.00","A5","O","",)" +
                         say + "Refund\"",
                     R"("TR","700032","C","15/07/2010","4950","","20.00","2.00","S6","O","",)" +
                         say + "Rebate\"",
                     R"("TR","700037","C","15/07/2010","5990","","40.00","-4.00","A6","O","",)" +
                         say + "Adjust\"",
                     R"("TR","700042","C","15/07/2010","5990","","60.00","","A1","O","",)" + say +
                         "Saw\"",
                     R"("TR","700043","C","15/07/2010","5990","","40.00","4.00","A1","O","",)" +
                         say + "Saw\""}),
                 Matching(lines, "Say"));
             EXPECT_TRUE(errors.isEmpty());
         }},
        {"ids of ten digits are refused, of eight kept",
         [&](TExportInputs& in) {
             mapId(1, 1234567890);
             mapId(2, 12345678);
             savingsInJuly(in);
         },
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_TRUE(Matching(lines, "Refund").isEmpty());
             EXPECT_EQ(1, Matching(lines, "\"12345678\"").size());
             EXPECT_EQ(QStringList{"Generated Transaction ID > 9 digits - \"1234567890\""}, errors);
             EXPECT_EQ(2, Matching(lines, "From Bank Account Farm Savings").size() +
                              Matching(lines, "To Bank Account Farm Savings").size());
         }},
        {"an invoice-only account refused; a dataset name ending in a comma",
         [&](TExportInputs& in) {
             scope.Messages->Answers = {false};
             SetField(QStringLiteral("Company"), SequentialAccessIndexName, {},
                      QStringLiteral("Name1"), QStringLiteral("Hill North,"));
             in.SelectedPeriodList = {june};
         },
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_EQ("\"XLON1\",\"Hill North_\",\"01/04/2010\",\"31/03/2011\"", lines.value(0));
             EXPECT_TRUE(Matching(lines, "Farmlands").isEmpty());
             EXPECT_TRUE(Matching(lines, "Merchant").isEmpty());
             EXPECT_FALSE(Matching(lines, "Farm Cheque").isEmpty());
             EXPECT_EQ(
                 QStringList{"Warning! \"Merchant Account\" account transactions not included"},
                 errors);
         }},
    };
    RunCases(etXlon, xlon1);

    const std::vector<TCase> xlon2 = {
        {"no bank records, the bank in every record, ids of eight digits refused, pass 0 of a "
         "partial share is A4",
         savingsInJuly,
         [](const QStringList& lines, const QStringList& errors) {
             EXPECT_TRUE(Matching(lines, "Bank Account").isEmpty());
             for (const QString& line : Matching(lines, "\"TR\""))
                 EXPECT_TRUE(line.contains(",\"1010\",")) << line.toStdString();
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","700042","0","C","15/07/2010","5990","1010","","60.00","","A4","O","","Say ""hi"", ok_ - Saw")",
                     R"("TR","700043","0","C","15/07/2010","5990","1010","","40.00","4.00","A1","O","","Say ""hi"", ok_ - Saw")"}),
                 Matching(lines, "Saw"));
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
             EXPECT_EQ(
                 (QStringList{
                     R"("TR","600042","0","","15/06/2010","5300","1020","INV881","900.00","","","","","Farmlands - Superphosphate")",
                     R"("TR","600047","0","","15/06/2010","5900","1020","INV881","5.00","","","","","Farmlands - Card fee")"}),
                 Matching(lines, "Farmlands"));
             EXPECT_TRUE(errors.isEmpty());
         }},
    };
    RunCases(etXlon2, xlon2);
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
    TExportInputs in = YearInputs(etXlon, QStringLiteral("XLON1.TFR"));
    in.SubTaskCallback = [&](int aCount, int aTotal) { reports.append({aCount, aTotal}); };
    Run(etXlon, in);
    ExpectSameAsExpected(in.OutputFileName, QStringLiteral("XLON1.TFR"));
    ExpectSameAsExpected(ErrorFileName(in.OutputFileName), QStringLiteral("XLON1.Err"));
    ExpectYear(etXlon2, QStringLiteral("XLON2"));
    EXPECT_EQ(3, scope.Messages->Asked.size());
    // The record-id map reports each dissection it visits, then that it is done.
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ((QPair<int, int>(1, 0)), reports.last());
    EXPECT_EQ(reports[reports.size() - 2].first, reports[reports.size() - 2].second);
}

QV_DB_ENGINES(CeeDataYearTest);

} // namespace
