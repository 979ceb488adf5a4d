#pragma once

// The process-wide session: which dataset is selected (server mode, alias, data folder, server
// and port, exclusive access), the session's state, the active module, the user logged in to
// the open dataset, its activity log and the folders derived from the data folder; and the
// opening, changing and closing of the dataset.

#include "core/base/MvExcept.h"
#include "core/base/QvModules.h"
#include "core/startup/AAppStartupServices.h"
#include "datasets/PRestrictedAccessP.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Dataset.CheckIntf.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.EmailConfig.h"
#include "datasets/Qv.Session.Services.h"
#include "datasets/qvCommsDM.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class IQvOptionsCommandLine;
class IQvOptionsNexus;
class TMvEncrypt;
class TQuorvelSession;

// The named signal the session announces just before it lets go of the books it holds open,
// while they are still open: whatever reads them keeps what it must and lets go of them first.
inline const QString SignalDatasetClosing = QStringLiteral("v11_DCL");

// A login that failed or was cancelled; the open fails without a further message.
QV_DECLARE_EXCEPTION(EUACLoginException, EMvException);

// The flags the start-up switches set, read once before the session is made.
struct TQvStartupFlags
{
    bool NSwitchAbsent = true;
    bool SupportMode = false;
    bool AllModulesMultiUser = false;
    bool SkipLocationCheck = false;
    bool ForceUpgrade = false;
    bool ForceUpgradePlus = false;
    bool ExtendedLogging = false;
    bool CroppingChecks = false;
};
TQvStartupFlags& QvStartupFlags();

// Sets the flags from the switches and answers the server mode: embedded, unless hosted or the
// switch "MU" asks for the server.
TDbServerMode ReadQvStartupSwitches(bool aIsLiveMode, const QStringList& aArguments);
// Installs the session and the switch reader into the start-up.
void InstallQvSession();

// What the ledger and the data upgrade add to an open; each is left out, and the open logs
// that, while nobody has installed it.
struct TQvSessionOpenHooks
{
    // Makes and frees the ledger data module of the open dataset.
    std::function<void(TMvDataBase&)> CreateDataAccess;
    std::function<void()> FreeDataAccess;
    // Makes and frees the category groups.
    std::function<void(TMvDataBase&)> CreateGroups;
    std::function<void()> FreeGroups;
    // Writes the default notes of a new set of books.
    std::function<void(TMvDataBase&)> WriteDefaultNotes;
    // Offers the data upgrade: 1 it ran and the integrity check is wanted, 2 it ran, 0 not run.
    std::function<int()> OfferDataUpgrade;
    // Puts back an upgrade of the dataset that never ended, before its version is read; raises
    // when that fails, and the dataset is then not opened.
    std::function<void()> PutBackInterruptedUpgrade;
    // Makes the access-control manager of a dataset that has access control and answers its
    // security level (0 None, 1 Basic, 2 Full); logs a user in without asking (true: let in);
    // logs the user out and frees the manager.
    std::function<int(TMvDataBase&)> CreateUAC;
    std::function<bool(const QString& aUserName, const QString& aPassword)> UACLogin;
    std::function<void()> FreeUAC;
    // Makes the manager of the open dataset again; the user logged in stays logged in.
    std::function<void(TMvDataBase&)> RefreshUAC;
    // The manager's start-up configuration (0 check and configure, 1 configure, 2 do not, 3 do
    // not but show hints) and its store (true: stored).
    std::function<int()> UACConfigOnStartup;
    std::function<bool(int aConfigOnStartup)> SetUACConfigOnStartup;
    // The logged-in user's name, empty when nobody is logged in; whether that user may do the
    // task of the access item; logs the user out.
    std::function<QString()> UACLoggedInUser;
    std::function<bool(int aAccessItemID)> UACTaskPermitted;
    std::function<void()> UACLogout;
    // The id of the user logged in to the open dataset, for the restricted access of a shared
    // server dataset; without it the dataset is opened without restricted access.
    std::function<uint32_t()> LoggedInUserID;
};
void SetQvSessionOpenHooks(TQvSessionOpenHooks aHooks);

