// The inventory cost check and repair window: what Test lists and counts, what Fix writes once
// the user agrees, the event table reloaded or kept, one product and batch at a time, and the
// unit-cost repair that writes everything or nothing.

#include "inventory/forms/CropInventoryCostUpdateH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Form() has to run first in each test: Output, FailLines, FailCount and Click all reach the
// window through fForm, which is null until then.
class InventoryCostUpdateTest : public InventoryFormsTest
{
protected:
    // B1 holds 20 at 3.00; activity 100 takes 4 of it, activity 102 takes 1 of the batch
    // without a number (bought at 5.00). An adjustment of the shed spills 1 of B1.
    void BuildFarm()
    {
        Data().AddBatch(1, 1, "B1");
        Data().AddBatch(1, 1, "");
        Data().AddPurchase(1, 1, "B1", Day(1), 3.00, {{1, 20}});
        Data().AddPurchase(2, 1, "", Day(1), 5.00, {{1, 10}});
        Data().AddActivity(100, 10, 0);
        Data().AddProductRow(100, 1, 4);
        Data().AddUsage(1, 100, Day(3), 1, 1, "B1", 4);
        Data().AddActivity(102, 10, 0);
        Data().AddProductRow(102, 1, 1);
        Data().AddUsage(1, 102, Day(3), 1, 1, "", 1);
        // The event falls on day 5, after the usages of day 3, and its quantity is signed: -1
        // takes one unit out of B1.
        Data().AddStorageEvent(301, Day(5), 1, 3, -1, 1, "B1", 0, 8);
        Data().Flush();
    }

    TfrmInventoryCostUpdate& Form()
    {
        fForm = std::make_unique<TfrmInventoryCostUpdate>(nullptr, nullptr, fDb.get());
        return *fForm;
    }

    QStringList Output() const
    {
        // Splitting keeps empty parts, so an empty box gives a list holding one empty string, not
        // an empty list. That is why a silent run is compared with QStringList{""}.
        return Child<QPlainTextEdit>(*fForm, "mmoOutput")->toPlainText().split(u'\n');
    }
    int FailLines() const { return int(Output().filter(QStringLiteral("*** FAIL")).size()); }
    QString FailCount() const { return Child<QLineEdit>(*fForm, "edtFailCount")->text(); }
    void Click(const char* aButton) { Child<QPushButton>(*fForm, aButton)->click(); }
    void Clear() { Click("btnClearOutput"); }

    // A snapshot of the stored costs of usages, batch history and storage events. Each query is
    // ordered, so two snapshots can be compared directly and are equal only when none of these
    // costs changed.
    QStringList Costs()
    {
        return Rows("SELECT \"ActivityHistoryID\", \"CostPerUnit\", \"ProductCost\" FROM "
                    "\"ProdH\" ORDER BY 1") +
               Rows("SELECT \"ActivityHistoryID\", \"CostPerUnit\" FROM \"StrBaH\" ORDER BY 1") +
               Rows("SELECT \"StorageHistoryID\", \"Cost\" FROM \"StrgH\" ORDER BY 1");
    }

    std::unique_ptr<TfrmInventoryCostUpdate> fForm;
};

TEST_P(InventoryCostUpdateTest, OpensWithEveryProductAndTheTableLoaded)
{
    BuildFarm();
    TfrmInventoryCostUpdate& form = Form();
    EXPECT_EQ(form.windowTitle(), "Inventory Costs Check / Update");
    auto* products = Child<QComboBox>(form, "cmbProduct");
    ASSERT_EQ(products->count(), 3);
    EXPECT_EQ(products->itemText(0), "All Products");
    EXPECT_EQ(products->itemText(1), "Glyphosate");
    EXPECT_EQ(form.ActiveProductID(), 0);
    EXPECT_TRUE(Child<QCheckBox>(form, "chkReloadOnTest")->isChecked());
    // No button has been clicked yet, so these two lines come from opening the window, which loads
    // the table by itself.
    EXPECT_EQ(Output(), (QStringList{"Loading inventory records for all products...", "... Done"}));
    EXPECT_GT(form.InventoryMemoryTable().RowCount(), 0u);
    Child<QLineEdit>(form, "edtBatchNumber")->setText(" \tB1 ");
    EXPECT_EQ(form.ActiveBatchNumber(), "B1");
}

TEST_P(InventoryCostUpdateTest, TestListsAndCountsWhatDiffers)
{
    BuildFarm();
    TfrmInventoryCostUpdate& form = Form();
    Clear();
    Click("btnCheck");
    const QStringList lines = Output();
    EXPECT_EQ(lines.first(), "Loading inventory records for all products...");
    EXPECT_TRUE(lines.contains("------------- STARTED -------------"));
    EXPECT_EQ(lines.last(), "------------- FINISHED -------------");
    // Nothing was written yet: every stored cost differs, batch quantities included, and each
    // failed line counts once.
    EXPECT_GT(FailLines(), 2);
    // Three counts must agree: the form's own counter, the FAIL lines in the output and the number
    // in the box.
    EXPECT_EQ(form.TestFailCount(), FailLines());
    EXPECT_EQ(FailCount(), QString::number(FailLines()));

    // Fix answered No changes nothing and says nothing.
    const QStringList before = Costs();
    Clear();
    fBoxes.Answers = {"btnNo"};
    Click("btnUpdate");
    EXPECT_EQ(fBoxes.Last().Text, "This will recalculate all product usage costs. It is strongly "
                                  "recommended to backup your data before doing this. Continue "
                                  "and recalculate product usage costs?");
    EXPECT_EQ(Output(), QStringList{""});
    EXPECT_EQ(Costs(), before);

    // Yes writes; the next test finds nothing to fail.
    fBoxes.Answers = {"btnYes"};
    Click("btnUpdate");
    EXPECT_NE(Costs(), before);
    Clear();
    // The reload box is still ticked from opening, so this check reads the costs Fix has just
    // written rather than the table loaded before it.
    Click("btnCheck");
    EXPECT_EQ(FailLines(), 0);
    EXPECT_EQ(FailCount(), "0");
}

