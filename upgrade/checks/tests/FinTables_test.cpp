/*
 * Writes records into a fresh set of books and reads them back through the table views the
 * integrity checks use, on either engine. A test appends rows with the fixture's writers, makes a
 * view over the same database, and compares what its getters, key searches, ranges and filters
 * answer. A view keeps a cursor, a range and a filter of its own, so most steps make a new view
 * after the rows are written instead of reusing one. The last test gets the views from the
 * container, as the checks' registration module hands them out, and not by constructing them.
 */
#include "accounting/PTransD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/RtlExcept.h"
#include "database/access/ADatabaseProvider.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accper.h"
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.GSTRate.h"
#include "upgrade/checks/Fin.DataSource.Table.TransPayments.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <QVariantMap>

namespace {

// The writers here hide the longer ones of the same name in TFinCheckTest, since a name declared
// in a derived class hides the base's overloads. In these tests the fifth argument of
// AddTransaction is therefore the amount and not the type, and the longer forms are reached only
// by naming the base class.
class FinTablesTest : public TFinCheckTest
{
protected:
    // Takes a plain date, unlike the other writers, and turns it into the stored form of a period
    // through DateKey. The account need not exist: a test also writes periods for 32767 without
    // adding such an account.
    void AddPeriod(int aAccount, int aSub, const QDate& aPeriod)
    {
        Append("Accper", {{"Account ID", aAccount},
                          {"SubAccount ID", aSub},
                          {"Period", DateKey(TDateTime::FromDate(aPeriod))}});
    }

    void AddTransaction(int aAccount, int aSub, TDateTime aPeriod, int aNum, double aAmount = 0)
    {
        // The type is fixed at 1, as the ranges and filters tested here do not look at it. The
        // base has to be named: unqualified, the call would find this five-argument method and not
        // compile.
        TFinCheckTest::AddTransaction(aAccount, aSub, aPeriod, aNum, 1, aAmount);
    }

    void AddDissection(int aAccount, int aSub, TDateTime aPeriod, int aNum, int aCount)
    {
        // The amount follows the count, so dissection 3 is written with 30, and the category is 0,
        // which no test of a range reads.
        TFinCheckTest::AddDissection(aAccount, aSub, aPeriod, aNum, aCount, 10.0 * aCount, 0);
    }

    // "account/sub/month/number" of every record the range leaves, in index order.
    template <class TTable> static QStringList Keys(TTable& aTable)
    {
        // Starts from First, so the result does not depend on where the cursor stood, and leaves
        // the table at its end. Transaction 2 of April in sub-account 0 of account 1 gives
        // "1/0/4/2". The year is left out, so records compared this way must lie in one year.
        QStringList keys;
        for (aTable.First(); !aTable.GetEof(); aTable.Next())
            keys << QStringLiteral("%1/%2/%3/%4")
                        .arg(aTable.GetAccountID())
                        .arg(aTable.GetSubAccountID())
                        .arg(aTable.GetPeriod().ToDate().month())
                        .arg(aTable.GetTransNum());
        return keys;
    }

    // Lets a test write a range's bounds as one braced list that mixes numbers, dates and texts.
    static TValueArray Values(const QVariantList& aValues)
    {
        TValueArray values;
        for (const QVariant& v : aValues)
            values.emplace_back(v);
        return values;
    }
};
QV_ON_EACH_ENGINE(FinTablesTest);

} // namespace

