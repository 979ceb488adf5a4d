/*
 * Checks that references between tables are enforced as part of the change that touches them,
 * whether it comes from an SQL statement or from a table cursor. The fixture builds a Child table
 * that points at Parent and Kind, while those two declare what happens to Child when their own
 * rows change: Parent cascades, Kind blocks. The tests build on this in order, as a row must have
 * its targets before it can be inserted, and a Kind can go once no child uses it.
 */
#include "DbTestSupport.h"

namespace {

class DbReferences : public DbEngineTest
{
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked
        // before FDb is used.
        if (IsSkipped())
            return;
        // Made child first: the references take effect once both tables exist.
        TDbTableDef child;
        child.TableName = "Child";
        child.Fields = {Field("ParentID", TDbFieldType::ftInt32),
                        Field("Kind", TDbFieldType::ftShortString, 10)};
        child.Indices = {Index("ByParent", TDbIndexDups::idAll, {{"ParentID"}}),
                         Index("ByKind", TDbIndexDups::idAll, {{"Kind", false, true}})};
        child.References = {
            {"Parent", "ByID", {{"ParentID"}}, {{TDbReferenceAction::raTargetRequired}}},
            {"Kind", "ByCode", {{"Kind"}}, {{TDbReferenceAction::raTargetRequired, true}}}};
        FDb->CreateTable(child);

        TDbTableDef parent;
        parent.TableName = "Parent";
        parent.Fields = {Field("ID", TDbFieldType::ftInt32, 0, true)};
        parent.Indices = {Index("ByID", TDbIndexDups::idNone, {{"ID"}})};
        parent.References = {
            {"Child",
             "ByParent",
             {{"ID"}},
             {{TDbReferenceAction::raCascadeDelete}, {TDbReferenceAction::raCascadeModify}}}};
        FDb->CreateTable(parent);

        TDbTableDef kind;
        kind.TableName = "Kind";
        kind.Fields = {Field("Code", TDbFieldType::ftShortString, 10, true)};
        kind.Indices = {Index("ByCode", TDbIndexDups::idNone, {{"Code", false, true}})};
        kind.References = {
            {"Child",
             "ByKind",
             {{"Code"}},
             {{TDbReferenceAction::raBlockDelete}, {TDbReferenceAction::raBlockModify}}}};
        FDb->CreateTable(kind);
    }

    void Run(const QString& sql, const QVariantList& values = {}) { FDb->Execute(sql, values); }
    qint64 Count(const QString& table)
    {
        QSqlQuery q = FDb->Execute(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

TEST_P(DbReferences, ActionsRunInsideTheChange)
{
    // Refused for the missing parent 1 alone, as the kind is null here.
    EXPECT_THROW(Run("INSERT INTO \"Child\" (\"ParentID\") VALUES (1)"), EDbError);
    Run("INSERT INTO \"Parent\" (\"ID\") VALUES (1)");
    Run("INSERT INTO \"Kind\" (\"Code\") VALUES ('Émile')");
    Run("INSERT INTO \"Child\" (\"ParentID\", \"Kind\") VALUES (1, 'éMILE')"); // matched without
                                                                               // case
    Run("INSERT INTO \"Child\" (\"ParentID\") VALUES (1)"); // a null kind is skipped
    // Parent 1 exists, so the unknown kind is what refuses this row. Two children remain.
    EXPECT_THROW(Run("INSERT INTO \"Child\" (\"ParentID\", \"Kind\") VALUES (1, 'x')"), EDbError);

    // The cascade carries the new key into both children, so two rows now hold ParentID 2.
    Run("UPDATE \"Parent\" SET \"ID\" = 2");
    QSqlQuery q = FDb->Execute("SELECT count(*) FROM \"Child\" WHERE \"ParentID\" = 2");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);

    // The child with 'éMILE' still uses the kind, so deleting and renaming it are both refused and
    // its row stays.
    EXPECT_THROW(Run("DELETE FROM \"Kind\""), EDbError);
    EXPECT_THROW(Run("UPDATE \"Kind\" SET \"Code\" = 'Other'"), EDbError);
    EXPECT_EQ(Count("Kind"), 1);

    // Takes both children along, which also removes the last use of the kind and lets the delete
    // below succeed.
    Run("DELETE FROM \"Parent\"");
    EXPECT_EQ(Count("Child"), 0);
    Run("DELETE FROM \"Kind\""); // nothing depends on it any more
}

TEST_P(DbReferences, CursorChangesFailAsAWholeWhenAnActionFails)
{
    Run("INSERT INTO \"Parent\" (\"ID\") VALUES (1)");
    TDbTable t(FDb.get());
    t.SetTableName("Child");
    t.Open();
    t.Insert();
    t.FieldByName("ParentID").SetAsInteger(5);
    EXPECT_THROW(t.Post(), EDbError);
    // A refused Post leaves the cursor in insert state with its record, so correcting the one
    // field and posting again is enough. The final count of 1 shows that the refused attempt left
    // no row.
    EXPECT_EQ(t.State(), TDbDataSetState::dsInsert);
    t.FieldByName("ParentID").SetAsInteger(1);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
}

QV_DB_ENGINES(DbReferences);

} // namespace
