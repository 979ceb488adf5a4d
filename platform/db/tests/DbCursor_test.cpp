/*
 * Drives table cursors over real datasets and checks which record is current after each move,
 * search, edit or filter. The first fixture adds five people in a deliberately unsorted order, so
 * insertion order, each index order and each range give a different sequence of names to compare.
 * Tests that need other columns create a table of their own through FDb. The last fixture builds
 * its own model of the expected order and compares a long walk with it in both directions.
 * Remote() and Dialect().Embedded() pick out the few expectations that hold for one engine only.
 */
#include "DbTestSupport.h"

#include "core/base/MvNumber.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <optional>

namespace {

class DbCursor : public DbPeopleTest
{
protected:
    // The arguments after the name are Grp and Rank. IDs follow the order of the calls, so Zoe is
    // 1, émile 2, Adam 3, Béa 4 and carl 5, and several tests rely on these numbers to break ties.
    void SetUp() override
    {
        DbPeopleTest::SetUp();
        // A skip raised in the base SetUp() returns from that function only, so this one has to
        // check for it before it uses FDb.
        if (IsSkipped())
            return;
        FTable = std::make_unique<TDbTable>(FDb.get());
        FTable->SetTableName(QStringLiteral("people"));
        FTable->Open();
        AddPerson(*FTable, QStringLiteral("Zoe"), 2, 1);
        AddPerson(*FTable, QStringLiteral("émile"), 1, 3);
        AddPerson(*FTable, QStringLiteral("Adam"), 1, 1);
        AddPerson(*FTable, QStringLiteral("Béa"), 2, 2);
        AddPerson(*FTable, QStringLiteral("carl"), 1, 2);
    }

    // Holds a plain pointer to the database in FDb. As a member of the derived fixture it is
    // destroyed before the members of the base class.
    std::unique_ptr<TDbTable> FTable;
};

TEST_P(DbCursor, WalksInInsertionOrderWithoutAnIndex)
{
    FTable->First();
    EXPECT_TRUE(FTable->Bof());
    EXPECT_EQ(Walk(*FTable), (QStringList{"Zoe", "émile", "Adam", "Béa", "carl"}));
    EXPECT_TRUE(FTable->Eof());
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "carl"); // stays on the last record
    // Running off the end leaves carl current, so one step back gives Béa and not carl again.
    FTable->Prior();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa");
    EXPECT_EQ(FTable->RecordCount(), 5);
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 4);
}

// Letters compare by their folded code points, so accented letters follow the plain ones.
TEST_P(DbCursor, CaseInsensitiveKeyOrdersAndFindsAnyLetter)
{
    // The folded first letters are a, b, c, z and é. The code point of é (U+00E9) lies above that
    // of z (U+007A), which puts émile last.
    FTable->SetIndexName("ByName");
    FTable->First();
    EXPECT_EQ(Walk(*FTable), (QStringList{"Adam", "Béa", "carl", "Zoe", "émile"}));

    EXPECT_TRUE(FTable->FindKey({"ÉMILE"}));
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "émile");
    EXPECT_TRUE(FTable->FindKey({"bÉa"}));
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa");
    // Folding removes case but not accents: É matches é, while a plain E is another letter and
    // finds nothing.
    EXPECT_FALSE(FTable->FindKey({"Emile"}));
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa"); // a failed search does not move

    // Stops at the first key not below the one given. Folded "d" lies after "carl" and before
    // "zoe", so Zoe becomes current.
    FTable->FindNearest({"D"});
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Zoe");
    FTable->FindNearest({"CARL"});
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "carl");
    // "éz" sorts after "émile", the last key, so no record qualifies. The cursor then reports
    // Eof() with the last record current, as after a walk off the end.
    FTable->FindNearest({"Éz"});
    EXPECT_TRUE(FTable->Eof());
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "émile");
}

