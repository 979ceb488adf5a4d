// The season service and its store: opening a season on paddocks, editing and removing it, the
// paddocks' season slot, the checks the season forms make, and one transaction per change.

#include "crops/seasons/CropSeasonP.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "platform/db/DbTransaction.h"

namespace {

// An open season is spread over a CropSeasons row, a SeasPad row for each paddock and the Season1
// columns of the Paddock row, and these have to change together. The tests change them through the
// service and read them back with SQL, either as one paddock's slot in short text or as a snapshot
// of whole tables taken before and after a call. Refuse makes one kind of statement on a table
// fail until Allow, which shows whether a half-done change is undone.
class CropSeasonTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"GroPer"});
        // The names matter as well as the ids, because stored descriptions are built from them:
        // type 1 with period 24 gives "Wheat 24/25".
        Insert("CropTypes", {{"CropTypeID", 1}, {"CropType", "Wheat"}});
        Insert("CropTypes", {{"CropTypeID", 2}, {"CropType", "Barley"}});
        Insert("GroPer", {{"GrowingPeriodID", 24}, {"GrowingPeriod", "24/25"}});
        Insert("GroPer", {{"GrowingPeriodID", 25}, {"GrowingPeriod", "25/26"}});
        // The arable areas are 10, 20 and 30, while each crop area starts at 1.5. A slot ending in
        // 1.5 was therefore not touched, and one ending in 10, 20 or 30 was reset to the arable
        // area.
        for (int id : {1, 2, 3})
            Insert("Paddock", {{"PaddockID", id},
                               {"PropertyID", 1},
                               {"PaddockName", QString("P%1").arg(id)},
                               {"ArableArea", 10.0 * id},
                               {"CropArea", 1.5}});
    }

    static TCropSeasonRec Season(int aCropType, int aPeriod, double aOwnerShare = 80)
    {
        TCropSeasonRec rec;
        rec.CropTypeID = aCropType;
        rec.GrowingPeriodID = aPeriod;
        rec.OwnerShare = aOwnerShare;
        rec.SeasonPercent = 100;
        // This text must never reach the table, since the service makes the description itself.
        rec.SeasonDescription = "whatever the form says";
        return rec;
    }

    // Season1ID, Season1Percent, Season1OwnerShare and CropArea of the paddock.
    QString Slot(int aPaddockID)
    {
        QSqlQuery q = fDb->Execute("SELECT \"Season1ID\", \"Season1Percent\", "
                                   "\"Season1OwnerShare\", \"CropArea\" FROM \"Paddock\" "
                                   "WHERE \"PaddockID\" = ?",
                                   {aPaddockID});
        // "none" means that there is no such paddock. A paddock with an empty slot reads "0|0|0|"
        // and its crop area, because NULL converts to 0.
        if (!q.next())
            return "none";
        return QString("%1|%2|%3|%4")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toDouble())
            .arg(q.value(3).toDouble());
    }

    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        // No row gives an invalid QVariant, which converts to 0 or empty text. A check against 0
        // therefore can't tell a missing row from a stored zero.
        return q.next() ? q.value(0) : QVariant();
    }

    int Count(const QString& aTable)
    {
        // A table name can't be bound as a parameter, so it is put into the text and has to be a
        // plain table name.
        return Value(QString("SELECT COUNT(*) FROM \"%1\"").arg(aTable)).toInt();
    }

    QStringList SeasonRows() { return Rows({"CropSeasons", "SeasPad", "Paddock", "AH"}); }

    // Season 1 (wheat 24/25, owner share 80) open on paddocks 1 and 2.
    int OpenWheat(TCropSeasonP& aService)
    {
        TCropSeasonRec rec = Season(1, 24);
        const TCropTickedNodeList paddocks = TickedPaddocks({1, 2});
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns int. The service writes the season's id into the record, which is why the
        // record can't be const.
        EXPECT_TRUE(aService.NewOpenSeason(rec, &paddocks, 0));
        return rec.SeasonID;
    }
};
QV_ON_EACH_ENGINE(CropSeasonTest);

} // namespace

