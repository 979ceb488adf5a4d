/*
 * Tests the legacy upgrade's repairs of accounts, categories, transactions, statements and GST
 * data on real tables. Each test fills tables with old-style rows, makes a context for a data
 * version, calls the repairs directly and compares the rows, notes or log lines that result.
 * Several tests first run a repair under a version or country that it must ignore, because the
 * later run changes the rows for good. Column returns its result as one text, with rows joined by
 * commas, so most expectations are a single string.
 */
#include "testing/QvEngineTest.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Accounts.h"
#include "upgrade/legacy/tests/LegacyFinancialTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LegacyAccountsTest : public LegacyFinancialTest
{
protected:
    // The account code is derived from the ID, 510 for ID 10, so that the rows never share a code.
    void AddBankAccount(int aID, const QString& aBranch, const QString& aNumber)
    {
        Insert("Accounts", {{"Account ID", aID},
                            {"Account Code", 500 + aID},
                            {"Account Type", 2},
                            {"Account Name", QStringLiteral("Bank %1").arg(aID)},
                            {"Account BSB", aBranch},
                            {"Account Number", aNumber}});
    }

    // Gives branch and number as one text, "branch|number". The COALESCE calls are needed because
    // joining a null with || gives null in standard SQL; they also make null and empty look alike.
    QString Bank(int aID)
    {
        return Column("SELECT COALESCE(\"Account BSB\", '') || '|' || COALESCE(\"Account "
                      "Number\", '') FROM \"Accounts\" "
                      "WHERE \"Account ID\" = ?",
                      {aID});
    }

    // Collects only the messages filed under NoteFinancials, in their stored order, so tests can
    // address them by index.
    QStringList Notes() const
    {
        QStringList notes;
        for (int i = 0; i < fNotes->GetMessageCount(NoteFinancials); ++i)
            notes << fNotes->GetMessages(NoteFinancials, i);
        return notes;
    }
};

TEST_P(LegacyAccountsTest, NewZealandBankNumbersAreWrittenAsBranchAndAccount)
{
    struct Case
    {
        const char* Branch;
        const char* Number;
        const char* Expected;
    };
    // In order: a branch regrouped from 3-3 to 2-4 digits; an empty branch taken from the first
    // six digits of the number; a blank branch left blank while the number gets its dash after
    // seven digits; a number that repeats the branch and loses it, with suffix "01" padded to
    // three places; a suffix of one digit padded likewise; and an empty pair left empty.
    const Case cases[] = {
        {"123-456", "1234567-001", "12-3456|1234567-001"},
        {"", "12-3456-1234567-001", "12-3456|1234567-001"},
        {"  ", "1234567001", "  |1234567-001"},
        {"12-3456", "12 3456 1234567 01", "12-3456|1234567-01 "},
        {"", "12345678", "|1234567-8  "},
        {"", "", "|"},
    };
    // IDs run from 10 in table order, and the checking loop below counts the same way; the two
    // loops must stay in step.
    int id = 10;
    for (const Case& c : cases)
        AddBankAccount(id++, c.Branch, c.Number);
    // The client's bank fields get the same treatment: the number's own leading branch is dropped,
    // and the separate branch is regrouped.
    Insert("ClientPa",
           {{"Client Id", 7}, {"EFT BSB", "123-456"}, {"EFT Account No", "12-3456-1234567-001"}});

    // The two runs that must change nothing come first. Once the third has rewritten the rows,
    // they could no longer show that the country and version tests hold.
    SetCompany(61, "en-AU");
    TQvLegacyUpgradeContext australian = Context("5.02");
    australian.DecideVersionConditions();
    FixNZBankAccountNumbers(australian);
    EXPECT_EQ(Bank(10), "123-456|1234567-001") << "only New Zealand books are changed";

    SetCompany(64, "en-NZ");
    TQvLegacyUpgradeContext recent = Context("5.02", "5.03");
    recent.DecideVersionConditions();
    FixNZBankAccountNumbers(recent);
    EXPECT_EQ(Bank(10), "123-456|1234567-001") << "only books older than 5.03 are changed";

    TQvLegacyUpgradeContext old = Context("5.02");
    old.DecideVersionConditions();
    FixNZBankAccountNumbers(old);
    id = 10;
    for (const Case& c : cases)
        EXPECT_EQ(Bank(id++), c.Expected) << "'" << c.Branch << "' '" << c.Number << "'";
    EXPECT_EQ(Column("SELECT \"EFT BSB\" || '|' || \"EFT Account No\" FROM \"ClientPa\""),
              "12-3456|1234567-001");
}

