/*
 * Drives a whole session over real datasets: new books, restores, reopening, refusals, damage,
 * lost connections, server roles and companion databases. The parameterised tests run per engine
 * through a fixture that swaps messages, windows, log and state for recorders, so a test commits a
 * set of connection params, then checks the session state and what the user was told. Changes made
 * behind the session's back go through a connection of their own, mostly closed before the session
 * opens the dataset again. The plain tests at the end cover command lines, switches, alias names,
 * gadgets and the log view.
 */
#include "datasets/Qv.Session.h"

#include "DataSelectTestSupport.h"
#include "DatasetsTestSupport.h"
#include "SessionTestSupport.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/base/PExceptX.h"
#include "core/crypto/MvEncryptP.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvOptionsCommandLine.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "datasets/Qv.BackupRestore.Intf.h"
#include "datasets/Qv.Database.AliasList.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.NewBooks.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.GUI.h"
#include "datasets/qvCommsDM.h"

#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTestWatch.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

class TRecordingState : public TQvSessionState
{
public:
    void UpdateState(TQuorvelSessionState value) override
    {
        // Records changes, not calls: setting the same state twice in a row gives one entry. The
        // base class is still called, since the session works by the state it stores.
        if (Changes.isEmpty() || Changes.last() != value)
            Changes << value;
        TQvSessionState::UpdateState(value);
    }
    QList<TQuorvelSessionState> Changes;
};

class TRecordingGUI : public TQvSessionGUIDefault
{
public:
    int ShowNewDataOptions() override
    {
        ++NewDataAsked;
        // The tests use 1 to make new books and 2 to restore into the empty dataset.
        return NewDataChoice;
    }
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override
    {
        aParams = Selection;
        // A null Selection stands for a window closed without a choice.
        return Selection != nullptr;
    }
    void ShowIntegrityCheck(bool) override { ++IntegrityChecks; }
    int NewDataAsked = 0;
    int NewDataChoice = 1;
    int IntegrityChecks = 0;
    IQvDatasetConnectionParamsPtr Selection;
};

// Restores by running the given function; counts the restores asked for.
class TFakeRestoreControllers : public IBackupRestoreControllerFactory,
                                public IBackupRestoreController,
                                public std::enable_shared_from_this<TFakeRestoreControllers>
{
public:
    // Must be set before Execute() reaches it, since calling an empty std::function throws.
    std::function<bool()> Restore;
    QList<TBackupRestore> Asked;

    // shared_from_this() needs an object already owned by a shared_ptr, so the tests make this
    // class with make_shared.
    std::shared_ptr<IBackupRestoreController> Controller() override { return shared_from_this(); }
    bool Execute(TBackupRestore& aType, const TBackupRestoreBeforeStart& aBefore) override
    {
        Asked << aType;
        // A request that carries a before-start callback is answered with false and Restore does
        // not run, though the request is still recorded in Asked.
        return !aBefore && Restore();
    }
};

} // namespace

class SessionTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        // A skip in the base class just returns from its own SetUp(), so this one has to stop as
        // well before it sets up an engine that is not there.
        if (IsSkipped())
            return;
        PointSystemUsersAtTestServer();
        SetSchemaTemplateDir(SessionTemplateFolder());
        FMessages = std::make_shared<TRecordingMessages>();
        TQvMessageService::Register(FMessages);
        FGUI = std::make_shared<TRecordingGUI>();
        SetSessionGUI(FGUI);
        FLog = std::make_shared<TRecordingLog>();
        FState = std::make_shared<TRecordingState>();
        // Comes last because NewSession() hands FLog and FState to the session.
        FSession = NewSession();
    }

    void TearDown() override
    {
        // The session goes first, while the messages, windows and hooks it may call on its way out
        // are still registered. The steps after it put program-wide state back, so that nothing a
        // test set reaches the next one. After a skipped SetUp() the pointer is null and the reset
        // does nothing.
        FSession.reset();
        FreeCommsLayer();
        SetSessionGUI(nullptr);
        SetQvSessionOpenHooks({});
        TQvMessageService::Register(nullptr);
        SetSchemaTemplateDir(QString());
        QvStartupFlags() = TQvStartupFlags();
    }

    std::unique_ptr<TQuorvelSession> NewSession()
    {
        TQuorvelSession::TServices services;
        services.SessionLog = FLog;
        services.SessionState = FState;
        // The alias is new for each session, while the log and the state are the fixture's, so
        // their records run on across sessions.
        services.DbAlias = std::make_shared<TQvDatabaseAlias>();
        return std::make_unique<TQuorvelSession>(services);
    }

    QString DataLocation() const { return QvTest::TempPath(QStringLiteral("Data")); }

    std::shared_ptr<TQvDatasetConnectionParams> Params(const QString& alias = "Farm")
    {
        auto params = std::make_shared<TQvDatasetConnectionParams>();
        params->SetServerMode(GetParam());
        if (Remote()) {
            params->SetLocation(Server().Host + u':' + QString::number(Server().Port));
            // "Farm" is the folder's name; on a server it stands for the test database. Another
            // alias is passed on as given, which lets a test hand in "../x" on both engines.
            params->SetAlias(alias == QLatin1String("Farm") ? FPg->Name() : alias);
        } else {
            params->SetLocation(DataLocation());
            params->SetAlias(alias);
        }
        return params;
    }

    // An empty folder or database, opened as a new set of books and closed again.
    void CreateSetOfBooks()
    {
        QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
        // Relies on the window answering 1, so a test that changed NewDataChoice has to set it
        // back before calling this.
        FSession->CommitSessionChange(*Params());
        ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
        FSession->CloseSession(false);
    }

    // The dataset opened apart from the session, as another program would.
    std::unique_ptr<TMvDataBase> OpenApart()
    {
        // Callers let the result go before the session opens the dataset again, because a second
        // holder can make that open fail.
        if (Remote())
            return OpenDatabase();
        auto session = std::make_shared<TDbSession>();
        auto db = std::make_unique<TMvDataBase>(session);
        db->SetAliasPath(DataLocation() + QStringLiteral("/Farm"));
        db->Open();
        return db;
    }

    // Plain SQL on the open dataset.
    QSqlQuery Sql(const QString& sql, const QVariantList& values = {})
    {
        // Runs on the session's own connection, so it takes part in a transaction started there.
        // It needs an open session: CommsLayer() is null after a close.
        return CommsLayer()->Database().Execute(sql, values);
    }

    // The selection window's list offers the folder "Farm" as one to make new books in.
    void ExpectListedEmpty()
    {
        TQvAlistListProviderEmbedded list(std::make_shared<TTestDatabaseConnection>(),
                                          std::make_shared<TQvDatasetCheckEmbedded>());
        list.Load(DataLocation(), true, 0);
        // indexOf() gives -1 for a folder that is not listed; the assertion stops here before that
        // is used as an index.
        const qsizetype index = list.Aliases().indexOf(QStringLiteral("Farm"));
        ASSERT_GE(index, 0) << "the folder is not listed";
        EXPECT_TRUE(list.GetEmpty(int(index)));
        EXPECT_FALSE(list.GetOwned(int(index)));
    }

    int UacRows(const QString& name)
    {
        QSqlQuery q = Sql(QStringLiteral("SELECT COUNT(*) FROM \"UACConfig\" WHERE "
                                         "\"PropName\" = ?"),
                          {name});
        // -1 tells a count that could not be read from a true 0, so a test expecting no rows does
        // not pass on a failed read.
        return q.next() ? q.value(0).toInt() : -1;
    }

    void InsertUacRow(const QString& name)
    {
        Sql(QStringLiteral("INSERT INTO \"UACConfig\" (\"PropName\", \"PropValue\") VALUES (?, ?)"),
            {name, QStringLiteral("x")});
    }

    std::shared_ptr<TRecordingMessages> FMessages;
    std::shared_ptr<TRecordingGUI> FGUI;
    std::shared_ptr<TRecordingLog> FLog;
    std::shared_ptr<TRecordingState> FState;
    std::unique_ptr<TQuorvelSession> FSession;
};

