#pragma once

// A purchase of an input product: its batch, dates, quantity, prices and supplier, and how the
// quantity is allocated to input storages. Saving writes the purchase and its allocations and
// adds the quantities to the storages' batches, in one transaction; when the purchase changes
// the cost basis of a batch with later usages, the dialog says from which date the usage costs
// of which batch must be recomputed.

#include "crops/model/CropTypesX.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCropInventory;
class TDbDatabase;
class TMvCurrencyEdit;
class TMvDateTimePicker;
class TmvIntegerSet;

class TFrmCropPurchase : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works through the open inventory form (frmCropInventory), which must be set.
    explicit TFrmCropPurchase(QWidget* aOwner = nullptr);
    ~TFrmCropPurchase() override;

    // The storages the user may allocate to; set before showing, not owned.
    void SetAccessibleStorages(const TmvIntegerSet* aStorages) { fStorages = aStorages; }

    int ShowModalForAdd();
    // Without the purchase: the deleted-record message and OK, without showing the dialog.
    int ShowModalForEdit(int32_t aPurchaseID);

    bool BatchCostsNeedUpdating() const { return fBatchCostsNeedUpdating; }
    const TBatchUpdateInfo& BatchUpdateInfo() const { return fBatchUpdateInfo; }
    int32_t PurchaseID() const { return fPurchaseID; }

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;

private:
    // The allocation buttons' images at the monitor's scale.
    void SetGlyphs();
    void BuildControls();
    void FillLookups();
    void FillSuppliers();
    void FillProducts();
    // Opens the card file below the supplier box for the cropping module.
    void btnSupplierClick();
    void btnProductClick();
    void AddAllocationRow(int32_t aStorageID, double aQuantity);
    void UpdateCVDStrip();

    void cmbProdTypeCloseUp();
    void cmbProductCloseUp();
    void dbedtUnitPriceExit();
    void dbedtTotalPriceExit();
    void actSaveExecute();
    void actCancelExecute();

    // The messages of the checks, one a line; empty when the purchase may be saved.
    QString CheckMessages();
    // The batch number to write.
    QString WrittenBatchNumber() const;
    // Writes everything in one transaction; false (the error shown) after a roll-back.
    bool SaveItem();
    void WritePurchase(TDbDatabase& aDb, int32_t& aPurchaseID);
    void SetBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber, TDateTime aFrom);

    TCropInventory& Inventory() const;
    TDbDatabase& Database() const;

    const TmvIntegerSet* fStorages = nullptr;
    TCropActivityFormState fFormState = cfsBrowse;
    int32_t fPurchaseID = 0;
    int32_t fProductID = -1;
    double fOldTotalPurchaseCost = 0;
    TDateTime fOldPurchaseDate;
    QString fOldBatchNum;
    TDateTime fOldExpiryDate;
    bool fBatchCostsNeedUpdating = false;
    TBatchUpdateInfo fBatchUpdateInfo;

    QComboBox* cmbProdType;
    QComboBox* cmbProduct;
    QPushButton* btnProduct;
    QLineEdit* edtBatchNumber;
    TMvDateTimePicker* dtpManufactureDate;
    TMvDateTimePicker* dtpExpiryDate;
    QWidget* pnlCVD;
    QLineEdit* edtCVD;
    QLineEdit* dbedtQuantity;
    QComboBox* cmbUnit;
    TMvCurrencyEdit* dbedtUnitPrice;
    TMvCurrencyEdit* dbedtTotalPrice;
    QComboBox* cmbSupplier;
    QPushButton* btnSupplier;
    TMvDateTimePicker* dtpDeliveryDate;
    QTableWidget* grdAllocations;
    QPushButton* btnAddAllocation;
    QPushButton* btnDeleteAllocation;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
