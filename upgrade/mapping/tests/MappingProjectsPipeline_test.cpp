// The map projects' step in the whole upgrade of a set of books: the pipeline the container
// makes, with its environment, connections, snapshot, runner, schema migration and upgrade log,
// on books recorded "11.0" opened with the force switch. A failure that escapes the step after a
// project was saved puts the books and their map folder back as they were.

#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/MvXMLFileStore.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/IocContainer.h"
#include "testing/QvDatasetContents.h"
#include "testing/maps/MapFixtures.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.h"
#include "upgrade/mapping/tests/MappingTestSupport.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registration.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace QvMaps;

// The books and their folder at one moment.
struct TBooks
{
    // The database's rows as text, compared in order.
    QStringList Contents;
    QMap<QString, QByteArray> Files;
    // Compares both members, and C++20 derives the inequality that EXPECT_NE uses from it.
    bool operator==(const TBooks&) const = default;
};

// Raises, as no map kit would, once the first project has been saved.
class TThemesFailingAtTheSecond : public IUpgradeMappingProjectWithSettings
{
public:
    // Takes a callback besides the wrapped theme creator, so the test can look at the books at the
    // very moment of the failure.
    TThemesFailingAtTheSecond(std::shared_ptr<IUpgradeMappingProjectWithSettings> aThemes,
                              std::function<void()> aOnFailure)
        : fThemes(std::move(aThemes))
        , fOnFailure(std::move(aOnFailure))
    {}
    std::shared_ptr<IQvDataUpgradeResult>
    UpgradeMappingProject(TGIS_Viewer& aViewer,
                          const TMapProjectSettings* aProjectSettings) override
    {
        if (++fCalls == 2) {
            // Called before the throw, while the first project's changes are still in place. Once
            // the exception has left the step the pipeline starts to put things back, and this
            // state could not be seen any more.
            fOnFailure();
            throw std::runtime_error("the disk went away");
        }
        return fThemes->UpgradeMappingProject(aViewer, aProjectSettings);
    }

private:
    std::shared_ptr<IUpgradeMappingProjectWithSettings> fThemes;
    std::function<void()> fOnFailure;
    // Counts over the life of this object, so one instance has to serve both projects for the
    // second call to come.
    int fCalls = 0;
};

