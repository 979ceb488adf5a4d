#include "crops/forms/setup/CropProductSetupH.h"

#include "access/UacTypes.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "crops/setup/CropSetupRulesP.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/dialogs/Qv.UI.ApvmaSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString HistoryAttached =
    QStringLiteral("There are History records attached.\rThis record cannot be deleted.");

bool GrantedFrom(TQuorvelModules aModule)
{
    return aModule == TQuorvelModules::qmFinancial || aModule == TQuorvelModules::qmLivestock ||
           aModule == TQuorvelModules::qmCropping;
}

QLabel* ValueLabel(const QString& aName)
{
    auto* label = new QLabel;
    label->setObjectName(aName);
    return label;
}

} // namespace

TfrmCropProductSetup::TfrmCropProductSetup(QWidget* aOwner,
                                           const TCropProductSetupServices& aServices)
    : TfrmCropSetupBase(aOwner, aServices.Permission, aServices.SetupDatabase)
    , fServices(aServices)
    , fLink(aServices.ApvmaService, aServices.ApvmaApi, aServices.ApvmaUnits)
{
    setObjectName(QStringLiteral("frmCropProductSetup"));
    setWindowTitle(QStringLiteral("Product Setup"));
    BeginNoAutoEdit();
    tblProducts.SetDatabase(&SetupDatabase());
    tblProducts.SetTableName(QStringLiteral("Product"));
    tblProducts.SetIndexFieldNames(QStringLiteral("ProductName"));
    tblProducts.Open();
    dsProducts.SetDataSet(&tblProducts);
    BuildDetails();
    FillTypeFilter();
    ApplyProductFilter();
    EndNoAutoEdit();
    SetAutoEditDS(&dsProducts);
    connect(&dsProducts, &TMvDataSource::DataChanged, this, &TfrmCropProductSetup::ShowRecord);
    ShowRecord();

    const auto refused = [this](int32_t aItem) {
        return !fServices.Permission || fServices.Permission->UserHasPermission(
                                            aItem, atAllowed, NoDataValue) != TUACResult::urOk;
    };
    const TQuorvelModules module = fServices.ActiveModule ? fServices.ActiveModule->ActiveModule()
                                                          : TQuorvelModules::qmNoModule;
    TfrmCropProductSetup::SetReadOnly(!GrantedFrom(module) || (refused(LivestockSetupAccessItem) &&
                                                               refused(CroppingSetupAccessItem)));
}

TfrmCropProductSetup::~TfrmCropProductSetup()
{
    dbgrdProducts->SetDataSource(nullptr);
    fTransaction.reset();
}

