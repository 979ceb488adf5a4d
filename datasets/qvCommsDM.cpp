/*
 * Manages the program's connection to its datasets, either as local files or through a PostgreSQL
 * server. One session carries the server mode and login, one database object on it holds the open
 * dataset, and a separate dataset lock records whether that dataset is shared or held alone.
 * Opening goes session, database, lock, and closing goes the other way. Changes of server or user
 * close the session first, configure it and then open it again where needed. Alias calls work on
 * the same session, and on a server an alias may be merely reserved until something needs its
 * database.
 */
#include "datasets/qvCommsDM.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/QvOptionsNexus.h"
#include "core/options/QvProductNames.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "datasets/Qv.Database.LocationList.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbServerWatch.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QUuid>
#include <future>

namespace {

// TriggersActive collects only triggers that begin with this text, so it must agree with the names
// TQvReferentialIntegrity::TriggerNames gives; otherwise none of the expected names would be
// found.
const QString TriggerPrefix = QStringLiteral("__qv_ri$");

// What the engine's messages of a lost server connection carry.
bool IsConnectionLoss(const EDbError& error)
{
    // Three forms count as a lost connection: the program's own code, an SQLSTATE of class 08
    // (connection exceptions), and a server code that the Postgres mapping turns into
    // NotConnected.
    const QString& code = error.Code();
    return code == DbErrorCode::NotConnected || code.startsWith(QLatin1String("08")) ||
           QvDbError::FromPostgres(code) == QvDbError::NotConnected;
}

std::shared_ptr<IQuorvelLive> ResolveLive()
{
    // The container is tested before the locator is used, so the layer can also be made before the
    // services exist. A null result means that live mode is off, as IsLiveMode tests the pointer
    // first.
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQuorvelLive>())
        return ServiceLocator().GetService<IQuorvelLive>();
    return nullptr;
}

} // namespace

// The parameters are moved into the members, so later steps read fUsers and FQvLive, not aUsers
// and aQvLive. FQvLive must therefore stay declared before fRemoteMessaging in the class, as
// members are initialised in declaration order. The name and timeouts are set before Startup opens
// the session, and an error while opening leaves the constructor.
TqvCommsLayer::TqvCommsLayer(std::shared_ptr<IQvOptionsNexus> aDbOptions,
                             IQvSessionLogPtr aQvSessionLog, TQvSysUsers aUsers,
                             std::shared_ptr<IQuorvelLive> aQvLive)
    : fNexusOptions(std::move(aDbOptions))
    , fQvSessionLog(std::move(aQvSessionLog))
    , fUsers(std::move(aUsers))
    , FQvLive(aQvLive ? std::move(aQvLive) : ResolveLive())
    , fEmbeddedServerName(QStringLiteral("QuorvelDB") + GetProgramMajorVersionText())
    , fSession(std::make_shared<TDbSession>())
    , fRemoteMessaging(std::make_unique<TRemoteMessaging>(true, FQvLive))
{
    // Ordinary work needs no rights on the schema: the read-write system user does it.
    const TDbServerSettings login = fUsers.Login(TQuorvelSysUser::qsuReadWrite);
    fUsername = login.User;
    fPassword = login.Password;
    fSession->SetSessionName(fEmbeddedServerName);
    fDatabase = std::make_unique<TMvDataBase>(fSession);
    fDatabase->SetFailSafe(true);
    if (fNexusOptions) {
        fSession->SetTimeOut(fNexusOptions->GetTimeout());
        fDatabase->SetTimeOut(fNexusOptions->GetTimeoutDefault());
    }
    Startup();
}

TqvCommsLayer::~TqvCommsLayer()
{
    try {
        Shutdown();
    } catch (const std::exception&) {
        // Going away: a server that is already gone has nothing left to release.
    }
}

TDbServerSettings TqvCommsLayer::CurrentLogin() const
{
    // The server and port come from the system user's settings, but the name and password are the
    // ones held here, so that a login given through SetUser survives a change of server.
    TDbServerSettings login =
        fUsers.Login(TQuorvelSysUser::qsuReadWrite, fServerName, ServerPort());
    login.User = fUsername;
    login.Password = fPassword;
    return login;
}

void TqvCommsLayer::ConfigureSession(TDbServerMode mode)
{
    // Callers close the session before they come here, because an open one keeps the login it
    // started with.
    fSession->SetServerMode(mode);
    fSession->SetServer(CurrentLogin());
}

