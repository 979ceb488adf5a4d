/*
 * Runs a small stock report built on TdmQuorvelReportBase against a temporary database and checks
 * how it opens tables, applies locale formats, previews and handles drill-downs. The fixture
 * creates the database and publishes it, the program version and the options container as global
 * state, which it withdraws again after each test. The report module gets its database, dataset
 * and formats as services, so a test can replace one of them. Previews go through a modal runner
 * that the test installs first; it inspects the form, closes it and must be reset afterwards.
 */
#include "ui/reports/AQuorvelReportBaseD.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/QvOptionsRegModule.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Dataset.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/QvReportView.h"

#include <QRegularExpression>

namespace {

// Stands in for the open dataset. The name it returns is the company line the report prints; most
// of the other members return empty values.
class TFakeDataset : public IQvDataset
{
public:
    QUuid GetDatasetId() override { return {}; }
    QString GetDatasetIdString() override { return {}; }
    std::shared_ptr<IQvVersion> GetDataVersion() override { return nullptr; }
    QString GetName1() override { return QStringLiteral("Glenroy Pastoral Co"); }
    QString GetName2() override { return {}; }
    QString GetEmail() override { return {}; }
    QString GetPhone() override { return {}; }
    QString GetMobile() override { return {}; }
    QString GetFullName() override { return {}; }
    bool GetDatasetLoaded() override { return true; }
    int GetCountryCode() override { return 61; }
    TAccountingPeriod GetBusinessYear() override { return {}; }
    TAccountingPeriod GetFinancialYear() override { return {}; }
    QString GetACN() override { return {}; }
    QString GetTaxNumber() override { return {}; }
};

// Always hands out the one database it was given and does not own it, so the database must outlive
// every module that uses the provider.
class TFixedProvider : public IDatabaseProvider
{
public:
    explicit TFixedProvider(TMvDataBase* db)
        : FDb(db)
    {}
    bool CanAcquireSession() override { return true; }
    TMvDataBase* Database() override { return FDb; }

private:
    TMvDataBase* FDb;
};

// The expected texts in the tests rest on these settings: "$" and two decimals give "$1,250.50",
// and the short date is the format the Sold column takes on.
TFormatSettings ReportFormats()
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("$");
    fs.CurrencyDecimals = 2;
    fs.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

// Ordinary and report settings are the same here. Each call builds a new helper with equal
// settings, so a test can call this again to work out the format it expects.
std::shared_ptr<TQvLocaleFormatHelpers> Formats()
{
    auto helpers = std::make_shared<TQvLocaleFormatHelpers>();
    helpers->SetFormatSettings(ReportFormats());
    helpers->SetFormatSettingsReport(ReportFormats());
    return helpers;
}

// Covers the field types whose formatting is tested: text, date, currency and float. Both tables
// share the layout, so the same field can be checked on an open and on a closed table.
TDbTableDef StockDef(const QString& name)
{
    TDbTableDef def;
    def.TableName = name;
    def.Fields = {Field(QStringLiteral("Name"), TDbFieldType::ftShortString, 20),
                  Field(QStringLiteral("Counted"), TDbFieldType::ftDate),
                  Field(QStringLiteral("Sold"), TDbFieldType::ftDate),
                  Field(QStringLiteral("Value"), TDbFieldType::ftCurrency),
                  Field(QStringLiteral("Weight"), TDbFieldType::ftDouble)};
    return def;
}

// A dataset in the test's folder with two stock tables, published as the main database.
class ReportBaseData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Db = std::make_unique<TMvDataBase>(std::make_shared<TDbSession>());
        // The folder is set before Create, so that the database is made in the test's own
        // directory.
        Db->SetAliasPath(QvTest::TempDir());
        Db->Create();
        Db->CreateTable(StockDef(QStringLiteral("Stock")));
        Db->CreateTable(StockDef(QStringLiteral("Prices")));
        TDbTable stock(Db.get());
        stock.SetTableName(QStringLiteral("Stock"));
        stock.Open();
        // One amount is above zero and one is zero, to show both the normal currency text and the
        // dots.
        const struct
        {
            const char* Name;
            QDate Counted;
            double Value;
        } rows[] = {{"Ewes", {2010, 7, 1}, 1250.5}, {"Rams", {2011, 3, 31}, 0}};
        for (const auto& row : rows) {
            stock.Append();
            // Sold and Weight are left unset; the empty Sold date then adds nothing to the printed
            // line.
            stock.PostChange([&] {
                stock.FieldByName(QStringLiteral("Name")).SetAsString(QLatin1String(row.Name));
                stock.FieldByName(QStringLiteral("Counted")).SetAsDate(row.Counted);
                stock.FieldByName(QStringLiteral("Value")).SetAsCurrency(row.Value);
            });
        }
        // This is a plain pointer to an object the fixture owns, so TearDown has to clear it.
        DatabaseProviderState().MainDatabase = Db.get();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 100));
        // Windows keep their placement in the options.
        ResetGlobalContainer();
        // The options module registers its services in the fresh container before Build completes
        // it.
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the global pointer to the database
        // is cleared while Db still exists.
        ResetGlobalContainer();
        DatabaseProviderState().MainDatabase = nullptr;
        SetProgramVersionInfo(nullptr);
    }

    std::unique_ptr<TMvDataBase> Db;
};