TEST_P(DbCursor, CompositeKeySearchAndRangeOverAPrefix)
{
    // The key order is (1,1) Adam, (1,2) carl, (1,3) émile, (2,1) Zoe, (2,2) Béa.
    FTable->SetIndexName("ByGrpRank");
    EXPECT_TRUE(FTable->FindKey({2, 2}));
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa");
    EXPECT_TRUE(FTable->FindKey({1})); // leading field only: the first of the group
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Adam");
    EXPECT_FALSE(FTable->FindKey({1, 9}));

    FTable->FindNearest({1, 4});
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Zoe"); // (2,1) follows (1,3)

    FTable->SetRange({1}, {1});
    EXPECT_EQ(Walk(*FTable), (QStringList{"Adam", "carl", "émile"}));
    EXPECT_EQ(FTable->RecordCount(), 3);
    // The bounds are compared as whole keys, not column by column. émile at (1,3) belongs to the
    // range (1,2) to (2,1) although its Rank of 3 is above both Rank bounds.
    FTable->SetRange({1, 2}, {2, 1});
    EXPECT_EQ(Walk(*FTable), (QStringList{"carl", "émile", "Zoe"}));
    FTable->Last();
    FTable->Prior();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "émile");
    FTable->CancelRange();
    FTable->First();
    EXPECT_EQ(FTable->RecordCount(), 5);
}

TEST_P(DbCursor, ARangeIsReadOnceWhereItIsUsedAndItsEndSeesThisConnectionsRows)
{
    FTable->SetIndexName("ByGrpRank");
    // A second cursor on the same connection: its rows reach the table without passing through
    // FTable, which has to find them by reading.
    TDbTable other(FDb.get());
    other.SetTableName(QStringLiteral("People"));
    other.Open();

    // A row of another cursor added after the range was set and before it was used.
    FTable->SetRange({3}, {3});
    AddPerson(other, QStringLiteral("Eve"), 3, 1);
    // SetRange() alone reads nothing. Eof() is the first use of the range and causes the read, so
    // it already meets Eve; a read made by SetRange() would have found group 3 empty.
    EXPECT_FALSE(FTable->Eof());
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Eve");

    // A row of this connection added after the window reached the range's end.
    FTable->SetRange({2}, {2});
    FTable->First();
    FTable->Next();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa");
    AddPerson(other, QStringLiteral("Dora"), 2, 5);
    // Béa was the last row of group 2 when the window was read. The step past her must look at the
    // table again, or Dora at (2,5) would be missed.
    FTable->Next();
    ASSERT_FALSE(FTable->Eof());
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Dora");
    FTable->Next();
    EXPECT_TRUE(FTable->Eof());

    // The statement count is checked on the embedded engine only.
    if (Remote())
        return;
    // The range, its First() and the walk past its last row: one read.
    const TStatementCounter reads(*FDb, "SELECT");
    // Group 1 still has its three rows, since Eve and Dora went into groups 3 and 2. Nothing is
    // written during this walk, so reaching the end needs no second look at the table.
    FTable->SetRange({1}, {1});
    FTable->First();
    EXPECT_EQ(Walk(*FTable), (QStringList{"Adam", "carl", "émile"}));
    EXPECT_EQ(reads.Count(), 1);
}

TEST_P(DbCursor, DescendingKeyKeepsInsertionOrderAmongEquals)
{
    // Rank 3 is émile, rank 2 is Béa (ID 4) and carl (ID 5), rank 1 is Zoe (ID 1) and Adam (ID 3).
    // The descending direction applies to Rank alone; equal ranks stay in ascending ID order.
    FTable->SetIndexName("ByRankDesc");
    FTable->First();
    EXPECT_EQ(Walk(*FTable), (QStringList{"émile", "Béa", "carl", "Zoe", "Adam"}));
    FTable->FindNearest({2});
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Béa");
    // Bounds are given in the order of the key, so on a descending index the higher value comes
    // first. The range leaves out émile, whose Rank is 3.
    FTable->SetRange({2}, {1});
    EXPECT_EQ(Walk(*FTable), (QStringList{"Béa", "carl", "Zoe", "Adam"}));
    FTable->Last();
    QStringList backwards;
    // Bof() becomes true only when Prior() finds no earlier row, so the loop body still runs for
    // the first row of the range. The result has to be the exact reverse of the forward walk, ties
    // included.
    for (; !FTable->Bof(); FTable->Prior())
        backwards << FTable->FieldByName("Name").AsString();
    EXPECT_EQ(backwards, (QStringList{"Adam", "Zoe", "carl", "Béa"}));
}

