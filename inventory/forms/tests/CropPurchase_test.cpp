/*
 * Enters and edits purchases through the crop purchase dialog and checks what reaches the
 * purchases, their allocations in PurchaseH and the stock held per storage and batch in StrBa. Add
 * and Edit both go through Run, which opens a fresh dialog, lets the test act in it and copies the
 * outcome into the fixture before the dialog is destroyed. Tests of a refused save compare the
 * whole dataset before and after, so that a partial write shows up. The last two tests open other
 * set-up dialogs from this one and first have to fill the process-wide service container.
 */
#include "core/options/QvOptionsRegModule.h"
#include "crops/forms/setup/CropProductSetupH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "database/access/MvDB.h"
#include "inventory/engine/CropInventoryWriteBack.h"
#include "inventory/forms/CropPurchaseH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <map>

namespace {

// The defaults make a purchase that can be saved as it stands: 10 bought and 10 allocated to the
// shed. A test that changes the quantity must change the allocations with it, or the dialog
// refuses the save.
struct TPurchaseEntry
{
    QString Product = QStringLiteral("Glyphosate");
    // Left blank, the batch is named by its delivery date.
    QString Batch;
    double Quantity = 10;
    double UnitPrice = 2;
    TDateTime Delivery = TDateTime::EncodeDate(2024, 3, 5);
    // Zero means no expiry date; Enter then leaves the picker alone.
    TDateTime Expiry = 0;
    // (storage name, quantity)
    std::vector<std::pair<QString, double>> Allocations = {{QStringLiteral("Shed"), 10}};
};

class CropPurchaseTest : public InventoryFormsTest
{
protected:
    // Types the purchase into the dialog as the user would.
    static void Enter(TFrmCropPurchase& aForm, const TPurchaseEntry& aEntry)
    {
        // The type goes first because the product box follows from it; a product chosen earlier
        // could be lost or not be on offer.
        Choose(*Child<QComboBox>(aForm, "cmbProdType"), QStringLiteral("Herbicide"));
        Choose(*Child<QComboBox>(aForm, "cmbProduct"), aEntry.Product);
        Child<QLineEdit>(aForm, "edtBatchNumber")->setText(aEntry.Batch);
        Child<QLineEdit>(aForm, "dbedtQuantity")->setText(QString::number(aEntry.Quantity));
        Child<TMvCurrencyEdit>(aForm, "dbedtUnitPrice")->SetValue(aEntry.UnitPrice);
        Child<TMvDateTimePicker>(aForm, "dtpDeliveryDate")->setDate(aEntry.Delivery.ToDate());
        if (aEntry.Expiry > 0)
            Child<TMvDateTimePicker>(aForm, "dtpExpiryDate")->setDate(aEntry.Expiry.ToDate());
        auto* grid = Child<QTableWidget>(aForm, "grdAllocations");
        for (const auto& [storage, quantity] : aEntry.Allocations) {
            Child<QPushButton>(aForm, "btnAddAllocation")->click();
            // A new allocation is expected at the end of the grid.
            const int row = grid->rowCount() - 1;
            // An empty name leaves the storage unchosen, which the test of the allocation messages
            // needs.
            if (!storage.isEmpty())
                Choose(*qobject_cast<QComboBox*>(grid->cellWidget(row, 0)), storage);
            grid->item(row, 1)->setText(QString::number(quantity));
        }
    }

    // Opens a dialog with aOpen, acts in it with aAct and answers the modal result. A refused save
    // ends as mrCancel with aStayedOpen set, which tells it from a dialog that closed on its own.
    int Run(const std::function<int(TFrmCropPurchase&)>& aOpen,
            const std::function<void(TFrmCropPurchase&)>& aAct, bool* aStayedOpen = nullptr)
    {
        TFrmCropPurchase form;
        // The form is given a pointer, so the list has to outlive it; the fixture's member does.
        form.SetAccessibleStorages(&fAccessible);
        const int result = SaveInDialog(form, aOpen, aAct, aStayedOpen);
        fCostsNeedUpdating = form.BatchCostsNeedUpdating();
        // The update date is read only when the form asks for recosting and is zero otherwise, so
        // no date from an earlier run remains.
        fUpdateFrom =
            form.BatchCostsNeedUpdating() ? form.BatchUpdateInfo().UpdateDate : TDateTime(0);
        fPurchaseID = form.PurchaseID();
        return result;
    }

