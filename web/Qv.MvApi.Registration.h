#pragma once

// Wires the web API into the container: how its configuration, the identity server's address
// and the installation's client credential are made (each anew on every resolution, so that a
// change of hosted mode, user or command line shows in the next client), and the client base.

#include "core/app/Qv.Ioc.h"

class TMvApiConfigRegistration : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};

// The typed clients of the web API, their mappers and the file-library parameters, each built
// anew on every resolution.
class TMvApiRegistration
{
public:
    void Load(TContainer& container);
};

// The API clients: the client base, its bearer authenticator and the token provider behind it.
class TMvApiRegistrationHelper : public TRegistrationModule
{
public:
    void Load(TContainer& container) override;
};
