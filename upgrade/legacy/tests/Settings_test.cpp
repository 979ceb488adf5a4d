#include "core/options/MvLocaleTypesX.h"
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Settings.h"
#include "upgrade/legacy/tests/LegacyFinancialTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LegacySettingsTest : public LegacyFinancialTest
{
protected:
    int NoteCount() const { return fNotes->GetMessageCount(NoteFinancials); }
};

TEST_P(LegacySettingsTest, TheCountryLocaleFollowsTheCodeOnlyWhereNoneIsSet)
{
    struct Case
    {
        int Code;
        const char* Locale;
        const char* Expected;
    };
    const Case cases[] = {
        {64, "", "en-NZ"}, {0, "", "en-US"}, {44, "", ""}, {61, "en-GB", "en-GB"}};
    for (const Case& c : cases) {
        SetCompany(c.Code, c.Locale);
        TQvLegacyUpgradeContext context = Context("5.50");
        UpdateCountryLocale(context);
        EXPECT_EQ(Column("SELECT COALESCE(\"CountryLocale\", '') FROM \"CompanyFinancials\""),
                  c.Expected)
            << c.Code << " " << c.Locale;
    }
}

TEST_P(LegacySettingsTest, TheCurrencyFormatIsWrittenWithItsTextsBound)
{
    SetCompany(61, "en-AU");
    TQvLegacyUpgradeContext seven = Context("7.0");
    PopulateCurrencyFormat(seven);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"CurrencyFormats\""), "0");

    TQvLegacyUpgradeContext six = Context("6.0");
    PopulateCurrencyFormat(six);
    EXPECT_EQ(Column("SELECT f.\"CurrencyString\" || f.\"DecimalSeparator\" FROM "
                     "\"CurrencyFormats\" f INNER JOIN \"CompanyFinancials\" c ON "
                     "c.\"CurrencyFormatID\" = f.\"CurrencyFormatID\""),
              "$.");
    PopulateCurrencyFormat(six);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"CurrencyFormats\""), "1")
        << "a company with a format keeps it";

    TFormatSettings swiss;
    swiss.CurrencyString = QStringLiteral("Fr.'");
    swiss.ThousandSeparator = u'\'';
    InsertCurrencyFormat(six, 1, swiss);
    EXPECT_EQ(Column("SELECT f.\"CurrencyString\" || f.\"ThousandSeparator\" FROM "
                     "\"CurrencyFormats\" f INNER JOIN \"CompanyFinancials\" c ON "
                     "c.\"CurrencyFormatID\" = f.\"CurrencyFormatID\""),
              "Fr.''");
}

TEST_P(LegacySettingsTest, PaymentTermsAreRewrittenAsNineUnderTheirNotesID)
{
    Sql("DELETE FROM \"notes\" WHERE \"Notes Type\" = 3");
    Insert("notes", {{"Notes ID", 12}, {"Notes Num", 1}, {"Note", "Old"}, {"Notes Type", 3}});
    Insert("notes", {{"Notes ID", 12}, {"Notes Num", 2}, {"Note", "Older"}, {"Notes Type", 3}});

    TQvLegacyUpgradeContext current = Context("6.1");
    ExpandPaymentTerms(current);
    EXPECT_EQ(Column("SELECT \"Note\" FROM \"notes\" WHERE \"Notes Type\" = 3 ORDER BY \"Notes "
                     "Num\""),
              "Old,Older");

    TQvLegacyUpgradeContext old = Context("6.0");
    ExpandPaymentTerms(old);
    EXPECT_EQ(Column("SELECT DISTINCT \"Notes ID\" FROM \"notes\" WHERE \"Notes Type\" = 3"), "12");
    EXPECT_EQ(
        Column("SELECT \"Notes Num\" FROM \"notes\" WHERE \"Notes Type\" = 3 ORDER BY \"Notes "
               "Num\""),
        "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(Column("SELECT \"Note\" FROM \"notes\" WHERE \"Notes Type\" = 3 AND \"Notes Num\" "
                     "IN (1, 9) ORDER BY \"Notes Num\""),
              "Due on Delivery,Due on specified day of next month");
    EXPECT_EQ(NoteCount(), 2);

    Sql("DELETE FROM \"notes\" WHERE \"Notes Type\" = 3");
    TQvLegacyUpgradeContext forced = ForcedContext("9.4");
    ExpandPaymentTerms(forced);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"notes\" WHERE \"Notes Type\" = 3"), "9");
    EXPECT_EQ(NoteCount(), 2) << "a forced run adds no notes";
}

