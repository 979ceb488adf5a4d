/*
 * Searches the product register by name, lists the hits in a sorted grid and lets the user link
 * one, look at its constituents or drop the present link. A search result goes through
 * SetProducts, which owns the list and feeds the grid source; FocusedRecordChanged then turns the
 * current row into an index into that list, and ApvmaProduct reads the product there. Link and
 * Unlink leave their outcome in fLinkedApvmaProduct and accept the dialog. The register is called
 * directly from the UI code, so a search or fetch finishes before the dialog goes on.
 */
#include "ui/dialogs/Qv.UI.ApvmaSearch.h"

#include "core/base/MvString.h"
#include "database/datasource/Qv.DataSource.ApvmaGrids.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxModelDataSource.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NoProductLinked = QStringLiteral("No APVMA product linked");

// The label has no parent yet; the layout it is added to hands it to a widget, which then owns it.
QLabel* NamedLabel(const QString& aName, const QString& aText = QString())
{
    auto* label = new QLabel(aText);
    label->setObjectName(aName);
    return label;
}

// aIndex is the field number in the data source that the column shows, and callers here number
// fields in the order the columns are created.
void AddColumn(TmvcxTableView& aView, const QString& aName, const QString& aCaption, int aIndex,
               TcxValueType aType)
{
    TmvcxGridColumn& column = aView.CreateColumn(aName);
    column.Caption = aCaption;
    aView.LinkColumn(column, aIndex, aType);
}

void StyleReadOnlyView(TmvcxTableView& aView)
{
    aView.SetDataOptions(TcxDataOptions());
    aView.setEditTriggers(QAbstractItemView::NoEditTriggers);
    aView.setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, so the products view's current row can stand for the user's choice.
    aView.setSelectionMode(QAbstractItemView::SingleSelection);
    aView.setShowGrid(false);
}

} // namespace

TmvcxTableView* CreateApvmaConstituentView(TmvcxGrid& aGrid, TmvcxModelDataSource* aSource)
{
    TmvcxTableView* view = aGrid.CreateView(QStringLiteral("viewConstituents"));
    AddColumn(*view, QStringLiteral("viewConstituentsColCode"), QStringLiteral("CCode"), 0,
              TcxValueType::vtString);
    AddColumn(*view, QStringLiteral("viewConstituentsColName"), QStringLiteral("Constituent"), 1,
              TcxValueType::vtString);
    AddColumn(*view, QStringLiteral("viewConstituentsColChemicalGroup"),
              QStringLiteral("Chem Group"), 2, TcxValueType::vtString);
    AddColumn(*view, QStringLiteral("viewConstituentsColActive"), QStringLiteral("Active"), 3,
              TcxValueType::vtBoolean);
    AddColumn(*view, QStringLiteral("viewConstituentsColAmount"), QStringLiteral("Amount"), 4,
              TcxValueType::vtFloat);
    AddColumn(*view, QStringLiteral("viewConstituentsColUnits"), QStringLiteral("Units"), 5,
              TcxValueType::vtString);
    view->SetDataSource(aSource);
    StyleReadOnlyView(*view);
    // The code column is created and linked like the others and then hidden, so field 0 stays
    // bound while the user sees the name first.
    view->setColumnHidden(0, true);
    return view;
}