void TfrmCropProductSetup::BuildDetails()
{
    auto* left = new QVBoxLayout(pnlSetupLeft);
    auto* search = new QFormLayout;
    edtProdSearch = new QLineEdit;
    edtProdSearch->setObjectName(QStringLiteral("edtProdSearch"));
    CmbTypeFilter = new QComboBox;
    CmbTypeFilter->setObjectName(QStringLiteral("CmbTypeFilter"));
    CmbTypeFilter->setMaxVisibleItems(16);
    search->addRow(QStringLiteral("Search"), edtProdSearch);
    search->addRow(QStringLiteral("Inventory Type"), CmbTypeFilter);
    left->addLayout(search);
    stxtProductTreeHeading = new QLabel(QStringLiteral("Products"));
    stxtProductTreeHeading->setObjectName(QStringLiteral("stxtProductTreeHeading"));
    StyleListHeading(stxtProductTreeHeading);
    left->addWidget(stxtProductTreeHeading);
    dbgrdProducts = new TMvDBGrid;
    dbgrdProducts->setObjectName(QStringLiteral("dbgrdProducts"));
    dbgrdProducts->SetSelected({QStringLiteral("ProductName\t44\tProduct\tT")});
    dbgrdProducts->SetDataSource(&dsProducts);
    left->addWidget(dbgrdProducts, 1);
    chkInactive = new QCheckBox(QStringLiteral("Inactive"));
    chkInactive->setObjectName(QStringLiteral("chkInactive"));
    chkActive = new QCheckBox(QStringLiteral("Active"));
    chkActive->setObjectName(QStringLiteral("chkActive"));
    chkActive->setChecked(true);
    left->addWidget(chkInactive);
    left->addWidget(chkActive);
    connect(chkInactive, &QCheckBox::toggled, this, &TfrmCropProductSetup::ApplyProductFilter);
    connect(chkActive, &QCheckBox::toggled, this, &TfrmCropProductSetup::ApplyProductFilter);
    connect(CmbTypeFilter, &QComboBox::currentIndexChanged, this, [this] {
        edtProdSearch->clear();
        ApplyProductFilter();
    });

    pcProducts = new QTabWidget;
    pcProducts->setObjectName(QStringLiteral("pcProducts"));
    tabDetails = new QWidget;
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    auto* details = new QFormLayout(tabDetails);
    btnApvma = new QLabel(QStringLiteral("<a href=\"#\">Link to APVMA Product</a>"));
    btnApvma->setObjectName(QStringLiteral("btnApvma"));
    connect(btnApvma, &QLabel::linkActivated, this, &TfrmCropProductSetup::ApvmaLinkClicked);
    details->addRow(btnApvma);
    dbedtProductName = new QLineEdit;
    dbedtProductName->setObjectName(QStringLiteral("dbedtProductName"));
    dbedtProductName->setMaxLength(ProductNameLength);
    connect(dbedtProductName, &QLineEdit::textEdited, this, [this] {
        if (!dsProducts.Editing())
            dsProducts.Edit();
    });
    cmbProdType = new QComboBox;
    cmbProdType->setObjectName(QStringLiteral("cmbProdType"));
    details->addRow(QStringLiteral("Product Name"), dbedtProductName);
    details->addRow(QStringLiteral("Product Type"), cmbProdType);
    tabApvma = new QWidget;
    tabApvma->setObjectName(QStringLiteral("tabApvma"));
    auto* apvma = new QFormLayout(tabApvma);
    lblLinkedApvmaName = ValueLabel(QStringLiteral("lblLinkedApvmaName"));
    lblLinkedApvmaProductType = ValueLabel(QStringLiteral("lblLinkedApvmaProductType"));
    lblLinkedApvmaManufacturer = ValueLabel(QStringLiteral("lblLinkedApvmaManufacturer"));
    lblLinkedApvmaPoisonSchedule = ValueLabel(QStringLiteral("lblLinkedApvmaPoisonSchedule"));
    apvma->addRow(QStringLiteral("Product"), lblLinkedApvmaName);
    apvma->addRow(QStringLiteral("Product Type"), lblLinkedApvmaProductType);
    apvma->addRow(QStringLiteral("Manufacturer"), lblLinkedApvmaManufacturer);
    apvma->addRow(QStringLiteral("Poison Schedule"), lblLinkedApvmaPoisonSchedule);
    tsNotes = new QWidget;
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    pcProducts->addTab(tabDetails, QStringLiteral("Product Details"));
    pcProducts->addTab(tabApvma, QStringLiteral("APVMA"));
    pcProducts->addTab(tsNotes, QStringLiteral("Notes"));
    connect(pcProducts, &QTabWidget::currentChanged, this, [this] {
        if (pcProducts->currentWidget() == tabApvma)
            ShowApvmaDetails();
    });
    auto* body = new QVBoxLayout(pnlDetails);
    body->addWidget(pcProducts);
}

void TfrmCropProductSetup::FillTypeFilter()
{
    CmbTypeFilter->clear();
    cmbProdType->clear();
    CmbTypeFilter->addItem(QStringLiteral("Show All"));
    cmbProdType->addItem(QString());
    QSqlQuery types = SetupDatabase().Execute(QStringLiteral(
        "SELECT \"ProductTypeID\", \"ProductType\" FROM \"ProdType\" ORDER BY \"ProductType\""));
    while (types.next()) {
        CmbTypeFilter->addItem(types.value(1).toString(), types.value(0));
        cmbProdType->addItem(types.value(1).toString(), types.value(0));
    }
    CmbTypeFilter->setCurrentIndex(0);
}

