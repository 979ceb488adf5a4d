// "Product Setup" over a real dataset: the list filter, the new product's cycle, the bound name
// check, the unit and rate checks, the panels each type shows, the detail rows, the withholding
// question, refused deletes, the read-only rule and the register link with a register double.

#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropProductSetupH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/setup/CropApvmaDataD.h"
#include "crops/tests/CropsTestSupport.h"
#include "livestock/forms/FConfirmESIUpdateH.h"
#include "ui/dialogs/tests/ApvmaRegisterDouble.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "access/UacRegModule.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "ui/controls/MvDBGrid.h"

#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/OptionStorageDbP.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/options/QvFixedOptionsContext.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <set>

namespace {

// Works the product set-up form as a user would and checks its widgets, its message boxes and the
// rows it stores. SetUp seeds product types and units under fixed IDs that the tests refer to by
// number. Form builds the form on the fixture's own connection, so the tests can read what it has
// written, and replaces its modal dialogs with a runner that logs each dialog's name and lets
// SearchAnswer act on it. A test therefore sets SearchAnswer before the action that opens a
// dialog. A link change reaches the edit state later, so tests wait for it before saving.
class CropProductSetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        // The base SetUp may have skipped the test, and its return does not end this function.
        if (IsSkipped())
            return;
        CreateTables({"Product", "ProdType", "MeasUnit", "ProductAnimals", "ProductFeedmix",
                      "ProductCropping", "ProdH", "StrBaH", "ApplyProduct", "StrBa", "RecPrH",
                      "RecPro", "ApvmaProduct", "ApvmaProdCon", "ApvmaConstituent", "CropTypes",
                      "CVar", "ActTestML", "AnimalType"});
        // AddProduct and several expected values use these IDs directly, for example 1 for
        // Herbicide and 50 for Grain.
        const std::pair<int, const char*> types[] = {{1, "Herbicide"},   {2, "Supplement"},
                                                     {30, "Fertiliser"}, {50, "Grain"},
                                                     {70, "Feed Mix"},   {90, "Seed"}};
        for (const auto& [id, name] : types)
            Insert("ProdType", {{"ProductTypeID", id}, {"ProductType", name}});
        // Type is the measurement type that the unit check compares. kg and t share 11 and so go
        // together, while kg with L is 11 against 10 and is refused.
        struct TUnit
        {
            int ID;
            const char* Abbrev;
            int Type;
            bool Common;
        };
        const TUnit units[] = {{1, "kg", 11, true}, {2, "L", 10, true}, {3, "hd", 12, true},
                               {4, "ha", 1, true},  {5, "t", 11, true}, {6, "mL", 10, false}};
        for (const TUnit& u : units)
            Insert("MeasUnit", {{"Measurement Units ID", u.ID},
                                {"Abbrev", u.Abbrev},
                                {"Description", u.Abbrev},
                                {"Measurement Type ID", u.Type},
                                {"Common", u.Common}});
        fApi = std::make_shared<TApvmaRegisterDouble>();
        // The one catalogue entry has a name of 52 characters, longer than the 32 that the product
        // name takes, so that linking it shows the cut.
        fApi->Catalogue = {{"1001",
                            "Weed Away 360 Herbicide Of A Very Long Register Name",
                            "HERBICIDE",
                            "Agri Co",
                            {"Glyphosate"},
                            {}}};
    }

    std::unique_ptr<TfrmCropProductSetup>
    Form(bool aWithClient = true, TQuorvelModules aModule = TQuorvelModules::qmCropping,
         std::set<int32_t> aGranted = {CroppingSetupAccessItem})
    {
        // The factory looks up fDb each time it is called and holds the fixture by pointer, so a
        // form must not outlive its test.
        const TMainDatabaseFactory database([this] { return fDb.get(); });
        // The form and the test share this service, which lets a test ask it for what the form
        // stored. Every call of Form replaces it.
        fService = CreateCropApvmaService(database);
        TCropProductSetupServices services{
            std::make_shared<TGrantedItems>(std::move(aGranted)),
            std::make_shared<TModule>(aModule),
            database,
            fService,
            aWithClient ? fApi : nullptr,
            std::make_shared<TApvmaUnitsService>(CreateCropApvmaUnitsService(database))};
        auto form = std::make_unique<TfrmCropProductSetup>(nullptr, services);
        form->SetModalRunner([this](QDialog& aDialog) {
            // The name is logged before the answer is looked up, so a dialog counts even when no
            // test code handles it. Without a SearchAnswer it is treated as rejected.
            Searches << aDialog.objectName();
            return SearchAnswer ? SearchAnswer(aDialog) : int(QDialog::Rejected);
        });
        return form;
    }

    // Bought in kilograms and applied in kilograms a hectare.
    int32_t AddProduct(const QString& aName, int aType, bool aActive, const QVariant& aCode = {})
    {
        // The type IDs and unit IDs are those seeded in SetUp: 1 is kg and 4 is ha. With matching
        // units in place, a herbicide can be edited and saved without touching them.
        return Insert("Product", {{"ProductName", aName},
                                  {"ProductTypeID", aType},
                                  {"Active", aActive},
                                  {"ApvmaProductCode", aCode},
                                  {"PurchaseUnitID", 1},
                                  {"DefRateUnitID", 1},
                                  {"DefRatePerUnitID", 4}})
            .toInt();
    }

    // Searches the register for the text and takes the first product found.
    static int PickFirstFound(QDialog& aDialog, const QString& aText)
    {
        auto* search = aDialog.findChild<QLineEdit*>("edtSearchText");
        // A dialog without the search field is something else, such as the withholding question,
        // and is turned down instead of being dereferenced.
        if (!search)
            return int(QDialog::Rejected);
        search->setText(aText);
        // Return starts the search, and the view has a row to select only after that.
        QTest::keyClick(search, Qt::Key_Return);
        auto* view = aDialog.findChild<QTableView*>("viewProducts");
        view->setCurrentIndex(view->model()->index(0, 1));
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        // The dialog is never executed here, so the outcome is what its own OK handler set on it.
        return aDialog.result();
    }

    // A blank first choice appears in the result as an empty text, which the expected lists
    // include.
    static QStringList ItemTexts(const QComboBox* aCombo)
    {
        QStringList texts;
        for (int i = 0; i < aCombo->count(); ++i)
            texts << aCombo->itemText(i);
        return texts;
    }

    // As the user picks an entry.
    static void Choose(QComboBox* aCombo, const QString& aText)
    {
        const int index = aCombo->findText(aText);
        // A fatal assertion leaves just this helper. The calling test goes on, with the combo box
        // unchanged and the failure recorded.
        ASSERT_GE(index, 0) << aText.toStdString();
        aCombo->setCurrentIndex(index);
        // Setting the index from code does not raise activated, which Qt keeps for the user's own
        // choice, so it is raised by hand for the form's handlers.
        emit aCombo->activated(index);
    }

    // Picks the three units in turn. The per-unit choice is passed over when it is disabled, as
    // for Feed Mix, which is fixed per head; the type should therefore be chosen before this is
    // called.
    static void SetUnits(TfrmCropProductSetup& aForm, const QString& aPurchase = "kg",
                         const QString& aRate = "kg", const QString& aPerUnit = "ha")
    {
        Choose(aForm.cmbPurUnit, aPurchase);
        Choose(aForm.cmbDefRateUnit, aRate);
        if (aForm.cmbDefRatePerUnit->isEnabled())
            Choose(aForm.cmbDefRatePerUnit, aPerUnit);
    }

    static void SetCell(QTableWidget* aGrid, int aRow, int aColumn, const QString& aText)
    {
        // The item must already exist, as it does in a row the form has added. Changing its text
        // raises the table's change signal just as typing would.
        aGrid->item(aRow, aColumn)->setText(aText);
    }

    static QComboBox* CellCombo(QTableWidget* aGrid, int aRow, int aColumn)
    {
        // Gives null when the cell holds no combo box or the row does not exist. Callers use the
        // result unchecked, so the row must have been added first.
        return qobject_cast<QComboBox*>(aGrid->cellWidget(aRow, aColumn));
    }

    // The rows of a query, each its values joined by "|".
    QStringList Select(const char* aSql)
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        while (q.next()) {
            QStringList values;
            // Null becomes an empty text, so "7||30" means that the middle field is null. An empty
            // string looks the same.
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QString() : q.value(i).toString());
            rows << values.join('|');
        }
        return rows;
    }

    QVariant Stored(const char* aSql, const QVariantList& aValues = {})
    {
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql), aValues);
        // No row gives an invalid value and a null field a null one; isNull is true for both and
        // toInt gives 0, so a check for null does not prove that the row exists.
        return q.next() ? q.value(0) : QVariant();
    }

    int Count(const char* aTable)
    {
        QSqlQuery q = fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(aTable));
        // -1 cannot be mistaken for a real count, so a query that returns no row fails the
        // comparison even where 0 is expected.
        return q.next() ? q.value(0).toInt() : -1;
    }

    using CropsTest::Rows;
    // The rows the product list shows.
    static int Rows(TfrmCropProductSetup& aForm)
    {
        // -1 stands for a grid without a model, to keep it apart from an empty list. The using
        // line above keeps the base class's Rows for tables visible, since this overload would
        // otherwise hide it.
        return aForm.dbgrdProducts->model() ? aForm.dbgrdProducts->model()->rowCount() : -1;
    }

    std::shared_ptr<TApvmaRegisterDouble> fApi;
    // Null until Form has run.
    std::shared_ptr<IApvmaService> fService;
    // The object names of all dialogs the runner was given, in order. The withholding question and
    // the tests set-up are logged here as well as the register search.
    QStringList Searches;
    // Stands in for the user in whatever dialog opens next, and its return value becomes the
    // dialog's result.
    std::function<int(QDialog&)> SearchAnswer;
};

