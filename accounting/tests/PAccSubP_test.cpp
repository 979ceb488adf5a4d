/*
 * Tests the classes that walk through an account's sub-accounts, work out whether each is open,
 * closed or not in use, and keep their answers current when a change is announced. State and dates
 * are derived from the period rows and, for the current month, from the transactions or stock
 * movements. Tests insert such rows directly and then compare what the cursor, the pick list and
 * the status reader make of them. A cursor keeps a current record, and announced changes matter
 * only when they concern that record.
 */
#include "accounting/PAccSubD.h"
#include "accounting/PAccSubP.h"

#include "accounting/Fin.DataSource.AccountInfo.h"
#include "accounting/PPeriodBaseD.h"
#include "accounting/tests/AccountingTestSupport.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "datasets/PFinancialSignalsP.h"

namespace {

class SubAccounts : public LedgerTest
{
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        RegisterStoredRoutineBodies();
    }
    // The sub-account ID is numbered across all accounts, while the code counts from 1 within its
    // account; callers must keep both unique in that sense.
    void AddSub(int aAccountID, int aSubID, const QString& aName, int aCode)
    {
        TDbTable t(fDb.get());
        t.SetTableName("Accsub");
        t.Open();
        t.Append();
        t.FieldByName("Account ID").SetAsInteger(aAccountID);
        t.FieldByName("SubAccount ID").SetAsInteger(aSubID);
        t.FieldByName("SubAccount Code").SetAsInteger(aCode);
        t.FieldByName("Name").SetAsString(aName);
        t.Post();
    }
};

TEST_P(SubAccounts, StatusOfEachSubAccountFromItsPeriods)
{
    const int customers = AddAccount(3, atOpenItemCreditSale, "Customers");
    const int assets = AddAccount(4, atAsset, "Assets");
    AddSub(customers, 1, "Open", 1);
    AddSub(customers, 2, "Closed", 2);
    AddSub(customers, 3, "Unused", 3);
    AddSub(assets, 4, "Tractor", 1);
    // The earlier of the two system rows, July 2023, is the system start against which the
    // accounts' periods are judged; the row of 2024 does not move it.
    AddPeriod(SystemAccountID, 0, QDate(2023, 7, 1));
    AddPeriod(SystemAccountID, 0, QDate(2024, 7, 1));
    AddPeriod(customers, 1, QDate(2023, 6, 1)); // before the system start: not counted
    AddPeriod(customers, 1, QDate(2023, 8, 1));
    AddPeriod(customers, 1, QDate(2023, 9, 1));
    // The closed mark sits on the August row, and the unmarked September row after it does not
    // make the sub-account open again. September is still its current period.
    AddPeriod(customers, 2, QDate(2023, 8, 1), true);
    AddPeriod(customers, 2, QDate(2023, 9, 1));
    // Its only period lies before the system start, so the sub-account counts as not in use and
    // has no first period, yet January is still given as its current period.
    AddPeriod(customers, 3, QDate(2023, 1, 1));

    const QList<TSubAccountStatusRow> rows =
        TSubAccountBase::StatusRows(*fDb, {int16_t(customers), int16_t(assets)});
    ASSERT_EQ(rows.size(), 4);
    struct TCase
    {
        QString Name;
        TAccountState State;
        TDateTime First;
        TDateTime Current;
    };
    const TCase cases[] = {{"Open", asOpen, Day(2023, 8, 1), Day(2023, 9, 1)},
                           {"Closed", asClosed, Day(2023, 8, 1), Day(2023, 9, 1)},
                           {"Unused", asNotInUse, TDateTime(), Day(2023, 1, 1)},
                           {"Tractor", asNotInUse, TDateTime(), TDateTime()}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].Name, cases[i].Name);
        EXPECT_EQ(rows[i].State, cases[i].State) << i;
        EXPECT_DOUBLE_EQ(rows[i].FirstPeriod, cases[i].First) << i;
        EXPECT_DOUBLE_EQ(rows[i].CurrentPeriod, cases[i].Current) << i;
    }
    EXPECT_EQ(rows[3].AccountType, atAsset);

    TSubAccountBase cursor(fDb.get());
    cursor.SetAccount(int16_t(customers));
    // Only "Open" counts; the closed sub-account and the one not in use are left out.
    EXPECT_EQ(cursor.NumOpenSubAccountsForAccount(), 1);
    QStringList visited;
    cursor.SetOnGetRecord([&visited](TSubAccountBase& s) {
        visited << s.SubAcctName();
        // The abort takes effect after the record that asks for it: "Closed" is still visited,
        // "Unused" is not.
        s.SetAbortIteration(s.StatusRow().State == asClosed);
    });
    cursor.GetAllRecords(QList<int16_t>{int16_t(customers)});
    EXPECT_EQ(visited, QStringList({"Open", "Closed"}));
}

