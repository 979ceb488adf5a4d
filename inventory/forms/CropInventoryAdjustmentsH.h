#pragma once

// Two kinds of event on a storage batch of an input product: an adjustment (the quantity on hand
// corrected for a reason, or part of the batch declared spoiled or expired) and a transfer (a
// quantity of a batch moved from one input storage to another). Each is one or two linked rows
// of the storage history and a change of the batch rows, written in one transaction.

#include "crops/model/CropTypesX.h"
#include "inventory/engine/CropInventoryBatchP.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class TCropInventory;
class TDbDatabase;
class TMvDateTimePicker;
class TmvIntegerSet;

class TFrmInventoryAdjustments : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works through the open inventory form (frmCropInventory), which must be set. Without a
    // storage set the storage lists stay empty.
    explicit TFrmInventoryAdjustments(QWidget* aOwner = nullptr,
                                      const TmvIntegerSet* aAccessibleStorages = nullptr);
    ~TFrmInventoryAdjustments() override;

    int NewAdjustment();
    int NewTransfer();
    // Without the event: the deleted-record message and OK, without showing the dialog.
    int EditAdjustment(int32_t aStorageHistoryID);
    int EditTransfer(int32_t aStorageHistoryID);

    bool BatchCostsNeedUpdating() const { return fBatchCostsNeedUpdating; }
    const TBatchUpdateInfo& BatchUpdateInfo() const { return fBatchUpdateInfo; }
    int32_t ProductUnitsID() const { return fProductUnitsID; }
    void SetProductUnitsID(int32_t aValue);
    int32_t AdjustmentProductID() const;
    int32_t TransferProductID() const;

    // The storage-history row an edit starts from.
    struct TStoredEvent;

private:
    struct TPage
    {
        QWidget* Page = nullptr;
        TMvDateTimePicker* Date = nullptr;
        QComboBox* Storage = nullptr;
        QComboBox* Product = nullptr;
        QComboBox* Batch = nullptr;
        QLineEdit* Quantity = nullptr;
        QLabel* QuantityCaption = nullptr;
        QLabel* Unit = nullptr;
        QPlainTextEdit* Notes = nullptr;
        std::vector<std::unique_ptr<TInventoryBatch>> Batches;
    };

    void BuildControls();
    // The caption, the page and the row of an edit; none (the message shown) when it is gone.
    std::optional<TStoredEvent> BeginEdit(const QString& aCaption, bool aAdjustment,
                                          int32_t aStorageHistoryID);
    TPage BuildPage(const char* aPrefix, const QString& aStorageCaption, bool aAdjustment);
    void ShowPage(bool aAdjustment);
    void FillStorages(int32_t aStorageID, int32_t aToStorageID);
    void StorageChosen(TPage& aPage);
    void ProductChosen(TPage& aPage);
    void FillBatches(TPage& aPage);
    void BatchChosen(TPage& aPage);
    void chkUsedClick();
    TInventoryBatch* ChosenBatch(const TPage& aPage) const;
    TPage& Visible() { return fAdjusting ? fAdjustment : fTransfer; }

    QString CheckMessages();
    void actSaveExecute();
    void SaveItem();
    void SaveNewAdjustment();
    void SaveEditedAdjustment();
    void SaveNewTransfer();
    void SaveEditedTransfer();
    void cxbtnCancelClick();
    void SetBatchUpdateInfo(int32_t aProductID, const QString& aBatchNumber, TDateTime aFrom);

    TCropInventory& Inventory() const;
    TDbDatabase& Database() const;

    const TmvIntegerSet* fStorages = nullptr;
    TCropActivityDataState fActivityDataState = cadsBrowse;
    bool fAdjusting = true;
    int32_t fEditingStorageHistoryID = 0;
    int32_t fEditingAdjustmentReason = 0;
    bool fBatchCostsNeedUpdating = false;
    TBatchUpdateInfo fBatchUpdateInfo;
    TDateTime fOldTransferDate;
    int32_t fProductUnitsID = -1;

    QStackedWidget* pgControl;
    TPage fTransfer;
    TPage fAdjustment;
    QComboBox* cmbToStorage;
    QCheckBox* chkUsed;
    QComboBox* cmbReason;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
