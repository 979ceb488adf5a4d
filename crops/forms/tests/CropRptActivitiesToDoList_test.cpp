/*
 * Prints paddock and machinery worksheets to PDF and checks the text that comes back, page by
 * page. The fixture fills a test database with one spraying and one harvest, and each test adds
 * the further rows it needs. Its helpers build the report module on that database, set what to
 * print, and pass it to one shared routine that runs the preview, renders it to a temporary file
 * and reads the lines. Expected strings rest on the seeded rows and on the test locale, so a
 * change to a seeded figure shifts several expectations at once.
 */
#include "crops/forms/history/CropRptActivitiesToDoListD.h"
#include "crops/forms/tests/CropPdfTestSupport.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"

#include <QTemporaryDir>

namespace {

// Activities on paddock "North" of property "HF" (sub-paddock "Gully" of it): 12 a spraying on
// 10 ha with 1,234.5 L of water in 400 L tanks, 13 a harvest.
class CropToDoWorksheets : public CropActivityTest
{
protected:
    // Seeds the rows shared by the tests. The base set-up comes first because the inserts need its
    // database.
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it inserts anything.
        if (IsSkipped())
            return;
        // Set before any report is made, since the expected texts depend on it: 4 March prints as
        // 04/03/2026 and 1234.5 as 1,234.50.
        fLocale = std::make_unique<TCropTestLocale>();
        Insert("Property",
               {{"PropertyID", 1}, {"PropertyName", "Hill Farm"}, {"Abbreviation", "HF"}});
        Insert("Paddock", {{"PaddockID", 5}, {"PaddockName", "North"}, {"PropertyID", 1}});
        // The parent link to paddock 5 is what makes the spraying's location print as "HF - North
        // - Gully" and not just "HF - Gully".
        Insert("Paddock", {{"PaddockID", 6},
                           {"PaddockName", "Gully"},
                           {"PropertyID", 1},
                           {"ParentPaddockID", 5}});
        // Unit 31 is shared: the spray details use it for the total water and the product row for
        // its rate.
        Insert("MeasUnit",
               {{"Measurement Units ID", 31}, {"Abbrev", "L"}, {"Description", "Litre"}});
        Insert("Product", {{"ProductID", 8}, {"ProductName", "Glyphosate"}});
        // The null QTime gives midnight, so the row holds a plain date.
        Insert("AH", {{"ActivityHistoryID", 12},
                      {"ActivityTypeID", 20},
                      {"Activity", "Spray"},
                      {"ActivityDate", QDateTime(QDate(2026, 3, 4), QTime())},
                      {"ActivityArea", 10.0},
                      {"Notes", "Mind the creek"}});
        Insert("PAH", {{"ActivityHistoryID", 12},
                       {"PropertyID", 1},
                       {"PaddockID", 6},
                       {"ActivityArea", 10.0}});
        // The figures must agree with one another: 123.45 L/ha on 10 ha is 1,234.5 L, and 1,234.5
        // / 400 is 3.08625 tanks. Texts and numbers are stored side by side, so change both
        // together.
        Insert("ActSpray", {{"ActivityHistoryID", 12},
                            {"WaterRate", "123.45 L/ha"},
                            {"TotalWater", "1234.5 L"},
                            {"TankVolume", "400 L"},
                            {"NumberOfTanks", 3.08625},
                            {"TotalWaterUnitID", 31},
                            {"WaterRateFloat", 123.45},
                            {"TotalWaterFloat", 1234.5},
                            {"TankVolumeFloat", 400.0}});
        // 2 L/ha on the 10 ha gives the 20 L total. The tank mixes split this same rate by the
        // area a tank covers.
        Insert("ProdH", {{"ActivityHistoryID", 12},
                         {"ProductID", 8},
                         {"RateStr", "2.00 L"},
                         {"Rate", 2.0},
                         {"RateUnitID", 31},
                         {"TotalQuantity", "20 L"},
                         {"TotalQuantityFloat", 20.0},
                         {"Spray", true}});
        Insert("AH", {{"ActivityHistoryID", 13},
                      {"ActivityTypeID", 10},
                      {"Activity", "Harvest"},
                      {"ActivityDate", QDateTime(QDate(2026, 4, 1), QTime())},
                      {"ActivityArea", 10.0}});
        // The harvest lies on the parent paddock itself, so its location has no sub-paddock part:
        // "HF - North 10.00".
        Insert("PAH", {{"ActivityHistoryID", 13},
                       {"PropertyID", 1},
                       {"PaddockID", 5},
                       {"ActivityArea", 10.0}});
    }
    // Undoes SetUp in reverse order. It also runs after a skipped set-up, when fLocale is still
    // null and reset() does nothing.
    void TearDown() override
    {
        fLocale.reset();
        CropActivityTest::TearDown();
    }

