#pragma once

// Guest access in hosted working: a dataset lets another company open it as a guest by
// listing that company's code in its table CoPermitted. TQvLivePermitted scans a server's
// aliases for those that grant access to a company, TQvLiveGuestAccessPersistence remembers
// them per server in the user's start-up settings, and TQvLiveGuestAccessPermitted answers for
// one alias.

#include "datasets/Qv.Database.Types.h"

#include <QStringList>
#include <functional>

class IQvOptionDir;

using TLoadProgressCallback = std::function<void(int)>;

class IQvLivePermitted
{
public:
    virtual ~IQvLivePermitted() = default;
    virtual int Count() const = 0;
    virtual QString GetAlias(int aIndex) const = 0;
    virtual void AddAlias(const QString& aAlias) = 0;
    virtual void Load(const QString& aLocation, int aPort, const QStringList& aAliasList,
                      const QString& aCompanyCode, TLoadProgressCallback aLoadProgressCallback) = 0;
};
using IQvLivePermittedPtr = std::shared_ptr<IQvLivePermitted>;

class TQvLivePermitted : public IQvLivePermitted
{
public:
    TQvLivePermitted(std::shared_ptr<IQvDatabaseConnection> aConn,
                     std::shared_ptr<IQuorvelSupportMode> aSupportMode);

    int Count() const override { return int(fPermittedAliasList.size()); }
    QString GetAlias(int aIndex) const override { return fPermittedAliasList.at(aIndex); }
    void AddAlias(const QString& aAlias) override { fPermittedAliasList << aAlias; }
    // An alias that cannot be looked at (held alone by another program, gone) is logged and
    // passed over; any other failure ends the scan.
    void Load(const QString& aLocation, int aPort, const QStringList& aAliasList,
              const QString& aCompanyCode, TLoadProgressCallback aLoadProgressCallback) override;

private:
    void CheckAlias(const QString& aLocation, int aPort, const QString& aAlias,
                    const QString& aCompanyCode);

    std::shared_ptr<IQvDatabaseConnection> fConn;
    QStringList fPermittedAliasList;
    TLoadProgressCallback fLoadProgressCallback;
    std::shared_ptr<IQuorvelSupportMode> fSupportMode;
};

class IQvLiveGuestAccessPersistence
{
public:
    virtual ~IQvLiveGuestAccessPersistence() = default;
    virtual void SaveGuestAccessAliases(const IQvLivePermitted& aGuestAliases) = 0;
    virtual void ReadGuestAccessAliases(IQvLivePermitted& aGuestAliases) = 0;
};

// "QvStart.xml" in the user's roaming options folder; one section per server.
class TQvLiveGuestAccessPersistence : public IQvLiveGuestAccessPersistence
{
public:
    TQvLiveGuestAccessPersistence(const QString& aServerName,
                                  std::shared_ptr<IQvOptionDir> aOptionsDir);
    void SaveGuestAccessAliases(const IQvLivePermitted& aGuestAliases) override;
    void ReadGuestAccessAliases(IQvLivePermitted& aGuestAliases) override;

    // The server's name with everything but letters, digits and codes 161 to 255 made "_".
    static QString SectionName(const QString& aServerName);

private:
    QString FilePath() const;

    QString fServerName;
    std::shared_ptr<IQvOptionDir> fOptionsDir;
};

class IQvLiveGuestAccessAliasPermitted
{
public:
    virtual ~IQvLiveGuestAccessAliasPermitted() = default;
    virtual TGuestAccessPermission GuestAccessPermissionToAlias(const QString& aLocation,
                                                                const QString& aAliasName,
                                                                int aPort) = 0;
};

class TQvLiveGuestAccessPermitted : public IQvLiveGuestAccessAliasPermitted
{
public:
    TQvLiveGuestAccessPermitted(std::shared_ptr<IQvDatabaseConnection> aDatabaseConnection,
                                std::shared_ptr<IQuorvelLiveMode> aQvLive);
    // Outside hosted working nobody is a guest: gaNotPermitted without a look at the server.
    TGuestAccessPermission GuestAccessPermissionToAlias(const QString& aLocation,
                                                        const QString& aAliasName,
                                                        int aPort) override;

private:
    std::shared_ptr<IQvDatabaseConnection> fConn;
    std::shared_ptr<IQuorvelLiveMode> fQvLive;
};