TEST_P(SubAccounts, NewSubAccountsPositionsAndTheCursor)
{
    const int suppliers = AddAccount(3, atOpenItemCreditPurchase, "Suppliers");
    const int other = AddAccount(4, atOpenItemCreditPurchase, "Other");
    // An ID of 40 in another account makes the next new ID 41, although the suppliers' first code
    // is still 1.
    AddSub(other, 40, "Zed", 1);
    TSubAccountBase cursor(fDb.get());
    int16_t id = 0;
    cursor.NewSubAccount(int16_t(suppliers), "Feed Co", 0, id);
    EXPECT_EQ(id, 41);
    EXPECT_EQ(FieldOf("Accsub", "SubAccount ID", 41, "SubAccount Code"), 1);
    cursor.NewSubAccount(int16_t(suppliers), "Agents", 7, id);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(FieldOf("Accsub", "SubAccount ID", 42, "SubAccount Code"), 2);
    EXPECT_EQ(FieldOf("Accsub", "SubAccount ID", 42, "Client ID"), 7);

    cursor.SetAccount(int16_t(other));
    cursor.SetAccount(int16_t(suppliers));
    // The list goes by name, so Agents (42) comes before Feed Co (41), which was created first.
    EXPECT_EQ(cursor.GetSubAccountIDs(), TAccountIDList({42, 41}));
    EXPECT_EQ(cursor.NumSubAccountsForAccount(), 2);
    cursor.GetFirst();
    EXPECT_EQ(cursor.SubAcctName(), "Agents");
    EXPECT_EQ(cursor.AlphabeticalPosition(), 1);
    cursor.SetAlphabeticalPosition(2);
    EXPECT_EQ(cursor.Id(), 41);
    EXPECT_EQ(cursor.AlphabeticalPosition(), 2);
    // Positions count from 1. There are only two sub-accounts, so position 3 is out of range and
    // leaves the cursor on 41.
    cursor.SetAlphabeticalPosition(3);
    EXPECT_EQ(cursor.Id(), 41);

    // Naming the account in the call finds a record outside the account chosen with SetAccount.
    EXPECT_TRUE(cursor.GetRecord(int16_t(other), 40));
    EXPECT_EQ(cursor.SubAcctName(), "Zed");
    EXPECT_FALSE(cursor.GetRecordForID(99));
    EXPECT_EQ(cursor.UnitsIDForSubAccount(99), 0);

    TSubAccountBase empty(fDb.get());
    empty.SetAccount(99);
    EXPECT_EQ(MessageOf([&] { empty.GetFirst(); }), "Account has no sub-accounts");

    TSubAccount_D table(TReadWrite::rwReadOnly, fDb.get());
    table.TableOpen();
    EXPECT_EQ(table.GetNumSubAccts(int16_t(suppliers)), 2);
    ASSERT_TRUE(table.GetRecordForID(42));
    EXPECT_EQ(table.ClientID(), 7u);
    QList<int> seen;
    // This walk goes by ID, 41 before 42, the opposite of the cursor's order by name.
    table.IterateBySubAcctID(int16_t(suppliers), [&seen](TDbTable& t) {
        seen << t.FieldValue("SubAccount ID").toInt();
        return true;
    });
    EXPECT_EQ(seen, QList<int>({41, 42}));
}