// The session made at start-up; null before and after.
TQuorvelSession* QvSession();
// The connection layer's server mode while there is a layer, else the session's, else embedded.
TDbServerMode CurrentServerMode();
// The identity of the open dataset; null while none is open.
TDataIdentification* QvDataID();

class TQuorvelSession : public IAppSession
{
public:
    // The services the session works with; any left empty is taken from the container, or made
    // for this session alone when the container has none.
    struct TServices
    {
        IQvSessionLogPtr SessionLog;
        std::shared_ptr<IQvSessionState> SessionState;
        std::shared_ptr<IQvDatabaseAlias> DbAlias;
        std::shared_ptr<IQvOptionsNexus> Options;
        IQvDatasetCheckPtr DatasetCheck;
        // Decodes a user handed over on the command line; by default the installation's.
        std::shared_ptr<TMvEncrypt> Cipher;
    };

    explicit TQuorvelSession(TServices aServices = {});
    // Reads the data location and a handed-over user from the arguments (program name first).
    static std::unique_ptr<TQuorvelSession> CreateFromParams(TDbServerMode aServerMode,
                                                             const QStringList& aArguments,
                                                             TServices aServices = {});
    ~TQuorvelSession() override;
    TQuorvelSession(const TQuorvelSession&) = delete;
    TQuorvelSession& operator=(const TQuorvelSession&) = delete;

    TDbServerMode ServerMode() const override { return fDBServerMode; }

    TQuorvelSessionState State() const;
    // These raise ESessionNotActive while the state is undefined.
    QString DataDir() const;
    QString DataDir_Long() const;
    QString DataPath(const QString& aFileName) const;
    QString PredefDir() const;
    QString QvFarmsDataDir() const { return DataDir_Long(); }
    // An archive's files lie in its data folder, as the books' own do.
    QString DataPath_Archive(const QString& aFileName) const { return DataPath(aFileName); }

    QString ProgDir() const;
    QString ProgFileName() const;
    QString TempDir() const;
    QString BudgetTempDir() const { return TempDir(); }
    // The predefined-data folder joined with the data folder's last component.
    QString PredefExpandedFileName() const;
    QString MapDataDir() const;
    // The legacy identity file of the data folder ("Id.qvn", else "Id.qvf"); empty without one
    // and always for a server's alias, which has no folder.
    QString IDFilename() const;
    QString DatasetLabel() const;
    // Books on a database server as the user knows them: their name and the server that holds
    // them ("Farm on 10.0.0.5:5432"); blank for books kept in a folder.
    QString ServerBooksLabel() const;
    QString QuorvelDocsDir() const;

