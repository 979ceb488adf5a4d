/*
 * Checks how the file library step deals with attached files: it asks one question, then either
 * saves the files of the Images table to a folder and drops the table, or leaves everything alone.
 * The first fixture runs the step by itself on a small dataset and replaces the question with a
 * canned answer. The second derives from it and sends the same step through the real pipeline, to
 * see that a cancel or a later failure puts the data and the folder back. The question hook, the
 * step registry and the provider state are global, so the fixtures reset them on the way out.
 */
#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "core/base/AVersionInfoP.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgrade.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DataUpgradeEnvironment.h"
#include "upgrade/pipeline/Qv.DataUpgrade.DatabaseProvider.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Runner.h"
#include "upgrade/pipeline/Qv.DataUpgrade.RunnerLegacy.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Snapshot.h"
#include "upgrade/steps/Qv.DataUpgrade.FileLibrary.h"
#include "upgrade/steps/tests/StepTestSupport.h"

#include <QDirIterator>
#include <QTest>
#include <QThreadPool>

namespace {

// What the canned question returns: after 6 the step stops and changes nothing, after 7 it saves
// the files to the folder.
constexpr int AnswerCancel = 6;
constexpr int AnswerDetach = 7;

TEST(DetachedFileNameTest, KeepsTheLastPathComponentOfAWindowsOrUnixName)
{
    // Both kinds of slash and a drive prefix end a component, whatever the platform, and tabs and
    // line breaks turn into underscores. A name whose last component is empty, "." or ".." gives
    // an empty string, for which the step then uses its own name, Image.jpg.
    const QPair<QString, QString> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../x.txt", "x.txt"},
        {"..\\..\\x.txt", "x.txt"},
        {"/etc/passwd", "passwd"},
        {"C:\\Users\\Jo\\scan.jpg", "scan.jpg"},
        {"C:scan.jpg", "scan.jpg"},
        {"a\tb\nc.txt", "a_b_c.txt"},
        {"docs/", ""},
        {".", ""},
        {"..", ""},
        {"x\\..", ""},
        {"", ""},
    };
    for (const auto& [stored, saved] : cases)
        EXPECT_EQ(saved, DetachedFileName(stored)) << stored.toStdString();
}

// The dataset has one transaction on account 1 and one on account 2 with sub-account 20. A test
// adds the Images table itself, since its absence is a case too.
class FileLibraryStepTest : public StepTest
{
protected:
    void SetUp() override
    {
        StepTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        AddAccount(1, 5, "Farm Cheque");
        AddAccount(2, 6, "Debtors");
        AddSubAccount(2, 20, "Smith");
        AddTransaction(1, 0, QDate(2010, 4, 1), 1);
        AddTransaction(2, 20, QDate(2010, 5, 1), 2);
        fEnvironment = std::make_shared<TFakeUpgradeEnvironment>(QvTest::TempPath("data"));
        // The answer is read when the question is asked, so a test can still change fAnswer after
        // SetUp. The titles are kept to show whether and how often the step asked.
        TQvDataUpgradePrompt::SetAsker([this](const TQvUpgradeQuestion& aQuestion) {
            fQuestions << aQuestion.Title;
            return fAnswer;
        });
    }

    void TearDown() override
    {
        // The hook is static and its lambda holds this fixture, so it has to go before the fixture
        // does.
        TQvDataUpgradePrompt::SetAsker(nullptr);
        StepTest::TearDown();
    }

    // Without names the table lacks the "ImageName" column altogether; fNamed remembers this so
    // that AddImage does not write to it.
    void CreateImages(bool aWithNames = true)
    {
        TDbTableDef def;
        def.TableName = "Images";
        def.Fields = {FieldDef("Period", TDbFieldType::ftDate),
                      FieldDef("Trans Num", TDbFieldType::ftWord32),
                      FieldDef("SubAccount ID", TDbFieldType::ftInt32),
                      FieldDef("Account ID", TDbFieldType::ftInt32),
                      FieldDef("Image", TDbFieldType::ftBlob),
                      FieldDef("Comment", TDbFieldType::ftShortString, 100)};
        if (aWithNames)
            def.Fields << FieldDef("ImageName", TDbFieldType::ftShortString, 255);
        fDb->CreateTable(def);
        fNamed = aWithNames;
    }

