#pragma once

// The owner's share of the activity being edited in the activity store and, for an activity in
// two seasons, the split of its default cost between them. Each share edit keeps its partner at
// the complement to 100; Save writes the numbers into the activity row, which the caller holds
// in edit state, and closes with OK.

#include "ui/forms/MvStayOnTopFormH.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdmCropActivity;

class TfrmCropActivitySeasonOwnerShareAdjust : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Filled from the store's current activity row.
    explicit TfrmCropActivitySeasonOwnerShareAdjust(TdmCropActivity& aStore,
                                                    QWidget* parent = nullptr);

    bool DualSeasons() const { return fDualSeasons; }

    // Whether every share and percent that Save writes is a number; the first that is not is
    // answered with its message and reset to "0".
    bool ValidateShares();

private:
    void BuildControls();
    void FormCreate();
    void SetDualSeasons(bool aValue);
    // The partner takes 100 less the edit's number; a text that is not all digits is answered
    // with the message and the edit reset to "0".
    void ShareChanged(QLineEdit* aEdit, QLineEdit* aPartner, const QString& aMessage);
    QString SeasonCaption(int32_t aSeasonID) const;
    void btnSaveClick();

    TdmCropActivity& fStore;
    bool fDualSeasons = false;

    QGroupBox* gbxSeason1;
    QGroupBox* grpSeasonsSplitCost;
    QLabel* lblFirstSeason;
    QLineEdit* edtSeasonPercent;
    QGroupBox* GrpShare;
    QLineEdit* edtOwnShare;
    QLineEdit* edtOthersShare;
    QGroupBox* gbxSeason2;
    QGroupBox* GrpShare2;
    QLineEdit* edtOwnShare2;
    QLineEdit* edtOthersShare2;
    QGroupBox* grpSeasonsSplitCost2;
    QLineEdit* edtSeasonPercent2;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};

// The store's controller asks for the owner shares through the dialog, shown modally, while an
// activity whose seasons or shares are split is saved; OK lets the save go on.
void ConnectSeasonOwnerShareDialog(TdmCropActivity& aStore);