// Builds the widgets, shows the present link, then searches at once for the given product name and
// selects the linked product among the hits. The two grid sources are made in the initialiser list
// because BuildLayout hands raw pointers to them to the model sources.
TfrmApvmaSearch::TfrmApvmaSearch(QWidget* aOwner, std::shared_ptr<IApvmaApi> aApvmaApi,
                                 bool aCreatingNewProduct,
                                 TApvmaProductValidationFunction aValidate,
                                 const QString& aQvProductName,
                                 const TApvmaProduct* aLinkedApvmaProduct)
    : TfrmMvStayOnTop(aOwner)
    , fApvma(std::move(aApvmaApi))
    , fValidationFunction(std::move(aValidate))
    , fGridDataSource(std::make_unique<TApvmaGridDatasource>())
    , fConstituentGridDataSource(std::make_unique<TApvmaProductConstituentGridDatasource>())
    , fIsCreatingNewQvProduct(aCreatingNewProduct)
{
    setObjectName(QStringLiteral("frmApvmaSearch"));
    BuildLayout();

    if (!aQvProductName.isEmpty())
        fLinkQvProductName = aQvProductName;
    QString linkedCode;
    if (aLinkedApvmaProduct) {
        // The dialog keeps its own copy, so the caller's product is not changed by linking or
        // unlinking here.
        SetLinkedApvmaProduct(aLinkedApvmaProduct->Copy());
        linkedCode = aLinkedApvmaProduct->ProductCode;
    } else {
        ShowLinkedProduct();
    }
    // Unlinking is offered just when the dialog was opened with a linked product.
    btnUnlink->setVisible(aLinkedApvmaProduct != nullptr);
    btnOk->setEnabled(false);
    // With an empty name there is no search: fProducts stays null and ApvmaProduct answers null
    // until the user searches.
    if (!fLinkQvProductName.isEmpty()) {
        SetProducts(fApvma->SearchProducts(fLinkQvProductName, linkedCode));
        if (aLinkedApvmaProduct) {
            int found = -1;
            for (size_t i = 0; i < fProducts->size(); ++i) {
                const TApvmaProduct* product = fProducts->at(i).get();
                if (product && SameAsciiText(product->ProductCode, linkedCode))
                    found = int(i);
            }
            // The grid is sorted, so the position in the list is not the row. If the linked
            // product is record 4 and sorts first, RecordIndexOfRow(0) gives 4 and row 0 becomes
            // current. Column 1 is used because column 0 is hidden.
            for (int row = 0; found >= 0 && row < viewProducts->ViewRecordCount(); ++row) {
                if (viewProducts->RecordIndexOfRow(row) == found)
                    viewProducts->setCurrentIndex(viewProducts->model()->index(row, 1));
            }
        }
    }
    // Called directly as well, because no signal comes when the search leaves no row current; this
    // sets the buttons and the index for that case.
    FocusedRecordChanged();
    gbLinkedProduct->setVisible(fLinkedApvmaProduct != nullptr);
    btnOk->setText(fIsCreatingNewQvProduct ? QStringLiteral("Create") : QStringLiteral("Link"));
    ShowPage(0);
    edtSearchText->setText(fLinkQvProductName.trimmed());
}

// The grid sources are members and are destroyed before the QWidget base deletes the child views,
// so a view still attached would be left with a source that is gone.
TfrmApvmaSearch::~TfrmApvmaSearch()
{
    // The views read the sources while they go: detach them first.
    viewConstituents->SetDataSource(nullptr);
    viewProducts->SetDataSource(nullptr);
    fLinkedApvmaProduct.reset();
}

