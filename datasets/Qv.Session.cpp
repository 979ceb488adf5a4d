/*
 * Runs the life of a session: it reads the switches and the command line, settles on a dataset,
 * opens it, logs the user in and closes it again. NewSession closes what is open and calls
 * ChangeSession, which hands the chosen parameters to CommitSessionChange; OpenDataset,
 * InitChosenDataset and InitialiseExistingData then do the open in steps. The state goes from
 * undefined through initialising to active, and back to undefined on failure or close. Subsystems
 * above the session are called through hooks that may be absent, and services come from the
 * container or from defaults.
 */
#include "datasets/Qv.Session.h"

#include "datasets/Qv.Dataset.Lock.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
#include "core/base/PExceptX.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsLocationHistory.h"
#include "core/options/QvOptionsNexus.h"
#include "core/options/QvProductNames.h"
#include "core/options/db/QvDataOptionsDS.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/datasource/Qv.DataSource.SqlProviders.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.BackupRestore.Intf.h"
#include "datasets/Qv.Dataset.AliasUtilsIntf.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.NewBooks.h"
#include "datasets/Qv.Environment.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSysInfo>

namespace {

// The pointer does not own the session. The constructor sets it and the destructor clears it if it
// still names that session.
TQuorvelSession*& SessionInstance()
{
    static TQuorvelSession* session = nullptr;
    return session;
}

// The identity of the open dataset. OpenDataset makes it, and a failed open or CloseSession drops
// it, so QvDataID() can be null at other times.
std::unique_ptr<TDataIdentification>& DataID()
{
    static std::unique_ptr<TDataIdentification> id;
    return id;
}

TQvSessionOpenHooks& Hooks()
{
    static TQvSessionOpenHooks hooks;
    return hooks;
}

// Gives null when the container is not built yet or lacks the service, so callers need a fallback
// or a test.
template <class TService> std::shared_ptr<TService> FromContainer()
{
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<TService>())
        return ServiceLocator().GetService<TService>();
    return nullptr;
}

