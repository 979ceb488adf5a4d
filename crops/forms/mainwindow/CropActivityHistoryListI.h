#pragma once

// The list of activities the crop main window keeps for its history, to-do and crop-plan forms:
// loaded from the selection of the visible tree, with its totals and the crop area of the
// selection. The main window reaches it through this interface; without one installed the
// window's trees work and no list is loaded.

#include <QString>
#include <cstdint>

// What the history form in the centre panel (and the to-do list and crop plan built on it) does
// for the list: its grid's updates and groups, the projected and gross-margin lines under it,
// and the date filter of the crop area.
class ICropActivityHistoryView
{
public:
    virtual ~ICropActivityHistoryView() = default;
    virtual void BeginGridUpdate() = 0;
    virtual void EndGridUpdate() = 0;
    virtual bool HasGroupedColumns() const = 0;
    virtual void ExpandAllGroups() = 0;
    // The projected lines; the break-even lines only with both set.
    virtual void ShowProjected(bool aValue, bool aBreakEvenVisible) = 0;
    // The gross-margin panel, with its caption when shown.
    virtual void ShowGrossMargin(bool aVisible, const QString& aCaption) = 0;
    // The list's filter text of the chosen dates; empty for none.
    virtual QString DateFilterForCropAreaCalc() = 0;
};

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