TEST_P(CropProductSetupTest, TheListKeepsToTheTickedStatusAndTheChosenType)
{
    // The three rows give a different answer at each step: 2 active, 3 with inactive ones added, 2
    // herbicides of either status, 1 once active is unticked, and 0 with neither box.
    AddProduct("Active herbicide", 1, true);
    AddProduct("Old herbicide", 1, false);
    AddProduct("Urea", 30, true);
    auto form = Form();
    EXPECT_EQ("Product Setup", form->windowTitle());
    EXPECT_EQ(2, Rows(*form)) << "active only at start";
    form->chkInactive->setChecked(true);
    EXPECT_EQ(3, Rows(*form));
    // The search is typed in capitals and still finds the name, so letter case does not matter to
    // it.
    QTest::keyClicks(form->edtProdSearch, "OL");
    EXPECT_EQ("Old herbicide", form->dbedtProductName->text()) << "the incremental search";
    form->CmbTypeFilter->setCurrentIndex(form->CmbTypeFilter->findText("Herbicide"));
    EXPECT_EQ(2, Rows(*form));
    EXPECT_EQ((QStringList{"", "Herbicide"}), ItemTexts(form->cmbProdType))
        << "the type choices keep to the chosen type";
    form->chkActive->setChecked(false);
    EXPECT_EQ(1, Rows(*form));
    form->chkInactive->setChecked(false);
    EXPECT_EQ(0, Rows(*form)) << "neither box: an empty list";
    EXPECT_EQ("Show All", form->CmbTypeFilter->itemText(0));
}

TEST_P(CropProductSetupTest, ANewProductIsAPostedBlankRowThatCancelRollsAway)
{
    auto form = Form(false);
    EXPECT_TRUE(form->btnApvma->isHidden()) << "no register client";
    form->actNew->trigger();
    EXPECT_EQ(sdsNew, form->SetupState());
    EXPECT_TRUE(Searches.isEmpty()) << "no search without a client";
    // The row is in the table before anything has been typed or saved, which is why Cancel has to
    // take it out again.
    EXPECT_EQ(1, Count("Product"));
    EXPECT_EQ("", form->dbedtProductName->text());
    form->actCancel->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(0, Count("Product"));
}

