#pragma once

// The error of the cipher units for a code that cannot be decoded, declared at the bottom so
// that any layer can catch it. (The data-access units declare their own errors beside them.)

#include "core/base/MvExcept.h"

QV_DECLARE_EXCEPTION(EInvalidCodeException, EMvException);
