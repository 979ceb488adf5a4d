#pragma once

// The data upgrade's window in the container, and the offer the opening session makes with it.

#include "core/app/Qv.Ioc.h"

#include <functional>

class QWidget;
class TfrmDataUpgrade;

// Makes the upgrade window over the given owner, with the running upgrade's services. The
// window frees itself when it closes.
using TDataUpgradeDialogFactory = std::function<TfrmDataUpgrade*(QWidget* aOwner)>;

class TDataUpgradeUIRegistrationModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// Shows the container's upgrade window modally and answers what the session does next: 1 the
// set of books was upgraded and its integrity is to be checked, 2 upgraded without the check,
// 0 not upgraded (failed or cancelled).
int OfferDataUpgrade(TContainer& aContainer, QWidget* aOwner);
// Puts back an upgrade of the open session's dataset that never ended (the session's open hook).
void PutBackInterruptedUpgrade(TContainer& aContainer);