    TDbServerMode SelectedServerMode() const { return fDBServerMode; }
    void SetSelectedServerMode(TDbServerMode aValue);
    QString SelectedAlias() const { return FDbAlias->GetAlias(); }
    void SetSelectedAlias(const QString& aValue) { FDbAlias->SetAlias(aValue); }
    QString SelectedServer() const { return fServer; }
    void SetSelectedServer(const QString& aValue) { fServer = aValue; }
    int SelectedPort() const { return fPort; }
    void SetSelectedPort(int aValue) { fPort = aValue; }
    QString SelectedServerAndPort() const;
    bool ExclusiveAccess() const { return FExclusiveAccess; }
    bool ExclusiveAccessSelected() const { return FExclusiveAccess; }
    void SetExclusiveAccess(bool aValue);
    bool NewDataSet() const { return FNewDataSet; }
    TQuorvelModules ActiveModule() const { return fActiveModule; }
    void SetActiveModule(TQuorvelModules aValue) { fActiveModule = aValue; }
    QString ActiveModuleName() const;
    QString LogFileName() const { return FLogFileName; }
    void SetLogFileName(const QString& aValue);
    QString WorkDir() const { return FWorkDir; }
    // The database the activity log writes into; null without one.
    TMvDataBase* LogDatabase() const { return FSessionLog->GetLogDatabase(); }
    void SetLogDatabase(TMvDataBase* aValue) { FSessionLog->SetLogDatabase(aValue); }
    // Gadgets need the command line's leave and a connection layer, and are not shown while a
    // server's dataset is held by this user alone.
    bool AllowGadgets();
    bool GadgetsDisabled();
    bool EnableReportBuilderEndUserDesigner();
    bool ChooseDataOK() const { return fChooseDataOK; }
    QString UserName() const { return fUserName; }
    QString BudgetUserName() const { return fBudgetUserName; }
    QString BudgetUserPassword() const { return fBudgetUserPassword; }
    bool RestoreUpgradeMessageShown() const { return FRestoreUpgradeMessageShown; }
    // True embedded; through a server, when the dataset is held exclusively.
    bool ExclusiveAccessTasksArePermitted() const;
    // True, after telling the user why, when a task needing sole access may not run.
    bool ExclusiveAccessTasksProhibited_AndDisplayReason() const;
    // Whether the open dataset is an archive (its identity has an archive date).
    bool IsArchiveData() const;
    QString PredefAlias() const;
    QString BudgetTempAlias() const;
    static QString GetPredefAliasName(const QString& aBaseAlias);
    static QString GetBudgetTempAliasName(const QString& aBaseAlias);
    // -1 a character a file name cannot hold, blank or reserved; -2 longer than 32; else 0.
    static int IsValidAlias(const QString& aAlias);

    // Closes the current dataset and opens the one in the folder (empty: the command line's).
    void NewSession(const QString& aDir, bool aRestoringIntoDataset);
    void ChangeSession(const QString& aDir, bool aRestoring);
    bool UseDataDir(const QString& aDir, bool aRestoring, IQvDatasetConnectionParamsPtr& aParams);
    // The budgeting program is handed its dataset as "<location> <alias> -MU": true, with the two,
    // when "-MU" stands after two parameters (aArguments without the program name).
    static bool ParseBudgetCommandLineLocation(const QStringList& aArguments, QString& aLocation,
                                               QString& aAlias);
    // Drops a work table of the budgeting program from the temporary alias.
    void DeleteBudgetTempDBTable(const QString& aTableName);
    // Applies the choice and opens the dataset; the state says whether it opened.
    void CommitSessionChange(const IQvDatasetConnectionParams& aParams);
    void CloseSession(bool aFromDestroy);
    // Embedded, every page of the open books is read beside the work from the open on: waits for
    // that reading; false, with the books closed and the user told, when they are damaged.
    bool AwaitPagesWhole();
    // Without aReconnect the dataset's session lets go of its tables, so that a restore or a
    // backup can work on them; with it the session (when inactive, or when forced) and the
    // database are connected again and the ledger data module is made anew for them.
    void ReconnectDatasetSession(bool aReconnect, bool aForce);
    // Logs the manager's user out when logged in and frees the manager.
    void DestroyUAC();
    // Makes the manager again for the open dataset; a manager taken before is no longer valid.
    void RefreshUac();
    // Renames the selected alias and its predefined and temporary aliases, then reopens it;
    // false, and logged, when a rename fails.
    bool RenameDatasetAliases(const QString& aBaseAlias);

    void StartLog();
    void StopLog();
    bool LogEnabled() const;
    void Log(const QString& aEvent);
    // Shows the activity log, offering its export into the documents folder.
    void ViewLog();
    void ClearLog();
    void CleanTemp();

    // The logged-in user's e-mail configuration, made on first use and kept; null while the
    // mail subsystem has registered no factory.
    IQvSessionEmailConfigPtr EmailConfig();
    // The configuration's method number; 0 (not chosen) without a configuration.
    int32_t EmailMethod();
    // Lets go of the kept configuration: the next use makes it anew.
    void ClearEmailConfig();

