// The whole upgrade on a set of books built from the template and made older, with a failure at
// each point where an upgrade can stop: the real environment, connections, snapshot, step
// runner, schema migration and key re-encryption, with stand-in steps in the registry. However
// it stops, the books come back as they were: every row with its row id, the catalogue and the
// data folder's files.

#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgrade.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseUpgrader.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"
#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/pipeline/Qv.DataUpgrade.UAC.ReencryptDBKey.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/UacStringEncrypt.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/ADatabaseProvider.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTableRestructure.h"
#include "datasets/tests/SessionTestSupport.h"
#include "testing/QvDatasetContents.h"
#include "testing/QvEngineTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <iostream>

using namespace UpgradeTest;

namespace {

// Where the upgrade is made to stop.
enum class TPoint {
    None,
    PreFirst,  // the pre-migration stage's first step
    PreLast,   // its last step
    Migration, // the schema migration, some tables restructured
    PostFirst, // the post-migration stage's first step
    PostLast,  // its last step
    Key,       // the key re-encryption, once the key is rewritten
    Version    // the version write, once the version is written
};

enum class TFault { Report, Raise };

// The books and the folder at one moment.
struct TState
{
    QStringList Contents;
    QMap<QString, QByteArray> Files;
    bool operator==(const TState&) const = default;
};

constexpr int StepCount = 4;

// What the kill test tells its child: the parent's per-user folder, the data folder and, on the
// server, the database.
constexpr char KillHome[] = "QV_UPGRADE_KILL_HOME";
constexpr char KillFolder[] = "QV_UPGRADE_KILL_FOLDER";
constexpr char KillDatabase[] = "QV_UPGRADE_KILL_DATABASE";
// What the child prints as its upgrade starts: the kills fall from then on.
constexpr char StartedMark[] = "[ UPGRADE  ] started";

const TMvCipherKeys& Keys()
{
    static const TMvCipherKeys keys =
        TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    return keys;
}

class FaultTest;

// The stand-in of the registered steps: it changes rows and files as a step would, and fails
// when it is the point of the case.
class TStandInStep : public TQvDataUpgradeItem
{
public:
    TStandInStep(FaultTest& aTest, int aIndex)
        : FTest(aTest)
        , FIndex(aIndex)
    {}
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    FaultTest& FTest;
    int FIndex;
};

template <int N> class TStep : public TStandInStep
{
public:
    using TStandInStep::TStandInStep;
};

// The real migration and version write, failing after the version is written when told.
class TFaultyUpgrader : public IQvDatabaseUpgrader
{
public:
    TFaultyUpgrader(FaultTest& aTest, std::shared_ptr<IQvDatabaseUpgrader> aReal)
        : FTest(aTest)
        , FReal(std::move(aReal))
    {}
    void UpgradeDatabase() override;
    void WriteDataVersion(const QString& aVersion) override;

private:
    FaultTest& FTest;
    std::shared_ptr<IQvDatabaseUpgrader> FReal;
};

// The real key re-encryption, failing after the key is rewritten when told.
class TFaultyKeyStep : public TQvDataUpgradeItem
{
public:
    TFaultyKeyStep(FaultTest& aTest, std::unique_ptr<TQvDataUpgradeItem> aReal)
        : FTest(aTest)
        , FReal(std::move(aReal))
    {}
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    FaultTest& FTest;
    std::unique_ptr<TQvDataUpgradeItem> FReal;
};

class FaultTest : public QvTest::TEngineTest
{
public:
    TPoint Point = TPoint::None;
    TFault Fault = TFault::Raise;
    // Whether the failing step changes its rows before it fails.
    bool WritesFirst = true;
    // What the books and the folder were when the upgrade failed; empty when it did not.
    TState Failed;
    // Run on the upgrade's thread as the failure is raised, after Failed is taken.
    std::function<void()> OnFailure;