    // A file of the first transaction (account 1), the second (account 2, sub-account 20) or
    // of none (account 9).
    void AddImage(int aAccount, const QString& aName, const QByteArray& aBytes)
    {
        // Period, number, account and sub-account together point to the transaction. Account 9
        // takes the date and number of the first transaction, but no transaction belongs to that
        // account, so its file is an orphan.
        const int sub = aAccount == 2 ? 20 : 0;
        const QDate period = aAccount == 2 ? QDate(2010, 5, 1) : QDate(2010, 4, 1);
        TDbTable t(fDb.get());
        t.SetTableName("Images");
        t.Open();
        t.Append();
        t.FieldByName("Period").SetAsDate(period);
        t.FieldByName("Trans Num").SetAsInteger(aAccount == 2 ? 2 : 1);
        t.FieldByName("SubAccount ID").SetAsInteger(sub);
        t.FieldByName("Account ID").SetAsInteger(aAccount);
        t.FieldByName("Image").SetAsBytes(aBytes);
        if (fNamed)
            t.FieldByName("ImageName").SetAsString(aName);
        t.Post();
    }

    std::shared_ptr<IQvDataUpgradeResult> RunStep()
    {
        // The utilities open connections of their own through this function and do not share fDb.
        auto utils = std::make_shared<TFinancialTransactUtils>(
            [this]() -> std::unique_ptr<TDbDatabase> { return Connect(); });
        TAddFileLibrary step(fDatabases, fEnvironment, utils);
        return Run(step);
    }

    QString Detached() const { return fEnvironment->GetDetachedFilesDirectory(); }

    // The detached files and what they hold, by name.
    QStringList DetachedFiles() const
    {
        // The log is left out, as it lies in the same folder. Entries read "name=content" in name
        // order, and a folder that does not exist gives an empty list.
        QStringList files;
        for (const QString& name : QDir(Detached()).entryList(QDir::Files, QDir::Name))
            if (name != "DetachedFilesTransactions.log")
                files << name + "=" + QString::fromUtf8(QvTest::ReadFile(Detached() + "/" + name));
        return files;
    }

    QString DetachedLog() const
    {
        return QString::fromUtf8(QvTest::ReadFile(Detached() + "/DetachedFilesTransactions.log"));
    }

    std::shared_ptr<TFakeUpgradeEnvironment> fEnvironment;
    QStringList fQuestions;
    // Detaching is the default; the tests that cancel set the other answer.
    int fAnswer = AnswerDetach;
    bool fNamed = true;
};

TEST_P(FileLibraryStepTest, WithoutFilesNothingIsAskedAndTheRolesThereAreGranted)
{
    AddRole(4);
    // The second pass runs on the data the first one left, so the grants checked below have been
    // through the step twice.
    for (const bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "an empty Images table" : "no Images table");
        if (withTable)
            CreateImages();
        const auto result = RunStep();
        EXPECT_EQ(TQvDataUpgradeStatus::durOk, result->GetStatus());
        // An Images table without rows is dropped as well, without a question.
        EXPECT_FALSE(fDb->TableExists("Images"));
        EXPECT_TRUE(fQuestions.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Detached()));
    }
    // Role 4 gets 82 to 85 only, while role 1 has the later items too.
    EXPECT_EQ("1,5,10,19,20,21,23,56,65,70,73,78,82,83,84,85,86,87,88,89,90,91", Items(1));
    EXPECT_EQ("82,83,84,85", Items(4));
    // The missing roles are logged, and the others' grants go on after them.
    EXPECT_TRUE(Lines().contains("Info: Permission for role id 2 (access item id 82) not added. "
                                 "The role does not exist in this data."));
    EXPECT_TRUE(Lines().contains("Info: Permission for role id 14 (access item id 82) not added. "
                                 "The role does not exist in this data."));
}