TEST_P(CropSeasonTest, OpeningAnExistingPairReusesItsSeasonAndFillsEachPaddocksSlot)
{
    // Share, percent and notes all differ from those in the record below, so each check shows
    // whether the stored row or the record won.
    const int existing = Insert("CropSeasons", {{"CropTypeID", 1},
                                                {"GrowingPeriodID", 24},
                                                {"OwnerShare", 60.0},
                                                {"SeasonPercent", 50.0},
                                                {"Notes", "kept"},
                                                {"SeasonDescription", "old"}})
                             .toInt();
    TCropSeasonP service(fDb.get());
    TCropSeasonRec rec = Season(1, 24);
    rec.Notes = "new";
    const TCropTickedNodeList paddocks = TickedPaddocks({1, 2});
    ASSERT_TRUE(service.NewOpenSeason(rec, &paddocks, 9));
    EXPECT_EQ(rec.SeasonID, existing);
    EXPECT_EQ(Count("CropSeasons"), 1);
    EXPECT_EQ(Value("SELECT \"Notes\" FROM \"CropSeasons\"").toString(), "kept");
    EXPECT_EQ(Value("SELECT \"SeasonPercent\" FROM \"CropSeasons\"").toDouble(), 50);
    // The season's own share, the whole of the default cost, the crop area reset.
    EXPECT_EQ(Slot(1), QString("%1|100|60|10").arg(existing));
    EXPECT_EQ(Slot(2), QString("%1|100|60|20").arg(existing));
    EXPECT_EQ(Slot(3), "0|0|0|1.5");
    // Each paddock's SeasPad row carries the variety passed to the call, and an empty close date
    // marks the season as open there.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM \"SeasPad\" WHERE \"SeasonID\" = ? AND \"VarietyID\" = 9 "
                    "AND \"SeasonCloseDate\" IS NULL",
                    {existing})
                  .toInt(),
              2);
}

TEST_P(CropSeasonTest, TheStoredDescriptionIsMadeFromTheCropTypePeriodAndPerennialFlag)
{
    TCropSeasonP service(fDb.get());
    TCropSeasonRec rec = Season(1, 24);
    // The flag adds " [P]" after the period.
    rec.Perennial = true;
    const TCropTickedNodeList paddocks = TickedPaddocks({1});
    ASSERT_TRUE(service.NewOpenSeason(rec, &paddocks, 0));
    EXPECT_EQ(Value("SELECT \"SeasonDescription\" FROM \"CropSeasons\"").toString(),
              "Wheat 24/25 [P]");
}

TEST_P(CropSeasonTest, OpeningOnAPaddockThatHasTheSeasonRaisesAndChangesNothing)
{
    TCropSeasonP service(fDb.get());
    OpenWheat(service);
    const QStringList before = SeasonRows();
    TCropSeasonRec rec = Season(1, 24);
    // Paddock 3 is free and is listed before paddock 2, which already has the season. Had the call
    // written 3 before it met 2, that write would have to be undone.
    const TCropTickedNodeList paddocks = TickedPaddocks({3, 2});
    // The exception is caught by hand because its message is checked too, which EXPECT_THROW can't
    // do.
    try {
        service.NewOpenSeason(rec, &paddocks, 0);
        FAIL() << "no exception";
    } catch (const ECropSeasonPaddockException& e) {
        EXPECT_EQ(e.Message(), "This season has already been recorded in one or more of the "
                               "selected locations.");
    }
    EXPECT_EQ(SeasonRows(), before) << "paddock 3 was not left in the season";
}

TEST_P(CropSeasonTest, EditingKeepsAddedPaddocksCropAreaAndGivesKeptOnesShareAndVariety)
{
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    // The value 7 matches neither paddock's arable area (10 and 30), so a reset during the edit
    // would show up in the slots.
    fDb->Execute("UPDATE \"Paddock\" SET \"CropArea\" = 7 WHERE \"PaddockID\" IN (1, 3)");
    TCropSeasonRec rec = Season(1, 24, 70);
    rec.SeasonID = season;
    const TCropTickedNodeList earlier = TickedPaddocks({1, 2});
    const TCropTickedNodeList now = TickedPaddocks({1, 3});
    // The two lists tell kept paddocks from added ones: 1 is in both, 3 only in the second.
    // Paddock 2 is only in the first, and leaving it out does not remove it. Removal goes through
    // DeleteOpenSeason.
    ASSERT_TRUE(service.EditOpenSeason(season, rec, &earlier, &now, 5));
    EXPECT_EQ(Slot(1), QString("%1|100|70|7").arg(season));
    EXPECT_EQ(Slot(3), QString("%1|100|70|7").arg(season)) << "an added paddock keeps its area";
    // The share is still 80, so the new share of 70 reached only the paddocks in the second list.
    EXPECT_EQ(Slot(2), QString("%1|100|80|20").arg(season)) << "an earlier paddock stays";
    EXPECT_EQ(Value("SELECT \"VarietyID\" FROM \"SeasPad\" WHERE \"PaddockID\" = 1").toInt(), 5);
    EXPECT_EQ(Value("SELECT \"OwnerShare\" FROM \"CropSeasons\"").toDouble(), 70);
}

