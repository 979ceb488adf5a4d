// The crop plan form over a small farm, opened through the dispatcher with the main window's own
// activity list: the seasons offered for the destination's crop type, a planned spraying
// copied into a later, an earlier and an unopened season, plantings refused, and a plan that
// fails part-way leaving the dataset and the activity store as they were.

#include "core/options/QvProductNames.h"
#include "crops/forms/history/CropActivityCropPlanH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/forms/tests/CropSupportModeTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace {

// A QDateTime given a valid date and a null time starts at midnight, so dates reckoned from here
// fall on whole days. Adding 365 days gives 31 March 2024, not 1 April, because 29 February 2024
// lies in between.
const QDateTime kSourceOpening(QDate(2023, 4, 1), QTime());
using TCol = TfrmCropActivityCropPlan::TColumn;

// The registry key under which the plan's grid layout is kept. The layout test deletes it before
// and after its run, so this text must match the key the form writes.
QString LayoutKey()
{
    return GetCroppingGridsRegistryKey() + QStringLiteral("\\TfrmCropActivityCropPlan:AH");
}

// The fixture gives each test three paddocks on three seasons, with season 1 as the source and
// paddock 3 as its paddock. A test adds its own rows, calls OpenPlan, ticks activities and saves,
// then reads the result back from the database or the store. Most tests open season 2 on paddock 1
// as the destination, 365 days after the source.
class CropActivityCropPlanTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // The dispatcher opens forms by their registered class, so this has to come before
        // OpenPlan asks it for the plan.
        RegisterCropPlanForm();
        // Paddock 3 is on season 1, paddock 1 on season 2, paddock 2 on season 3; seasons 1 and
        // 2 grow the same crop, and season 1 is closed on its paddock.
        for (const auto& [season, cropType] : {std::pair{1, 7}, {2, 7}, {3, 8}})
            fDb->Execute(R"(UPDATE "CropSeasons" SET "CropTypeID" = ? WHERE "SeasonID" = ?)",
                         {cropType, season});
        // Only the season's paddock rows present now are closed. A row added later, as the first
        // test does for paddock 1, stays open.
        fDb->Execute(R"(UPDATE "SeasPad" SET "SeasonCloseDate" = ? WHERE "SeasonID" = 1)",
                     {CropBoundDateTime(*fDb, QDateTime(QDate(2023, 12, 1), QTime()))});
        // Type 1 with activity -1 marks a season's opening. The distance a copied activity moves
        // is reckoned from this date, and the plan does not list the row itself.
        AddActivity(90, 1, -1, {3}, {{"ActivityDate", kSourceOpening}, {"SeasonID", 1}});
        // The spraying planned 10 days after its season opened.
        AddActivity(10, 20, 20, {3},
                    {{"ActivityDate", kSourceOpening.addDays(10)},
                     {"SeasonID", 1},
                     {"Activity", "Spraying"},
                     {"ActivityStatusID", 2},
                     {"ActivityCostPerHectare", 12.5},
                     {"ProductCostPerHectare", 10.0},
                     {"ActivityCost", 999.0}});
    }

    void TearDown() override
    {
        // A form a test stood in for the sprayings.
        RegisterCropFormClass("TFrmCropActivityCultSprayPlant", {});
        CropActivityFormTest::TearDown();
    }

    // Writes the opening row of a season on one paddock, in the same shape as row 90 in SetUp. The
    // id must be free; the tests use 91, and some of them later rely on it being the highest
    // number before a save.
    void OpenSeason(int32_t aID, int32_t aSeasonID, int32_t aPaddockID, const QDateTime& aDate)
    {
        AddActivity(aID, 1, -1, {aPaddockID}, {{"ActivityDate", aDate}, {"SeasonID", aSeasonID}});
    }

    // The host with the main window's own activity list, and the plan opened in it with the
    // paddock ticked.
    TfrmCropActivityCropPlan* OpenPlan(const char* aTicked = "Paddock 1")
    {
        // When a host is still there, the new one is built first and the old one destroyed by the
        // assignment. Tests that open the plan in a loop reset fHost themselves, so that two hosts
        // never stand side by side.
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        // The store's history tables are filled here, which is why the tests put their rows into
        // the database before they call OpenPlan.
        Store().LoadAllHistoryTables();
        Store().Controller().SetHistoryMasterLinks(false);
        fHost->resize(1280, 800);
        fHost->show();
        fHost->ShowCropActivityForm(55, 0, 0);
        // The cast gives null when the centre panel holds no form or one of another class, so
        // callers assert on the result before they use it.
        auto* form = dynamic_cast<TfrmCropActivityCropPlan*>(Main().CentrePanel()->Form());
        // A null aTicked leaves the plan without a destination, the state the first test starts
        // from. The paddock is ticked only once the plan is open, so the form learns of it through
        // the tree as it would from a user.
        if (form && aTicked)
            NodeNamed(*Main().LocationTree(), QLatin1String(aTicked))
                ->setCheckState(0, Qt::Checked);
        return form;
    }

    static QStringList ComboItems(const QComboBox& aCombo)
    {
        QStringList items;
        for (int i = 0; i < aCombo.count(); ++i)
            items << aCombo.itemText(i);
        return items;
    }

    // The view's row of the activity; -1 when it is not listed.
    static int RowOf(TfrmCropActivityCropPlan& aForm, int32_t aActivityHistoryID)
    {
        TmvcxGroupedTableView& view = *aForm.viewActHist;
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            // A view row need not stand for a record: the index is negative then, and the row is
            // passed over before any value is read from it.
            const int record = view.RecordIndexAtRow(row);
            if (record >= 0 &&
                aForm.RecordValue(record, "ActivityHistoryID").toInt() == aActivityHistoryID)
                return row;
        }
        return -1;
    }

    // The activity's box clicked, as the user ticks it.
    static void Tick(TfrmCropActivityCropPlan& aForm, int32_t aActivityHistoryID)
    {
        TmvcxGroupedTableView& view = *aForm.viewActHist;
        const int row = RowOf(aForm, aActivityHistoryID);
        // ASSERT leaves this helper only, not the test that called it. The test goes on with
        // nothing ticked, and the message names the activity that was missing.
        ASSERT_GE(row, 0) << "no row of activity " << aActivityHistoryID;
        const QModelIndex cell = view.model()->index(row, TCol::colIsSelected);
        // The click lands at a point of the viewport, so the cell has to be scrolled into view
        // before its rectangle is taken; a cell out of sight would be missed.
        view.scrollTo(cell);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(cell).center());
    }

    // The ids come in the order of the view, so comparing them with a list checks the sorting too.
    // Each row is read as a record, without RowOf's test for a negative index, so the list must
    // hold no group rows.
    static QList<int32_t> Listed(TfrmCropActivityCropPlan& aForm)
    {
        QList<int32_t> ids;
        TmvcxGroupedTableView& view = *aForm.viewActHist;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            ids << aForm.RecordValue(view.RecordIndexAtRow(row), "ActivityHistoryID").toInt();
        return ids;
    }

    // The text of the activity's cell in a column.
    static QString Cell(TfrmCropActivityCropPlan& aForm, int32_t aActivityHistoryID, int aColumn)
    {
        const int row = RowOf(aForm, aActivityHistoryID);
        return row < 0 ? QStringLiteral("(not listed)")
                       : aForm.viewActHist->model()->index(row, aColumn).data().toString();
    }

    QVariant Value(const QString& aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(aSql, aValues);
        return q.next() ? q.value(0) : QVariant();
    }

    // Every record of the store's history tables with its status, the placeholder aside.
    QStringList MemoryRows()
    {
        QStringList rows;
        // The rows are numbered across all the tables, so a row that is added, lost or moved to
        // another place changes the result as surely as a changed value does.
        for (TMvMemTable* table : Store().HistoryTables()) {
            const int id = table->FieldIndex("ActivityHistoryID");
            for (int r = 0; r < table->StoredCount(); ++r) {
                // Only the activity table's placeholder is left out; rows the other tables hold
                // for it are still compared. The failure test looks for the placeholder
                // separately.
                if (table == &Store().tblActivityHistory && table->Value(r, id).toInt() == -1)
                    continue;
                // The status comes first, so a row whose values are back as they were but which
                // still counts as changed shows up as a difference.
                QStringList values{QString::number(int(table->Status(r)))};
                // Only data fields are taken. Fields of other kinds are not part of what the table
                // stores for the row.
                for (int f = 0; f < table->Fields().size(); ++f)
                    if (table->Fields()[f].Kind == TFieldKind::fkData)
                        values << table->Value(r, f).toString();
                rows << QString::number(rows.size()) + ": " + values.join('|');
            }
        }
        return rows;
    }

    // The activity's stock rows and contractor link, which stay with the activity as it was.
    void AddStockRows(int32_t aActivityHistoryID)
    {
        Insert(
            "StrBaH",
            {{"ActivityHistoryID", aActivityHistoryID}, {"ProductID", 1}, {"QuantityTaken", 4.0}});
        Insert("StrgH",
               {{"ActivityHistoryID", aActivityHistoryID}, {"StorageID", 1}, {"Quantity", 4.0}});
        // This table spells its key ActivityHistoryId, with a small d, and the counts made on it
        // have to use the same spelling.
        Insert("ActivityContractorLink",
               {{"ActivityHistoryId", aActivityHistoryID}, {"ClientId", 7}});
    }

    // It is raised before use, so the first id handed out is 41. GoogleTest builds a new fixture
    // for each test, and the count starts again with it.
    int32_t fNextID = 40;

    // The rows of the main window's list the user has ticked.
    int Ticked()
    {
        // The plan keeps its ticks in the main window's own list, so they are counted there rather
        // than in the view. The cast to a reference throws if the list is of another class.
        TMvMemTable& grid =
            dynamic_cast<TCropActivityHistoryList&>(*Main().HistoryList()).mtActHistGrid;
        int ticked = 0;
        // Walking the grid moves its current record, so a caller must not count on the record it
        // stood on before.
        for (grid.First(); !grid.Eof(); grid.Next())
            ticked += grid.FieldByName("IsSelected").AsBoolean() ? 1 : 0;
        return ticked;
    }

    // Shown keeps earlier messages, and this gives the latest. A test that saves twice clears the
    // list in between, or an old message would pass for a new one.
    QString LastMessage() const
    {
        return fBoxes.Shown.empty() ? QString() : fBoxes.Shown.back().Text;
    }
};

} // namespace

