/*
 * Checks how batches of stock are judged expired or bad, stored, split, renamed and searched, and
 * when a purchase of a batch may be deleted. The tests on BatchesTest fill the tables through
 * Data(), call the object from Inventory() and read the outcome back through it or straight from
 * the tables with Rows. They run on each engine, and because the engines give booleans as
 * different texts, some expected strings depend on Remote(). The tests outside that fixture work
 * on values alone. Throughout, an expiry date of 0 means that the batch has none.
 */
#include "inventory/tests/InventoryTestSupport.h"
#include "platform/db/DbDialect.h"

#include <gtest/gtest.h>

namespace {

// Batch numbers are data: quotes in them reach the engine as values, never as SQL text.
const QString Quoted = QStringLiteral("O'Neil \"7\"; --");
// Has a quote of its own, since the renaming test writes it as a new value as well as searching
// for it.
const QString Other = QStringLiteral("B'2");

} // namespace

TEST(InventoryBatch, IsExpiredFromItsDateOrStatusAndBadWhenSpoiled)
{
    const TDateTime expiry = TDateTime::EncodeDate(2024, 3, 1);
    // Dates count in days, so a second is 1/86400 and adding 30 to the current time gives a date
    // 30 days ahead.
    const TDateTime oneSecond = 1.0 / 86400;
    const TDateTime future = TDateTime::Now() + 30;
    // A batch is still good at its expiry moment and expired one second later. Without an expiry
    // date it does not expire even by the year 9999, while the expired status counts whatever the
    // date. A spoiled batch is bad without being expired. An AsOf of 0 means now: measured against
    // 0 itself, the batch of March 2024 in the last case would not be expired.
    const struct
    {
        TDateTime Expiry;
        TInventoryBatchExpiryStatus Status;
        TDateTime AsOf;
        bool Expired;
        bool Bad;
    } cases[] = {{expiry, ibesNormal, expiry, false, false},
                 {expiry, ibesNormal, expiry + oneSecond, true, true},
                 {future, ibesExpired, expiry, true, true},
                 {0, ibesNormal, TDateTime::EncodeDate(9999, 1, 1), false, false},
                 {future, ibesSpoiled, 0, false, true},
                 {expiry, ibesNormal, 0, true, true}};
    for (const auto& c : cases) {
        const TInventoryBatch batch(1, 1, "B", c.Expiry, 0, 1, 1, false, c.Status);
        EXPECT_EQ(batch.IsExpired(c.AsOf), c.Expired) << c.Expiry.Value() << " " << c.Status;
        EXPECT_EQ(batch.IsBad(c.AsOf), c.Bad) << c.Expiry.Value() << " " << c.Status;
    }
}

TEST(InventoryBatch, AnUpdateInfoHoldsOnlyTheProductAndTheBatchNumber)
{
    // The date given is the day of the update and goes to UpdateDate. The batch gets no storage,
    // only 0.
    const TBatchUpdateInfo info = NewBatchUpdateInfo(4, Quoted, TDateTime::EncodeDate(2024, 5, 1));
    ASSERT_TRUE(info.Batch);
    EXPECT_EQ(info.Batch->ProductID(), 4);
    EXPECT_EQ(info.Batch->BatchNumber(), Quoted);
    EXPECT_EQ(info.Batch->StorageID(), 0);
    EXPECT_EQ(info.Batch->ExpiryStatus(), ibesNormal);
    EXPECT_EQ(info.UpdateDate, TDateTime::EncodeDate(2024, 5, 1));
}

class BatchesTest : public InventoryTest
{
protected:
    QString Quantities()
    {
        // The order by Id keeps the expected text stable. Each row gives its columns split by a
        // bar, and the rows are joined with commas.
        return Rows("SELECT \"StorageID\", \"BatchNumber\", \"ExpiryStatus\", \"Quantity\", "
                    "\"Empty\" FROM \"StrBa\" ORDER BY \"Id\"")
            .join(u',');
    }
};

