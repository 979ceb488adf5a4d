/*
 * Prints the livestock movement report to a PDF and checks the text a reader would see. The tests
 * seed events with sale, weight or paddock change rows, build a report for one event, and run its
 * preview with a modal runner that renders the form to a file and closes it. The text is then
 * pulled out with pdftotext and compared line by line. The report reads the fixture's own
 * database, so the rows must be in place before the preview starts.
 */
#include "livestock/forms/FReportActivityD.h"
#include "livestock/tests/ActivityTestSupport.h"

#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvProductNames.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/tests/ReportTestSupport.h"

#include <QTemporaryDir>

namespace {

class ReportActivityTest : public ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        // A skip in the base SetUp only returns from that function, so the inserts below must be
        // held back here.
        if (IsSkipped())
            return;
        Insert("Property", {{"PropertyID", 1}, {"PropertyName", "Hill Farm"}, {"PIC", "HF001"}});
        Insert("Property", {{"PropertyID", 2}, {"PropertyName", "Saleyards"}, {"PIC", "SY002"}});
        // Animals 1 to 4 are individuals and 50 is a mob; the tests refer to them by these
        // numbers.
        for (int id = 1; id <= 4; ++id)
            AddAnimalRow(id, artIndiv, QStringLiteral("Steer %1").arg(id));
        AddAnimalRow(50, artMob, "River mob", 0, 20);
    }

    // Every sale goes from property 1 to property 2, which fixes the From and To lines the tests
    // expect. For individual animals a price type of 1 prints the unit price per kg and 0 prints
    // it per head.
    void AddSaleRow(int aEvent, int aAnimal, double aCost, int aPriceType, double aQty = 1,
                    double aSkin = 0)
    {
        Insert("StockTrans", {{"EventID", aEvent},
                              {"AnimalID", aAnimal},
                              {"From", 1},
                              {"To", 2},
                              {"TotalActivityCost", aCost},
                              {"PriceType", aPriceType},
                              {"Qty", aQty},
                              {"DocNum", "D77"},
                              {"AvgSkinValuePerHead", aSkin},
                              {"NVD", "N123"},
                              {"TransType", 1}});
    }

    // The per-head average is stored as given, not worked out from the weight, so a mob's caller
    // must pass a figure that fits its total.
    void AddWeight(int aEvent, int aAnimal, double aWeight, double aPerHead = 0)
    {
        Insert("AnimalWeight", {{"EventID", aEvent},
                                {"AnimalID", aAnimal},
                                {"Weight", aWeight},
                                {"AvgUnitPerHead", aPerHead}});
    }

    // The report gets the database through a factory that captures this fixture and hands out a
    // raw pointer, so it must not outlive the test. The animal is not set here; the report finds
    // it itself.
    std::unique_ptr<TdmLivestockReportActivity> Report(int aEvent, const QString& aDetails,
                                                       TActivityFormType aType)
    {
        auto report = TdmRBReportBase::CreateModule<TdmLivestockReportActivity>(
            TMainDatabaseFactory([this] { return fDb.get(); }));
        report->SetEventId(aEvent);
        report->SetCurrentEventDetails(aDetails);
        report->SetActivityFormType(aType);
        return report;
    }

    // The PDF's lines, runs of spaces made single; empty when nothing was previewed.
    QStringList Printed(TdmLivestockReportActivity& aReport)
    {
        const QString file = fFolder.filePath(QStringLiteral("Movement.pdf"));
        QString written;
        // The runner takes the place of the modal loop. It stays unused if the report refuses to
        // preview, which leaves the path empty and so gives an empty list.
        TppReport::SetModalRunner([&](TMvRBPreviewForm& aForm) {
            written = aForm.RenderToFile(1, file);
            aForm.close();
        });
        aReport.Preview(aReport.GetReport());
        // The runner holds references to locals of this method, so it has to be cleared before
        // returning or a later preview would call into a dead frame.
        TppReport::SetModalRunner({});
        if (written.isEmpty())
            return {};
        QStringList lines;
        // The layout option keeps the columns of a row on one line. Empty columns vanish once the
        // spaces are made single, so an expected row holds only the cells that have text.
        for (const QString& line :
             ToolOutput("pdftotext", {"-layout", file, "-"}).split(u'\n', Qt::SkipEmptyParts))
            lines << line.simplified();
        return lines;
    }

    QTemporaryDir fFolder;
};