TEST_P(SessionTest, AnEmptyFolderRestoresThroughTheControllerAndOffersTheIntegrityCheck)
{
    auto controllers = std::make_shared<TFakeRestoreControllers>();
    // The container is program-wide. It is emptied before the fake factory is registered and
    // built, and the guard empties it again however the test ends.
    ResetGlobalContainer();
    GlobalContainer().RegisterInstance<IBackupRestoreControllerFactory>(controllers);
    GlobalContainer().Build();
    const auto reset = qScopeGuard([] { ResetGlobalContainer(); });
    FGUI->NewDataChoice = 2;

    // A restore that did not happen opens nothing and asks nothing more.
    controllers->Restore = [] { return false; };
    QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
    FSession->CommitSessionChange(*Params());
    EXPECT_NE(FSession->State(), qvsActive);
    // The restore was asked for exactly once, although it then reported failure.
    EXPECT_EQ(controllers->Asked, QList<TBackupRestore>({brRestore}));
    EXPECT_FALSE(FMessages->Questions.contains("Check the integrity of the restored data?"));
    EXPECT_EQ(FGUI->IntegrityChecks, 0);
    if (Remote())
        return; // a server dataset's restore belongs to the archive services' tests

    // A set of books made elsewhere stands for what the restore puts in the folder.
    QDir().rmdir(DataLocation() + QStringLiteral("/Farm"));
    FGUI->NewDataChoice = 1;
    CreateSetOfBooks();
    // Moving the finished books aside frees the name Farm for a new, empty folder that the restore
    // can fill.
    ASSERT_TRUE(QDir(DataLocation()).rename(QStringLiteral("Farm"), QStringLiteral("Restored")));
    QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
    FGUI->NewDataChoice = 2;
    // Copies the plain files of the finished books into the empty folder, then reports success, as
    // a restore that worked would.
    controllers->Restore = [this] {
        const QDir from(DataLocation() + QStringLiteral("/Restored"));
        for (const QString& file : from.entryList(QDir::Files))
            QFile::copy(from.filePath(file), DataLocation() + QStringLiteral("/Farm/") + file);
        return true;
    };
    // Says yes to the question about the integrity check, which is what brings the count to 1
    // below.
    FMessages->Answer = true;
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    // Restored books are existing data, so they do not count as a new dataset although the folder
    // was empty when the open began.
    EXPECT_FALSE(FSession->NewDataSet());
    EXPECT_TRUE(FMessages->Questions.contains("Check the integrity of the restored data?"));
    EXPECT_EQ(FGUI->IntegrityChecks, 1);
    FSession->CloseSession(false);
}

TEST_P(SessionTest, EmptyFolderBecomesNewSetOfBooksOpenedAsAdminAndReopensWithItsChanges)
{
    QDir().mkpath(DataLocation() + QStringLiteral("/Farm"));
    EXPECT_THROW(FSession->DataDir(), ESessionNotActive);
    // Without a folder the selection is asked; it chooses the empty dataset.
    FGUI->Selection = Params();
    // The empty folder name sends the session to ShowDataSelect(), which hands back the Selection
    // set above.
    FSession->NewSession(QString(), false);

    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    // Starts with qvsUndefined because the recorder also keeps the first state it is given.
    EXPECT_EQ(FState->Changes,
              (QList<TQuorvelSessionState>{qvsUndefined, qvsInitialising, qvsActive}));
    EXPECT_TRUE(FSession->ChooseDataOK());
    EXPECT_EQ(FGUI->NewDataAsked, 1);
    EXPECT_TRUE(FSession->NewDataSet());
    EXPECT_EQ(FSession->UserName(), QStringLiteral("Admin"));
    ASSERT_NE(QvDataID(), nullptr);
    EXPECT_TRUE(CommsLayer()->Database().TableExists(QStringLiteral("Dataset")));
    EXPECT_TRUE(FLog->Lines.contains(QStringLiteral(">DATA OPENED: ") + FSession->DataDir()));
    EXPECT_EQ(FSession->DatasetLabel(),
              Remote() ? FPg->Name() : QDir(DataLocation()).filePath(QStringLiteral("Farm")));
    // A marker row for the reopening below: finding it there shows that the same books were opened
    // and not made again.
    InsertUacRow(QStringLiteral("Changed"));
    EXPECT_EQ(TQvDatasetCountry().GetCode(), QvDataID()->CountryCode());
    EXPECT_FALSE(FSession->IsArchiveData());
    // Shared working on a server runs no task that needs the dataset alone.
    EXPECT_EQ(FSession->ExclusiveAccessTasksProhibited_AndDisplayReason(), Remote());
    // The message counted is the refusal just above; a local dataset is held alone and gives none.
    EXPECT_EQ(FMessages->Titles.size(), Remote() ? 1 : 0);
    {
        TDataIdentification identity;
        QString label;
        TQvDatabaseRequest where;
        where.ServerMode = GetParam();
        where.DataDir = FSession->DataDir_Long();
        where.SelectedAlias = FSession->SelectedAlias();
        where.ServerName = FSession->SelectedServer();
        where.ServerPort = FSession->SelectedPort();
        // Reads the identity through a request of its own while the session has the dataset open,
        // so both must agree on what is stored.
        EXPECT_EQ(LoadDataIDFromDB(identity, AllDataIDCategories, where, label), didrOk);
        EXPECT_EQ(label, Remote() ? FPg->Name() : QStringLiteral("Farm"));
        // The new books are named as chosen, not "Unnamed".
        EXPECT_EQ(identity.DataName1(), FSession->SelectedAlias());
        EXPECT_EQ(identity.CreateVersion()->ToDataVersionString(),
                  QvDataID()->CreateVersion()->ToDataVersionString());
    }

    FSession->CloseSession(false);
    EXPECT_EQ(FSession->State(), qvsUndefined);
    EXPECT_EQ(CommsLayer(), nullptr);
    EXPECT_EQ(QvDataID(), nullptr);

    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    EXPECT_FALSE(FSession->NewDataSet());
    // Still 1 from the first open: books that exist are opened without asking what to make.
    EXPECT_EQ(FGUI->NewDataAsked, 1);
    EXPECT_EQ(FSession->UserName(), QStringLiteral("Admin"));
    EXPECT_EQ(UacRows(QStringLiteral("Changed")), 1);
    // The new set of books had its schema objects made at the version this program works with.
    EXPECT_EQ(ReadSchemaObjectsVersion(CommsLayer()->Database()), 2);
}