TEST_P(BatchesTest, AVisitGoesThroughTheStorageBatchesByStatusUntilTheCallbackStops)
{
    // The quantities 1 to 4 identify the rows in the results. The spoiled row goes in first to
    // show that the order comes from the status and not from the insertion, and the row of 4 has
    // another first id, so no visit may show it.
    Data().AddBatch(1, 1, Quoted, Day(6), 1, ibesSpoiled);
    Data().AddBatch(1, 1, Quoted, 0, 2);
    Data().AddBatch(1, 1, Other, 0, 3);
    Data().AddBatch(2, 1, Quoted, 0, 4);
    TCropInventory& inventory = Inventory();
    const auto visit = [&inventory](const QString& aBatch, int aStopAfter) {
        QStringList seen;
        inventory.IterateInventoryBatchRecords(1, 1, aBatch, [&](const QSqlRecord& aRow) {
            seen << aRow.value("Quantity").toString();
            // Returning false ends the visit. With a limit of 1 the first row makes the size 1, 1
            // < 1 is false, and only "2" has been seen.
            return seen.size() < aStopAfter;
        });
        return seen.join(u',');
    };
    EXPECT_EQ(visit(QString(), 9), "2,3,1");
    EXPECT_EQ(visit(Quoted, 9), "2,1");
    EXPECT_EQ(visit(QString(), 1), "2");
    // The spoiled row with the same number is passed over, so the quantity is 2 and not 1.
    const auto normal = inventory.GetNormalInventoryBatch(1, 1, Quoted);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->Quantity(), 2);
    EXPECT_EQ(normal->ExpiryDate(), 0);
}

TEST_P(BatchesTest, ABatchIsEmptyExactlyWhenItHoldsNothing)
{
    TCropInventory& inventory = Inventory();
    // The stored flag follows the quantity and overrules the mark in both directions. Amounts as
    // small as 0.001 count as nothing, while -0.0011 is just large enough to count, although it is
    // negative.
    const struct
    {
        double Quantity;
        bool MarkedEmpty;
        bool StoredEmpty;
    } cases[] = {{0, true, true},
                 {0, false, true},
                 {0.001, false, true},
                 {5, true, false},
                 {-0.0011, false, false}};
    for (const auto& c : cases) {
        TInventoryBatch batch(1, 1, Quoted, 0, 0, c.Quantity, 1, c.MarkedEmpty, ibesNormal);
        inventory.InsertInventoryBatch(batch);
        // The insert also corrects the flag in the object passed in, not just in the row.
        EXPECT_EQ(batch.Empty(), c.StoredEmpty);
        const auto stored = inventory.GetInventoryBatch(1, 1, Quoted, 0);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Empty(), c.StoredEmpty) << c.Quantity << " " << c.MarkedEmpty;
        // One more lifts every case clear of the tolerance, the lowest to 0.9989, so the update
        // has to clear the flag each time.
        batch.SetQuantity(c.Quantity + 1);
        inventory.UpdateInventoryBatch(batch);
        EXPECT_FALSE(inventory.GetInventoryBatch(1, 1, Quoted, 0)->Empty());
        // Each case uses the same key, so the row must go before the next insert.
        inventory.DeleteStorageBatch(batch);
        EXPECT_FALSE(inventory.InventoryBatchExists(1, 1, Quoted, 0));
    }
}

TEST_P(BatchesTest, ABadBatchMadeTwiceOnOneDayHoldsBothQuantities)
{
    TCropInventory& inventory = Inventory();
    TInventoryBatch source(1, 1, Quoted, 0, 0, 10, 1, false, ibesNormal);
    inventory.InsertInventoryBatch(source);
    // Each call moves its quantity out of the source: 10 - 2 - 3 leaves 5. The second call adds to
    // the spoiled row of the first, 2 + 3 = 5, and makes no third row.
    EXPECT_TRUE(inventory.CreateBadInventoyBatch(source, Day(3), ibesSpoiled, 2));
    EXPECT_TRUE(inventory.CreateBadInventoyBatch(source, Day(3), ibesSpoiled, 3));
    EXPECT_EQ(source.Quantity(), 5);
    EXPECT_EQ(Quantities(),
              QStringLiteral("1|%1|0|5|%2,1|%1|2|5|%2").arg(Quoted, Remote() ? "false" : "0"));
    // The bad batch is filed under the day it was made and not under the source's missing expiry
    // date.
    EXPECT_TRUE(inventory.BadBatchExists(1, Quoted, Day(3)));
    EXPECT_FALSE(inventory.BadBatchExists(1, Quoted, 0));

    // A failure puts the source's quantity back and leaves the rows as they were.
    fDb->Execute("DROP TABLE \"StrBa\"");
    // The table is gone, so the call must throw. The caller's object has to return to 5 as well,
    // or it would no longer agree with what was stored.
    EXPECT_ANY_THROW(inventory.CreateBadInventoyBatch(source, Day(4), ibesExpired, 1));
    EXPECT_EQ(source.Quantity(), 5);
}

