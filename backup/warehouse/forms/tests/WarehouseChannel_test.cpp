/*
 * Drives the real backup form and warehouse channel against a local FTP test server, with fixed
 * logins and prepared answers to message boxes. The fixture builds a sample dataset, writes a
 * configuration that points at one of the server's listeners, and registers the channel in the
 * global container. Each form test then queues its clicks, runs a backup or restore that blocks
 * until the form closes, and checks the server's files, the boxes shown and the warehouse log.
 * Container, server and configuration file are shared by the whole process, so SetUp starts them
 * afresh.
 */
#include "backup/warehouse/forms/Qv.Backup.WarehouseChannel.h"

#include "backup/forms/tests/BackupFormTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/base/QvTempFiles.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/MvXMLFileStore.h"
#include "database/access/MvDB.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/ftp/QvFtpTestServer.h"
#include "testing/ledger/QvSampleDataset.h"
#include "ui/forms/Qv.UI.MessageService.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

namespace {

using QvTest::TFtpTestServer;

// Taken from the program's own folder, so the tests do not depend on the directory they are
// started in.
QString TemplateFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../app/Template");
}

// Both ids have eight characters, which the name checks rely on: a backup is BOOK0001 + OWNER001 +
// twelve digits + ".QV", 31 characters. With the suffix "01" the set's folder is BOOK000101.
const QString BookId = QStringLiteral("BOOK0001");
const QString Owner = QStringLiteral("OWNER001");

const QString GuestKey = QStringLiteral("GUEST001");

// The test server's login for every key: the owner's own books open every folder, the key
// granted by a neighbour one set.
class TLoginsDouble : public IWarehouseLogins
{
public:
    // Succeeds for every dataset and leaves the reason untouched, so the tests do not reach the
    // channel's request for permissions.
    std::optional<TWarehouseLogin> LoginForDataset(const QString&, QString&) override
    {
        return Login();
    }
    QList<TWarehouseKeyOwner> KeyOwners() override
    {
        return {{QStringLiteral("MY DATA"), Owner, true},
                {QStringLiteral("Granted books"), GuestKey, false}};
    }
    // The filters make the difference between the keys: the owner's pattern matches backups in
    // every folder, the guest's only those in OTHER00101. An unknown key gets no login.
    std::optional<TWarehouseLogin> LoginForKey(const QString& aKeyName) override
    {
        // Noted before the name is checked, so the list shows each request in order, including
        // repeated ones.
        AskedFor << aKeyName;
        TWarehouseLogin login = Login();
        if (aKeyName == Owner) {
            login.Filters = {{QStringLiteral("*\\*.QV"), true}};
            return login;
        }
        if (aKeyName != GuestKey)
            return std::nullopt;
        login.IsOwner = false;
        login.Filters = {{QStringLiteral("OTHER00101\\*.QV"), false}};
        return login;
    }
    QStringList AskedFor;

private:
    static TWarehouseLogin Login()
    {
        TWarehouseLogin login;
        login.UserId = TFtpTestServer::Instance().User();
        login.Password = TFtpTestServer::Instance().Password();
        login.OwnerId = Owner;
        login.BookId = BookId;
        login.BookSuffix = QStringLiteral("01");
        login.BookDescription = QStringLiteral("Sample Farm books");
        return login;
    }
};