TEST_P(CropActivityCropPlanTest, OnlySeasonsOfTheDestinationsCropTypeAreOfferedTheClosedFirst)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    // Season 2 is already open on paddock 1, but no paddock is ticked yet, so there is no
    // destination and hence no crop type to choose seasons by.
    TfrmCropActivityCropPlan* form = OpenPlan(nullptr);
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(form->comboSeason->isEnabled()) << "no destination yet";
    QTest::mouseClick(form->viewActHist->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ("Please tick at least one paddock with an active season before ticking planned "
              "activities",
              LastMessage());

    NodeNamed(*Main().LocationTree(), "Paddock 1")->setCheckState(0, Qt::Checked);
    // Paddock 1 is on season 2, which SetUp gave crop type 7. Season 1 shares that type and is
    // offered as well, while season 3 with type 8 is left out.
    EXPECT_EQ(7, form->DestinationCropTypeID());
    ASSERT_TRUE(form->comboSeason->isEnabled());
    EXPECT_EQ(QStringList({"Season 1", "Season 2"}), ComboItems(*form->comboSeason));
    EXPECT_EQ("Season 1", form->comboSeason->currentText()) << "the one closed on a paddock";
    EXPECT_EQ("Paddock 3", form->comboPaddock->currentText()) << "the first after Show All";
    EXPECT_EQ(QList<int32_t>{10}, Listed(*form)) << "no open season rows";
    // "Show All" lists the season's activities of every paddock.
    AddActivity(12, 25, 25, {1}, {{"ActivityDate", kSourceOpening.addDays(5)}, {"SeasonID", 1}});
    // Puts paddock 1 on season 1 as well, so that activity 12 belongs to a paddock of the season
    // being shown.
    fDb->Execute(R"(INSERT INTO "SeasPad" ("SeasonID", "PaddockID") VALUES (1, 1))");
    form->comboPaddock->setCurrentIndex(0);
    // Qt sends activated only when the user makes a choice. Setting the index from code does not,
    // so the signal is sent by hand to make the form list the activities again.
    emit form->comboPaddock->activated(0);
    // The order is by date: activity 12 lies 5 days after the opening and activity 10 lies 10 days
    // after it.
    EXPECT_EQ(QList<int32_t>({12, 10}), Listed(*form));

    form->actTickAll->trigger();
    EXPECT_EQ(2, Ticked());
    form->actUntickAll->trigger();
    EXPECT_EQ(0, Ticked());
    // The space bar ticks the activity under the cursor, as a click on its box does.
    form->viewActHist->setCurrentIndex(
        form->viewActHist->model()->index(RowOf(*form, 12), TCol::colIsSelected));
    QTest::keyClick(form->viewActHist, Qt::Key_Space);
    EXPECT_EQ(1, Ticked());
    QTest::keyClick(form->viewActHist, Qt::Key_Space);
    EXPECT_EQ(0, Ticked());

    // Unticking the last paddock takes the destination and every tick away.
    Tick(*form, 10);
    ASSERT_EQ(1, Ticked());
    NodeNamed(*Main().LocationTree(), "Paddock 1")->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(form->comboSeason->isEnabled());
    EXPECT_EQ(0, Ticked());
    EXPECT_FALSE(form->actTickAll->isEnabled());

    // Closing the plan leaves nothing of its placeholder in the store.
    const QPointer<TfrmCropActivityCropPlan> plan(form);
    form->btnCancel->click();
    QApplication::processEvents();
    EXPECT_TRUE(plan.isNull());
    EXPECT_FALSE(Store().Controller().LocateActivity(-1));
    // DeleteWhere reports how many rows it removed, so 0 shows that no paddock row of the
    // placeholder was left behind.
    EXPECT_EQ(0, Store().tblPadActHist.DeleteWhere("ActivityHistoryID = -1"));
}

