// Backing up and restoring the open books as the program composes it: the controllers and the
// main window's entry taken from its own container, the form and its channels as it registers
// them, under the offscreen platform, on both engines.

#include "app/AOstAppInit.h"
#include "app/tests/OstAppTestSupport.h"

#include "backup/Qv.Backup.Archive.h"
#include "backup/Qv.Backup.Interfaces.h"
#include "backup/forms/PBackupH.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFiles.h"
#include "backup/warehouse/forms/PTokRequestH.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/MvXMLFileStore.h"
#include "database/schema/MvSchemaBuilder.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/Qv.Session.h"
#include "datasets/tests/SessionTestSupport.h"
#include "export/forms/EDatasetRestore.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.DataNewOptions.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

const QString Owner = QStringLiteral("OWNER001");

class OstBackupTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        if (IsSkipped())
            return;
        PointSystemUsersAtTestServer();
        SetSchemaTemplateDir(SessionTemplateFolder());
        TQvUIMessageService::RegisterAsMessageService();
        Boxes = std::make_unique<TBoxAnswerer>();
        ASSERT_TRUE(fInit.Init());
        SetSessionGUI(std::make_shared<TNewBooksGUI>());
        QvSession()->SetSelectedServerMode(GetParam());
        QvSession()->CommitSessionChange(
            BooksParams(Remote() ? FPg->Name() : QStringLiteral("Farm")));
        ASSERT_EQ(QvSession()->State(), qvsActive) << Said();
    }

    // The books named: a database of the test server, or a folder of that name in "Data".
    TQvDatasetConnectionParams BooksParams(const QString& aName) const
    {
        TQvDatasetConnectionParams params;
        params.SetServerMode(GetParam());
        if (Remote()) {
            params.SetLocation(Server().Host + u':' + QString::number(Server().Port));
        } else {
            QDir().mkpath(QvTest::TempPath(QStringLiteral("Data/") + aName));
            params.SetLocation(QvTest::TempPath(QStringLiteral("Data")));
        }
        params.SetAlias(aName);
        return params;
    }

    void TearDown() override
    {
        if (QvSession())
            QvSession()->CloseSession(false);
        fInit.Finalise();
        Boxes.reset();
        TQvMessageService::Register(nullptr);
        SetSessionGUI(nullptr);
        SetSchemaTemplateDir(QString());
        ResetProgramStartUp();
    }

    std::string Said() const
    {
        QStringList said;
        for (const TShownBox& box : Boxes->Shown)
            said << box.Title + " | " + box.Text;
        return said.join(" // ").toStdString();
    }

    // The server's books as the user chose them: their name and their server.
    QString Books() const
    {
        return FPg->Name() + QStringLiteral(" on ") + Server().Host + u':' +
               QString::number(Server().Port);
    }

    // A backup of the other kind of books: a folder's for books on a server, a server's for books
    // in a folder. Empty when it could not be written.
    QString OtherKindOfBackup() const
    {
        const QString file = QvTest::TempPath(Remote() ? QStringLiteral("Other/Dataset.sqlite")
                                                       : QStringLiteral("Other/Dataset.pgdump"));
        QvTest::WriteFile(file, "data");
        const QString archive = QvTest::TempPath(QStringLiteral("Backups/Other.QVBAK"));
        QDir().mkpath(QFileInfo(archive).path());
        return TQvArchive(archive).Write({{QFileInfo(file).fileName(), file}}) ? archive
                                                                               : QString();
    }

    // The books' units, counted on a connection of the test's own.
    int Units() const
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(GetParam());
        session->SetServer(Server());
        TMvDataBase db(session);
        db.SetAliasPath(Remote() ? FPg->Name() : QvTest::TempPath(QStringLiteral("Data/Farm")));
        db.Open();
        QSqlQuery count = db.Execute(QStringLiteral("SELECT count(*) FROM \"MeasUnit\""));
        return count.next() ? count.value(0).toInt() : -1;
    }

    static void DeleteUnits()
    {
        DatabaseProviderState().MainDatabase->Execute(QStringLiteral("DELETE FROM \"MeasUnit\""));
    }

    // A master key of the installation's own owner id, and books marked as the owner's; the
    // warehouse is taken to be reachable.
    static void HoldTheOwnersKey(const QString& aAllowBackup)
    {
        QDir().mkpath(QFileInfo(WarehouseConfigFileName()).path());
        TMvXMLFileStore(WarehouseConfigSection(), WarehouseConfigFileName())
            .WriteBool(WarehouseConfigSection(), QStringLiteral("CheckInternet"), false);
        SetWarehouseOwnerId(Owner);
        TToken key;
        key.SetTokenType(QStringLiteral("MASTER"));
        key.SetTokenVersion(QStringLiteral("002"));
        const QString name = Owner + QStringLiteral("250101101500.TOK");
        key.SetLongFilename(name);
        key.SetOwnerID(Owner);
        key.SetLoginID(QStringLiteral("owner"));
        key.SetLoginPass(QStringLiteral("secret"));
        key.SetFilter(QStringLiteral("*\\*.QV"));
        key.SetAllowBackup(aAllowBackup);
        QDir().mkpath(TMvWinPath::GetTokensDir());
        TAccessKeyFiles::FromKeysFile(TMvCipherKeys::DefaultFileName())
            .WriteToken(QDir(TMvWinPath::GetTokensDir()).filePath(name), key);
        QvDataID()->SetOwnerID(Owner);
        QvDataID()->SetBookID(QStringLiteral("BOOK0001"));
        ASSERT_EQ(QvDataID()->SaveToCurrentQuorvelDB({didcWarehouse}), didrOk);
    }

    std::unique_ptr<TBoxAnswerer> Boxes;
    TOstAppInit fInit;
};