// The owner's login builds a server's new set of books; the clerk's and the reader's logins must
// then work in it without any right being given by hand.
TEST_P(SessionTest, NewBooksWhoseTemplateCannotBeReadLeaveNothingAndAreMadeAtTheNextTry)
{
    // A template that is no database fails the build half-way through its tables.
    const QString broken = QvTest::TempPath(QStringLiteral("Broken template"));
    QvTest::WriteFile(QDir(broken).filePath(TemplateDatasetFileName), QByteArray(8192, 'x'));
    SetSchemaTemplateDir(broken);
    const QString folder = DataLocation() + QStringLiteral("/Farm");
    QDir().mkpath(folder);
    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsUndefined);
    ASSERT_EQ(FMessages->Titles.size(), 1) << FMessages->Titles.join('|').toStdString();
    EXPECT_TRUE(
        FMessages->Titles.first().startsWith(QStringLiteral("Cannot connect to the chosen")))
        << FMessages->Titles.first().toStdString();
    // A failed build must take back what it had made. On a server no table may remain; locally the
    // folder must be empty, hidden and system files included, or the next attempt would find a
    // folder that is not empty.
    if (Remote()) {
        EXPECT_EQ(OpenApart()->GetTableNames(), QStringList());
    } else {
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot),
                  QStringList());
        ExpectListedEmpty();
    }

    // The same place is tried again with a good template. NewDataSet() then shows that new books
    // were made and that no remains were opened.
    SetSchemaTemplateDir(SessionTemplateFolder());
    FMessages->Titles.clear();
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    EXPECT_TRUE(FSession->NewDataSet());
    FSession->CloseSession(false);
}

// A program killed while it builds new books leaves them half made; the folder is offered as an
// empty one, and new books made there take the place of what the killed program left.
TEST_P(SessionTest, NewBooksKilledInTheirBuildAreReplacedByTheNextNewBooks)
{
    if (Remote())
        GTEST_SKIP() << "a server's books leave no files behind a killed program";
    const QString folder = DataLocation() + QStringLiteral("/Farm");
    QDir().mkpath(folder);
    // The build runs in a program of its own because it has to die without any clean-up, which
    // cannot be done to the test's own process.
    QProcess maker;
    // Standard error stays apart, so the line read below is the maker's own output, and its errors
    // can go into the failure message.
    maker.setProcessChannelMode(QProcess::SeparateChannels);
    maker.start(QV_NEW_BOOKS_MAKER,
                {DataLocation(), QStringLiteral("Farm"), SessionTemplateFolder()});
    ASSERT_TRUE(maker.waitForStarted());
    // Ends the maker even when an assertion leaves the test early. For a process that has already
    // ended this does nothing.
    const auto end = qScopeGuard([&maker] {
        maker.kill();
        maker.waitForFinished();
    });
    // Waits for a whole line, because a read may bring just a part of it. Each wait lasts at most
    // 60000 ms, so a maker that hangs fails the test.
    while (!maker.canReadLine())
        ASSERT_TRUE(maker.waitForReadyRead(60000)) << maker.readAllStandardError().toStdString();
    ASSERT_EQ(maker.readLine().trimmed(), "building");
    maker.kill();
    ASSERT_TRUE(maker.waitForFinished());
    // Shows that the maker was killed at its work; one that had finished first would report a
    // normal exit.
    EXPECT_EQ(maker.exitStatus(), QProcess::CrashExit);
    const QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The dataset file alone would look like real books. The marker beside it is what tells that
    // they are half made, so IsDatasetFolder() says no while both are there.
    EXPECT_TRUE(left.contains(NewBooksMarkerFileName)) << left.join('|').toStdString();
    EXPECT_TRUE(left.contains(DatasetFileName)) << left.join('|').toStdString();
    EXPECT_FALSE(IsDatasetFolder(folder));
    ExpectListedEmpty();

    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    EXPECT_TRUE(FSession->NewDataSet());
    EXPECT_EQ(FGUI->NewDataAsked, 1);
    // The marker has to go once the books are complete, or they would be offered as empty the next
    // time.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(NewBooksMarkerFileName)));
    FSession->CloseSession(false);
    EXPECT_TRUE(IsDatasetFolder(folder));
}

TEST_P(SessionTest, TheOrdinaryLoginsWorkInANewSetOfBooksTheOwnerBuilt)
{
    if (!Remote())
        GTEST_SKIP() << "a folder has no logins";
    // Stays open for the whole test and is declared before the guard, so it still exists when the
    // guard drops the roles.
    auto admin = OpenDatabase();
    const QString clerk = FPg->Name() + QStringLiteral("_clerk");
    const QString reader = FPg->Name() + QStringLiteral("_reader");
    for (const QString& role : {clerk, reader})
        admin->Execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    // The order matters. The session's connections end first, then DROP OWNED takes back the
    // rights given to a role, since PostgreSQL refuses to drop a role that still holds some.
    const auto dropRoles = qScopeGuard([&] {
        FSession->CloseSession(false);
        FreeCommsLayer();
        for (const QString& role : {clerk, reader}) {
            admin->Execute(QStringLiteral("DROP OWNED BY %1").arg(role));
            admin->Execute(QStringLiteral("DROP ROLE %1").arg(role));
        }
    });
    {
        // The login names are read from the registry, so they have to be there before the books
        // are made, when rights are given to them.
        QvOs::TUserRegistry machine(MachineRegistryFilePath());
        const QString key = GetProductRegistryKey() + QStringLiteral("\\Database Server");
        machine.WriteString(key, QStringLiteral("ReadWriteUser"), clerk);
        machine.WriteString(key, QStringLiteral("ReadOnlyUser"), reader);
    }
    CreateSetOfBooks();

    // Opened afresh, so this work is done with an ordinary login and not in the session that built
    // the books.
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive) << FMessages->Titles.join('|').toStdString();
    InsertUacRow(QStringLiteral("Clerk"));
    EXPECT_EQ(UacRows(QStringLiteral("Clerk")), 1);
    FSession->CloseSession(false);

    TDbServerSettings login = Server();
    // The server settings with another user. The role was created without a password, so the
    // password is cleared.
    login.User = reader;
    login.Password.clear();
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    session->SetServer(login);
    TDbDatabase db(session);
    db.SetAliasPath(FPg->Name());
    db.Open();
    QSqlQuery q = db.Execute(QStringLiteral("SELECT COUNT(*) FROM \"UACConfig\""));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    // The reader could count the rows above, but a delete must be refused by the server itself.
    EXPECT_THROW(db.Execute(QStringLiteral("DELETE FROM \"UACConfig\"")), EDbError);
    db.Close();
}

TEST_P(SessionTest, ClosingWithAnOpenTransactionLeavesTheRowsAsTheyWere)
{
    CreateSetOfBooks();
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    // Started on the session's own connection, so the row below is uncommitted when the session
    // closes.
    CommsLayer()->Database().StartTransaction();
    InsertUacRow(QStringLiteral("Unfinished"));

    FSession->CloseSession(false);
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    // The close must roll the transaction back; had it been committed, the count would be 1.
    EXPECT_EQ(UacRows(QStringLiteral("Unfinished")), 0);
}

