#include "core/startup/AAppInitBase.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/QvProductNames.h"
#include "core/startup/ACrashReportSettings.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "platform/db/DbTable.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvTest.h"

#include <QApplication>
#include <QDir>
#include <thread>

namespace {

// The smallest concrete form of the base class: it supplies the help file path that Init has to
// copy into the start-up state, and a Finalise that does nothing.
class TTestInit : public TAppInitBase
{
public:
    QString GetHelpFile() const override { return QStringLiteral("/opt/help/Test.chm"); }
    void Finalise() override {}
};

// Reports live mode whatever the surroundings, so that a test can see whether the flag reaches the
// switch reader. The empty names are never looked at here.
class TLiveMode : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return true; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QString(); }
    bool ValidLiveDirectory(const QString&) override { return true; }
};

// Shared by the tests that set start-up hooks or fill the global container. They all work on the
// same process-wide state, so none may leave anything behind for the next.
class AppInitBaseTest : public ::testing::Test
{
protected:
    // The hooks set by the tests capture local variables by reference, and those are gone once the
    // test body has ended. Clearing them here keeps later code from calling into a dead stack
    // frame.
    void TearDown() override
    {
        SetAppSessionFactory(nullptr);
        SetStartupSwitchReader(nullptr);
        SetUacManagerSource(nullptr);
        SetAppFont(nullptr);
        ResetCrashReportSettings();
        AppStartupState() = TAppStartupState();
        AppSession().reset();
        ResetGlobalContainer();
        TDataAccess::SetCommonCreateCallback(nullptr);
        SetDataAccessTemplateDir(QString());
    }
};

TEST_F(AppInitBaseTest, InitTakesTheFamilySteps)
{
    // The font belongs to the whole QApplication, and Init sets it to 9 points. It is remembered
    // here and put back at the end so that other tests do not inherit it.
    const QFont before = QApplication::font();
    TTestInit init;

    ASSERT_TRUE(init.Init());

    EXPECT_EQ(AppStartupState().NegativeCurrencyFormat, 0);
    EXPECT_EQ(AppStartupState().HelpFile, "/opt/help/Test.chm");
    EXPECT_TRUE(AppStartupState().DXMultiThreading);
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    const TCrashReportSettings& crash = CrashReportSettings();
    EXPECT_TRUE(crash.Applied);
    EXPECT_EQ(crash.Title,
              GetProgramVersionInfo()->GetProductName() + " has encountered a problem");
    EXPECT_TRUE(crash.SendReportByMail);
    QApplication::setFont(before);
}

// Runs the decision as a pure function of the argument list and the Windows facts. With no switch
// given, only the combination of major version 6 and x64 turns multithreading off: version 10 on
// x64 and version 6 on x86 both leave it on.
TEST(AppInitBaseRules, DXMultiThreadingSwitch)
{
    const TWindowsFacts win81x64{6, true, true};
    const TWindowsFacts win10x64{10, true, true};
    const TWindowsFacts win8x86{6, true, false};
    const TWindowsFacts here = RunningWindowsFacts();
    struct TCase
    {
        TWindowsFacts Facts;
        QStringList Arguments;
        bool Expected;
    };
    const TCase cases[] = {
        {win81x64, {}, false},
        {win10x64, {}, true},
        {win8x86, {}, true},
        {here, {}, true},
        {here, {"-NODXMULTI"}, false},
        {here, {"\\nodxmulti"}, false},
        {here, {"/data/farm", "-NoDxMulti"}, false},
        // "/" begins a path here, never a switch.
        {here, {"/NODXMULTI"}, true},
        {here, {"-NODXMULTIPLE"}, true},
    };
    // The program name goes first, as in a real argument list, so the switch under test is never
    // the first entry. The third switch case shows that it may also follow other arguments.
    for (const TCase& c : cases)
        EXPECT_EQ(DecideDXMultiThreading(QStringList({"Ostrel"}) + c.Arguments, c.Facts),
                  c.Expected)
            << c.Arguments.join(' ').toStdString() << " major " << c.Facts.ReportedMajorVersion
            << " x64 " << c.Facts.X64;
}