    int Add(const TPurchaseEntry& aEntry, bool* aStayedOpen = nullptr)
    {
        return Run([](TFrmCropPurchase& f) { return f.ShowModalForAdd(); },
                   [&](TFrmCropPurchase& f) { Enter(f, aEntry); }, aStayedOpen);
    }

    // aAct changes only the fields under test; the others keep what the dialog loaded from the
    // stored purchase.
    int Edit(int32_t aPurchaseID, const std::function<void(TFrmCropPurchase&)>& aAct)
    {
        return Run([aPurchaseID](TFrmCropPurchase& f) { return f.ShowModalForEdit(aPurchaseID); },
                   aAct);
    }

    // A purchase of the batch as the user enters it, its quantity all allocated; answers its id.
    int32_t Bought(const QString& aBatch, std::vector<std::pair<QString, double>> aAllocations)
    {
        TPurchaseEntry entry;
        entry.Batch = aBatch;
        // The quantity is summed from the allocations, so the check that everything is allocated
        // passes: 50 and 30 make a purchase of 80.
        entry.Quantity = 0;
        for (const auto& allocation : aAllocations)
            entry.Quantity += allocation.second;
        entry.Allocations = std::move(aAllocations);
        // An ASSERT can't be used in a function that returns a value, so after a failed save the
        // test runs on with whatever id the form gave.
        EXPECT_EQ(Add(entry), mrOk);
        return fPurchaseID;
    }

    // Each row reads storage|batch|quantity, with the shed as storage 1 and the barn as 3:
    // "1|B-12|7" is 7 of B-12 in the shed.
    QStringList Batches()
    {
        return Rows("SELECT \"StorageID\", \"BatchNumber\", \"Quantity\" FROM \"StrBa\" "
                    "ORDER BY \"StorageID\", \"BatchNumber\"");
    }

    bool fCostsNeedUpdating = false;
    TDateTime fUpdateFrom;
    // Every Run overwrites these results, so a test that needs the id again copies it before the
    // next one.
    int32_t fPurchaseID = 0;
};

} // namespace

