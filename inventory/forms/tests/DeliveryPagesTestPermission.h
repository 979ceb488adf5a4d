#pragma once

// The delivery page tests' permission, apart from their unit: the access headers and the
// memory table's cannot meet in one unit.

#include <cstdint>
#include <memory>
#include <set>

class IUacPermission;

// Grants every property and exactly the other access items given.
std::shared_ptr<IUacPermission> DeliveryPagesPermission(std::set<int32_t> aItems);
