#pragma once

// Finds a product in the national chemical register to link to a crop product, to start a new
// crop product from, or to unlink. The dialog only shows what the register client returns.

#include "core/app/Qv.Service.ApvmaI.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class QGroupBox;
class TApvmaGridDatasource;
class TApvmaProductConstituentGridDatasource;
class TmvcxGrid;
class TmvcxModelDataSource;
class TmvcxTableView;

// Accepts the product about to be linked, or refuses it with the message.
using TApvmaProductValidationFunction =
    std::function<bool(const TApvmaProduct& aProduct, QString& aMessage)>;

// A register product's constituents as the register gives them, read-only, the code column
// hidden: the view "viewConstituents" of the grid over the source.
TmvcxTableView* CreateApvmaConstituentView(TmvcxGrid& aGrid, TmvcxModelDataSource* aSource);

class TfrmApvmaSearch : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmApvmaSearch(QWidget* aOwner, std::shared_ptr<IApvmaApi> aApvmaApi, bool aCreatingNewProduct,
                    TApvmaProductValidationFunction aValidate, const QString& aQvProductName,
                    const TApvmaProduct* aLinkedApvmaProduct);
    ~TfrmApvmaSearch() override;

    // The product of the search result the user selected; none without a selection.
    TApvmaProduct* ApvmaProduct() const;
    // The dialog's own copy; the caller copies it before freeing the dialog.
    TApvmaProduct* LinkedApvmaProduct() const { return fLinkedApvmaProduct.get(); }
    void SetLinkedApvmaProduct(std::unique_ptr<TApvmaProduct> aProduct);

protected:
    void FormBaseShow() override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildLayout();
    void ShowPage(int aPage);
    void Search();
    void SetProducts(std::unique_ptr<TApvmaProductList> aProducts);
    void FocusedRecordChanged();
    void NavigatePages();
    void ShowProductDetails();
    void Link();
    void Unlink();
    void ShowLinkedProduct();
    void FetchConstituentsOf(TApvmaProduct& aProduct);

    std::shared_ptr<IApvmaApi> fApvma;
    TApvmaProductValidationFunction fValidationFunction;
    std::unique_ptr<TApvmaGridDatasource> fGridDataSource;
    std::unique_ptr<TApvmaProductConstituentGridDatasource> fConstituentGridDataSource;
    std::unique_ptr<TApvmaProductList> fProducts;
    std::unique_ptr<TApvmaProduct> fLinkedApvmaProduct;
    QString fLinkQvProductName;
    bool fIsCreatingNewQvProduct = false;
    int fApvmaSelectedProductIndex = -1;
    int fPage = 0;

    QWidget* pnlSearch = nullptr;
    QLabel* lblSearch = nullptr;
    QLineEdit* edtSearchText = nullptr;
    QToolButton* btnSearch = nullptr;
    QGroupBox* gbLinkedProduct = nullptr;
    QList<QLabel*> fLinkedCaptions;
    QLabel* lblLinkedName = nullptr;
    QLabel* lblLinkedType = nullptr;
    QLabel* lblLinkedManufacturer = nullptr;
    QLabel* lblLinkedProductCode = nullptr;
    TmvcxGrid* grdProducts = nullptr;
    TmvcxTableView* viewProducts = nullptr;
    TmvcxModelDataSource* fProductsSource = nullptr;
    QLabel* lblNoProducts = nullptr;
    QLabel* lblProductCount = nullptr;
    QLabel* lblDetailName = nullptr;
    QLabel* lblDetailType = nullptr;
    QLabel* lblDetailManufacturer = nullptr;
    QLabel* lblDetailPoisonSchedule = nullptr;
    TmvcxGrid* grdConstituents = nullptr;
    TmvcxTableView* viewConstituents = nullptr;
    TmvcxModelDataSource* fConstituentsSource = nullptr;
    QTabWidget* pcMain = nullptr;
    QPushButton* btnNavigatePages = nullptr;
    QPushButton* btnUnlink = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