// A stock list: name, date counted (formatted in the layout), date sold and value (formatted by
// the locale), a currency variable and a float variable.
class TStockReport : public TdmQuorvelReportBase
{
public:
    explicit TStockReport(TServices services)
        : TdmQuorvelReportBase(nullptr, std::move(services))
    {
        tblStock.SetTableName(QStringLiteral("Stock"));
        tblPrices.SetTableName(QStringLiteral("Prices"));
        // No such table is created, so opening it fails on purpose; this is the source of the one
        // message box that CreateStockReport expects.
        tblMissing.SetTableName(QStringLiteral("Missing"));
        dsStock.SetDataSet(&tblStock);
        dsPrices.SetDataSet(&tblPrices);
        // A format the form set itself is kept.
        dsStock.SetFieldFormat(QStringLiteral("Value"), {QStringLiteral("#,##0.00"), QString()});
        rptStock.DataPipeline = &plStock;
        auto detail = rptStock.AddBand(TppBandKind::Detail, QStringLiteral("detail"), 6);
        // Adds a text item bound to a stock field and returns it for further settings. With a
        // width of 30 and left edges at 0, 40, 80 and 120 the columns do not overlap, and a record
        // reads as one line from left to right.
        auto text = [&](const char* name, const char* field, double left) {
            auto* item = detail->Add<TppDBText>(QLatin1String(name));
            item->DataPipeline = &plStock;
            item->DataField = QLatin1String(field);
            item->Left = left;
            item->Width = 30;
            return item;
        };
        text("txtName", "Name", 0);
        txtCounted = text("txtCounted", "Counted", 40);
        // A format set in the layout, which the locale's date format must not replace; txtSold has
        // none and gets the locale's.
        txtCounted->DisplayFormat = QStringLiteral("yyyy-MM-dd");
        txtSold = text("txtSold", "Sold", 80);
        txtValue = text("txtValue", "Value", 120);
        // Passes the formatted text through the zero rule just before it is shown, so "$0.00"
        // prints as "...".
        txtValue->OnGetText = [this](TppCustomText& sender, QString& text) {
            ppSetTextDotsForZeroCurrency(sender, text);
        };
        // Neither variable is visible, so they add no text to the page. They are there to show
        // that a currency variable is given the locale's format and a float one is left without.
        varTotal = detail->Add<TppVariable>(QStringLiteral("varTotal"));
        varTotal->DataType = TppDataType::dtCurrency;
        varTotal->Visible = false;
        varRatio = detail->Add<TppVariable>(QStringLiteral("varRatio"));
        varRatio->DataType = TppDataType::dtDouble;
        varRatio->Visible = false;
    }

    TMvTable tblStock;
    TMvTable tblPrices;
    TMvTable tblMissing;
    TMvDataSource dsStock;
    TMvDataSource dsPrices;
    // Built from the address of dsStock, so it is declared after it.
    TppDBPipeline plStock{&dsStock, QStringLiteral("plStock")};
    TppReport rptStock;
    TppDBText* txtCounted;
    TppDBText* txtSold;
    TppDBText* txtValue;
    TppVariable* varTotal;
    TppVariable* varRatio;

