#pragma once

// Hosted ("live") working: whether the program runs on the maker's hosted servers, the hosted
// company's code, the folders hosted datasets may lie in, and whether an alias belongs to the
// company. This platform has no logon domain: the installation's settings say which domain it
// stands in, and may fix the company code; only a hosted program reads a company code from the
// user's name.

#include "core/base/PExceptX.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/startup/AAppStartupServices.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The machine-wide settings of hosted working, under the product key's "Hosted" key.
struct TQvLiveSettings
{
    // "LogonDomain": none when the installation names none (then nothing is hosted).
    std::optional<QString> LogonDomain;
    // "CompanyCode": when set, the company's code whatever the user's name.
    QString CompanyCode;
    // "Servers": the hosted database servers, separated by ";".
    QStringList Servers;

    static TQvLiveSettings Read();
};

class TQuorvelLiveMode : public IQuorvelLiveMode
{
public:
    using TUserNameSource = std::function<QString()>;

    // The decision is made here, once.
    TQuorvelLiveMode(TQvLiveSettings settings = TQvLiveSettings::Read(),
                     const TCommandLine& commandLine = ProgramCommandLine,
                     TUserNameSource userName = nullptr);

    bool GetIsLiveMode() override { return fLiveMode; }
    QString GetNetUserName() override;
    QString GetCompanyCode() override;
    bool ValidLiveDirectory(const QString& aDir) override;

private:
    bool HostedDomain() const;

    bool fLiveMode = false;
    QString fNetworkUserName;
    std::optional<QString> fNetworkLogonDomainName;
    QString fCompanyCode;
    TUserNameSource fUserName;
};

class IQuorvelLive
{
public:
    virtual ~IQuorvelLive() = default;
    virtual bool GetIsLiveMode() = 0;
    virtual QString GetNetUserName() = 0;
    virtual QString GetCompanyCode() = 0;
    virtual QStringList GetServers() = 0;
    // Whether the folder that holds the alias's folder is the company's.
    virtual bool AliasIsPermitted(const QString& aAliasPath) = 0;
};

class TQuorvelLive : public IQuorvelLive
{
public:
    TQuorvelLive(std::shared_ptr<IQuorvelLiveMode> liveMode, QStringList servers);
    bool GetIsLiveMode() override { return FQuorvelLiveMode->GetIsLiveMode(); }
    QString GetNetUserName() override { return FQuorvelLiveMode->GetNetUserName(); }
    QString GetCompanyCode() override { return FQuorvelLiveMode->GetCompanyCode(); }
    QStringList GetServers() override { return FServers; }
    bool AliasIsPermitted(const QString& aAliasPath) override;

private:
    std::shared_ptr<IQuorvelLiveMode> FQuorvelLiveMode;
    QStringList FServers;
};

// Asks the data selection to read the guest-access list again.
class IQvLiveRefreshGuestAccess
{
public:
    virtual ~IQvLiveRefreshGuestAccess() = default;
    virtual bool DoRefresh() const = 0;
    virtual void SetDoRefresh(bool value) = 0;
};

class TQvLiveRefreshGuestAccess : public IQvLiveRefreshGuestAccess
{
public:
    bool DoRefresh() const override { return fRefreshGuestAccess; }
    void SetDoRefresh(bool value) override { fRefreshGuestAccess = value; }

private:
    bool fRefreshGuestAccess = false;
};
