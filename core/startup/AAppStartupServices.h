#pragma once

// What the start-up needs of the subsystems that stand above it: the session, the hosted-mode
// service, the reading of the start-up switches, the family font and the access-control
// manager's table security. Each is reached through a small interface that the owning subsystem
// installs; until it does, a plain default keeps the start-up working (an embedded dataset, no
// hosted mode, the default font size, no table security).

#include "platform/db/DbTypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class TDbTable;

// The program's session: created once at start-up and freed at shut-down.
class IAppSession
{
public:
    virtual ~IAppSession() = default;
    virtual TDbServerMode ServerMode() const = 0;
};

// Makes the session for the server mode that the start-up switches decided.
using TAppSessionFactory = std::function<std::unique_ptr<IAppSession>(TDbServerMode serverMode)>;
void SetAppSessionFactory(TAppSessionFactory factory);
// The installed factory, or one that makes a session holding only its server mode.
TAppSessionFactory AppSessionFactory();

// The hosted-mode service, resolved from the container.
class IQuorvelLiveMode
{
public:
    virtual ~IQuorvelLiveMode() = default;
    virtual bool GetIsLiveMode() = 0;
    virtual QString GetNetUserName() = 0;
    // The hosted company's code; raises when it cannot be told.
    virtual QString GetCompanyCode() = 0;
    // Whether a folder lies where hosted datasets may lie.
    virtual bool ValidLiveDirectory(const QString& aDir) = 0;
};
// Asks the registered hosted-mode service. Before the composition root has built the container,
// or when no such service is registered, the program counts as not hosted.
bool IsLiveMode();

// Reads the start-up switches into the session's flags and answers the server mode.
using TStartupSwitchReader = std::function<TDbServerMode(bool liveMode)>;
void SetStartupSwitchReader(TStartupSwitchReader reader);
// The installed reader; by default a hosted program runs against the server and any other
// against the embedded dataset.
TDbServerMode ReadStartupSwitches(bool liveMode);

// The family font of the process.
class IQvAppFont
{
public:
    virtual ~IQvAppFont() = default;
    // Decides the font's name and size.
    virtual void InitAppFonts() = 0;
    // Gives the decided name and size to the font.
    virtual void SetFontNameAndSize(QFont& font) = 0;
};
void SetAppFont(std::shared_ptr<IQvAppFont> font);
// The installed font service, or one that keeps the platform's font name at the family's
// default size of 9 points.
std::shared_ptr<IQvAppFont> AppFont();

// The access-control manager's part in creating tables.
class IUacTableSecurity
{
public:
    virtual ~IUacTableSecurity() = default;
    // Applies the current user's database security to a table just created or copied.
    virtual void ApplyCurrentSecurityToTable(const QString& tableName, TDbTable& table) = 0;
};
// Answers the current manager, or null before a login has set one up.
using TUacManagerSource = std::function<IUacTableSecurity*()>;
void SetUacManagerSource(TUacManagerSource source);
IUacTableSecurity* UacManager();