TEST_P(ReportActivityTest, AnIndividualSaleShowsItsUnitPricePerKilogramOrPerHead)
{
    AddEventRow(30, QDateTime(QDate(2024, 5, 2), QTime()), "StockTrans", "Trucked");
    // The price per kg comes from the totals: (600 + 400) / (250 + 150) = 2.50.
    AddSaleRow(30, 1, 600, 1);
    AddSaleRow(30, 2, 400, 1);
    AddWeight(30, 1, 250);
    AddWeight(30, 2, 150);
    // Sold per head without weights: they still print, with an empty weight.
    AddEventRow(31, QDateTime(QDate(2024, 5, 3), QTime()), "StockTrans");
    for (int animal = 1; animal <= 4; ++animal)
        AddSaleRow(31, animal, 250, 0);

    auto perKg = Report(30, "StockTrans", aftIndivAnimals);
    const QStringList kg = Printed(*perKg);
    const QString kgText = kg.join(u'\n');
    // On the list, contains matches a whole line, so stray text on the line would fail. On the
    // joined text it matches any part, which suits the title.
    EXPECT_TRUE(kg.contains("Unit Price: $2.50 /kg")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("Total Price: $1,000.00")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("No. of Head: 2")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("To Property: Saleyards SY002")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("From Property: Hill Farm HF001")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("Vendor Dec: N123")) << kgText.toStdString();
    EXPECT_TRUE(kgText.contains("Movement Document - Sale")) << kgText.toStdString();
    EXPECT_TRUE(kg.contains("Mgt Tag NLIS ID RF ID Weight Price Sex Breed Description Class"))
        << kgText.toStdString();
    EXPECT_TRUE(kg.contains("250.00 $600.00 Steer 1")) << kgText.toStdString();
    EXPECT_EQ(perKg->PreviewFormStateKeyName(), GetLivestockFormStatesRegistryKey());

    auto perHead = Report(31, "StockTrans", aftIndivAnimals);
    const QStringList hd = Printed(*perHead);
    const QString hdText = hd.join(u'\n');
    EXPECT_TRUE(hd.contains("Unit Price: $250.00 /Hd")) << hdText.toStdString();
    EXPECT_TRUE(hd.contains("No. of Head: 4")) << hdText.toStdString();
    // With no weight the row starts at the price; compare "250.00 $600.00 Steer 1" above.
    for (int animal = 1; animal <= 4; ++animal)
        EXPECT_TRUE(hd.contains(QStringLiteral("$250.00 Steer %1").arg(animal)))
            << hdText.toStdString();
}