TEST_P(SubAccounts, PickListsAndTheClientsSubAccount)
{
    const int customers = AddAccount(3, atOpenItemCreditSale, "Customers");
    AddSub(customers, 1, "Zeta", 1);
    AddSub(customers, 2, "Beta", 2);
    AddSub(customers, 3, "Alpha", 3);
    AddSub(customers, 4, "Gamma", 4);
    TDbQuery q(fDb.get());
    // Gives sub-accounts 2, 3 and 4 the client IDs 200, 300 and 400 and leaves 1 without one.
    q.SetSQL("UPDATE \"Accsub\" SET \"Client ID\" = \"SubAccount ID\" * 100 WHERE \"SubAccount "
             "ID\" > 1");
    q.ExecSQL();
    AddPeriod(SystemAccountID, 0, QDate(2024, 7, 1));
    AddPeriod(customers, 1, QDate(2024, 7, 1));
    AddPeriod(customers, 2, QDate(2024, 7, 1));
    AddPeriod(customers, 3, QDate(2024, 7, 1), true); // closed: neither listed nor picked
    AddPeriod(customers, 4, QDate(2024, 7, 1));

    TSubAccountLookup lookup(fDb.get());
    lookup.SetAccount(int16_t(customers));
    // The list holds the open sub-accounts by name: Beta, Gamma, Zeta at 0, 1 and 2. The text is
    // the position counted from 1, a tab and the name; index 3 is past the end and gives the
    // number alone.
    EXPECT_EQ(lookup.LookupItem(0), "1\tBeta");
    EXPECT_EQ(lookup.LookupItem(2), "3\tZeta");
    EXPECT_EQ(lookup.LookupItem(3), "4");
    // Same positions, but with the client ID in front of the name. Past the end it falls back on
    // the bare position number as well.
    EXPECT_EQ(lookup.LookupClient(1), "400\tGamma");
    EXPECT_EQ(lookup.LookupClient(3), "4");

    // A change of the current sub-account is read again and passed on.
    QList<std::pair<TChangeOperation, bool>> changes;
    lookup.SetOnChange([&changes](TChangeOperation op, bool remote, int16_t) {
        changes.append({op, remote});
    });
    ASSERT_TRUE(lookup.GetRecordForID(2));
    // Changed by SQL, so the lookup keeps the old name until an announcement for its current
    // record arrives.
    q.SetSQL("UPDATE \"Accsub\" SET \"Name\" = 'Bravo' WHERE \"SubAccount ID\" = 2");
    q.ExecSQL();
    // Names sub-account 4 while the cursor stands on 2, so it is ignored.
    TNewSignalClient::Announce("v4SAC", "B", 4, nullptr);
    EXPECT_TRUE(changes.isEmpty());
    TNewSignalClient::Announce("rSAC", "B", 2, nullptr);
    EXPECT_EQ(lookup.SubAcctName(), "Bravo");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], std::make_pair(coUpdate, true));

    // Client ID 0 gives Bravo, which is both the current record and the first open name. A real
    // client ID also finds a closed sub-account, here Alpha with 300.
    EXPECT_TRUE(lookup.GetRecordForTradeID(0, int16_t(customers)));
    EXPECT_EQ(lookup.SubAcctName(), "Bravo");
    EXPECT_TRUE(lookup.GetRecordForTradeID(300, int16_t(customers)));
    EXPECT_EQ(lookup.SubAcctName(), "Alpha");
    EXPECT_FALSE(lookup.GetRecordForTradeID(999, int16_t(customers)));
}

