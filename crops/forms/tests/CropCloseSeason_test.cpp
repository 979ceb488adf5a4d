// The close season form's tables: which seasons it offers to close, its checks, the close
// written in one transaction, and the re-open with the activity store, each undone whole when
// the database refuses a write part-way.

#include "core/signals/mvSignalClient.h"
#include "crops/forms/seasons/CropActivityCloseSeasonH.h"
#include "crops/forms/seasons/CropCloseSeasonD.h"
#include "crops/forms/tests/CropSeasonFormTestSupport.h"
#include "crops/model/CropActivityD.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

// Season ids as the Paddock slots and the activities refer to them; a slot with season 0 is empty.
// The opening activity's id, 10, stays clear of the 20 that the tests hand out for a close.
constexpr int32_t Wheat = 1;
constexpr int32_t Barley = 2;
constexpr int32_t OatsClosed = 3;
constexpr int32_t CanolaClosing = 4;
constexpr int32_t OpenActivity = 10;

// Paddock 1 holds Wheat in slot 1 and Barley in slot 2; Paddock 2 Wheat in slot 2 alone (slot 1
// keeps a stray percent); Paddock 3 Wheat alone, in acres; Paddock 4 a season closed yesterday
// and one closing tomorrow; Paddock 5 nothing. Wheat was opened on 1, 2 and 3 on 1 March 2024.
class CropCloseSeasonTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // The base may have skipped the test, and that only ends its own SetUp; without this
        // return the inserts below would still run.
        if (IsSkipped())
            return;
        const QDate today = QDate::currentDate();
        CreateTables({"GroPer"});
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Farm 1"}});
        // Factors are square metres, so an area in hectares is area * factor / 10000. Unit 99,
        // used by Paddock 2, has no row on purpose.
        Insert("MeasUnit",
               {{"Measurement Units ID", 1}, {"Description", "Hectare"}, {"Factor", 10000}});
        Insert("MeasUnit",
               {{"Measurement Units ID", 2}, {"Description", "Acre"}, {"Factor", 4046.86}});
        // A null closed date is an open season. The other two dates are counted from today, so one
        // stays in the past and one in the future whenever the tests run.
        const struct
        {
            int32_t ID;
            const char* Name;
            QVariant Closed;
        } seasons[] = {{Wheat, "Wheat 24", {}},
                       {Barley, "Barley 24", {}},
                       {OatsClosed, "Oats 23", today.addDays(-1).startOfDay()},
                       {CanolaClosing, "Canola 24", today.addDays(1).startOfDay()}};
        for (const auto& season : seasons)
            Insert("CropSeasons", {{"SeasonID", season.ID},
                                   {"SeasonDescription", season.Name},
                                   {"ClosedDate", season.Closed},
                                   {"Notes", "opened"}});
        // Each slot is a season, its percent of the paddock and the owner's share. The total area
        // is stored as the arable area plus 1, so a test can tell which of the two was copied.
        const struct
        {
            int32_t ID;
            int32_t Season1, Season2;
            double Percent1, Owner1, Percent2, Owner2;
            int32_t Unit;
            double Arable;
        } paddocks[] = {{1, Wheat, Barley, 60, 80, 40, 100, 1, 50},
                        {2, 0, Wheat, 7, 0, 100, 90, 99, 20},
                        {3, Wheat, 0, 100, 100, 0, 0, 2, 10},
                        {4, OatsClosed, CanolaClosing, 50, 100, 50, 100, 1, 5},
                        {5, 0, 0, 0, 0, 0, 0, 1, 5}};
        for (const auto& p : paddocks)
            Insert("Paddock", {{"PaddockID", p.ID},
                               {"PaddockName", QString("Paddock %1").arg(p.ID)},
                               {"PropertyID", 1},
                               {"ParentPaddockID", 0},
                               {"Season1ID", p.Season1},
                               {"Season1Percent", p.Percent1},
                               {"Season1OwnerShare", p.Owner1},
                               {"Season2ID", p.Season2},
                               {"Season2Percent", p.Percent2},
                               {"Season2OwnerShare", p.Owner2},
                               {"TotalArea", p.Arable + 1},
                               {"TotalAreaUnitID", p.Unit},
                               {"ArableArea", p.Arable}});
        Insert("AH", {{"ActivityHistoryID", OpenActivity},
                      {"SeasonID", Wheat},
                      {"ActivityTypeID", 1},
                      {"ActivityID", -1},
                      {"Activity", "Wheat 24"},
                      {"ActivityDate", QDateTime(QDate(2024, 3, 1), QTime())}});
        // Only Wheat gets SeasPad rows. The seasons of Paddock 4, and Barley, are known from the
        // paddock's slots alone.
        for (int32_t paddock : {1, 2, 3}) {
            Insert("SeasPad", {{"SeasonID", Wheat}, {"PaddockID", paddock}});
            Insert(
                "PAH",
                {{"ActivityHistoryID", OpenActivity}, {"PropertyID", 1}, {"PaddockID", paddock}});
        }
    }

    // [Name] stands for a quoted name.
    static QString Sql(QString aSql) { return aSql.replace('[', '"').replace(']', '"'); }
    QSqlQuery Query(const QString& aSql, const QVariantList& aValues = {})
    {
        return fDb->Execute(Sql(aSql), aValues);
    }
    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = Query(aSql, aValues);
        // No row gives an invalid QVariant, which reads as 0 or as an empty string; an expected 0
        // does not by itself prove that a row exists.
        return q.next() ? q.value(0) : QVariant();
    }
    // The six slot values as one string, slot 1 first. "0 0 0 2 100 100" is an empty slot 1 and
    // Barley in slot 2 with the whole paddock. A null value reads as 0, and a paddock that is not
    // there gives an empty string.
    QString PaddockSlots(int32_t aPaddockID)
    {
        QSqlQuery q = Query("SELECT [Season1ID], [Season1Percent], [Season1OwnerShare], "
                            "[Season2ID], [Season2Percent], [Season2OwnerShare] FROM [Paddock] "
                            "WHERE [PaddockID] = ?",
                            {aPaddockID});
        if (!q.next())
            return {};
        QStringList values;
        for (int i = 0; i < 6; ++i)
            values << QString::number(q.value(i).toDouble());
        return values.join(' ');
    }
    // Lists the descriptions that pass the current filter, in table order, and leaves the table's
    // cursor at the end.
    QStringList Offered(TdmCropCloseSeason& aTables)
    {
        QStringList ids;
        for (aTables.tblCropSeasons.First(); !aTables.tblCropSeasons.Eof();
             aTables.tblCropSeasons.Next())
            ids << aTables.tblCropSeasons.FieldByName("SeasonDescription").AsString();
        return ids;
    }
    // Wheat closed on 20 December 2024, after its opening on 1 March. Tests change single fields
    // of the returned entry to reach the other cases.
    TCropCloseSeasonEntry CloseWheat() const
    {
        TCropCloseSeasonEntry entry;
        entry.SeasonID = Wheat;
        entry.SeasonText = "Wheat 24";
        entry.Notes = "harvested";
        entry.CloseDate = QDateTime(QDate(2024, 12, 20), QTime());
        return entry;
    }
    // Closes Wheat on Paddocks 1 to 3 as a new activity; its id.
    int32_t CloseWheatEverywhere(TdmCropCloseSeason& aTables)
    {
        const TCropTickedNodeList paddocks = TickedPaddocks({1, 2, 3});
        // The callback supplies the id of a new activity. A successful save returns that id, so 20
        // also serves as the sign of success.
        return aTables.SaveCloseSeason(CloseWheat(), paddocks, [] { return 20; });
    }
    // The tables that a close or a re-open writes to. A snapshot of all of them before and after
    // shows whether anything was left half done.
    static QStringList SeasonTables() { return {"AH", "PAH", "Paddock", "SeasPad", "CropSeasons"}; }
};