void TfrmApvmaSearch::BuildLayout()
{
    setWindowTitle(QStringLiteral("APVMA Search"));
    resize(784, 461);
    setMinimumSize(780, 300);
    SetCentredOnOwner(true);

    pnlSearch = new QWidget;
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    pnlSearch->setAutoFillBackground(true);
    QPalette searchPalette = pnlSearch->palette();
    searchPalette.setColor(QPalette::Window, QColor(248, 248, 248));
    pnlSearch->setPalette(searchPalette);
    auto* searchRow = new QHBoxLayout(pnlSearch);
    lblSearch = NamedLabel(QStringLiteral("lblSearch"), QStringLiteral("Search"));
    edtSearchText = new QLineEdit;
    edtSearchText->setObjectName(QStringLiteral("edtSearchText"));
    // Lets eventFilter see Enter before the edit does.
    edtSearchText->installEventFilter(this);
    btnSearch = new QToolButton;
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoRaise(true);
    btnSearch->setText(QStringLiteral("Search"));
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(edtSearchText, 1);
    searchRow->addWidget(btnSearch);
    connect(btnSearch, &QToolButton::clicked, this, &TfrmApvmaSearch::Search);

    gbLinkedProduct = new QGroupBox(QStringLiteral("Linked APVMA Product"));
    gbLinkedProduct->setObjectName(QStringLiteral("gbLinkedProduct"));
    auto* linkedForm = new QFormLayout(gbLinkedProduct);
    lblLinkedName = NamedLabel(QStringLiteral("lblLinkedName"));
    lblLinkedType = NamedLabel(QStringLiteral("lblLinkedType"));
    lblLinkedManufacturer = NamedLabel(QStringLiteral("lblLinkedManufacturer"));
    lblLinkedProductCode = NamedLabel(QStringLiteral("lblLinkedProductCode"));
    // The captions are kept in fLinkedCaptions so that ShowLinkedProduct can hide them when
    // nothing is linked.
    const std::pair<const char*, QLabel*> linkedRows[] = {
        {"Name", lblLinkedName},
        {"Type", lblLinkedType},
        {"Manufacturer", lblLinkedManufacturer},
        {"Product Code", lblLinkedProductCode},
    };
    for (const auto& [caption, value] : linkedRows) {
        auto* captionLabel = new QLabel(QString::fromLatin1(caption));
        fLinkedCaptions << captionLabel;
        linkedForm->addRow(captionLabel, value);
    }

    grdProducts = new TmvcxGrid;
    grdProducts->setObjectName(QStringLiteral("grdProducts"));
    viewProducts = grdProducts->CreateView(QStringLiteral("viewProducts"));
    fProductsSource = new TmvcxModelDataSource(fGridDataSource.get(), this);
    AddColumn(*viewProducts, QStringLiteral("viewProductsColCode"), QStringLiteral("Product Code"),
              0, TcxValueType::vtString);
    AddColumn(*viewProducts, QStringLiteral("viewProductsColName"), QStringLiteral("Product"), 1,
              TcxValueType::vtString);
    AddColumn(*viewProducts, QStringLiteral("viewProductsColType"), QStringLiteral("Type"), 2,
              TcxValueType::vtString);
    AddColumn(*viewProducts, QStringLiteral("viewProductsColManufacturer"),
              QStringLiteral("Manufacturer"), 3, TcxValueType::vtString);
    viewProducts->SetDataSource(fProductsSource);
    StyleReadOnlyView(*viewProducts);
    viewProducts->setColumnHidden(0, true);
    viewProducts->horizontalHeader()->setFixedHeight(32);
    QFont headerFont = viewProducts->horizontalHeader()->font();
    headerFont.setBold(true);
    viewProducts->horizontalHeader()->setFont(headerFont);
    viewProducts->setSortingEnabled(true);
    // Enabling sorting sorts by whatever the header currently indicates; this fixes the start
    // order to the product name. From here on row numbers and list positions differ.
    viewProducts->sortByColumn(1, Qt::AscendingOrder);
    // The connection belongs to the selection model the view has now. Giving the view another
    // model later would replace that selection model, and the buttons would stop following the
    // row.
    connect(viewProducts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmApvmaSearch::FocusedRecordChanged);
    // A child of the viewport outside any layout, so it floats over the empty grid at a fixed
    // place; SetProducts shows or hides it.
    lblNoProducts = new QLabel(QStringLiteral("No products found"), viewProducts->viewport());
    lblNoProducts->setObjectName(QStringLiteral("lblNoProducts"));
    lblNoProducts->move(8, 8);
    lblProductCount = NamedLabel(QStringLiteral("lblProductCount"), QStringLiteral("0 Products"));

    auto* tsSearch = new QWidget;
    tsSearch->setObjectName(QStringLiteral("tsSearch"));
    auto* searchPage = new QVBoxLayout(tsSearch);
    searchPage->addWidget(pnlSearch);
    searchPage->addWidget(gbLinkedProduct);
    searchPage->addWidget(grdProducts, 1);
    searchPage->addWidget(lblProductCount);

    auto* tsProductDetails = new QWidget;
    tsProductDetails->setObjectName(QStringLiteral("tsProductDetails"));
    auto* detailsPage = new QVBoxLayout(tsProductDetails);
    auto* detailsForm = new QFormLayout;
    lblDetailName = NamedLabel(QStringLiteral("lblDetailName"));
    lblDetailType = NamedLabel(QStringLiteral("lblDetailType"));
    lblDetailManufacturer = NamedLabel(QStringLiteral("lblDetailManufacturer"));
    lblDetailPoisonSchedule = NamedLabel(QStringLiteral("lblDetailPoisonSchedule"));
    detailsForm->addRow(QStringLiteral("Name"), lblDetailName);
    detailsForm->addRow(QStringLiteral("Type"), lblDetailType);
    detailsForm->addRow(QStringLiteral("Manufacturer"), lblDetailManufacturer);
    detailsForm->addRow(QStringLiteral("Poison Schedule"), lblDetailPoisonSchedule);
    detailsPage->addLayout(detailsForm);
    auto* pcDetails = new QTabWidget;
    pcDetails->setObjectName(QStringLiteral("pcDetails"));
    grdConstituents = new TmvcxGrid;
    grdConstituents->setObjectName(QStringLiteral("grdConstituents"));
    fConstituentsSource = new TmvcxModelDataSource(fConstituentGridDataSource.get(), this);
    viewConstituents = CreateApvmaConstituentView(*grdConstituents, fConstituentsSource);
    pcDetails->addTab(grdConstituents, QStringLiteral("Constituents"));
    detailsPage->addWidget(pcDetails, 1);

    pcMain = new QTabWidget;
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->addTab(tsSearch, QStringLiteral("Product"));
    pcMain->addTab(tsProductDetails, QStringLiteral("Product details"));

    auto* pnlBottom = new QWidget;
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    const auto button = [](const QString& aName, const QString& aText) {
        auto* b = new QPushButton(aText);
        b->setObjectName(aName);
        // In a dialog, push buttons are auto-default, and Enter could then press one of them, such
        // as Link, while the user is only typing a search.
        b->setAutoDefault(false);
        return b;
    };
    btnNavigatePages = button(QStringLiteral("btnNavigatePages"), QString());
    btnUnlink = button(QStringLiteral("btnUnlink"), QStringLiteral("Unlink..."));
    btnOk = button(QStringLiteral("btnOk"), QStringLiteral("Link"));
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    buttons->addWidget(btnNavigatePages);
    buttons->addStretch(1);
    buttons->addWidget(btnUnlink);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    connect(btnNavigatePages, &QPushButton::clicked, this, &TfrmApvmaSearch::NavigatePages);
    connect(btnUnlink, &QPushButton::clicked, this, &TfrmApvmaSearch::Unlink);
    connect(btnOk, &QPushButton::clicked, this, &TfrmApvmaSearch::Link);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmApvmaSearch::reject);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pcMain, 1);
    main->addWidget(pnlBottom);
}