    // The connection of the calling thread of the upgrade.
    TMvDataBase& Db() const
    {
        TMvDataBase* db = FFactory();
        if (!db)
            throw EMvException(QStringLiteral("no connection"));
        return *db;
    }

    // Without the lock rows of the engine: the upgrade holds the books alone while it runs.
    TState State(TDbDatabase& aDb) const
    {
        QStringList contents = DatasetContents(aDb);
        contents.removeIf([](const QString& aLine) { return aLine.startsWith("row __qv_locks"); });
        return {contents, FolderFiles(FFolder)};
    }

    // Keeps what the books are as the upgrade fails.
    void Stop()
    {
        Failed = State(Db());
        if (OnFailure)
            OnFailure();
    }

    // Raises when aPoint is the point of the case.
    void Fail(TPoint aPoint, const QString& aWhat)
    {
        if (aPoint != Point)
            return;
        Stop();
        throw EMvException(aWhat + QStringLiteral(" failed"));
    }

    // What step aIndex changes: a row of each kind, a file of each kind.
    void ChangeAsStep(int aIndex)
    {
        TMvDataBase& db = Db();
        db.Execute(
            QStringLiteral("UPDATE \"Accounts\" SET \"Account Name\" = ? WHERE \"Account ID\" = 1"),
            {QStringLiteral("Changed by %1").arg(aIndex)});
        db.Execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Account Code\", \"Account Type\", "
                                  "\"Account Name\") VALUES (?, 1, ?)"),
                   {2000 + aIndex, QStringLiteral("Added by %1").arg(aIndex)});
        db.Execute(QStringLiteral("DELETE FROM \"Transact\" WHERE \"Trans Num\" = ?"),
                   {aIndex + 1});
        QvTest::WriteFile(FFolder + "/Notes.txt", "changed by " + QByteArray::number(aIndex));
        QvTest::WriteFile(FFolder + QStringLiteral("/Step %1.txt").arg(aIndex), "added");
        QvTest::WriteFile(FFolder + QStringLiteral("/DetachedFiles/Invoice %1.pdf").arg(aIndex),
                          "detached");
        QFile::remove(FFolder + "/Layouts/Grid.ini");
        // A description the dictionary's field is too narrow for: the migration cannot keep it.
        if (aIndex == 1 && Point == TPoint::Migration)
            db.Execute(QStringLiteral(
                           "UPDATE \"Transact\" SET \"Description\" = ? WHERE \"Trans Num\" = 5"),
                       {QString(60, u'd')});
    }

    // Each step takes this long, so that a kill can land inside each.
    int StepMs = 0;

    std::shared_ptr<IQvDataUpgradeResult> RunStep(int aIndex)
    {
        if (StepMs > 0)
            QThread::msleep(StepMs);
        const TPoint point = std::array{TPoint::PreFirst, TPoint::PreLast, TPoint::PostFirst,
                                        TPoint::PostLast}[aIndex];
        if (point != Point || WritesFirst)
            ChangeAsStep(aIndex);
        if (point == Point && Fault == TFault::Report) {
            Stop();
            return ResultOf(TQvDataUpgradeStatus::durError,
                            {QStringLiteral("Step %1 could not finish").arg(aIndex)});
        }
        Fail(point, QStringLiteral("Step %1").arg(aIndex));
        return ResultOf(TQvDataUpgradeStatus::durOk);
    }