// A user without any access key backs up to a folder of their choice and restores from it.
TEST_P(OstBackupTest, WithoutAccessKeysABackupGoesToAFolderAndRestores)
{
    ASSERT_EQ(Units(), 47);
    const QString folder = QvTest::TempPath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    bool drive = false;
    bool warehouseChecked = true;
    // What the form names as the books backed up, and then restored into.
    const auto named = [](TfrmMvBackup& aForm) {
        return Child<QLabel>(aForm, "lblBackupFrom")->text() + u'|' +
               Child<QLabel>(aForm, "showBackupFrom")->text();
    };
    QString backedUp;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        backedUp = named(form);
        drive = Child<QRadioButton>(form, "rbtnDrive")->isChecked() &&
                Child<QRadioButton>(form, "rbtnDrive")->isVisible();
        warehouseChecked = Child<QRadioButton>(form, "rbtnQvWarehouse")->isChecked();
        Child<QLineEdit>(form, "edtBackupPath")->setText(folder);
        Child<QLineEdit>(form, "edtBackupName")->setText(QStringLiteral("Weekly"));
        QTest::mouseClick(Child<QPushButton>(form, "btnBackup"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    // The data check before the backup is declined.
    Boxes->Answers = {"btnNo", ""};
    EXPECT_TRUE(GlobalContainer().Resolve<IBackupController>()->Execute({}));
    EXPECT_TRUE(drive) << Said();
    EXPECT_FALSE(warehouseChecked);
    const QStringList archives = QDir(folder).entryList({QStringLiteral("*.QVBAK")}, QDir::Files);
    ASSERT_EQ(archives.size(), 1) << Said();
    const QString archive = QDir(folder).filePath(archives.first());
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    ASSERT_EQ(QvSession()->State(), qvsActive);

    DeleteUnits();
    ASSERT_EQ(Units(), 0);
    QString restoredInto;
    QString caption;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        restoredInto = named(form);
        caption = form.windowTitle();
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", ""};
    EXPECT_TRUE(GlobalContainer().Resolve<IRestoreController>()->Execute({})) << Said();
    QvSession()->ReconnectDatasetSession(true, false);
    EXPECT_EQ(Units(), 47);
    // Server books are named with their server, never by the private folder of their files.
    ASSERT_FALSE(Boxes->Shown.empty());
    const QString question = Boxes->Shown[0].Text;
    EXPECT_TRUE(question.startsWith("Restore data - \r\n")) << Said();
    if (Remote()) {
        EXPECT_EQ(backedUp, "Set of Books:|" + Books());
        EXPECT_EQ(restoredInto, "Set of Books:|" + Books());
        EXPECT_EQ(caption, "Restore Data - " + Books());
        EXPECT_TRUE(question.endsWith("\r\n\r\ninto the set of books " + Books() + "?")) << Said();
    } else {
        EXPECT_TRUE(backedUp.startsWith("Data Folder:|")) << backedUp.toStdString();
        EXPECT_TRUE(backedUp.endsWith("Farm")) << backedUp.toStdString();
        EXPECT_EQ(restoredInto, backedUp);
        EXPECT_TRUE(caption.startsWith("Restore Data - /")) << caption.toStdString();
        EXPECT_FALSE(question.contains("into")) << Said();
    }
}

// A backup of the other kind of books (a folder's for books on a server, a server's for books in
// a folder) is refused before the user is asked anything, and the open books stay as they were.
TEST_P(OstBackupTest, AnArchiveOfTheOtherKindIsRefusedBeforeAnyQuestion)
{
    const QString archive = OtherKindOfBackup();
    ASSERT_FALSE(archive.isEmpty());
    ASSERT_EQ(Units(), 47);
    bool openMeanwhile = false;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        // Books on a server are restored through their own connection, which stays.
        openMeanwhile = QvSession()->State() == qvsActive;
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_FALSE(GlobalContainer().Resolve<IRestoreController>()->Execute({})) << Said();
    ASSERT_EQ(Boxes->Shown.size(), 1u) << Said();
    const QString into = QStringLiteral("This backup cannot be restored into ");
    if (Remote()) {
        EXPECT_TRUE(openMeanwhile);
        EXPECT_EQ(Boxes->Shown[0].Title, into + Books());
        EXPECT_TRUE(Boxes->Shown[0].Text.contains("kept in a folder")) << Said();
    } else {
        EXPECT_TRUE(Boxes->Shown[0].Title.startsWith(into + "/")) << Said();
        EXPECT_TRUE(Boxes->Shown[0].Text.contains("on a database server")) << Said();
        QvSession()->ReconnectDatasetSession(true, false);
    }
    EXPECT_EQ(QvSession()->State(), qvsActive);
    EXPECT_EQ(Units(), 47);
}

// Empty books chosen to open: the question of what to make of them speaks of a server's books
// as books on the server, of a folder as a folder.
TEST_P(OstBackupTest, EmptyBooksAreOfferedCreateOrRestoreInTheirOwnWords)
{
    QvSession()->CloseSession(false);
    std::unique_ptr<QvTest::TPgTestDatabase> spare;
    if (Remote()) {
        spare = QvTest::CreatePgDatabase();
        ASSERT_TRUE(spare);
    }
    const TQvDatasetConnectionParams params =
        BooksParams(Remote() ? spare->Name() : QStringLiteral("Spare"));
    SetSessionGUI(std::make_shared<TQvSessionGUI>());
    QString shown;
    QString explained;
    WhenShown<TfrmNewDataOptions>([&](TfrmNewDataOptions& form) {
        shown = Child<QLabel>(form, "showFolder")->text();
        explained = Child<QPlainTextEdit>(form, "memSelect")->toPlainText();
        QTest::mouseClick(Child<QPushButton>(form, "btnCancel"), Qt::LeftButton);
    });
    QvSession()->CommitSessionChange(params);
    EXPECT_NE(QvSession()->State(), qvsActive);
    if (Remote()) {
        EXPECT_EQ(shown, "Set of books: " + spare->Name() + " on " + Server().Host + ':' +
                             QString::number(Server().Port));
        EXPECT_TRUE(explained.startsWith("The chosen set of books on the server is empty."))
            << explained.toStdString();
        EXPECT_FALSE(explained.contains("folder")) << explained.toStdString();
    } else {
        EXPECT_EQ(shown, "Folder: " + QvTest::TempPath(QStringLiteral("Data/Spare")));
        EXPECT_TRUE(explained.startsWith("The chosen folder is empty.")) << explained.toStdString();
        EXPECT_TRUE(explained.endsWith("Cancel to choose another folder."));
    }

    // A restore into them: the form names them as the question did, and a backup of the other
    // kind is refused before anything is asked, the books left empty.
    const QString archive = OtherKindOfBackup();
    ASSERT_FALSE(archive.isEmpty());
    QString caption;
    WhenShown<TfrmNewDataOptions>([](TfrmNewDataOptions& form) {
        Child<QListWidget>(form, "lboxSelection")->setCurrentRow(1);
        QTest::mouseClick(Child<QPushButton>(form, "btnOK"), Qt::LeftButton);
    });
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        caption = form.windowTitle();
        Child<QLineEdit>(form, "edtBackupPath")->setText(archive);
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    Boxes->Shown.clear();
    QvSession()->CommitSessionChange(params);
    EXPECT_NE(QvSession()->State(), qvsActive);
    ASSERT_EQ(Boxes->Shown.size(), 1u) << Said();
    EXPECT_TRUE(Boxes->Shown[0].Title.startsWith("This backup cannot be restored into ")) << Said();
    if (Remote()) {
        EXPECT_EQ(caption, "Restore Data - " + spare->Name() + " on " + Server().Host + ':' +
                               QString::number(Server().Port));
        // The server's own client counts the books' tables, the engine's catalogue aside.
        QProcess psql;
        psql.start(
            QStringLiteral("psql"),
            {QStringLiteral("-At"), QStringLiteral("-h"), Server().Host, QStringLiteral("-p"),
             QString::number(Server().Port), QStringLiteral("-U"), Server().User,
             QStringLiteral("-d"), spare->Name(), QStringLiteral("-c"),
             QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() "
                            "AND tablename NOT LIKE '\\_\\_qv\\_%'")});
        ASSERT_TRUE(psql.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(psql.readAllStandardOutput()).trimmed(), "0")
            << psql.readAllStandardError().toStdString();
    } else {
        EXPECT_EQ(caption, "Restore Data - " + QvTest::TempPath(QStringLiteral("Data/Spare")));
        EXPECT_TRUE(QDir(QvTest::TempPath(QStringLiteral("Data/Spare"))).isEmpty());
    }
}

// With a key that opens the books, a backup goes to the warehouse alone, as far as the key
// allows backups: the owner's key too.
TEST_P(OstBackupTest, WithTheOwnersKeyABackupGoesToTheWarehouse)
{
    const struct
    {
        const char* AllowBackup;
        const char* Status;
    } cases[] = {{"TRUE", "Click Start Backup"}, {"FALSE", "No backup permissions"}};
    for (const auto& c : cases) {
        HoldTheOwnersKey(QString::fromLatin1(c.AllowBackup));
        bool warehouse = false;
        bool driveShown = true;
        QString caption;
        QString status;
        bool startEnabled = false;
        WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
            warehouse = Child<QRadioButton>(form, "rbtnQvWarehouse")->isChecked();
            driveShown = Child<QRadioButton>(form, "rbtnDrive")->isVisible();
            caption = Child<QGroupBox>(form, "gboxBackup")->title();
            auto* label = Child<QLabel>(form, "pnlStatus");
            WaitFor([&] {
                return label->text().startsWith("Click") || label->text().startsWith("No");
            });
            status = label->text();
            startEnabled = Child<QPushButton>(form, "btnBackup")->isEnabled();
            form.close();
        });
        Boxes->Shown.clear();
        Boxes->Answers = {"btnNo", ""};
        GlobalContainer().Resolve<IBackupController>()->Execute({});
        EXPECT_TRUE(warehouse) << Said();
        EXPECT_FALSE(driveShown);
        EXPECT_EQ(caption, QStringLiteral("Backup to Quorvel Warehouse"));
        EXPECT_EQ(status, QString::fromLatin1(c.Status)) << c.AllowBackup << Said();
        EXPECT_EQ(startEnabled, status == "Click Start Backup");
    }
}