TEST_P(SessionTest, AnotherProgramHoldingTheDatasetRefusesTheOpenInTheUsersWords)
{
    CreateSetOfBooks();
    // The other program: the dataset alone when local; on a server, shared or exclusive.
    TQvSysUsers users = TQvSysUsers::Read();
    auto other = std::make_unique<TqvCommsLayer>(nullptr, nullptr, users);
    other->SetDBServerMode(GetParam());
    other->SetRemoteServer(Remote());
    if (Remote()) {
        other->SetServerName(Server().Host);
        other->SetAliasName(FPg->Name());
    } else {
        other->AddAlias(QStringLiteral("Farm"), DataLocation() + QStringLiteral("/Farm"));
        other->SetAliasName(QStringLiteral("Farm"));
    }
    // Locally the layer holds the dataset alone without being told to; on a server exclusive
    // access has to be asked for.
    other->SetExclusive(Remote());
    other->SetDatabaseConnected(true);

    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsUndefined);
    const QString expected =
        Remote() ? QStringLiteral("Another user has opened \"%1\" with Exclusive Access.\r\n\r\n"
                                  "This data cannot be opened while the other user has sole "
                                  "access.")
                 : QStringLiteral("Chosen Data \"%1\" is configured for Multi-user Access, or "
                                  "another instance of Quorvel has opened this data.\r\n\r\n"
                                  "Change to multi-user mode to open the data, or close the "
                                  "other instance of Quorvel.");
    // Compares the whole list, so a second message after the refusal would fail as well.
    EXPECT_EQ(FMessages->Titles, QStringList{expected.arg(FSession->DatasetLabel())});

    if (Remote()) {
        // Sole access is refused while another program shares the dataset.
        other->SetDatabaseConnected(false);
        // The access mode is changed while disconnected and takes effect with the next connection.
        other->SetExclusive(false);
        other->SetDatabaseConnected(true);
        FMessages->Titles.clear();
        auto exclusive = Params();
        exclusive->SetExclusiveAccess(true);
        FSession->CommitSessionChange(*exclusive);
        EXPECT_EQ(FSession->State(), qvsUndefined);
        EXPECT_EQ(FMessages->Titles,
                  QStringList{QStringLiteral("Cannot take Exclusive Access while other users have "
                                             "\"%1\" open.\r\n\r\nOne or more users already "
                                             "have the data open. You cannot have sole access "
                                             "until they close this data.")
                                  .arg(FSession->DatasetLabel())});
    }
    // Once the other program lets go, the failed attempt holds nothing in the way.
    other.reset();
    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsActive);
}

TEST_P(SessionTest, DataOfANewerProgramIsRefusedWithForceAndAskedAboutWithout)
{
    CreateSetOfBooks();
    {
        // Scoped, so this connection is closed before the session opens the dataset.
        auto db = OpenApart();
        db->Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = '99.1'"));
    }
    const QString first = QStringLiteral("This data was created or upgraded using Quorvel version "
                                         "99.1.\r\n\r\nYou need version 99.1 or later to use this "
                                         "data.");
    struct TCase
    {
        const char* Name;
        bool Force;
        bool ForcePlus;
        bool Answer;
        bool Opens;
        QStringList Shown;
        QStringList Questions;
    };
    // The refusal and the question begin with the same text; they differ in the last line and in
    // whether the user has a choice.
    const QString refused =
        first + QStringLiteral("\r\nThis data cannot be force upgraded to an earlier version.");
    const QString question = first + QStringLiteral("\r\nErrors may occur if you continue.");
    // The two force rows have Answer set to true and still do not open: with a force switch the
    // data is refused without a question, so the answer plays no part. Without a switch the answer
    // alone decides.
    const TCase cases[] = {
        {"F refuses", true, false, true, false, {refused}, {}},
        {"F+ refuses", false, true, true, false, {refused}, {}},
        {"No fails", false, false, false, false, {}, {question}},
        {"Yes goes on", false, false, true, true, {}, {question}},
    };
    for (const TCase& c : cases) {
        QvStartupFlags().ForceUpgrade = c.Force;
        QvStartupFlags().ForceUpgradePlus = c.ForcePlus;
        FMessages->Titles.clear();
        FMessages->Questions.clear();
        FMessages->Answer = c.Answer;
        FSession->CommitSessionChange(*Params());
        EXPECT_EQ(FSession->State() == qvsActive, c.Opens) << c.Name;
        EXPECT_EQ(FMessages->Titles, c.Shown) << c.Name;
        EXPECT_EQ(FMessages->Questions, c.Questions) << c.Name;
        // Closes after refused rows too, so the next row starts from a closed session whatever
        // this one did.
        FSession->CloseSession(false);
    }
}

TEST_P(SessionTest, OlderDataOpensOnlyOnceTheOfferedUpgradeRan)
{
    CreateSetOfBooks();
    {
        auto db = OpenApart();
        db->Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = '10.0'"));
    }
    // The version the opened data must report, taken from the running program so that it does not
    // have to be kept up to date here.
    const QString program = GetProgramVersionInfo()->GetDataVersion()->ToDataVersionString();
    const QString refused =
        QStringLiteral("Cannot connect to the chosen \"%1\" dataset").arg(FSession->DatasetLabel());
    struct TCase
    {
        const char* Name;
        // Returns 0 for not upgraded, 1 for upgraded with a check to follow and 2 for upgraded
        // without one. A null function stands for a program that offers no upgrade.
        std::function<int()> Offer;
        bool Opens;
        int IntegrityChecks;
        QStringList Shown;
    };
    // The offers return a number and change no data themselves. The last row needs the books to be
    // older still, after two rows that opened them: its offer throws, and that turns into the
    // general message.
    const TCase cases[] = {
        {"no upgrade in the build", nullptr, false, 0, {}},
        {"not upgraded", [] { return 0; }, false, 0, {}},
        {"upgraded, checked", [] { return 1; }, true, 1, {}},
        {"upgraded, not checked", [] { return 2; }, true, 0, {}},
        {"no window",
         []() -> int { throw EMvException(QStringLiteral("No upgrade")); },
         false,
         0,
         {refused}},
    };
    for (const TCase& c : cases) {
        TQvSessionOpenHooks hooks;
        hooks.OfferDataUpgrade = c.Offer;
        SetQvSessionOpenHooks(hooks);
        FGUI->IntegrityChecks = 0;
        FMessages->Titles.clear();
        FSession->CommitSessionChange(*Params());
        EXPECT_EQ(FSession->State() == qvsActive, c.Opens) << c.Name;
        EXPECT_EQ(FGUI->IntegrityChecks, c.IntegrityChecks) << c.Name;
        EXPECT_EQ(FMessages->Titles, c.Shown) << c.Name;
        if (c.Opens) {
            // After an accepted upgrade the loaded identity must show the program's version and
            // not the 10.0 written above.
            EXPECT_EQ(QvDataID()->CreateVersion()->ToDataVersionString(), program) << c.Name;
        }
        FSession->CloseSession(false);
    }
}

TEST_P(SessionTest, ASecurityLevelAboveNoneFailsTheLoginUntilLoginsExist)
{
    CreateSetOfBooks();
    {
        auto db = OpenApart();
        // Raises the level in the stored data, since no session is open to do it. The next open
        // then needs a login that cannot succeed.
        db->Execute(QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = 'Basic' WHERE "
                                   "\"PropName\" = 'SecurityLevel'"));
    }
    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsUndefined);
    EXPECT_TRUE(FSession->UserName().isEmpty());
    // A failed login says nothing more than the login did.
    EXPECT_TRUE(FMessages->Titles.isEmpty()) << FMessages->Titles.join('|').toStdString();
}