protected:
    void SetUp() override
    {
        // A child of the kill test works on the books and the snapshots of its parent.
        const bool child = qEnvironmentVariableIsSet(KillFolder);
        if (child) {
            qputenv("QV_HOME", qgetenv(KillHome));
            FFolder = qEnvironmentVariable(KillFolder);
            FLocation.Server = QvTest::ServerSettings(QvTest::PgServer());
            FLocation.Path = Remote() ? qEnvironmentVariable(KillDatabase) : FFolder;
        } else {
            TEngineTest::SetUp();
            if (IsSkipped())
                return;
            FFolder = QvTest::TempPath("Farm");
            QDir().mkpath(FFolder);
            FLocation.Server = Server();
            FLocation.Path = Remote() ? FPg->Name() : FFolder;
        }
        FLocation.Mode = Mode();
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(Mode());
        if (Remote())
            session->SetServer(FLocation.Server);
        FDataset = std::make_unique<TMvDataBase>(session);
        FDataset->SetAliasPath(FLocation.Path);
        if (Remote() || child)
            FDataset->Open();
        else
            FDataset->Create();
        FSessionFactory = std::make_unique<TMainDatabaseFactory>([this] { return FDataset.get(); });
        SetSchemaTemplateDir(SessionTemplateFolder());
        if (!child) {
            CreateMissingDictionaryTables(*FDataset, nullptr, QString());
            MakeOlder(*FDataset);
            QvTest::WriteFile(FFolder + "/Notes.txt", "notes");
            QvTest::WriteFile(FFolder + "/Layouts/Grid.ini", "[Grid]");
            QvTest::WriteFile(FFolder + "/Photos/cow.JPEG", "image");
            QvTest::WriteFile(FFolder + "/nxtrans.cfg", "engine");
        }

        TQvDataUpgradeRegistry::Clear();
        const auto make = [](TContainer&) { return nullptr; };
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep<0>>(
            "Pre first", "", "", TQvDataUpgradeStage::dusPreDbMigration, make);
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep<1>>(
            "Pre last", "", "", TQvDataUpgradeStage::dusPreDbMigration, make);
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep<2>>(
            "Post first", "", "", TQvDataUpgradeStage::dusPostDbMigration, make);
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep<3>>(
            "Post last", "", "", TQvDataUpgradeStage::dusPostDbMigration, make);

        FRecorder->SetOnAnySignal(
            [this](const QString& aKey, const QString& aText, int32_t, const TObjectPtr&) {
                FSignals.append(aKey);
                if (aKey == "v10_DUEC")
                    FError = aText;
            });
        for (const char* key : {"v10_DURS", "v10_DUC", "v10_DUCC", "v10_DUEC"})
            FRecorder->RegisterFor(QString::fromLatin1(key));
    }

    void TearDown() override
    {
        FPipeline.reset();
        FSnapshot.reset();
        FEnvironment.reset();
        FProvider.reset();
        FDataset.reset();
        TQvDataUpgradeRegistry::Clear();
        SetSchemaTemplateDir(QString());
        DatabaseProviderState() = TDatabaseProviderState();
    }

    // A set of books of 9.9: a table one field short, another with a field wider than the
    // dictionary's, the table key in the older cipher; a few accounts and transactions.
    void MakeOlder(TMvDataBase& aDb) const
    {
        bool cancel = false;
        TDbTableDef accounts = BuildTableDefinition("Accounts")->Table;
        accounts.Fields.removeLast();
        TMvTableRestructure(aDb, accounts).Run(nullptr, cancel);
        TDbTableDef transact = BuildTableDefinition("Transact")->Table;
        transact.Fields[transact.FieldIndex("Description")].Units = 80;
        TMvTableRestructure(aDb, transact).Run(nullptr, cancel);

        aDb.Execute(QStringLiteral("INSERT INTO \"Company\" (\"Name1\") VALUES ('Farm')"));
        aDb.Execute(
            QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\", "
                           "\"GUID\") SELECT '9.9', MAX(\"CompanyID\"), "
                           "'{8d9a0c65-5e44-4b43-a7a8-6f2f2f0b7c11}' FROM \"Company\""));
        TMvEncrypt older(Keys().StringCipherKey());
        older.EncryptionForVersion6();
        aDb.Execute(QStringLiteral("DELETE FROM \"UACConfig\" WHERE \"PropName\" = 'DBKey'"));
        aDb.Execute(
            QStringLiteral(
                "INSERT INTO \"UACConfig\" (\"PropName\", \"PropValue\") VALUES ('DBKey', ?)"),
            {older.EncodeToString(QStringLiteral("table secret"))});
        for (int id = 1; id <= 3; ++id)
            aDb.Execute(
                QStringLiteral("INSERT INTO \"Accounts\" (\"Account ID\", \"Account Code\", "
                               "\"Account Type\", \"Account Name\") VALUES (?, ?, 1, ?)"),
                {id, 1000 + id, QStringLiteral("Account %1").arg(id)});
        aDb.Execute(QStringLiteral("DELETE FROM \"Accounts\" WHERE \"Account ID\" = 2"));
        const QDateTime at(QDate(2010, 4, 1), QTime(0, 0));
        const QVariant stored =
            Remote() ? QVariant(at)
                     : QVariant(at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        for (int number = 1; number <= 5; ++number)
            aDb.Execute(
                QStringLiteral("INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", "
                               "\"Period\", \"Trans Num\", \"Date\", \"Type\", \"Amount\", "
                               "\"Closed\", \"Description\") VALUES (1, 0, ?, ?, ?, 1, ?, ?, ?)"),
                {stored, number, stored, number * 10.5, false,
                 QStringLiteral("Line %1").arg(number)});
    }

    // The pipeline of one upgrade, made as the program makes it, with the stand-ins in place.
    void Build()
    {
        FPipeline.reset();
        FSignals.clear();
        FError.clear();
        Failed = TState();
        FProvider = std::make_shared<TQvDataUpgradeDbProvider>(FLocation);
        TQvDataUpgradeSessionFacts facts;
        facts.DataVersion = [] { return Version(9, 9); };
        facts.DataDirectory = [this] { return FFolder; };
        facts.DataName = [] { return QStringLiteral("Farm"); };
        facts.ExclusiveAccess = [] { return true; };
        const auto provider = FProvider;
        auto bus = std::make_shared<TQvSignalClient>();
        FEnvironment = std::make_shared<TQvDataUpgradeEnvironment>(
            std::make_shared<TQvVersionInfo>(11, 9, 0, 0), bus, facts,
            [provider] { return provider->ThreadConnection(); });
        auto factory = std::make_shared<TMainDatabaseFactory>(*FSessionFactory);
        FSnapshot = std::make_shared<TQvDataUpgradeSnapshot>(FEnvironment, FLogging, factory);
        auto runner = std::make_shared<TQvDataUpgradeRunner>(
            FLogging,
            [this](std::type_index aType) -> std::shared_ptr<TQvDataUpgradeItem> {
                const std::type_index types[] = {typeid(TStep<0>), typeid(TStep<1>),
                                                 typeid(TStep<2>), typeid(TStep<3>)};
                for (int i = 0; i < StepCount; ++i)
                    if (types[i] == aType)
                        return std::make_shared<TStandInStep>(*this, i);
                return nullptr;
            },
            FEnvironment);
        auto upgrader = std::make_shared<TFaultyUpgrader>(
            *this, std::make_shared<TQvDatabaseUpgrader>(*factory, FLogging,
                                                         TUacManagerSettings::FromKeys(Keys())));
        auto key = std::make_unique<TFaultyKeyStep>(
            *this, std::make_unique<TUACReencryptDBKeyUpgrader>(FEnvironment, *factory,
                                                                Keys().StringCipherKey()));
        FPipeline =
            std::make_unique<TQvDataUpgrade>(FEnvironment, FLogging, FSnapshot, runner,
                                             std::make_shared<TQvDataUpgradeRunnerLegacy>(
                                                 FEnvironment, bus, factory, FLogging, nullptr),
                                             bus, FProvider, upgrader, std::move(key), &FPool);
    }

    // Runs the upgrade to its one ending.
    void Run()
    {
        FPipeline->UpgradeData();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return FSignals.contains("v10_DUC") || FSignals.contains("v10_DUCC") ||
                       FSignals.contains("v10_DUEC");
            },
            60000));
        FPool.waitForDone();
    }

    // The books as a new connection of the session sees them.
    TState Now()
    {
        FDataset->Close();
        FDataset->Open();
        return State(*FDataset);
    }

    QString StoredVersion()
    {
        QSqlQuery q =
            FDataset->Execute(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
        QString version = q.next() ? q.value(0).toString() : QString();
        q.finish();
        return version;
    }

    QString StoredKey()
    {
        QSqlQuery q = FDataset->Execute(
            QStringLiteral("SELECT \"PropValue\" FROM \"UACConfig\" WHERE \"PropName\" = 'DBKey'"));
        return q.next() ? q.value(0).toString() : QString();
    }

    QString FFolder;
    TQvDataUpgradeDatasetLocation FLocation;
    std::unique_ptr<TMvDataBase> FDataset;
    std::unique_ptr<TMainDatabaseFactory> FSessionFactory;
    // The program's factory: the upgrade's connection while it runs.
    TMainDatabaseFactory FFactory{[]() -> TMvDataBase* { return nullptr; }};
    std::shared_ptr<TMemoryLogging> FLogging = std::make_shared<TMemoryLogging>();
    std::shared_ptr<TQvDataUpgradeDbProvider> FProvider;
    std::shared_ptr<TQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<TQvDataUpgradeSnapshot> FSnapshot;
    QThreadPool FPool;
    std::unique_ptr<TQvDataUpgrade> FPipeline;
    std::shared_ptr<TQvSignalClient> FRecorder = std::make_shared<TQvSignalClient>();
    QStringList FSignals;
    QString FError;
};

