#pragma once

// What the crop main window and its host ask of the form in the main window's centre panel:
// the activity history and the lists built on it (to-do list, crop plan) and every activity
// form. The bases of the history form and of the activity forms implement it.

#include "crops/forms/CropActivityMainI.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class ICropActivityOpenForm;

// What becomes of a form once it has closed.
enum TCloseAction : uint8_t { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

// The family of a centre form. The to-do list and the crop plan are kinds of activity history.
enum class TCropCentreFormClass : uint8_t {
    cfcActivityHistory,
    cfcToDoList,
    cfcCropPlan,
    cfcActivity
};

class ICropCentreForm
{
public:
    using TCloseEvent = std::function<void(QWidget* aSender, TCloseAction& aAction)>;

    virtual ~ICropCentreForm() = default;

    virtual TCropCentreFormClass FormClass() const = 0;
    // How the tree rules see the form (the open and close season forms tell themselves apart).
    virtual TCropCentreForm CentreForm() const = 0;
    // The controller's questions to the form; null when the form has no answers of its own.
    virtual ICropActivityOpenForm* OpenForm() = 0;

    // Loads the activity (0 for a new one) on the season; forms that open no one activity take
    // zeros.
    virtual void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void SetIsReadOnly(bool aValue) = 0;
    // The form is closing because its activity was cancelled.
    virtual bool CancelingActivity() const = 0;
    // The recommendation and the monitoring-and-test forms' action and next buttons; null on
    // other forms.
    virtual QWidget* ActionButton() = 0;
    virtual QWidget* NextButton() = 0;

    // Run once the form has agreed to close (its close query said yes), before it goes; the
    // handler may change what becomes of the form.
    virtual TCloseEvent OnClose() const = 0;
    virtual void SetOnClose(TCloseEvent aHandler) = 0;
    // Run when the host puts the form in; the host is the sender.
    virtual void Activate(QWidget* aSender) = 0;

    // --- the activity history and its descendants --------------------------------------------
    // Stores the grid's layout.
    virtual void SaveSettings() = 0;
    // Opens the activities that have products, or closes every row, as the main window's
    // products setting says.
    virtual void ForceHistoryGridExpandState() = 0;
    virtual void SetGrossMarginVisible(bool aVisible) = 0;
};