TEST_P(LegacySettingsTest, EachRegimeEndsTheDayBeforeTheNextStarts)
{
    Insert("FuelTaxRegime", {{"SubcategoryID", 5}, {"StartDate", At(2010, 7, 1)}});
    Insert("FuelTaxRegime", {{"SubcategoryID", 5}, {"StartDate", At(2006, 7, 1)}});
    Insert("FuelTaxRegime", {{"SubcategoryID", 5}, {"StartDate", At(2008, 7, 1)}});
    Insert("FuelTaxRegime",
           {{"SubcategoryID", 9}, {"StartDate", At(2008, 7, 1)}, {"EndDate", At(2009, 1, 1)}});

    TQvLegacyUpgradeContext context = Context("9.4");
    SetFuelTaxRegimeEndDates(context);

    TDbTable regimes(fDb.get());
    regimes.SetTableName("FuelTaxRegime");
    regimes.SetIndexName("idxSubcatIDStartDate");
    regimes.Open();
    QStringList ends;
    for (regimes.First(); !regimes.Eof(); regimes.Next())
        ends << (regimes.FieldByName("EndDate").IsNull()
                     ? QStringLiteral("-")
                     : regimes.FieldByName("EndDate").AsDate().toString(Qt::ISODate));
    EXPECT_EQ(ends, (QStringList{"2008-06-30", "2010-06-30", "-", "-"}));
}

TEST_P(LegacySettingsTest, EveryLayoutGetsAnOpenItemCopyWithItsImages)
{
    const QVariant first = Insert(
        "InvoiceLayouts",
        {{"LayoutName", "Plain"}, {"IsTemplate", true}, {"DissectNote", false}, {"HeaderID", 4}});
    const QVariant second =
        Insert("InvoiceLayouts", {{"LayoutName", "Fancy"}, {"IsTemplate", false}});
    Insert("InvoiceImages", {{"LayoutID", first}, {"LogoImage", QByteArray("logo-1")}});
    Insert("InvoiceImages", {{"LayoutID", second}, {"LogoImage", QByteArray("logo-2")}});
    Insert("InvoiceImages", {{"LayoutID", 999}, {"LogoImage", QByteArray("orphan")}});

    TQvLegacyUpgradeContext context = Context("5.50");
    SetTemplateInvoiceDissectNotes(context);
    InsertOpenItemInvoiceLayouts(context);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"InvoiceLayouts\""), "2") << "the flag was not set";

    context.Flags().InsertOpenItemInvoiceLayouts = true;
    InsertOpenItemInvoiceLayouts(context);
    EXPECT_EQ(Column("SELECT l.\"LayoutName\" || ':' || l.\"HeaderID\" FROM \"InvoiceLayouts\" l "
                     "WHERE l.\"IsOpenItem\" = TRUE AND l.\"DissectNote\" = TRUE"),
              "Plain:4");
    EXPECT_EQ(Column("SELECT l.\"LayoutName\" FROM \"InvoiceImages\" i INNER JOIN "
                     "\"InvoiceLayouts\" l ON l.\"LayoutID\" = i.\"LayoutID\" ORDER BY "
                     "l.\"IsOpenItem\", l.\"LayoutName\""),
              "Fancy,Plain,Fancy,Plain");
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"InvoiceImages\""), "4") << "the orphan image went";
}

TEST_P(LegacySettingsTest, FuelTaxRatesOfDataAtEightAreCorrectedAndShown)
{
    MakeOld("CategSub");
    MakeOld("FuelTaxSetup");
    const QVariant regime =
        Insert("FuelTaxRegime", {{"SubcategoryID", 70}, {"StartDate", At(2008, 7, 1)}});
    Insert("Category", {{"Category ID", 60}, {"Category Code", 120}, {"Category Type", 1}});
    Insert("CategSub",
           {{"SubCategory ID", 70}, {"SubCategory Parent", 60}, {"SubCategory Code", 2}});
    for (const int rate : {186, 191})
        Insert("FuelTaxRates", {{"FuelTaxRateID", rate},
                                {"FuelUseDescAbbrev", QStringLiteral("Use %1").arg(rate)},
                                {"CreditRate", 0.5}});
    Insert("FuelTaxSetup",
           {{"FuelRegimeID", regime}, {"Description", "Tractors"}, {"FuelTaxRateID", 186}});
    AddAccount(3, 3, "GST");
    MakeOld("Accper");
    for (const int month : {6, 9, 12})
        Insert("Accper", {{"Account ID", 3}, {"Period", At(2008, month, 30 - (month == 12))}});

    TQvLegacyUpgradeContext later = Context("8.0.1");
    CheckFuelTaxRates(later);
    EXPECT_FALSE(later.FuelTaxWarningWanted());
    EXPECT_EQ(Column("SELECT \"FuelTaxRateID\" FROM \"FuelTaxSetup\""), "186");

    TQvLegacyUpgradeContext eight = Context("8.0");
    CheckFuelTaxRates(eight);
    EXPECT_EQ(Column("SELECT \"FuelTaxRateID\" FROM \"FuelTaxSetup\""), "191");
    ASSERT_TRUE(eight.FuelTaxWarningWanted());
    EXPECT_TRUE(eight.FuelTaxWarning().ShowGstWarning) << "September lies after the regime start";
    ASSERT_EQ(eight.FuelTaxWarning().Rows.size(), 1);
    EXPECT_EQ(eight.FuelTaxWarning().Rows[0].Category, "120B");
    EXPECT_EQ(eight.FuelTaxWarning().Rows[0].FuelUseDesc, "Use 191");
    EXPECT_TRUE(Lines().contains("Info: Cat 120B regime 01/07/2008 had FuelTaxRateID changed from "
                                 "186 to 191"))
        << Lines().join('\n').toStdString();
}

QV_ON_EACH_ENGINE(LegacySettingsTest);

} // namespace
