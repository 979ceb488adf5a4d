// "Product Setup" over a real dataset: the list filter, the new product's cycle, the bound name
// check, refused deletes, the read-only rule and the register link with a register double.

#include "crops/forms/setup/CropProductSetupH.h"
#include "crops/setup/CropApvmaDataD.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/dialogs/tests/ApvmaRegisterDouble.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "access/UacRegModule.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "ui/controls/MvDBGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include <set>

namespace {

class TGranted : public TUacPermissionDefault
{
public:
    explicit TGranted(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t) override
    {
        return fItems.count(aItem) ? urOk : urFail;
    }

private:
    std::set<int32_t> fItems;
};

class TModule : public IQvActiveModuleProvider
{
public:
    explicit TModule(TQuorvelModules aModule)
        : fModule(aModule)
    {}
    TQuorvelModules ActiveModule() const override { return fModule; }

private:
    TQuorvelModules fModule;
};

class CropProductSetupTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables({"Product", "ProdType", "MeasUnit", "ProductAnimals", "ProductFeedmix",
                      "ProductCropping", "ProdH", "StrBaH", "ApplyProduct", "StrBa", "RecPrH",
                      "RecPro", "ApvmaProduct", "ApvmaProdCon", "ApvmaConstituent"});
        Insert("ProdType", {{"ProductTypeID", 1}, {"ProductType", "Herbicide"}});
        Insert("ProdType", {{"ProductTypeID", 30}, {"ProductType", "Fertiliser"}});
        fApi = std::make_shared<TApvmaRegisterDouble>();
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
        const TMainDatabaseFactory database([this] { return fDb.get(); });
        fService = CreateCropApvmaService(database);
        TCropProductSetupServices services{
            std::make_shared<TGranted>(std::move(aGranted)),
            std::make_shared<TModule>(aModule),
            database,
            fService,
            aWithClient ? fApi : nullptr,
            std::make_shared<TApvmaUnitsService>(CreateCropApvmaUnitsService(database))};
        auto form = std::make_unique<TfrmCropProductSetup>(nullptr, services);
        form->SetSearchRunner([this](QDialog& aDialog) {
            Searches << aDialog.objectName();
            return SearchAnswer ? SearchAnswer(aDialog) : int(QDialog::Rejected);
        });
        return form;
    }

    int32_t AddProduct(const QString& aName, int aType, bool aActive, const QVariant& aCode = {})
    {
        return Insert("Product", {{"ProductName", aName},
                                  {"ProductTypeID", aType},
                                  {"Active", aActive},
                                  {"ApvmaProductCode", aCode}})
            .toInt();
    }

    int Count(const char* aTable)
    {
        QSqlQuery q = fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(aTable));
        return q.next() ? q.value(0).toInt() : -1;
    }

    static int Rows(TfrmCropProductSetup& aForm)
    {
        return aForm.dbgrdProducts->model() ? aForm.dbgrdProducts->model()->rowCount() : -1;
    }

    std::shared_ptr<TApvmaRegisterDouble> fApi;
    std::shared_ptr<IApvmaService> fService;
    QStringList Searches;
    std::function<int(QDialog&)> SearchAnswer;
};