// The service kept on first use: the container's, else one of the default kind.
template <class TDefault, class TService> TService& KeptService(std::shared_ptr<TService>& aKept)
{
    // A service passed in wins over the container's, and that over the default. Once kept, it is
    // not replaced by one registered later.
    if (!aKept)
        aKept = FromContainer<TService>();
    if (!aKept)
        aKept = std::make_shared<TDefault>();
    return *aKept;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString OwnAlias(const char* prefix)
{
    return QString::fromLatin1(prefix) + GetProgramMajorVersionText();
}

// Takes both kinds of separator and ignores trailing ones: "/data/Books/" gives "Books". A name
// without separators comes back whole, and a lone "/" gives an empty text.
QString LastComponent(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    return p.mid(qMax(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\')) + 1);
}

// An alias from outside names one dataset inside its location and nothing else.
bool IsPlainAliasName(const QString& alias)
{
    // The name is joined to a location to form a path, so a separator or a dot name such as ".."
    // would lead to a folder other than the one meant.
    return !alias.trimmed().isEmpty() && !alias.contains(u'/') && !alias.contains(u'\\') &&
           alias != QLatin1String(".") && alias != QLatin1String("..");
}

void ShowError(const QString& text)
{
    TQvMessageService::Show([text](IQvMessageService& s) {
        s.ProductTechnicalMsg(text, QString(), QString(), QString(), TQvMsgType::mtError);
    });
}

void ShowDataAlert(const QString& text, const QString& detail, TQvMsgType kind)
{
    ShowTechnicalMessage(text, detail, kind, QStringLiteral("Data Alert"));
}

// Gives fixed names for the log. The derived types are tested before the general answer, and both
// kinds of engine error share one name.
QString ClassName(const std::exception& e)
{
    if (dynamic_cast<const EnxDatabaseError*>(&e) || dynamic_cast<const EDbError*>(&e))
        return QStringLiteral("EnxDatabaseError");
    if (dynamic_cast<const EMvException*>(&e))
        return QStringLiteral("EMvException");
    return QStringLiteral("Exception");
}

QString MessageOf(const std::exception& e)
{
    if (const auto* mv = dynamic_cast<const EMvException*>(&e))
        return mv->Message();
    return QString::fromUtf8(e.what());
}

// The cipher of the user handed over on the command line, under the installation's key.
std::shared_ptr<TMvEncrypt> HandOverCipher()
{
    if (auto cipher = FromContainer<TMvEncrypt>())
        return cipher;
    return std::make_shared<TMvEncrypt>(
        TMvCipherKeys::LoadFromFile(TMvCipherKeys::DefaultFileName()).StringCipherKey());
}

// Case does not matter. Any text other than the two known ones, an empty one included, counts as
// 2, so an unknown value is not taken for "no security".
int SecurityLevelOf(const QString& text)
{
    if (text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return 0;
    if (text.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

constexpr int PasswordRetries = 3;
// The access control's start-up configuration values and the access items the open asks for.
constexpr int UacCheckLegacyPasswordAndConfig = 0;
constexpr int UacConfig = 1;
constexpr int UacDoNotConfig = 2;
constexpr int UacDoNotConfigButShowHints = 3;
constexpr int UserManagementAccessItem = 1;
constexpr int ExclusiveAccessItem = 56;
// The version of the stored routines, views and triggers this program works with.
constexpr int RoutinesVersion = 2;

// Without one in the container, a new object is made at each call, over the provider of the main
// database.
std::shared_ptr<IDataOptionsDS> DataOptions()
{
    if (auto options = FromContainer<IDataOptionsDS>())
        return options;
    return std::make_shared<TQvDataOptionsDS>(std::make_shared<TDatabaseProvider>());
}

void RunOpenHook(const std::function<void(TMvDataBase&)>& hook, TMvDataBase& db,
                 const QString& skipped)
{
    // A missing hook is logged and the caller goes on. An exception from a hook that is present
    // passes to the caller.
    if (hook)
        hook(db);
    else
        TQvSystemLog::WriteLog(skipped, plDebug);
}

} // namespace

TQvStartupFlags& QvStartupFlags()
{
    static TQvStartupFlags flags;
    return flags;
}

TDbServerMode ReadQvStartupSwitches(bool aIsLiveMode, const QStringList& aArguments)
{
    TQvStartupFlags& flags = QvStartupFlags();
    // The flags start from their defaults, so nothing set by an earlier reading survives.
    flags = TQvStartupFlags();
    flags.NSwitchAbsent = !FindCmdLineSwitch(aArguments, QStringLiteral("N"));
    flags.SupportMode = FindCmdLineSwitch(aArguments, QStringLiteral("S"));
    flags.SkipLocationCheck = FindCmdLineSwitch(aArguments, QStringLiteral("LP"));
    flags.ForceUpgrade = FindCmdLineSwitch(aArguments, QStringLiteral("F"));
    flags.ForceUpgradePlus = FindCmdLineSwitch(aArguments, QStringLiteral("F+"));
    flags.ExtendedLogging = FindCmdLineSwitch(aArguments, QStringLiteral("XL"));
    flags.CroppingChecks = FindCmdLineSwitch(aArguments, QStringLiteral("CIC"));
    // The "MU" switch or live mode selects the server; otherwise the data is embedded.
    return aIsLiveMode || FindCmdLineSwitch(aArguments, QStringLiteral("MU"))
               ? TDbServerMode::smRemote
               : TDbServerMode::smEmbedded;
}

void InstallQvSession()
{
    // Both functions are stored for the application to call later, and no session is made here.
    // The command line is read when they run, not when they are installed.
    SetStartupSwitchReader(
        [](bool liveMode) { return ReadQvStartupSwitches(liveMode, ProgramCommandLine()); });
    SetAppSessionFactory([](TDbServerMode serverMode) -> std::unique_ptr<IAppSession> {
        return TQuorvelSession::CreateFromParams(serverMode, ProgramCommandLine());
    });
}

void SetQvSessionOpenHooks(TQvSessionOpenHooks aHooks)
{
    Hooks() = std::move(aHooks);
}

TQuorvelSession* QvSession()
{
    return SessionInstance();
}

// The layer's mode comes first, because that is what the connection uses. Without a layer, or with
// no mode set on it, the session's choice counts, and without a session the answer is embedded.
TDbServerMode CurrentServerMode()
{
    if (const std::shared_ptr<TqvCommsLayer> layer = CommsLayer())
        if (const std::optional<TDbServerMode> mode = layer->DBServerMode())
            return *mode;
    if (const TQuorvelSession* session = QvSession())
        return session->SelectedServerMode();
    return TDbServerMode::smEmbedded;
}

TDataIdentification* QvDataID()
{
    return DataID().get();
}

TQuorvelSession::TQuorvelSession(TServices aServices)
    : fDatasetCheck(std::move(aServices.DatasetCheck))
    , FSessionLog(std::move(aServices.SessionLog))
    , FSessionState(std::move(aServices.SessionState))
    , FDbAlias(std::move(aServices.DbAlias))
    , fOptions(std::move(aServices.Options))
    , FLogFileName(QStringLiteral("Log_Quorvel.nx1"))
{
    // The state is settled before the log, since the default log is built over it and asks it
    // whether a dataset is open.
    if (!FSessionState)
        FSessionState = FromContainer<IQvSessionState>();
    if (!FSessionState)
        FSessionState = std::make_shared<TQvSessionState>();
    if (!FSessionLog)
        FSessionLog = FromContainer<IQvSessionLog>();
    if (!FSessionLog)
        FSessionLog = std::make_shared<TQvSessionLog>(FSessionState);
    // Events carry the user logged in to the open dataset; "(Unknown)" while there is none.
    if (auto log = std::dynamic_pointer_cast<TQvSessionLog>(FSessionLog))
        log->SetUserSource([this]() -> std::optional<QString> {
            // The access control's answer comes before the name the session keeps. Both are read
            // when an event is logged, so a login or logout shows in the next event.
            QString name = Hooks().UACLoggedInUser ? Hooks().UACLoggedInUser() : QString();
            if (name.isEmpty())
                name = fUserName;
            if (name.isEmpty())
                return std::nullopt;
            return name;
        });
    // The options have no default and may stay null; they are handed on as they are in
    // DatabaseRequest.
    if (!fOptions)
        fOptions = FromContainer<IQvOptionsNexus>();
    if (!FDbAlias)
        FDbAlias = FromContainer<IQvDatabaseAlias>();
    if (!FDbAlias)
        FDbAlias = std::make_shared<TQvDatabaseAlias>();
    FSessionState->UpdateState(qvsUndefined);
    for (const QString& folder :
         {TMvWinPath::GetRoamingVersionDir(), TMvWinPath::GetLocalVersionDir(),
          TMvWinPath::GetProgramDataVersionDir(), TMvWinPath::GetProgramDataMajorVersionDir()})
        QvOs::MakePrivatePath(folder);
    // The identity of a server's dataset is read with the ordinary login.
    TDataIdentificationDB_D::SetServerLogin(
        [] { return TQvSysUsers::Read().Login(TQuorvelSysUser::qsuReadWrite); });
    // The session made last is the one QvSession() gives.
    SessionInstance() = this;
}

std::unique_ptr<TQuorvelSession> TQuorvelSession::CreateFromParams(TDbServerMode aServerMode,
                                                                   const QStringList& aArguments,
                                                                   TServices aServices)
{
    // The cipher is taken out first, because the services are moved into the session on the next
    // line. The server mode is set before ReadParams, which needs it to judge the data folder.
    std::shared_ptr<TMvEncrypt> cipher = std::move(aServices.Cipher);
    auto session = std::make_unique<TQuorvelSession>(std::move(aServices));
    session->SetSelectedServerMode(aServerMode);
    session->ReadParams(aArguments, std::move(cipher));
    return session;
}

void TQuorvelSession::ReadParams(const QStringList& aArguments, std::shared_ptr<TMvEncrypt> aCipher)
{
    QString location;
    fUserName.clear();
    fUserPassword.clear();
    std::shared_ptr<TMvEncrypt> cipher = std::move(aCipher);
    auto decode = [&](const QString& argument) {
        // The cipher is made at the first argument that needs it, so a command line without a user
        // never loads the key file.
        if (!cipher)
            cipher = HandOverCipher();
        // The text is cut at the first equals sign, and later ones stay part of the value:
        // "UN=ab=" decodes "ab=".
        return cipher->DecodeFromString(argument.mid(argument.indexOf(u'=') + 1));
    };
    // Starts at 1 to pass over the program's own name. When several folders or users are given,
    // the last one counts.
    for (int i = 1; i < aArguments.size(); ++i) {
        const QString& argument = aArguments.at(i);
        // Only an argument that begins with the name hands a user over.
        if (argument.startsWith(u'/'))
            location = QFileInfo(argument).absoluteFilePath();
        else if (argument.startsWith(QLatin1String("UN=")))
            fBudgetUserName = decode(argument);
        else if (argument.startsWith(QLatin1String("UP=")))
            fBudgetUserPassword = decode(argument);
    }
    // Kept even if the checks below turn the folder down: NewSession tries it when it is given no
    // folder, and UseDataDir then decides whether it can be used.
    fCommandLineLocation = location;
    if (!location.isEmpty() && !QFileInfo(location).isDir()) {
        // The selection then opens on the usual folder: the user must know why it is not theirs.
        TQvMessageService::WarnAndLog(
            QStringLiteral("The data folder %1 given on the command line does not exist.")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(location))),
            QStringLiteral("The default data folder is used instead."));
    }
    if (!location.isEmpty() && !IsInvalidDataFolder(location, fDBServerMode, true))
        FWorkDir = location;
}

TQuorvelSession::~TQuorvelSession()
{
    // The close runs while QvSession() still gives this session. Afterwards the pointer is cleared
    // only if a later session has not taken it over.
    CloseSession(true);
    if (SessionInstance() == this)
        SessionInstance() = nullptr;
}

TQuorvelSessionState TQuorvelSession::State() const
{
    return FSessionState ? FSessionState->GetState() : qvsUndefined;
}

void TQuorvelSession::RequireActive() const
{
    // Refuses only the undefined state. The paths can therefore be asked for while a dataset is
    // still being opened, which the open itself relies on.
    if (State() == qvsUndefined)
        throw ESessionNotActive(QStringLiteral("Quorvel session not active"));
}

QString TQuorvelSession::DataDir() const
{
    RequireActive();
    return FDbAlias->GetPath();
}

QString TQuorvelSession::DataDir_Long() const
{
    RequireActive();
    return FDbAlias->GetPath_Long();
}

QString TQuorvelSession::DataPath(const QString& aFileName) const
{
    return QDir(DataDir()).filePath(aFileName);
}

QString TQuorvelSession::PredefDir() const
{
    RequireActive();
    const auto environment = FromContainer<IQuorvelEnvironment>();
    // With no environment registered, the installation counts as a local one.
    return PredefDirFor(TMvWinPath::GetProgramDataVersionDir(),
                        environment && environment->IsNetworkInstallation());
}

QString TQuorvelSession::PredefExpandedFileName() const
{
    // The last name of the data folder is placed in the predefined folder: for "/data/Books" the
    // result ends in "/Books".
    return QDir(PredefDir()).filePath(QFileInfo(DataDir()).fileName());
}

QString TQuorvelSession::ProgDir() const
{
    // The path ends in a slash, unlike those of the other folder methods here, so a file name can
    // be added to it directly.
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
}

QString TQuorvelSession::ProgFileName() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString TQuorvelSession::TempDir() const
{
    // The folder lies inside the dataset's own, so it needs an open dataset: DataDir_Long throws
    // when the state is undefined.
    return QDir(DataDir_Long()).filePath(OwnAlias("QVTEMP"));
}

QString TQuorvelSession::MapDataDir() const
{
    return QDir(DataDir_Long()).filePath(QStringLiteral("QvMapData"));
}

QString TQuorvelSession::IDFilename() const
{
    if (fDBServerMode == TDbServerMode::smRemote)
        return QString();
    // "Id.qvn" is preferred when both files exist. An empty result tells InitialiseExistingData to
    // read the identity from the database instead.
    for (const char* name : {"Id.qvn", "Id.qvf"}) {
        QString path = DataPath(QString::fromLatin1(name));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString TQuorvelSession::DatasetLabel() const
{
    // Asks the alias object directly and not DataDir_Long, which would throw: ReportOpenError
    // needs the label even after CloseSession has set the state to undefined.
    return fDBServerMode == TDbServerMode::smRemote ? SelectedAlias() : FDbAlias->GetPath_Long();
}

QString TQuorvelSession::ServerBooksLabel() const
{
    if (fDBServerMode != TDbServerMode::smRemote)
        return QString();
    // Alias "Books" on server "srv" with port 5000 gives "Books on srv:5000".
    return QStringLiteral("%1 on %2").arg(SelectedAlias(), SelectedServerAndPort());
}

QString TQuorvelSession::QuorvelDocsDir() const
{
    // The folder is named after the alias on a server and after the data folder's last part
    // otherwise. The second case needs a session that is not undefined.
    return QDir(TMvWinPath::GetMyDocumentsDir())
        .filePath(QStringLiteral("Quorvel Documents/") + (fDBServerMode == TDbServerMode::smRemote
                                                              ? SelectedAlias()
                                                              : LastComponent(DataDir_Long())));
}

QString TQuorvelSession::ActiveModuleName() const
{
    return QuorvelModuleName(fActiveModule);
}

void TQuorvelSession::SetSelectedServerMode(TDbServerMode aValue)
{
    // The session and the layer have to agree on the mode. If there is no layer yet,
    // EnsureCommsLayer hands it this value when it makes one.
    fDBServerMode = aValue;
    if (TqvCommsLayer* layer = Comms())
        layer->SetDBServerMode(aValue);
}

QString TQuorvelSession::SelectedServerAndPort() const
{
    return fServer + u':' + QString::number(fPort);
}

void TQuorvelSession::SetExclusiveAccess(bool aValue)
{
    // Kept here as well as in the layer, because the layer is freed at each close while the choice
    // has to reach the next connection through DatabaseRequest.
    FExclusiveAccess = aValue;
    if (TqvCommsLayer* layer = Comms())
        layer->SetExclusive(aValue);
}

void TQuorvelSession::SetLogFileName(const QString& aValue)
{
    // A name that differs only in case counts as the same, and the log is not moved.
    if (aValue.compare(FLogFileName, Qt::CaseInsensitive) == 0)
        return;
    FLogFileName = aValue;
    FSessionLog->SetLogFilePath(QDir(FDbAlias->GetPath()).filePath(FLogFileName));
}

bool TQuorvelSession::ExclusiveAccessTasksArePermitted() const
{
    if (fDBServerMode == TDbServerMode::smEmbedded)
        return true;
    // The layer is asked and not FExclusiveAccess, which holds what was requested. Without a layer
    // the answer is no.
    return Comms() && Comms()->Exclusive();
}

// True means the task must not run, and the user has then been told why. False shows nothing.
bool TQuorvelSession::ExclusiveAccessTasksProhibited_AndDisplayReason() const
{
    if (ExclusiveAccessTasksArePermitted())
        return false;
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductWarningMsg(
            QStringLiteral("You must have exclusive access to the data to run this task"),
            QString(),
            QStringLiteral(
                "The Exclusive Access checkbox is available from the Select Set of Books "
                "window."),
            QString());
    });
    return true;
}

bool TQuorvelSession::IsArchiveData() const
{
    return QvDataID() && QvDataID()->ArchiveDate().isValid();
}

QString TQuorvelSession::PredefAlias() const
{
    // On a server the name carries the dataset's alias, which keeps the datasets of one server
    // apart. Embedded data uses one name per major version, pointed at the current dataset's
    // folder as it opens.
    return fDBServerMode == TDbServerMode::smRemote ? GetPredefAliasName(SelectedAlias())
                                                    : OwnAlias("Predefs");
}

QString TQuorvelSession::BudgetTempAlias() const
{
    return fDBServerMode == TDbServerMode::smRemote ? GetBudgetTempAliasName(SelectedAlias())
                                                    : OwnAlias("QVTEMP");
}

QString TQuorvelSession::GetPredefAliasName(const QString& aBaseAlias)
{
    // For "Books" this is "Books_Predefs" followed by the major version. RenameDatasetAliases
    // builds the old and new names from here, so it depends on this form.
    return aBaseAlias + u'_' + OwnAlias("Predefs");
}

QString TQuorvelSession::GetBudgetTempAliasName(const QString& aBaseAlias)
{
    return aBaseAlias + u'_' + OwnAlias("QVTEMP");
}

// Returns 0 for a good name, -1 for one that is blank, has a forbidden character or is not a plain
// name, and -2 for one that is too long. The length is judged last: 32 characters pass and 33 give
// -2.
int TQuorvelSession::IsValidAlias(const QString& aAlias)
{
    if (aAlias.trimmed().isEmpty() || FindInvalidFileNameChar(aAlias) != 0 ||
        !IsPlainAliasName(aAlias))
        return -1;
    return aAlias.size() <= 32 ? 0 : -2;
}

TqvCommsLayer* TQuorvelSession::Comms() const
{
    return CommsLayer().get();
}

// Called again after each close, since CloseSession frees the layer. The handler is set on each
// call because a newly made layer has none.
void TQuorvelSession::EnsureCommsLayer()
{
    TqvCommsLayer& layer = ::EnsureCommsLayer(DatabaseRequest());
    // Recovery is the user's: the line in the dataset's activity log says what happened.
    IQvSessionLogPtr log = FSessionLog;
    // The handler holds the log itself and not the session, so it does not depend on how long the
    // session lives.
    layer.SetOnConnectionLost([log](TqvCommsLayer*, const QString& message) { log->Log(message); });
}

IQvOptionsCommandLine& TQuorvelSession::CommandLineOptions()
{
    return KeptService<TQvCommandLineOptions>(fCommandLineOptions);
}

bool TQuorvelSession::AllowGadgets()
{
    const TqvCommsLayer* layer = Comms();
    // Gadgets need an existing layer that is not in exclusive multi-user use, besides the command
    // line's consent.
    return CommandLineOptions().GetAllowGadgets() && layer && !layer->MultiuserExclusive();
}

// Not the opposite of AllowGadgets: this looks at the command line alone, so without a layer both
// can be false.
bool TQuorvelSession::GadgetsDisabled()
{
    return !CommandLineOptions().GetAllowGadgets();
}

bool TQuorvelSession::EnableReportBuilderEndUserDesigner()
{
    return CommandLineOptions().GetEnableReportBuilderEndUserDesigner();
}

IQvDatasetCheck& TQuorvelSession::DatasetCheck()
{
    // The check kept by default is the embedded one. UseDataDir asks it only for embedded data.
    return KeptService<TQvDatasetCheckEmbedded>(fDatasetCheck);
}

// The order matters: the close frees the layer, so a new one is made before the change needs it. A
// blank folder falls back on the one from the command line.
void TQuorvelSession::NewSession(const QString& aDir, bool aRestoringIntoDataset)
{
    CloseSession(false);
    EnsureCommsLayer();
    ChangeSession(aDir.trimmed().isEmpty() ? fCommandLineLocation : aDir, aRestoringIntoDataset);
}

void TQuorvelSession::ChangeSession(const QString& aDir, bool aRestoring)
{
    TQvSystemLog::WriteLog(QStringLiteral("START *TQuorvelSession.ChangeSession*"), plDebug);
    fChooseDataOK = false;
    IQvDatasetConnectionParamsPtr params;
    // A folder that UseDataDir accepts is opened without asking. In all other cases the user
    // chooses in the window, and only then does fChooseDataOK become true.
    if (!aDir.trimmed().isEmpty() && UseDataDir(aDir, aRestoring, params)) {
        CommitSessionChange(*params);
    } else {
        // Empty books chosen in the window and then left, neither made nor restored, take the
        // user back to the window to choose others.
        do {
            // Cleared before each round. PrepareEmptyFolder and RestoreIntoEmptyFolder set it
            // during the commit when the user gives up on empty books, and that repeats the loop.
            fEmptyBooksLeft = false;
            // Leaving the window ends the loop. A yes without parameters is treated the same way,
            // since the commit reads them.
            if (!SessionGUI()->ShowDataSelect(params) || !params)
                break;
            fChooseDataOK = true;
            CommitSessionChange(*params);
        } while (fEmptyBooksLeft);
    }
    TQvSystemLog::WriteLog(QStringLiteral("END *TQuorvelSession.ChangeSession*"), plDebug);
}

bool TQuorvelSession::UseDataDir(const QString& aDir, bool aRestoring,
                                 IQvDatasetConnectionParamsPtr& aParams)
{
    // An ordinary start goes to the selection window even when a folder was given. Only the budget
    // program and a restore go straight to the data.
    if (!IsBudgetExecutable() && !aRestoring)
        return false;
    auto params = std::make_shared<TQvDatasetConnectionParams>();
    params->SetServerMode(fDBServerMode);
    // A restore returns to the access the session had. Otherwise the parameters keep their own
    // default.
    if (aRestoring)
        params->SetExclusiveAccess(FExclusiveAccess);
    if (fDBServerMode == TDbServerMode::smEmbedded) {
        QString location, alias;
        // The check also splits the folder into the location and the alias that the parameters
        // need.
        if (!DatasetCheck().IsQuorvelDataset(aDir, location, alias))
            return false;
        params->SetLocation(location);
        params->SetAlias(alias);
    } else if (QString location, alias;
               IsBudgetExecutable() && ParseBudgetCommandLineLocation(
                                           QCoreApplication::arguments().mid(1), location, alias)) {
        params->SetLocation(location);
        params->SetAlias(alias);
    } else if (aRestoring) {
        // For a restore on a server the dataset is the one already selected. The folder passed in
        // names nothing there and serves only to be not blank.
        params->SetLocation(SelectedServerAndPort());
        params->SetAlias(SelectedAlias());
    } else {
        return false;
    }
    // Set only on success, so a refused folder leaves the caller's parameters as they were.
    aParams = params;
    return true;
}

bool TQuorvelSession::ParseBudgetCommandLineLocation(const QStringList& aArguments,
                                                     QString& aLocation, QString& aAlias)
{
    // The two arguments before the switch are the location and the alias: for "srv:5000", "Books",
    // "-MU" the switch is at 2, the alias at 1 and the location at 0. A missing switch gives -1
    // and fails the test below.
    const qsizetype at = aArguments.indexOf(QStringLiteral("-MU"));
    // The program's own name is never taken for a location.
    if (at < 2)
        return false;
    aAlias = aArguments[at - 1];
    aLocation = aArguments[at - 2];
    return true;
}

void TQuorvelSession::DeleteBudgetTempDBTable(const QString& aTableName)
{
    // Makes sure that Comms() on the next line is not null.
    EnsureCommsLayer();
    Comms()->DeleteTable(BudgetTempAlias(), aTableName);
}

void TQuorvelSession::SaveLocationHistory(const QString& aLocation, TDbServerMode aServerMode)
{
    const auto history = FromContainer<IQvOptionsLocationHistory>();
    if (!history)
        return;
    // Only folders join the list of embedded locations, but both kinds are remembered as the last
    // one used.
    if (aServerMode == TDbServerMode::smEmbedded)
        history->AddEmbeddedLocation(aLocation);
    history->SetLastUsedLocation(aLocation);
}

void TQuorvelSession::SetWorkAndDataDirs(const IQvDatasetConnectionParams& aParams)
{
    QString path;
    if (aParams.GetServerMode() == TDbServerMode::smRemote) {
        // A server's alias has no folder: its path is what the server calls it.
        const auto utils = FromContainer<IQvDatasetAliasUtils>();
        // The alias stands in for the path, and stays if no alias service is registered or the
        // server gives an error.
        path = aParams.GetAlias();
        try {
            if (utils)
                path = utils->GetAliasPath(aParams);
        } catch (const EDbError& e) {
            // A server that does not answer is reported by the open, which connects to it next.
            TQvSystemLog::WriteLog(QStringLiteral("The server gave no path for the alias %1: %2")
                                       .arg(aParams.GetAlias(), e.Message()),
                                   plWarn);
        }
        const qsizetype slash = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
        // For "/srv/data/Books" the work folder is "/srv/data". A path with no separator, or with
        // just a leading one, has no work folder.
        FWorkDir = slash > 0 ? path.left(slash) : QString();
    } else {
        FWorkDir = aParams.GetLocation();
        // The location is the parent folder and the alias the folder inside it: "/data" and
        // "Books" give "/data/Books".
        path = QDir(aParams.GetLocation()).filePath(aParams.GetAlias());
    }
    FDbAlias->SetPath(path);
    fOrigDataDir = FDbAlias->GetPath();
}

// Makes the parameters the session's own and opens the dataset. The paths, mode, access, server
// and alias are all set before the open, because OpenDataset takes no parameters but reads them
// from the session. It returns nothing: the outcome is in the session state.
void TQuorvelSession::CommitSessionChange(const IQvDatasetConnectionParams& aParams)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("START *TQuorvelSession.CommitSessionChange* > Alias: %1 | Location: %2")
            .arg(aParams.GetAlias(), aParams.GetLocation()),
        plDebug);
    // Parameters without a mode of their own use the session's current one.
    const TDbServerMode mode = aParams.GetServerMode().value_or(fDBServerMode);
    if (!IsPlainAliasName(aParams.GetAlias())) {
        // The refusal comes before the history, the paths and the mode are touched, so a bad name
        // leaves those as they were.
        FSessionState->UpdateState(qvsUndefined);
        ShowDataAlert(
            QStringLiteral("Cannot connect to the chosen \"%1\" dataset").arg(aParams.GetAlias()),
            QStringLiteral("The dataset's name must be a single folder or alias name."),
            TQvMsgType::mtError);
        return;
    }
    SaveLocationHistory(aParams.GetLocation(), mode);
    SetWorkAndDataDirs(aParams);
    // The folder of new books is made now, because the log is about to be pointed at it and the
    // open checks it.
    if (aParams.GetNewData() && mode == TDbServerMode::smEmbedded)
        QvOs::MakePrivatePath(FDbAlias->GetPath());
    SetSelectedServerMode(mode);
    SetExclusiveAccess(aParams.GetExclusiveAccess());
    if (mode == TDbServerMode::smRemote) {
        fPort = aParams.GetSelectedPort();
        fServer = aParams.GetSelectedLocation();
    }
    SetSelectedAlias(aParams.GetAlias());
    StartLog();
    TQvSystemLog::WriteLog(
        QStringLiteral("CommitSessionChange > ServerMode=%1, ExclusiveAccess=%2, IsLive=%3")
            .arg(static_cast<int>(mode))
            .arg(BoolText(FExclusiveAccess), BoolText(Comms() && Comms()->IsLiveMode())),
        plDebug);
    // Leaving the undefined state lets the steps of the open ask for the data folder, which
    // RequireActive would otherwise refuse.
    FSessionState->UpdateState(qvsInitialising);
    if (OpenDataset(aParams.GetNewData() && mode == TDbServerMode::smEmbedded)) {
        FSessionState->UpdateState(qvsActive);
        // Asked for after the open, which can itself make the layer.
        TqvCommsLayer* layer = Comms();
        // Only a shared server dataset has other users to exchange messages with.
        if (fDBServerMode == TDbServerMode::smRemote && layer && !layer->Exclusive())
            InitMultiUserSession();
        if (layer && layer->IsLiveMode() && !layer->OwnsTheLiveData() && !layer->HasGuestAccess()) {
            const QString alias = SelectedAlias();
            TQvMessageService::Show([alias](IQvMessageService& s) {
                s.ProductInfoMsgEx(QStringLiteral("We're sorry, but you do not appear to have "
                                                  "ownership of, or guest access permission to, %1")
                                       .arg(alias),
                                   QString());
            });
            // The dataset did open, so it is closed in full. The close frees the layer, and the
            // session is left with a new, unconnected one.
            CloseSession(false);
            EnsureCommsLayer();
        }
    } else {
        // A failed open holds nothing: another program may open the dataset at once.
        FSessionState->UpdateState(qvsUndefined);
        // The identity may be partly read by now. Without this, IsArchiveData and the country
        // services would answer for a dataset that is not open.
        DataID().reset();
        if (TqvCommsLayer* layer = Comms())
            layer->SetDatabaseConnected(false);
        // Needed when the failed open closed the session, as it does for a refused login after an
        // upgrade: the layer is then gone.
        EnsureCommsLayer();
    }
    TQvSystemLog::WriteLog(QStringLiteral("END *TQuorvelSession.CommitSessionChange* > Alias: %1")
                               .arg(SelectedAlias()),
                           plDebug);
}

void TQuorvelSession::StartLog()
{
    // Read before the new path replaces it, since the opening lines below depend on the change.
    const QString previous = FSessionLog->GetLogFilePath();
    StopLog();
    const QString path = QDir(FDbAlias->GetPath()).filePath(FLogFileName);
    FSessionLog->SetLogFilePath(path);
    FSessionLog->SetLogEnabled(true);
    // The opening lines are written only when the log moves from one dataset to another. The first
    // dataset of a run and a reopening of the same one, compared without case, get none.
    if (path.compare(previous, Qt::CaseInsensitive) != 0 && !previous.trimmed().isEmpty()) {
        FSessionLog->LogMarkerEvent(
            QStringLiteral("Running on %1.").arg(QSysInfo::prettyProductName()), 15, 1, u'*');
        if (TqvCommsLayer* layer = Comms())
            layer->LogTransport();
        Log(QStringLiteral("Work directory set to ") + FWorkDir);
    }
}

void TQuorvelSession::StopLog()
{
    FSessionLog->SetLogEnabled(false);
}

bool TQuorvelSession::LogEnabled() const
{
    return FSessionLog->GetLogEnabled();
}

void TQuorvelSession::Log(const QString& aEvent)
{
    // The activity log never stops the work it records: books that cannot take the event (a
    // damaged file) have the reason in the system log, and the event waits for a table to take it.
    try {
        FSessionLog->Log(aEvent);
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The activity log could not take the event \"%1\": %2")
                .arg(aEvent, MessageOf(e)),
            plWarn);
    }
}

