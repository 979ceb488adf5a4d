/*
 * Checks a data source over a table cursor, together with a field link attached to it. Edits go
 * into the record in memory under a lock, reach the row with Post and are dropped by Cancel, while
 * the link's callbacks report each step. Display and edit texts come from the field's format.
 */
#include "ui/controls/MvFieldDataLink.h"

#include "ControlsTestSupport.h"

#include <QSignalSpy>

class DataSource : public BoundControlTest
{};

TEST_P(DataSource, EditPostAndCancelGoThroughTheCursorAndItsLock)
{
    TMvFieldDataLink link;
    QStringList events;
    link.OnDataChange = [&] { events << "data"; };
    link.OnEditingChange = [&] { events << (link.Editing() ? "editing" : "browsing"); };
    link.SetDataSource(Source.get());
    link.SetFieldName("Amount");
    // Attaching the link may already have called the handlers, so the list starts empty for the
    // edits below. The spy is created after attaching for the same reason.
    events.clear();
    QSignalSpy states(Source.get(), &TMvDataSource::StateChanged);

    // A second user cannot edit the record while the link's edit holds it.
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(TDbDataSetState::dsEdit, Source->State());
    auto other = Connect(100);
    TDbTable otherTable(other.get());
    otherTable.SetTableName("Costs");
    otherTable.Open();
    EXPECT_THROW(otherTable.Edit(), EDbLockError);

    Source->SetFieldValue("Amount", 99.0);
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));
    Source->Cancel();
    EXPECT_EQ(1234.5, link.Field().AsCurrency());

    link.Edit();
    link.OnUpdateData = [&] { Source->SetFieldValue("Amount", 77.25); };
    // Marks the link as changed, so that Post calls OnUpdateData first and the 77.25 gets into the
    // record before it is stored.
    link.Modified();
    Source->Post();
    EXPECT_EQ(77.25, StoredAmount("Fencing"));
    EXPECT_EQ(TDbDataSetState::dsBrowse, Source->State());
    // Edit, Cancel, Edit and Post make one change of state each. Setting a field value adds none.
    EXPECT_EQ(4, states.count());
    EXPECT_TRUE(events.contains("editing"));
    // The filter on "ing" keeps "editing" and "browsing" and leaves out "data".
    EXPECT_EQ("browsing", events.filter("ing").last());
    // The lock went with the post.
    otherTable.Refresh();
    EXPECT_NO_THROW(otherTable.Edit());
    otherTable.Cancel();
}

TEST_P(DataSource, RefusedPostKeepsTheRecordInEditMode)
{
    Source->Insert();
    Source->SetFieldValue("Amount", 5.0);
    EXPECT_THROW(Source->Post(), EDbError); // the description is required
    EXPECT_EQ(TDbDataSetState::dsInsert, Source->State());
    Source->Cancel();
    EXPECT_EQ(3, Table->RecordCount());

    Source->Edit();
    EXPECT_THROW(Source->SetFieldValue("Amount", 1e12), EDbError); // beyond exact money
    Source->Cancel();
    EXPECT_EQ(1234.5, StoredAmount("Fencing"));
}

TEST_P(DataSource, FieldsShowByTheirFormats)
{
    Source->Next(); // Seed, -12.5
    EXPECT_EQ("-$12.50", Source->DisplayText("Amount"));
    EXPECT_EQ("-12.5", Source->EditText("Amount"));
    Source->SetFieldFormat("Amount", {"#,##0.00;(#,##0.00)", "0.00"});
    EXPECT_EQ("(12.50)", Source->DisplayText("Amount"));
    EXPECT_EQ("-12.50", Source->EditText("Amount"));
    // The fixture gives Rate no value, and an empty field shows as empty text, not as 0.
    EXPECT_EQ("", Source->DisplayText("Rate"));
    EXPECT_EQ(Qt::AlignRight, Source->FieldAlignment("Amount"));
    EXPECT_EQ(Qt::AlignLeft, Source->FieldAlignment("Description"));

    Source->Delete();
    EXPECT_EQ(2, Table->RecordCount());
    // StoredAmount returns -999 when the query finds no row, so this means the record is gone.
    EXPECT_EQ(-999, StoredAmount("Seed"));
}

QV_ON_EACH_ENGINE(DataSource);
