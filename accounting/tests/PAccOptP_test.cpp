/*
 * Exercises the editor that loads the options of an account or sub-account with Init, holds
 * changes in memory and stores them with Update. The central rule is that a sub-account has a row
 * only while its options differ from the account's. Remittance lines live in a separate notes
 * table and may be shared between the two. Most checks therefore read the stored rows with
 * OptionRows as well as asking the editor.
 */
#include "accounting/PAccOptP.h"
#include "accounting/PDataAccessD.h"
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"

#include <QSqlQuery>

namespace {

class AccountOptionEditorTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be tested
        // here before the database is used.
        if (IsSkipped())
            return;
        CreateTables({"Accounts", "Accopt", "notes"});
        fAccount = int16_t(AddAccount(1, atOpenItemCreditSale, "Customers"));
        fOptions = std::make_unique<TAccountOption_D>(TReadWrite::rwReadWrite, fDb.get());
        fNotes =
            std::make_unique<TNotes_D>("notes.nx1", "KEY1", TReadWrite::rwReadWrite, fDb.get());
        WriteDefaultNotes(*fNotes);
        fEditor = std::make_unique<TAccountOption>(*fOptions, *fNotes);
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the editor works on the two tables, and both
        // tables work on the database of the base fixture.
        fEditor.reset();
        fNotes.reset();
        fOptions.reset();
        TLedgerTest::TearDown();
    }

    // "sub:credit limit:remit note" of the account's rows.
    QStringList OptionRows()
    {
        QStringList rows;
        // Sorting by sub-account puts the account's own row, sub-account 0, first, so the expected
        // lists can be compared as they stand.
        QSqlQuery q = fDb->Execute("SELECT \"SubAccount ID\", \"Credit Limit\", \"Remit Note ID\" "
                                   "FROM \"Accopt\" WHERE \"Account ID\" = ? ORDER BY 1",
                                   {fAccount});
        while (q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toInt());
        return rows;
    }

    int16_t fAccount = 0;
    std::unique_ptr<TAccountOption_D> fOptions;
    std::unique_ptr<TNotes_D> fNotes;
    std::unique_ptr<TAccountOption> fEditor;
};

TEST_P(AccountOptionEditorTest, ANewAccountGetsARowWithEveryOption)
{
    int changes = 0;
    fEditor->OnChange = [&changes] { ++changes; };
    fEditor->Init(fAccount, 0, true);
    EXPECT_FALSE(fEditor->Modified());
    EXPECT_EQ(fEditor->InvoiceStationery(), -1);
    fEditor->SetCreditLimit(2500);
    fEditor->SetCreditLimit(2500);
    fEditor->SetTradingTerms(ttt30days);
    fEditor->SetPaymentTerms(pttDue30days);
    // Four setter calls but three changes: the second SetCreditLimit(2500) sets the value already
    // held and is not reported.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(fEditor->PaymentTermsAsString(), PaymentTermsLongNames[pttDue30days]);
    fEditor->Update(false);
    EXPECT_FALSE(fEditor->Modified());
    EXPECT_EQ(OptionRows(), QStringList{"0:2500:0"}) << "no remittance lines, no note";

    // A second editor on the same tables shows that the values were stored and not merely
    // remembered by the first one.
    TAccountOption again(*fOptions, *fNotes);
    again.Init(fAccount, 0, true);
    EXPECT_EQ(again.CreditLimit(), 2500);
    EXPECT_EQ(again.TradingTerms(), ttt30days);
    EXPECT_EQ(again.PaymentTerms(), pttDue30days);
    EXPECT_EQ(again.InvoiceStationery(), -1);
    EXPECT_TRUE(again.PrintStatement());
    EXPECT_EQ(again.StatementType(), stActivity);
}

TEST_P(AccountOptionEditorTest, WithoutTablesItWorksOnTheOpenLedger)
{
    EXPECT_THROW(TAccountOption(), EQvException) << "no dataset open";
    gQvDataAccess = TdmQvData::CreateForAlias(QString(), DataFolder(), fDb.get());
    {
        // The inner scope ends the editor before the counts are read again: each table has one
        // opening while the editor lives and the options table has none afterwards.
        TAccountOption editor;
        EXPECT_EQ(&editor.DataAccess(), &gQvDataAccess->AcctOption());
        EXPECT_EQ(gQvDataAccess->AcctOption().OpenCount(), 1);
        EXPECT_EQ(gQvDataAccess->Notes().OpenCount(), 1);
        editor.Init(fAccount, 0, true);
        editor.SetCreditLimit(750);
        editor.Update(false);
    }
    EXPECT_EQ(gQvDataAccess->AcctOption().OpenCount(), 0) << "closed again with the editor";
    EXPECT_EQ(OptionRows(), QStringList{"0:750:0"});
    // The data access object is a global that was given this test's database pointer, so it must
    // go before the fixture ends; the tests after this one also expect no open ledger.
    gQvDataAccess.reset();
}

