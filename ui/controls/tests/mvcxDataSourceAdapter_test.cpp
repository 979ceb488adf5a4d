#include "database/memtable/MvMemTable.h"
#include "ui/controls/mvcxDataSourceAdapter.h"

#include "ControlsTestSupport.h"

#include <QSignalSpy>

namespace {

class DataSourceAdapter : public BoundControlTest
{
protected:
    // The descriptions the view shows, row by row.
    static QStringList Descriptions(const TmvcxDataSourceAdapter& aAdapter)
    {
        QStringList texts;
        const int item = aAdapter.ItemIndex(QStringLiteral("Description"));
        for (int row = 0; row < aAdapter.GetRecordCount(); ++row)
            texts << aAdapter.GetValue(row, item).toString();
        return texts;
    }
};

} // namespace

TEST_P(DataSourceAdapter, ATableIsShownInItsOrderAndEditedThroughItsLock)
{
    TmvcxDataSourceAdapter view(Source.get());
    QSignalSpy changes(&view, &TmvcxCustomDataSource::Changed);
    EXPECT_EQ(Descriptions(view), (QStringList{"Fencing", "Seed", "Fuel"}));
    const int amount = view.ItemIndex(QStringLiteral("Amount"));
    EXPECT_EQ(-12.5, view.GetValue(1, amount).toDouble());
    EXPECT_EQ(-1, view.ItemIndex(QStringLiteral("NoSuchField")));
    EXPECT_FALSE(view.GetValue(1, 99).isValid());

    view.SetValue(1, amount, 40.0);
    EXPECT_EQ(40.0, StoredAmount("Seed"));
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());
    EXPECT_GT(changes.count(), 0);

    // A record another user holds, and a value the field refuses, leave the stored row alone.
    TUnhandled unhandled;
    auto other = Connect(100);
    TDbTable otherTable(other.get());
    otherTable.SetTableName("Costs");
    otherTable.Open();
    otherTable.Edit(); // Fencing
    view.SetValue(0, amount, 1.0);
    view.SetValue(2, amount, 1e12);
    otherTable.Cancel();
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));
    EXPECT_EQ(0.0, StoredAmount("Fuel"));
    EXPECT_EQ(2, unhandled.Messages.size());
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());

    // A range of the data source is the view's too; a delete goes through the cursor.
    Table->SetIndexName(QString());
    Source->SetRange({2}, {3});
    EXPECT_EQ(Descriptions(view), (QStringList{"Seed", "Fuel"}));
    view.DeleteRecord(0);
    EXPECT_EQ(-999, StoredAmount("Seed"));
    EXPECT_EQ(Descriptions(view), (QStringList{"Fuel"}));
}

TEST(DataSourceAdapterInMemory, RowsInMemoryShowByTheirIndexAndFilterAndTakeEdits)
{
    TMvMemTable rows;
    rows.AddField("ID", TFieldType::ftAutoInc);
    rows.AddField("Paddock", TFieldType::ftString);
    rows.AddField("Area", TFieldType::ftFloat);
    rows.AddIndex("ByPaddock", "Paddock");
    rows.LoadRecord({1, "North", 12.5});
    rows.LoadRecord({2, "Creek", 4.0});
    rows.LoadRecord({3, "Hill", 30.0});
    rows.Open();
    rows.SetIndexName("ByPaddock");
    rows.SetFilter("Area > 5");
    rows.SetFiltered(true);
    TMvDataSource source;
    source.SetDataSet(&rows);
    TmvcxDataSourceAdapter view(&source);
    QSignalSpy changes(&view, &TmvcxCustomDataSource::Changed);

    const int paddock = view.ItemIndex("Paddock");
    const int area = view.ItemIndex("Area");
    ASSERT_EQ(2, view.GetRecordCount());
    EXPECT_EQ("Hill", view.GetValue(0, paddock).toString());
    EXPECT_EQ("North", view.GetValue(1, paddock).toString());

    view.SetValue(1, area, 2.0); // North drops out of the filter
    EXPECT_EQ(1, view.GetRecordCount());
    EXPECT_EQ(2.0, rows.Value(0, 2).toDouble());
    EXPECT_EQ(TUpdateStatus::usModified, rows.Status(0));
    // A handler of the field may post the record itself; the view still shows the change.
    rows.SetFieldOnChange("Area", [](TMvMemTable& aTable, const QString&) { aTable.Post(); });
    view.SetValue(0, area, 31.0);
    EXPECT_EQ(31.0, view.GetValue(0, area).toDouble());
    EXPECT_EQ(TDbDataSetState::dsBrowse, rows.State());
    rows.SetFieldOnChange("Area", {});
    view.AppendRecord(); // a new record has no area: the filter hides it
    EXPECT_EQ(4, rows.StoredCount());
    view.DeleteRecord(0);
    EXPECT_EQ(0, view.GetRecordCount());
    EXPECT_GT(changes.count(), 0);
}

QV_ON_EACH_ENGINE(DataSourceAdapter);
