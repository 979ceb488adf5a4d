#pragma once

// "Machinery Setup": the farm's machines, the pumps of the water meters among them, with make,
// model, year, purchase and sale dates and reading unit. The list shows the active machines
// (not sold, or sold after today), the inactive ones or both. A machine that the machinery
// history, an activity's cost template or a water meter still names cannot be deleted.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "platform/db/DbTable.h"

#include <QDate>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TMvDBGrid;
class TMvDBLookupCombo;
class TMvDateTimePicker;

// The years a machine may carry.
inline constexpr int MachineYearFirst = 1900;
inline constexpr int MachineYearLast = 2100;

// The list's filter for the view check boxes on the given day: active machines have no sale
// date or one after the day, inactive ones a sale on or before it.
QString MachineryViewFilter(bool aActive, bool aInactive, const QDate& aToday);

class TfrmCropMachinerySetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropMachinerySetup(QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
                           TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropMachinerySetup() override;

    // The day the views are taken on; today unless a test sets another.
    void SetToday(const QDate& aToday) { fToday = aToday; }

    void checkbox1Click();

    QLabel* stxtMachSetupTreeHeading = nullptr;
    TMvDBGrid* dbtrvSelect = nullptr;
    QCheckBox* checkbox1 = nullptr;
    QCheckBox* checkbox2 = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtMake = nullptr;
    QLineEdit* edtModel = nullptr;
    QLineEdit* edtYear = nullptr;
    TMvDateTimePicker* dtPurchaseDate = nullptr;
    TMvDateTimePicker* dtSaledate = nullptr;
    TMvDBLookupCombo* cmbReadingUnit = nullptr;
    QPlainTextEdit* memNotes = nullptr;

    TDbTable tblMachinery;
    TMvDataSource dsMachinery;
    TDbTable ltReadingunit;
    TMvDataSource dsReadingunit;

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override;
    void RefreshData() override {}
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    bool HasRecords() override;
    void actEditExecute(bool aByUser) override;
    void actPrintExecute() override;

private:
    void BuildDetails();
    bool MachineNameExists();
    bool MachineInUse(int32_t aMachineID);
    int32_t CurrentMachineID() const;

    QDate fToday;
};
