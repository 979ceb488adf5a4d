// "Recommendation Setup" over a real dataset: the band and rate texts read as numbers and
// written back, the rate a product's default unit makes dominant, the band's limits, names
// unique among recommendations, inactive products, and saves and deletes that fail part-way.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/forms/tests/CropGridCellTestSupport.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "platform/ioc/IocContainer.h"
#include "ui/controls/MvDBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Used as the keys of the MeasUnit rows, so the values start at 1 and a product can refer to a
// unit by its name here.
enum TUnits { Litre = 1, Millilitre, Kilogram, PerHectare, Per100Litres, NoFactor };

// Fills a database with units and four products, and offers helpers that drive the form as a user
// would: typing into cells, choosing in the combo box, pressing the actions. What the form stored
// is then read from the tables with SQL, and Tables gives a snapshot to compare before and after a
// failure.
class CropActivityRecommendationSetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Act", "RecomSpray", "RecPro", "Product", "MeasUnit", "AH"});
        // Id, abbreviation, measurement type and factor. Factors are relative to a base unit, so a
        // millilitre is 0.001 of a litre. NoFactor has the same type as the hectare but a factor
        // of 0, for a product whose rate cannot be converted.
        const std::tuple<int, const char*, int, double> units[] = {
            {Litre, "l", 3, 1},           {Millilitre, "ml", 3, 0.001},    {Kilogram, "kg", 2, 1},
            {PerHectare, "ha", 4, 10000}, {Per100Litres, "100L", 10, 0.1}, {NoFactor, "x", 4, 0}};
        for (const auto& [id, abbrev, type, factor] : units)
            Insert("MeasUnit", {{"Measurement Units ID", id},
                                {"Description", QStringLiteral("Unit %1").arg(id)},
                                {"Abbrev", abbrev},
                                {"Measurement Type ID", type},
                                {"Factor", factor}});
        // Each product stands for one case: a rate per hectare, a rate per 100 litres, a rate per
        // unit with a factor of 0, and an inactive product. The returned keys are kept because the
        // database assigns them.
        fRoundup = AddProduct("Roundup", 2, Litre, PerHectare, false);
        fWetter = AddProduct("Wetter", 150, Millilitre, Per100Litres, true);
        fUrea = AddProduct("Urea", 80, Kilogram, NoFactor, false);
        fOld = AddProduct("Old stock", 1, Litre, PerHectare, false, false);
    }

    QVariant AddProduct(const QString& aName, double aRate, int aUnit, int aPerUnit, bool aSpray,
                        bool aActive = true)
    {
        return Insert("Product", {{"ProductName", aName},
                                  {"DefaultRate", aRate},
                                  {"DefRateUnitID", aUnit},
                                  {"DefRatePerUnitID", aPerUnit},
                                  {"Spray", aSpray},
                                  {"Active", aActive}});
    }
    // Without a type the row is a recommendation; a test passes another type to get an activity
    // the form must leave alone.
    void AddRecommendation(int aID, const QString& aName, int aType = RecommendationActivityTypeID)
    {
        Insert("Act", {{"ActivityID", aID}, {"Activity", aName}, {"ActivityTypeID", aType}});
    }

    // The default grants the set-up access and an empty set grants nothing, which opens the form
    // read-only. The form fetches its database through a lambda holding this fixture, so it must
    // not outlive the test.
    std::unique_ptr<TFrmCropActivityRecommendationSetup> Form(std::set<int32_t> aGranted = {
                                                                  CroppingSetupAccessItem})
    {
        auto form = std::make_unique<TFrmCropActivityRecommendationSetup>(
            nullptr, std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
        form->show();
        return form;
    }

    // Types into the cell of the field in the grid's current row.
    static void Type(TCropEditGrid& aGrid, const QString& aField, const QString& aText)
    {
        // setData below works on the current index, so the cell has to be focused first. The
        // assertion ends just this helper; a refused edit is reported while the test goes on.
        aGrid.FocusField(aField);
        TCropEditGridModel* model = aGrid.Model();
        ASSERT_TRUE(model->setData(aGrid.currentIndex(), aText, Qt::EditRole))
            << aField.toStdString();
    }
    // With no current row the model gives a negative number, and the first row is read instead.
    static QString Cell(TCropEditGrid& aGrid, const QString& aField, int aRole = Qt::DisplayRole)
    {
        TCropEditGridModel* model = aGrid.Model();
        const int row = std::max(0, model->CurrentRow());
        return model->index(row, int(model->ColumnFields().indexOf(aField))).data(aRole).toString();
    }
    // Unlike Cell, this takes the current row as it is, so a row has to be current when it is
    // called.
    static bool Bold(TCropEditGrid& aGrid, const QString& aField)
    {
        TCropEditGridModel* model = aGrid.Model();
        return model->index(model->CurrentRow(), int(model->ColumnFields().indexOf(aField)))
            .data(Qt::FontRole)
            .value<QFont>()
            .bold();
    }
    static void Choose(TFrmCropActivityRecommendationSetup& aForm, const QVariant& aProduct)
    {
        auto* combo = Child<QComboBox>(aForm, "cmbProductName");
        const int at = combo->findData(aProduct);
        ASSERT_GE(at, 0) << "offered";
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt sends for a choice by the user, so the
        // signal is sent by hand to make the form take the product.
        emit combo->activated(at);
    }
    static QStringList Offered(TFrmCropActivityRecommendationSetup& aForm)
    {
        auto* combo = Child<QComboBox>(aForm, "cmbProductName");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }
    // A new recommendation with its name typed, the sprayer grid entered.
    static void NewRecommendation(TFrmCropActivityRecommendationSetup& aForm, const QString& aName)
    {
        // The name goes in as key presses so that it passes through the bound editor. The grid's
        // enter handler is called directly, which spares the test from moving the real focus, and
        // it brings the sprayer row with its starting band.
        aForm.actNew->trigger();
        QTest::keyClicks(Child<QLineEdit>(aForm, "dbedtActivityname"), aName);
        aForm.grdSprayEnter();
    }
    // Covers the three tables a save or a delete writes to, so comparing two snapshots shows a
    // change in any of them.
    QStringList Tables() { return Rows({"Act", "RecomSpray", "RecPro"}); }

    QVariant fRoundup, fWetter, fUrea, fOld;
};

} // namespace

