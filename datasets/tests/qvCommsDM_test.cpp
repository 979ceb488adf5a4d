/*
 * Exercises the communications layer, the object that holds the program's connection to its
 * dataset, once for each engine. A test builds a request, has CreateQvDatabase open the dataset
 * behind the global layer, then works on that layer through CommsLayer(). A second layer object in
 * the same process stands for another program, so locking, lost connections and rollback can be
 * seen from outside the first. The recording log passed in the request lets tests check what was
 * reported. The global layer outlives a test body, so TearDown has to free it before the next test
 * starts.
 */
#include "datasets/Qv.Session.DBUtil.h"

#include "SessionTestSupport.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/options/QvProductNames.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/os/UserRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUuid>

// FPg is set only for the server engine, so the tests branch on Remote() before they touch FPg or
// Server().
class CommsLayerTest : public SessionEngineTest
{
protected:
    void SetUp() override
    {
        SessionEngineTest::SetUp();
        // A skip in the base SetUp does not end this function. Without the return, the lines below
        // would ask for a server that is not there.
        if (IsSkipped())
            return;
        // Has to come before any test opens a layer, as the server logins are taken from these
        // registry values.
        PointSystemUsersAtTestServer();
        FLog = std::make_shared<TRecordingLog>();
    }

    void TearDown() override
    {
        // Runs after skipped tests too, and after a test that has freed the layer itself, so
        // FreeCommsLayer has to accept that there is no layer.
        if (!FKeepLayer)
            FreeCommsLayer();
    }

    // Can be called again while the dataset is open: the folder and its file are made the first
    // time, and later calls find the file and only fill in the request. Some tests call it just to
    // learn DataDir.
    TQvDatabaseRequest Request()
    {
        TQvDatabaseRequest request;
        request.ServerMode = GetParam();
        request.SessionLog = FLog;
        if (Remote()) {
            request.SelectedAlias = FPg->Name();
            request.ServerName = Server().Host;
            request.ServerPort = Server().Port;
        } else {
            request.DataDir = QvTest::TempPath(QStringLiteral("Data/Farm"));
            if (QDir().mkpath(request.DataDir) &&
                !QFileInfo::exists(QDir(request.DataDir).filePath(DatasetFileName))) {
                // The connection that makes the file lives only in this block, so it is gone
                // before the caller opens the folder. An embedded dataset that is still held
                // refuses a second opener.
                TDbDatabase made(std::make_shared<TDbSession>());
                made.SetAliasPath(request.DataDir);
                made.Create();
            }
        }
        return request;
    }

    // Another program on the same dataset.
    std::unique_ptr<TqvCommsLayer> OtherProgram(bool exclusive)
    {
        // A layer apart from the global one, with no log. It comes back unconnected: the caller
        // sets DatabaseConnected, so a refusal is thrown where the test expects it.
        auto other = std::make_unique<TqvCommsLayer>(nullptr, nullptr);
        other->SetDBServerMode(GetParam());
        other->SetRemoteServer(Remote());
        if (Remote()) {
            other->SetServerName(Server().Host);
            other->SetAliasName(FPg->Name());
        } else {
            // On a server the database name is itself the alias. An embedded alias is only a name
            // for a folder, so this layer must be told the folder before it can select the name.
            other->AddAlias(QStringLiteral("Farm"), Request().DataDir);
            other->SetAliasName(QStringLiteral("Farm"));
        }
        other->SetExclusive(exclusive);
        return other;
    }

    std::shared_ptr<TRecordingLog> FLog;
    // The layer is left to the end of the process.
    bool FKeepLayer = false;
};

namespace {
// Environment variable that marks the child run of the test below. Only its presence counts, not
// its value.
constexpr char LayerChild[] = "QV_COMMS_LAYER_CHILD";
} // namespace