// Covers both ways to a session: the built-in one when nothing is registered, and one from a
// factory whose mode comes from the switch reader.
TEST_F(AppInitBaseTest, SessionIsCreatedForTheServerModeAndFreed)
{
    std::unique_ptr<IAppSession> session;
    ASSERT_TRUE(CreateAppSession(session));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->ServerMode(), TDbServerMode::smEmbedded);

    // Hosted: the live-mode service of the container decides the mode.
    GlobalContainer().RegisterType<IQuorvelLiveMode, TLiveMode>();
    GlobalContainer().Build();
    bool askedLive = false;
    // Returns a mode other than the embedded one seen above, so the later check on ServerMode can
    // only succeed if the reader's answer was passed on to the factory.
    SetStartupSwitchReader([&](bool live) {
        askedLive = live;
        return TDbServerMode::smRemote;
    });
    int alive = 0;
    // Counts its living instances through a reference to the test's counter, which makes both a
    // leaked and a doubly created session visible.
    struct TCountedSession : IAppSession
    {
        TCountedSession(TDbServerMode mode, int& alive)
            : Mode(mode)
            , Alive(alive)
        {
            ++Alive;
        }
        ~TCountedSession() override { --Alive; }
        TDbServerMode ServerMode() const override { return Mode; }
        TDbServerMode Mode;
        int& Alive;
    };
    SetAppSessionFactory([&](TDbServerMode mode) -> std::unique_ptr<IAppSession> {
        return std::make_unique<TCountedSession>(mode, alive);
    });

    // The variable still holds the embedded session, which this call replaces. That one did not
    // come from the counting factory, so one living instance is the right count afterwards.
    ASSERT_TRUE(CreateAppSession(session));
    EXPECT_TRUE(askedLive);
    EXPECT_EQ(session->ServerMode(), TDbServerMode::smRemote);
    EXPECT_EQ(alive, 1);

    FreeAppSession(session);
    EXPECT_FALSE(session);
    EXPECT_EQ(alive, 0);
    FreeAppSession(session); // an empty reference stays empty
    EXPECT_FALSE(session);
}

TEST_F(AppInitBaseTest, TemplatesAndTableSecurityHook)
{
    InitDataAccessTemplates();
    EXPECT_EQ(QDir::cleanPath(DataAccessTemplateDir()),
              QDir::cleanPath(TMvWinPath::GetTemplateDir()));

    TDbTable table;
    table.SetTableName("Accounts");
    ApplyUacSecurityToNewTable(table); // no manager: nothing happens

    // Records the name and the address it is given. Comparing the address with the local table
    // shows that the hook passes on the caller's own table and not a copy.
    struct TManager : IUacTableSecurity
    {
        void ApplyCurrentSecurityToTable(const QString& name, TDbTable& t) override
        {
            Seen << name;
            Table = &t;
        }
        QStringList Seen;
        TDbTable* Table = nullptr;
    } manager;
    SetUacManagerSource([&] { return &manager; });
    ApplyUacSecurityToNewTable(table);
    EXPECT_EQ(manager.Seen, QStringList({"Accounts"}));
    EXPECT_EQ(manager.Table, &table);
}

// Works on the user registry below the root key. The tests expect to start without product or
// legacy keys: one of them checks that the product key does not exist at all.
class RegistryMigrationTest : public ::testing::Test
{
protected:
    QString Root() const { return GetRegistryRootKey(); }
    QString Product() const { return GetProductRegistryKey(); }
    // The index is a position in the legacy key list, so the tests depend on its order: entry 0
    // lands under Financial, 4 under Weather and 5 under Livestock.
    QString Legacy(int i) const { return Root() + '\\' + LegacyProductKeys()[i].Source; }
    QvOs::TUserRegistry Registry;
};

