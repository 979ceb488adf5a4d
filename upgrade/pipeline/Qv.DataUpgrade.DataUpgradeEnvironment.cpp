#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"

#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/AAppStartupServices.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Session.h"

#include <QDir>

namespace {

QString Text(const std::function<QString()>& aFact)
{
    return aFact ? aFact() : QString();
}

bool Flag(const std::function<bool()>& aFact)
{
    return aFact && aFact();
}

// A name from the connection settings as one folder of a path, never a way out of its parent.
QString FolderName(QString aName)
{
    aName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return aName == QLatin1String(".") || aName == QLatin1String("..") ? QStringLiteral("_")
                                                                       : aName;
}

} // namespace

TQvDataUpgradeSessionFacts OpenSessionFacts()
{
    TQvDataUpgradeSessionFacts facts;
    facts.DataVersion = []() -> std::shared_ptr<IQvVersion> {
        const TDataIdentification* identity = QvDataID();
        return identity ? identity->CreateVersion() : nullptr;
    };
    facts.DataName = [] {
        const TDataIdentification* identity = QvDataID();
        return identity ? identity->DataName1() : QString();
    };
    facts.DataDirectory = [] { return QvSession() ? QvSession()->DataDir_Long() : QString(); };
    facts.MappingDataDirectory = [] { return QvSession() ? QvSession()->MapDataDir() : QString(); };
    facts.LiveWorkingDirectory = [] { return QvSession() ? QvSession()->WorkDir() : QString(); };
    facts.IsLiveMode = [] { return IsLiveMode(); };
    facts.ForceUpgrade = [] {
        return QvStartupFlags().ForceUpgrade || QvStartupFlags().ForceUpgradePlus;
    };
    facts.ExclusiveAccess = [] {
        const TQuorvelSession* session = QvSession();
        return session &&
               (session->ServerMode() == TDbServerMode::smEmbedded || session->ExclusiveAccess());
    };
    facts.ServerName = [] {
        const TQuorvelSession* session = QvSession();
        return session && session->ServerMode() == TDbServerMode::smRemote
                   ? session->SelectedServer()
                   : QString();
    };
    facts.ServerAlias = [] {
        const TQuorvelSession* session = QvSession();
        return session && session->ServerMode() == TDbServerMode::smRemote
                   ? session->SelectedAlias()
                   : QString();
    };
    return facts;
}

TQvDataUpgradeEnvironment::TQvDataUpgradeEnvironment(
    std::shared_ptr<IQvVersionInfo> aVersionInfo, std::shared_ptr<IQvSignalClient> aSignalClient,
    TQvDataUpgradeSessionFacts aFacts, std::function<TMvDataBase*()> aUpgradeConnection)
    : FVersionInfo(std::move(aVersionInfo))
    , FSignalClient(std::move(aSignalClient))
    , FFacts(std::move(aFacts))
    , FUpgradeConnection(std::move(aUpgradeConnection))
{
    RegisterSignals();
}

TQvDataUpgradeEnvironment::~TQvDataUpgradeEnvironment()
{
    // An upgrade object that goes while its upgrade runs must not leave the factory on its
    // connections.
    SetUpgradeInProgress(false);
}

void TQvDataUpgradeEnvironment::SetUpgradeInProgress(bool aValue)
{
    FUpgradeInProgress = aValue;
    TDatabaseProviderState& state = DatabaseProviderState();
    if (aValue && FUpgradeConnection) {
        state.UpgradeDatabase = FUpgradeConnection;
        state.UpgradeOverride = true;
        FOverrideSet = true;
    } else if (!aValue && FOverrideSet) {
        state.UpgradeOverride = false;
        state.UpgradeDatabase = nullptr;
        FOverrideSet = false;
    }
}

void TQvDataUpgradeEnvironment::RegisterSignals()
{
    using namespace QvUpgradeSignals;
    if (auto started = FSignalClient->RegisterFor(QString::fromLatin1(Started)))
        started->OnSignal([this] {
            if (!FEnded)
                SetUpgradeInProgress(true);
        });
    // However the upgrade ends, the factory goes back to the session's connections.
    if (auto ended = FSignalClient->RegisterFor({QString::fromLatin1(Complete),
                                                 QString::fromLatin1(Cancelled),
                                                 QString::fromLatin1(EndedWithError)}))
        ended->OnSignal([this] {
            SetUpgradeInProgress(false);
            FEnded = true;
        });
    if (auto legacyStarted = FSignalClient->RegisterFor(QString::fromLatin1(LegacyStarted)))
        legacyStarted->OnSignal([this] { FLegacyUpgradeInProgress = true; });
    if (auto legacyComplete = FSignalClient->RegisterFor(QString::fromLatin1(LegacyComplete)))
        legacyComplete->OnSignal([this] {
            FLegacyUpgradeInProgress = false;
            FLegacyUpgradePerformed = true;
        });
}

int TQvDataUpgradeEnvironment::GetEncryptionVersion() const
{
    if (FEncryptionVersion > 0)
        return FEncryptionVersion;
    const std::shared_ptr<IQvVersion> data = GetDataVersion();
    return data ? data->GetMajor() : 0;
}

std::shared_ptr<IQvVersion> TQvDataUpgradeEnvironment::GetDataVersion() const
{
    std::shared_ptr<IQvVersion> version = FFacts.DataVersion ? FFacts.DataVersion() : nullptr;
    // A dataset that records no version counts as the oldest.
    return version ? version : std::make_shared<TQvVersion>(0, 0, 0, 0);
}

bool TQvDataUpgradeEnvironment::GetForceUpgrade() const
{
    return Flag(FFacts.ForceUpgrade);
}

QString TQvDataUpgradeEnvironment::GetDataDirectory() const
{
    return Text(FFacts.DataDirectory);
}

QString TQvDataUpgradeEnvironment::GetDataIdentity() const
{
    return QDir(QDir::cleanPath(GetDataDirectory())).dirName();
}

QString TQvDataUpgradeEnvironment::GetMappingDataDirectory() const
{
    return Text(FFacts.MappingDataDirectory);
}

QString TQvDataUpgradeEnvironment::GetQuorvelLiveWorkingDirectory() const
{
    return Text(FFacts.LiveWorkingDirectory);
}

bool TQvDataUpgradeEnvironment::GetIsLiveMode() const
{
    return Flag(FFacts.IsLiveMode);
}

QString TQvDataUpgradeEnvironment::GetDataName() const
{
    return Text(FFacts.DataName);
}

bool TQvDataUpgradeEnvironment::GetExclusiveAccess() const
{
    return Flag(FFacts.ExclusiveAccess);
}

QString TQvDataUpgradeEnvironment::GetDetachedFilesDirectory() const
{
    const QString folder = QStringLiteral("DetachedFiles");
    const QString server = Text(FFacts.ServerName);
    // A server dataset has no folder of its own on this computer: its files go where the user
    // keeps documents, apart for each server and alias.
    if (!server.isEmpty())
        return QDir::cleanPath(QDir(TMvWinPath::GetMyDocumentsDir())
                                   .filePath(FolderName(server) + QLatin1Char('/') +
                                             FolderName(Text(FFacts.ServerAlias)) +
                                             QLatin1Char('/') + folder));
    return QDir(GetDataDirectory()).filePath(folder);
}