TEST_P(FinTablesTest, TheGettersOfAnEmptyTableAnswerAnEmptyRecord)
{
    // A getter on a table without records must answer the type's zero and not fail. GetToTransNum
    // alone cannot tell a missing number from a stored 0, which is why GetToTransNumIsNull is
    // asked beside it.
    TTransPaymentsTable payments(fDb.get());
    payments.First();
    EXPECT_TRUE(payments.GetEof());
    EXPECT_EQ(payments.GetPayment(), 0);
    EXPECT_FALSE(payments.GetApplied());
    EXPECT_EQ(payments.GetToTransNum(), 0);
    EXPECT_TRUE(payments.GetToTransNumIsNull());
    EXPECT_EQ(payments.GetToPeriod(), 0);
    EXPECT_EQ(payments.GetToDissectCount(), 0);

    // From here on the getters are called without First, so the empty answers must also hold for a
    // view nobody has moved yet.
    TAccountsTable accounts(fDb.get());
    EXPECT_EQ(accounts.GetAccountID(), 0);
    EXPECT_EQ(accounts.GetAccountName(), "");
    EXPECT_EQ(accounts.GetAccountType(), atUndefined);
    TAccSubTable subs(fDb.get());
    EXPECT_EQ(subs.GetSubAccountName(), "");
    TDissGSTTable gst(fDb.get());
    EXPECT_EQ(gst.GetGSTPeriod(), 0);
    EXPECT_EQ(gst.GetRate(), 0);
    EXPECT_EQ(gst.GetDissectCount(), 0);
    TTransactTable transactions(fDb.get());
    EXPECT_EQ(transactions.GetPeriod(), 0);
    EXPECT_EQ(transactions.GetTransType(), 0);
    EXPECT_EQ(transactions.GetGSTStatus(), gsNone);
    EXPECT_FALSE(transactions.GetClosed());
    TGSTRateTable rates(fDb.get());
    EXPECT_EQ(rates.GetRecordCount(), 0);
}

TEST_P(FinTablesTest, TheGettersReadTheCurrentRecord)
{
    // The fields of a record that could be mistaken for each other hold different values, such as
    // transaction 12 against GST transaction 40, or link account 4 against link sub-account 5, so
    // a getter that reads the wrong field shows up.
    const int cheque = AddAccount(1000, atBank, "Farm Cheque");
    Append("Accsub", {{"Account ID", cheque}, {"SubAccount ID", 7}, {"Name", "Steers"}});
    Append("Transact", {{"Account ID", cheque},
                        {"SubAccount ID", 7},
                        {"Period", DateKey(May)},
                        {"Trans Num", 12},
                        {"Date", DateKey(May)},
                        {"Type", 3},
                        {"Amount", 110.5},
                        {"OIPaid", 20.25},
                        {"Closed", true},
                        {"GST Status", int(gsInvoiceOnly)}});
    Append("Dissect", {{"Account ID", cheque},
                       {"SubAccount ID", 7},
                       {"Period", DateKey(May)},
                       {"Trans Num", 12},
                       {"Dissect Count", 2},
                       {"Amount", 100.0},
                       {"Category ID", 31},
                       {"Link Account ID", 4},
                       {"Link SubAccount ID", 5},
                       {"Quantity", 11.0},
                       {"PricePerUnit", 9.09}});
    Append("DissGST", {{"Account ID", cheque},
                       {"SubAccount ID", 7},
                       {"Period", DateKey(May)},
                       {"Trans Num", 12},
                       {"Dissect Count", 2},
                       {"GST Rate ID", 3},
                       {"Rate", 15.0},
                       {"GST Period", DateKey(April)},
                       {"GST Trans Num", 40},
                       {"GST Claimable", 50.0},
                       {"GST Account ID", 9}});
    // The paying transaction is 13 and the one it pays is 12, so the two sides of the payment
    // record below can be told apart.
    AddTransaction(cheque, 7, May, 13);
    Append("TransPayments", {{"Account ID", cheque},
                             {"SubAccount ID", 7},
                             {"Period", DateKey(May)},
                             {"Trans Num", 13},
                             {"ToPeriod", DateKey(May)},
                             {"ToTransNum", 12},
                             {"ToDissectCount", 2},
                             {"Payment", 60.5},
                             {"Applied", true}});

    TAccountsTable accounts(fDb.get());
    accounts.First();
    EXPECT_EQ(accounts.GetAccountID(), cheque);
    EXPECT_EQ(accounts.GetAccountName(), "Farm Cheque");
    EXPECT_EQ(accounts.GetAccountType(), atBank);
    TAccSubTable subs(fDb.get());
    // The key is the sub-account's number alone, with no account before it; the account is then
    // read from the record found.
    ASSERT_TRUE(subs.FindKey({7}));
    EXPECT_EQ(subs.GetAccountID(), cheque);
    EXPECT_EQ(subs.GetSubAccountName(), "Steers");

    TTransactTable transactions(fDb.get());
    ASSERT_TRUE(transactions.FindKey({cheque, 7, DateKey(May), 12}));
    EXPECT_EQ(transactions.GetPeriod(), May);
    EXPECT_EQ(transactions.GetTransType(), 3);
    EXPECT_DOUBLE_EQ(transactions.GetAmount(), 110.5);
    EXPECT_DOUBLE_EQ(transactions.GetOIPaid(), 20.25);
    EXPECT_TRUE(transactions.GetClosed());
    EXPECT_EQ(transactions.GetGSTStatus(), gsInvoiceOnly);

    TDissectTable dissections(fDb.get());
    dissections.First();
    EXPECT_EQ(dissections.GetDissectCount(), 2);
    EXPECT_DOUBLE_EQ(dissections.GetAmount(), 100);
    EXPECT_EQ(dissections.GetCategoryID(), 31);
    EXPECT_EQ(dissections.GetLinkAccountID(), 4);
    EXPECT_EQ(dissections.GetLinkSubAccountID(), 5);
    EXPECT_DOUBLE_EQ(dissections.GetQuantity(), 11);
    EXPECT_DOUBLE_EQ(dissections.GetPricePerUnit(), 9.09);

    TDissGSTTable gst(fDb.get());
    gst.First();
    EXPECT_EQ(gst.GetTransNum(), 12);
    EXPECT_EQ(gst.GetDissectCount(), 2);
    EXPECT_EQ(gst.GetGSTRateID(), 3);
    EXPECT_DOUBLE_EQ(gst.GetRate(), 15);
    EXPECT_EQ(gst.GetGSTPeriod(), April);
    EXPECT_EQ(gst.GetGSTTransNum(), 40);
    EXPECT_DOUBLE_EQ(gst.GetGSTClaimable(), 50);
    EXPECT_EQ(gst.GetGSTAccountID(), 9);

    TTransPaymentsTable payments(fDb.get());
    // The search goes by what is paid, not by who pays: 12 and 2 are ToTransNum and
    // ToDissectCount, while the record's own Trans Num is 13.
    ASSERT_TRUE(payments.FindKey({cheque, 7, DateKey(May), 12, 2}));
    EXPECT_DOUBLE_EQ(payments.GetPayment(), 60.5);
    EXPECT_TRUE(payments.GetApplied());
    EXPECT_EQ(payments.GetToTransNum(), 12);
    EXPECT_FALSE(payments.GetToTransNumIsNull());
    EXPECT_EQ(payments.GetToPeriod(), May);
    EXPECT_EQ(payments.GetToDissectCount(), 2);
    // Past the last record the table stays on it.
    payments.Next();
    // The getters still answer 60.5 here, so a loop has to stop on GetEof; the values alone do not
    // show that the records have run out.
    EXPECT_TRUE(payments.GetEof());
    EXPECT_DOUBLE_EQ(payments.GetPayment(), 60.5);
}

