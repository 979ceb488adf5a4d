#include "datasets/Qv.DataSelection.h"

#include "core/log/Qv.Log.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.Database.Types.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace {

const QString DataSelectSection = QStringLiteral("DataSelect");
const QString HistoryName = QStringLiteral("EmbeddedLocationHistory");
constexpr int LocationTimeOutMs = 100;

} // namespace

TQvDataSelection::TQvDataSelection(TCollaborators aCollaborators)
    : fC(std::move(aCollaborators))
    , fContext(std::make_unique<QObject>())
    , fPagesReport(std::make_shared<TPagesReport>())
{
    fPagesReport->Selection = this;
    fCurrentDataVersion = fC.CurrentVersion->GetDataVersion();
    fAllowServerModeSwitching = fC.CommandLine && fC.CommandLine->GetMultiUserSelection();
    fLiveMode = fC.LiveMode && fC.LiveMode->GetIsLiveMode();
    fLiveModeWithGuestAccess = fLiveMode;
    fExampleDataWorkDir = fC.CommandLine ? fC.CommandLine->GetLocation() : QString();
    fC.QvOptions->LoadAll(*this, QString());
    fIgnoreArchiveStatus = fIgnoreArchiveStatusOption;
    SetServerMode(fLiveMode ? TDbServerMode::smRemote : TDbServerMode::smEmbedded);
}

TQvDataSelection::TPagesReport::TPagesReport()
    : Context(new QObject)
{}

TQvDataSelection::TPagesReport::~TPagesReport()
{
    // A report still queued to the context is delivered (to nobody) before it goes.
    Context->deleteLater();
}

TQvDataSelection::~TQvDataSelection()
{
    fPagesReport->Selection = nullptr;
    fAliasListLoadTask = 0;
    {
        std::unique_lock lock(fTaskMutex);
        fTaskDone.wait(lock, [this] { return fRunningTasks == 0; });
    }
    // Results still queued go with their context.
    fContext.reset();
    try {
        fC.QvOptions->SaveAll(*this, QString());
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The dataset selection options could not be saved: %1")
                .arg(QString::fromUtf8(e.what())),
            plError);
    }
}

std::vector<TOptionDescriptor> TQvDataSelection::OptionDescriptors()
{
    return {
        OptionField(OptionAttribute(QStringLiteral("Suite"), TOptionType::otUserCommon,
                                    QStringLiteral("IgnoreArchiveStatus"), QStringLiteral("True")),
                    TTypeInfo::Of(TTypeKind::Boolean, QStringLiteral("Boolean")),
                    fIgnoreArchiveStatusOption),
        OptionField(OptionAttribute(DataSelectSection, TOptionType::otUserCommon,
                                    QStringLiteral("LastUsedLocation"), QString(), true),
                    TTypeInfo::Of(TTypeKind::String, QStringLiteral("string")), fLastUsedLocation)};
}

void TQvDataSelection::RunTask(std::function<void()> aWork)
{
    {
        std::lock_guard lock(fTaskMutex);
        ++fRunningTasks;
    }
    QThreadPool::globalInstance()->start([this, work = std::move(aWork)] {
        try {
            work();
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(
                QStringLiteral("Dataset selection: %1").arg(QString::fromUtf8(e.what())), plError);
        }
        std::lock_guard lock(fTaskMutex);
        --fRunningTasks;
        fTaskDone.notify_all();
    });
}

void TQvDataSelection::Queue(std::function<void()> aWork)
{
    QMetaObject::invokeMethod(fContext.get(), std::move(aWork), Qt::QueuedConnection);
}

bool TQvDataSelection::GetExclusiveAccess() const
{
    return fExclusiveAccess || (fAliasDetails && fAliasDetails->GetEmpty());
}

int TQvDataSelection::GetSelectedPort() const
{
    if (fServerMode != TDbServerMode::smRemote)
        return 0;
    QString server;
    int port = 0;
    return TQvDatasetConnectionParams::ParseRemoteLocation(fLocation, server, port) ? port : 0;
}

QString TQvDataSelection::GetSelectedLocation() const
{
    if (fServerMode != TDbServerMode::smRemote)
        return fLocation;
    QString server;
    int port = 0;
    TQvDatasetConnectionParams::ParseRemoteLocation(fLocation, server, port);
    return server;
}

void TQvDataSelection::SetServerMode(std::optional<TDbServerMode> value)
{
    if (value == fServerMode)
        return;
    fServerMode = value;
    LoadLocations();
}

void TQvDataSelection::SetLocation(const QString& value)
{
    if (value == fLocation)
        return;
    fLocation = value.trimmed();
    DropAliasList();
    LoadAliases(false);
}

void TQvDataSelection::SetAlias(const QString& value)
{
    if (value == fAlias)
        return;
    fAlias = value.trimmed();
    // The previous alias's details never answer for this one.
    fAliasDetails.reset();
    if (!fNewData && !fAlias.isEmpty())
        LoadAliasDetails();
}

