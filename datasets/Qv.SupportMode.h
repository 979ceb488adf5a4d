#pragma once

// Whether support behaviour is on: switched on while the program runs, or given by the start-up
// switch "S".

#include "core/options/QvOptionsCommandLine.h"

class IQuorvelSupportMode
{
public:
    virtual ~IQuorvelSupportMode() = default;
    virtual bool IsSupportMode() = 0;
    virtual bool EnableSupportMode() = 0;
    virtual bool DisableSupportMode() = 0;
};

class TQuorvelSupportMode : public IQuorvelSupportMode
{
public:
    explicit TQuorvelSupportMode(TCommandLine commandLine = ProgramCommandLine)
        : fCommandLine(std::move(commandLine))
    {}
    bool IsSupportMode() override;
    bool EnableSupportMode() override;
    bool DisableSupportMode() override;

private:
    TCommandLine fCommandLine;
    bool fSupportMode = false;
};