TEST_P(CropCloseSeasonTest, OffersTheOpenSeasonsOfTheTickedPaddocks)
{
    TdmCropCloseSeason tables(*fDb);
    const TCropTickedNodeList first = TickedPaddocks({1});
    const TCropTickedNodeList both = TickedPaddocks({1, 2});
    const TCropTickedNodeList closing = TickedPaddocks({4});
    const TCropTickedNodeList bare = TickedPaddocks({5, 999});
    // The cases point to the lists above, so null stays free to mean no list at all, which differs
    // from a list of paddocks without seasons.
    const struct
    {
        const TCropTickedNodeList* Paddocks;
        int32_t Season;
        QStringList Offered;
    } cases[] = {
        {&first, 0, {"Wheat 24", "Barley 24"}},
        {&both, 0, {"Wheat 24", "Barley 24"}},
        // Closed yesterday is closed; closing tomorrow is still open today.
        {&closing, 0, {"Canola 24"}},
        // Paddocks without seasons offer nothing, not every open season of the farm.
        {&bare, 0, {}},
        // The edited activity's season stays offered.
        {&bare, OatsClosed, {"Oats 23"}},
    };
    for (const auto& c : cases) {
        // The returned count has to agree with the rows the filter lets through, which are read
        // back separately.
        const int count = tables.FilterCloseableSeasons(c.Paddocks, c.Season, QDate::currentDate());
        EXPECT_EQ(c.Offered, Offered(tables)) << c.Paddocks->front().fPaddockID << "/" << c.Season;
        EXPECT_EQ(c.Offered.size(), count);
    }
    // Without a list the filter stays.
    tables.FilterCloseableSeasons(nullptr, 0, QDate::currentDate());
    // Oats 23 is what the last case above left in the filter, so that case has to stay last.
    EXPECT_EQ(QStringList{"Oats 23"}, Offered(tables));
}