TEST_P(CropPurchaseTest, LeavingAPriceWorksOutTheOther)
{
    TFrmCropPurchase form;
    form.show();
    // The prices are worked out when an edit loses the focus, and focus events arrive only in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    auto* quantity = Child<QLineEdit>(form, "dbedtQuantity");
    auto* unitPrice = Child<TMvCurrencyEdit>(form, "dbedtUnitPrice");
    auto* totalPrice = Child<TMvCurrencyEdit>(form, "dbedtTotalPrice");
    // Taking the focus is what leaves the previous edit. Selecting everything first makes the
    // typed text replace the old value instead of adding to it.
    const auto type = [](QWidget* aEdit, const QString& aText) {
        aEdit->setFocus();
        QTest::keyClick(aEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(aEdit, aText);
    };
    type(quantity, "10");
    type(unitPrice, "2.5");
    // The quantity is typed again just to leave the unit price; 10 x 2.5 gives the 25.
    type(quantity, "10");
    EXPECT_DOUBLE_EQ(totalPrice->Value(), 25);
    type(quantity, "3");
    type(totalPrice, "10");
    quantity->setFocus();
    // 10 / 3 rounded to four decimals. The total was typed last, so it is the unit price that
    // gives way.
    EXPECT_DOUBLE_EQ(unitPrice->Value(), 3.3333);
}

TEST_P(CropPurchaseTest, OnlyFeedPurchasesCarryACVD)
{
    TFrmCropPurchase form;
    auto* cvd = Child<QWidget>(form, "pnlCVD");
    auto* type = Child<QComboBox>(form, "cmbProdType");
    Choose(*type, "Feed");
    // The form is never shown, so isVisible() would be false for every child; isHidden() tells
    // only whether the panel itself was hidden.
    EXPECT_FALSE(cvd->isHidden());
    Choose(*type, "Herbicide");
    EXPECT_TRUE(cvd->isHidden());
    EXPECT_TRUE(Child<QComboBox>(form, "cmbProduct")->isEnabled());
    // Choosing the type is enough to bring up a product and its unit.
    EXPECT_EQ(Child<QComboBox>(form, "cmbProduct")->currentText(), "Glyphosate");
    EXPECT_EQ(Child<QComboBox>(form, "cmbUnit")->currentText(), "L");
}

using TScaledPurchase = TScaledDialog<TFrmCropPurchase>;

// The allocation buttons show their images at the monitor's scale, also after a move to a
// monitor of another scale.
TEST_P(CropPurchaseTest, TheAllocationButtonsShowTheirImagesAtTheMonitorsScale)
{
    TScaledPurchase form;
    form.show();
    const auto width = [&](const char* aButton) {
        const QList<QSize> sizes = Child<QPushButton>(form, aButton)->icon().availableSizes();
        // An icon without images gives 0, which fails the comparison instead of reading from an
        // empty list.
        return sizes.isEmpty() ? 0 : sizes.first().width();
    };
    EXPECT_EQ(width("btnAddAllocation"), 16);
    EXPECT_EQ(width("btnDeleteAllocation"), 16);
    // 192 dots per inch is twice the usual 96, so the 16 pixel images become 32.
    form.MoveToMonitor(192);
    EXPECT_EQ(width("btnAddAllocation"), 32);
    EXPECT_EQ(width("btnDeleteAllocation"), 32);
}

TEST_P(CropPurchaseTest, AllocationsMustAddUpToThePurchaseAndNameTheirStorages)
{
    // Against the 10 bought, the first case allocates 9 and the second 11. The third adds up to
    // 10, so only the missing storage name can stop it.
    const struct
    {
        std::vector<std::pair<QString, double>> Allocations;
        const char* Message;
    } cases[] = {
        {{{"Shed", 6}, {"Barn", 3}}, "Please allocate all items to Storage locations"},
        {{{"Shed", 6}, {"Barn", 5}}, "Total allocation cannot exceed quantity purchased"},
        {{{"Shed", 6}, {"", 4}}, "Please specify the name of the Storage/s"},
    };
    const QStringList before = Dataset();
    for (const auto& c : cases) {
        TPurchaseEntry entry;
        entry.Allocations = c.Allocations;
        bool stayedOpen = false;
        EXPECT_EQ(Add(entry, &stayedOpen), mrCancel) << c.Message;
        EXPECT_TRUE(stayedOpen);
        ASSERT_FALSE(fBoxes.Shown.empty());
        EXPECT_EQ(fBoxes.Last().Text, QString::fromLatin1(c.Message));
    }
    // Checked after all three cases, so none of the refused saves may have left a row behind.
    EXPECT_EQ(Dataset(), before);
}

TEST_P(CropPurchaseTest, ANewPurchaseWritesItsAllocationsIntoTheBatches)
{
    TPurchaseEntry entry;
    entry.Allocations = {{"Shed", 6}, {"Barn", 4}};
    entry.UnitPrice = 2.5;
    EXPECT_EQ(Add(entry), mrOk);
    // A blank batch number is the delivery date.
    const QString march5 = InventoryShortDate(TDateTime::EncodeDate(2024, 3, 5));
    EXPECT_EQ(Column("SELECT \"BatchNumber\" FROM \"Purchases\""), march5);
    // 10 x 2.5, worked out although only the unit price was entered.
    EXPECT_EQ(Column("SELECT \"TotalPrice\" FROM \"Purchases\"").toDouble(), 25);
    // No supplier was chosen, which is stored as -1.
    EXPECT_EQ(Column("SELECT \"SupplierID\" FROM \"Purchases\""), "-1");
    EXPECT_EQ(Rows("SELECT \"StorageID\", \"Quantity\" FROM \"PurchaseH\" ORDER BY 1"),
              QStringList({"1|6", "3|4"}));
    EXPECT_EQ(Batches(), QStringList({"1|" + march5 + "|6", "3|" + march5 + "|4"}));
    // A batch nobody has drawn on yet has no costs to work out again.
    EXPECT_FALSE(fCostsNeedUpdating);

    // A second purchase of the batch adds to it.
    entry.Batch = march5;
    entry.Allocations = {{"Shed", 10}};
    EXPECT_EQ(Add(entry), mrOk);
    // The shed goes from 6 to 6 + 10 = 16 and the barn, not named in the second purchase, keeps
    // its 4.
    EXPECT_EQ(Batches(), QStringList({"1|" + march5 + "|16", "3|" + march5 + "|4"}));
    // At least one refresh for each of the two saves.
    EXPECT_GE(fForm->Refreshes, 2);
}

TEST_P(CropPurchaseTest, ReDatingAPurchaseRenamesABatchNamedByItsDate)
{
    TPurchaseEntry entry;
    entry.Allocations = {{"Shed", 10}};
    ASSERT_EQ(Add(entry), mrOk);
    const int32_t id = fPurchaseID;
    // What the shed holds now (after a usage) stays with the batch under its new number.
    fDb->Execute("UPDATE \"StrBa\" SET \"Quantity\" = 7");
    const QString march7 = InventoryShortDate(TDateTime::EncodeDate(2024, 3, 7));
    EXPECT_EQ(Edit(id,
                   [](TFrmCropPurchase& f) {
                       Child<TMvDateTimePicker>(f, "dtpDeliveryDate")->setDate(QDate(2024, 3, 7));
                   }),
              mrOk);
    EXPECT_EQ(Column("SELECT \"BatchNumber\" FROM \"Purchases\""), march7);
    // 7 and not the 10 bought: the rename carries over what is held and does not work it out from
    // the purchase.
    EXPECT_EQ(Batches(), QStringList({"1|" + march7 + "|7"}));

    // A typed batch number stays when the date moves.
    EXPECT_EQ(
        Edit(id,
             [](TFrmCropPurchase& f) { Child<QLineEdit>(f, "edtBatchNumber")->setText("B-12"); }),
        mrOk);
    EXPECT_EQ(Edit(id,
                   [](TFrmCropPurchase& f) {
                       Child<TMvDateTimePicker>(f, "dtpDeliveryDate")->setDate(QDate(2024, 3, 9));
                   }),
              mrOk);
    // B-12 is no longer the text of the delivery date, so a new date has nothing to rename.
    EXPECT_EQ(Column("SELECT \"BatchNumber\" FROM \"Purchases\""), "B-12");
    EXPECT_EQ(Batches(), QStringList({"1|B-12|7"}));
}

// A purchase kept in two storages shows both when edited, and the edit's batch number and
// manufacture date reach both.
TEST_P(CropPurchaseTest, AnEditShowsAndSavesEveryStorageOfThePurchase)
{
    TPurchaseEntry entry;
    entry.Batch = "B-1";
    entry.Allocations = {{"Shed", 6}, {"Barn", 4}};
    ASSERT_EQ(Add(entry), mrOk);
    // Filled while the dialog is open, as its grid is gone once Edit returns.
    QStringList shown;
    EXPECT_EQ(
        Edit(fPurchaseID,
             [&](TFrmCropPurchase& f) {
                 auto* grid = Child<QTableWidget>(f, "grdAllocations");
                 for (int row = 0; row < grid->rowCount(); ++row)
                     shown << qobject_cast<QComboBox*>(grid->cellWidget(row, 0))->currentText() +
                                  "|" + grid->item(row, 1)->text();
                 Child<QLineEdit>(f, "edtBatchNumber")->setText("B-2");
                 Child<TMvDateTimePicker>(f, "dtpManufactureDate")->setDate(QDate(2024, 2, 1));
             }),
        mrOk);
    EXPECT_EQ(shown, QStringList({"Shed|6", "Barn|4"}));
    EXPECT_EQ(Batches(), QStringList({"1|B-2|6", "3|B-2|4"}));
    // The date was entered once, so each storage's batch row must have received it.
    for (const char* storage : {"1", "3"})
        EXPECT_EQ(Column(QStringLiteral("SELECT \"ManufactureDate\" FROM \"StrBa\" WHERE "
                                        "\"StorageID\" = %1")
                             .arg(QLatin1String(storage)))
                      .left(10),
                  "2024-02-01")
            << storage;
}

// 100 bought, 40 used: renamed onto a batch of 50, the batch holds 110 with the usage under it.
TEST_P(CropPurchaseTest, RenamingABatchOntoAnotherAddsWhatItHeld)
{
    const int32_t id = Bought("OLD", {{"Shed", 100}});
    Bought("NEW", {{"Shed", 50}});
    Data().AddUsage(1, 900, TDateTime::EncodeDate(2024, 4, 1), 1, 1, "OLD", 40);
    // The usage has to be in the database before the dialog opens, because the rename must find it
    // there.
    Data().Flush();
    // The shed's stock after the usage, 100 less 40, is set by hand.
    fDb->Execute("UPDATE \"StrBa\" SET \"Quantity\" = 60 WHERE \"BatchNumber\" = 'OLD'");
    EXPECT_EQ(
        Edit(id,
             [](TFrmCropPurchase& f) { Child<QLineEdit>(f, "edtBatchNumber")->setText("NEW"); }),
        mrOk);
    // 60 + 50, what the two batches held. Adding up the quantities bought would give 150.
    EXPECT_EQ(Batches(), QStringList({"1|NEW|110"}));
    // The usage must move to the new number too, or it would point to a batch that no longer
    // exists.
    EXPECT_EQ(Column("SELECT \"BatchNumber\" FROM \"StrBaH\""), "NEW");
}

// OLD: 100 into the shed, 20 of it moved on to the barn; NEW: 50 into the shed and 30 into the
// barn. Renamed NEW, each storage holds NEW once: the shed 80 + 50, the barn 20 + 30.
TEST_P(CropPurchaseTest, RenamingABatchOntoAnotherMergesItInEveryStorage)
{
    const int32_t id = Bought("OLD", {{"Shed", 100}});
    Bought("NEW", {{"Shed", 50}, {"Barn", 30}});
    Data().AddTransfer(31, 32, TDateTime::EncodeDate(2024, 4, 1), 1, 3, 1, "OLD", 20);
    // The barn's share of OLD gets its batch row here, and the shed's is lowered to 100 - 20 = 80
    // below.
    Data().AddBatch(3, 1, "OLD", 0, 20);
    Data().Flush();
    fDb->Execute("UPDATE \"StrBa\" SET \"Quantity\" = 80 WHERE \"BatchNumber\" = 'OLD' AND "
                 "\"StorageID\" = 1");
    EXPECT_EQ(
        Edit(id,
             [](TFrmCropPurchase& f) { Child<QLineEdit>(f, "edtBatchNumber")->setText("NEW"); }),
        mrOk);
    EXPECT_EQ(Batches(), QStringList({"1|NEW|130", "3|NEW|50"}));

    // The costing sees every event once.
    TCropInventory inventory(fDb.get());
    inventory.LoadInternalTable_AllRecords();
    // One purchase row for OLD, two for NEW and the two sides of the transfer. A batch left twice
    // in a storage could make an event appear twice.
    EXPECT_EQ(inventory.InventoryTable().RowCount(), 5u);
    std::map<int32_t, double> held;
    for (const TInventoryEvent& row : inventory.InventoryTable().Rows())
        held[row.StorageID] += row.Quantity;
    // Summed from the events, the shed has 100 + 50 - 20 = 130 and the barn 30 + 20 = 50, the same
    // as the batch rows above.
    EXPECT_EQ(held, (std::map<int32_t, double>{{1, 130}, {3, 50}}));
    const auto barn = inventory.GetInventoryBatch(3, 1, "NEW", 0);
    // Stops before the batch is dereferenced if it can't be found under its new number.
    ASSERT_TRUE(barn);
    EXPECT_EQ(barn->Quantity(), 50);
}

// Two purchases of B1 into the shed, the first without an expiry date and the second until
// 1 December: given that date, the first's 10 join the second's 5 in one batch.
TEST_P(CropPurchaseTest, GivingABatchTheExpiryDateItsOtherPurchaseHasKeepsOneBatch)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    ASSERT_EQ(Add(entry), mrOk);
    const int32_t id = fPurchaseID;
    entry.Quantity = 5;
    entry.Allocations = {{"Shed", 5}};
    entry.Expiry = Day(12, 1);
    ASSERT_EQ(Add(entry), mrOk);
    // The expiry date is part of what tells batches apart, so the same number in the same storage
    // still makes two rows, of 10 and of 5.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrBa\""), "2");
    EXPECT_EQ(Edit(id,
                   [](TFrmCropPurchase& f) {
                       Child<TMvDateTimePicker>(f, "dtpExpiryDate")->setDate(QDate(2024, 12, 1));
                   }),
              mrOk);
    // 10 + 5 in a single row. Changing the date alone would leave two rows for the same storage,
    // number and expiry.
    EXPECT_EQ(Batches(), QStringList({"1|B1|15"}));
}

