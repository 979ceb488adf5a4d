#include "access/UacTypes.h"
#include "app/AOstAppInit.h"
#include "app/OstRegisterAll.h"
#include "app/tests/OstAppTestSupport.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "ui/dialogs/Qv.UI.DataSelect.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"

#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/Mv.Crypto.Intf.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/Qv.Crypto.Stream.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "core/log/Qv.ExceptionHandler.Utils.h"
#include "core/log/Qv.Log.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "crops/inventory/CropInventoryI.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvDB.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "datasets/PLiveD.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Dataset.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/WorkFolder.h"
#include "testing/QvTest.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/dialogs/Qv.UI.Interfaces.h"
#include "ui/forms/Qv.UI.Splash.h"
#include "ui/uac/UacOnlineAccountWizards.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/ui/Qv.DataUpgrade.UIRegistration.h"
#include "web/Mv.Web.OpenId.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/api/Mv.Api.Clients.h"
#include "web/mail/Qv.Email.Interfaces.h"
#include "web/mail/Qv.Email.Message.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <thread>

namespace {

class TRecordingSession : public IQvExceptionSession
{
public:
    QStringList Lines;
    QString ActiveModuleName() const override { return QStringLiteral("Ostrel"); }
    QString SelectedServer() const override { return QString(); }
    void Log(const QString& text) override { Lines << text; }
};

class OstAppInitTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetProgramStartUp(); }
};

TEST_F(OstAppInitTest, StartUpComposesTheProgramAndShutDownFreesTheSession)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());

    // The modules in the order of the service areas, each loaded once.
    QStringList names;
    for (const TProgramModule& module : ProgramModules())
        names << module.Name;
    EXPECT_EQ(
        names,
        QStringList({"TLogModRegistration", "TFinChecksRegModule", "TQvChecksRegModule",
                     "TQvOptionsRegModule", "TQvOptionsDbRegModule",
                     "TQvDatabaseRegistrationModule", "TDbModRegistration", "TQvBackupRegModule",
                     "TMvApiConfigRegistration", "TMvApiRegistrationHelper", "TUacRegModule",
                     "TWarehouseRegModule", "TMappingPalettesRegModule",
                     "TQvDataUpgradeItemRegistration", "TQvUpgradeDataRegistrationModule",
                     "TDataUpgradeUIRegistrationModule", "TDataUpgradeMappingRegistrationModule",
                     "TQvLegacyUpgradeRegistrationModule", "TIntegrityCheckUIRegistrationModule"}));
    EXPECT_EQ(TQvIoc::Modules().Count(), ProgramModules().size());

    ASSERT_TRUE(GlobalContainer().IsBuilt());
    EXPECT_TRUE(ServiceLocator().GetService<IQvVersionInfo>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvDatasetWarehouse>());
    EXPECT_EQ(ServiceLocator().GetService<IQvVersion>()->GetMajor(),
              GetProgramVersionInfo()->GetMajor());
    EXPECT_TRUE(ServiceLocator().GetService<IQvOptions>());
    // Before a dataset is open the access control refuses every task.
    const auto permission = ServiceLocator().GetService<IUacPermission>();
    EXPECT_FALSE(permission->GetUacEnabled());
    EXPECT_FALSE(permission->TaskPermitted(29, false));
    EXPECT_EQ(permission->UserHasPermission(29, atAllowed, NoDataValue), urFail);
    EXPECT_TRUE(ServiceLocator().GetService<IUacUserService>());
    // The dissections' view, and the checks' provider of the tree.
    EXPECT_NE(ServiceLocator().GetService<IDissectTable>(),
              ServiceLocator().GetService<IDissectTable>());
    EXPECT_EQ(ServiceLocator().GetService<IMvTable>()->GetIndexName(), "Key1");
    EXPECT_TRUE(ResolveIntegrityCheckProvider(GlobalContainer()));
    EXPECT_TRUE(ServiceLocator().GetService<IDataOptionsDS>());
    EXPECT_TRUE(ServiceLocator().GetService<IDatabaseProvider>());
    EXPECT_TRUE(ServiceLocator().GetService<IIntegrityCheckDatabaseProvider>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvSystemLogWriter>());
    EXPECT_TRUE(GlobalContainer().HasService<TDataUpgradeDialogFactory>());
    // What the map layer code asks of the map projects' upgrade.
    EXPECT_TRUE(ServiceLocator().GetService<IUpgradeLegacyProjectConfigs>());
    EXPECT_TRUE(ServiceLocator().GetService<IDeleteUnusedLayerFields>());
    EXPECT_TRUE(ServiceLocator().GetService<ILegacyThemeMapper>());
    // What the crop records ask of crop inventory.
    EXPECT_TRUE(ServiceLocator().GetService<IInventoryUsageFactory>());
    EXPECT_TRUE(ServiceLocator().GetService<IWaterStorageFactory>());
    ASSERT_TRUE(ServiceLocator().GetService<ILevelVolumeCurveFactory>());
    EXPECT_TRUE(ServiceLocator().GetService<ILevelVolumeCurveFactory>()->CreateCurve());

    // The system log now writes to the day's file in the logs folder.
    TQvSystemLog::WriteLog(QStringLiteral("start-up test line"), plError);
    const QStringList logs = QDir(TMvWinPath::GetLogsDir()).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(QvTest::ReadFile(TMvWinPath::GetLogsDir() + "/" + logs.first())
                    .contains("start-up test line"));

    EXPECT_EQ(QDir::cleanPath(DataAccessTemplateDir()),
              QDir::cleanPath(TMvWinPath::GetTemplateDir()));
    EXPECT_EQ(AppStartupState().HelpFile, TMvWinPath::GetProgramDir() + "/Export.chm");
    ASSERT_TRUE(AppSession());
    EXPECT_EQ(AppSession()->ServerMode(), TDbServerMode::smEmbedded);
    // The family's session, sharing the container's state and activity log.
    ASSERT_EQ(QvSession(), dynamic_cast<TQuorvelSession*>(AppSession().get()));
    EXPECT_EQ(QvSession()->State(), qvsUndefined);
    EXPECT_TRUE(ServiceLocator().GetService<IQuorvelLive>());
    // The session's mail configuration comes from the mail services; nobody is logged in yet.
    const IEmailConfigPtr email = SessionEmailConfig();
    ASSERT_TRUE(email);
    EXPECT_EQ(email->State(), esNew);
    EXPECT_TRUE(ServiceLocator().GetService<IEmailMethodCheck>());
    EXPECT_TRUE(ServiceLocator().GetService<IEmailConfigValidator>());
    EXPECT_TRUE(ServiceLocator().GetService<IEmailMessage>());

    init.Finalise();
    EXPECT_FALSE(AppSession());
}