TEST_P(CropProductSetupTest, AQuotedNameIsStoredAndFoundByTheNameCheck)
{
    auto form = Form(false);
    TBoxAnswerer boxes;
    form->actNew->trigger();
    // The apostrophes would end the text early in SQL joined together from strings, so both the
    // save and the name check have to treat the name as a value.
    form->dbedtProductName->setText("O'Brien's Mix");
    Choose(form->cmbProdType, "Herbicide");
    SetUnits(*form);
    form->actSave->trigger();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery stored = fDb->Execute("SELECT \"ProductName\", \"ProductTypeID\" FROM \"Product\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("O'Brien's Mix", stored.value(0).toString());
    EXPECT_EQ(1, stored.value(1).toInt());

    form->actNew->trigger();
    // The same name with outer blanks and in small letters still counts as taken. The type is left
    // empty on purpose, to show that both messages come in one box.
    form->dbedtProductName->setText(" o'brien's mix ");
    SetUnits(*form);
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Product Type\rPlease enter a unique Product Name", boxes.Last().Text);
    EXPECT_EQ(sdsNew, form->SetupState());
    form->actCancel->trigger();
    // The cancelled second product had its blank row in the table too, so a count of 1 shows that
    // it went and the first one stayed.
    EXPECT_EQ(1, Count("Product"));
}

TEST_P(CropProductSetupTest, AProductARecommendationNamesIsNotDeleted)
{
    const int32_t id = AddProduct("Weed Away", 1, true);
    Insert("RecPro", {{"ProductID", id}});
    auto form = Form(false);
    TBoxAnswerer boxes;
    // Two boxes are expected: the question whether to delete, answered with yes, and then the
    // refusal.
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    EXPECT_EQ(1, Count("Product"));
}

TEST_P(CropProductSetupTest, OutsideTheFinancialLivestockAndCroppingModulesTheFormIsReadOnly)
{
    struct TCase
    {
        TQuorvelModules Module;
        std::set<int32_t> Granted;
        bool ReadOnly;
    };
    // Module and access item both count. The map module holds both items and is still read-only,
    // and the financial module is read-only here with no item granted.
    const TCase cases[] = {
        {TQuorvelModules::qmCropping, {CroppingSetupAccessItem}, false},
        {TQuorvelModules::qmLivestock, {LivestockSetupAccessItem}, false},
        {TQuorvelModules::qmFinancial, {}, true},
        {TQuorvelModules::qmMap, {CroppingSetupAccessItem, LivestockSetupAccessItem}, true},
    };
    // A cropping row is needed so that the grid has a cell whose combo box can be checked.
    Insert("CropTypes", {{"CropTypeID", 7}, {"CropType", "Wheat"}});
    Insert("ProductCropping", {{"ProductID", AddProduct("Weed Away", 1, true)}, {"CropTypeID", 7}});
    for (const TCase& c : cases) {
        // The module and the rights are handed over at construction, so each case needs a form of
        // its own.
        auto form = Form(false, c.Module, c.Granted);
        EXPECT_EQ(c.ReadOnly, form->IsReadOnly()) << int(c.Module);
        EXPECT_EQ(!c.ReadOnly, form->actNew->isEnabled()) << int(c.Module);
        EXPECT_EQ(!c.ReadOnly, form->dbedtProductName->isEnabled()) << int(c.Module);
        EXPECT_EQ(!c.ReadOnly, form->btnCropping_New->isEnabled()) << int(c.Module);
        EXPECT_TRUE(form->dbgrdCropping->isEnabled()) << "the grid is still read";
        EXPECT_EQ(!c.ReadOnly, CellCombo(form->dbgrdCropping, 0, 0)->isEnabled()) << int(c.Module);
        // The grid itself stays enabled, so the block on typing has to show in its edit triggers
        // and in the cell's combo box.
        EXPECT_EQ(c.ReadOnly,
                  form->dbgrdCropping->editTriggers() == QAbstractItemView::NoEditTriggers)
            << int(c.Module);
    }
}

TEST_P(CropProductSetupTest, ALinkedProductShowsTheRegisterTabAndUnlinkingRemovesTheStoredProduct)
{
    AddProduct("Weed Away", 1, true, "1001");
    {
        auto product = std::make_unique<TApvmaProduct>();
        product->ProductCode = "1001";
        product->Name = "Weed Away 360";
        product->Manufacturer = "Agri Co";
        // fService is not set before Form runs, so the register product is stored through a
        // service made for the purpose on the same dataset.
        CreateCropApvmaService(TMainDatabaseFactory([this] {
            return fDb.get();
        }))->SaveProduct(*product);
    }
    auto form = Form();
    EXPECT_FALSE(form->btnApvma->isHidden());
    // The link's wording follows the register code: Change while the product has one, Link once it
    // is gone.
    EXPECT_EQ("<a href=\"#\">Change APVMA Product</a>", form->btnApvma->text());
    EXPECT_TRUE(form->pcProducts->isTabVisible(form->pcProducts->indexOf(form->tabApvma)));
    form->pcProducts->setCurrentWidget(form->tabApvma);
    EXPECT_EQ("Weed Away 360", form->lblLinkedApvmaName->text());
    EXPECT_EQ("Agri Co", form->lblLinkedApvmaManufacturer->text());

    TBoxAnswerer boxes;
    boxes.Answers = {"btnYes"};
    // The real search dialog is built, and its Unlink button is pressed in place of picking a
    // product. The yes set above answers the box that comes up on the way.
    SearchAnswer = [](QDialog& aDialog) {
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnUnlink"), Qt::LeftButton);
        return aDialog.result();
    };
    emit form->btnApvma->linkActivated("#");
    EXPECT_EQ(1, Searches.size());
    EXPECT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; })) << "on the idle update";
    EXPECT_EQ("<a href=\"#\">Link APVMA Product</a>", form->btnApvma->text());
    EXPECT_EQ(form->tabDetails, form->pcProducts->currentWidget());
    // The unlinking is checked after the save, once through the service and once by counting rows,
    // so that a stored product the service merely fails to find would still be noticed.
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(nullptr, fService->GetProduct("1001"));
    EXPECT_EQ(0, Count("ApvmaProduct"));
}

