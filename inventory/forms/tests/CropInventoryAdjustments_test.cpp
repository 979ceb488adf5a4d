#include "inventory/engine/CropInventoryWriteBack.h"
#include "inventory/forms/CropInventoryAdjustmentsH.h"
#include "inventory/forms/tests/InventoryFormsTestSupport.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// What one adjustment or transfer enters.
struct TEventEntry
{
    QString Storage = QStringLiteral("Shed");
    QString Batch = QStringLiteral("B1");
    QString Quantity;
    QString Reason;
    QString ToStorage = QStringLiteral("Barn");
    TDateTime Date = TDateTime::EncodeDate(2024, 6, 1);
    bool Used = false;
};

class CropInventoryAdjustmentsTest : public InventoryFormsTest
{
protected:
    void SetUp() override
    {
        InventoryFormsTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [id, name, inventory] :
             std::vector<std::tuple<int, const char*, bool>>{{iatSpoiled, "Spoiled", true},
                                                             {iatLost, "Lost", true},
                                                             {iatExpired, "Expired", true},
                                                             {20, "Evaporation", false}})
            fDb->Execute("INSERT INTO \"AdjTy\" (\"AdjustmentTypeID\", \"AdjustmentType\", "
                         "\"InventoryAdjustment\") VALUES (?, ?, ?)",
                         {id, QString::fromLatin1(name), inventory});
    }

    static void ChooseBatch(QComboBox& aBox, const QString& aBatch)
    {
        for (int i = 0; i < aBox.count(); ++i)
            if (aBox.itemText(i).section(u' ', 0, 0) == aBatch) {
                aBox.setCurrentIndex(i);
                emit aBox.activated(i);
                return;
            }
        ADD_FAILURE() << "no batch " << aBatch.toStdString();
    }

    static void EnterAdjustment(TFrmInventoryAdjustments& aForm, const TEventEntry& aEntry)
    {
        Child<TMvDateTimePicker>(aForm, "dtpAdjustmentDate")->setDate(aEntry.Date.ToDate());
        Choose(*Child<QComboBox>(aForm, "cmbStorage"), aEntry.Storage);
        Choose(*Child<QComboBox>(aForm, "cmbAdjustmentProduct"), "Glyphosate");
        ChooseBatch(*Child<QComboBox>(aForm, "cmbAdjustmentBatch"), aEntry.Batch);
        if (aEntry.Used)
            Child<QCheckBox>(aForm, "chkUsed")->click();
        else
            Child<QLineEdit>(aForm, "edtAdjustmentQty")->setText(aEntry.Quantity);
        Choose(*Child<QComboBox>(aForm, "cmbReason"), aEntry.Reason);
    }

    static void EnterTransfer(TFrmInventoryAdjustments& aForm, const TEventEntry& aEntry)
    {
        Child<TMvDateTimePicker>(aForm, "dtpTransferDate")->setDate(aEntry.Date.ToDate());
        Choose(*Child<QComboBox>(aForm, "cmbFromStorage"), aEntry.Storage);
        Choose(*Child<QComboBox>(aForm, "cmbTransferProduct"), "Glyphosate");
        ChooseBatch(*Child<QComboBox>(aForm, "cmbTransferBatch"), aEntry.Batch);
        Child<QLineEdit>(aForm, "edtTransferQty")->setText(aEntry.Quantity);
        Choose(*Child<QComboBox>(aForm, "cmbToStorage"), aEntry.ToStorage);
    }

    int Run(const std::function<int(TFrmInventoryAdjustments&)>& aOpen,
            const std::function<void(TFrmInventoryAdjustments&)>& aAct, bool* aStayedOpen = nullptr)
    {
        TFrmInventoryAdjustments form(nullptr, &fAccessible);
        const int result = SaveInDialog(form, aOpen, aAct, aStayedOpen);
        fCostsNeedUpdating = form.BatchCostsNeedUpdating();
        fUpdateFrom = fCostsNeedUpdating ? form.BatchUpdateInfo().UpdateDate : TDateTime(0);
        return result;
    }

    int Adjust(const TEventEntry& aEntry, bool* aStayedOpen = nullptr)
    {
        return Run([](TFrmInventoryAdjustments& f) { return f.NewAdjustment(); },
                   [&](TFrmInventoryAdjustments& f) { EnterAdjustment(f, aEntry); }, aStayedOpen);
    }

    int Transfer(const TEventEntry& aEntry, bool* aStayedOpen = nullptr)
    {
        return Run([](TFrmInventoryAdjustments& f) { return f.NewTransfer(); },
                   [&](TFrmInventoryAdjustments& f) { EnterTransfer(f, aEntry); }, aStayedOpen);
    }

    // Up to seven decimals, without trailing zeros.
    static QString Quantity(double aValue)
    {
        QString text = QString::number(aValue, 'f', 7);
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        return text;
    }

    // The batches as "storage|batch|quantity|status|empty".
    QStringList Batches()
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(
            "SELECT \"StorageID\", \"BatchNumber\", \"Quantity\", \"ExpiryStatus\", CASE WHEN "
            "\"Empty\" THEN 'empty' ELSE 'held' END FROM \"StrBa\" ORDER BY \"StorageID\", "
            "\"ExpiryStatus\"");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString())
                        .arg(Quantity(q.value(2).toDouble()))
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toString());
        return rows;
    }

    // The storage-history rows as "storage quantity start end link-is-set expiry".
    QStringList Events()
    {
        fWriter->Flush();
        QSqlQuery q = fDb->Execute(
            "SELECT \"StorageHistoryID\", \"StorageID\", \"Quantity\", \"StartQuantity\", "
            "\"EndQuantity\", \"LinkStorageHistoryID\", \"ExpiryDate\" FROM \"StrgH\" ORDER BY "
            "\"StorageHistoryID\"");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).isNull() ? "-" : QString::number(q.value(3).toDouble()))
                        .arg(q.value(4).isNull() ? "-" : QString::number(q.value(4).toDouble()))
                        .arg(q.value(5).toInt() > 0 ? "linked" : "alone")
                        .arg(InventoryShortDate(StoredDate(q.value(6))));
        return rows;
    }

    bool fCostsNeedUpdating = false;
    TDateTime fUpdateFrom;
};

} // namespace