TEST_F(OstAppInitTest, StartUpWiresTheCoreServices)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());

    // The string cipher of the container works with the key of the keys file beside the program.
    const auto keys = ServiceLocator().GetService<TMvCipherKeys>();
    ASSERT_TRUE(keys);
    EXPECT_EQ(64, keys->StringCipherKey().size());
    const auto cipher = ServiceLocator().GetService<TMvEncrypt>();
    TMvEncrypt sameKey(keys->StringCipherKey());
    EXPECT_EQ("secret", sameKey.DecodeFromString(cipher->EncodeToString("secret")));

    // The locale listens for the opening of a dataset from the start.
    const auto signalClient = ServiceLocator().GetService<IQvSignalClient>();
    ASSERT_TRUE(signalClient);
    EXPECT_TRUE(ServiceLocator().GetService<IQvSignalListener>());
    signalClient->SendSignal(QStringLiteral("v6DIN"), QStringLiteral("en-AU"), 1, nullptr);
    EXPECT_TRUE(TQvLocaleFactory::GetQvLocale());

    // Exceptions that reach the top go through the family's handlers into the session log.
    const auto session = std::make_shared<TRecordingSession>();
    TQvExceptionHandlerUtils::SetSession(session);
    HandleUnhandledException(EMvAssert(QStringLiteral("checked at start-up")));
    ASSERT_EQ(1, session->Lines.size());
    EXPECT_TRUE(session->Lines.first().contains("checked at start-up"));

    EXPECT_TRUE(ServiceLocator().GetService<ICategorisedMessageLogger>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvLaunchWebURL>());
    EXPECT_EQ(TQuorvelModules::qmOstrel,
              ServiceLocator().GetService<IQvActiveModuleProvider>()->ActiveModule());

    // The session asks the program's own dialogs, and the selection window comes from the
    // container with its data selection.
    EXPECT_TRUE(std::dynamic_pointer_cast<TQvSessionGUI>(SessionGUI()));
    EXPECT_TRUE(ServiceLocator().HasService<TfrmDataSelect>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvDataSelect>());
    EXPECT_TRUE(ServiceLocator().GetService<IQvMsgInvalidAliasName>());
    init.Finalise();
}