// The libcurl client, except for the upload of a backup: by default its connection drops
// halfway (the server keeps what arrived and the put ends with a send error); stalled, it never
// ends until it is aborted, and aOnStall runs once it has begun.
class TDroppingClient : public IFtpClient
{
public:
    // Display and Progress pass straight through from the inner client. RequestDone is
    // intercepted, because the inner client uploads the halved file successfully and that success
    // has to be reported as a failure.
    explicit TDroppingClient(std::function<void()> aOnStall = {})
        : fClient(MakeCurlFtpClient())
        , fOnStall(std::move(aOnStall))
    {
        connect(fClient.get(), &IFtpClient::Display, this, &IFtpClient::Display);
        connect(fClient.get(), &IFtpClient::Progress, this, &IFtpClient::Progress);
        connect(fClient.get(), &IFtpClient::RequestDone, this,
                [this](TFtpRequest aRequest, int aError) {
                    // An injected error lasts until the next request ends. ErrorCode prefers it to
                    // the inner client's code in the meantime.
                    fError = 0;
                    if (aRequest == TFtpRequest::Put && fDropping) {
                        // Cleared at once, so one upload is spoilt and the requests that follow
                        // report their true results.
                        fDropping = false;
                        fError = 55;
                        // The connection really goes down, so the channel has to connect again
                        // before it can ask for the remote size.
                        fClient->QuitAsync();
                        emit RequestDone(aRequest, fError);
                        return;
                    }
                    emit RequestDone(aRequest, aError);
                });
    }
    void SetOptions(const TFtpClientOptions& a) override { fClient->SetOptions(a); }
    void SetHost(const QString& a) override { fClient->SetHost(a); }
    QString Host() const override { return fClient->Host(); }
    void SetUser(const QString& a) override { fClient->SetUser(a); }
    void SetPassword(const QString& a) override { fClient->SetPassword(a); }
    QString HostDirName() const override { return fClient->HostDirName(); }
    void SetBinary(bool a) override { fClient->SetBinary(a); }
    bool Connected() const override { return fClient->Connected(); }
    bool Busy() const override { return fClient->Busy(); }
    bool Secure() const override { return fClient->Secure(); }
    void ConnectAsync() override { fClient->ConnectAsync(); }
    void QuitAsync() override { fClient->QuitAsync(); }
    void Abort() override
    {
        // A stalled put never reached the inner client, which therefore reports nothing for it;
        // this class has to send the end itself. The exchange makes sure that a second Abort sends
        // no second end. The signal is queued so that it arrives after Abort has returned, as the
        // end of an asynchronous request does.
        fClient->Abort();
        if (std::exchange(fStalled, false))
            QMetaObject::invokeMethod(
                this, [this] { emit RequestDone(TFtpRequest::Put, 42); }, Qt::QueuedConnection);
    }
    void CwdAsync(const QString& a) override { fClient->CwdAsync(a); }
    void ListAsync(const QString& a) override { fClient->ListAsync(a); }
    void MkdAsync(const QString& a) override { fClient->MkdAsync(a); }
    void SizeAsync(const QString& a) override { fClient->SizeAsync(a); }
    void PutAsync(const QString& aLocal, const QString& aRemote) override
    {
        // Only backups are disturbed. The folder's description, BOOKDESC.TXT, is uploaded
        // normally, so the tests can expect it on the server.
        if (!aRemote.contains(QLatin1String(".QV"))) {
            fClient->PutAsync(aLocal, aRemote);
            return;
        }
        if (fOnStall) {
            // Marked before the callback runs, so an Abort made from inside it would already find
            // the stalled put.
            fStalled = true;
            fOnStall();
            return;
        }
        // Integer division: an archive of 1001 bytes leaves 500 on the server. The test of the
        // dropped upload compares the sizes with the same rounding.
        const QByteArray whole = QvTest::ReadFile(aLocal);
        const QString half = aLocal + QStringLiteral(".half");
        QvTest::WriteFile(half, whole.left(whole.size() / 2));
        fDropping = true;
        fClient->PutAsync(half, aRemote);
    }
    void GetAsync(const QString& a, const QString& b) override { fClient->GetAsync(a, b); }
    void NoopAsync() override { fClient->NoopAsync(); }
    void RenameAsync(const QString& a, const QString& b) override { fClient->RenameAsync(a, b); }
    void DeleteAsync(const QString& a) override { fClient->DeleteAsync(a); }
    int StatusCode() const override { return fClient->StatusCode(); }
    int ErrorCode() const override { return fError ? fError : fClient->ErrorCode(); }
    QString ErrorMessage() const override { return fClient->ErrorMessage(); }
    QString LastResponse() const override { return fClient->LastResponse(); }
    qint64 SizeResult() const override { return fClient->SizeResult(); }
    QStringList ListResult() const override { return fClient->ListResult(); }
    qint64 BytesTransferred() const override { return fClient->BytesTransferred(); }

private:
    std::unique_ptr<IFtpClient> fClient;
    std::function<void()> fOnStall;
    bool fStalled = false;
    bool fDropping = false;
    int fError = 0;
};