TEST_P(CropInventoryAdjustmentsTest, AnAdjustmentSetsTheQuantityOnHand)
{
    const struct
    {
        const char* Quantity;
        bool Used;
        const char* Event;
        const char* Batch;
    } cases[] = {{"90", false, "1 -10 100 90 alone ", "1|B1|90|0|held"},
                 {"", true, "1 -90 90 0 alone ", "1|B1|0|0|empty"}};
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().Flush();
    for (const auto& c : cases) {
        TEventEntry entry;
        entry.Quantity = QString::fromLatin1(c.Quantity);
        entry.Used = c.Used;
        entry.Reason = "Lost";
        EXPECT_EQ(Adjust(entry), mrOk) << c.Event;
        EXPECT_EQ(Events().last(), QString::fromLatin1(c.Event));
        EXPECT_EQ(Batches(), QStringList({QString::fromLatin1(c.Batch)}));
    }
}

TEST_P(CropInventoryAdjustmentsTest, TheBatchListNamesBadBatchesAndUsedPutsTheQuantityBack)
{
    const TDateTime may1 = TDateTime::EncodeDate(2024, 5, 1);
    Data().AddBatch(1, 1, "", 0, 3);
    Data().AddBatch(1, 1, "Old", may1, 4);
    Data().AddBatch(1, 1, "Mouldy", TDateTime::EncodeDate(2024, 5, 20), 5, 2);
    Data().Flush();
    QStringList batches;
    QStringList quantities;
    QString unit;
    Run([](TFrmInventoryAdjustments& f) { return f.NewAdjustment(); },
        [&](TFrmInventoryAdjustments& f) {
            Child<TMvDateTimePicker>(f, "dtpAdjustmentDate")->setDate(QDate(2024, 6, 1));
            Choose(*Child<QComboBox>(f, "cmbStorage"), "Shed");
            Choose(*Child<QComboBox>(f, "cmbAdjustmentProduct"), "Glyphosate");
            auto* box = Child<QComboBox>(f, "cmbAdjustmentBatch");
            for (int i = 0; i < box->count(); ++i)
                batches << box->itemText(i);
            ChooseBatch(*box, "Old");
            unit = Child<QLabel>(f, "lblAdjustmentUnit")->text();
            auto* quantity = Child<QLineEdit>(f, "edtAdjustmentQty");
            auto* used = Child<QCheckBox>(f, "chkUsed");
            quantities << quantity->text();
            used->click();
            quantities << quantity->text() + (quantity->isEnabled() ? " open" : " shut");
            used->click();
            quantities << quantity->text() + (quantity->isEnabled() ? " open" : " shut");
            Child<QPushButton>(f, "btnCancel")->click();
        });
    EXPECT_EQ(batches, QStringList({"unknown", "Old  Expired: " + InventoryShortDate(may1),
                                    "Mouldy  Spoiled: " +
                                        InventoryShortDate(TDateTime::EncodeDate(2024, 5, 20))}));
    EXPECT_EQ(unit, "L");
    EXPECT_EQ(quantities, QStringList({"4", "0 shut", "4 open"}));
}