    // The PDF's text, runs of blanks made single, a page a list.
    QList<QStringList> Printed(const QList<int32_t>& aIDs, bool aIncludeTankMixes)
    {
        auto report = TdmRBReportBase::CreateModule<TdmCropRptActivitiesTodoList>(*fDb);
        report->SetActivityHistoryIDs(aIDs);
        report->SetIncludeTankMixes(aIncludeTankMixes);
        return Printed(*report);
    }
    // A blank worksheet for the type (and the set-up activity of a test or monitoring).
    QList<QStringList> PrintedBlank(int32_t aType, const QString& aCriteria,
                                    int32_t aActivityID = 0)
    {
        auto report = TdmRBReportBase::CreateModule<TdmCropRptActivitiesTodoList>(*fDb);
        report->SetReportKind(ctpBlankWorkSheets);
        report->SetReportActivityProperties(ctpBlankWorkSheets, aType, aActivityID);
        report->SetParameter(crpCriteria, aCriteria);
        return Printed(*report);
    }
    // The common end of the print paths. The caller has already set the report's kind and its
    // activities; this only previews it, captures the PDF and splits it into lines.
    QList<QStringList> Printed(TdmCropRptActivitiesTodoList& aReport)
    {
        TdmCropRptActivitiesTodoList* report = &aReport;
        // The name is the same for each print of a test, so the pages are read before a later
        // print uses the file again.
        const QString file = fFolder.filePath(QStringLiteral("Worksheets.pdf"));
        QString written;
        // Stands in for the user at the preview window: it renders the form to the file and closes
        // it. It captures locals by reference, so it must not outlive this call.
        TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
            written = aForm.RenderToFile(1, file);
            aForm.close();
        });
        report->Preview(report->GetReport());
        // Removes the runner before "written" and "file" go out of scope; a later preview would
        // otherwise call a lambda with dangling references.
        TppReport::SetModalRunner({});
        // Still empty if the runner was not called or rendering returned no name. EXPECT is used
        // because ASSERT cannot return from a function that has a result.
        EXPECT_FALSE(written.isEmpty());
        return PdfPages(file);
    }

    // Deleted with its PDF when the fixture object of the test is destroyed.
    QTemporaryDir fFolder;
    std::unique_ptr<TCropTestLocale> fLocale;
};

} // namespace

