#include "backup/warehouse/forms/PTokSendH.h"
#include "backup/warehouse/forms/tests/WarehouseMailTestSupport.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "testing/QvTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString Owner = QStringLiteral("AB12CD34");

class TFakeStore : public IWarehouseBookStore
{
public:
    QList<TWarehouseBookSet> Sets;
    QMap<QString, QStringList> Files;
    bool Connect(const QString& aUser, const QString&, QString&) override
    {
        User = aUser;
        return true;
    }
    QList<TWarehouseBookSet> ListSets() override { return Sets; }
    QStringList ListFiles(const QString& aFolder) override { return Files.value(aFolder); }
    bool RenameFolder(const QString&, const QString&) override { return false; }
    void Quit() override {}
    QString User;
};

// Every host fails as the test says, as far as the form lets it go on.
class TFailingStore : public TFakeStore
{
public:
    TWarehouseConnectFailure Failure;
    QList<int>* Tried = nullptr;
    bool Connect(const QString&, const QString&, QString&) override
    {
        for (int host = 1; host <= 4; ++host) {
            *Tried << host;
            if (OnHostFailed && !OnHostFailed(host, Failure))
                return false;
        }
        return false;
    }
};

class WarehouseGrantTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetWarehouseKeyReader([](const QString& aFile) -> std::optional<TTokenRec> {
            return TokenToRec(TestKeyFiles().ReadToken(aFile));
        });
        WarehouseSettings() = TQvWarehouseSettings();
        WarehouseSettings().Hosts = {"ftp1.example", "ftp2.example", "10.0.0.1", "10.0.0.2"};
        Master.Type = QStringLiteral("MASTER");
        Master.OwnerID = Owner;
        Master.OldOwnerID1 = QStringLiteral("OLD00001");
        Master.Login = QStringLiteral("ownerlogin");
        Master.Password = QStringLiteral("ownerpass");
        Master.GuestID = QStringLiteral("guestlogin");
        Master.GuestPass = QStringLiteral("guestpass9");
        Store.Sets = {{"HILLVIEW01", "Hillview Pastoral"},
                      {"RIVERBND07", "River Bend"},
                      {"EMPTYSET01", UnknownBookDescription()}};
        Store.Files.insert("HILLVIEW01",
                           {"HILLVIEWAB12CD34251201101500.QV", "HILLVIEWOLD00001240101101500.QV",
                            "HILLVIEWSTRANGER251201101500.QV"});
    }

    void WriteRequest(const QString& aName, const QString& aRequester)
    {
        QvWarehouseKeys::EnsureFolder(QvWarehouseKeys::RequestsDir());
        TestKeyFiles().WriteRequest(QDir(QvWarehouseKeys::RequestsDir()).filePath(aName),
                                    {{"Filename", aName},
                                     {"RequesterName", aRequester},
                                     {"RequesterEmail", "anne@brown.example"},
                                     {"OwnerName", "Jo Smith"},
                                     {"Comment1", "audit"},
                                     {"Comment2", "2025"}});
    }

    std::unique_ptr<TfrmGrantPermissions> Open()
    {
        auto form =
            std::make_unique<TfrmGrantPermissions>(nullptr, nullptr, TestKeyFiles(), [this] {
                auto store = std::make_unique<TFakeStore>();
                *store = Store;
                Opened = store.get();
                return store;
            });
        form->OwnerId = [] { return Owner; };
        form->Now = [] { return QDateTime(QDate(2025, 12, 19), QTime(10, 15, 42)); };
        form->ChooseFolder = [this](QWidget*, const QString&, const QString&) { return Chosen; };
        form->show();
        return form;
    }

    static void Tick(TfrmGrantPermissions& aForm, std::initializer_list<int> aSets)
    {
        auto* tree = aForm.findChild<QTreeWidget*>("tvFTPsite");
        for (const int i : aSets)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }

    TTestKey Master;
    TFakeStore Store;
    TFakeStore* Opened = nullptr;
    QString Chosen = QvTest::TempPath(QStringLiteral("chosen/x")).chopped(2);
};