class WarehouseTransferForm : public TBackupFormTest
{
protected:
    void SetUp() override
    {
        TBackupFormTest::SetUp();
        SetSchemaTemplateDir(TemplateFolder());
        SetDataAccessTemplateDir(TemplateFolder());
        TFtpTestServer::Instance().TrustAuthority();
        // The server is one instance for all tests, and files left by an earlier test would upset
        // the checks on the complete file list.
        TFtpTestServer::Instance().ClearHome();
        // The default is one host on the encrypted listener. Tests that need another write the
        // configuration again after the channel has been registered, so they rely on it being read
        // no earlier than the form's use of the channel.
        WriteConfig(QStringLiteral("ftps"), {QStringLiteral("127.0.0.1")});
        const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
        ResetGlobalContainer();
        GlobalContainer()
            .RegisterInstance(std::make_shared<TQvWarehouseChannel>(Logins, keys))
            .Implements<IBackupWarehouseChannel>();
        GlobalContainer().Build();
        ASSERT_TRUE(BuildSampleDataset(QvTest::TempPath("Books"), TemplateFolder()));
        DataDir = QDir(QvTest::TempPath("Books")).filePath(SampleDatasetAlias);
    }
    void TearDown() override
    {
        TBackupFormTest::TearDown();
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
    }

    static void WriteConfig(const QString& aListener, const QStringList& aHosts)
    {
        QDir().mkpath(QFileInfo(WarehouseConfigFileName()).path());
        // Removed first, because a later call may name fewer hosts and would otherwise leave old
        // entries behind.
        QFile::remove(WarehouseConfigFileName());
        TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
        const QString s = WarehouseConfigSection();
        store.WriteString(s, QStringLiteral("WarehouseIPEncrypted"), QStringLiteral("0"));
        // Hosts fill these entries in this order. There are four, so aHosts must not hold more.
        const char* hosts[] = {"WarehousePrimaryFTPHostName", "WarehouseBackupFTPHostName",
                               "WarehousePrimaryFTPHostIP", "WarehouseBackupFTPHostIP"};
        for (int i = 0; i < aHosts.size(); ++i)
            store.WriteString(s, QLatin1String(hosts[i]), aHosts[i]);
        // An empty listener name gives port 1, where the tests expect no server: that is how a
        // host is made unreachable.
        store.WriteInteger(s, QStringLiteral("FTPPort"),
                           aListener.isEmpty() ? 1 : TFtpTestServer::Instance().Port(aListener));
        // The test server's active-mode transfers over TLS are not dependable.
        store.WriteBool(s, QStringLiteral("DefaultPassive"), true);
        store.WriteBool(s, QStringLiteral("CheckInternet"), false);
        // Keeps the tests with unreachable hosts short.
        store.WriteInteger(s, QStringLiteral("Timeout"), 5);
    }

    // Backs the sample up through the form; the status it ends with.
    QString BackUp()
    {
        QString status;
        // Queued first, because RunDatasetBackup shows the form and returns only after it has
        // closed.
        WhenShown<TfrmMvBackup>([&status](TfrmMvBackup& form) {
            auto* start = Child<QPushButton>(form, "btnBackup");
            // The button is disabled while the form is not ready, and a click sent too early would
            // be lost.
            EXPECT_TRUE(WaitFor([start] { return start->isEnabled(); }));
            QTest::mouseClick(start, Qt::LeftButton);
            // Can be read straight after the click, since the click's handler runs the whole
            // backup before it returns.
            status = Child<QLabel>(form, "pnlStatus")->text();
            QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
        });
        // The result is 1 for failed backups too, as the failure tests also come through here; the
        // status text tells success from failure.
        EXPECT_EQ(RunDatasetBackup(DataDir, "Sample", false, false), 1);
        return status;
    }