TEST_P(CropCloseSeasonTest, ChecksTheSeasonIsOnThePaddocksAndOpenedBeforeTheClose)
{
    TdmCropCloseSeason tables(*fDb);
    EXPECT_TRUE(tables.PaddockHasSeason(1, Wheat)) << "its SeasPad row";
    // There is no SeasPad row for this season, so the answer has to come from the paddock's own
    // slots.
    EXPECT_TRUE(tables.PaddockHasSeason(4, CanolaClosing)) << "in slot 2";
    EXPECT_FALSE(tables.PaddockHasSeason(5, Wheat));
    EXPECT_TRUE(tables.PaddockHasSeason(999, Wheat)) << "no paddock to say otherwise";

    const QDate opened(2024, 3, 1);
    const TCropTickedNodeList some = TickedPaddocks({5, 3});
    const TCropTickedNodeList other = TickedPaddocks({4, 5});
    // True means the close date lies before the opening. Paddock 5 has no opening, so one ticked
    // paddock that has it is enough.
    EXPECT_TRUE(tables.OpenedAfter(Wheat, some, opened.addDays(-1).startOfDay()));
    EXPECT_FALSE(tables.OpenedAfter(Wheat, some, opened.startOfDay())) << "on the opening day";
    // The date is just as early, but the Wheat opening is not on Paddocks 4 and 5. The next line
    // is false because Barley has no opening activity at all.
    EXPECT_FALSE(tables.OpenedAfter(Wheat, other, opened.addDays(-1).startOfDay()));
    EXPECT_FALSE(tables.OpenedAfter(Barley, some, opened.addDays(-1).startOfDay()));
}