void TQuorvelSession::ViewLog()
{
    const QString name = fDBServerMode == TDbServerMode::smRemote
                             ? SelectedAlias()
                             : LastComponent(FDbAlias->GetPath_Long());
    // After an export the viewer names the file; the user says whether its folder is shown.
    FSessionLog->ViewLog(
        TMvWinPath::GetMyDocumentsDir(), QStringLiteral("Activity log for ") + name,
        [](QString& aExportFileName) {
            return TQvMessageService::AskYesNo(aExportFileName, QString(), QString(),
                                               TQvMsgType::mtInformation, true);
        },
        QStringLiteral("Data Activity Log"));
}

void TQuorvelSession::ClearLog()
{
    FSessionLog->ClearLog();
}

// Starts with a blank identity, lets InitChosenDataset fill it and open the data, and only then
// sets up the helper aliases. The signal goes out last, as it carries the country and company from
// the identity.
bool TQuorvelSession::OpenDataset(bool aNewDataSet)
{
    FNewDataSet = aNewDataSet;
    if (QvStartupFlags().ExtendedLogging)
        LogExtendedSystemInfo();
    // A new object, so nothing read from the dataset before can show through.
    DataID() = std::make_unique<TDataIdentification>();
    if (!InitChosenDataset())
        return false;
    PreparePredefAndTempAliases();
    TNewSignalClient::Announce(QStringLiteral("v6DIN"), DataID()->CountryLocale(),
                               DataID()->PrimaryCompanyID(), nullptr);
    return true;
}