// The main window's warehouse entry without a key says why and offers to ask for permissions;
// the folder stays on offer.
TEST_P(OstBackupTest, TheWarehouseEntryWithoutAKeySaysWhyAndOffersTheRequest)
{
    bool requestShown = false;
    QString status;
    bool driveOffered = false;
    // The form offers the request by itself once it is shown, which may be before its own
    // handler's turn: both handlers wait from the start.
    WhenShown<TfrmRequestPermissions>([&](TfrmRequestPermissions& request) {
        requestShown = true;
        request.reject();
    });
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        auto* label = Child<QLabel>(form, "pnlStatus");
        WaitFor([&] { return requestShown && !label->text().isEmpty(); });
        status = label->text();
        driveOffered = Child<QRadioButton>(form, "rbtnDrive")->isVisible() &&
                       Child<QRadioButton>(form, "rbtnDrive")->isEnabled();
        form.close();
    });
    Boxes->Answers = {"btnNo", "btnYes"};
    ResolveDatasetBackup(GlobalContainer())
        ->RunDatasetWarehouseBackup(QvSession()->DataDir_Long(), QStringLiteral("Farm"));
    EXPECT_TRUE(requestShown) << Said();
    EXPECT_EQ(status, QStringLiteral("No access key"));
    EXPECT_TRUE(driveOffered);
    ASSERT_GE(Boxes->Shown.size(), 2u);
    EXPECT_EQ(Boxes->Shown[1].Title, QStringLiteral("No access key")) << Said();
    EXPECT_TRUE(Boxes->Shown[1].Text.endsWith("Request permissions now?")) << Said();
}