TEST_P(CropActivityRecommendationSetupTest, TheBandIsReadFromItsTextAndKeptWithinItsLimits)
{
    struct TCase
    {
        const char* Typed;
        const char* Shown;
        double Stored;
        bool Refused;
    };
    // What is not part of a number is skipped, so "ab12.5cd" gives 12.5, and a text without digits
    // gives 0. Both limits, 0 and 100, are allowed. 100.5 is still accepted by the cell and shown;
    // it is the save that refuses it.
    const TCase cases[] = {
        {"ab12.5cd", "12.50 %", 12.5, false},
        {"no digits", ".00 %", 0, false},
        {"0", ".00 %", 0, false},
        {"100", "100.00 %", 100, false},
        {"100.5", "100.50 %", 100.5, true},
    };
    int id = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        const QStringList before = Tables();
        auto form = Form();
        TBoxAnswerer boxes;
        NewRecommendation(*form, QStringLiteral("Band %1").arg(++id));
        auto* spray = Child<TCropEditGrid>(*form, "grdSpray");
        EXPECT_EQ("100 %", Cell(*spray, "Band")) << "a new setting sprays the whole width";
        Type(*spray, "Band", c.Typed);
        EXPECT_EQ(c.Shown, Cell(*spray, "Band"));
        // The shown text and the number are separate fields, and both have to follow what was
        // typed.
        EXPECT_DOUBLE_EQ(c.Stored, form->dsRecomSpray.Field("BandFloat").Value().toDouble());
        Type(*spray, "WaterRate", "80L");
        EXPECT_EQ("80.00 L/ha", Cell(*spray, "WaterRate"));
        form->actSave->trigger();
        if (!c.Refused) {
            EXPECT_EQ(0u, boxes.Shown.size());
            EXPECT_EQ(sdsBrowse, form->SetupState());
            continue;
        }
        ASSERT_EQ(1u, boxes.Shown.size());
        EXPECT_EQ("The Band must be between 0 and 100", boxes.Last().Text);
        // The refused save puts the user back on the cell that is wrong.
        EXPECT_EQ("Band", spray->CurrentField());
        EXPECT_EQ(sdsNew, form->SetupState()) << "the edit stays to be put right";
        // The same form can be saved after the correction, which is why the fifth stored band is
        // 50 and not 100.5.
        Type(*spray, "Band", "50");
        form->actSave->trigger();
        EXPECT_EQ(sdsBrowse, form->SetupState());
    }
    // The recommendations were saved one after another, so ordering by their key gives the order
    // of the cases.
    QSqlQuery q = fDb->Execute(QStringLiteral(
        "SELECT \"BandFloat\", \"WaterRateFloat\" FROM \"RecomSpray\" ORDER BY \"ActivityID\""));
    QStringList stored;
    while (q.next())
        stored << QStringLiteral("%1/%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble());
    EXPECT_EQ(QStringList({"12.5/80", "0/80", "0/80", "100/80", "50/80"}), stored);

    // A setting saved with no band at all is saved spraying the whole width.
    auto form = Form();
    form->actNew->trigger();
    QTest::keyClicks(Child<QLineEdit>(*form, "dbedtActivityname"), "No band");
    // The row is appended directly and not by entering the grid, because entering it fills in a
    // band of 100 % and there would be nothing left to default. The link to the activity then has
    // to be set by hand too.
    form->dsRecomSpray.Append();
    form->dsRecomSpray.SetFieldValue("ActivityID", form->dsActivities.Field("ActivityID").Value());
    form->dsRecomSpray.SetFieldValue("Nozzle", "Flat fan");
    form->actSave->trigger();
    q = fDb->Execute(
        QStringLiteral("SELECT \"BandFloat\" FROM \"RecomSpray\" WHERE \"Nozzle\" = ?"),
        {QStringLiteral("Flat fan")});
    ASSERT_TRUE(q.next());
    // The number is filled in during the save, since nothing set it before.
    EXPECT_DOUBLE_EQ(100, q.value(0).toDouble());
}

