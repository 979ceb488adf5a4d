#pragma once

// The recommendation, the tests and monitoring, and the general activity forms in the crop
// main window's form table, and the cost edits the first two share.

#include <cstdint>

class IDbDataSet;
class QWidget;
class TdmCropActivity;
class TMvCurrencyEdit;
class TMvDateTimePicker;

void RegisterCropRecommendTestGeneralForms();

// Moves the activity list to the activity of the id; false when the list does not hold it.
bool LocateActivitySetup(IDbDataSet& aActivities, int32_t aActivityID);
// After the activity row went into edit or insert on the table itself: the bound controls and
// the due date picker show it.
void ShowOpenedActivity(TdmCropActivity& aStore, TMvDateTimePicker* aDueDate);

// The total cost and cost per hectare of the activity being edited, in two edits that are not
// bound to its row: a typed total gives the cost per hectare of the activity's area, a typed
// cost per hectare gives the total (while the area is above 0).
class TCropActivityCostEdits
{
public:
    TCropActivityCostEdits(TdmCropActivity& aStore, QWidget* aParent);
    ~TCropActivityCostEdits();
    TCropActivityCostEdits(const TCropActivityCostEdits&) = delete;
    TCropActivityCostEdits& operator=(const TCropActivityCostEdits&) = delete;

    // "edtActivityCost" and "edtActCostPH", owned by the parent.
    TMvCurrencyEdit* Total = nullptr;
    TMvCurrencyEdit* PerHectare = nullptr;

    // Shown without writing them back into the activity.
    void Show(double aCost, double aCostPerHectare);
    // The activity's cost and cost per hectare.
    void ShowActivity();

private:
    void TotalChanged();
    void PerHectareChanged();

    TdmCropActivity& fStore;
    bool fShowing = false;
};