TEST_P(CropActivityCropPlanTest, TheGridShowsTheRowsAsTheHistoryDoes)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    // A harvest that earns, an initial planting, and the spraying (scheduled once more).
    AddActivity(11, 10, 10, {3},
                {{"ActivityDate", kSourceOpening.addDays(30)},
                 {"SeasonID", 1},
                 {"Activity", "Harvest"},
                 {"ActivityStatusID", 2},
                 {"ActivityIncomePerHectare", 80.0}});
    AddActivity(12, 15, 15, {3},
                {{"ActivityDate", kSourceOpening.addDays(5)},
                 {"SeasonID", 1},
                 {"Activity", "Sow"},
                 {"ActivityStatusID", 2}});
    // Subtype 2 marks the sowing as an initial planting, and the view adds that to its text only
    // in support mode.
    fDb->Execute(R"(UPDATE "PAH" SET "ActivitySubTypeID" = 2 WHERE "ActivityHistoryID" = 12)");
    // The spraying is given an income of 7 on purpose for the checks below: its income cells must
    // be blank because of its type, not because nothing is stored.
    fDb->Execute(R"(UPDATE "AH" SET "ActivityStatusID" = 1, "ActivityIncomePerHectare" = 7
                    WHERE "ActivityHistoryID" = 10)");
    auto support = std::make_shared<TTestSupportMode>();
    // The factory keeps its own share of the support object and hands it to the plan, so the test
    // can switch the mode between two openings without registering the form again.
    RegisterCropFormClass(CropPlanFormClass, [support](QWidget* aOwner) {
        return new TfrmCropActivityCropPlan(aOwner, support);
    });
    // Runs however the test is left, including by a failed ASSERT, and puts the ordinary factory
    // back in place of the one that carries the test's support object.
    const auto restore = qScopeGuard([] { RegisterCropPlanForm(); });
    for (const bool inSupport : {false, true}) {
        SCOPED_TRACE(inSupport ? "in support mode" : "not in support mode");
        support->On = inSupport;
        TfrmCropActivityCropPlan* form = OpenPlan();
        ASSERT_NE(nullptr, form);
        // By date the sowing comes on day 5, the spraying on day 10 and the harvest on day 30.
        ASSERT_EQ(QList<int32_t>({12, 10, 11}), Listed(*form));
        EXPECT_EQ(inSupport ? "Sow (Initial Planting)" : "Sow", Cell(*form, 12, TCol::colActivity));
        EXPECT_EQ("Spraying", Cell(*form, 10, TCol::colActivity));
        // A spraying earns nothing: its income stays blank, its cost shows.
        EXPECT_EQ("", Cell(*form, 10, TCol::colActivityIncomePerHectare));
        EXPECT_EQ("", Cell(*form, 10, TCol::colIncomeForArea));
        EXPECT_NE("", Cell(*form, 10, TCol::colActivityCostPerHectare));
        EXPECT_NE("", Cell(*form, 11, TCol::colActivityIncomePerHectare)) << "a harvest earns";
        // The scheduled spraying is drawn blue, the completed harvest is not.
        const QAbstractItemModel& model = *form->viewActHist->model();
        EXPECT_EQ(QColor(Qt::blue),
                  model.index(RowOf(*form, 10), TCol::colActivity).data(Qt::ForegroundRole));
        // An invalid value means the model sets no colour, so the harvest is drawn in the view's
        // default one.
        EXPECT_FALSE(
            model.index(RowOf(*form, 11), TCol::colActivity).data(Qt::ForegroundRole).isValid());
        // Neither a products toggle nor a footer: the plan lists activities only.
        EXPECT_FALSE(form->viewActHist->ShowFooter());
        EXPECT_EQ(nullptr, form->findChild<QWidget*>("btnToggleShowProducts"));
        EXPECT_TRUE(form->grdProducts->isHidden());
        EXPECT_TRUE(form->grdSpray->isHidden());
        // The host goes before the next turn, so that the plan is built anew under the other mode.
        fHost.reset();
        QApplication::processEvents();
    }
}

