/*
 * Checks how the places a dataset can be opened from are gathered: local folders for the embedded
 * engine, servers discovered on ports, and hosted servers read from JSON files. The fixture loads
 * the options into a container, and a test writes history, registry values or server files before
 * it loads a provider, since a load works on what is stored at that moment. Discovery goes through
 * a recording transport factory, so the ports asked for can be compared without a network. The
 * last test is the exception: it talks to a PostgreSQL server when one is configured.
 */
#include "datasets/Qv.Database.LocationList.h"
#include "datasets/tests/DataSelectTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/QvProductNames.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"

namespace {

// Puts a program path in front, as argument zero, so a test lists just the switches and folders it
// means. The list is captured by value, so the returned callable outlives this call.
TCommandLine Args(QStringList args)
{
    args.prepend(QStringLiteral("/opt/ostrel/Ostrel"));
    return [args] { return args; };
}

// A transport that records where it was asked and answers with fixed servers.
struct TDiscoveries
{
    QList<int> Ports;
    QStringList Servers = {"alpha", "beta"};
    int SettingsPort = 5433;

    IQvDatabaseTransportFactory Factory()
    {
        // The lambda holds this, so a TDiscoveries must outlive the providers that were given its
        // factory.
        return [this](IQvOptionsNexus&, const QString&, int aPort) {
            Ports << aPort;
            class TTransport : public IQvDatabaseTransport
            {
            public:
                TTransport(int aPort, QStringList aServers)
                    : fPort(aPort)
                    , fServers(std::move(aServers))
                {}
                int Port() const override { return fPort; }
                QStringList GetServerNames(int) override { return fServers; }
                void Close() override {}

            private:
                int fPort;
                QStringList fServers;
            };
            // Port 0 means that no port was asked for; the transport then reports SettingsPort, so
            // asking on 0 yields "alpha:5433", while asking on 16001 yields "alpha:16001".
            return std::make_unique<TTransport>(aPort > 0 ? aPort : SettingsPort, Servers);
        };
    }
};

class LocationListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0));
        TQvOptionsRegModule().Load(fContainer);
        fContainer.Build();
    }
    // The version info is program-wide, so it is cleared again for the tests that follow.
    void TearDown() override { SetProgramVersionInfo(nullptr); }

    IQvOptionsPtr Options() { return fContainer.Resolve<IQvOptions>(); }
    QString Folder(const QString& aName)
    {
        QString path = QvTest::TempPath(aName);
        // Makes the folder on disk. Tests that want a folder which does not exist use TempPath()
        // alone.
        QDir().mkpath(path);
        return path;
    }
    void SetHistory(const QStringList& aHistory)
    {
        Options()->SaveSingle("DataSelect", TOptionType::otUserCommon, "EmbeddedLocationHistory",
                              TTypeInfo::Of(TTypeKind::StringList, "TStringList"), aHistory);
    }
    // Builds a fresh provider on each call, so a change to the history or the registry between two
    // calls shows in the second list.
    QStringList Embedded(const QStringList& aArgs)
    {
        TQvEmbeddedLocationListProvider provider(
            std::make_shared<TQvCommandLineOptions>(Args(aArgs)), Options());
        provider.Load(0);
        return provider.Locations();
    }

    TContainer fContainer;
};

TEST_F(LocationListTest, EmbeddedHistoryCommandLineAndExampleData)
{
    const QString a = Folder("A"), b = Folder("B"), c = Folder("C"), d = Folder("D");
    SetHistory({a, b, c});
    // The history is stored with the newest last and listed with the newest first: {a, b, c}
    // becomes c, b, a.
    EXPECT_EQ(Embedded({}), (QStringList{c, b, a}));
    EXPECT_EQ(Embedded({b}), (QStringList{c, b, a})) << "already in the history";
    // A command-line folder that does not exist is left out without an error.
    EXPECT_EQ(Embedded({QvTest::TempPath("missing")}), (QStringList{c, b, a}));
    EXPECT_EQ(Embedded({d}), (QStringList{d, c, b, a}));

    const QString example = Folder("Example");
    // The example data folder comes from the machine registry and goes ahead of the command-line
    // folder. Below, the value points to a folder that is not there, and the entry disappears.
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .WriteString(GetProductRegistryKey(), "ExampleDataWorkDir", example);
    EXPECT_EQ(Embedded({d}), (QStringList{example, d, c, b, a}));
    QvOs::TUserRegistry(MachineRegistryFilePath())
        .WriteString(GetProductRegistryKey(), "ExampleDataWorkDir", QvTest::TempPath("gone"));
    EXPECT_EQ(Embedded({}), (QStringList{c, b, a}));

    TQvEmbeddedLocationListProvider provider(std::make_shared<TQvCommandLineOptions>(Args({})),
                                             Options());
    provider.Load(0);
    EXPECT_EQ(provider.GetServer(0), c);
    // Three folders are listed, so 2 is the last valid index and 3 is the first one past the end.
    EXPECT_THROW(provider.GetServer(3), EArgumentOutOfRangeException);
    EXPECT_THROW(provider.GetServer(-1), EArgumentOutOfRangeException);
}