TEST_P(DbCursor, IterationStopsEarlyAndSwitchingIndexKeepsTheRecord)
{
    FTable->SetIndexName("ByName");
    int visited = 0;
    for (FTable->First(); !FTable->Eof(); FTable->Next()) {
        ++visited;
        if (FTable->FieldByName("Name").AsString() == "carl")
            break;
    }
    EXPECT_EQ(visited, 3);
    // Only the order changes: carl stays current at (1,2). The next record is therefore émile at
    // (1,3), where the name order would have given Zoe.
    FTable->SetIndexName("ByGrpRank");
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "carl");
    FTable->Next();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "émile");
}

TEST_P(DbCursor, WalksPastTheWindowInBothDirections)
{
    // The 300 rows share seven ranks, 43 rows for each of 0 to 5 and 42 for rank 6. Windows
    // therefore end inside runs of equal keys: a cut after 128 rows falls between two rows of rank
    // 2. Continuing from the key alone would skip or repeat rows there, so the position must tell
    // equal keys apart.
    for (int i = 0; i < 300; ++i)
        AddPerson(*FTable, QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), 3, i % 7);
    FTable->SetIndexName("ByGrpRank");
    FTable->SetRange({3}, {3});
    int count = 0;
    // Starts below the lowest rank, 0, so that the first row passes the comparison. Later rows may
    // equal the one before, as ranks repeat.
    int lastRank = -1;
    for (FTable->First(); !FTable->Eof(); FTable->Next()) {
        const int rank = FTable->FieldByName("Rank").AsInteger();
        EXPECT_GE(rank, lastRank);
        lastRank = rank;
        ++count;
    }
    EXPECT_EQ(count, 300);
    count = 0;
    for (FTable->Last(); !FTable->Bof(); FTable->Prior())
        ++count;
    EXPECT_EQ(count, 300);
}