TEST_P(AccountOptionEditorTest, ASubAccountKeepsARowOnlyWhileItDiffers)
{
    fEditor->Init(fAccount, 0, true);
    fEditor->SetCreditLimit(1000);
    fEditor->SetRemitNote1("Pay to Farm Trust");
    fEditor->SetRemitNote2("BSB 012-345");
    fEditor->Update(false);
    const int32_t accountNote = fEditor->RemitNoteID();
    ASSERT_NE(accountNote, 0);

    fEditor->Init(fAccount, 7, true);
    EXPECT_EQ(fEditor->CreditLimit(), 1000) << "the account's options";
    EXPECT_EQ(fEditor->RemitNote2(), "BSB 012-345");
    fEditor->SetCreditLimit(300);
    fEditor->Update(false);
    EXPECT_EQ(OptionRows(), (QStringList{QStringLiteral("0:1000:%1").arg(accountNote),
                                         QStringLiteral("7:300:%1").arg(accountNote)}))
        << "the lines unchanged, the note shared";

    fEditor->SetRemitNote2("BSB 999-999");
    fEditor->Update(false);
    const int32_t ownNote = fEditor->RemitNoteID();
    EXPECT_NE(ownNote, accountNote) << "a changed line makes a note of its own";
    // Read through a separate editor: if the shared note had been edited in place, the account
    // would now show the sub-account's 999-999 line.
    TAccountOption account(*fOptions, *fNotes);
    account.Init(fAccount, 0, true);
    EXPECT_EQ(account.RemitNote2(), "BSB 012-345");

    fEditor->Init(fAccount, 7, true);
    EXPECT_EQ(fEditor->RemitNote2(), "BSB 999-999");
    // Limit and line both return to the account's values. The row disappears even though the
    // sub-account had a note with another ID, so the texts decide whether the options differ, not
    // the note IDs.
    fEditor->SetCreditLimit(1000);
    fEditor->SetRemitNote2("BSB 012-345");
    fEditor->Update(false);
    EXPECT_EQ(OptionRows(), QStringList{QStringLiteral("0:1000:%1").arg(accountNote)})
        << "options equal to the account's leave no row";
    fEditor->Init(fAccount, 7, true);
    EXPECT_EQ(fEditor->CreditLimit(), 1000);
}

TEST_P(AccountOptionEditorTest, OverwritingCarriesTheAccountsChangesToItsSubAccounts)
{
    fEditor->Init(fAccount, 0, true);
    fEditor->SetCreditLimit(1000);
    fEditor->Update(false);
    for (int16_t sub : {3, 4}) {
        fEditor->Init(fAccount, sub, true);
        fEditor->SetCreditLimit(500);
        // Gives sub-account 4 a second difference, which keeps its row alive once the credit
        // limits agree.
        if (sub == 4)
            fEditor->SetOverdueMessage(true);
        fEditor->Update(false);
    }
    fEditor->Init(fAccount, 0, true);
    // Both sub-accounts already hold 500, so after this change the limit no longer sets them apart
    // from the account.
    fEditor->SetCreditLimit(500);
    fEditor->Update(true);
    EXPECT_EQ(OptionRows(), (QStringList{"0:500:0", "4:500:0"}))
        << "sub-account 3 now equals the account, 4 still differs";

    // Stores a group of -1 without the editor, which then presents it as 0.
    fDb->Execute("UPDATE \"Accopt\" SET \"Document Group\" = -1 WHERE \"SubAccount ID\" = 4");
    fEditor->Init(fAccount, 4, false);
    EXPECT_EQ(fEditor->DocumentGroup(), 0);
    // Called while sub-account 4 is loaded, yet the account's own row goes too.
    fEditor->DeleteAll();
    EXPECT_TRUE(OptionRows().isEmpty());
}

TEST_P(AccountOptionEditorTest, ReloadsWhenTheAccountChangesUnlessEdited)
{
    fEditor->Init(fAccount, 0, true);
    fEditor->SetCreditLimit(100);
    fEditor->Update(false);
    // Written straight to the table, so the editor still holds 100 until the announcement makes it
    // read the row again.
    fDb->Execute("UPDATE \"Accopt\" SET \"Credit Limit\" = 200");
    TNewSignalClient::Announce("v4AC", "B", fAccount, nullptr);
    EXPECT_EQ(fEditor->CreditLimit(), 200);
    fEditor->SetCreditLimit(250);
    fDb->Execute("UPDATE \"Accopt\" SET \"Credit Limit\" = 300");
    TNewSignalClient::Announce("v4AC", "B", fAccount, nullptr);
    EXPECT_EQ(fEditor->CreditLimit(), 250) << "an edit in progress is kept";
    // Dropping the edit reads the row afresh: the result is the stored 300, not the 200 that was
    // loaded before the edit began.
    fEditor->Cancel();
    EXPECT_EQ(fEditor->CreditLimit(), 300);
}

QV_ON_EACH_ENGINE(AccountOptionEditorTest);

} // namespace
