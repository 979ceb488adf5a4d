/*
 * Checks that a snapshot of a table, font, pen or brush puts the captured state back. The table
 * tests run on a database with two records that SetUp creates, once per engine, while the drawing
 * objects need no database. The tests change an object after taking its snapshot, let the snapshot
 * go out of scope or call Restore, and then read the object again.
 */
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/datasource/mvTableSnapshot.h"

#include <QStringList>

class TableSnapshotTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before the table is created.
        if (IsSkipped())
            return;
        fDb->CreateTable(ItemsDef());
        AddItem(*fDb, "Items", 1, "Cherry", 1, 0);
        AddItem(*fDb, "Items", 2, "apple", 2, 0);
    }
};
QV_ON_EACH_ENGINE(TableSnapshotTest);

TEST_P(TableSnapshotTest, ATableGetsItsIndexFilterAndHandlersBack)
{
    TMvTable table(fDb.get());
    table.SetTableName(QStringLiteral("Items"));
    table.Open();
    table.SetIndexName(QStringLiteral("Key1"));
    // The two records differ in Grp, so this filter shows one of them and the record count tells
    // whether the filter is back.
    table.SetFilter(QStringLiteral("Grp = 1"));
    table.SetFiltered(true);
    int posts = 0;
    table.SetBeforePost([&posts](TDbTable&) { ++posts; });
    {
        const ImtSnapshotPtr snapshot = TmtSnapShotFactory::Snapshot(table);
        table.SetIndexName(QStringLiteral("ByName"));
        table.SetFiltered(false);
        table.SetFilter(QString());
        table.SetBeforePost(nullptr);
        EXPECT_EQ(table.RecordCount(), 2);
    }
    EXPECT_EQ(table.IndexName(), QStringLiteral("Key1"));
    EXPECT_EQ(table.Filter(), QStringLiteral("Grp = 1"));
    EXPECT_TRUE(table.Filtered());
    EXPECT_EQ(table.RecordCount(), 1);
    ASSERT_TRUE(table.BeforePost());
    table.First();
    table.Edit();
    table.Post();
    EXPECT_EQ(posts, 1);

    // On field names (a blank index name) the field names come back; an explicit restore may
    // come first.
    table.SetIndexFieldNames(QStringLiteral("Grp;Name"));
    const ImtSnapshotPtr snapshot = TmtSnapShotFactory::Snapshot(table);
    table.SetIndexName(QStringLiteral("Key1"));
    // The explicit call is tested while the snapshot is still alive; its destructor runs later, at
    // the end of the test.
    snapshot->Restore();
    EXPECT_TRUE(table.IndexName().isEmpty());
    EXPECT_EQ(table.GetIndexFieldNames(), QStringLiteral("Grp;Name"));
}

TEST(PersistentSnapshotTest, FontBrushAndPenComeBackAndOtherTargetsAreRefused)
{
    QFont font(QStringLiteral("Sans"), 10);
    QPen pen(Qt::red, 2);
    QBrush brush(Qt::blue);
    {
        const ImtSnapshotPtr fontSnapshot = TmtSnapShotFactory::Snapshot(font);
        const ImtSnapshotPtr penSnapshot = TmtSnapShotFactory::Snapshot(pen);
        const ImtSnapshotPtr brushSnapshot = TmtSnapShotFactory::Snapshot(brush);
        font.setPointSize(22);
        pen.setWidth(7);
        brush.setColor(Qt::green);
    }
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_EQ(pen.width(), 2);
    EXPECT_EQ(brush.color(), QColor(Qt::blue));

    QStringList list;
    try {
        TmtSnapShotFactory::Snapshot(list);
        ADD_FAILURE() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("No Snapshot implemented for objects of type QStringList"));
    }
}
