#pragma once

// "Monitoring Setup": the monitor templates (activities of the type Monitoring) with their cost
// and the things to observe in the crop, each typed into the monitor's grid with a short name,
// a unit and lower and upper limits. A monitor used in the activity history cannot be deleted;
// its items go with it.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "platform/db/DbTable.h"

#include <memory>

class QLineEdit;
class TCropEditGrid;
class TDbTransaction;
class TMvDBCurrencyEdit;
class TMvDBGrid;

// The activity type of the monitors.
inline constexpr int MonitoringActivityTypeID = 65;

class TfrmCropActivityMonitoringSetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropActivityMonitoringSetup(QWidget* aOwner,
                                    const std::shared_ptr<IUacPermission>& aPermission,
                                    TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropActivityMonitoringSetup() override;

    void btnMonitoring_NewClick();
    void btnMonitoring_DeleteClick();
    // A monitor being inserted is posted and opened again, so that its items can name it.
    void SaveParentRecord();

    QLabel* txtHeader = nullptr;
    TMvDBGrid* dbtvActivities = nullptr;
    QLineEdit* edtName = nullptr;
    TMvDBCurrencyEdit* edtCost = nullptr;
    QPushButton* btnMonitoring_New = nullptr;
    QPushButton* btnMonitoring_Delete = nullptr;
    TCropEditGrid* dbgrdMonitoring = nullptr;

    TDbTable tblActivities;
    TMvDataSource dsActivities;
    TDbTable tblMonitoring;
    TMvDataSource dsMonitoring;

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override;
    void RefreshData() override {}
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    void SetReadOnly(bool aReadOnly) override;
    bool HasRecords() override;
    void actNewExecute() override;
    void actEditExecute(bool aByUser) override;
    void actDeleteExecute() override;
    void actPrintExecute() override;

private:
    void BuildDetails();
    void ShowMonitor();
    void LinkItems();
    int32_t CurrentActivityID() const;
    bool MonitorNameExists(const QString& aName);
    void StartTransaction();
    void SetMonitorDetailsEnabled(bool aEnabled);
    void DisableMonitorDetails() { SetMonitorDetailsEnabled(false); }
    void EnableMonitorDetails() { SetMonitorDetailsEnabled(true); }
    void DisableWhenNoMonitor();
    void ItemsStateChange();

    std::unique_ptr<TDbTransaction> fTransaction;
    bool fWriting = false;
};