TEST_P(CropActivityCropPlanTest, TheGridKeepsItsOwnLayoutBetweenPlans)
{
    // A layout left by an earlier run would make the check for the key pass without the plan
    // having saved anything.
    QvOs::TUserRegistry().DeleteKey(LayoutKey());
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    TmvcxGroupedTableView* view = form->viewActHist;
    // The activity text before the date.
    view->horizontalHeader()->moveSection(
        view->horizontalHeader()->visualIndex(TCol::colActivity),
        view->horizontalHeader()->visualIndex(TCol::colActivityDate));
    // Noted now because closing the plan takes the view with it. The second plan's column is
    // compared with this number.
    const int activityAt = view->horizontalHeader()->visualIndex(TCol::colActivity);
    form->btnCancel->click();
    QApplication::processEvents();
    EXPECT_TRUE(QvOs::TUserRegistry().KeyExists(LayoutKey()));

    form = OpenPlan();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(activityAt, form->viewActHist->horizontalHeader()->visualIndex(TCol::colActivity));
    EXPECT_LT(form->viewActHist->horizontalHeader()->visualIndex(TCol::colActivity),
              form->viewActHist->horizontalHeader()->visualIndex(TCol::colActivityDate));
    QvOs::TUserRegistry().DeleteKey(LayoutKey());
}

TEST_P(CropActivityCropPlanTest, ADoubleClickOpensTheRowsActivityOnItsPaddocks)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    TTestCentreForm* opened = nullptr;
    RegisterCropFormClass("TFrmCropActivityCultSprayPlant", [&opened](QWidget* aOwner) {
        opened = new TTestCentreForm(TCropCentreFormClass::cfcActivity, aOwner);
        return opened;
    });
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    ASSERT_EQ(QList<int32_t>{10}, Listed(*form));
    // The signal is sent directly, which tests the plan's answer to a double click and leaves out
    // the mouse. Row 0 is the spraying, the only row listed.
    form->viewActHist->doubleClicked(form->viewActHist->model()->index(0, TCol::colActivity));
    ASSERT_NE(nullptr, opened);
    EXPECT_EQ((QList<std::pair<int32_t, int32_t>>{{10, 1}}), opened->Inits);
    // The ticks in the tree have changed over from the destination to the paddock the activity was
    // done on.
    EXPECT_TRUE(NodeNamed(*Main().LocationTree(), "Paddock 3")->Checked());
    EXPECT_FALSE(NodeNamed(*Main().LocationTree(), "Paddock 1")->Checked());
    EXPECT_FALSE(Store().Controller().LocateActivity(-1)) << "the plan has closed";
}