// The two repairs differ in whom they renumber: accounts move every holder of a shared code,
// categories keep the first holder.
TEST_P(LegacyAccountsTest, SharedCodesAreRenumberedAboveTheHighest)
{
    MakeOld("Accounts");
    MakeOld("Category");
    // Code 100 is held by accounts 1, 2 and 4, and the highest code is 150. The three get 151, 152
    // and 153 in ID order, and account 3 keeps 150.
    for (const auto& [id, code] : {std::pair{1, 100}, {2, 100}, {3, 150}, {4, 100}})
        Insert("Accounts", {{"Account ID", id},
                            {"Account Code", code},
                            {"Account Type", 2},
                            {"Account Name", "A"}});
    // Code 5 is held by categories 1 and 3. Category 3 gets 41, one above 40, although 250 is also
    // in use; the code 250 does not raise the new number.
    for (const auto& [id, code] : {std::pair{1, 5}, {2, 40}, {3, 5}, {4, 250}, {5, 7}})
        Insert("Category", {{"Category ID", id}, {"Category Code", code}, {"Category Type", 0}});

    TQvLegacyUpgradeContext context = Context("5.02");
    FixDuplicateAccountCodes(context);
    FixDuplicateCategoryCodes(context);

    EXPECT_EQ(Column("SELECT \"Account Code\" FROM \"Accounts\" ORDER BY \"Account ID\""),
              "151,152,150,153");
    EXPECT_EQ(Column("SELECT \"Category Code\" FROM \"Category\" ORDER BY \"Category ID\""),
              "5,40,41,250,7");
    // After the first run no code is shared, so a repeat must leave the numbers as they are and
    // not push them up again.
    FixDuplicateAccountCodes(context);
    FixDuplicateCategoryCodes(context);
    EXPECT_EQ(Column("SELECT \"Account Code\" FROM \"Accounts\" ORDER BY \"Account ID\""),
              "151,152,150,153")
        << "a second run finds nothing to do";
}

TEST_P(LegacyAccountsTest, UndatedTransactionsTakeTheirPeriodAndAreNoted)
{
    MakeOld("Transact", {"Date"});
    AddAccount(1, 2, "Cheque");
    AddTransaction(1, 0, QDate(2004, 3, 1), 7);
    AddTransaction(1, 0, QDate(2004, 4, 1), 8);
    // Only transaction 7 loses its date; transaction 8 shows that a dated row is left alone.
    Sql("UPDATE \"Transact\" SET \"Date\" = NULL WHERE \"Trans Num\" = 7");

    // The version 6 run comes first, while the null date is still there to be wrongly repaired.
    TQvLegacyUpgradeContext six = Context("6.0");
    FixUndatedTransactions(six);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Transact\" WHERE \"Date\" IS NULL"), "1")
        << "data of version 6 is left alone";

    TQvLegacyUpgradeContext old = Context("5.50");
    FixUndatedTransactions(old);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Transact\" WHERE \"Date\" IS NULL"), "0");
    // Two rows match: transaction 7 took its period as its date, and transaction 8 had that date
    // from the start.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Transact\" WHERE \"Date\" = \"Period\""), "2");
    const QStringList notes = Notes();
    // The size is asserted, not just expected, because the indexes below would run past the end of
    // a shorter list.
    ASSERT_EQ(notes.size(), 7) << notes.join('\n').toStdString();
    EXPECT_EQ(notes[0], "Transactions have been found that do not have a date.");
    EXPECT_TRUE(notes[4].startsWith("Trans#: 7 Period: ")) << notes[4].toStdString();
    // The text ends right after "SubAcct: " because the transaction was added with subaccount 0
    // and has no name to show.
    EXPECT_TRUE(notes[4].endsWith(" Acct: Cheque SubAcct: ")) << notes[4].toStdString();
    EXPECT_EQ(notes[6], "Please print the Data Upgrade Notes for future reference should the "
                        "transactions need to be edited.");
}