TEST_P(BatchesTest, OnlyBadRowsGiveNoNormalBatch)
{
    // Both rows have stock, but neither has the normal status. The search gives no batch and does
    // not fall back on a bad one.
    Data().AddBatch(1, 1, Quoted, Day(3), 4, ibesSpoiled);
    Data().AddBatch(1, 1, Quoted, Day(4), 4, ibesExpired);
    EXPECT_FALSE(Inventory().GetNormalInventoryBatch(1, 1, Quoted));
}

TEST_P(BatchesTest, EventsOfABatchCountAdjustmentsWithoutAReasonButNotTheBadBatchOnes)
{
    // The last argument is the reason. Reasons 9 and 12 are the ones that do not count as events
    // of the batch, and a null reason must not be lost in that comparison.
    Data().AddStorageEvent(1, Day(2), 1, 3, -1, 1, Quoted, 0, 9);
    Data().AddStorageEvent(2, Day(2), 1, 3, -1, 1, Quoted, 0, 12);
    Data().AddStorageEvent(3, Day(2), 1, 3, -1, 1, Other, 0, QVariant());
    Data().AddUsage(3, 5, Day(2), 2, 1, Quoted, 1);
    TCropInventory& inventory = Inventory();
    EXPECT_FALSE(inventory.BatchHasEvents(1, 1, Quoted, 0));
    EXPECT_TRUE(inventory.BatchHasEvents(1, 1, Other, 0)) << "a null reason counts";
    // Here the usage is the event. It was recorded without an expiry date, so the same question
    // for Day(9) finds nothing.
    EXPECT_TRUE(inventory.BatchHasEvents(2, 1, Quoted, 0));
    EXPECT_FALSE(inventory.BatchHasEvents(2, 1, Quoted, Day(9)));
    // This search does see the two adjustments that BatchHasEvents leaves out.
    EXPECT_TRUE(inventory.InventoryAdjustmentExists(1, Quoted, 0, iatNone));
    EXPECT_TRUE(inventory.InventoryAdjustmentExists(1, Quoted, 0, iatExpired));
    EXPECT_FALSE(inventory.InventoryAdjustmentExists(1, Quoted, 0, iatSpilt));
}

TEST_P(BatchesTest, LaterUsagesLeaveOutOnlyTheExcludedUsage)
{
    Data().AddUsage(1, 5, Day(3), 1, 1, Quoted, 1);
    Data().AddUsage(3, 8, Day(4), 1, 1, Quoted, 1);
    Data().AddUsage(2, 9, Day(5), 1, 1, Other, 1);
    TCropInventory& inventory = Inventory();
    // A usage on the given date itself counts. Leaving one out takes both its type and its id:
    // from Day(3) without livestock event 8, activity 5 still remains, but from Day(4) nothing
    // does. Id 9 belongs to a crop storage usage, so excluding crop activity 9 leaves it in.
    const struct
    {
        QString Batch;
        TDateTime From;
        TInventoryUsageType Type;
        int32_t ID;
        bool Expected;
    } cases[] = {{Quoted, 0, iutUndefined, 0, true},
                 {Quoted, Day(3), iutCropActivity, 5, true}, // the livestock usage's id is null
                 {Quoted, Day(4, 2), iutUndefined, 0, false},
                 {Quoted, Day(3), iutLivestockEvent, 8, true},
                 {Quoted, Day(4), iutLivestockEvent, 8, false},
                 {Other, Day(5), iutCropStorage, 9, false},
                 {Other, Day(5), iutCropActivity, 9, true}};
    for (const auto& c : cases)
        EXPECT_EQ(inventory.BatchHasUsagesAfterDate(1, c.Batch, c.From, c.Type, c.ID), c.Expected)
            << c.Batch.toStdString() << " " << c.From.Value() << " " << c.Type << " " << c.ID;
}