TEST_P(CropSeasonTest, RemovingPaddocksClearsTheirSlotAndTheLastOneTakesTheSeason)
{
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    struct TCase
    {
        std::initializer_list<int> Removed;
        int Seasons;
        QString Slot1;
        QString Slot2;
    };
    // The cases build on each other and can't be reordered. The first takes paddock 2 and leaves
    // the season on paddock 1, and the second takes paddock 1 and with it the season row. Clearing
    // a slot leaves the crop area as it was, 10 and 20.
    for (const TCase& c : {TCase{{2}, 1, QString("%1|100|80|10").arg(season), "0|0|0|20"},
                           TCase{{1}, 0, "0|0|0|10", "0|0|0|20"}}) {
        // DeleteOpenSeason takes no season id and works on the season found last, so FindSeason
        // has to come first.
        ASSERT_TRUE(service.FindSeason(season));
        const TCropTickedNodeList removed = TickedPaddocks(c.Removed);
        ASSERT_TRUE(service.DeleteOpenSeason(&removed));
        EXPECT_EQ(Count("CropSeasons"), c.Seasons);
        EXPECT_EQ(Slot(1), c.Slot1);
        EXPECT_EQ(Slot(2), c.Slot2);
    }
    EXPECT_EQ(Count("SeasPad"), 0);
}

TEST_P(CropSeasonTest, AFailedRemovalIsLoggedAndChangesNothing)
{
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    QStringList log;
    service.SetOnLog([&](const QString& aText) { log << aText; });
    const QStringList before = SeasonRows();
    Refuse("CropSeasons", "DELETE");
    ASSERT_TRUE(service.FindSeason(season));
    // Both paddocks are ticked because the season row is deleted only with its last paddock. With
    // one left out, the refused DELETE would not be reached.
    const TCropTickedNodeList all = TickedPaddocks({1, 2});
    EXPECT_FALSE(service.DeleteOpenSeason(&all));
    Allow("CropSeasons");
    EXPECT_EQ(SeasonRows(), before);
    // The failure does not come out as an exception: the caller gets false, and the log gets one
    // entry that starts with the method's name.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("DeleteOpenSeason: ")) << log[0].toStdString();
}

// A changed crop type moves the paddocks to the season of the new pair. The move and the last
// write of the season are one transaction: a failure of that write leaves everything as it was,
// and inside a caller's transaction the caller still decides.
TEST_P(CropSeasonTest, AnEditThatChangesTheCropTypeIsOneTransactionOwnedByTheOutermostCall)
{
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    // Only the crop type differs from the open season. No season exists for barley in 24/25 yet,
    // so the edit has to create one and then drop the emptied wheat season.
    TCropSeasonRec rec = Season(2, 24);
    rec.SeasonID = season;
    const TCropTickedNodeList paddocks = TickedPaddocks({1, 2});
    const QStringList before = SeasonRows();

    Refuse("CropSeasons", "UPDATE");
    EXPECT_FALSE(service.EditOpenSeason(season, rec, &paddocks, &paddocks, 0));
    Allow("CropSeasons");
    EXPECT_EQ(SeasonRows(), before);
    // The next call uses the same record again, so a failed edit must not leave the id of a season
    // that was rolled back in it.
    EXPECT_EQ(rec.SeasonID, season) << "the record is left as it came";

    {
        // This transaction is never committed, so its destructor rolls back at the end of the
        // block, including what the successful edit inside it wrote.
        TDbTransaction caller(*fDb);
        ASSERT_TRUE(service.EditOpenSeason(season, rec, &paddocks, &paddocks, 0));
        EXPECT_TRUE(fDb->InTransaction()) << "the caller's transaction is not ended";
        const int barley = rec.SeasonID;
        EXPECT_NE(barley, season);
        EXPECT_EQ(Slot(1), QString("%1|100|80|10").arg(barley));
        EXPECT_EQ(Value("SELECT \"SeasonDescription\" FROM \"CropSeasons\"").toString(),
                  "Barley 24/25");
        EXPECT_EQ(Count("CropSeasons"), 1) << "the emptied season is gone";
    } // rolled back by the caller
    EXPECT_EQ(SeasonRows(), before);

    // The record still carries the barley id that was rolled back with the caller's transaction.
    // The edit works all the same because the season to edit is given by the first argument.
    ASSERT_TRUE(service.EditOpenSeason(season, rec, &paddocks, &paddocks, 0));
    EXPECT_EQ(Value("SELECT \"CropTypeID\" FROM \"CropSeasons\"").toInt(), 2);
}