TEST_P(SessionTest, ADatasetMissingAnIntegrityTriggerIsRefused)
{
    CreateSetOfBooks();
    {
        auto db = OpenApart();
        // Takes the first trigger of the integrity set, whose names start with __qv_ri$. In LIKE
        // an underscore matches any character, so it is escaped for PostgreSQL; the SQLite query
        // compares the first 8 characters instead.
        QSqlQuery q = db->Execute(
            Remote()
                ? QStringLiteral("SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c "
                                 "ON c.oid = t.tgrelid WHERE t.tgname LIKE '\\_\\_qv\\_ri$%' "
                                 "ORDER BY 1 LIMIT 1")
                : QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = "
                                 "'trigger' AND substr(name, 1, 8) = '__qv_ri$' ORDER BY 1 "
                                 "LIMIT 1"));
        ASSERT_TRUE(q.next());
        const QString trigger = db->QuoteName(q.value(0).toString());
        // PostgreSQL wants the table named in DROP TRIGGER, which is why the query also fetches
        // it; SQLite takes the trigger name alone.
        db->Execute(Remote() ? QStringLiteral("DROP TRIGGER %1 ON %2")
                                   .arg(trigger, db->QuoteName(q.value(1).toString()))
                             : QStringLiteral("DROP TRIGGER %1").arg(trigger));
    }
    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsUndefined);
    EXPECT_EQ(FMessages->Titles, QStringList{QStringLiteral("Cannot connect to the chosen \"%1\" "
                                                            "dataset")
                                                 .arg(FSession->DatasetLabel())});
    // The user sees the general message; the reason is found in the log.
    EXPECT_TRUE(FLog->Lines.contains(
        QStringLiteral("Database triggers are not active. Quorvel cannot continue.")));
}

TEST_P(SessionTest, LostServerConnectionRollsBackAndIsLogged)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset has no server connection to lose";
    CreateSetOfBooks();
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    // Read over the session's own connection and before the cut, since this number tells the
    // server which connection to end.
    QSqlQuery pid = Sql(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    CommsLayer()->Database().StartTransaction();
    InsertUacRow(QStringLiteral("Lost"));
    // The driver closes the connection it lost, and tells of every statement tried on it.
    const QvTest::TExpectedWarning notOpen(QStringLiteral("database not open"));
    {
        auto admin = OpenApart();
        // Needs a second connection: the one being ended could not report back.
        admin->Execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)});
    }
    try {
        // The first statement after the cut is where the loss shows. It must throw an EDbError,
        // which CheckConnectionLost() then recognises and logs.
        InsertUacRow(QStringLiteral("After"));
        FAIL() << "the dead connection still answered";
    } catch (const EDbError& e) {
        EXPECT_TRUE(CommsLayer()->CheckConnectionLost(e));
    }
    EXPECT_TRUE(
        FLog->Lines.contains(QStringLiteral("Connection lost to NexusDB Server ") + Server().Host));
    FSession->CloseSession(false);
    EXPECT_EQ(FSession->State(), qvsUndefined);

    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    // The row was inserted in a transaction that was never committed, so it went with the
    // connection.
    EXPECT_EQ(UacRows(QStringLiteral("Lost")), 0);
}

TEST_P(SessionTest, BadChoicesAreRefusedBeforeAnythingIsMade)
{
    // An alias from outside that would leave its location.
    for (const char* alias : {"../x", "a/b", ".."}) {
        FMessages->Titles.clear();
        auto params = Params(QString::fromLatin1(alias));
        params->SetNewData(true);
        FSession->CommitSessionChange(*params);
        EXPECT_EQ(FSession->State(), qvsUndefined) << alias;
        EXPECT_EQ(FMessages->Titles,
                  QStringList{QStringLiteral("Cannot connect to the chosen \"%1\" dataset")
                                  .arg(QString::fromLatin1(alias))})
            << alias;
    }
    // From the Data folder "../x" would lead to x beside it, and "a/b" would make a folder a
    // inside it. Neither may exist after the refusals.
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempPath(QStringLiteral("x"))));
    EXPECT_FALSE(QFileInfo::exists(DataLocation() + QStringLiteral("/a")));

    if (Remote()) {
        // A server that does not answer.
        FMessages->Titles.clear();
        auto params = Params();
        // Nothing is expected to listen on port 1, so the connection fails.
        params->SetLocation(QStringLiteral("127.0.0.1:1"));
        FSession->CommitSessionChange(*params);
        EXPECT_EQ(FSession->State(), qvsUndefined);
        EXPECT_EQ(
            FMessages->Titles,
            QStringList{
                QStringLiteral("Cannot connect to the chosen \"%1\" dataset").arg(FPg->Name())});
        return;
    }
    // A folder holding something that is no dataset.
    FMessages->Titles.clear();
    QvTest::WriteFile(DataLocation() + QStringLiteral("/Farm/notes.txt"), "stray");
    FSession->CommitSessionChange(*Params());
    EXPECT_EQ(FSession->State(), qvsUndefined);
    // A folder with something in it is refused before the choice of new books or a restore is
    // offered.
    EXPECT_EQ(FGUI->NewDataAsked, 0);
    EXPECT_EQ(FMessages->Titles,
              QStringList{QStringLiteral("Selected data folder %1\nis not empty. Cannot create new "
                                         "data.")
                              .arg(DataLocation() + QStringLiteral("/Farm"))});
    // The stray file is still there and nothing was added beside it.
    EXPECT_EQ(QDir(DataLocation() + QStringLiteral("/Farm"))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("notes.txt")});
}

// A damaged dataset file is named damaged when the session opens its folder: never taken for a
// folder for new books, and nothing is written to it. Books whose header and schema are sound
// open at once; a damaged page further in refuses the first write, with the same words.
TEST_P(SessionTest, ADamagedDatasetIsNamedDamagedAndLeftAsItIs)
{
    if (Remote())
        GTEST_SKIP() << "a damaged file is the embedded engine's";
    CreateSetOfBooks();
    const QString folder = DataLocation() + QStringLiteral("/Farm");
    const QString file = QDir(folder).filePath(DatasetFileName);
    // With no write-ahead log left after the close, the main file holds the complete dataset, so
    // its bytes can be taken as the whole.
    ASSERT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    const QByteArray whole = QvTest::ReadFile(file);
    // Making the books has already asked once, so the rounds below compare with this count instead
    // of 0.
    const int newDataAsked = FGUI->NewDataAsked;
    for (const QvTest::TDamagedFile& damaged : QvTest::DamagedDatabaseFiles(whole)) {
        SCOPED_TRACE(damaged.Name);
        // SQLite would read a log left by the previous round together with the new file, and the
        // damage under test could be hidden.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        QvTest::WriteFile(file, damaged.Bytes);
        // A damaged file still marks the folder as a dataset; otherwise it could be offered for
        // new books and overwritten.
        EXPECT_TRUE(IsDatasetFolder(folder));
        FMessages->Titles.clear();
        FMessages->Shown.clear();
        FSession->CommitSessionChange(*Params());
        EXPECT_EQ(FGUI->NewDataAsked, newDataAsked);
        // This kind of damage lies beyond what the open reads, so the session becomes active and
        // the refusal has to come at the first write. The name must match the one in the list of
        // damaged files.
        if (qstrcmp(damaged.Name, "a damaged page in the middle") == 0) {
            ASSERT_EQ(FSession->State(), qvsActive);
            try {
                // Matches no row, so it would change nothing even if it ran, yet it is a write and
                // has to be refused.
                CommsLayer()->Database().Execute(
                    QStringLiteral("DELETE FROM \"Dataset\" WHERE 0 = 1"));
                ADD_FAILURE() << "the write went ahead";
            } catch (const EDbError& e) {
                EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
                EXPECT_EQ(e.Message(), QStringLiteral("The dataset file %1 is damaged").arg(file));
            }
            FSession->CloseSession(false);
            // Compared byte for byte, after the close, so a write made while closing would show
            // too.
            EXPECT_EQ(QvTest::ReadFile(file), damaged.Bytes);
            continue;
        }
        EXPECT_EQ(FSession->State(), qvsUndefined);
        EXPECT_EQ(FMessages->Titles.size(), 1) << FMessages->Titles.join('|').toStdString();
        EXPECT_TRUE(FMessages->Titles.join('|').contains(
            QStringLiteral("is damaged and cannot be opened.\r\n\r\nRestore it from a backup")))
            << FMessages->Titles.join('|').toStdString();
        EXPECT_TRUE(FMessages->Shown.join('|').contains(
            QStringLiteral("The dataset file %1 is damaged").arg(file)))
            << FMessages->Shown.join('|').toStdString();
        EXPECT_EQ(QvTest::ReadFile(file), damaged.Bytes);
    }
}