TEST_P(CropPurchaseTest, APriceEditAsksForRecostingOnlyWhenTheTotalChanged)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    ASSERT_EQ(Add(entry), mrOk);
    const int32_t id = fPurchaseID;
    // With 2 of the batch used, there is a usage whose cost depends on the purchase price.
    Data().AddUsage(1, 900, TDateTime::EncodeDate(2024, 4, 1), 1, 1, "B1", 2);
    Data().Flush();
    const auto price = [this, id](double aPrice) {
        return Edit(id, [aPrice](TFrmCropPurchase& f) {
            Child<TMvCurrencyEdit>(f, "dbedtUnitPrice")->SetValue(aPrice);
        });
    };
    EXPECT_EQ(price(3), mrOk);
    EXPECT_TRUE(fCostsNeedUpdating);
    // Recosting starts from the delivery date, the first day on which the changed price can
    // matter.
    EXPECT_EQ(fUpdateFrom, TDateTime::EncodeDate(2024, 3, 5));
    EXPECT_EQ(Column("SELECT \"TotalPrice\" FROM \"Purchases\"").toDouble(), 30);
    // 10 x 3.00001 is 30.0001, too close to the stored 30 to count as a new total.
    EXPECT_EQ(price(3.00001), mrOk);
    EXPECT_FALSE(fCostsNeedUpdating);
}