void TqvCommsLayer::Startup()
{
    SetSessionConnected(true);
}

void TqvCommsLayer::Shutdown()
{
    SetSessionConnected(false);
}

void TqvCommsLayer::Restart()
{
    // Closing the session also closes the database and gives up the dataset lock. Only the session
    // comes back: a caller that needs the database opens it again.
    Shutdown();
    Startup();
}

QString TqvCommsLayer::AliasName() const
{
    return fDatabase->AliasName();
}

void TqvCommsLayer::SetAliasName(const QString& value)
{
    fDatabase->SetAliasName(value);
    // A server database named for the previous alias must not outlive it.
    fDatabase->SetAliasPath(QString());
}

// Opens the database without taking the dataset lock. A later SetDatabaseConnected(true) finds it
// active, skips the opening and adds just the lock; ConnectedUnlocked tells whether this halfway
// state holds for a given alias and server.
void TqvCommsLayer::ConnectUnlocked(const QString& aAlias)
{
    SetSessionConnected(true);
    // The name the server gives the database, found once, so that opening it asks no more.
    const QString database = fSession->GetAliasPath(aAlias);
    if (database.isEmpty())
        throw EQvException(
            QStringLiteral("\"%1\" dataset alias is configured but cannot be found.").arg(aAlias));
    // The alias goes first: SetAliasName clears the path, so the other order would lose the name
    // just found.
    SetAliasName(aAlias);
    fDatabase->SetAliasPath(database);
    fDatabase->Open();
    // The open's checks ask for every table's definition: parsed meanwhile.
    fDatabase->PrepareTableDefinitions();
}

bool TqvCommsLayer::ConnectedUnlocked(const QString& aAlias, const QString& aServerName,
                                      int aServerPort) const
{
    // Alias names are compared without regard to case, the server name exactly. A port of zero or
    // less stands for whichever port is in use.
    return fDatabase->Active() && !fDatasetLock && RemoteServer() &&
           AliasName().compare(aAlias, Qt::CaseInsensitive) == 0 && fServerName == aServerName &&
           (aServerPort <= 0 || ServerPort() == aServerPort);
}

bool TqvCommsLayer::SessionConnected() const
{
    return fSession->Active();
}

void TqvCommsLayer::SetSessionConnected(bool value)
{
    // A call that changes nothing ends here, so listeners hear of real changes only.
    if (value == SessionConnected())
        return;
    if (value) {
        fSession->Open();
        // Each opening makes a new pool for the current mode and login. In embedded mode it is
        // given the aliases known now; those added later reach it through AddAlias.
        fSessionPool = std::make_unique<TDbSessionPool>(fSession->ServerMode(), fSession->Server());
        if (fSession->ServerMode() == TDbServerMode::smEmbedded)
            for (const QString& alias : fSession->GetAliasNames())
                fSessionPool->AddAlias(alias, fSession->GetAliasPath(alias));
        // Listeners are told last, when the pool is ready, so they can already call
        // AcquireSession.
        NotifyListeners(true);
        return;
    }
    // The lock was taken through the database, so it is released while that is still open.
    ReleaseDatasetLock();
    fDatabase->Close();
    fSession->Close();
    NotifyListeners(false);
}

bool TqvCommsLayer::DatabaseConnected() const
{
    return fDatabase->Active();
}

void TqvCommsLayer::SetDatabaseConnected(bool value)
{
    if (!value) {
        // The relay's connection is to the same database and goes with it.
        UnRegisterRemoteMessaging();
        ReleaseDatasetLock();
        fDatabase->Close();
        return;
    }
    // The database may be open already, through ConnectUnlocked or an earlier call; then only a
    // missing lock is added.
    if (!fDatabase->Active()) {
        SetSessionConnected(true);
        // The books open on their header and schema: every page is read beside the work, and
        // the first write waits for that reading (a damaged file is refused then).
        fDatabase->SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
        fDatabase->Open();
    }
    // A dataset already locked keeps its lock as it is: a changed fExclusive takes effect only
    // after the lock has been released and taken again.
    if (fDatasetLock)
        return;
    // Working locally the program holds its dataset alone, as its own engine would; through a
    // server it shares the dataset unless exclusive use was asked for.
    try {
        fDatasetLock = std::make_unique<TQvDatasetLock>(*fDatabase, !fRemoteStatus || fExclusive);
    } catch (const EnxDatabaseError& e) {
        // A refused lock closes the database again, so that it does not stay open with no lock
        // after this call. Through a server the error goes on unchanged; locally it keeps its
        // message but gets the code OpenRefused.
        fDatabase->Close();
        if (fRemoteStatus)
            throw;
        throw EnxDatabaseError(e.Message(), QvDbError::OpenRefused);
    }
}

