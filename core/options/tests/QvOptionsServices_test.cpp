/*
 * Checks the command-line switches, the objects that keep their values through the options
 * service, the location history, and the product names and registry keys. Arguments reach the code
 * under test as a callable returning a string list, so each case supplies its own. The
 * ServicesTest fixture loads the real registration module into its own container, and its tests
 * compare what an object answers with what the options file then holds. The version info and the
 * global container are process-wide, so whatever sets them here also clears them again.
 */
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/RtlExcept.h"
#include "core/options/QvOptions.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/options/QvOptionsLocationHistory.h"
#include "core/options/QvOptionsNexus.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "core/options/QvProductNames.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/UserRegistry.h"

#include "testing/QvTest.h"

#include <QFileInfo>

namespace {

// The returned callable owns a copy of the list, so it can still be called after the caller's
// temporary list is gone.
TCommandLine Args(QStringList args)
{
    // The program path goes first, as in a real argument list, so the cases hold just what follows
    // it.
    args.prepend(QStringLiteral("/opt/ostrel/Ostrel"));
    return [args] { return args; };
}

TEST(CommandLineTest, Switches)
{
    // The first argument is the location unless it reads as a switch: "-N" leaves the location
    // empty, but "--odd" becomes one. Trailing separators are dropped, switch letters match in
    // either case, and "-" or "\" introduces a switch while "/" does not, since it starts a path
    // here. The whole word has to match, so "-MUSX" sets nothing.
    const struct
    {
        QStringList Args;
        const char* Location;
        bool MultiUser;
        bool Tam;
    } cases[] = {
        {{}, "", false, false},
        {{"/data/farm/", "-MUS"}, "/data/farm", true, false},
        {{"/data/farm", "/MUS"}, "/data/farm", false, false},
        {{"\\\\server\\share\\farm\\", "\\tam"}, "\\\\server\\share\\farm", false, true},
        {{"-N", "-mus"}, "", true, false},
        {{"\\TAM"}, "", false, true},
        {{"farm/", "-MUSX", "-TAMX"}, "farm", false, false},
        {{"--odd"}, "--odd", false, false},
    };
    for (const auto& c : cases) {
        TQvCommandLineOptions options(Args(c.Args));
        EXPECT_EQ(options.GetLocation(), c.Location) << c.Args.join(' ').toStdString();
        EXPECT_EQ(options.GetMultiUserSelection(), c.MultiUser) << c.Args.join(' ').toStdString();
        EXPECT_EQ(options.GetTestAutomationMode(), c.Tam) << c.Args.join(' ').toStdString();
    }
    // The optional second callable decides whether gadgets can be allowed. With it answering true
    // they are on by default and -NOGT turns them off; without the callable they are off even when
    // no switch is given.
    TQvCommandLineOptions all(Args({"-MUALL", "-rb", "-NOGT"}), [] { return true; });
    EXPECT_TRUE(all.GetAllModulesMultiUser());
    EXPECT_TRUE(all.GetEnableReportBuilderEndUserDesigner());
    EXPECT_FALSE(all.GetAllowGadgets());
    EXPECT_TRUE(TQvCommandLineOptions(Args({}), [] { return true; }).GetAllowGadgets());
    EXPECT_FALSE(TQvCommandLineOptions(Args({})).GetAllowGadgets());
}

TEST(CommandLineTest, ApiAddressSwitch)
{
    // Trailing blanks and a colon straight after "=" are dropped, and the first of two switches
    // wins. Unlike -TAM above, this switch is not recognised with a leading backslash.
    const struct
    {
        QStringList Args;
        const char* Url;
    } cases[] = {
        {{"-mvapi=https://api.example.test/  "}, "https://api.example.test/"},
        {{"-MVAPI=:http://a", "-mvapi=http://b"}, "http://a"},
        {{"-mvapi="}, ""},
        {{"\\mvapi=http://a"}, ""},
        {{"/mvapi=http://a"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TQvCommandLineOptions options(Args(c.Args));
        EXPECT_EQ(options.GetMorvaneApiUrl(), c.Url) << c.Args.join(' ').toStdString();
        // A bare "-mvapi=" therefore counts as no override at all.
        EXPECT_EQ(options.GetOverrideMorvaneApiUrl(), QString(c.Url) != "");
    }
}

class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The "11" in the roaming path below is the major number of this version.
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
        TQvOptionsRegModule().Load(Container);
        Container.Build();
    }
    void TearDown() override { SetProgramVersionInfo(nullptr); }

    IQvOptionsPtr Options() { return Container.Resolve<IQvOptions>(); }
    // Roaming options live in a folder per major version, while the file below sits in "Common",
    // outside the version folders.
    QString RoamingFile()
    {
        return QvOs::RoamingAppDataDir() + QStringLiteral("/Morvane/Ostrel/11/QvOptions.xml");
    }
    QString CommonFile()
    {
        return QvOs::LocalAppDataDir() + QStringLiteral("/Morvane/Ostrel/Common/QvOptions.xml");
    }

    TContainer Container;
};

TEST_F(ServicesTest, RegistrationModuleWiresTheOptions)
{
    // The named and the unnamed registration share one object, whereas each resolve of the
    // location history makes a new one.
    EXPECT_EQ(Container.Resolve<IQvOptions>(), Container.Resolve<IQvOptions>("BaseOptions"));
    EXPECT_NE(Container.Resolve<IQvOptionsLocationHistory>(),
              Container.Resolve<IQvOptionsLocationHistory>());
    EXPECT_NE(Container.Resolve<IQvOptionsCommandLine>(), nullptr);
    // No data source of options is registered, so dataset options cannot be reached.
    int value = 0;
    // The options object was already resolved above without trouble, so the back end of an option
    // type is looked up on use and the failure surfaces in the load.
    EXPECT_THROW(
        Options()->LoadSingleInteger("OIOpenBal", TOptionType::otData, "IncomeCatID", value, "0"),
        EResolveException);
}

TEST_F(ServicesTest, TransportOptionsFromSwitchesAndTheKeptTimeout)
{
    {
        TQvOptionsNexus nexus(Options(), Args({}));
        EXPECT_TRUE(nexus.GetTransportWinsock());
        EXPECT_FALSE(nexus.GetTransportNamedPipe());
        EXPECT_TRUE(nexus.GetTransportPorts().isEmpty());
        EXPECT_EQ(nexus.GetBlockReadSize(), 131072);
        EXPECT_EQ(nexus.GetTimeout(), 48000);
        EXPECT_EQ(nexus.GetTimeoutDefault(), 48000);
    }
    // Nobody set a timeout, yet the default has been written to the file.
    EXPECT_TRUE(QvTest::ReadFile(RoamingFile()).contains("<Option name=\"DB_Timeout\">48000<"));

    // -NP swaps the transport rather than adding one. The entry "x" is dropped from the port list,
    // but a block size that is not a number throws.
    TQvOptionsNexus switched(Options(), Args({"-NP", "-NTP=16000,x,16001", "-BRS=4096"}));
    EXPECT_FALSE(switched.GetTransportWinsock());
    EXPECT_TRUE(switched.GetTransportNamedPipe());
    EXPECT_EQ(switched.GetTransportPorts(), QList<int32_t>({16000, 16001}));
    EXPECT_EQ(switched.GetBlockReadSize(), 4096);
    EXPECT_THROW(TQvOptionsNexus(Options(), Args({"-BRS=big"})), EConvertError);

    // The stored value is raised to at least 48000, and the two longer timeouts have floors of
    // their own, 120000 and 500000. So 30000 gives 48000, 120000 and 500000, while 600000 is above
    // each floor and is used for all three.
    const struct
    {
        int Stored;
        int Timeout;
        int Livestock;
        int Feed;
    } cases[] = {{30000, 48000, 120000, 500000},
                 {200000, 200000, 200000, 500000},
                 {600000, 600000, 600000, 600000}};
    for (const auto& c : cases) {
        Options()->SaveSingleInteger("Suite", TOptionType::otUserRoaming, "DB_Timeout", c.Stored);
        TQvOptionsNexus nexus(Options(), Args({}));
        EXPECT_EQ(nexus.GetTimeout(), c.Timeout);
        EXPECT_EQ(nexus.GetTimeoutLivestockSummary(), c.Livestock);
        EXPECT_EQ(nexus.GetTimeoutFeedDemandEvents(), c.Feed);
        int stored = 0;
        Options()->LoadSingleInteger("Suite", TOptionType::otUserRoaming, "DB_Timeout", stored,
                                     "0");
        // The nexus is still alive here, so the raised value was written back while it was in use
        // and not by its destruction.
        EXPECT_EQ(stored, c.Timeout);
    }
    // The longer timeouts follow a later change too: 700000 is above the 500000 floor.
    switched.SetTimeout(700000);
    EXPECT_EQ(switched.GetTimeoutFeedDemandEvents(), 700000);
}

TEST_F(ServicesTest, LocationHistoryKeepsTheTenMostRecent)
{
    {
        auto history = Container.Resolve<IQvOptionsLocationHistory>();
        // One more than the list keeps, so "/data/farm 1" has to fall out.
        for (int i = 1; i <= 11; ++i)
            history->AddEmbeddedLocation(QStringLiteral("/data/farm %1").arg(i));
        history->SetLastUsedLocation(QStringLiteral("/data/farm 11"));
        // An empty location is ignored and does not clear the last one used.
        history->SetLastUsedLocation(QString());
    }
    // A second object sees just what the first one handed to the options service.
    TQvOptionsLocationHistory history(Options());
    ASSERT_EQ(history.EmbeddedLocationHistory().size(), 10);
    EXPECT_EQ(history.EmbeddedLocationHistory().first(), "/data/farm 11");
    EXPECT_FALSE(history.EmbeddedLocationHistory().contains("/data/farm 1"));
    EXPECT_EQ(history.LastUsedLocation(), "/data/farm 11");
    // Newest first, and each entry is quoted because it contains a blank.
    EXPECT_TRUE(QvTest::ReadFile(CommonFile()).contains("\"/data/farm 11\",\"/data/farm 10\","));

    // Adding a known location moves it to the front instead of storing it twice; adding the front
    // entry again changes nothing.
    history.AddEmbeddedLocation(QStringLiteral("/data/farm 10"));
    EXPECT_EQ(history.EmbeddedLocationHistory().size(), 10);
    EXPECT_EQ(history.EmbeddedLocationHistory().first(), "/data/farm 10");
    EXPECT_EQ(history.EmbeddedLocationHistory().at(1), "/data/farm 11");
    history.AddEmbeddedLocation(QStringLiteral("/data/farm 10"));
    EXPECT_EQ(history.EmbeddedLocationHistory().at(1), "/data/farm 11");
    // Another folder on this file system, not the same one in other letters.
    history.AddEmbeddedLocation(QStringLiteral("/DATA/FARM 10"));
    EXPECT_EQ(history.EmbeddedLocationHistory().first(), "/DATA/FARM 10");
    EXPECT_EQ(history.EmbeddedLocationHistory().at(1), "/data/farm 10");
    // The new spelling is an extra entry, so an older one has made room for it.
    EXPECT_EQ(history.EmbeddedLocationHistory().size(), 10);
}

TEST(ProductNamesTest, NamesAndKeys)
{
    QvTest::TempDir();
    SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
    // With neither a callable nor a registered provider the name falls back to Ostrel;
    // mnaSuiteName puts the suite name before it.
    EXPECT_EQ(TQvProductNameProvider(nullptr).ActiveModuleName(0), "Ostrel");
    EXPECT_EQ(TQvProductNameProvider(nullptr).ActiveModuleName(mnaSuiteName), "Quorvel Ostrel");
    EXPECT_EQ(GetActiveModuleTitle(), "Quorvel Ostrel");
    TQvProductNameProvider budget([] { return TQuorvelModules::qmBudget; });
    EXPECT_EQ(budget.ActiveModuleName(0), GetProgramBaseName());
    EXPECT_EQ(GetProductRegistryKey(), "Software\\Mor-Vane\\Quorvel11");
    EXPECT_EQ(GetLivestockGridsRegistryKey(), "Software\\Mor-Vane\\Quorvel11\\Livestock\\Grids");
    EXPECT_EQ(GetCroppingFormStatesRegistryKey(),
              "Software\\Mor-Vane\\Quorvel11\\Cropping\\FormStates");
    EXPECT_EQ(GetWarehouseRegistryKey(), "Software\\Mor-Vane\\Quorvel11\\QvWarehouse");

    EXPECT_EQ(ReadExampleDataWorkDir(), "");
    // Reading an absent value must not create the registry file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(MachineRegistryFilePath()));
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .WriteString(GetProductRegistryKey(), "ExampleDataWorkDir", "/srv/examples");
    EXPECT_EQ(ReadExampleDataWorkDir(), "/srv/examples");
    SetProgramVersionInfo(nullptr);
}

TEST(ProductNamesTest, ActiveModuleComesFromTheContainer)
{
    // A provider built with nullptr asks the global container for the active module, so the
    // registration has to be built before the name is read.
    GlobalContainer()
        .RegisterType<TQvActiveModuleProvider>()
        .Implements<IQvActiveModuleProvider>()
        .DelegateTo([] {
            return std::make_shared<TQvActiveModuleProvider>(
                [] { return TQuorvelModules::qmLivestock; });
        });
    GlobalContainer().Build();
    EXPECT_EQ(TQvProductNameProvider(nullptr).ActiveModuleName(mnaSuiteName), "Quorvel Livestock");
    // Without the reset, later tests would still see the livestock module; the fallback name shows
    // that it is gone.
    ResetGlobalContainer();
    EXPECT_EQ(GetActiveModuleTitle(), "Quorvel Ostrel");
}

} // namespace
