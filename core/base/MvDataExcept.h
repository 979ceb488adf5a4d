#pragma once

// Errors that the cipher and data-access units raise, declared at the bottom so that any layer
// can catch them. The two data-access units each have their own EMissingDataFile; the
// namespaces keep them distinct types.

#include "core/base/MvExcept.h"

// A code that cannot be decoded.
QV_DECLARE_EXCEPTION(EInvalidCodeException, EMvException);

namespace MvNexusDB {
// A table of the dataset is missing.
QV_DECLARE_EXCEPTION(EMissingDataFile, EMvException);
} // namespace MvNexusDB

namespace MvDB {
// A table of the legacy data access is missing and could not be copied from the templates.
QV_DECLARE_EXCEPTION(EMissingDataFile, EMvException);
// The template folder of the legacy data access has not been set.
QV_DECLARE_EXCEPTION(EDirectoryPathNotSet, EMvException);
} // namespace MvDB
