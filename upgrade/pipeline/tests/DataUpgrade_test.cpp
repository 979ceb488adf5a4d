/*
 * Runs the upgrade pipeline against a real dataset with its phases replaced by scripts, and checks
 * the signals, log lines, stored version and restores that follow. A test sets what the phases
 * should do, calls Build to wire a pipeline around them, then Run, which starts it and handles
 * events until an ending signal has come. Apart from the legacy runner, the scripted phases act
 * through one shared actor on the upgrade's thread, while signals are gathered in the fixture and
 * cancels are made on the main thread. Build leaves the scripts and the gathered results as they
 * are, so a test that builds more than once must reset them between runs.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgrade.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseUpgrader.h"
#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"
#include "upgrade/pipeline/tests/DataUpgradeTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Dataset.Lock.h"
#include "platform/db/DbDatabase.h"
#include "testing/QvEngineTest.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace UpgradeTest;

namespace {

// Fail is a false return and Raise a thrown EMvException. The two take different paths through the
// pipeline and give different error texts.
enum class TAct { Ok, Fail, Raise, Cancel };

// What a phase does when the pipeline runs it: succeed, fail, raise, or have the user cancel
// while it runs (the phase itself then succeeds).
struct TPhaseScript
{
    // Success is the default, so a test names just the phases that should misbehave.
    TAct Act = TAct::Ok;
    // Atomic because the phase's thread counts while the test reads from the main thread.
    std::atomic<int> Runs = 0;
    // Whether the calling thread was given a working connection of its own.
    std::atomic<bool> OwnConnection = false;
    // Run on the phase's thread before it acts.
    std::function<void()> During;
};

// Runs on the phase's thread.
class TPhaseActor
{
public:
    // Must be set before a script with TAct::Cancel runs. Build sets it to cancel whatever
    // pipeline the fixture holds at that moment.
    std::function<void()> CancelOnMain;

    // Returns true for success and false for Fail; Raise leaves by exception. The steps come in a
    // fixed order: count the run, run the hook, try the connection, then act. So a phase that
    // raises has still been counted and has still run its hook.
    bool Perform(TPhaseScript& aScript, const char* aWhat)
    {
        ++aScript.Runs;
        if (aScript.During)
            aScript.During();
        // A missing or closed connection is no error here: OwnConnection just stays false and the
        // test decides whether that matters. Nothing sets the flag back, so it means something
        // only in a test that runs the pipeline once.
        TMvDataBase* db = DatabaseProviderState().UpgradeConnection();
        // A connection of another thread would fail the statement.
        if (db && db->Active()) {
            db->Execute(QStringLiteral("SELECT 1"));
            aScript.OwnConnection = true;
        }
        switch (aScript.Act) {
        case TAct::Ok:
            return true;
        case TAct::Fail:
            return false;
        case TAct::Raise:
            throw EMvException(QStringLiteral("%1 raised").arg(QString::fromLatin1(aWhat)));
        case TAct::Cancel:
            // Blocks the phase until the main thread has run the cancel, so the request is certain
            // to be in before the phase returns. This needs the main thread to be handling events,
            // as it does in Run, and would deadlock if called from the main thread itself.
            QMetaObject::invokeMethod(QCoreApplication::instance(), CancelOnMain,
                                      Qt::BlockingQueuedConnection);
            return true;
        }
        return true;
    }
};

class TScriptedSnapshot : public IQvDataUpgradeSnapshot
{
public:
    // Holds references to the fixture's actor and scripts, so a change to a script after Build
    // still takes effect, and the fixture must outlive the pipeline.
    TScriptedSnapshot(TPhaseActor& aActor, TPhaseScript& aTake, TPhaseScript& aRestore)
        : FActor(aActor)
        , FTake(aTake)
        , FRestore(aRestore)
    {}
    bool Snapshot() override { return FActor.Perform(FTake, "snapshot"); }
    bool RestoreSnapshot() override { return FActor.Perform(FRestore, "restore"); }
    void EndSnapshot() override { ++Ended; }
    // A fixed path that the tests expect to find in the error text when the restore itself fails.
    QString SnapshotLocation() override { return QStringLiteral("/kept/FFSAVE1"); }
    // Counts the calls to EndSnapshot. The tests expect 1 after a success and 0 after a failure or
    // a cancel, when the snapshot is not ended.
    int Ended = 0;

private:
    TPhaseActor& FActor;
    TPhaseScript& FTake;
    TPhaseScript& FRestore;
};

class TScriptedRunner : public IQvDataUpgradeRunner
{
public:
    TScriptedRunner(TPhaseActor& aActor, TPhaseScript& aPre, TPhaseScript& aPost)
        : FActor(aActor)
        , FPre(aPre)
        , FPost(aPost)
    {}
    std::shared_ptr<IQvUpgradeLogger> GetLogger() override { return nullptr; }
    std::shared_ptr<IQvDataUpgradeResult> RunStage(TQvDataUpgradeStage aStage) override
    {
        // Any stage other than the one before the migration uses the post script.
        TPhaseScript& script = aStage == TQvDataUpgradeStage::dusPreDbMigration ? FPre : FPost;
        if (FActor.Perform(script, "stage"))
            return ResultOf(TQvDataUpgradeStatus::durOk);
        // Three errors rather than one, so that a test can see how the pipeline joins them: each
        // is followed by a line break, the last one too.
        return ResultOf(TQvDataUpgradeStatus::durError, {"first", "second", "third"});
    }

private:
    TPhaseActor& FActor;
    TPhaseScript& FPre;
    TPhaseScript& FPost;
};

// Does not go through the actor, so During is not run, no connection is tried and no cancel is
// made. Every Act but Ok and Raise gives an error result without any error text.
class TScriptedLegacyRunner : public IQvDataUpgradeRunnerLegacy
{
public:
    explicit TScriptedLegacyRunner(TPhaseScript& aScript)
        : FScript(aScript)
    {}
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override
    {
        ++FScript.Runs;
        if (FScript.Act == TAct::Raise)
            throw EMvException(QStringLiteral("legacy raised"));
        return ResultOf(FScript.Act == TAct::Ok ? TQvDataUpgradeStatus::durOk
                                                : TQvDataUpgradeStatus::durError);
    }

private:
    TPhaseScript& FScript;
};

// The migration as scripted; the version goes into the dataset through the real upgrader.
class TScriptedDatabaseUpgrader : public IQvDatabaseUpgrader
{
public:
    TScriptedDatabaseUpgrader(TPhaseActor& aActor, TPhaseScript& aMigration,
                              TPhaseScript& aVersionWrite,
                              std::shared_ptr<IQvDatabaseUpgrader> aReal)
        : FActor(aActor)
        , FMigration(aMigration)
        , FVersionWrite(aVersionWrite)
        , FReal(std::move(aReal))
    {}
    // The result of Perform is dropped because the interface returns nothing. Fail therefore
    // behaves like Ok here, and a migration can be made to go wrong only with Raise.
    void UpgradeDatabase() override { FActor.Perform(FMigration, "migration"); }
    void WriteDataVersion(const QString& aVersion) override
    {
        // Noted before the script acts, so a version whose write then raises is listed here
        // although it never reached the dataset.
        Written.append(aVersion);
        FActor.Perform(FVersionWrite, "version write");
        // Reached only if the script did not raise. That is why the dataset still holds 11.0 after
        // a version write that raises.
        FReal->WriteDataVersion(aVersion);
    }
    QStringList Written;

private:
    TPhaseActor& FActor;
    TPhaseScript& FMigration;
    TPhaseScript& FVersionWrite;
    std::shared_ptr<IQvDatabaseUpgrader> FReal;
};

class TScriptedKeyStep : public TQvDataUpgradeItem
{
public:
    TScriptedKeyStep(TPhaseActor& aActor, TPhaseScript& aScript)
        : FActor(aActor)
        , FScript(aScript)
    {}
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override
    {
        // As with the migration, a false return is dropped: only Raise makes this step fail, and
        // TAct::Fail would still report durOk.
        FActor.Perform(FScript, "key re-encryption");
        return ResultOf(TQvDataUpgradeStatus::durOk);
    }

private:
    TPhaseActor& FActor;
    TPhaseScript& FScript;
};

// The scripts, the gathered signals and one dataset last for a whole test, while Build replaces
// the provider, the environment and the pipeline each time it is called.
class PipelineTest : public QvTest::TEngineTest
{
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        // A skip in the base class returns only from the base's SetUp, so this one has to stop by
        // itself before it uses an engine that may not be there.
        if (IsSkipped())
            return;
        FLocation.Mode = Mode();
        FLocation.Path = Remote() ? FPg->Name() : QvTest::TempPath("Farm");
        FLocation.Server = Server();
        QDir().mkpath(FLocation.Path);
        FDataset = OpenDataset();
        FDataset->Execute(
            QStringLiteral("CREATE TABLE \"Dataset\" (\"CreateVersion\" VARCHAR(20))"));
        // Two rows, so that StoredVersions shows whether a version write reached every row:
        // "11.9,11.9" after a success, "11.0,11.0" if nothing was written.
        FDataset->Execute(
            QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\") VALUES ('11.0')"));
        FDataset->Execute(
            QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\") VALUES ('11.0')"));

        FRecorder->SetOnAnySignal(
            [this](const QString& aKey, const QString& aText, int32_t aValue, const TObjectPtr&) {
                // The two stage signals are kept with their value, since the same key is sent for
                // both stages: "v10_DUSS:1" for the stage before the migration and "v10_DUSS:2"
                // for the one after it.
                if (aKey == "v10_DUSS" || aKey == "v10_DUSC")
                    FSignals.append(aKey + u':' + QString::number(aValue));
                else if (aKey.startsWith("v10_") && !aKey.isEmpty())
                    FSignals.append(aKey);
                if (aKey == "v10_DUEC") {
                    FEndError = aText;
                    FEndValue = aValue;
                }
                // An upgrade ends with one of three signals: done, cancelled or failed. Run waits
                // for this count to leave zero and then checks that it is exactly one.
                if (aKey == "v10_DUC" || aKey == "v10_DUCC" || aKey == "v10_DUEC")
                    ++FEndings;
            });
        for (const char* key :
             {"v10_DUS", "v10_DUBS", "v10_DUBC", "v10_LDUS", "v10_LDUC", "v10_DUSS", "v10_DUSC",
              "v10_DUMS", "v10_DUMC", "v10_DUNC", "v10_DUC", "v10_DUE", "v10_DURS", "v10_DURC",
              "v10_DUCS", "v10_DUCC", "v10_DUEC"})
            FRecorder->RegisterFor(QString::fromLatin1(key));
    }

    void TearDown() override
    {
        // The pipeline goes first because it works with the others and with the fixture's scripts.
        FPipeline.reset();
        FEnvironment.reset();
        FProvider.reset();
        FDataset.reset();
        // This state is shared by the whole process, so it is put back to its defaults lest one
        // test's connections leak into the next.
        DatabaseProviderState() = TDatabaseProviderState();
    }

    // Each call makes a session and a connection of its own, so a second call stands for another
    // program. The embedded database is created on the first call and must be opened with aCreate
    // false after that; a remote one is opened either way.
    std::unique_ptr<TMvDataBase> OpenDataset(bool aCreate = true) const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(Mode());
        if (Remote())
            session->SetServer(Server());
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasPath(FLocation.Path);
        if (Remote() || !aCreate)
            db->Open();
        else
            db->Create();
        return db;
    }

    // aSnapshot: null for the scripted one.
    void Build(const std::shared_ptr<IQvVersion>& aDataVersion = Version(11, 0),
               std::shared_ptr<IQvDataUpgradeSnapshot> aSnapshot = nullptr)
    {
        FProvider = std::make_shared<TQvDataUpgradeDbProvider>(FLocation);
        TQvDataUpgradeSessionFacts facts;
        // The pipeline learns the data's version from here and not from the Dataset table. A test
        // can thus upgrade from 9.4 although the table's rows say 11.0.
        facts.DataVersion = [aDataVersion] { return aDataVersion; };
        facts.DataDirectory = [this] { return FLocation.Path; };
        facts.DataName = [] { return QStringLiteral("Farm"); };
        auto target = std::make_shared<TQvVersionInfo>(11, 9, 0, 0);
        // The lambda below takes a copy of the pointer, so it keeps this provider alive even after
        // a later Build has replaced the fixture's own.
        const auto provider = FProvider;
        FEnvironment = std::make_shared<TQvDataUpgradeEnvironment>(
            target, std::make_shared<TQvSignalClient>(), facts,
            [provider] { return provider->ThreadConnection(); });
        // The session's side of the factory gives no connection, so the real upgrader can write
        // the version only over the one that the running upgrade supplies.
        TMainDatabaseFactory factory([]() -> TMvDataBase* { return nullptr; });
        auto real = std::make_shared<TQvDatabaseUpgrader>(factory, FLogging, TUacManagerSettings());
        FUpgrader =
            std::make_shared<TScriptedDatabaseUpgrader>(FActor, Migration, VersionWrite, real);
        // Looks the pipeline up when called, not now, so it may be set before the pipeline exists
        // and still works when a test swaps in another.
        FActor.CancelOnMain = [this] { FPipeline->Cancel(); };
        // With a snapshot from the caller, Take and Restore are never run and FScripted is not
        // updated, so such a test must not judge by them.
        if (!aSnapshot) {
            FScripted = std::make_shared<TScriptedSnapshot>(FActor, Take, Restore);
            aSnapshot = FScripted;
        }
        FPipeline = std::make_unique<TQvDataUpgrade>(
            FEnvironment, FLogging, std::move(aSnapshot),
            std::make_shared<TScriptedRunner>(FActor, Pre, Post),
            std::make_shared<TScriptedLegacyRunner>(Legacy), std::make_shared<TQvSignalClient>(),
            FProvider, FUpgrader, std::make_unique<TScriptedKeyStep>(FActor, Key), &FPool);
    }

    // Runs the upgrade to its end and a little beyond, so that a second ending would show.
    void Run()
    {
        // Call it on the main thread: the wait below is what delivers the signals and lets a
        // phase's cancel through. A timeout ends only this method, not the test that called it,
        // whose later checks still run.
        FPipeline->UpgradeData();
        ASSERT_TRUE(QTest::qWaitFor([this] { return FEndings > 0; }, 20000)) << Signals();
        QTest::qWait(50);
        EXPECT_EQ(FEndings, 1) << Signals();
        // Once the upgrade has ended, database access must no longer be redirected to its
        // connection.
        EXPECT_FALSE(DatabaseProviderState().UpgradeOverride);
    }

    std::string Signals() const { return FSignals.join(u' ').toStdString(); }

    // Reads through the fixture's own connection, not the upgrade's, so it sees what was really
    // stored. The query sets no order, which does no harm as the tests expect equal rows.
    std::string StoredVersions()
    {
        QSqlQuery q =
            FDataset->Execute(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
        QStringList versions;
        while (q.next())
            versions.append(q.value(0).toString());
        return versions.join(u',').toStdString();
    }

    QStringList ErrorLines() const
    {
        QStringList errors;
        for (const QString& line : FLogging->Logger->Lines())
            if (line.startsWith("E: "))
                errors.append(line);
        return errors;
    }

public:
    // Public because the case table in a test names them as &PipelineTest::Take and the like. A
    // test body is a class derived from the fixture, and C++ does not let it form a member pointer
    // to a protected member through the base's name.
    TPhaseScript Take, Restore, Pre, Migration, Post, Key, VersionWrite, Legacy;

protected:
    TQvDataUpgradeDatasetLocation FLocation;
    std::unique_ptr<TMvDataBase> FDataset;
    std::shared_ptr<TMemoryLogging> FLogging = std::make_shared<TMemoryLogging>();
    std::shared_ptr<TQvDataUpgradeDbProvider> FProvider;
    std::shared_ptr<TQvDataUpgradeEnvironment> FEnvironment;
    std::shared_ptr<TScriptedDatabaseUpgrader> FUpgrader;
    TPhaseActor FActor;
    // Declared before the pipeline that is given its address, so it is destroyed after it.
    QThreadPool FPool;
    std::unique_ptr<TQvDataUpgrade> FPipeline;
    std::shared_ptr<TQvSignalClient> FRecorder = std::make_shared<TQvSignalClient>();
    QStringList FSignals;
    QString FEndError;
    // Set only by v10_DUEC and not cleared between runs, so read it only after an upgrade that
    // ended with that signal.
    int FEndValue = 0;
    int FEndings = 0;
    std::shared_ptr<TScriptedSnapshot> FScripted;
};

TEST_P(PipelineTest, SuccessSendsEveryPhaseInOrderAndWritesTheVersionOnce)
{
    Build();
    Run();
    // The whole sequence is compared as one string, so a missing, repeated or misplaced signal
    // fails the test.
    EXPECT_EQ(Signals(), "v10_DUS v10_DUBS v10_DUBC v10_DUSS:1 v10_DUSC:1 v10_DUMS "
                         "v10_DUMC v10_DUSS:2 v10_DUSC:2 v10_DUNC v10_DUC");
    EXPECT_EQ(FUpgrader->Written, QStringList{"11.9"});
    EXPECT_EQ(StoredVersions(), "11.9,11.9");
    EXPECT_EQ(Restore.Runs, 0);
    EXPECT_EQ(FScripted->Ended, 1);
    EXPECT_EQ(Legacy.Runs, 0);
    EXPECT_EQ(FEnvironment->GetEncryptionVersion(), 11);
    // Every phase on the pool worked on a connection of its own thread.
    for (const TPhaseScript* phase : {&Pre, &Migration, &Post, &Key})
        EXPECT_TRUE(phase->OwnConnection);
    const QStringList lines = FLogging->Logger->Lines();
    EXPECT_TRUE(lines.contains("I: Data upgrade started. 11.0 to 11.9"));
    EXPECT_TRUE(lines.contains("I: Database migration complete."));
}

TEST_P(PipelineTest, FailedStageRestoresAndEndsWithItsErrorsOneALine)
{
    Post.Act = TAct::Fail;
    Build();
    Run();
    EXPECT_EQ(Signals(), "v10_DUS v10_DUBS v10_DUBC v10_DUSS:1 v10_DUSC:1 v10_DUMS "
                         "v10_DUMC v10_DUSS:2 v10_DUE v10_DURS v10_DURC v10_DUEC");
    // The text ends with a line break too, which is why the split below skips empty parts to
    // arrive at three.
    EXPECT_EQ(FEndError.toStdString(), "first\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(FEndError.split("\r\n", Qt::SkipEmptyParts).size(), 3);
    // The three errors make a single log entry. Had they been logged one by one, the join would
    // have put a bar between them.
    EXPECT_EQ(ErrorLines().join(u'|').toStdString(), ("E: " + FEndError).toStdString());
    EXPECT_EQ(Restore.Runs, 1);
    EXPECT_EQ(Key.Runs, 0);
    EXPECT_TRUE(FUpgrader->Written.isEmpty());
    EXPECT_EQ(StoredVersions(), "11.0,11.0");
}

// An exception or a cancel in each phase: after the snapshot the data is restored; the ending
// says which; the version is never written.
TEST_P(PipelineTest, ExceptionAndCancelInEachPhase)
{
    struct Case
    {
        const char* Phase;
        // A member pointer lets the table name a script that is then looked up on the running
        // fixture.
        TPhaseScript PipelineTest::*Script;
        TAct Act;
        // Says that a restore is attempted, not that it succeeds: it is true for the restore that
        // raises as well. It is false for the snapshot's own cases, where a snapshot that failed
        // or was cancelled is not put back.
        bool Restored;
        const char* Ending;
        const char* Error;
    } cases[] = {
        {"snapshot", &PipelineTest::Take, TAct::Raise, false, "v10_DUEC", "snapshot raised"},
        {"snapshot", &PipelineTest::Take, TAct::Cancel, false, "v10_DUCC", ""},
        {"snapshot", &PipelineTest::Take, TAct::Fail, false, "v10_DUEC",
         "Failed backup data. The snapshot folder could not be freed for a new snapshot."},
        {"pre stage", &PipelineTest::Pre, TAct::Raise, true, "v10_DUEC", "stage raised"},
        {"pre stage", &PipelineTest::Pre, TAct::Cancel, true, "v10_DUCC", ""},
        {"migration", &PipelineTest::Migration, TAct::Raise, true, "v10_DUEC", "migration raised"},
        {"migration", &PipelineTest::Migration, TAct::Cancel, true, "v10_DUCC", ""},
        {"post stage", &PipelineTest::Post, TAct::Raise, true, "v10_DUEC", "stage raised"},
        {"post stage", &PipelineTest::Post, TAct::Cancel, true, "v10_DUCC", ""},
        {"key", &PipelineTest::Key, TAct::Raise, true, "v10_DUEC", "key re-encryption raised"},
        {"key", &PipelineTest::Key, TAct::Cancel, true, "v10_DUCC", ""},
        {"version write", &PipelineTest::VersionWrite, TAct::Raise, true, "v10_DUEC",
         "version write raised"},
        {"restore", &PipelineTest::Restore, TAct::Raise, true, "v10_DUEC",
         "restore raised\r\nThe snapshot of this set of books lies in /kept/FFSAVE1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Phase) + " " + std::to_string(static_cast<int>(c.Act)));
        // Scripts keep their Act and count from the case before, so both are reset. Legacy is left
        // out because data of version 11.0 does not run it.
        for (TPhaseScript* s : {&Take, &Restore, &Pre, &Migration, &Post, &Key, &VersionWrite}) {
            s->Act = TAct::Ok;
            s->Runs = 0;
        }
        FSignals.clear();
        FEndings = 0;
        FEndError.clear();
        FLogging = std::make_shared<TMemoryLogging>();
        (this->*c.Script).Act = c.Act;
        // A restore runs only after something has gone wrong, so the stage before the migration is
        // made to fail first. The ending then carries the restore's error and the snapshot's
        // location instead of the stage's three errors.
        if (c.Script == &PipelineTest::Restore)
            Pre.Act = TAct::Fail;
        Build();
        Run();
        EXPECT_EQ(FSignals.last().toStdString(), c.Ending) << Signals();
        EXPECT_EQ(FEndError.toStdString(), c.Error);
        // Only a failed restore says the books are not as they were.
        if (c.Ending == std::string("v10_DUEC")) {
            // The value is -1 when the books are as they were before the upgrade, whether they
            // were restored or the snapshot never came about, and 0 when putting them back failed.
            EXPECT_EQ(FEndValue, c.Script == &PipelineTest::Restore ? 0 : -1);
        }
        EXPECT_EQ(FScripted->Ended, 0);
        EXPECT_EQ(Restore.Runs, c.Restored ? 1 : 0);
        EXPECT_EQ(FSignals.contains("v10_DURS"), c.Restored);
        EXPECT_FALSE(FSignals.contains("v10_DUC"));
        if (c.Act == TAct::Cancel) {
            EXPECT_EQ(FSignals.count("v10_DUCS"), 1);
        }
        EXPECT_EQ(StoredVersions(), "11.0,11.0");
    }
}

// A cancel while the snapshot is put back is heeded: said and logged; the restore, which cannot
// stop half-way, runs to its end and the upgrade ends as it went.
TEST_P(PipelineTest, ACancelWhileRestoringIsHeededAndTheRestoreRunsToItsEnd)
{
    Pre.Act = TAct::Fail;
    Restore.Act = TAct::Cancel;
    Build();
    Run();
    // The cancel signal falls between the start and the end of the restore, yet the ending is the
    // failure of the stage and not v10_DUCC.
    EXPECT_EQ(Signals(), "v10_DUS v10_DUBS v10_DUBC v10_DUSS:1 v10_DUE v10_DURS v10_DUCS "
                         "v10_DURC v10_DUEC");
    EXPECT_EQ(FEndError.toStdString(), "first\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(FEndValue, -1);
    EXPECT_EQ(Restore.Runs, 1);
    EXPECT_TRUE(FLogging->Logger->Lines().contains("I: Data upgrade cancellation requested."));
}

// Nobody else may open the set of books from the access check to the upgrade's end.
TEST_P(PipelineTest, TheExclusiveUseHoldsForTheWholeUpgrade)
{
    std::atomic<int> refused = 0;
    // The phases run on the upgrade's thread: each try is another program's open, with a
    // connection of the thread's own.
    const auto tryOpen = [&] {
        try {
            // Either the open or the lock may be what is refused; both throw and count alike.
            // Should both succeed, the lock is released at the end of the block and does not
            // disturb the upgrade.
            const auto other = OpenDataset(false);
            const TQvDatasetLock lock(*other, false);
        } catch (const std::exception&) {
            ++refused;
        }
    };
    for (TPhaseScript* phase : {&Take, &Pre, &Migration, &Post, &Key})
        phase->During = tryOpen;
    Build();
    Run();
    // The hook refers to local variables of this test, so it is taken out of the scripts, which
    // outlive them.
    for (TPhaseScript* phase : {&Take, &Pre, &Migration, &Post, &Key})
        phase->During = nullptr;
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC");
    // One refusal for each of the five hooked phases. A lower number means that the books could be
    // opened during one of them.
    EXPECT_EQ(refused, 5);
    const auto other = OpenDataset(false);
    EXPECT_NO_THROW(TQvDatasetLock(*other, false));
}

TEST_P(PipelineTest, LegacyUpgradeRunsBelow9_5Only)
{
    struct Case
    {
        std::shared_ptr<IQvVersion> Data;
        TAct Legacy;
        int LegacyRuns;
        const char* Ending;
        const char* Error;
    } cases[] = {
        {Version(9, 5), TAct::Fail, 0, "v10_DUC", ""},
        {Version(9, 4, 9, 9), TAct::Fail, 1, "v10_DUCC", ""},
        {Version(9, 4), TAct::Raise, 1, "v10_DUEC", "legacy raised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data->ToString().toStdString());
        FSignals.clear();
        FEndings = 0;
        FEndError.clear();
        for (TPhaseScript* s : {&Take, &Restore, &Pre, &Legacy})
            s->Runs = 0;
        Legacy.Act = c.Legacy;
        Build(c.Data);
        Run();
        EXPECT_EQ(Legacy.Runs, c.LegacyRuns);
        EXPECT_EQ(FSignals.last().toStdString(), c.Ending) << Signals();
        EXPECT_EQ(FEndError.toStdString(), c.Error);
        // A legacy upgrade that goes wrong has the snapshot put back, so in these cases the
        // restores match the legacy runs: 0, 1 and 1.
        EXPECT_EQ(Restore.Runs, c.LegacyRuns);
        EXPECT_EQ(Pre.Runs > 0, c.LegacyRuns == 0);
    }
}

// The legacy window as the runner sees it: a modal result, and the database it was shown on.
class TScriptedLegacyForm : public IQvLegacyUpgradeForm
{
public:
    explicit TScriptedLegacyForm(int aResult)
        : FResult(aResult)
    {}
    int ShowModal(TMvDataBase& aDatabase) override
    {
        Database = &aDatabase;
        return FResult;
    }
    // Kept to show that the window was given a database. After the run the connection may be gone,
    // so compare it with null but do not use it.
    TMvDataBase* Database = nullptr;

private:
    int FResult;
};

TEST_P(PipelineTest, TheLegacyWindowsResultDecidesWhetherTheUpgradeGoesOn)
{
    struct Case
    {
        int WindowResult;
        const char* Signals;
        const char* Errors;
        int PreRuns;
    };
    // Result 2 stops the upgrade and has the data restored; result 1 lets it go on to the first
    // stage. A null Signals means that the sequence is not compared for that case.
    const Case cases[] = {
        {2, "v10_DUS v10_DUBS v10_LDUS v10_LDUC v10_DUBC v10_DURS v10_DURC v10_DUCC",
         "E: Legacy data upgrade failed.|"
         "E: Legacy upgrade of pre 9.5 data failed. Data upgrade aborted.",
         0},
        {1, nullptr, "", 1},
    };
    for (const Case& c : cases) {
        FSignals.clear();
        FEndings = 0;
        FLogging = std::make_shared<TMemoryLogging>();
        Pre.Runs = 0;
        Build(Version(9, 4));
        const auto window = std::make_shared<TScriptedLegacyForm>(c.WindowResult);
        // The runner of this build, with the environment's own flags following its signals.
        const auto provider = FProvider;
        // Replaces the scripted legacy runner that Build put in. It shares the environment with
        // the pipeline, since the flag checked at the end is read from there.
        auto legacy = std::make_shared<TQvDataUpgradeRunnerLegacy>(
            FEnvironment, std::make_shared<TQvSignalClient>(),
            std::make_shared<TMainDatabaseFactory>(
                [provider] { return provider->ThreadConnection(); }),
            FLogging, window);
        FActor.CancelOnMain = [this] { FPipeline->Cancel(); };
        // This pipeline has a snapshot of its own, so FScripted still points to the one from Build
        // and its count says nothing about this run.
        FPipeline = std::make_unique<TQvDataUpgrade>(
            FEnvironment, FLogging, std::make_shared<TScriptedSnapshot>(FActor, Take, Restore),
            std::make_shared<TScriptedRunner>(FActor, Pre, Post), legacy,
            std::make_shared<TQvSignalClient>(), FProvider, FUpgrader,
            std::make_unique<TScriptedKeyStep>(FActor, Key), &FPool);
        Run();
        EXPECT_NE(window->Database, nullptr) << c.WindowResult;
        if (c.Signals) {
            EXPECT_EQ(Signals(), c.Signals);
        }
        EXPECT_TRUE(FEnvironment->GetLegacyUpgradePerformed());
        EXPECT_EQ(ErrorLines().join(u'|').toStdString(), c.Errors);
        EXPECT_EQ(Pre.Runs, c.PreRuns) << c.WindowResult;
    }
}

TEST_P(PipelineTest, DatasetHeldByAnotherConnectionIsNotTouched)
{
    auto other = OpenDataset(false);
    // Declared after the connection it locks, so it is released before that connection closes. It
    // is held until the test ends.
    TQvDatasetLock held(*other, false);
    Build();
    Run();
    // The upgrade is refused before its start signal, and no restore start is sent because nothing
    // was changed.
    EXPECT_EQ(Signals(), "v10_DUE v10_DURC v10_DUEC");
    EXPECT_TRUE(FEndError.startsWith(
        "Could not gain exclusive access to this set of books. Please ensure nobody else is "
        "currently using this set of books and then try upgrading again. "))
        << FEndError.toStdString();
    EXPECT_EQ(Take.Runs, 0);
    EXPECT_EQ(Restore.Runs, 0);
}

// Damaged books are refused as damaged, not as books that someone else holds.
TEST_P(PipelineTest, DamagedBooksAreRefusedAsDamagedFirst)
{
    if (Remote())
        GTEST_SKIP() << "a damaged file is the embedded engine's";
    // Pages enough for one in the middle to hold rows.
    FDataset->Execute(QStringLiteral("CREATE TABLE \"Bulk\" (\"Text\" VARCHAR(2000))"));
    // Sixty rows of 1500 characters make about 90,000 characters of data. The letter changes from
    // row to row and starts again after 26, so row 26 is filled with "a" once more.
    for (int i = 0; i < 60; ++i)
        FDataset->Execute(QStringLiteral("INSERT INTO \"Bulk\" (\"Text\") VALUES (?)"),
                          {QString(1500, QChar(u'a' + i % 26))});
    // Closed first, so that the file is damaged while this connection does not have it open.
    FDataset->Close();
    const QString file = QDir(FLocation.Path).filePath(DatasetFileName);
    QvTest::DamageDatabaseFile(file);
    Build();
    Run();
    EXPECT_TRUE(FEndError.startsWith(
        QStringLiteral("This set of books is damaged and cannot be upgraded. Restore it from a "
                       "backup, or choose another set of books. The dataset file %1 is damaged")
            .arg(file)))
        << FEndError.toStdString();
    // A damaged file could also make the lock fail, so this checks that the damage is found and
    // reported before exclusive access is tried.
    EXPECT_FALSE(FEndError.contains(QStringLiteral("exclusive access"))) << FEndError.toStdString();
    EXPECT_EQ(Take.Runs, 0);
}

// The snapshot asks the program's database factory for its connection as soon as its task runs.
class TConnectionAskingSnapshot : public IQvDataUpgradeSnapshot
{
public:
    explicit TConnectionAskingSnapshot(TMvDataBase* aSessionDatabase)
        : FFactory([aSessionDatabase] { return aSessionDatabase; })
    {}
    bool Snapshot() override
    {
        Given = FFactory();
        // Released only after Given is stored, so a test that has acquired it is sure to read the
        // answer.
        Asked.release();
        return true;
    }
    bool RestoreSnapshot() override { return true; }
    void EndSnapshot() override {}
    QString SnapshotLocation() override { return QString(); }

    std::atomic<TMvDataBase*> Given = nullptr;
    QSemaphore Asked;

private:
    TMainDatabaseFactory FFactory;
};

// The main thread handles no event until the snapshot has asked: a start that reached the
// environment through the event queue would come too late every time.
TEST_P(PipelineTest, TheSnapshotIsGivenTheUpgradesConnectionNotTheSessions)
{
    auto snapshot = std::make_shared<TConnectionAskingSnapshot>(FDataset.get());
    Build(Version(11, 0), snapshot);
    FPipeline->UpgradeData();
    // Blocks without handling events, unlike the wait in Run, which is why this test starts the
    // pipeline itself. Signals sent meanwhile are handled in the wait further down.
    ASSERT_TRUE(snapshot->Asked.tryAcquire(1, 20000));
    TMvDataBase* given = snapshot->Given;
    EXPECT_NE(given, FDataset.get()) << "the session's connection, of another thread";
    EXPECT_NE(given, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return FEndings > 0; }, 20000)) << Signals();
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC") << Signals();
}

TEST_P(PipelineTest, CancelAfterTheEndChangesNothing)
{
    Build();
    Run();
    FPipeline->Cancel();
    // Gives a late signal time to arrive, so that a second ending or a cancel would show in the
    // checks below.
    QTest::qWait(50);
    EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC");
    EXPECT_EQ(FEndings, 1);
    EXPECT_EQ(Restore.Runs, 0);
}

// Runs the whole suite once for each engine; Mode and Remote tell the fixture which one it is on.
QV_ON_EACH_ENGINE(PipelineTest);

} // namespace