// Prints both seeded jobs in one run, so it also shows that one job's sections do not spill over
// to the other's page.
TEST_P(CropToDoWorksheets, ASprayingGetsItsSprayProductsAndTankMixes)
{
    const QList<QStringList> pages = Printed({12, 13}, true);
    // Fatal on purpose: the pages are indexed up to 2 below.
    ASSERT_EQ(pages.size(), 3) << "a page for the spraying, two for the harvest";
    // Two views of the page: contains() on the list needs a whole line to match, while on the
    // joined text it finds a fragment anywhere. Whole lines suit what must be present, fragments
    // what must be absent.
    const QStringList& spray = pages[0];
    const QString text = spray.join('\n');
    // Three full tanks take 1,200 L, which leaves 34.5 L for the fourth; 34.5 / 123.45 is the 0.28
    // ha in its heading. The total of 1,234.5 L is expected to round up to 1,235, where rounding
    // halves to even would give 1,234.
    for (const char* line :
         {"Paddock Activity Worksheet", "Date 04/03/2026 Job No: 12 Due", "Activity Spray",
          "HF - North - Gully 10.00",
          // The total rounded among the spray details, the tanks with two decimals.
          "Actual 123.45 L/ha 1,235 L 400 L 3.09",
          // 400 L a tank at 123.45 L/ha covers 3.24 ha: 6.48 L of a 2 L/ha product.
          "Glyphosate 2.00 L 20.00 L 6.48 L", "Tank Mix 1 (3.24 ha)", "Water 400 L",
          "Tank Mix 4 (0.28 ha)", "Water 34.5 L", "Weather", "Notes", "Mind the creek"})
        EXPECT_TRUE(spray.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("Produced By Quorvel Cropping")) << "the footer";
    EXPECT_FALSE(text.contains("Deliveries")) << text.toStdString();
    EXPECT_FALSE(text.contains("Product Applied")) << "every tank's mix is printed";

    const QString harvest = pages[1].join('\n');
    for (const char* line : {"Job No: 13", "Paddock Area Actual Area Yield", "HF - North 10.00"})
        EXPECT_TRUE(harvest.contains(QLatin1String(line))) << line << "\n" << harvest.toStdString();
    for (const char* absent : {"Weather", "Tank Mix", "Spray Details", "Deliveries"})
        EXPECT_FALSE(harvest.contains(QLatin1String(absent))) << absent;
    const QString deliveries = pages[2].join('\n');
    // startsWith proves that the heading opens the page, with nothing of the harvest's first page
    // carried over.
    EXPECT_TRUE(deliveries.startsWith(
        "Deliveries\nDel # Qty $/Unit Delivered To Grade Produce Quality Ref #"))
        << "on a page of their own\n"
        << deliveries.toStdString();
    // Four underscores are enough to tell the rule from the word; its full length is left open.
    EXPECT_TRUE(deliveries.contains("Name____")) << "the sign-off line";
}

// The counterpart of the tank mix test: one block for the whole 10 ha, with all 1,234.5 L of water
// and the product's full 20 L, here with two decimals and not rounded to litres.
TEST_P(CropToDoWorksheets, WithoutTankMixesTheProductsAppliedShowTheWholeWater)
{
    // value(0) gives an empty list when nothing was printed, so the expectations fail normally
    // instead of indexing out of range.
    const QStringList page = Printed({12}, false).value(0);
    const QString text = page.join('\n');
    EXPECT_TRUE(page.contains("Product Applied (10 ha)")) << text.toStdString();
    EXPECT_TRUE(page.contains("Water 1,234.50 L")) << text.toStdString();
    EXPECT_TRUE(page.contains("Glyphosate 20.00 L")) << text.toStdString();
    EXPECT_FALSE(text.contains("Tank Mix 1")) << text.toStdString();
}

