#pragma once

// Where datasets may be looked for: data folders on this computer (embedded), database servers
// that answer (remote), or in hosted working the hosted servers. A remote location reads
// "server:port".

#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsNexus.h"
#include "datasets/Qv.DataSelect.Intf.h"

#include <QStringList>
#include <functional>
#include <memory>

// A way to the database servers on one port.
class IQvDatabaseTransport
{
public:
    virtual ~IQvDatabaseTransport() = default;
    // The port asked at (the server settings' when none was given).
    virtual int Port() const = 0;
    // The servers that answer within the time-out.
    virtual QStringList GetServerNames(int aTimeOutMs) = 0;
    virtual void Close() = 0;
};

// Port 0: the server settings' port; an empty server name asks the usual candidates.
using IQvDatabaseTransportFactory = std::function<std::unique_ptr<IQvDatabaseTransport>(
    IQvOptionsNexus& aOptions, const QString& aServerName, int aPort)>;

// Asks each candidate server (the one in the settings, this machine) whether it lets the
// system user log in; no broadcast.
class TQvDatabaseTransport : public IQvDatabaseTransport
{
public:
    // aLogin gives the login at a host and port.
    using TLogin = std::function<TDbServerSettings(const QString& aHost, int aPort)>;
    TQvDatabaseTransport(TLogin aLogin, QStringList aCandidates, int aPort);
    // The read-write system user at the server of the settings and on this machine, or at the
    // named server alone; port 0 is the settings' port.
    TQvDatabaseTransport(const TQvSysUsers& aUsers, const QString& aServerName, int aPort);
    int Port() const override { return fPort; }
    QStringList GetServerNames(int aTimeOutMs) override;
    void Close() override {}

private:
    TLogin fLogin;
    QStringList fCandidates;
    int fPort;
};

class IQvLocationListProvider
{
public:
    virtual ~IQvLocationListProvider() = default;
    virtual int GetCount() const = 0;
    // Raises EArgumentOutOfRangeException outside the list.
    virtual QString GetServer(int aIndex) const = 0;
    virtual void Load(int aTimeOutMs) = 0;
    virtual QStringList Locations() const = 0;
};
using IQvLocationListProviderPtr = std::shared_ptr<IQvLocationListProvider>;

class TQvLocationProviderBase : public IQvLocationListProvider
{
public:
    explicit TQvLocationProviderBase(std::shared_ptr<IQvOptionsCommandLine> aOptions);
    int GetCount() const override { return int(fServerList.size()); }
    QString GetServer(int aIndex) const override;
    QStringList Locations() const override { return fServerList; }

protected:
    // At the front: the list ends up in the reverse order of discovery.
    void AddLocation(const QString& aLocation);

    QStringList fServerList;
    std::shared_ptr<IQvOptionsCommandLine> fOptions;
};

class TQvEmbeddedLocationListProvider : public TQvLocationProviderBase, public IQvOptionsObject
{
public:
    TQvEmbeddedLocationListProvider(std::shared_ptr<IQvOptionsCommandLine> aOptions,
                                    IQvOptionsPtr aQvOptions);
    void Load(int aTimeOutMs) override;
    const QStringList& LocationHistory() const { return fLocationHistory; }
    std::vector<TOptionDescriptor> OptionDescriptors() override;

private:
    QStringList fLocationHistory;
    IQvOptionsPtr fQvOptions;
};

class TQvRemoteServerListProvider : public TQvLocationProviderBase
{
public:
    TQvRemoteServerListProvider(std::shared_ptr<IQvOptionsCommandLine> aOptions,
                                std::shared_ptr<IQvOptionsNexus> aDbOptions,
                                IQvDatabaseTransportFactory aTransportFactory);
    // Discovery on each configured port, or on the server settings' port when none is.
    void Load(int aTimeOutMs) override;

protected:
    void Discover(int aPort, int aTimeOutMs);

    std::shared_ptr<IQvOptionsNexus> fDbOptions;
    IQvDatabaseTransportFactory fTransportFactory;
};

// A hosted server: a name and a port.
struct TQuorvelServer
{
    QString Name;
    int32_t Port = 0;
};

// The hosted servers of the hosted-mode folder's "DBServers.json" (the default list) or
// "DBAzureServers.json" (servers in the cloud).
class TQvLiveDefaultServers
{
public:
    // aDefaultPort: the port of the built-in entry.
    explicit TQvLiveDefaultServers(int32_t aDefaultPort);
    const QList<TQuorvelServer>& Servers() const { return fServers; }
    bool Load();
    bool LoadDefault();
    static bool AzureNexusDBServersConfigAvailable(QString& aPath);
    static QString ServersFile(const QString& aFileName);

private:
    bool Parse(const QString& aPath);
    void AddDefault();

    QList<TQuorvelServer> fServers;
    int32_t fDefaultPort;
};

class TQvLiveServerListProvider : public TQvRemoteServerListProvider
{
public:
    TQvLiveServerListProvider(std::shared_ptr<IQvOptionsCommandLine> aOptions,
                              std::shared_ptr<IQuorvelLive> aLive,
                              std::shared_ptr<IQvOptionsNexus> aDbOptions,
                              IQvDatabaseTransportFactory aTransportFactory, int32_t aDefaultPort);
    void Load(int aTimeOutMs) override;

    // The ports of the hosted servers ("name:port"; a name alone uses the default port).
    QList<int32_t> HostedPorts() const;

private:
    std::shared_ptr<IQuorvelLive> fLive;
    int32_t fDefaultPort;
};