    TppReport* GetReport() override { return &rptStock; }
    // The number in the middle is a tag: tables with 0 are opened when the module is created,
    // while tblPrices with 1 stays closed until asked for. The data source may be null, as for
    // tblMissing.
    std::vector<TFormTable> FormTables() override
    {
        return {{&tblStock, 0, &dsStock}, {&tblPrices, 1, &dsPrices}, {&tblMissing, 0, nullptr}};
    }
    using TdmQuorvelReportBase::GetTemplateFileName;

protected:
    void InitReport() override
    {
        TdmQuorvelReportBase::InitReport();
        SetupStandardItems(rptStock, nullptr, nullptr);
    }
    // The three load steps are empty because the report reads its rows straight from the table
    // opened through FormTables.
    void BeforeLoadData() override {}
    void LoadData() override {}
    void AfterLoadData() override {}
};

// Expects exactly one message box, the one for the missing table. The count includes earlier
// boxes, so pass a TBoxAnswerer that has recorded nothing yet.
std::unique_ptr<TStockReport> CreateStockReport(TMvDataBase* db, TBoxAnswerer& boxes)
{
    auto module = TdmRBReportBase::CreateModule<TStockReport>(TdmQuorvelReportBase::TServices{
        std::make_shared<TFixedProvider>(db), std::make_shared<TFakeDataset>(), Formats()});
    EXPECT_EQ(boxes.Shown.size(), 1u);
    return module;
}

} // namespace