TEST_P(LegacyAccountsTest, ZeroClientsAndOrphanSubAccountsAreCleared)
{
    MakeOld("Accsub");
    MakeOld("Transact");
    // Subaccounts 1 and 2 both sit under account 0, but only 1 is used by a transaction; 3 belongs
    // to account 5. So 2 is the only one to go.
    AddSubAccount(0, 1, "Used");
    AddSubAccount(0, 2, "Unused");
    AddSubAccount(5, 3, "Other");
    Sql("UPDATE \"Accsub\" SET \"Client ID\" = 0");
    AddTransaction(0, 1, QDate(2004, 3, 1), 1);
    Insert("Client", {{"Client Id", 12}, {"Client Name", "A"}});
    // An ID far above the other, there to show that it does not set the counter.
    Insert("Client", {{"Client Id", 40000}, {"Client Name", "B"}});

    TQvLegacyUpgradeContext context = Context("5.50");
    ClearZeroSubAccountClients(context);
    DeleteZeroAccountSubAccounts(context);
    ResetClientAutoInc(context);

    EXPECT_EQ(Column("SELECT \"SubAccount ID\" FROM \"Accsub\" ORDER BY \"SubAccount ID\""), "1,3");
    // Two and not three, because subaccount 2 has been deleted by the time the rows are counted.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Accsub\" WHERE \"Client ID\" IS NULL"), "2");
    // The counter follows client 12 and passes over 40000.
    EXPECT_EQ(fDb->AutoIncValue(fDb->ResolveTableName("Client"), "Client Id"), 12);
}

TEST_P(LegacyAccountsTest, DuplicateStatementPeriodsAndBrokenGstLinksGo)
{
    MakeOld("AccStmt");
    MakeOld("DissGST");
    MakeOld("Dissect");
    // Three equal rows for June must shrink to one. The July row below differs only in its period
    // and must stay, which gives the count of 2.
    for (int i = 0; i < 3; ++i)
        Insert("AccStmt",
               {{"SubAccount ID", 4}, {"Period", At(2004, 6, 30)}, {"Trading Terms", 1}});
    Insert("AccStmt", {{"SubAccount ID", 4}, {"Period", At(2004, 7, 31)}, {"Trading Terms", 1}});
    Insert("Dissect", {{"Account ID", 1},
                       {"Period", At(2004, 6, 30)},
                       {"Trans Num", 1},
                       {"Dissect Count", 1},
                       {"Amount", 10.0}});
    // Varies only the transaction number and the GST account; the other key fields match the one
    // dissection above, so transaction 1 alone has a partner.
    const auto gst = [&](int aTransNum, int aGstAccount) {
        Insert("DissGST", {{"Account ID", 1},
                           {"SubAccount ID", 0},
                           {"Period", At(2004, 6, 30)},
                           {"Trans Num", aTransNum},
                           {"Dissect Count", 1},
                           {"GST Account ID", aGstAccount},
                           {"GST Period", At(2004, 6, 30)},
                           {"GST Trans Num", 3}});
    };
    gst(1, 9); // linked, its dissection is there
    gst(2, 9); // linked, its dissection is gone
    gst(3, 0); // not linked

    TQvLegacyUpgradeContext context = Context("9.4");
    RepairAccountStatementsAndGstLinks(context);

    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"AccStmt\""), "2");
    EXPECT_TRUE(Lines().contains("Info: Data upgrade removed duplicate account statement periods"))
        << Lines().join('\n').toStdString();
    // Row 2 goes because it is linked and has no dissection. Row 3 has none either, but with GST
    // account 0 it counts as not linked and stays.
    EXPECT_EQ(Column("SELECT \"Trans Num\" FROM \"DissGST\" ORDER BY \"Trans Num\""), "1,3");

    // The log is emptied first; otherwise the line from the first run would still be found and the
    // check below would fail.
    fLogging->Logger->Lines.clear();
    RepairAccountStatementsAndGstLinks(context);
    EXPECT_FALSE(
        Lines().contains("Info: Data upgrade removed duplicate account statement periods"));
}

