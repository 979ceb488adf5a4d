/*
 * Exercises how invoice dissections are loaded, listed and walked, against a database filled by
 * the payment fixture. Lists are filled by TDissectInvoiceListSvc or read as rows through
 * TDissectDS, then flattened to short strings so that one comparison covers number, amount and
 * category. The walker is a shared, counted instance: a Create needs its Release, or the next user
 * finds the old one still alive. The parameterised tests run through the engine macro at the end,
 * while the factory and instance-count tests need no database.
 */
#include "accounting/trading/PDissectDS.h"
#include "accounting/trading/PIteratePaidDissectionsP.h"
#include "accounting/trading/tests/PaymentTestSupport.h"
#include "core/base/RtlExcept.h"

namespace {

TEST(DissectFactories, AUnitIdIsRequired)
{
    // The values hold a count and an amount but no ID, and the factory raises the error instead of
    // filling in a default.
    TDissectInvoiceFactory factory;
    EXPECT_THROW(factory.GetInstance({{"Dissect Count", 1}, {"Amount", 5.0}}), EListError);
}

TEST(PaidDissectionWalker, IsOneSharedInstanceWhileItHasUsers)
{
    // Two calls to Create give one object with a count of 2. Only when both users have released it
    // does the next Create start again at 1, so a forgotten Release here would also upset the
    // count seen by later tests.
    TIteratePaidDissectionsForTrans& first = TIteratePaidDissectionsForTrans::Create();
    TIteratePaidDissectionsForTrans& second = TIteratePaidDissectionsForTrans::Create();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.InstanceCount(), 2);
    second.Release();
    first.Release();
    TIteratePaidDissectionsForTrans& next = TIteratePaidDissectionsForTrans::Create();
    EXPECT_EQ(next.InstanceCount(), 1) << "a new walker after the last release";
    next.Release();
}

class DissectDSTest : public PaymentTest
{
protected:
    // "number amount category-type" of each dissection loaded.
    static QStringList Loaded(const TDissectInvoiceListSvc& aList)
    {
        QStringList rows;
        for (int i = 0; i < aList.GetCount(); ++i) {
            const auto d = aList.GetDissection(i);
            // The category type is printed as its number, so "3 10 1" reads as dissection 3,
            // amount 10, category type 1. In the invoice below the sales lines have type 0 and the
            // discount line has type 1.
            rows << QStringLiteral("%1 %2 %3")
                        .arg(d->GetDissectCount())
                        .arg(d->GetAmount())
                        .arg(int(d->GetCategory()->CatType()));
        }
        return rows;
    }

    static TTransInterfaced Trans(const TOpenItemDoc& aDoc)
    {
        return TTransInterfaced(int16_t(aDoc.Account), int16_t(aDoc.SubAccount), aDoc.Period,
                                int16_t(aDoc.TransNum));
    }
};