TEST_P(CropActivityRecommendationSetupTest, TabGoesAlongTheSprayerAndLeavesItOnTheLastColumn)
{
    auto form = Form();
    NewRecommendation(*form, QStringLiteral("Tabbed"));
    form->show();
    // hasFocus is true only in the active window, so without this the focus checks would fail
    // whatever Tab does.
    QApplication::setActiveWindow(form.get());
    auto* spray = Child<TCropEditGrid>(*form, "grdSpray");
    spray->setFocus();
    spray->FocusField(QStringLiteral("WaterRate"));
    QTest::keyClick(spray, Qt::Key_Tab);
    EXPECT_TRUE(spray->hasFocus());
    EXPECT_EQ("Band", spray->CurrentField());
    spray->FocusField(QStringLiteral("Nozzle"));
    // Nozzle is the last column: Tab has no next cell to go to and hands the focus on to the next
    // control.
    QTest::keyClick(spray, Qt::Key_Tab);
    EXPECT_FALSE(spray->hasFocus());
}

TEST_P(CropActivityRecommendationSetupTest, AProductsDefaultUnitDecidesWhichRateItFillsAndShowsBold)
{
    auto form = Form();
    TBoxAnswerer boxes;
    NewRecommendation(*form, "Fallow spray");
    auto* products = Child<TCropEditGrid>(*form, "grdProducts");
    EXPECT_EQ(QStringList({"Roundup", "Urea", "Wetter"}), Offered(*form))
        << "inactive products are not offered";

    // A Dominant of 0 means that the rate per hectare leads, and 1 that the rate per 100 litres
    // does. PerHectare is compared with RateStr and Per100Litres with WaterPercent.
    struct TCase
    {
        QVariant Product;
        const char* Name;
        const char* PerHectare;
        const char* Per100Litres;
        int Dominant;
        bool Spray;
    };
    // "#.#0" writes no leading zero.
    const TCase cases[] = {
        {fRoundup, "Roundup", "2.00 l", "", 0, false},
        {fWetter, "Wetter", "", "150.00 ML", 1, true},
        {fUrea, "Urea", ".00 KG", "", 0, false},
    };
    // Roundup's 2 l per hectare goes to RateStr. Wetter's 150 ml per 100 litres goes to
    // WaterPercent and leaves RateStr empty. Urea's default of 80 comes out as .00 because its
    // per-unit factor is 0, and it still lands in the hectare column.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each product gets a new row, which has to exist before Choose, since the choice is
        // written into the current row.
        form->btnProductAddClick();
        Choose(*form, c.Product);
        EXPECT_EQ(c.Name, Cell(*products, "ProductNameLU"));
        EXPECT_EQ(c.PerHectare, Cell(*products, "RateStr"));
        EXPECT_EQ(c.Per100Litres, Cell(*products, "WaterPercent"));
        EXPECT_EQ(c.Dominant, form->dsRecomProducts.Field("DominantRate").Value().toInt());
        // Together with the next line this demands that exactly one of the two rates is bold, and
        // that it is the dominant one.
        EXPECT_EQ(c.Dominant == 0, Bold(*products, "RateStr"));
        EXPECT_EQ(c.Dominant == 1, Bold(*products, "WaterPercent"));
        EXPECT_EQ(c.Spray, form->dsRecomProducts.Field("Spray").Value().toBool());
    }
    // The choice is made in the row's product cell.
    ExpectEditorInItsCell(*products, *Child<QComboBox>(*form, "cmbProductName"), 0, 1);

    // A typed rate is read from its text and becomes the dominant one.
    Type(*products, "RateStr", "about 3.5");
    // The number is picked out of the words around it, and the unit is that of the row's product,
    // urea.
    EXPECT_EQ("3.50 KG", Cell(*products, "RateStr"));
    EXPECT_DOUBLE_EQ(3.5, form->dsRecomProducts.Field("Rate").Value().toDouble());
    Type(*products, "WaterPercent", "0.25");
    EXPECT_EQ(".25 KG", Cell(*products, "WaterPercent"));
    // Typing in the water column moves the lead from the hectare rate to this one, although a
    // hectare rate is present.
    EXPECT_EQ(1, form->dsRecomProducts.Field("DominantRate").Value().toInt());
    EXPECT_TRUE(Bold(*products, "WaterPercent"));

    form->actSave->trigger();
    EXPECT_EQ(0u, boxes.Shown.size()) << (boxes.Shown.empty() ? "" : qPrintable(boxes.Last().Text));
    // Ordered by the row's own key, which follows the order in which the products were added.
    QSqlQuery q = fDb->Execute(
        QStringLiteral("SELECT \"ProductID\", \"Rate\", \"DominantRate\" FROM \"RecPro\" ORDER BY "
                       "\"RecomProductsID\""));
    QStringList stored;
    while (q.next())
        stored << QStringLiteral("%1 %2 %3")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toDouble())
                      .arg(q.value(2).toInt());
    // Urea keeps the 3.5 typed as its rate per hectare: entering 0.25 in the water column changed
    // which rate is dominant, not the Rate field.
    EXPECT_EQ(QStringList({QStringLiteral("%1 2 0").arg(fRoundup.toInt()),
                           QStringLiteral("%1 150 1").arg(fWetter.toInt()),
                           QStringLiteral("%1 3.5 1").arg(fUrea.toInt())}),
              stored);
}

