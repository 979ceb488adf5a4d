// The irrigation form over a small farm, opened through the dispatcher: the water used from
// meters or levels, levels and readings clearing each other, the licences of an allocation
// storage, the level page of a dam, and the storage event booked, moved or given back on save
// and delete (the storage module a recording double).

#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "crops/forms/activities/CropActivityIrrigationH.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/setup/CropStorageSetupH.h"
#include "crops/forms/tests/CropActivityFormTestSupport.h"
#include "crops/forms/tests/CropCentreFormTestSupport.h"
#include "crops/inventory/CropInventoryI.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDBLookupCombo.h"

#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// What the form asked of the storage module, and its answers.
struct TStorageCalls
{
    // One string per call, name first and then the arguments in order, so a test compares both the
    // values and the number of calls.
    QStringList Calls;
    // Storage history ID answered for whatever activity is asked about; 0 unless a test sets it
    // before opening the form.
    int32_t Existing = 0;
    int32_t OutputResult = WaterStorageStatus::Success;
    // Borrowed from the fixture. While it is null, InTransaction can only come out false.
    TDbDatabase* Db = nullptr;
    bool InTransaction = false;
};

// Keeps nothing itself: the factory makes a new one at each request and hands it over, so the
// record must live outside it to be readable afterwards.
class TRecordingStorage : public IWaterStorage
{
public:
    explicit TRecordingStorage(TStorageCalls& aCalls)
        : fCalls(aCalls)
    {}
    int32_t DoOutput(int32_t aStorageHistoryID, int32_t aStorageID, int32_t aWaterLicenceID,
                     int32_t aActivityHistoryID, bool aPrompt, const QString& aNotes,
                     double aLabourCost, double aMachineryCost, double aWaterCost,
                     double aOutputQuantity, const QDateTime& aDate) override
    {
        // The flag prints as 1 or 0, a double in its shortest form (15.0 as "15"), and the time of
        // day is dropped. The expected strings in the save test depend on this exact order and
        // format.
        fCalls.Calls << QStringLiteral("output %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                            .arg(aStorageHistoryID)
                            .arg(aStorageID)
                            .arg(aWaterLicenceID)
                            .arg(aActivityHistoryID)
                            .arg(aPrompt)
                            .arg(aNotes)
                            .arg(aLabourCost)
                            .arg(aMachineryCost)
                            .arg(aWaterCost)
                            .arg(aOutputQuantity)
                            .arg(aDate.date().toString(Qt::ISODate));
        return fCalls.OutputResult;
    }
    int32_t DeleteWaterStorageEvent(int32_t aStorageHistoryID, bool aPrompt,
                                    bool aDeleteMachineryAndLabour) override
    {
        // Sampled during the call, because by the time the test can look the transaction has
        // ended.
        fCalls.InTransaction = fCalls.Db && fCalls.Db->InTransaction();
        fCalls.Calls << QStringLiteral("delete %1 %2 %3")
                            .arg(aStorageHistoryID)
                            .arg(aPrompt)
                            .arg(aDeleteMachineryAndLabour);
        return WaterStorageStatus::Success;
    }
    int32_t GetStorageHistoryForActivity(int32_t) override { return fCalls.Existing; }

private:
    TStorageCalls& fCalls;
};

// Every storage it creates reports to the same record, however many the form asks for.
class TRecordingStorages : public IWaterStorageFactory
{
public:
    explicit TRecordingStorages(TStorageCalls& aCalls)
        : fCalls(aCalls)
    {}
    std::unique_ptr<IWaterStorage> CreateWaterStorage() override
    {
        return std::make_unique<TRecordingStorage>(fCalls);
    }

private:
    TStorageCalls& fCalls;
};

// Straight lines between the curve's points.
class TLinearCurve : public ILevelVolumeCurve
{
public:
    void AddPoint(const TCurvePoint& aPoint) override { fPoints.push_back(aPoint); }
    // Neither setting matters to straight segments, so both are accepted and ignored.
    void SetInterpolated(bool) override {}
    void SetFragments(int32_t) override {}
    // Finds each X at which the line reaches aY. The dam's points carry volume as X and depth as
    // Y: depth 1.5 lies between (100, 2) and (40, 1), giving 100 + (1.5 - 2) * (40 - 100) / (1 -
    // 2) = 70. A depth outside every segment gives no hit and false.
    bool KnownY(float aY, std::vector<TCurvePoint>& aHits) override
    {
        aHits.clear();
        // Written as n + 1 < size because size() - 1 would wrap round on an empty curve; with
        // fewer than two points there is no segment and no hit.
        for (size_t n = 0; n + 1 < fPoints.size(); ++n) {
            const TCurvePoint a = fPoints[n];
            const TCurvePoint b = fPoints[n + 1];
            // A flat segment is skipped since it would divide by zero. Min and max let the points
            // run up or down. Both ends count, so a depth on a shared point, such as 1, is hit
            // twice with the same X.
            if (a.Y != b.Y && aY >= std::min(a.Y, b.Y) && aY <= std::max(a.Y, b.Y))
                aHits.push_back({a.X + (aY - a.Y) * (b.X - a.X) / (b.Y - a.Y), aY});
        }
        return !aHits.empty();
    }

private:
    std::vector<TCurvePoint> fPoints;
};

class TLinearCurves : public ILevelVolumeCurveFactory
{
public:
    std::unique_ptr<ILevelVolumeCurve> CreateCurve() override
    {
        return std::make_unique<TLinearCurve>();
    }
};

// Used by the storage set-up test alone, which registers it beside the other doubles.
class TCroppingModule : public IQvActiveModuleProvider
{
public:
    TQuorvelModules ActiveModule() const override { return TQuorvelModules::qmCropping; }
};

// IDs of the storages SetUp inserts. The expected call strings spell the dam's 5 out, so the two
// must change together.
constexpr int32_t Dam = 5;
constexpr int32_t River = 6;
constexpr int32_t Bore = 7;

// Opens the form on a real test database, with the storage module and level curve replaced through
// the global container. Tests reach the form's data through Store() and what was asked of the
// storage module through fCalls.
class CropActivityIrrigationTest : public CropActivityFormTest
{
protected:
    void SetUp() override
    {
        CropActivityFormTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it uses the database.
        if (IsSkipped())
            return;
        Insert("Act", {{"ActivityID", 30},
                       {"Activity", "Irrigate"},
                       {"ActivityTypeID", 30},
                       {"Active", true}});
        // Each storage stands for one case: the dam's kind 1 brings the level page, the river's
        // allocation flag brings the licences, and the bore has neither.
        const struct
        {
            int32_t ID;
            const char* Name;
            int32_t Kind;
            bool Allocation;
        } storages[] = {
            {Dam, "Top Dam", 1, false}, {River, "River", 2, true}, {Bore, "Bore", 2, false}};
        for (const auto& s : storages)
            Insert("Strg", {{"StorageID", s.ID},
                            {"StorageName", s.Name},
                            {"StorageTypeID", 3},
                            {"WaterStorageTypeID", s.Kind},
                            {"ManagedByAllocation", s.Allocation},
                            {"VolumeUnitID", 3},
                            {"PerDefUnitWaterCost", 2.5}});
        // The curve bends on purpose of the checks: the upper metre holds 60 and the lower 40, so
        // a volume taken in proportion to depth (50 for either) would be noticed.
        for (const auto& [depth, volume] : {std::pair{2.0, 100.0}, {1.0, 40.0}, {0.0, 0.0}})
            Insert("VolDetails", {{"StorageID", Dam}, {"Depth", depth}, {"Volume", volume}});
        // The inner Insert runs first and its returned ID links the licence to the river. Licence
        // B is inactive and must not be offered.
        for (const auto& [name, active] :
             {std::pair{"Licence A", true}, {"Licence B", false}, {"Licence C", true}})
            Insert("WatStoLic", {{"StorageID", River},
                                 {"WaterLicenceID",
                                  Insert("WatLic", {{"WatLic", name}, {"IsActive", active}})}});
        // The three costs differ from one another, so swapping two of them on the way to the
        // storage module shows in the recorded call.
        AddActivity(1, 30, 30, {1, 2},
                    {{"WaterStorageID", Dam},
                     {"PerDefUnitWaterCost", 2.5},
                     {"WaterCost", 20.0},
                     {"LabourCost", 12.0},
                     {"MachineryCost", 30.0}});
        // The container is global: it is emptied first, then filled, then built, and all of this
        // happens before a test opens the form.
        ResetGlobalContainer();
        RegisterDoubles(GlobalContainer());
        GlobalContainer().Build();
        RegisterCropHarvestIrrigationForms();
        fCalls.Db = fDb.get();
    }
    void TearDown() override
    {
        // The host goes first, so what it owns is destroyed while the container and the database
        // still exist. The container is emptied next because its doubles refer to fCalls, which
        // dies with the fixture.
        fHost.reset();
        ResetGlobalContainer();
        CropActivityFormTest::TearDown();
    }