TEST_P(DissectDSTest, LoadsTheDissectionsOfAnInvoice)
{
    const TOpenItemDoc three = AddOpenItemDocument(
        *fDb, f.Customers, f.HillCountry, fApril, Day(4, 29), 11, "INV1099",
        {{f.CattleSales, 100.0}, {f.WoolSales, 50.25}, {f.DiscountAllowed, 10.0}});
    TDissectInvoiceListSvc list;
    list.Load(Trans(three));
    EXPECT_EQ(Loaded(list), (QStringList{"1 100 0", "2 50.25 0", "3 10 1"}));
    // Index 2 is the discount line: its plain amount is 10, but signed for type 11, the one the
    // document was added with, it counts against the sales as -10.
    EXPECT_DOUBLE_EQ(list.GetDissection(2)->AmountSigned(11), -10);
    // Indexes start at 0, so 3 is one past the last of the three dissections.
    EXPECT_THROW(list.GetDissection(3), EArgumentException);
    // Load does not read payments, and asking for their total then throws instead of returning a
    // misleading 0. Load_WithPaymentsTotal must be used first, as below.
    EXPECT_THROW(list.GetDissection(0)->GetPaymentsTotal(), EQvException);

    list.Load_WithPaymentsTotal(Trans(f.HillInvoice));
    EXPECT_EQ(Loaded(list), QStringList{"1 1150 0"}) << "another invoice replaces them";
    EXPECT_DOUBLE_EQ(list.GetDissection(0)->GetPaymentsTotal(), 1150);

    QStringList rows;
    // The rows are read inside the callback. HillInvoice is missing from the result because its
    // payments total of 1150 equals its only dissection.
    TDissectDS().ReadForPeriodAndUnpaid(
        [&rows](TDbQuery& aRows) {
            for (aRows.First(); !aRows.Eof(); aRows.Next())
                rows << QStringLiteral("%1/%2")
                            .arg(aRows.FieldByName("Trans Num").AsInteger())
                            .arg(aRows.FieldByName("Dissect Count").AsInteger());
        },
        int16_t(f.Customers), int16_t(f.HillCountry), fApril.IncMonth(1));
    const int unpaid = f.HillDiscountInvoice.TransNum;
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("%1/1").arg(unpaid), QStringLiteral("%1/2").arg(unpaid),
                           QStringLiteral("%1/1").arg(three.TransNum),
                           QStringLiteral("%1/2").arg(three.TransNum),
                           QStringLiteral("%1/3").arg(three.TransNum),
                           QStringLiteral("%1/1").arg(f.HillMayInvoice.TransNum)}))
        << "the April invoices that are unpaid and every one of May";
}

TEST_P(DissectDSTest, WalksThePaidDissectionsOfAnInvoice)
{
    TIteratePaidDissectionsForTrans& walker = TIteratePaidDissectionsForTrans::Create();
    const auto walk = [&walker](const TOpenItemDoc& aInvoice) {
        TDissectBase invoice;
        invoice.SetAccountID(int16_t(aInvoice.Account));
        invoice.SetSubAccountID(int16_t(aInvoice.SubAccount));
        invoice.SetPeriod(aInvoice.Period);
        invoice.SetTransNum(int16_t(aInvoice.TransNum));
        QStringList steps;
        int16_t acct = 0, sub = 0, number = 0, count = 0;
        TDateTime period;
        bool exists = false;
        double amount = 0, signedAmount = 0;
        // The flag is true on the first call only and tells the walker to start on this invoice;
        // later calls continue until it returns false. The output variables live outside the loop,
        // so they keep the previous step's values between calls.
        for (bool first = true; walker.GetOnNextDissect()(invoice, first, acct, sub, period, number,
                                                          count, exists, amount, signedAmount);
             first = false)
            steps << QStringLiteral("%1 %2 %3 %4")
                         .arg(count)
                         .arg(exists ? "exists" : "gone")
                         .arg(amount)
                         .arg(signedAmount);
        return steps;
    };
    EXPECT_EQ(walk(f.HillDiscountInvoice), QStringList()) << "nothing paid on it";
    EXPECT_EQ(walk(f.FarmlandsInvoice), QStringList{"1 exists 2300 2300"});

    // Removes the invoice's dissections but leaves the payment applied to them, so the walker
    // still returns number 1, now as gone and with both amounts 0.
    Execute("DELETE FROM \"Dissect\" WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s AND "
            "\"Period\" = :p AND \"Trans Num\" = :n",
            f.ValleyInvoice);
    EXPECT_EQ(walk(f.ValleyInvoice), QStringList{"1 gone 0 0"});
    TDissectBase gone;
    gone.SetAccountID(int16_t(f.ValleyInvoice.Account));
    gone.SetSubAccountID(int16_t(f.ValleyInvoice.SubAccount));
    gone.SetPeriod(f.ValleyInvoice.Period);
    gone.SetTransNum(int16_t(f.ValleyInvoice.TransNum));
    gone.SetDissectCount(1);
    // Deleting through the walker needs the full key, dissection number included. Afterwards the
    // invoice has no paid dissection left to walk and the payment has no application either.
    EXPECT_TRUE(walker.GetOnDelete()(gone));
    EXPECT_EQ(walk(f.ValleyInvoice), QStringList());
    EXPECT_EQ(Applications(f.ValleyPayment), QStringList());
    walker.Release();
}

QV_ON_EACH_ENGINE(DissectDSTest);

} // namespace