TEST_P(CropProductSetupTest, ANewProductFromTheRegisterTakesItsNameCutToTheField)
{
    auto form = Form();
    SearchAnswer = [](QDialog& aDialog) {
        EXPECT_EQ("", aDialog.findChild<QLineEdit*>("edtSearchText")->text())
            << "a new product has no name yet";
        return PickFirstFound(aDialog, "Weed");
    };
    // With a register client, New opens the search by itself. SearchAnswer must be set by now, or
    // the dialog would count as rejected.
    form->actNew->trigger();
    ASSERT_EQ(1, Searches.size());
    // The 52 characters of the register name are cut to 32, which leaves "Weed Away 360 Herbicide
    // Of A Ver".
    EXPECT_EQ(QString("Weed Away 360 Herbicide Of A Very Long Register Name").left(32),
              form->dbedtProductName->text());
    // The register's HERBICIDE has been matched to the product type Herbicide although the letter
    // case differs.
    EXPECT_EQ("Herbicide", form->cmbProdType->currentText());
    SetUnits(*form);
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    ASSERT_NE(nullptr, fService->GetProduct("1001"));
    QSqlQuery stored =
        fDb->Execute("SELECT \"ApvmaProductCode\", \"ProductName\" FROM \"Product\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("1001", stored.value(0).toString());
    // The stored name is measured as well, since the field on the form could be cut while the
    // column held more.
    EXPECT_EQ(32, stored.value(1).toString().size());
}

TEST_P(CropProductSetupTest, EachTypeShowsItsPanelsAndAFixedRatePerHead)
{
    struct TCase
    {
        const char* Type;
        // Cropping and SecondTab below describe tabs inside this panel and are compared only when
        // Grid is true, so their values for Supplement, Grain and Seed have no effect.
        bool Grid;
        bool Cropping;
        const char* SecondTab; // "" when hidden
        bool Seed;
        // False means that the rate is fixed per head: the combo box is disabled and shows "hd".
        bool PerUnitChosen;
    };
    const TCase cases[] = {
        {"Herbicide", true, true, "", false, true},
        {"Supplement", false, true, "", false, false},
        {"Fertiliser", true, false, "Nutrients", false, true},
        {"Grain", false, false, "", false, false},
        {"Feed Mix", true, false, "Feedmix", false, false},
        {"Seed", false, true, "", true, true},
    };
    auto form = Form(false);
    TBoxAnswerer boxes;
    form->actNew->trigger();
    EXPECT_TRUE(form->pnlRates->isHidden()) << "no type yet";
    EXPECT_TRUE(form->pnlGrid->isHidden());
    EXPECT_TRUE(form->pnlESIWHP->isHidden());
    // One form goes through all the types in turn, so each case also shows that the panels of the
    // type before it were put away.
    for (const TCase& c : cases) {
        Choose(form->cmbProdType, c.Type);
        // Nutrients and Feedmix are the same tab page under two captions, so it is found by the
        // page and then checked by its text.
        const int second = form->pgctrlProduct->indexOf(form->TabSheetFeedmix);
        EXPECT_EQ(c.Grid, !form->pnlGrid->isHidden()) << c.Type;
        EXPECT_FALSE(form->pnlRates->isHidden()) << c.Type;
        EXPECT_FALSE(form->pnlESIWHP->isHidden()) << c.Type;
        EXPECT_EQ(c.Seed, !form->pnlSeedGroup->isHidden()) << c.Type;
        EXPECT_EQ(c.PerUnitChosen, form->cmbDefRatePerUnit->isEnabled()) << c.Type;
        if (!c.PerUnitChosen) {
            EXPECT_EQ("hd", form->cmbDefRatePerUnit->currentText()) << c.Type;
        }
        if (!c.Grid)
            continue;
        EXPECT_EQ(c.Cropping, form->pgctrlProduct->isTabVisible(
                                  form->pgctrlProduct->indexOf(form->tabCropping)))
            << c.Type;
        EXPECT_EQ(*c.SecondTab != 0, form->pgctrlProduct->isTabVisible(second)) << c.Type;
        if (*c.SecondTab) {
            EXPECT_EQ(c.SecondTab, form->pgctrlProduct->tabText(second)) << c.Type;
        }
    }
    // Of the six types chosen, Seed alone raises a box, and it is chosen once.
    ASSERT_EQ(1u, boxes.Shown.size()) << "the seed note";
    EXPECT_TRUE(boxes.Last().Text.startsWith("Cropping users should use Setup Crop Types"));
    form->actCancel->trigger();
}

TEST_P(CropProductSetupTest, TheUnitAndRateChecksCollectEveryMessage)
{
    // No variety is inserted for the crop, so the variety message comes up even in the case that
    // picks Wheat.
    Insert("CropTypes", {{"CropTypeID", 7}, {"CropType", "Wheat"}, {"PlantingUnitID", 1}});
    struct TCase
    {
        const char* Type;
        const char* Purchase;
        const char* Rate;
        const char* PerUnit;
        bool Crop;
        const char* Messages;
    };
    // The message about the Default Rate follows the empty rate unit, not the rate itself: no case
    // types a rate, yet those with a unit do not get it. kg with t passes the measurement check as
    // both are type 11.
    const TCase cases[] = {
        {"Herbicide", "", "", "", false,
         "Please select Default Rate Per Unit\rPlease enter a Default Rate\r"
         "Please select Purchase Unit"},
        {"Herbicide", "kg", "L", "ha", false,
         "Please select a Purchase Unit and Default Rate of the same Measurement Type"},
        {"Seed", "kg", "t", "ha", false, "Please select a Crop Type\rPlease select a Crop Variety"},
        {"Seed", "kg", "t", "ha", true, "Please select a Crop Variety"},
    };
    for (const TCase& c : cases) {
        auto form = Form(false);
        TBoxAnswerer boxes;
        form->actNew->trigger();
        form->dbedtProductName->setText("Checked");
        Choose(form->cmbProdType, c.Type);
        // The type has been chosen by this point, since it decides which of these fields apply. An
        // empty text picks the blank entry.
        for (auto [combo, text] :
             {std::pair{form->cmbPurUnit, c.Purchase}, std::pair{form->cmbDefRateUnit, c.Rate},
              std::pair{form->cmbDefRatePerUnit, c.PerUnit}})
            Choose(combo, text);
        if (c.Crop)
            Choose(form->cmbCropType, "Wheat");
        form->actSave->trigger();
        ASSERT_FALSE(boxes.Shown.empty()) << c.Type;
        // The last box is compared because choosing Seed has already shown its note, which makes
        // the save's message the second one there.
        EXPECT_EQ(c.Messages, boxes.Last().Text);
        EXPECT_EQ(sdsNew, form->SetupState());
        form->actCancel->trigger();
    }
    // Every refused product was cancelled, so none of the blank rows that New posted may be left.
    EXPECT_EQ(0, Count("Product"));
}

TEST_P(CropProductSetupTest, AFeedMixKeepsItsRowsDropsAnEmptyOneAndLosesThemAsAnotherType)
{
    // Oats is a grain bought in kg, and the feed mix row takes its unit from that.
    const int32_t oats = AddProduct("Oats", 50, true);
    auto form = Form(false);
    TBoxAnswerer boxes;
    form->actNew->trigger();
    form->dbedtProductName->setText("Ration");
    Choose(form->cmbProdType, "Feed Mix");
    SetUnits(*form);
    QTest::mouseClick(form->btnFeedmix_New, Qt::LeftButton);
    Choose(CellCombo(form->dbgrdFeedmix, 0, 0), "Oats");
    EXPECT_EQ("kg", CellCombo(form->dbgrdFeedmix, 0, 2)->currentText())
        << "the constituent's purchase unit";
    SetCell(form->dbgrdFeedmix, 0, 1, "40");
    // This second row is left blank on purpose. It must neither raise a message nor be stored.
    QTest::mouseClick(form->btnFeedmix_New, Qt::LeftButton);
    ASSERT_EQ(2, form->dbgrdFeedmix->rowCount());

    // The first save is refused for the mix's own quantity and unit, which are separate from those
    // of its rows.
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a feedmix quantity\rPlease enter a feedmix unit", boxes.Last().Text);
    form->dbFeedmixQty->setText("100");
    Choose(form->dblupFeedmixUnit, "kg");
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    const int32_t ration =
        Stored("SELECT \"ProductID\" FROM \"Product\" WHERE \"ProductName\" = 'Ration'").toInt();
    // Read as product, constituent, no nutrient, 40 and unit 1, which is kg.
    EXPECT_EQ((QStringList{QString("%1|%2||40|1").arg(ration).arg(oats)}),
              Select("SELECT \"ProductID\", \"ConstituentsID\", \"NutrientsID\", \"Qty\", "
                     "\"MeasUnitID\" FROM \"ProductFeedmix\""))
        << "the empty row is dropped";
    EXPECT_EQ(100.0, Stored("SELECT \"FeedmixQty\" FROM \"Product\" WHERE \"ProductName\" = "
                            "'Ration'")
                         .toDouble());
    // 3 is the seeded "hd". SetUnits asked for "ha", but the choice was disabled and so was passed
    // over.
    EXPECT_EQ(3, Stored("SELECT \"DefRatePerUnitID\" FROM \"Product\" WHERE \"ProductName\" = "
                        "'Ration'")
                     .toInt())
        << "per head";

    form->actEdit->trigger();
    // Changing the type empties the rows and the quantity on the form at once; the stored rows are
    // looked at after the save.
    Choose(form->cmbProdType, "Herbicide");
    EXPECT_EQ(0, form->dbgrdFeedmix->rowCount());
    EXPECT_EQ("", form->dbFeedmixQty->text());
    // A herbicide's rate is not fixed per head, so the per-unit choice is open again and is set to
    // hectares.
    Choose(form->cmbDefRatePerUnit, "ha");
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(0, Count("ProductFeedmix"));
    EXPECT_TRUE(
        Stored("SELECT \"FeedmixQty\" FROM \"Product\" WHERE \"ProductName\" = 'Ration'").isNull());
}

TEST_P(CropProductSetupTest, ASeedAFertiliserAndAMixOfThemStoreTheirOwnDetails)
{
    // The crop is planted in unit 5, t, while the seed below is bought in kg. The difference shows
    // at the end of the test which of the two a feed mix row takes.
    Insert("CropTypes", {{"CropTypeID", 7}, {"CropType", "Wheat"}, {"PlantingUnitID", 5}});
    Insert("CVar", {{"VarietyID", 11}, {"Variety", "Gladius"}, {"CropTypeID", 7}});
    Insert("ActTestML", {{"TestMasterListID", 4}, {"Name", "Nitrogen"}, {"Nutrient", true}});
    // pH is not marked as a nutrient and must be missing from the fertiliser's choices.
    Insert("ActTestML", {{"TestMasterListID", 5}, {"Name", "pH"}, {"Nutrient", false}});
    auto form = Form(false);
    TBoxAnswerer boxes;
    // A field name cannot be bound as a value, so it is put into the text while the product name
    // is bound. The temporary Latin-1 bytes live until the whole call has finished, which is long
    // enough for Stored.
    const auto product = [this](const char* aField, const char* aName) {
        return Stored(QStringLiteral("SELECT \"%1\" FROM \"Product\" WHERE \"ProductName\" = ?")
                          .arg(QLatin1String(aField))
                          .toLatin1()
                          .constData(),
                      {QString::fromLatin1(aName)});
    };

    // The order matters: the seed and the fertiliser have to be saved before the mix can offer
    // them as constituents.
    form->actNew->trigger();
    form->dbedtProductName->setText("Wheat seed");
    Choose(form->cmbProdType, "Seed");
    Choose(form->cmbCropType, "Wheat");
    Choose(form->cmbVariety, "Gladius");
    SetUnits(*form);
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(7, product("CropTypeID", "Wheat seed").toInt());
    EXPECT_EQ(11, product("CropVarietyID", "Wheat seed").toInt());

    form->actNew->trigger();
    form->dbedtProductName->setText("Urea");
    Choose(form->cmbProdType, "Fertiliser");
    SetUnits(*form, "L", "L", "L");
    QTest::mouseClick(form->btnFeedmix_New, Qt::LeftButton);
    EXPECT_EQ((QStringList{"", "Nitrogen"}), ItemTexts(CellCombo(form->dbgrdFeedmix, 0, 0)))
        << "nutrients only";
    EXPECT_TRUE(form->dbgrdFeedmix->isColumnHidden(2));
    // A quantity without a nutrient makes the row more than empty, so it is refused with a message
    // and not dropped as a blank row would be.
    SetCell(form->dbgrdFeedmix, 0, 1, "46");
    form->actSave->trigger();
    EXPECT_EQ("Please enter a Nutrient", boxes.Last().Text);
    Choose(CellCombo(form->dbgrdFeedmix, 0, 0), "Nitrogen");
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    const int32_t urea = product("ProductID", "Urea").toInt();
    // Fertiliser rows fill NutrientsID, here 4, and leave ConstituentsID null. MeasUnitID is null
    // too, in line with the hidden unit column.
    EXPECT_EQ((QStringList{QString("%1||4|46|").arg(urea)}),
              Select("SELECT \"ProductID\", \"ConstituentsID\", \"NutrientsID\", \"Qty\", "
                     "\"MeasUnitID\" FROM \"ProductFeedmix\""));
    EXPECT_TRUE(product("Spray", "Urea").toBool()) << "applied by the litre";
    EXPECT_FALSE(product("Spray", "Wheat seed").toBool());

    form->actNew->trigger();
    Choose(form->cmbProdType, "Feed Mix");
    QTest::mouseClick(form->btnFeedmix_New, Qt::LeftButton);
    QComboBox* constituent = CellCombo(form->dbgrdFeedmix, 0, 0);
    // The seed was saved as "Wheat seed" but is listed as "Wheat", so a search for its product
    // name would find nothing here.
    EXPECT_EQ((QStringList{"", "Urea", "Wheat"}), ItemTexts(constituent))
        << "a seed stands under its crop";
    Choose(constituent, "Wheat");
    EXPECT_EQ("t", CellCombo(form->dbgrdFeedmix, 0, 2)->currentText()) << "as the crop is planted";
    form->actCancel->trigger();
}

TEST_P(CropProductSetupTest, TheTestsButtonOpensTheTestsSetUpAndOffersTheNutrientsMadeThere)
{
    // The tests set-up form works on tables that the product form's fixture does not create.
    CreateTables({"Act", "ActTestList", "AH"});
    Insert("ActTestML", {{"TestMasterListID", 4}, {"Name", "Nitrogen"}, {"Nutrient", true}});
    auto form = Form(false);
    form->actNew->trigger();
    Choose(form->cmbProdType, "Fertiliser");
    QTest::mouseClick(form->btnFeedmix_New, Qt::LeftButton);
    Choose(CellCombo(form->dbgrdFeedmix, 0, 0), "Nitrogen");
    // The form has not been shown, so isVisible would be false whatever the button's own state.
    // isVisibleTo asks whether it would appear along with the form.
    ASSERT_TRUE(form->btnLaunchTests->isVisibleTo(form.get()));

    // Without the tests set-up registered the button opens nothing.
    ResetGlobalContainer();
    // An empty container is built so that looking up the set-up form works but finds nothing.
    GlobalContainer().Build();
    QTest::mouseClick(form->btnLaunchTests, Qt::LeftButton);
    EXPECT_TRUE(Searches.isEmpty());

    ResetGlobalContainer();
    RegisterSetupForms(GlobalContainer(), fDb.get(), {CroppingSetupAccessItem});
    bool opened = false;
    // The lambda refers to locals of this test, so the button must not be pressed again once they
    // are gone.
    SearchAnswer = [&](QDialog& aDialog) {
        // The dialog's type is checked, not just that something opened, because any dialog would
        // reach the runner.
        opened = dynamic_cast<TfrmCropActivityTestSetup*>(&aDialog) != nullptr;
        // What the user adds to the master list there.
        Insert("ActTestML", {{"TestMasterListID", 5}, {"Name", "Potassium"}, {"Nutrient", true}});
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(form->btnLaunchTests, Qt::LeftButton);
    // The container is global and holds this test's connection, so it is emptied before the test
    // ends.
    ResetGlobalContainer();
    EXPECT_TRUE(opened);
    // The combo box is fetched again, since refreshing the choices may have put another one in the
    // cell.
    QComboBox* nutrient = CellCombo(form->dbgrdFeedmix, 0, 0);
    EXPECT_EQ((QStringList{"", "Nitrogen", "Potassium"}), ItemTexts(nutrient));
    EXPECT_EQ("Nitrogen", nutrient->currentText()) << "the row keeps its choice";
    form->actCancel->trigger();
}

// The livestock module gives 15180 under avtMobs and 12190 under avtIndividuals, so the topic
// follows the stored option there. Cropping expects 14020 and financial 12190. A form is built for
// each module that is asked for.
TEST_P(CropProductSetupTest, HelpFromTheOtherModulesFollowsTheLivestockAnimalView)
{
    // The animal view is a per-user option of the dataset.
    ExpectSetupHelpTopics(*fDb,
                          {{TQuorvelModules::qmCropping, "avtMobs", 14020},
                           {TQuorvelModules::qmLivestock, "avtMobs", 15180},
                           {TQuorvelModules::qmLivestock, "avtIndividuals", 12190},
                           {TQuorvelModules::qmFinancial, "", 12190}},
                          [this](TQuorvelModules aModule) { return Form(false, aModule); });
}

TEST_P(CropProductSetupTest, CroppingRowsNeedACropTypeAndAUsedProductKeepsItsUnits)
{
    Insert("CropTypes", {{"CropTypeID", 7}, {"CropType", "Wheat"}, {"PlantingUnitID", 1}});
    const int32_t id = AddProduct("Weed Away", 1, true);
    // One history row is enough to make the product count as used, which locks its purchase and
    // rate units.
    Insert("ProdH", {{"ProductID", id}});
    auto form = Form(false);
    TBoxAnswerer boxes;
    form->actEdit->trigger();
    QTest::mouseClick(form->btnCropping_New, Qt::LeftButton);
    // Column 2 is Plantback. The row has a value but no crop type, so the save must refuse it.
    SetCell(form->dbgrdCropping, 0, 2, "30");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Crop Type", boxes.Last().Text);
    Choose(CellCombo(form->dbgrdCropping, 0, 0), "Wheat");

    // t has the same measurement type as kg, so the check that the units match stays quiet and the
    // box holds nothing but the messages about the used product.
    Choose(form->cmbPurUnit, "t");
    Choose(form->cmbDefRateUnit, "t");
    form->actSave->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("The Purchase unit cannot be changed as the product has already been used.\r"
              "The Default Rate unit cannot be changed as the product has already been used.",
              boxes.Last().Text);
    // With the stored units back, the save goes through. The rate may still change on a used
    // product, and the box count staying at 2 shows that nothing more was asked.
    SetUnits(*form);
    form->dbedtDefaultRate->setText("2.5");
    form->actSave->trigger();
    EXPECT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    // Read as product, crop 7, no re-entry, plantback 30 and no harvest period: the fields left
    // blank are stored as null, not 0.
    EXPECT_EQ((QStringList{QString("%1|7||30|").arg(id)}),
              Select("SELECT \"ProductID\", \"CropTypeID\", \"Reentry\", \"Plantback\", "
                     "\"HarvestWHP\" FROM \"ProductCropping\""));
    EXPECT_EQ(2.5, Stored("SELECT \"DefaultRate\" FROM \"Product\"").toDouble());
    EXPECT_EQ(1, Stored("SELECT \"PurchaseUnitID\" FROM \"Product\"").toInt());
}

TEST_P(CropProductSetupTest, CancelBringsBackTheStoredRowsAndRefreshIsOfferedOnAServer)
{
    Insert("CropTypes", {{"CropTypeID", 7}, {"CropType", "Wheat"}});
    const int32_t id = AddProduct("Weed Away", 1, true);
    Insert("ProductCropping", {{"ProductID", id}, {"CropTypeID", 7}, {"Reentry", 2}});
    auto form = Form(false);
    form->show();
    // Whether Refresh is offered depends on the engine under test, so the expected value comes
    // from the connection and not from a constant.
    EXPECT_EQ(Remote(), form->actRefresh->isVisible());
    EXPECT_EQ("/kg", form->lblRateUnitCost->text());
    form->actEdit->trigger();
    QTest::mouseClick(form->btnCropping_Delete, Qt::LeftButton);
    EXPECT_EQ(0, form->dbgrdCropping->rowCount());
    // Without a purchase unit the cost label falls back to "/unit". The same field and the deleted
    // row are then used to see that Cancel restores both.
    Choose(form->cmbPurUnit, "");
    EXPECT_EQ("/unit", form->lblRateUnitCost->text());
    form->actCancel->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    ASSERT_EQ(1, form->dbgrdCropping->rowCount());
    EXPECT_EQ("Wheat", CellCombo(form->dbgrdCropping, 0, 0)->currentText());
    // The re-entry value is checked as well as the crop, to show that the whole row was read again
    // and not just its first cell.
    EXPECT_EQ("2", form->dbgrdCropping->item(0, 1)->text());
    EXPECT_EQ("/kg", form->lblRateUnitCost->text());
}

TEST_P(CropProductSetupTest, TheWithholdingDatesQuestionFollowsOnlyAnEditedProduct)
{
    const int32_t id = AddProduct("Drench", 2, true);
    auto form = Form(false);
    TBoxAnswerer boxes;
    SearchAnswer = [](QDialog& aDialog) {
        auto* confirm = qobject_cast<TfrmConfirmESIUpdate*>(&aDialog);
        EXPECT_NE(nullptr, confirm);
        if (confirm) {
            // Only ESI was typed. The question is given 21 and 0, so an empty WHP reaches it as
            // zero although it is stored as null.
            EXPECT_EQ((std::vector<int32_t>{21, 0}),
                      (std::vector<int32_t>{confirm->ESI_Days(), confirm->WHP_Days()}));
        }
        // Turning the question down does not undo the save: the form is back in browse state and
        // the 21 is stored.
        return int(QDialog::Rejected);
    };
    form->actEdit->trigger();
    QTest::keyClicks(form->dbnumESI, "21");
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ((QStringList{"frmConfirmESIUpdate"}), Searches);
    EXPECT_EQ((QStringList{QString("%1||21").arg(id)}),
              Select("SELECT \"ProductID\", \"WHP\", \"ESI\" FROM \"ProductAnimals\""));

    // The log is emptied so that the check below speaks of the new product alone.
    Searches.clear();
    form->actNew->trigger();
    form->dbedtProductName->setText("Pour-on");
    Choose(form->cmbProdType, "Supplement");
    SetUnits(*form);
    QTest::keyClicks(form->dbnumWHP, "14");
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_TRUE(Searches.isEmpty()) << "not asked for a new product";
    // The new product's withholding row was stored as well; what is left out for a new product is
    // the question.
    EXPECT_EQ(2, Count("ProductAnimals"));
    EXPECT_TRUE(boxes.Shown.empty());
}

TEST_P(CropProductSetupTest, ADeleteIsRefusedForEachTableThatNamesTheProduct)
{
    // Each table refers to the product through ProductID, except ProductFeedmix, where the product
    // is named as a constituent of another one.
    const std::pair<const char*, const char*> references[] = {
        {"ProdH", "ProductID"},
        {"StrBaH", "ProductID"},
        {"ApplyProduct", "ProductID"},
        {"StrBa", "ProductID"},
        {"RecPrH", "ProductID"},
        {"RecPro", "ProductID"},
        {"ProductFeedmix", "ConstituentsID"},
    };
    for (const auto& [table, field] : references) {
        const int32_t id = AddProduct(table, 1, true);
        // This detail row belongs to the product itself and would go with it. It is there to show
        // that a refused delete leaves it alone too.
        Insert("ProductCropping", {{"ProductID", id}, {"CropTypeID", 3}});
        if (QLatin1String(table) == QLatin1String("ApplyProduct"))
            Insert(table, {{"ProductID", id}, {"EventID", 1}, {"AnimalID", 1}});
        else
            Insert(table, {{field, id}});
        const QStringList tables{"Product", "ProductCropping", "ProductFeedmix", table};
        // The contents are compared before and after, which also catches a changed row that a
        // count would miss.
        const QStringList before = Rows(tables);
        auto form = Form(false);
        TBoxAnswerer boxes;
        boxes.Answers = {"btnYes", ""};
        form->actDelete->trigger();
        ASSERT_EQ(2u, boxes.Shown.size()) << table;
        EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
                  boxes.Last().Text)
            << table;
        EXPECT_EQ(before, Rows(tables)) << table;
        // The form goes first, so that it has no open rows while the tables are cleared directly.
        form.reset();
        // Each pass has to start with nothing but its own product and reference. A row left over
        // could cause the refusal in place of the table being tested.
        for (const char* t : {"Product", "ProductCropping", table})
            fDb->Execute(QStringLiteral("DELETE FROM %1").arg(fDb->QuoteName(t)));
    }
}

TEST_P(CropProductSetupTest, AProductAnotherUserDeletedRefreshesTheList)
{
    const int32_t id = AddProduct("Weed Away", 1, true);
    auto form = Form(false);
    ASSERT_EQ(1, Rows(*form));
    // The row goes after the form has read its list, so the form still shows a product that no
    // longer exists, just as when someone else removes it.
    fDb->Execute("DELETE FROM \"Product\" WHERE \"ProductID\" = ?", {id});
    TBoxAnswerer boxes;
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Another user has deleted this entry.\r\rThe list of products will now be refreshed.",
              boxes.Last().Text);
    // The list was read again after the message, without any action by the user.
    EXPECT_EQ(0, Rows(*form));
}