// Finds out whether the chosen place holds a dataset. If so, the data is opened; if not, it is
// offered for new books or a restore.
bool TQuorvelSession::InitChosenDataset()
{
    const bool remote = fDBServerMode == TDbServerMode::smRemote;
    // Folder rights are tested for embedded data only, since a server's dataset has no folder that
    // this computer could test.
    if (!remote && !FoldersAccessible(FWorkDir, FDbAlias->GetPath(), false))
        return false;
    TQvSystemLog::WriteLog(QStringLiteral("TQuorvelSession.InitChosenDataset > Alias path: %1")
                               .arg(FDbAlias->GetPath()),
                           plDebug);
    Log(QStringLiteral(">DATA OPENED: ") + FDbAlias->GetPath());
    if (QvStartupFlags().AllModulesMultiUser)
        Log(QStringLiteral(
            "NB. Multi-user access granted for all modules. For development purposes only!"));
    bool holdsDataset = false;
    try {
        if (remote) {
            EnsureCommsLayer();
            TqvCommsLayer& layer = *Comms();
            layer.SetRemoteServer(true);
            if (fPort > 0)
                layer.SetServerPort(fPort);
            layer.ChooseServer(fServer);
            // Connects without the dataset lock, just to look inside. CreateQvDatabase later finds
            // this connection and keeps it, instead of connecting a second time.
            layer.ConnectUnlocked(SelectedAlias());
            holdsDataset = !layer.IsEmptyDatabase(SelectedAlias());
            // A shared open joins the relay once it has succeeded: its login is made meanwhile.
            if (holdsDataset && !FExclusiveAccess)
                layer.PrepareRemoteMessaging();
        } else {
            holdsDataset = IsDatasetFolder(FDbAlias->GetPath());
        }
    } catch (const std::exception& e) {
        // An error while looking is reported here, and the dataset is not mistaken for an empty
        // one.
        ReportOpenError(e, false);
        return false;
    }
    if (!holdsDataset)
        return PrepareEmptyFolder();
    // Books already in the folder are opened as they are, whatever was asked for.
    FNewDataSet = false;
    return InitialiseExistingData();
}

bool TQuorvelSession::PrepareEmptyFolder()
{
    // Books whose making never ended go, and new ones can be made in their place.
    if (fDBServerMode == TDbServerMode::smEmbedded)
        ClearHalfMadeSetOfBooks(FDbAlias->GetPath());
    // Hidden and system entries count too, so one hidden file is enough for a refusal. The test
    // comes after the clearing above, which may have emptied the folder.
    if (fDBServerMode == TDbServerMode::smEmbedded &&
        !QDir(FDbAlias->GetPath())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty()) {
        ShowError(QStringLiteral("Selected data folder %1\nis not empty. Cannot create new data.")
                      .arg(FDbAlias->GetPath()));
        return false;
    }
    // New books asked for by name are made at once: the user has chosen them over a restore.
    switch (FNewDataSet ? 1 : SessionGUI()->ShowNewDataOptions()) {
    case 0:
        // Tells ChangeSession to show the selection window again.
        fEmptyBooksLeft = true;
        return false;
    case 1:
        // The name of the method called next notwithstanding, it makes new books when this flag is
        // set.
        FNewDataSet = true;
        return InitialiseExistingData();
    case 2:
        return RestoreIntoEmptyFolder();
    default:
        throw EMvException(QStringLiteral("Unknown SELECT option"));
    }
}

