/*
 * Exercises the dissection value objects in memory, without a database: the text made from
 * quantity and unit, the sign an amount gets from entry type and category type, and the guard on
 * an invoice dissection's payments total. The quantity text depends on the default locale, which
 * the first test sets and puts back.
 */
#include "accounting/PDissectInterfacedP.h"

#include "core/base/MvExcept.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(DissectValueObjects, QuantityTextTakesTheUnitsAbbreviations)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Australia));
    TDissectInterfaced dissect;
    EXPECT_EQ(dissect.GetQuantityString(), "");
    dissect.SetQuantity(3);
    EXPECT_EQ(dissect.GetQuantityString(), "3 ") << "without a unit the name is empty";

    dissect.SetMeasUnit(std::make_shared<TMeasUnit>(1, QStringLiteral("Head"), "hd", "hd.", 1, 1));
    // One takes the singular abbreviation and other amounts the plural, negative ones too. Whole
    // numbers show no decimals and fractions show two, so 1234.5 becomes "1,234.50 hd."; zero
    // gives no text at all.
    const std::pair<double, const char*> cases[] = {
        {1, "1 hd"}, {12, "12 hd."}, {2.5, "2.50 hd."},  {1234.5, "1,234.50 hd."},
        {0, ""},     {-3, "-3 hd."}, {-2.5, "-2.50 hd."}};
    for (const auto& [quantity, text] : cases) {
        dissect.SetQuantity(quantity);
        EXPECT_EQ(dissect.GetQuantityString(), text) << quantity;
    }
    // The default locale belongs to the whole process, so later tests would otherwise format
    // numbers the Australian way.
    QLocale::setDefault(QLocale::c());
}

TEST(DissectValueObjects, AmountSignFollowsTheEntryTypeAndTheCategorysType)
{
    struct TCase
    {
        TCategoryType Type;
        TTransEntryType_WithNull Entry;
        double Amount;
        double Signed;
    };
    // Entry type 2 keeps the sign for an expense and 11 keeps it for revenue; the crossed pairs
    // turn 80 into -80.
    const TCase cases[] = {{ctExpense, 2, 80, 80},
                           {ctExpense, 11, 80, -80},
                           {ctRevenue, 11, 80, 80},
                           {ctRevenue, 2, 80, -80},
                           {ctRevenue, 2, 0, 0}};
    for (const TCase& c : cases) {
        TDissectInterfaced dissect;
        dissect.GetCategory()->SetCatType(c.Type);
        dissect.SetAmount(c.Amount);
        EXPECT_EQ(dissect.AmountSigned(c.Entry), c.Signed) << int(c.Type) << "/" << int(c.Entry);
    }
}

TEST(DissectValueObjects, AnInvoiceDissectionsPaymentsTotalIsReadOnlyAfterItWasSet)
{
    const IDissectInvoicePtr dissect = std::make_shared<TDissectInvoice>();
    EXPECT_EQ(dissect->GetCategory()->Code(), 0);
    EXPECT_EQ(dissect->GetMeasUnit(), nullptr);
    try {
        dissect->GetPaymentsTotal();
        ADD_FAILURE() << "read before it was set";
    } catch (const EQvException& e) {
        EXPECT_EQ(e.Message(), "Get of PaymentsTotal without a previous Set");
    }
    // Zero counts as a value that was set, so the guard cannot be a test for a zero total.
    dissect->SetPaymentsTotal(0);
    EXPECT_EQ(dissect->GetPaymentsTotal(), 0);
    dissect->SetPaymentsTotal(12.5);
    EXPECT_EQ(dissect->GetPaymentsTotal(), 12.5);
}

} // namespace