TEST_P(FinTablesTest, TheBooksStartIsTheSystemAccountsPeriod)
{
    TAccperTable periods(fDb.get());
    EXPECT_EQ(periods.GetSystemStart(), 0) << "without the system account's record";
    const int cheque = AddAccount(1000, atBank, "Farm Cheque");
    // This period and the next are earlier than April 2010 on purpose: a view that overlooked the
    // account or the sub-account would answer July or August 2009 instead of 0, and later instead
    // of April.
    AddPeriod(cheque, 0, QDate(2009, 7, 1));
    AddPeriod(32767, 1, QDate(2009, 8, 1));
    TAccperTable others(fDb.get());
    EXPECT_EQ(others.GetSystemStart(), 0) << "another account or sub-account is no start";
    AddPeriod(32767, 0, QDate(2010, 4, 1));
    AddPeriod(32767, 0, QDate(2010, 5, 1));
    TAccperTable books(fDb.get());
    EXPECT_EQ(books.GetSystemStart(), April) << "the first period of the system account";
}

TEST_P(FinTablesTest, ARangeByValuesTakesAsManyKeyFieldsAsGiven)
{
    const int a = AddAccount(1000, atBank, "Farm Cheque");
    const int b = AddAccount(1010, atBank, "Farm Savings");
    AddTransaction(a, 0, April, 1);
    AddTransaction(a, 0, April, 2);
    AddTransaction(a, 0, May, 1);
    AddTransaction(a, 1, April, 1);
    AddTransaction(b, 0, April, 1);
    // The account's id is given by the database, so the expected keys are built from it.
    const QString k = QString::number(a);

    struct TCase
    {
        // Both bounds belong to the range. Keys holds the records expected between them, in index
        // order.
        QVariantList Start;
        QVariantList End;
        QStringList Keys;
    };
    // Each further value narrows the range. Of the five records, {a} leaves the four of that
    // account, sub-account 0 leaves three, April leaves two and number 2 leaves one.
    const std::vector<TCase> cases = {
        {{a}, {a}, {k + "/0/4/1", k + "/0/4/2", k + "/0/5/1", k + "/1/4/1"}},
        {{a, 0}, {a, 0}, {k + "/0/4/1", k + "/0/4/2", k + "/0/5/1"}},
        {{a, 0, April.Value()}, {a, 0, April.Value()}, {k + "/0/4/1", k + "/0/4/2"}},
        // A period given as a date converts the same.
        {{a, 0, QDate(2010, 5, 1)}, {a, 0, QDate(2010, 5, 1)}, {k + "/0/5/1"}},
        {{a, 0, April.Value(), 2}, {a, 0, April.Value(), 2}, {k + "/0/4/2"}},
        // Values beyond the fourth are left out.
        {{a, 0, April.Value(), 2, 9, 9}, {a, 0, April.Value(), 2, 1, 1}, {k + "/0/4/2"}},
    };
    for (const TCase& c : cases) {
        // A new view for each case, so that no range is carried over from the case before.
        TTransactTable table(fDb.get());
        table.SetRange(Values(c.Start), Values(c.End));
        EXPECT_EQ(Keys(table), c.Keys) << c.Start.size();
    }

    TTransactTable table(fDb.get());
    table.SetRange(Values({a, 1}), Values({a, 1}));
    table.SetRange(TValueArray(), TValueArray());
    // One record is the range {a, 1} still in force; a range dropped by the empty arrays would
    // give five.
    EXPECT_EQ(table.GetRecordCount(), 1) << "an empty range leaves the range in force";
    // A value that cannot be converted to its key field's type is refused, and so, on the next
    // line, are two bounds with different numbers of values.
    EXPECT_THROW(table.SetRange(Values({"Farm"}), Values({a})), EConvertError);
    EXPECT_THROW(table.SetRange(Values({a, 0}), Values({a})), EArgumentException);
    table.CancelRange();
    // All five records, those of both accounts: the refused ranges have left the view usable.
    EXPECT_EQ(table.GetRecordCount(), 5);
}