void TfrmCropProductSetup::ApplyProductFilter()
{
    QStringList clauses;
    const QVariant type = CmbTypeFilter->currentData();
    if (type.isValid())
        clauses << QStringLiteral("ProductTypeID=%1").arg(type.toInt());
    if (chkActive->isChecked() != chkInactive->isChecked())
        clauses << (chkActive->isChecked() ? QStringLiteral("Active=TRUE")
                                           : QStringLiteral("Active=FALSE"));
    else if (!chkActive->isChecked())
        clauses << QStringLiteral("ProductID<0");
    for (QString& clause : clauses)
        clause = QStringLiteral("(%1)").arg(clause);
    const QString filter = clauses.join(QStringLiteral(" AND "));
    tblProducts.SetFiltered(false);
    tblProducts.SetFilter(filter);
    tblProducts.SetFiltered(!filter.isEmpty());
    dsProducts.Refresh();
    dsProducts.First();
}

TApvmaLinkProduct TfrmCropProductSetup::LinkProduct()
{
    TApvmaLinkProduct product;
    if (!dsProducts.Active() || (tblProducts.IsEmpty() && !dsProducts.Editing()))
        return product;
    product.ProductID = dsProducts.Field(QStringLiteral("ProductID")).Value().toInt();
    product.Inserting = dsProducts.State() == TDbDataSetState::dsInsert;
    product.ApvmaProductCode =
        dsProducts.Field(QStringLiteral("ApvmaProductCode")).Value().toString();
    product.ProductName = dsProducts.Field(QStringLiteral("ProductName")).Value().toString();
    return product;
}

void TfrmCropProductSetup::ShowRecord()
{
    const TApvmaLinkProduct product = LinkProduct();
    dbedtProductName->setText(product.ProductName);
    const QVariant type =
        product.ProductID ? dsProducts.Field(QStringLiteral("ProductTypeID")).Value() : QVariant();
    cmbProdType->setCurrentIndex(type.isNull() ? 0 : std::max(0, cmbProdType->findData(type)));
    UpdateApvmaLinkLabel();
}

void TfrmCropProductSetup::UpdateApvmaLinkLabel()
{
    const TApvmaLinkProduct product = LinkProduct();
    const QString caption = fLink.LinkCaption(product, SetupState() == sdsNew);
    btnApvma->setVisible(!caption.isEmpty());
    btnApvma->setText(caption);
    const bool linked = TCropProductApvmaLink::HasApvmaLink(product);
    const bool showing = pcProducts->currentWidget() == tabApvma;
    pcProducts->setTabVisible(pcProducts->indexOf(tabApvma), linked);
    if (showing && !linked)
        pcProducts->setCurrentWidget(tabDetails);
}

void TfrmCropProductSetup::ShowApvmaDetails()
{
    if (!pcProducts->isTabVisible(pcProducts->indexOf(tabApvma))) {
        pcProducts->setCurrentWidget(tabDetails);
        return;
    }
    const TApvmaProduct* linked = fLink.GetLinkedApvmaProduct(LinkProduct());
    lblLinkedApvmaName->setText(linked ? linked->Name : QString());
    lblLinkedApvmaProductType->setText(linked ? linked->ProductType : QString());
    lblLinkedApvmaManufacturer->setText(linked ? linked->Manufacturer : QString());
    lblLinkedApvmaPoisonSchedule->setText(linked ? linked->PoisonSchedule : QString());
}

void TfrmCropProductSetup::ApvmaLinkClicked()
{
    if (TCropProductApvmaLink::HasApvmaLink(LinkProduct()) || SetupState() != sdsNew)
        LinkExistingProductToApvma();
    else
        CreateNewProductFromApvma();
}

int TfrmCropProductSetup::RunSearch(QDialog& aDialog)
{
    return fSearchRunner ? fSearchRunner(aDialog) : aDialog.exec();
}

