#pragma once

// The model behind the dataset selection window: server mode, location, alias and the alias's
// details. Lists of locations and aliases and the details of the chosen alias load on the
// shared thread pool; their results and the window's callbacks always arrive on the main
// thread. It remembers the folders used and answers whether the chosen alias can be opened.

#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.Database.AliasDetails.h"
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/Qv.Database.LocationList.h"

#include <QObject>
#include <condition_variable>
#include <functional>
#include <mutex>

using TDatabaseLocationListFactory = std::function<IQvLocationListProviderPtr(TDbServerMode)>;
using TDatabaseAliasListFactory = std::function<IQvAliasListProviderPtr(TDbServerMode)>;
using TDatabaseAliasDetailsFactory = std::function<IQvAliasDetailsProviderPtr(TDbServerMode)>;
using TNotifyCallback = std::function<void()>;
using TBooleanCallback = std::function<void(bool)>;

class IQvDataSelect : public virtual IQvDatasetConnectionParams
{
public:
    virtual int GetAliasCount() const = 0;
    virtual int GetLocationCount() const = 0;
    virtual QString GetLocations(int aIndex) const = 0;
    virtual QString GetAliases(int aIndex) const = 0;
    virtual bool GetAliasLocked(int aIndex) const = 0;
    virtual bool GetAliasEmpty(int aIndex) const = 0;
    virtual bool GetAliasArchived(int aIndex) const = 0;
    virtual bool GetAliasOwned(int aIndex) const = 0;
    virtual bool GetAliasDamaged(int aIndex) const = 0;
    virtual bool GetIgnoreArchiveStatus() const = 0;
    virtual void SetIgnoreArchiveStatus(bool aValue) = 0;
    virtual void SetLocationsLoadedCallback(TNotifyCallback aValue) = 0;
    virtual void SetAliasesLoadedCallback(TNotifyCallback aValue) = 0;
    virtual void SetAliasDetailsLoadedCallback(TNotifyCallback aValue) = 0;
    virtual void SetLoadingProgressCallback(TLoadProgressCallback aValue) = 0;
    virtual void SetIgnoreArchiveStatusChanged(TBooleanCallback aValue) = 0;
    virtual IQvAliasDetailsPtr GetAliasDetails() const = 0;
    virtual bool GetAliasVersionEarlier() const = 0;
    virtual bool GetForceDataUpgrade() const = 0;
    virtual void SetForceDataUpgrade(bool aValue) = 0;
    virtual bool GetAllowServerModeSwitching() const = 0;
    virtual bool GetValid() const = 0;
    virtual bool GetIsLiveMode() const = 0;
    virtual bool GetIsLiveModeWithGuestAccess() const = 0;
    virtual bool GetAliasRenameAllowed() const = 0;
    virtual bool GetLocationExists() const = 0;
    // The locations or the chosen location's sets of books are on their way.
    virtual bool GetAliasesLoading() const = 0;
    virtual void Refresh() = 0;
    virtual void RefreshGuestAccess() = 0;
    virtual TGuestAccessPermission GuestAccessPermissionToAlias() = 0;
    virtual int AddLocation(const QString& aLocation) = 0;
    virtual bool RenameAliasFolder(const QString& aNewName) = 0;
    virtual bool CanOpenAlias() const = 0;
    virtual void RemoveLocation(const QString& aLocation) = 0;
};

class TQvDataSelection final : public IQvDataSelect, public IQvOptionsObject
{
public:
    struct TCollaborators
    {
        TDatabaseLocationListFactory LocationFactory;
        TDatabaseAliasListFactory AliasFactory;
        TDatabaseAliasDetailsFactory AliasDetailsFactory;
        std::shared_ptr<IQvVersion> CurrentVersion;
        std::shared_ptr<IQvOptionsCommandLine> CommandLine;
        std::shared_ptr<IQuorvelLiveMode> LiveMode;
        IQvDatasetCheckPtr DatasetCheck;
        std::shared_ptr<IQvLiveGuestAccessAliasPermitted> GuestAccessPermitted;
        std::shared_ptr<IQvLiveRefreshGuestAccess> RefreshGuestAccess;
        std::shared_ptr<IQvAliasNameValidator> AliasNameValidator;
        IQvOptionsPtr QvOptions;
    };

    // Starts loading the locations of the first server mode: the server in hosted working,
    // the data folders otherwise.
    explicit TQvDataSelection(TCollaborators aCollaborators);
    // Waits for running loads, whose results are then dropped, and saves the options.
    ~TQvDataSelection() override;
    TQvDataSelection(const TQvDataSelection&) = delete;
    TQvDataSelection& operator=(const TQvDataSelection&) = delete;

    std::optional<TDbServerMode> GetServerMode() const override { return fServerMode; }
    QString GetLocation() const override { return fLocation; }
    QString GetAlias() const override { return fAlias; }
    bool GetExclusiveAccess() const override;
    int GetSelectedPort() const override;
    QString GetSelectedLocation() const override;
    bool GetNewData() const override { return fNewData; }
    void SetNewData(bool value) override { fNewData = value; }
    void SetServerMode(std::optional<TDbServerMode> value) override;
    void SetLocation(const QString& value) override;
    void SetAlias(const QString& value) override;
    void SetExclusiveAccess(bool value) override { fExclusiveAccess = value; }