void TqvCommsLayer::ReleaseDatasetLock()
{
    fDatasetLock.reset();
}

bool TqvCommsLayer::RemoteServer() const
{
    // Both conditions are needed: with the remote status set but another server mode,
    // SetRemoteServer still configures an embedded session.
    return fRemoteStatus && fDBServerMode == TDbServerMode::smRemote;
}

void TqvCommsLayer::SetRemoteServer(bool value)
{
    // The session is closed before the mode changes. The local case opens it again at once, while
    // the remote case leaves it closed until SetServerName or another opening call.
    SetSessionConnected(false);
    Action(QStringLiteral("Attempting to set remote status"));
    fRemoteStatus = value;
    if (!value)
        UnRegisterRemoteMessaging();
    // Loop-back to the own engine is the dataset file itself here: other programs on this
    // machine open it directly.
    if (!value || fDBServerMode != TDbServerMode::smRemote) {
        ConfigureSession(TDbServerMode::smEmbedded);
        SetSessionConnected(true);
        return;
    }
    // The connection itself is made when the server is named.
    ConfigureSession(TDbServerMode::smRemote);
}

void TqvCommsLayer::RegisterForRemoteMessaging(const QString& aUserName)
{
    // The version is optional and goes on as null when the service is not there. The local shared
    // pointer keeps the object alive during the call, which gets only a raw pointer.
    const std::shared_ptr<IQvVersionInfo> version =
        GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQvVersionInfo>()
            ? ServiceLocator().GetService<IQvVersionInfo>()
            : nullptr;
    fRemoteMessaging->RegisterForRemoteMessaging(version.get(), fDatabase.get(), aUserName);
}

void TqvCommsLayer::PrepareRemoteMessaging()
{
    fRemoteMessaging->PrepareRelayConnection(*fDatabase);
}

void TqvCommsLayer::UnRegisterRemoteMessaging()
{
    fRemoteMessaging->UnRegisterRemoteMessaging();
}

bool TqvCommsLayer::MultiuserExclusive() const
{
    // In live mode the exclusive wish counts by itself; otherwise it counts only through a server,
    // as a local dataset is held alone anyway.
    return IsLiveMode() ? fExclusive : fExclusive && RemoteServer();
}

void TqvCommsLayer::SetServerName(const QString& value)
{
    // ChooseServer leaves the session closed with the new server configured; this call also opens
    // it, so a failure to connect comes out here.
    ChooseServer(value);
    Startup();
}

void TqvCommsLayer::ChooseServer(const QString& value)
{
    Shutdown();
    fServerName = value;
    ConfigureSession(fSession->ServerMode());
}

int TqvCommsLayer::ServerPort() const
{
    return fServerPort > 0 ? fServerPort : fUsers.Port();
}

void TqvCommsLayer::SetServerPort(int value)
{
    // The new port is only stored. It reaches the session with the next ConfigureSession, for
    // example in ChooseServer, so the port is set before the server name.
    Shutdown();
    fServerPort = value;
}

QStringList TqvCommsLayer::RemoteServerNames()
{
    fRemoteServerNames.clear();
    TQvDatabaseTransport transport(fUsers, QString(), ServerPort());
    // The longer wait is used only when the short one finds no server. Registered servers are
    // added afterwards and do not stop the second search.
    for (const int waitMs : {1500, 5000}) {
        Action(QStringLiteral("Searching for servers"));
        fRemoteServerNames = transport.GetServerNames(waitMs);
        if (!fRemoteServerNames.isEmpty())
            break;
    }
    fRemoteServerNames << fRemoteRegisteredServers;
    return fRemoteServerNames;
}

bool TqvCommsLayer::IsLiveMode() const
{
    return FQvLive && FQvLive->GetIsLiveMode();
}

bool TqvCommsLayer::OwnsTheLiveData()
{
    // Outside live mode there is no permission to ask for, so the data counts as owned.
    if (!IsLiveMode())
        return true;
    return FQvLive->AliasIsPermitted(GetTheAliasPath(AliasName()));
}