TEST_P(CropProductSetupTest, AChangeToAProductAnotherUserHoldsIsRefused)
{
    AddProduct("Weed Away", 1, true);
    auto form = Form(false);
    // The edit has to be held through a second connection, because that is what makes it another
    // user to the engine.
    const auto other = Connect();
    TDbTable held(other.get());
    held.SetTableName("Product");
    held.Open();
    held.Edit();
    TBoxAnswerer boxes;
    // The first key typed is what tries to start the edit, so the refusal comes then and not at
    // the save.
    QTest::keyClicks(form->dbedtProductName, "x");
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_FALSE(form->dsProducts.Editing());
    EXPECT_EQ("Weed Away", form->dbedtProductName->text()) << "the stored name again";
    // The other edit is given up before its table and connection go out of scope.
    held.Cancel();
}

TEST_P(CropProductSetupTest, ASaveThatFailsPartWayLeavesEveryRow)
{
    // The register store refuses, after the product row and its details were written.
    class TRefusingService : public IApvmaService
    {
    public:
        std::unique_ptr<TApvmaProduct> GetProduct(const QString&) override { return nullptr; }
        void SaveProduct(const TApvmaProduct&) override
        {
            // The exception comes from the service, inside the form's save. The form has to catch
            // it, show its text and take back what it has written so far.
            throw EMvException(QStringLiteral("The register product could not be stored"));
        }
        void DeleteProduct(const QString&) override {}
        QString GetLinkedQuorvelProductName(const QString&) override { return {}; }
    };
    Insert("CropTypes", {{"CropTypeID", 3}, {"CropType", "Barley"}});
    const int32_t id = AddProduct("Weed Away", 1, true);
    Insert("ProductCropping", {{"ProductID", id}, {"CropTypeID", 3}, {"Reentry", 1}});
    const QStringList tables{"Product", "ProductCropping", "ProductAnimals", "ApvmaProduct"};
    const QStringList before = Rows(tables);
    // The services are put together by hand because Form would hand over the real register store.
    TCropProductSetupServices services{std::make_shared<TGrantedItems>(std::set<int32_t>{10}),
                                       std::make_shared<TModule>(TQuorvelModules::qmCropping),
                                       TMainDatabaseFactory([this] { return fDb.get(); }),
                                       std::make_shared<TRefusingService>(),
                                       fApi,
                                       nullptr};
    auto form = std::make_unique<TfrmCropProductSetup>(nullptr, services);
    // Nothing is logged here. The same runner would also meet a withholding question and reject
    // it, as that dialog has no search field.
    form->SetModalRunner([](QDialog& aDialog) { return PickFirstFound(aDialog, "Weed"); });
    TBoxAnswerer boxes;
    // Linking a product gives the save something to pass to SaveProduct. Without it the refusing
    // store might not be reached.
    emit form->btnApvma->linkActivated("#");
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; }));
    // Re-entry goes from 1 to 9 and a withholding period is added, so both detail tables have a
    // change that must be undone.
    SetCell(form->dbgrdCropping, 0, 1, "9");
    QTest::keyClicks(form->dbnumWHP, "5");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("The register product could not be stored", boxes.Last().Text);
    // Unchanged contents in all four tables show that the save is one unit: either everything is
    // kept or nothing.
    EXPECT_EQ(before, Rows(tables));
}