TEST_F(OstAppInitTest, TheProgramReadsItsDataFilesEncipheredUnderItsVersionKey)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());

    // A routines file as the deployment ships it: enciphered under this major version's key.
    const int major = ServiceLocator().GetService<IQvVersionInfo>()->GetMajor();
    const auto keys = ServiceLocator().GetService<TMvCipherKeys>();
    QByteArray script;
    for (int i = 0; i < 40; ++i)
        script += "CREATE FUNCTION routine" + QByteArray::number(i) + "() ...;\r\n";
    QBuffer plain(&script);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const auto encipher = ServiceLocator().GetService<IMvStreamCrypto>();
    encipher->AssignSecretKey(
        QString::fromUtf8(keys->Value(TQvCryptoStream::StreamKeyName(major))));
    encipher->SetStream(&plain);
    const QByteArray cipher = encipher->EncryptStream();
    EXPECT_EQ(script.size() + 16 - script.size() % 16, cipher.size());
    const QString path = TQvProgramDataFolders::Program().VersionDir + "/sr.qvs";
    ASSERT_TRUE(QDir().mkpath(TQvProgramDataFolders::Program().VersionDir));
    QvTest::WriteFile(path, cipher);

    const auto reader = ServiceLocator().GetService<IQvProgramDataStreamReader>();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtSqlRoutines));
    EXPECT_EQ(QString::fromUtf8(script), reader->ReadToEnd());
    reader->Close();

    // A file damaged at its end is refused rather than read as routines.
    QByteArray damaged = cipher;
    damaged[damaged.size() - 3] = char(damaged.at(damaged.size() - 3) ^ 0x20);
    QvTest::WriteFile(path, damaged);
    EXPECT_THROW(reader->Open(TQvProgramDataType::pdtSqlRoutines), EMvCryptoBadBlockException);
    init.Finalise();
}

// Every folder below the user's own data, settings and temporary folders, with its permissions.
QMap<QString, unsigned> UsersFolders()
{
    QMap<QString, unsigned> modes;
    // Below QV_HOME the common folder is the user's own too.
    for (const QString& root : {QvOs::RoamingAppDataDir(), QvOs::LocalAppDataDir(),
                                QvOs::CommonAppDataDir(), QvOs::ConfigDir(), QvOs::TempDir()}) {
        if (!QFileInfo(root).isDir())
            continue;
        QStringList folders{root};
        QDirIterator below(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (below.hasNext())
            folders << below.next();
        for (const QString& folder : folders)
            modes[folder] = QvTest::FileMode(folder);
    }
    return modes;
}

TEST_F(OstAppInitTest, TheDataOptionsAndLogFoldersTheProgramMakesAreTheUsersAlone)
{
    const QByteArray home = qgetenv("QV_HOME");
    for (const unsigned mask : {022u, 0u}) {
        SCOPED_TRACE(mask);
        qputenv("QV_HOME", QvTest::TempPath("umask" + QString::number(mask)).toLocal8Bit());
        QStringList made{TMvWinPath::GetLogsDir()};
        {
            const QvTest::TUmask umask(mask);
            TOstAppInit init;
            ASSERT_TRUE(init.Init());
            TQvSystemLog::WriteLog(QStringLiteral("a line of the day's log"), plError);
            const auto options = ServiceLocator().GetService<IQvOptions>();
            for (const TOptionType type : {TOptionType::otUser, TOptionType::otUserRoaming})
                options->SaveSingleString(QStringLiteral("Folders"), type, QStringLiteral("Last"),
                                          QStringLiteral("x"));
            init.Finalise();
            ResetProgramStartUp();
            // The sample is slow to build; once shows how the data folders are made.
            if (mask != 0) {
                ASSERT_TRUE(
                    BuildSampleDataset(SampleDatasetLocation(), TMvWinPath::GetTemplateDir()));
                made << SampleDatasetLocation() + "/" + SampleDatasetAlias;
            }
        }

        const QMap<QString, unsigned> folders = UsersFolders();
        for (const QString& folder : made)
            EXPECT_TRUE(folders.contains(QDir::cleanPath(folder))) << folder.toStdString();
        for (auto folder = folders.begin(); folder != folders.end(); ++folder)
            EXPECT_EQ(folder.value(), 0700u) << folder.key().toStdString();
    }
    qputenv("QV_HOME", home);
}

TEST_F(OstAppInitTest, StartUpRemovesTheWorkFoldersOfProgramsThatNoLongerRun)
{
    // An id above the system's largest, which no process can hold.
    const qint64 gone =
        QvTest::ReadFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong() + 1;
    const QString abandoned =
        QvOs::TempDir() + QStringLiteral("/qv-work-template-%1-aB3dE6").arg(gone);
    ASSERT_TRUE(QDir().mkpath(abandoned));
    QvOs::TWorkFolder live(QStringLiteral("template"));
    ASSERT_TRUE(live.isValid());

    TOstAppInit init;
    ASSERT_TRUE(init.Init());
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo(live.path()).isDir());
    init.Finalise();
}

} // namespace

