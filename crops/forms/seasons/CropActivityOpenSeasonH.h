/*
 * Declares the form class behind one kind of crop activity. The base form drives it through the
 * virtual overrides: they start or load an entry, check it, save its details, and hand back the
 * season ids, change flag and paddocks that the base's save asks for. Controls and lookup tables
 * are public, while the helpers that fill and filter them, and the state of the entry being worked
 * on, are private. The getters only read that state, so it has to be set before the base asks for
 * it.
 */
#pragma once

// The Open Season activity: a crop season (crop type, growing period, a variety for perennial
// crops, share-farming details) opened on the ticked paddocks, edited or taken off them again.
// The season is written through the season service; the activity row is the activity store's.

#include "crops/forms/activities/CropActivityBaseH.h"
#include "crops/model/CropTypesX.h"
#include "database/access/MvNexusDB.h"

#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TCropSeasonP;
class TMvDataSource;
class TMvDateTimePicker;
class TMvDBLookupCombo;

class TfrmCropActivityOpenSeason : public TfrmCropActivityBase
{
    Q_OBJECT
public:
    // aHost may be left out: RegisterCropSeasonForms builds the form from an owner alone, and the
    // host is then null.
    explicit TfrmCropActivityOpenSeason(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    // Declared rather than left implicit because FSeasonP is a unique_ptr to a type that is only
    // forward-declared here: its deletion has to be compiled where TCropSeasonP is complete.
    ~TfrmCropActivityOpenSeason() override;

    TCropCentreForm CentreForm() const override { return ccfOpenSeason; }

    // --- what the base's save asks of the open season form ------------------------------------
    bool IsOpenSeasonForm() const override { return true; }
    // This getter and the two season id getters test nothing; until the fields behind them are set
    // they answer false, 0 and 0.
    bool SeasonChanged() const override { return FSeasonChanged; }
    int32_t OriginalSeasonID() const override { return FOriginalSeasonID; }
    int32_t NewSeasonID() const override { return FNewSeasonID; }
    std::vector<TCropTickedNode> SavePaddocks() const override;
    void ShowSeasonsSplit(int32_t aPaddockID) override;

    // Dereferences FSeasonP unchecked, so call it only while that pointer is set. The form keeps
    // ownership, and the reference must not outlive it.
    TCropSeasonP& SeasonP() const { return *FSeasonP; }

    void NewActivity() override;
    void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool DeleteItem() override;
    bool ValidateActivity() override;
    bool SaveActivityDetails() override;
    bool CheckOpenSeasons(const TCropTickedNodeList& aTicked) override;
    void SetIsReadOnly(bool aValue) override;
    bool OKToDeleteActivity() override;

    // The growing period named after the start date's year; -1 for none.
    int32_t DefaultGrowingPeriodForDate();

    // --- controls -----------------------------------------------------------------------------
    QFrame* pnlOpenSeason = nullptr;
    TMvDateTimePicker* dtStartDate = nullptr;
    TMvDBLookupCombo* cmbCropType = nullptr;
    QCheckBox* chkPerennial = nullptr;
    QLabel* lblCropVariety = nullptr;
    TMvDBLookupCombo* cmbCropVariety = nullptr;
    TMvDBLookupCombo* cmbGrowPeriod = nullptr;
    QLineEdit* edtSeasonDescription = nullptr;
    QCheckBox* chkShareFarm = nullptr;
    QGroupBox* GrpShare = nullptr;
    QLabel* lblOwnShare = nullptr;
    QLineEdit* edtOwnShare = nullptr;
    QLabel* lblOwnSharePercent = nullptr;
    QLabel* lblOtherShare = nullptr;
    QLineEdit* edtOthersShare = nullptr;
    QLabel* lblOtherSharePercent = nullptr;
    QLabel* lblOtherContact = nullptr;
    TMvDBLookupCombo* dblupOtherContact = nullptr;
    QLabel* lblOtherName = nullptr;
    QLineEdit* edtOtherName = nullptr;
    QGroupBox* grpSeasonsSplitCost = nullptr;
    QLabel* lblFirstSeason = nullptr;
    QLineEdit* edtSeason1Percent = nullptr;
    QLabel* lblSecondSeason = nullptr;
    QLineEdit* edtSeason2Percent = nullptr;
    QPlainTextEdit* reNotes = nullptr;

    // Held by value and declared before FSeasonP: members are destroyed in reverse order, so these
    // tables still exist while FSeasonP is torn down.
    TMvTable tblCropTypes;
    TMvTable tblCropVariety;
    TMvTable tblGrowingPeriods;
    TMvTable tblClients;

private:
    void CreateControls();
    void OpenTables();
    // aSource is a reference to a pointer, which lets the call set the caller's own data source
    // member.
    TMvDBLookupCombo* LookupCombo(const char* aName, TMvTable& aTable, TMvDataSource*& aSource,
                                  const QString& aKey, const QStringList& aFields);
    static int32_t Value(const TMvDBLookupCombo* aCombo);
    static void Select(TMvDBLookupCombo* aCombo, const QString& aKey, int32_t aID);

    void ShowSeason(TCropSeasonRec& aRec);
    void GatherSeason();
    void UpdateSeasonDescription();
    void FilterGrowingPeriods(bool aPerennial);
    void SetPerennial(bool aValue);
    int32_t SelectDefaultGrowingPeriod();
    void LocateGrowingPeriod(int32_t aID);
    void FilterVarieties(int32_t aCropType);
    bool FindOpenSeasonForCropType(int32_t aCropType, TCropSeasonRec& aRec);
    void CheckSeasonChange();
    void UntickPaddocksWithSeasonActivities();
    void EnableShareControls(bool aShareFarming);

    // The handlers are ordinary methods outside any slots section, so they must be connected by
    // member pointer or lambda; string-based connections would not find them.
    void dtStartDateEditValueChanged();
    void cmbCropTypeCloseUp();
    void chkPerennialClick();
    void cmbGrowPeriodCloseUp();
    void edtOwnShareChange();
    void edtOthersShareChange();
    void edtSeason1PercentChange();
    void edtSeasonDescriptionChange();

    std::unique_ptr<TCropSeasonP> FSeasonP;
    TMvDataSource* dsCropTypes = nullptr;
    TMvDataSource* dsCropVariety = nullptr;
    TMvDataSource* dsGrowingPeriods = nullptr;
    TMvDataSource* dsClients = nullptr;
    TCropSeasonRec FSeasonRec;
    int32_t FSeasonIDForEdit = 0;
    int32_t FActivityHistIDForEdit = 0;
    TCropTickedNodeListPtr FOriginalPaddocks;
    TCropTickedNodeListPtr FPaddocksToRemoveSeasonFrom;
    // Handed to the base's save as they stand, so values left from an earlier entry would be
    // passed on too.
    bool FSeasonChanged = false;
    int32_t FOriginalSeasonID = 0;
    int32_t FNewSeasonID = 0;
    TCropTickedNodeListPtr FSavePaddocks;
};
