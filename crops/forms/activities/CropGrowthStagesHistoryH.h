#pragma once

// The expected growth stages of one planting: each active stage with its days from planting and
// its target date. Moving a stage by its days or by its date moves every later active stage by
// as many days. Unlike the other activity forms it edits the stored stages directly, in one
// database transaction from opening to Save (commit) or Cancel (rollback); each move is written
// whole or not at all.

#include "crops/forms/activities/CropActivityBaseH.h"
#include "database/access/MvNexusDB.h"
#include "ui/controls/MvDataSource.h"

#include <QDateTime>
#include <QHash>

class TCropEditGrid;

class TfrmGrowthStagesHistory : public TfrmCropActivityBase
{
    Q_OBJECT
public:
    explicit TfrmGrowthStagesHistory(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TfrmGrowthStagesHistory() override;

    // The planting's stages shown, its season, crop type and variety named above them; the
    // database transaction begins unless one is open.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    void SetIsReadOnly(bool aValue) override;

    void NewActivity() override {}
    void LoadActivity(int32_t, int32_t) override {}
    // The stages go with their planting; nothing is deleted here.
    bool DeleteItem() override { return false; }
    bool OKToDeleteActivity() override { return false; }
    bool ValidateActivity() override { return true; }
    // Posts a pending edit; once posted, commits the transaction and shows the main window's
    // default form. False, and the form stays, when the post was refused.
    bool SaveActivityDetails() override;
    // Rolls the transaction back and drops the pending edit.
    void CancelActivityDetails() override;

    // Moves the edited stage by aDays (its date when aFromDays, else its days) and every other
    // active stage after it by its days and date.
    void ShiftGrowthStages(int32_t aDays, bool aFromDays);

    void btnSaveClick();
    void btnCancelClick();

    int32_t VarietyID() const { return fVarietyID; }
    int32_t PlantingActHistID() const { return fPlantingActHistID; }

    // --- controls and tables ------------------------------------------------------------------
    QLabel* lblSeason = nullptr;
    QLabel* lblCropType = nullptr;
    QLabel* lblVariety = nullptr;
    TCropEditGrid* grdGrowthStagesHistory = nullptr;

    TMvTable tblGrowthStagesHistory;
    TMvDataSource dsGrowthStagesHistory;
    TMvTable ltVarGroStg;
    TMvTable ltCropVarieties;
    TMvTable ltCropTypes;
    TMvTable ltCropSeasons;

private:
    void CreateControls();
    void OpenFormTables();
    void FieldChanged(const QString& aField);
    void DaysFromPlantingChange();
    void TargetDateChange();
    // Refuses a stage without days or date after telling the user.
    void BeforePost();
    // After a move the database refused: the pending edit dropped and the stages read afresh.
    void ShowStoredStages(qint64 aRowId);
    void EndTransaction(bool aCommit);

    int32_t fVarietyID = 0;
    int32_t fPlantingActHistID = 0;
    // The edited cell's days or date before the user's entry.
    int32_t fPrevNumDays = 0;
    QDateTime fPrevTargetDate;
    // The names of the variety's stages by id.
    QHash<int32_t, QString> fStageNames;
    bool fOwnTransaction = false;
    // While a move writes the days and dates itself.
    bool fShifting = false;
};
