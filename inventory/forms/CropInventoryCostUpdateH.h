#pragma once

// A maintenance window of the inventory: "Test" recomputes the inventory's costs and lists every
// usage cost and batch quantity the records hold against the recomputed one; "Fix" writes the
// recomputed values; "V5.60 Update" writes every event's unit cost into its usage rows and
// storage events, a repair older datasets needed. Each works on all products or on one product
// and batch number.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCropInventory;
class TDbDatabase;
class TfrmProgress;
class TInventoryEventTable;

class TfrmInventoryCostUpdate : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aMtInventory is not used: the form loads its own event table. On the open dataset's
    // database when none is given. Closing the window deletes it, so open it with new.
    explicit TfrmInventoryCostUpdate(QWidget* aSender = nullptr,
                                     TInventoryEventTable* aMtInventory = nullptr,
                                     TDbDatabase* aDatabase = nullptr);
    ~TfrmInventoryCostUpdate() override;

    TCropInventory& Inventory() const { return *fCropInventory; }
    TInventoryEventTable& InventoryMemoryTable() const;
    // The chosen product's ID, 0 for all products or none chosen.
    int32_t ActiveProductID() const;
    QString ActiveBatchNumber() const;
    int32_t TestFailCount() const { return fTestFailCount; }

    void btnReloadMemTableClick();
    void btnCheckClick();
    void btnUpdateClick();
    void btnUpdateV5_60Click();
    void btnClearOutputClick();

protected:
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void BuildControls();
    void FormCreate();
    void Run(bool aUpdate);
    void Progress(int32_t aCount, int32_t aTotal, bool aPass, const QString& aDescription);
    void AddLine(const QString& aLine);
    void ShowFailCount();

    TDbDatabase& fDb;
    std::unique_ptr<TCropInventory> fCropInventory;
    std::unique_ptr<TfrmProgress> fFrmProgress;
    int32_t fTestFailCount = 0;

    QLabel* lblProduct;
    QComboBox* cmbProduct;
    QLabel* lblBatchNumber;
    QLineEdit* edtBatchNumber;
    QPushButton* btnReloadMemTable;
    QCheckBox* chkReloadOnTest;
    QPushButton* btnCheck;
    QLabel* lblFailCount;
    QLineEdit* edtFailCount;
    QPushButton* btnUpdate;
    QPushButton* btnUpdateV5;
    QPushButton* btnClearOutput;
    QPlainTextEdit* mmoOutput;
};