TEST_P(FileLibraryStepTest, DetachedFilesLandInsideTheFolderUnderNamesOfTheirOwn)
{
    // Seven files with clashing or awkward names. The second report.pdf becomes report_1.pdf; ".."
    // and the blank name both fall back to Image.jpg, so the later one becomes Image_1.jpg. The
    // orphan is saved like the rest and only adds a warning.
    CreateImages();
    AddImage(1, "report.pdf", "one");
    AddImage(2, "report.pdf", "two");
    AddImage(1, "../../x.txt", "up");
    AddImage(1, "C:\\Users\\Jo\\scan.jpg", "scan");
    AddImage(1, "..", "dots");
    AddImage(2, "", "blank");
    AddImage(9, "orphan.doc", "lost");

    const auto result = RunStep();

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, result->GetStatus());
    EXPECT_EQ(QStringList{"Ostrel cannot upload to the File Library"}, fQuestions);
    EXPECT_EQ((QStringList{"Image.jpg=dots", "Image_1.jpg=blank", "orphan.doc=lost",
                           "report.pdf=one", "report_1.pdf=two", "scan.jpg=scan", "x.txt=up"}),
              DetachedFiles());
    // Searches the whole temporary tree, because "../../x.txt" taken literally would land two
    // levels above the folder. Exactly one x.txt may turn up, the one inside.
    QDirIterator outside(QvTest::TempDir(), {"x.txt"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_EQ(Detached() + "/x.txt", outside.next());
    EXPECT_FALSE(outside.hasNext()) << "nothing is written outside the folder";
    EXPECT_FALSE(fDb->TableExists("Images"));

    // The log keeps the stored name next to the saved one, so a renamed file can still be traced
    // to its transaction.
    const QString log = DetachedLog();
    EXPECT_TRUE(log.contains("Transaction for Account Name: Farm Cheque, Period: 01/04/2010, Trans "
                             "Num: 1 had the file \"../../x.txt\" saved as \"" +
                             Detached() + "/x.txt\""))
        << log.toStdString();
    EXPECT_TRUE(
        log.contains("Transaction for Account Name: Debtors, Sub Account Name: Smith, "
                     "Period: 01/05/2010, Trans Num: 2 had the file \"report.pdf\" saved as "
                     "\"" +
                     Detached() + "/report_1.pdf\""))
        << log.toStdString();
    EXPECT_TRUE(
        Lines().contains("Warn: File could not be uploaded orphan.doc. The file is linked to "
                         "a transaction that doesn't exist."));
    EXPECT_TRUE(
        Lines().contains("Warn: All attached files will be saved to the DetachedFiles folder"));
    // Role 1 gets its items on this path too, not just when there are no files.
    EXPECT_EQ("82,83,84,85,86,87,88,89,90",
              Column("SELECT \"AccessItemID\" FROM \"Permission\" WHERE \"RoleID\" = 1 AND "
                     "\"AccessItemID\" BETWEEN 82 AND 90 ORDER BY \"AccessItemID\""));
}

TEST_P(FileLibraryStepTest, FilesWithoutNamesAreNumberedAndEveryTenthIsCounted)
{
    CreateImages(false);
    // The content is the loop number, which ties each saved name to its row: row 0 is Image.jpg,
    // row 24 is Image_24.jpg.
    for (int i = 0; i < 25; ++i)
        AddImage(1, QString(), QByteArray::number(i));

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep()->GetStatus());

    const QStringList files = DetachedFiles();
    ASSERT_EQ(25, files.size());
    EXPECT_TRUE(files.contains("Image.jpg=0"));
    EXPECT_TRUE(files.contains("Image_1.jpg=1"));
    EXPECT_TRUE(files.contains("Image_24.jpg=24"));
    // With 25 files the progress lines come at 10 and 20; the end at 25 gets none.
    EXPECT_EQ((QStringList{"Info: Exporting file number 10 of 25",
                           "Info: Exporting file number 20 of 25"}),
              Lines().filter("Exporting"));
}

TEST_P(FileLibraryStepTest, CancellingLeavesTheFilesWhereTheyAre)
{
    CreateImages();
    AddImage(1, "report.pdf", "one");
    const QStringList images = Rows("Images");
    const QString permissions = Items(1);
    // The second pass removes the asker. With no one to ask the step must not pick an answer by
    // itself, so it ends exactly as after a cancel.
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "cancelled" : "no one to ask");
        if (answered) {
            fAnswer = AnswerCancel;
        } else {
            TQvDataUpgradePrompt::SetAsker(nullptr);
        }
        const auto result = RunStep();
        // The status is the same as for a failure; the error count of 0 is what tells a cancel
        // apart.
        EXPECT_EQ(TQvDataUpgradeStatus::durError, result->GetStatus());
        EXPECT_EQ(0, result->GetErrorCount()) << "an empty error text is a cancel";
        EXPECT_EQ(images, Rows("Images"));
        EXPECT_FALSE(QFileInfo::exists(Detached()));
        // No permissions may be granted either, since the step is to run again later on unchanged
        // data.
        EXPECT_EQ(permissions, Items(1));
    }
    EXPECT_TRUE(Lines().contains("Warn: Data was upgraded using Ostrel"));
}

