// Books older than 9.5 through the whole upgrade: the real environment, connections, snapshot,
// legacy runner and window with the program's steps, key re-encryption and version write. The
// window is answered as a user would: its notes read and closed, a failed run closed by its
// close box. A run that fails half way puts the books back exactly: every row with its row id,
// the catalogue and the data folder's files.

#include "upgrade/legacy/Qv.UI.DataUpgradeLegacy.h"
#include "upgrade/legacy/tests/LegacyTestSupport.h"
#include "upgrade/legacy/tests/LegacyWindowAnswer.h"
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
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "testing/QvDatasetContents.h"

#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The books and the folder at one moment.
struct TBooks
{
    QStringList Contents;
    QMap<QString, QByteArray> Files;
};

class LegacyPipelineTest;

// The program's legacy window, made as the program's registration makes it.
class TLegacyWindow : public IQvLegacyUpgradeForm
{
public:
    explicit TLegacyWindow(LegacyPipelineTest& aTest)
        : FTest(aTest)
    {}
    int ShowModal(TMvDataBase& aDatabase) override;

private:
    LegacyPipelineTest& FTest;
};

class LegacyPipelineTest : public LegacyStepTest
{
public:
    TQvLegacyUpgradeSequence Sequence;
    qint64 Now = 0;

    std::shared_ptr<IQvDataUpgradeEnvironment> Environment() const { return FEnvironment; }
    std::shared_ptr<TFakeUpgradeLogging> Logging() const { return fLogging; }
    std::shared_ptr<TCategorisedMessageLogger> Notes() const { return fNotes; }

protected:
    void SetUp() override
    {
        LegacyStepTest::SetUp();
        if (IsSkipped())
            return;
        // The program's start-up names the template folder for the tables' own access.
        SetDataAccessTemplateDir(SessionTemplateFolder());
        TQvDataUpgradeRegistry::Clear();
        FRecorder->SetOnAnySignal(
            [this](const QString& aKey, const QString& aText, int32_t, const TObjectPtr&) {
                FSignals.append(aKey);
                if (aKey == "v10_DUEC")
                    FError = aText;
            });
        for (const char* key : {"v10_DUC", "v10_DUCC", "v10_DUEC"})
            FRecorder->RegisterFor(QString::fromLatin1(key));
    }

    void TearDown() override
    {
        FPipeline.reset();
        FEnvironment.reset();
        FProvider.reset();
        TQvDataUpgradeRegistry::Clear();
        DatabaseProviderState() = TDatabaseProviderState();
        SetDataAccessTemplateDir(QString());
        LegacyStepTest::TearDown();
    }

    // Books last written by aVersion: a company, accounts and a year's transactions, three of
    // them on one account code, and the folder's own files.
    void MakeOld(const QString& aVersion)
    {
        Sql(QStringLiteral("DELETE FROM \"Dataset\""));
        Sql(QStringLiteral("DELETE FROM \"Company\""));
        Sql(QStringLiteral("INSERT INTO \"Company\" (\"CompanyID\", \"Name1\") VALUES (1, ?)"),
            {"Glenrock Pastoral"});
        Sql(QStringLiteral("INSERT INTO \"Dataset\" (\"CreateVersion\", \"PrimaryCompanyID\", "
                           "\"ArchiveDate\") VALUES (?, 1, ?)"),
            {aVersion, QDate(2020, 1, 31)});
        AddAccount(1, 1, QStringLiteral("Cheque account"));
        AddAccount(2, 3, QStringLiteral("Wool sales"));
        AddAccount(3, 4, QStringLiteral("Fuel"));
        AddSubAccount(2, 1, QStringLiteral("Merino"));
        for (int number = 1; number <= 12; ++number)
            AddTransaction(1 + number % 3, number % 3 == 1 ? 1 : 0, QDate(2019, number, 1), number);
        QvTest::WriteFile(DataFolder() + "/Notes.txt", "notes");
        QvTest::WriteFile(DataFolder() + "/Layouts/Grid.ini", "[Grid]");
    }