TEST_P(CropToDoWorksheets, TestsMonitoringWaterAndRecommendationsShowTheirRowsOrBoxes)
{
    // Adds a bare activity of the given type. Each one gets storage 70, but the name "Top Dam" is
    // only expected on the page with meters, in the Source column.
    const auto activity = [this](int aID, int aType) {
        Insert("AH", {{"ActivityHistoryID", aID},
                      {"ActivityTypeID", aType},
                      {"Activity", "Job"},
                      {"WaterStorageID", 70},
                      {"ActivityDate", QDateTime(QDate(2026, 5, 1), QTime())}});
    };
    Insert("Strg", {{"StorageID", 70}, {"StorageName", "Top Dam"}, {"StorageTypeID", 3}});
    // With no rows in ActTestLstH the page falls back to a standard list of elements, such as
    // nitrogen and pH.
    activity(20, 50); // tests without rows of their own
    activity(21, 50);
    // One row of its own is enough to replace the standard list: Zinc is expected and Nitrogen
    // must be gone.
    Insert("ActTestLstH", {{"ActivityHistoryID", 21},
                           {"Name", "Zinc"},
                           {"ShortName", "Zn"},
                           {"MeasureUnit", "mg/kg"}});
    activity(22, 65);
    Insert("ActMonH", {{"ActivityHistoryID", 22},
                       {"Name", "Aphids"},
                       {"Shortname", "Aph"},
                       {"MeasureUnit", "/m2"}});
    activity(23, 30); // irrigation without meters
    // Differs from 23 only by the meter row that follows, which switches the page from the empty
    // pump boxes to a table of named meters.
    activity(24, 30);
    Insert("MeterH", {{"ActivityHistoryID", 24}, {"MeterName", "Bore"}, {"MeterNumber", "M-7"}});
    activity(25, 75);
    Insert("RecSprayH",
           {{"ActivityHistoryID", 25}, {"WaterRate", "80 L/ha"}, {"GroundSpeed", "12"}});
    Insert("RecPrH", {{"ActivityHistoryID", 25},
                      {"ProductID", 8},
                      {"RateStr", "1.50 L"},
                      {"TotalQuantity", "15 L"}});
    struct TCase
    {
        const char* Name;
        QStringList Shown;
        QStringList Absent;
    };
    // The order matters: case i is checked against page i, and the pages follow the IDs 20 to 25
    // passed to Printed. A new activity needs its case at the same position and a new page count.
    const TCase cases[] = {
        {"tests of their own kind",
         {"Test Test Element Units Min Max Comment Result", "Nitrogen N ppm", "pH PH m moh /l"},
         {"Monitoring"}},
        {"the activity's tests", {"Zinc Zn mg/kg"}, {"Nitrogen"}},
        {"monitoring",
         {"Monitoring Test Element Units Min Max Comment Result", "Aphids Aph /m2"},
         {"Nitrogen"}},
        {"irrigation: boxes", {"Pump Meter Start Finish Qty Source"}, {"Meter Name"}},
        {"irrigation: meters",
         {"Meter Name Meter Number Start Finish Qty Source", "Bore M-7 Top Dam"},
         {"Pump"}},
        {"recommendation",
         {"Planned 80 L/ha 12", "Product / ha / 100l Total", "Glyphosate 1.50 L 15 L"},
         {"Weather", "/ Tank"}},
    };
    const QList<QStringList> pages = Printed({20, 21, 22, 23, 24, 25}, false);
    // Guards the indexing in the loop, which pairs six pages with six cases.
    ASSERT_EQ(pages.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const TCase& c = cases[i];
        // Adds the case's name to a failure message, as all cases share the same expectations.
        SCOPED_TRACE(c.Name);
        const QString text = pages[i].join('\n');
        for (const QString& line : c.Shown)
            EXPECT_TRUE(pages[i].contains(line)) << line.toStdString() << "\n"
                                                 << text.toStdString();
        for (const QString& absent : c.Absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
    }
}

// Blank worksheets have no activity history behind them; the type alone picks the boxes, and for
// tests the set-up activity supplies the elements.
TEST_P(CropToDoWorksheets, ABlankWorksheetHasTheBoxesOfItsType)
{
    // This is the list of set-up activity 40, keyed by ActivityID, unlike the history rows keyed
    // by ActivityHistoryID in the test above.
    Insert("ActTestList",
           {{"ActivityID", 40}, {"Name", "Nitrogen"}, {"ShortName", "N"}, {"MeasureUnit", "ppm"}});
    struct TCase
    {
        const char* Name;
        int32_t Type;
        int32_t ActivityID;
        int Pages;
        QStringList Shown;
        QStringList Absent;
    };
    // Harvesting alone expects two pages, because its deliveries take a page of their own. The
    // general type has an empty Shown list, so just the lines common to all types are required of
    // it.
    const TCase cases[] = {
        {"spraying",
         20,
         0,
         1,
         {"Spray Details", "Weather", "Tank Mix Date ____/____/________ Paddock/s"},
         {"Deliveries", "Yield", "Test Element"}},
        {"harvesting",
         10,
         0,
         2,
         {"Paddock Area Actual Area Yield"},
         {"Spray Details", "Weather", "Tank Mix"}},
        {"tests of a set-up activity",
         50,
         40,
         1,
         {"Test Test Element Units Min Max Comment Result", "Nitrogen N ppm"},
         {"Spray Details", "Weather", "Deliveries"}},
        {"general: no type's boxes", 3, 0, 1, {}, {"Spray Details", "Weather", "Deliveries"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<QStringList> pages = PrintedBlank(c.Type, "Chosen type", c.ActivityID);
        // Ends the whole test on a wrong count, so first() and last() below are not called on an
        // empty list.
        ASSERT_EQ(pages.size(), c.Pages);
        const QString text = pages.first().join('\n');
        // Common to all types. "Chosen type" is the criteria text handed to PrintedBlank, which
        // must come out as a line of its own.
        for (const char* line : {"Paddock Activity Worksheet", "Date ____/____/________",
                                 "Chosen type", "Machine Start Finish Hours Fuel (L)"})
            EXPECT_TRUE(pages.first().contains(QLatin1String(line))) << line;
        for (const QString& line : c.Shown)
            EXPECT_TRUE(pages.first().contains(line)) << line.toStdString() << "\n"
                                                      << text.toStdString();
        for (const QString& absent : c.Absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
        // The sign-off closes the worksheet, so it is sought on the last page: page two for
        // harvesting, the sole page for the others.
        EXPECT_TRUE(pages.last().join('\n').contains("Name____")) << "the sign-off line";
        if (c.Pages == 2)
            EXPECT_EQ(pages.last().first(), "Deliveries");
    }
}

TEST_P(CropToDoWorksheets, MachineryWorksheetsPrintTheJobsGivenOrABlankPage)
{
    // The tables must exist before the inserts below can fill them.
    CreateTables({"MachAct", "AStat"});
    Insert("AStat", {{"ActivityStatusID", 1}, {"ActivityStatus", "Scheduled"}});
    Insert("MeasUnit", {{"Measurement Units ID", 40}, {"Abbrev", "hrs"}});
    Insert("Machinery", {{"MachineID", 3},
                         {"MachineName", "Big Red"},
                         {"Make", "Case"},
                         {"Model", "Magnum"},
                         {"Year", 2019},
                         {"Notes", "Check the hitch"}});
    // A fully filled job. Its reading and unit 40 print joined without a blank, as "1234.5hrs",
    // and the status is shown by name through AStat.
    Insert("MachAct", {{"MachineActivityID", 7},
                       {"MachineID", 3},
                       {"Date", QDateTime(QDate(2026, 6, 2), QTime())},
                       {"DueDate", QDateTime(QDate(2026, 6, 9), QTime())},
                       {"Description", "Service"},
                       {"Reading", 1234.5},
                       {"ReadingUnitID", 40},
                       {"Cost", 120.0},
                       {"ActivityStatusID", 1},
                       {"Details", "Grease the hubs"}});
    // Has no date, reading, cost or status, to show how a job prints when its optional values are
    // missing.
    Insert("MachAct", {{"MachineActivityID", 8}, {"MachineID", 3}, {"Description", "Tyres"}});
    // Both kinds get the same job IDs, so the blank print below also proves that it leaves them
    // out: one page instead of two, and no machine name.
    const auto print = [this](TCropToDoListPrintButton aKind) {
        auto report = TdmRBReportBase::CreateModule<TdmCropRptActivitiesTodoList>(*fDb);
        report->SetReportKind(aKind);
        report->SetMachineActivityIDs({7, 8});
        return Printed(*report);
    };
    const QList<QStringList> pages = print(ctpMachineryWorksheets);
    ASSERT_EQ(pages.size(), 2) << "a page a job";
    const QString text = pages[0].join('\n');
    for (const char* line :
         {"Machinery Activity Worksheet", "Date 02/06/2026 Job No: 7 Due 09/06/2026",
          "Activity Details", "Description Service", "Reading 1234.5hrs", "Cost $120.00",
          "Status Scheduled", "Grease the hubs", "Machine Details", "Name Big Red", "Make Case",
          "Model Magnum", "Year 2019", "Check the hitch"})
        EXPECT_TRUE(pages[0].contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("Produced By Quorvel Cropping"));
    EXPECT_TRUE(pages[1].contains("Description Tyres"));
    // A whole-line match, so a stray zero or unit after the caption would fail it.
    EXPECT_TRUE(pages[1].contains("Reading")) << "no reading: its caption alone";

    const QList<QStringList> blank = print(ctpMachineryBlankWorksheets);
    ASSERT_EQ(blank.size(), 1);
    for (const char* line : {"Machinery Activity Worksheet", "Cost $", "Machine Details"})
        EXPECT_TRUE(blank[0].contains(QLatin1String(line))) << line;
    EXPECT_TRUE(blank[0].join('\n').contains("Date ____/____/________"));
    EXPECT_FALSE(blank[0].join('\n').contains("Big Red"));
}

// TEST_P only defines the tests; they run once the suite is instantiated for its parameters, which
// this line does for all of them.
QV_ON_EACH_ENGINE(CropToDoWorksheets);