TEST_P(FileLibraryStepTest, AFileThatCannotBeSavedFailsTheStepAndKeepsTheTable)
{
    CreateImages();
    // Takes report.pdf and report_1.pdf to report_998.pdf, 999 names in all. The step gives up
    // there and does not go on to report_999.pdf, which the check at the end confirms.
    QDir().mkpath(Detached());
    QvTest::WriteFile(Detached() + "/report.pdf", "taken");
    for (int i = 1; i <= 998; ++i)
        QvTest::WriteFile(Detached() + QStringLiteral("/report_%1.pdf").arg(i), "taken");
    struct TCase
    {
        int Account;
        const char* Message;
    };
    const TCase cases[] = {
        {2,
         "Unable to save the file report.pdf for Account Name: Debtors, Sub Account Name: Smith, "
         "Period: 01/05/2010, Trans Num: 2"},
        {9, "Unable to save the file report.pdf. The file is linked to a transaction that doesn't "
            "exist."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Account);
        // The table is still there after the first case because the failed step kept it, so its
        // rows are cleared and the table is used again.
        Sql("DELETE FROM \"Images\"");
        AddImage(c.Account, "report.pdf", "new");
        const QStringList images = Rows("Images");
        // The result of RunStep is dropped here: this failure arrives as an exception, and its
        // text is what is compared. The wording differs between a file with a transaction and an
        // orphan.
        EXPECT_EQ(QString::fromLatin1(c.Message), MessageOf([&] { RunStep(); }));
        EXPECT_EQ(images, Rows("Images"));
    }
    EXPECT_FALSE(QFileInfo::exists(Detached() + "/report_999.pdf"));
    // The files already in the folder must not be overwritten by the attempt.
    EXPECT_EQ("taken", QvTest::ReadFile(Detached() + "/report_998.pdf"));
}

QV_ON_EACH_ENGINE(FileLibraryStepTest);

// A step that runs after the file library's and fails, so that files already detached have to
// go again with the rest of the upgrade's changes.
class TFailingStep : public TQvDataUpgradeItem
{
public:
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override
    {
        auto result = NewDataUpgradeResult(TQvDataUpgradeStatus::durError);
        // The error text matters: the same status without one would count as a cancel and not as a
        // failure.
        result->AddError(QStringLiteral("a later step failed"));
        return result;
    }
};

// Migrates nothing and records the versions it is told to write. An empty list afterwards shows
// that the upgrade ended before it marked the data as upgraded.
class TStandInMigration : public IQvDatabaseUpgrader
{
public:
    void UpgradeDatabase() override {}
    void WriteDataVersion(const QString& aVersion) override { Written << aVersion; }
    QStringList Written;
};

// Takes the place of the key step and lets the upgrade pass.
class TStandInKeyStep : public TQvDataUpgradeItem
{
public:
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override
    {
        return NewDataUpgradeResult(TQvDataUpgradeStatus::durOk);
    }
};

// The whole upgrade of a dataset with attached files: the real pipeline, snapshot, runner and
// environment, the file library step registered in its stage, the question answered here.
class FileLibraryUpgradeTest : public FileLibraryStepTest
{
protected:
    void SetUp() override
    {
        FileLibraryStepTest::SetUp();
        if (IsSkipped())
            return;
        // The registry is global, so steps registered elsewhere must not run in this pipeline.
        TQvDataUpgradeRegistry::Clear();
        CreateImages();
        AddImage(1, "report.pdf", "one");
        AddImage(9, "orphan.doc", "lost");
        // Files that do not belong to the database, one of them in a subfolder, to show that an
        // undone upgrade leaves such files as they were.
        QvTest::WriteFile(DataDirectory() + "/Notes.txt", "notes");
        QvTest::WriteFile(DataDirectory() + "/Maps/Farm.jpg", "map");
    }