bool TQuorvelSession::RestoreIntoEmptyFolder()
{
    if (!ServiceLocator().HasService<IBackupRestoreControllerFactory>())
        throw EMvException(QStringLiteral("No backup and restore controllers are registered"));
    TBackupRestore restore = brRestore;
    if (!ServiceLocator().GetService<IBackupRestoreControllerFactory>()->Controller()->Execute(
            restore, nullptr)) {
        // A restore that was cancelled or failed counts as leaving the empty books, and the user
        // chooses again.
        fEmptyBooksLeft = true;
        return false;
    }
    // The flag for new books is off on this path, so the restored data goes through the identity
    // and version checks like any other.
    if (!InitialiseExistingData())
        return false;
    if (TQvMessageService::AskYesNo(QStringLiteral("Check the integrity of the restored data?"),
                                    QString(), QString(), TQvMsgType::mtInformation, true))
        SessionGUI()->ShowIntegrityCheck(false);
    return true;
}

void TQuorvelSession::LoadDataIDFromDB()
{
    QString label;
    // The error code becomes an exception, so that InitialiseExistingData handles all failures of
    // the reading in one place. The identity must exist already; OpenDataset makes it.
    if (::LoadDataIDFromDB(*DataID(), AllDataIDCategories, DatabaseRequest(), label) != didrOk)
        throw EMvException(QStringLiteral("Unable to load Company Information"));
}

// A copy of the session's values at this moment. Later changes do not reach it, so callers build a
// new one for each use.
TQvDatabaseRequest TQuorvelSession::DatabaseRequest() const
{
    TQvDatabaseRequest request;
    request.ServerMode = fDBServerMode;
    request.DataDir = FDbAlias->GetPath_Long();
    request.SelectedAlias = SelectedAlias();
    request.ServerName = fServer;
    request.ServerPort = fPort;
    request.ExclusiveAccess = FExclusiveAccess;
    request.NSwitchAbsent = QvStartupFlags().NSwitchAbsent;
    request.SessionLog = FSessionLog;
    request.Options = fOptions;
    return request;
}

// True lets the open go on. With a program of version 8, data of version 9 asks the user, data of
// version 8 passes, and data of version 7 is offered the upgrade. Data without a version passes
// unless an upgrade is forced.
bool TQuorvelSession::CheckDataVersion(bool& aUpgraded, bool& aCheckIntegrity)
{
    const std::shared_ptr<IQvVersion> program = GetProgramVersionInfo()->GetDataVersion();
    const std::shared_ptr<IQvVersion> created = DataID()->CreateVersion();
    const std::shared_ptr<IQvVersion> data = created ? created->GetDataVersion() : nullptr;
    const bool force = QvStartupFlags().ForceUpgrade || QvStartupFlags().ForceUpgradePlus;
    if (data && program->LessThan(*data)) {
        const QString text = QStringLiteral("This data was created or upgraded using Quorvel "
                                            "version %1.\r\n\r\nYou need version %1 or later to "
                                            "use this data.")
                                 .arg(data->ToDataVersionString());
        // Forcing works upwards only: newer data is refused without a question.
        if (force) {
            ShowError(text + QStringLiteral("\r\n") +
                      QStringLiteral("This data cannot be force upgraded to an earlier version."));
            return false;
        }
        // Nobody to ask: data of a newer program stays closed.
        return TQvMessageService::AskYesNo(text + QStringLiteral("\r\n") +
                                               QStringLiteral("Errors may occur if you continue."),
                                           QString(), QString(), TQvMsgType::mtWarning, false);
    }
    // A forced upgrade also takes data of the same version, and data that has no version.
    if (!(data && data->LessThan(*program)) && !force)
        return true;
    // Without the upgrade in this build older data stays closed.
    int result = 0;
    try {
        if (Hooks().OfferDataUpgrade)
            result = Hooks().OfferDataUpgrade();
        else
            TQvSystemLog::WriteLog(QStringLiteral("The data upgrade is not part of this build; "
                                                  "the older data is not opened."),
                                   plDebug);
    } catch (const std::exception& e) {
        ReportOpenError(e, false);
        return false;
    }
    // The answers 1 and 2 both mean the data was upgraded, and 1 also asks for the integrity
    // check. Anything else, including the 0 of an absent hook, keeps the data closed.
    if (result != 1 && result != 2)
        return false;
    // The identity in memory was read before the upgrade, so its version is brought up to date
    // here.
    DataID()->SetCreateVersion(program);
    aUpgraded = true;
    aCheckIntegrity = result == 1;
    // The upgraded data is then opened shared, whatever access was asked for.
    SetExclusiveAccess(false);
    return true;
}

namespace {

// A new set of books starts as an empty dataset file in its folder: opening a dataset never
// makes one.
void MakeDatasetFile(const QString& aFolder)
{
    // A file that is already there is left alone, as Create is meant for a folder without one.
    if (QFileInfo::exists(QDir(aFolder).filePath(DatasetFileName)))
        return;
    // This database and its session are local and go out of scope on return, before
    // CreateQvDatabase connects to the same folder.
    TDbDatabase db(std::make_shared<TDbSession>());
    db.SetAliasPath(aFolder);
    db.Create();
}

} // namespace

// Opens existing and new books alike. First come the identity and the version check, which may end
// the open before the main connection is made. Then follow the connection, the schema of new
// books, the access control, the data modules, the trigger check, the login and the stored
// routines, each relying on those before it. Failures are caught here and turned into false.
bool TQuorvelSession::InitialiseExistingData()
{
    // Books an upgrade left half done are put back before anything reads them.
    if (!FNewDataSet && Hooks().PutBackInterruptedUpgrade) {
        try {
            Hooks().PutBackInterruptedUpgrade();
        } catch (const std::exception& e) {
            ReportOpenError(e, false);
            return false;
        }
    }
    if (FNewDataSet) {
        // New books carry the program's own data version, so CheckDataVersion finds nothing newer
        // or older in them.
        DataID()->SetCreateVersion(GetProgramVersionInfo()->GetDataVersion());
        // The identity is new and blank: the name the user gave the new set of books is its
        // business's first name line until the user changes it.
        DataID()->SetNames(SelectedAlias().trimmed(), QString());
    } else {
        try {
            // An identity file in the folder comes before the database. On a server the name is
            // empty, so the identity is read from the server.
            const QString idFile = IDFilename();
            if (!idFile.isEmpty()) {
                bool crcOk = true;
                DataID()->LoadFromLegacyDataIdFile(idFile, crcOk);
            } else {
                TQvSystemLog::WriteLog(QStringLiteral("Qv.Session - InitialiseExistingData - "
                                                      "LoadDataIDFromDB > Alias path: %1")
                                           .arg(FDbAlias->GetPath()),
                                       plDebug);
                LoadDataIDFromDB();
            }
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(
                QStringLiteral("InitialiseExistingData (LoadDataIDFromDB) > EXCEPTION: %1: %2")
                    .arg(ClassName(e), MessageOf(e)),
                plError);
            ReportOpenError(e, false);
            return false;
        }
    }
    bool upgraded = false;
    bool checkIntegrity = false;
    if (!CheckDataVersion(upgraded, checkIntegrity))
        return false;
    // New books that fail to open leave their folder as it was: empty.
    std::optional<TQvNewBooksMaking> making;
    try {
        if (FNewDataSet && fDBServerMode == TDbServerMode::smEmbedded) {
            // The function asks for the layer when it is called and does not keep a pointer,
            // because the layer can be freed and made again in between. It disconnects so that the
            // folder can be cleared.
            making.emplace(FDbAlias->GetPath(), [this] {
                if (TqvCommsLayer* layer = Comms())
                    layer->SetDatabaseConnected(false);
            });
            // The file has to exist before the connection below, which would not make it.
            MakeDatasetFile(FDbAlias->GetPath());
        }
        EnsureCommsLayer();
        // The request is built at this point because the version check may have dropped the
        // exclusive access.
        CreateQvDatabase(DatabaseRequest());
        TMvDataBase& db = Comms()->Database();
        // New books need their tables before CreateUAC looks for the access control's table among
        // them.
        if (FNewDataSet)
            BuildNewSetOfBooks(db);
        if (!CreateUAC(db, upgraded))
            throw EUACLoginException(QStringLiteral("Login failed"));
        RunOpenHook(Hooks().CreateDataAccess, db,
                    QStringLiteral("The ledger data module is not part of this build; the open "
                                   "goes on without it."));
        if (FNewDataSet)
            RunOpenHook(Hooks().WriteDefaultNotes, db,
                        QStringLiteral("The default notes are not part of this build; the new set "
                                       "of books has none."));
        // Checked before the login, so nobody is asked for a password to data that will be
        // refused.
        CheckTriggersActive();
        LaunchUAC();
        RefreshStoredRoutinesIfRequired(db, upgraded || FNewDataSet);
        RunOpenHook(Hooks().CreateGroups, db,
                    QStringLiteral("The category groups are not part of this build; the open "
                                   "goes on without them."));
        if (upgraded && checkIntegrity)
            SessionGUI()->ShowIntegrityCheck(false);
        FRestoreUpgradeMessageShown = upgraded;
        // Reached when all steps have succeeded. A failure on the way leaves the making
        // unfinished.
        if (making)
            making->Done();
        return true;
    } catch (const EUACLoginException& e) {
        // A failed login is written to the system log and gets no error window, unlike the other
        // failures below.
        TQvSystemLog::WriteLog(
            QStringLiteral("InitialiseExistingData > EUACLoginException: %1. Upgraded=%2, %3")
                .arg(e.Message(), BoolText(upgraded),
                     fSecurityLevel < 0 ? QStringLiteral("UACManager=nil")
                                        : QStringLiteral("SecurityLevel=%1").arg(fSecurityLevel)),
            plError);
        // This frees the layer. CommitSessionChange makes the next one when it sees the open has
        // failed.
        if (upgraded)
            CloseSession(false);
        return false;
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("InitialiseExistingData > EXCEPTION: %1: %2")
                                   .arg(ClassName(e), MessageOf(e)),
                               plError);
        ReportOpenError(e, false);
        return false;
    }
}