void TfrmCropProductSetup::CreateNewProductFromApvma()
{
    if (!fLink.HasClient())
        return;
    const auto validate = [this](const TApvmaProduct& aProduct, QString& aMessage) {
        return fLink.ValidateApvmaProduct(aProduct, dbedtProductName->text(), aMessage);
    };
    TfrmApvmaSearch search(this, fLink.Api(), true, validate, dbedtProductName->text().trimmed(),
                           nullptr);
    if (RunSearch(search) != QDialog::Accepted || !search.ApvmaProduct())
        return;
    if (SetupState() == sdsBrowse)
        actNewExecute();
    fLink.SetNewLinkedApvmaProduct(search.ApvmaProduct()->Copy());
    WriteFields(fLink.FillFromApvmaProduct(*fLink.NewLinkedApvmaProduct()));
    UpdateApvmaLinkLabel();
}

void TfrmCropProductSetup::LinkExistingProductToApvma()
{
    if (!fLink.HasClient())
        return;
    const auto validate = [this](const TApvmaProduct& aProduct, QString& aMessage) {
        return fLink.ValidateApvmaProduct(aProduct, dbedtProductName->text(), aMessage);
    };
    TfrmApvmaSearch search(this, fLink.Api(), false, validate, dbedtProductName->text(),
                           fLink.GetLinkedApvmaProduct(LinkProduct()));
    if (RunSearch(search) != QDialog::Accepted)
        return;
    const TApvmaProduct* linked = search.LinkedApvmaProduct();
    fLink.SetNewLinkedApvmaProduct(linked ? linked->Copy() : nullptr);
    if (SetupState() == sdsBrowse)
        EditRecord();
    WriteFields(TCropProductApvmaLink::LinkFields(linked));
    UpdateApvmaLinkLabel();
}

void TfrmCropProductSetup::WriteFields(const TApvmaProductFill& aFill)
{
    if (!dsProducts.Editing())
        dsProducts.Edit();
    dsProducts.SetFieldValue(QStringLiteral("ApvmaProductCode"),
                             aFill.ApvmaProductCode.isEmpty() ? QVariant()
                                                              : QVariant(aFill.ApvmaProductCode));
    if (!aFill.ApvmaProductCode.isEmpty()) {
        dsProducts.SetFieldValue(QStringLiteral("ProductName"), aFill.ProductName);
        dbedtProductName->setText(aFill.ProductName);
    }
    if (aFill.ProductTypeID) {
        dsProducts.SetFieldValue(QStringLiteral("ProductTypeID"), *aFill.ProductTypeID);
        cmbProdType->setCurrentIndex(std::max(0, cmbProdType->findData(*aFill.ProductTypeID)));
    }
    if (aFill.PurchaseUnitID) {
        dsProducts.SetFieldValue(QStringLiteral("PurchaseUnitID"), *aFill.PurchaseUnitID);
        dsProducts.SetFieldValue(QStringLiteral("DefRateUnitID"),
                                 aFill.DefRateUnitID.value_or(*aFill.PurchaseUnitID));
    }
}

void TfrmCropProductSetup::StartTransaction()
{
    if (!fTransaction)
        fTransaction = std::make_unique<TDbTransaction>(SetupDatabase());
}

void TfrmCropProductSetup::EndTransaction()
{
    fTransaction.reset();
}

void TfrmCropProductSetup::NewRecord()
{
    if (dsProducts.State() == TDbDataSetState::dsInsert)
        dsProducts.Cancel();
    StartTransaction();
    BeginNoAutoEdit();
    dsProducts.Append();
    dsProducts.SetFieldValue(QStringLiteral("ProductName"), QStringLiteral(" "));
    dsProducts.Post();
    dsProducts.Edit();
    dsProducts.SetFieldValue(QStringLiteral("ProductName"), QString());
    EndNoAutoEdit();
    ShowRecord();
    CreateNewProductFromApvma();
    dbedtProductName->setFocus();
}

void TfrmCropProductSetup::EditRecord()
{
    StartTransaction();
    if (!dsProducts.Editing())
        dsProducts.Edit();
}

