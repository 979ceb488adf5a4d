/*
 * Runs TAzureMaps against a local web test server and checks the layer, the layer file and the
 * request that result. Each test starts with a fresh service container and project folder, sets
 * the server's answer and then asks for a layer. Log lines from the session logger and from Qt
 * messages collect in one list. After each test the teardown searches that list and the files in
 * the temporary folder for the key, so every test also checks that the key does not spread.
 */
#include "core/base/RtlExcept.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/layers/Map.Registration.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/Map.Common.ProjDirProviderI.h"
#include "mapping/projects/Map.Layers.AzureMaps.h"
#include "platform/gis/GisLayer.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "testing/QvTest.h"
#include "testing/web/QvWebTestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using QvTest::TWebTestServer;

namespace {

// 84 letters and digits, as the service's keys are.
const QByteArray Key = QByteArray("Zq7Kd2Pw9Lx4").repeated(7);

// Global because a Qt message handler is a plain function and has no object in which to keep its
// lines.
QStringList LoggedLines;

void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    LoggedLines << aMessage;
}

// Takes the place of the session log in the container, so its lines land in the same list as the
// Qt messages.
class TLinesLogger : public IQvSessionLogger
{
public:
    void Log(const QString& logMessage) override { LoggedLines << logMessage; }
};

class AzureMapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Key.size(), 84);
        Server().TrustAuthority();
        Compose();
        fProject = QvTest::TempPath("Farm");
        QDir().mkpath(fProject);
        MapState().MapProjectFolder = fProject;
        // Cleared after Compose, so the teardown judges only what is logged from here on.
        LoggedLines.clear();
        fPreviousHandler = qInstallMessageHandler(KeepMessage);
    }
    void TearDown() override
    {
        // The former handler returns first, so messages printed during the checks no longer reach
        // the list being walked.
        qInstallMessageHandler(fPreviousHandler);
        MapState().MapProjectFolder.clear();
        ResetGlobalContainer();
        // Nothing the program logged, printed or left in the test's folders holds the key, but
        // for the layer file, which must.
        for (const QString& line : LoggedLines)
            EXPECT_FALSE(line.contains(QString::fromLatin1(Key))) << line.toStdString();
        // Hidden files and subfolders are included, which covers the project folder. The search is
        // for the key's plain bytes, so a keys file that holds it in hexadecimal does not match.
        QDirIterator files(QvTest::TempDir(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.fileName().endsWith(QLatin1String(".ttkwp")))
                continue;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains(Key)) << file.fileName().toStdString();
        }
    }

    static TWebTestServer& Server() { return TWebTestServer::Instance(); }

    // The mapping services and a session log, with the installation's keys when given.
    static void Compose(const QString& aKeysFile = QString())
    {
        // Starts from an empty container, so a test can call this again to switch to another keys
        // file.
        ResetGlobalContainer();
        RegisterMappingServices(GlobalContainer());
        GlobalContainer().RegisterInstance<IQvSessionLogger>(std::make_shared<TLinesLogger>());
        if (!aKeysFile.isEmpty())
            GlobalContainer().RegisterInstance(
                std::make_shared<TMvCipherKeys>(TMvCipherKeys::LoadFromFile(aKeysFile)));
        // Comes last, once the services, the logger and any keys are registered.
        GlobalContainer().Build();
    }

    // The service answers the tileset request with the status and body.
    static void Answer(int aStatus, const QByteArray& aBody)
    {
        // The body passes through a string inside a JSON object, so it has to be valid UTF-8.
        Server().Control(
            {{"answers", QJsonArray{QJsonObject{{"method", "GET"},
                                                {"path", "/map/tileset"},
                                                {"status", aStatus},
                                                {"body", QString::fromUtf8(aBody)}}}}});
    }

    // The listener picks the port and with it the kind of connection: the tests use "https",
    // "expired" and "http".
    static TAzureMapsSettings Settings(const QString& aListener = QStringLiteral("https"))
    {
        return {QStringLiteral("127.0.0.1:%1").arg(Server().Port(aListener)), Key};
    }

    QString LayerFile() const { return fProject + "/Azure Maps.ttkwp"; }

    QString fProject;
    QtMessageHandler fPreviousHandler = nullptr;
};