TEST_P(CropInventoryAdjustmentsTest, SpoilingPartOfABatchMovesItIntoABadTwin)
{
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().Flush();
    TEventEntry entry;
    entry.Reason = "Spoiled";
    entry.Quantity = "120";
    const QStringList before = Dataset();
    EXPECT_EQ(Adjust(entry), mrCancel);
    EXPECT_EQ(fBoxes.Last().Text, "You cannot allocate more than the batch contains");
    EXPECT_EQ(Dataset(), before);

    entry.Quantity = "70";
    EXPECT_EQ(Adjust(entry), mrOk);
    const QString june1 = InventoryShortDate(entry.Date);
    EXPECT_EQ(Events(), QStringList({"1 30 0 70 linked " + june1, "1 -30 100 -70 linked "}));
    EXPECT_EQ(Batches(), QStringList({"1|B1|70|0|held", "1|B1|30|2|held"}));
    EXPECT_EQ(Column("SELECT COUNT(*) FROM \"StrgH\" a JOIN \"StrgH\" b ON "
                     "a.\"LinkStorageHistoryID\" = b.\"StorageHistoryID\" AND "
                     "b.\"LinkStorageHistoryID\" = a.\"StorageHistoryID\""),
              "2");
}

TEST_P(CropInventoryAdjustmentsTest, ExpiredAndSpoiledFollowTheBatchesDates)
{
    const TDateTime june1 = TDateTime::EncodeDate(2024, 6, 1);
    Data().AddBatch(1, 1, "Dated", TDateTime::EncodeDate(2024, 12, 1), 10);
    Data().AddBatch(1, 1, "Plain", 0, 10);
    Data().AddBatch(1, 1, "Gone", TDateTime::EncodeDate(2024, 5, 1), 10);
    Data().AddBatch(1, 1, "Today", june1, 10);
    Data().Flush();
    const struct
    {
        const char* Batch;
        const char* Reason;
        const char* Message;
    } cases[] = {
        {"Dated", "Expired", "It is not permitted to expire a batch that contains an expiry date."},
        {"Gone", "Spoiled",
         "It is not possible to mark an already expired or spoiled batch as expired or spoiled."},
        {"Today", "Spoiled", "You cannot mark a batch as spoiled on the date that it expires"},
        {"Plain", "Expired", nullptr},
    };
    for (const auto& c : cases) {
        TEventEntry entry;
        entry.Batch = QString::fromLatin1(c.Batch);
        entry.Reason = QString::fromLatin1(c.Reason);
        entry.Quantity = "4";
        const std::size_t shown = fBoxes.Shown.size();
        EXPECT_EQ(Adjust(entry), c.Message ? mrCancel : mrOk) << c.Batch;
        if (c.Message) {
            ASSERT_EQ(fBoxes.Shown.size(), shown + 1) << c.Batch;
            EXPECT_EQ(fBoxes.Last().Text, QString::fromLatin1(c.Message));
        }
    }
    EXPECT_EQ(Column("SELECT \"Quantity\" FROM \"StrBa\" WHERE \"ExpiryStatus\" = 1"), "6");
}

TEST_P(CropInventoryAdjustmentsTest, ATransferMovesStockIntoANewBatchAtTheOtherStorage)
{
    Data().AddBatch(1, 1, "B1", TDateTime::EncodeDate(2025, 1, 1), 100);
    Data().Flush();
    fDb->Execute("UPDATE \"StrBa\" SET \"ManufactureDate\" = ?",
                 {TDateTime::EncodeDate(2024, 1, 2).ToDateTime()});
    TEventEntry entry;
    entry.Quantity = "40";
    EXPECT_EQ(Transfer(entry), mrOk);
    const QString expiry = InventoryShortDate(TDateTime::EncodeDate(2025, 1, 1));
    EXPECT_EQ(Events(), QStringList({"3 40 - 0 linked " + expiry, "1 -40 - 0 linked " + expiry}));
    EXPECT_EQ(Batches(), QStringList({"1|B1|60|0|held", "3|B1|40|0|held"}));
    EXPECT_EQ(Column("SELECT \"ManufactureDate\" FROM \"StrBa\" WHERE \"StorageID\" = 3").left(10),
              "2024-01-02");
    EXPECT_EQ(Column("SELECT \"ToStorageID\" FROM \"StrgH\" ORDER BY \"StorageHistoryID\""), "1,3");
}

