/*
 * Exports a ledger in the MYOB AE and Vena layouts and checks the transfer file and the error file
 * of each run. The year test compares with expected files; the edge-case tests insert transactions
 * through TLedgerRows, run their month with RunEdgeMonth and give both files to ExpectCases, which
 * walks them against a table. In those tables the lines a dissection puts in the transfer file add
 * up to zero: the amount without GST, the GST if there is any, and the contra. Tax codes and rate
 * ids depend on the dataset's country, so New Zealand and Australia have separate tests.
 */
#include "export/writers/EMyobCsvExport.h"
#include "export/writers/tests/LedgerRows.h"

#include "platform/db/DbQuery.h"

namespace {

class MyobCsvTest : public SoundLedgerTest
{
protected:
    // Runs the writer over the edge month; the lines of both files.
    std::pair<QStringList, QStringList> RunEdgeMonth(TExportType aType)
    {
        TExportInputs in = YearInputs(aType, QStringLiteral("Edge.CSV"));
        in.SelectedPeriodList = {EdgeMonth()};
        Run(aType, in);
        return {FileLines(in.OutputFileName), FileLines(ErrorFileName(in.OutputFileName))};
    }
};

TEST_P(MyobCsvTest, TheYearInMyobAeAndVena)
{
    // The name serves for the output and the expected files, so each type needs a .CSV and an .Err
    // under it.
    const std::pair<TExportType, QString> types[] = {{etMYOBCSV, QStringLiteral("MYOB_AE")},
                                                     {etVena, QStringLiteral("Vena")}};
    for (const auto& [type, name] : types) {
        SCOPED_TRACE(name.toStdString());
        const TExportInputs in = YearInputs(type, name + QStringLiteral(".CSV"));
        Run(type, in);
        ExpectSameAsExpected(in.OutputFileName, name + QStringLiteral(".CSV"));
        ExpectSameAsExpected(ErrorFileName(in.OutputFileName), name + QStringLiteral(".Err"));
    }
}

// A row holds what one transaction gives; an empty list means it puts nothing in that file.
struct TEdgeCase
{
    const char* What;
    QStringList Lines;
    QStringList Errors;
};

// Runs the table's rows, written in its order, and compares what each gave in each file.
void ExpectCases(const std::pair<QStringList, QStringList>& aFiles, const QString& aHeader,
                 const std::vector<TEdgeCase>& aCases)
{
    QStringList lines = aFiles.first;
    QStringList errors = aFiles.second;
    // The assertion leaves only this helper, and the calling test carries on after it.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(), aHeader);
    for (const TEdgeCase& c : aCases) {
        // mid stops at the end of the list, so a file that is too short shows up as a mismatch and
        // not as an access out of range.
        EXPECT_EQ(lines.mid(0, c.Lines.size()), c.Lines) << c.What;
        EXPECT_EQ(errors.mid(0, c.Errors.size()), c.Errors) << c.What;
        // Moves on by the number of lines expected, whatever was found. One line too many or too
        // few therefore makes later rows fail as well, and the first failure is the one to read.
        lines = lines.mid(c.Lines.size());
        errors = errors.mid(c.Errors.size());
    }
    EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The header ends in a comma after its ninth name, while the data lines end with the amount.
const QString MyobHeader = QStringLiteral(
    "account code,account name,account type,account type group,tax code,transaction reference,"
    "transaction description,transaction date,transaction amount,");
const QString VenaHeader =
    QStringLiteral("_Transaction,_Type,_Date,_Num,_Name,_Memo,_Account,_Department,_Amount");

TEST_P(MyobCsvTest, MyobAeEdgeCasesOfANewZealandDataset)
{
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int grazing = rows.SubCategory(303, 0, QStringLiteral("Grazing"), QStringLiteral("4300"));
    const int unmapped = rows.SubCategory(304, 1, QStringLiteral("Sundry"), QString());
    // A dataset whose rate table lacks New Zealand's rate id 5.
    TDbQuery q(FDb.get());
    q.SetSQL(QStringLiteral("DELETE FROM \"GSTRatePercent\" WHERE \"RateID\" = :id"));
    q.ParamByName(QStringLiteral("id")).Value = 5;
    q.ExecSQL();

    // The control amount splits 115.00 into 100.00 and 15.00, with -115.00 as the contra. The
    // reference of 15 letters is cut to 11 and an asterisk, 12 characters in all.
    rows.Transaction(F.Cheque, 20, 1, QStringLiteral("ABCDEFGHIJKLMNO"),
                     QStringLiteral("Fuel, oil"),
                     {{diesel, 115, QStringLiteral("Tank"), 0, TEdgeGst{3, 15, 100, -15.0}}});
    // A receipt turns the signs round: -80.00 on the income account and 80.00 on the bank. With an
    // empty comment the description keeps its separator, "Grazing - ".
    rows.Transaction(F.Cheque, 21, 11, QStringLiteral("R1"), QStringLiteral("Grazing"),
                     {{grazing, 80, QString(), 0, {}}});
    // The control amount is there, so it is the rate id alone that keeps this line out of the
    // transfer file.
    rows.Transaction(F.Cheque, 22, 1, QStringLiteral("R9"), QStringLiteral("Hay"),
                     {{diesel, 50, QString(), 0, TEdgeGst{9, 0, 100, 0.0}}});
    rows.Transaction(F.Merchant, 23, 1, QStringLiteral("I0"), QStringLiteral("Wire"),
                     {{diesel, 30, QString(), 0, TEdgeGst{0, 0, 100, {}}}}, 2);
    // Invoice-only, so the GST is worked out from the rate: 115 * 15 / 115 = 15.00, which leaves
    // 100.00.
    rows.Transaction(F.Merchant, 24, 1, QStringLiteral("I3"), QStringLiteral("Posts"),
                     {{diesel, 115, QString(), 0, TEdgeGst{3, 15, 100, {}}}}, 2);
    // Rate id 5 is accepted but its percentage was deleted above, unlike id 9, which is unknown
    // altogether. The fallback gives 23 * 15 / 115 = 3.00 and leaves 20.00, although the GST row
    // itself says rate 0.
    rows.Transaction(F.Merchant, 24, 1, QStringLiteral("I5"), QStringLiteral("Gate"),
                     {{diesel, 23, QString(), 0, TEdgeGst{5, 0, 100, {}}}}, 2);
    // The same GST as I3, but with status 1 by default: the writer then wants a control
    // dissection, and without one the line goes to the error file with its amount left empty.
    rows.Transaction(F.Cheque, 25, 1, QStringLiteral("M1"), QStringLiteral("Bales"),
                     {{diesel, 57.5, QString(), 0, TEdgeGst{3, 15, 100, {}}}});
    // The sub-category was mapped to an empty code, so the error line starts with a comma.
    rows.Transaction(F.Cheque, 26, 1, QStringLiteral("E1"), QStringLiteral("Sundry"),
                     {{unmapped, 12, QString(), 0, {}}});

    // Rows follow the order of the inserts, 9001 to 9008, in which bank and merchant accounts
    // alternate. The error file keeps that order as well, so a new transaction needs its row in
    // the same place.
    const std::vector<TEdgeCase> cases = {
        {"GST-linked: the line without its GST, a GST line on GST paid, the bank contra; a long "
         "reference cut, the description's comma removed",
         {"5500,Diesel,Expense,,GST,ABCDEFGHIJK*,Fuel oil - Tank,20/06/2011,100.00",
          "2110,GST Paid,Liability,,E,ABCDEFGHIJK*,Fuel oil - Tank,20/06/2011,15.00",
          "1000,Farm Cheque,Asset,,E,ABCDEFGHIJK*,Fuel oil - Tank,20/06/2011,-115.00"},
         {}},
        {"no GST: the line with tax code NTR and the contra only",
         {"4300,Grazing,Income,,NTR,R1,Grazing - ,21/06/2011,-80.00",
          "1000,Farm Cheque,Asset,,E,R1,Grazing - ,21/06/2011,80.00"},
         {}},
        {"an unknown rate id: a warning and the line in the error file, nothing else",
         {},
         {"WARNING: Unknown GST Rate Id 9 in transaction",
          "5500,Diesel,Expense,,,R9,Hay - ,22/06/2011,"}},
        {"rate id 0 is set to zero: the line so far and the note in the error file, then the "
         "line zero-rated without GST",
         {"5500,Diesel,Expense,,Z,I0,Wire - ,23/06/2011,30.00",
          "1020,Merchant Account,Asset,,E,I0,Wire - ,23/06/2011,-30.00"},
         {"WARNING: Unknown GST Rate Id 0 in transaction",
          "5500,Diesel,Expense,,,I0,Wire - ,23/06/2011,", "GST Rate set to Zero"}},
        {"invoice-only at the rate table's 15 percent",
         {"5500,Diesel,Expense,,GST,I3,Posts - ,24/06/2011,100.00",
          "2110,GST Paid,Liability,,E,I3,Posts - ,24/06/2011,15.00",
          "1020,Merchant Account,Asset,,E,I3,Posts - ,24/06/2011,-115.00"},
         {}},
        {"invoice-only with a rate id the rate table lacks: 15 percent and a note",
         {"5500,Diesel,Expense,,E,I5,Gate - ,24/06/2011,20.00",
          "2110,GST Paid,Liability,,E,I5,Gate - ,24/06/2011,3.00",
          "1020,Merchant Account,Asset,,E,I5,Gate - ,24/06/2011,-23.00"},
         {"WARNING: No rate entry for GST Rate Id 5 in \"Gate - \"; GST at 15% used"}},
        {"a missing GST control dissection: the line in the error file",
         {},
         {"5500,Diesel,Expense,,GST,M1,Bales - ,25/06/2011,"}},
        {"an empty account code: the line in the error file, no contra line",
         {},
         {",Sundry,Expense,,NTR,E1,Sundry - ,26/06/2011,12.00"}}};
    ExpectCases(RunEdgeMonth(etMYOBCSV), MyobHeader, cases);
}

TEST_P(MyobCsvTest, MyobAeAndVenaEdgeCasesOfAnAustralianDataset)
{
    // Takes the place of the fixture's New Zealand. It lasts to the end of the test, so both runs
    // below see Australia.
    TDatasetCountryScope australia(61);
    TLedgerRows rows(*FDb, F.GstControl);
    const int diesel = rows.SubCategory(301, 1, QStringLiteral("Diesel"), QStringLiteral("5500"));
    const int fees = rows.SubCategory(302, 1, QStringLiteral("Fees, bank"), QStringLiteral("5510"));
    // The id is read back from the insert and used further down, so that the transaction refers to
    // the row as it was stored.
    const int cheque = InsertRow(*FDb, QStringLiteral("Accsub"),
                                 {{QStringLiteral("Account ID"), F.Cheque},
                                  {QStringLiteral("SubAccount ID"), 60},
                                  {QStringLiteral("SubAccount Code"), 60},
                                  {QStringLiteral("Name"), QStringLiteral("Cheque")}},
                                 QStringLiteral("SubAccount ID"))
                           .toInt();

    // Rate id 1 means 10 percent here, while the New Zealand rows of the generic CSV test use it
    // for exempt lines. Of 110.00, 110 * 10 / 110 = 10.00 is GST.
    rows.Transaction(F.Merchant, 20, 1, QStringLiteral("INV1"), QStringLiteral("Fuel"),
                     {{diesel, 110, QStringLiteral("Tank"), F.Beef, TEdgeGst{1, 10, 100, {}}}}, 2);
    rows.Transaction(F.Merchant, 21, 1, QStringLiteral("INV2"), QStringLiteral("Wire, barbed"),
                     {{fees, 46, QStringLiteral("Roll, 2"), 0, TEdgeGst{4, 0, 100, {}}}}, 2);
    // Applies only to transactions written after it; the two merchant ones above stay on
    // sub-account 0.
    rows.SubAccount = cheque;
    rows.Transaction(F.Cheque, 22, 1, QStringLiteral("C1"), QStringLiteral("Fees"),
                     {{fees, 8, QStringLiteral("Bank"), 0, {}}});

    // The GST and contra lines carry the tax code NTR here, where the New Zealand table has E.
    ExpectCases(RunEdgeMonth(etMYOBCSV), MyobHeader,
                {{"invoice-only expense of 110.00 at rate id 1: 100.00, 10.00 on GST paid, -110.00",
                  {"5500,Diesel,Expense,,GST,INV1,Fuel - Tank,20/06/2011,100.00",
                   "2110,GST Paid,Liability,,NTR,INV1,Fuel - Tank,20/06/2011,10.00",
                   "1020,Merchant Account,Asset,,NTR,INV1,Fuel - Tank,20/06/2011,-110.00"},
                  {}},
                 {"a GST-free invoice-only line carries no GST; a name's comma removed",
                  {"5510,Fees bank,Expense,,FRE,INV2,Wire barbed - Roll 2,21/06/2011,46.00",
                   "1020,Merchant Account,Asset,,NTR,INV2,Wire barbed - Roll 2,21/06/2011,-46.00"},
                  {}},
                 {"no GST: tax code NTR",
                  {"5510,Fees bank,Expense,,NTR,C1,Fees - Bank,22/06/2011,8.00",
                   "1000,Farm Cheque,Asset,,NTR,C1,Fees - Bank,22/06/2011,-8.00"},
                  {}}});

    // Vena numbers each line by its transaction's id, which the engine gave.
    const auto id = [&](int aTransNum) {
        // Looks up by number alone, so the number has to be on one row only. The lines above have
        // no control amounts, so no control transactions were added, and those would be numbered
        // from 14001.
        TDbQuery t(FDb.get());
        t.SetSQL(QStringLiteral("SELECT \"ID\" FROM \"Transact\" WHERE \"Trans Num\" = :n"));
        t.ParamByName(QStringLiteral("n")).Value = aTransNum;
        t.Open();
        return t.Fields(0).AsString();
    };
    // 9001 to 9003 are the default numbers of the three transactions, in the order of the calls
    // above.
    const QString first = id(9001);
    const QString second = id(9002);
    const QString third = id(9003);
    // The same rows are exported a second time, now as Vena. The enterprise is repeated on the GST
    // and contra lines, the contra has no memo, and 100.00, 10.00 and -110.00 again add up to
    // zero.
    ExpectCases(
        RunEdgeMonth(etVena), VenaHeader,
        {{"invoice-only at 10 percent: the line, the GST line with its memo, the contra",
          {first + ",Withdrawal,2011-06-20,INV1,Fuel,Tank,5500 - Other - Diesel,Beef,100.00",
           first + ",Withdrawal,2011-06-20,INV1,Fuel,GST Paid Tank,2110 - GST Paid,Beef,10.00",
           first + ",Withdrawal,2011-06-20,INV1,Fuel,,1020 - Merchant Account,Beef,-110.00"},
          {}},
         {"rate id 4: GST 0.00 and no GST line; the description's and memo's commas removed",
          {second +
               ",Withdrawal,2011-06-21,INV2,Wire barbed,Roll 2,5510 - Other - Fees bank,,46.00",
           second + ",Withdrawal,2011-06-21,INV2,Wire barbed,,1020 - Merchant Account,,-46.00"},
          {}},
         {"a bank's sub-account named Cheque ends the contra's account text",
          {third + ",Withdrawal,2011-06-22,C1,Fees,Bank,5510 - Other - Fees bank,,8.00",
           third + ",Withdrawal,2011-06-22,C1,Fees,,1000 - Farm Cheque - Cheque,,-8.00"},
          {}}});
}

QV_ON_EACH_ENGINE(MyobCsvTest);

} // namespace