TEST_F(AzureMapsTest, TheTileTemplateBecomesALayerFileInTheProjectFolder)
{
    // The template mixes upper and lower case and repeats {x} to show how placeholders are
    // replaced. The second address must not appear in the file.
    Answer(200, R"({"attribution": "\u00a9 2025 Imagery", "tiles":
        ["https://tiles.example/{z}/imagery?x={X}&y={y}&again={x}", "https://other.example"]})");
    TAzureMaps maps(Settings());
    const std::unique_ptr<TGIS_LayerWebTiles> layer = maps.CreateAzureMapsLayer("Azure Maps");
    ASSERT_TRUE(layer);
    EXPECT_EQ(maps.MetadataResponseCode(), 200);
    EXPECT_EQ(maps.Copyright(), QString::fromUtf8("\u00a9 2025 Imagery"));
    EXPECT_EQ(layer->Name(), "Azure Maps");
    EXPECT_EQ(layer->Caption(), "Azure Maps");
    EXPECT_TRUE(layer->UseConfig());
    EXPECT_EQ(layer->Path(), LayerFile());
    EXPECT_EQ(layer->CS()->EPSG(), 3857);

    QFile file(LayerFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the owner may read or write the file, as it holds the key. Qt reports the current
    // user's rights as well, hence the User flags beside the Owner ones.
    EXPECT_EQ(file.permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // {z}, {X} and {y} become {level}, {col} and {row} whatever their case, but only at the first
    // match: the later {x} stays as it is. The key is joined with "&" because the address already
    // has a query.
    EXPECT_EQ(file.readAll(), "[TatukGIS Layer]\r\nStorage=WEBTILES\r\nEPSG=3857\r\n"
                              "Url1=https://tiles.example/{level}/imagery?x={col}&y={row}&again={x}"
                              "&subscription-key=" +
                                  Key + "\r\n");

    const QJsonArray requests = Server().Requests();
    ASSERT_EQ(requests.size(), 1);
    // Each query parameter maps to a list of values, so the first one is taken.
    const QJsonObject query = requests[0].toObject()["query"].toObject();
    EXPECT_EQ(query["api-version"].toArray()[0].toString(), "2024-04-01");
    EXPECT_EQ(query["tilesetId"].toArray()[0].toString(), "microsoft.imagery");
    EXPECT_EQ(query["subscription-key"].toArray()[0].toString().toLatin1(), Key);
}

TEST_F(AzureMapsTest, AnyFailureOfTheMetadataGivesNoLayerAndNoFile)
{
    struct TCase
    {
        const char* Name;
        const char* Listener;
        int Status;
        const char* Body;
        int Code;
    };
    // The last column is the status the object must report. An unusable body still gives 200 and a
    // refusal gives 401, while 0 means that no HTTP reply was read because the secure connection
    // failed.
    const TCase cases[] = {
        {"tilesEmpty", "https", 200, R"({"attribution": "a", "tiles": []})", 200},
        {"noAttribution", "https", 200, R"({"tiles": ["https://t/{x}"]})", 200},
        {"tilesNotAList", "https", 200, R"({"attribution": "a", "tiles": "https://t/{x}"})", 200},
        {"refused", "https", 401, R"({"error": "unauthorized"})", 401},
        {"badJson", "https", 200, R"({"attribution": "a", "tiles": [)", 200},
        {"notAnObject", "https", 200, R"(["https://t/{x}"])", 200},
        {"expiredCertificate", "expired", 200, R"({"attribution": "a", "tiles": ["t"]})", 0},
        {"noTls", "http", 200, R"({"attribution": "a", "tiles": ["t"]})", 0},
    };
    for (const TCase& c : cases) {
        // Names the case in a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.Name);
        Answer(c.Status, c.Body);
        TAzureMaps maps(Settings(c.Listener));
        EXPECT_FALSE(maps.CreateAzureMapsLayer("Azure Maps"));
        EXPECT_EQ(maps.MetadataResponseCode(), c.Code);
        // The cases share one project folder, so a file left by one would also fail those after
        // it.
        EXPECT_FALSE(QFile::exists(LayerFile()));
    }
}

TEST_F(AzureMapsTest, WithoutAKeyNothingIsAsked)
{
    // A good answer stands ready, so a missing layer can only come from the key.
    Answer(200, R"({"attribution": "a", "tiles": ["https://t/{x}"]})");
    // The second key contains "&" and "=", which would add a parameter of their own to the query
    // if placed there unchanged.
    for (const QByteArray& key : {QByteArray(), QByteArray("abc&x=1")}) {
        TAzureMapsSettings settings = Settings();
        settings.SubscriptionKey = key;
        TAzureMaps maps(settings);
        EXPECT_FALSE(maps.CreateAzureMapsLayer("Azure Maps"));
    }
    EXPECT_TRUE(Server().Requests().isEmpty());
    EXPECT_FALSE(QFile::exists(LayerFile()));
}

TEST_F(AzureMapsTest, HostAndKeyComeFromTheSettingsAndTheKeysFile)
{
    // SetUp composed the container without a keys file, so there is no key to read yet.
    EXPECT_TRUE(TAzureMapsSettings::Read().SubscriptionKey.isEmpty());
    const QString keysFile = QvTest::TempPath("QvKeys.conf");
    // Opening for writing empties the file, so each call replaces the former line. A failed
    // ASSERT_TRUE leaves only this lambda, not the test.
    const auto writeKeys = [&keysFile](const QByteArray& aLine) {
        QFile file(keysFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("StringCipherKey=00ff\n" + aLine + "\n");
    };
    // An entry without a value counts as no key, and the host falls back to the public service.
    writeKeys("AzureMapsSubscriptionKey=");
    Compose(keysFile);
    EXPECT_TRUE(TAzureMapsSettings::Read().SubscriptionKey.isEmpty());
    EXPECT_EQ(TAzureMapsSettings::Read().Host, "atlas.microsoft.com");

    writeKeys("AzureMapsSubscriptionKey=" + Key.toHex());
    // The file is loaded while composing, so the new line takes effect only after another Compose.
    Compose(keysFile);
    const QString host = Settings().Host;
    // The host comes from the machine registry, whereas the key comes from the keys file. Pointing
    // it at the test server keeps the request below local.
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    ASSERT_TRUE(machine.WriteString(GetProductRegistryKey() + QStringLiteral("\\Mapping"),
                                    QStringLiteral("AzureMapsHost"), host));
    const TAzureMapsSettings settings = TAzureMapsSettings::Read();
    EXPECT_EQ(settings.Host, host);
    EXPECT_EQ(settings.SubscriptionKey, Key);

    Answer(200, R"({"attribution": "a", "tiles": ["https://t/{x}"]})");
    // Built without arguments, so a layer here shows that the default constructor picks up the
    // stored host and key.
    EXPECT_TRUE(TAzureMaps().CreateAzureMapsLayer("Azure Maps"));
}

TEST_F(AzureMapsTest, TheLayerNameMustBeAFileNameInAProject)
{
    Answer(200, R"({"attribution": "a", "tiles": ["https://t/{x}"]})");
    // A name with a path part would place the file outside the project folder, so it is refused
    // with an exception instead of an empty result.
    EXPECT_THROW(TAzureMaps(Settings()).CreateAzureMapsLayer("../Azure Maps"), EArgumentException);
    // With no project open there is no folder for the layer file, and even a valid name must
    // throw.
    MapState().MapProjectFolder.clear();
    EXPECT_THROW(TAzureMaps(Settings()).CreateAzureMapsLayer("Azure Maps"), std::exception);
    // Checked through fProject, since the folder in MapState has just been cleared. Neither
    // attempt may leave a file there.
    EXPECT_TRUE(QDir(fProject).isEmpty());
}

} // namespace
