/*
 * Drives the crop usage dialog through its own widgets and compares what the grid, the labels and
 * the totals show, on each database engine. SetUp stocks product 1 with two batches at different
 * prices, Usage() loads the usage model for activity 7, and Open() runs the dialog modally on that
 * model while a callback types and clicks in it. The model belongs to the test and outlives the
 * dialog, so one test can open several dialogs on it and see what the earlier ones left behind.
 * Whatever a test checks after Open() has to be copied out of the callback first, because the
 * dialog is gone by then.
 */
#include "inventory/forms/CropInventoryUsageH.h"
#include "inventory/forms/Inventory.Forms.Registration.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "platform/ioc/IocContainer.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QTableView>

namespace {

// The unit IDs go with the texts the tests expect: quantities in unit 1 end in "L", those in unit
// 2 in "kg".
constexpr int32_t Litre = 1;
constexpr int32_t Kilogram = 2;
// Column positions in the grid's model; a column moved there has to be moved here and in the
// literal indexes of the first test.
constexpr int ColBatch = 0;
constexpr int ColTaken = 7;

class CropInventoryUsageTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the lines below would still run.
        if (IsSkipped())
            return;
        for (const char* table : {"ProductFeedmix", "CropTypes"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        // Activity 7 is the one that Usage() loads and Open() passes to the dialog.
        Data().AddActivity(7, 10);
        // A costs 2 a unit and B costs 3, so a cost per unit shows how much came from which batch.
        Batch(1, 1, "A", 10, 2);
        Batch(3, 1, "B", 10, 3);
    }

    // Adds the batch together with a purchase of the same quantity, which is where its price comes
    // from. The counter gives each purchase of a test its own number, starting at 1.
    void Batch(int32_t aStorageID, int32_t aProductID, const QString& aBatch, double aQuantity,
               double aPrice)
    {
        Data().AddBatch(aStorageID, aProductID, aBatch, 0, aQuantity);
        Data().AddPurchase(++fPurchase, aProductID, aBatch, Day(1), aPrice,
                           {{aStorageID, aQuantity}});
    }

    // Flushes before loading, so batches have to be added before this is called.
    std::unique_ptr<TInventoryUsage> Usage()
    {
        Data().Flush();
        auto usage = TInventoryUsage::CreateUsageClass(iutCropActivity, false, fDb.get());
        usage->SetUsageCostIgnoreDetails(7, iutCropActivity);
        usage->LoadAll(7);
        return usage;
    }

    // Opens the dialog for the product on the model; aAct works in it and closes it.
    int Open(TInventoryUsage& aUsage, int32_t aProductID, double aRequired, int32_t aUnitID,
             const std::function<void(TfrmCropInventoryUsage&)>& aAct, bool aReadOnly = false)
    {
        TfrmCropInventoryUsage dialog;
        // The callback is set up first because ExecuteModal does not return until the dialog is
        // closed.
        WhenShown<TfrmCropInventoryUsage>(aAct);
        const int result = dialog.ExecuteModal(iutCropActivity, aProductID, Day(6).ToDateTime(),
                                               aReadOnly, aUnitID, aRequired, aUsage, 7);
        // Read after the dialog has closed, while the object still exists, and set on cancel as
        // well as on save.
        fTaken = dialog.GetTotalQtyTakenAppliedUnit();
        fCostPerUnit = dialog.GetTotalCostPerUnit();
        return result;
    }

    // The grid's row of the batch: batch number and quantity taken as the grid shows them.
    static QStringList Grid(TfrmCropInventoryUsage& aDialog)
    {
        QAbstractItemModel* model = Child<QTableView>(aDialog, "grdProdStorage")->model();
        QStringList rows;
        // A batch from which nothing is taken has an empty quantity, so its row reads "A " with
        // the trailing space.
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, ColBatch).data().toString() + " " +
                        model->index(row, ColTaken).data().toString();
        return rows;
    }