TEST_P(CropActivityCropPlanTest, ASprayingMovesByTheDistanceBetweenTheOpenings)
{
    // Shift is the number of days the activity must move. From 11 April 2023, +365 gives 10 April
    // 2024 and -100 gives 1 January 2023; with no opening to measure from, the date stays.
    struct TCase
    {
        const char* Name;
        int DestinationOpensAfter; // days after the source opened; none for no Open Season
        bool Opened;
        int Shift;
    };
    for (const TCase& c :
         {TCase{"a year later", 365, true, 365}, TCase{"earlier", -100, true, -100},
          TCase{"never opened", 0, false, 0}}) {
        SCOPED_TRACE(c.Name);
        // The cases share one database, so the opening written by the case before has to go, or
        // "never opened" would still find one.
        fDb->Execute(R"(DELETE FROM "AH" WHERE "ActivityHistoryID" = 91)");
        if (c.Opened)
            fDb->Execute(
                R"(INSERT INTO "AH" ("ActivityHistoryID", "ActivityDate", "SeasonID",
                            "ActivityTypeID", "ActivityID") VALUES (91, ?, 2, 1, -1))",
                {CropBoundDateTime(*fDb, kSourceOpening.addDays(c.DestinationOpensAfter))});
        // A spraying of its own for each case, 10 days after the source opened.
        const int32_t id = ++fNextID;
        AddActivity(id, 20, 20, {3},
                    {{"ActivityDate", kSourceOpening.addDays(10)}, {"SeasonID", 1}});
        TfrmCropActivityCropPlan* form = OpenPlan();
        ASSERT_NE(nullptr, form);
        Tick(*form, id);
        form->btnSave->click();
        EXPECT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();
        // The row is looked up under the number that was ticked, because the copy takes that
        // number over.
        EXPECT_EQ(
            kSourceOpening.addDays(10 + c.Shift).date(),
            TDbDialect::ParseDateTime(
                Value(R"(SELECT "ActivityDate" FROM "AH" WHERE "ActivityHistoryID" = ?)", {id}))
                .date());
        fHost.reset();
        QApplication::processEvents();
    }
}

// The save works the other way round from what one might expect: the ticked activity's own number
// becomes the copy on the destination, and the activity as it was is written again under a new
// number. Rows that must stay with the original therefore have to move to the new number.
TEST_P(CropActivityCropPlanTest, TheCopyIsScheduledOnTheDestinationAndTheSourceKeptWithItsStock)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    AddStockRows(10);
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    const QPointer<TfrmCropActivityCropPlan> plan(form);
    Tick(*form, 10);
    form->btnSave->click();
    // An object given to deleteLater lives until its DeferredDelete event is delivered. No event
    // loop runs here, so such events are sent now, before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();
    EXPECT_TRUE(plan.isNull()) << "the plan gave way to the default form";

    const double hectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 1)").toDouble();
    // 375 is the activity's 10 days after its opening plus the 365 between the two openings, which
    // gives 10 April 2024.
    EXPECT_EQ(kSourceOpening.addDays(375).date(),
              TDbDialect::ParseDateTime(
                  Value(R"(SELECT "ActivityDate" FROM "AH" WHERE "ActivityHistoryID" = 10)"))
                  .date());
    EXPECT_EQ(2, Value(R"(SELECT "SeasonID" FROM "AH" WHERE "ActivityHistoryID" = 10)").toInt());
    // The source was completed, status 2; the copy starts again as scheduled, status 1.
    EXPECT_EQ(
        1, Value(R"(SELECT "ActivityStatusID" FROM "AH" WHERE "ActivityHistoryID" = 10)").toInt());
    EXPECT_DOUBLE_EQ(hectares, Stored("AH", "ActivityArea", "ActivityHistoryID", 10));
    // The cost is worked out anew from the rate per hectare and the destination's area: 50
    // hectares would give 625. The stored total of 999 is not carried over.
    EXPECT_DOUBLE_EQ(12.5 * hectares, Stored("AH", "ActivityCost", "ActivityHistoryID", 10));
    EXPECT_EQ(QVariant(1),
              Value(R"(SELECT "PaddockID" FROM "PAH" WHERE "ActivityHistoryID" = 10)"));
    EXPECT_EQ(1, Count("PAH", "ActivityHistoryID", 10));
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", -1)) << "no placeholder is written";

    // The activity as it was, under a number of its own.
    const int32_t kept =
        Value(R"(SELECT MAX("ActivityHistoryID") FROM "AH" WHERE "ActivityTypeID" = 20)").toInt();
    ASSERT_GT(kept, 91);
    EXPECT_EQ(1, Value(R"(SELECT "SeasonID" FROM "AH" WHERE "ActivityHistoryID" = ?)", {kept}));
    EXPECT_EQ(kSourceOpening.addDays(10).date(),
              TDbDialect::ParseDateTime(
                  Value(R"(SELECT "ActivityDate" FROM "AH" WHERE "ActivityHistoryID" = ?)", {kept}))
                  .date());
    EXPECT_EQ(2,
              Value(R"(SELECT "ActivityStatusID" FROM "AH" WHERE "ActivityHistoryID" = ?)", {kept})
                  .toInt());
    EXPECT_EQ(QVariant(3),
              Value(R"(SELECT "PaddockID" FROM "PAH" WHERE "ActivityHistoryID" = ?)", {kept}));
    // The kept activity holds its stored total as it was, with no new calculation.
    EXPECT_DOUBLE_EQ(999.0, Stored("AH", "ActivityCost", "ActivityHistoryID", kept));
    // The stock rows move to the kept activity and are not doubled, so the same stock is not taken
    // twice. The contractor link is copied, and both activities have one.
    for (const char* stock : {"StrBaH", "StrgH"}) {
        EXPECT_EQ(1, Count(stock, "ActivityHistoryID", kept)) << stock;
        EXPECT_EQ(0, Count(stock, "ActivityHistoryID", 10)) << stock;
    }
    EXPECT_EQ(1, Count("ActivityContractorLink", "ActivityHistoryId", kept));
    EXPECT_EQ(1, Count("ActivityContractorLink", "ActivityHistoryId", 10));
}

