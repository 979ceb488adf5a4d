#include "testing/ledger/QvLedgerFixture.h"

#include "database/access/tests/DbAccessTestSupport.h"

#include <QCoreApplication>

namespace {

class LedgerFixtureTest : public DbAccessTest
{
protected:
    QVariant DissectionAmount(int aAccount, TDateTime aPeriod, int aTransNum, int aCount)
    {
        TDbTable t(fDb.get());
        t.SetTableName(QStringLiteral("Dissect"));
        t.SetIndexName(QStringLiteral("Key1"));
        t.Open();
        if (!t.FindKey({aAccount, 0, aPeriod.ToDateTime(), aTransNum, aCount}))
            return QVariant();
        return t.FieldValue(QStringLiteral("Amount"));
    }

    int Rows(const QString& aTable)
    {
        TDbTable t(fDb.get());
        t.SetTableName(aTable);
        t.Open();
        return int(t.RecordCount());
    }
};

TEST_P(LedgerFixtureTest, HoldsAYearOfBooksAcrossTheGSTChangeWithItsFaults)
{
    const QString templates = QCoreApplication::applicationDirPath() + "/../app/Template";
    const TLedgerFixture f = BuildLedgerFixture(*fDb, templates);
    // Each month: a sale, a payment and interest, the first two with their GST entries (a nil
    // one for the GST-free fee); the late receipt with its GST entry; two invoice-only purchases
    // without GST entries.
    EXPECT_EQ(64, f.Transactions);
    EXPECT_EQ(112, f.Dissections);
    EXPECT_EQ(64, Rows(QStringLiteral("Transact")));
    EXPECT_EQ(112, Rows(QStringLiteral("Dissect")));
    EXPECT_EQ(12, Rows(QStringLiteral("PhyTrans")));

    // The first steers' sale of September and of October: 12.5 and 15 percent, the line holding
    // its GST and the control dissection minus it.
    const TDateTime september = LedgerFixtureFirstMonth().IncMonth(5);
    const TDateTime october = LedgerFixtureFirstMonth().IncMonth(6);
    EXPECT_DOUBLE_EQ(1181.25, DissectionAmount(f.Cheque, september, 1, 1).toDouble());
    EXPECT_DOUBLE_EQ(-131.25, DissectionAmount(f.GstControl, september, 1, 1).toDouble());
    EXPECT_DOUBLE_EQ(-159.0, DissectionAmount(f.GstControl, october, 1, 1).toDouble());

    // The broken payment keeps its GST link, but the control dissection is not there.
    TDbTable link(fDb.get());
    link.SetTableName(QStringLiteral("DissGST"));
    link.SetIndexName(QStringLiteral("Key1"));
    link.Open();
    ASSERT_TRUE(link.FindKey({f.Cheque, 0, f.BrokenPeriod.ToDateTime(), f.BrokenTransNum, 1}));
    const int gstTransNum = link.FieldValue(QStringLiteral("GST Trans Num")).toInt();
    EXPECT_NE(0, gstTransNum);
    EXPECT_FALSE(DissectionAmount(f.GstControl, f.BrokenPeriod, gstTransNum, 1).isValid());

    EXPECT_NE(f.LateDate.ToDate().month(), f.LatePeriod.ToDate().month());

    // The merchant account's fertiliser holds its 12.5 percent GST.
    EXPECT_DOUBLE_EQ(
        900.0,
        DissectionAmount(f.Merchant, LedgerFixtureFirstMonth().IncMonth(2), 1, 1).toDouble());
}

QV_ON_EACH_ENGINE(LedgerFixtureTest);

} // namespace
