/*
 * Exercises the notes table through TNotes_D and checks the stored rows with plain SQL. Rows are
 * told apart by note type, note id and line number. The fixture opens one TNotes_D on the test
 * database, and Lines() renders the rows of a type as text, so that a test sees the numbering as
 * well as the wording. The cases cover default notes, rewriting, the choice of a new id and
 * statement comments.
 */
#include "accounting/PNotesD.h"
#include "accounting/tests/support/LedgerTestSupport.h"

namespace {

class NotesTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before fDb is used.
        if (IsSkipped())
            return;
        CreateTables({"notes", "Accopt"});
        fNotes =
            std::make_unique<TNotes_D>("notes.nx1", "KEY1", TReadWrite::rwReadWrite, fDb.get());
        fNotes->TableOpen();
    }
    void TearDown() override
    {
        // fNotes was built on the raw fDb pointer, so it is destroyed before the base class tears
        // down.
        fNotes.reset();
        TLedgerTest::TearDown();
    }

    // "id/line:text" of every line in (type, id, line) order.
    QStringList Lines(TNotesType aType)
    {
        QStringList lines;
        QSqlQuery q = fDb->Execute("SELECT \"Notes ID\", \"Notes Num\", \"Note\" FROM \"notes\" "
                                   "WHERE \"Notes Type\" = ? ORDER BY 1, 2",
                                   {int(aType)});
        while (q.next())
            lines << QStringLiteral("%1/%2:%3")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toInt())
                         .arg(q.value(2).toString());
        return lines;
    }

    std::unique_ptr<TNotes_D> fNotes;
};

TEST_P(NotesTest, DefaultNotesOfANewSetOfBooks)
{
    TNotes_D notes("notes.nx1", "KEY1", TReadWrite::rwReadWrite, fDb.get());
    WriteDefaultNotes(notes);
    EXPECT_EQ(Lines(ntOverdueMessages),
              (QStringList{"1/2:Your payment is overdue", "1/3:Your payment is very overdue",
                           "1/4:Your payment is severly overdue"}))
        << "overdue messages keep their numbers; line 1 is not there";
    EXPECT_EQ(Lines(ntCustomerMessages).size(), 3);
    EXPECT_EQ(Lines(ntInvoicePaymentTerms).first(), "3/1:Due on Delivery");
    EXPECT_EQ(Lines(ntInvoicePaymentTerms).last(), "3/9:Due on specified day of next month");
    EXPECT_EQ(fNotes->GetNote(ntInvoicePaymentTerms, 4), "Due within 30 days");
    EXPECT_EQ(fNotes->GetTypeCount(ntInvoicePaymentTerms), 9);
    EXPECT_EQ(fNotes->GetTypeCount(ntStatementComments), 0);
    EXPECT_EQ(fNotes->GetNote(ntStatementComments, 1), QString());

    WriteDefaultNotes(notes);
    EXPECT_EQ(Lines(ntCustomerMessages).size(), 3) << "writing again changes nothing";
    EXPECT_EQ(Lines(ntOverdueMessages).size(), 3);
}

TEST_P(NotesTest, RewritingANoteKeepsItsLinesNumbered)
{
    const int id = fNotes->UpdateFromArray(0, ntInvoicePaymentTerms, {"a", "b", "c"});
    fNotes->UpdateTypeFromArray(ntInvoicePaymentTerms, {"new", "b"});
    EXPECT_EQ(Lines(ntInvoicePaymentTerms),
              (QStringList{QStringLiteral("%1/1:new").arg(id), QStringLiteral("%1/2:b").arg(id),
                           QStringLiteral("%1/3:c").arg(id)}));

    // Ids run on across note types, so this note gets id + 1 although its type is different.
    const int messages = fNotes->UpdateFromArray(0, ntCustomerMessages, {"one", "  ", "three"});
    EXPECT_EQ(messages, id + 1);
    EXPECT_EQ(Lines(ntCustomerMessages), (QStringList{QStringLiteral("%1/1:one").arg(messages),
                                                      QStringLiteral("%1/2:three").arg(messages)}))
        << "the blank line leaves no row and the gap is closed";
}

TEST_P(NotesTest, NewNotesSkipRemittanceNotes)
{
    // The notes table is empty, but Accopt refers to note 1, so the first new id is 2.
    fDb->Execute("INSERT INTO \"Accopt\" (\"Account ID\", \"SubAccount ID\", \"Remit Note ID\") "
                 "VALUES (1, 0, 1)");
    EXPECT_EQ(fNotes->UpdateFromArray(0, ntCustomerMessages, {"one"}), 2);
}

TEST_P(NotesTest, StatementComments)
{
    EXPECT_TRUE(fNotes->Add_StmtComment("Paid in full"));
    EXPECT_FALSE(fNotes->Add_StmtComment("Paid in full"));
    EXPECT_TRUE(fNotes->Add_StmtComment("Thank you"));
    const QStringList two = Lines(ntStatementComments);
    EXPECT_EQ(two, (QStringList{"1/1:Paid in full", "1/2:Thank you"}));

    EXPECT_FALSE(fNotes->Update_StmtComment(2, "Paid in full")) << "the text exists";
    EXPECT_FALSE(fNotes->Update_StmtComment(2, "Many thanks"));
    EXPECT_FALSE(fNotes->Update_StmtComment(5, " "));
    EXPECT_TRUE(fNotes->Update_StmtComment(5, "See you"));
    EXPECT_FALSE(fNotes->Update_StmtComment(1, ""));
    EXPECT_EQ(Lines(ntStatementComments), (QStringList{"1/2:Many thanks", "1/5:See you"}));
}

QV_ON_EACH_ENGINE(NotesTest);

} // namespace
