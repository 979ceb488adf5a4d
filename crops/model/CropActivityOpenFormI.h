#pragma once

// What the activity controller asks of the form in the cropping main window's centre panel.
// The main window hands the controller its centre form when that form implements this; with
// none, the activity type decides.

#include "crops/model/CropTypesX.h"

#include <cstdint>

class ICropActivityOpenForm
{
public:
    virtual ~ICropActivityOpenForm() = default;

    // --- the open season form ----------------------------------------------------------------
    virtual bool IsOpenSeasonForm() const = 0;
    virtual TCropActivityDataState DataState() const = 0;
    // Whether the season being edited was changed in this edit.
    virtual bool SeasonChanged() const = 0;
    virtual void ShowSeasonsSplit(int32_t aPaddockID) = 0;
};