    // The storage module and the level curve the form works with.
    void RegisterDoubles(TContainer& aContainer)
    {
        // Takes the container as a parameter because the storage set-up test registers the same
        // doubles a second time.
        aContainer
            .RegisterInstance<IWaterStorageFactory>(std::make_shared<TRecordingStorages>(fCalls))
            .Implements<IWaterStorageFactory>();
        aContainer.RegisterInstance<ILevelVolumeCurveFactory>(std::make_shared<TLinearCurves>())
            .Implements<ILevelVolumeCurveFactory>();
    }
    // The result may be null, so the tests assert on it before using it.
    TFrmCropActivityIrrigation* OpenIrrigation(int32_t aID = 1)
    {
        return Open<TFrmCropActivityIrrigation>(30, aID);
    }
    // Adds a reading row straight to the form's table, for activity 1 only. An empty QVariant
    // leaves that reading null, which differs from 0.
    void AddMeter(const QVariant& aStart, const QVariant& aEnd)
    {
        TMvMemTable& meters = Store().tblWaterMeterHistory;
        meters.Append();
        meters.SetFieldValue("ActivityHistoryID", 1);
        meters.SetFieldValue("MeterName", "M");
        meters.SetFieldValue("Start", aStart);
        meters.SetFieldValue("End", aEnd);
        meters.Post();
        // Tells whatever is attached to the data source about the row, as it was not entered
        // through the grid.
        Store().dsWaterMeterHistory.DataSetChanged();
    }
    // Reads the form's record in memory; Stored() is what looks at the database.
    QVariant Field(const char* aField)
    {
        return Store().tblActivityHistory.FieldValue(QLatin1String(aField));
    }
    // Writes to the record without going through an editor, so a test can set up states that
    // typing would not allow, such as levels beside readings.
    void SetField(const char* aField, const QVariant& aValue)
    {
        Store().tblActivityHistory.SetFieldValue(QLatin1String(aField), aValue);
    }

