/*
 * Runs the ledger's transaction writers and readers against a real database, on each engine the
 * suites are instantiated for, and compares the resulting rows as text. The base fixture creates
 * the tables, a customer and a bank account and the GST rates; its helpers turn whole tables into
 * string lists, so a row too many fails a test just as a wrong value does. A second fixture builds
 * on it with invoices, a payment and a credit note applied to each other, for the reads of open
 * items and for deleting an invoice. Several tests also force a failure partway and expect the
 * tables to be as they were before the call.
 */
#include "accounting/PGSTRatD.h"
#include "accounting/PTransD.h"
#include "accounting/PTransactionsD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "accounting/trading/PTransApplyPaymentUtilS.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "platform/ioc/ServiceLocator.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>

using LedgerTest::Period;

namespace {

class TransactionWritesTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        CreateLedgerTables();
        CreateTables({"DissGST", "GSTRate", "GSTRatePercent"});
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        fCustomers = int16_t(AddAccount(1, atOpenItemCreditSale, "Customers"));
        fBank = int16_t(AddAccount(2, atBank, "Cheque account"));
        // Only the customer account is tracked for GST; the bank account keeps its default, and
        // the GST test relies on it as the untracked case.
        fDb->Execute("UPDATE \"Accounts\" SET \"GST Type\" = ? WHERE \"Account ID\" = ?",
                     {int(gtTracked), fCustomers});
        // Two rates for the same rate ID, so that the transaction's date has to choose. The July
        // 2024 transactions fall under 15; taking 12.5 instead would make the GST in 115.25 come
        // to 12.8056 rather than 15.0326.
        fDb->Execute("INSERT INTO \"GSTRatePercent\" (\"RateID\", \"Period\", \"Rate\") VALUES "
                     "(1, ?, 12.5), (1, ?, 15)",
                     {QDateTime(QDate(1989, 7, 1), QTime(0, 0)),
                      QDateTime(QDate(2010, 10, 1), QTime(0, 0))});
    }

    // A July 2024 transaction for the writers to store. The sub-account is 3 on the customer
    // account and 0 on others, which is why the expected rows begin with "1/3" or "2/0". The entry
    // type 3 set here is what WriteTransaction stores, while WriteInvoiceTransaction replaces it.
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
        // The period is neither shown nor sorted by, and numbers start again in each period, so
        // rows of different months can look alike. Amounts are printed with up to six significant
        // digits and no trailing zeros: 100.0 reads "100". A null due date becomes an empty text
        // and leaves two spaces in a row.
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
        // A null link and a link of 0 both read as 0, so "->0/0" stands for a dissection without a
        // counterpart.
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

    // "account/sub number type status amount description" of each transaction in key order.
    QStringList GstTransactions()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\", \"SubAccount ID\", \"Trans Num\", \"Type\", "
            "\"GST Status\", \"Amount\", \"Description\" FROM \"Transact\" ORDER BY 1, 2, 3");
        // The markers are filled by number, not by position: the rate ID is the ninth argument and
        // so lands in %9, although it is printed before the rate.
        while (q.next())
            rows << QStringLiteral("%1/%2 %3 t%4 g%5 %6 %7")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toDouble())
                        .arg(q.value(6).toString());
        return rows;
    }

    // "account/sub number#count rate% claimable% ->control/number" of each GST link.
    QStringList GstLinks()
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(
            "SELECT \"Account ID\", \"SubAccount ID\", \"Trans Num\", \"Dissect Count\", "
            "\"Rate\", \"GST Claimable\", \"GST Account ID\", \"GST Trans Num\", "
            "\"GST Rate ID\" FROM \"DissGST\" ORDER BY 1, 2, 3");
        while (q.next())
            rows << QStringLiteral("%1/%2 %3#%4 r%9 %5% %6% ->%7/%8")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toDouble())
                        .arg(q.value(5).toDouble())
                        .arg(q.value(6).toInt())
                        .arg(q.value(7).toInt())
                        .arg(q.value(8).toInt());
        return rows;
    }

    // Set in SetUp from the IDs AddAccount returns. Invoice compares against fCustomers to choose
    // the sub-account, so it can be called only after that.
    int16_t fCustomers = 0;
    int16_t fBank = 0;
};