    void TearDown() override
    {
        // The pipeline goes first because it was built from the environment and the provider; the
        // base fixture with its database goes last.
        fPipeline.reset();
        fUpgradeEnvironment.reset();
        fProvider.reset();
        DatabaseProviderState() = TDatabaseProviderState();
        TQvDataUpgradeRegistry::Clear();
        FileLibraryStepTest::TearDown();
    }

    // A server dataset has no local data folder of its own here, so a separate temporary one takes
    // that part.
    QString DataDirectory() const { return Remote() ? QvTest::TempPath("server") : DataFolder(); }

    // Runs the upgrade to its one ending and gives that ending's signal.
    QString Upgrade(bool aLaterStepFails)
    {
        TQvDataUpgradeDatasetLocation location;
        location.Mode = Mode();
        location.Path = DatasetPath();
        location.Server = Server();
        fProvider = std::make_shared<TQvDataUpgradeDbProvider>(location);
        TQvDataUpgradeSessionFacts facts;
        // The data is at 10.0 and the program at 11.9, so the file library step with its target of
        // 11.0 lies between the two and is due.
        facts.DataVersion = [] { return std::make_shared<TQvVersion>(10, 0, 0, 0); };
        facts.DataDirectory = [this] { return DataDirectory(); };
        facts.DataName = [] { return QStringLiteral("Farm"); };
        if (Remote()) {
            facts.ServerName = [this] { return Server().Host; };
            facts.ServerAlias = [this] { return DatasetPath(); };
        }
        // The local copy is captured by value, so the environment's connection function keeps the
        // provider alive without going through the fixture.
        const auto provider = fProvider;
        fUpgradeEnvironment = std::make_shared<TQvDataUpgradeEnvironment>(
            std::make_shared<TQvVersionInfo>(11, 9, 0, 0), std::make_shared<TQvSignalClient>(),
            facts, [provider] { return provider->ThreadConnection(); });
        // The step's database factory follows the upgrade's connections, as the program's does.
        const auto databases =
            std::make_shared<TMainDatabaseFactory>([]() -> TMvDataBase* { return nullptr; });
        // No maker is given, as there is no container here; the function "steps" below creates
        // each step from its type.
        TQvDataUpgradeRegistry::RegisterUpgradeItem<TAddFileLibrary>(
            QStringLiteral("Add File Library"), QString(), QStringLiteral("11.0"),
            TQvDataUpgradeStage::dusPostDbMigration, nullptr);
        // Registered second in the same stage, so the files are already detached when this step
        // fails.
        if (aLaterStepFails)
            TQvDataUpgradeRegistry::RegisterUpgradeItem<TFailingStep>(
                QStringLiteral("Later"), QString(), QString(),
                TQvDataUpgradeStage::dusPostDbMigration, nullptr);
        const auto steps =
            [this, databases](std::type_index aType) -> std::shared_ptr<TQvDataUpgradeItem> {
            if (aType == typeid(TFailingStep))
                return std::make_shared<TFailingStep>();
            // Only two types are ever registered in this test, so whatever is not the failing step
            // is the file library.
            return std::make_shared<TAddFileLibrary>(
                databases, fUpgradeEnvironment,
                std::make_shared<TFinancialTransactUtils>(
                    [this]() -> std::unique_ptr<TDbDatabase> { return Connect(); }));
        };
        const auto signalClient = std::make_shared<TQvSignalClient>();
        fPipeline = std::make_unique<TQvDataUpgrade>(
            fUpgradeEnvironment, fLogging,
            std::make_shared<TQvDataUpgradeSnapshot>(fUpgradeEnvironment, fLogging, databases),
            std::make_shared<TQvDataUpgradeRunner>(fLogging, steps, fUpgradeEnvironment),
            std::make_shared<TQvDataUpgradeRunnerLegacy>(fUpgradeEnvironment, signalClient,
                                                         databases, fLogging, nullptr),
            signalClient, fProvider, fMigration, std::make_unique<TStandInKeyStep>(), &fPool);

        QString ending;
        TQvSignalClient recorder;
        // Each of the three keys is a possible ending. They are joined with a space, so an upgrade
        // that signalled two endings would give "v10_DUC v10_DUEC" and match no expected value.
        recorder.SetOnAnySignal(
            [&ending](const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
                if (aKey == "v10_DUC" || aKey == "v10_DUCC" || aKey == "v10_DUEC")
                    ending += (ending.isEmpty() ? "" : " ") + aKey;
            });
        for (const char* key : {"v10_DUC", "v10_DUCC", "v10_DUEC"})
            recorder.RegisterFor(QString::fromLatin1(key));
        fPipeline->UpgradeData();
        // The upgrade works on the pool while this wait keeps the event loop going, for up to a
        // minute. The extra 50 ms afterwards give a second, unwanted ending time to arrive.
        EXPECT_TRUE(QTest::qWaitFor([&ending] { return !ending.isEmpty(); }, 60000));
        QTest::qWait(50);
        return ending;
    }