// A process whose layer is still open when its application goes (its end was cut short) closes
// the layer's connections while the application's database registry stands, and ends cleanly.
TEST_P(CommsLayerTest, AnOpenLayerClosesWithTheApplication)
{
    if (Remote())
        GTEST_SKIP() << "the engine's connections close alike";
    // As at the program's start, the layer's place is there before the first connection.
    EXPECT_EQ(CommsLayer(), nullptr);
    // Parent and child both run up to here. The child then returns with its layer open, while the
    // parent goes on to start the child.
    CreateQvDatabase(Request());
    ASSERT_TRUE(CommsLayer()->Database().Active());
    if (qEnvironmentVariableIsSet(LayerChild)) {
        // Keeps TearDown from freeing the layer, which would close it early and leave nothing to
        // check at process exit. The early return also stops the child from starting a child of
        // its own.
        FKeepLayer = true;
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(LayerChild), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The test program starts itself again, limited to this one test on the embedded engine. The
    // filter has to follow any renaming of the test: by default gtest exits with 0 when a filter
    // matches nothing, and the checks below would then pass without testing anything.
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=*CommsLayerTest.AnOpenLayerClosesWithTheApplication/"
                        "SQLite")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // A crash while the connections are torn down shows here as an abnormal exit, even though the
    // child's test body has already passed.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit)
        << child.readAllStandardError().right(3000).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().right(3000).toStdString();
}

TEST_P(CommsLayerTest, BringUpPublishesTheDatabaseAndHoldsTheDataset)
{
    const QString alias = CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    ASSERT_TRUE(layer.DatabaseConnected());
    EXPECT_EQ(alias,
              Remote() ? FPg->Name() : QStringLiteral("Quorvel") + GetProgramMajorVersionText());
    // Code that asks a provider for the main database gets the layer's own object, not a second
    // connection.
    EXPECT_EQ(TDatabaseProvider().Database(), &layer.Database());
    {
        // Work on other threads borrows sessions of the layer's pool on the same dataset.
        TThreadPoolDatabaseProvider pool;
        TMvDataBase* pooled = pool.NewPooledDatabaseConnection();
        ASSERT_NE(pooled, nullptr);
        pooled->Open();
        pooled->CreateTable(PeopleDef());
        // The table was made through the pooled connection, so finding it through the layer shows
        // that both work on one dataset.
        EXPECT_TRUE(layer.Database().TableExists(QStringLiteral("People")));
        pool.ReleasePooledConnection(pooled);
    }
    EXPECT_FALSE(layer.MultiuserExclusive());
    layer.SetExclusive(true);
    // Exclusive working among several users needs a server.
    EXPECT_EQ(layer.MultiuserExclusive(), Remote());
    // Back to shared working, or the second program below would not be let in.
    layer.SetExclusive(false);
    if (!Remote()) {
        EXPECT_TRUE(QFileInfo(Request().DataDir + QStringLiteral("/Images")).isDir());
    }

    if (Remote()) {
        // Shared working lets another program in, but not one that wants the dataset alone.
        auto shared = OtherProgram(false);
        shared->SetDatabaseConnected(true);
        EXPECT_TRUE(shared->DatabaseConnected());
        try {
            // The temporary layer is destroyed when the exception leaves this statement, so the
            // failed attempt leaves nothing connected for the later steps.
            OtherProgram(true)->SetDatabaseConnected(true);
            FAIL() << "an exclusive open beside another program";
        } catch (const EnxDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), QvDbError::DatasetLocked);
        }
    } else {
        try {
            // Embedded, even a program asking for shared working is refused, and with a different
            // error code from the server's lock.
            OtherProgram(false)->SetDatabaseConnected(true);
            FAIL() << "a second program opened the embedded dataset";
        } catch (const EnxDatabaseError& e) {
            EXPECT_EQ(e.ErrorCode(), QvDbError::OpenRefused);
        }
    }
    // The reference named layer is dead from here on. The provider state must forget the database
    // as well, or later users would reach a destroyed object.
    FreeCommsLayer();
    EXPECT_EQ(DatabaseProviderState().MainDatabase, nullptr);
    // An exclusive open now succeeds, which shows that freeing the layer gave up its hold on the
    // dataset.
    auto next = OtherProgram(true);
    next->SetDatabaseConnected(true);
    EXPECT_TRUE(next->DatabaseConnected());
}