void TQuorvelSession::BuildNewSetOfBooks(TMvDataBase& aDatabase)
{
    // Building the schema needs the owner's rights, which ordinary work never holds.
    std::unique_ptr<TMvDataBase> owner;
    // Embedded books are built over the connection already open. On a server the target becomes a
    // second connection with the administrator's login, owned by the pointer above, which is
    // declared first and so outlives all use of it.
    TMvDataBase* target = &aDatabase;
    const TQvSysUsers users = TQvSysUsers::Read();
    if (fDBServerMode == TDbServerMode::smRemote) {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(TDbServerMode::smRemote);
        session->SetServer(users.Login(TQuorvelSysUser::qsuAdmin, fServer, fPort));
        owner = std::make_unique<TMvDataBase>(session);
        owner->SetAliasPath(SelectedAlias());
        owner->Open();
        target = owner.get();
    }
    // What the build fills as it goes (the measurement units) is written with the build's rights.
    const TUpgradeDatabaseScope building(*target);
    BuildDatabaseSchema(*target, nullptr, QString(), nullptr, true);
    // The identity prepared in memory is written into the new tables, so the schema has to be
    // built first.
    if (DataID()->InitialiseDBTables(target) != didrOk)
        throw EMvException(QStringLiteral("Unable to load Company Information"));
    // Done last, when the tables exist. They belong to the administrator's login, and the
    // program's ordinary connection needs rights to them.
    if (owner)
        GrantDatasetAccess(*owner, users);
}

void TQuorvelSession::DestroyUAC()
{
    // The user is logged out while the access control still exists.
    if (Hooks().UACLogout)
        Hooks().UACLogout();
    if (Hooks().FreeUAC)
        Hooks().FreeUAC();
}

void TQuorvelSession::RefreshUac()
{
    TqvCommsLayer* layer = Comms();
    if (Hooks().RefreshUAC && layer)
        Hooks().RefreshUAC(layer->Database());
}

// Sets up the access control and decides who will log in; the login itself is mostly left to
// LaunchUAC. False means that the login for the configuration failed and the session has been
// closed.
bool TQuorvelSession::CreateUAC(TMvDataBase& aDatabase, bool aDatasetUpgraded)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("CreateUAC > Start. DatasetUpgraded=%1").arg(BoolText(aDatasetUpgraded)),
        plDebug);
    fUserName.clear();
    fUserPassword.clear();
    fSecurityLevel = -1;
    // Books without this table have no access control. The level stays -1, which LaunchUAC takes
    // as nothing to do.
    if (!aDatabase.TableExists(QStringLiteral("UACConfig")))
        return true;
    if (Hooks().CreateUAC) {
        fSecurityLevel = Hooks().CreateUAC(aDatabase);
    } else {
        // Without the hook the level is read straight from the table, and a missing row counts as
        // 0, no security.
        QSqlQuery q = aDatabase.Execute(
            QStringLiteral("SELECT \"PropValue\" FROM \"UACConfig\" WHERE \"PropName\" = ?"),
            {QStringLiteral("SecurityLevel")});
        fSecurityLevel = q.next() ? SecurityLevelOf(q.value(0).toString()) : 0;
    }
    // Without the hook no configuration is started.
    const int configOnStartup =
        Hooks().UACConfigOnStartup ? Hooks().UACConfigOnStartup() : UacDoNotConfig;
    TQvSystemLog::WriteLog(
        QStringLiteral("CreateUAC > UACManager created. SecurityLevel=%1, ConfigOnStartup=%2")
            .arg(fSecurityLevel)
            .arg(configOnStartup),
        plDebug);
    const bool embedded = fDBServerMode == TDbServerMode::smEmbedded;
    const auto storeConfigOnStartup = [](int aValue, const QString& aFailure) {
        // A missing hook and a failed write are treated alike: the problem is logged and the open
        // goes on.
        if (!Hooks().SetUACConfigOnStartup || !Hooks().SetUACConfigOnStartup(aValue))
            TQvSystemLog::WriteLog(aFailure, plError);
    };
    // Stays -1 when the form is not run. Otherwise it is the form's result: 0 shown and logged
    // out, 1 login failed, 2 not shown.
    int autoRun = -1;
    if (configOnStartup == UacConfig) {
        autoRun = AutoRunUACManagementForm();
    } else if (configOnStartup == UacCheckLegacyPasswordAndConfig) {
        // Embedded books that were just upgraded or made have the automatic start turned off
        // instead of being shown the form. For the rest, server books included, the form is run.
        if (aDatasetUpgraded && embedded)
            storeConfigOnStartup(UacDoNotConfig, QStringLiteral("TQuorvelSession.CreateUAC: "
                                                                "problem turning off UAC "
                                                                "auto-launch"));
        else if (FNewDataSet && embedded)
            storeConfigOnStartup(UacDoNotConfigButShowHints,
                                 QStringLiteral("TQuorvelSession.CreateUAC: problem turning off "
                                                "UAC auto-launch but with show hints enabled"));
        else
            autoRun = AutoRunUACManagementForm();
    }
    // The session is closed by now, and the database passed in must not be used any more.
    if (autoRun == 1)
        return false;
    if (autoRun == 2) {
        // The user who configured the access control stays logged in.
        fUserName = Hooks().UACLoggedInUser ? Hooks().UACLoggedInUser() : QString();
    } else if (fSecurityLevel != 0 && !fBudgetUserName.isEmpty()) {
        // The user handed over on the command line is set here for LaunchUAC, which tries the name
        // and password without showing the login window.
        fUserName = fBudgetUserName;
        fUserPassword = fBudgetUserPassword;
    } else if (fSecurityLevel == 0) {
        // Also needed after the form was shown, because that path logs the administrator out
        // again.
        LoginAdminSilently();
    }
    return true;
}

void TQuorvelSession::LoginAdminSilently()
{
    // Without the login hook just the name is set, and events are logged under it.
    fUserName = QStringLiteral("Admin");
    // Without security nobody is asked: the administrator is logged in silently.
    if (Hooks().UACLogin && !Hooks().UACLogin(fUserName, QString()))
        throw EMvException(QStringLiteral("AutoRunUACManagementForm: could not log in as admin"));
}

// Returns 1 when the login failed and the session was closed, 2 when the user may not manage users
// and the form was not shown, and 0 when it was shown.
int TQuorvelSession::AutoRunUACManagementForm()
{
    if (fSecurityLevel != 0) {
        try {
            LaunchUAC();
        } catch (const EUACLoginException&) {
            // CreateUAC passes the 1 on as false, and InitialiseExistingData ends the open as a
            // failed login.
            CloseSession(false);
            return 1;
        }
    } else {
        LoginAdminSilently();
    }
    // Without the permission hook the answer is the same as for a user without the right.
    if (!Hooks().UACTaskPermitted || !Hooks().UACTaskPermitted(UserManagementAccessItem))
        return 2;
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductInfoMsgEx(QStringLiteral("User Management & Security"),
                           QStringLiteral("The User Management and Security form will be opened "
                                          "to help you configure the security for this set of "
                                          "books. You can set your Database Security Level and "
                                          "admin user password if required."));
    });
    SessionGUI()->ShowUacManager(true);
    // The configuration's login ends here. With security on, LaunchUAC then finds no user and asks
    // again.
    LogoutUAC();
    fUserName.clear();
    return 0;
}

// Returns with the user in, or throws EUACLoginException with the user logged out and the name and
// password cleared. Books without access control return at once.
void TQuorvelSession::LaunchUAC()
{
    if (fSecurityLevel < 0)
        return;
    bool loggedIn = true;
    // Without security, and after the configuration on start-up, the user is in already.
    const QString current = Hooks().UACLoggedInUser ? Hooks().UACLoggedInUser() : QString();
    // A user counts as logged in when the access control and the session name the same one. A
    // different or empty name goes through the login.
    const bool alreadyIn = fSecurityLevel == 0 || (!current.isEmpty() && current == fUserName);
    if (!alreadyIn) {
        TQvSystemLog::WriteLog(QStringLiteral("TQuorvelSession.LaunchUAC > PasswordRetries=%1, "
                                              "SilentLogin=%2")
                                   .arg(PasswordRetries)
                                   .arg(BoolText(!fUserName.isEmpty())),
                               plDebug);
        loggedIn = false;
        if (!fUserName.isEmpty()) {
            // A name and password already held get a single try, without falling back on the login
            // window.
            loggedIn = SessionGUI()->TryUACLogin(fUserName, fUserPassword);
        } else {
            // Kept outside the loop, so the next attempt starts with the name typed last.
            QString name;
            // Results of 0, 0, 1 let the user in at the third attempt, and three times 0 ends as a
            // failed login. A cancel stops the loop at once with the same outcome.
            for (int attempt = 0; attempt < PasswordRetries; ++attempt) {
                const int result = SessionGUI()->DoUACLogin(name);
                if (result == 2)
                    break;
                if (result == 1) {
                    loggedIn = true;
                    fUserName = name;
                    break;
                }
            }
        }
    }
    if (loggedIn && CheckExclusivePermission())
        return;
    LogoutUAC();
    fUserName.clear();
    fUserPassword.clear();
    throw EUACLoginException(QStringLiteral("Login failed"));
}