    // Must outlive the doubles, which hold a reference to it.
    TStorageCalls fCalls;
};

} // namespace

TEST_P(CropActivityIrrigationTest, MeterReadingsWinOverLevelsAndOnlyRisingMetersCount)
{
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    AddMeter(10.0, 25.0);
    // A falling meter: adding its -10 would make the total 5, and ignoring it leaves 25 - 10 = 15.
    AddMeter(30.0, 20.0);
    // Levels set without the editors: the meters still decide.
    SetField("StartLevel", 2.0);
    SetField("EndLevel", 1.0);
    form->CalcTotalWater();
    EXPECT_DOUBLE_EQ(15, Field("TotalWater").toDouble());
    EXPECT_DOUBLE_EQ(15.0 / Field("ActivityArea").toDouble(),
                     Field("TotalWaterPerHectare").toDouble());

    // A start reading alone is a reading: the total is 0, not the levels' 60.
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    // No Next is needed: each Delete shortens the table until the loop finds it empty.
    for (meters.First(); !meters.IsEmpty();)
        meters.Delete();
    AddMeter(7.0, QVariant());
    // Set again so that levels and a reading are both present when the total is worked out.
    SetField("StartLevel", 2.0);
    SetField("EndLevel", 1.0);
    form->CalcTotalWater();
    EXPECT_DOUBLE_EQ(0, Field("TotalWater").toDouble());
    EXPECT_TRUE(fBoxes.Shown.empty());
}

