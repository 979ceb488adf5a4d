#include "database/access/tests/DbAccessTestSupport.h"
#include "database/datasource/Qv.DataSource.Table.Base.h"
#include "database/datasource/tests/DataSourceTestSupport.h"

namespace {

class TItemsTable : public TMvTableInterfaced
{
public:
    using TMvTableInterfaced::HasTable;
    using TMvTableInterfaced::TMvTableInterfaced;
    QString Name() { return EnsureTable().FieldByName("Name").AsString(); }

protected:
    QString GetTableName() const override { return "Items"; }
    QString GetDefaultIndexName() const override { return "ByName"; }
};

// Accepts typed key values, as the wrappers that support them do.
class TTypedItemsTable : public TItemsTable
{
public:
    using TItemsTable::TItemsTable;
    using TMvTableInterfaced::SetRange;
    void SetRange(const TValueArray& aStart, const TValueArray& aEnd) override
    {
        QVariantList start, end;
        for (const auto& v : aStart)
            start << v.Value;
        for (const auto& v : aEnd)
            end << v.Value;
        TMvTableInterfaced::SetRange(start, end);
    }
};

using TProvider = TTestDatabaseProvider;

} // namespace

class TableBaseTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        fDb->CreateTable(ItemsDef());
        AddItem(*fDb, "Items", 1, "Cherry", 1, 0);
        AddItem(*fDb, "Items", 2, "apple", 2, 0);
        AddItem(*fDb, "Items", 3, "Banana", 1, 0);
    }
};
QV_ON_EACH_ENGINE(TableBaseTest);

TEST_P(TableBaseTest, ViewSettingsWaitForTheTable)
{
    TItemsTable table(fDb.get());
    EXPECT_EQ(table.IndexName(), "ByName");
    EXPECT_TRUE(table.Mutable());
    table.SetIndexName("Key1");
    table.SetFilter("Grp = 1");
    table.SetFiltered(true);
    table.CancelRange();
    EXPECT_FALSE(table.HasTable());
    EXPECT_EQ(table.GetFilter(), "Grp = 1");

    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_TRUE(table.HasTable());
    table.First();
    EXPECT_EQ(table.Name(), "Cherry");
    table.SetFilter("Grp = 2");
    EXPECT_EQ(table.GetFilter(), "Grp = 2");
    table.SetFiltered(false);
    EXPECT_FALSE(table.GetFiltered());
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_P(TableBaseTest, MovesSearchesAndBookmarks)
{
    auto provider = std::make_shared<TProvider>();
    provider->Db = fDb.get();
    TItemsTable table(provider);
    EXPECT_TRUE(table.IsDatabaseActive());
    table.First();
    EXPECT_EQ(table.Name(), "apple");
    table.SaveBookmark();
    ASSERT_TRUE(table.FindKey({"CHERRY"}));
    table.GoToBookmark();
    EXPECT_EQ(table.Name(), "apple");
    table.Next();
    table.Next();
    table.Next();
    EXPECT_TRUE(table.Eof());

    table.First();
    table.Edit();
    table.Post();
    table.SetIndexName("KEY2");
    table.SetRange(QVariantList{1}, QVariantList{1});
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_THROW(table.SetRange(TValueArray{TValue(1)}, TValueArray{TValue(1)}), EAbstractError);
    table.CancelRange();
    EXPECT_EQ(table.RecordCount(), 3);

    TTypedItemsTable typed(fDb.get());
    typed.SetIndexName("KEY2");
    typed.SetRange(TValueArray{TValue(2)}, TValueArray{TValue(2)});
    EXPECT_EQ(typed.RecordCount(), 1);
}

TEST_P(TableBaseTest, DatabaseActivity)
{
    TItemsTable none(nullptr);
    EXPECT_FALSE(none.IsDatabaseActive());
    EXPECT_FALSE(none.HasTable());

    auto provider = std::make_shared<TProvider>();
    TItemsTable viaProvider(provider);
    EXPECT_FALSE(viaProvider.IsDatabaseActive());
    provider->Db = fDb.get();
    EXPECT_TRUE(viaProvider.IsDatabaseActive());
    fDb->Close();
    EXPECT_FALSE(viaProvider.IsDatabaseActive());
}

TEST_P(TableBaseTest, OpenFailureLeavesTheTableClosed)
{
    fDb->DeleteTable("Items");
    TItemsTable table(fDb.get());
    EXPECT_THROW(table.First(), EDbMissingTable);
    EXPECT_TRUE(table.HasTable());
}