// Records each text the label shows when it is painted.
class TPaintedTexts : public QObject
{
public:
    QStringList Texts;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Texts << static_cast<QLabel*>(watched)->text();
        return false;
    }
};

TEST_F(OstAppInitTest, StartUpShowsLoadingOnTheSplashWhileItPreparesTheDataAccess)
{
    CreateSplash();
    ASSERT_NE(nullptr, Splash());
    auto* progress = Splash()->SplashBox()->findChild<QLabel*>("lblProgress");
    TPaintedTexts painted;
    progress->installEventFilter(&painted);
    TOstAppInit init;
    ASSERT_TRUE(init.Init());
    EXPECT_TRUE(painted.Texts.contains("Loading..."));
    EXPECT_EQ("", progress->text());
    progress->removeEventFilter(&painted);
    FreeSplash();
}

TEST_F(OstAppInitTest, TheProgramsServicesResolveWithTheirLifetimes)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());
    TContainer& c = GlobalContainer();

    // Each version is an object of its own that carries the running program's version.
    const auto first = c.Resolve<IQvVersion>();
    const auto second = c.Resolve<IQvVersion>();
    EXPECT_NE(first, second);
    EXPECT_NE(c.Resolve<IQvVersionInfo>(), c.Resolve<IQvVersionInfo>());
    for (const auto& version : {first, second})
        EXPECT_TRUE(version->Equals(*GetProgramVersionInfo())) << version->ToString().toStdString();
    const QString notice = c.Resolve<IQvVersionInfo>()->GetLegalCopyrightString();
    EXPECT_EQ(GetProgramVersionInfo()->GetLegalCopyrightString(), notice);
    EXPECT_EQ(1, notice.count("Copyright ©")) << notice.toStdString();

    EXPECT_EQ(c.Resolve<IQuorvelLive>(), c.Resolve<IQuorvelLive>());
    const auto liveMode = c.Resolve<IQuorvelLiveMode>();
    EXPECT_EQ(liveMode, c.Resolve<IQuorvelLiveMode>());
    std::shared_ptr<IQuorvelLiveMode> otherThread;
    std::thread([&] { otherThread = c.Resolve<IQuorvelLiveMode>(); }).join();
    EXPECT_NE(liveMode, otherThread);

    EXPECT_TRUE(c.Resolve<IDBServerEngineMetaData>());
    EXPECT_TRUE(c.Resolve<IQvAbout>());
    EXPECT_TRUE(c.Resolve<IMvApiDatasetIdAccessor>());
    // The web API's client on the client base, with the installation's credential.
    EXPECT_TRUE(c.Resolve<IQvApiClient>());
    EXPECT_TRUE(c.Resolve<IOpenIdClientCredential>()->ValidAndComplete());
    // The typed clients, and the online-account service the hosted user pages offer.
    EXPECT_TRUE(c.Resolve<IMvApiFinancialFeeds>());
    EXPECT_TRUE(c.Resolve<IQvOnlineAccountsService>());
    // The users page's wizards for those accounts.
    EXPECT_TRUE(c.Resolve<IQvOnlineAccountWizards>());
    // Without an open dataset the dataset answers so, and has no id.
    const auto dataset = c.Resolve<IQvDataset>();
    EXPECT_FALSE(dataset->GetDatasetLoaded());
    EXPECT_TRUE(dataset->GetDatasetId().isNull());
    init.Finalise();
}