std::shared_ptr<IQvDataUpgradeResult> TStandInStep::DoUpgrade()
{
    return FTest.RunStep(FIndex);
}

void TFaultyUpgrader::UpgradeDatabase()
{
    try {
        FReal->UpgradeDatabase();
    } catch (...) {
        if (FTest.Point == TPoint::Migration)
            FTest.Stop();
        throw;
    }
}

void TFaultyUpgrader::WriteDataVersion(const QString& aVersion)
{
    FReal->WriteDataVersion(aVersion);
    FTest.Fail(TPoint::Version, QStringLiteral("The version write"));
}

std::shared_ptr<IQvDataUpgradeResult> TFaultyKeyStep::DoUpgrade()
{
    std::shared_ptr<IQvDataUpgradeResult> result = FReal->DoUpgrade();
    FTest.Fail(TPoint::Key, QStringLiteral("The key re-encryption"));
    return result;
}

TEST_P(FaultTest, AnUpgradeThatStopsAnywherePutsTheBooksBackExactly)
{
    const TState before = Now();
    EXPECT_EQ(DatasetIntegrity(*FDataset), "ok");
    const struct
    {
        const char* Name;
        TPoint Point;
        TFault Fault;
        bool WritesFirst;
        const char* Error;
        // Whether anything had changed when it failed.
        bool Changed = true;
    } cases[] = {
        {"first step before the migration, before it writes", TPoint::PreFirst, TFault::Report,
         false, "Step 0 could not finish\r\n", false},
        {"last step before the migration", TPoint::PreLast, TFault::Raise, true, "Step 1 failed"},
        {"half way through the migration", TPoint::Migration, TFault::Raise, true,
         "field Description would be lost"},
        {"first step after the migration", TPoint::PostFirst, TFault::Raise, false,
         "Step 2 failed"},
        {"last step after the migration", TPoint::PostLast, TFault::Report, false,
         "Step 3 could not finish\r\n"},
        {"a step after it wrote rows", TPoint::PostLast, TFault::Report, true,
         "Step 3 could not finish\r\n"},
        {"the key re-encryption", TPoint::Key, TFault::Raise, true, "The key re-encryption failed"},
        {"the version write", TPoint::Version, TFault::Raise, true, "The version write failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Point = c.Point;
        Fault = c.Fault;
        WritesFirst = c.WritesFirst;
        Build();
        Run();
        EXPECT_EQ(FSignals.last().toStdString(), "v10_DUEC") << FSignals.join(' ').toStdString();
        EXPECT_TRUE(FError.contains(QString::fromLatin1(c.Error))) << FError.toStdString();
        EXPECT_TRUE(FSignals.contains("v10_DURS"));
        // The failure came after the upgrade had changed the books or the folder.
        EXPECT_FALSE(Failed.Contents.isEmpty());
        EXPECT_EQ(Failed == before, !c.Changed);
        const TState after = Now();
        EXPECT_EQ(after.Contents, before.Contents);
        EXPECT_EQ(after.Files, before.Files);
        EXPECT_EQ(DatasetIntegrity(*FDataset), "ok");
    }

    // Without a failure the same run upgrades the books: the points above were all reached.
    Point = TPoint::None;
    Build();
    Run();
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC") << FError.toStdString();
    EXPECT_NE(Now().Contents, before.Contents);
    QSqlQuery version =
        FDataset->Execute(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toString().toStdString(), "11.9");
    version.finish();
    EXPECT_EQ(TUacStringEncrypt(Keys().StringCipherKey()).DecodeString(StoredKey()).toStdString(),
              "table secret");
    EXPECT_EQ(FDataset->TableDefinition("Accounts"), BuildTableDefinition("Accounts")->Table);
}

// The restore stops inside: the copy of the database it reads is cut short, as a full disk
// leaves it, and the engine gives up while putting it back. Nothing of the failed upgrade's state
// is lost; once the copy is whole again a second restore puts the books back.
TEST_P(FaultTest, ARestoreThatStopsPartWayLeavesTheFailedStateWholeAndASecondOneSucceeds)
{
    const TState before = Now();
    Point = TPoint::PostLast;
    Fault = TFault::Raise;
    const QString copy = TMvWinPath::GetProgramDataVersionDir() +
                         (Remote() ? "/FFSAVE/Dataset.dump" : "/FFSAVE/Dataset.sqlite");
    QByteArray whole;
    OnFailure = [&] {
        whole = QvTest::ReadFile(copy);
        QvTest::WriteFile(copy, whole.left(whole.size() * 2 / 3));
    };
    Build();
    Run();
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUEC");
    EXPECT_TRUE(FError.startsWith("Error restoring file(s): ")) << FError.toStdString();
    EXPECT_TRUE(FLogging->Logger->Lines().contains("E: Step 3 failed"));
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_NE(Failed, before);
    const TState now = Now();
    EXPECT_EQ(now.Contents, Failed.Contents);
    EXPECT_EQ(now.Files, Failed.Files);
    EXPECT_EQ(DatasetIntegrity(*FDataset), "ok");

    QvTest::WriteFile(copy, whole);
    EXPECT_TRUE(FSnapshot->RestoreSnapshot());
    const TState after = Now();
    EXPECT_EQ(after.Contents, before.Contents);
    EXPECT_EQ(after.Files, before.Files);
    EXPECT_EQ(DatasetIntegrity(*FDataset), "ok");
}

// The child of the kill test: one whole upgrade of the parent's books, in a process of its own.
TEST_P(FaultTest, UpgradeInAProcessOfItsOwn)
{
    if (!qEnvironmentVariableIsSet(KillFolder))
        GTEST_SKIP() << "runs only as the child of AnUpgradeKilledAnywhereIsPutBackAtTheNextOpen";
    StepMs = 150;
    Build();
    std::cout << StartedMark << std::endl;
    Run();
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC") << FError.toStdString();
}

// The program killed (SIGKILL) at random moments of an upgrade: at the next open the books are
// either as they were or wholly upgraded, never half of each.
TEST_P(FaultTest, AnUpgradeKilledAnywhereIsPutBackAtTheNextOpen)
{
    const TState pristine = Now();
    const QString copy = QvTest::TempPath(Remote() ? "pristine.dump" : "pristine.sqlite");
    FDataset->BackupTo(copy);
    const QString snapshots = TMvWinPath::GetProgramDataVersionDir();
    const auto reset = [&] {
        FDataset->RestoreFrom(copy);
        for (const QString& name : QDir(snapshots).entryList({"FFSAVE*"}, QDir::Dirs))
            QDir(snapshots + "/" + name).removeRecursively();
        QDir(FFolder + "/DetachedFiles").removeRecursively();
        for (const QString& name : QDir(FFolder).entryList({"Step *.txt"}, QDir::Files))
            QFile::remove(FFolder + "/" + name);
        for (auto file = pristine.Files.cbegin(); file != pristine.Files.cend(); ++file)
            QvTest::WriteFile(FFolder + "/" + file.key(), file.value());
        ASSERT_EQ(Now(), pristine);
    };
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter =
        QStringLiteral("--gtest_filter=%1.UpgradeInAProcessOfItsOwn/%2")
            .arg(QString::fromLatin1(test->test_suite_name()),
                 Remote() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(KillHome), qEnvironmentVariable("QV_HOME"));
    environment.insert(QString::fromLatin1(KillFolder), FFolder);
    environment.insert(QString::fromLatin1(KillDatabase), FLocation.Path);
    // What a killed child leaves in its temporary folder goes with this test's.
    environment.insert(QStringLiteral("TMPDIR"), QvTest::TempPath("child-tmp"));
    QDir().mkpath(QvTest::TempPath("child-tmp"));
    // Runs the child; kills it aKillMs after its upgrade started, unless negative. The time
    // from the start of its upgrade to its end.
    const auto runChild = [&](int aKillMs, int& aExitCode) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        EXPECT_TRUE(child.waitForStarted(10000));
        QByteArray output;
        while (!output.contains(StartedMark) && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        EXPECT_TRUE(output.contains(StartedMark)) << output.toStdString();
        const auto start = std::chrono::steady_clock::now();
        if (aKillMs >= 0 && !child.waitForFinished(aKillMs))
            child.kill();
        EXPECT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(120000));
        aExitCode = child.exitStatus() == QProcess::CrashExit ? -1 : child.exitCode();
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count());
    };
    // The next open, as the program makes it: it looks for an upgrade that never ended.
    const auto open = [&] {
        Build();
        return PutBackInterruptedUpgrade(FEnvironment, FLogging, FLocation);
    };

    int exitCode = 0;
    const int whole = runChild(-1, exitCode);
    ASSERT_EQ(exitCode, 0) << "the child's upgrade failed";
    EXPECT_FALSE(open());
    ASSERT_EQ(StoredVersion(), "11.9");

    constexpr int Kills = 8;
    int putBack = 0, beforeAnyChange = 0, through = 0;
    for (int run = 0; run < Kills; ++run) {
        reset();
        const int killAt = int(QRandomGenerator::global()->bounded(whole));
        SCOPED_TRACE(killAt);
        runChild(killAt, exitCode);
        const QJsonObject manifest = [&] {
            QFile file(snapshots + "/FFSAVE/QvSnapshot.manifest");
            return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                                  : QJsonObject();
        }();
        const bool wasRunning = manifest.value("state").toString() == "running";
        EXPECT_EQ(open(), wasRunning);
        const TState now = Now();
        EXPECT_EQ(DatasetIntegrity(*FDataset), "ok");
        if (manifest.value("state").toString() == "ended") {
            ++through;
            EXPECT_EQ(StoredVersion(), "11.9");
        } else {
            wasRunning ? ++putBack : ++beforeAnyChange;
            EXPECT_EQ(now.Contents, pristine.Contents);
            EXPECT_EQ(now.Files, pristine.Files);
        }
    }
    std::cout << "[ KILLS    ] " << Kills << " kills within " << whole << " ms: " << putBack
              << " part-way and put back, " << beforeAnyChange << " before any change, " << through
              << " after the upgrade was through" << std::endl;
}

QV_ON_EACH_ENGINE(FaultTest);

} // namespace
