#pragma once

// The integrity-check dialog in the container: the session, the export wizard and the main
// window open it through the runner registered here.

#include "core/app/Qv.Ioc.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"

class TIntegrityCheckRunner : public IIntegrityCheckRunner
{
public:
    // The checks are those of aContainer, which must outlive the runner.
    explicit TIntegrityCheckRunner(TContainer& aContainer);
    int Execute(QWidget* aOwner, bool aForceExecute) override;

private:
    TContainer& fContainer;
};

class TIntegrityCheckUIRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