    QStringList RemoteFiles() const
    {
        QStringList found;
        QDirIterator it(TFtpTestServer::Instance().HomeFolder(), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(TFtpTestServer::Instance().HomeFolder()).relativeFilePath(it.next());
        // The directory iterator promises no order. Sorting lets tests address entries by
        // position.
        found.sort();
        return found;
    }

    static QString Log()
    {
        QFile log(WarehouseLogFileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Counts every entry of sqlite_master, indexes included, so the number serves to compare two
    // states of a dataset rather than to count its tables exactly. A file that cannot be opened or
    // queried gives -1.
    static int TableCount(const QString& aFile)
    {
        int count = -1;
        {
            // The inner block ends the life of the query and the database object before
            // removeDatabase; Qt requires that no object still uses a connection when it is
            // removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "count");
            db.setDatabaseName(aFile);
            if (db.open()) {
                QSqlQuery q(QStringLiteral("SELECT count(*) FROM sqlite_master"), db);
                count = q.next() ? q.value(0).toInt() : -1;
            }
        }
        QSqlDatabase::removeDatabase("count");
        return count;
    }

    static QStringList Texts(const QTreeWidgetItem* aParent)
    {
        QStringList texts;
        for (int i = 0; i < aParent->childCount(); ++i)
            texts << aParent->child(i)->text(0);
        // Sorted for comparison, so the result does not show the order in the tree.
        texts.sort();
        return texts;
    }
    static QTreeWidgetItem* ChildNamed(QTreeWidgetItem* aParent, const QString& aText)
    {
        for (int i = 0; i < aParent->childCount(); ++i)
            if (aParent->child(i)->text(0) == aText)
                return aParent->child(i);
        return nullptr;
    }

    // Made with the fixture, which googletest builds anew for each test, so AskedFor starts empty.
    // The pointer is shared with the channel, and the test can read afterwards what was asked.
    std::shared_ptr<TLoginsDouble> Logins = std::make_shared<TLoginsDouble>();
    QString DataDir;
};

} // namespace

TEST_F(WarehouseTransferForm, ABackupMakesTheBooksFolderAndRestoresRoundTrip)
{
    const int tables = TableCount(QDir(DataDir).filePath(DatasetFileName));
    ASSERT_GT(tables, 10);
    // One answer for each box in the order they appear: Yes to creating the folder, then the
    // closing message.
    Boxes->Answers = {"btnYes", ""};
    EXPECT_EQ(QStringLiteral("Backup completed"), BackUp()) << Said(*Boxes);
    const QStringList remote = RemoteFiles();
    ASSERT_EQ(2, remote.size()) << remote.join(',').toStdString();
    // Digits sort before letters: the backup, then the description.
    EXPECT_EQ(QStringLiteral("BOOK000101/BOOKDESC.TXT"), remote[1]);
    EXPECT_EQ(QByteArray("Sample Farm books\r\n"),
              QvTest::ReadFile(QDir(TFtpTestServer::Instance().HomeFolder()).filePath(remote[1])));
    const QString backup = QFileInfo(remote[0]).fileName();
    EXPECT_TRUE(backup.startsWith(BookId + Owner)) << backup.toStdString();
    // 8 characters of book id, 8 of owner id, 12 of time stamp and 3 of ".QV".
    EXPECT_EQ(31, backup.size());
    EXPECT_TRUE(QvTest::ReadFile(QDir(TFtpTestServer::Instance().HomeFolder()).filePath(remote[0]))
                    .startsWith("QVWH"));
    ASSERT_GE(Boxes->Shown.size(), 2u);
    EXPECT_TRUE(Boxes->Shown[0].Text.contains("A new folder will be created")) << Said(*Boxes);
    EXPECT_TRUE(Boxes->Last().Text.startsWith("Backup completed. ")) << Said(*Boxes);
    // The log takes in protocol lines, so both parts of the login must have been removed from
    // them.
    EXPECT_FALSE(Log().contains(TFtpTestServer::Instance().Password()));
    EXPECT_FALSE(Log().contains(TFtpTestServer::Instance().User()));
    // The description is written in a private folder of the channel's, gone with it.
    for (const QString& folder : {DataDir, GetTempDirectory(), QDir::currentPath()})
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("BOOKDESC.TXT")))
            << folder.toStdString();