TEST_P(LegacyAccountsTest, GstPeriodsGetTheMethodOfTheirLinkedDissections)
{
    SetCompany(61, "en-AU");
    AddAccount(3, 3, "GST");
    AddAccount(20, 20, "Creditors");
    MakeOld("DissGST");
    MakeOld("Accper");
    // This row sets the lower limit: periods of the GST account before 1 February 2004 are passed
    // over.
    Insert("Accper", {{"Account ID", 32767}, {"Period", At(2004, 2, 1)}});
    for (int month = 1; month <= 5; ++month)
        Insert("Accper", {{"Account ID", 3}, {"Period", At(2004, month, 28)}});
    // A value no other period is expected to get, so an overwritten March would show.
    Sql("UPDATE \"Accper\" SET \"AccountingMethod\" = 9 WHERE \"Account ID\" = 3 AND \"Period\" = "
        "?",
        {Stored(QDate(2004, 3, 28))});
    // Links a dissection of the creditors account to the February period of GST account 3;
    // February then gets method 2, where April and May fall back to 1.
    Insert("DissGST", {{"Account ID", 20},
                       {"Period", At(2004, 2, 1)},
                       {"Trans Num", 1},
                       {"Dissect Count", 1},
                       {"GST Account ID", 3},
                       {"GST Period", At(2004, 2, 28)},
                       {"GST Trans Num", 1}});

    TQvLegacyUpgradeContext context = Context("5.50");
    SetGstAccountingMethods(context);

    // January lies before the first period of account 32767; March had its method; April and
    // May are the latest two, which take the default (an untracked credit purchase: 1).
    EXPECT_EQ(Column("SELECT COALESCE(\"AccountingMethod\", -1) FROM \"Accper\" WHERE \"Account "
                     "ID\" = 3 ORDER BY \"Period\""),
              "-1,2,9,1,1");

    // Clears every method, the preset 9 included, so that any value found afterwards must come
    // from the second run.
    Sql("UPDATE \"Accper\" SET \"AccountingMethod\" = NULL");
    AddAccount(7, 7, "Open item");
    SetGstAccountingMethods(context);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"Accper\" WHERE \"AccountingMethod\" IS NOT NULL"), "0")
        << "books with an open-item account keep their periods";
}

// Uses one set of rows for three repairs, run first for version 9.4, where groups and rates must
// stay as they are, and then for 5.50.
TEST_P(LegacyAccountsTest, VersionGatedRepairsOfCategoriesPricesAndRates)
{
    SetCompany(64, "en-NZ");
    MakeOld("Dissect");
    Sql("DELETE FROM \"CategGrp\" WHERE \"Category Group\" = 29");
    Sql("DELETE FROM \"Category\"");
    // The group is a flag in bit 29 plus the value 4: 536870912 + 4 = 536870916. The second
    // category has the value without the flag and must not change.
    Insert("Category",
           {{"Category ID", 1}, {"Category Code", 1}, {"Category Group", (1 << 29) | 4}});
    Insert("Category", {{"Category ID", 2}, {"Category Code", 2}, {"Category Group", 4}});
    Insert("Dissect", {{"Account ID", 1},
                       {"Period", At(2004, 6, 30)},
                       {"Trans Num", 1},
                       {"Dissect Count", 1},
                       {"Quantity", 4.0},
                       {"Amount", 10.0},
                       {"PricePerUnit", 0.0}});
    // The price 2.4 is neither zero nor right for this row; it shows that an existing price is
    // replaced too, not just filled in.
    Insert("Dissect", {{"Account ID", 1},
                       {"Period", At(2004, 6, 30)},
                       {"Trans Num", 2},
                       {"Dissect Count", 1},
                       {"Quantity", 4.0},
                       {"Amount", 10.0},
                       {"PricePerUnit", 2.4}});
    // Any rates already in the table are removed, so those found at the end are the ones
    // CreateDefaultGstRates wrote.
    Sql("DELETE FROM \"GSTRate\"");

    TQvLegacyUpgradeContext current = Context("9.4");
    FixCategoryGroups(current);
    RecalculateDissectPrices(current);
    CreateDefaultGstRates(current);
    EXPECT_EQ(Column("SELECT \"Category Group\" FROM \"Category\" ORDER BY \"Category ID\""),
              QStringLiteral("%1,4").arg((1 << 29) | 4));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"GSTRate\""), "0");

    TQvLegacyUpgradeContext old = Context("5.50");
    FixCategoryGroups(old);
    RecalculateDissectPrices(old);
    CreateDefaultGstRates(old);
    // The flag has moved from bit 29 to bit 30 and the 4 is kept: 1073741824 + 4 = 1073741828.
    EXPECT_EQ(Column("SELECT \"Category Group\" FROM \"Category\" ORDER BY \"Category ID\""),
              QStringLiteral("%1,4").arg((1 << 30) | 4));
    // Both prices are amount over quantity: 10 / 4 = 2.5.
    EXPECT_EQ(Column("SELECT \"PricePerUnit\" FROM \"Dissect\" ORDER BY \"Trans Num\""), "2.5,2.5");
    // Ordered by ID, so this also fixes the order in which the five default rates are created.
    EXPECT_EQ(Column("SELECT \"GST Rate Code\" FROM \"GSTRate\" ORDER BY \"GST Rate ID\""),
              "E,Z,1,2,3");
}

// A TEST_P body runs only for the parameters that an instantiation gives it, so the tests above
// depend on this line.
QV_ON_EACH_ENGINE(LegacyAccountsTest);

} // namespace