bool TQuorvelSession::CheckExclusivePermission()
{
    // Shared access needs no permission, so the access control is not asked.
    if (!FExclusiveAccess)
        return true;
    if (Hooks().UACTaskPermitted && Hooks().UACTaskPermitted(ExclusiveAccessItem))
        return true;
    // The dataset stays open for this user, but shared with others.
    SetExclusiveAccess(false);
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductWarningMsg(QStringLiteral("You do not have permission to open this set of books "
                                           "with exclusive access."),
                            QString(), QString(), QString());
    });
    return false;
}

void TQuorvelSession::LogoutUAC()
{
    if (Hooks().UACLogout)
        Hooks().UACLogout();
}

// Brings the stored routines, views and triggers up to the program's version. A failure is logged
// and does not stop the open.
void TQuorvelSession::RefreshStoredRoutinesIfRequired(TMvDataBase& aDatabase, bool aForce)
{
    const QString version = QString::number(RoutinesVersion);
    try {
        // A new or upgraded dataset had its schema objects made by the schema build just now.
        if (aForce) {
            // Nothing needs rebuilding here, only the version is recorded.
            DataOptions()->WriteOption(QStringLiteral("Schema"), QStringLiteral("RoutinesVersion"),
                                       version);
            return;
        }
        // Objects of a higher version, left by a newer program, are not replaced.
        if (ReadSchemaObjectsVersion(aDatabase) >= RoutinesVersion)
            return;
        // Replacing the objects under other users' feet needs the dataset alone.
        if (fDBServerMode == TDbServerMode::smRemote && !Comms()->Exclusive()) {
            TQvSystemLog::WriteLog(
                QStringLiteral("RefreshStoredRoutinesIfRequired > exclusive access unavailable; "
                               "deferring schema-object refresh to a future open (app version %1)")
                    .arg(RoutinesVersion),
                plInfo);
            return;
        }
        // Without the provider the stored version stays as it is, so a later open tries again.
        const auto sql = FromContainer<IProvideSql>();
        if (!sql)
            return;
        RebuildSchemaObjects(aDatabase, *sql);
        // Written after the rebuild. If that throws, the old version stays recorded and the next
        // open repeats the work.
        DataOptions()->WriteOption(QStringLiteral("Schema"), QStringLiteral("RoutinesVersion"),
                                   version);
        TQvSystemLog::WriteLog(
            QStringLiteral("RefreshStoredRoutinesIfRequired > schema objects refreshed to version "
                           "%1")
                .arg(RoutinesVersion),
            plInfo);
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("RefreshStoredRoutinesIfRequired > EXCEPTION: %1: %2")
                                   .arg(ClassName(e), MessageOf(e)),
                               plError);
    }
}

void TQuorvelSession::CheckTriggersActive()
{
    // Both InitialiseExistingData and the layer have to be ready: Comms() is used without a test,
    // so a dataset must be connected before this is called.
    if (Comms()->TriggersActive())
        return;
    // Data without its integrity triggers is refused, not written to.
    const QString text =
        QStringLiteral("Database triggers are not active. Quorvel cannot continue.");
    Log(text);
    throw EQvException(text);
}

void TQuorvelSession::PreparePredefAndTempAliases()
{
    // Runs after a successful open, when the layer is known to exist.
    TqvCommsLayer& layer = *Comms();
    if (fDBServerMode == TDbServerMode::smRemote) {
        // A server's aliases have no folder of their own on this computer; each is a database
        // of its own, made when it is first used.
        layer.ReserveAliases({PredefAlias(), BudgetTempAlias()});
        // Only a user who has the dataset alone empties the temporary database, since others could
        // be working in it. It may also not exist yet.
        if (FExclusiveAccess && layer.IsAlias(BudgetTempAlias()))
            layer.DeleteAllTables(BudgetTempAlias());
        return;
    }
    // The budget program started with the "N" switch adds no aliases and clears nothing.
    if (IsBudgetExecutable() && !QvStartupFlags().NSwitchAbsent)
        return;
    layer.AddAlias(OwnAlias("Predefs"), PredefDir());
    const QString temp = TempDir();
    QvOs::MakePrivatePath(temp);
    layer.AddAlias(BudgetTempAlias(), temp);
    // A folder made just now holds no dataset file, and there are no tables to delete.
    if (QFileInfo::exists(QDir(temp).filePath(DatasetFileName)))
        layer.DeleteAllTables(BudgetTempAlias());
}

void TQuorvelSession::RemovePredefAndTempAliases()
{
    TqvCommsLayer* layer = Comms();
    // Deleting needs a connected session, which is why CloseSession calls this before it frees the
    // layer. The budget program leaves the aliases in place.
    if (!layer || !layer->RemoteServer() || IsBudgetExecutable() || !layer->SessionConnected())
        return;
    // Another user of the dataset may still work in them; the close goes on regardless.
    for (const QString& failure : layer->DeleteAliases({PredefAlias(), BudgetTempAlias()}))
        TQvSystemLog::WriteLog(failure, plWarn);
}

// Renames the dataset first and its two companions after it. If the dataset cannot be renamed,
// nothing else is tried. False after that point means that a companion kept its old name while the
// dataset has the new one.
bool TQuorvelSession::RenameDatasetAliases(const QString& aBaseAlias)
{
    const QString oldAlias = SelectedAlias();
    const auto failed = [this, &aBaseAlias](const char* aKind, const QString& aFrom) {
        Log(QStringLiteral("FAILED: %1 alias rename to %2 from %3.")
                .arg(QString::fromLatin1(aKind), aBaseAlias, aFrom));
    };
    EnsureCommsLayer();
    TqvCommsLayer& layer = *Comms();
    if (!layer.ChangeAliasName(oldAlias, aBaseAlias)) {
        failed("Dataset", oldAlias);
        return false;
    }
    Log(QStringLiteral("%1%2 Alias renamed to \"%3\" from \"%4\".")
            .arg(QStringLiteral(">DATA RENAMED: "), QStringLiteral("Dataset"), aBaseAlias,
                 oldAlias));
    bool result = true;
    const struct
    {
        const char* Kind;
        QString From;
        QString To;
    } companions[] = {
        {"Dataset Predef", GetPredefAliasName(oldAlias), GetPredefAliasName(aBaseAlias)},
        {"Dataset Budget Temp", GetBudgetTempAliasName(oldAlias),
         GetBudgetTempAliasName(aBaseAlias)},
    };
    // A companion that does not exist is no failure, because it is made when first used. Renaming
    // "Books" to "Accounts" turns "Books_Predefs" plus the version into "Accounts_Predefs" plus
    // the version.
    for (const auto& c : companions) {
        if (layer.AliasExists(c.From) && !layer.ChangeAliasName(c.From, c.To)) {
            failed(c.Kind, c.From);
            result = false;
        }
    }
    // Done even if a companion failed, since the dataset itself now answers to the new name. It
    // must precede NewSession, which reopens the selected alias. NewSession also frees the layer,
    // so the reference above is not to be used after it.
    SetSelectedAlias(aBaseAlias);
    if (result)
        NewSession(FDbAlias->GetPath(), true);
    return result;
}

void TQuorvelSession::LogExtendedSystemInfo()
{
    Log(QStringLiteral("== EXTENDED LOGGING START =="));
    const auto version = GetProgramVersionInfo();
    Log(version->GetProductName() + u' ' + version->ToString());
    Log(QStringLiteral("Operating system: ") + QSysInfo::prettyProductName());
    Log(QStringLiteral("Computer: ") + QvOs::ComputerName());
    const QString displayName = QvOs::UserDisplayName();
    // The account name is used when the system gives no display name.
    Log(QStringLiteral("User: ") + (displayName.isEmpty() ? QvOs::UserName() : displayName));
    Log(QStringLiteral("Monitor colour depth: %1 bit").arg(QvOs::ScreenFacts().BitsPerPixel));
    const QvOs::TMemoryStatus memory = QvOs::MemoryStatus();
    // The memory lines are left out when no total is known.
    if (memory.TotalPhysical > 0) {
        Log(QStringLiteral("Memory in use: %1%").arg(memory.MemoryLoad));
        Log(QStringLiteral("Total physical memory: ") + FormatByteSize(memory.TotalPhysical));
        Log(QStringLiteral("Available physical memory: ") +
            FormatByteSize(memory.AvailablePhysical));
        Log(QStringLiteral("Total paging file: ") + FormatByteSize(memory.TotalPageFile));
        Log(QStringLiteral("Available paging file: ") + FormatByteSize(memory.AvailablePageFile));
    }
    Log(QStringLiteral("== EXTENDED LOGGING END =="));
}

// True means that the wait ended without an error. False means that no dataset was active, or that
// it proved damaged and has been closed.
bool TQuorvelSession::AwaitPagesWhole()
{
    if (State() != qvsActive || !Comms())
        return false;
    try {
        Comms()->Database().AwaitPagesWhole();
        return true;
    } catch (const EDbError& e) {
        // Only damage is handled here. Other engine errors pass to the caller with the session
        // still open.
        if (e.Code() != DbErrorCode::Damaged)
            throw;
        ReportOpenError(e, false);
        CloseSession(false);
        return false;
    }
}