bool TqvCommsLayer::HasGuestAccess()
{
    if (!IsLiveMode())
        return false;
    // A missing table or stored routine is logged and read as no access. Other database errors are
    // thrown again with the alias in front of the text but with their code kept, as
    // CheckConnectionLost judges an error by its code.
    try {
        TMvNexusStoredFunction routine(fDatabase.get(), QStringLiteral("CoPermitted_Exists"));
        routine.Add(QStringLiteral("CompanyCode"), TFieldType::ftString, TParamType::ptInput,
                    FQvLive->GetCompanyCode());
        routine.Run();
        return !routine.GetDataset()->IsEmpty();
    } catch (const EDbMissingTable&) {
        Log(QStringLiteral("Guest Access Check: Cannot open CoPermitted table to check for guest "
                           "access - ") +
            AliasName());
        return false;
    } catch (const EDbError& e) {
        if (e.Code() == QLatin1String("15521")) {
            Log(QStringLiteral("Guest Access Check: No stored routine - ") + AliasName());
            return false;
        }
        const QString message = AliasName() + QStringLiteral(" : ") + e.Message();
        Log(QStringLiteral("Guest Access Check: ") + ServerName() + QStringLiteral(": ") + message);
        throw EDbError(message, e.Code());
    }
}

std::shared_ptr<TDbSession> TqvCommsLayer::AcquireSession()
{
    // The pool exists once the constructor has opened the session, and a new opening replaces it.
    return fSessionPool->AcquireSession();
}

bool TqvCommsLayer::ExclusiveAccessTasksArePermitted() const
{
    if (fDBServerMode == TDbServerMode::smEmbedded)
        return true;
    // The answer comes from the layer the provider state holds at the moment, which need not be
    // this object. With no layer there, or one of another type, the tasks are refused.
    const auto layer =
        std::dynamic_pointer_cast<TqvCommsLayer>(DatabaseProviderState().ConnectionLayer);
    return layer && layer->Exclusive();
}

void TqvCommsLayer::RegisterSessionStateListener(ISessionStateListener* aListener)
{
    // A listener is entered once however often it registers, so it is told once and a single
    // unregistering removes it. The list holds plain pointers: listeners stay the property of
    // their makers and must unregister before they go.
    if (std::find(fSessionStateListeners.begin(), fSessionStateListeners.end(), aListener) ==
        fSessionStateListeners.end())
        fSessionStateListeners.push_back(aListener);
}

void TqvCommsLayer::UnregisterSessionStateListener(ISessionStateListener* aListener)
{
    std::erase(fSessionStateListeners, aListener);
}

void TqvCommsLayer::NotifyListeners(bool started)
{
    // A copy: a listener may unregister itself while it is told.
    const auto listeners = fSessionStateListeners;
    for (ISessionStateListener* listener : listeners)
        listener->SessionStateChanged(started);
}

void TqvCommsLayer::SetUser(const QString& aUsername, const QString& aPassword, bool aReconnect,
                            bool aImmediateSet)
{
    fUsername = aUsername;
    fPassword = aPassword;
    // With neither flag the login is only stored and waits for the next ConfigureSession.
    // aImmediateSet applies it now but reopens the session only if it was open; aReconnect opens
    // the session in either case.
    if (!aImmediateSet && !aReconnect)
        return;
    // The login of an open session cannot change: it logs in again, and so does the database.
    const bool connected = SessionConnected();
    // Both states are read before closing, because closing the session closes the database too and
    // the answer would then be false.
    const bool databaseConnected = DatabaseConnected();
    SetSessionConnected(false);
    ConfigureSession(fSession->ServerMode());
    if (aReconnect || connected)
        SetSessionConnected(true);
    if (databaseConnected)
        SetDatabaseConnected(true);
}

void TqvCommsLayer::Action(const QString& text)
{
    if (fOnAction)
        fOnAction(this, text);
}

void TqvCommsLayer::Fail(const QString& text)
{
    if (fOnFail)
        fOnFail(this, text);
}

void TqvCommsLayer::Log(const QString& text)
{
    if (fQvSessionLog)
        fQvSessionLog->Log(text);
}

bool TqvCommsLayer::AliasExists(const QString& aAlias)
{
    SetSessionConnected(true);
    return IsAlias(aAlias);
}

bool TqvCommsLayer::IsAlias(const QString& aAlias) const
{
    // A reserved alias counts as existing although its database may not have been made. The
    // session is not opened here; AliasExists does that first.
    return IsReservedAlias(aAlias) || fSession->IsAlias(aAlias);
}

