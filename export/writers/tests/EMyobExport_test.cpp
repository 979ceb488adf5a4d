#include "export/writers/EMyobExport.h"

#include "datasets/Qv.Session.h"
#include "export/writers/tests/ExtraLedgerRows.h"
#include "export/writers/tests/WriterTestSupport.h"
#include "platform/db/DbQuery.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

// The open dataset's country, as the dataset-country service gives it.
class TFixedCountry : public IQvDatasetCountry
{
public:
    explicit TFixedCountry(uint16_t aCode)
        : FCode(aCode)
    {}
    uint16_t GetCode() override { return FCode; }
    bool GetUsesEft() override { return false; }

private:
    uint16_t FCode;
};

class TCountryScope
{
public:
    explicit TCountryScope(uint16_t aCode)
    {
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(
            std::make_shared<TFixedCountry>(aCode));
        GlobalContainer().Build();
    }
    ~TCountryScope() { ResetGlobalContainer(); }
};

class MyobExportTest : public WriterFixtureTest
{};

TEST_P(MyobExportTest, TheFixturesYear)
{
    const TCountryScope newZealand(64);
    const TExportInputs in = YearInputs(etMYOBOffice, QStringLiteral("MYOB.TFR"));
    Run(etMYOBOffice, in);
    ExpectSameAsExpected(in.OutputFileName, QStringLiteral("MYOB_AO.TFR"));
    ExpectSameAsExpected(ErrorFileName(in.OutputFileName), QStringLiteral("MYOB_AO.Err"));
}

