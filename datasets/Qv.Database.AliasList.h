#pragma once

// The aliases of one location, each marked locked, empty, archived or owned: the sub-folders of
// a data folder (embedded), the aliases of a database server (remote), or in hosted working the
// company's own aliases on a hosted server followed by those that grant it guest access.

#include "database/sql/MvSets.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Live.GuestAccess.h"

#include <QStringList>
#include <functional>

class IQvAliasListProvider
{
public:
    virtual ~IQvAliasListProvider() = default;
    virtual int GetCount() const = 0;
    // Empty (and an error in the log) at or beyond the count; raises below zero.
    virtual QString GetAlias(int aIndex) const = 0;
    virtual bool GetEmpty(int aIndex) const = 0;
    virtual bool GetArchived(int aIndex) const = 0;
    virtual bool GetOwned(int aIndex) const = 0;
    virtual TLoadProgressCallback GetLoadProgressCallback() const = 0;
    virtual void SetLoadProgressCallback(TLoadProgressCallback aValue) = 0;
    virtual bool GetLocationExists() const = 0;
    virtual bool GetLocked(int aIndex) const = 0;
    // The dataset's file is damaged.
    virtual bool GetDamaged(int aIndex) const = 0;
    virtual void Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort) = 0;
    virtual bool AliasIsOwned(const QString& aAlias) const = 0;
    virtual QStringList Aliases() const = 0;
};
using IQvAliasListProviderPtr = std::shared_ptr<IQvAliasListProvider>;

class TQvAliasListProviderBase : public IQvAliasListProvider
{
public:
    TQvAliasListProviderBase();

    int GetCount() const override { return int(fAliasList.size()); }
    QString GetAlias(int aIndex) const override;
    bool GetEmpty(int aIndex) const override { return fEmpty.Exists(aIndex); }
    bool GetArchived(int aIndex) const override { return fArchived.Exists(aIndex); }
    bool GetOwned(int aIndex) const override { return fOwned.Exists(aIndex); }
    TLoadProgressCallback GetLoadProgressCallback() const override { return fLoadProgressCallback; }
    void SetLoadProgressCallback(TLoadProgressCallback aValue) override
    {
        fLoadProgressCallback = std::move(aValue);
    }
    bool GetLocationExists() const override { return fLocationExists; }
    bool GetLocked(int aIndex) const override { return fLocked.Exists(aIndex); }
    bool GetDamaged(int aIndex) const override { return fDamaged.Exists(aIndex); }
    bool AliasIsOwned(const QString& aAlias) const override;
    QStringList Aliases() const override { return fAliasList; }

protected:
    // The family's predefined and temporary aliases, never offered.
    bool IsFamilyAlias(const QString& aName) const;

    QStringList fAliasList;
    TmvIntegerSet fLocked;
    TmvIntegerSet fEmpty;
    TmvIntegerSet fArchived;
    TmvIntegerSet fOwned;
    TmvIntegerSet fDamaged;
    QString fPredefText;
    QString fTempText;
    TLoadProgressCallback fLoadProgressCallback;
    bool fLocationExists = false;
};

class TQvAlistListProviderEmbedded : public TQvAliasListProviderBase
{
public:
    TQvAlistListProviderEmbedded(std::shared_ptr<IQvDatabaseConnection> aConn,
                                 IQvDatasetCheckPtr aDatasetCheck);
    void Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort) override;

    // A folder with no sub-folder and no file but the engine's "nxTrans.cfg".
    static bool EmptyFolder(const QString& aFolder);

private:
    bool Archived(const QString& aLocation, const QString& aAlias);

    std::shared_ptr<IQvDatabaseConnection> fConn;
    IQvDatasetCheckPtr fDatasetCheck;
};

// Called with location, port and the server's alias list, which it may change.
using TAliasCheckEvent =
    std::function<void(const QString& aLocation, int aPort, QStringList& aAliasList)>;
// Whether an alias of the server is offered at all.
using TAliasValidationPlugin = std::function<bool(TMvDataBase& aDatabase)>;

class TQvAliasListProviderRemote : public TQvAliasListProviderBase
{
public:
    explicit TQvAliasListProviderRemote(std::shared_ptr<IQvDatabaseSessionConnection> aConn);
    void Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort) override;

protected:
    virtual void ClassifyAliases(const QString& aLocation, int aPort, QStringList& aAliasList,
                                 bool aLoadArchiveStatus);

    std::shared_ptr<IQvDatabaseSessionConnection> fConn;
    TAliasValidationPlugin fValidationPlugin;
    TAliasCheckEvent fOnPrecheckAliases;
};

class TQvLiveAliasListProvider : public TQvAliasListProviderRemote
{
public:
    using TPersistenceFactory =
        std::function<std::shared_ptr<IQvLiveGuestAccessPersistence>(const QString& aServerName)>;

    TQvLiveAliasListProvider(std::shared_ptr<IQvDatabaseSessionConnection> aConn,
                             std::shared_ptr<IQvLiveRefreshGuestAccess> aRefreshGuestAccess,
                             IQvLivePermittedPtr aQvLiveGuestAccess,
                             std::shared_ptr<IQuorvelLive> aQvLive,
                             TPersistenceFactory aPersistence);
    void Load(const QString& aLocation, bool aLoadArchiveStatus, int aPort) override;

private:
    void PrecheckAliases(const QString& aLocation, int aPort, QStringList& aAliasList);

    std::shared_ptr<IQuorvelLive> fQvLive;
    IQvLivePermittedPtr fQvLiveGuestAccess;
    std::shared_ptr<IQvLiveRefreshGuestAccess> fRefreshGuestAccess;
    TPersistenceFactory fPersistence;
};