// The pointer belongs to fProducts and lasts until the next search replaces the list. The range
// check also covers the -1 that stands for no current row.
TApvmaProduct* TfrmApvmaSearch::ApvmaProduct() const
{
    if (!fProducts || fApvmaSelectedProductIndex < 0 ||
        fApvmaSelectedProductIndex >= int(fProducts->size()))
        return nullptr;
    return fProducts->at(size_t(fApvmaSelectedProductIndex)).get();
}

// Takes ownership and frees the former link; null means nothing is linked. The labels are
// refreshed in the same step, so they match the stored product.
void TfrmApvmaSearch::SetLinkedApvmaProduct(std::unique_ptr<TApvmaProduct> aProduct)
{
    fLinkedApvmaProduct = std::move(aProduct);
    ShowLinkedProduct();
}

void TfrmApvmaSearch::ShowLinkedProduct()
{
    const TApvmaProduct* linked = fLinkedApvmaProduct.get();
    // Without a link the captions vanish and the values are emptied, leaving just the name label
    // with its "No APVMA product linked" text.
    for (QLabel* caption : fLinkedCaptions)
        caption->setVisible(linked != nullptr);
    lblLinkedProductCode->setText(linked ? linked->ProductCode : QString());
    lblLinkedName->setText(linked ? linked->Name : NoProductLinked);
    lblLinkedType->setText(linked ? linked->ProductType : QString());
    lblLinkedManufacturer->setText(linked ? linked->Manufacturer : QString());
}

void TfrmApvmaSearch::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    if (edtSearchText->isEnabled())
        edtSearchText->setFocus();
    lblSearch->setFont(font());
    QPalette grey = lblSearch->palette();
    grey.setColor(QPalette::WindowText, QColor(Qt::darkGray));
    lblSearch->setPalette(grey);
}

bool TfrmApvmaSearch::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == edtSearchText && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            // The key stops here, so the dialog does not also treat Enter as a press of a default
            // button. Qt reports the keypad's key as Key_Enter and the main one as Key_Return,
            // hence the two tests.
            return true;
        }
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

// Keeps one tab visible at a time, 0 for the search and 1 for the details, so the user changes
// page through btnNavigatePages and not the tab bar. fPage tells NavigatePages which way to go.
void TfrmApvmaSearch::ShowPage(int aPage)
{
    fPage = aPage;
    btnNavigatePages->setText(aPage == 0 ? QStringLiteral("View Product Details")
                                         : QStringLiteral("Back to Search"));
    pcMain->setTabVisible(0, aPage == 0);
    pcMain->setTabVisible(1, aPage == 1);
    pcMain->setCurrentIndex(aPage);
}

void TfrmApvmaSearch::Search()
{
    // A search typed by the user passes no linked code, unlike the first one made by the
    // constructor.
    SetProducts(fApvma->SearchProducts(edtSearchText->text().trimmed(), QString()));
    // The stored index still refers to the former list, so it has to be worked out again after
    // each SetProducts.
    FocusedRecordChanged();
}

