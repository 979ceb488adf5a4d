#pragma once

// The crop and inventory form tests' permission, apart from their units: the access headers and
// the memory table's cannot meet in one unit.

#include <cstdint>
#include <memory>
#include <set>

class IUacPermission;

// Grants every property and exactly the other access items given.
std::shared_ptr<IUacPermission> CropMainPermission(std::set<int32_t> aItems);