    // A name of the server's that reaches outside the download folder is never taken.
    QvTest::WriteFile(QDir(TFtpTestServer::Instance().HomeFolder()).filePath("BOOK000101/..x.QV"),
                      "not ours");
    // A table the backup does not hold goes with the restore.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "extra");
        db.setDatabaseName(QDir(DataDir).filePath(DatasetFileName));
        ASSERT_TRUE(db.open());
        QSqlQuery(QStringLiteral("CREATE TABLE \"NotBackedUp\" (x INTEGER)"), db);
    }
    QSqlDatabase::removeDatabase("extra");
    // Confirms that the extra table is really there; otherwise the count after the restore would
    // prove nothing.
    ASSERT_EQ(tables + 1, TableCount(QDir(DataDir).filePath(DatasetFileName)));
    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", ""};
    // Stays -1 if the form never appears, which the check for 1 would then report.
    int listed = -1;
    WhenShown<TfrmMvBackup>([&listed](TfrmMvBackup& form) {
        Child<QRadioButton>(form, "rbtnQvWarehouse")->setChecked(true);
        auto* tree = Child<QTreeWidget>(form, "tvFTPSite");
        // Choosing the warehouse starts the connection and the listing; the tree is empty until
        // they are done.
        EXPECT_TRUE(WaitFor([tree] { return tree->topLevelItemCount() > 0; }));
        listed = tree->topLevelItemCount();
        // The clicks below follow even with an empty list, so the form always closes and the test
        // ends with a failed check instead of hanging.
        if (listed > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunDatasetRestore(DataDir)) << Said(*Boxes);
    // The server's folder holds two names ending in ".QV", and only the real backup may be
    // offered.
    EXPECT_EQ(1, listed);
    // Back to the count before the extra table was added: the restore replaces the dataset and
    // does not merge into it.
    EXPECT_EQ(tables, TableCount(QDir(DataDir).filePath(DatasetFileName)));
    EXPECT_FALSE(QFileInfo::exists(QDir(GetTempDirectory()).filePath("..x.QV")));
    EXPECT_TRUE(Log().contains("A listed name that is not a backup name was passed over"));
}

TEST_F(WarehouseTransferForm, ARestoreIntoAFolderWithoutBooksOffersTheBooksTheKeysOpen)
{
    const int tables = TableCount(QDir(DataDir).filePath(DatasetFileName));
    Boxes->Answers = {"btnYes", ""};
    ASSERT_EQ(QStringLiteral("Backup completed"), BackUp()) << Said(*Boxes);
    // A neighbour's set, granted to the user, and a set without a description.
    const QDir home(TFtpTestServer::Instance().HomeFolder());
    QvTest::WriteFile(home.filePath("OTHER00101/BOOKDESC.TXT"), "Neighbour's books\r\n");
    QvTest::WriteFile(home.filePath("OTHER00101/OTHER001" + Owner + "240101120000.QV"), "x");
    QvTest::WriteFile(home.filePath("SPARE00101/SPARE001" + Owner + "240101120000.QV"), "x");
    // The folder stays but its books are gone, which makes the form offer the keys' owners instead
    // of the backups of one dataset.
    QDir(DataDir).removeRecursively();
    QDir().mkpath(DataDir);
    Boxes->Shown.clear();
    Boxes->Answers = {"btnYes", ""};
    QStringList owners, mine, granted, backups;
    QString status, description;
    bool bold = false;
    // Starts as true so that the check for false depends on the form's answer.
    bool restoreBeforeChoosing = true;
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        Child<QRadioButton>(form, "rbtnQvWarehouse")->setChecked(true);
        auto* tree = Child<QTreeWidget>(form, "tvFTPSite");
        EXPECT_TRUE(WaitFor([tree] { return tree->topLevelItemCount() > 0; }));
        owners = Texts(tree->invisibleRootItem());
        status = Child<QLabel>(form, "pnlStatus")->text();
        ASSERT_EQ(2, tree->topLevelItemCount()) << status.toStdString();
        QTreeWidgetItem* myData = tree->topLevelItem(0);
        bold = myData->font(0).bold();
        // A double-click (its first click, then the second) opens a folder.
        const QPoint at = tree->visualItemRect(myData).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        mine = Texts(myData);
        // Opening the second node switches the channel to the guest's login; the steps that follow
        // in the first node need the owner's again.
        tree->expandItem(tree->topLevelItem(1));
        granted = Texts(tree->topLevelItem(1));
        QTreeWidgetItem* books = ChildNamed(myData, "Sample Farm books");
        ASSERT_NE(nullptr, books);
        // Selects a folder and not a backup, to read the state of the restore button at that
        // point.
        tree->setCurrentItem(books);
        restoreBeforeChoosing = Child<QPushButton>(form, "btnRestore")->isEnabled();
        tree->expandItem(books);
        backups = Texts(books);
        ASSERT_EQ(1, books->childCount());
        tree->setCurrentItem(books->child(0));
        description = form.ChannelControls().Description->text();
        QTest::mouseClick(Child<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(RunDatasetRestore(DataDir)) << Said(*Boxes);
    EXPECT_EQ(QStringList({"Granted books", "MY DATA"}), owners);
    EXPECT_EQ(QStringLiteral("Double-click on folder"), status);
    EXPECT_TRUE(bold) << "the user's own books stand out";
    // SPARE00101 holds a backup but no BOOKDESC.TXT, hence the placeholder. It comes first because
    // "<" sorts before letters.
    EXPECT_EQ(QStringList({"< unknown description >", "Neighbour's books", "Sample Farm books"}),
              mine);
    EXPECT_EQ(QStringList({"Neighbour's books"}), granted) << "the granted key opens its set only";
    EXPECT_FALSE(restoreBeforeChoosing) << "a folder is not restored";
    ASSERT_EQ(1, backups.size());
    EXPECT_TRUE(backups[0].startsWith("File saved ")) << backups[0].toStdString();
    EXPECT_TRUE(description.startsWith("Sample Farm books\rrecorded  @ "))
        << description.toStdString();
    // A key's login is fetched when its node is first opened, in the order of opening. Only the
    // first two requests are compared, as going back to the first node can ask for the owner's
    // login again.
    EXPECT_EQ(QStringList({Owner, GuestKey}), Logins->AskedFor.mid(0, 2));
    // The dataset was deleted before the restore, so everything counted here came from the
    // downloaded backup.
    EXPECT_EQ(tables, TableCount(QDir(DataDir).filePath(DatasetFileName)));
    for (const QString& folder : {DataDir, GetTempDirectory(), QDir::currentPath()})
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("BOOKDESC.TXT")))
            << folder.toStdString();
    EXPECT_FALSE(Log().contains(TFtpTestServer::Instance().Password()));
}