TEST_P(BatchesTest, PurchasesAndTransfersAfterADateOfAnyStorage)
{
    Data().AddPurchase(1, 1, Quoted, Day(3), 2, {{1, 10}});
    Data().AddTransfer(1, 2, Day(5), 1, 2, 1, Other, 2);
    TCropInventory& inventory = Inventory();
    // The date itself is included, so a purchase on Day(3) is found from Day(3) but no longer from
    // Day(3, 2).
    EXPECT_TRUE(inventory.BatchHasPurchasesOrTransfersAfterDate(1, Quoted, Day(3)));
    EXPECT_FALSE(inventory.BatchHasPurchasesOrTransfersAfterDate(1, Quoted, Day(3, 2)));
    EXPECT_TRUE(inventory.BatchHasPurchasesOrTransfersAfterDate(1, Other, Day(5)));
    EXPECT_FALSE(inventory.BatchHasPurchasesOrTransfersAfterDate(2, Other, Day(1)));
    EXPECT_TRUE(inventory.PurchaseExistsForBatch(1, 1, Quoted, 0, 0));
    // Purchase 1 is the only one of this batch, so leaving it out by its id turns the answer to
    // false.
    EXPECT_FALSE(inventory.PurchaseExistsForBatch(1, 1, Quoted, 0, 1));
    EXPECT_FALSE(inventory.PurchaseExistsForBatch(2, 1, Quoted, 0, 0));
}

TEST_P(BatchesTest, APurchaseMayGoUnlessItIsTheBatchsOnlyOneAndTheBatchWasUsed)
{
    // The first batch was used but has two purchases, so one may go. Other has a single purchase
    // and no use. "C" has one purchase and a usage, and "D" one purchase and a storage event,
    // which counts as use too.
    Data().AddPurchase(1, 1, Quoted, Day(3), 2, {{1, 10}});
    Data().AddPurchase(2, 1, Quoted, Day(4), 2, {{1, 10}});
    Data().AddUsage(1, 5, Day(5), 1, 1, Quoted, 1);
    Data().AddPurchase(3, 1, Other, Day(3), 2, {{1, 10}});
    Data().AddPurchase(4, 1, "C", Day(3), 2, {{1, 10}});
    Data().AddUsage(1, 6, Day(5), 1, 1, "C", 1);
    Data().AddStorageEvent(7, Day(6), 1, 3, -1, 1, "D", 0, 8);
    Data().AddPurchase(5, 1, "D", Day(3), 2, {{1, 10}});
    TCropInventory& inventory = Inventory();
    // The question takes a product and a batch number but no purchase id, so the answer holds for
    // whichever of the batch's purchases is meant.
    EXPECT_TRUE(inventory.OKToDeletePurchase(1, Quoted)) << "two purchases";
    EXPECT_TRUE(inventory.OKToDeletePurchase(1, Other)) << "one purchase, not used";
    EXPECT_FALSE(inventory.OKToDeletePurchase(1, "C"));
    EXPECT_FALSE(inventory.OKToDeletePurchase(1, "D"));
    EXPECT_TRUE(inventory.OKToDeletePurchase(1, "E")) << "no purchase";
}

