/*
 * Checks that TTaxSvc takes the tax accounting method from the period rows of the GST control
 * account. AddMethod creates such a row and sets its method; the service then looks for the latest
 * row on or before a given day.
 */
#include "accounting/PTaxS.h"

#include "accounting/tests/AccountingTestSupport.h"

namespace {

class TaxMethod : public LedgerTest
{
protected:
    void AddMethod(int aAccountID, const QDate& aPeriod, TGSTTrackingBasis aMethod)
    {
        // AddPeriod creates the row, and the update finds it by account and midnight of the period
        // date.
        AddPeriod(aAccountID, 0, aPeriod);
        TDbQuery q(fDb.get());
        q.SetSQL("UPDATE \"Accper\" SET \"AccountingMethod\" = :m WHERE \"Account ID\" = :a AND "
                 "\"Period\" = :p");
        q.ParamByName("m").Value = int(aMethod);
        q.ParamByName("a").Value = aAccountID;
        q.ParamByName("p").Value = QDateTime(aPeriod, QTime(0, 0));
        q.ExecSQL();
    }
};

TEST_P(TaxMethod, TheMethodInForceIsOnTheLatestPeriodRecordByThen)
{
    TTaxSvc service(fDb.get());
    // The mapper is created by the first query, not by the constructor.
    EXPECT_FALSE(service.HasMapper());
    EXPECT_EQ(service.AccountingMethod(), gtbNone);
    EXPECT_TRUE(service.HasMapper());

    const int gst = AddAccount(9, atGSTControl, "GST", gtControl);
    const int bank = AddAccount(1, atBank, "Bank", gtTracked);
    // This row is the latest of the three but belongs to a bank account, so gtbHybrid is not
    // returned below.
    AddMethod(bank, QDate(2023, 1, 1), gtbHybrid);
    AddMethod(gst, QDate(2019, 7, 1), gtbCash);
    AddMethod(gst, QDate(2022, 7, 1), gtbAccrual);
    // March 2021 falls back to the 2019 row, a period counts from its own first day, and the day
    // before the first row has no method.
    EXPECT_EQ(service.AccountingMethodForPeriod(Day(2021, 3, 1)), gtbCash);
    EXPECT_EQ(service.AccountingMethodForPeriod(Day(2022, 7, 1)), gtbAccrual);
    EXPECT_EQ(service.AccountingMethodForPeriod(Day(2019, 6, 30)), gtbNone);
    EXPECT_EQ(service.AccountingMethod(), gtbAccrual);
}

QV_ON_EACH_ENGINE(TaxMethod);

} // namespace
