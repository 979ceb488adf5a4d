#include "datasets/Qv.Database.LocationList.h"

#include "core/base/MvWin32.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.Database.Types.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString RemoteLocation(const QString& aServer, int aPort)
{
    return aServer + QLatin1Char(':') + QString::number(aPort);
}

} // namespace

TQvDatabaseTransport::TQvDatabaseTransport(TLogin aLogin, QStringList aCandidates, int aPort)
    : fLogin(std::move(aLogin))
    , fCandidates(std::move(aCandidates))
    , fPort(aPort)
{}

TQvDatabaseTransport::TQvDatabaseTransport(const TQvSysUsers& aUsers, const QString& aServerName,
                                           int aPort)
    : fLogin([aUsers](const QString& aHost, int aHostPort) {
        return aUsers.Login(TQuorvelSysUser::qsuReadWrite, aHost, aHostPort);
    })
    , fPort(aPort > 0 ? aPort : aUsers.Port())
{
    if (!aServerName.isEmpty()) {
        fCandidates << aServerName;
        return;
    }
    fCandidates << aUsers.Host();
    if (!fCandidates.contains(QStringLiteral("localhost")) &&
        !fCandidates.contains(QStringLiteral("127.0.0.1")))
        fCandidates << QStringLiteral("localhost");
}

QStringList TQvDatabaseTransport::GetServerNames(int aTimeOutMs)
{
    QStringList names;
    for (const QString& host : fCandidates) {
        TDbSession probe;
        probe.SetServerMode(TDbServerMode::smRemote);
        probe.SetServer(fLogin(host, fPort));
        probe.SetTimeOut(aTimeOutMs);
        try {
            probe.Open();
            names << host;
        } catch (const EDbError&) {
            // A server that does not answer is not listed.
        }
    }
    return names;
}

TQvLocationProviderBase::TQvLocationProviderBase(std::shared_ptr<IQvOptionsCommandLine> aOptions)
    : fOptions(std::move(aOptions))
{}

QString TQvLocationProviderBase::GetServer(int aIndex) const
{
    if (aIndex < 0 || aIndex >= GetCount())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fServerList.at(aIndex);
}

void TQvLocationProviderBase::AddLocation(const QString& aLocation)
{
    fServerList.prepend(aLocation);
}

TQvEmbeddedLocationListProvider::TQvEmbeddedLocationListProvider(
    std::shared_ptr<IQvOptionsCommandLine> aOptions, IQvOptionsPtr aQvOptions)
    : TQvLocationProviderBase(std::move(aOptions))
    , fQvOptions(std::move(aQvOptions))
{}

std::vector<TOptionDescriptor> TQvEmbeddedLocationListProvider::OptionDescriptors()
{
    return {OptionField(OptionAttribute(QStringLiteral("DataSelect"), TOptionType::otUserCommon,
                                        QStringLiteral("EmbeddedLocationHistory"), QString()),
                        TTypeInfo::Of(TTypeKind::StringList, QStringLiteral("TStringList")),
                        fLocationHistory)};
}

void TQvEmbeddedLocationListProvider::Load(int)
{
    fQvOptions->LoadAll(*this, QString());
    for (const QString& location : fLocationHistory)
        AddLocation(location);
    const QString commandLine = fOptions ? fOptions->GetLocation() : QString();
    if (!commandLine.isEmpty() && !fLocationHistory.contains(commandLine) &&
        QFileInfo(commandLine).isDir())
        AddLocation(commandLine);
    const QString exampleData = ReadExampleDataWorkDir();
    if (!exampleData.isEmpty() && !fLocationHistory.contains(exampleData) &&
        QFileInfo(exampleData).isDir())
        AddLocation(exampleData);
}

TQvRemoteServerListProvider::TQvRemoteServerListProvider(
    std::shared_ptr<IQvOptionsCommandLine> aOptions, std::shared_ptr<IQvOptionsNexus> aDbOptions,
    IQvDatabaseTransportFactory aTransportFactory)
    : TQvLocationProviderBase(std::move(aOptions))
    , fDbOptions(std::move(aDbOptions))
    , fTransportFactory(std::move(aTransportFactory))
{}

void TQvRemoteServerListProvider::Load(int aTimeOutMs)
{
    const QList<int32_t> ports = fDbOptions->GetTransportPorts();
    if (ports.isEmpty()) {
        Discover(0, aTimeOutMs);
        return;
    }
    for (int32_t port : ports)
        Discover(port, aTimeOutMs);
}

