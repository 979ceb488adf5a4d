#pragma once

// One finding of a check: its code and a description that every appended line extends.

#include "upgrade/checks/Qv.Check.Interfaces.h"

class TIntegrityError : public IIntegrityErrorBuilder
{
public:
    // Without a register the error answers as the register does, so that no caller has to tell
    // the errors of one check from another's.
    explicit TIntegrityError(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister);

    QString GetDescription() override { return fDescription; }
    int GetErrorCode() override { return fErrorCode; }
    TQuorvelModules GetModule() override;
    QString GetSummary() override;
    QString GetName() override;
    void SetDescription(const QString& aValue) override { fDescription = aValue; }
    void SetErrorCode(int aValue) override { fErrorCode = aValue; }
    // Every line begins with a line break, the first one too.
    QString AppendToDescription(const QString& aMsg) override;

private:
    QString fDescription;
    int fErrorCode = 0;
    std::shared_ptr<IIntegrityErrorRegister> fRegister;
};