TEST_F(WarehouseTransferForm, AnUploadThatLosesAByteIsAFailedBackupWithBothSizes)
{
    // This listener stores one byte less than it is sent, while the transfer itself ends normally;
    // only comparing the sizes reveals it.
    WriteConfig(QStringLiteral("short"), {QStringLiteral("127.0.0.1")});
    Boxes->Answers = {"btnYes", ""};
    EXPECT_EQ(QStringLiteral("Backup failed"), BackUp()) << Said(*Boxes);
    ASSERT_FALSE(Boxes->Shown.empty());
    // Title and text are joined because the message may be spread over both.
    const QString text = Boxes->Last().Title + Boxes->Last().Text;
    static const QRegularExpression sizes(
        QStringLiteral("Server file size = (\\d+), Local file size = (\\d+)"));
    const QRegularExpressionMatch m = sizes.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // A local file of 5000 bytes has to be reported with a server size of 4999.
    EXPECT_EQ(m.captured(1).toLongLong() + 1, m.captured(2).toLongLong());
    // No broken backup stays behind to be offered for a restore.
    EXPECT_EQ(QStringList({"BOOK000101/BOOKDESC.TXT"}), RemoteFiles());
}

TEST_F(WarehouseTransferForm, ADroppedUploadIsAFailedBackupWithBothSizes)
{
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    // The container from SetUp holds a channel with the plain libcurl client, so it is replaced by
    // one whose factory makes the dropping client.
    ResetGlobalContainer();
    GlobalContainer()
        .RegisterInstance(std::make_shared<TQvWarehouseChannel>(
            Logins, keys,
            [] { return std::unique_ptr<IFtpClient>(std::make_unique<TDroppingClient>()); }))
        .Implements<IBackupWarehouseChannel>();
    GlobalContainer().Build();
    Boxes->Answers = {"btnYes", ""};
    EXPECT_EQ(QStringLiteral("Backup failed"), BackUp()) << Said(*Boxes);
    ASSERT_FALSE(Boxes->Shown.empty());
    const QString text = Boxes->Last().Title + Boxes->Last().Text;
    static const QRegularExpression sizes(
        QStringLiteral("Server file size = (\\d+), Local file size = (\\d+)"));
    const QRegularExpressionMatch m = sizes.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    // The client sent half the archive, rounded down, and the message has to name that size as the
    // server's.
    EXPECT_EQ(m.captured(2).toLongLong() / 2, m.captured(1).toLongLong());
    // The drop closed the connection, so the remote size can be known only through a new one.
    EXPECT_TRUE(Log().contains("Quit then reconnect to check remote file size"));
    // The half-uploaded backup has been removed again; the description, sent undisturbed, remains.
    EXPECT_EQ(QStringList({"BOOK000101/BOOKDESC.TXT"}), RemoteFiles());
}