TEST_P(CropActivityIrrigationTest, LevelsGiveTheVolumeBetweenThemOrTheRangeMessage)
{
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    struct TCase
    {
        double Start, End, Water;
        bool Message;
    };
    // From 1.5 to 0 is 70 - 0, and from 0 to 2 gives 100 although the level rises, so the sign is
    // dropped. Level 0 is a valid level, not a missing one. 3 lies above the curve and -0.5 below
    // it; both give 0 and the message.
    const TCase cases[] = {{2, 1, 60, false}, {0, 2, 100, false}, {1.5, 0, 70, false},
                           {0, 0, 0, false},  {3, 1, 0, true},    {1, -0.5, 0, true}};
    for (const TCase& c : cases) {
        fBoxes.Shown.clear();
        SetField("StartLevel", c.Start);
        SetField("EndLevel", c.End);
        // A value no case expects, so a total left untouched cannot pass, not even where 0 is the
        // answer.
        SetField("TotalWater", 999.0);
        form->CalcTotalWater();
        // The curve works in float, hence the tolerance.
        EXPECT_NEAR(c.Water, Field("TotalWater").toDouble(), 1e-4) << c.Start << " " << c.End;
        // Asserted rather than expected, because the next lines read the last box and need one to
        // exist.
        ASSERT_EQ(c.Message ? 1u : 0u, fBoxes.Shown.size()) << c.Start << " " << c.End;
        if (c.Message) {
            EXPECT_TRUE((fBoxes.Last().Title + "\n" + fBoxes.Last().Text)
                            .contains("The levels must be within 0 and 2."))
                << (fBoxes.Last().Title + "\n" + fBoxes.Last().Text).toStdString();
        }
    }
    // The water cost follows the volume at the storage's price.
    SetField("StartLevel", 2.0);
    SetField("EndLevel", 1.0);
    form->CalcTotalWater();
    // 60 at 2.5 a unit, replacing the 20 the activity was stored with.
    EXPECT_NEAR(150, Field("WaterCost").toDouble(), 1e-4);
}

TEST_P(CropActivityIrrigationTest, TypingALevelClearsTheReadingsAndAReadingClearsTheLevels)
{
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    AddMeter(10.0, 25.0);
    AddMeter(3.0, 4.0);
    // The editor can take the focus only when its page is showing and its window is active;
    // otherwise the key would not reach it.
    form->pcIrrigation->setCurrentWidget(form->tsLevel);
    QApplication::setActiveWindow(fHost.get());
    form->edtStartLevel->setFocus();
    QTest::keyClicks(form->edtStartLevel, "1");
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    ASSERT_EQ(2, meters.RecordCount()) << "the rows stay";
    for (meters.First(); !meters.Eof(); meters.Next()) {
        EXPECT_TRUE(meters.FieldByName("Start").IsNull());
        EXPECT_TRUE(meters.FieldByName("End").IsNull());
    }

    // Filled in again, or the null checks below would hold without the grid having cleared
    // anything.
    SetField("StartLevel", 2.0);
    SetField("EndLevel", 1.0);
    TMvDataSourceModel* grid = form->dbgrdMeter->Model();
    const int start = grid->ColumnFields().indexOf("Start");
    ASSERT_GE(start, 0);
    // Goes through the grid's model as an edited cell does; writing to the table directly would
    // bypass it.
    ASSERT_TRUE(grid->setData(grid->index(0, start), 5.0, Qt::EditRole));
    EXPECT_TRUE(Store().tblActivityHistory.FieldByName("StartLevel").IsNull());
    EXPECT_TRUE(Store().tblActivityHistory.FieldByName("EndLevel").IsNull());
}

TEST_P(CropActivityIrrigationTest, TheLevelPageAndTheLicencesFollowTheStorage)
{
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    QTabWidget& pages = *form->pcIrrigation;
    const int level = pages.indexOf(form->tsLevel);
    struct TCase
    {
        int32_t Storage;
        bool LevelPage;
        QStringList Licences; // empty: the licence panel hidden
    };
    const TCase cases[] = {
        {Dam, true, {}}, {River, false, {"Licence A", "Licence C"}}, {Bore, false, {}}};
    for (const TCase& c : cases) {
        const int row = form->ComboWaterSource->findText(c.Storage == Dam     ? "Top Dam"
                                                         : c.Storage == River ? "River"
                                                                              : "Bore");
        ASSERT_GE(row, 0);
        form->ComboWaterSource->setCurrentIndex(row);
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test
        // emits it itself.
        emit form->ComboWaterSource->activated(row);
        EXPECT_EQ(c.Storage, Field("WaterStorageID").toInt());
        EXPECT_EQ(c.LevelPage, pages.isTabVisible(level)) << c.Storage;
        // isVisibleTo asks whether the panel would show if the form did, so the answer does not
        // depend on the form being on screen.
        EXPECT_EQ(!c.Licences.isEmpty(), form->pnlWaterLicence->isVisibleTo(form)) << c.Storage;
        QStringList shown;
        for (int i = 0; i < form->cmbWaterLicence->count(); ++i)
            shown << form->cmbWaterLicence->itemText(i);
        if (!c.Licences.isEmpty()) {
            EXPECT_EQ(c.Licences, shown);
        }
        EXPECT_DOUBLE_EQ(2.5, Field("PerDefUnitWaterCost").toDouble());
    }
}