TEST_P(SubAccounts, StatusReadByTheKindOfAccount)
{
    for (const char* table : {"MeasType", "MeasUnit"})
        fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    const int plant = AddAccount(3, atAsset, "Plant");
    const int grain = AddAccount(4, atCommodity, "Grain");
    AddSub(plant, 1, "Tractor", 1);
    AddSub(grain, 2, "Wheat", 1);
    auto periods = TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
    periods->TableOpen();
    periods->DB_Table().Insert();
    periods->SetSystemStart(Day(2024, 7, 1));
    periods->WriteStartPeriod();
    periods->AssetLiab_WriteAccountStart(int16_t(plant), 1, Day(2024, 8, 1), 90000);
    periods->Physical_WriteAccountStart(int16_t(grain), 2, Day(2024, 7, 1), 12, 300);
    periods.reset();
    // The two kinds of account keep their entries in different tables: an asset's in Transact,
    // which has a period column, a commodity's in PhyTrans, where only a date is given.
    fDb->Execute("INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                 "\"Trans Num\", \"Date\", \"Type\", \"Amount\") VALUES (?, 1, ?, 1, ?, 1, 10)",
                 {plant, QDateTime(QDate(2024, 11, 1), QTime(0, 0)),
                  QDateTime(QDate(2024, 11, 3), QTime(0, 0))});
    fDb->Execute("INSERT INTO \"PhyTrans\" (\"Account ID\", \"SubAccount ID\", \"Trans Num\", "
                 "\"Date\") VALUES (?, 2, 1, ?)",
                 {grain, QDateTime(QDate(2024, 10, 17), QTime(0, 0))});

    TSubAccountStatus status(fDb.get());
    struct Case
    {
        int Account;
        int Sub;
        TAccountType Type;
        TDateTime Start;
        TDateTime Current;
    };
    // The current month follows the latest entry, not the starting period: November for the plant,
    // and for the grain 17 October taken back to the first of that month.
    const Case cases[] = {{plant, 1, atAsset, Day(2024, 8, 1), Day(2024, 11, 1)},
                          {grain, 2, atCommodity, Day(2024, 7, 1), Day(2024, 10, 1)}};
    // The grain case must stay last, because its record remains current for the announcements
    // below.
    for (const Case& c : cases) {
        ASSERT_TRUE(status.GetRecord(int16_t(c.Account), int16_t(c.Sub)));
        EXPECT_EQ(status.AccountType(), c.Type);
        EXPECT_EQ(status.State(), asOpen);
        EXPECT_EQ(status.StartPeriod(), c.Start) << c.Sub;
        EXPECT_EQ(status.CurrentMonth(), c.Current) << c.Sub;
    }

    // A transaction or movement edited on the current sub-account moves its current month.
    QList<int> changes;
    status.SetOnChange([&changes](TChangeOperation aChange, bool aRemote, int16_t aId) {
        changes << aChange << aRemote << aId;
    });
    // The account and sub-account travel inside the signal object; the ID argument of the
    // announcement itself is 0.
    const auto announce = [](int aAccount, int aSub) {
        auto edit = std::make_shared<TSignal_TransactionEdited>();
        edit->SetAccountID(int16_t(aAccount));
        edit->SetSubAcctID(int16_t(aSub));
        edit->SetAction(saInsert);
        TNewSignalClient::Announce("v4TE", QString(), 0, edit);
    };
    // Stored before either announcement, so the first check proves that the edit of the plant does
    // not trigger a reading that would already find December.
    fDb->Execute("INSERT INTO \"PhyTrans\" (\"Account ID\", \"SubAccount ID\", \"Trans Num\", "
                 "\"Date\") VALUES (?, 2, 2, ?)",
                 {grain, QDateTime(QDate(2024, 12, 5), QTime(0, 0))});
    announce(plant, 1);
    EXPECT_EQ(status.CurrentMonth(), Day(2024, 10, 1)) << "another sub-account's edit";
    announce(grain, 2);
    EXPECT_EQ(status.CurrentMonth(), Day(2024, 12, 1));
    // Each call adds three values to the list, here an update, not remote, for sub-account 2.
    EXPECT_EQ(changes, (QList<int>{coUpdate, 0, 2}));
    announce(grain, 2);
    EXPECT_EQ(changes.size(), 3) << "nothing moved, nothing told";

    ASSERT_TRUE(status.GetRecord(int16_t(plant), 1));
    fDb->Execute("INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                 "\"Trans Num\", \"Date\", \"Type\", \"Amount\") VALUES (?, 1, ?, 1, ?, 1, 10)",
                 {plant, QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                  QDateTime(QDate(2025, 1, 3), QTime(0, 0))});
    announce(plant, 1);
    EXPECT_EQ(status.CurrentMonth(), Day(2025, 1, 1));
    // Skips the three values of the first call to look at the second one alone.
    EXPECT_EQ(changes.mid(3), (QList<int>{coUpdate, 0, 1}));
}

QV_ON_EACH_ENGINE(SubAccounts);

} // namespace
