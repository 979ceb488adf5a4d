/*
 * Runs four export types against a ledger database and compares the text they write with stored
 * files or with lines spelled out in case tables. An edge case inserts a bank, its transactions
 * and their GST rows, limits the inputs to that bank, runs the writer and reads back the output
 * and error files. Rows stay in the database from one case to the next, so those cases each use a
 * bank of their own. Sub-categories must be added before the transactions that use them, because
 * their category is remembered at that moment.
 */
#include "export/writers/ESolution6Export.h"
#include "export/writers/tests/WriterTestSupport.h"

#include "accounting/PTransD.h"
#include "core/base/MvExcept.h"

#include <QHash>

namespace {

// The GST part of one test line. It becomes a DissGST row and, when the transaction is GST-linked,
// the dissection of the control account as well.
struct TGst
{
    int RateId = 0;
    // A percentage, not an amount: 50 means that half of the line's GST can be claimed.
    double Claimable = 100;
    // The GST control dissection's amount; none writes the link without its control dissection.
    std::optional<double> Control;
};

// One dissection line of a test transaction, as AddTransaction takes it. Without a Gst value the
// line gets no DissGST row at all, which differs from a GST line with rate id 0.
struct TEdgeLine
{
    // The constructor lets the case tables write a line as {fuel, 10, comment} and leave out the
    // GST, so its argument order is relied on by each of those tables.
    TEdgeLine(int aSubCategory, double aAmount, const QString& aComment,
              std::optional<TGst> aGst = std::nullopt)
        : SubCategory(aSubCategory)
        , Amount(aAmount)
        , Comment(aComment)
        , Gst(aGst)
    {}
    int SubCategory;
    double Amount;
    QString Comment;
    std::optional<TGst> Gst;
};

// The helpers write raw ledger rows and keep no check between them: totals, keys and links agree
// because AddTransaction derives them together. The two hashes live as long as one test, so its
// cases share the numbering.
class Solution6Test : public WriterFixtureTest
{
protected:
    // The count is part of the key that joins a dissection to its DissGST row. A control
    // dissection is added with the same count as the bank line it belongs to.
    void AddDissection(int aAccount, TDateTime aPeriod, int aNumber, int aCount, int aCategory,
                       int aSubCategory, double aAmount, const QString& aComment)
    {
        InsertRow(*FDb, QStringLiteral("Dissect"),
                  {{QStringLiteral("Account ID"), aAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), aPeriod.ToDateTime()},
                   {QStringLiteral("Trans Num"), aNumber},
                   {QStringLiteral("Dissect Count"), aCount},
                   {QStringLiteral("Category ID"), aCategory},
                   {QStringLiteral("SubCategory ID"), aSubCategory},
                   {QStringLiteral("Ent ID"), 0},
                   {QStringLiteral("Amount"), aAmount},
                   {QStringLiteral("Comment"), aComment}});
    }

    // Returns the database id, which both AddTransaction and the account list of the inputs need.
    // The code given here is the ledger's own and is not what the expected lines show: their 1100
    // comes from the "<id>;1100:<name>" entry.
    int AddBank(int aCode, const QString& aName, const QString& aNumber)
    {
        return InsertRow(*FDb, QStringLiteral("Accounts"),
                         {{QStringLiteral("Account Code"), aCode},
                          {QStringLiteral("Account Type"), int(atBank)},
                          {QStringLiteral("Account Name"), aName},
                          {QStringLiteral("Account Number"), aNumber},
                          {QStringLiteral("Account Interval"), 1},
                          {QStringLiteral("GST Type"), 1}},
                         QStringLiteral("Account ID"))
            .toInt();
    }

    // A sub-category of its own category, mapped to the package code.
    int AddSubCategory(int aCode, TCategoryType aType, const QString& aPackageCode)
    {
        // The category goes in first because the sub-category row needs its generated id as
        // parent.
        const int category = InsertRow(*FDb, QStringLiteral("Category"),
                                       {{QStringLiteral("Category Code"), aCode},
                                        {QStringLiteral("Category Type"), int(aType)}},
                                       QStringLiteral("Category ID"))
                                 .toInt();
        const int sub = InsertRow(*FDb, QStringLiteral("CategSub"),
                                  {{QStringLiteral("SubCategory Parent"), category},
                                   {QStringLiteral("SubCategory Code"), 1},
                                   {QStringLiteral("SubCategory Name"), aPackageCode}},
                                  QStringLiteral("SubCategory ID"))
                            .toInt();
        AddCategMapRow(*FDb, sub, aPackageCode);
        // AddTransaction reads the category back from here to fill in the dissection. A
        // sub-category added some other way would be written with category 0.
        FCategoryOf.insert(sub, category);
        return sub;
    }