TEST_P(CropCloseSeasonTest, ClosingFreesEachSlotAndWritesTheActivityInOneGo)
{
    TdmCropCloseSeason tables(*fDb);
    ASSERT_EQ(20, CloseWheatEverywhere(tables));

    // Slot 1 emptied, Barley in slot 2 takes the whole split; slot 2 emptied with slot 1 empty
    // leaves slot 1's percent alone.
    EXPECT_EQ("0 0 0 2 100 100", PaddockSlots(1));
    // Before the close this was 0 7 0 1 100 90: only slot 2's three values are cleared.
    EXPECT_EQ("0 7 0 0 0 0", PaddockSlots(2));
    EXPECT_EQ("0 0 0 0 0 0", PaddockSlots(3));
    EXPECT_EQ("3 50 100 4 50 100", PaddockSlots(4)) << "untouched";

    QSqlQuery ah = Query("SELECT [SeasonID], [ActivityTypeID], [ActivityID], [Activity], [Notes], "
                         "[ActivityDate], [ActivityStatusID] FROM [AH] WHERE "
                         "[ActivityHistoryID] = 20");
    ASSERT_TRUE(ah.next());
    EXPECT_EQ(Wheat, ah.value(0).toInt());
    // The close has its own type and activity number, 2 and -2, where the opening activity has 1
    // and -1.
    EXPECT_EQ(2, ah.value(1).toInt());
    EXPECT_EQ(-2, ah.value(2).toInt());
    EXPECT_EQ("Wheat 24 - Closed", ah.value(3).toString());
    EXPECT_EQ("harvested", ah.value(4).toString());
    EXPECT_EQ(QDate(2024, 12, 20), ah.value(5).toDateTime().date());
    EXPECT_EQ(2, ah.value(6).toInt());

    // The slot's split and share go with each paddock row; areas by the paddock's unit, a
    // hectare counting once and an unknown unit as a factor of 1.
    QSqlQuery pah = Query("SELECT [PaddockID], [SeasonPercentage], [OwnerPercentage], "
                          "[ArableArea], [CropArea], [ActivityArea], [ActivityAreaInHectares] "
                          "FROM [PAH] WHERE [ActivityHistoryID] = 20 ORDER BY [PaddockID]");
    // Paddock 2 takes 100 and 90 from slot 2, where Wheat was, not the stray 7 of slot 1. All
    // areas start from the arable area: 50 on Paddock 1, not its total of 51. Paddock 3 has 10
    // acres, 10 * 4046.86 / 10000 = 4.04686 hectares.
    const QList<QList<double>> expected = {{1, 60, 80, 50, 50, 50, 50},
                                           {2, 100, 90, 20, 20, 20, 20},
                                           {3, 100, 100, 10, 10, 10, 10 * 0.404686}};
    for (const QList<double>& row : expected) {
        ASSERT_TRUE(pah.next());
        for (int i = 0; i < row.size(); ++i)
            EXPECT_NEAR(row[i], pah.value(i).toDouble(), 1e-9) << row[0] << " column " << i;
    }
    // Paddocks outside the ticked list get no row under the new activity.
    EXPECT_FALSE(pah.next());

    // One close date for each of Paddocks 1 to 3. The season's notes, "opened" until now, are
    // replaced by those of the entry.
    EXPECT_EQ(3, Value("SELECT COUNT(*) FROM [SeasPad] WHERE [SeasonID] = ? AND [SeasonCloseDate] "
                       "IS NOT NULL",
                       {Wheat})
                     .toInt());
    EXPECT_EQ("harvested",
              Value("SELECT [Notes] FROM [CropSeasons] WHERE [SeasonID] = ?", {Wheat}).toString());
}

TEST_P(CropCloseSeasonTest, ALongDescriptionIsCutSoTheActivityNameFits)
{
    // The ending " - Closed" takes 9 characters, so 41 of the 50 remain and the name comes to 50
    // in all. It is the description that is cut, never the ending.
    const QString description(50, u'W');
    Query("UPDATE [CropSeasons] SET [SeasonDescription] = ? WHERE [SeasonID] = ?",
          {description, Wheat});
    TdmCropCloseSeason tables(*fDb);
    TCropCloseSeasonEntry entry = CloseWheat();
    entry.SeasonText = description;
    const TCropTickedNodeList paddocks = TickedPaddocks({3});
    ASSERT_EQ(20, tables.SaveCloseSeason(entry, paddocks, [] { return 20; }));
    EXPECT_EQ(QString(41, u'W') + " - Closed",
              Value("SELECT [Activity] FROM [AH] WHERE [ActivityHistoryID] = 20").toString());
}

TEST_P(CropCloseSeasonTest, ARefusedWriteLeavesEveryTableAsItWas)
{
    TdmCropCloseSeason tables(*fDb);
    const QStringList before = Rows(SeasonTables());
    // The first paddock's last write is refused, after its slot, the activity, its paddock row
    // and the season were written.
    Refuse("SeasPad", "UPDATE");
    // SaveCloseSeason lets the failure out as an exception after undoing its writes, so a caller
    // has to catch it.
    EXPECT_ANY_THROW(CloseWheatEverywhere(tables));
    EXPECT_EQ(before, Rows(SeasonTables()));
    Allow("SeasPad");
    // The same object is used again: a transaction left open, or stale rows in its tables, would
    // spoil this second close.
    EXPECT_EQ(20, CloseWheatEverywhere(tables)) << "the tables are usable again";
    EXPECT_EQ("0 0 0 2 100 100", PaddockSlots(1));
}

TEST_P(CropCloseSeasonTest, EditingAMissingActivityWritesNothing)
{
    TdmCropCloseSeason tables(*fDb);
    const QStringList before = Rows(SeasonTables());
    TCropCloseSeasonEntry entry = CloseWheat();
    entry.Editing = true;
    // No activity has this id. The save must return 0 and not fall back to adding a new activity,
    // although the callback could supply an id.
    entry.ActivityHistoryID = 77;
    const TCropTickedNodeList paddocks = TickedPaddocks({1, 3});
    EXPECT_EQ(0, tables.SaveCloseSeason(entry, paddocks, [] { return 20; }));
    EXPECT_EQ(before, Rows(SeasonTables()));
}