TEST_P(CropActivityCropPlanTest, TheCopysLabourAndMachineryAreForTheNewAreaAndItsWeatherIsGone)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    // At 2 hectares an hour and 30 an hour, the copy's hours are its area divided by 2. A paddock
    // of 50 hectares would take 25 hours and cost 750, whatever the 1 hour stored here says.
    Insert("LabCostH", {{"ActivityHistoryID", 10},
                        {"LabourID", 4},
                        {"HectarePerHour", 2.0},
                        {"CostPerHour", 30.0},
                        {"NumberOfHours", 1.0},
                        {"LabourCost", 30.0}});
    Insert("MachCostH", {{"ActivityHistoryID", 10},
                         {"MachineID", 3},
                         {"StartHourMeter", 100.0},
                         {"FinishHourMeter", 104.0}});
    const double sourceHectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 3)").toDouble();
    // The product goes on at 2 units a hectare and costs 5 a unit, so each hectare costs 10.
    // Quantity and cost are stored to fit the source's area, which lets the checks tell them from
    // those for the new area.
    Insert("ProdH", {{"ActivityHistoryID", 10},
                     {"ProductID", 1},
                     {"Rate", 2.0},
                     {"RateUnitID", 3},
                     {"RateStr", "2.00 L"},
                     {"DominantRate", 0},
                     {"CostPerUnit", 5.0},
                     {"ProductCost", 10 * sourceHectares},
                     {"TotalQuantity", QString::number(2 * sourceHectares) + " L"},
                     {"TotalQuantityFloat", 2 * sourceHectares}});
    Insert("ActWeather", {{"ActivityHistoryID", 10},
                          {"Date", kSourceOpening.addDays(10)},
                          {"Time", kSourceOpening.addDays(10)}});
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 10);
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();

    const double hectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 1)").toDouble();
    EXPECT_DOUBLE_EQ(hectares / 2, Stored("LabCostH", "NumberOfHours", "ActivityHistoryID", 10));
    EXPECT_DOUBLE_EQ(30 * hectares / 2, Stored("LabCostH", "LabourCost", "ActivityHistoryID", 10));
    // The labour row itself is copied, as its hours above show, but not who did the work. The hour
    // meter readings are dropped from the machinery row in the same way.
    EXPECT_TRUE(
        Value(R"(SELECT "LabourID" FROM "LabCostH" WHERE "ActivityHistoryID" = 10)").isNull());
    EXPECT_TRUE(Value(R"(SELECT "StartHourMeter" FROM "MachCostH" WHERE "ActivityHistoryID" = 10)")
                    .isNull());
    EXPECT_EQ(0, Count("ActWeather", "ActivityHistoryID", 10));
    EXPECT_DOUBLE_EQ(2 * hectares, Stored("ProdH", "TotalQuantityFloat", "ActivityHistoryID", 10))
        << "the products for the new area";
    EXPECT_DOUBLE_EQ(10 * hectares, Stored("ProdH", "ProductCost", "ActivityHistoryID", 10))
        << "and their cost";

    const int32_t kept =
        Value(R"(SELECT MAX("ActivityHistoryID") FROM "AH" WHERE "ActivityTypeID" = 20)").toInt();
    // The kept activity still has its hours, meter readings, weather and quantities as they were
    // entered.
    EXPECT_DOUBLE_EQ(1.0, Stored("LabCostH", "NumberOfHours", "ActivityHistoryID", kept));
    EXPECT_DOUBLE_EQ(104.0, Stored("MachCostH", "FinishHourMeter", "ActivityHistoryID", kept));
    EXPECT_EQ(1, Count("ActWeather", "ActivityHistoryID", kept));
    EXPECT_DOUBLE_EQ(2 * sourceHectares,
                     Stored("ProdH", "TotalQuantityFloat", "ActivityHistoryID", kept));
    EXPECT_DOUBLE_EQ(10 * sourceHectares,
                     Stored("ProdH", "ProductCost", "ActivityHistoryID", kept));
}