    // A transaction of the bank with its lines; GST lines link to a control dissection of the
    // GST account. Returns its number.
    int AddTransaction(int aBank, TDateTime aPeriod, TDateTime aDate, int aType,
                       const QString& aReference, const QString& aDescription, int aGstStatus,
                       const QList<TEdgeLine>& aLines)
    {
        // Numbers run per account and month. A key not seen before starts at 0 in the hash, so the
        // first transaction of a bank in June gets 1, the next 2, and the first in December 1
        // again.
        const int number = ++FNumbers[QStringLiteral("%1|%2").arg(aBank).arg(double(aPeriod))];
        double total = 0;
        // The transaction's amount is the sum of its lines, so the two tables agree: lines of 10
        // and 20.5 would give 30.5.
        for (const TEdgeLine& line : aLines)
            total += line.Amount;
        AddTransact(aBank, aPeriod, aDate, aType, number, aReference, aDescription, total,
                    aGstStatus);
        // Zero means that no control transaction exists yet. The first linked GST line creates it
        // and the later lines of the same transaction reuse its number.
        int gstNumber = 0;
        for (int i = 0; i < aLines.size(); ++i) {
            const TEdgeLine& line = aLines[i];
            AddDissection(aBank, aPeriod, number, i + 1, FCategoryOf.value(line.SubCategory),
                          line.SubCategory, line.Amount, line.Comment);
            if (!line.Gst)
                continue;
            // Status 1 links a line to the control account. With another status, such as 2 for
            // invoice-only GST, the DissGST row is still written, but its GST account and
            // transaction number are 0.
            const bool linked = aGstStatus == 1;
            if (linked && gstNumber == 0) {
                // The banks share one GST account, so its numbers are counted under that account's
                // key and not per bank, which would repeat them. They start at 101 in each month.
                gstNumber =
                    ++FNumbers[QStringLiteral("%1|%2").arg(F.GstControl).arg(double(aPeriod))] +
                    100;
                AddTransact(F.GstControl, aPeriod, aDate, aType, gstNumber, aReference,
                            QStringLiteral("GST"), 0, 0);
            }
            InsertRow(*FDb, QStringLiteral("DissGST"),
                      {{QStringLiteral("Account ID"), aBank},
                       {QStringLiteral("SubAccount ID"), 0},
                       {QStringLiteral("Period"), aPeriod.ToDateTime()},
                       {QStringLiteral("Trans Num"), number},
                       {QStringLiteral("Dissect Count"), i + 1},
                       {QStringLiteral("Rate"), 10.0},
                       {QStringLiteral("GST Claimable"), line.Gst->Claimable},
                       {QStringLiteral("GST Account ID"), linked ? F.GstControl : 0},
                       {QStringLiteral("GST Period"), aPeriod.ToDateTime()},
                       {QStringLiteral("GST Trans Num"), linked ? gstNumber : 0},
                       {QStringLiteral("GST Rate ID"), line.Gst->RateId}});
            // This tests whether an amount was given, not whether it differs from zero: a Control
            // of 0.0 still writes a control dissection, while nullopt leaves it out and the link
            // then points at nothing.
            if (linked && line.Gst->Control)
                AddDissection(F.GstControl, aPeriod, gstNumber, i + 1, 0, 0, *line.Gst->Control,
                              QString());
        }
        return number;
    }

    // Writes the row for a bank transaction and for a GST control transaction alike. Type 1 comes
    // out as a payment (P or Pay) and type 11 as a receipt (R or Rec) in the expected lines.
    void AddTransact(int aAccount, TDateTime aPeriod, TDateTime aDate, int aType, int aNumber,
                     const QString& aReference, const QString& aDescription, double aAmount,
                     int aGstStatus)
    {
        InsertRow(*FDb, QStringLiteral("Transact"),
                  {{QStringLiteral("Account ID"), aAccount},
                   {QStringLiteral("SubAccount ID"), 0},
                   {QStringLiteral("Period"), aPeriod.ToDateTime()},
                   {QStringLiteral("Trans Num"), aNumber},
                   {QStringLiteral("Date"), aDate.ToDateTime()},
                   {QStringLiteral("Type"), aType},
                   {QStringLiteral("Reference"), aReference},
                   {QStringLiteral("Description"), aDescription},
                   {QStringLiteral("Amount"), aAmount},
                   {QStringLiteral("GST Status"), aGstStatus}});
    }

    // The inputs of the year restricted to the banks given ("<id>;<code>:<name>" lines).
    TExportInputs EdgeInputs(TExportType aType, const QString& aFileName, const QStringList& aBanks)
    {
        // The year's inputs supply everything else, including the periods. Replacing the account
        // list keeps the fixture's own banks and those of earlier cases out of the file.
        TExportInputs in = YearInputs(aType, aFileName);
        in.AccountCodesList = aBanks;
        return in;
    }