void TqvCommsLayer::GetAliasNames(QStringList& aList)
{
    Action(QStringLiteral("Getting Alias Names"));
    try {
        SetSessionConnected(true);
        aList = fSession->GetAliasNames();
    } catch (const std::exception&) {
        // The list is emptied and the error goes on to the caller, unlike GetTheAliasPath, which
        // reports the failure and returns an empty path.
        aList.clear();
        Fail(QStringLiteral("Failed to Get Alias names"));
        throw;
    }
}

QString TqvCommsLayer::GetTheAliasPath(const QString& aAlias)
{
    Action(QStringLiteral("Getting Alias path"));
    try {
        SetSessionConnected(true);
        QString path = fSession->GetAliasPath(aAlias);
        // Trailing separators of both kinds go, so "C:\Data\\" and "C:\Data" give the same path to
        // compare.
        while (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
            path.chop(1);
        return path;
    } catch (const std::exception&) {
        Fail(QStringLiteral("Failed to Get Alias path"));
        return QString();
    }
}

void TqvCommsLayer::AddAlias(const QString& aAlias, const QString& aFolder)
{
    bool added = false;
    try {
        fSession->AddAlias(aAlias, aFolder);
        added = true;
    } catch (const EDbError&) {
        // Another program may have made it meanwhile; otherwise reported below.
    }
    // A refused add still counts as done when the alias exists afterwards. A real failure is
    // logged and not thrown.
    if (!added && !fSession->IsAlias(aAlias)) {
        Log(QStringLiteral("ERROR: Failed to add alias ") + aAlias);
        return;
    }
    if (fSessionPool && fSession->ServerMode() == TDbServerMode::smEmbedded)
        fSessionPool->AddAlias(aAlias, aFolder);
}

std::shared_ptr<TDbSession> TqvCommsLayer::ServerSessionApart() const
{
    // Gives a worker thread a session with the same server, login and timeout, so that parallel
    // work does not share fSession.
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(fSession->Server());
    session->SetTimeOut(fSession->TimeOut());
    return session;
}

void TqvCommsLayer::ReserveAliases(const QStringList& aAliases)
{
    for (const QString& alias : aAliases) {
        // Outside server mode the alias is made at once. On a server only its name is noted, once
        // whatever its case, and the database is made when AliasDatabase or ListTableNames first
        // needs it.
        if (fSession->ServerMode() != TDbServerMode::smRemote)
            AddAlias(alias, QString());
        else if (!IsReservedAlias(alias))
            fReservedAliases << alias;
    }
}

bool TqvCommsLayer::IsReservedAlias(const QString& aAlias) const
{
    return fReservedAliases.contains(aAlias, Qt::CaseInsensitive);
}

bool TqvCommsLayer::TakeReservation(const QString& aAlias)
{
    // Returns whether the name was reserved, which lets MakeReservedAlias act once: the first call
    // removes the reservation and makes the alias, the next finds nothing to do.
    return fReservedAliases.removeIf([&aAlias](const QString& reserved) {
        return reserved.compare(aAlias, Qt::CaseInsensitive) == 0;
    }) > 0;
}

void TqvCommsLayer::MakeReservedAlias(const QString& aAlias)
{
    if (TakeReservation(aAlias))
        AddAlias(aAlias, QString());
}

void TqvCommsLayer::DeleteAlias(const QString& aAlias)
{
    TakeReservation(aAlias);
    // The server looks the alias up itself: a missing one is no error.
    if (fSession->ServerMode() == TDbServerMode::smRemote || fSession->IsAlias(aAlias))
        fSession->DeleteAlias(aAlias);
}

QStringList TqvCommsLayer::DeleteAliases(const QStringList& aAliases)
{
    QStringList failures;
    // Embedded aliases are deleted one after another, and an error is thrown to the caller. On a
    // server each deletion runs in its own thread and a database error comes back as a line of
    // text.
    if (fSession->ServerMode() != TDbServerMode::smRemote) {
        for (const QString& alias : aAliases)
            DeleteAlias(alias);
        return failures;
    }
    std::vector<std::future<QString>> dropped;
    // All reservations are removed here, before a thread starts, because the list has no
    // protection against use from several threads.
    for (const QString& alias : aAliases)
        TakeReservation(alias);
    // The capture makes the session on the calling thread; only the deletion itself runs in the
    // new one.
    for (const QString& alias : aAliases)
        dropped.push_back(std::async(std::launch::async, [session = ServerSessionApart(), alias] {
            try {
                session->DeleteAlias(alias);
                return QString();
            } catch (const EDbError& e) {
                return QStringLiteral("The alias %1 stays: %2").arg(alias, e.Message());
            }
        }));
    // get() waits for each thread, so none is still running at the return, and failures come in
    // the order of the given aliases. An exception other than EDbError is thrown again here.
    for (auto& result : dropped)
        if (QString failure = result.get(); !failure.isEmpty())
            failures << failure;
    return failures;
}

void TqvCommsLayer::UpdateAlias(const QString& aAlias, const QString& aFolder)
{
    // The old alias has to go first: AddAlias accepts a refused add when the name exists, which
    // would leave the old folder in force.
    DeleteAlias(aAlias);
    AddAlias(aAlias, aFolder);
}

bool TqvCommsLayer::ChangeAliasName(const QString& aAlias, const QString& aNewAlias)
{
    if (IsReservedAlias(aAlias)) {
        const bool made = fSession->IsAlias(aAlias); // left there by an earlier open
        // A reserved alias with no database needs no renaming on the server: its reservation just
        // moves to the new name. If that name is taken, the old reservation stays and the answer
        // is false.
        if (!made && IsAlias(aNewAlias))
            return false;
        TakeReservation(aAlias);
        if (!made) {
            fReservedAliases << aNewAlias;
            return true;
        }
    }
    // Reached also by a reserved alias whose database exists: its reservation is gone by now and
    // the database is renamed like any other.
    if (!fSession->IsAlias(aAlias) || fSession->IsAlias(aNewAlias))
        return false;
    const bool open = AliasName().compare(aAlias, Qt::CaseInsensitive) == 0;
    const bool wasConnected = open && DatabaseConnected();
    // Read before the alias is deleted, since the new embedded alias is made with this folder.
    const QString path = GetTheAliasPath(aAlias);
    // PostgreSQL does not rename a database that has connections, so the layer's own connection is
    // closed first.
    if (wasConnected)
        SetDatabaseConnected(false);
    bool success = true;
    try {
        if (fSession->ServerMode() == TDbServerMode::smRemote) {
            RenameServerDatabase(fSession->GetAliasPath(aAlias), aNewAlias);
        } else {
            fSession->DeleteAlias(aAlias);
            AddAlias(aNewAlias, path);
        }
    } catch (const EDbError& e) {
        Log(e.Message());
        success = false;
    }
    // The name changes only on success, so the reopening below uses the new alias after a rename
    // and the old one after a failure.
    if (open && success)
        SetAliasName(aNewAlias);
    if (wasConnected)
        SetDatabaseConnected(true);
    return success;
}

void TqvCommsLayer::RenameServerDatabase(const QString& aAlias, const QString& aNewAlias)
{
    // The new name must be a plain server name: never more than a name in the statement.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_\\-]{0,62}$"));
    // One to 63 characters pass, and the first may not be a hyphen: "books-2" is accepted,
    // "-books" is refused before a connection is made.
    if (!valid.match(aNewAlias).hasMatch())
        throw EDbError(QStringLiteral("Invalid database name: %1").arg(aNewAlias),
                       DbErrorCode::BadName);
    // A unique name keeps this short connection apart from other Qt connections, since adding one
    // under a name in use would replace it.
    const QString name = QStringLiteral("qv-rename-") + QUuid::createUuid().toString();
    // Qt wants a connection removed only when no database or query object uses it. The inner block
    // destroys both first, also when an error is thrown, and this guard runs after it.
    const auto remove = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    {
        const TDbServerSettings server = fSession->Server();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.Host);
        db.setPort(server.Port);
        db.setUserName(server.User);
        db.setPassword(server.Password);
        // The connection goes to the "postgres" database because a session cannot rename the
        // database it is connected to.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw EDbError(db.lastError().text(), DbErrorCode::NotConnected);
        const TDbDialect dialect(TDbServerMode::smRemote);
        QSqlQuery q(db);
        // Names cannot be bound as statement parameters, so they are quoted into the text.
        if (!q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                        .arg(dialect.QuoteName(aAlias), dialect.QuoteName(aNewAlias))))
            throw EDbError(q.lastError().text(), q.lastError().nativeErrorCode());
        db.close();
    }
}