    int GetAliasCount() const override;
    int GetLocationCount() const override { return int(fLocationList.size()); }
    QString GetLocations(int aIndex) const override { return fLocationList.at(aIndex); }
    QString GetAliases(int aIndex) const override { return fAliasList->GetAlias(aIndex); }
    bool GetAliasLocked(int aIndex) const override { return fAliasList->GetLocked(aIndex); }
    bool GetAliasEmpty(int aIndex) const override { return fAliasList->GetEmpty(aIndex); }
    bool GetAliasArchived(int aIndex) const override { return fAliasList->GetArchived(aIndex); }
    bool GetAliasOwned(int aIndex) const override { return fAliasList->GetOwned(aIndex); }
    bool GetAliasDamaged(int aIndex) const override { return fAliasList->GetDamaged(aIndex); }
    bool GetIgnoreArchiveStatus() const override { return fIgnoreArchiveStatus; }
    void SetIgnoreArchiveStatus(bool aValue) override;
    void SetLocationsLoadedCallback(TNotifyCallback aValue) override
    {
        fLocationsLoadedCallback = std::move(aValue);
    }
    void SetAliasesLoadedCallback(TNotifyCallback aValue) override
    {
        fAliasesLoadedCallback = std::move(aValue);
    }
    void SetAliasDetailsLoadedCallback(TNotifyCallback aValue) override
    {
        fAliasDetailsLoadedCallback = std::move(aValue);
    }
    void SetLoadingProgressCallback(TLoadProgressCallback aValue) override
    {
        fLoadingProgressCallback = std::move(aValue);
    }
    void SetIgnoreArchiveStatusChanged(TBooleanCallback aValue) override
    {
        fIgnoreArchiveStatusChanged = std::move(aValue);
    }
    IQvAliasDetailsPtr GetAliasDetails() const override { return fAliasDetails; }
    bool GetAliasVersionEarlier() const override;
    bool GetForceDataUpgrade() const override { return fForceDataUpgrade; }
    void SetForceDataUpgrade(bool aValue) override { fForceDataUpgrade = aValue; }
    bool GetAllowServerModeSwitching() const override;
    bool GetValid() const override { return !fLocation.isEmpty() && !fAlias.isEmpty(); }
    bool GetIsLiveMode() const override { return fLiveMode; }
    bool GetIsLiveModeWithGuestAccess() const override { return fLiveModeWithGuestAccess; }
    bool GetAliasRenameAllowed() const override { return false; }
    bool GetLocationExists() const override;
    bool GetAliasesLoading() const override
    {
        return fLocationsLoaded != fLocationLoads || fAliasListLoadTask != 0;
    }
    void Refresh() override { LoadLocations(); }
    void RefreshGuestAccess() override { LoadAliases(true); }
    TGuestAccessPermission GuestAccessPermissionToAlias() override;
    int AddLocation(const QString& aLocation) override;
    // The new name must be a valid alias name; nothing moves otherwise.
    bool RenameAliasFolder(const QString& aNewName) override;
    bool CanOpenAlias() const override;
    void RemoveLocation(const QString& aLocation) override;

    std::vector<TOptionDescriptor> OptionDescriptors() override;
    QString LastUsedLocation() const { return fLastUsedLocation; }

private:
    // Runs work on the shared thread pool; the destructor waits for it.
    void RunTask(std::function<void()> aWork);
    // Runs on the main thread while this object lives.
    void Queue(std::function<void()> aWork);
    bool Usable(const QString& aLocation) const;
    void LoadLocations();
    void ChooseLocation();
    void LoadAliases(bool aRefreshGuestAccess);
    void LoadAliasDetails();
    void DropAliasList();

    std::optional<TDbServerMode> fServerMode;
    QString fLocation;
    QString fAlias;
    IQvAliasDetailsPtr fAliasDetails;
    bool fExclusiveAccess = false;
    QStringList fLocationList;
    IQvAliasListProviderPtr fAliasList;
    TCollaborators fC;
    TNotifyCallback fLocationsLoadedCallback;
    TNotifyCallback fAliasesLoadedCallback;
    TNotifyCallback fAliasDetailsLoadedCallback;
    std::shared_ptr<IQvVersion> fCurrentDataVersion;
    bool fForceDataUpgrade = false;
    bool fAllowServerModeSwitching = false;
    bool fNewData = false;
    bool fLiveMode = false;
    bool fLiveModeWithGuestAccess = false;
    bool fIgnoreArchiveStatus = true;
    bool fIgnoreArchiveStatusOption = true;
    TBooleanCallback fIgnoreArchiveStatusChanged;
    TLoadProgressCallback fLoadingProgressCallback;
    QString fLastUsedLocation;
    QString fExampleDataWorkDir;
    bool fLocationExists = false;
    // The running alias-list load; a load whose number is no longer this one is dropped.
    int fAliasListLoadTask = 0;
    int fAliasListLoads = 0;
    int fLocationLoads = 0;
    int fLocationsLoaded = 0; // the load whose locations were last taken

    std::unique_ptr<QObject> fContext;
    std::mutex fTaskMutex;
    std::condition_variable fTaskDone;
    int fRunningTasks = 0;

    // The reading of the chosen books' every page goes on after this object is gone (the books
    // opened meanwhile await the same reading before their first write): its damage reaches this
    // object only while it lives, and neither the window's closing nor the open waits for it.
    struct TPagesReport
    {
        TPagesReport();
        ~TPagesReport();
        TPagesReport(const TPagesReport&) = delete;
        TPagesReport& operator=(const TPagesReport&) = delete;
        // Lives on this object's thread and goes there once the last reading is over.
        QObject* Context;
        // Null once this object is gone; read and written on its thread only.
        TQvDataSelection* Selection = nullptr;
    };
    std::shared_ptr<TPagesReport> fPagesReport;
    void ReadPages(IQvAliasDetailsProviderPtr aProvider, IQvAliasDetailsPtr aDetails,
                   const QString& aAlias);
};
