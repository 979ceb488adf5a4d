#pragma once

// The list of activities the crop main window keeps for its history, to-do and crop-plan forms:
// loaded from the selection of the visible tree, with its totals and the crop area of the
// selection. The main window reaches it through this interface; without one installed the
// window's trees work and no list is loaded.

#include <cstdint>

class ICropActivityHistoryList
{
public:
    virtual ~ICropActivityHistoryList() = default;

    // From the main window's selected paddocks, seasons or date condition.
    virtual void LoadByLocation() = 0;
    virtual void LoadBySeason() = 0;
    virtual void LoadByDate() = 0;
    virtual void UpdateSummaryTotals() = 0;
    virtual void GetCropArea(double& aCropArea, double& aProjectedCropArea) = 0;
    // Empties the list.
    virtual void Clear() = 0;
    // Focuses the activity's row in the history grid; below 1, the activity last edited.
    virtual void FocusActivity(int32_t aActivityHistoryID) = 0;
};