TEST_P(TransactionWritesTest, TransactionAndInvoiceWithTheirDissection)
{
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t first = 0;
    int16_t second = 0;
    const TTransInvoice invoice = Invoice(fCustomers, TDateTime::EncodeDate(2024, 8, 20));
    // The arguments after the comment are category, sub-category, ent, GST rate ID and claimable
    // percentage; the last one receives the number given to the transaction. Both writes go to the
    // same account, sub-account and period, so they are numbered 1 and 2.
    writer.WriteTransaction(invoice, "Balance brought forward", 5, 6, 7, 1, 100, first);
    writer.WriteInvoiceTransaction(atOpenItemCreditSale, invoice, "Invoice", 5, 6, 0, 0, 0, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // The plain write stores 1900-01-01 although the invoice passed in is due on 20 August; only
    // the invoice write takes that date over.
    EXPECT_EQ(Transactions(),
              (QStringList{"1/3 1 t3 1900-01-01 s4 115.25", "1/3 2 t11 2024-08-20 s4 115.25"}))
        << "the invoice takes the account's invoice entry type and its own due date";
    EXPECT_EQ(Dissections(), (QStringList{"1/3 1 5/6 e7 115.25 Balance brought forward ->0/0",
                                          "1/3 2 5/6 e0 115.25 Invoice ->0/0"}));
    EXPECT_EQ(GstLinks(), QStringList()) << "GST is not in use without a GST control account";

    TTransactionsDS source(nullptr, fDb.get());
    QStringList read;
    // The reader hands its open query to the callback, already on the first row, so the loop tests
    // for the end before it advances.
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
    // The account, sub-account, entry type, description and due date after the GST arguments
    // belong to the counterpart; the rest comes from the transfer. Each account numbers its own
    // transactions, so both sides get 1.
    writer.WriteTransferTransactions(transfer, "To customers", 9, 10, 0, 0, 0, fCustomers, 3, 13,
                                     "From the bank", TDateTime::EncodeDate(2024, 8, 31), number,
                                     linked);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(Transactions(),
              (QStringList{"1/3 1 t13 2024-08-31 s0 115.25", "2/0 1 t3 2024-07-31 s0 115.25"}));
    // The links cross over: the customer's dissection names transaction 1 of account 2, and the
    // bank's names transaction 1 of account 1.
    EXPECT_EQ(Dissections(), (QStringList{"1/3 1 9/10 e0 115.25 To customers ->2/1",
                                          "2/0 1 9/10 e0 115.25 To customers ->1/1"}));

    const QStringList transactions = Transactions();
    const QStringList dissections = Dissections();
    // The overlong description belongs to the counterpart, so its failure must also take back the
    // transfer's own side. Comparing with the lists read just before shows that nothing was added
    // to either table and that the first transfer is unchanged.
    EXPECT_ANY_THROW(writer.WriteTransferTransactions(
        transfer, "To customers", 9, 10, 0, 0, 0, fCustomers, 3, 13,
        "A counterpart description far longer than the field takes",
        TDateTime::EncodeDate(2024, 8, 31), number, linked));
    EXPECT_EQ(Transactions(), transactions);
    EXPECT_EQ(Dissections(), dissections);
}

// A GST-linked line is tied to a dissection of a transaction on the GST control account, in the
// line's category, that holds minus the claimable GST to four places, as the export and the
// integrity check work it out; an account tracked on invoices only keeps the rate alone, an
// untracked one no GST, and a line whose GST does not apply none either.
TEST_P(TransactionWritesTest, GstLineGetsItsControlDissection)
{
    // The control account has to be added before the merchant account: the expected lists are
    // sorted by account ID and put the control rows ahead of the merchant's.
    const int control = AddAccount(9, atGSTControl, "GST Control");
    const int merchant = AddAccount(3, atBank, "Merchant account");
    fDb->Execute("UPDATE \"Accounts\" SET \"GST Type\" = ? WHERE \"Account ID\" = ?",
                 {int(gtInvoiceOnly), merchant});
    // The category type decides the sign of the control amounts, so the lines need one category of
    // each type.
    fDb->Execute("INSERT INTO \"Category\" (\"Category ID\", \"Category Code\", \"Category Type\") "
                 "VALUES (5, 201, ?), (8, 101, ?)",
                 {int(ctExpense), int(ctRevenue)});
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t number = 0;
    TTransInvoice line = Invoice(fCustomers, TDateTime::EncodeDate(2024, 8, 20));
    writer.WriteTransaction(line, "Full claim", 5, 6, 7, 1, 100, number);
    writer.WriteTransaction(line, "Half claim", 5, 6, 7, 1, 50, number);
    writer.WriteTransaction(line, "Sold", 8, 9, 7, 1, 100, number);
    writer.WriteTransaction(line, "Wages", 5, 6, 7, NotApplicableRateID, 100, number);
    line.SetAccountID(int16_t(merchant));
    line.SetSubAccountID(0);
    writer.WriteTransaction(line, "Invoice only", 5, 6, 7, 1, 100, number);
    line.SetAccountID(fBank);
    writer.WriteTransaction(line, "Untracked", 5, 6, 7, 1, 100, number);

    const QString c = QString::number(control);
    const QString m = QString::number(merchant);
    // 115.25 at 15 % holds 15.0326 GST, half of it 7.5163. A debit entry counts an expense as it
    // stands and revenue turned, so the control transaction of the sale holds plus the GST.
    EXPECT_EQ(
        GstTransactions(),
        (QStringList{"1/3 1 t3 g1 115.25 Opening balance", "1/3 2 t3 g1 115.25 Opening balance",
                     "1/3 3 t3 g1 115.25 Opening balance", "1/3 4 t3 g0 115.25 Opening balance",
                     "2/0 1 t3 g0 115.25 Opening balance",
                     c + "/0 1 t3 g0 -15.0326 GST on Opening balance",
                     c + "/0 2 t3 g0 -7.5163 GST on Opening balance",
                     c + "/0 3 t3 g0 15.0326 GST on Opening balance",
                     m + "/0 1 t3 g2 115.25 Opening balance"}));
    // Each tracked line points to the control transaction of its own number here, as the first
    // three lines made one each. The merchant's line keeps its rate and percentage but points to
    // 0/0, and the lines without GST have no row.
    EXPECT_EQ(GstLinks(),
              (QStringList{"1/3 1#1 r1 15% 100% ->" + c + "/1", "1/3 2#1 r1 15% 50% ->" + c + "/2",
                           "1/3 3#1 r1 15% 100% ->" + c + "/3", m + "/0 1#1 r1 15% 100% ->0/0"}));
    // The pattern is anchored at the start of the row so that it matches the account and not a
    // sub-account or a link with the same number. The dissections carry the line's category, no
    // ent and no comment, and the sale's is negative even though its transaction is positive.
    EXPECT_EQ(Dissections().filter(QRegularExpression("^" + c + "/")),
              (QStringList{c + "/0 1 5/6 e0 -15.0326  ->0/0", c + "/0 2 5/6 e0 -7.5163  ->0/0",
                           c + "/0 3 8/9 e0 -15.0326  ->0/0"}));
}

TEST_P(TransactionWritesTest, FailedGstLinkLeavesNoTransaction)
{
    AddAccount(9, atGSTControl, "GST Control");
    // Without its table the link cannot be written, which makes the write fail on GST while the
    // transaction itself is valid.
    fDb->Execute("DROP TABLE \"DissGST\"");
    TWriteTransactionsD writer(nullptr, fDb.get());
    int16_t number = 0;
    EXPECT_ANY_THROW(writer.WriteTransaction(Invoice(fCustomers, TDateTime()), "Full claim", 5, 6,
                                             7, 1, 100, number));
    EXPECT_EQ(Count("Transact"), 0) << "neither the transaction nor its GST control transaction";
    EXPECT_EQ(Count("Dissect"), 0);
}

// A customer's invoices of 60 and 70 in July and 50 in August; a payment of 100 in July that
// pays 60 to the first and 30 to the second and has 10 left; a credit note of 20 in July wholly
// applied to the second.
class OpenItemReadsTest : public TransactionWritesTest
{
protected:
    void SetUp() override
    {
        TransactionWritesTest::SetUp();
        if (IsSkipped())
            return;
        TWriteTransactionsD writer(nullptr, fDb.get());
        TTransInvoice trans = Invoice(fCustomers, TDateTime::EncodeDate(2024, 8, 31));
        int16_t number = 0;
        // The August invoice starts a new period and so becomes number 1 again, next to July's 1
        // and 2. The rest of the setup counts on this: the payment gets 3 and the credit note 4 in
        // July.
        for (const auto& [amount, month, day] :
             {std::tuple{60.0, 7, 5}, std::tuple{70.0, 7, 9}, std::tuple{50.0, 8, 2}}) {
            trans.SetAmount(amount);
            trans.SetPeriod(Period(2024, month));
            trans.SetDate(TDateTime::EncodeDate(2024, month, day));
            writer.WriteInvoiceTransaction(atOpenItemCreditSale, trans, "Goods", 5, 6, 0, 0, 0,
                                           number);
        }
        TTransactionsDS source(nullptr, fDb.get());
        int16_t source_number = 0;
        // One call writes the payment on the customer's sub-account and the receipt on the bank
        // account, and returns a number for each; only the customer's is needed later.
        source.InsertLinkedAccountPayment({fCustomers, 3, Period(2024, 7).ToDateTime(), fBank, 11,
                                           100.0, TDateTime::EncodeDate(2024, 7, 20).ToDateTime(),
                                           5, 6, 0, "DD44", "Paid", "Payment received", 0, 0.0},
                                          fPayment, source_number);
        // The transaction used for the invoices is turned into the credit note, so period and date
        // have to be set back to July after the August invoice.
        trans.SetAmount(20);
        trans.SetPeriod(Period(2024, 7));
        trans.SetDate(TDateTime::EncodeDate(2024, 7, 25));
        trans.SetTransType(2);
        writer.WriteTransaction(trans, "Returned", 5, 6, 0, 0, 0, fCreditNote);
        // The second invoice gets 30 from the payment and 20 from the credit note, 50 of its 70 in
        // all. The invoice numbers are written out here, so these lines depend on the order of the
        // loop above.
        Apply(fPayment, 1, 60);
        Apply(fPayment, 2, 30);
        Apply(fCreditNote, 2, 20);
    }

    // An application of the July transaction to the first dissection of the July invoice.
    void Apply(int16_t aFrom, int16_t aInvoice, double aAmount)
    {
        // The row goes straight into the table, with no check against what the payment has left or
        // the invoice still owes. Both periods are fixed at July, so neither the August invoice
        // nor a payment of another month can be reached this way.
        TDbTable t(fDb.get());
        t.SetTableName("TransPayments");
        t.Open();
        t.Append();
        t.SetFieldValue("Applied", true);
        t.SetFieldValue("Account ID", fCustomers);
        t.SetFieldValue("SubAccount ID", 3);
        t.SetFieldValue("Period", Period(2024, 7).ToDateTime());
        t.SetFieldValue("Trans Num", aFrom);
        t.SetFieldValue("ToPeriod", Period(2024, 7).ToDateTime());
        t.SetFieldValue("ToTransNum", aInvoice);
        t.SetFieldValue("ToDissectCount", 1);
        t.SetFieldValue("Payment", aAmount);
        t.Post();
    }

    // "month/number" and the named columns of each row.
    static TOnRows Collect(QStringList& aRows, const QStringList& aColumns)
    {
        // The columns are copied because callers pass temporary lists, while aRows is held by
        // reference and must outlive the read. Rows are appended, so a list used for several reads
        // has to be cleared in between.
        return [&aRows, aColumns](TDbQuery& aQuery) {
            for (; !aQuery.Eof(); aQuery.Next()) {
                // The month is needed to tell July's invoice 1 from August's, as the number alone
                // is the same.
                QString row = QStringLiteral("%1/%2")
                                  .arg(aQuery.FieldByName("Period").AsDateTime().date().month())
                                  .arg(aQuery.FieldByName("Trans Num").AsInteger());
                // "Applied" is turned into a word so that the expected rows do not depend on how
                // an engine writes a boolean as text.
                for (const QString& column : aColumns)
                    row += u' ' + (column == "Applied"
                                       ? QString(aQuery.FieldByName(column).AsBoolean() ? "applied"
                                                                                        : "open")
                                       : aQuery.FieldByName(column).AsString());
                aRows << row;
            }
        };
    }

    // Numbers in the July period, received from the writers in SetUp; the tests use them to name
    // the payment and the credit note.
    int16_t fPayment = 0;
    int16_t fCreditNote = 0;
};

TEST_P(OpenItemReadsTest, LinkedPaymentIsWrittenOnBothAccounts)
{
    EXPECT_EQ(fPayment, 3) << "after the two July invoices";
    // The linked payment is stored with source 0 and the invoices and the credit note with 4, so
    // this filter leaves the two sides of the payment. They have no due date, hence the double
    // space.
    EXPECT_EQ(Transactions().filter(" s0 "), (QStringList{"1/3 3 t1  s0 100", "2/0 1 t11  s0 100"}))
        << "a customer's payment on the sub-account, the receipt on the bank account";
    EXPECT_EQ(Dissections().filter("Paid"),
              (QStringList{"1/3 3 5/6 e0 100 Paid ->2/1", "2/0 1 5/6 e0 100 Paid ->1/3"}));
}

TEST_P(OpenItemReadsTest, InvoicesAndPaymentsByWhatIsApplied)
{
    TTransactionsDS source(nullptr, fDb.get());
    QStringList rows;
    source.ReadAppliedTransPayments(Collect(rows, {"ToTransNum", "Payment"}), fCustomers, 3,
                                    Period(2024, 7), fPayment);
    EXPECT_EQ(rows, (QStringList{"7/3 1 60", "7/3 2 30"}));

    using TRead = void (TTransactionsDS::*)(const TOnRows&, int16_t, int16_t, TDateTime);
    // The four reads share one signature, so a single table can run them all through member
    // pointers.
    const TRead open = &TTransactionsDS::ReadOpenAndCurrentInvoices;
    const TRead openOrPaid = &TTransactionsDS::ReadOpenOrPaidAndCurrentInvoices;
    const TRead unapplied = &TTransactionsDS::ReadPaymentsUnappliedAndCurrentForSubAccount;
    const TRead unappliedOrCurrent = &TTransactionsDS::ReadUnappliedOrCurrentTransPayments;
    // A read takes what is still open up to the month asked for, and some add what belongs to that
    // month itself. The credit note, fully applied in July, is therefore listed by
    // unappliedOrCurrent for July but not for August, while the payment with 10 left appears in
    // both months.
    const struct
    {
        TRead Read;
        int Month;
        QStringList Expected;
    } cases[] = {
        // The first invoice is paid in full, the second has 50 of 70; oldest first.
        {open, 7, {"7/2 50"}},
        {open, 8, {"7/2 50", "8/1 0"}},
        {openOrPaid, 7, {"7/1 60", "7/2 50"}},
        // The payment has 10 left; the credit note is applied in full.
        {unapplied, 7, {"7/3 open 10"}},
        {unapplied, 8, {"7/3 open 10"}},
        {unappliedOrCurrent, 7, {"7/3 open 10", "7/4 applied 0"}},
        {unappliedOrCurrent, 8, {"7/3 open 10"}},
    };
    for (const auto& c : cases) {
        rows.clear();
        // The reads of payments are checked by their Applied and Unapplied columns, the reads of
        // invoices by Paid.
        const bool payments = c.Read == unapplied || c.Read == unappliedOrCurrent;
        (source.*c.Read)(
            Collect(rows, payments ? QStringList{"Applied", "Unapplied"} : QStringList{"Paid"}),
            fCustomers, 3, Period(2024, c.Month));
        EXPECT_EQ(rows, c.Expected) << "month " << c.Month;
    }
}

// TEST_P bodies run only for a suite that is instantiated, and a derived fixture is a suite of its
// own, so it needs its own line further down.
QV_ON_EACH_ENGINE(TransactionWritesTest);
// Deleting the first invoice takes the 60 paid to it back to the payment: 70 of it unapplied and
// 30 still on the second invoice, so that the customer owes the 20 and 50 left of the other two
// invoices against the payment's 70, nothing in all.
TEST_P(OpenItemReadsTest, DeletingAnInvoiceTakesBackWhatWasPaidToIt)
{
    // The delete reaches the payment services through the global container, and their provider
    // takes the database from this global state, so both have to be in place before the table is
    // opened.
    DatabaseProviderState().MainDatabase = fDb.get();
    ResetGlobalContainer();
    RegisterApplyPaymentServices(GlobalContainer());
    GlobalContainer().RegisterType<TDatabaseProvider>().Implements<IDatabaseProvider>();
    GlobalContainer().Build();
    // The guard also runs when an ASSERT returns early or a call throws. Otherwise the global
    // state would keep pointing to this fixture's database after the fixture is gone.
    const auto restore = qScopeGuard([] {
        ResetGlobalContainer();
        DatabaseProviderState().MainDatabase = nullptr;
    });
    TTrans_D trans(QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadWrite,
                   fDb.get());
    trans.TableOpen();
    const auto applications = [this] {
        QSqlQuery q = fDb->Execute("SELECT \"Trans Num\", \"ToTransNum\", \"Payment\" FROM "
                                   "\"TransPayments\" ORDER BY 1, 2, 3");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1>%2 %3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble());
        return rows;
    };

    // A delete the database refuses keeps the invoice's applications with it.
    const QStringList before = applications();
    // PostgreSQL needs a separate function for a trigger to call, while SQLite can raise the error
    // in the trigger body itself.
    if (Remote()) {
        fDb->Execute("CREATE FUNCTION qv_test_refuse() RETURNS trigger AS $$ BEGIN RAISE "
                     "EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        fDb->Execute("CREATE TRIGGER qv_test_refuse BEFORE DELETE ON \"Transact\" FOR EACH ROW "
                     "EXECUTE FUNCTION qv_test_refuse()");
    } else {
        fDb->Execute("CREATE TRIGGER qv_test_refuse BEFORE DELETE ON \"Transact\" BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END");
    }
    EXPECT_ANY_THROW(trans.Delete(fCustomers, 3, Period(2024, 7), 1, atOpenItemCreditSale));
    // The 60 applied to the invoice has to be there again, so removing the applications and
    // deleting the transaction must succeed or fail together.
    EXPECT_EQ(applications(), before);
    // The trigger has to go before the next delete, which it would refuse as well. PostgreSQL
    // wants the table named in the statement, SQLite does not accept it.
    fDb->Execute(Remote() ? "DROP TRIGGER qv_test_refuse ON \"Transact\""
                          : "DROP TRIGGER qv_test_refuse");

    trans.Delete(fCustomers, 3, Period(2024, 7), 1, atOpenItemCreditSale);

    // The period belongs in the condition because August also has an invoice numbered 1.
    QSqlQuery toDeleted = fDb->Execute(
        "SELECT COUNT(*) FROM \"TransPayments\" WHERE \"ToPeriod\" = ? AND \"ToTransNum\" = 1",
        {Period(2024, 7).ToDateTime()});
    ASSERT_TRUE(toDeleted.next());
    EXPECT_EQ(toDeleted.value(0).toInt(), 0);
    TTransactionsDS source(nullptr, fDb.get());
    QStringList rows;
    // Of the payment's 100 only the 30 on the second invoice is still applied, which leaves 70.
    source.ReadPaymentsUnappliedAndCurrentForSubAccount(Collect(rows, {"Applied", "Unapplied"}),
                                                        fCustomers, 3, Period(2024, 8));
    EXPECT_EQ(rows, QStringList{"7/3 open 70"});
    rows.clear();
    source.ReadAppliedTransPayments(Collect(rows, {"ToTransNum", "Payment"}), fCustomers, 3,
                                    Period(2024, 7), fPayment);
    EXPECT_EQ(rows, QStringList{"7/3 2 30"});
    rows.clear();
    source.ReadOpenAndCurrentInvoices(Collect(rows, {"Amount", "Paid"}), fCustomers, 3,
                                      Period(2024, 8));
    // The second invoice keeps its 50 paid, 30 from the payment and 20 from the credit note, so
    // deleting the first one has not touched the applications to others.
    EXPECT_EQ(rows, (QStringList{"7/2 70 50", "8/1 50 0"}));
}

QV_ON_EACH_ENGINE(OpenItemReadsTest);

} // namespace