TDbDatabase& TqvCommsLayer::AliasDatabase(const QString& aAlias, std::unique_ptr<TMvDataBase>& aOwn)
{
    // The open dataset is used directly and aOwn stays empty. Otherwise aOwn owns the newly opened
    // database, and the caller must keep it alive as long as it uses the returned reference.
    if (fDatabase->Active() && AliasName().compare(aAlias, Qt::CaseInsensitive) == 0)
        return *fDatabase;
    MakeReservedAlias(aAlias);
    aOwn = std::make_unique<TMvDataBase>(fSession);
    aOwn->SetAliasName(aAlias);
    aOwn->Open();
    return *aOwn;
}

QStringList TqvCommsLayer::ListTableNames(const QString& aAlias)
{
    if (fDatabase->Active() && AliasName().compare(aAlias, Qt::CaseInsensitive) == 0)
        return fDatabase->GetTableNames();
    SetSessionConnected(true);
    // Asking for the tables of a reserved alias therefore makes its database, as the server must
    // have one to open.
    MakeReservedAlias(aAlias);
    const bool remote = fSession->ServerMode() == TDbServerMode::smRemote;
    if (!fSession->IsAlias(aAlias) ||
        (!remote && !QFileInfo(fSession->GetAliasPath(aAlias)).isDir()))
        throw EQvException(
            QStringLiteral("\"%1\" dataset alias is configured but cannot be found.").arg(aAlias));
    // A folder without the dataset file holds no tables; opening it would make the file.
    if (!remote &&
        !QFileInfo::exists(QDir(fSession->GetAliasPath(aAlias)).filePath(DatasetFileName)))
        return {};
    std::unique_ptr<TMvDataBase> own;
    return AliasDatabase(aAlias, own).GetTableNames();
}