// Rows of a few megabytes each fill a window long before its row count: walking on reads the
// next rows, forwards and backwards, and none is skipped or repeated.
TEST_P(DbCursor, WalksPastWindowsCutShortByLargeRows)
{
    TDbTableDef def;
    def.TableName = "Scans";
    def.Fields = {Field("ID", TDbFieldType::ftAutoInc), Field("Image", TDbFieldType::ftBlob)};
    FDb->CreateTable(def);
    TDbTable t(FDb.get());
    t.SetTableName("Scans");
    t.Open();
    for (int i = 0; i < 9; ++i) {
        t.Insert();
        // Each row is 1,536,000 bytes of a letter of its own, so the first byte tells which row an
        // image came from. That shows an image paired with the wrong ID, which the list of IDs
        // alone would not.
        t.FieldByName("Image").SetValue(QByteArray(qsizetype(1500) * 1024, char('a' + i)));
        t.Post();
    }
    QList<int> forward;
    QByteArray firstBytes;
    for (t.First(); !t.Eof(); t.Next()) {
        forward << t.FieldByName("ID").AsInteger();
        firstBytes += t.FieldByName("Image").Value().toByteArray().left(1);
    }
    EXPECT_EQ(forward, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(firstBytes, "abcdefghi");
    QList<int> backward;
    // Prepending turns the backward walk into forward order, so both lists can be compared
    // directly.
    for (t.Last(); !t.Bof(); t.Prior())
        backward.prepend(t.FieldByName("ID").AsInteger());
    EXPECT_EQ(backward, forward);
}

// A long walk fills each new window into the rows of one it read before: every row reads as
// written whatever the row in that place held (longer, shorter or empty text, none, a number),
// and a value a caller kept from an earlier window keeps its text.
TEST_P(DbCursor, WindowsReadIntoEarlierRowsGiveEachRowItsOwnValues)
{
    TDbTableDef def;
    def.TableName = "Notes";
    def.Fields = {Field("ID", TDbFieldType::ftInt32), Field("Note", TDbFieldType::ftBlobMemo)};
    FDb->CreateTable(def);
    const bool embedded = FDb->Dialect().Embedded();
    // On the embedded engine the last kind is bytes that are not all UTF-8, stored as text.
    const QList<QByteArray> unsound{QByteArray("\xC3(x"), QByteArray("ab\xE2\x82"),
                                    QByteArray("\xEF\xBB\xBF"
                                               "bom")};
    // Gives the text that row i must read as, with std::nullopt for a null. Empty text and null
    // are separate results, and the check below keeps them apart.
    auto expected = [&](int i) -> std::optional<QString> {
        // Seven kinds do not divide the window sizes, so a reused place receives another kind of
        // value. With a first window of 128 rows, its first place holds row 0, a long text, and
        // then row 128, an empty one, because 128 % 7 is 2.
        switch (i % 7) {
        case 0:
            return QString(300, QLatin1Char('L')) + QString::number(i);
        case 1:
            return QStringLiteral("s%1").arg(i);
        case 2:
            return QStringLiteral("");
        case 3:
            return std::nullopt;
        case 4:
            // In UTF-8 these characters take two, three and four bytes, and the last one is a
            // surrogate pair in a QString. Byte length, character count and QString length all
            // differ.
            return QStringLiteral("é%1ü€𝄞").arg(i);
        case 5:
            // U+FEFF stands inside the text, not at its start, and has to be kept like any other
            // character.
            return QStringLiteral("b\uFEFF%1\t\n").arg(i);
        default:
            // The embedded engine must decode the stored bytes just as QString::fromUtf8() does.
            // Rows 6, 13 and 20 take entries 0, 1 and 2 of the list, and so on in turn.
            return embedded ? QString::fromUtf8(unsound[i % 3]) : QString::number(i);
        }
    };
    // The four sizes add up to 1,920 rows, so the walk needs one more window after them.
    const int rows = 2000; // windows of 128, 256, 512 and 1,024 rows
    {
        TDbTransaction t(*FDb);
        QSqlQuery insert(FDb->Connection());
        insert.prepare(R"(INSERT INTO "Notes" ("ID", "Note") VALUES (?, ?))");
        QSqlQuery raw(FDb->Connection());
        // A QByteArray is bound as a blob. The cast changes its type to text and leaves the bytes
        // alone, which is how text that is not valid UTF-8 gets into the column.
        if (embedded)
            raw.prepare(R"(INSERT INTO "Notes" ("ID", "Note") VALUES (?, CAST(? AS TEXT)))");
        for (int i = 0; i < rows; ++i) {
            QSqlQuery& q = embedded && i % 7 == 6 ? raw : insert;
            q.bindValue(0, i);
            // Tested before expected() is asked, because that returns the decoded text, from which
            // the original bytes can no longer be had.
            if (embedded && i % 7 == 6)
                q.bindValue(1, unsound[i % 3]);
            else if (const auto text = expected(i))
                q.bindValue(1, *text);
            else
                q.bindValue(1, QVariant(QMetaType::fromType<QString>()));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        t.Commit();
    }
    TDbTable t(FDb.get());
    t.SetTableName("Notes");
    t.Open();
    int read = 0;
    int wrong = 0;
    t.First();
    // Taken from row 0 and held through the whole walk, while later windows are read. At the end
    // it must still be 300 letters and the digit 0.
    const QVariant kept = t.FieldByName("Note").Value();
    for (; !t.Eof(); t.Next()) {
        const int id = t.FieldByName("ID").AsInteger();
        const TDbField note = t.FieldByName("Note");
        const auto want = expected(id);
        const bool right = want ? !note.IsNull() && note.AsString() == *want : note.IsNull();
        // The counter rises for each wrong row, but only the first five are described, so a
        // general failure does not flood the output.
        if (!right && ++wrong <= 5)
            ADD_FAILURE() << "row " << id << " reads " << note.AsString().toStdString();
        EXPECT_EQ(id, read);
        ++read;
    }
    EXPECT_EQ(read, rows);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kept.toString(), expected(0).value_or(QString()));
}

TEST_P(DbCursor, BookmarksSurviveInserts)
{
    FTable->SetIndexName("ByName");
    ASSERT_TRUE(FTable->FindKey({"carl"}));
    const TDbBookmark mark = FTable->GetBookmark();
    // In key order the table now reads Adam, Ann, Bob, Béa, carl, Zoe, émile. Both new rows sort
    // before the marked one, so a bookmark that kept a position by number would land elsewhere.
    AddPerson(*FTable, "Bob", 1, 5);
    AddPerson(*FTable, "Ann", 1, 6);
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Ann"); // a posted record is current
    FTable->GotoBookmark(mark);
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "carl");
    FTable->Next();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Zoe");
    FTable->Prior();
    // Prior() has gone back from Zoe to carl, the bookmarked record. Deleting it makes the
    // following record, Zoe, current and ends the bookmark's validity.
    FTable->Delete();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Zoe");
    EXPECT_FALSE(FTable->BookmarkValid(mark));
    EXPECT_THROW(FTable->GotoBookmark(mark), EDbError);
}