TEST_P(CropProductSetupTest, TheListKeepsToTheTickedStatusAndTheChosenType)
{
    AddProduct("Active herbicide", 1, true);
    AddProduct("Old herbicide", 1, false);
    AddProduct("Urea", 30, true);
    auto form = Form();
    EXPECT_EQ("Product Setup", form->windowTitle());
    EXPECT_EQ(2, Rows(*form)) << "active only at start";
    form->chkInactive->setChecked(true);
    EXPECT_EQ(3, Rows(*form));
    form->CmbTypeFilter->setCurrentIndex(form->CmbTypeFilter->findText("Herbicide"));
    EXPECT_EQ(2, Rows(*form));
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
    form->dbedtProductName->setText("O'Brien's Mix");
    form->cmbProdType->setCurrentIndex(form->cmbProdType->findText("Herbicide"));
    form->actSave->trigger();
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery stored = fDb->Execute("SELECT \"ProductName\", \"ProductTypeID\" FROM \"Product\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("O'Brien's Mix", stored.value(0).toString());
    EXPECT_EQ(1, stored.value(1).toInt());

    form->actNew->trigger();
    form->dbedtProductName->setText(" o'brien's mix ");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a Product Type\rPlease enter a unique Product Name", boxes.Last().Text);
    EXPECT_EQ(sdsNew, form->SetupState());
    form->actCancel->trigger();
    EXPECT_EQ(1, Count("Product"));
}

TEST_P(CropProductSetupTest, AProductARecommendationNamesIsNotDeleted)
{
    const int32_t id = AddProduct("Weed Away", 1, true);
    Insert("RecPro", {{"ProductID", id}});
    auto form = Form(false);
    TBoxAnswerer boxes;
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
    const TCase cases[] = {
        {TQuorvelModules::qmCropping, {CroppingSetupAccessItem}, false},
        {TQuorvelModules::qmLivestock, {LivestockSetupAccessItem}, false},
        {TQuorvelModules::qmFinancial, {}, true},
        {TQuorvelModules::qmMap, {CroppingSetupAccessItem, LivestockSetupAccessItem}, true},
    };
    for (const TCase& c : cases) {
        auto form = Form(false, c.Module, c.Granted);
        EXPECT_EQ(c.ReadOnly, form->IsReadOnly()) << int(c.Module);
        EXPECT_EQ(!c.ReadOnly, form->actNew->isEnabled()) << int(c.Module);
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
        CreateCropApvmaService(TMainDatabaseFactory([this] {
            return fDb.get();
        }))->SaveProduct(*product);
    }
    auto form = Form();
    EXPECT_FALSE(form->btnApvma->isHidden());
    EXPECT_EQ("<a href=\"#\">Change APVMA Product</a>", form->btnApvma->text());
    EXPECT_TRUE(form->pcProducts->isTabVisible(form->pcProducts->indexOf(form->tabApvma)));
    form->pcProducts->setCurrentWidget(form->tabApvma);
    EXPECT_EQ("Weed Away 360", form->lblLinkedApvmaName->text());
    EXPECT_EQ("Agri Co", form->lblLinkedApvmaManufacturer->text());

    TBoxAnswerer boxes;
    boxes.Answers = {"btnYes"};
    SearchAnswer = [](QDialog& aDialog) {
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnUnlink"), Qt::LeftButton);
        return aDialog.result();
    };
    emit form->btnApvma->linkActivated("#");
    EXPECT_EQ(1, Searches.size());
    EXPECT_TRUE(WaitFor([&] { return form->SetupState() == sdsEdit; })) << "on the idle update";
    EXPECT_EQ("<a href=\"#\">Link APVMA Product</a>", form->btnApvma->text());
    EXPECT_EQ(form->tabDetails, form->pcProducts->currentWidget());
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(nullptr, fService->GetProduct("1001"));
    EXPECT_EQ(0, Count("ApvmaProduct"));
}

TEST_P(CropProductSetupTest, ANewProductFromTheRegisterTakesItsNameCutToTheField)
{
    auto form = Form();
    SearchAnswer = [](QDialog& aDialog) {
        auto* search = aDialog.findChild<QLineEdit*>("edtSearchText");
        EXPECT_EQ("", search->text()) << "a new product has no name yet";
        search->setText("Weed");
        QTest::keyClick(search, Qt::Key_Return);
        auto* view = aDialog.findChild<QTableView*>("viewProducts");
        view->setCurrentIndex(view->model()->index(0, 1));
        QTest::mouseClick(aDialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        return aDialog.result();
    };
    form->actNew->trigger();
    ASSERT_EQ(1, Searches.size());
    EXPECT_EQ(QString("Weed Away 360 Herbicide Of A Very Long Register Name").left(32),
              form->dbedtProductName->text());
    EXPECT_EQ("Herbicide", form->cmbProdType->currentText());
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    ASSERT_NE(nullptr, fService->GetProduct("1001"));
    QSqlQuery stored =
        fDb->Execute("SELECT \"ApvmaProductCode\", \"ProductName\" FROM \"Product\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ("1001", stored.value(0).toString());
    EXPECT_EQ(32, stored.value(1).toString().size());
}

QV_ON_EACH_ENGINE(CropProductSetupTest);

} // namespace