TEST_F(WarehouseTransferForm, AServerWithoutEncryptionIsRefusedAndTheUserToldWhy)
{
    WriteConfig(QStringLiteral("plain"), {QStringLiteral("127.0.0.1")});
    // A single box is expected, since the refusal comes before any question about a new folder.
    Boxes->Answers = {""};
    EXPECT_EQ(QStringLiteral("Not connected"), BackUp()) << Said(*Boxes);
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_TRUE((Boxes->Last().Title + Boxes->Last().Text).contains(FtpNoEncryptionText()))
        << Said(*Boxes);
    EXPECT_FALSE(Log().contains("> USER")) << "the login never went out";
    // The refusal comes before anything is uploaded, even the description.
    EXPECT_TRUE(RemoteFiles().isEmpty());
}

// Closing the window during an upload asks whether to abort it, and the window goes once the
// upload has ended: nothing after it asks the user anything.
TEST_F(WarehouseTransferForm, ClosingTheFormDuringAnUploadAbortsItAndWaitsForIt)
{
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
    bool visibleAtTheClose = false;
    const auto closeTheForm = [&visibleAtTheClose] {
        // The callback runs inside PutAsync, before the channel waits for the upload. The zero
        // timer puts the close off until the event loop runs again, as a real click would arrive.
        QTimer::singleShot(0, [&visibleAtTheClose] {
            auto* form = qobject_cast<TfrmMvBackup*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->close();
            // Read directly after close: the upload has not reported its end yet, so the form must
            // still be there.
            visibleAtTheClose = form->isVisible();
        });
    };
    ResetGlobalContainer();
    GlobalContainer()
        .RegisterInstance(std::make_shared<TQvWarehouseChannel>(
            Logins, keys,
            [closeTheForm] {
                return std::unique_ptr<IFtpClient>(std::make_unique<TDroppingClient>(closeTheForm));
            }))
        .Implements<IBackupWarehouseChannel>();
    GlobalContainer().Build();
    // The new folder is made; the close is asked about and answered Yes.
    Boxes->Answers = {"btnYes", "btnYes"};
    // No click on btnClose here. The close requested during the upload has to take effect by
    // itself once the aborted put reports its end; otherwise RunDatasetBackup would not return.
    WhenShown<TfrmMvBackup>([](TfrmMvBackup& form) {
        auto* start = Child<QPushButton>(form, "btnBackup");
        EXPECT_TRUE(WaitFor([start] { return start->isEnabled(); }));
        QTest::mouseClick(start, Qt::LeftButton);
    });
    EXPECT_EQ(RunDatasetBackup(DataDir, "Sample", false, false), 1);
    EXPECT_TRUE(visibleAtTheClose) << "the form waits for the upload";
    // Exactly two boxes, the new folder and the abort question: an aborted backup must not add a
    // failure message.
    ASSERT_EQ(Boxes->Shown.size(), 2u) << Said(*Boxes);
    EXPECT_TRUE(Boxes->Shown[1].Text.contains("Abort it and close the window?")) << Said(*Boxes);
    EXPECT_TRUE(Log().contains("The window was closed during a transfer"));
    EXPECT_FALSE(Log().contains("Quit then reconnect")) << "nothing ran on after the abort";
}

