/*
 * Builds a debtors account with three sub-accounts on top of the ledger fixture, for tests of aged
 * balances. BuildAgedAccountFixture commits the account, its categories and the opening statements
 * in one transaction, then posts January's entries through AddAgedAccountTransaction, which tests
 * can call for more. An entry is a Transact row and a Dissect row tied together by account,
 * sub-account, period and number. The fixture passed to that call must already hold the debtors
 * account and the sales category ids.
 */
#include "testing/ledger/QvAgedAccountFixture.h"
#include "testing/ledger/QvLedgerRows.h"

#include "datasets/PTypesX.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

namespace {

// aClient is stored both as the sub-account's code and as its Client ID, so the two are equal in
// this fixture.
int SubAccount(TDbDatabase& aDb, int aAccount, int aId, int aClient, const QString& aName)
{
    return AppendLedgerRow(aDb, QStringLiteral("Accsub"),
                           {{QStringLiteral("Account ID"), aAccount},
                            {QStringLiteral("SubAccount ID"), aId},
                            {QStringLiteral("SubAccount Code"), aClient},
                            {QStringLiteral("Client ID"), aClient},
                            {QStringLiteral("Name"), aName}},
                           QStringLiteral("SubAccount ID"))
        .toInt();
}

// The sub-account's first statement and the aged balances that open it.
void StartStatement(TDbDatabase& aDb, int aAccount, int aSubAcct, TDateTime aStart, double aTotal,
                    double aAged1, double aAged2)
{
    // The statement and the balances carry the same sub-account and Period, which ties them
    // together. The aged amounts are not checked against the total: 300 with 100 and 100 leaves
    // 100 in neither aged column.
    AppendLedgerRow(aDb, QStringLiteral("AccStmt"),
                    {{QStringLiteral("SubAccount ID"), aSubAcct},
                     {QStringLiteral("Period"), aStart.ToDateTime()},
                     {QStringLiteral("Trading Terms"), int(ttt30days)}});
    AppendLedgerRow(aDb, QStringLiteral("Accper"),
                    {{QStringLiteral("Account ID"), aAccount},
                     {QStringLiteral("SubAccount ID"), aSubAcct},
                     {QStringLiteral("Period"), aStart.ToDateTime()},
                     {QStringLiteral("Balance_Value"), aTotal},
                     {QStringLiteral("Balance 1"), aAged1},
                     {QStringLiteral("Balance 2"), aAged2},
                     {QStringLiteral("Reconciled"), false},
                     {QStringLiteral("Closed"), false}});
}

int NextTransNum(TDbDatabase& aDb, int aAccount, int aSubAcct, TDateTime aPeriod)
{
    TDbQuery q(&aDb);
    // Numbers run separately for each account, sub-account and period. MAX returns one row even
    // when nothing matches, so the field can be read without testing for an end; numbering starts
    // at 1 as long as that null reads as 0.
    q.SetSQL(QStringLiteral("SELECT MAX(\"Trans Num\") FROM \"Transact\" WHERE \"Account ID\" = "
                            ":a AND \"SubAccount ID\" = :s AND \"Period\" = :p"));
    q.ParamByName(QStringLiteral("a")).Value = aAccount;
    q.ParamByName(QStringLiteral("s")).Value = aSubAcct;
    // The period is converted just as it is when the row is written; otherwise the comparison
    // would miss earlier rows and a number would be given twice.
    q.ParamByName(QStringLiteral("p")).Value = aPeriod.ToDateTime();
    q.Open();
    return q.Fields(0).AsInteger() + 1;
}

} // namespace

int AddAgedAccountTransaction(TDbDatabase& aDb, const TAgedAccountFixture& aFixture, int aSubAcct,
                              TDateTime aPeriod, TDateTime aDate, int aType,
                              const QString& aReference, double aAmount, int aLinkAccount)
{
    // Opened before the number is read, so that finding the number and adding the two rows that
    // use it form one unit.
    TDbTransaction transaction(aDb);
    const int number = NextTransNum(aDb, aFixture.Debtors, aSubAcct, aPeriod);
    // Types other than 11 and 2 are described as a payment, so a new type needs its own case here.
    const QString description = aType == 11  ? QStringLiteral("Stock sold")
                                : aType == 2 ? QStringLiteral("Allowance")
                                             : QStringLiteral("Payment received");
    AppendLedgerRow(aDb, QStringLiteral("Transact"),
                    {{QStringLiteral("Account ID"), aFixture.Debtors},
                     {QStringLiteral("SubAccount ID"), aSubAcct},
                     {QStringLiteral("Period"), aPeriod.ToDateTime()},
                     {QStringLiteral("Trans Num"), number},
                     {QStringLiteral("Date"), aDate.ToDateTime()},
                     {QStringLiteral("Type"), aType},
                     {QStringLiteral("Reference"), aReference},
                     {QStringLiteral("Description"), description},
                     {QStringLiteral("Amount"), aAmount},
                     {QStringLiteral("GST Status"), 0}});
    // One dissection carries the whole amount, which keeps Transact and Dissect equal. The sign is
    // the caller's: below, sales are positive, and allowances and payments negative.
    AppendLedgerRow(aDb, QStringLiteral("Dissect"),
                    {{QStringLiteral("Account ID"), aFixture.Debtors},
                     {QStringLiteral("SubAccount ID"), aSubAcct},
                     {QStringLiteral("Period"), aPeriod.ToDateTime()},
                     {QStringLiteral("Trans Num"), number},
                     {QStringLiteral("Dissect Count"), 1},
                     {QStringLiteral("Category ID"), aFixture.SalesCategory},
                     {QStringLiteral("SubCategory ID"), aFixture.SalesSubCategory},
                     {QStringLiteral("Link Account ID"), aLinkAccount},
                     {QStringLiteral("Amount"), aAmount}});
    transaction.Commit();
    return number;
}

