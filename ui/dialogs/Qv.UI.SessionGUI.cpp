/*
 * Answers the session's questions with modal dialogs: who logs in, which dataset to open, whether
 * to check its integrity and what to do with an empty data folder. A form is built, run and
 * reduced to a small result number or to connection parameters. The functions that supply forms
 * and texts can be passed in, and the constructor fills the empty ones with defaults that ask the
 * running session, the process's container or the application. The registrations at the end tell
 * the container how to build the dataset selection window and its collaborators.
 */
#include "ui/dialogs/Qv.UI.SessionGUI.h"

#include "access/UacSessionHooks.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsNexus.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Live.GuestAccess.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.DataNewOptions.h"
#include "ui/dialogs/Qv.UI.DataSelect.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Utils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Builds a new connection over a new session connection at each call, so the providers that ask
// for one don't share connection state.
std::shared_ptr<IQvDatabaseConnection> NewDatabaseConnection()
{
    return std::make_shared<TQvDatabaseConnection>(
        std::make_shared<TQvDatabaseSessionConnection>());
}

// The selection's collaborators are resolved here, on the main thread; the providers its loads
// make on the thread pool are built from them alone.
std::shared_ptr<TQvDataSelection> NewDataSelection(TContainer& c)
{
    TQvDataSelection::TCollaborators s;
    const auto version = c.Resolve<IQvVersion>();
    const auto options = c.Resolve<IQvOptions>();
    const auto commandLine = c.Resolve<IQvOptionsCommandLine>();
    const auto validator = c.Resolve<IQvAliasNameValidator>();
    const IQvDatasetCheckPtr datasetCheck = c.Resolve<IQvDatasetCheck>();
    const auto nexus = c.Resolve<IQvOptionsNexus>();
    const IQvDatabaseTransportFactory transport = *c.Resolve<IQvDatabaseTransportFactory>();
    // The mode is passed when the factory runs, not when the selection is built, so one selection
    // can serve both modes. smRemote gets the remote provider and any other mode the embedded one.
    // The captures are copies, which keeps the collaborators alive as long as the factory.
    s.LocationFactory = [commandLine, options, nexus,
                         transport](TDbServerMode aMode) -> IQvLocationListProviderPtr {
        if (aMode == TDbServerMode::smRemote)
            return std::make_shared<TQvRemoteServerListProvider>(commandLine, nexus, transport);
        return std::make_shared<TQvEmbeddedLocationListProvider>(commandLine, options);
    };
    s.AliasFactory = [datasetCheck](TDbServerMode aMode) -> IQvAliasListProviderPtr {
        if (aMode == TDbServerMode::smRemote)
            return std::make_shared<TQvAliasListProviderRemote>(
                std::make_shared<TQvDatabaseSessionConnection>());
        return std::make_shared<TQvAlistListProviderEmbedded>(NewDatabaseConnection(),
                                                              datasetCheck);
    };
    const std::shared_ptr<IQvVersion> dataVersion = version->GetDataVersion();
    s.AliasDetailsFactory = [dataVersion,
                             validator](TDbServerMode aMode) -> IQvAliasDetailsProviderPtr {
        // Details and dataset validator are made anew for each provider; the data version and the
        // alias-name validator are shared between them.
        auto details = std::make_shared<TQvAliasDetails>(
            std::make_shared<TQvDatasetValidator>(dataVersion), validator);
        if (aMode == TDbServerMode::smRemote)
            return std::make_shared<TQvAliasDetailsProviderRemote>(NewDatabaseConnection(), details,
                                                                   dataVersion);
        return std::make_shared<TQvAliasDetailsProviderEmbedded>(NewDatabaseConnection(), details,
                                                                 dataVersion);
    };
    s.CurrentVersion = version;
    s.CommandLine = commandLine;
    s.LiveMode = c.Resolve<IQuorvelLiveMode>();
    s.DatasetCheck = datasetCheck;
    s.GuestAccessPermitted = std::make_shared<TQvLiveGuestAccessPermitted>(
        NewDatabaseConnection(), c.Resolve<IQuorvelLiveMode>());
    s.RefreshGuestAccess = c.Resolve<IQvLiveRefreshGuestAccess>();
    s.AliasNameValidator = validator;
    s.QvOptions = options;
    return std::make_shared<TQvDataSelection>(std::move(s));
}

} // namespace

