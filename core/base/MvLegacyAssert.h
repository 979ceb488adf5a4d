#pragma once

// Assertions of the older code: a failed one is reported through the application's handler of
// unhandled exceptions and the caller carries on.

#include "core/base/MvExcept.h"

#include <source_location>

QV_DECLARE_EXCEPTION(EMvAssert, EMvException);

// Returns condition. When it is false, an EMvException with the message unchanged goes to the
// unhandled-exception handler, placed at the caller.
bool LegacyAssert(bool condition, const QString& message,
                  const std::source_location& where = std::source_location::current());

// Hands an EMvAssert with "ASSERTION FAILURE- " and the message to the unhandled-exception
// handler, placed at the caller.
void LegacyAssertFailed(const QString& message,
                        const std::source_location& where = std::source_location::current());
