/*
 * Compares the functions that turn a locale or a country number into tax-number labels, masks,
 * basis names and a GST rate status with literal expected values. Most of the tests are plain
 * calls that share nothing. The rate status instead asks a tracking service found through the
 * global container, so that test resets, fills and builds the container before each group of
 * calls. It resets the container once more at the end, so that its own tracking object does not
 * answer in a later test.
 */
#include "datasets/QvCountrySettings.h"

#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

TEST(CountrySettings, LabelsAndMasksByLocale)
{
    struct Case
    {
        const char* Locale;
        const char* Label;
        const char* Mask;
    };
    // A full locale name decides the answer: en-NZ and mi-NZ agree because they share the region,
    // while en-US and an empty locale both get the general label and a mask of twelve X's.
    const Case cases[] = {{"en-AU", "ABN", "99 999 999 999"},
                          {"en-NZ", "GST No", "999-999-999"},
                          {"mi-NZ", "GST No", "999-999-999"},
                          {"en-US", "Tax No", "XXXXXXXXXXXX"},
                          {"", "Tax No", "XXXXXXXXXXXX"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TaxNumberLabel(QString::fromLatin1(c.Locale)), QString::fromLatin1(c.Label));
        EXPECT_EQ(TaxNumberMask(QString::fromLatin1(c.Locale)), QString::fromLatin1(c.Mask));
    }
    // The edit mask is the display mask with ";0; " added, but MaxLength counts the display part
    // alone: "99 999 999 999" has 14 characters, "999-999-999" has 11 and the twelve X's have 12.
    EXPECT_EQ(TaxNumberEditMask(61).EditMask, QStringLiteral("99 999 999 999;0; "));
    EXPECT_EQ(TaxNumberEditMask(61).MaxLength, 14);
    EXPECT_EQ(TaxNumberEditMask(64).MaxLength, 11);
    EXPECT_EQ(TaxNumberEditMask(1).MaxLength, 12);
}

TEST(CountrySettings, BasisLabelsAndDescriptions)
{
    // Country 61 uses one name for hybrid and accrual, while 64 has a name for each of them.
    EXPECT_EQ(HybridBasisLabel(61), AccrualBasisLabel(61));
    EXPECT_EQ(HybridBasisLabel(61), QStringLiteral("Accrual Basis"));
    EXPECT_EQ(AccountingMethodLabel(gtbCash, 64), QStringLiteral("Payments Basis"));
    EXPECT_EQ(AccountingMethodLabel(gtbAccrual, 64), QStringLiteral("Invoice Basis"));
    EXPECT_EQ(AccountingMethodLabel(gtbHybrid, 64), QStringLiteral("Hybrid Basis"));
    EXPECT_EQ(AccountingMethodLabel(gtbNone, 61), QStringLiteral("None"));
    EXPECT_EQ(AccountingMethodLabel(7, 61), QStringLiteral("Undefined"));
    EXPECT_EQ(InvoiceOnlyLabel(61), QStringLiteral("Invoice Only"));
    EXPECT_EQ(InvoiceOnlyLabel(64), QStringLiteral("Sale Docs Only"));
    EXPECT_EQ(GSTSupplyDescription(61, grtExpense), QStringLiteral("Acquisition (purchase)"));
    EXPECT_EQ(GSTSupplyDescription(64, grtIncome), QStringLiteral("Description"));
    // The capital text needs country 61, class 14 and an expense together. With income instead,
    // the caller's own text "d" comes back unchanged.
    EXPECT_EQ(GSTInPriceDescription(61, 14, grtExpense, QStringLiteral("d")),
              QStringLiteral("Capital: No GST"));
    EXPECT_EQ(GSTInPriceDescription(61, 14, grtIncome, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(GSTInPriceDescription(64, 4, grtExpense, QStringLiteral("d")), QStringLiteral("d"));
}

TEST(CountrySettings, TaxNumberChecksAgainstPublishedNumbers)
{
    // The input must be exactly eleven digits without blanks. For 51824753556 the first digit is
    // lowered by 1 and the weighted sum is 534, which is 6 times 89; ending in 7 makes it 553,
    // which 89 does not divide.
    const std::pair<const char*, bool> abns[] = {
        {"51824753556", true},     {"51824753557", false}, {"53004085616", true},
        {"83914571673", true},     {"5182475355", false},  {"518247535560", false},
        {"51 824 753 556", false}, {"5182475355A", false}, {"", false}};
    for (const auto& [text, valid] : abns)
        EXPECT_EQ(IsValidABN(QString::fromLatin1(text)), valid) << "ABN " << text;

    // Eight-digit numbers are written with a leading 0, as the mask 999-999-999 gives them;
    // 049098576 and 136410132 need the second set of weights.
    const std::pair<const char*, bool> irds[] = {
        {"049091850", true},  {"035901981", true},  {"049098576", true},  {"136410132", true},
        {"136410133", false}, {"049091851", false}, {"012345678", false}, {"49091850", false},
        {"0490A1850", false}, {"04909185X", false}, {"0490918500", false}};
    for (const auto& [text, valid] : irds)
        EXPECT_EQ(IsValidIRDNumber(QString::fromLatin1(text)), valid) << "IRD " << text;
}

namespace {

// Account 13 is the one account without full tracking, and tracking starts on 1 July 2000; the
// table below varies its cases around these two facts.
class TTracking : public IGSTTracking
{
public:
    bool GSTTracking_Full(int32_t aAccountID) override { return aAccountID != 13; }
    TDateTime GSTTracking_StartDate() override { return TDateTime::EncodeDate(2000, 7, 1); }
};

} // namespace

TEST(CountrySettings, GSTRateStatusAnswersZeroUntilTrackingIsRegistered)
{
    ResetGlobalContainer();
    GlobalContainer().Build();
    const TDateTime start = TDateTime::EncodeDate(2000, 7, 1);
    EXPECT_EQ(GSTRateStatusAt(1, gtbCash, atBank, start, 61), 0);

    ResetGlobalContainer();
    // The instance is registered between the reset and Build, so the same call that gave 0 above
    // now gives 1.
    GlobalContainer().RegisterInstance<IGSTTracking>(std::make_shared<TTracking>());
    GlobalContainer().Build();
    struct Case
    {
        int32_t Account;
        TGSTTrackingBasis Method;
        TAccountType Type;
        TDateTime Date;
        uint16_t Country;
        int Expected;
    };
    // The start date itself already counts, while start - 1 gives 0. Account 13 gives 0 with
    // arguments that yield 99 for account 1.
    const Case cases[] = {
        {1, gtbCash, atBank, start, 61, 1},
        {1, gtbCash, atBank, start, 64, 3},
        {1, gtbCash, atBank, start, 1, 0},
        {1, gtbHybrid, atOpenItemCreditPurchase, start, 1, 3},
        {1, gtbHybrid, atCreditPurchase, start, 61, 2},
        {1, gtbAccrual, atBank, start, 61, 99},
        {1, gtbNone, atBank, start, 64, 1},
        {1, gtbAccrual, atBank, start, 0, 0},
        {1, gtbAccrual, atBank, start - 1, 61, 0},
        {13, gtbAccrual, atBank, start, 61, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GSTRateStatusAt(c.Account, c.Method, c.Type, c.Date, c.Country), c.Expected)
            << c.Account << " " << int(c.Method) << " " << c.Country;
    ResetGlobalContainer();
}