TEST_P(ReportActivityTest, AMobSaleShowsItsWeightsSkinValueAndAveragePrice)
{
    AddEventRow(40, QDateTime(QDate(2024, 5, 4), QTime()), "StockTrans");
    // The mob is one row for 20 head: 20000 / 20 gives the unit price of 1,000.00 and 20 x 10 a
    // total skin value of 200.00. The average price leaves the skins out: (20000 - 200) / 8000 =
    // 2.475, printed as 2.48.
    AddSaleRow(40, 50, 20000, 0, 20, 10);
    AddWeight(40, 50, 8000, 400);
    auto report = Report(40, "StockTrans", aftMob);
    const QStringList lines = Printed(*report);
    const QString text = lines.join(u'\n');
    for (const char* line : {"Unit Price: $1,000.00", "Average Weight: 400.00 kg/Hd",
                             "Total Skin Value: $200.00", "Skin Value: $10.00", "Avg Price: $2.48",
                             "Total Activity Cost: $20,000.00", "No. of Head: 20"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    // The PDF writes "fi" as one glyph.
    EXPECT_TRUE(lines.filter("River mob").value(0).startsWith("Mob Identi")) << text.toStdString();
    // Weights are shown without thousand separators.
    EXPECT_TRUE(lines.contains("Total Weight: 8000.00")) << text.toStdString();
    // No animal columns for a mob.
    EXPECT_FALSE(text.contains("Mgt Tag")) << text.toStdString();
}

TEST_P(ReportActivityTest, AMovementTakesTheFirstAnimalForTheEventAndListsEveryAnimal)
{
    Insert("Property", {{"PropertyID", 3}, {"PropertyName", "Far Hill"}, {"PIC", "FH003"}});
    Insert("Paddock", {{"PaddockID", 5}, {"PaddockName", "Creek"}, {"PropertyID", 1}});
    Insert("Paddock", {{"PaddockID", 6}, {"PaddockName", "Yards"}, {"PropertyID", 2}});
    Insert("Paddock", {{"PaddockID", 7}, {"PaddockName", "Top"}, {"PropertyID", 3}});
    AddEventRow(50, QDateTime(QDate(2024, 5, 6), QTime()), "Changes");
    // Animal 1 goes to paddock 6 on property 2 and animal 2 to paddock 7 on property 3. With
    // different vendor declarations as well, the header shows which animal's row it was taken
    // from.
    const int to[] = {6, 7};
    for (int animal = 1; animal <= 2; ++animal)
        Insert("Changes", {{"EventID", 50},
                           {"AnimalID", animal},
                           {"From", 5},
                           {"To", to[animal - 1]},
                           {"ChangeType", 1},
                           {"Feed", 0},
                           {"NVD", QStringLiteral("M%1").arg(animal)}});

    auto report = Report(50, "Changes", aftIndivAnimals);
    const QStringList lines = Printed(*report);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.contains("Movement Document - Change Location")) << text.toStdString();
    // Nothing in the test sets the animal, so 1 is what the report picked for the event.
    EXPECT_EQ(report->AnimalId(), 1);
    EXPECT_TRUE(lines.contains("To Property: Saleyards SY002")) << text.toStdString();
    EXPECT_TRUE(lines.contains("Vendor Dec: M1")) << text.toStdString();
    EXPECT_TRUE(lines.contains("From Property: Hill Farm HF001")) << text.toStdString();
    // Without a sale the animals have no weight or price.
    EXPECT_TRUE(lines.contains("Mgt Tag NLIS ID RF ID Sex Breed Description Class"))
        << text.toStdString();
    EXPECT_TRUE(lines.contains("Steer 1")) << text.toStdString();
    EXPECT_TRUE(lines.contains("Steer 2")) << text.toStdString();

    // Entered in a form for both kinds: the event and its properties only.
    auto both = Report(50, "Changes", aftBoth);
    const QStringList bothLines = Printed(*both);
    const QString bothText = bothLines.join(u'\n');
    EXPECT_TRUE(bothLines.contains("From Property: Hill Farm HF001")) << bothText.toStdString();
    EXPECT_FALSE(bothText.contains("Steer")) << bothText.toStdString();
    EXPECT_FALSE(bothText.contains("Mob Identi")) << bothText.toStdString();
}

TEST_P(ReportActivityTest, AnotherActivityIsRefusedWithAMessageAndNothingIsPreviewed)
{
    // Must exist before the preview, so that the refusal is recorded here.
    TRecordingMessagesScope messages;
    auto report = Report(30, "LifeEvents", aftIndivAnimals);
    EXPECT_TRUE(Printed(*report).isEmpty());
    // Stops the test when the count is wrong, since the next check indexes the first message.
    ASSERT_EQ(messages.Messages->Shown.size(), 1);
    EXPECT_TRUE(messages.Messages->Shown[0].contains("\"LifeEvents\""))
        << messages.Messages->Shown[0].toStdString();
}

QV_ON_EACH_ENGINE(ReportActivityTest);

} // namespace