// A currency field keeps what the money rounding gives, whichever engine stores it.
TEST_P(DbCursor, ACurrencyFieldStoresTheRoundingOfMoney)
{
    // Most amounts lie on or close to a half of the fourth decimal, where engines may round
    // differently. 1.03125, 1.09375 and -0.03125 are exact in binary and so are true ties; 0.00005
    // is not, and its double lies slightly off the half.
    const double amounts[] = {0.00005,  -0.00005,  0.00015,     -0.00015,    1.00005,  -1.00005,
                              2.675,    2.67505,   1.03125,     1.09375,     -0.03125, 12.34565,
                              -2.00005, 199.99995, 0.000049999, 1.000050001, -0.00004};
    FTable->SetIndexName("ByName");
    for (const double x : amounts) {
        ASSERT_TRUE(FTable->FindKey({"Adam"}));
        FTable->Edit();
        FTable->FieldByName("Balance").SetAsCurrency(x);
        FTable->Post();
        // A fresh cursor has to read the row from the table, so the comparison does not rest on
        // values FTable still holds from the edit.
        TDbTable reread(FDb.get());
        reread.SetTableName(QStringLiteral("people"));
        reread.SetIndexName("ByName");
        reread.Open();
        ASSERT_TRUE(reread.FindKey({"Adam"}));
        // The comparison is exact, without tolerance. AsFloat() is checked as well as AsCurrency()
        // so that rounding done only by the currency accessor would not pass.
        EXPECT_EQ(reread.FieldByName("Balance").AsFloat(), RoundToCurrency(x)) << x;
        EXPECT_EQ(reread.FieldByName("Balance").AsCurrency(), RoundToCurrency(x)) << x;
    }
}

TEST_P(DbCursor, EditPostAndCancel)
{
    FTable->SetIndexName("ByName");
    ASSERT_TRUE(FTable->FindKey({"Adam"}));
    FTable->Edit();
    EXPECT_EQ(FTable->State(), TDbDataSetState::dsEdit);
    // Name is the key of the active index, so the post moves the record within the order. It must
    // still be the current one afterwards.
    FTable->FieldByName("Name").SetAsString("Abel");
    FTable->FieldByName("Balance").SetAsCurrency(12.34575);
    FTable->FieldByName("Born").SetAsDate(QDate(1970, 5, 17));
    FTable->Post();
    EXPECT_EQ(FTable->State(), TDbDataSetState::dsBrowse);
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Abel");
    EXPECT_DOUBLE_EQ(FTable->FieldByName("Balance").AsCurrency(), 12.3458);
    EXPECT_EQ(FTable->FieldByName("Born").AsDate(), QDate(1970, 5, 17));

    FTable->Edit();
    FTable->FieldByName("Name").SetAsString("Cain");
    FTable->Cancel();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Abel");
    EXPECT_FALSE(FTable->FindKey({"Cain"}));

    // Cancelling an insert returns to the record that was current before it, and no row is added.
    FTable->Insert();
    FTable->FieldByName("Name").SetAsString("Nobody");
    FTable->Cancel();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), "Abel");
    EXPECT_EQ(FTable->RecordCount(), 5);

    // A second connection finds the new name, so Post() outside a transaction has committed the
    // change.
    auto other = Connect();
    TDbTable seen(other.get());
    seen.SetTableName("People");
    seen.SetIndexName("ByName");
    seen.Open();
    EXPECT_TRUE(seen.FindKey({"abel"}));
}