TEST_P(CropActivityRecommendationSetupTest, ARowNeedsAProductAndARateAndAnInactiveOneStaysItsOwn)
{
    AddRecommendation(5, "Old mix");
    // The recommendation already uses the inactive product, as it would if the product had been
    // retired after the row was saved.
    Insert("RecPro", {{"ActivityID", 5}, {"ProductID", fOld}, {"Rate", 1.0}, {"RateStr", "1 l"}});
    auto form = Form();
    TBoxAnswerer boxes;
    EXPECT_EQ(QStringList({"Old stock", "Roundup", "Urea", "Wetter"}), Offered(*form))
        << "the row keeps its inactive product";
    EXPECT_EQ("Old stock", Cell(*Child<TCropEditGrid>(*form, "grdProducts"), "ProductNameLU"));

    form->btnProductAddClick();
    EXPECT_EQ(sdsEdit, form->SetupState()) << "adding a product starts the edit";
    // The list depends on the current row: the new row has no product yet, so the inactive one is
    // no longer offered.
    EXPECT_EQ(QStringList({"Roundup", "Urea", "Wetter"}), Offered(*form));
    // A rate without a product: the row is not blank, so the save must refuse it instead of
    // dropping it.
    form->dsRecomProducts.SetFieldValue("RateStr", "5 l");
    form->dsRecomProducts.SetFieldValue("Rate", 5.0);
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Product", boxes.Last().Text);
    form->dsRecomProducts.SetFieldValue("ProductID", fRoundup);
    // Now the other way round, a product without a rate. RateStr still holds "5 l", so the check
    // has to look at the number and not at the text.
    form->dsRecomProducts.SetFieldValue("Rate", QVariant());
    form->actSave->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Rate", boxes.Last().Text);
    EXPECT_EQ("RateStr", Child<TCropEditGrid>(*form, "grdProducts")->CurrentField());

    // A row with neither a product nor a rate is left out.
    form->dsRecomProducts.Cancel();
    // The refused row is cancelled first, so this adds a blank row, which the save has to drop
    // without asking for anything.
    form->btnProductAddClick();
    form->actSave->trigger();
    EXPECT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery q = fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"RecPro\""));
    ASSERT_TRUE(q.next());
    // The one row is the one inserted at the start: the refused row and the blank one were both
    // kept out of the table.
    EXPECT_EQ(1, q.value(0).toInt());
}