    // The data folder's own files, the database's aside, with what they hold.
    QStringList FolderFiles() const
    {
        QStringList files;
        QDirIterator it(DataDirectory(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The database's own files are skipped because their bytes may change even when the
            // data in them does not.
            if (!QFileInfo(path).fileName().startsWith(DatasetFileName))
                files << QDir(DataDirectory()).relativeFilePath(path) + "=" +
                             QString::fromUtf8(QvTest::ReadFile(path));
        }
        // The directory iterator promises no order, so the list is sorted to make two readings
        // comparable.
        files.sort();
        return files;
    }

    std::shared_ptr<TQvDataUpgradeDbProvider> fProvider;
    std::shared_ptr<TQvDataUpgradeEnvironment> fUpgradeEnvironment;
    std::shared_ptr<TStandInMigration> fMigration = std::make_shared<TStandInMigration>();
    // Declared before the pipeline, which is given its address, so that the pool is destroyed
    // after it.
    QThreadPool fPool;
    std::unique_ptr<TQvDataUpgrade> fPipeline;
};

TEST_P(FileLibraryUpgradeTest, CancellingAtTheQuestionEndsTheUpgradeCancelledWithTheDataAsItWas)
{
    const QStringList images = Rows("Images");
    const QStringList files = FolderFiles();
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "cancelled" : "no one to ask");
        fQuestions.clear();
        fAnswer = AnswerCancel;
        if (!answered)
            TQvDataUpgradePrompt::SetAsker(nullptr);
        // A missing asker has to give the cancelled ending too, not the failed one.
        EXPECT_EQ("v10_DUCC", Upgrade(false).toStdString());
        EXPECT_EQ(answered ? 1 : 0, fQuestions.size());
        EXPECT_EQ(images, Rows("Images"));
        EXPECT_EQ(files, FolderFiles());
        EXPECT_FALSE(QFileInfo::exists(fUpgradeEnvironment->GetDetachedFilesDirectory()));
        EXPECT_TRUE(fMigration->Written.isEmpty());
    }
}

TEST_P(FileLibraryUpgradeTest, AFailureAfterTheFilesWereDetachedTakesThemAwayAgain)
{
    const QStringList images = Rows("Images");
    const QStringList files = FolderFiles();
    fAnswer = AnswerDetach;
    EXPECT_EQ("v10_DUEC", Upgrade(true).toStdString());
    const QString detached = fUpgradeEnvironment->GetDetachedFilesDirectory();
    // A server dataset's files were detached outside its folder, and went from there.
    EXPECT_EQ(Remote(), !detached.startsWith(DataDirectory() + "/")) << detached.toStdString();
    // Shows that the step really got as far as detaching; without this line a missing folder could
    // just mean that nothing had been saved.
    EXPECT_TRUE(
        Lines().contains("Warn: All attached files will be saved to the DetachedFiles folder"));
    EXPECT_FALSE(QFileInfo::exists(detached));
    // The file library step had already dropped Images, so equal rows here mean that the table
    // came back with its contents.
    EXPECT_EQ(images, Rows("Images"));
    EXPECT_EQ(files, FolderFiles());
    EXPECT_TRUE(fMigration->Written.isEmpty());
}

QV_ON_EACH_ENGINE(FileLibraryUpgradeTest);

} // namespace
