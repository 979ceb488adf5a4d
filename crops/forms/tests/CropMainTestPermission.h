#pragma once

// The crop main window tests' container, apart from their units: the access headers and the
// activity store's cannot meet in one unit.

#include "testing/crops/CropTestPermission.h"

#include <functional>

class TContainer;
class TMvDataBase;

// The process-wide container with the crop set-up forms, made over aDb with every access item
// granted, and whatever else aMore registers.
void RegisterCropSetupFormsOver(TMvDataBase* aDb,
                                const std::function<void(TContainer&)>& aMore = {});
