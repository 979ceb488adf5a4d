#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "upgrade/steps/Qv.DataUpgrade.FileLibrary.h"
#include "upgrade/steps/tests/StepTestSupport.h"

#include <QDirIterator>

namespace {

constexpr int AnswerCancel = 6;
constexpr int AnswerDetach = 7;

TEST(DetachedFileNameTest, KeepsTheLastPathComponentOfAWindowsOrUnixName)
{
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

class FileLibraryStepTest : public StepTest
{
protected:
    void SetUp() override
    {
        StepTest::SetUp();
        if (IsSkipped())
            return;
        AddAccount(1, 5, "Farm Cheque");
        AddAccount(2, 6, "Debtors");
        AddSubAccount(2, 20, "Smith");
        AddTransaction(1, 0, QDate(2010, 4, 1), 1);
        AddTransaction(2, 20, QDate(2010, 5, 1), 2);
        fEnvironment = std::make_shared<TFakeUpgradeEnvironment>(QvTest::TempPath("data"));
        TQvDataUpgradePrompt::SetAsker([this](const TQvUpgradeQuestion& aQuestion) {
            fQuestions << aQuestion.Title;
            return fAnswer;
        });
    }

    void TearDown() override
    {
        TQvDataUpgradePrompt::SetAsker(nullptr);
        StepTest::TearDown();
    }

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
        auto utils = std::make_shared<TFinancialTransactUtils>(
            [this]() -> std::unique_ptr<TDbDatabase> { return Connect(); });
        TAddFileLibrary step(fDatabases, fEnvironment, utils);
        return Run(step);
    }

    QString Detached() const { return fEnvironment->GetDetachedFilesDirectory(); }

    // The detached files and what they hold, by name.
    QStringList DetachedFiles() const
    {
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
    int fAnswer = AnswerDetach;
    bool fNamed = true;
};

TEST_P(FileLibraryStepTest, WithoutFilesNothingIsAskedAndTheRolesThereAreGranted)
{
    AddRole(4);
    for (const bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "an empty Images table" : "no Images table");
        if (withTable)
            CreateImages();
        const auto result = RunStep();
        EXPECT_EQ(TQvDataUpgradeStatus::durOk, result->GetStatus());
        EXPECT_FALSE(fDb->TableExists("Images"));
        EXPECT_TRUE(fQuestions.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Detached()));
    }
    EXPECT_EQ("1,21,23,56,65,70,73,78,82,83,84,85,86,87,88,89,90,91", Items(1));
    EXPECT_EQ("82,83,84,85", Items(4));
    // The missing roles are logged, and the others' grants go on after them.
    EXPECT_TRUE(Lines().contains("Info: Permission for role id 2 (access item id 82) not added. "
                                 "The role does not exist in this data."));
    EXPECT_TRUE(Lines().contains("Info: Permission for role id 14 (access item id 82) not added. "
                                 "The role does not exist in this data."));
}

TEST_P(FileLibraryStepTest, DetachedFilesLandInsideTheFolderUnderNamesOfTheirOwn)
{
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
    QDirIterator outside(QvTest::TempDir(), {"x.txt"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_EQ(Detached() + "/x.txt", outside.next());
    EXPECT_FALSE(outside.hasNext()) << "nothing is written outside the folder";
    EXPECT_FALSE(fDb->TableExists("Images"));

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
    EXPECT_EQ("82,83,84,85,86,87,88,89,90",
              Column("SELECT \"AccessItemID\" FROM \"Permission\" WHERE \"RoleID\" = 1 AND "
                     "\"AccessItemID\" BETWEEN 82 AND 90 ORDER BY \"AccessItemID\""));
}

TEST_P(FileLibraryStepTest, FilesWithoutNamesAreNumberedAndEveryTenthIsCounted)
{
    CreateImages(false);
    for (int i = 0; i < 25; ++i)
        AddImage(1, QString(), QByteArray::number(i));

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep()->GetStatus());

    const QStringList files = DetachedFiles();
    ASSERT_EQ(25, files.size());
    EXPECT_TRUE(files.contains("Image.jpg=0"));
    EXPECT_TRUE(files.contains("Image_1.jpg=1"));
    EXPECT_TRUE(files.contains("Image_24.jpg=24"));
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
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "cancelled" : "no one to ask");
        if (answered) {
            fAnswer = AnswerCancel;
        } else {
            TQvDataUpgradePrompt::SetAsker(nullptr);
        }
        const auto result = RunStep();
        EXPECT_EQ(TQvDataUpgradeStatus::durError, result->GetStatus());
        EXPECT_EQ(0, result->GetErrorCount()) << "an empty error text is a cancel";
        EXPECT_EQ(images, Rows("Images"));
        EXPECT_FALSE(QFileInfo::exists(Detached()));
        EXPECT_EQ(permissions, Items(1));
    }
    EXPECT_TRUE(Lines().contains("Warn: Data was upgraded using Ostrel"));
}

TEST_P(FileLibraryStepTest, AFileThatCannotBeSavedFailsTheStepAndKeepsTheTable)
{
    CreateImages();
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
        Sql("DELETE FROM \"Images\"");
        AddImage(c.Account, "report.pdf", "new");
        const QStringList images = Rows("Images");
        EXPECT_EQ(QString::fromLatin1(c.Message), MessageOf([&] { RunStep(); }));
        EXPECT_EQ(images, Rows("Images"));
    }
    EXPECT_FALSE(QFileInfo::exists(Detached() + "/report_999.pdf"));
    EXPECT_EQ("taken", QvTest::ReadFile(Detached() + "/report_998.pdf"));
}

QV_ON_EACH_ENGINE(FileLibraryStepTest);

} // namespace