TEST_P(CropSeasonTest, EditingASeasonThatIsNotThereGivesFalse)
{
    TCropSeasonP service(fDb.get());
    TCropSeasonRec rec = Season(1, 24);
    const TCropTickedNodeList paddocks = TickedPaddocks({1});
    // There is no season 42, and the edit must not create one for the pair in the record.
    EXPECT_FALSE(service.EditOpenSeason(42, rec, &paddocks, &paddocks, 0));
    EXPECT_EQ(Count("CropSeasons"), 0);
}

TEST_P(CropSeasonTest, TheChecksOfTheSeasonForms)
{
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    // This history row stands for the activity that opened the season. Its id is passed to the
    // check so that the activity itself does not block a removal.
    const int openSeason = Insert("AH", {{"SeasonID", season}, {"ActivityTypeID", 1}}).toInt();
    Insert("PAH", {{"ActivityHistoryID", openSeason}, {"PaddockID", 1}});
    const TCropTickedNodeList none;
    const TCropTickedNodeList one = TickedPaddocks({1});
    const TCropTickedNodeList both = TickedPaddocks({1, 2});
    ASSERT_TRUE(service.FindSeason(season));
    // An empty selection gives false, as there is nothing to remove.
    EXPECT_FALSE(service.OkToDeleteFromPaddocks(openSeason, &none));
    EXPECT_TRUE(service.OkToDeleteFromPaddocks(openSeason, &both)) << "the open season's own";
    // A second activity of the season, on paddock 2 only. From here on paddock 1 can still be
    // removed, but a selection that includes paddock 2 is refused.
    const int planting = Insert("AH", {{"SeasonID", season}, {"ActivityTypeID", 15}}).toInt();
    Insert("PAH", {{"ActivityHistoryID", planting}, {"PaddockID", 2}});
    EXPECT_TRUE(service.OkToDeleteFromPaddocks(openSeason, &one));
    EXPECT_FALSE(service.OkToDeleteFromPaddocks(openSeason, &both));
    // The store takes the paddock ids as text, and a text that holds more than a list of ids
    // raises an exception.
    EXPECT_THROW(service.Store().OkToDeleteSeasonFromPaddocks(openSeason, "1,2 or 1=1"),
                 EMvException);

    EXPECT_FALSE(service.SeasonIsClosedOnAPaddock(season, &none));
    EXPECT_FALSE(service.SeasonIsClosedOnAPaddock(season, &both));
    // The remote engine is given a date-time value and the other one ISO text with milliseconds,
    // so the parameter depends on the engine. Only paddock 2 is closed.
    fDb->Execute("UPDATE \"SeasPad\" SET \"SeasonCloseDate\" = ? WHERE \"PaddockID\" = 2",
                 {Remote() ? QVariant(QDateTime(QDate(2025, 3, 1), QTime()))
                           : QVariant("2025-03-01T00:00:00.000")});
    EXPECT_TRUE(service.SeasonIsClosedOnAPaddock(season, &both));
    // Only the ticked paddocks count, so the close date on paddock 2 does not affect a selection
    // of paddock 1.
    EXPECT_FALSE(service.SeasonIsClosedOnAPaddock(season, &one));
}

TEST_P(CropSeasonTest, TheOpenSeasonOfACropTypeIsTheHighestOneStillOpenOnAPaddock)
{
    TCropSeasonP service(fDb.get());
    const int wheat24 = OpenWheat(service);
    TCropSeasonRec wheat25 = Season(1, 25);
    const TCropTickedNodeList three = TickedPaddocks({3});
    ASSERT_TRUE(service.NewOpenSeason(wheat25, &three, 0));
    // The third argument names a season to pass over, and 0 passes over none. Both wheat seasons
    // are open, so the later one is found first, and the earlier one once the later is left out.
    EXPECT_EQ(service.GetSeasonForCropTypeAndPerennial(1, false, 0), wheat25.SeasonID);
    EXPECT_EQ(service.GetSeasonForCropTypeAndPerennial(1, false, wheat25.SeasonID), wheat24);
    // The perennial flag has to match as well as the crop type; -1 means that no season fits.
    EXPECT_EQ(service.GetSeasonForCropTypeAndPerennial(1, true, 0), -1);
    EXPECT_EQ(service.GetSeasonForCropTypeAndPerennial(2, false, 0), -1);
    // Without a WHERE clause this closes the season on every paddock, so no wheat season is left
    // to find.
    fDb->Execute("UPDATE \"SeasPad\" SET \"SeasonCloseDate\" = ?",
                 {Remote() ? QVariant(QDateTime(QDate(2025, 3, 1), QTime()))
                           : QVariant("2025-03-01T00:00:00.000")});
    EXPECT_EQ(service.GetSeasonForCropTypeAndPerennial(1, false, 0), -1);
}

