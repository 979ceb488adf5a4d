// The set-up forms' list reports: the query's rows printed under a column for each field into
// the report preview, the title on the first page, money as money, and the message when the
// query cannot be opened.

#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropPrintingH.h"
#include "crops/forms/setup/CropProductSetupH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/setup/CropApvmaDataD.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/options/MvLocaleP.h"

namespace {

// Prints the list reports of the tests and products set-up forms on a real dataset and checks what
// the user would see. The fixture builds the tables and the database factory, and two derived
// forms make the protected print methods callable. Print hooks the preview first and then runs the
// report, so caption, page lines and busy state are copied while the preview is open. Failures go
// the other way: a message box is expected and no preview. The expected texts depend on the locale
// that SetUp fixes.
class TCroppingModule : public IQvActiveModuleProvider
{
public:
    TQuorvelModules ActiveModule() const override { return TQuorvelModules::qmCropping; }
};

// The list reports are not on any action: the tests call them as another command would.
class TPrintableTests : public TfrmCropActivityTestSetup
{
public:
    using TfrmCropActivityTestSetup::PrintList;
    using TfrmCropActivityTestSetup::TfrmCropActivityTestSetup;
    using TfrmCropSetupBase::ShowListReport;
};

class TPrintableProducts : public TfrmCropProductSetup
{
public:
    using TfrmCropProductSetup::PrintList;
    using TfrmCropProductSetup::TfrmCropProductSetup;
};

// What Print copies out of the preview, held by value because the preview is closed before the
// checks run.
struct TPrinted
{
    QString Caption;
    std::vector<QStringList> Pages;
    QString Pdf;
    bool Busy = false;
};

class CropPrintingTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip raised in the base SetUp ends that function but not this one, so the return keeps
        // the lines below from running without a dataset.
        if (IsSkipped())
            return;
        // The locale is pinned so that money prints as 12.50 whatever the machine's own settings
        // are.
        TMvLocale::SetUserDefaultLocaleName("en-AU");
        CreateTables({"Act", "ActTestList", "ActTestML", "AH"});
    }
    void TearDown() override
    {
        // The locale name is process-wide, so it is put back before the next test runs.
        TMvLocale::SetUserDefaultLocaleName(QString());
        CropsTest::TearDown();
    }

    TMainDatabaseFactory Database()
    {
        return TMainDatabaseFactory([this] { return fDb.get(); });
    }
    std::unique_ptr<TPrintableTests> TestsForm()
    {
        return std::make_unique<TPrintableTests>(
            nullptr, std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}),
            Database());
    }

    // Runs the report and reads the preview it shows; aPdf also saves it and reads the file.
    TPrinted Print(const std::function<void()>& aPrint, bool aPdf = false)
    {
        TPrinted printed;
        // The hook must be in place before aPrint runs. It writes into the local result by
        // reference, so it has to fire before Print returns.
        WhenShown<TMvRPPreviewForm>([&printed, aPdf](TMvRPPreviewForm& aPreview) {
            printed.Caption = aPreview.windowTitle();
            printed.Busy = BusyState() != bsIdle;
            const auto& pages = aPreview.Report().Pages;
            // A report without pages leaves the list empty, and the callers' ASSERT on the page
            // count then stops them before they index it.
            for (int n = 0; pages && n < pages->PageCount(); ++n)
                printed.Pages.push_back(pages->Page(n).TextLines());
            // The file is rendered inside the hook, while the preview's report still exists.
            if (aPdf)
                printed.Pdf =
                    PdfText(aPreview.RenderToFile(0, QvTest::TempPath(QStringLiteral("list.pdf"))));
            aPreview.close();
        });
        aPrint();
        return printed;
    }
};

} // namespace

