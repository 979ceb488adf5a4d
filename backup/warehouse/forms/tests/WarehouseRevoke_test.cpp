#include "backup/warehouse/forms/PTokRevokeH.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"
#include "datasets/tests/SessionTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "testing/QvTest.h"
#include "testing/ftp/QvFtpTestServer.h"

#include "backup/warehouse/Qv.Warehouse.FtpClient.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

namespace {

const QString Owner = QStringLiteral("AB12CD34");

TEST(WarehouseRevokeNames, TheSuffixIsRaisedByOneAndNinetyNineBecomesOne)
{
    const std::pair<const char*, const char*> cases[] = {{"HILLVIEW07", "HILLVIEW08"},
                                                         {"HILLVIEW99", "HILLVIEW01"},
                                                         {"HILLVIEW00", "HILLVIEW01"},
                                                         {"RIVERBND09", "RIVERBND10"}};
    for (const auto& [folder, renamed] : cases)
        EXPECT_EQ(QvWarehouseKeys::RevokedFolderName(QLatin1String(folder)), renamed) << folder;
}

class TRenamingStore : public IWarehouseBookStore
{
public:
    QList<TWarehouseBookSet> Sets{{"HILLVIEW99", "Hillview & Sons"},
                                  {"RIVERBND07", UnknownBookDescription()}};
    QStringList* Renamed = nullptr;
    bool Connect(const QString&, const QString&, QString&) override { return true; }
    QList<TWarehouseBookSet> ListSets() override { return Sets; }
    QStringList ListFiles(const QString&) override { return {}; }
    bool RenameFolder(const QString& aFrom, const QString& aTo) override
    {
        *Renamed << aFrom + " -> " + aTo;
        return true;
    }
    void Quit() override {}
};

class WarehouseRevokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetWarehouseKeyReader([](const QString& aFile) -> std::optional<TTokenRec> {
            return TokenToRec(TestKeyFiles().ReadToken(aFile));
        });
        TTestKey master;
        master.Type = QStringLiteral("MASTER");
        master.OwnerID = Owner;
        WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", master);
        Form = std::make_unique<TfrmRevokePermissions>(nullptr, nullptr, [this] {
            auto store = std::make_unique<TRenamingStore>();
            store->Renamed = &Renamed;
            return store;
        });
        Form->OwnerId = [] { return Owner; };
        Form->show();
        List = Form->findChild<QListWidget*>("lboxFTPFolders");
    }

    QStringList Renamed;
    std::unique_ptr<TfrmRevokePermissions> Form;
    QListWidget* List = nullptr;
};

TEST_F(WarehouseRevokeTest, RevokingRenamesTheSetsFolderAfterTheQuestion)
{
    ASSERT_EQ(List->count(), 2);
    EXPECT_EQ(List->item(1)->text(), "< unknown description >");
    {
        TBoxAnswerer answerer;
        Form->btnRevokeClick();
        EXPECT_EQ(answerer.Last().Text,
                  "Select the set of books you wish to revoke \r\npermissions "
                  "for from the list provided. ");
    }
    List->setCurrentRow(0);
    {
        // Answering No changes nothing.
        TBoxAnswerer answerer;
        answerer.Answers = {"btnNo"};
        Form->btnRevokeClick();
        EXPECT_EQ(Renamed, QStringList());
        EXPECT_EQ(List->count(), 2);
    }
    TBoxAnswerer answerer;
    answerer.Answers = {"btnYes"};
    Form->btnRevokeClick();
    EXPECT_EQ(Renamed, QStringList({"HILLVIEW99 -> HILLVIEW01"}));
    EXPECT_EQ(answerer.Last().Text,
              "Permissions have been revoked for Hillview && Sons.\r\nYou will need to re-issue "
              "access keys to the third parties\r\nyou wish to have access to this data.");
    EXPECT_EQ(List->count(), 1);
}

