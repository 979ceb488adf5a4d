#include "accounting/PTransactionsD.h"
#include "accounting/tests/LedgerTestSupport.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"

#include <QSqlQuery>

using LedgerTest::Period;

namespace {

class TransactionWritesTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateLedgerTables();
        CreateTables({"DissGST", "GSTRate", "GSTRatePercent"});
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        fCustomers = int16_t(AddAccount(1, atOpenItemCreditSale, "Customers"));
        fBank = int16_t(AddAccount(2, atBank, "Cheque account"));
        fDb->Execute("INSERT INTO \"GSTRatePercent\" (\"RateID\", \"Period\", \"Rate\") VALUES "
                     "(1, ?, 12.5), (1, ?, 15)",
                     {QDateTime(QDate(1989, 7, 1), QTime(0, 0)),
                      QDateTime(QDate(2010, 10, 1), QTime(0, 0))});
    }

    TTransInvoice Invoice(int16_t aAccount, TDateTime aDueDate) const
    {
        TTransInvoice trans;
        trans.SetAccountID(aAccount);
        trans.SetSubAccountID(aAccount == fCustomers ? 3 : 0);
        trans.SetPeriod(Period(2024, 7));
        trans.SetDate(TDateTime::EncodeDate(2024, 7, 12));
        trans.SetAmount(115.25);
        trans.SetDescription("Opening balance");
        trans.SetReference("OB1");
        trans.SetTransType(3);
        trans.SetDueDate(aDueDate);
        return trans;
    }

    // "account/sub number type due source amount" of each transaction in key order.
    QStringList Transactions()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\", \"SubAccount ID\", \"Trans Num\", \"Type\", \"DueDate\", "
            "\"Source\", \"Amount\" FROM \"Transact\" ORDER BY 1, 2, 3");
        while (q.next())
            rows << QStringLiteral("%1/%2 %3 t%4 %5 s%6 %7")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toDateTime().date().toString(Qt::ISODate))
                        .arg(q.value(5).toInt())
                        .arg(q.value(6).toDouble());
        return rows;
    }

    // "account/sub number category/sub ent amount comment link" of each dissection.
    QStringList Dissections()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\", \"SubAccount ID\", \"Trans Num\", \"Category ID\", "
            "\"SubCategory ID\", \"Ent ID\", \"Amount\", \"Comment\", \"Link Account ID\", "
            "\"Link Trans Num\" FROM \"Dissect\" ORDER BY 1, 2, 3");
        while (q.next())
            rows << QStringLiteral("%1/%2 %3 %4/%5 e%6 %7 %8 ->%9/%10")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toInt())
                        .arg(q.value(6).toDouble())
                        .arg(q.value(7).toString())
                        .arg(q.value(8).toInt())
                        .arg(q.value(9).toInt());
        return rows;
    }

    int16_t fCustomers = 0;
    int16_t fBank = 0;
};

TEST_P(TransactionWritesTest, TransactionAndInvoiceWithTheirDissection)
{
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t first = 0;
    int16_t second = 0;
    const TTransInvoice invoice = Invoice(fCustomers, TDateTime::EncodeDate(2024, 8, 20));
    writer.WriteTransaction(invoice, "Balance brought forward", 5, 6, 7, 1, 100, first);
    writer.WriteInvoiceTransaction(atOpenItemCreditSale, invoice, "Invoice", 5, 6, 0, 0, 0, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Transactions(),
              (QStringList{"1/3 1 t3 1900-01-01 s4 115.25", "1/3 2 t11 2024-08-20 s4 115.25"}))
        << "the invoice takes the account's invoice entry type and its own due date";
    EXPECT_EQ(Dissections(), (QStringList{"1/3 1 5/6 e7 115.25 Balance brought forward ->0/0",
                                          "1/3 2 5/6 e0 115.25 Invoice ->0/0"}));
    QSqlQuery gst = fDb->Execute("SELECT \"Trans Num\", \"GST Rate ID\", \"Rate\", "
                                 "\"GST Claimable\" FROM \"DissGST\"");
    ASSERT_TRUE(gst.next());
    EXPECT_EQ(gst.value(0).toInt(), 1);
    EXPECT_EQ(gst.value(1).toInt(), 1);
    EXPECT_EQ(gst.value(2).toDouble(), 15) << "the rate in force on the day";
    EXPECT_EQ(gst.value(3).toDouble(), 100);
    EXPECT_FALSE(gst.next()) << "no GST rate, no GST row";

    TTransactionsDS source(nullptr, fDb.get());
    QStringList read;
    source.ReadInvoice(
        [&read](TDbQuery& aRows) {
            for (; !aRows.Eof(); aRows.Next())
                read << aRows.FieldByName("Reference").AsString();
        },
        fCustomers, 3, Period(2024, 7), 2);
    EXPECT_EQ(read, QStringList{"OB1"});
}

TEST_P(TransactionWritesTest, TransferWritesBothSidesOrNeither)
{
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t number = 0;
    int16_t linked = 0;
    const TTransInvoice transfer = Invoice(fBank, TDateTime::EncodeDate(2024, 7, 31));
    writer.WriteTransferTransactions(transfer, "To customers", 9, 10, 0, 0, 0, fCustomers, 3, 13,
                                     "From the bank", TDateTime::EncodeDate(2024, 8, 31), number,
                                     linked);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(Transactions(),
              (QStringList{"1/3 1 t13 2024-08-31 s0 115.25", "2/0 1 t3 2024-07-31 s0 115.25"}));
    EXPECT_EQ(Dissections(), (QStringList{"1/3 1 9/10 e0 115.25 To customers ->2/1",
                                          "2/0 1 9/10 e0 115.25 To customers ->1/1"}));

    const QStringList transactions = Transactions();
    const QStringList dissections = Dissections();
    EXPECT_ANY_THROW(writer.WriteTransferTransactions(
        transfer, "To customers", 9, 10, 0, 0, 0, fCustomers, 3, 13,
        "A counterpart description far longer than the field takes",
        TDateTime::EncodeDate(2024, 8, 31), number, linked));
    EXPECT_EQ(Transactions(), transactions);
    EXPECT_EQ(Dissections(), dissections);
}

QV_ACCESS_ENGINES(TransactionWritesTest);

} // namespace