// Unlike a test of the step alone, this fixture drives the pipeline itself and learns of its end
// through signals. A test registers its step, calls Build and then Run, and compares the books,
// their files and the log.
class MappingProjectsPipelineTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        // On a server engine the data folder holds no database, so a temporary folder serves for
        // the maps. On a local engine the maps lie in the folder of the database itself.
        fFolder = Remote() ? QvTest::TempPath("books") : DataFolder();
        fMap = fFolder + "/QvMapData";
        QDir().mkpath(fFolder);
        CreateMissingDictionaryTables(*fDb, nullptr, QString());
        // Leaves the row inserted below as the only one, which RecordedVersion depends on because
        // it reads the first row it gets.
        fDb->Execute("DELETE FROM \"Dataset\"");
        fDb->Execute("INSERT INTO \"Company\" (\"Name1\") VALUES ('Farm')");
        // The company must be inserted before this, as the dataset's row takes the highest
        // CompanyID for its primary company.
        fDb->Execute("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\") "
                     "SELECT '11.0', MAX(\"CompanyID\") FROM \"Company\"");
        fSessionFactory = std::make_unique<TMainDatabaseFactory>([this] { return fDb.get(); });
        // No step is registered here. Each test adds its own before Build, one the regular step
        // and the other a step made to fail.
        TQvDataUpgradeRegistry::Clear();
        AnswerAzureMapsTileSet();
        // The books are opened as "-F" asks: upgraded whatever their version.
        ReadQvStartupSwitches(false, {QStringLiteral("quorvel"), QStringLiteral("-F")});

        // Collects the keys in the order they arrive. Run waits on this list, so the four keys
        // registered next must include each of the endings it looks for.
        fRecorder->SetOnAnySignal([this](const QString& aKey, const QString&, int32_t,
                                         const TObjectPtr&) { fSignals.append(aKey); });
        for (const char* key : {"v10_DURS", "v10_DUC", "v10_DUCC", "v10_DUEC"})
            fRecorder->RegisterFor(QString::fromLatin1(key));

        for (const char* name : {"Farm", "Home"})
            WriteProject(name);
        QvTest::WriteFile(fMap + "/Farm/Symbols/tree.svg", "<svg/>");
        TMvXMLFileStore("FORMS", fMap + "/Farm/QvMapSettings.xml")
            .WriteString("cbAreaUnits", "ItemIndex", "1");
    }

    void TearDown() override
    {
        // The pipeline goes before the container that made it, and both go before the base class
        // closes the database.
        fPipeline.reset();
        fContainer.reset();
        // The pool's threads end here, and with them what the map library keeps per thread.
        QThreadPool::globalInstance()->waitForDone();
        // The "-F" switch and the database provider's state are process-wide; left set, they would
        // reach the tests that follow.
        QvStartupFlags() = TQvStartupFlags();
        TQvDataUpgradeRegistry::Clear();
        DatabaseProviderState() = TDatabaseProviderState();
        TLedgerTest::TearDown();
    }

    // A legacy project of a paddock layer and its label layer.
    void WriteProject(const QString& aName)
    {
        const QString folder = fMap + "/" + aName;
        QDir().mkpath(folder);
        WriteShapefile(folder + "/paddocks.shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 10, 0}},
                       {Square(0, 0, 100, {"a"}), Square(200, 0, 100, {"b"})}, 0);
        // Given the path of the paddocks' shapefile, this makes the label layer beside it as
        // paddocks_qvlabels.shp, the name the project uses below. Its one label, "a", has its
        // point at 50,50.
        WriteLabelLayer(folder + "/paddocks.shp", {{TGIS_Point{50, 50}, "a"}}, 0);
        WriteLegacyProject(fMap + "/" + aName + ".ttkgp", {},
                           {{"paddocks", aName + "\\paddocks.shp", {}, {}},
                            {"paddocks_qvlabels", aName + "\\paddocks_qvlabels.shp", {}, {}}});
    }

    std::shared_ptr<IQvVersion> RecordedVersion()
    {
        QSqlQuery q = fDb->Execute("SELECT \"CreateVersion\" FROM \"Dataset\"");
        // "11.9" gives 11 and 9. Without a row the version is 0.0, and a text without a dot gets 0
        // as its second part, because value(1) is then empty and converts to 0.
        const QStringList parts =
            q.next() ? q.value(0).toString().split(u'.') : QStringList{"0", "0"};
        return UpgradeTest::Version(parts.value(0).toInt(), parts.value(1).toInt());
    }

    // The container as the program loads it, the open books' facts in place of the session's.
    void Build()
    {
        fContainer = std::make_unique<TContainer>();
        TQvUpgradeDataRegistrationModule().Load(*fContainer);
        TQvDataUpgradeItemRegistration().Load(*fContainer);
        TDataUpgradeMappingRegistrationModule().Load(*fContainer);

        TQvDataUpgradeDatasetLocation location;
        location.Mode = Mode();
        // The path means the database's name on a server engine and the folder of the books on a
        // local one.
        location.Path = Remote() ? FPg->Name() : fFolder;
        location.Server = Server();
        auto provider = std::make_shared<TQvDataUpgradeDbProvider>(location);
        TQvDataUpgradeSessionFacts facts;
        // Read once, when the container is built, and captured by value: the environment goes on
        // reporting 11.0 even after the run has written 11.9 to the dataset.
        std::shared_ptr<IQvVersion> recorded = RecordedVersion();
        facts.DataVersion = [recorded] { return recorded; };
        facts.DataDirectory = [this] { return fFolder; };
        facts.DataName = [] { return QStringLiteral("Farm"); };
        facts.ExclusiveAccess = [] { return true; };
        // Comes from the "-F" switch read in SetUp. Without it books recorded 11.0 would not count
        // as forced.
        facts.ForceUpgrade = OpenSessionFacts().ForceUpgrade;
        // The same client goes to the environment and into the container. The fixture listens
        // through a second one, fRecorder, so the signals have to pass from one client to the
        // other.
        auto bus = std::make_shared<TQvSignalClient>();
        fEnvironment = std::make_shared<TQvDataUpgradeEnvironment>(
            std::make_shared<TQvVersionInfo>(11, 9, 0, 0), bus, facts,
            [provider] { return provider->ThreadConnection(); });
        // The cast makes the instance known under its interface, which is the type the steps ask
        // the container for.
        fContainer->RegisterInstance(
            std::static_pointer_cast<IQvDataUpgradeEnvironment>(fEnvironment));
        fContainer->RegisterInstance(
            std::static_pointer_cast<IQvDataUpgradeDatabaseProvider>(provider));
        fContainer->RegisterInstance(std::static_pointer_cast<IQvSignalClient>(bus));
        fContainer->RegisterInstance(std::make_shared<TMainDatabaseFactory>(*fSessionFactory));
        fContainer->RegisterInstance(std::make_shared<TMvCipherKeys>(
            TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE))));
        // All modules and instances have to be registered by now, as the pipeline and the log are
        // resolved from the container right after this.
        fContainer->Build();
        fPipeline = fContainer->Resolve<IQvDataUpgrade>();
        // The log of an earlier run of the same books.
        fLogFile = fContainer->Resolve<IQvDataUpgradeLogging>()->GetLogFilename();
        // Removed so that LogLines shows this run alone; the success test counts lines and expects
        // exactly one of each.
        QFile::remove(fLogFile);
    }

    // Runs the upgrade to its one ending, true when it upgraded the books.
    bool Run()
    {
        // The end is reported by a signal and not by this call's return. qWaitFor keeps the event
        // loop going so that signals can be delivered, and gives up after 60 seconds with a failed
        // expectation.
        fPipeline->UpgradeData();
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return fSignals.contains("v10_DUC") || fSignals.contains("v10_DUCC") ||
                       fSignals.contains("v10_DUEC");
            },
            60000));
        // Of the three endings only "v10_DUC" counts as success. The list is not emptied between
        // runs, so a fixture is good for a single Run.
        return fSignals.contains("v10_DUC");
    }

    // Reads through the connection it is given and leaves it open, which the failing step needs in
    // the middle of a run. The overload without an argument reopens the connection first.
    TBooks Books(TDbDatabase& aDb) const
    {
        return {DatasetContents(aDb), UpgradeTest::FolderFiles(fFolder)};
    }

    // The books as a new connection sees them.
    TBooks Books()
    {
        // Closing and opening again means the rows are read afresh and not from what the old
        // connection still held.
        fDb->Close();
        fDb->Open();
        return Books(*fDb);
    }

    // The upgrade log's lines without their times.
    QStringList LogLines() const
    {
        // A line holding "[INFO ] Mapping Projects -- started" after its time becomes "INFO ]
        // Mapping Projects -- started". A line without a bracket is kept whole, since indexOf
        // gives -1 and the text is then taken from position 0.
        QStringList lines;
        for (const QString& line : QString::fromUtf8(QvTest::ReadFile(fLogFile))
                                       .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(line.indexOf(u'[') + 1);
        return lines;
    }

    const QByteArray Key = AzureMapsTestKey;
    QString fFolder;
    QString fMap;
    QString fLogFile;
    std::unique_ptr<TMainDatabaseFactory> fSessionFactory;
    std::shared_ptr<TQvDataUpgradeEnvironment> fEnvironment;
    std::unique_ptr<TContainer> fContainer;
    std::shared_ptr<IQvDataUpgrade> fPipeline;
    std::shared_ptr<TQvSignalClient> fRecorder = std::make_shared<TQvSignalClient>();
    QStringList fSignals;
};