TEST_F(RegistryMigrationTest, CopiesTheEarlierProductsOnceAndTidiesUp)
{
    Registry.WriteString(Legacy(0), "Theme", "Blue");
    Registry.WriteInteger(Legacy(0) + "\\Grids\\Accounts", "Width", 120);
    Registry.WriteBool(Legacy(4), "ShowRain", true);
    Registry.WriteBinary(Legacy(5), "Layout", QByteArray("\x01\x02", 2));
    Registry.WriteString(Root() + '\\' + LegacyCroppingKey().Source, "Season", "2025");
    // This puts a value under the product key before the migration runs. The copy must still take
    // place, so the mere existence of that key may not count as having migrated.
    Registry.WriteString(Product() + "\\Livestock\\FormStates\\WeatherMain", "Left", "10");
    const QString grids = Product() + "\\Cropping\\Grids";
    // Three grid keys probe how outdated ones are matched. The first two begin with an outdated
    // name, one in different case and both with extra text behind it, and are deleted. The third
    // has the name in the middle and stays.
    Registry.WriteInteger(grids + "\\TfrmCropActivityHistory.Grid", "Col", 1);
    Registry.WriteInteger(grids + "\\TFRMCROPACTIVITYTODOLISTx", "Col", 1);
    Registry.WriteInteger(grids + "\\OldTfrmCropActivityHistory", "Col", 1);

    MigrateLegacyRegistrySettings();

    EXPECT_EQ(Registry.ReadString(Product() + "\\Financial", "Theme"), "Blue");
    EXPECT_EQ(Registry.ReadInteger(Product() + "\\Financial\\Grids\\Accounts", "Width"), 120);
    // The type is checked as well as the value, because a copy that turned everything into text
    // would change how the setting reads later.
    EXPECT_EQ(Registry.GetDataType(Product() + "\\Weather", "ShowRain"),
              QvOs::TRegDataType::Boolean);
    EXPECT_EQ(Registry.ReadBinary(Product() + "\\Livestock", "Layout"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(Registry.ReadString(Product() + "\\Cropping", "Season"), "2025");
    // The sources stay.
    EXPECT_EQ(Registry.ReadString(Legacy(0), "Theme"), "Blue");
    // The weather form moved out of the livestock states.
    EXPECT_EQ(Registry.ReadString(Product() + "\\Weather\\FormStates\\WeatherMain", "Left"), "10");
    EXPECT_FALSE(Registry.KeyExists(Product() + "\\Livestock\\FormStates\\WeatherMain"));
    EXPECT_EQ(Registry.GetKeyNames(grids), QStringList({"OldTfrmCropActivityHistory"}));
    EXPECT_TRUE(Registry.ReadBool(Product(), "Migrated"));

    // Once migrated, nothing is copied again, even with the old keys still there.
    Registry.WriteString(Legacy(0), "Theme", "Green");
    MigrateLegacyRegistrySettings();
    // The source now says Green, so Blue here proves that the second run did not copy.
    EXPECT_EQ(Registry.ReadString(Product() + "\\Financial", "Theme"), "Blue");
}

// Even the Migrated marker is left out when there are no old keys, otherwise the product key would
// exist.
TEST_F(RegistryMigrationTest, NothingToMigrateWritesNothing)
{
    MigrateLegacyRegistrySettings();
    EXPECT_FALSE(Registry.KeyExists(Product()));
}

TEST_F(RegistryMigrationTest, CopyOfAMissingKeyDoesNothing)
{
    CopyRegistryKey(Root() + "\\Nowhere", Product() + "\\Somewhere", true);
    EXPECT_FALSE(Registry.KeyExists(Product() + "\\Somewhere"));
}

// The target lies inside the source, so the keys to copy have to be settled before the target is
// created. Otherwise the walk would meet the new Copy key and copy it into itself, giving
// A\Copy\Copy.
TEST_F(RegistryMigrationTest, CopyIntoItsOwnSubKeyCopiesTheOriginalTreeOnly)
{
    Registry.WriteString(Root() + "\\A", "X", "1");
    Registry.WriteString(Root() + "\\A\\B", "Y", "2");
    CopyRegistryKey(Root() + "\\A", Root() + "\\A\\Copy", false);
    EXPECT_EQ(Registry.ReadString(Root() + "\\A\\Copy", "X"), "1");
    EXPECT_EQ(Registry.ReadString(Root() + "\\A\\Copy\\B", "Y"), "2");
    EXPECT_FALSE(Registry.KeyExists(Root() + "\\A\\Copy\\Copy"));
}

TEST(DatabaseRegistration, ProvidersWithTheirLifetimes)
{
    TContainer container;
    TQvDatabaseRegistrationModule().Load(container);
    container.Build();

    auto provider = container.Resolve<IDatabaseProvider>();
    auto notifier = container.Resolve<ISessionStateNotifier>();
    // One object serves both interfaces. The pointers have different types, so both are cast to
    // the common class before they are compared.
    EXPECT_EQ(dynamic_cast<TDatabaseProvider*>(provider.get()),
              dynamic_cast<TDatabaseProvider*>(notifier.get()));
    EXPECT_EQ(provider, container.Resolve<IDatabaseProvider>());
    // Both temporaries live until the comparison is over, so a reused address cannot make two
    // separate objects look like one.
    EXPECT_NE(container.Resolve<IThreadDatabaseProvider>(),
              container.Resolve<IThreadDatabaseProvider>());
    EXPECT_NE(container.Resolve<IThreadPoolDatabaseProvider>(),
              container.Resolve<IThreadPoolDatabaseProvider>());
    EXPECT_NE(container.Resolve<IDataQueryProvider>(), container.Resolve<IDataQueryProvider>());
    auto perThread = container.Resolve<IPerThreadDatabaseProvider>();
    EXPECT_EQ(perThread, container.Resolve<IPerThreadDatabaseProvider>());
    std::shared_ptr<IPerThreadDatabaseProvider> other;
    // The result is kept in a variable outside the thread, so the instance outlives it and its
    // address cannot be handed out again before the comparison.
    std::thread([&] { other = container.Resolve<IPerThreadDatabaseProvider>(); }).join();
    EXPECT_NE(perThread, other);

    // Without an open dataset there is no pooled database; during an upgrade its own.
    const auto mainDatabase = container.Resolve<TMainDatabaseFactory>();
    EXPECT_EQ((*mainDatabase)(), nullptr);
    // Each thread is given the connection the upgrade made for that thread.
    TMvDataBase upgrade;
    TMvDataBase upgradeOnOtherThread;
    const std::thread::id main = std::this_thread::get_id();
    // The source is set before the override is switched on, and cleared only after it is off
    // again, so that a lookup during the override finds a source to call.
    DatabaseProviderState().UpgradeDatabase = [&, main] {
        return std::this_thread::get_id() == main ? &upgrade : &upgradeOnOtherThread;
    };
    DatabaseProviderState().UpgradeOverride = true;
    EXPECT_EQ((*mainDatabase)(), &upgrade);
    TMvDataBase* onOtherThread = nullptr;
    std::thread([&] { onOtherThread = (*mainDatabase)(); }).join();
    EXPECT_EQ(onOtherThread, &upgradeOnOtherThread);
    DatabaseProviderState().UpgradeOverride = false;
    DatabaseProviderState().UpgradeDatabase = nullptr;
}

} // namespace