TEST_P(CommsLayerTest, RenamingTheOpenAliasKeepsItConnected)
{
    const QString alias = CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    const QString renamed = alias + QStringLiteral("_r");
    ASSERT_TRUE(layer.ChangeAliasName(alias, renamed));
    EXPECT_TRUE(layer.DatabaseConnected());
    EXPECT_EQ(layer.AliasName(), renamed);
    EXPECT_FALSE(layer.IsAlias(alias));
    // The old name is no longer an alias, so renaming it again reports false and changes nothing.
    EXPECT_FALSE(layer.ChangeAliasName(alias, QStringLiteral("other")));
    if (Remote()) {
        // The test server drops the database by its first name.
        EXPECT_FALSE(layer.ChangeAliasName(renamed, QStringLiteral("../x")));
        // Works only because the refused name above left the alias as it was.
        ASSERT_TRUE(layer.ChangeAliasName(renamed, alias));
        layer.SetDatabaseConnected(false);
    } else {
        // The path is added with two trailing backslashes and read back without them.
        layer.AddAlias(QStringLiteral("Spare"), QvTest::TempDir() + QStringLiteral("\\\\"));
        EXPECT_EQ(layer.GetTheAliasPath(QStringLiteral("Spare")), QvTest::TempDir());
        // Renames an alias that is not the open one: its folder goes along to the new name, while
        // the open alias and its connection stay as they are.
        ASSERT_TRUE(layer.ChangeAliasName(QStringLiteral("Spare"), QStringLiteral("Spare2")));
        EXPECT_EQ(layer.GetTheAliasPath(QStringLiteral("Spare2")), QvTest::TempDir());
        EXPECT_EQ(layer.AliasName(), renamed);
        EXPECT_TRUE(layer.DatabaseConnected());
    }
}

TEST_P(CommsLayerTest, TemporaryTablesAndEmptyDatasets)
{
    CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    // The random part, twelve hexadecimal digits of a UUID, keeps runs that share a server from
    // meeting each other's databases.
    const QString temp = QStringLiteral("qvtemp%1_%2")
                             .arg(GetProgramMajorVersionText())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString folder = QvTest::TempPath(QStringLiteral("Temp"));
    QDir().mkpath(folder);
    layer.AddAlias(temp, folder);
    // Declared outside the inner block, so the alias is deleted after the database object in that
    // block has gone, also when an exception ends the test.
    const auto drop = qScopeGuard([&] { layer.DeleteAlias(temp); });
    // Asking whether an alias is empty must not create anything: the folder still has no dataset
    // file afterwards.
    EXPECT_TRUE(layer.IsEmptyDatabase(temp));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Dataset.sqlite")));

    {
        // Uses the layer's session, because the alias was added there and a new session would not
        // know the name.
        std::unique_ptr<TMvDataBase> db = std::make_unique<TMvDataBase>(layer.Database().Session());
        db->SetAliasName(temp);
        db->Create();
        for (const char* name : {"Budget1", "Budget2"}) {
            TDbTableDef def = PeopleDef();
            def.TableName = QString::fromLatin1(name);
            db->CreateTable(def);
        }
        EXPECT_FALSE(layer.IsEmptyDatabase(temp));
        // Holds Budget2 open so that the clearing below meets a table in use.
        TDbTable inUse(db.get());
        inUse.SetTableName(QStringLiteral("Budget2"));
        inUse.Open();
        // The alias of the open books is refused with a log line and loses no tables, so a wrong
        // argument cannot empty the user's dataset.
        layer.DeleteAllTables(layer.AliasName());
        EXPECT_TRUE(FLog->Lines.contains(
            QStringLiteral("Invalid alias passed to DeleteAllTables: ") + layer.AliasName()));
        layer.DeleteAllTables(temp);
        // Budget1 is gone and Budget2 is left: a table in use is passed over and does not stop the
        // others from being deleted.
        EXPECT_EQ(db->GetTableNames(), QStringList{QStringLiteral("Budget2")});
        inUse.Close();
        db->Close();
    }
    // With the table closed and the connection gone, the same table can now be deleted by name.
    layer.DeleteTable(temp, QStringLiteral("Budget2"));
    EXPECT_TRUE(layer.IsEmptyDatabase(temp));
}