    // The split keeps empty parts, so a file that ends with its line end yields a last empty
    // string and one that does not ends with its last line. The tests rely on this to tell the two
    // apart.
    static QStringList Lines(const QString& aPath)
    {
        return QString::fromLatin1(QvTest::ReadFile(aPath)).split(QStringLiteral("\r\n"));
    }

    static QString Today()
    {
        return TSol6ExportObject::FormattedDate(TDateTime::Today(), NzFormatSettings());
    }

    // The header of a MAS 4 or Comparto file starts with the day it was written: it must be
    // today, and is then replaced by "dd/mm/yy" so that the file can be compared.
    static void ReplaceTodayInHeader(const QString& aPath)
    {
        QByteArray bytes = QvTest::ReadFile(aPath);
        // ASSERT_TRUE leaves only this helper when it fails; the caller carries on and compares
        // the unchanged file.
        ASSERT_TRUE(bytes.startsWith(Today().toLatin1() + ' ')) << bytes.left(40).toStdString();
        // The date takes 8 characters and so does its replacement, so the rest of the header does
        // not move.
        bytes.replace(0, 8, "dd/mm/yy");
        // Opening for writing empties the file, which is harmless because its content is already
        // in memory. The file is flushed and closed when this object goes out of scope, before the
        // caller reads it again.
        QFile file(aPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Category id by sub-category id, filled by AddSubCategory.
    QHash<int, int> FCategoryOf;
    // The last transaction number used, by "<account id>|<period>".
    QHash<QString, int> FNumbers;
};

TEST_P(Solution6Test, TheYearInEachTypeIsTheExpectedFile)
{
    struct TCase
    {
        TExportType Type;
        const char* Name;
    };
    const TCase cases[] = {
        {etSol6, "SOL_6"}, {etSol64a, "SOL_64"}, {etSol651, "SOL_651"}, {etComparto, "COMPARTO"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessagesScope messages;
        // The answers are given to each type, though not each asks; the count of questions asked
        // is checked separately below.
        messages.Messages->Answers = {true, true};
        const TExportInputs in =
            YearInputs(c.Type, QStringLiteral("%1/%1.TFR").arg(QLatin1String(c.Name)));
        Run(c.Type, in);
        // The etSol6 header is the header text alone, with no date in front, so there is nothing
        // to replace.
        if (c.Type != etSol6)
            ReplaceTodayInHeader(in.OutputFileName);
        ExpectSameAsExpected(in.OutputFileName, QStringLiteral("%1.TFR").arg(c.Name));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName),
                             QStringLiteral("%1.Err").arg(c.Name));
        // Only the writers with the GST fields ask about the merchant account.
        EXPECT_EQ(c.Type == etSol651 || c.Type == etComparto ? 2 : 0,
                  messages.Messages->Asked.size());
        if (c.Type == etSol64a) {
            // Eight commas make nine fields, ending with the bank's code. The types with GST
            // fields add four more, so a GST field slipping into this type would break the limit.
            for (const QString& line : Lines(in.OutputFileName))
                EXPECT_LE(line.count(u','), 8) << line.toStdString();
        }
    }
}

// The line of the format's column table: "%8s %1s %3s %6s  %-10s %15s %14s  %-60s ".
QString Mas3Line(const char* aDate, const char* aLetter, const char* aReference,
                 const char* aAccount, const char* aQuantity, const char* aAmount,
                 const QString& aNarration)
{
    // The widths pad but do not cut, so a caller expecting a long narration must shorten it to 60
    // characters first. Short values keep their padding and the comparison covers it, trailing
    // blanks included.
    return QString::asprintf("%8s %1s %3s %6s  %-10s %15s %14s  %-60s ", aDate, aLetter, "",
                             aReference, aAccount, aQuantity, aAmount,
                             aNarration.toLatin1().constData());
}

// The two contra lines of the first bank: "From" with its debit, "To" with its credit.
QStringList Mas3Contra(const char* aDate, const char* aAccount, const char* aFrom, const char* aTo,
                       const char* aBank)
{
    // The bank's text is used as given: its commas are kept, unlike those of a narration. Both
    // contra lines are expected even when one amount is zero, so payments of 30.00 give "-30.00"
    // and "0.00".
    const QString bank = QLatin1String(aBank) + u'.';
    return {Mas3Line(aDate, "J", "800001", aAccount, "", aFrom, "From Bank Account , " + bank),
            Mas3Line(aDate, "J", "800001", aAccount, "", aTo, "To Bank Account , " + bank)};
}

TEST_P(Solution6Test, Mas3EdgeCases)
{
    const int fuel = AddSubCategory(901, ctExpense, QStringLiteral("610 00"));
    const int hay = AddSubCategory(902, ctRevenue, QStringLiteral("420 00"));
    // The fixture's year starts in April 2010, so two months on is June 2010. The dates in the
    // cases are chosen to fall in this month, except where a date outside it is the point.
    const TDateTime june = LedgerFixtureFirstMonth().IncMonth(2);
    const auto day = [](int aYear, int aMonth, int aDay) {
        return TDateTime::EncodeDate(aYear, aMonth, aDay);
    };
    // Joined by " - ", 35 and 60 characters make 98. The column keeps 60 of them: the 35 D's, the
    // 3 of the separator and the first 22 C's.
    const QString longDescription = QStringLiteral("D").repeated(35);
    const QString longComment = QStringLiteral("C").repeated(60);
    struct TCase
    {
        const char* Name;
        QString BankName;
        QString Header;
        // A function rather than ready-made rows, because the bank's id is known only once the
        // loop has inserted it.
        std::function<void(int aBank)> Add;
        QStringList Lines;
        QStringList Errors;
    };
    const QString header = QStringLiteral("Farm year 2010-11");
    const TCase cases[] = {
        {"references: digits trimmed, a letter gives 900000, none stays blank",
         QStringLiteral("Edge bank"),
         header,
         [&](int aBank) {
             // The three payments of 10 also show that the contra adds up the bank's lines: one
             // "From" amount of -30.00 for all of them. With no description the narration is the
             // comment alone, without a dash.
             for (const QString& reference :
                  {QStringLiteral(" 123 "), QStringLiteral("12A"), QString()})
                 AddTransaction(aBank, june, day(2010, 6, 20), 1, reference, QString(), 0,
                                {{fuel, 10, QStringLiteral("Diesel")}});
         },
         QStringList{Mas3Line("20/06/10", "P", "123", "610 00", "", "10.00", "Diesel"),
                     Mas3Line("20/06/10", "P", "900000", "610 00", "", "10.00", "Diesel"),
                     Mas3Line("20/06/10", "P", "", "610 00", "", "10.00", "Diesel")} +
             Mas3Contra("30/06/10", "1100", "-30.00", "0.00", "Edge bank , 12-3456-7"),
         {}},
        {"a narration longer than its column is cut to its 60 characters",
         QStringLiteral("Edge bank"),
         header,
         [&](int aBank) {
             AddTransaction(aBank, june, day(2010, 6, 20), 1, QStringLiteral("7"), longDescription,
                            0, {{fuel, 10, longComment}});
         },
         QStringList{Mas3Line("20/06/10", "P", "7", "610 00", "", "10.00",
                              (longDescription + QStringLiteral(" - ") + longComment).left(60))} +
             Mas3Contra("30/06/10", "1100", "-10.00", "0.00", "Edge bank , 12-3456-7"),
         {}},
        {"revenue received: minus on its line, the bank's credit in the contra",
         QStringLiteral("Edge bank"),
         header,
         [&](int aBank) {
             // The ledger amount is positive here as it is for a payment; the minus on the written
             // line comes with the receipt. An empty comment still leaves the separator, hence
             // "Hay sale -".
             AddTransaction(aBank, june, day(2010, 6, 21), 11, QStringLiteral("8"),
                            QStringLiteral("Hay sale"), 0, {{hay, 100, QString()}});
         },
         QStringList{Mas3Line("21/06/10", "R", "8", "420 00", "", "-100.00", "Hay sale -")} +
             Mas3Contra("30/06/10", "1100", "0.00", "100.00", "Edge bank , 12-3456-7"),
         {}},
        {"commas: \"_\" in narrations and the header, kept in the bank's name; the header cut",
         QStringLiteral("Edge, bank"),
         QStringLiteral("Farm, year ") + QStringLiteral("x").repeated(80),
         [&](int aBank) {
             // The header of this case is 11 characters plus 80 x's, 91 in all, so the cut to 76
             // leaves 65 x's. The quotes in the comment pass through unchanged.
             AddTransaction(aBank, june, day(2010, 6, 22), 1, QStringLiteral("9"),
                            QStringLiteral("Smith, J"), 0,
                            {{fuel, 12.5, QStringLiteral("hay, oats \"baled\"")}});
         },
         QStringList{Mas3Line("22/06/10", "P", "9", "610 00", "", "12.50",
                              QStringLiteral("Smith_ J - hay_ oats \"baled\""))} +
             Mas3Contra("30/06/10", "1100", "-12.50", "0.00", "Edge, bank , 12-3456-7"),
         {}},
        {"nothing selected: the header only",
         QStringLiteral("Edge bank"),
         header,
         [&](int) {},
         {},
         {}},
        {"the contra date comes from the transactions written, not the table's first row",
         QStringLiteral("Edge bank"),
         header,
         [&](int aBank) {
             // The period is June but the date is in March. The contra takes the last day of the
             // transaction's month, 31/03/10, and the error file gets a warning because date and
             // period disagree.
             AddTransaction(aBank, june, day(2010, 3, 25), 1, QStringLiteral("3"), QString(), 0,
                            {{fuel, 5, QStringLiteral("Early")}});
         },
         QStringList{Mas3Line("25/03/10", "P", "3", "610 00", "", "5.00", "Early")} +
             Mas3Contra("31/03/10", "1100", "-5.00", "0.00", "Edge bank , 12-3456-7"),
         {QStringLiteral("Date Warning- \"Early\": User has allocated the date of 25/03/2010 to "
                         "this transaction for Jun 2010")}},
    };
    // Used before it is raised for the bank's code and after it for the file name, so the first
    // case has code 60 and file 1. Codes and names therefore do not repeat between cases.
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int bank = AddBank(60 + n, c.BankName, QStringLiteral("12-3456-7"));
        c.Add(bank);
        TExportInputs in = EdgeInputs(etSol6, QStringLiteral("mas3/%1.TFR").arg(++n),
                                      {QStringLiteral("%1;1100:%2").arg(bank).arg(c.BankName)});
        in.Header = c.Header;
        Run(etSol6, in);
        QString firstLine = c.Header;
        firstLine.replace(u',', u'_');
        // The last empty string stands for the line end after the final line. With nothing
        // selected, the expected file is the header and that line end.
        EXPECT_EQ(QStringList{firstLine.left(76)} + c.Lines + QStringList{QString()},
                  Lines(in.OutputFileName));
        // A case without errors expects an empty error file, which splits into a single empty
        // string. The file must exist all the same.
        EXPECT_EQ(c.Errors + QStringList{QString()}, Lines(ErrorFileName(in.OutputFileName)));
    }
}