    // Types a quantity as the grid's editor would and returns whether the model accepted it. A
    // missing batch also gives false but records a failure, so a test that expects a refusal
    // cannot pass on a mistyped batch number.
    static bool Take(TfrmCropInventoryUsage& aDialog, const QString& aBatch, double aQuantity)
    {
        QAbstractItemModel* model = Child<QTableView>(aDialog, "grdProdStorage")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, ColBatch).data().toString() == aBatch)
                return model->setData(model->index(row, ColTaken), aQuantity, Qt::EditRole);
        ADD_FAILURE() << "no batch " << aBatch.toStdString();
        return false;
    }

    // click() does nothing on a disabled button, so a save that is not yet enabled would leave the
    // dialog open.
    static void Click(TfrmCropInventoryUsage& aDialog, const char* aButton)
    {
        Child<QPushButton>(aDialog, aButton)->click();
    }

    int fPurchase = 0;
    double fTaken = 0;
    double fCostPerUnit = 0;
};

} // namespace

TEST_P(CropInventoryUsageTest, TakingFromBatchesGivesTheQuantityAndItsCost)
{
    auto usage = Usage();
    QString still;
    // Starts as true so that the check after Open() fails if the callback never ran.
    bool savedBeforeTyping = true;
    EXPECT_EQ(Open(*usage, 1, 10, Litre,
                   [&](TfrmCropInventoryUsage& d) {
                       EXPECT_EQ(Grid(d), QStringList({"A ", "B "}));
                       QAbstractItemModel* model = Child<QTableView>(d, "grdProdStorage")->model();
                       EXPECT_EQ(model->index(0, 2).data(Qt::UserRole + 1), "symbol-ok");
                       EXPECT_EQ(model->index(0, 3).data(), "Shed");
                       EXPECT_EQ(model->index(1, 3).data(), "Barn");
                       EXPECT_EQ(model->index(0, 5).data(), "L");
                       savedBeforeTyping = Child<QPushButton>(d, "btnSave")->isEnabled();
                       EXPECT_TRUE(Take(d, "A", 6));
                       EXPECT_TRUE(Take(d, "B", 4));
                       WaitFor([&] { return Child<QPushButton>(d, "btnSave")->isEnabled(); });
                       still = Child<QLabel>(d, "lblStillRequired")->text();
                       Click(d, "btnSave");
                   }),
              mrOk);
    EXPECT_FALSE(savedBeforeTyping);
    EXPECT_EQ(still, "0 L");
    EXPECT_DOUBLE_EQ(fTaken, 10);
    // (12 + 12) / 10 = 2.4, which differs from the plain mean of the two prices, 2.5, so the
    // quantities must have been weighed in.
    EXPECT_DOUBLE_EQ(fCostPerUnit, (6 * 2 + 4 * 3) / 10.0);
}

TEST_P(CropInventoryUsageTest, TakingMoreThanRequiredShowsTheExcessInRedBold)
{
    auto usage = Usage();
    Open(*usage, 1, 10, Litre, [&](TfrmCropInventoryUsage& d) {
        auto* still = Child<QLabel>(d, "lblStillRequired");
        EXPECT_EQ(Child<QLabel>(d, "lblTotalRequired")->text(), "10 L");
        EXPECT_FALSE(still->font().bold());
        // 10 + 2 taken against 10 required leaves -2.
        Take(d, "A", 10);
        Take(d, "B", 2);
        WaitFor([&] { return still->text() == "-2 L"; });
        EXPECT_EQ(still->text(), "-2 L");
        EXPECT_TRUE(still->font().bold());
        EXPECT_EQ(still->palette().color(QPalette::WindowText), QColor(Qt::red));

        // The labels stand centred in the strip above the grid.
        const auto* strip = Child<QWidget>(d, "pnlTop");
        for (const char* name : {"lblTotalRequiredCaption", "lblTotalRequired",
                                 "lblStillRequiredCaption", "lblStillRequired"}) {
            const auto* label = Child<QLabel>(d, name);
            EXPECT_TRUE(label->alignment() & Qt::AlignVCenter) << name;
            // geometry() is in the parent's coordinates and rect() in the strip's own, so the
            // comparison needs the labels to be direct children of the strip. One pixel is allowed
            // because integer centres are rounded.
            EXPECT_LE(std::abs(label->geometry().center().y() - strip->rect().center().y()), 1)
                << name;
        }

        // Moved to a monitor of another scale and activated, the labels and the tabs show the
        // form's font; the excess stays bold.
        const QFont application = QApplication::font();
        // The font belongs to the whole application; the guard puts it back on every way out of
        // the callback, so later tests are not affected.
        const auto restore = qScopeGuard([&] { QApplication::setFont(application); });
        QFont larger = application;
        larger.setFamily(QStringLiteral("Serif"));
        larger.setPointSize(application.pointSize() + 5);
        QApplication::setFont(larger);
        d.HostMonitorDpiChanged(96, 144);
        QEvent activation(QEvent::WindowActivate);
        // sendEvent delivers the event before it returns, so the fonts can be compared straight
        // away.
        QApplication::sendEvent(&d, &activation);
        ASSERT_EQ(d.font().pointSize(), larger.pointSize());
        // The element type is spelled out because the list mixes QLabel and QWidget pointers, from
        // which none could be deduced.
        for (QWidget* shown : std::initializer_list<QWidget*>{
                 Child<QLabel>(d, "lblTotalRequiredCaption"), Child<QLabel>(d, "lblTotalRequired"),
                 Child<QLabel>(d, "lblStillRequiredCaption"), still,
                 Child<QWidget>(d, "tabProducts")}) {
            EXPECT_EQ(shown->font().pointSize(), d.font().pointSize())
                << shown->objectName().toStdString();
            EXPECT_EQ(shown->font().family(), d.font().family())
                << shown->objectName().toStdString();
        }
        EXPECT_TRUE(still->font().bold());
        Click(d, "btnCancel");
    });
}