TAgedAccountFixture BuildAgedAccountFixture(TDbDatabase& aDb, const QString& aTemplateFolder)
{
    TAgedAccountFixture f;
    f.Ledger = BuildLedgerFixture(aDb, aTemplateFolder);
    OpenLedgerFixtureYear(aDb, f.Ledger);

    TDbTransaction transaction(aDb);
    f.StatementStart = TDateTime::EncodeDate(2011, 1, 1);
    // Handed back to the test and stored in no row; the last entry below, on 28 January, falls
    // before it.
    f.ClosingDate = TDateTime::EncodeDate(2011, 1, 31);
    f.Debtors = AppendLedgerRow(aDb, QStringLiteral("Accounts"),
                                {{QStringLiteral("Account Code"), 10},
                                 {QStringLiteral("Account Type"), int(atCreditSale)},
                                 {QStringLiteral("Account Name"), QStringLiteral("Stock Debtors")},
                                 {QStringLiteral("Account Interval"), 1},
                                 {QStringLiteral("GST Type"), 0}},
                                QStringLiteral("Account ID"))
                    .toInt();
    // SubAccount ID 0 matches none of the sub-accounts added below, whose ids are 2 to 4.
    AppendLedgerRow(aDb, QStringLiteral("Accopt"),
                    {{QStringLiteral("Account ID"), f.Debtors},
                     {QStringLiteral("SubAccount ID"), 0},
                     {QStringLiteral("Trading Terms"), int(ttt30days)},
                     {QStringLiteral("Print Statement"), true}});
    f.SalesCategory = AppendLedgerRow(aDb, QStringLiteral("Category"),
                                      {{QStringLiteral("Category Code"), 110},
                                       {QStringLiteral("Category Type"), int(ctRevenue)}},
                                      QStringLiteral("Category ID"))
                          .toInt();
    AppendLedgerRow(aDb, QStringLiteral("CategSub"),
                    {{QStringLiteral("SubCategory Parent"), f.SalesCategory},
                     {QStringLiteral("SubCategory Code"), 0},
                     {QStringLiteral("SubCategory Name"), QStringLiteral("Trading sales")}});
    // Only this second subcategory's id is kept, since the dissections are booked to it and not to
    // the one with code 0.
    f.SalesSubCategory =
        AppendLedgerRow(aDb, QStringLiteral("CategSub"),
                        {{QStringLiteral("SubCategory Parent"), f.SalesCategory},
                         {QStringLiteral("SubCategory Code"), 1},
                         {QStringLiteral("SubCategory Name"), QStringLiteral("Invoiced sales")}},
                        QStringLiteral("SubCategory ID"))
            .toInt();

    // Sub-account ids are unique across accounts; the ledger fixture's steers hold 1.
    f.HillStation = SubAccount(aDb, f.Debtors, 2, 101, QStringLiteral("Hill Station"));
    f.RiverFarm = SubAccount(aDb, f.Debtors, 3, 102, QStringLiteral("River Farm"));
    f.GlenDowns = SubAccount(aDb, f.Debtors, 4, 103, QStringLiteral("Glen Downs"));
    // Hill Station opens with a balance that is partly aged. The other two open at zero, so River
    // Farm's balance comes from January alone and Glen Downs stays without any entries.
    StartStatement(aDb, f.Debtors, f.HillStation, f.StatementStart, 300, 100, 100);
    StartStatement(aDb, f.Debtors, f.RiverFarm, f.StatementStart, 0, 0, 0);
    StartStatement(aDb, f.Debtors, f.GlenDowns, f.StatementStart, 0, 0, 0);
    // Committed before the entries are posted, because each call below opens a transaction of its
    // own on the same database.
    transaction.Commit();

    const TDateTime january = f.StatementStart;
    const auto day = [](int d) { return TDateTime::EncodeDate(2011, 1, d); };
    // Hill Station's entries get the numbers 1 to 3 in the order of these calls and bring its
    // balance to 300 - 110 - 40 + 80 = 230.
    AddAgedAccountTransaction(aDb, f, f.HillStation, january, day(12), 1, QStringLiteral("R101"),
                              -110);
    AddAgedAccountTransaction(aDb, f, f.HillStation, january, day(18), 2, QStringLiteral("CN7"),
                              -40);
    AddAgedAccountTransaction(aDb, f, f.HillStation, january, day(20), 11, QStringLiteral("INV31"),
                              80);
    // Numbering starts at 1 again for River Farm, whose balance ends at 500 - 40 - 200 = 260. An
    // entry added ahead of these would shift the numbers.
    AddAgedAccountTransaction(aDb, f, f.RiverFarm, january, day(5), 11, QStringLiteral("INV30"),
                              500);
    AddAgedAccountTransaction(aDb, f, f.RiverFarm, january, day(19), 2, QStringLiteral("CN8"), -40);
    AddAgedAccountTransaction(aDb, f, f.RiverFarm, january, day(28), 1, QStringLiteral("R102"),
                              -200);
    return f;
}
