#include "datasets/Qv.Globals.h"

#include "DatasetsTestSupport.h"

#include "core/options/MvLocaleP.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "datasets/Qv.LegacyDataId.h"
#include "testing/QvTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class GlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fMessages = std::make_shared<TRecordingMessages>();
        TQvMessageService::Register(fMessages);
    }
    void TearDown() override { TQvMessageService::Register(nullptr); }

    static QString Folder(const QString& name)
    {
        QString folder = QvTest::TempPath(name);
        QDir().mkpath(folder);
        return folder;
    }
    static void MakeDataset(const QString& folder, bool withIdentityTable)
    {
        TDbDatabase db(std::make_shared<TDbSession>());
        db.SetAliasPath(folder);
        db.Create();
        db.CreateTable(
            ItemsDef(withIdentityTable ? QStringLiteral("Dataset") : QStringLiteral("Accounts")));
    }

    std::shared_ptr<TRecordingMessages> fMessages;
};

} // namespace

TEST_F(GlobalsTest, FolderKindsByMarker)
{
    EXPECT_EQ(DatasetFolderKind(QvTest::TempPath("missing")), dfkMissing);
    EXPECT_EQ(DatasetFolderKind(Folder("empty")), dfkEmpty);
    QDir().mkpath(QvTest::TempPath("onlydirs/sub"));
    EXPECT_EQ(DatasetFolderKind(QvTest::TempPath("onlydirs")), dfkEmpty);

    struct Case
    {
        const char* Folder;
        QStringList Files;
        int Kind;
    };
    const Case cases[] = {{"other", {"notes.txt"}, dfkOtherFiles},
                          {"v5", {"INIT.MCJ"}, dfkVersion5},
                          {"v6", {"IDENT.QRL"}, dfkVersion6},
                          {"v7", {"IDENT7.QRL"}, dfkVersion7},
                          {"v5first", {"IDENT7.QRL", "INIT.MCJ"}, dfkVersion5},
                          {"qvn", {"Id.qvn", "INIT.MCJ"}, dfkLegacyIdFile},
                          {"qvf", {"Id.qvf"}, dfkLegacyIdFile}};
    for (const Case& c : cases) {
        const QString folder = Folder(QString::fromLatin1(c.Folder));
        for (const QString& file : c.Files)
            QvTest::WriteFile(QDir(folder).filePath(file), "x");
        EXPECT_EQ(DatasetFolderKind(folder + QStringLiteral("//")), c.Kind) << c.Folder;
    }

    // A dataset file decides only when it holds the identity table.
    const QString current = Folder("current");
    QvTest::WriteFile(QDir(current).filePath(QStringLiteral("INIT.MCJ")), "x");
    MakeDataset(current, true);
    EXPECT_EQ(DatasetFolderKind(current), dfkCurrent);
    EXPECT_TRUE(IsDatasetFolder(current));
    const QString notYet = Folder("notyet");
    MakeDataset(notYet, false);
    EXPECT_EQ(DatasetFolderKind(notYet), dfkOtherFiles);
    EXPECT_FALSE(IsDatasetFolder(notYet));
    EXPECT_TRUE(IsDatasetFolder(QvTest::TempPath("qvf")));
    EXPECT_FALSE(IsDatasetFolder(QvTest::TempPath("v5")));
}

TEST_F(GlobalsTest, InvalidDataFoldersAreExplained)
{
    const QString v5 = Folder("v5");
    QvTest::WriteFile(QDir(v5).filePath(QStringLiteral("INIT.MCJ")), "x");
    EXPECT_TRUE(IsInvalidDataFolder(v5, TDbServerMode::smEmbedded, true));
    EXPECT_TRUE(fMessages->Shown.isEmpty());
    EXPECT_TRUE(IsInvalidDataFolder(v5, TDbServerMode::smEmbedded, false));
    EXPECT_EQ(fMessages->Shown.value(0),
              QStringLiteral("Folder < %1 > contains Quorvel version 5 data.\n - data must be "
                             "version 7 or later")
                  .arg(v5));
    EXPECT_TRUE(IsInvalidDataFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/"),
                                    TDbServerMode::smRemote, false));
    EXPECT_EQ(fMessages->Shown.value(1), QStringLiteral("Cannot use program folder for data"));
    EXPECT_TRUE(IsInvalidDataFolder(QStringLiteral("\\\\server\\share\\data"),
                                    TDbServerMode::smEmbedded, false));
    EXPECT_EQ(fMessages->Shown.value(2),
              QStringLiteral("Work Folder in single user mode must use a local drive letter"));
    EXPECT_FALSE(IsInvalidDataFolder(QStringLiteral("\\\\server\\share\\data"),
                                     TDbServerMode::smRemote, false));
    EXPECT_FALSE(IsInvalidDataFolder(Folder("fine"), TDbServerMode::smEmbedded, false));

    EXPECT_TRUE(FoldersAccessible(Folder("a"), Folder("b"), false));
    EXPECT_FALSE(FoldersAccessible(Folder("a"), QvTest::TempPath("gone"), false));
    EXPECT_EQ(fMessages->Shown.value(3),
              QStringLiteral("Cannot access the directory \r\n%1\r\nPlease ensure you have rights "
                             "to this directory.")
                  .arg(QvTest::TempPath("gone")));
    EXPECT_EQ(fMessages->Shown.size(), 4);
}

TEST_F(GlobalsTest, LegacyIdFileSwap)
{
    const QString folder = Folder("swap");
    QvTest::WriteFile(QDir(folder).filePath(LegacyIdFileName), "id");
    EXPECT_TRUE(RenameLegacyIdFile(folder, true));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Id-old.qvn"))));
    EXPECT_FALSE(RenameLegacyIdFile(folder, true));
    EXPECT_TRUE(RenameLegacyIdFile(folder, false));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(LegacyIdFileName)));
}