TEST_P(CropCloseSeasonTest, ReOpeningGivesTheSeasonBackToTheChosenPaddocks)
{
    TdmCropCloseSeason tables(*fDb);
    ASSERT_EQ(20, CloseWheatEverywhere(tables));
    // The store is made and loaded after the close, so that it holds activity 20 and its paddock
    // rows.
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->StartHistoryTransactions();
    QString error;
    // Paddock 1 is refused because Barley is still open on it and took the whole split. Of
    // Paddocks 2 and 5 only the first belongs to activity 20, and one stranger refuses the whole
    // list. An empty list is refused too, unlike the null pointer used further down.
    const struct
    {
        TCropTickedNodeList Chosen;
        TCropReOpenResult Result;
    } refused[] = {{TickedPaddocks({1}), TCropReOpenResult::rorSeasonOpen},
                   {TickedPaddocks({2, 5}), TCropReOpenResult::rorNotInActivity},
                   {{}, TCropReOpenResult::rorNoPaddocks}};
    // One snapshot serves every refused case, since none of them may write anything.
    const QStringList closed = Rows(SeasonTables());
    for (const auto& c : refused) {
        EXPECT_EQ(c.Result, tables.ReOpenSeason(*store, Wheat, 20, &c.Chosen, 3, error));
        EXPECT_EQ(closed, Rows(SeasonTables()));
    }

    // Two of three: only their paddock rows go, the activity stays.
    const TCropTickedNodeList two = TickedPaddocks({2, 3});
    ASSERT_EQ(TCropReOpenResult::rorDone, tables.ReOpenSeason(*store, Wheat, 20, &two, 3, error))
        << error.toStdString();
    // Wheat sat in slot 2 before the close and comes back in slot 1, where its 100 percent
    // replaces the stray 7. The share of 90 survived only in the activity's paddock row, so it
    // must be read before that row is deleted.
    EXPECT_EQ("1 100 90 0 0 0", PaddockSlots(2)) << "slot 1 with the paddock row's share";
    EXPECT_EQ("1 100 100 0 0 0", PaddockSlots(3));
    EXPECT_EQ(1, Value("SELECT COUNT(*) FROM [PAH] WHERE [ActivityHistoryID] = 20").toInt());
    EXPECT_EQ(1, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityHistoryID] = 20").toInt());
    // The close date that remains is Paddock 1's, the one paddock not re-opened.
    EXPECT_EQ(1,
              Value("SELECT COUNT(*) FROM [SeasPad] WHERE [SeasonCloseDate] IS NOT NULL").toInt());
    EXPECT_EQ(0, store->tblPadActHist.TransactionLevel()) << "ended with the others";

    // From the history grid every paddock is taken, and the activity with them.
    Query("UPDATE [Paddock] SET [Season2ID] = 0 WHERE [PaddockID] = 1");
    // With Barley taken out of slot 2, Paddock 1 is no longer refused as having an open season. A
    // null list stands for the paddocks the activity still has, here Paddock 1 alone, so the
    // activity goes with its last row.
    ASSERT_EQ(TCropReOpenResult::rorDone,
              tables.ReOpenSeason(*store, Wheat, 20, nullptr, 0, error));
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [PAH] WHERE [ActivityHistoryID] = 20").toInt());
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityHistoryID] = 20").toInt());
    EXPECT_EQ(Wheat, Value("SELECT [Season1ID] FROM [Paddock] WHERE [PaddockID] = 1").toInt());
}