// After the warehouse's "Not now", the drive takes the backup as soon as it has a location.
TEST_P(OstBackupTest, AfterNotNowTheDriveIsReadyWithItsLocation)
{
    const QString folder = QvTest::TempPath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    bool readyOnTheWarehouse = true;
    bool readyOnTheDrive = false;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        auto* status = Child<QLabel>(form, "pnlStatus");
        WaitFor([&] { return status->text() == QStringLiteral("No access key"); });
        auto* start = Child<QPushButton>(form, "btnBackup");
        readyOnTheWarehouse = start->isEnabled();
        // The location the drive had last time, as the form's settings give it back.
        Child<QLineEdit>(form, "edtBackupPath")->setText(folder);
        Child<QRadioButton>(form, "rbtnDrive")->click();
        readyOnTheDrive = start->isEnabled();
        form.close();
    });
    Boxes->Answers = {"btnNo", "btnNo"};
    ResolveDatasetBackup(GlobalContainer())
        ->RunDatasetWarehouseBackup(QvSession()->DataDir_Long(), QStringLiteral("Farm"));
    ASSERT_GE(Boxes->Shown.size(), 2u) << Said();
    EXPECT_EQ(Boxes->Shown[1].Title, QStringLiteral("No access key")) << Said();
    EXPECT_FALSE(readyOnTheWarehouse);
    EXPECT_TRUE(readyOnTheDrive);
}

QV_ON_EACH_ENGINE(OstBackupTest);

} // namespace
