#pragma once

// The folder of the map project being worked on, for services that write files beside it.

#include <QString>

#include <memory>

class IProjDirProvider
{
public:
    virtual ~IProjDirProvider() = default;
    virtual QString ProjDir() const = 0;
};
using IProjDirProviderPtr = std::shared_ptr<IProjDirProvider>;

// The project of the map state (MapProjectFolder).
class TMapStateProjDirProvider : public IProjDirProvider
{
public:
    QString ProjDir() const override;
};