bool TfrmCropProductSetup::ValidateRecord()
{
    QStringList messages;
    if (cmbProdType->currentText().trimmed().isEmpty())
        messages << QStringLiteral("Please enter a Product Type");
    const QString name = dbedtProductName->text();
    if (name.trimmed().isEmpty())
        messages << QStringLiteral("Please enter a Product Name");
    else if (ProductNameExists(SetupDatabase(), name, LinkProduct().ProductID))
        messages << QStringLiteral("Please enter a unique Product Name");
    if (messages.isEmpty())
        return true;
    ShowMsg(messages.join(u'\r'));
    return false;
}

bool TfrmCropProductSetup::SaveRecord()
{
    try {
        SaveProductInTransaction(SetupDatabase(), [this] {
            if (dsProducts.Editing()) {
                dsProducts.SetFieldValue(QStringLiteral("ProductName"), dbedtProductName->text());
                dsProducts.SetFieldValue(QStringLiteral("ProductTypeID"),
                                         cmbProdType->currentData());
                dsProducts.Post();
            }
            const TApvmaLinkProduct saved = LinkProduct();
            fLink.SaveApvmaLink(saved);
            return saved.ProductID;
        });
        if (fTransaction)
            fTransaction->Commit();
        EndTransaction();
    } catch (const std::exception& e) {
        EndTransaction();
        if (dsProducts.Editing())
            dsProducts.Cancel();
        dsProducts.Refresh();
        ErrorMsg(QString::fromUtf8(e.what()));
        return false;
    }
    UpdateApvmaLinkLabel();
    return true;
}

void TfrmCropProductSetup::CancelRecord()
{
    if (dsProducts.Editing())
        dsProducts.Cancel();
    EndTransaction();
    fLink.DropNew();
    dsProducts.Refresh();
    ShowRecord();
}

bool TfrmCropProductSetup::DeleteRecord()
{
    const TApvmaLinkProduct product = LinkProduct();
    if (!product.ProductID)
        return false;
    switch (DeleteProduct(SetupDatabase(), product.ProductID)) {
    case TProductDeleteResult::Deleted:
        dsProducts.Refresh();
        return true;
    case TProductDeleteResult::NotFound:
        RefreshData();
        return false;
    case TProductDeleteResult::HasHistory:
    case TProductDeleteResult::Referenced:
        ShowMsg(HistoryAttached);
        return false;
    }
    return false;
}

void TfrmCropProductSetup::RefreshData()
{
    dsProducts.Refresh();
    ShowRecord();
}

void TfrmCropProductSetup::PrintList()
{
    // The list of the products with their rate and purchase units. Products have no rate of
    // their own besides the default rate, so the list shows that one.
    ShowListReport(
        QStringLiteral("Products Report"),
        {QStringLiteral("SELECT \"Product\".\"ProductName\", \"Product\".\"DefaultRate\", "
                        "\"MeasUnit\".\"Abbrev\" AS \"DefRateUnit\","),
         QStringLiteral("\"MeasUnit1\".\"Abbrev\" AS \"DefRateperUnit\", "
                        "\"MeasUnit2\".\"Abbrev\" AS \"PurchaseUnit\" FROM "),
         QStringLiteral(" \"Product\" INNER JOIN \"MeasUnit\" ON "
                        "(\"Product\".\"DefRateUnitID\"=\"MeasUnit\".\"Measurement Units ID\")"),
         QStringLiteral(
             "INNER JOIN \"MeasUnit\" \"MeasUnit1\" ON "
             "(\"Product\".\"DefRatePerUnitID\"=\"MeasUnit1\".\"Measurement Units ID\") "),
         QStringLiteral("INNER JOIN \"MeasUnit\" \"MeasUnit2\" ON "
                        "(\"Product\".\"PurchaseUnitID\"=\"MeasUnit2\".\"Measurement Units ID\") "),
         QStringLiteral("ORDER BY \"Product\".\"ProductName\" ")});
}

void TfrmCropProductSetup::actPrintExecute()
{
    TfrmCropSetupBase::actPrintExecute();
    ShowMsg(QStringLiteral("Printing is currently under construction."));
}