TEST_P(Solution6Test, Mas4AndCompartoEdgeCases)
{
    const int fuel = AddSubCategory(911, ctExpense, QStringLiteral("610"));
    const int hay = AddSubCategory(912, ctRevenue, QStringLiteral("420"));
    const int tractor = AddSubCategory(913, ctExpense, QStringLiteral("180"));
    const TDateTime june = LedgerFixtureFirstMonth().IncMonth(2);
    const TDateTime december = LedgerFixtureFirstMonth().IncMonth(8);
    const TDateTime january = LedgerFixtureFirstMonth().IncMonth(9);
    const auto day = [](int aYear, int aMonth, int aDay) {
        return TDateTime::EncodeDate(aYear, aMonth, aDay);
    };
    const auto gst = [](int aRateId, double aClaimable, std::optional<double> aControl) {
        return std::optional<TGst>(TGst{aRateId, aClaimable, aControl});
    };
    // A GST-linked payment of 110.00 with a GST control amount of -10.00 (or -5.00 when half
    // of it can be claimed).
    const auto gstPayment = [&](int aBank, int aSubCategory, int aRateId, double aClaimable) {
        // An amount of 110 at 10 percent holds 10 of GST, so the control dissection is -10, or -10
        // * 50 / 100 = -5 when half is claimable. The half-claimable cases then expect 55.00 with
        // its GST left in, plus 50.00 net and 5.00 of GST: together the 110 of the contra line.
        AddTransaction(aBank, june, day(2010, 6, 20), 1, QStringLiteral("5"), QString(), 1,
                       {{aSubCategory, 110, QStringLiteral("Diesel"),
                         gst(aRateId, aClaimable, -10 * aClaimable / 100)}});
    };
    const auto invoiceOnlyPurchases = [&](int aBank) {
        // Two transactions, so that a writer asking its questions for each one would be caught:
        // two questions are expected in all, not four. The amount stays at 110.00 with the GST of
        // 10.00 beside it, where a GST-linked line shows the net 100.00.
        for (const int d : {15, 16})
            AddTransaction(aBank, june, day(2010, 6, d), 1, QStringLiteral("6"),
                           QStringLiteral("Farmlands"), 2,
                           {{fuel, 110, QStringLiteral("Seed"), gst(1, 100, std::nullopt)}});
    };
    struct TCase
    {
        const char* Name;
        TExportType Type;
        std::function<void(int aBank)> Add;
        // The replies in the order the questions come. A refusal of the first question ends the
        // asking, so that case needs one reply and the others two.
        std::deque<bool> Answers;
        QStringList Lines; // after the header; the last one has no line end
        QStringList Errors;
        // Zero unless a case says otherwise, which makes the cases without invoice-only GST check
        // that nothing is asked.
        int Asked = 0;
    };
    const TCase cases[] = {
        {"two payments and a receipt: a Pay group, then the Rec group last",
         etSol64a,
         [&](int aBank) {
             // The payments add up to 30.5 and share a contra line dated 21/06/10, the later of
             // their dates. Contra amounts have no padded decimals ("-30.5", "-10"), while the
             // lines above them have two.
             AddTransaction(aBank, june, day(2010, 6, 20), 1, QStringLiteral("1"), QString(), 0,
                            {{fuel, 10, QStringLiteral("Diesel")}});
             AddTransaction(aBank, june, day(2010, 6, 21), 1, QStringLiteral("12A"), QString(), 0,
                            {{fuel, 20.5, QStringLiteral("Petrol")}});
             // A receipt starts a group of its own, with a positive contra amount against the
             // negative line.
             AddTransaction(aBank, june, day(2010, 6, 22), 11, QString(), QString(), 0,
                            {{hay, 100, QStringLiteral("Hay")}});
         },
         {},
         {"20/06/10,Pay,,1,610,10.00,,Diesel,1100", "21/06/10,Pay,,900000,610,20.50,,Petrol,1100",
          "21/06/10,Pay,,,1100,-30.5,,,", "22/06/10,Rec,,,420,-100.00,,Hay,1100",
          "22/06/10,Rec,,,1100,100,,,"},
         {}},
        {"a narration's commas become blanks; its quotes stay; one field",
         etSol64a,
         [&](int aBank) {
             // Each comma turns into a blank and the blank after it stays, which is why two blanks
             // follow "Smith" and "hay".
             AddTransaction(aBank, june, day(2010, 6, 20), 1, QStringLiteral("2"),
                            QStringLiteral("Smith, \"J\""), 0,
                            {{fuel, 10, QStringLiteral("hay, oats")}});
         },
         {},
         {"20/06/10,Pay,,2,610,10.00,,Smith  \"J\" - hay  oats,1100", "20/06/10,Pay,,,1100,-10,,,"},
         {}},
        {"the contra group keeps its latest date, by date",
         etSol64a,
         [&](int aBank) {
             // As text "05/01/11" sorts before "28/12/10", so a comparison of the formatted dates
             // would keep the wrong one. The expected contra line has the January date.
             AddTransaction(aBank, december, day(2010, 12, 28), 1, QStringLiteral("3"), QString(),
                            0, {{fuel, 10, QStringLiteral("Diesel")}});
             AddTransaction(aBank, january, day(2011, 1, 5), 1, QStringLiteral("4"), QString(), 0,
                            {{fuel, 20, QStringLiteral("Diesel")}});
         },
         {},
         {"28/12/10,Pay,,3,610,10.00,,Diesel,1100", "05/01/11,Pay,,4,610,20.00,,Diesel,1100",
          "05/01/11,Pay,,,1100,-30,,,"},
         {}},
        {"nothing selected: the header only", etSol651, [](int) {}, {}, {}, {}},
        {"GST rate 1 wholly claimable: one line, net amount, tax level 8 and the GST",
         etSol651,
         [&](int aBank) { gstPayment(aBank, fuel, 1, 100); },
         {},
         {"20/06/10,Pay,,5,610,100.00,,Diesel,1100,N,8,10.00,", "20/06/10,Pay,,,1100,-110,,,"},
         {}},
        {"half claimable: the unclaimable half at level 10, then the claimable half",
         etSol651,
         [&](int aBank) { gstPayment(aBank, fuel, 1, 50); },
         {},
         {"20/06/10,Pay,,5,610,55.00,,Diesel,1100,N,10,,",
          "20/06/10,Pay,,5,610,50.00,,Diesel,1100,N,8,5.00,", "20/06/10,Pay,,,1100,-110,,,"},
         {}},
        {"half claimable at a capital rate: level 9, then level 7",
         etComparto,
         [&](int aBank) { gstPayment(aBank, tractor, 11, 50); },
         {},
         {"20/06/10,Pay,,5,180,55.00,,Diesel,1100,N,9,,",
          "20/06/10,Pay,,5,180,50.00,,Diesel,1100,N,7,5.00,", "20/06/10,Pay,,,1100,-110,,,"},
         {}},
        {"rate 31: the line without a level, then the GST on the adjustment account",
         etSol651,
         [&](int aBank) { gstPayment(aBank, fuel, 31, 100); },
         {},
         {"20/06/10,Pay,,5,610,100.00,,Diesel,1100,N,,,",
          "20/06/10,Pay,,5,894,10.00,,Diesel,1100,N,8,,", "20/06/10,Pay,,,1100,-110,,,"},
         {}},
        {"New Zealand's 15 percent after October 2010: the GST of the control dissection",
         etSol651,
         [&](int aBank) {
             // The 115 splits into 100.00 and the 15.00 taken from the control dissection. The
             // level is empty because this rate has none in the format, but the "N" and the GST
             // are still written.
             AddTransaction(aBank, december, day(2010, 12, 3), 1, QStringLiteral("8"), QString(), 1,
                            {{fuel, 115, QStringLiteral("Diesel"), gst(3, 100, -15)}});
         },
         {},
         {"03/12/10,Pay,,8,610,100.00,,Diesel,1100,N,,15.00,", "03/12/10,Pay,,,1100,-115,,,"},
         {}},
        {"invoice-only GST, both answers yes: asked once, the GST worked out of the amount",
         etSol651,
         invoiceOnlyPurchases,
         {true, true},
         {"15/06/10,Pay,,6,610,110.00,,Farmlands - Seed,1100,N,8,10.00,",
          "16/06/10,Pay,,6,610,110.00,,Farmlands - Seed,1100,N,8,10.00,",
          "16/06/10,Pay,,,1100,-220,,,"},
         {},
         2},
        {"invoice-only GST without its GST information: the GST fields stay empty",
         etComparto,
         invoiceOnlyPurchases,
         {true, false},
         {"15/06/10,Pay,,6,610,110.00,,Farmlands - Seed,1100,,,,",
          "16/06/10,Pay,,6,610,110.00,,Farmlands - Seed,1100,,,,", "16/06/10,Pay,,,1100,-220,,,"},
         {},
         2},
        {"invoice-only transactions refused: none written, none in a contra line",
         etSol651,
         invoiceOnlyPurchases,
         {false},
         {},
         {"Warning! \"Edge bank\" account transactions not included"},
         1},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int bank = AddBank(70 + n, QStringLiteral("Edge bank"), QStringLiteral("12-3456-7"));
        c.Add(bank);
        const TExportInputs in = EdgeInputs(c.Type, QStringLiteral("mas4/%1.TFR").arg(++n),
                                            {QStringLiteral("%1;1100:Edge bank").arg(bank)});
        TMessagesScope messages;
        messages.Messages->Answers = c.Answers;
        Run(c.Type, in);
        QStringList lines = Lines(in.OutputFileName);
        // Taking the header off leaves the lines the case lists. It is checked here because the
        // day of the run cannot stand in a table.
        EXPECT_EQ(Today() + QStringLiteral(" Farm year 2010-11"), lines.takeFirst());
        // With no lines, the header's own line end leaves one empty string. Once there are lines,
        // the last of them has no line end, so none is expected.
        if (c.Lines.isEmpty())
            EXPECT_EQ(QStringList{QString()}, lines);
        else
            EXPECT_EQ(c.Lines, lines);
        EXPECT_EQ(c.Errors + QStringList{QString()}, Lines(ErrorFileName(in.OutputFileName)));
        EXPECT_EQ(c.Asked, messages.Messages->Asked.size());
    }
}