TEST_P(CropCloseSeasonTest, ARefusedReOpenLeavesTheDatabaseAndTheStoreAsTheyWere)
{
    TdmCropCloseSeason tables(*fDb);
    ASSERT_EQ(20, CloseWheatEverywhere(tables));
    auto store = NewStore();
    store->LoadAllHistoryTables();
    store->StartHistoryTransactions();
    const QStringList before = Rows(SeasonTables());
    // Counted before the attempt, because the re-open also removes rows from the store's memory
    // table and has to bring them back.
    const qint64 memRows = store->tblPadActHist.RecordCount();
    Refuse("PAH", "DELETE");
    QString error;
    const TCropTickedNodeList two = TickedPaddocks({2, 3});
    // Unlike SaveCloseSeason, a failed re-open does not throw: it returns rorFailed and puts the
    // database's message in the error text.
    EXPECT_EQ(TCropReOpenResult::rorFailed, tables.ReOpenSeason(*store, Wheat, 20, &two, 3, error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(before, Rows(SeasonTables()));
    EXPECT_EQ(memRows, store->tblPadActHist.RecordCount());
    // Rows back in place are not enough: a change still noted on them would be written by the next
    // save.
    EXPECT_TRUE(store->tblPadActHist.ChangedRecords().empty());
    // Only the re-open's own work is rolled back. After a success the level is 0, after a failure
    // the transaction begun by StartHistoryTransactions is still there.
    EXPECT_EQ(1, store->tblPadActHist.TransactionLevel()) << "the form's own stays open";
    // Nothing is left pending for the next save of the store.
    Allow("PAH");
    // The refusal is lifted first, so a delete still pending would now succeed and show up in the
    // comparison.
    store->SaveAllHistoryTables();
    EXPECT_EQ(before, Rows(SeasonTables()));
}

// The form in the crop main window's centre panel, over the same farm.
class CropCloseSeasonFormTest : public CropCloseSeasonTest
{
protected:
    void SetUp() override
    {
        CropCloseSeasonTest::SetUp();
        // The host takes the fixture's database, which is there only when the test was not
        // skipped.
        if (!IsSkipped())
            fForms = std::make_unique<TCropSeasonFormHost>(fDb.get());
    }
    void TearDown() override
    {
        // The forms go first because they work on the database that the base TearDown deals with.
        fForms.reset();
        CropCloseSeasonTest::TearDown();
    }

    TFrmCropActivityMain& Main() const { return fForms->Main(); }
    void Tick(std::initializer_list<int32_t> aPaddocks) const { fForms->Tick(aPaddocks); }
    // The form of a new activity, or of the activity on its season, on the ticked paddocks.
    TFrmCropActivityCloseSeason* Open(int32_t aActivity = 0, int32_t aSeason = 0) const
    {
        return fForms->Open<TFrmCropActivityCloseSeason>(2, aActivity, aSeason);
    }
    QString LastSaid() const { return fForms->LastSaid(); }
    static void Choose(TFrmCropActivityCloseSeason& aForm, const QString& aSeason)
    {
        TCropSeasonFormHost::Choose(aForm.cmbCloseSeasonDesc, aSeason);
    }
    static void Save(TFrmCropActivityCloseSeason& aForm)
    {
        // Goes through the button, so the form's own checks and messages run as they do for a
        // user.
        Child<QToolButton>(aForm, "btnSave")->click();
    }
    // Reads the rows the table currently shows, as the values of the fields joined by a bar. They
    // are sorted, so the comparison does not depend on the table's order; the cursor ends up past
    // the last row.
    QStringList MemoryRows(TMvMemTable& aTable, const QStringList& aFields)
    {
        QStringList rows;
        aTable.First();
        for (; !aTable.Eof(); aTable.Next()) {
            QStringList values;
            for (const QString& field : aFields)
                values << aTable.FieldValue(field).toString();
            rows << values.join('|');
        }
        rows.sort();
        return rows;
    }

    std::unique_ptr<TCropSeasonFormHost> fForms;
};

TEST_P(CropCloseSeasonFormTest, ClosesTheOnlySeasonOfTheTickedPaddocksAndReloadsTheStore)
{
    Tick({3});
    TFrmCropActivityCloseSeason* form = Open();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("Close Season", form->windowTitle());
    TMvDBLookupCombo* combo = Child<TMvDBLookupCombo>(*form, "cmbCloseSeasonDesc");
    EXPECT_EQ("Wheat 24", combo->currentText()) << "the one season is chosen";
    Child<TMvDateTimePicker>(*form, "dtSeasonClose")->SetDate(QDate(2024, 12, 20).startOfDay());
    Child<QPlainTextEdit>(*form, "reNotes")->setPlainText("harvested");
    Save(*form);
    // Lets queued events run before the results are read. The form has been replaced in the centre
    // panel by then, so its pointer is not used again.
    QTest::qWait(0);

    EXPECT_EQ("0 0 0 0 0 0", PaddockSlots(3));
    // The application picks the id here, not a test callback, so the newest activity is looked up
    // and must lie above the opening one.
    const int32_t id = Value("SELECT MAX([ActivityHistoryID]) FROM [AH]").toInt();
    EXPECT_GT(id, OpenActivity);
    EXPECT_EQ("Wheat 24 - Closed",
              Value("SELECT [Activity] FROM [AH] WHERE [ActivityHistoryID] = ?", {id}).toString());
    // The store holds what the dataset holds, nothing left to roll back.
    TdmCropActivity& store = fForms->Host().Store();
    store.SetMasterLink(store.tblPadActHist, true);
    store.SetMasterLink(store.tblActivityHistory, true);
    EXPECT_TRUE(
        MemoryRows(store.tblActivityHistory, {"ActivityHistoryID"}).contains(QString::number(id)));
    // Three paddock rows of the opening activity and one of the close on Paddock 3.
    EXPECT_EQ(4, MemoryRows(store.tblPadActHist, {"PadActHistID"}).size());
    EXPECT_FALSE(store.tblActivityHistory.InTransaction());
    EXPECT_EQ(nullptr, dynamic_cast<TFrmCropActivityCloseSeason*>(Main().CentrePanel()->Form()))
        << "the default form is back";
}

TEST_P(CropCloseSeasonFormTest, RefusesWhatCannotBeClosed)
{
    // No season on the paddock: nothing to close, and the form goes.
    Tick({5});
    // Held in a QPointer because the form goes away by itself; a plain pointer could not be tested
    // afterwards.
    QPointer<TFrmCropActivityCloseSeason> form = Open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(LastSaid().contains("There are no open seasons to close"));
    QTest::qWait(0);
    // Deferred deletes are sent explicitly, as an ordinary pass over the events may leave them
    // waiting. The check accepts either end: the form deleted, or merely out of the panel.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull() || Main().CentrePanel()->Form() != form.data());

    // Two seasons: none is chosen for the user, and a close before the opening is refused.
    Tick({1, 2});
    form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ("", Child<TMvDBLookupCombo>(*form, "cmbCloseSeasonDesc")->currentText());
    const QStringList before = Rows(SeasonTables());
    // The missing season is reported first, whatever the date says.
    Save(*form);
    EXPECT_TRUE(LastSaid().contains("Please enter a Season to Close")) << LastSaid().toStdString();
    Choose(*form, "Wheat 24");
    // 2024 is a leap year, so this is the day before the opening on 1 March.
    Child<TMvDateTimePicker>(*form, "dtSeasonClose")->SetDate(QDate(2024, 2, 29).startOfDay());
    Save(*form);
    EXPECT_TRUE(LastSaid().contains("Please enter a Close Date after the Open Date of the Season"))
        << LastSaid().toStdString();
    // Covers both refused saves, the one without a season and the one with the early date.
    EXPECT_EQ(before, Rows(SeasonTables()));
    // On the opening day itself it closes.
    Child<TMvDateTimePicker>(*form, "dtSeasonClose")->SetDate(QDate(2024, 3, 1).startOfDay());
    Save(*form);
    EXPECT_EQ("0 0 0 2 100 100", PaddockSlots(1));
}

TEST_P(CropCloseSeasonFormTest, AnEditOnMorePaddocksIsRefusedAndADeleteReOpensThem)
{
    TdmCropCloseSeason tables(*fDb);
    ASSERT_EQ(20, CloseWheatEverywhere(tables));
    // The close was written straight to the database, so the host's store has to be loaded again
    // to know activity 20.
    fForms->Host().Store().LoadAllHistoryTables();
    Tick({1, 2, 3});
    TFrmCropActivityCloseSeason* form = Open(20, Wheat);
    ASSERT_NE(nullptr, form);
    // The ticks now cover two of the activity's three paddocks, and the save refuses such a
    // change.
    Tick({1, 2});
    Save(*form);
    EXPECT_TRUE(LastSaid().contains("Cannot partially edit Close Season Act"))
        << LastSaid().toStdString();

    // Two of the three paddocks re-open; the activity keeps the third.
    Tick({2, 3});
    // The answer is set before the delete is triggered, because the question is asked and answered
    // inside that call.
    fForms->Boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    QTest::qWait(0);
    EXPECT_EQ("1 100 90 0 0 0", PaddockSlots(2));
    EXPECT_EQ(1, Value("SELECT COUNT(*) FROM [PAH] WHERE [ActivityHistoryID] = 20").toInt());
    // Paddock 1 was not ticked, so its row stays and holds the activity in place.
    EXPECT_EQ(1, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityHistoryID] = 20").toInt());
}

TEST_P(CropCloseSeasonFormTest, AFailedSaveIsLoggedAndChangesNothing)
{
    Tick({3});
    TFrmCropActivityCloseSeason* form = Open();
    ASSERT_NE(nullptr, form);
    QStringList logged;
    // Collects the form's log lines; the failed save has to end up here and not leave the click as
    // an exception.
    form->SetOnLog([&logged](const QString& aText) { logged << aText; });
    Child<TMvDateTimePicker>(*form, "dtSeasonClose")->SetDate(QDate(2024, 12, 20).startOfDay());
    // Taken after the form is open, so the comparison covers the save alone.
    const QStringList before = Rows(SeasonTables());
    Refuse("SeasPad", "UPDATE");
    Save(*form);
    EXPECT_EQ(before, Rows(SeasonTables()));
    // Asserted because the next check reads the first entry. The 1 in its text is Wheat's season
    // id.
    ASSERT_EQ(1, logged.size());
    EXPECT_TRUE(logged[0].startsWith("Error saving Close Season for SeasonID 1: "))
        << logged[0].toStdString();
    EXPECT_EQ(form, Main().CentrePanel()->Form()) << "the form stays for another try";
    Allow("SeasPad");
}

TEST_P(CropCloseSeasonFormTest, TheHistoryGridsDeleteReOpensEveryPaddockOfTheActivity)
{
    TdmCropCloseSeason tables(*fDb);
    // Paddock 1 is left out: Barley stays open there and would refuse the re-open.
    const TCropTickedNodeList paddocks = TickedPaddocks({2, 3});
    ASSERT_EQ(20, tables.SaveCloseSeason(CloseWheat(), paddocks, [] { return 20; }));
    fForms->Host().Store().LoadAllHistoryTables();
    // The tick is on a paddock outside the activity, which shows that this delete goes by the
    // activity's own paddocks and not by the ticks.
    Tick({5});
    // Made unseen, as the grid makes it, and told what to delete.
    TFrmCropActivityCloseSeason form(nullptr, &fForms->Host());
    // Both values are set before DeleteItem, which has no centre panel or opened activity to take
    // them from.
    form.seasonID = Wheat;
    form.ActHistIDToDelete = 20;
    ASSERT_TRUE(form.DeleteItem());
    EXPECT_EQ("1 100 90 0 0 0", PaddockSlots(2));
    EXPECT_EQ("1 100 100 0 0 0", PaddockSlots(3));
    EXPECT_EQ(0, Value("SELECT COUNT(*) FROM [AH] WHERE [ActivityHistoryID] = 20").toInt());
}

TEST_P(CropCloseSeasonFormTest, ReadOnlyKeepsOnlyCancelAtHand)
{
    Tick({3});
    TFrmCropActivityCloseSeason* form = Open();
    ASSERT_NE(nullptr, form);
    form->SetIsReadOnly(true);
    EXPECT_FALSE(form->cmbCloseSeasonDesc->isEnabled());
    EXPECT_FALSE(form->reNotes->isEnabled());
    // The panel stays enabled while single controls are switched off, because in Qt a disabled
    // parent disables all its children.
    EXPECT_TRUE(form->pnlCloseSeason->isEnabled());
    EXPECT_TRUE(form->btnCancel->isEnabled());
    // Switching read-only off gives the controls back, so the state can change while the form is
    // open.
    form->SetIsReadOnly(false);
    EXPECT_TRUE(form->dtSeasonClose->isEnabled());
}

TEST_P(CropCloseSeasonFormTest, ATickChangeFiltersTheSeasonsAgain)
{
    Tick({1, 2});
    TFrmCropActivityCloseSeason* form = Open();
    ASSERT_NE(nullptr, form);
    // Paddocks 1 and 2 carry Wheat and Barley between them; Wheat is on both but is listed once.
    EXPECT_EQ(2, form->cmbCloseSeasonDesc->count());
    Tick({3});
    TNewSignalClient::Announce("fTCTCS", QString(), -1, {});
    // Paddock 3 has Wheat alone. As when the form opens, a season that is the only one left is
    // chosen without the user.
    EXPECT_EQ(1, form->cmbCloseSeasonDesc->count());
    EXPECT_EQ("Wheat 24", form->cmbCloseSeasonDesc->currentText());
}

} // namespace

// The form fixture derives from this one but is a test suite of its own, so each needs its own
// instantiation.
QV_ON_EACH_ENGINE(CropCloseSeasonTest);
QV_ON_EACH_ENGINE(CropCloseSeasonFormTest);