TEST_P(DbCursor, PostChecksRequiredFieldsAndTextLength)
{
    FTable->Insert();
    FTable->FieldByName("Grp").SetAsInteger(1);
    // Name is required and still unset. The refused post leaves the cursor in dsInsert, so the
    // same record can be completed and posted below.
    EXPECT_THROW(FTable->Post(), EDbError);
    EXPECT_EQ(FTable->State(), TDbDataSetState::dsInsert);
    EXPECT_THROW(FTable->FieldByName("Name").SetAsString(QString(21, QLatin1Char('x'))), EDbError);
    // The limit of 20 counts characters, not bytes: twenty é take 40 bytes in UTF-8 and are
    // accepted.
    FTable->FieldByName("Name").SetAsString(QString(20, QChar(0x00e9)));
    FTable->Post();
    EXPECT_EQ(FTable->FieldByName("Name").AsString(), QString(20, QChar(0x00e9)));
    EXPECT_THROW(FTable->FieldByName("Name").SetAsString("x"), EDbError); // not editing
    // FieldByName() throws for an unknown name, while FindField() returns a field that is not
    // valid. Code that merely asks whether a field exists needs the second.
    EXPECT_THROW(FTable->FieldByName("Nope"), EDbError);
    EXPECT_FALSE(FTable->FindField("Nope").IsValid());
}

TEST_P(DbCursor, AutoIncrementCountsUpAndIsNotReused)
{
    FTable->Last();
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 5);
    // Removes the highest ID, 5. A number taken as the highest present plus one would be 5 again;
    // the counter goes on to 6.
    FTable->Delete();
    AddPerson(*FTable, "New", 1, 1);
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 6);
    FTable->Insert();
    FTable->FieldByName("Name").SetAsString("Explicit");
    // An ID set by hand is kept and moves the counter on, so the next automatic number is 41 and
    // not 7.
    FTable->FieldByName("ID").SetAsInteger(40);
    FTable->Post();
    AddPerson(*FTable, "After", 1, 1);
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 41);
}

TEST_P(DbCursor, FilterSelectsRecordsWithBoundValues)
{
    FTable->SetIndexName("ByName");
    // Names work with or without brackets. Adam passes through the Name test, carl and émile
    // through Rank 2 and 3; without the parentheses the condition would group differently.
    FTable->SetFilter("[Grp] = 1 and (Rank >= 2 or Name = 'Adam')");
    FTable->SetFiltered(true);
    EXPECT_EQ(Walk(*FTable), (QStringList{"Adam", "carl", "émile"}));
    EXPECT_EQ(FTable->RecordCount(), 3);
    // The doubled quote is part of the literal, so the whole remainder is one name to compare
    // with, and no record has it. Had the text been spliced into the statement, 1=1 would have
    // matched each row.
    FTable->SetFilter("Name = 'x'' or 1=1 --'");
    EXPECT_TRUE(FTable->Eof());
    EXPECT_THROW(FTable->SetFilter("[Missing] = 1"), EDbError);
    EXPECT_THROW(FTable->SetFilter("Grp = "), EDbError);
    FTable->SetFiltered(false);
    EXPECT_EQ(FTable->RecordCount(), 5);
}