bool TqvCommsLayer::TableExists(const QString& aAlias, const QString& aTableName)
{
    return ListTableNames(aAlias).contains(aTableName, Qt::CaseInsensitive);
}

bool TqvCommsLayer::IsEmptyDatabase(const QString& aAlias)
{
    const QStringList tables = ListTableNames(aAlias);
    // Tables with "$SQL$" in their names do not count as content. A database with no tables at all
    // is empty too, as all_of is true for an empty list.
    return std::all_of(tables.begin(), tables.end(),
                       [](const QString& t) { return t.contains(QLatin1String("$SQL$")); });
}

bool TqvCommsLayer::IsTemporaryAlias(const QString& aAlias) const
{
    return aAlias.contains(QStringLiteral("QVTEMP") + GetProgramMajorVersionText(),
                           Qt::CaseInsensitive);
}

TDbDatabase* TqvCommsLayer::TemporaryAliasDatabase(const QString& aAlias,
                                                   std::unique_ptr<TMvDataBase>& aOwn,
                                                   const QString& aFailure)
{
    // The name is tested before anything is opened, so the deleting methods reach the tables of
    // temporary aliases only. A null result means there is nothing to do, and refusals have been
    // logged by then.
    if (!IsTemporaryAlias(aAlias)) {
        Log(QStringLiteral("Invalid alias passed to DeleteAllTables: ") + aAlias);
        return nullptr;
    }
    // A reserved alias not made yet holds no tables; one an earlier open left is used as it is.
    if (IsReservedAlias(aAlias)) {
        if (!fSession->IsAlias(aAlias))
            return nullptr;
        // The database is there already, so the reservation is dropped first; otherwise
        // AliasDatabase would try to make it again.
        TakeReservation(aAlias);
    }
    try {
        return &AliasDatabase(aAlias, aOwn);
    } catch (const EDbError&) {
        Log(aFailure);
        return nullptr;
    }
}

void TqvCommsLayer::DeleteAllTables(const QString& aAlias)
{
    // Holds the database opened for this call, if one was needed; `db` may point into it, so it
    // has to live until the loop ends.
    std::unique_ptr<TMvDataBase> own;
    TDbDatabase* db = TemporaryAliasDatabase(
        aAlias, own, QStringLiteral("Failed to remove temporary budget tables: ") + aAlias);
    if (!db)
        return;
    for (const QString& table : db->GetTableNames()) {
        // A table another connection has open stays; the rest go.
        if (!db->Locks().HeldByOther(table, TDbLockKind::lkOpenExclusive))
            db->DeleteTable(table);
    }
}