    // While a server dataset is shared (not held exclusively): who may use the modules and forms
    // that one program at a time may use. Null otherwise.
    TRestrictedAccess* RestrictedAccess() const { return fRestrictedAccess.get(); }

    // The activity-log and message text of a failed open; shown unless silent.
    void ReportOpenError(const std::exception& aError, bool aSilent);

private:
    void ReadParams(const QStringList& aArguments, std::shared_ptr<TMvEncrypt> aCipher);
    void SaveLocationHistory(const QString& aLocation, TDbServerMode aServerMode);
    void SetWorkAndDataDirs(const IQvDatasetConnectionParams& aParams);
    bool OpenDataset(bool aNewDataSet);
    bool InitChosenDataset();
    bool PrepareEmptyFolder();
    // Restores a backup into the empty data folder through the registered controller, opens it,
    // and offers the integrity check of what was restored.
    bool RestoreIntoEmptyFolder();
    bool InitialiseExistingData();
    bool CheckDataVersion(bool& aUpgraded, bool& aCheckIntegrity);
    void LoadDataIDFromDB();
    TQvDatabaseRequest DatabaseRequest() const;
    void BuildNewSetOfBooks(TMvDataBase& aDatabase);
    bool CreateUAC(TMvDataBase& aDatabase, bool aDatasetUpgraded);
    void LaunchUAC();
    int AutoRunUACManagementForm();
    void LoginAdminSilently();
    bool CheckExclusivePermission();
    void LogoutUAC();
    void RefreshStoredRoutinesIfRequired(TMvDataBase& aDatabase, bool aForce);
    void CheckTriggersActive();
    void PreparePredefAndTempAliases();
    void RemovePredefAndTempAliases();
    void LogExtendedSystemInfo();
    // Remote messaging and restricted access of a shared server dataset.
    void InitMultiUserSession();
    void CleanupMultiUserSession();
    void EnsureCommsLayer();
    TqvCommsLayer* Comms() const;
    IQvDatasetCheck& DatasetCheck();
    // The program's command-line options: the container's, else those of its own command line.
    IQvOptionsCommandLine& CommandLineOptions();
    void RequireActive() const;

    IQvDatasetCheckPtr fDatasetCheck;
    std::shared_ptr<IQvOptionsCommandLine> fCommandLineOptions;
    IQvSessionLogPtr FSessionLog;
    std::shared_ptr<IQvSessionState> FSessionState;
    std::shared_ptr<IQvDatabaseAlias> FDbAlias;
    std::shared_ptr<IQvOptionsNexus> fOptions;
    bool FNewDataSet = false;
    bool FExclusiveAccess = false;
    QString fOrigDataDir;
    QString FLogFileName;
    QString FWorkDir;
    QString fCommandLineLocation;
    TDbServerMode fDBServerMode = TDbServerMode::smEmbedded;
    QString fServer;
    int fPort = 0;
    QString fUserName;
    QString fUserPassword;
    QString fBudgetUserName;
    QString fBudgetUserPassword;
    bool FRestoreUpgradeMessageShown = false;
    TQuorvelModules fActiveModule = TQuorvelModules::qmNoModule;
    bool fChooseDataOK = false;
    // The user left the empty books chosen: neither made new ones nor restored a backup there.
    bool fEmptyBooksLeft = false;
    int fSecurityLevel = -1;
    std::unique_ptr<TRestrictedAccess> fRestrictedAccess;
    IQvSessionEmailConfigPtr FdmEmailConfig;
};

// The country facts of the open dataset.
class IQvDatasetCountry
{
public:
    virtual ~IQvDatasetCountry() = default;
    virtual uint16_t GetCode() = 0;
    virtual bool GetUsesEft() = 0;
};

class TQvDatasetCountry : public IQvDatasetCountry
{
public:
    // 0 and false while no dataset is open.
    uint16_t GetCode() override;
    bool GetUsesEft() override;
};