TEST_P(Solution6Test, TaxLevelsByRateAndCategoryType)
{
    const int fuel = AddSubCategory(921, ctExpense, QStringLiteral("610"));
    const int hay = AddSubCategory(922, ctRevenue, QStringLiteral("420"));
    const int bank = AddBank(80, QStringLiteral("Edge bank"), QStringLiteral("12-3456-7"));
    const TDateTime june = LedgerFixtureFirstMonth().IncMonth(2);
    // The tax level expected for a rate on a revenue and on an expense sub-category; an empty text
    // means that the level field is there but blank.
    struct TCase
    {
        int RateId;
        const char* Revenue;
        const char* Expense;
    };
    // Rate 3 is New Zealand's standard rate, 7 one the format does not know.
    const TCase cases[] = {{1, "1", "8"}, {4, "2", "12"}, {5, "4", "6"},
                           {11, "", "7"}, {14, "", "11"}, {15, "", "5"},
                           {24, "3", ""}, {3, "", ""},    {7, "", ""}};
    // Each rate gives a receipt on revenue, then a payment on expense, and the reference carries
    // the rate id so that a written line can be traced to its case. GST is wholly claimable and
    // the control amount is 0.0, so each link has its control dissection.
    for (const TCase& c : cases)
        for (const bool expense : {false, true})
            AddTransaction(bank, june, TDateTime::EncodeDate(2010, 6, 20), expense ? 1 : 11,
                           QString::number(c.RateId), QString(), 1,
                           {{expense ? fuel : hay, 10, QString(), TGst{c.RateId, 100, 0.0}}});
    const TExportInputs in = EdgeInputs(etSol651, QStringLiteral("levels/SOL_651.TFR"),
                                        {QStringLiteral("%1;1100:Edge bank").arg(bank)});
    Run(etSol651, in);
    QStringList levels;
    // Twelve commas mark a line with GST fields; the header and the contra lines have fewer and
    // drop out. Counted from 0, field 3 is the reference and field 10 the level, so rate 1 on
    // expense becomes "1=8".
    for (const QString& line : Lines(in.OutputFileName))
        if (line.count(u',') == 12)
            levels << line.section(u',', 3, 3) + u'=' + line.section(u',', 10, 10);
    // Built in the order in which the transactions were added, so a missing, extra or misplaced
    // line fails the comparison as well as a wrong level.
    QStringList expected;
    for (const TCase& c : cases)
        expected << QStringLiteral("%1=%2").arg(c.RateId).arg(QLatin1String(c.Revenue))
                 << QStringLiteral("%1=%2").arg(c.RateId).arg(QLatin1String(c.Expense));
    EXPECT_EQ(expected, levels);
}