// The form against the local server over TLS, with the connection's questions and refusals.
class WarehouseRevokeConnect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetWarehouseKeyReader([](const QString& aFile) -> std::optional<TTokenRec> {
            return TokenToRec(TestKeyFiles().ReadToken(aFile));
        });
        const QvTest::TFtpTestServer& server = QvTest::TFtpTestServer::Instance();
        server.TrustAuthority();
        server.ClearHome();
        Home = QDir(server.HomeFolder());
        Home.mkpath("HILLVIEW99");
        QvTest::WriteFile(Home.filePath("HILLVIEW99/BOOKDESC.TXT"), "Hillview\r\n");
        WarehouseSettings() = TQvWarehouseSettings();
        WarehouseSettings().DefaultPassive = true;
        WarehouseSettings().Timeout = 5;
        WarehouseSettings().WaitTime = 10;
        WarehouseSettings().Hosts = {"127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1"};
    }

    // Shows the form reaching the listener (a port number: nothing listens there) with the
    // password; the boxes it showed.
    QStringList Show(const QString& aListener, const QString& aPassword,
                     std::deque<QString> aAnswers = {})
    {
        const QvTest::TFtpTestServer& server = QvTest::TFtpTestServer::Instance();
        bool isPort = false;
        const int port = aListener.toInt(&isPort);
        WarehouseSettings().FTPPort = isPort ? port : server.Port(aListener);
        TTestKey master;
        master.Type = QStringLiteral("MASTER");
        master.OwnerID = Owner;
        master.Login = server.User();
        master.Password = aPassword;
        WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", master);
        // The store writes the warehouse log, as the program's registration gives it.
        Form = std::make_unique<TfrmRevokePermissions>(nullptr, SessionLog, [] {
            return std::make_unique<TFtpBookStore>(MakeCurlFtpClient(), LogWarehouse);
        });
        Form->OwnerId = [] { return Owner; };
        TBoxAnswerer answerer;
        answerer.Answers = std::move(aAnswers);
        Form->show();
        QStringList shown;
        for (const TShownBox& box : answerer.Shown)
            shown << box.Text;
        return shown;
    }

    QString Progress() const { return Form->findChild<QLabel*>("lblProgress")->text(); }
    bool BarShown() const { return Form->findChild<QProgressBar*>("pbProgress")->isVisible(); }

    QDir Home;
    std::shared_ptr<TRecordingLog> SessionLog = std::make_shared<TRecordingLog>();
    std::unique_ptr<TfrmRevokePermissions> Form;
};

TEST_F(WarehouseRevokeConnect, TheSetIsListedAndItsFolderRenamedOnTheServer)
{
    EXPECT_EQ(Show("ftps", QvTest::TFtpTestServer::Instance().Password()), QStringList());
    auto* list = Form->findChild<QListWidget*>("lboxFTPFolders");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Hillview");
    EXPECT_FALSE(BarShown());
    list->setCurrentRow(0);
    TBoxAnswerer answerer;
    answerer.Answers = {"btnYes"};
    Form->btnRevokeClick();
    EXPECT_EQ(answerer.Last().Text,
              "Permissions have been revoked for Hillview.\r\nYou will need to re-issue access "
              "keys to the third parties\r\nyou wish to have access to this data.");
    EXPECT_TRUE(QFileInfo::exists(Home.filePath("HILLVIEW01/BOOKDESC.TXT")));
    EXPECT_FALSE(Home.exists("HILLVIEW99"));
    EXPECT_EQ(list->count(), 0);
}

TEST_F(WarehouseRevokeConnect, FourUnreachableHostsEndWithoutAQuestion)
{
    EXPECT_EQ(Show("1", QStringLiteral("any")),
              QStringList({"Could not connect to Quorvel Warehouse.\r\nPlease try again later."}));
    EXPECT_EQ(Progress(), "Connect failed. Reached max hosts.");
    EXPECT_FALSE(BarShown());
    // libcurl's texts name the host; neither log keeps it.
    const QString lines = SessionLog->Lines.join('\n');
    EXPECT_TRUE(lines.contains("Connect failed. Tried all hosts.")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("127.0.0.1")) << lines.toStdString();
    QFile warehouseLog(WarehouseLogFileName());
    ASSERT_TRUE(warehouseLog.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(warehouseLog.readAll());
    EXPECT_TRUE(written.contains("Connect failed. Tried all hosts.")) << written.toStdString();
    EXPECT_FALSE(written.contains("127.0.0.1")) << written.toStdString();
}

TEST_F(WarehouseRevokeConnect, ARefusedLoginIsShownOnceAndNoOtherHostIsTried)
{
    const QStringList shown = Show("ftps", QStringLiteral("wrong password"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("530 ")) << shown.first().toStdString();
    EXPECT_NE(Progress(), "Connect failed. Reached max hosts.");
    EXPECT_FALSE(BarShown());
}

TEST_F(WarehouseRevokeConnect, AnyOtherFailureAsksWhetherToTryTheNextHost)
{
    const QString password = QvTest::TFtpTestServer::Instance().Password();
    QStringList shown = Show("badcert", password, {"btnNo"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(0).startsWith("Could not connect. Server responded with: "));
    EXPECT_TRUE(shown.at(0).endsWith("\r\nDo you wish to try again?"));
    EXPECT_EQ(shown.at(1), "User cancelled.");

    // Yes at every host ends with the end of the hosts.
    shown = Show("badcert", password, {"btnYes", "btnYes", "btnYes", "btnYes"});
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown.at(3).endsWith("\r\nDo you wish to try again?"));
    EXPECT_EQ(shown.at(4), "Could not connect to Quorvel Warehouse.\r\nPlease try again later.");
}

} // namespace