void TfrmApvmaSearch::SetProducts(std::unique_ptr<TApvmaProductList> aProducts)
{
    // Being handed the list it already owns would end in two owners of one object; the second
    // pointer lets go without deleting.
    if (aProducts && aProducts.get() == fProducts.get()) {
        (void)aProducts.release();
        return;
    }
    // A null result is treated as no hits, so fProducts is not null after this and the count below
    // can be read.
    if (!aProducts)
        aProducts = std::make_unique<TApvmaProductList>();
    // The source gets the new list before the move below frees the old one, so it is not left
    // pointing at a deleted list. The move changes the owner but not the address, and DataChanged
    // comes last, when everything is in place.
    fGridDataSource->SetData(aProducts.get());
    fProducts = std::move(aProducts);
    fProductsSource->DataChanged();
    const int count = int(fProducts->size());
    // Gives "0 Products", "1 Product", "2 Products".
    lblProductCount->setText(count == 1 ? QStringLiteral("%1 Product").arg(count)
                                        : QStringLiteral("%1 Products").arg(count));
    lblNoProducts->setVisible(count == 0);
}

// Brings the Link and details buttons and the selected index into line with the grid's current
// row. It runs on each change of row and after each search.
void TfrmApvmaSearch::FocusedRecordChanged()
{
    const QModelIndex current = viewProducts->currentIndex();
    const bool focused = current.isValid();
    btnOk->setEnabled(focused);
    btnNavigatePages->setEnabled(focused);
    // The row is turned into a list position here because the user may sort the grid: row 0 can be
    // record 7, and ApvmaProduct needs the 7.
    fApvmaSelectedProductIndex = focused ? viewProducts->RecordIndexOfRow(current.row()) : -1;
}

void TfrmApvmaSearch::NavigatePages()
{
    if (fPage == 0)
        ShowProductDetails();
    else
        ShowPage(0);
}

void TfrmApvmaSearch::ShowProductDetails()
{
    TApvmaProduct* product = ApvmaProduct();
    if (!product)
        return;
    ShowPage(1);
    const TBusyScope busy;
    lblDetailName->setText(product->Name);
    lblDetailType->setText(product->ProductType);
    lblDetailManufacturer->setText(product->Manufacturer);
    lblDetailPoisonSchedule->setText(product->PoisonSchedule);
    // The constituents are fetched anew at each visit to this page. The fetch has to precede
    // SetData, which is given the list the product holds at that moment.
    FetchConstituentsOf(*product);
    fConstituentGridDataSource->SetData(product->ProductConstituents());
    fConstituentsSource->DataChanged();
}

void TfrmApvmaSearch::FetchConstituentsOf(TApvmaProduct& aProduct)
{
    aProduct.SetProductConstituents(fApvma->FetchConstituents(aProduct.ProductCode));
}

// Makes the selected product the linked one, then lets the caller's validation decide whether the
// dialog may close.
void TfrmApvmaSearch::Link()
{
    TApvmaProduct* product = ApvmaProduct();
    if (!product)
        return;
    const TApvmaProductConstituentList* constituents = product->ProductConstituents();
    // Constituents loaded by the details page are reused when the first of them carries this
    // product's code. A missing or empty list, or a first entry that is null or has another code,
    // causes a fetch, so a product without constituents is asked for again.
    if (!constituents || constituents->empty() || !constituents->front() ||
        !SameAsciiText(constituents->front()->ProductCode, product->ProductCode))
        FetchConstituentsOf(*product);
    // Copied after the fetch, so the copy is made from a product whose constituents are loaded.
    // The copy is also independent of fProducts, which the next search replaces.
    SetLinkedApvmaProduct(product->Copy());
    if (!fValidationFunction) {
        accept();
        return;
    }
    QString message;
    // The validation sees the dialog's copy and fills the message when it refuses; the dialog then
    // shows that message and stays open. Without a validation function the link is accepted at
    // once.
    if (fValidationFunction(*fLinkedApvmaProduct, message)) {
        accept();
        return;
    }
    ProductLinkMsg(mtInformation, QStringLiteral("Error linking APVMA product"), message, 0, {},
                   false, QStringLiteral("&Close"), QString());
}

void TfrmApvmaSearch::Unlink()
{
    if (!fLinkedApvmaProduct)
        return;
    const int answer = ProductYesNoMsg(
        mtConfirmation, QStringLiteral("Unlink APVMA Product"),
        QStringLiteral("Unlink \"%1\" from the Quorvel product?").arg(fLinkedApvmaProduct->Name),
        QStringLiteral("Unlink"), QStringLiteral("Cancel"), mrYes);
    if (answer != mrYes)
        return;
    // An accepted dialog with a null LinkedApvmaProduct is how the caller learns of an unlink;
    // after Link the pointer is set. The question above reads the product's name, so the product
    // is released only after the answer.
    SetLinkedApvmaProduct(nullptr);
    accept();
}