TEST_P(Solution6Test, AMissingGSTControlAmountEndsOnlyTheWritersThatReadGST)
{
    struct TCase
    {
        TExportType Type;
        bool Fails;
    };
    const TCase cases[] = {
        {etSol6, false}, {etSol64a, false}, {etSol651, true}, {etComparto, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        TMessagesScope messages;
        messages.Messages->Answers = {true, true};
        TExportInputs in = YearInputs(c.Type, QStringLiteral("broken/%1.TFR").arg(int(c.Type)));
        // This adds a month whose GST link lacks its control dissection to a year that otherwise
        // exports. The types that do not read GST must get through it.
        in.SelectedPeriodList.push_back(F.BrokenPeriod);
        if (!c.Fails) {
            Run(c.Type, in);
            EXPECT_TRUE(QFile::exists(in.OutputFileName));
            continue;
        }
        try {
            Run(c.Type, in);
            // Reached only when the run did not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const EQvException& e) {
            EXPECT_EQ(MissingGSTControlMessage, e.Message());
        }
        // After the failure no output file may be left, so that a partial export cannot be taken
        // for a complete one.
        EXPECT_FALSE(QFile::exists(in.OutputFileName));
        // The error file stays; the run failed before the late receipt's date warning.
        EXPECT_TRUE(QFile::exists(ErrorFileName(in.OutputFileName)));
    }
}

// Sets the abort flag as the wizard's Abort button does, when the first transaction is done.
class TAbortingProgress : public IExportProgress
{
public:
    void Show() override {}
    // The percentage does not matter: the first report of progress sets the flag, and later ones
    // set it again.
    void SetPercent(int) override { SetExportAborted(true); }
};

TEST_P(Solution6Test, AnAbortedRunStillEndsWithItsContraLines)
{
    struct TCase
    {
        TExportType Type;
        // The end of the file only, since the lines before it are covered by the count of lines.
        QStringList Tail;
    };
    // The walk stops at the end of the transaction after the one that set the flag: the GST
    // entry of the first sale, on an account not exported. So only the sale is written.
    const TCase cases[] = {
        {etSol6,
         QStringList{Mas3Line("10/04/10", "R", "200", "4110", "", "-450.00",
                              "Stock agent - Wool_ second shear")} +
             Mas3Contra("30/04/10", "1000", "0.00", "1575.00", "Farm Cheque , 06-0101-0012345-00") +
             QStringList{QString()}},
        {etSol64a,
         {"10/04/10,Rec,,200,4110,-450.00,,Stock agent - Wool  second shear,1000",
          "10/04/10,Rec,,,1000,1575,,,"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Type));
        // The progress object of the case before has set the flag to true, so each case starts by
        // clearing it.
        SetExportAborted(false);
        TAbortingProgress progress;
        TExportInputs in = YearInputs(c.Type, QStringLiteral("abort/%1.TFR").arg(int(c.Type)));
        // The inputs hold a plain pointer, so the progress object must outlive the run; here both
        // are locals of the same pass.
        in.ProgessBar = &progress;
        Run(c.Type, in);
        const QStringList lines = Lines(in.OutputFileName);
        // The contra of 1575.00 covers both lines of the sale, of which the tail shows the second,
        // 450.00. The count below expects 6 entries for etSol6, its two contra lines being
        // followed by the empty string of the last line end, and 4 for etSol64a, with one contra
        // line and no line end.
        EXPECT_EQ(c.Tail, lines.mid(lines.size() - c.Tail.size()));
        // The header, the sale's two lines and the contra lines.
        EXPECT_EQ(1 + 2 + (c.Type == etSol6 ? 3 : 1), lines.size());
    }
}

// The TEST_P bodies above do not run until the suite is instantiated, so this must stay for them
// to be executed.
QV_ON_EACH_ENGINE(Solution6Test);

} // namespace
