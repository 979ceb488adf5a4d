#pragma once

// The root of the mapping module's own errors, so that a caller can catch them as one kind.

#include "core/base/MvExcept.h"

QV_DECLARE_EXCEPTION(EMappingException, EMvException);
