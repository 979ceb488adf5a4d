#pragma once

// Where the user decides from which storage batches the quantity of one product an event applies
// is taken: every available batch of the product is listed, the user types what is taken from
// each (or ticks Empty to take all of it), and Save accepts the allocation into the owner's
// usage model, which writes it when the owner saves its record. A feed mix shows one tab per
// constituent besides its own.

#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class TInventoryUsage;
class TNewSignalClient;
class TUsageGridModel;

// One tab: a product and what the record requires of it.
struct TProductTabItem
{
    int32_t ProductID = 0;
    QString ProductName;
    double QtyRequiredInAppliedUnit = 0;
    int32_t AppliedUnitID = 0;
    int32_t InventoryUnitID = 0;
};

class TfrmCropInventoryUsage : public TfrmMvStayOnTop, public ICropInventoryUsageDialog
{
    Q_OBJECT
public:
    explicit TfrmCropInventoryUsage(QWidget* aOwner = nullptr);
    ~TfrmCropInventoryUsage() override;

    // aUsage is the owner's model (a TInventoryUsage), used and left with the owner.
    int ExecuteModal(int32_t aUsageType, int32_t aProductID, const QDateTime& aEventDate,
                     bool aReadOnly, int32_t aApplicationUnitID, double aQuantityRequired,
                     IInventoryUsage& aUsage, int32_t aHistoryID) override;
    double GetTotalQtyTakenAppliedUnit() override;
    double GetTotalCostPerUnit() override;
    double TotalProductCost();

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);
    const std::vector<TProductTabItem>& Tabs() const { return fTabs; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildControls();
    void BuildTabs();
    void tabProductsChange(int aIndex);
    void RefreshLabels();
    void grdProdStorageFieldChanged();
    void FitColumns();
    void PostPendingEdit();
    void btnSaveClick();
    void btnCancelClick();

    TInventoryUsage* fInventoryUsage = nullptr;
    int32_t fUsageType = 0;
    int32_t fMainProductID = 0;
    int32_t fHistoryID = 0;
    int32_t fMainProductApplicationUnitID = 0;
    double fQtyRequiredInAppliedUnit = 0;
    int fCurrTab = -1;
    bool fIsReadOnly = false;
    std::vector<TProductTabItem> fTabs;
    std::unique_ptr<TUsageGridModel> fModel;
    std::unique_ptr<TNewSignalClient> fSignals;

    QWidget* pnlTop;
    QLabel* lblTotalRequiredCaption;
    QLabel* lblTotalRequired;
    QLabel* lblStillRequiredCaption;
    QLabel* lblStillRequired;
    QTableView* grdProdStorage;
    QTabBar* tabProducts;
    QWidget* pnlBottom;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};

// The usage dialog for the crop forms, made on request.
class TCropInventoryUsageDialogFactory : public ICropInventoryUsageDialogFactory
{
public:
    // The dialog has no parent: the caller owns it, and it stays above the active window.
    std::unique_ptr<ICropInventoryUsageDialog> Create(QWidget* aOwner) override;
};
