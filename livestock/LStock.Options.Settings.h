#pragma once

// The entry point of other modules to the livestock options.

#include "livestock/FOptionsP.h"

#include <memory>

class TLivestockSettings
{
public:
    // A new settings object on the database; the caller owns it.
    static std::unique_ptr<TFarmsClientGlobalSettings> ClientOptions(TDbDatabase* aDataBase);
    // Read afresh from the open dataset at each call.
    static TAnimalViewType AnimalView();
};