TEST_P(CropProductSetupTest, RelinkingTheSameRegisterProductPassesAndShowsItsConstituents)
{
    // These are the first 32 characters of the catalogue name in small letters, so the product
    // already carries the name that linking would give it.
    AddProduct("weed away 360 herbicide of a ver", 1, true, "1001");
    {
        auto product = std::make_unique<TApvmaProduct>();
        product->ProductCode = "1001";
        product->Name = "Weed Away 360";
        auto constituent = std::make_unique<TApvmaProductConstituent>();
        constituent->ProductCode = "1001";
        constituent->ConstituentCode = "GLY";
        constituent->Name = "Glyphosate";
        // The list takes ownership of the constituent, and SaveProduct stores it along with the
        // product.
        product->ProductConstituents()->push_back(std::move(constituent));
        CreateCropApvmaService(TMainDatabaseFactory([this] {
            return fDb.get();
        }))->SaveProduct(*product);
    }
    auto form = Form();
    form->pcProducts->setCurrentWidget(form->tabApvma);
    ASSERT_NE(nullptr, form->viewConstituents->model());
    EXPECT_EQ(1, form->viewConstituents->model()->rowCount());
    TBoxAnswerer boxes;
    SearchAnswer = [](QDialog& aDialog) { return PickFirstFound(aDialog, "Weed"); };
    emit form->btnApvma->linkActivated("#");
    EXPECT_TRUE(boxes.Shown.empty()) << "the same product, in other letter case";
    EXPECT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; }));
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ("1001", Stored("SELECT \"ApvmaProductCode\" FROM \"Product\"").toString());
    const auto stored = fService->GetProduct("1001");
    ASSERT_NE(nullptr, stored);
    // The stored name was "Weed Away 360" at first. The full 52 characters show that the save
    // replaced it, and that the cut to 32 applies to the product's name and not to the register's
    // copy.
    EXPECT_EQ("Weed Away 360 Herbicide Of A Very Long Register Name", stored->Name)
        << "the register product chosen again is stored afresh";
}