// The expected lines are long and split across lines.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
TEST_P(MyobExportTest, Cases)
{
    TExportInputs in = YearInputs(etMYOBOffice, QStringLiteral("MYOB.TFR"));
    in.SelectedPeriodList = {ExtraMonth()};
    TExtraLedgerRows rows(*FDb, *Map, F.GstControl);
    const int fuel = rows.SubCategory(QStringLiteral("Fuel"));
    const int repairs = rows.SubCategory(QStringLiteral("Repairs"));
    const int fees = rows.SubCategory(QStringLiteral("Fees"));
    const int fertiliser = rows.SubCategory(QStringLiteral("Fertiliser"));
    const int cattle = rows.SubCategory(QStringLiteral("Cattle sales"));
    const int stockFirm = InsertRow(*FDb, QStringLiteral("Accounts"),
                                    {{QStringLiteral("Account Code"), 6},
                                     {QStringLiteral("Account Type"), 4},
                                     {QStringLiteral("Account Name"), QStringLiteral("Stock Firm")},
                                     {QStringLiteral("Account Interval"), 1}},
                                    QStringLiteral("Account ID"))
                              .toInt();
    in.AccountCodesList << QStringLiteral("%1;1030:Stock Firm").arg(stockFirm);
    Map->UpDateItem(QString(), Map->FindIndexbyId(repairs));
    // A New Zealand rate id the dataset has no rate for.
    TDbQuery drop(FDb.get());
    drop.SetSQL(QStringLiteral("DELETE FROM \"GSTRatePercent\" WHERE \"RateID\" = :id"));
    drop.ParamByName(QStringLiteral("id")).Value = 5;
    drop.ExecSQL();

    // No GST: the line and its bank contra; a long reference cut; the comma of a description
    // dropped.
    const TExtraTransaction plain{F.Cheque, 1, 1, QStringLiteral("REF-0123456789X"), QString()};
    rows.Transaction(plain);
    rows.Dissection(plain, {1, fuel, 40, QStringLiteral("Fuel, oil")});
    // GST-linked, the line holding 15.00 of GST: the line without its GST, the GST line and the
    // contra of the whole amount; a narration with quotes and a comma stays in its field.
    const TExtraTransaction linked{F.Cheque, 2, 1, QString(), QStringLiteral("Smith \"Bros\", Ltd"),
                                   1};
    rows.Transaction(linked);
    const TExtraDissection linkedLine{1, fuel, 115, QStringLiteral("Diesel")};
    rows.Dissection(linked, linkedLine);
    rows.Gst(linked, linkedLine, 3, 15);
    // A rate id unknown in New Zealand: the line fails.
    const TExtraTransaction unknownRate{F.Cheque, 3, 1, QString(), QStringLiteral("Rate 7"), 1};
    rows.Transaction(unknownRate);
    const TExtraDissection unknownLine{1, fuel, 10, QString()};
    rows.Dissection(unknownRate, unknownLine);
    rows.Gst(unknownRate, unknownLine, 7, 0);
    // A stock firm is a cash account.
    const TExtraTransaction firm{stockFirm, 1, 1, QString(), QStringLiteral("Stock firm")};
    rows.Transaction(firm);
    rows.Dissection(firm, {1, fees, 20, QStringLiteral("Commission")});
    // A sub-category without a code: its line fails with no GST or contra line; the other line
    // of the transaction goes through.
    const TExtraTransaction unmapped{F.Cheque, 4, 1, QString(), QStringLiteral("Garage"), 1};
    rows.Transaction(unmapped);
    const TExtraDissection noCode{1, repairs, 69, QStringLiteral("Ute")};
    const TExtraDissection coded{2, fuel, 34.5, QStringLiteral("Oil")};
    rows.Dissection(unmapped, noCode);
    rows.Dissection(unmapped, coded);
    rows.Gst(unmapped, noCode, 3, 15);
    rows.Gst(unmapped, coded, 3, 15);
    // GST on invoices only: the rate of the dataset's table, a zero rate, and a rate id
    // without a rate taken at 15 %.
    const TExtraTransaction invoices{F.Merchant, 1, 1, QString(), QStringLiteral("Farmlands"), 2};
    rows.Transaction(invoices);
    const TExtraDissection taxable{1, fertiliser, 115, QStringLiteral("Lime")};
    const TExtraDissection zero{2, fees, 20, QStringLiteral("Export")};
    const TExtraDissection noRate{3, fees, 23, QStringLiteral("Card")};
    for (const TExtraDissection& d : {taxable, zero, noRate})
        rows.Dissection(invoices, d);
    rows.Gst(invoices, taxable, 3, 15);
    rows.Gst(invoices, zero, 2, 0);
    rows.Gst(invoices, noRate, 5, 0);
    // Rate id 0: noted, set to zero, and written.
    const TExtraTransaction zeroId{F.Cheque, 5, 1, QString(), QStringLiteral("No rate"), 1};
    rows.Transaction(zeroId);
    const TExtraDissection zeroIdLine{1, fuel, 8, QString()};
    rows.Dissection(zeroId, zeroIdLine);
    rows.Gst(zeroId, zeroIdLine, 0, 0);
    // A GST control dissection missing: the line fails and the run goes on.
    const TExtraTransaction dangling{F.Cheque, 6, 1, QString(), QStringLiteral("Dangling"), 1};
    rows.Transaction(dangling);
    const TExtraDissection danglingLine{1, fuel, 11.5, QString()};
    rows.Dissection(dangling, danglingLine);
    rows.Gst(dangling, danglingLine, 3, 15, 100, false);
    // A receipt type the package does not know for a bank account, cleared.
    const TExtraTransaction odd{F.Cheque, 7, 12, QString(), QStringLiteral("Odd"), 0, true};
    rows.Transaction(odd);
    rows.Dissection(odd, {1, cattle, 30, QString()});
    // Half the GST claimable: the line keeps the unclaimable half, the GST line has the rest.
    const TExtraTransaction halfClaimed{F.Cheque, 8, 1, QString(), QStringLiteral("Ute"), 1};
    rows.Transaction(halfClaimed);
    const TExtraDissection halfLine{1, fuel, 230, QStringLiteral("Tyres")};
    rows.Dissection(halfClaimed, halfLine);
    rows.Gst(halfClaimed, halfLine, 3, 15, 50);

    {
        const TCountryScope newZealand(64);
        Run(etMYOBOffice, in);
    }
    const QStringList want = {
        "5200,14/06/2011,\"REF-0123456*\",\"Fuel "
        "oil\",40.00,0,,,.F.,,,,,1000,\"U\",\"D\",\"Z\",.F.",
        "5200,14/06/2011,\"REF-0123456*\",\"Bank Contra\",-40.00,0,0.00,,.F.,,,,,1000,\"X\",\"C\","
        "\"Z\",.F.",
        "5200,14/06/2011,,\"Smith Bros Ltd - Diesel\",100.00,0,15.00,894,.F.,201106,,,,1000,"
        "\"U\",\"D\",\"I\",.F.",
        "5200,14/06/2011,,\"Smith Bros Ltd - Diesel\",15.00,0,0,5200,.F.,201106,,,,1000,\"X\","
        "\"D\",\"Z\",.F.",
        "5200,14/06/2011,,\"Bank Contra\",-115.00,0,0.00,,.F.,201106,,,,1000,\"X\",\"C\",\"I\",.F.",
        "5900,14/06/2011,,\"Stock firm - Commission\",20.00,0,,,.F.,,,,,1030,\"U\",\"D\",\"Z\",.T.",
        "5900,14/06/2011,,\"Bank Contra\",-20.00,0,0.00,,.F.,,,,,1030,\"X\",\"C\",\"Z\",.T.",
        "5200,14/06/2011,,\"Garage - Oil\",30.00,0,4.50,894,.F.,201106,,,,1000,\"U\",\"D\",\"I\","
        ".F.",
        "5200,14/06/2011,,\"Garage - Oil\",4.50,0,0,5200,.F.,201106,,,,1000,\"X\",\"D\",\"Z\",.F.",
        "5200,14/06/2011,,\"Bank Contra\",-34.50,0,0.00,,.F.,201106,,,,1000,\"X\",\"C\",\"I\",.F.",
        "5300,14/06/2011,,\"Farmlands - Lime\",100.00,0,15.00,894,.F.,201106,,,,1020,\"U\",\"D\","
        "\"I\",.F.",
        "5300,14/06/2011,,\"Farmlands - Lime\",15.00,0,0,5300,.F.,201106,,,,1020,\"X\",\"D\",\"Z\","
        ".F.",
        "5300,14/06/2011,,\"Bank Contra\",-115.00,0,0.00,,.F.,201106,,,,1020,\"X\",\"C\",\"I\",.F.",
        "5900,14/06/2011,,\"Farmlands - Export\",20.00,0,0.00,,.F.,,,,,1020,\"U\",\"D\",\"Z\",.F.",
        "5900,14/06/2011,,\"Bank Contra\",-20.00,0,0.00,,.F.,,,,,1020,\"X\",\"C\",\"Z\",.F.",
        "5900,14/06/2011,,\"Farmlands - Card\",20.00,0,3.00,894,.F.,201106,,,,1020,\"U\",\"D\","
        "\"3\",.F.",
        "5900,14/06/2011,,\"Farmlands - Card\",3.00,0,0,5900,.F.,201106,,,,1020,\"X\",\"D\",\"Z\","
        ".F.",
        "5900,14/06/2011,,\"Bank Contra\",-23.00,0,0.00,,.F.,201106,,,,1020,\"X\",\"C\",\"3\",.F.",
        "5200,14/06/2011,,\"No rate -\",8.00,0,0.00,,.F.,,,,,1000,\"U\",\"D\",\"Z\",.F.",
        "5200,14/06/2011,,\"Bank Contra\",-8.00,0,0.00,,.F.,,,,,1000,\"X\",\"C\",\"Z\",.F.",
        "4100,14/06/2011,,\"Odd -\",-30.00,0,,,.F.,,,,,1000,\"R\",\"C\",\"Z\",.F.",
        "4100,14/06/2011,,\"Bank Contra\",30.00,0,0.00,,.F.,,,,,1000,\"X\",\"D\",\"Z\",.F.",
        "5200,14/06/2011,,\"Ute - Tyres\",215.00,0,15.00,894,.F.,201106,,,,1000,\"U\",\"D\","
        "\"I\",.F.",
        "5200,14/06/2011,,\"Ute - Tyres\",15.00,0,0,5200,.F.,201106,,,,1000,\"X\",\"D\",\"Z\",.F.",
        "5200,14/06/2011,,\"Bank Contra\",-230.00,0,0.00,,.F.,201106,,,,1000,\"X\",\"C\",\"I\",.F.",
        ""};
    EXPECT_EQ(want, Lines(in.OutputFileName));
    const QStringList errors = {
        "WARNING: Unknown GST Rate Id 7 in txn",
        "5200,14/06/2011,,\"Rate 7 -\",,0,,,.F.,,,,,1000,\"U\",\"D\",\"Z\",.F.",
        "No account code for \"Vehicle costs - Repairs\"; line not transferred",
        ",14/06/2011,,\"Garage - Ute\",60.00,0,9.00,894,.F.,201106,,,,1000,\"U\",\"D\",\"I\",.F.",
        "WARNING: No rate entry for GST Rate Id 5 in \"Farmlands - Card\"; GST at 15% used",
        "WARNING: Unknown GST Rate Id 0 in txn",
        "5200,14/06/2011,,\"No rate -\",,0,,,.F.,,,,,,\"U\",\"J\",\"Z\",.T.",
        "GST Rate set to Zero",
        "Missing GST Control amount",
        "Please check data integrity",
        "5200,14/06/2011,,\"Dangling -\",,0,,,.F.,,,,,1000,\"U\",\"D\",\"I\",.F.",
        "Unknown Txn Type 12 for account type 2; set to C",
        ""};
    EXPECT_EQ(errors, Lines(ErrorFileName(in.OutputFileName)));

    // An Australian dataset: its own indicators, a tenth of an invoice-only amount as GST, and
    // no failure for a rate id New Zealand does not know.
    {
        const TCountryScope australia(61);
        Run(etMYOBOffice, in);
    }
    const QStringList au = Lines(in.OutputFileName);
    EXPECT_TRUE(au.contains(
        "5200,14/06/2011,,\"Rate 7 -\",10.00,0,0.00,,.F.,,,,,1000,\"U\",\"D\",\"I\",.F."));
    EXPECT_TRUE(au.contains("5300,14/06/2011,,\"Farmlands - Lime\",104.55,0,10.45,894,.F.,201106,"
                            ",,,1020,\"U\",\"D\",\"I\",.F."));
    EXPECT_TRUE(
        au.contains("4100,14/06/2011,,\"Odd -\",-30.00,0,,,.F.,,,,,1000,\"R\",\"C\",\"Z\",.F."));
    EXPECT_EQ((QStringList{"No account code for \"Vehicle costs - Repairs\"; line not transferred",
                           ",14/06/2011,,\"Garage - Ute\",60.00,0,9.00,894,.F.,201106,,,,1000,"
                           "\"U\",\"D\",\"I\",.F.",
                           "Missing GST Control amount", "Please check data integrity",
                           "5200,14/06/2011,,\"Dangling -\",,0,,,.F.,,,,,1000,\"U\",\"D\",\"I\","
                           ".F.",
                           ""}),
              Lines(ErrorFileName(in.OutputFileName)));
}
// NOLINTEND(bugprone-suspicious-missing-comma)

QV_ON_EACH_ENGINE(MyobExportTest);

} // namespace