TEST_P(CropInventoryUsageTest, CancelPutsTheAllocationBackAsItWas)
{
    auto usage = Usage();
    // Saves 3 from A first, so that the cancel below has an allocation to go back to that is not
    // simply empty.
    ASSERT_EQ(Open(*usage, 1, 10, Litre,
                   [&](TfrmCropInventoryUsage& d) {
                       Take(d, "A", 3);
                       Click(d, "btnSave");
                   }),
              mrOk);
    EXPECT_EQ(Open(*usage, 1, 10, Litre,
                   [&](TfrmCropInventoryUsage& d) {
                       Take(d, "A", 8);
                       Take(d, "B", 1);
                       Click(d, "btnCancel");
                   }),
              mrCancel);
    QStringList shown;
    // A third dialog on the same model shows what the cancelled one left: the saved 3, not the
    // typed 8, and nothing from B.
    Open(*usage, 1, 10, Litre, [&](TfrmCropInventoryUsage& d) {
        shown = Grid(d);
        Click(d, "btnCancel");
    });
    EXPECT_EQ(shown, QStringList({"A 3", "B "}));
}

TEST_P(CropInventoryUsageTest, AFeedMixHasATabPerConstituentEachKeepingItsQuantities)
{
    Data().AddProduct(10, QStringLiteral("Salt & Oats mix"), 70);
    Data().AddProduct(11, QStringLiteral("Barley"));
    Data().Flush();
    // The mix is defined per 1000 kg and holds 200 kg of barley, so the 500 kg asked for below
    // need 500 * 200 / 1000 = 100 kg of barley. The flush above comes first because this updates
    // the two new products.
    fDb->Execute("UPDATE \"Product\" SET \"FeedmixQty\" = ?, \"FeedmixMeasUnitID\" = ?, "
                 "\"PurchaseUnitID\" = ? WHERE \"ProductID\" IN (10, 11)",
                 {1000, Kilogram, Kilogram});
    fDb->Execute("INSERT INTO \"ProductFeedmix\" (\"ProductID\", \"ConstituentsID\", \"Qty\", "
                 "\"MeasUnitID\") VALUES (?, ?, ?, ?)",
                 {10, 11, 200, Kilogram});
    Batch(1, 10, "M", 800, 1);
    Batch(1, 11, "K", 300, 0.5);
    auto usage = Usage();
    QStringList tabs;
    QString barleyRequired;
    QStringList mixAfterSwitch;
    QStringList barleyAfterSwitch;
    EXPECT_EQ(Open(*usage, 10, 500, Kilogram,
                   [&](TfrmCropInventoryUsage& d) {
                       auto* bar = Child<QTabBar>(d, "tabProducts");
                       for (int i = 0; i < bar->count(); ++i)
                           tabs << bar->tabText(i);
                       Take(d, "M", 500);
                       // The grid shows the batches of the current tab only, so K can be found
                       // only after this switch.
                       bar->setCurrentIndex(1);
                       barleyRequired = Child<QLabel>(d, "lblTotalRequired")->text();
                       Take(d, "K", 100);
                       bar->setCurrentIndex(0);
                       mixAfterSwitch = Grid(d);
                       bar->setCurrentIndex(1);
                       barleyAfterSwitch = Grid(d);
                       Click(d, "btnSave");
                   }),
              mrOk);
    // The ampersand is shown, not taken for an accelerator.
    EXPECT_EQ(tabs, QStringList({"Salt && Oats mix", "Barley"}));
    EXPECT_EQ(barleyRequired, "100 kg");
    EXPECT_EQ(mixAfterSwitch, QStringList({"M 500"}));
    EXPECT_EQ(barleyAfterSwitch, QStringList({"K 100"}));
    // The total counts the 500 of the mix itself and leaves out the 100 of barley.
    EXPECT_DOUBLE_EQ(fTaken, 500);
}

