/*
 * Exercises the table of alternative account codes on each database engine. Lines in the form
 * id;code:name go into SaveCodes, and the results are read back through the look-ups and as raw
 * table rows of account, GST row and code. Lines with a dash for an id belong to the GST account,
 * which SaveCodes finds for itself. In these tests its first flag goes with the adjustment line
 * and its second with the paid and collected lines.
 */
#include "export/EAccCodeD.h"

#include "export/tests/ExportTestSupport.h"

namespace {

class AccountMapTest : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped())
            return;
        CreateDictionaryTable(*FDb, nxcgAccounts);
        CreateDictionaryTable(*FDb, nxcgAccMap);
        Cheque = AddAccount(100, 2, QStringLiteral("Cheque"));
        Savings = AddAccount(110, 2, QStringLiteral("Savings"));
    }

    int AddAccount(int code, int type, const QString& name)
    {
        // Hands back the id the database gave the row, not the account code; the saved lines and
        // AltCodeForId work with that id.
        return InsertRow(*FDb, QStringLiteral("Accounts"),
                         {{QStringLiteral("Account Code"), code},
                          {QStringLiteral("Account Type"), type},
                          {QStringLiteral("Account Name"), name}},
                         QStringLiteral("Account ID"))
            .toInt();
    }

    QString Line(int id, const QString& code, const QString& name) const
    {
        // Both strings go through one arg call, so a percent sign followed by a digit in a code is
        // not taken for a place marker.
        return QStringLiteral("%1;%2:%3").arg(id).arg(code, name);
    }

    int Cheque = 0;
    int Savings = 0;
};

TEST_P(AccountMapTest, SavesTheBankCodesAndTheGstAdjustmentCode)
{
    AddAccount(900, 3, QStringLiteral("GST"));
    // Two accounts have the GST type 3; the later one, with the higher code 910, is expected to
    // carry the GST row.
    const int gst = AddAccount(910, 3, QStringLiteral("GST (old)"));
    TEAccCodeD codes(*FDb);
    codes.SaveCodes({Line(Cheque, QStringLiteral("1-1100"), QStringLiteral("Cheque")),
                     Line(Savings, QStringLiteral("AB:CD"), QStringLiteral("Savings")),
                     QStringLiteral(" - ;894:GST Adjustment Account")},
                    true, false);
    EXPECT_EQ(codes.GSTAccountId(), gst);
    // The code ends at the first colon, so AB:CD is stored as AB. The adjustment code is stored
    // under the GST account with 1 in the middle column, where bank rows have 0.
    EXPECT_EQ(
        TableRows(*FDb, AccMapTableName),
        QStringList({QStringLiteral("%1|0|1-1100").arg(Cheque),
                     QStringLiteral("%1|0|AB").arg(Savings), QStringLiteral("%1|1|894").arg(gst)}));

    // A second object has nothing from the save in memory, so its answers come from the table. A
    // key without a row, such as account 77, gives an empty string.
    TEAccCodeD reread(*FDb);
    EXPECT_EQ(reread.AltCodeForId(Cheque, 0), QStringLiteral("1-1100"));
    EXPECT_EQ(reread.AltCodeForId(Cheque, 1), QString());
    EXPECT_EQ(reread.AltCodeForId(77, 0), QString());
    EXPECT_EQ(reread.AltCodeForGSTId(OGATAdjustment), QStringLiteral("894"));
    EXPECT_EQ(reread.AltCodeForGSTId(OGATPaid), QString());
}

