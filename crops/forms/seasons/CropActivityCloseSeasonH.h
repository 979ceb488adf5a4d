#pragma once

// The Close Season activity: one open season closed on the ticked paddocks as of a close date,
// each paddock's slot of it freed, one activity row with a paddock row per paddock. The form
// writes the dataset's tables itself in one transaction and reloads the activity store's
// activity and paddock tables afterwards; deleting the activity re-opens the season.

#include "crops/forms/activities/CropActivityBaseH.h"
#include "crops/forms/seasons/CropCloseSeasonD.h"

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TMvDataSource;
class TMvDateTimePicker;
class TMvDBLookupCombo;
class TNewSignalClient;

class TFrmCropActivityCloseSeason : public TfrmCropActivityBase
{
    Q_OBJECT
public:
    explicit TFrmCropActivityCloseSeason(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TFrmCropActivityCloseSeason() override;

    TCropCentreForm CentreForm() const override { return ccfCloseSeason; }

    // The season and activity of a delete made from elsewhere (the history grid).
    int32_t seasonID = 0;
    int32_t ActHistIDToDelete = 0;

    TdmCropCloseSeason& Tables() const { return *fTables; }
    // Where the failures of a save or delete are written; the session log by default.
    void SetOnLog(std::function<void(const QString&)> aLog) { fLog = std::move(aLog); }

    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override;
    bool SaveActivityDetails() override;
    void SetIsReadOnly(bool aValue) override;

    void FilterCloseableSeasons(int32_t aSeasonID);
    void CancelCloseSeasonChanges();

    // --- controls -----------------------------------------------------------------------------
    QFrame* pnlCloseSeason = nullptr;
    QLabel* lblSeason = nullptr;
    TMvDBLookupCombo* cmbCloseSeasonDesc = nullptr;
    QLabel* lblCloseDate = nullptr;
    TMvDateTimePicker* dtSeasonClose = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* reNotes = nullptr;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateControls();
    void btnSaveClick();
    void actDeleteExecute();
    void actExitExecute();
    void cmbCloseSeasonDescCloseUp();
    void sigCloseSeasonSignalChange(const QString& aKey, int32_t aValue);
    // The chosen season; 0 for none.
    int32_t ChosenSeasonID() const;
    bool TickedPaddocksChanged(const TCropTickedNodeList& aTicked) const;
    void ReloadActivityStore();
    void Log(const QString& aText) const;

    std::unique_ptr<TdmCropCloseSeason> fTables;
    TMvDataSource* dsCropSeasons = nullptr;
    std::unique_ptr<TNewSignalClient> sigCloseSeason;
    TMvValidation* fValidation = nullptr;
    TCropTickedNodeListPtr PaddocksListOnFormCreate;
    QString fPrevSeasonLookupValue;
    int32_t ActHistIDForEdit = 0;
    int32_t SeasIDForEdit = 0;
    int32_t fActHistIDToCancel = 0;
    std::function<void(const QString&)> fLog;
};