// Records the error in the activity log and, unless silent, tells the user. The text starts
// general and is replaced by a more exact one for the causes known here, with the engine's own
// message as the detail.
void TQuorvelSession::ReportOpenError(const std::exception& aError, bool aSilent)
{
    const QString message = MessageOf(aError);
    Log(DatasetLabel() + QStringLiteral(" : ") + message);
    if (aSilent)
        return;
    // A lost server is handled first and has its own text, as the advice on a failed open does not
    // apply to it.
    if (const auto* lost = dynamic_cast<const EDbConnectionLost*>(&aError)) {
        const TQvLostServerText shown = TQvExceptionHandlers::LostServerText(*lost);
        TQvMessageService::Show([shown](IQvMessageService& s) {
            s.ProductTechnicalMsg(shown.Title, shown.Message, shown.Details,
                                  QStringLiteral("Data Alert"), TQvMsgType::mtWarning);
        });
        return;
    }
    QString text =
        QStringLiteral("Cannot connect to the chosen \"%1\" dataset").arg(DatasetLabel());
    TQvMsgType kind = TQvMsgType::mtError;
    const auto* engine = dynamic_cast<const EnxDatabaseError*>(&aError);
    const auto* dbError = dynamic_cast<const EDbError*>(&aError);
    // Errors of other kinds get 0 and fall through to the tests on the database error or to the
    // general text.
    const int code = engine ? engine->ErrorCode() : 0;
    if (code == QvDbError::OpenRefused && fDBServerMode == TDbServerMode::smEmbedded) {
        text = DatasetOpenRefusedText(DatasetLabel());
        kind = TQvMsgType::mtWarning;
    } else if (dbError && dbError->Code() == DbErrorCode::Damaged) {
        text = QStringLiteral("The set of books \"%1\" is damaged and cannot be opened.\r\n\r\n"
                              "Restore it from a backup, or choose another set of books.")
                   .arg(DatasetLabel());
    } else if (dbError && dbError->Code() == QLatin1String("53300")) {
        text = QStringLiteral("The database server %1 has reached the Maximum Connections limit")
                   .arg(fServer);
        kind = TQvMsgType::mtWarning;
    } else if (code == QvDbError::DatasetLocked) {
        // The same code has two meanings. If this session asked for a server dataset alone, others
        // are already in it; otherwise somebody else has it alone.
        text = fDBServerMode == TDbServerMode::smRemote && FExclusiveAccess
                   ? QStringLiteral("Cannot take Exclusive Access while other users have \"%1\" "
                                    "open.\r\n\r\nOne or more users already have the data open. "
                                    "You cannot have sole access until they close this data.")
                         .arg(DatasetLabel())
                   : QStringLiteral("Another user has opened \"%1\" with Exclusive Access.\r\n\r\n"
                                    "This data cannot be opened while the other user has sole "
                                    "access.")
                         .arg(DatasetLabel());
        kind = TQvMsgType::mtWarning;
    }
    ShowDataAlert(text, message, kind);
}

// Without reconnecting it only drops the engine session. With it, the session and the dataset are
// connected again and the data modules are made anew.
void TQuorvelSession::ReconnectDatasetSession(bool aReconnect, bool aForce)
{
    TqvCommsLayer* layer = Comms();
    if (!layer)
        return;
    if (!aReconnect) {
        // Closing the session closes every table and folder it holds.
        layer->SetSessionConnected(false);
        return;
    }
    // Forcing sets the session connected even if it already counts as such.
    if (aForce || !layer->SessionConnected())
        layer->SetSessionConnected(true);
    layer->SetDatabaseConnected(true);
    TMvDataBase& db = layer->Database();
    // The old data module goes before a new one is made over the database below.
    if (Hooks().FreeDataAccess)
        Hooks().FreeDataAccess();
    // A level of -1 means no access control has been set up, so it is done now. An existing one is
    // kept, and its user with it.
    if (fSecurityLevel < 0)
        CreateUAC(db, false);
    RunOpenHook(Hooks().CreateDataAccess, db,
                QStringLiteral("The ledger data module is not part of this build; the session "
                               "goes on without it."));
}

void TQuorvelSession::InitMultiUserSession()
{
    TqvCommsLayer& layer = *Comms();
    try {
        // Uses the name that LaunchUAC settled, so it has to run after the login.
        layer.RegisterForRemoteMessaging(fUserName);
        if (!layer.IsLiveMode())
            Log(QStringLiteral("Multi-user: %1 registered remote clients total")
                    .arg(layer.RemoteMessaging().GetNumberOfRemoteClients()));
    } catch (const EDatabaseMessagingNotAvailable& e) {
        // The dataset is usable without the relay; other programs' changes just do not show.
        Log(e.Message());
    }
    // Restricted access works on behalf of a user id; without one the dataset stays open without
    // it.
    if (!Hooks().LoggedInUserID) {
        TQvSystemLog::WriteLog(
            QStringLiteral("No logged-in user id: the dataset is open without restricted access"),
            plWarn);
        return;
    }
    const auto options =
        GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQvOptionsCommandLine>()
            ? ServiceLocator().GetService<IQvOptionsCommandLine>()
            : nullptr;
    // It holds a pointer to the layer's database and must be dropped before the layer.
    // CloseSession does that through CleanupMultiUserSession.
    fRestrictedAccess =
        std::make_unique<TRestrictedAccess>(&layer.Database(), Hooks().LoggedInUserID(), options);
}

void TQuorvelSession::CleanupMultiUserSession()
{
    // The layer may be gone already, but the restricted access is dropped in any case.
    if (TqvCommsLayer* layer = Comms())
        layer->UnRegisterRemoteMessaging();
    fRestrictedAccess.reset();
}

// Can be called in any state, also twice, as its steps allow for what is already gone. Things are
// freed against the order of opening: messaging, groups, data module, access control, and the
// layer last. With aFromDestroy the alias and the log end too.
void TQuorvelSession::CloseSession(bool aFromDestroy)
{
    // Sent while the session is still active, so listeners can still ask for the dataset's paths
    // and identity.
    if (State() == qvsActive)
        TNewSignalClient::Announce(SignalDatasetClosing, QString(), 0, nullptr);
    FSessionState->UpdateState(qvsUndefined);
    try {
        CleanupMultiUserSession();
        DataID().reset();
        if (Hooks().FreeGroups) {
            // The hooks are guarded one by one, so an error in one does not keep the others and
            // the connection from being released.
            try {
                Hooks().FreeGroups();
            } catch (const std::exception&) {
                TQvSystemLog::WriteLog(QStringLiteral("Error on - gQvGroups.Free"), plError);
            }
        }
        fActiveModule = TQuorvelModules::qmNoModule;
        fUserName.clear();
        fUserPassword.clear();
        fSecurityLevel = -1;
        if (Hooks().FreeDataAccess) {
            try {
                Hooks().FreeDataAccess();
            } catch (const std::exception&) {
                TQvSystemLog::WriteLog(QStringLiteral("Error on - gQvDataAccess.Free"), plError);
            }
        }
        if (Hooks().FreeUAC) {
            try {
                Hooks().FreeUAC();
            } catch (const std::exception&) {
                TQvSystemLog::WriteLog(QStringLiteral("Error on - UACManager.Free"), plError);
            }
        }
        TqvCommsLayer* layer = Comms();
        // Noted before the rollback, so the closing line below depends on whether a dataset was
        // open when the close began.
        const bool open = layer && layer->DatabaseConnected();
        if (layer) {
            TMvDataBase& db = layer->Database();
            if (db.InTransaction()) {
                // Work left unfinished is not the user's decision to keep.
                TQvSystemLog::WriteLog(QStringLiteral("gQvDatabase has an open transaction"),
                                       plWarn);
                try {
                    // Repeated until no transaction is reported, because one rollback need not end
                    // nested ones. An error breaks the loop and the close goes on.
                    while (db.InTransaction())
                        db.Rollback();
                } catch (const std::exception& e) {
                    TQvSystemLog::WriteLog(
                        QStringLiteral("TQuorvelSession.CloseSession > EXCEPTION: %1: %2")
                            .arg(ClassName(e), MessageOf(e)),
                        plError);
                }
            }
        }
        // Written while the log still has its database. After the lines below it has none.
        if (open)
            Log(QStringLiteral(">DATA CLOSED: ") + FDbAlias->GetPath());
        RemovePredefAndTempAliases();
        // An ordinary close keeps the alias and the log for the next dataset.
        if (aFromDestroy) {
            FDbAlias->Clear();
            FSessionLog->SessionEnd();
        }
        // The log holds a plain pointer to the layer's database, so it has to let go before the
        // layer is freed.
        FSessionLog->SetLogDatabase(nullptr);
        FreeCommsLayer();
        FSessionState->UpdateState(qvsUndefined);
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("TQuorvelSession.CloseSession > EXCEPTION: %1: %2")
                                   .arg(ClassName(e), MessageOf(e)),
                               plError);
        // Silent, so a close shows no window, also when it runs from the destructor.
        ReportOpenError(e, true);
    }
}

IQvSessionEmailConfigPtr TQuorvelSession::EmailConfig()
{
    // Made at the first request and kept. While no factory is registered the result is null, and
    // the next call tries again.
    if (!FdmEmailConfig) {
        if (const auto factory = FromContainer<IQvEmailConfigFactory>())
            FdmEmailConfig = factory->NewEmailConfig();
    }
    return FdmEmailConfig;
}

int32_t TQuorvelSession::EmailMethod()
{
    const IQvSessionEmailConfigPtr config = EmailConfig();
    // No configuration gives 0, the same answer as a method not yet chosen.
    return config ? config->EmailMethodNumber() : 0;
}

void TQuorvelSession::ClearEmailConfig()
{
    // The next request makes a new one, loaded for the user logged in at that time. CloseSession
    // does not do this by itself.
    FdmEmailConfig.reset();
}

void TQuorvelSession::CleanTemp()
{
    try {
        const QString temp = TempDir();
        // Hidden and system entries are included. The dot entries are left out, since following
        // ".." would lead into the dataset's own folder.
        QDirIterator it(temp,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            // A link to a folder is removed as a link, and the folder it points to keeps its
            // content.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    } catch (const std::exception&) {
        TQvSystemLog::WriteLog(QStringLiteral("Failed to clean up temp folder"), plError);
    }
}

uint16_t TQvDatasetCountry::GetCode()
{
    // Gives 0 when no dataset is open, since the identity exists only with one.
    return QvDataID() ? QvDataID()->CountryCode() : 0;
}

bool TQvDatasetCountry::GetUsesEft()
{
    // Without a dataset the answer is no.
    return QvDataID() && QvDataID()->CountryUsesEFT();
}