// A description of 50 characters leaves room for " - Closed" only when it is cut.
TEST_P(CropSeasonTest, CloseSeasonActivitiesTakeTheDescriptionCutToFitWithTheClosedText)
{
    // 44 letters and the 6 characters of " 24/25" make exactly 50.
    const QString longName(44, u'W');
    fDb->Execute("UPDATE \"CropTypes\" SET \"CropType\" = ? WHERE \"CropTypeID\" = 1", {longName});
    TCropSeasonP service(fDb.get());
    const int season = OpenWheat(service);
    const QString description = longName + " 24/25";
    ASSERT_EQ(description.size(), 50);
    // The ActivityID of -2 is what sets this row apart. The next row has the same season and
    // activity type but ActivityID 7, and its text must stay as it is.
    const int closing =
        Insert("AH", {{"SeasonID", season}, {"ActivityTypeID", 2}, {"ActivityID", -2}}).toInt();
    const int other =
        Insert(
            "AH",
            {{"SeasonID", season}, {"ActivityTypeID", 2}, {"ActivityID", 7}, {"Activity", "kept"}})
            .toInt();
    // The activity store holds the close season's row in memory and sees the new text as
    // stored: a later save of the row finds it and writes only what changed in memory.
    const auto store = NewStore();
    // The load has to come before the update. Otherwise the rows would be read with the new text
    // already in them, and the test would not show that a loaded row is brought up to date.
    store->LoadAllHistoryTables();
    service.Store().UpdateCloseSeasonDescriptions(season);
    const QString closed =
        Value("SELECT \"Activity\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?", {closing})
            .toString();
    // " - Closed" takes 9 characters, so 41 of the description's 50 are kept and the result is 50
    // again.
    EXPECT_EQ(closed, description.left(41) + " - Closed");
    EXPECT_EQ(closed.size(), 50);
    TMvMemTable& activities = store->tblActivityHistory;
    ASSERT_TRUE(activities.FindKey({closing}));
    EXPECT_EQ(activities.FieldValue("Activity").toString(), closed);
    // The new text counts as already stored and not as an edit, so it leaves nothing for a save to
    // write.
    EXPECT_FALSE(activities.Modified());
    ASSERT_TRUE(activities.FindKey({other}));
    EXPECT_EQ(activities.FieldValue("Activity").toString(), "kept");
    // FindKey moves the table's current row, and the check above left it on the other activity.
    // Without this call the edit would change the wrong row.
    ASSERT_TRUE(activities.FindKey({closing}));
    activities.Edit();
    activities.SetFieldValue("Notes", "closed early");
    activities.Post();
    store->SaveAllHistoryTables();
    EXPECT_EQ(
        Value("SELECT \"Notes\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?", {closing}).toString(),
        "closed early");
    EXPECT_EQ(Value("SELECT \"Activity\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?", {other})
                  .toString(),
              "kept");
    // A short description is not cut: 11 characters and 9 more make 20.
    EXPECT_EQ(CloseSeasonActivityText("Wheat 24/25"), "Wheat 24/25 - Closed");
}

TEST_P(CropSeasonTest, TheStoresValuesWithoutRows)
{
    // Nothing has been loaded into this store. Ids then read -1, while text, share and count read
    // empty or 0, so callers can ask without checking for a row first.
    TdmCropSeason store(fDb.get());
    EXPECT_EQ(store.SeasonID(), -1);
    EXPECT_EQ(store.SeasonDescription(), "");
    EXPECT_EQ(store.OwnerShare(), 0);
    EXPECT_EQ(store.SeasonPaddockID(), -1);
    EXPECT_EQ(store.SeasonPaddockCount(), 0);
    TCropSeasonRec rec;
    EXPECT_FALSE(store.GetSeasonRec(rec, nullptr));
    // The lookup by crop type and period also answers -1 when the pair has no season.
    EXPECT_EQ(store.FindSeason(1, 24), -1);
}