TEST_F(WarehouseTransferForm, FourUnreachableHostsEndTheBackup)
{
    // The empty listener name selects the unreachable port, and the four addresses fill all four
    // host entries, so the channel has to go through the whole list.
    WriteConfig(QString(), {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"),
                            QStringLiteral("127.0.0.4"), QStringLiteral("127.0.0.5")});
    Boxes->Answers = {""};
    EXPECT_EQ(QStringLiteral("Failed trying all hosts"), BackUp()) << Said(*Boxes);
    ASSERT_FALSE(Boxes->Shown.empty());
    EXPECT_EQ(QStringLiteral("Could not connect to Quorvel Warehouse"),
              Boxes->Last().Title + Boxes->Last().Text)
        << Said(*Boxes);
    // Checked from the second host on; the hosts are numbered from 1.
    for (int host = 2; host <= 4; ++host)
        EXPECT_TRUE(Log().contains(QStringLiteral("Trying host %1...").arg(host)));
    EXPECT_TRUE(Log().contains("Tried all hosts. Failed to connect."));
    EXPECT_FALSE(Log().contains("127.0.0.")) << "no host address reaches the log";
    EXPECT_TRUE(RemoteFiles().isEmpty());
}

TEST(WarehouseTransferNames, TheListedNameRulesAndTheSavedTime)
{
    EXPECT_TRUE(TQvWarehouseChannel::IsBareBackupName("BOOK0001OWNER001241231235959.QV"));
    // The rejected names cover parent folders, leading dots, both kinds of slash, a lower-case
    // extension, text after the extension and an empty stem.
    for (const char* name : {"../x.QV", "..x.QV", "a/b.QV", "a\\b.QV", "x.qv", "x.QV.exe", ".QV"})
        EXPECT_FALSE(TQvWarehouseChannel::IsBareBackupName(QString::fromLatin1(name))) << name;
    // The twelve digits before ".QV" are 241231235958, read as year 24, month 12, day 31 and the
    // time 23:59:58, and shown with the day first.
    EXPECT_EQ(QStringLiteral("File saved 31/12/24 23:59:58"),
              TQvWarehouseChannel::SavedText("BOOK0001OWNER001241231235958.QV"));
    // One digit is missing here, so the last twelve would be 124123123595, which names month 41;
    // the text then says unknown instead of showing a wrong date.
    EXPECT_EQ(QStringLiteral("File saved < unknown >"),
              TQvWarehouseChannel::SavedText("BOOK0001OWNER00124123123595.QV"));
}
