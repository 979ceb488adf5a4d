#pragma once

// The register knows no error codes: what a user reads of an error is its code and description.

#include "upgrade/checks/Qv.Check.Interfaces.h"

class TIntegrityErrorRegister : public IIntegrityErrorRegister
{
public:
    QString SummaryForErrorCode(int aErrorCode) override;
    TQuorvelModules ModuleForErrorCode(int aErrorCode) override;
    QString NameForErrorCode(int aErrorCode) override;
};
