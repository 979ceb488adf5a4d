#pragma once

// What the location tree's tick rules ask of the activity being edited: the activity
// controller follows each tick, takes the seasons of the first ticked paddock and answers which
// paddocks may join the activity. The activity store implements it; the crop main window hands
// it to the rules.

#include <QString>
#include <cstdint>

class TMvTreeNode;

class ICropTreeActivity
{
public:
    virtual ~ICropTreeActivity() = default;

    // The activity-history row is in edit state.
    virtual bool ActivityHistoryEditing() = 0;
    // The controller handles the signal and re-announces it; aNode may be null.
    virtual void SendActivitySignal(const QString& aKey, const QString& aText, TMvTreeNode* aNode,
                                    int32_t aUserInfo) = 0;
    // The first paddock of the activity has been taken.
    virtual bool SeasonsSet() const = 0;
    virtual void SetSeasonsSet(bool aValue) = 0;
    // Takes the paddock's seasons as the activity's; sets SeasonsSet.
    virtual void FirstPaddockTicked(int32_t aPaddockID) = 0;
    virtual bool SameSeasonsAsFirstPaddock(int32_t aPaddockID) = 0;
    // The paddock may take a new season.
    virtual bool CanTickPaddock(int32_t aPaddockID) = 0;
    virtual bool PaddockHasSeason(int32_t aPaddockID, int32_t aSeasonID) = 0;
};