TEST_P(CropInventoryAdjustmentsTest, ATransferTakesNoMoreThanTheBatchHoldsToAnotherStorage)
{
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().Flush();
    const struct
    {
        const char* Quantity;
        const char* To;
        const char* Message;
    } cases[] = {{"40", "Shed", "Please enter a valid Storage to transfer to"},
                 {"101", "Barn", "Quantity must be less than the quantity available (100)"},
                 {"100.0000005", "Barn", nullptr}};
    for (const auto& c : cases) {
        TEventEntry entry;
        entry.Quantity = QString::fromLatin1(c.Quantity);
        entry.ToStorage = QString::fromLatin1(c.To);
        const std::size_t shown = fBoxes.Shown.size();
        EXPECT_EQ(Transfer(entry), c.Message ? mrCancel : mrOk) << c.Quantity;
        if (c.Message) {
            ASSERT_EQ(fBoxes.Shown.size(), shown + 1);
            EXPECT_EQ(fBoxes.Last().Text, QString::fromLatin1(c.Message));
        }
    }
    EXPECT_EQ(Batches(), QStringList({"1|B1|-0.0000005|0|empty", "3|B1|100.0000005|0|held"}));
}

TEST_P(CropInventoryAdjustmentsTest, ReDatingATransferAsksForRecostingFromTheEarlierDate)
{
    Data().AddBatch(1, 1, "B1", 0, 60);
    Data().AddBatch(3, 1, "B1", 0, 40);
    Data().AddTransfer(501, 502, TDateTime::EncodeDate(2024, 5, 10), 1, 3, 1, "B1", 40);
    Data().AddPurchase(7, 1, "B1", TDateTime::EncodeDate(2024, 5, 5), 2, {{1, 100}});
    Data().Flush();
    fDb->Execute("UPDATE \"StrgH\" SET \"LinkStorageHistoryID\" = 502 WHERE "
                 "\"StorageHistoryID\" = 501");
    fDb->Execute("UPDATE \"StrgH\" SET \"LinkStorageHistoryID\" = 501 WHERE "
                 "\"StorageHistoryID\" = 502");
    bool locked = false;
    EXPECT_EQ(Run([](TFrmInventoryAdjustments& f) { return f.EditTransfer(502); },
                  [&](TFrmInventoryAdjustments& f) {
                      locked = !Child<QLineEdit>(f, "edtTransferQty")->isEnabled() &&
                               !Child<QComboBox>(f, "cmbToStorage")->isEnabled();
                      EXPECT_EQ(Child<QComboBox>(f, "cmbFromStorage")->currentText(), "Shed");
                      EXPECT_EQ(Child<QComboBox>(f, "cmbToStorage")->currentText(), "Barn");
                      Child<TMvDateTimePicker>(f, "dtpTransferDate")->setDate(QDate(2024, 5, 2));
                  }),
              mrOk);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(fCostsNeedUpdating);
    EXPECT_EQ(fUpdateFrom, TDateTime::EncodeDate(2024, 5, 2));
    EXPECT_EQ(Column("SELECT \"Date\" FROM \"StrgH\" ORDER BY \"StorageHistoryID\"")
                  .split(u',')
                  .replaceInStrings(QRegularExpression("[ T].*"), QString()),
              QStringList({"2024-05-02", "2024-05-02"}));
    EXPECT_EQ(Batches(), QStringList({"1|B1|60|0|held", "3|B1|40|0|held"}));
}