TEST_F(LocationListTest, RemoteDiscoversOnEachPortOrTheSettingsPort)
{
    TDiscoveries discoveries;
    auto noPorts = std::make_shared<TQvOptionsNexus>(Options(), Args({}));
    TQvRemoteServerListProvider plain(nullptr, noPorts, discoveries.Factory());
    plain.Load(100);
    // With no port switch, discovery runs once, with port 0.
    EXPECT_EQ(discoveries.Ports, QList<int>{0});
    EXPECT_EQ(plain.Locations(), (QStringList{"beta:5433", "alpha:5433"}));

    discoveries.Ports.clear();
    auto twoPorts = std::make_shared<TQvOptionsNexus>(Options(), Args({"-NTP=16001,16002"}));
    ASSERT_EQ(twoPorts->GetTransportPorts().size(), 2);
    TQvRemoteServerListProvider ported(nullptr, twoPorts, discoveries.Factory());
    ported.Load(100);
    EXPECT_EQ(discoveries.Ports, (QList<int>{16001, 16002}));
    // The whole list is the reverse of the order of discovery: alpha and beta on 16001, then alpha
    // and beta on 16002, so beta:16002 comes first.
    EXPECT_EQ(ported.Locations(),
              (QStringList{"beta:16002", "alpha:16002", "beta:16001", "alpha:16001"}));
}

TEST_F(LocationListTest, HostedServersFiles)
{
    const QString file = TQvLiveDefaultServers::ServersFile("DBServers.json");
    QDir().mkpath(QFileInfo(file).path());
    // An unusable file gives false and the one default server, while an empty array is a valid
    // file that names no server. In the last row b has no port, one entry has no name, c has a
    // text port and d a fraction; these are dropped one by one, leaving a and e.
    const struct
    {
        const char* Json; // null: no file
        bool Result;
        const char* Servers;
    } cases[] = {
        {nullptr, false, "Quorvel Live Default:5433"},
        {"[]", true, ""},
        {"{\"name\":\"a\",\"port\":1}", false, "Quorvel Live Default:5433"},
        {"not json", false, "Quorvel Live Default:5433"},
        {"[{\"name\":\"a\",\"port\":16001},{\"name\":\"b\"},{\"port\":2},"
         "{\"name\":\"c\",\"port\":\"x\"},{\"name\":\"d\",\"port\":1.5},{\"name\":\"e\",\"port\":7}"
         "]",
         true, "a:16001,e:7"},
    };
    for (const auto& c : cases) {
        // Clears the file of the previous row, so the row with a null Json really runs without
        // one.
        QFile::remove(file);
        if (c.Json)
            QvTest::WriteFile(file, c.Json);
        TQvLiveDefaultServers servers(5433);
        EXPECT_EQ(servers.LoadDefault(), c.Result) << (c.Json ? c.Json : "no file");
        QStringList found;
        for (const TQuorvelServer& server : servers.Servers())
            found << server.Name + ":" + QString::number(server.Port);
        EXPECT_EQ(found.join(','), QString::fromLatin1(c.Servers)) << (c.Json ? c.Json : "no file");
    }
    TQvLiveDefaultServers none(5433);
    EXPECT_FALSE(none.Load()) << "no cloud servers file";
}

TEST_F(LocationListTest, HostedLocationsFromTheCloudFileOrDiscovery)
{
    class TLive : public IQuorvelLive
    {
    public:
        bool GetIsLiveMode() override { return true; }
        QString GetNetUserName() override { return QString(); }
        QString GetCompanyCode() override { return QString(); }
        // live2 carries no port, so it is asked on the 5433 given to the provider's constructor.
        QStringList GetServers() override { return {"live1:16001", "live2", "live3:16003"}; }
        bool AliasIsPermitted(const QString&) override { return false; }
    };
    TDiscoveries discoveries;
    auto noPorts = std::make_shared<TQvOptionsNexus>(Options(), Args({}));
    {
        TQvLiveServerListProvider provider(nullptr, std::make_shared<TLive>(), noPorts,
                                           discoveries.Factory(), 5433);
        provider.Load(100);
        EXPECT_EQ(discoveries.Ports, (QList<int>{16001, 5433, 16003}));
    }
    const QString azure = TQvLiveDefaultServers::ServersFile("DBAzureServers.json");
    QDir().mkpath(QFileInfo(azure).path());
    QvTest::WriteFile(azure, "[{\"name\":\"cloud-a\",\"port\":16003},"
                             "{\"name\":\"cloud-b\",\"port\":16001},"
                             "{\"name\":\"cloud-c\",\"port\":16001}]");
    discoveries.Ports.clear();
    TQvLiveServerListProvider provider(nullptr, std::make_shared<TLive>(), noPorts,
                                       discoveries.Factory(), 5433);
    provider.Load(100);
    // Once the cloud file exists it replaces discovery: no port is asked.
    EXPECT_TRUE(discoveries.Ports.isEmpty());
    // The file's order is kept here, not reversed. cloud-c, which repeats cloud-b's port 16001, is
    // not listed.
    EXPECT_EQ(provider.Locations(), (QStringList{"cloud-a:16003", "cloud-b:16001"}));
}

TEST(DatabaseTransport, ListsTheServersThatLetTheUserIn)
{
    QvTest::TempDir();
    const QvTest::TPgServer pg = QvTest::PgServer();
    if (!pg.IsSet())
        GTEST_SKIP() << "QV_TEST_PG is not set: the PostgreSQL half of this test is skipped";
    const auto login = [](const QString& aHost, int aPort) {
        return TestServerLogin(aHost, aPort);
    };
    TQvDatabaseTransport answering(login, {pg.Host}, pg.Port);
    EXPECT_EQ(answering.GetServerNames(2000), QStringList{pg.Host});
    // Nothing is expected to listen on port 1, so the same host drops out of the list instead of
    // raising an error.
    TQvDatabaseTransport silent(login, {pg.Host}, 1);
    EXPECT_TRUE(silent.GetServerNames(2000).isEmpty());
}

} // namespace