TEST_F(ReportBaseData, AFamilyReportOpensItsTablesAndPreviewsWithLocaleFormats)
{
    TBoxAnswerer boxes;
    auto module = CreateStockReport(Db.get(), boxes);
    // The table that cannot open is reported and the others still open; a tagged one waits.
    EXPECT_TRUE(boxes.Last().Text.startsWith(QStringLiteral("Could not open Missing table: ")))
        << boxes.Last().Text.toStdString();
    EXPECT_TRUE(module->tblStock.Active());
    EXPECT_FALSE(module->tblPrices.Active());
    // A waiting table is already attached to the database, although it is not open.
    EXPECT_EQ(module->tblPrices.Database(), Db.get());
    EXPECT_EQ(module->RptParam_CompanyName(), QStringLiteral("Glenroy Pastoral Co"));
    EXPECT_TRUE(module->RptParam_RegoName().isEmpty());

    // Each row gives a data source, a field and the display and edit formats expected. Currency
    // fields get both, the float field gets a display format with up to two decimals and no edit
    // format, and text gets neither.
    const std::tuple<TMvDataSource*, const char*, QString, QString> formats[] = {
        // Set by the form: kept, but the edit format is added.
        {&module->dsStock, "Value", "#,##0.00", "0.00;-0.00"},
        {&module->dsStock, "Weight", "0.##;-0.##", ""},
        {&module->dsStock, "Name", "", ""},
        // A closed table's fields are formatted too.
        {&module->dsPrices, "Value", "$#,###,###,###,##0.00;-$#,###,###,###,##0.00", "0.00;-0.00"},
    };
    for (const auto& [source, field, display, edit] : formats) {
        EXPECT_EQ(source->FieldFormat(QLatin1String(field)).DisplayFormat, display) << field;
        EXPECT_EQ(source->FieldFormat(QLatin1String(field)).EditFormat, edit) << field;
    }

    // Shares ownership of the pages, so they can still be read after the preview form has closed.
    std::shared_ptr<TPageStore> store;
    TMvRBSystemOptions options;
    QString notConfigured;
    // Takes the place of the modal loop, so Preview returns without a user. What the test needs is
    // copied out before the form closes.
    TppReport::SetModalRunner([&](TMvRBPreviewForm& form) {
        store = form.Viewer()->Pages();
        options = form.SystemOptions();
        notConfigured = form.EmailMessage_NotConfigured();
        form.close();
    });
    module->SetSystemOptions(rbsoShowEmail | rbsoAllowExportXLS);
    module->SetReportName(QStringLiteral("Stock on Hand"));
    module->Preview();
    // The runner refers to local variables of this test, so it must not stay installed after they
    // are gone.
    TppReport::SetModalRunner({});
    // Without managed users and a mail service there is no e-mail, and the form says why.
    EXPECT_EQ(options, TMvRBSystemOptions(rbsoAllowExportXLS));
    EXPECT_TRUE(notConfigured.startsWith(
        QStringLiteral("No email method has been selected for Quorvel on this computer.\r\n")));

    // Dates and amounts without a format of their own take the locale's; the layout's stay.
    EXPECT_EQ(module->txtCounted->DisplayFormat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(module->txtSold->DisplayFormat, QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(module->txtValue->DisplayFormat, Formats()->FieldCurrencyDisplayFormat());
    EXPECT_EQ(module->varTotal->DisplayFormat, Formats()->FieldCurrencyDisplayFormat());
    EXPECT_TRUE(module->varRatio->DisplayFormat.isEmpty());

    ASSERT_TRUE(store);
    // The page reads title, company name, one line per stock record in the order they were added,
    // and the footer last.
    const QStringList lines = store->Page(0).TextLines();
    EXPECT_EQ(lines.value(0), QStringLiteral("Stock on Hand"));
    EXPECT_EQ(lines.value(1), QStringLiteral("Glenroy Pastoral Co"));
    // The dollar sign shows that the text item's own format is used here, not the "#,##0.00" set
    // on the data source.
    EXPECT_EQ(lines.value(2), QStringLiteral("Ewes 2010-07-01 $1,250.50"));
    // A zero amount shows as dots.
    EXPECT_EQ(lines.value(3), QStringLiteral("Rams 2011-03-31 ..."));
    EXPECT_TRUE(lines.last().contains(QStringLiteral("Produced by Quorvel Cropping v11.8.2.100 1")))
        << lines.last().toStdString();
}

TEST_F(ReportBaseData, OpeningOnTheMainDatabaseLeavesItOpen)
{
    // A second table on the main database, kept open to show that opening a form's tables does not
    // close the database under it.
    TDbTable open(Db.get());
    open.SetTableName(QStringLiteral("Stock"));
    open.Open();
    // The smallest possible owner: one untagged table without a data source.
    struct TOwner : IFormTables
    {
        TMvTable Prices;
        std::vector<TFormTable> FormTables() override { return {{&Prices, 0, nullptr}}; }
    } owner;
    owner.Prices.SetTableName(QStringLiteral("Prices"));
    OpenFormTables(&owner, Db.get());
    EXPECT_TRUE(open.Active());
    EXPECT_TRUE(owner.Prices.Active());
    // The busy state has been ended as often as it was begun.
    EXPECT_EQ(BusyCount(), 0);

    // Another database is moved onto the main one's dataset first.
    TMvDataBase other(std::make_shared<TDbSession>());
    // Closed first, so that the Active check below proves the second call opened it again.
    owner.Prices.Close();
    OpenFormTables(&owner, &other);
    EXPECT_TRUE(other.Active());
    EXPECT_EQ(other.AliasPath(), Db->AliasPath());
    EXPECT_EQ(owner.Prices.Database(), &other);
    EXPECT_TRUE(owner.Prices.Active());
    // Nothing to open without an owner.
    OpenFormTables(nullptr, nullptr);
}

TEST_F(ReportBaseData, TitleVersionTemplateNameAndZeroAmounts)
{
    TBoxAnswerer boxes;
    auto module = CreateStockReport(Db.get(), boxes);
    EXPECT_EQ(module->GetTitleWithVersion(QStringLiteral("Gross Margin")),
              QStringLiteral("Gross Margin v11.8.2.100"));
    module->SetReportName(QStringLiteral("Profit/Loss"));
    // A slash cannot be part of a file name, so "Profit/Loss" becomes "Profit-Loss.rtm".
    EXPECT_EQ(module->GetTemplateFileName(false),
              CombinePath(TMvWinPath::GetReportTemplatesDir(), QStringLiteral("Profit-Loss.rtm")));

    // Only the exact currency text for zero turns into dots. One decimal too few, a missing
    // currency sign, an amount of one dollar and empty text all stay as they are.
    TppLabel label;
    const std::pair<QString, QString> cases[] = {
        {"$0.00", "..."}, {"$0.0", "$0.0"}, {"0.00", "0.00"}, {"$1.00", "$1.00"}, {"", ""}};
    for (const auto& [text, expected] : cases) {
        // The function changes the text in place, so it works on a copy and the input stays
        // available for the failure message.
        QString shown = text;
        module->ppSetTextDotsForZeroCurrency(label, shown);
        EXPECT_EQ(shown, expected) << text.toStdString();
    }
}

TEST_F(ReportBaseData, AFailingLocaleLeavesFormatsAloneAndThePreviewGoesOn)
{
    // Fails in a single function; the rest of the helper works as usual.
    struct TBrokenFormats : TQvLocaleFormatHelpers
    {
        QString FieldCurrencyDisplayFormat() const override
        {
            throw EMvException(QStringLiteral("no currency format"));
        }
    };
    auto broken = std::make_shared<TBrokenFormats>();
    broken->SetFormatSettingsReport(ReportFormats());
    TBoxAnswerer boxes;
    // Created directly because CreateStockReport always passes working formats.
    auto module = TdmRBReportBase::CreateModule<TStockReport>(TdmQuorvelReportBase::TServices{
        std::make_shared<TFixedProvider>(Db.get()), std::make_shared<TFakeDataset>(), broken});
    int shown = 0;
    TppReport::SetModalRunner([&](TMvRBPreviewForm& form) {
        ++shown;
        form.close();
    });
    EXPECT_NO_THROW(module->Preview());
    TppReport::SetModalRunner({});
    // Shows that the preview form was really reached and that the exception was not simply
    // swallowed together with the preview.
    EXPECT_EQ(shown, 1);
    // The date format itself was available, yet it is not applied either: when the currency format
    // fails, both items keep their empty formats.
    EXPECT_TRUE(module->txtSold->DisplayFormat.isEmpty());
    EXPECT_TRUE(module->txtValue->DisplayFormat.isEmpty());
}

TEST(ReportBase, DrillDownParameters)
{
    QObject owner;
    // The parameters are QObjects with an owner, so they are deleted with it and need no delete
    // here. This form names a record and an income or expense type; the longer one below names a
    // transaction, account, sub-account and period.
    auto* byLine = new TDrillDownDataParams(&owner, 12, ctExpense);
    EXPECT_EQ(byLine->RecNum(), 12);
    EXPECT_EQ(byLine->IncomeExpense(), ctExpense);
    auto* byTransaction = new TDrillDownDataParams(&owner, 501, 7, 3, QDate(2010, 9, 1));
    EXPECT_EQ(byTransaction->TransNum(), 501);
    EXPECT_EQ(byTransaction->AccountID(), 7);
    EXPECT_EQ(byTransaction->SubAcctID(), 3);
    EXPECT_EQ(byTransaction->Period(), QDate(2010, 9, 1));
    EXPECT_EQ(byTransaction->parent(), &owner);
}

TEST_F(ReportBaseData, DrillDownsHideThePreviewAndCloseTheirWindow)
{
    TBoxAnswerer boxes;
    auto module = CreateStockReport(Db.get(), boxes);
    TcsFormPanel panel;
    panel.show();
    // The panel must be known before PreviewInPanel, which places the preview form in it.
    module->SetPreviewPanel(&panel);
    module->PreviewInPanel();
    QWidget* preview = module->GetReport()->PreviewForm();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(panel.Form(), preview);
    EXPECT_TRUE(preview->isVisible());
    // The preview is hidden and not closed, so the form still exists while the drill-down is
    // shown.
    module->StartTransactionDrillDown();
    EXPECT_TRUE(module->TransDrillDown());
    EXPECT_TRUE(preview->isHidden());

    // A drill-down page owns the report module behind it.
    TBoxAnswerer more;
    auto inner = CreateStockReport(Db.get(), more);
    // A QPointer becomes null when its object is deleted. It is taken here because inner is moved
    // away below and can no longer be asked.
    QPointer<TStockReport> watch = inner.get();
    auto* params = new TDrillDownDataParams(module.get(), 501, 7, 3, QDate(2010, 9, 1));
    module->DrillDownList().push_back(
        std::make_unique<TDrillDownReport>(nullptr, std::move(inner), params));
    EXPECT_EQ(module->DrillDownList().back()->DrillDownDataParams()->TransNum(), 501);
    // Removing the entry destroys the drill-down page, and with it the report module it took over.
    module->DrillDownList().clear();
    EXPECT_TRUE(watch.isNull());

    // Created with plain new because the window deletes itself on closing; no smart pointer may
    // own it as well.
    auto* window = new TfrmDrillDown;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmDrillDown> watchWindow = window;
    window->show();
    module->SetDrillDownForm(window);
    module->CloseDrillDownForm();
    // Qt deletes such a window later, from the event loop, so the test has to wait for it.
    EXPECT_TRUE(WaitFor([&] { return watchWindow.isNull(); }));
    // Closing again after the window is gone is allowed and does nothing.
    module->CloseDrillDownForm();
}