TEST_P(CropActivityRecommendationSetupTest, NamesAreUniqueAmongRecommendationsOnly)
{
    // The apostrophe has to survive the search for equal names, where it would end the literal if
    // the name were pasted into the SQL.
    AddRecommendation(5, "O'Hara's mix");
    // Type 50 is not a recommendation, so its name remains free for one.
    AddRecommendation(6, "Soil check", 50);
    // A null message means that the save must go through. The second name differs from the stored
    // one in case and in the spaces around it, and still counts as the same.
    const struct
    {
        const char* Name;
        const char* Message;
    } cases[] = {
        {"", "Please enter a Recommendation Name."},
        {" o'hara's MIX ", "This Recommendation Name already exists - please choose another name."},
        {"Soil check", nullptr},
        {"Kelly's mix", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case loads the recommendations again, including those saved by
        // earlier cases.
        auto form = Form();
        TBoxAnswerer boxes;
        form->actNew->trigger();
        QTest::keyClicks(Child<QLineEdit>(*form, "dbedtActivityname"), c.Name);
        form->actSave->trigger();
        if (c.Message) {
            ASSERT_EQ(1u, boxes.Shown.size());
            EXPECT_EQ(c.Message, boxes.Last().Text);
            // The refused entry is still being edited, so it is cancelled before the form goes
            // away.
            form->actCancel->trigger();
        } else {
            EXPECT_EQ(0u, boxes.Shown.size());
        }
    }
    QSqlQuery q = fDb->Execute(QStringLiteral(
        "SELECT \"Activity\" FROM \"Act\" WHERE \"ActivityTypeID\" = 75 ORDER BY \"ActivityID\""));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // The first name is the original one and appears once, and "Soil check" is now a
    // recommendation beside the activity of type 50.
    EXPECT_EQ(QStringList({"O'Hara's mix", "Soil check", "Kelly's mix"}), names);

    // Renaming the recommendation to its own name in other letters is no clash.
    auto form = Form();
    form->actEdit->trigger();
    // The form opens on the first recommendation by name, and the edit below depends on that being
    // this one.
    ASSERT_EQ("Kelly's mix", Child<QLineEdit>(*form, "dbedtActivityname")->text());
    // Selecting the text makes the key presses replace the old name instead of adding to it.
    Child<QLineEdit>(*form, "dbedtActivityname")->selectAll();
    QTest::keyClicks(Child<QLineEdit>(*form, "dbedtActivityname"), "KELLY'S MIX");
    TBoxAnswerer boxes;
    form->actSave->trigger();
    EXPECT_EQ(0u, boxes.Shown.size());
}

TEST_P(CropActivityRecommendationSetupTest, ASaveOrADeleteThatFailsPartWayChangesNothing)
{
    AddRecommendation(5, "Kept");
    AddRecommendation(6, "Fallow");
    Insert("RecomSpray", {{"ActivityID", 6}, {"Band", "100 %"}, {"BandFloat", 100.0}});
    Insert("RecPro", {{"ActivityID", 6}, {"ProductID", fRoundup}, {"Rate", 2.0}});
    // A history record for activity 5, which is what later blocks its deletion.
    Insert("AH", {{"ActivityID", 5}});
    const QStringList before = Tables();
    auto form = Form();
    TBoxAnswerer boxes;

    // The products refuse the new row after the recommendation and its sprayer were written.
    RefuseWrites(*fDb, Remote(), "RecPro", "INSERT");
    NewRecommendation(*form, "Broken");
    form->btnProductAddClick();
    Choose(*form, fUrea);
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    // The recommendation and its sprayer row must be gone again too, so the whole save has to
    // share one transaction.
    EXPECT_EQ(before, Tables());
    AllowWrites(*fDb, Remote(), "RecPro");
    // The entry is still open after the failure, so the user could try again; here it is
    // cancelled.
    EXPECT_EQ(sdsNew, form->SetupState());
    form->actCancel->trigger();

    // The list is sorted by name: Fallow, with id 6, comes before Kept, with id 5.
    form->dsActivities.First();
    ASSERT_EQ("Fallow", Child<QLineEdit>(*form, "dbedtActivityname")->text());
    RefuseWrites(*fDb, Remote(), "Act", "DELETE");
    // One answer to the question whether to delete and one for the error box that follows.
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    // One box from the failed save, then the question and the error of this delete.
    ASSERT_EQ(3u, boxes.Shown.size());
    EXPECT_TRUE(boxes.Last().Text.contains("refused"));
    EXPECT_EQ(before, Tables()) << "the sprayer and the products stay with it";
    AllowWrites(*fDb, Remote(), "Act");

    form->dsActivities.Next();
    ASSERT_EQ("Kept", Child<QLineEdit>(*form, "dbedtActivityname")->text());
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    // The history record stops the delete even though the question was answered with yes.
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(before, Tables());

    form->dsActivities.First();
    // The same delete as before, now that the table accepts it, so one answer is enough.
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    // Each snapshot line starts with its table's name, so filtering by that name counts the
    // table's rows. The sprayer and product rows of the deleted recommendation have to go along
    // with it.
    EXPECT_EQ(1, Tables().filter("Act: ").size()) << "the one with history is kept";
    EXPECT_TRUE(Tables().filter("RecomSpray:").isEmpty());
    EXPECT_TRUE(Tables().filter("RecPro:").isEmpty());
}

TEST_P(CropActivityRecommendationSetupTest, WithoutTheSetUpAccessTheDisclaimerAndProductsStayShut)
{
    AddRecommendation(5, "Fallow");
    // Written before the form is opened, so the form loads the disclaimer as stored data.
    fDb->Execute(QStringLiteral("UPDATE \"Act\" SET \"DisclaimerIncluded\" = ?, \"Disclaimer\" = "
                                "? WHERE \"ActivityID\" = 5"),
                 {true, QStringLiteral("Read the label")});
    // An empty set: the user has no set-up access at all.
    auto form = Form({});
    EXPECT_TRUE(form->IsReadOnly());
    EXPECT_TRUE(Child<QCheckBox>(*form, "chkDisclaimer")->isChecked());
    EXPECT_EQ("Read the label", Child<QPlainTextEdit>(*form, "disclaimerNotes")->toPlainText());
    EXPECT_FALSE(Child<QPlainTextEdit>(*form, "disclaimerNotes")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*form, "btnProductAdd")->isEnabled());
    EXPECT_TRUE(Child<TCropEditGrid>(*form, "grdProducts")->isEnabled()) << "still scrolls";
    // Enabled but not editable, so a long list can still be scrolled and read.
    EXPECT_FALSE(Child<TCropEditGrid>(*form, "grdProducts")->Editable());
    // Both handlers are called directly, past the disabled button, so they have to check the
    // access themselves.
    form->grdSprayEnter();
    form->btnProductAddClick();
    EXPECT_EQ(sdsBrowse, form->SetupState()) << "touching the grids starts nothing";

    TContainer container;
    // The same form resolved from the container, this time with the access granted.
    RegisterSetupForms(container, fDb.get(), {CroppingSetupAccessItem});
    const auto made = container.Resolve<TFrmCropActivityRecommendationSetup>();
    ASSERT_NE(nullptr, made);
    made->show();
    made->activateWindow();
    // Delivers the pending show and focus events first. An edit started by the focus entering a
    // grid would otherwise come after the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(sdsBrowse, made->SetupState()) << "opening the form starts no edit";
    EXPECT_TRUE(Child<QPlainTextEdit>(*made, "disclaimerNotes")->isEnabled());
    // The disclaimer was stored as included, so this click clears the box, which shuts the notes
    // and starts an edit.
    Child<QCheckBox>(*made, "chkDisclaimer")->click();
    EXPECT_FALSE(Child<QPlainTextEdit>(*made, "disclaimerNotes")->isEnabled());
    EXPECT_EQ(sdsEdit, made->SetupState());
}

// Supplies the parameters for the tests above, which are only declared until then.
QV_ON_EACH_ENGINE(CropActivityRecommendationSetupTest);