TEST_P(CropActivityCropPlanTest, APlantingsStagesFollowItsDateAndAHarvestsYieldsItsArea)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    AddActivity(11, 15, 15, {3}, {{"ActivityDate", kSourceOpening.addDays(20)}, {"SeasonID", 1}});
    fDb->Execute(R"(UPDATE "PAH" SET "ActivitySubTypeID" = 2 WHERE "ActivityHistoryID" = 11)");
    // The stage is stored without a target date, only as 14 days from planting, so the date
    // checked below must have been worked out during the save.
    Insert("GroStgH", {{"ActivityHistoryID", 11}, {"DaysFromPlanting", 14}, {"Active", true}});
    AddActivity(12, 10, 10, {3}, {{"ActivityDate", kSourceOpening.addDays(30)}, {"SeasonID", 1}});
    // The total yield of 1 does not follow from the 3 per hectare. That shows which figure the
    // copy uses: at 50 hectares it would be a yield of 150 and an income of 15000.
    Insert("YldH", {{"ActivityHistoryID", 12},
                    {"YieldTypeID", 1},
                    {"Yield", 1.0},
                    {"YieldPerHectare", 3.0},
                    {"AvgPricePerHarvestUnit", 100.0}});
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 11);
    Tick(*form, 12);
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();

    // 365 days between the openings, 20 to the planting and 14 to the stage make 399 days, which
    // is 4 May 2024.
    EXPECT_EQ(kSourceOpening.addDays(365 + 20 + 14).date(),
              TDbDialect::ParseDateTime(
                  Value(R"(SELECT "TargetDate" FROM "GroStgH" WHERE "ActivityHistoryID" = 11)"))
                  .date());
    EXPECT_EQ(
        2, Value(R"(SELECT "ActivitySubTypeID" FROM "PAH" WHERE "ActivityHistoryID" = 11)").toInt())
        << "an initial planting stays one";

    const double hectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 1)").toDouble();
    EXPECT_EQ(1, Count("YldH", "ActivityHistoryID", 12)) << "the yields are replaced, not added";
    EXPECT_DOUBLE_EQ(3 * hectares, Stored("YldH", "Yield", "ActivityHistoryID", 12));
    EXPECT_DOUBLE_EQ(300 * hectares, Stored("YldH", "ActivityIncome", "ActivityHistoryID", 12));
    EXPECT_EQ(3, Count("PadYield", "ActivityHistoryID", 12)) << "one per produce item";
    const int32_t kept =
        Value(R"(SELECT MAX("ActivityHistoryID") FROM "AH" WHERE "ActivityTypeID" = 10)").toInt();
    // The kept harvest still has the yield of 1 that was entered.
    EXPECT_DOUBLE_EQ(1.0, Stored("YldH", "Yield", "ActivityHistoryID", kept));
}

TEST_P(CropActivityCropPlanTest, AnIrrigationLeavesItsWaterAndATestItsResultsBehind)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    AddActivity(11, 30, 30, {3},
                {{"ActivityDate", kSourceOpening.addDays(20)},
                 {"SeasonID", 1},
                 {"WaterStorageID", 5},
                 {"WaterLicenceID", 6}});
    Insert("MeterH", {{"ActivityHistoryID", 11}, {"MeterName", "M"}, {"Start", 1.0}});
    AddActivity(12, 50, 50, {3}, {{"ActivityDate", kSourceOpening.addDays(25)}, {"SeasonID", 1}});
    Insert("ActTestLstH",
           {{"ActivityHistoryID", 12}, {"TestMasterListID", 1}, {"Result", "7"}, {"Notes", "n"}});
    Insert("Delivery", {{"ActivityHistoryID", 12}, {"Quantity", 2.0}});
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 11);
    Tick(*form, 12);
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();

    // The copy is linked to no water storage or licence, where the source had 5 and 6.
    EXPECT_EQ(0, Stored("AH", "WaterStorageID", "ActivityHistoryID", 11));
    EXPECT_EQ(0, Stored("AH", "WaterLicenceID", "ActivityHistoryID", 11));
    EXPECT_EQ(0, Count("MeterH", "ActivityHistoryID", 11));
    EXPECT_TRUE(
        Value(R"(SELECT "Result" FROM "ActTestLstH" WHERE "ActivityHistoryID" = 12)").isNull());
    EXPECT_EQ(0, Count("Delivery", "ActivityHistoryID", 12));
    // What was done stays with the activities as they were.
    for (const auto& [type, table] :
         {std::pair{30, "MeterH"}, {50, "ActTestLstH"}, {50, "Delivery"}}) {
        const int32_t kept = Value(R"(SELECT MAX("ActivityHistoryID") FROM "AH" WHERE
                                      "ActivityTypeID" = ?)",
                                   {type})
                                 .toInt();
        EXPECT_EQ(1, Count(table, "ActivityHistoryID", kept)) << table;
    }
}