TEST_P(BatchesTest, ABatchIsRenamedAndGivenAnExpiryDateInEveryTable)
{
    Data().AddBatch(1, 1, Quoted);
    Data().AddBatch(1, 1, Quoted, Day(7), 0, ibesSpoiled);
    Data().AddPurchase(1, 1, Quoted, Day(3), 2, {{1, 10}});
    Data().AddPurchase(2, 1, Quoted, Day(3), 2, {{1, 10}}, Day(7));
    Data().AddUsage(1, 5, Day(5), 1, 1, Quoted, 1);
    Data().AddStorageEvent(6, Day(6), 1, 3, -1, 1, Quoted, 0, 8);
    TCropInventory& inventory = Inventory();
    // Only the rows without an expiry date get the new one, and those of Day(7) keep theirs. This
    // runs before the renaming because it finds the rows by the old number.
    inventory.UpdateBatch_ExpiryDate(1, Quoted, 0, Day(12, 31));
    inventory.UpdateBatch_BatchNumber(1, Quoted, Other);
    // The second column tells whether the date is missing, not which date it is. Each row should
    // show the new number and false.
    const QString expiries = "SELECT \"BatchNumber\", \"ExpiryDate\" IS NULL FROM \"%1\" ORDER "
                             "BY 2 DESC, 1";
    const QString set = Remote() ? "false" : "0";
    for (const char* table : {"StrBa", "Purchases"})
        EXPECT_EQ(Rows(expiries.arg(table)).join(u','),
                  QStringLiteral("%1|%2,%1|%2").arg(Other, set))
            << table;
    for (const char* table : {"StrBaH", "StrgH"})
        EXPECT_EQ(Rows(expiries.arg(table)).join(u','), QStringLiteral("%1|%2").arg(Other, set))
            << table;
    // The dates themselves are checked here: the undated batch is now at Day(12, 31), the spoiled
    // one is still at Day(7), and none is left without a date.
    EXPECT_TRUE(inventory.InventoryBatchExists(1, 1, Other, Day(12, 31)));
    EXPECT_TRUE(inventory.InventoryBatchExists(1, 1, Other, Day(7)));
    EXPECT_FALSE(inventory.InventoryBatchExists(1, 1, Other, 0));
}

TEST_P(BatchesTest, APurchaseWithAnotherExpiryDateOfTheBatch)
{
    Data().AddPurchase(1, 1, Quoted, Day(3), 2, {{1, 10}}, Day(7));
    Data().AddPurchase(2, 1, Quoted, Day(3), 2, {{1, 10}});
    TCropInventory& inventory = Inventory();
    // The last argument is a date to leave out. Day(8) differs from the purchase of Day(7) until
    // that date is left out as well. The undated purchase does not count as different, or the
    // third answer would be true.
    EXPECT_FALSE(inventory.PurchaseExistsWithDifferentExpiryDate(1, Quoted, Day(7), 0));
    EXPECT_TRUE(inventory.PurchaseExistsWithDifferentExpiryDate(1, Quoted, Day(8), 0));
    EXPECT_FALSE(inventory.PurchaseExistsWithDifferentExpiryDate(1, Quoted, Day(8), Day(7)));
    EXPECT_TRUE(inventory.PurchaseExistsWithDifferentExpiryDate(1, Quoted, 0, 0));
    EXPECT_FALSE(inventory.PurchaseExistsWithDifferentExpiryDate(1, Other, 0, 0));
}

// Gives the TEST_P cases above their engines. The plain tests do not depend on it.
QV_ON_EACH_ENGINE(BatchesTest);

TEST(InventoryStoredDate, ReadsTheStoredTextsAsTheGeneralParserDoes)
{
    // The texts cover a date without a time, a leap day, milliseconds, days before 1900 and the
    // last moment of 9999. Both ways of reading must agree on each.
    for (const char* text :
         {"2024-03-01T00:00:00.000", "2024-03-01T13:45:07.250", "2024-02-29",
          "1899-12-30T06:00:00.000", "1850-06-01T12:00:00.000", "9999-12-31T23:59:59.999"}) {
        const QDateTime at = TDbDialect::ParseDateTime(QString::fromLatin1(text));
        EXPECT_DOUBLE_EQ(StoredDate(QString::fromLatin1(text)), TDateTime::FromDateTime(at))
            << text;
    }
    // A null reads as 0, the same value that stands for no expiry date in the batches.
    EXPECT_EQ(StoredDate(QVariant()), 0);
    // A value that is already a date and time is taken as well, with noon as half a day.
    EXPECT_EQ(StoredDate(QDateTime(QDate(2024, 3, 1), QTime(12, 0))),
              TDateTime::EncodeDate(2024, 3, 1) + 0.5);
}
