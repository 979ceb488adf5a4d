#pragma once

// Hands the access-key forms to the warehouse's entry points, and the key files' reader to the
// lookup of the master key.

#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"

// The files are read and written under the installation's key-file key.
void RegisterWarehouseKeyForms(const TAccessKeyFiles& aFiles);
