#pragma once

// What the data selection needs of the session side: connections of its own to a dataset, the
// connection parameters of a choice, hosted working and support mode, and the engine numbers of
// the conditions met while a dataset is examined.

#include "core/startup/AAppStartupServices.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbSession.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace QvDbError {
constexpr int OpenRefused = 9221;      // another program holds the dataset exclusively
constexpr int MissingDatabase = 10014; // no dataset at the location
constexpr int MissingFolder = 10018;   // the alias or folder does not exist
constexpr int DatasetLocked = 10253;   // the dataset lock is held by another program
} // namespace QvDbError

// The lock that a program holding a dataset keeps on it, exclusively when it holds it alone.
inline const QString DatasetLockName = QStringLiteral("###lock");

enum class TQuorvelSysUser { qsuReadOnly, qsuReadWrite, qsuAdmin };

class IQvDatabaseSessionConnection
{
public:
    virtual ~IQvDatabaseSessionConnection() = default;
    virtual void Connect(const QString& aLocation, TDbServerMode aServerMode, int aPort,
                         TQuorvelSysUser aUser) = 0;
    virtual void Close() = 0;
    virtual std::shared_ptr<TDbSession> Session() const = 0;
};

class IQvDatabaseConnection
{
public:
    virtual ~IQvDatabaseConnection() = default;
    // Embedded: the dataset in the folder aLocation/aAlias; remote: the alias on the server at
    // aLocation:aPort.
    virtual void Connect(const QString& aLocation, const QString& aAlias, int aPort,
                         TQuorvelSysUser aUser, TDbServerMode aServerMode) = 0;
    virtual void Close() = 0;
    virtual TMvDataBase* Database() const = 0;
};

class IQvDatasetConnectionParams
{
public:
    virtual ~IQvDatasetConnectionParams() = default;
    virtual std::optional<TDbServerMode> GetServerMode() const = 0;
    virtual QString GetLocation() const = 0;
    virtual QString GetAlias() const = 0;
    virtual bool GetExclusiveAccess() const = 0;
    virtual int GetSelectedPort() const = 0;
    virtual QString GetSelectedLocation() const = 0;
    virtual bool GetNewData() const = 0;
    virtual void SetNewData(bool value) = 0;
    virtual void SetServerMode(std::optional<TDbServerMode> value) = 0;
    virtual void SetLocation(const QString& value) = 0;
    virtual void SetAlias(const QString& value) = 0;
    virtual void SetExclusiveAccess(bool value) = 0;
};
using IQvDatasetConnectionParamsPtr = std::shared_ptr<IQvDatasetConnectionParams>;

// Splits "server:port" at the last ":"; false without one (location empty) or when the text
// after it is no number (location keeps the server, port untouched).
bool ParseRemoteLocation(const QString& remoteLocation, QString& location, int& port);

class IQuorvelLive
{
public:
    virtual ~IQuorvelLive() = default;
    virtual bool GetIsLiveMode() = 0;
    virtual QString GetNetUserName() = 0;
    virtual QString GetCompanyCode() = 0;
    virtual QStringList GetServers() = 0;
    virtual bool AliasIsPermitted(const QString& aAliasPath) = 0;
};

class IQvLiveRefreshGuestAccess
{
public:
    virtual ~IQvLiveRefreshGuestAccess() = default;
    virtual bool DoRefresh() const = 0;
    virtual void SetDoRefresh(bool value) = 0;
};

class IQuorvelSupportMode
{
public:
    virtual ~IQuorvelSupportMode() = default;
    virtual bool IsSupportMode() = 0;
    virtual bool EnableSupportMode() = 0;
    virtual bool DisableSupportMode() = 0;
};