TEST_F(GlobalsTest, DateAndPeriodTexts)
{
    TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU"));
    const TDateTime july = TDateTime::EncodeDate(2024, 7, 15);
    QString text = QStringLiteral("kept");
    MonthYearText(false, 0, text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    MonthYearText(false, july, text);
    EXPECT_EQ(text, QStringLiteral("Jul 2024"));
    MonthYearText(true, july, text);
    EXPECT_EQ(text, QStringLiteral("2024 Jul"));
    EXPECT_EQ(DateRangeText(true, july, TDateTime::EncodeDate(2025, 6, 1)),
              QStringLiteral("Jul 2024 -> Jun 2025"));
    EXPECT_EQ(DateRangeText(false, july, july), QStringLiteral("Jul 2024 to Jul 2024"));
    EXPECT_EQ(PeriodMonthsText(3, true, july), QStringLiteral("Jul'24 - Sep'24"));
    EXPECT_EQ(PeriodMonthsText(7, false, july), QStringLiteral("Jul 2024 - Jan 2025"));
    EXPECT_EQ(PeriodMonthsText(1, true, july), QStringLiteral("Jul 2024"));
    TMvLocale::SetUserDefaultLocaleName(QString());

    EXPECT_EQ(TradingTermsText({ttt7days, ttt30days}, QStringLiteral("Terms: ")),
              QStringLiteral("Terms: 7 Day & 30 Day"));
    EXPECT_EQ(TradingTermsText({ttt7days, ttt14days, ttt30days}, QStringLiteral("x")),
              QStringLiteral("All Terms"));
}

TEST_F(GlobalsTest, SmallTextRoutines)
{
    EXPECT_EQ(LastPos(QStringLiteral("a"), QStringLiteral("abcaba")), 6);
    EXPECT_EQ(LastPos(QStringLiteral("z"), QStringLiteral("abcaba")), 0);
    EXPECT_EQ(LeftChars(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(LeftChars(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    EXPECT_EQ(SafeNameChars(QStringLiteral("My Farm/Ltd.é1")), QStringLiteral("My_Farm_Ltd_é1"));
    EXPECT_EQ(FileNameWithoutPathAndExt(QStringLiteral("/a/b/Books.2024.qvbak")),
              QStringLiteral("Books.2024"));
    EXPECT_EQ(BankAccountEditMask(64), QStringLiteral("9999999-999;1; "));
    EXPECT_EQ(BankAccountEditMask(61), QStringLiteral("cccccccccccccccccccc;0; "));
    EXPECT_EQ(BankBranchEditMask(64), QStringLiteral("99-9999;1; "));
    EXPECT_EQ(BankBranchEditMask(61), QStringLiteral("999-999;1; "));

    ShowTechnicalMessage(QStringLiteral("Broken"), QStringLiteral("stack"), TQvMsgType::mtError,
                         QStringLiteral("Data Alert"));
    EXPECT_EQ(fMessages->Shown.value(0), QStringLiteral("Broken|stack|Data Alert"));
}

TEST_F(GlobalsTest, MovementTypesAndCreditBalances)
{
    TMovementTypeRec rec;
    rec.Code = QStringLiteral("keep");
    PhysicalMovementTypeInfo(0, rec);
    PhysicalMovementTypeInfo(33, rec);
    EXPECT_EQ(rec.Code, QStringLiteral("keep"));
    PhysicalMovementTypeInfo(12, rec);
    EXPECT_EQ(rec, (TMovementTypeRec{atCommodity, QStringLiteral("U"),
                                     QStringLiteral("Used/Fed Out"), true, false}));
    PhysicalMovementTypeInfo(28, rec);
    EXPECT_EQ(rec, (TMovementTypeRec{atLivestock, QStringLiteral("U"),
                                     QStringLiteral("Rations Used"), false, false}));
    PhysicalMovementTypeInfo(17, rec);
    EXPECT_EQ(rec.Desc, QStringLiteral("Natural Increase"));
    EXPECT_TRUE(rec.Inwards);

    EXPECT_TRUE(BalanceIsCreditForType(atCreditPurchase, 5));
    EXPECT_FALSE(BalanceIsCreditForType(atCreditPurchase, 0.0000005));
    EXPECT_TRUE(BalanceIsCreditForType(atBank, -5));
    EXPECT_FALSE(BalanceIsCreditForType(atBank, 5));
}

TEST_F(GlobalsTest, SwitchesAndExclusiveTasks)
{
    EXPECT_TRUE(HasOIAPIUSwitch({"prog", "/data", "-oiapiu"}));
    EXPECT_FALSE(HasOIAPIUSwitch({"prog", "-OIAPIU"})); // the data location's place
    EXPECT_FALSE(HasOIAPIUSwitch({"prog", "/data", "OIAPIU"}));

    EXPECT_FALSE(DatabaseReorganiseAllowed(nullptr));
    EXPECT_EQ(ExclusiveAccessTaskMessage(QStringLiteral("pack")),
              QStringLiteral("Cannot pack unless you open the data with Exclusive Access.\r\n(The "
                             "Exclusive Access checkbox is\r\navailable from the Select Set of "
                             "Books window.)"));
    TMvDataBase db(std::make_shared<TDbSession>());
    db.SetAliasPath(Folder("open"));
    db.Create();
    DatabaseProviderState().MainDatabase = &db;
    EXPECT_TRUE(DatabaseReorganiseAllowed(nullptr));
    EXPECT_EQ(ExclusiveAccessTaskMessage(QStringLiteral("pack")),
              QStringLiteral("Cannot pack while editing, browsing or reporting"));
    DatabaseProviderState().MainDatabase = nullptr;
}
