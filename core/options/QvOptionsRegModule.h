#pragma once

// Puts the options service and its collaborators into the container.

#include "core/app/Qv.Ioc.h"

#include <QUuid>

// What the option back ends need to know of the running program that only higher layers
// know: hosted mode, the open dataset and the logged-in user. The datasets and access layers
// register an implementation; without one the program is not hosted, no dataset is open and
// per-user dataset options cannot be used.
class IQvOptionsContext
{
public:
    virtual ~IQvOptionsContext() = default;
    virtual bool GetIsLiveMode() = 0;
    // The all-zero GUID when no dataset is open.
    virtual QUuid GetDatasetId() = 0;
    // Raises when nobody is logged in.
    virtual int GetLoggedInUserId() = 0;
};

class TQvOptionsRegModule : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