TEST_P(CropActivityIrrigationTest, SaveBooksTheWaterOutOfTheStorageOrFailsOnItsCapacity)
{
    fCalls.Existing = 77;
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    AddMeter(10.0, 25.0);
    // The refusal comes first: the save must return false and leave the record in edit, so that
    // the same form can then save successfully.
    fCalls.OutputResult = WaterStorageStatus::CapacityRefused;
    EXPECT_FALSE(form->SaveActivity());
    ASSERT_EQ(1, fCalls.Calls.size());
    // Event 77 is reused for storage 5 with no licence (0), for activity 1, with the prompt on.
    // Then come labour 12, machinery 30, water cost 20, the 15 taken by the meter, and the date.
    EXPECT_EQ("output 77 5 0 1 1 Irrigation 12 30 20 15 2024-03-04", fCalls.Calls[0]);
    EXPECT_EQ(TDbDataSetState::dsEdit, Store().tblActivityHistory.State()) << "still editing";

    fCalls.Calls.clear();
    fCalls.OutputResult = WaterStorageStatus::Success;
    EXPECT_TRUE(form->SaveActivity());
    EXPECT_EQ((QStringList{"output 77 5 0 1 1 Irrigation 12 30 20 15 2024-03-04"}), fCalls.Calls);
    // Read from the database. The test never calls CalcTotalWater, so the meter's 15 got there
    // without its help.
    EXPECT_DOUBLE_EQ(15, Stored("AH", "TotalWater", "ActivityHistoryID", 1));
}

TEST_P(CropActivityIrrigationTest, ClearingTheSourceGivesTheStorageEventBackAtSave)
{
    fCalls.Existing = 77;
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    AddMeter(10.0, 25.0);
    form->ComboWaterSource->setFocus();
    QTest::keyClick(form->ComboWaterSource, Qt::Key_Delete);
    EXPECT_TRUE(Store().tblActivityHistory.FieldByName("WaterStorageID").IsNull());
    EXPECT_EQ(0, Store().tblWaterMeterHistory.RecordCount()) << "the meters went with it";
    EXPECT_TRUE(form->SaveActivity());
    // No prompt, and machinery and labour are kept, because the activity itself remains. No output
    // may be booked either, as the list must match exactly.
    EXPECT_EQ((QStringList{"delete 77 0 0"}), fCalls.Calls);
}

TEST_P(CropActivityIrrigationTest, DeleteGivesTheWaterBackInsideTheDeletesTransaction)
{
    fCalls.Existing = 77;
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    // Set before the trigger, since the confirmation is answered while the delete is running.
    fBoxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    // Unlike clearing the source, this prompts and takes the machinery and labour along.
    EXPECT_EQ((QStringList{"delete 77 1 1"}), fCalls.Calls);
    EXPECT_TRUE(fCalls.InTransaction);
    EXPECT_EQ(0, Count("AH", "ActivityHistoryID", 1));
}

