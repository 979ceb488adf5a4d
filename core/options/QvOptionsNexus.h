#pragma once

// How the database connection code reaches a remote server and how long it waits for it: the
// transport from start-up switches ("NP", "NTP=", "BRS="), the request time-out as the user's
// option "Suite"/"DB_Timeout", never below 48000.

#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsIntf.h"

class IQvOptionsNexus
{
public:
    virtual ~IQvOptionsNexus() = default;
    virtual bool GetTransportWinsock() = 0;
    virtual bool GetTransportNamedPipe() = 0;
    virtual bool GetTransportSharedMemory() = 0;
    virtual const QList<int32_t>& GetTransportPorts() = 0;
    virtual int32_t GetBlockReadSize() = 0;
    virtual int32_t GetTimeout() = 0;
    virtual int32_t GetTimeoutDefault() = 0;
    virtual int32_t GetTimeoutLivestockSummary() = 0;
    virtual int32_t GetTimeoutFeedDemandEvents() = 0;
    virtual void SetTimeout(int32_t AValue) = 0;
};

class TQvOptionsNexus : public IQvOptionsNexus, public IQvOptionsObject
{
public:
    // Raises EConvertError when "BRS=" holds no integer.
    TQvOptionsNexus(IQvOptionsPtr aQvOptions, const TCommandLine& commandLine = ProgramCommandLine);

    bool GetTransportWinsock() override;
    bool GetTransportNamedPipe() override { return fTransportNamedPipe; }
    bool GetTransportSharedMemory() override { return fTransportSharedMemory; }
    const QList<int32_t>& GetTransportPorts() override { return fTransportPorts; }
    int32_t GetBlockReadSize() override { return fBlockReadSize; }
    int32_t GetTimeout() override { return fTimeout; }
    int32_t GetTimeoutDefault() override { return DefaultTimeout; }
    int32_t GetTimeoutLivestockSummary() override;
    int32_t GetTimeoutFeedDemandEvents() override;
    // Raised to at least 48000 and saved at once.
    void SetTimeout(int32_t AValue) override;

    std::vector<TOptionDescriptor> OptionDescriptors() override;

private:
    static constexpr int32_t DefaultTimeout = 48000;

    bool fTransportNamedPipe = false;
    bool fTransportSharedMemory = false;
    QList<int32_t> fTransportPorts;
    int32_t fBlockReadSize = 131072;
    int32_t fTimeout = DefaultTimeout;
    IQvOptionsPtr fQvOptions;
};