TEST_F(WarehouseGrantTest, ThreeTickedSetsGiveThreeKeysLetteredAfterOneStamp)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    WriteRequest("REQXY12XY12202512181015JoSmith.TOK", "Old Request");
    QvWarehouseKeys::EnsureFolder(QvWarehouseKeys::ProcessedDir());
    QvTest::WriteFile(
        QDir(QvWarehouseKeys::ProcessedDir()).filePath("REQXY12XY12202512181015JoSmith.TOK"), "x");

    TBoxAnswerer answerer;
    auto form = Open();
    // An answered request is not offered again, and is gone from the requests.
    ASSERT_EQ(form->Requests().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(
        QDir(QvWarehouseKeys::RequestsDir()).filePath("REQXY12XY12202512181015JoSmith.TOK")));
    EXPECT_EQ(Opened->User, "ownerlogin");
    form->ChooseRequest(0);
    Tick(*form, {0, 1, 2});
    form->findChild<QCheckBox*>("chkAllowBackup")->setChecked(true);
    form->btnApplyClick();
    EXPECT_TRUE(form->findChild<QPushButton*>("btnSave")->isEnabled());
    form->btnSaveClick();
    ASSERT_FALSE(answerer.Shown.empty());
    const QString folder = QDir(Chosen).filePath("AnneBrown");
    EXPECT_EQ(answerer.Last().Text, "Permissions saved to " + folder);

    const QStringList keys = QDir(folder).entryList({"*.TOK"}, QDir::Files, QDir::Name);
    EXPECT_EQ(keys, QStringList({Owner + "EMPTYSET0120251219101542C.TOK",
                                 Owner + "HILLVIEW0120251219101542A.TOK",
                                 Owner + "RIVERBND0720251219101542B.TOK"}));
    const TToken key = TestKeyFiles().ReadToken(QDir(folder).filePath(keys.at(1)));
    EXPECT_EQ(key.TokenType(), "GUEST");
    EXPECT_EQ(key.LoginID(), "guestlogin");
    EXPECT_EQ(key.Filter(), "HILLVIEW01\\*.QV");
    EXPECT_EQ(key.OldOwnerID1(), "OLD00001");
    EXPECT_EQ(key.AllowBackup(), "TRUE");
    EXPECT_EQ(key.HostIP(), "ftp1.example");
    EXPECT_EQ(key.BackupHostAddr(), "10.0.0.2");
    EXPECT_EQ(key.LongFilename(), keys.at(1));
    EXPECT_EQ(QvTest::FileMode(QDir(folder).filePath(keys.at(1))) & 0777, 0600u);
    const QString copies = QDir(QvWarehouseKeys::PermissionCopiesDir()).filePath("AnneBrown");
    EXPECT_EQ(QDir(copies).entryList({"*.TOK"}, QDir::Files, QDir::Name), keys);
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("REF.TXT")));
    // The request is answered: it moved to the processed requests.
    EXPECT_EQ(form->Requests().size(), 0);
    EXPECT_EQ(QDir(QvWarehouseKeys::ProcessedDir()).entryList(QDir::Files).size(), 2);
    // No login lies anywhere in the clear.
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "guestpass9"), QStringList());
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "ownerpass"), QStringList());
}

TEST_F(WarehouseGrantTest, SentKeysAreAttachedToTheRequestersMail)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    auto form = Open();
    form->ChooseRequest(0);
    Tick(*form, {0, 1});
    form->btnApplyClick();
    TKeptEmailScope mail;
    TBoxAnswerer answerer;
    form->btnSendClick();
    const QString granted = QDir(QvWarehouseKeys::GrantedDir()).filePath("AnneBrown");
    EXPECT_EQ(mail.Email->To, "anne@brown.example");
    EXPECT_EQ(mail.Email->Subject, "Quorvel Warehouse - Permission Granted");
    EXPECT_EQ(mail.Email->Attachments,
              QStringList({granted + "/" + Owner + "HILLVIEW0120251219101542A.TOK",
                           granted + "/" + Owner + "RIVERBND0720251219101542B.TOK"}));
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text,
              "The access key for Anne Brown (anne@brown.example)\r\nhas been attached to an email "
              "and sent to your default email program,\r\nwhich will handle the actual sending of "
              "the email.");
    EXPECT_EQ(form->Requests().size(), 0);
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "guestpass9"), QStringList());
}