TEST_P(CropActivityIrrigationTest, ChoosingAMeterTakesItsNumberMachineAndStorage)
{
    // Inserted before the form opens and tied to the dam, the activity's own storage, so that it
    // is among the meters offered.
    Insert("Meter",
           {{"StorageID", Dam}, {"MeterName", "Pump 1"}, {"MeterNumber", "N-7"}, {"MachineID", 3}});
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    // Provides the current row, named "M", whose fields the choice then overwrites.
    AddMeter(10.0, 25.0);
    const int row = form->cmbMeterName->findText("Pump 1");
    ASSERT_GE(row, 0) << "the storage's meters are offered";
    form->cmbMeterName->setCurrentIndex(row);
    emit form->cmbMeterName->activated(row);
    TMvMemTable& meters = Store().tblWaterMeterHistory;
    EXPECT_EQ("Pump 1", meters.FieldValue("MeterName").toString());
    EXPECT_EQ("N-7", meters.FieldValue("MeterNumber").toString());
    EXPECT_EQ(3, meters.FieldValue("MachineID").toInt());
    EXPECT_EQ(Dam, meters.FieldValue("StorageID").toInt());

    // The readings' titles stand right under their group.
    TMvDataSourceModel* grid = form->dbgrdMeter->Model();
    for (const char* field : {"Start", "End"}) {
        const int column = grid->ColumnFields().indexOf(field);
        ASSERT_GE(column, 0);
        EXPECT_EQ(QString("Meter Reading\n") + field,
                  grid->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        EXPECT_TRUE(grid->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                        .value<Qt::Alignment>()
                        .testFlag(Qt::AlignRight));
    }
}

TEST_P(CropActivityIrrigationTest, TheStorageSetUpOpensOnTheWaterStoragesAndItsNewOnesAreOffered)
{
    // Creates just the tables that the test database does not have yet.
    for (const char* table : {"WST", "ProdDelLoc", "PrdGrp"})
        if (!fDb->TableExists(QLatin1String(table)))
            CreateTables({QLatin1String(table)});
    RegisterCropSetupFormsOver(fDb.get(), [this](TContainer& aContainer) {
        RegisterDoubles(aContainer);
        aContainer.RegisterInstance<IQvActiveModuleProvider>(std::make_shared<TCroppingModule>())
            .Implements<IQvActiveModuleProvider>();
    });
    TFrmCropActivityIrrigation* form = OpenIrrigation();
    ASSERT_NE(nullptr, form);
    ASSERT_LT(form->ComboWaterSource->findText("New Tank"), 0);
    int page = -1;
    // Has to be in place before the click, because the handler also closes the dialog. If it never
    // runs, page stays -1 and the check on it fails.
    WhenShown<TfrmCropStorageSetup>([this, &page](TfrmCropStorageSetup& aSetup) {
        page = aSetup.pcMain->currentIndex();
        Insert("Strg", {{"StorageName", "New Tank"},
                        {"StorageTypeID", 3},
                        {"WaterStorageTypeID", 1},
                        {"VolumeUnitID", 3}});
        // Closed by cancelling, so the list must be read again whatever way the set-up ends.
        aSetup.reject();
    });
    QTest::mouseClick(form->btnWaterSetup, Qt::LeftButton);
    EXPECT_EQ(spWater, page);
    EXPECT_GE(form->ComboWaterSource->findText("New Tank"), 0) << "the list was read again";
}

TEST_P(CropActivityIrrigationTest, APaddockSplitOffTakesItsShareOfTheWaterTaken)
{
    AddSeasonPaddock(6, "Paddock 6", 4.0, 2);
    AddActivity(5, 30, 30, {1, 6}, {{"WaterStorageID", Dam}, {"TotalWater", 100.0}});
    // A real row is needed here: the recording double writes none, and the split is checked in
    // this table.
    Insert("StrgH",
           {{"StorageID", Dam}, {"ActivityHistoryID", 5}, {"EventTypeID", 2}, {"Quantity", 100.0}});
    TFrmCropActivityIrrigation* form = OpenIrrigation(5);
    ASSERT_NE(nullptr, form);
    EXPECT_DOUBLE_EQ(100, form->OldQuantity());
    const double kept = Stored("Paddock", "TotalArea", "PaddockID", 1);
    // Unchecking the paddock takes it out of activity 5; the save then has to move it to an
    // activity of its own.
    NodeNamed(*Main().LocationTree(), "Paddock 6")->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(form->SaveActivity());
    EXPECT_TRUE(fBoxes.Shown.empty());
    TDbQuery moved(fDb.get());
    // Starts from the paddock, whose new activity ID is not known beforehand, and follows it to
    // the storage event.
    moved.SetSQL("SELECT p.\"ActivityHistoryID\", s.\"Quantity\" FROM \"PAH\" p "
                 "JOIN \"StrgH\" s ON s.\"ActivityHistoryID\" = p.\"ActivityHistoryID\" "
                 "WHERE p.\"PaddockID\" = 6");
    moved.Open();
    ASSERT_FALSE(moved.Eof()) << "the activity split off has its storage event";
    EXPECT_NE(5, moved.Fields(0).AsInteger());
    // If paddock 1 had an area of 6, the share would be 100 * 4 / (6 + 4) = 40.
    EXPECT_NEAR(100 * 4.0 / (kept + 4.0), moved.Fields(1).AsFloat(), 1e-6)
        << "the quantity the activity had when it was opened, by the area moved";
}

// The TEST_P bodies above run only through this instantiation, once for each engine.
QV_ON_EACH_ENGINE(CropActivityIrrigationTest);
