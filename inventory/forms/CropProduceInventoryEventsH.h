#pragma once

// One event of a produce storage recorded or edited: starting the storage for a crop type, an
// input from a paddock, an output to a delivery group, a card-file client or elsewhere, an
// adjustment of the quantity on hand, closing the storage, or its valuation. Quantities are
// typed in a unit of the storage's capacity unit's kind and kept in the capacity unit. Each save
// that writes history rows does so in one transaction with the storage's new total; a failure
// rolls it back, says so and keeps the dialog open.

#include "core/base/MvDateTime.h"
#include "crops/model/CropTypesX.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QString>
#include <cstdint>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TCropInventory;
class TDbDatabase;
class TInventoryUsage;
class TMeasurementUnits;
class TMvDateTimePicker;
struct TStorageHistoryWrite;

// The group of an event type: its EventTypeID.
enum TProduceEventGroup : uint8_t {
    pegNewStorage = 1,
    pegInput = 2,
    pegOutput = 3,
    pegTreatment = 4,
    pegAdjustment = 5,
    pegCloseStorage = 6,
    pegValuation = 7
};

class TFrmProduceEvents : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works on the open inventory form (frmCropInventory) and its selected storage
    // (CurrentStorageID), which must be set.
    explicit TFrmProduceEvents(QWidget* aOwner = nullptr);
    ~TFrmProduceEvents() override;

    int32_t StorHisID() const { return fStorHisID; }
    void SetStorHisID(int32_t aValue) { fStorHisID = aValue; }
    TDateTime SavedEventDate() const { return fSavedEventDate; }
    int32_t CropTypeID() const { return fCropTypeID; }
    void SetCropTypeID(int32_t aValue) { fCropTypeID = aValue; }
    TCropActivityFormState FormDataState() const { return fFormDataState; }
    void SetFormDataState(TCropActivityFormState aValue) { fFormDataState = aValue; }
    // True while an event is edited.
    bool edtmode = false;

    // Lays the dialog out for the group and loads the edited event; false when that event is
    // gone (the dialog is then not to be shown).
    bool ConfigureGroupBoxes(TProduceEventGroup aGroup);
    // Fills the input's sources: each property with its paddocks and their sub-paddocks.
    void updateComboTree();
    // Cancel: nothing is written, and the dialog lets go of its storage and crop type. The
    // storage selected in the inventory form stays selected.
    void reject() override;

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;

private:
    void PlaceButtons();
    void BuildControls();
    QWidget* Group(const char* aName);
    void LoadStorage();
    void LimitUnits();
    void FillDestinations();
    void pgOutputChange();
    void cmbInputSourceSelectionChange();
    void cmbValuationCropTypeCloseUp();
    void cxbtnSaveClick();
    void cmbProductCloseUp();
    void edtQtyChange();
    void dtTreatmentChange();
    void btnInventoryClick();
    // The treatment's cost from the quantities allocated.
    void TreatmentCost();
    int32_t ProductUnit(int32_t aProductID) const;

    bool SaveNewStorage();
    bool SaveInput();
    bool SaveOutput();
    bool SaveTreatment();
    bool SaveAdjustment();
    bool SaveCloseStorage();
    bool SaveValuation();
    // A new history row of the storage's crop type.
    TStorageHistoryWrite NewEventRow(TProduceEventGroup aGroup, TDateTime aDate) const;
    // An edited event that another user deleted meanwhile, said so: nothing is to be written.
    bool EditedEventGone();
    // The storage's new total after a change, when the facade says it needs writing.
    void UpdateStorageTotal(TDateTime aDate);
    // The Delivery row of an output; its DeliveryID.
    int32_t WriteDelivery(int32_t aStorageHistoryID, double aFreight, double aValuationPerUnit);
    void DeleteDelivery(int32_t aStorageHistoryID);
    TDateTime EventDate(const TMvDateTimePicker& aPicker) const;
    double Convert(double aQuantity, int32_t aFromUnit, int32_t aToUnit);

    TCropInventory& Inventory() const;
    TDbDatabase& Database() const;

    int32_t fStorHisID = 0;
    TDateTime fSavedEventDate;
    int32_t fCropTypeID = 0;
    TCropActivityFormState fFormDataState = cfsBrowse;
    TProduceEventGroup fGroup = pegInput;
    int32_t fStorageID = 0;
    int32_t fCapacityUnitID = 0;
    double fCurrentTotal = 0;
    double fTotalCapacity = 0;
    double fValuationPerUnit = 0;
    double fPreviousQuantity = 0;
    int32_t currentSourcePaddockID = 0;
    std::unique_ptr<TMeasurementUnits> fMeasUnits;
    std::unique_ptr<TInventoryUsage> fInventoryUsage;

    QHBoxLayout* fButtonRow = nullptr;
    QWidget* cxNewStorage = nullptr;
    QWidget* cxInput = nullptr;
    QWidget* cxOutput = nullptr;
    QWidget* cxAdjustment = nullptr;
    QWidget* cxCloseStorage = nullptr;
    QWidget* cxValuation = nullptr;
    TMvDateTimePicker* dtNewStorage = nullptr;
    QComboBox* cmbNewStorageCropType = nullptr;
    QLineEdit* edtNewStorageDescription = nullptr;
    TMvDateTimePicker* dtInput = nullptr;
    QLineEdit* edtInputQty = nullptr;
    QComboBox* cmbInputUnit = nullptr;
    QLineEdit* edtInputCost = nullptr;
    QComboBox* cmbInputSource = nullptr;
    TMvDateTimePicker* dtOutput = nullptr;
    QLineEdit* edtOutputQty = nullptr;
    QComboBox* cmbOutputUnit = nullptr;
    QLineEdit* edtFreight = nullptr;
    QTabWidget* pgOutput = nullptr;
    QLineEdit* edtDeliveryNumber = nullptr;
    QComboBox* cmbDestination = nullptr;
    QComboBox* cmbClient = nullptr;
    QLineEdit* edtOther = nullptr;
    QWidget* cxTreatment = nullptr;
    TMvDateTimePicker* dtTreatment = nullptr;
    QComboBox* cmbProduct = nullptr;
    QLineEdit* edtTreatmentQty = nullptr;
    QComboBox* cmbTreatmentUnit = nullptr;
    QLineEdit* edtTreatmentCost = nullptr;
    TMvDateTimePicker* dtAdjustment = nullptr;
    QComboBox* cmbReason = nullptr;
    QLineEdit* edtQtyOnHand = nullptr;
    QComboBox* cmbAdjustmentUnit = nullptr;
    QLineEdit* edtAdjustmentCost = nullptr;
    TMvDateTimePicker* dtClose = nullptr;
    QPlainTextEdit* memCloseNotes = nullptr;
    QComboBox* cmbValuationCropType = nullptr;
    QLineEdit* edtValuationPrice = nullptr;
    QComboBox* cmbValuationUnit = nullptr;
};
