#pragma once

// The access rules of the cropping host and its main window.

#include <memory>

class IUacPermission;

// The container's permission service.
std::shared_ptr<IUacPermission> CropPermission();
// True when the user does not hold the cropping host's access item.
bool CropHostReadOnly(IUacPermission& aPermission);