TEST_P(CropInventoryUsageTest, ReadOnlyRefusesEditsAndKeepsSaveDisabled)
{
    auto usage = Usage();
    Open(
        *usage, 1, 10, Litre,
        [&](TfrmCropInventoryUsage& d) {
            EXPECT_FALSE(Take(d, "A", 3));
            EXPECT_EQ(Grid(d), QStringList({"A ", "B "}));
            EXPECT_FALSE(Child<QPushButton>(d, "btnSave")->isEnabled());
            Click(d, "btnCancel");
        },
        true);
}

TEST_P(CropInventoryUsageTest, RowsAddedInTheGridMayBeDeletedAndTheBatchesMayNot)
{
    auto usage = Usage();
    QStringList added;
    QStringList afterDeletes;
    std::size_t boxesForBatch = 0;
    // One answer for the single question expected, the one for the added row.
    fBoxes.Answers = {"btnYes"};
    Open(*usage, 1, 10, Litre, [&](TfrmCropInventoryUsage& d) {
        auto* grid = Child<QTableView>(d, "grdProdStorage");
        QAbstractItemModel* model = grid->model();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Two batches and the new row make three. Without the new row the steps below would act on
        // a batch, so the dialog is closed here instead.
        if (model->rowCount() != 3) {
            ADD_FAILURE() << "no row added";
            Click(d, "btnCancel");
            return;
        }
        // The new row is the current one; it takes a batch number, a batch's row keeps its own.
        const int own = grid->currentIndex().row();
        // Any row but the new one will do, wherever the new row was placed.
        const int batchRow = own == 0 ? 1 : 0;
        EXPECT_TRUE(model->setData(model->index(own, ColBatch), "Bought in", Qt::EditRole));
        EXPECT_FALSE(model->setData(model->index(batchRow, ColBatch), "Renamed", Qt::EditRole));
        added = Grid(d);
        // Sorted so that the check does not depend on where the grid puts the new row.
        added.sort();
        grid->setCurrentIndex(model->index(batchRow, ColTaken));
        QTest::keyClick(grid, Qt::Key_Delete);
        // Counted before the second delete, which does show a box; this proves that the batch was
        // refused without a question.
        boxesForBatch = fBoxes.Shown.size();
        grid->setCurrentIndex(model->index(own, ColTaken));
        QTest::keyClick(grid, Qt::Key_Delete);
        for (const QString& row : Grid(d))
            afterDeletes << row.section(u' ', 0, 0);
        Click(d, "btnCancel");
    });
    EXPECT_EQ(added, QStringList({"A ", "B ", "Bought in "}));
    EXPECT_EQ(boxesForBatch, 0U);
    ASSERT_EQ(fBoxes.Shown.size(), 1U);
    EXPECT_EQ(fBoxes.Last().Text, "Delete record?");
    EXPECT_EQ(afterDeletes, QStringList({"A", "B"}));
}

// Needs neither database nor fixture: it resolves the factory from a built container and checks
// the concrete type of the dialog it creates.
TEST(InventoryFormServices, TheUsageDialogIsRegisteredForTheCropForms)
{
    TContainer container;
    RegisterInventoryFormServices(container);
    container.Build();
    auto factory = container.Resolve<ICropInventoryUsageDialogFactory>();
    ASSERT_TRUE(factory);
    auto dialog = factory->Create(nullptr);
    EXPECT_NE(dynamic_cast<TfrmCropInventoryUsage*>(dialog.get()), nullptr);
}

// Supplies the engines as parameters; without an instantiation the TEST_P cases above would not
// run.
QV_ON_EACH_ENGINE(CropInventoryUsageTest);