TQvSessionGUI::TQvSessionGUI(TDataSelectFactory aDataSelect, TTextFunction aDataDir,
                             TTextFunction aProgramFileName, TTextFunction aServerBooks)
    : fDataSelect(std::move(aDataSelect))
    , fDataDir(std::move(aDataDir))
    , fProgramFileName(std::move(aProgramFileName))
    , fServerBooks(std::move(aServerBooks))
{
    // The defaults look up the container and the session when they are called, not here, so this
    // object can be made before a session exists. Without a session the folder and the books label
    // are empty strings.
    if (!fDataSelect)
        fDataSelect = [] { return ResolveDataSelectForm(GlobalContainer()); };
    if (!fDataDir)
        fDataDir = [] { return QvSession() ? QvSession()->DataDir_Long() : QString(); };
    if (!fServerBooks)
        fServerBooks = [] { return QvSession() ? QvSession()->ServerBooksLabel() : QString(); };
    if (!fProgramFileName)
        fProgramFileName = [] {
            return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        };
    // A hidden main form is not taken as parent; the login then stands as a window of its own.
    // IsLiveMode is handed over as a function, so the dialog asks for the mode when it needs it.
    fLoginForm = [](TUACManager& aManager) {
        QWidget* owner = QvApp::MainForm();
        return std::make_unique<TfrmUACLogin>(
            std::make_shared<TUacLoginDirectory>(aManager.Database()), IsLiveMode,
            owner && owner->isVisible() ? owner : nullptr);
    };
}

// Returns 1 when the login succeeded, 2 when the dialog was given up and 0 when there is no
// manager or the login was refused. aUserName goes both ways: it prefills the dialog and receives
// the name entered, also when that login is then refused. There is one attempt per call, so
// repeating it is up to the caller.
int TQvSessionGUI::DoUACLogin(QString& aUserName)
{
    TQvSystemLog::WriteLog(
        QStringLiteral("Qv.Session.GUI - DoUACLogin > Data dir: %1").arg(fDataDir()), plDebug);
    TUACManager* manager = TUACFactory::UACManager();
    if (!manager)
        return 0;
    QString password;
    QString onlineAccountId;
    {
        // The form lives in this block only: it is gone before DoLogin runs and before a message
        // appears, so what it collected is copied out first. After a cancel aUserName keeps the
        // caller's value.
        const std::unique_ptr<TfrmUACLogin> form = fLoginForm(*manager);
        if (!aUserName.isEmpty())
            form->SetUsername(aUserName);
        form->SetRandomDatasetKey(manager->RandomDatasetKey());
        if (form->exec() != 1)
            return 2;
        aUserName = form->Username();
        password = form->Password();
        onlineAccountId = form->OnlineAccountId();
    }
    QString error;
    const TUACResult result = manager->DoLogin(aUserName, password, onlineAccountId, error, true);
    TQvSystemLog::WriteLog(QStringLiteral("DoUACLogin > DoLogin result: %1 for user [%2]")
                               .arg(int(result))
                               .arg(aUserName),
                           plDebug);
    if (result == urOk)
        return 1;
    TQvSystemLog::WriteLog(QStringLiteral("DoUACLogin > Login failed: result=%1, error=[%2]")
                               .arg(int(result))
                               .arg(error),
                           plDebug);
    const QString caption = ProductMsgCaption(true);
    // The values are captured by copy, so the function given to the message service doesn't depend
    // on this call's locals.
    TQvMessageService::Show([result, error, caption](IQvMessageService& s) {
        switch (result) {
        // A cancelled online login needs no message, yet the method still returns 0 for it, not
        // the 2 of a cancelled dialog.
        case urUserCancelB2C:
            break;
        case urUserB2CTokenError:
            s.ProductTechnicalMsg(QStringLiteral("Quorvel Online Account login issue"),
                                  QStringLiteral("A problem occurred when validating the user's "
                                                 "login details"),
                                  error, caption, TQvMsgType::mtError);
            break;
        case urOldUserName:
            s.ShowMessage(QStringLiteral("This username is no longer valid. Please try to login "
                                         "again using your Quorvel Online Account email address"));
            break;
        case urUserNotOnLive:
            s.ProductTechnicalMsg(
                QStringLiteral("Quorvel Online Accounts can only be used when logging in through "
                               "Quorvel Live"),
                QStringLiteral("To log into this dataset away from Quorvel Live you will need to "
                               "login using a user account that is not a Quorvel Online Account."),
                QString(), caption, TQvMsgType::mtError);
            break;
        default:
            s.ShowMessage(QStringLiteral("Incorrect username or password"));
        }
    });
    return 0;
}

bool TQvSessionGUI::TryUACLogin(const QString& aUserName, const QString& aPassword)
{
    return UacSilentLogin(aUserName, aPassword);
}