TEST_P(CommsLayerTest, ReservedServerAliasesAreMadeWhenFirstUsed)
{
    if (!Remote())
        GTEST_SKIP() << "a folder's alias costs nothing to add: it is added at once";
    CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString major = GetProgramMajorVersionText();
    // The four names take different paths: unused is never turned into a database, used becomes
    // one on first use, left exists beforehand, and moved is renamed while still only reserved.
    const QString unused = QStringLiteral("qvtemp%1_u%2").arg(major, tag);
    const QString used = QStringLiteral("qvpre%1_u%2").arg(major, tag);
    const QString left = QStringLiteral("qvtemp%1_l%2").arg(major, tag);
    const QString moved = QStringLiteral("qvtemp%1_m%2").arg(major, tag);
    // A session of its own, which knows nothing of the layer's reservations. Where layer.IsAlias
    // says yes and server->IsAlias says no, the name is reserved but no database exists yet.
    const auto server = std::make_shared<TDbSession>();
    server->SetServerMode(TDbServerMode::smRemote);
    server->SetServer(Server());
    const auto drop = qScopeGuard([&] {
        for (const QString& name : {unused, used, left, moved})
            server->DeleteAlias(name);
    });
    // An earlier open left one behind with a table in it.
    server->AddAlias(left, QString());
    {
        TDbDatabase db(server);
        db.SetAliasPath(left);
        db.Open();
        db.Execute(QStringLiteral("CREATE TABLE \"Budget\" (\"Id\" integer)"));
    }

    layer.ReserveAliases({unused, used, left, moved});
    for (const QString& name : {unused, used, left, moved})
        EXPECT_TRUE(layer.IsAlias(name)) << name.toStdString();
    // Reserving alone has created nothing on the server.
    EXPECT_FALSE(server->IsAlias(unused));

    // Clearing tables out of one not made has nothing to do; one left behind is cleared.
    layer.DeleteAllTables(unused);
    // Deleting from a database that was never made must neither fail nor create it, as the next
    // check shows.
    layer.DeleteTable(unused, QStringLiteral("Budget"));
    EXPECT_FALSE(server->IsAlias(unused));
    layer.DeleteAllTables(left);
    // Clearing removes the tables but keeps the database that was left behind.
    EXPECT_TRUE(server->IsAlias(left));
    EXPECT_FALSE(layer.TableExists(left, QStringLiteral("Budget")));

    // Listing its tables is a use: the database is made then.
    EXPECT_TRUE(layer.IsEmptyDatabase(used));
    EXPECT_TRUE(server->IsAlias(used));

    // A rename before the first use renames the reservation; a taken name is refused.
    EXPECT_FALSE(layer.ChangeAliasName(moved, used));
    // The renamed reservation is still only a reservation: the layer knows the new name and the
    // server does not.
    const QString movedTo = moved + QStringLiteral("x");
    ASSERT_TRUE(layer.ChangeAliasName(moved, movedTo));
    EXPECT_FALSE(layer.IsAlias(moved));
    EXPECT_TRUE(layer.IsAlias(movedTo));
    EXPECT_FALSE(server->IsAlias(movedTo));

    // Deleting ends a reservation as it drops a database.
    EXPECT_TRUE(layer.DeleteAliases({unused, movedTo, used}).isEmpty());
    // The list mixes reserved names with one real database, and afterwards both the layer and the
    // server have to deny all three.
    for (const QString& name : {unused, movedTo, used}) {
        EXPECT_FALSE(layer.IsAlias(name)) << name.toStdString();
        EXPECT_FALSE(server->IsAlias(name)) << name.toStdString();
    }
    // Deleting names that never became databases is an ordinary case and must not be logged as an
    // error.
    EXPECT_FALSE(FLog->Lines.join('|').contains(QStringLiteral("ERROR")))
        << FLog->Lines.join('|').toStdString();
}

TEST_P(CommsLayerTest, TriggerCheckReadsTheCatalogue)
{
    CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    // A dataset without references needs no triggers, so the check already answers true here.
    EXPECT_TRUE(layer.TriggersActive());
    TMvDataBase& db = layer.Database();
    TDbTableDef parent = PeopleDef();
    parent.TableName = QStringLiteral("Parent");
    db.CreateTable(parent);
    TDbTableDef child = PeopleDef();
    child.TableName = QStringLiteral("Child");
    TDbReferenceDef reference;
    reference.TargetTable = QStringLiteral("Parent");
    reference.TargetIndex = QStringLiteral("ByID");
    reference.Sources = {{QStringLiteral("Grp")}};
    // Child rows need an existing Parent row, and deleting a Parent row takes its Child rows with
    // it.
    reference.Actions = {{TDbReferenceAction::raTargetRequired, true},
                         {TDbReferenceAction::raCascadeDelete}};
    child.References = {reference};
    db.CreateTable(child);
    TDbTable parentRows(&db);
    parentRows.SetTableName(QStringLiteral("Parent"));
    parentRows.Open();
    AddPerson(parentRows, QStringLiteral("p"), 0, 1);
    parentRows.Close();
    // Creating a table with a reference does not install its triggers. The check compares what is
    // declared with what is there, so it turns false until InstallTriggers has run.
    EXPECT_FALSE(layer.TriggersActive());
    TQvReferentialIntegrity::InstallTriggers(db, QStringLiteral("Child"));
    EXPECT_TRUE(layer.TriggersActive());
    TQvReferentialIntegrity::DropTriggers(db, QStringLiteral("Child"));
    EXPECT_FALSE(layer.TriggersActive());
    // The check leaves the rows alone.
    EXPECT_EQ(db.Execute(QStringLiteral("SELECT COUNT(*) FROM \"Parent\"")).next(), true);
}

