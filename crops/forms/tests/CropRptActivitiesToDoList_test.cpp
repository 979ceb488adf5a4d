#include "crops/forms/history/CropRptActivitiesToDoListD.h"
#include "crops/forms/tests/CropTestLocale.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QTemporaryDir>

namespace {

// Activities on paddock "North" of property "HF" (sub-paddock "Gully" of it): 12 a spraying on
// 10 ha with 1,234.5 L of water in 400 L tanks, 13 a harvest.
class CropToDoWorksheets : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        if (IsSkipped())
            return;
        fLocale = std::make_unique<TCropTestLocale>();
        Insert("Property",
               {{"PropertyID", 1}, {"PropertyName", "Hill Farm"}, {"Abbreviation", "HF"}});
        Insert("Paddock", {{"PaddockID", 5}, {"PaddockName", "North"}, {"PropertyID", 1}});
        Insert("Paddock", {{"PaddockID", 6},
                           {"PaddockName", "Gully"},
                           {"PropertyID", 1},
                           {"ParentPaddockID", 5}});
        Insert("MeasUnit",
               {{"Measurement Units ID", 31}, {"Abbrev", "L"}, {"Description", "Litre"}});
        Insert("Product", {{"ProductID", 8}, {"ProductName", "Glyphosate"}});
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
        Insert("ActSpray", {{"ActivityHistoryID", 12},
                            {"WaterRate", "123.45 L/ha"},
                            {"TotalWater", "1234.5 L"},
                            {"TankVolume", "400 L"},
                            {"NumberOfTanks", 3.08625},
                            {"TotalWaterUnitID", 31},
                            {"WaterRateFloat", 123.45},
                            {"TotalWaterFloat", 1234.5},
                            {"TankVolumeFloat", 400.0}});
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
        Insert("PAH", {{"ActivityHistoryID", 13},
                       {"PropertyID", 1},
                       {"PaddockID", 5},
                       {"ActivityArea", 10.0}});
    }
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
        const QString file = fFolder.filePath(QStringLiteral("Worksheets.pdf"));
        QString written;
        TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
            written = aForm.RenderToFile(1, file);
            aForm.close();
        });
        report->Preview(report->GetReport());
        TppReport::SetModalRunner({});
        EXPECT_FALSE(written.isEmpty());
        QList<QStringList> pages;
        for (const QString& page : ToolOutput("pdftotext", {"-layout", file, "-"}).split(u'\f')) {
            QStringList lines;
            for (const QString& line : page.split(u'\n', Qt::SkipEmptyParts))
                if (!line.simplified().isEmpty())
                    lines << line.simplified();
            if (!lines.isEmpty())
                pages << lines;
        }
        return pages;
    }

    QTemporaryDir fFolder;
    std::unique_ptr<TCropTestLocale> fLocale;
};

} // namespace

TEST_P(CropToDoWorksheets, ASprayingGetsItsSprayProductsAndTankMixes)
{
    const QList<QStringList> pages = Printed({12, 13}, true);
    ASSERT_EQ(pages.size(), 3) << "a page for the spraying, two for the harvest";
    const QStringList& spray = pages[0];
    const QString text = spray.join('\n');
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
    EXPECT_TRUE(deliveries.startsWith(
        "Deliveries\nDel # Qty $/Unit Delivered To Grade Produce Quality Ref #"))
        << "on a page of their own\n"
        << deliveries.toStdString();
    EXPECT_TRUE(deliveries.contains("Name____")) << "the sign-off line";
}

TEST_P(CropToDoWorksheets, WithoutTankMixesTheProductsAppliedShowTheWholeWater)
{
    const QStringList page = Printed({12}, false).value(0);
    const QString text = page.join('\n');
    EXPECT_TRUE(page.contains("Product Applied (10 ha)")) << text.toStdString();
    EXPECT_TRUE(page.contains("Water 1,234.50 L")) << text.toStdString();
    EXPECT_TRUE(page.contains("Glyphosate 20.00 L")) << text.toStdString();
    EXPECT_FALSE(text.contains("Tank Mix 1")) << text.toStdString();
}

QV_ON_EACH_ENGINE(CropToDoWorksheets);
