/*
 * Opens the integrity-check dialog modally for callers that know only the runner interface, and
 * registers that runner in the container.
 */
#include "upgrade/ui/Qv.Check.UIRegistration.h"

#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

TIntegrityCheckRunner::TIntegrityCheckRunner(TContainer& aContainer)
    : fContainer(aContainer)
{}

int TIntegrityCheckRunner::Execute(QWidget* aOwner, bool aForceExecute)
{
    // The form is a local object, so its error count can still be read once exec has returned.
    TfrmIntegrityCheck form(aOwner, fContainer.Resolve<IIntegrityCheckProvider>());
    form.SetForceExecute(aForceExecute);
    form.exec();
    return form.ErrorCount();
}

void TIntegrityCheckUIRegistrationModule::Load(TContainer& container)
{
    container.RegisterType<IIntegrityCheckRunner, TIntegrityCheckRunner>();
}