TEST_F(WarehouseGrantTest, ACancelledMailLeavesTheRequestInPlace)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    auto form = Open();
    form->ChooseRequest(0);
    Tick(*form, {0});
    form->btnApplyClick();
    TKeptEmailScope mail;
    mail.Email->Result = 2;
    TBoxAnswerer answerer;
    form->btnSendClick();
    EXPECT_EQ(answerer.Last().Text, "Email failed or was cancelled.");
    EXPECT_EQ(form->Requests().size(), 1);
}

TEST_F(WarehouseGrantTest, ApplyingNothingLeavesSaveAndSendDisabled)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    auto form = Open();
    form->ChooseRequest(0);
    Tick(*form, {0});
    form->btnApplyClick();
    form->btnClearClick();
    TBoxAnswerer answerer;
    form->btnApplyClick();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(
        answerer.Last().Text,
        "You must select the files or set of books \r\nthat you wish to grant permissions to.");
    EXPECT_FALSE(form->findChild<QPushButton*>("btnSave")->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>("btnSend")->isEnabled());
}

TEST_F(WarehouseGrantTest, FilesOfTheOwnerAndItsEarlierIdsAreListedAndAStrangersAreNot)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    auto form = Open();
    auto* tree = form->findChild<QTreeWidget*>("tvFTPsite");
    emit tree->itemDoubleClicked(tree->topLevelItem(0), 0);
    QTreeWidgetItem* set = tree->topLevelItem(0);
    ASSERT_EQ(set->childCount(), 2);
    EXPECT_EQ(set->child(0)->text(0), "File saved 01/12/25 10:15:00");
    EXPECT_NE(set->child(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(set->child(1)->foreground(0).color(), QColor(Qt::red));
    EXPECT_EQ(set->text(0), "Hillview Pastoral");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "< unknown description >");
}

TEST_F(WarehouseGrantTest, AMasterKeyWithoutGuestLoginMakesNoKey)
{
    Master.GuestID.clear();
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    auto form = Open();
    form->ChooseRequest(0);
    Tick(*form, {0});
    form->btnApplyClick();
    TBoxAnswerer answerer;
    form->btnSaveClick();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text,
              "Unable to grant permissions. Guest login details are missing.");
    EXPECT_EQ(QDir(QDir(Chosen).filePath("AnneBrown")).entryList({"*.TOK"}, QDir::Files),
              QStringList());
    EXPECT_EQ(form->Requests().size(), 1);
}

TEST_F(WarehouseGrantTest, WithoutTheOwnersMasterKeyTheWarehouseIsNotReached)
{
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    TBoxAnswerer answerer;
    auto form = Open();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text,
              "Failed to find access key.\r\nCannot connect to Quorvel Warehouse.");
    EXPECT_EQ(Opened, nullptr);
}

TEST_F(WarehouseGrantTest, TheServersRefusalsEndTheConnectAndUnreachableHostsPassToTheNext)
{
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", Master);
    WriteRequest("REQXY12XY12202512191015JoSmith.TOK", "Anne Brown");
    const QString allTried = "Could not connect to Quorvel Warehouse.\r\nPlease try again later.";
    const struct
    {
        TWarehouseConnectFailure Failure;
        QList<int> Tried;
        QStringList Shown;
    } cases[] = {
        {{421, 8, "", "421 Too many users"}, {1}, {"421 Too many users"}},
        {{530, 67, "", "530 Login or Password incorrect"},
         {1},
         {"530 Login or Password incorrect\r\nYour account may still need to be activated\r\nor "
          "your access key may have been corrupted.\r\n\r\nPlease contact MORVANE Support."}},
        {{530, 67, "", "530 Not today"}, {1}, {"530 Not today"}},
        {{0, 7, "Connection refused", ""}, {1, 2, 3, 4}, {allTried}},
    };
    for (const auto& c : cases) {
        QList<int> tried;
        auto form = std::make_unique<TfrmGrantPermissions>(nullptr, nullptr, TestKeyFiles(), [&] {
            auto store = std::make_unique<TFailingStore>();
            store->Failure = c.Failure;
            store->Tried = &tried;
            return store;
        });
        form->OwnerId = [] { return Owner; };
        TBoxAnswerer answerer;
        form->show();
        QStringList shown;
        for (const TShownBox& box : answerer.Shown)
            shown << box.Text;
        EXPECT_EQ(tried, c.Tried) << c.Failure.Reply.toStdString();
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(form->findChild<QTreeWidget*>("tvFTPsite")->topLevelItemCount(), 0);
    }
}

} // namespace
