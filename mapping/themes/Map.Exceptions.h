#pragma once

// The mapping module's own errors; the errors of its parts derive from it.

#include "core/base/MvExcept.h"

QV_DECLARE_EXCEPTION(EMappingException, EMvException);