TEST_P(SessionTest, TheDatasetsActivityLogHoldsItsOpeningAndClosing)
{
    // Replaces the fixture's session with one that is given no SessionLog, so the events go to the
    // dataset's own table and not to the recorder. The old session is released before the new one
    // is made.
    FSession.reset();
    TQuorvelSession::TServices services;
    services.SessionState = FState;
    FSession = std::make_unique<TQuorvelSession>(services);
    CreateSetOfBooks();

    auto db = OpenApart();
    QSqlQuery q =
        db->Execute(QStringLiteral("SELECT \"Event\", \"Username\" FROM \"Log_Quorvel\""));
    QStringList events;
    while (q.next()) {
        events << q.value(0).toString();
        // Every row names its user: the one logged in, or "(Unknown)" while there is none.
        EXPECT_TRUE(q.value(1).toString() == QStringLiteral("Admin") ||
                    q.value(1).toString() == QStringLiteral("(Unknown)"))
            << q.value(0).toString().toStdString() << ": " << q.value(1).toString().toStdString();
    }
    const QString path = Remote() ? FPg->Name() : DataLocation() + QStringLiteral("/Farm");
    // CreateSetOfBooks() opens and closes the books once, so one row of each kind is expected.
    EXPECT_TRUE(events.filter(QStringLiteral(">DATA OPENED: ") + path).size() == 1)
        << events.join('|').toStdString();
    EXPECT_TRUE(events.filter(QStringLiteral(">DATA CLOSED: ") + path).size() == 1)
        << events.join('|').toStdString();
}

// Damaged books further in open for work, but their activity log takes no row: once the damage is
// found, their events go to the system log with the reason, and never into the next books' log.
TEST_P(SessionTest, TheEventsOfDamagedBooksGoToTheSystemLogWithTheReason)
{
    if (Remote())
        GTEST_SKIP() << "a damaged file is the embedded engine's";
    FSession.reset();
    TQuorvelSession::TServices services;
    services.SessionState = FState;
    FSession = std::make_unique<TQuorvelSession>(services);
    CreateSetOfBooks();
    const QString farm = DataLocation() + QStringLiteral("/Farm");
    const QString other = DataLocation() + QStringLiteral("/Other");
    QDir().mkpath(other);
    // Copied before the damage is done, so the other books are whole and start with the same log
    // rows as these.
    ASSERT_TRUE(QFile::copy(farm + QStringLiteral("/Dataset.sqlite"),
                            other + QStringLiteral("/Dataset.sqlite")));
    const QString file = farm + QStringLiteral("/Dataset.sqlite");
    QvTest::DamageDatabaseFile(file);
    // The other books' events, as the sqlite3 tool reads them.
    const auto otherEvents = [&other] {
        // A separate read-only process reads the file, so the check neither depends on the
        // program's own connection nor writes to the books.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {QStringLiteral("-readonly"), other + QStringLiteral("/Dataset.sqlite"),
                      QStringLiteral("SELECT Event FROM Log_Quorvel;")});
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    // The rows that came with the copy. They name the Farm folder, so they must be left out before
    // the new rows are searched for it.
    const QStringList copied = otherEvents();

    // Starts before the open, so the opening event of the damaged books is captured as well.
    TLogCapture capture;
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    FSession->Log(QStringLiteral("While damaged"));
    EXPECT_FALSE(FSession->AwaitPagesWhole());
    // Goes straight to the other books without a close in between; this is the moment when waiting
    // events could end up in the wrong log.
    FSession->CommitSessionChange(*Params(QStringLiteral("Other")));
    ASSERT_EQ(FSession->State(), qvsActive);
    FSession->Log(QStringLiteral("In the other books"));
    FSession->CloseSession(false);

    const QStringList all = otherEvents();
    ASSERT_GT(all.size(), copied.size());
    // Skips the copied rows: with 2 copied and 5 found, the last 3 are looked at.
    const QString added = all.mid(copied.size()).join(u'\n');
    EXPECT_TRUE(added.contains(QStringLiteral("In the other books"))) << added.toStdString();
    EXPECT_FALSE(added.contains(farm)) << added.toStdString();
    EXPECT_FALSE(added.contains(QStringLiteral("While damaged"))) << added.toStdString();
    // Each event goes to the system log once, with the reason: given up at its write, or not
    // stored when the log left the books.
    const QStringList lost =
        capture.Lines(plWarn).filter(QStringLiteral("The dataset file %1 is damaged").arg(file));
    // Exactly one: an event must not be lost, and must not be reported both at its failed write
    // and again when the log leaves the books.
    EXPECT_EQ(lost.filter(QStringLiteral(">DATA OPENED: ") + farm).size(), 1)
        << capture.Lines(plWarn).join('\n').toStdString();
    EXPECT_EQ(lost.filter(QStringLiteral("While damaged")).size(), 1);
}

TEST_P(SessionTest, AServersCompanionAliasesAreMadeAtFirstUseAndFollowARename)
{
    if (!Remote())
        GTEST_SKIP() << "a folder's predefined and temporary aliases are no server databases";
    CreateSetOfBooks();
    // Asks the server over a session of its own, so the result is what exists there and not what
    // the open session has registered.
    const auto serverNames = [this] {
        TDbSession session;
        session.SetServerMode(TDbServerMode::smRemote);
        session.SetServer(Server());
        return session.GetAliasNames();
    };
    const QString major = GetProgramMajorVersionText();
    const QString original = FPg->Name();
    const QString renamed = original + QStringLiteral("_r");
    const auto predefs = [&major](const QString& alias) {
        return alias + QStringLiteral("_Predefs") + major;
    };
    const auto temp = [&major](const QString& alias) {
        return alias + QStringLiteral("_QVTEMP") + major;
    };

    // The open names both and makes neither.
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    for (const QString& name : {predefs(original), temp(original)}) {
        // The alias is known to the layer although the server has no such database yet; making it
        // is put off until the first use.
        EXPECT_TRUE(CommsLayer()->IsAlias(name)) << name.toStdString();
        EXPECT_FALSE(serverNames().contains(name)) << name.toStdString();
    }
    // Clearing a table out of the temporary alias has nothing to make it for.
    FSession->DeleteBudgetTempDBTable(QStringLiteral("Budget"));
    EXPECT_FALSE(serverNames().contains(temp(original)));

    // A rename before the first use carries the names (the rename opens the dataset afresh);
    // the first use makes the database.
    ASSERT_TRUE(FSession->RenameDatasetAliases(renamed)) << FLog->Lines.join('|').toStdString();
    EXPECT_FALSE(CommsLayer()->IsAlias(predefs(original)));
    // The answer is no, but asking is the first use, so the server has the predefined database
    // from here on. The temporary one was not touched and is still not made.
    EXPECT_FALSE(CommsLayer()->TableExists(predefs(renamed), QStringLiteral("Budget")));
    QStringList names = serverNames();
    EXPECT_TRUE(names.contains(predefs(renamed)));
    EXPECT_FALSE(names.contains(temp(renamed)));

    for (const char* bad : {"../x", "a/b"}) {
        // A refused rename changes nothing, so the log names the current alias as the one renamed
        // from.
        EXPECT_FALSE(FSession->RenameDatasetAliases(QString::fromLatin1(bad)));
        EXPECT_TRUE(
            FLog->Lines.contains(QStringLiteral("FAILED: Dataset alias rename to %1 from %2.")
                                     .arg(QString::fromLatin1(bad), renamed)));
    }

    // A made one goes with the dataset; the rename's own reopen closes the session first, and
    // the close drops them, as every close does.
    ASSERT_TRUE(FSession->RenameDatasetAliases(original)) << FLog->Lines.join('|').toStdString();
    names = serverNames();
    EXPECT_TRUE(names.contains(original));
    EXPECT_FALSE(names.contains(predefs(renamed)));
    EXPECT_TRUE(CommsLayer()->IsAlias(predefs(original)));
    FSession->CloseSession(false);
    names = serverNames();
    // Both companions are checked under both names, so a database left behind by either rename
    // would show.
    for (const QString& name : {predefs(original), temp(original), predefs(renamed), temp(renamed)})
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
}