    // The pipeline of one upgrade of books recorded at aVersion, made as the program makes it.
    void Build(const QString& aVersion)
    {
        FPipeline.reset();
        FSignals.clear();
        FError.clear();
        TQvDataUpgradeDatasetLocation location;
        location.Mode = Mode();
        location.Path = DatasetPath();
        location.Server = Server();
        FProvider = std::make_shared<TQvDataUpgradeDbProvider>(location);
        TQvDataUpgradeSessionFacts facts;
        facts.DataVersion = [aVersion] { return Version(aVersion); };
        facts.DataDirectory = [] { return DataFolder(); };
        facts.DataName = [] { return QStringLiteral("Farm"); };
        facts.ExclusiveAccess = [] { return true; };
        if (Remote()) {
            facts.ServerName = [this] { return Server().Host; };
            facts.ServerAlias = [this] { return DatasetPath(); };
        }
        const auto provider = FProvider;
        auto bus = std::make_shared<TQvSignalClient>();
        FEnvironment = std::make_shared<TQvDataUpgradeEnvironment>(
            std::make_shared<TQvVersionInfo>(11, 9, 0, 0), bus, facts,
            [provider] { return provider->ThreadConnection(); });
        const TMvCipherKeys keys = UacTestKeys();
        auto runner = std::make_shared<TQvDataUpgradeRunner>(
            fLogging, [](std::type_index) -> std::shared_ptr<TQvDataUpgradeItem> { return {}; },
            FEnvironment);
        FPipeline = std::make_unique<TQvDataUpgrade>(
            FEnvironment, fLogging,
            std::make_shared<TQvDataUpgradeSnapshot>(FEnvironment, fLogging, FUpgradeDatabases),
            runner,
            std::make_shared<TQvDataUpgradeRunnerLegacy>(FEnvironment, bus, FUpgradeDatabases,
                                                         fLogging,
                                                         std::make_shared<TLegacyWindow>(*this)),
            bus, FProvider,
            std::make_shared<TQvDatabaseUpgrader>(*FUpgradeDatabases, fLogging,
                                                  TUacManagerSettings::FromKeys(keys)),
            std::make_unique<TUACReencryptDBKeyUpgrader>(FEnvironment, *FUpgradeDatabases,
                                                         keys.StringCipherKey()),
            &FPool);
    }