TEST_P(CropActivityCropPlanTest, PlantingsAreRefusedTwoAtATimeAndOntoAPlantedPaddock)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    // The id serves as the day too, so the two plantings fall 11 and 12 days after the opening.
    for (int32_t id : {11, 12})
        AddActivity(id, 15, 15, {3},
                    {{"ActivityDate", kSourceOpening.addDays(id)}, {"SeasonID", 1}});
    // A planting already on the destination, 15 days after its season opened. With the two ticked
    // ones the save breaks both rules at once, and a single message has to give both reasons.
    AddActivity(13, 15, 15, {1}, {{"ActivityDate", kSourceOpening.addDays(380)}, {"SeasonID", 2}});
    const QStringList before = Rows({"AH", "PAH"});
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 11);
    Tick(*form, 12);
    form->btnSave->click();
    EXPECT_EQ("Planting activities may only be copied to paddocks that do not already have a "
              "Planting.\r\rThe following paddocks already have Plantings: Paddock 1.\r\r"
              "Only one Planting activity may be copied at a time.",
              LastMessage());
    EXPECT_EQ(before, Rows({"AH", "PAH"}));
    ASSERT_EQ(form, Main().CentrePanel()->Form()) << "the plan stays open";

    // With this planting gone the paddock is free, while both ticks remain. The next save must
    // then give only the second reason, which shows that the paddocks are checked afresh each
    // time.
    fDb->Execute(R"(DELETE FROM "PAH" WHERE "ActivityHistoryID" = 13)");
    fDb->Execute(R"(DELETE FROM "AH" WHERE "ActivityHistoryID" = 13)");
    fBoxes.Shown.clear();
    form->btnSave->click();
    EXPECT_EQ("Only one Planting activity may be copied at a time.", LastMessage());
}

TEST_P(CropActivityCropPlanTest, AFailurePartWayLeavesTheDatasetAndTheMemoryTablesAsTheyWere)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    // The second activity's storage history cannot be moved: the first is written by then.
    AddActivity(11, 25, 25, {3}, {{"ActivityDate", kSourceOpening.addDays(20)}, {"SeasonID", 1}});
    // Only activity 11 gets stock rows. Activity 10 has no storage row to move, so the refused
    // update lets it through and stops at the second activity.
    AddStockRows(11);
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 10);
    Tick(*form, 11);
    const QStringList tables{"AH",       "PAH",      "ProdH",
                             "ActSpray", "LabCostH", "MachCostH",
                             "StrBaH",   "StrgH",    "ActivityContractorLink"};
    const QStringList stored = Rows(tables);
    // Both pictures are taken after the ticking and before the save, so that what they are
    // compared with differs by nothing but the failed save.
    const QStringList memory = MemoryRows();
    Refuse("StrgH", "UPDATE");
    form->btnSave->click();
    // Allowed again at once, as the second try below needs the same update to succeed.
    Allow("StrgH");
    EXPECT_TRUE(
        LastMessage().startsWith("A problem was encountered while saving the Crop Plan: \r"))
        << LastMessage().toStdString();
    EXPECT_EQ(stored, Rows(tables));
    EXPECT_EQ(memory, MemoryRows());
    ASSERT_EQ(form, Main().CentrePanel()->Form()) << "the plan stays open";
    // The calculations read the copied activity's rows through the plan's hidden grids.
    EXPECT_EQ(&Store().tblProductHistory, form->ProductGridData());
    EXPECT_EQ(&Store().tblActivitySpray, form->SprayGridData());

    // The placeholder is back with its paddock, and a second try goes through.
    ASSERT_TRUE(Store().Controller().LocateActivity(-1));
    EXPECT_EQ(1, Store().tblPadActHist.RecordCount());
    fBoxes.Shown.clear();
    form->btnSave->click();
    EXPECT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();
    // Activity 11, the one that failed before, is now on season 2, so the second try got past the
    // point where the first one stopped.
    EXPECT_EQ(2, Value(R"(SELECT "SeasonID" FROM "AH" WHERE "ActivityHistoryID" = 11)").toInt());
}

TEST_P(CropActivityCropPlanTest, ARecommendationsProductsAreForTheNewArea)
{
    OpenSeason(91, 2, 1, kSourceOpening.addDays(365));
    AddActivity(11, 75, 75, {3}, {{"ActivityDate", kSourceOpening.addDays(20)}, {"SeasonID", 1}});
    const double sourceHectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 3)").toDouble();
    // A recommendation keeps its products in a table of its own, with 2 units a hectare and a
    // total that fits the source paddock.
    Insert("RecPrH", {{"ActivityHistoryID", 11},
                      {"ProductID", 1},
                      {"Rate", 2.0},
                      {"RateUnitID", 3},
                      {"RateStr", "2.00 L"},
                      {"DominantRate", 0},
                      {"TotalQuantityFloat", 2 * sourceHectares}});
    TfrmCropActivityCropPlan* form = OpenPlan();
    ASSERT_NE(nullptr, form);
    Tick(*form, 11);
    form->btnSave->click();
    ASSERT_TRUE(fBoxes.Shown.empty()) << LastMessage().toStdString();

    const double hectares =
        Value(R"(SELECT "TotalArea" FROM "Paddock" WHERE "PaddockID" = 1)").toDouble();
    // With two paddocks of equal size the old and new totals would be the same, and the checks
    // below would prove nothing.
    ASSERT_NE(hectares, sourceHectares);
    EXPECT_DOUBLE_EQ(2 * hectares, Stored("RecPrH", "TotalQuantityFloat", "ActivityHistoryID", 11));
    const int32_t kept =
        Value(R"(SELECT MAX("ActivityHistoryID") FROM "AH" WHERE "ActivityTypeID" = 75)").toInt();
    EXPECT_DOUBLE_EQ(2 * sourceHectares,
                     Stored("RecPrH", "TotalQuantityFloat", "ActivityHistoryID", kept));
}

// Tests written with TEST_P do not run until they are given their parameters, which happens here,
// once for the whole fixture.
QV_ON_EACH_ENGINE(CropActivityCropPlanTest);