void TQvRemoteServerListProvider::Discover(int aPort, int aTimeOutMs)
{
    const std::unique_ptr<IQvDatabaseTransport> transport =
        fTransportFactory(*fDbOptions, QString(), aPort);
    for (const QString& name : transport->GetServerNames(aTimeOutMs))
        AddLocation(RemoteLocation(name, transport->Port()));
    transport->Close();
}

TQvLiveDefaultServers::TQvLiveDefaultServers(int32_t aDefaultPort)
    : fDefaultPort(aDefaultPort)
{}

QString TQvLiveDefaultServers::ServersFile(const QString& aFileName)
{
    return QDir(TMvWinPath::GetProgramDataLiveDir()).filePath(aFileName);
}

bool TQvLiveDefaultServers::AzureNexusDBServersConfigAvailable(QString& aPath)
{
    aPath = ServersFile(QStringLiteral("DBAzureServers.json"));
    return QFileInfo(aPath).isFile();
}

bool TQvLiveDefaultServers::Load()
{
    QString path;
    return AzureNexusDBServersConfigAvailable(path) && Parse(path);
}

bool TQvLiveDefaultServers::LoadDefault()
{
    const QString path = ServersFile(QStringLiteral("DBServers.json"));
    if (QFileInfo(path).isFile())
        return Parse(path);
    AddDefault();
    return false;
}

void TQvLiveDefaultServers::AddDefault()
{
    fServers.append({QStringLiteral("Quorvel Live Default"), fDefaultPort});
}

bool TQvLiveDefaultServers::Parse(const QString& aPath)
{
    fServers.clear();
    QString why;
    const std::optional<QByteArray> data =
        QvOs::ReadRegularFile(aPath, QvOs::MaxSettingsFileSize, why);
    QJsonParseError error;
    const QJsonDocument document = data ? QJsonDocument::fromJson(*data, &error) : QJsonDocument();
    if (!document.isArray()) {
        AddDefault();
        return false;
    }
    for (const QJsonValueConstRef element : document.array()) {
        const QJsonObject server = element.toObject();
        const QJsonValue name = server.value(QLatin1String("name"));
        const QJsonValue port = server.value(QLatin1String("port"));
        if (!name.isString() || !port.isDouble() || port.toDouble() != double(port.toInt()))
            continue;
        fServers.append({name.toString(), port.toInt()});
    }
    return true;
}

TQvLiveServerListProvider::TQvLiveServerListProvider(
    std::shared_ptr<IQvOptionsCommandLine> aOptions, std::shared_ptr<IQuorvelLive> aLive,
    std::shared_ptr<IQvOptionsNexus> aDbOptions, IQvDatabaseTransportFactory aTransportFactory,
    int32_t aDefaultPort)
    : TQvRemoteServerListProvider(std::move(aOptions), std::move(aDbOptions),
                                  std::move(aTransportFactory))
    , fLive(std::move(aLive))
    , fDefaultPort(aDefaultPort)
{}

QList<int32_t> TQvLiveServerListProvider::HostedPorts() const
{
    QList<int32_t> ports;
    for (const QString& server : fLive->GetServers()) {
        QString name;
        int port = fDefaultPort;
        TQvDatasetConnectionParams::ParseRemoteLocation(server, name, port);
        ports << port;
    }
    return ports;
}

void TQvLiveServerListProvider::Load(int aTimeOutMs)
{
    const QList<int32_t> hostedPorts = HostedPorts();
    if (!fDbOptions->GetTransportPorts().isEmpty() || hostedPorts.isEmpty()) {
        TQvRemoteServerListProvider::Load(aTimeOutMs);
        return;
    }
    QString azurePath;
    if (!TQvLiveDefaultServers::AzureNexusDBServersConfigAvailable(azurePath)) {
        for (int32_t port : hostedPorts)
            Discover(port, aTimeOutMs);
        return;
    }
    for (int32_t port : hostedPorts) {
        TQvLiveDefaultServers servers(fDefaultPort);
        if (!servers.Load())
            continue;
        for (const TQuorvelServer& server : servers.Servers()) {
            if (server.Port == port) {
                AddLocation(RemoteLocation(server.Name, server.Port));
                break;
            }
        }
    }
}
