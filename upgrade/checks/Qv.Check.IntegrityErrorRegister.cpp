/*
 * Answers every code with the same summary, module and name; the argument is ignored, so unknown
 * codes need no handling.
 */
#include "upgrade/checks/Qv.Check.IntegrityErrorRegister.h"

QString TIntegrityErrorRegister::SummaryForErrorCode(int)
{
    return QStringLiteral("Error Summary");
}

TQuorvelModules TIntegrityErrorRegister::ModuleForErrorCode(int)
{
    return TQuorvelModules::qmFinancial;
}

QString TIntegrityErrorRegister::NameForErrorCode(int)
{
    return QStringLiteral("Error Name");
}