bool TQvSessionGUI::ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams)
{
    // Emptied first, so that after a return of false the caller holds no parameters from an
    // earlier choice.
    aParams.reset();
    const std::shared_ptr<TfrmDataSelect> form = fDataSelect();
    if (form->ShowModalAt(MainFormClientLeft(), MainFormClientTop()) != 1)
        return false;
    const std::shared_ptr<IQvDataSelect> selection = form->Controller();
    // The selection itself serves as the connection parameters. Shared ownership keeps it alive
    // after the form is released at the end of this method.
    aParams = selection;
    // Written on an accepted choice only; a cancelled window leaves the flag as it was.
    QvStartupFlags().ForceUpgrade = selection->GetForceDataUpgrade();
    return true;
}

void TQvSessionGUI::ShowIntegrityCheck(bool aForceExecute)
{
    ServiceLocator().GetService<IIntegrityCheckRunner>()->Execute(QvApp::MainForm(), aForceExecute);
}

// Returns the option picked in the window, or 0 when it was closed without one. 2 stands for
// restoring a backup.
int TQvSessionGUI::ShowNewDataOptions()
{
    int result = 0;
    {
        TfrmNewDataOptions form(QvApp::MainForm());
        // A non-empty books label takes precedence over the data folder, so a dataset on a server
        // is named by its books and not by a local path.
        if (const QString books = fServerBooks(); books.isEmpty())
            form.SetFolder(fDataDir());
        else
            form.SetServerBooks(books);
        if (form.ShowModalAt(MainFormClientLeft(), MainFormClientTop()) == 1)
            result = form.GetSelection();
    }
    // For the restore-only program any other answer becomes a question, a cancelled window
    // included. With a selection of 1, Yes gives 2 and No gives 0; a selection of 2 passes without
    // being asked. Other programs get their result unchanged.
    if (RestoreOnlyProgram(fProgramFileName()) && result != 2)
        result = ConfirmMsg(QStringLiteral("Only the Restore option is available from Ostrel\n"
                                           "Restore Quorvel backup?"),
                            mbYesNo) == mrYes
                     ? 2
                     : 0;
    return result;
}

bool TQvSessionGUI::RestoreOnlyProgram(const QString& aProgramFileName)
{
    // The whole file name has to match, whatever its case: "OSTREL.EXE" does, while "Ostrel"
    // without the extension or a name with its folder does not.
    return aProgramFileName.compare(QLatin1String("Ostrel.exe"), Qt::CaseInsensitive) == 0;
}

std::shared_ptr<TfrmDataSelect> ResolveDataSelectForm(TContainer& aContainer)
{
    return aContainer.Resolve<TfrmDataSelect>();
}

// All three types are transient, so a newly resolved window starts with a fresh selection and
// nothing from an earlier showing. The functions resolve their arguments when a window is asked
// for, so the other interfaces need to be registered by then, not before this call.
void RegisterDataSelectTypes(TContainer& aContainer)
{
    aContainer.RegisterType<TfrmDataSelect>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TfrmDataSelect>(
            c.Resolve<IQvDataSelect>(), c.Resolve<IQvVersion>(), c.Resolve<IQvAliasNameValidator>(),
            c.Resolve<IQvMsgInvalidAliasName>(), c.Resolve<IQvLaunchWebURL>(),
            c.Resolve<IQvOptions>(), c.Resolve<IQuorvelSupportMode>());
    });
    aContainer.RegisterType<IQvDataSelect, TQvDataSelection>().AsTransient().DelegateTo(
        [](TContainer& c) { return NewDataSelection(c); });
    aContainer.RegisterType<IQvMsgInvalidAliasName, TQvMsgInvalidAliasName>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvMsgInvalidAliasName>(c.Resolve<IQvAliasNameValidator>());
        });
}

namespace {

// A static inside the function is created at first use, so the hub can be installed without
// depending on the initialisation order of globals. One function serves the whole process, not one
// session GUI.
TQvSessionGUI::TUacManagerForm& UacManagerForm()
{
    static TQvSessionGUI::TUacManagerForm show;
    return show;
}

} // namespace

void TQvSessionGUI::SetUacManagerForm(TUacManagerForm aShow)
{
    UacManagerForm() = std::move(aShow);
}

void TQvSessionGUI::ShowUacManager(bool aInitialisationMode)
{
    if (UacManagerForm())
        UacManagerForm()(aInitialisationMode);
}

void InstallQvSessionGUI()
{
    SetSessionGUI(std::make_shared<TQvSessionGUI>());
}