TEST_P(CropInventoryAdjustmentsTest, AnEditedSpoiledAdjustmentChangesOnlyItsNotes)
{
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().Flush();
    TEventEntry entry;
    entry.Reason = "Spoiled";
    entry.Quantity = "70";
    ASSERT_EQ(Adjust(entry), mrOk);
    const QStringList events = Events();
    const QString first = Column("SELECT MIN(\"StorageHistoryID\") FROM \"StrgH\"");
    QStringList enabled;
    EXPECT_EQ(Run([&](TFrmInventoryAdjustments& f) { return f.EditAdjustment(first.toInt()); },
                  [&](TFrmInventoryAdjustments& f) {
                      for (const char* name :
                           {"dtpAdjustmentDate", "cmbStorage", "cmbAdjustmentProduct",
                            "cmbAdjustmentBatch", "edtAdjustmentQty", "chkUsed", "cmbReason",
                            "memAdjustmentNotes"})
                          if (Child<QWidget>(f, name)->isEnabled())
                              enabled << QLatin1String(name);
                      Child<QPlainTextEdit>(f, "memAdjustmentNotes")->setPlainText("mould");
                  }),
              mrOk);
    EXPECT_EQ(enabled, QStringList({"memAdjustmentNotes"}));
    EXPECT_EQ(Events(), events);
    EXPECT_EQ(Column("SELECT \"UserNotes\" FROM \"StrgH\""), "mould,mould");
}

TEST_P(CropInventoryAdjustmentsTest, AFailedSaveWritesNothingAndKeepsTheDialogOpen)
{
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().Flush();
    const QStringList before = Dataset();
    // The storage history and the sending batch are written, then the new batch is refused.
    RefuseInserts("StrBa");
    TEventEntry entry;
    entry.Quantity = "40";
    bool stayedOpen = false;
    EXPECT_EQ(Transfer(entry, &stayedOpen), mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(fBoxes.Last().Text.contains("refused")) << fBoxes.Last().Text.toStdString();
    EXPECT_EQ(Dataset(), before);
    AllowInserts("StrBa");
    EXPECT_EQ(Transfer(entry), mrOk);
}

TEST_P(CropInventoryAdjustmentsTest, ATransferFromABatchThatIsGoneIsRefused)
{
    Data().AddBatch(1, 1, "B1", 0, 100);
    Data().AddBatch(3, 1, "B1", 0, 5);
    Data().Flush();
    TEventEntry entry;
    entry.Quantity = "40";
    QStringList before;
    bool stayedOpen = false;
    EXPECT_EQ(Run([](TFrmInventoryAdjustments& f) { return f.NewTransfer(); },
                  [&](TFrmInventoryAdjustments& f) {
                      EnterTransfer(f, entry);
                      // Another user empties the shed of the batch meanwhile.
                      fDb->Execute("DELETE FROM \"StrBa\" WHERE \"StorageID\" = 1");
                      before = Dataset();
                  },
                  &stayedOpen),
              mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(fBoxes.Last().Text, "The batch B1 is no longer in the storage it is transferred "
                                  "from. Nothing was saved.");
    EXPECT_EQ(Dataset(), before);
    EXPECT_EQ(Batches(), QStringList({"3|B1|5|0|held"}));
}

TEST_P(CropInventoryAdjustmentsTest, EditingAnEventThatIsGoneSaysSoAndAnswersOK)
{
    TFrmInventoryAdjustments form(nullptr, &fAccessible);
    EXPECT_EQ(form.EditAdjustment(404), mrOk);
    EXPECT_EQ(form.EditTransfer(404), mrOk);
    ASSERT_EQ(fBoxes.Shown.size(), 2U);
    EXPECT_EQ(fBoxes.Last().Text,
              "This record has been deleted by another user. Click OK to refresh the grid.");
}

TEST_P(CropInventoryAdjustmentsTest, TheStorageListsOfferTheAccessibleStoragesAndTheEditedOnes)
{
    Data().AddStorage(4, QStringLiteral("Locked shed"));
    Data().AddBatch(4, 1, "B1", 0, 10);
    Data().AddStorageEvent(600, TDateTime::EncodeDate(2024, 5, 1), 4, 3, -2, 1, "B1", 0, iatLost);
    Data().Flush();
    const auto names = [](TFrmInventoryAdjustments& f) {
        auto* box = Child<QComboBox>(f, "cmbStorage");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    QStringList offered;
    QStringList offeredWhenEditing;
    Run([](TFrmInventoryAdjustments& f) { return f.NewAdjustment(); },
        [&](TFrmInventoryAdjustments& f) { offered = names(f); });
    Run([](TFrmInventoryAdjustments& f) { return f.EditAdjustment(600); },
        [&](TFrmInventoryAdjustments& f) { offeredWhenEditing = names(f); });
    EXPECT_EQ(offered, QStringList({"Barn", "Shed"}));
    EXPECT_EQ(offeredWhenEditing, QStringList({"Barn", "Locked shed", "Shed"}));
}

QV_ON_EACH_ENGINE(CropInventoryAdjustmentsTest);