// The good path through the whole pipeline: the books end at the program's version, both projects
// are converted and registered, and the log in its file tells of it.
TEST_P(MappingProjectsPipelineTest, ForcedBooksOfTheCurrentVersionHaveTheirMapsUpgradedAndLogged)
{
    // Registered before Build, which loads the upgrade items' registration into the container.
    RegisterMappingProjectsStep();
    Build();
    ASSERT_TRUE(Run()) << fSignals.join(' ').toStdString();
    EXPECT_EQ(RecordedVersion()->ToDataVersionString(), "11.9");
    for (const char* name : {"Farm", "Home"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFile::exists(fMap + "/" + name + ".ttkproject"));
        EXPECT_TRUE(QFile::exists(fMap + "/" + name + ".ttkgp.old"));
    }
    EXPECT_FALSE(QFileInfo::exists(fMap + "/Farm/Symbols"));
    EXPECT_EQ(MapObjectRows(*fDb), (QStringList{"Farm/1", "Home/1"}));

    const QStringList lines = LogLines();
    for (const QString& line : {
             QStringLiteral("INFO ] Mapping Projects -- started"),
             QStringLiteral("INFO ] UpgradeLegacyProjects started"),
             QStringLiteral("INFO ] UpgradeLegacyProjects finished"),
             QStringLiteral("INFO ] UpgradeProjects started"),
             QStringLiteral("INFO ] UpgradeProjects finished"),
             QStringLiteral("INFO ] Mapping Projects -- finished"),
         })
        EXPECT_EQ(lines.count(line), 1) << line.toStdString();
    // Which project comes first depends on the folder's listing, so the pattern takes either name
    // at either position and the count of 2 covers both.
    EXPECT_EQ(lines
                  .filter(QRegularExpression("^INFO \\] Mapping projects\\.\\.\\. (Farm|Home)  "
                                             "\\([12] of 2\\)$"))
                  .size(),
              2)
        << lines.join('\n').toStdString();

    // Forced, the paddocks of data that is not old are measured again, in the project's units.
    TGIS_Viewer viewer;
    viewer.SetMapDataFolder(fMap);
    viewer.Open(fMap + "/Farm.ttkproject");
    auto* paddocks = dynamic_cast<TGIS_LayerVector*>(viewer.Get("paddocks"));
    ASSERT_TRUE(paddocks && !paddocks->Shapes().isEmpty());
    // The unit with index 1 was set for Farm in SetUp. A blank field here would mean that the
    // force switch did not reach the step.
    EXPECT_EQ(paddocks->Shapes().front()->GetField("AREAUNIT").toString(), AreaUnitAbbreviation(1));
    EXPECT_TRUE(viewer.Get("paddocks_qvlabels"));
}