TEST_P(FinTablesTest, TheDissectionAndCategoryRanges)
{
    const int a = AddAccount(1000, atBank, "Farm Cheque");
    AddTransaction(a, 0, April, 1);
    AddTransaction(a, 0, April, 2);
    for (const int count : {1, 2, 3})
        AddDissection(a, 0, April, 1, count);
    AddDissection(a, 0, April, 2, 1);
    TDissectTable dissections(fDb.get());
    // A dissection's key has a fifth field, the count. Here the bounds differ, 2 to 3, and both
    // ends are included.
    dissections.SetRange(Values({a, 0, April.Value(), 1, 2}), Values({a, 0, April.Value(), 1, 3}));
    QStringList counts;
    for (dissections.First(); !dissections.GetEof(); dissections.Next())
        counts << QString::number(dissections.GetDissectCount());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(counts, (QStringList{"2", "3"}));
    dissections.SetRange(Values({a, 0, April.Value(), 2}), Values({a, 0, April.Value(), 2}));
    // A new range replaces the old one. Transaction 2 has the single dissection 1, which the
    // former range would have shut out.
    EXPECT_EQ(dissections.GetRecordCount(), 1);

    const auto category = [this](int aCode, TCategoryType aType) {
        return Append("Category", {{"Category Code", aCode}, {"Category Type", int(aType)}},
                      "Category ID")
            .toInt();
    };
    // The ids are kept, not the codes 100 and 200, because the category range goes by id.
    const int sales = category(100, ctRevenue);
    const int fertiliser = category(200, ctExpense);
    category(210, ctExpense);
    TCategoryTable categories(fDb.get());
    EXPECT_TRUE(categories.GetTableActive());
    // Only the first value of each array counts.
    categories.SetRange(Values({fertiliser, sales}), Values({fertiliser, fertiliser + 5}));
    categories.First();
    // Both bounds begin with fertiliser's id, so one record is left; the second values, the id of
    // sales and fertiliser + 5, do not widen it.
    EXPECT_EQ(categories.GetRecordCount(), 1);
    EXPECT_EQ(categories.GetCategoryID(), fertiliser);
    EXPECT_EQ(categories.GetCategoryType(), ctExpense);
    categories.SetRange(Values({sales}), Values({sales}));
    categories.First();
    EXPECT_EQ(categories.GetCategoryType(), ctRevenue);

    // The views without a range by values refuse one and set none.
    TAccountsTable accounts(fDb.get());
    EXPECT_THROW(accounts.SetRange(Values({a}), Values({a})), EAbstractError);
    // The count still works after the refusal and gives the one account of the books.
    EXPECT_EQ(accounts.GetRecordCount(), 1);
}