// An export of some of the accounts replaces their codes and leaves the codes of the others, and
// of the GST rows it does not show, for the exports that take them.
TEST_P(AccountMapTest, TheRowsOnThePageReplaceTheirCodesAndTheOthersStay)
{
    const int gst = AddAccount(900, 3, QStringLiteral("GST"));
    const int farm = AddAccount(120, 2, QStringLiteral("Farm Loan"));
    TEAccCodeD codes(*FDb);
    codes.SaveCodes({Line(Cheque, QStringLiteral("1"), QStringLiteral("Cheque")),
                     Line(Savings, QStringLiteral("2"), QStringLiteral("Savings")),
                     Line(farm, QStringLiteral("3"), QStringLiteral("Farm Loan")),
                     QStringLiteral(" - ;894:GST Adjustment Account")},
                    true, false);
    // Savings is the one bank line here, so its 2 becomes 1-1200 while Cheque and Farm Loan stay.
    // Four rows plus the paid and collected rows make six.
    codes.SaveCodes({Line(Savings, QStringLiteral("1-1200"), QStringLiteral("Savings")),
                     QStringLiteral("-;2-1310:GST Paid"), QStringLiteral("-;2-1320:GST Collected")},
                    false, true);
    EXPECT_EQ(codes.AltCodeForId(Cheque, 0), QStringLiteral("1"));
    EXPECT_EQ(codes.AltCodeForId(Savings, 0), QStringLiteral("1-1200"));
    EXPECT_EQ(codes.AltCodeForId(farm, 0), QStringLiteral("3"));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATAdjustment), QStringLiteral("894"));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATPaid), QStringLiteral("2-1310"));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATCollected), QStringLiteral("2-1320"));
    EXPECT_EQ(TableRows(*FDb, AccMapTableName).size(), 6) << "one row for each key";

    // An empty code overwrites Cheque's 1 but the row stays: the count is still six, since 895
    // takes the place of 894 and nothing is added.
    codes.SaveCodes({Line(Cheque, QString(), QStringLiteral("Cheque")),
                     QStringLiteral(" - ;895:GST Adjustment Account")},
                    true, false);
    EXPECT_EQ(codes.AltCodeForId(Cheque, 0), QString()) << "a code cleared on the page";
    EXPECT_EQ(codes.AltCodeForId(Savings, 0), QStringLiteral("1-1200"));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATAdjustment), QStringLiteral("895"));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATPaid), QStringLiteral("2-1310"));
    EXPECT_EQ(TableRows(*FDb, AccMapTableName).size(), 6);
    EXPECT_EQ(codes.GSTAccountId(), gst);
}

TEST_P(AccountMapTest, WithoutAGstAccountNoGstRowsAreSaved)
{
    TEAccCodeD codes(*FDb);
    // With no account of type 3 there is nothing to store the GST lines under; they are dropped
    // without an error and the bank line is still saved.
    codes.SaveCodes({Line(Cheque, QStringLiteral("1-1100"), QStringLiteral("Cheque")),
                     QStringLiteral("-;2-1310:GST Paid"), QStringLiteral("-;2-1320:GST Collected")},
                    false, true);
    EXPECT_EQ(codes.GSTAccountId(), std::nullopt);
    EXPECT_EQ(TableRows(*FDb, AccMapTableName),
              QStringList({QStringLiteral("%1|0|1-1100").arg(Cheque)}));
    EXPECT_EQ(codes.AltCodeForGSTId(OGATPaid), QString());
}

TEST_P(AccountMapTest, AFailedSaveKeepsTheCodesSavedBefore)
{
    TEAccCodeD codes(*FDb);
    codes.SaveCodes({Line(Cheque, QStringLiteral("1-1100"), QStringLiteral("Cheque"))}, false,
                    false);
    // The same account twice breaks the table's unique key half-way.
    EXPECT_THROW(codes.SaveCodes({Line(Savings, QStringLiteral("9"), QStringLiteral("Savings")),
                                  Line(Savings, QStringLiteral("8"), QStringLiteral("Savings"))},
                                 false, false),
                 EDbError);
    // The first Savings line was acceptable by itself, so finding Cheque's row alone shows that
    // the save is undone as a whole.
    EXPECT_EQ(TableRows(*FDb, AccMapTableName),
              QStringList({QStringLiteral("%1|0|1-1100").arg(Cheque)}));
}

TEST_P(AccountMapTest, ADatasetWithoutTheTableHasNoCodesAndSavesNone)
{
    FDb->DeleteTable(AccMapTableName);
    TEAccCodeD codes(*FDb);
    EXPECT_EQ(codes.AltCodeForId(Cheque, 0), QString());
    // Saving neither throws nor creates the table.
    codes.SaveCodes({Line(Cheque, QStringLiteral("1-1100"), QStringLiteral("Cheque"))}, false,
                    false);
    EXPECT_FALSE(FDb->TableExists(AccMapTableName));
}

QV_ON_EACH_ENGINE(AccountMapTest);

} // namespace