TEST_P(CropPurchaseTest, AnExpiryBeforeTheDeliveryIsAskedAbout)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    // Four days before the default delivery on 5 March.
    entry.Expiry = TDateTime::EncodeDate(2024, 3, 1);
    const QStringList before = Dataset();
    // Names the button to be pressed in the question. Cancel returns to the purchase without
    // saving, and OK further down lets the same entry through.
    fBoxes.Answers = {"btnCancel"};
    bool stayedOpen = false;
    EXPECT_EQ(Add(entry, &stayedOpen), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fBoxes.Last().Text, "Are you sure the Expiry Date is before the Delivery Date?");
    EXPECT_EQ(Dataset(), before);
    fBoxes.Answers = {"btnOK"};
    EXPECT_EQ(Add(entry), mrOk);
    EXPECT_EQ(Batches(), QStringList({"1|B1|10"}));
}

TEST_P(CropPurchaseTest, ABatchWithAnotherExpiryOrGoneBadIsRefused)
{
    // The batch already in store expires on 1 December, while the entry below gives 1 November for
    // the same number.
    Data().AddPurchase(50, 1, "B1", Day(2, 1), 2, {{1, 5}}, Day(12, 1));
    Data().AddBatch(1, 1, "B1", Day(12, 1), 5);
    Data().AddBatch(1, 1, "B2", Day(3, 1), 1, 2);
    Data().Flush();
    TPurchaseEntry entry;
    entry.Batch = "B1";
    entry.Expiry = Day(11, 1);
    EXPECT_EQ(Add(entry), mrCancel);
    ASSERT_FALSE(fBoxes.Shown.empty());
    EXPECT_TRUE(fBoxes.Last().Text.startsWith(
        "There is a purchase of the same batch of this product but with a different expiry"));
    entry.Batch = "B2";
    entry.Expiry = Day(3, 1);
    // The default delivery on 5 March would fall after this expiry and bring up the question about
    // the dates instead of the refusal expected here.
    entry.Delivery = Day(2, 1);
    EXPECT_EQ(Add(entry), mrCancel);
    EXPECT_TRUE(fBoxes.Last().Text.startsWith("Some of this product batch has been marked"));
}