TEST_P(InventoryCostUpdateTest, TestKeepsTheLoadedTableWhenNotReloading)
{
    TfrmInventoryCostUpdate& form = Form();
    // Loaded before the farm existed: without a reload the run sees no usages.
    BuildFarm();
    // With the box cleared the check works on the table loaded when the window opened, which is
    // still empty of the farm's usages.
    Child<QCheckBox>(form, "chkReloadOnTest")->setChecked(false);
    Clear();
    Click("btnCheck");
    EXPECT_FALSE(Output().contains("Loading inventory records for all products..."));
    EXPECT_TRUE(Output().contains(
        "A problem was encountered. Product usage costs could not be recalculated."));
    // Zero here does not mean that the costs agree: nothing could be compared, and only the
    // problem message tells the two apart.
    EXPECT_EQ(FailCount(), "0");

    // The same window picks up the farm once reloading is allowed again, so the table is not fixed
    // at opening.
    Child<QCheckBox>(form, "chkReloadOnTest")->setChecked(true);
    Clear();
    Click("btnCheck");
    EXPECT_FALSE(Output().contains(
        "A problem was encountered. Product usage costs could not be recalculated."));
}

TEST_P(InventoryCostUpdateTest, OneProductWithAnEmptyBatchBoxChecksTheUnnumberedBatch)
{
    BuildFarm();
    TfrmInventoryCostUpdate& form = Form();
    Choose(*Child<QComboBox>(form, "cmbProduct"), "Glyphosate");
    // With one product chosen, an empty box means the batch without a number, not every batch. So
    // activity 102, which used that batch, is listed, and activity 100, which used B1, is not.
    Child<QLineEdit>(form, "edtBatchNumber")->clear();
    Clear();
    Click("btnCheck");
    const QString text = Output().join(u'\n');
    EXPECT_TRUE(text.contains("Loading inventory records for product Glyphosate (1)..."));
    EXPECT_TRUE(text.contains("ActivityHistoryID: 102")) << text.toStdString();
    EXPECT_FALSE(text.contains("ActivityHistoryID: 100")) << text.toStdString();
}

TEST_P(InventoryCostUpdateTest, TheUnitCostRepairWritesEverythingOrNothing)
{
    BuildFarm();
    Form();
    Clear();
    // A failure part-way (the adjustment's cost cannot be written) leaves every cost as it was.
    const QStringList before = Costs();
    // PostgreSQL needs a function for the trigger to call, SQLite takes the refusal in the trigger
    // itself. Both raise the text 'refused', which the output is searched for below.
    if (Remote())
        fDb->ExecuteBatch("CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN RAISE "
                          "EXCEPTION 'refused'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER "
                          "\"Refuse\" BEFORE UPDATE ON \"StrgH\" FOR EACH ROW EXECUTE FUNCTION "
                          "\"RefuseRow\"()");
    else
        fDb->Execute("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"StrgH\" BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END");
    Click("btnUpdateV5");
    // The trigger guards StrgH alone, but the snapshot also covers ProdH and StrBaH, so a repair
    // that kept its usage costs after the event failed would show up here.
    EXPECT_EQ(Costs(), before);
    QStringList lines = Output();
    EXPECT_EQ(lines.first(), "V5 Update started...");
    // The closing line appears after a failure too, so it says nothing about success; the error
    // text in between does.
    EXPECT_EQ(lines.last(), "... V5 Update finished.");
    EXPECT_TRUE(lines.join(u'\n').contains("refused")) << lines.join(u'\n').toStdString();

    // PostgreSQL names a trigger together with its table, SQLite by its name alone.
    fDb->Execute(Remote() ? "DROP TRIGGER \"Refuse\" ON \"StrgH\"" : "DROP TRIGGER \"Refuse\"");
    Clear();
    Click("btnUpdateV5");
    lines = Output();
    EXPECT_TRUE(lines.contains("Usage:- Is Cropping: True, Usage ID: 100"));
    EXPECT_TRUE(lines.contains("Event:- StorageHistoryID: 301"));
    EXPECT_EQ(lines.last(), "... V5 Update finished.");
    // Each usage takes the unit cost of the batch it drew on: activity 100 used B1, bought at
    // 3.00, and activity 102 the unnumbered batch, bought at 5.00.
    EXPECT_EQ(Rows("SELECT \"ActivityHistoryID\", \"CostPerUnit\" FROM \"StrBaH\" ORDER BY 1"),
              (QStringList{"100|3", "102|5"}));
    // The event stores the cost of one unit of B1, so it stays positive although the quantity is
    // -1.
    EXPECT_EQ(Rows("SELECT \"Cost\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = 301"),
              QStringList{"3"});
}

QV_ON_EACH_ENGINE(InventoryCostUpdateTest);

} // namespace