void TqvCommsLayer::DeleteTable(const QString& aAlias, const QString& aTableName)
{
    std::unique_ptr<TMvDataBase> own;
    TDbDatabase* db =
        TemporaryAliasDatabase(aAlias, own,
                               QStringLiteral("Failed to remove temporary budget table: %1 from %2")
                                   .arg(aTableName, aAlias));
    if (!db)
        return;
    // The lock is asked about first, and a table in use elsewhere is left in place with a log
    // entry.
    if (db->Locks().HeldByOther(aTableName, TDbLockKind::lkOpenExclusive))
        Log(QStringLiteral("Temporary table %1 was open when attempting to remove it from %2")
                .arg(aTableName, aAlias));
    else
        db->DeleteTable(aTableName);
}

// Compares the triggers present with those the table definitions call for, and answers false at
// the first missing one. Extra triggers do not matter, and a dataset without references gives
// true. Errors other than damage also give false.
bool TqvCommsLayer::TriggersActive()
{
    try {
        TDbDatabase& db = *fDatabase;
        const bool embedded = db.ServerMode() == TDbServerMode::smEmbedded;
        QSet<QString> present;
        // The start of the name is compared with substr because "_" in the prefix would be a
        // wildcard for LIKE. On PostgreSQL the triggers the server makes for its own constraints
        // are left out.
        QSqlQuery q = db.Execute(
            embedded ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND "
                                      "substr(name, 1, %1) = ?")
                           .arg(TriggerPrefix.size())
                     : QStringLiteral("SELECT tgname FROM pg_trigger WHERE NOT tgisinternal AND "
                                      "substr(tgname, 1, %1) = ?")
                           .arg(TriggerPrefix.size()),
            {TriggerPrefix});
        while (q.next())
            present.insert(q.value(0).toString());
        const QStringList tables = db.GetTableNames();
        // Table names are compared in lower case, as a reference may spell its target differently
        // from the table list.
        QSet<QString> known;
        for (const QString& table : tables)
            known.insert(table.toLower());
        for (const QString& table : tables) {
            const TDbTableDef def = db.TableDefinition(table);
            for (int i = 0; i < def.References.size(); ++i) {
                // A reference to a table this dataset does not have is passed over, and no trigger
                // is expected for it.
                if (!known.contains(def.References[i].TargetTable.toLower()))
                    continue;
                for (const QString& name : TQvReferentialIntegrity::TriggerNames(def, i))
                    if (!present.contains(name))
                        return false;
            }
        }
        return true;
    } catch (const EDbError& e) {
        // Damaged books are reported as damaged, not as books without their triggers.
        if (e.Code() == DbErrorCode::Damaged)
            throw;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void TqvCommsLayer::LogTransport()
{
    if (!fQvSessionLog)
        return;
    if (fDBServerMode == TDbServerMode::smEmbedded)
        Log(QStringLiteral("Embedded Nexus server in use."));
    else if (fDBServerMode == TDbServerMode::smRemote)
        Log(QStringLiteral("TCP/IP NexusDB transport in use."));
}

bool TqvCommsLayer::ConnectionLost() const
{
    // A local dataset has no server connection to lose, so the watch is asked only about an open
    // remote one.
    return RemoteServer() && fDatabase->Active() &&
           TDbServerWatch::ConnectionLost(fDatabase->Connection());
}

bool TqvCommsLayer::CheckConnectionLost(const std::exception& aError)
{
    const auto* dbError = dynamic_cast<const EDbError*>(&aError);
    if (!dbError || fSession->ServerMode() != TDbServerMode::smRemote)
        return false;
    // A known code decides at once. The extra query is sent only for an error without a code, so
    // ordinary refusals, such as a broken constraint, cost no further call.
    if (!IsConnectionLoss(*dbError) && !(dbError->Code().isEmpty() && ConnectionIsGone()))
        return false;
    TransportConnectionLost();
    return true;
}

bool TqvCommsLayer::ConnectionIsGone()
{
    // A failure the driver gives no state for: the server is asked once more. A refusal with a
    // state (an aborted transaction, say) means the connection still stands.
    try {
        fDatabase->Execute(QStringLiteral("SELECT 1"));
        return false;
    } catch (const EDbError& e) {
        // A probe that fails without a code counts as a lost connection too, so an error the
        // driver cannot name is not probed again.
        return e.Code().isEmpty() || IsConnectionLoss(e);
    }
}

void TqvCommsLayer::TransportConnectionLost()
{
    // Only tells the handler, if there is one. The session and database are not closed here; that
    // is left to whoever receives the message.
    if (fOnConnectionLost)
        fOnConnectionLost(this, QStringLiteral("Connection lost to NexusDB Server ") + fServerName);
}