TEST_P(CropProductSetupTest, TheListMarksTheProductsWithoutARegisterLink)
{
    const int32_t unlinked = AddProduct("Amitrole", 1, true);
    // No register product is stored under this code, so the mark has to depend on the code in the
    // product row alone.
    const int32_t linked = AddProduct("Brush Off", 1, true, "2002");
    auto form = Form();
    QAbstractItemModel* list = form->dbgrdProducts->model();
    ASSERT_EQ(2, list->columnCount());
    EXPECT_EQ("", list->headerData(0, Qt::Horizontal).toString());
    EXPECT_EQ("Product", list->headerData(1, Qt::Horizontal).toString());
    // The row is found by product ID at every call, since a save may reload the list or change its
    // order.
    const auto image = [&](int32_t aProductID) {
        for (int row = 0; row < list->rowCount(); ++row)
            if (form->dbgrdProducts->Model()->RecordValue(row, "ProductID").toInt() == aProductID)
                return list->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
        // The lambda returns a value, so a fatal assertion cannot be used in it. The failure is
        // recorded and an empty picture returned.
        ADD_FAILURE() << "product " << aProductID << " is not listed";
        return QPixmap();
    };
    EXPECT_EQ(QSize(20, 20), image(unlinked).size()) << "no register code: the mark";
    EXPECT_TRUE(image(linked).isNull()) << "a register code: no mark";
    EXPECT_EQ("", list->index(0, 0).data().toString());

    // The link applies to the product the form stands on, so this has to be the unlinked one for
    // the checks after the save to mean anything.
    ASSERT_EQ(unlinked, form->tblProducts.FieldValue("ProductID").toInt()) << "the first listed";
    SearchAnswer = [](QDialog& aDialog) { return PickFirstFound(aDialog, "Weed"); };
    emit form->btnApvma->linkActivated("#");
    ASSERT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; }));
    form->actSave->trigger();
    ASSERT_EQ(sdsBrowse, form->SetupState());
    // The list pointer was taken before the save, so this also relies on the grid keeping the same
    // model when it refreshes.
    EXPECT_TRUE(image(unlinked).isNull()) << "linked by the save";
    EXPECT_TRUE(image(linked).isNull());
}

QV_ON_EACH_ENGINE(CropProductSetupTest);

} // namespace
