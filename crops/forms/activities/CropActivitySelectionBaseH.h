#pragma once

// The activity form with the selector above the descendant's controls: the activity date, the
// activity name from the activity set-up, the total area with its area details, and the
// contractor who did the work (the activity's row of ActivityContractorLink).

#include "crops/forms/activities/CropActivityBaseH.h"
#include "database/access/MvNexusDB.h"
#include "ui/controls/MvDataSource.h"

class QCheckBox;
class QToolButton;
class TMvDateTimePicker;
class TMvDBLookupCombo;

class TfrmCropActivitySelectionBase : public TfrmCropActivityBase
{
    Q_OBJECT
public:
    explicit TfrmCropActivitySelectionBase(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TfrmCropActivitySelectionBase() override;

    // The base's, then the activity list filtered, today's date for a new activity and the
    // contractor shown for an existing one.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;

    void ScaleLayout() override;
    // The base's, then the new activity takes the source's contractor links.
    void AfterSplitActivity(int32_t aSourceActivityID, int32_t aNewActivityID, double aAreaBefore,
                            double aKeptArea) override;
    void SetIsReadOnly(bool aValue) override;
    void SaveContractorLink(int32_t aActivityHistoryID) override;
    // The descendant's extra condition on the activity list; empty for none.
    virtual void GetActivityFilter(QString& aFilter);
    // The active activities, the activity being edited even when inactive, and the
    // descendant's condition.
    virtual void FilterActivities();

    // The contractor of the activity's link row: -1 without a row, 0 for a row without one.
    int32_t GetContractorClientID(int32_t aActivityHistoryID);
    // The activity-name list's close-up: the chosen activity's costs and templates applied.
    void ComboActivityCloseUp(bool aModified);
    void dtActivehistoryChange();
    void btnAreaDetailsClick();
    void btnOpenProductsClick();
    void cbkContractorClick();

    // --- controls and tables ------------------------------------------------------------------
    QFrame* pnlSelector = nullptr;
    QLabel* lblDate = nullptr;
    TMvDateTimePicker* dtActivehistory = nullptr;
    QLabel* lblActivityName = nullptr;
    TMvDBLookupCombo* ComboActivity = nullptr;
    QToolButton* btnOpenProducts = nullptr;
    QLabel* lblTotalArea = nullptr;
    QLabel* dblblTotalArea = nullptr;
    QPushButton* btnAreaDetails = nullptr;
    QCheckBox* cbkContractor = nullptr;
    TMvDBLookupCombo* cmbContractor = nullptr;
    // Where a descendant puts its controls, below the selector.
    QWidget* pnlSelectionClient = nullptr;

    TMvTable ltActivities;
    TMvDataSource dsActivities;
    TMvTable ltContractor;
    TMvDataSource dsContractor;
    TMvTable ltLinks;
    TMvDataSource dsLinks;
    TMvQuery qry;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void CreateSelector();
    void OpenTables();
    // The total area label from the activity row.
    void ShowTotalArea();
    void SyncLinks();
};