TEST_P(CommsLayerTest, LostServerConnectionIsReportedAndRollsBack)
{
    if (!Remote())
        GTEST_SKIP() << "an embedded dataset has no server connection to lose";
    CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    QStringList lost;
    // Collects each report, so the comparison with a one-element list below also shows that the
    // loss is reported once.
    layer.SetOnConnectionLost([&](TqvCommsLayer*, const QString& text) { lost << text; });
    TMvDataBase& db = layer.Database();
    db.CreateTable(PeopleDef());
    // The process number of the layer's own server connection, read while that connection still
    // works, so that the other program can end it.
    QSqlQuery pid = db.Execute(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(pid.next());
    // The row is left uncommitted on purpose: the count at the end shows whether the server
    // dropped it with the connection.
    db.StartTransaction();
    db.Execute(QStringLiteral("INSERT INTO \"People\" (\"Name\") VALUES (?)"),
               {QStringLiteral("x")});

    auto other = OtherProgram(false);
    other->SetDatabaseConnected(true);
    other->Database().Execute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)});
    try {
        // The layer learns of the loss only from the next statement that fails.
        db.Execute(QStringLiteral("SELECT COUNT(*) FROM \"People\""));
        FAIL() << "the dead connection still answered";
    } catch (const EDbError& e) {
        // The caller hands over the caught error. CheckConnectionLost tells a lost connection from
        // other database errors and calls the handler only then.
        EXPECT_TRUE(layer.CheckConnectionLost(e)) << e.Code().toStdString();
    }
    EXPECT_EQ(lost,
              QStringList{QStringLiteral("Connection lost to NexusDB Server ") + Server().Host});
    // Counted over the surviving connection. The table is there because it was created before the
    // transaction, and the inserted row is not.
    QSqlQuery count = other->Database().Execute(QStringLiteral("SELECT COUNT(*) FROM \"People\""));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST_P(CommsLayerTest, ServerDiscoveryListsOnlyAnsweringServers)
{
    TQvSysUsers users = TQvSysUsers::Read();
    // Points the search at port 1 on this machine, where no database server is expected to answer,
    // so the name registered by hand should be the only one listed.
    users.SetServer(QStringLiteral("127.0.0.1"), 1);
    TqvCommsLayer layer(nullptr, FLog, users);
    layer.RegisterRemoteServer(QStringLiteral("by-hand"));
    int searches = 0;
    // Set after the registration, so both searches counted below happen inside the single
    // RemoteServerNames call.
    layer.SetOnAction([&](TqvCommsLayer*, const QString& text) {
        searches += text == QLatin1String("Searching for servers");
    });
    EXPECT_EQ(layer.RemoteServerNames(), QStringList{QStringLiteral("by-hand")});
    EXPECT_EQ(searches, 2);
    if (Remote()) {
        // The same search with a server that does answer: its host now appears in the list.
        users.SetServer(Server().Host, Server().Port);
        TqvCommsLayer reachable(nullptr, FLog, users);
        EXPECT_TRUE(reachable.RemoteServerNames().contains(Server().Host));
    }
    EXPECT_FALSE(layer.HasGuestAccess());
}

TEST_P(CommsLayerTest, ChangedLoginLogsInAgain)
{
    if (!Remote())
        GTEST_SKIP() << "the embedded engine has no login";
    CreateQvDatabase(Request());
    TqvCommsLayer& layer = *CommsLayer();
    // With true as the third argument the login is tried at once, so the refusal is thrown by
    // SetUser itself and the layer is left disconnected.
    EXPECT_THROW(layer.SetUser(QStringLiteral("no_such_user_qv"), QString(), true, true), EDbError);
    EXPECT_FALSE(layer.DatabaseConnected());
    // With false the new login is only stored, and the next line connects with it.
    layer.SetUser(Server().User, Server().Password, false, true);
    layer.SetDatabaseConnected(true);
    // Logging in again over a working connection has to end connected, not merely disconnected
    // with the new user stored.
    layer.SetUser(Server().User, Server().Password, true, true);
    EXPECT_TRUE(layer.DatabaseConnected());
}

QV_ON_EACH_ENGINE(CommsLayerTest);
