#include "core/base/MvLegacyAssert.h"

bool LegacyAssert(bool condition, const QString& message, const std::source_location& where)
{
    if (!condition)
        HandleUnhandledException(EMvException(message), where);
    return condition;
}

void LegacyAssertFailed(const QString& message, const std::source_location& where)
{
    HandleUnhandledException(EMvAssert(QStringLiteral("ASSERTION FAILURE- ") + message), where);
}
