/*
 * Answers module, summary and name by asking the register with the current code, so a later
 * SetErrorCode changes all three. The constructor replaces a null register with a new one, so
 * these calls need no null check.
 */
#include "upgrade/checks/Qv.Check.IntegrityError.h"

#include "upgrade/checks/Qv.Check.IntegrityErrorRegister.h"

TIntegrityError::TIntegrityError(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister)
    : fRegister(aErrorRegister ? std::move(aErrorRegister)
                               : std::make_shared<TIntegrityErrorRegister>())
{}

TQuorvelModules TIntegrityError::GetModule()
{
    return fRegister->ModuleForErrorCode(fErrorCode);
}

QString TIntegrityError::GetSummary()
{
    return fRegister->SummaryForErrorCode(fErrorCode);
}

QString TIntegrityError::GetName()
{
    return fRegister->NameForErrorCode(fErrorCode);
}

QString TIntegrityError::AppendToDescription(const QString& aMsg)
{
    fDescription += QStringLiteral("\r\n") + aMsg;
    return fDescription;
}
