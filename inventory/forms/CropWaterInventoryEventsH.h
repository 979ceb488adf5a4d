#pragma once

// One event of a water storage entered or edited: an allocation, an input (pumped or flowing in,
// measured by volume, by meter readings or by the levels before and after, with its water,
// pumping and labour costs, the last two itemised on request) or an adjustment. The dialog
// edits the current row of the open inventory form's storage-history memory table; each cost
// and its cost per unit of volume move together as the user types. Saving goes through the
// water storage module, which writes the event in one transaction.

#include "core/base/MvDateTime.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TBSpline;
class TDbDatabase;
class TMvDateTimePicker;
class TMvMemTable;
class TWaterDetailGrid;

// The group of an event type: its EventTypeID.
enum TWaterEventGroup : uint8_t { wegAllocation = 0, wegInput = 1, wegAdjustment = 3 };

class TFrmWaterInventoryEvents : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Works on the open inventory form's storage-history row and its selected storage
    // (frmCropInventory, CurrentStorageID), which must be set.
    explicit TFrmWaterInventoryEvents(QWidget* aOwner = nullptr);
    ~TFrmWaterInventoryEvents() override;

    // Shows the group; with aCannotEditQty (the event is not its storage's latest) the volume,
    // meter readings and levels cannot be changed.
    void ConfigureGroupBoxes(TWaterEventGroup aGroup, bool aCannotEditQty);
    // The input type (pumping type) of an edited input.
    void SetInputType(int32_t aPumpingTypeID);

    // True while an existing event is edited.
    bool edtmode = false;

    // Level and volume through the storage's curve; none when it has no curve or the value is
    // off it.
    std::optional<double> LevelToVolume(double aLevel) const;
    std::optional<double> VolumeToLevel(double aVolume) const;

    // Cancel: a pending edit or insert of the history row is cancelled.
    void reject() override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void BuildControls();
    QWidget* BuildInputGroup();
    QWidget* BuildAllocationGroup();
    QWidget* BuildAdjustmentGroup();
    QWidget* BuildDebugPanel(QWidget* aPage);
    void LoadStorage();
    void LoadCurve();
    void FillLicences();
    void AttachCostHandler(bool aAttach);
    void CostFieldChanged(const QString& aField);
    // The machinery or labour details rule after a typed total.
    void TypedDetailsTotal(bool aMachinery);
    // The edit bound to the field, with its currency flag.
    QLineEdit* Bind(QLineEdit* aEdit, const QString& aField);
    void ShowRow();
    void ShowCurrentLevel();
    void EditField(const QString& aField, const QVariant& aValue);
    void EditFinished(QLineEdit* aEdit, const QString& aField);
    void DateChanged(TMvDateTimePicker* aPicker);
    void InputLevelExit(QLineEdit* aEdit);
    void NewLevelExit();
    void MeterReadingsChanged();
    void PickDateTime(bool aStart);
    void MachineryDetailsClick();
    void LabourDetailsClick();
    void ItemisedTotal(const QString& aField, double aTotal);
    // A cost edit and its cost-per-unit edit with the unit label.
    QHBoxLayout* CostRow(QWidget* aGroup, const QString& aCostField, const QString& aPerUnitField,
                         const char* aCost, const char* aPerUnit);
    QHBoxLayout* SaveCancelRow(QWidget* aGroup, const char* aSave, const char* aCancel);
    void Save();
    // Whether the form's history table still stands on the dialog's event.
    bool OnEventRow() const;
    TWaterStorageResult SaveEvent(const QString& aNotes);

    TMvMemTable& History() const;
    TDbDatabase& Database() const;
    double Field(const QString& aName) const;

    TMvMemTable* fHistory = nullptr;
    TWaterEventGroup fGroup = wegInput;
    int32_t fStorageID = 0;
    int32_t fVolumeID = 0;
    int32_t fStorageHistoryID = 0;
    std::unique_ptr<TdmWaterStorage> fDmWaterStorage;
    double fMinLevel = 0;
    double fMaxLevel = 0;
    double fVolumeAtEventStart = 0;
    std::unique_ptr<TBSpline> fVolToDepthBSpline;
    bool fMachineryCostDetailsEdited = false;
    bool fLabourCostDetailsEdited = false;
    bool fClearCostDetails = true;
    bool fVolumeEdited = false;
    bool fInCostHandler = false;
    std::vector<TWaterMachineryCost> fMachineryCosts;
    std::vector<TWaterLabourCost> fLabourCosts;

    QWidget* gbInput = nullptr;
    QWidget* gbAllocation = nullptr;
    QWidget* gbAdjustment = nullptr;
    // The edits bound to fields of the history row; an edit without a field is the dialog's.
    std::vector<std::pair<QLineEdit*, QString>> fBound;
    QLineEdit* edtStartTime = nullptr;
    QLineEdit* edtEndTime = nullptr;
    QTabWidget* pgInputMeasure = nullptr;
    QLineEdit* edtInputVolume = nullptr;
    TWaterDetailGrid* grdMeter = nullptr;
    QLineEdit* edtStartLevel = nullptr;
    QLineEdit* edtFinishLevel = nullptr;
    QLabel* lblInputNoLevels = nullptr;
    QComboBox* cmbInputType = nullptr;
    QComboBox* cmbInputLicence = nullptr;
    QPlainTextEdit* memInputNotes = nullptr;
    TMvDateTimePicker* dtAllocationDate = nullptr;
    QLineEdit* edtAllocationVolume = nullptr;
    QComboBox* cmbAllocationLicence = nullptr;
    QPlainTextEdit* memAllocationNotes = nullptr;
    TMvDateTimePicker* dtAdjustmentDate = nullptr;
    QComboBox* cmbAdjustmentType = nullptr;
    QTabWidget* pgAdjustment = nullptr;
    QLabel* lblCurrentVolume = nullptr;
    QLabel* lblCurrentVolumeValue = nullptr;
    QLineEdit* edtVolumeChange = nullptr;
    QLabel* lblCurrentLevel = nullptr;
    QLabel* lblCurrentLevelValue = nullptr;
    QLineEdit* edtNewLevel = nullptr;
    QLabel* lblAdjustmentNoLevels = nullptr;
    QPlainTextEdit* memAdjustmentNotes = nullptr;
    QWidget* pnlDebug = nullptr;
    std::vector<QLabel*> fVolumeUnitLabels;
    std::vector<QLabel*> fPerUnitLabels;
};