TEST_P(SessionTest, AServerOpenThatFailsLeavesTheCompanionDatabasesAsTheyWere)
{
    if (!Remote())
        GTEST_SKIP() << "a folder's predefined and temporary aliases are no server databases";
    CreateSetOfBooks();
    // A session of the test's own, used to play the other user and to look at the server while the
    // session under test is closed.
    TDbSession server;
    server.SetServerMode(TDbServerMode::smRemote);
    server.SetServer(Server());
    const QString major = GetProgramMajorVersionText();
    const QString predefs = FPg->Name() + QStringLiteral("_Predefs") + major;
    const QString temp = FPg->Name() + QStringLiteral("_QVTEMP") + major;
    // Another user's open made the predefined alias already: it stays; no other is made.
    server.AddAlias(predefs, QString());
    {
        auto db = OpenApart();
        db->Execute(QStringLiteral("UPDATE \"Dataset\" SET \"CreateVersion\" = '99.0'"));
    }
    // With the force switch newer data is refused without a question, so the open fails after the
    // dataset has been reached.
    QvStartupFlags().ForceUpgrade = true;
    FSession->CommitSessionChange(*Params());
    QvStartupFlags().ForceUpgrade = false;
    EXPECT_EQ(FSession->State(), qvsUndefined);
    const QStringList names = server.GetAliasNames();
    EXPECT_TRUE(names.contains(predefs));
    EXPECT_FALSE(names.contains(temp));
    // The test made this alias itself and the failed open leaves it alone, so it is removed here.
    server.DeleteAlias(predefs);
}

TEST_P(SessionTest, AnOpenLogsInToTheServersDatasetOnlyForItsWorkAndItsRelay)
{
    if (!Remote())
        GTEST_SKIP() << "the embedded engine has no logins to count";
    CreateSetOfBooks();
    // Counted from the maintenance database, whose own logins the count leaves out; a session is
    // counted for good once it has ended, so the count is read after the close.
    const auto logins = [this] {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "count-logins");
        server.setHostName(Server().Host);
        server.setPort(Server().Port);
        server.setUserName(Server().User);
        server.setPassword(Server().Password);
        server.setDatabaseName(QStringLiteral("postgres"));
        // Stays -1 when the server cannot be asked.
        qint64 count = -1;
        if (server.open()) {
            QSqlQuery q(server);
            q.prepare(QStringLiteral("SELECT sessions FROM pg_stat_database WHERE datname = ?"));
            q.addBindValue(FPg->Name());
            if (q.exec() && q.next())
                count = q.value(0).toLongLong();
        }
        // Qt wants no handle or query left on a connection when it is removed. The query ended
        // with its block, and this assignment lets go of the handle.
        server = QSqlDatabase();
        QSqlDatabase::removeDatabase("count-logins");
        return count;
    };
    const qint64 before = logins();
    FSession->CommitSessionChange(*Params());
    ASSERT_EQ(FSession->State(), qvsActive);
    FSession->CloseSession(false);
    // The connection the open works over and the relay's listener.
    EXPECT_EQ(logins() - before, 2);
}

// Instantiates the parameterised tests above for the engines. The tests below are plain ones and
// need no open dataset.
QV_ON_EACH_ENGINE(SessionTest);

TEST(QuorvelSession, CommandLineGivesLocationAndHandedOverUserOnlyAtTheStartOfAnArgument)
{
    // The session gets the same cipher that encodes the arguments, so it can decode them.
    auto cipher = std::make_shared<TMvEncrypt>(QByteArray("a key for the hand-over"));
    const QString name = cipher->EncodeToString(QStringLiteral("anne"));
    const QString password = cipher->EncodeToString(QStringLiteral("secret"));
    const QString folder = QvTest::TempPath(QStringLiteral("Farm"));
    QDir().mkpath(folder);
    TQuorvelSession::TServices services;
    services.Cipher = cipher;
    // "XUN=" contains "UN=" but does not start with it, so it must not be taken for the user name.
    auto session = TQuorvelSession::CreateFromParams(
        TDbServerMode::smEmbedded,
        {QStringLiteral("Ostrel"), QStringLiteral("XUN=") + name, QStringLiteral("UN=") + name,
         QStringLiteral("UP=") + password, folder},
        services);
    EXPECT_EQ(session->BudgetUserName(), QStringLiteral("anne"));
    EXPECT_EQ(session->BudgetUserPassword(), QStringLiteral("secret"));
    EXPECT_EQ(session->WorkDir(), folder);
    EXPECT_EQ(QvSession(), session.get());

    // Here the look-alike stands alone, so a match inside the argument would show as a user name
    // that is not empty.
    auto unnamed = TQuorvelSession::CreateFromParams(
        TDbServerMode::smEmbedded, {QStringLiteral("Ostrel"), QStringLiteral("XUN=") + name},
        services);
    EXPECT_TRUE(unnamed->BudgetUserName().isEmpty());
}

TEST(QuorvelSession, ACommandLineFolderThatDoesNotExistIsToldToTheUserAndLogged)
{
    const QString farm = QvTest::TempPath(QStringLiteral("Farm"));
    QDir().mkpath(farm);
    const QString gone = QvTest::TempPath(QStringLiteral("Gone"));
    const auto messages = std::make_shared<TRecordingMessages>();
    TQvMessageService::Register(messages);
    const auto unregister = qScopeGuard([] { TQvMessageService::Register(nullptr); });
    // Told is empty when nothing should be said. The last row ends in a slash, and the message
    // must name the folder without it.
    const struct
    {
        QStringList Args;
        QString Told;
    } cases[] = {
        {{}, QString()},
        {{farm}, QString()},
        {{gone}, "The data folder " + gone + " given on the command line does not exist."},
        {{gone + "/"}, "The data folder " + gone + " given on the command line does not exist."},
    };
    for (const auto& c : cases) {
        messages->Titles.clear();
        // A new capture for each row, so the count of warnings covers that row alone.
        TLogCapture log;
        auto session = TQuorvelSession::CreateFromParams(
            TDbServerMode::smEmbedded, QStringList{QStringLiteral("Ostrel")} + c.Args, {});
        const QString args = c.Args.join(' ');
        if (c.Told.isEmpty()) {
            EXPECT_TRUE(messages->Titles.isEmpty()) << args.toStdString();
            EXPECT_TRUE(log.Lines(plWarn).isEmpty()) << args.toStdString();
            continue;
        }
        EXPECT_EQ(messages->Titles, QStringList{c.Told}) << args.toStdString();
        ASSERT_EQ(log.Lines(plWarn).size(), 1) << args.toStdString();
        // Just the start is compared, so the log line may carry more than the user was told.
        EXPECT_TRUE(log.Lines(plWarn).first().startsWith(c.Told)) << args.toStdString();
    }
}

