#pragma once

// The crop main window as the tree rules see it: its three trees, the kind of form in its
// centre panel, and the activity being edited.

#include <cstdint>

class ICropTreeActivity;
class TMvTreeView;

// The form in the main window's centre panel.
enum TCropCentreForm : uint8_t {
    ccfNone = 0,
    ccfActivityHistory,
    ccfToDoList,
    ccfOpenSeason,
    ccfCloseSeason,
    ccfOther
};

class ICropActivityMain
{
public:
    virtual ~ICropActivityMain() = default;

    // The location, season and date trees.
    virtual TMvTreeView* LocationTree() = 0;
    virtual TMvTreeView* SeasonTree() = 0;
    virtual TMvTreeView* DateTree() = 0;
    virtual TCropCentreForm CentreForm() = 0;
    // The open season form's season was changed in this edit; false for any other form.
    virtual bool OpenSeasonChanged() = 0;
    // Reloads the history grid for the selected locations.
    virtual void DoActivityHistoryByLocation() = 0;
    // Null when no activity store is there.
    virtual ICropTreeActivity* TreeActivity() = 0;
};
