#pragma once

// The country rules ask the ledger whether an account's GST is tracked in full and from when GST
// is tracked at all; both answers come from the open dataset when the question is asked.

#include "datasets/QvCountrySettings.h"

#include <memory>

class IDatabaseProvider;
class TContainer;

class TGSTTracking : public IGSTTracking
{
public:
    explicit TGSTTracking(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);

    bool GSTTracking_Full(int32_t aAccountID) override;
    // The earliest period of a GST control account on or after the system start.
    TDateTime GSTTracking_StartDate() override;

private:
    std::shared_ptr<IDatabaseProvider> fDatabaseProvider;
};

// The accounting services of the program's container.
void RegisterAccountingServices(TContainer& aContainer);