TEST_P(CropPrintingTest, TheTestsReportListsTheTestsByNameWithTheirCost)
{
    // The rows go in as Water, Spraying, Soil and are expected as Soil, Water: sorted by name,
    // with the type 20 row left out. The costs 12.5 and -3 show that two decimals are added and
    // the minus sign kept.
    Insert("Act", {{"ActivityID", 1},
                   {"Activity", "Water test"},
                   {"ActivityTypeID", 50},
                   {"TotalActivityCost", 12.5}});
    Insert("Act", {{"ActivityID", 2},
                   {"Activity", "Spraying"},
                   {"ActivityTypeID", 20},
                   {"TotalActivityCost", 99}});
    Insert("Act", {{"ActivityID", 3},
                   {"Activity", "Soil test"},
                   {"ActivityTypeID", 50},
                   {"TotalActivityCost", -3}});
    auto form = TestsForm();
    const TPrinted printed = Print([&form] { form->PrintList(); }, true);
    EXPECT_EQ("Report Preview", printed.Caption);
    EXPECT_FALSE(printed.Busy) << "the preview is the user's, with no hourglass";
    ASSERT_EQ(1u, printed.Pages.size());
    EXPECT_EQ(QStringList({"Tests Report", "Activity TotalActivityCost", "Soil test -3.00",
                           "Water test 12.50"}),
              printed.Pages[0]);
    EXPECT_TRUE(printed.Pdf.contains("Tests Report")) << qPrintable(printed.Pdf);
    EXPECT_TRUE(printed.Pdf.contains("Water test")) << qPrintable(printed.Pdf);
    EXPECT_FALSE(printed.Pdf.contains("Spraying")) << qPrintable(printed.Pdf);

    // The print command itself is not offered yet.
    TBoxAnswerer boxes;
    form->actPrint->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Printing is currently under construction.", boxes.Last().Text);
}

TEST_P(CropPrintingTest, AListThatCannotBeOpenedShowsItsMessageAndNoPreview)
{
    auto form = TestsForm();
    TBoxAnswerer boxes;
    // ShowListReport tells its caller about the failure by returning false and has its own
    // message, different from the one PrintList gives below.
    EXPECT_FALSE(form->ShowListReport(QStringLiteral("Missing"),
                                      {QStringLiteral("SELECT * FROM \"NoSuchTable\"")}));
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("There is problem in opening the table", boxes.Last().Text);
    EXPECT_EQ(nullptr, QApplication::activeModalWidget());

    // The table is renamed after the form was built, so the form opens normally and the query
    // fails at print time. The box count runs on from the first failure, hence 2.
    fDb->Execute(QStringLiteral("ALTER TABLE \"Act\" RENAME TO \"ActGone\""));
    form->PrintList();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Unable to open the table.\r\rPlease try again.", boxes.Last().Text);
}

TEST_P(CropPrintingTest, TheProductsReportShowsEachProductWithItsUnits)
{
    CreateTables({"Product", "ProdType", "MeasUnit", "ProductAnimals", "ProductFeedmix",
                  "ProductCropping", "CropTypes", "CVar", "AnimalType", "ProdH", "StrBaH",
                  "ApplyProduct", "StrBa", "RecPrH", "RecPro", "ApvmaProduct", "ApvmaProdCon",
                  "ApvmaConstituent"});
    // The unit IDs are generated by the insert, so the products below take the returned values
    // instead of fixed numbers.
    const auto unit = [this](const char* aAbbrev) {
        return Insert("MeasUnit", {{"Abbrev", aAbbrev},
                                   {"Description", QStringLiteral("Unit %1").arg(aAbbrev)},
                                   {"Measurement Type ID", 10}})
            .toInt();
    };
    const int litre = unit("L");
    const int hectare = unit("ha");
    const int kilogram = unit("kg");
    Insert("Product", {{"ProductName", "Weed Away"},
                       {"DefaultRate", 1.5},
                       {"DefRateUnitID", litre},
                       {"DefRatePerUnitID", hectare},
                       {"PurchaseUnitID", litre}});
    Insert("Product", {{"ProductName", "Urea"},
                       {"DefaultRate", 100},
                       {"DefRateUnitID", kilogram},
                       {"DefRatePerUnitID", hectare},
                       {"PurchaseUnitID", kilogram}});
    const TCropProductSetupServices services{
        std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}),
        std::make_shared<TCroppingModule>(),
        Database(),
        CreateCropApvmaService(Database()),
        nullptr,
        std::make_shared<TApvmaUnitsService>(CreateCropApvmaUnitsService(Database()))};
    TPrintableProducts form(nullptr, services);
    const TPrinted printed = Print([&form] { form.PrintList(); });
    ASSERT_EQ(1u, printed.Pages.size());
    // Each unit ID is printed as its abbreviation, and the rates keep their plain form, 100 and
    // 1.5, since they are not money.
    EXPECT_EQ(QStringList({"Products Report",
                           "ProductName DefaultRate DefRateUnit DefRateperUnit PurchaseUnit",
                           "Urea 100 kg ha kg", "Weed Away 1.5 L ha L"}),
              printed.Pages[0]);
}

QV_ON_EACH_ENGINE(CropPrintingTest);