TEST_P(DbCursor, FilterListsBooleansDatesAndJoinedKeywords)
{
    TDbTableDef def;
    def.TableName = "Sowings";
    def.Fields = {Field("Name", TDbFieldType::ftShortString, 20),
                  Field("Grp", TDbFieldType::ftInt32), Field("Done", TDbFieldType::ftBoolean),
                  Field("Sown", TDbFieldType::ftDate)};
    FDb->CreateTable(def);
    TDbTable table(FDb.get());
    table.SetTableName("Sowings");
    table.Open();
    const QVariantList rows[] = {{"Oats", 1, true, QDate(2024, 3, 1)},
                                 {"Peas", 2, false, QDate(2024, 2, 10)},
                                 {"Rye", 3, true, QVariant()}};
    for (const QVariantList& row : rows) {
        table.Append();
        for (int i = 0; i < row.size(); ++i)
            table.Fields(i).SetValue(row[i]);
        table.Post();
    }
    struct TCase
    {
        const char* Text;
        QStringList Names;
    };
    // In the third case NOT covers Done alone: applied to the whole condition it would let Rye
    // through too, whose Grp is 3. The fifth has a keyword directly after a digit. In the last, "=
    // NULL" selects records without a value, unlike in SQL, where that comparison is never true.
    const TCase cases[] = {{"Grp IN (1, 3,)", {"Oats", "Rye"}},
                           {"Done", {"Oats", "Rye"}},
                           {"NOT Done and Grp<3", {"Peas"}},
                           {"(Grp=1)or(Grp=2)", {"Oats", "Peas"}},
                           {"Grp=2orDone", {"Oats", "Peas", "Rye"}},
                           {"Sown >= '2024-03-01'", {"Oats"}},
                           {"Sown = NULL", {"Rye"}}};
    // Switched on before there is a filter text, so each SetFilter() in the loop takes effect at
    // once.
    table.SetFiltered(true);
    for (const TCase& c : cases) {
        table.SetFilter(c.Text);
        EXPECT_EQ(Walk(table), c.Names) << c.Text;
    }
    EXPECT_THROW(table.SetFilter("Grp"), EDbError) << "only a Boolean field stands alone";
    EXPECT_THROW(table.SetFilter("Grp IN ()"), EDbError);
}

TEST_P(DbCursor, DefaultsApplyToInsertedRowsOfCursorsAndStatements)
{
    TDbTableDef def;
    def.TableName = "Defaults";
    TDbFieldDef id = Field("GUID", TDbFieldType::ftGuid);
    id.Default.Kind = TDbDefaultKind::dkNewGuid;
    TDbFieldDef made = Field("Made", TDbFieldType::ftDateTime);
    made.Default.Kind = TDbDefaultKind::dkCurrentDateTime;
    TDbFieldDef count = Field("Count", TDbFieldType::ftInt32);
    count.Default = {TDbDefaultKind::dkConstant, 100, true, true};
    TDbFieldDef never = Field("Never", TDbFieldType::ftInt32);
    // The flags go by position. With those of Count the value is filled in on insert and again on
    // modify; with these Never stays null in both rows, although a constant is given.
    never.Default = {TDbDefaultKind::dkConstant, 1, false, false, true};
    def.Fields = {id, made, count, never, Field("Note", TDbFieldType::ftShortString, 10)};
    FDb->CreateTable(def);
    // This row does not pass through a cursor, so its defaults have to come from the database
    // itself. The loop below expects the same of it as of the row posted by the cursor.
    FDb->Execute("INSERT INTO \"Defaults\" (\"Note\") VALUES ('sql')");
    TDbTable t(FDb.get());
    t.SetTableName("Defaults");
    t.Open();
    t.Insert();
    t.FieldByName("Note").SetAsString("cursor");
    t.Post();
    for (t.First(); !t.Eof(); t.Next()) {
        EXPECT_FALSE(QUuid(t.FieldByName("GUID").AsString()).isNull());
        EXPECT_LT(qAbs(t.FieldByName("Made").AsDateTime().secsTo(QDateTime::currentDateTime())),
                  60);
        EXPECT_EQ(t.FieldByName("Count").AsInteger(), 100);
        EXPECT_TRUE(t.FieldByName("Never").IsNull());
    }
    t.First();
    t.Edit();
    t.FieldByName("Count").Clear();
    t.Post();
    EXPECT_EQ(t.FieldByName("Count").AsInteger(), 100); // also applied on modify
}