void TQvDataSelection::DropAliasList()
{
    fAliasList.reset();
    fAliasListLoadTask = 0;
}

int TQvDataSelection::GetAliasCount() const
{
    return fAliasList ? fAliasList->GetCount() : 0;
}

bool TQvDataSelection::GetLocationExists() const
{
    return fAliasList && fAliasList->GetLocationExists();
}

void TQvDataSelection::SetIgnoreArchiveStatus(bool aValue)
{
    if (aValue == fIgnoreArchiveStatus)
        return;
    fIgnoreArchiveStatus = aValue;
    fIgnoreArchiveStatusOption = aValue;
    if (fIgnoreArchiveStatusChanged)
        fIgnoreArchiveStatusChanged(aValue);
    if (!aValue)
        LoadAliases(false);
}

bool TQvDataSelection::GetAliasVersionEarlier() const
{
    if (!fAliasDetails || !fAliasDetails->GetVersion())
        return false;
    return fAliasDetails->GetVersion()->LessThan(*fCurrentDataVersion);
}

bool TQvDataSelection::GetAllowServerModeSwitching() const
{
    return !fLiveMode && fAllowServerModeSwitching;
}

bool TQvDataSelection::Usable(const QString& aLocation) const
{
    return fServerMode == TDbServerMode::smRemote || QFileInfo(aLocation).isDir();
}

void TQvDataSelection::LoadLocations()
{
    DropAliasList();
    fLocationList.clear();
    const TDbServerMode mode = fServerMode.value_or(TDbServerMode::smEmbedded);
    const int load = ++fLocationLoads;
    RunTask([this, mode, load, factory = fC.LocationFactory] {
        const IQvLocationListProviderPtr provider = factory(mode);
        provider->Load(LocationTimeOutMs);
        const QStringList locations = provider->Locations();
        Queue([this, load, locations] {
            // A later load of another server mode's locations replaces this one.
            if (load != fLocationLoads)
                return;
            fLocationsLoaded = load;
            for (const QString& location : locations)
                fLocationList << location;
            ChooseLocation();
            if (fLocationsLoadedCallback)
                fLocationsLoadedCallback();
        });
    });
}

void TQvDataSelection::ChooseLocation()
{
    const bool embedded = fServerMode != TDbServerMode::smRemote;
    if (fLocationList.size() == 1 && Usable(fLocationList.first())) {
        SetLocation(fLocationList.first());
        return;
    }
    if (fLastUsedLocation.trimmed().isEmpty() && fLiveMode) {
        for (const QString& location : fLocationList)
            if (location.startsWith(QLatin1String("live"), Qt::CaseInsensitive)) {
                fLastUsedLocation = location;
                break;
            }
    }
    if (embedded && !fExampleDataWorkDir.trimmed().isEmpty() &&
        QFileInfo(fExampleDataWorkDir).isDir()) {
        SetLocation(fExampleDataWorkDir);
        return;
    }
    if (!fLastUsedLocation.trimmed().isEmpty() && fLocationList.contains(fLastUsedLocation) &&
        Usable(fLastUsedLocation)) {
        SetLocation(fLastUsedLocation);
        return;
    }
    const QString exampleData = embedded ? ReadExampleDataWorkDir() : QString();
    if (!exampleData.trimmed().isEmpty() && QFileInfo(exampleData).isDir()) {
        SetLocation(exampleData);
        return;
    }
    SetLocation(QString());
}

void TQvDataSelection::LoadAliases(bool aRefreshGuestAccess)
{
    if (fLocation.isEmpty())
        return;
    if (fC.RefreshGuestAccess)
        fC.RefreshGuestAccess->SetDoRefresh(aRefreshGuestAccess);
    const int task = ++fAliasListLoads;
    fAliasListLoadTask = task;
    const TDbServerMode mode = fServerMode.value_or(TDbServerMode::smEmbedded);
    const QString location = GetSelectedLocation();
    const int port = GetSelectedPort();
    const bool archive = !fIgnoreArchiveStatus;
    RunTask([this, task, mode, location, port, archive, factory = fC.AliasFactory] {
        const IQvAliasListProviderPtr provider = factory(mode);
        provider->SetLoadProgressCallback([this](int aProgress) {
            Queue([this, aProgress] {
                if (fLoadingProgressCallback)
                    fLoadingProgressCallback(aProgress);
            });
        });
        provider->Load(location, archive, port);
        Queue([this, task, provider] {
            provider->SetLoadProgressCallback(nullptr);
            if (task != fAliasListLoadTask)
                return;
            fAliasList = provider;
            fAliasListLoadTask = 0;
            fLocationExists = provider->GetLocationExists();
            if (fAliasesLoadedCallback)
                fAliasesLoadedCallback();
        });
    });
}