    // Runs the upgrade to its one ending, answering the legacy window as a user would; gives
    // the texts of the failed runs the window showed.
    QStringList Run()
    {
        QStringList failures;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&failures] {
            QString failure;
            if (AnswerLegacyWindow(failure) == TLegacyWindowAnswer::FailureClosed)
                failures << failure;
        });
        answer.start(20);
        FPipeline->UpgradeData();
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                return FSignals.contains("v10_DUC") || FSignals.contains("v10_DUCC") ||
                       FSignals.contains("v10_DUEC");
            },
            240000));
        FPool.waitForDone();
        return failures;
    }

    // The books as a new connection sees them.
    TBooks Books()
    {
        fDb->Close();
        fDb->Open();
        return {DatasetContents(*fDb), UpgradeTest::FolderFiles(DataFolder())};
    }

    QString Recorded()
    {
        return Column(QStringLiteral("SELECT \"CreateVersion\" FROM \"Dataset\""));
    }

    // The program's steps with a failure after the step named aStep has done its work; what
    // the books were then is kept in FAtFailure.
    TQvLegacyUpgradeSequence FailingAfter(const QString& aStep)
    {
        TQvLegacyUpgradeSequence sequence = LegacyUpgradeSequence();
        for (TQvLegacyUpgradeStep& step : sequence)
            if (step.Name == aStep)
                step.Run = [this, run = step.Run](TQvLegacyUpgradeContext& aContext) {
                    run(aContext);
                    FAtFailure = DatasetContents(aContext.Database());
                    throw EQvException(QStringLiteral("The disk is full"));
                };
        return sequence;
    }

    // A failure half way leaves the books as they were; the whole run then brings them to the
    // program's data version.
    void FailThenUpgrade(const QString& aVersion)
    {
        MakeOld(aVersion);
        const TBooks before = Books();
        ASSERT_EQ(DatasetIntegrity(*fDb), "ok");

        Sequence = FailingAfter(QStringLiteral("AddExpiredAdjustmentType"));
        Build(aVersion);
        const QStringList failures = Run();
        EXPECT_EQ(failures, QStringList{"Upgrade failed: The disk is full"})
            << fLogging->Logger->Lines.join('\n').toStdString();
        // The window said why; the upgrade itself ends as cancelled, the books restored.
        EXPECT_EQ(FSignals.last().toStdString(), "v10_DUCC") << FSignals.join(' ').toStdString();
        EXPECT_TRUE(fLogging->Logger->Lines.contains(
            "Error: Legacy upgrade of pre 9.5 data failed. Data upgrade aborted."));
        // The steps before the failure had changed the books.
        EXPECT_FALSE(FAtFailure.isEmpty());
        EXPECT_NE(FAtFailure, before.Contents);
        const TBooks after = Books();
        EXPECT_EQ(after.Contents, before.Contents);
        EXPECT_EQ(after.Files, before.Files);
        EXPECT_EQ(DatasetIntegrity(*fDb), "ok");
        EXPECT_EQ(Recorded(), aVersion);

        Sequence = LegacyUpgradeSequence();
        Build(aVersion);
        EXPECT_EQ(Run(), QStringList());
        EXPECT_EQ(FSignals.last().toStdString(), "v10_DUC")
            << FError.toStdString() << fLogging->Logger->Lines.join('\n').toStdString();
        EXPECT_NE(Books().Contents, before.Contents);
        EXPECT_EQ(Recorded(), "11.9");
        EXPECT_EQ(DatasetIntegrity(*fDb), "ok");
    }

    std::shared_ptr<TQvDataUpgradeDbProvider> FProvider;
    std::shared_ptr<TQvDataUpgradeEnvironment> FEnvironment;
    // The upgrade's connection of the calling thread, as the program's factory gives it.
    std::shared_ptr<TMainDatabaseFactory> FUpgradeDatabases =
        std::make_shared<TMainDatabaseFactory>([]() -> TMvDataBase* { return nullptr; });
    QThreadPool FPool;
    std::unique_ptr<TQvDataUpgrade> FPipeline;
    std::shared_ptr<TQvSignalClient> FRecorder = std::make_shared<TQvSignalClient>();
    QStringList FSignals;
    QString FError;
    QStringList FAtFailure;
};

int TLegacyWindow::ShowModal(TMvDataBase& aDatabase)
{
    TQvLegacyUpgradeFormSetup setup;
    setup.Environment = FTest.Environment();
    setup.Log = FTest.Logging()->Logger;
    setup.LogFileName = FTest.Logging()->GetLogFilename();
    setup.Notes = FTest.Notes();
    setup.UacSettings = TUacManagerSettings::FromKeys(UacTestKeys());
    setup.ArchiveDate = [] { return QDate(2020, 1, 31); };
    setup.Sequence = FTest.Sequence;
    // The remote closing delay runs on the window's own clock: no test waits for it.
    setup.Clock = [this] { return FTest.Now; };
    setup.Pause = [this](int aMilliseconds) { FTest.Now += aMilliseconds; };
    TfrmMvUpdate form(nullptr, aDatabase, std::move(setup));
    return form.exec();
}

TEST_P(LegacyPipelineTest, BooksOfVersion5UpgradeAndAFailedRunPutsThemBack)
{
    FailThenUpgrade(QStringLiteral("5.02"));
}

TEST_P(LegacyPipelineTest, BooksOfVersion9UpgradeAndAFailedRunPutsThemBack)
{
    FailThenUpgrade(QStringLiteral("9.4"));
}

QV_ON_EACH_ENGINE(LegacyPipelineTest);

} // namespace