TEST_P(CropPurchaseTest, AnExpiryDateChangesTheBatchesUnlessPartWasExpiredByHand)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    ASSERT_EQ(Add(entry), mrOk);
    const int32_t id = fPurchaseID;
    // 4 of the batch were expired by hand. A date for the whole batch would conflict with that, so
    // the edit is refused.
    Data().AddStorageEvent(300, Day(4, 1), 1, 3, -4, 1, "B1", 0, iatExpired);
    Data().Flush();
    const auto setExpiry = [](TFrmCropPurchase& f) {
        Child<TMvDateTimePicker>(f, "dtpExpiryDate")->setDate(QDate(2024, 12, 1));
    };
    const QStringList before = Dataset();
    EXPECT_EQ(Edit(id, setExpiry), mrCancel);
    EXPECT_EQ(fBoxes.Last().Text,
              "An expiry date cannot be added where part of the batch has been expired manually.");
    EXPECT_EQ(Dataset(), before);

    // With that event gone the same edit succeeds, which shows that nothing else was holding it
    // back.
    fDb->Execute("DELETE FROM \"StrgH\"");
    EXPECT_EQ(Edit(id, setExpiry), mrOk);
    EXPECT_EQ(Column("SELECT \"ExpiryDate\" FROM \"Purchases\"").left(10), "2024-12-01");
    EXPECT_EQ(Column("SELECT \"ExpiryDate\" FROM \"StrBa\"").left(10), "2024-12-01");
    // The batch row is changed in place: still one row, still holding 10.
    EXPECT_EQ(Batches(), QStringList({"1|B1|10"}));
}