TEST(QuorvelSession, SwitchesSetTheFlagsAndServerMode)
{
    struct TCase
    {
        QStringList Args;
        bool Live;
        TDbServerMode Mode;
        bool Force;
        bool ForcePlus;
    };
    // Live mode chooses the server without a switch. The last row shows that a backslash and a
    // small letter are accepted, and that "f+" sets its own flag and not the plain one.
    const TCase cases[] = {
        {{}, false, TDbServerMode::smEmbedded, false, false},
        {{"-MU"}, false, TDbServerMode::smRemote, false, false},
        {{}, true, TDbServerMode::smRemote, false, false},
        {{"-F"}, false, TDbServerMode::smEmbedded, true, false},
        {{"\\f+"}, false, TDbServerMode::smEmbedded, false, true},
    };
    for (const TCase& c : cases) {
        const QStringList args = QStringList{QStringLiteral("Ostrel")} + c.Args;
        EXPECT_EQ(ReadQvStartupSwitches(c.Live, args), c.Mode) << c.Args.join(' ').toStdString();
        // The row for "-F" is followed by one that expects false, so each call has to clear the
        // flag set by the one before.
        EXPECT_EQ(QvStartupFlags().ForceUpgrade, c.Force) << c.Args.join(' ').toStdString();
        EXPECT_EQ(QvStartupFlags().ForceUpgradePlus, c.ForcePlus) << c.Args.join(' ').toStdString();
    }
    // The flags are program-wide, so they are put back for the tests that follow.
    QvStartupFlags() = TQvStartupFlags();
}

TEST(QuorvelSession, AliasNamesAndFolders)
{
    struct TCase
    {
        QString Alias;
        int Valid;
    };
    // 32 characters is the longest name allowed, and 33 gives -2. An empty name, a path or a
    // forbidden character gives -1.
    const TCase cases[] = {
        {QString(32, u'a'), 0},
        {QString(33, u'a'), -2},
        {"a*b", -1},
        {"", -1},
        {"..", -1},
        {"a/b", -1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TQuorvelSession::IsValidAlias(c.Alias), c.Valid) << c.Alias.toStdString();
    TQuorvelSession session;
    session.SetSelectedServer(QStringLiteral("srv"));
    session.SetSelectedPort(16000);
    EXPECT_EQ(session.SelectedServerAndPort(), QStringLiteral("srv:16000"));
    EXPECT_EQ(TQuorvelSession::GetPredefAliasName(QStringLiteral("Farm")),
              QStringLiteral("Farm_Predefs") + GetProgramMajorVersionText());
    EXPECT_THROW(session.DataDir(), ESessionNotActive);
}

TEST(QuorvelSession, GadgetsNeedTheirSwitchAndALayerNotHeldAloneAndTheModeFollowsTheLayer)
{
    // The layer is program-wide, so one left by an earlier test is removed before the case without
    // a layer.
    FreeCommsLayer();
    EXPECT_EQ(CurrentServerMode(), TDbServerMode::smEmbedded) << "neither layer nor session";
    QStringList arguments{QStringLiteral("ostrel")};
    ResetGlobalContainer();
    // The options read the arguments through a reference, so the switch appended at the end of the
    // test works without building the container again. The guard is declared after the list and
    // runs before it is destroyed.
    GlobalContainer().RegisterInstance<IQvOptionsCommandLine>(
        std::make_shared<TQvCommandLineOptions>([&arguments] { return arguments; },
                                                [] { return true; }));
    GlobalContainer().Build();
    const auto reset = qScopeGuard([] {
        FreeCommsLayer();
        ResetGlobalContainer();
    });
    TQuorvelSession::TServices services;
    services.SessionLog = std::make_shared<TRecordingLog>();
    TQuorvelSession session(services);
    session.SetSelectedServerMode(TDbServerMode::smRemote);
    EXPECT_EQ(CurrentServerMode(), TDbServerMode::smRemote) << "the session's, without a layer";
    EXPECT_FALSE(session.AllowGadgets()) << "no layer";
    EXPECT_FALSE(session.GadgetsDisabled());

    TQvDatabaseRequest request;
    request.ServerMode = TDbServerMode::smEmbedded;
    TqvCommsLayer& layer = EnsureCommsLayer(request);
    EXPECT_EQ(CurrentServerMode(), TDbServerMode::smEmbedded) << "the layer's";
    session.SetExclusiveAccess(true);
    EXPECT_TRUE(session.AllowGadgets()) << "an embedded dataset held alone";
    session.SetSelectedServerMode(TDbServerMode::smRemote);
    // Changes the layer itself; CurrentServerMode() follows it, and the session's own mode counts
    // just while there is no layer.
    layer.SetRemoteServer(true);
    EXPECT_EQ(CurrentServerMode(), TDbServerMode::smRemote);
    EXPECT_FALSE(session.AllowGadgets()) << "a server's dataset held alone";
    // Sharing has opposite effects: an embedded dataset held alone allows gadgets, while a
    // server's dataset has to be shared.
    session.SetExclusiveAccess(false);
    EXPECT_TRUE(session.AllowGadgets()) << "a server's dataset shared";

    arguments << QStringLiteral("-NOGT");
    // The dataset is still shared, so the switch alone turns the answer to false.
    EXPECT_FALSE(session.AllowGadgets());
    EXPECT_TRUE(session.GadgetsDisabled());
}

TEST(QuorvelSession, ActivityLogViewAndModuleName)
{
    class TViewedLog : public TRecordingLog
    {
    public:
        void ViewLog(const QString& aDir, const QString& aFileName, TTableLogExportQueryEvent aAsk,
                     const QString& aTitle) override
        {
            Viewed << aDir << aFileName << aTitle;
            QString file = aFileName;
            // Calls the session's question the way an export would and keeps its answer. The name
            // is copied first because the parameter is const.
            Exported = aAsk(file);
        }
        QStringList Viewed;
        bool Exported = false;
    };
    const auto messages = std::make_shared<TRecordingMessages>();
    TQvMessageService::Register(messages);
    const auto log = std::make_shared<TViewedLog>();
    TQuorvelSession::TServices services;
    services.SessionLog = log;
    TQuorvelSession session(services);
    session.SetSelectedServerMode(TDbServerMode::smRemote);
    session.SetSelectedAlias(QStringLiteral("qvt_farm"));
    // Set before ViewLog(), because the question is asked during that call.
    messages->Answer = false;
    session.ViewLog();
    EXPECT_EQ(log->Viewed, (QStringList{TMvWinPath::GetMyDocumentsDir(),
                                        QStringLiteral("Activity log for qvt_farm"),
                                        QStringLiteral("Data Activity Log")}));
    EXPECT_FALSE(log->Exported) << "the user's No stops the export";

    session.SetActiveModule(TQuorvelModules::qmOstrel);
    EXPECT_EQ(session.ActiveModuleName(), QStringLiteral("Ostrel"));
    TQvMessageService::Register(nullptr);
}