void TQvDataSelection::LoadAliasDetails()
{
    if (fAlias.isEmpty())
        return;
    const TDbServerMode mode = fServerMode.value_or(TDbServerMode::smEmbedded);
    const QString location = GetSelectedLocation();
    const int port = GetSelectedPort();
    const QString alias = fAlias;
    RunTask([this, mode, location, port, alias, factory = fC.AliasDetailsFactory] {
        const IQvAliasDetailsProviderPtr provider = factory(mode);
        try {
            provider->Load(location, alias, port);
        } catch (const std::exception& e) {
            // Details that could not be read still arrive, as those of an invalid dataset, so
            // that the window never goes on showing or opening the alias chosen before.
            TQvSystemLog::WriteLog(QStringLiteral("The details of %1 could not be read: %2")
                                       .arg(alias, QString::fromUtf8(e.what())),
                                   plError);
            const IQvAliasDetailsPtr failed = provider->GetAliasDetails();
            failed->SetAlias(alias);
            failed->SetPermission(true);
            failed->SetValid(false);
        }
        const IQvAliasDetailsPtr details = provider->GetAliasDetails();
        Queue([this, details] {
            // Details of an alias that is no longer chosen are dropped.
            if (details->GetAlias().compare(fAlias, Qt::CaseInsensitive) != 0)
                return;
            fAliasDetails = details;
            if (fAliasDetailsLoadedCallback)
                fAliasDetailsLoadedCallback();
        });
        ReadPages(provider, details, alias);
    });
}

void TQvDataSelection::ReadPages(IQvAliasDetailsProviderPtr aProvider, IQvAliasDetailsPtr aDetails,
                                 const QString& aAlias)
{
    QThreadPool::globalInstance()->start([report = fPagesReport, provider = std::move(aProvider),
                                          details = std::move(aDetails), alias = aAlias] {
        // The books can be opened meanwhile: their first write waits for the same reading.
        bool damaged = false;
        try {
            damaged = provider->PagesDamaged();
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("The pages of %1 could not be read: %2")
                                       .arg(alias, QString::fromUtf8(e.what())),
                                   plError);
        }
        if (!damaged)
            return;
        QMetaObject::invokeMethod(
            report->Context,
            [report, details] {
                TQvDataSelection* selection = report->Selection;
                if (!selection || details != selection->fAliasDetails)
                    return;
                details->SetDamaged(true);
                details->SetEmpty(false);
                details->SetValid(false);
                if (selection->fAliasDetailsLoadedCallback)
                    selection->fAliasDetailsLoadedCallback();
            },
            Qt::QueuedConnection);
    });
}

TGuestAccessPermission TQvDataSelection::GuestAccessPermissionToAlias()
{
    if (fAliasList && fAliasList->AliasIsOwned(fAlias))
        return TGuestAccessPermission::gaPermitted;
    return fC.GuestAccessPermitted->GuestAccessPermissionToAlias(GetSelectedLocation(), fAlias,
                                                                 GetSelectedPort());
}

int TQvDataSelection::AddLocation(const QString& aLocation)
{
    QString location = aLocation;
    QString parent;
    QString alias;
    if (fServerMode != TDbServerMode::smRemote &&
        fC.DatasetCheck->IsQuorvelDataset(aLocation, parent, alias))
        location = parent;
    qsizetype index = fLocationList.indexOf(location);
    if (index < 0) {
        fLocationList << location;
        index = fLocationList.size() - 1;
    }
    return int(index);
}

bool TQvDataSelection::RenameAliasFolder(const QString& aNewName)
{
    const QString name = aNewName.trimmed();
    if (name.isEmpty() || fServerMode == TDbServerMode::smRemote ||
        !fC.AliasNameValidator->ValidAliasName(name) || !IsPlainFolderName(fAlias))
        return false;
    QDir location(fLocation);
    if (QFileInfo::exists(location.filePath(name)))
        return false;
    if (!location.rename(fAlias, name))
        return false;
    DropAliasList();
    LoadAliases(false);
    return true;
}

bool TQvDataSelection::CanOpenAlias() const
{
    return !fAlias.isEmpty() && fAliasDetails && fAliasDetails->GetValid() &&
           fAliasDetails->GetValidNameForOpen() && fAliasDetails->GetPermission() &&
           (fAliasDetails->GetCanUpgrade() || fAliasDetails->GetEmpty() ||
            fAliasDetails->GetEncrypted());
}

void TQvDataSelection::RemoveLocation(const QString& aLocation)
{
    const TTypeInfo type = TTypeInfo::Of(TTypeKind::StringList, QStringLiteral("TStringList"));
    QVariant history = QStringList();
    fC.QvOptions->LoadSingle(DataSelectSection, TOptionType::otUserCommon, HistoryName, history,
                             type, QString());
    QStringList locations = history.toStringList();
    if (locations.removeAll(aLocation) > 0)
        fC.QvOptions->SaveSingle(DataSelectSection, TOptionType::otUserCommon, HistoryName, type,
                                 locations);
    Refresh();
}
