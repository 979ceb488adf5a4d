#pragma once

// The crop main window tests' permission, apart from their units: the access headers and the
// activity store's cannot meet in one unit.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

class IUacPermission;
class TContainer;
class TMvDataBase;

// Grants every property and exactly the other access items given.
std::shared_ptr<IUacPermission> CropMainPermission(std::set<int32_t> aItems);

// The process-wide container with the crop set-up forms, made over aDb with every access item
// granted, and whatever else aMore registers.
void RegisterCropSetupFormsOver(TMvDataBase* aDb,
                                const std::function<void(TContainer&)>& aMore = {});