TEST_P(FinTablesTest, AFilterSetBeforeTheOpenWaitsForItAndOneSetLaterAppliesAtOnce)
{
    const int a = AddAccount(1000, atBank, "Farm Cheque");
    AddTransaction(a, 0, April, 1, 5);
    AddTransaction(a, 0, April, 2, 50);
    AddTransaction(a, 0, April, 3, 500);

    TTransactTable before(fDb.get());
    before.SetFilter("Amount > 10");
    before.SetFiltered(true);
    // The filter was set before anything was read. Of the amounts 5, 50 and 500, two are above 10.
    EXPECT_EQ(before.GetRecordCount(), 2);
    before.SetFilter("Amount > 100");
    // Filtering is already on, so the new text takes effect without a second SetFiltered; only
    // 500, transaction 3, is left.
    EXPECT_EQ(before.GetRecordCount(), 1);
    before.First();
    EXPECT_EQ(before.GetTransNum(), 3);
    before.SetFiltered(false);
    EXPECT_EQ(before.GetRecordCount(), 3);
}

TEST_P(FinTablesTest, TheChecksViewsReadThroughTheChecksConnection)
{
    const int a = AddAccount(1000, atBank, "Farm Cheque");
    AddTransaction(a, 0, April, 1);
    // The provider's factory below holds this by reference, so it is declared before the container
    // and outlives it.
    TDatabaseProviderState state;
    state.MainDatabase = fDb.get();
    TContainer container;
    TFinChecksRegModule().Load(container);
    // The module brings the views but the test supplies their database; both registrations come
    // before Build, and the views are resolved after it.
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
        .DelegateTo([&state] { return std::make_shared<TIntegrityCheckDatabaseProvider>(state); });
    container.Build();

    const auto transactions = container.Resolve<ITransactTableForIntegrity>();
    // Two resolves give two objects, so one user moving its cursor or setting a range does not
    // disturb another.
    EXPECT_NE(transactions, container.Resolve<ITransactTableForIntegrity>());
    transactions->First();
    EXPECT_EQ(transactions->GetAccountID(), a);
    EXPECT_EQ(container.Resolve<IAccountsTableForIntegrity>()->GetRecordCount(), 1);
    EXPECT_TRUE(container.Resolve<IAccsubTableForIntegrity>()->IsDatabaseActive());
    EXPECT_TRUE(container.Resolve<ICategoryTableForIntegrity>()->GetTableActive());
    EXPECT_EQ(container.Resolve<IGSTRateTableForIntegrity>()->GetIndexName(), "Key1");
    EXPECT_EQ(container.Resolve<IDissGSTTableForIntegrity>()->GetRecordCount(), 0);
    EXPECT_EQ(container.Resolve<IDissectTableForIntegrity>()->GetIndexName(), "Key1");
    // Payments are read in the order of an index of their own, where the GST rates and dissections
    // above use Key1.
    EXPECT_EQ(container.Resolve<ITransPaymentsTableForIntegrity>()->GetIndexName(), "KeyDissect");
    // No period was written for the system account, so the start is 0, as in the test of the
    // books' start.
    EXPECT_EQ(container.Resolve<IAccperTableForIntegrity>()->GetSystemStart(), 0);
}