QV_ON_EACH_ENGINE(DbCursor);

} // namespace

namespace {

// Keyset paging over a key with nulls, mixed directions and a case-insensitive text must give
// the order the key defines, forwards and backwards, across many windows.
class DbKeyOrder : public DbEngineTest
{};

TEST_P(DbKeyOrder, PagingMatchesTheKeyOrderWithNullsAndMixedDirections)
{
    TDbTableDef def;
    def.TableName = "Mixed";
    def.Fields = {Field("ID", TDbFieldType::ftAutoInc), Field("A", TDbFieldType::ftInt32),
                  Field("B", TDbFieldType::ftShortString, 10)};
    // A ascends, B descends without regard to case, and duplicates are allowed.
    def.Indices = {Index("Key", TDbIndexDups::idAll, {{"A"}, {"B", true, true}})};
    FDb->CreateTable(def);
    TDbTable t(FDb.get());
    t.SetTableName("Mixed");
    t.Open();
    struct TRowData
    {
        int Id;
        QVariant A;
        QVariant B;
    };
    QList<TRowData> rows;
    const QStringList texts{"a", "B", "é", "É", "z", "Zz"};
    // Five numbers and six texts repeat every 30 rows, and "é" and "É" count as one key, so many
    // rows have equal keys and only their IDs order them. Nulls come every 11 rows in A and every
    // 13 in B; row 0 has both.
    for (int i = 0; i < 400; ++i) {
        const QVariant a = i % 11 == 0 ? QVariant() : QVariant((i * 7) % 5);
        const QVariant b =
            i % 13 == 0 ? QVariant() : QVariant(texts[(qsizetype(i) * 5) % texts.size()]);
        t.Insert();
        t.FieldByName("A").SetValue(a);
        t.FieldByName("B").SetValue(b);
        t.Post();
        rows << TRowData{t.FieldByName("ID").AsInteger(), a, b};
    }
    // The model of the key order: nulls of A first, then A ascending, then B descending with its
    // nulls last, then ID. The ID ascends even though B descends, and it makes the order total, so
    // exactly one sequence is right.
    std::stable_sort(rows.begin(), rows.end(), [](const TRowData& x, const TRowData& y) {
        if (x.A.isNull() != y.A.isNull())
            return x.A.isNull();
        if (!x.A.isNull() && x.A.toInt() != y.A.toInt())
            return x.A.toInt() < y.A.toInt();
        if (x.B.isNull() != y.B.isNull())
            return y.B.isNull(); // descending: nulls last
        if (!x.B.isNull()) {
            const int c = x.B.toString().compare(y.B.toString(), Qt::CaseInsensitive);
            if (c != 0)
                return c > 0;
        }
        return x.Id < y.Id;
    });
    QList<int> expected;
    for (const auto& r : rows)
        expected << r.Id;

    t.SetIndexName("Key");
    QList<int> forward;
    for (t.First(); !t.Eof(); t.Next())
        forward << t.FieldByName("ID").AsInteger();
    EXPECT_EQ(forward, expected);
    QList<int> backward;
    for (t.Last(); !t.Bof(); t.Prior())
        backward.prepend(t.FieldByName("ID").AsInteger());
    EXPECT_EQ(backward, expected);

    // In descending order "é" is the highest text, so this is the first row with A = 2: i = 16, ID
    // 17. The search ignores case and may stop at either form, hence the toLower() below. Prior()
    // then crosses into the rows with A = 1, whose last one has a null in B.
    t.FindNearest({2, "é"});
    const int at = expected.indexOf(t.FieldByName("ID").AsInteger());
    ASSERT_GE(at, 0);
    EXPECT_EQ(t.FieldByName("A").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("B").AsString().toLower(), "é");
    t.Prior();
    EXPECT_EQ(t.FieldByName("ID").AsInteger(), expected[at - 1]);
}

QV_ON_EACH_ENGINE(DbKeyOrder);

} // namespace