// Takes the books at three moments: before the run, at the failure and after it. The middle one
// must differ from the first, and the last must equal it.
TEST_P(MappingProjectsPipelineTest, AFailureAfterTheFirstSavedProjectPutsTheBooksBackExactly)
{
    const TBooks before = Books();
    // Filled by the callback during Run through a reference, so it has to outlive that call. The
    // lambdas that hold the reference stay in the registry until TearDown but are not called
    // again.
    TBooks failed;
    TQvDataUpgradeRegistry::RegisterUpgradeItem<TMappingProjectUpgrader>(
        QStringLiteral("Mapping Projects"), QString(), QString(),
        TQvDataUpgradeStage::dusPostDbMigration, [this, &failed](TContainer& c) {
            // A pointer is captured because the theme creator is resolved later, when the step
            // asks for it. The container lives until TearDown, so it is still there then.
            TContainer* container = &c;
            return std::make_unique<TMappingProjectUpgrader>(
                c.Resolve<IQvDataUpgradeEnvironment>(), c.Resolve<TMainDatabaseFactory>(),
                [this, container, &failed] {
                    return std::make_shared<TThemesFailingAtTheSecond>(
                        container->Resolve<IUpgradeMappingProjectWithSettings>(
                            QStringLiteral("CreateThemeFromLegacyProject")),
                        [this, &failed] {
                            // The connection of the open session, read without reopening it while
                            // the upgrade is still under way.
                            TMvDataBase* db = (*fSessionFactory)();
                            failed = Books(*db);
                        });
                },
                [this] { return LocalAzureMaps(Key); });
        });
    Build();
    EXPECT_FALSE(Run());
    // This signal must have come as well as the ending, so the run got further than being turned
    // away at the start.
    ASSERT_TRUE(fSignals.contains("v10_DURS")) << fSignals.join(' ').toStdString();
    EXPECT_TRUE(fSignals.contains("v10_DUEC"));

    // The first project was converted and registered when the second failed.
    const QStringList converted = failed.Files.keys().filter(".ttkproject");
    EXPECT_EQ(converted.size(), 1) << failed.Files.keys().join(' ').toStdString();
    // Without a difference at the moment of failure, the comparisons below would hold even if
    // nothing had been put back.
    EXPECT_NE(failed, before);

    const TBooks after = Books();
    // The new .ttkproject has to be gone and the renamed legacy file back under its old name with
    // the same bytes. Files and rows are compared separately, so a failure tells which of the two
    // was not restored.
    EXPECT_EQ(after.Files, before.Files);
    EXPECT_EQ(after.Contents, before.Contents);
    EXPECT_EQ(RecordedVersion()->ToDataVersionString(), "11.0");
    // The log is not put back with the books, so what the failed run wrote can still be read.
    EXPECT_TRUE(LogLines().contains("INFO ] Mapping Projects -- started"));
}

// Instantiates the suite, so putting the books back is tested for local and server engines alike,
// wherever the base does not skip one.
QV_ON_EACH_ENGINE(MappingProjectsPipelineTest);

} // namespace