TEST_P(CropPurchaseTest, EditingAPurchaseWhoseBatchIsGoneWritesNothing)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    ASSERT_EQ(Add(entry), mrOk);
    const int32_t id = fPurchaseID;
    // The purchase itself stays, so the dialog opens as usual and finds the batch missing only
    // when it saves.
    fDb->Execute("DELETE FROM \"StrBa\"");
    const QStringList before = Dataset();
    bool stayedOpen = false;
    // Run is called directly because Edit does not pass on whether the dialog stayed open.
    EXPECT_EQ(
        Run([id](TFrmCropPurchase& f) { return f.ShowModalForEdit(id); },
            [](TFrmCropPurchase& f) { Child<TMvCurrencyEdit>(f, "dbedtUnitPrice")->SetValue(7); },
            &stayedOpen),
        mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fBoxes.Last().Text, "Batch not found");
    EXPECT_EQ(Dataset(), before);
}

TEST_P(CropPurchaseTest, AFailedSaveWritesNothingAndKeepsTheDialogOpen)
{
    TPurchaseEntry entry;
    entry.Batch = "B1";
    entry.Allocations = {{"Shed", 6}, {"Barn", 4}};
    // The shed already holds 2 of B1, so its part of the save is an update, while the barn needs
    // an insert. That order puts the failure after a write that has succeeded.
    Data().AddBatch(1, 1, "B1", 0, 2);
    Data().Flush();
    const QStringList before = Dataset();
    // The shed's batch is updated, then the barn's new batch is refused.
    RefuseInserts("StrBa");
    bool stayedOpen = false;
    EXPECT_EQ(Add(entry, &stayedOpen), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(fBoxes.Last().Text.contains("refused")) << fBoxes.Last().Text.toStdString();
    // The shed must be back at 2, which takes a single transaction around both writes.
    EXPECT_EQ(Dataset(), before);
    AllowInserts("StrBa");
    EXPECT_EQ(Add(entry), mrOk);
    // 2 + 6 in the shed. Had the failed save left its update behind, it would be 14.
    EXPECT_EQ(Batches(), QStringList({"1|B1|8", "3|B1|4"}));
}

TEST_P(CropPurchaseTest, EditingAPurchaseThatIsGoneSaysSoAndAnswersOK)
{
    TFrmCropPurchase form;
    // Called without anything arranged to close the dialog, since it must answer before it opens.
    // mrOk goes with the message, which promises a refreshed grid.
    EXPECT_EQ(form.ShowModalForEdit(77), mrOk);
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(fBoxes.Shown.size(), 1U);
    EXPECT_EQ(fBoxes.Last().Text,
              "This record has been deleted by another user. Click OK to refresh the grid.");
}

TEST_P(CropPurchaseTest, TheSupplierButtonOpensTheCardFileBelowTheBoxAndOffersItsNewEntries)
{
    for (const char* table :
         {"Accper", "ClientAd", "ClientCo", "ClientPa", "ClientPh", "Accounts", "Accsub"})
        fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    // Every table the card file opens is made above: the template is never copied from.
    SetDataAccessTemplateDir(QvTest::TempPath(QStringLiteral("template")));
    // The container is shared by the whole process, so it is emptied before the registrations and
    // again on the way out.
    ResetGlobalContainer();
    // The guard also runs when an ASSERT or an exception ends the test early, so later tests don't
    // inherit the template folder or the services.
    const auto restore = qScopeGuard([] {
        SetDataAccessTemplateDir(QString());
        ResetGlobalContainer();
    });
    // The card file keeps its placement in the options.
    TQvOptionsRegModule().Load(GlobalContainer());
    GlobalContainer().Build();
    TFrmCropPurchase form;
    form.show();
    auto* supplier = Child<QComboBox>(form, "cmbSupplier");
    // Chosen beforehand to show that reading the suppliers again keeps the user's choice.
    Choose(*supplier, "Agri Supplies Jo");
    QPoint at;
    TQuorvelModules module = TQuorvelModules::qmNoModule;
    // Has to be in place before the click, because the handler is what closes the card file again.
    WhenShown<TfrmCardFileSetup>([&](TfrmCardFileSetup& aCardFile) {
        at = aCardFile.ShowAt();
        module = aCardFile.SourceModule();
        // Stands in for an entry made in the card file while it is open; the purchase dialog can
        // offer it only by reading its list again.
        fDb->Execute("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\") VALUES (8, "
                     "'Bale Brothers')");
        aCardFile.close();
    });
    QTest::mouseClick(Child<QPushButton>(form, "btnSupplier"), Qt::LeftButton);
    // The card file opens at the lower left corner of the supplier box, in screen coordinates.
    EXPECT_EQ(at, supplier->mapToGlobal(QPoint(0, supplier->height())));
    EXPECT_EQ(module, TQuorvelModules::qmCropping);
    EXPECT_NE(supplier->findText("Bale Brothers"), -1);
    EXPECT_EQ(supplier->currentText(), "Agri Supplies Jo");
}

TEST_P(CropPurchaseTest, TheProductButtonOpensTheProductSetUpAndOffersItsNewProducts)
{
    ResetGlobalContainer();
    const auto restore = qScopeGuard([] { ResetGlobalContainer(); });
    // The product set-up takes the active module from this provider, so it must be registered
    // before the button is pressed.
    GlobalContainer()
        .RegisterInstance<IQvActiveModuleProvider>(
            std::make_shared<TModule>(TQuorvelModules::qmCropping))
        .Implements<IQvActiveModuleProvider>();
    RegisterSetupForms(GlobalContainer(), fDb.get(), {});
    // What the product set-up lists beside the inventory's own tables.
    for (const char* table : {"ProductAnimals", "ProductFeedmix", "ProductCropping", "ApplyProduct",
                              "RecPrH", "RecPro", "ApvmaProduct", "ApvmaProdCon",
                              "ApvmaConstituent", "CropTypes", "CVar", "ActTestML", "AnimalType"})
        if (!fDb->TableExists(QLatin1String(table)))
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    TFrmCropPurchase form;
    form.show();
    Choose(*Child<QComboBox>(form, "cmbProdType"), QStringLiteral("Herbicide"));
    auto* product = Child<QComboBox>(form, "cmbProduct");
    Choose(*product, QStringLiteral("Glyphosate"));
    // Set in the handler, so the test fails if the set-up never opened.
    bool shown = false;
    WhenShown<TfrmCropProductSetup>([&](TfrmCropProductSetup& aProducts) {
        shown = true;
        // Type 1 places Atrazine among the products of the chosen Herbicide type. The flag is
        // bound as a parameter because database engines write boolean literals differently.
        fDb->Execute("INSERT INTO \"Product\" (\"ProductID\", \"ProductName\", \"ProductTypeID\", "
                     "\"Active\") VALUES (900, 'Atrazine', 1, ?)",
                     {true});
        aProducts.close();
    });
    QTest::mouseClick(Child<QPushButton>(form, "btnProduct"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_NE(product->findText(QStringLiteral("Atrazine")), -1);
    // The list was read again for Atrazine, yet the product chosen before stays selected.
    EXPECT_EQ(product->currentText(), QStringLiteral("Glyphosate"));
}

QV_ON_EACH_ENGINE(CropPurchaseTest);
