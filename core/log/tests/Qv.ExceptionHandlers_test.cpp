/*
 * Feeds exceptions to the handlers and compares both outcomes: the boxes recorded by the message
 * service and the lines recorded by the session. A true result means the exception was recognised
 * and dealt with, false that it is left to other handling; unrecognised ones are logged too. The
 * session, web classifier, report dialog and unhandled-exception hook are process-wide, so the
 * tests put them back. Further tests provoke real refusals in SQLite and PostgreSQL and check how
 * their codes map to the engine numbers that select a message.
 */
#include "core/log/Qv.ExceptionHandlers.h"

#include "RecordingMessages.h"
#include "core/base/MvLegacyAssert.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.ExceptionHandler.Utils.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/db/QvDb.h"
#include "testing/QvEngineTest.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Keeps log lines in memory. The module name it gives appears in them as "OSTREL ERROR:" and in
// the report dialog's caption as "Quorvel Ostrel".
class TRecordingSession : public IQvExceptionSession
{
public:
    QStringList Lines;
    QString ActiveModuleName() const override { return "Ostrel"; }
    QString SelectedServer() const override { return "farmserver"; }
    void Log(const QString& text) override { Lines << text; }
};

// A session and a message service of the test's own for each test.
class ExceptionHandlers : public ::testing::Test
{
protected:
    // Members are initialised before the constructor body runs, so Session already exists here
    // although it is declared further down.
    ExceptionHandlers() { TQvExceptionHandlerUtils::SetSession(Session); }
    ~ExceptionHandlers() override
    {
        // Clears what a test may have set, so that no later test meets this one's session,
        // classifier or dialog.
        TQvExceptionHandlerUtils::SetSession(nullptr);
        TQvExceptionHandlers::SetWebErrorClassifier(nullptr);
        TQvExceptionHandlers::SetReportDialog(nullptr);
    }

    // Takes the exception by its own type, because make_exception_ptr copies the static type.
    // Through a base reference the derived part would be cut off and the handlers would see the
    // wrong class.
    template <class TException> bool Handle(const TException& exception)
    {
        return TQvExceptionHandlers::HandleException(std::make_exception_ptr(exception));
    }
    QStringList& Shown() { return Scope.Messages->Shown; }

    std::shared_ptr<TRecordingSession> Session = std::make_shared<TRecordingSession>();
    TRecordingMessagesScope Scope;
};

// The heading in front of the details in a technical box; the expected texts below add the
// exception's message to it.
const QString Tech = "Technical information is: \r\n";

// Stand-ins for the web layer's exceptions and its description of them.
class EMvTimeout : public EMvException
{
public:
    using EMvException::EMvException;
};
class EMvApiException : public EMvException
{
public:
    EMvApiException(const QString& message, const QString& serverMessage)
        : EMvException(message)
        , ServerMessage(serverMessage)
    {}
    // Shown to the user in place of the general advice, unless it is empty.
    QString ServerMessage;
};

// Asks for the real type behind the base reference. An empty result says that this is no web
// error, so the handlers go on as if there were no classifier.
std::optional<TQvWebError> ClassifyTestWebError(const std::exception& e)
{
    if (const auto* api = dynamic_cast<const EMvApiException*>(&e))
        return TQvWebError{TQvWebErrorKind::wekApi, "EMvApiException", api->ServerMessage,
                           "Status code 409\r\n{\"error\":\"conflict\"}"};
    if (const auto* timeout = dynamic_cast<const EMvTimeout*>(&e))
        return TQvWebError{TQvWebErrorKind::wekTimeout, "EMvTimeout", QString(),
                           timeout->Message()};
    return std::nullopt;
}

} // namespace

TEST_F(ExceptionHandlers, KnownDatabaseErrorsShowPlainMessages)
{
    struct TCase
    {
        int Code;
        QString Title;
        QString Message;
    };
    const QString later = "You cannot continue until the task completes. Please try again shortly.";
    const TCase cases[] = {
        {8708, "Another user has deleted this entry.", "The entry is no longer available."},
        {9733, "The master record is missing", "It's likely another user has deleted the record."},
        {10241, "Another user is currently editing this entry",
         "You cannot change this entry until the other user has finished."},
        {10245, "Another user has started a task which has locked the data", later},
        {10249, "Another user has started a task which has temporarily locked the data.", later},
        {10254, "You are currently editing this entry elsewhere.",
         "You cannot change this entry until you are finished in the other location."},
        {15520, "Quorvel tried to access an unknown database table or column",
         "Does the dataset need upgrading?\r\nPlease note that further errors are likely due to "
         "the missing table or column."},
    };
    // Each case raises the same text, "Record locked", so the title and message can only come from
    // the code.
    for (const TCase& c : cases) {
        Shown().clear();
        Session->Lines.clear();
        EXPECT_TRUE(Handle(EnxDatabaseError("Record locked", c.Code))) << c.Code;
        EXPECT_EQ(QStringList({"technical-warning|" + c.Title + "|" + c.Message + "|" + Tech +
                               "Record locked|"}),
                  Shown());
        // The blank at the end comes before the control path, which is empty here because no
        // control has the focus.
        EXPECT_EQ(QStringList({"OSTREL ERROR: NEXUSDB- Record locked "}), Session->Lines);
    }
    // Seven cases, so at least seven calls to end the busy state: no hourglass may stay over a
    // box.
    EXPECT_GE(Scope.Messages->BusyEnded, 7);
}

// The engine's own refusals of a write, met by real writes: a plain message, never a crash
// report.
class StorageRefusals : public QvTest::TEngineTest
{
protected:
    // Opens a database on the engine under test. A server's database goes by its name, while a
    // local one needs its folder made and Create called before Open. The table is added here
    // because the tests go on to block writes.
    std::unique_ptr<TDbDatabase> OpenBooks()
    {
        auto session = std::make_shared<TDbSession>();
        session->SetServerMode(Mode());
        session->SetServer(Server());
        auto db = std::make_unique<TDbDatabase>(session);
        if (Remote()) {
            db->SetAliasPath(FPg->Name());
        } else {
            db->SetAliasPath(QvTest::TempPath("books"));
            QDir().mkpath(db->AliasPath());
            db->Create();
        }
        db->Open();
        db->Execute("CREATE TABLE \"Notes\" (\"Text\" TEXT)");
        return db;
    }

    // The handlers' answer to what the write raised.
    QString Answer(TDbDatabase& aDb, const QString& aWrite)
    {
        // The session is set only for the one write, so errors while opening the books are not
        // logged to it.
        TQvExceptionHandlerUtils::SetSession(Session);
        try {
            aDb.Execute(aWrite);
            ADD_FAILURE() << "the write went through: " << aWrite.toStdString();
        } catch (const EDbError& e) {
            // The handlers are called inside the catch block, since current_exception is null
            // outside one. The code and message are printed if the refusal is not recognised.
            EXPECT_TRUE(TQvExceptionHandlers::HandleException(std::current_exception()))
                << e.Code().toStdString() << ": " << e.Message().toStdString();
        }
        TQvExceptionHandlerUtils::SetSession(nullptr);
        return Scope.Messages->Shown.join('|');
    }

    std::shared_ptr<TRecordingSession> Session = std::make_shared<TRecordingSession>();
    TRecordingMessagesScope Scope;
};

TEST_P(StorageRefusals, AWriteToReadOnlyBooksSaysTheLocationCannotBeWritten)
{
    auto db = OpenBooks();
    // Both settings refuse writes for this connection. File permissions would not do, since an
    // administrator's account passes over them.
    db->Execute(Remote() ? "SET default_transaction_read_only = on" : "PRAGMA query_only = 1");
    const QString shown = Answer(*db, "INSERT INTO \"Notes\" VALUES ('a note')");
    // Compares only the start, because the engine's own wording follows the heading and differs
    // between the two.
    EXPECT_TRUE(shown.startsWith("technical-warning|File access denied|You may not have "
                                 "permission to the file or location. Or is the file marked "
                                 "read-only?|" +
                                 Tech))
        << shown.toStdString();
}

TEST_P(StorageRefusals, AWriteThatFindsTheDiskFullSaysSo)
{
    if (Remote())
        GTEST_SKIP() << "a server's full disk cannot be made here; its code is mapped below";
    auto db = OpenBooks();
    // The file may grow by no page more: the engine answers as it does at a full disk.
    QSqlQuery pages = db->Execute("PRAGMA page_count");
    // The query stands before its first row until next is called; only then can the page count be
    // read.
    ASSERT_TRUE(pages.next());
    // Fixing the limit at the present page count leaves no room to grow. The 100000 characters
    // written next need about 25 pages of 4096 bytes, so the insert must fail.
    db->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
    const QString shown =
        Answer(*db, "INSERT INTO \"Notes\" VALUES ('" + QString(100000, u'n') + "')");
    EXPECT_TRUE(shown.startsWith("technical-warning|Disk full|There is not enough free space "
                                 "available on the disk.|" +
                                 Tech))
        << shown.toStdString();
    // The server's code is checked by mapping alone. This line is reached on the local engine,
    // since the remote run skips above.
    EXPECT_EQ(QvDbError::DiskFull, QvDbError::FromPostgres("53100"));
}

QV_ON_EACH_ENGINE(StorageRefusals);

TEST_F(ExceptionHandlers, MissingSecurityNamesTheSystemUsers)
{
    // The details carry a second line about the system users, while the log line carries the box's
    // title after the engine's message.
    EXPECT_TRUE(Handle(EnxDatabaseError("Access denied", QvDbError::SecurityNotConfigured)));
    EXPECT_EQ(QStringList({"technical-warning|Database server has missing or incorrectly "
                           "configured Quorvel security.|Cannot access Quorvel data until the "
                           "database server is correctly configured.|" +
                           Tech +
                           "Access denied\r\nMissing or incorrect sys.qva, sys.qvrw or sys.qvro "
                           "user name or password|"}),
              Shown());
    EXPECT_EQ(QStringList({"OSTREL ERROR: NEXUSDB- Access denied|Database server has missing or "
                           "incorrectly configured Quorvel security. "}),
              Session->Lines);
}

TEST_F(ExceptionHandlers, MissingFieldMustStartTheMessage)
{
    // The words are matched at the start of the message: the same sentence after "Table: " is not
    // recognised below.
    EXPECT_TRUE(Handle(EDatabaseError("Field Amount not found")));
    ASSERT_EQ(1, Shown().size());
    EXPECT_TRUE(Shown()[0].startsWith(
        "technical-warning|Quorvel tried to open a database table with a missing field|Does the "
        "dataset need upgrading?\r\nPlease note that further errors are likely due to the "
        "missing field.|"));

    Shown().clear();
    EXPECT_FALSE(Handle(EDatabaseError("Table: Field Amount not found")));
    // Code 0 selects no message, so the exception is left to other handling and nothing is shown.
    EXPECT_FALSE(Handle(EnxDatabaseError("Unexpected", 0)));
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ExceptionHandlers, QueryErrorsGoToTheReportDialogWhenThereIsOne)
{
    // Without a report dialog a query error is not handled; once one is set, the same error is
    // handed to it and counts as handled.
    EXPECT_FALSE(Handle(EnxDatabaseError("SQL: syntax error near FORM", QvDbError::QueryError)));
    QStringList dialogs;
    TQvExceptionHandlers::SetReportDialog(
        [&](const QString& text, const QString& caption) { dialogs << caption + "|" + text; });
    EXPECT_TRUE(Handle(EnxDatabaseError("SQL: syntax error near FORM", QvDbError::QueryError)));
    EXPECT_EQ(QStringList({"Quorvel Ostrel|SQL: syntax error near FORM"}), dialogs);
}

TEST_F(ExceptionHandlers, InputOutputErrorsUseTheMessageTable)
{
    // Code 112 has an entry of its own, so the box shows that text and the exception's message
    // goes to the log only. Code 32 falls back to a general title with the exception's message
    // under it.
    EXPECT_TRUE(Handle(EInOutError("Write failed", 112)));
    EXPECT_TRUE(Handle(EInOutError("Sharing violation on Accounts.txt", 32)));
    EXPECT_EQ(QStringList({"warning|Disk full|There is not enough free space available on the "
                           "disk.|I/O error 112|Technical",
                           "warning|Input/output error|Sharing violation on Accounts.txt|I/O "
                           "error 32|Technical"}),
              Shown());
    EXPECT_EQ("OSTREL ERROR: I/O error 112, Write failed ", Session->Lines.value(0));
}

TEST_F(ExceptionHandlers, FileAndStreamErrors)
{
    // EFCreateError and EFOpenError both derive from EFileStreamError, so the handlers must test
    // for them first; otherwise all three would get the title "File stream error".
    EXPECT_TRUE(Handle(EFCreateError("Cannot create file \"/x/y.txt\"")));
    EXPECT_TRUE(Handle(EFOpenError("Cannot open file \"/x/y.txt\"")));
    EXPECT_TRUE(Handle(EFileStreamError("Stream read error")));
    // Read and write errors leave the message empty and put the class name and text into the
    // folded details.
    EXPECT_TRUE(Handle(EReadError("Property Caption does not exist")));
    EXPECT_TRUE(Handle(EWriteError("Stream write error")));
    EXPECT_EQ(QStringList({("warning-link|Quorvel cannot create a file|Cannot create file "
                            "\"/x/y.txt\""),
                           "warning-link|Quorvel cannot open a file|Cannot open file \"/x/y.txt\"",
                           "warning-link|File stream error|Stream read error",
                           ("warning|Could not read||EReadError: Property Caption does not "
                            "exist|Technical"),
                           "warning|Could not write||EWriteError: Stream write error|Technical"}),
              Shown());
}

TEST_F(ExceptionHandlers, MailProgramAndSpreadsheetErrors)
{
    // Derives from ERwMAPIException, so it too has to be recognised before its base to get the
    // advice about installing a mail program.
    EXPECT_TRUE(Handle(EMAPI_UNCONFIGURED("No default mail client")));
    EXPECT_TRUE(Handle(ERwMAPIException("MAPI_E_FAILURE")));
    EXPECT_TRUE(Handle(EdxSpreadSheetProtectionError("Cell is protected")));
    ASSERT_EQ(3, Shown().size());
    EXPECT_EQ("technical-error|Quorvel cannot find or open your emails|Is an email program (eg. "
              "Outlook, Mail for Windows 10, or similar) installed and configured on this "
              "computer?\r\n\r\nPlease check your email application.|" +
                  Tech + "No default mail client|",
              Shown()[0]);
    EXPECT_TRUE(Shown()[1].startsWith("technical-error|There is a problem with email|"));
    EXPECT_EQ("info|Cannot edit here|The spreadsheet may be viewed but not edited while in the "
              "File Library.",
              Shown()[2]);
}

TEST_F(ExceptionHandlers, WebErrorsAsTheWebLayerDescribesThem)
{
    // Without a classifier the handlers do not know this type; the same class is handled as soon
    // as one is set.
    EXPECT_FALSE(Handle(EMvTimeout("Timed out"))) << "no classifier: not recognised";
    TQvExceptionHandlers::SetWebErrorClassifier(ClassifyTestWebError);
    EXPECT_TRUE(Handle(EMvTimeout("Timed out after 30 s")));
    EXPECT_TRUE(Handle(EMvApiException("Conflict", "That e-mail is already in use.")));
    // With no server message the general advice takes its place. The technical details stay the
    // same as in the call before.
    EXPECT_TRUE(Handle(EMvApiException("Conflict", "")));
    // The classifier returns nothing for this one, so it stays unhandled even though a classifier
    // is set.
    EXPECT_FALSE(Handle(EQvException("Something else")));
    const QString generic =
        "There was a problem talking to the Quorvel service.|Please try again. If the problem "
        "keeps happening, contact Morvane support.";
    EXPECT_EQ(QStringList({"technical-warning|The Quorvel service didn't respond in time.|Check "
                           "your internet connection and try again.|EMvTimeout\r\nTimed out "
                           "after 30 s|",
                           "technical-warning|There was a problem talking to the Quorvel "
                           "service.|That e-mail is already in use.|EMvApiException\r\nStatus "
                           "code 409\r\n{\"error\":\"conflict\"}|",
                           "technical-warning|" + generic +
                               "|EMvApiException\r\nStatus code 409\r\n{\"error\":\"conflict\"}|"}),
              Shown());
}

TEST_F(ExceptionHandlers, AssertionsAreSilentButLogged)
{
    // All three count as handled, which keeps them from any further handling; the log line is the
    // only trace they leave.
    EXPECT_TRUE(Handle(EMvAssert("ASSERTION FAILURE- total")));
    EXPECT_TRUE(Handle(EAssertionFailed("Assertion failure")));
    EXPECT_TRUE(Handle(EIdSilentException("Connection closed gracefully.")));
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(3, Session->Lines.size());
}

TEST_F(ExceptionHandlers, LogLinesHaveNoLineBreaks)
{
    try {
        try {
            throw EQvException("Could not post\r\nthe entry");
        } catch (...) {
            // Wraps the first exception in a second, so the handler must follow the nesting to
            // find both texts.
            std::throw_with_nested(EQvException("Save failed\nagain"));
        }
    } catch (...) {
        EXPECT_FALSE(TQvExceptionHandlers::HandleException(std::current_exception()));
    }
    // An int is no std::exception and has no text to read, so the line says "Unknown exception".
    EXPECT_FALSE(TQvExceptionHandlers::HandleException(std::make_exception_ptr(42)));
    // The outer message comes first, then the nested one, joined by "|". CR LF counts as one
    // break, so "Could not post\r\nthe entry" becomes "Could not post|the entry".
    EXPECT_EQ(QStringList({"OSTREL ERROR: Save failed|again|Could not post|the entry ",
                           "OSTREL ERROR: Unknown exception "}),
              Session->Lines);

    // With no session there is nowhere to log: LogException says so with false, the module name
    // falls back to "Suite" and the server name is empty.
    TQvExceptionHandlerUtils::SetSession(nullptr);
    EXPECT_FALSE(TQvExceptionHandlerUtils::LogException("nothing to log to"));
    EXPECT_EQ("Suite", TQvExceptionHandlerUtils::ActiveModuleName());
    EXPECT_EQ(QString(), TQvExceptionHandlerUtils::SelectedServer());
    EXPECT_TRUE(Handle(EInOutError("x", 5))) << "without a session the message still shows";
}

TEST_F(ExceptionHandlers, LogLineNamesTheFocusedControl)
{
    QWidget form;
    form.setObjectName("frmExportMain");
    form.setWindowTitle("Export");
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("Next", &form);
    button->setObjectName("btnNext");
    layout->addWidget(button);
    form.show();
    // Focus needs a shown and active window, and it may arrive only after events are processed, so
    // the test waits up to two seconds for it.
    QApplication::setActiveWindow(&form);
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button; }, 2000));

    // The path runs from the window's title and object name to the control's object name and
    // class.
    EXPECT_EQ("(Export-frmExportMain-btnNext-QPushButton)",
              TQvExceptionHandlers::ActiveControlPath());
    Handle(EQvException("Broken"));
    EXPECT_EQ("OSTREL ERROR: Broken (Export-frmExportMain-btnNext-QPushButton)",
              Session->Lines.value(0));
}

TEST_F(ExceptionHandlers, WorkerExceptionsAreShownOnTheMainThread)
{
    QThread* shownOn = nullptr;
    // Notes the thread a box is shown on and still records it through the base class.
    struct TThreadNoting : TRecordingMessages
    {
        QThread** ShownOn = nullptr;
        void ProductWarningMsg(const QString& title, const QString& message, const QString& details,
                               const QString& caption) override
        {
            *ShownOn = QThread::currentThread();
            TRecordingMessages::ProductWarningMsg(title, message, details, caption);
        }
    };
    auto messages = std::make_shared<TThreadNoting>();
    messages->ShownOn = &shownOn;
    // Takes the place of the service that Scope registered, so the boxes are read from messages
    // here and not through Shown().
    TQvMessageService::Register(messages);

    bool handled = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        handled = TQvExceptionHandlers::HandleException(
            std::make_exception_ptr(EInOutError("Disk gone", 101)));
    }));
    worker->start();
    // Blocks the main thread without running its event loop, so the queued box cannot appear yet.
    // It also makes it sound to read handled and the session's lines afterwards.
    worker->wait();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(messages->Shown.isEmpty()) << "nothing is shown from the worker itself";
    // Processes events while it waits, which lets the queued call run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->Shown.isEmpty(); }, 2000));
    EXPECT_EQ(QThread::currentThread(), shownOn);
    EXPECT_EQ(QStringList({"warning|Disk full|There is not enough free space available on the "
                           "disk.|I/O error 101|Technical"}),
              messages->Shown);
    // The line ends in a blank followed by the control path, so the part after the last blank is
    // the path; it is empty because widgets are not looked at from a worker.
    EXPECT_EQ("", Session->Lines.value(0).section(' ', -1))
        << "no control path off the main thread";
}

TEST_F(ExceptionHandlers, InstalledHandlersComeBeforeThePreviousHandling)
{
    QStringList previous;
    // Has to be set before Install, which keeps the hook it finds and passes on to it what the
    // handlers do not recognise.
    const TUnhandledExceptionHook original =
        SetUnhandledExceptionHook([&](const std::exception& e, const std::source_location&) {
            previous << QString::fromUtf8(e.what());
        });
    TQvExceptionHandlers::Install();
    // Recognised, so it gives a box and never reaches the earlier hook. The next one is not
    // recognised and does. Both are logged.
    HandleUnhandledException(EInOutError("Disk full", 112));
    HandleUnhandledException(EQvException("Unexpected"));
    // Undoes both the installed handlers and the test's hook, whose lambda refers to a local list.
    SetUnhandledExceptionHook(original);

    EXPECT_EQ(QStringList({"Unexpected"}), previous);
    EXPECT_EQ(1, Shown().size());
    EXPECT_EQ(2, Session->Lines.size());
}

TEST(ExceptionHandlerUtils, UnpacksAggregateExceptions)
{
    // With no inner exceptions the result is empty; the outer message "x" is left out in either
    // case.
    EXPECT_EQ("", TQvExceptionHandlerUtils::UnpackAggregateException(EAggregateException("x", {})));
    // The inner messages are joined in order, and a plain standard exception gives its text as
    // well.
    EXPECT_EQ("a; b; c", TQvExceptionHandlerUtils::UnpackAggregateException(EAggregateException(
                             "x", {std::make_exception_ptr(EQvException("a")),
                                   std::make_exception_ptr(EInOutError("b", 5)),
                                   std::make_exception_ptr(std::runtime_error("c"))})));
}

TEST(DatabaseErrorCodes, SqliteFailuresMapToEngineNumbers)
{
    auto db = QSqlDatabase::addDatabase("QSQLITE", "codes");
    {
        db.setDatabaseName(QvTest::TempPath("codes.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // SQLite leaves foreign keys unchecked by default, for each connection. Without this line
        // the entry for account 99 would go in and its expected failure would not come.
        ASSERT_TRUE(q.exec("PRAGMA foreign_keys=ON"));
        ASSERT_TRUE(q.exec("CREATE TABLE Accounts (ID INTEGER PRIMARY KEY)"));
        ASSERT_TRUE(q.exec("CREATE TABLE Trans (ID INTEGER PRIMARY KEY, Account INTEGER "
                           "REFERENCES Accounts(ID))"));
        ASSERT_TRUE(q.exec("INSERT INTO Accounts VALUES (1)"));
        // Runs a statement that must fail and maps its error. SQLite gives the same code for an
        // unknown table, an unknown column and a syntax error, so the text is passed along to tell
        // them apart.
        const auto code = [&](const QString& sql) {
            EXPECT_FALSE(q.exec(sql)) << sql.toStdString();
            return QvDbError::FromSqlite(q.lastError().nativeErrorCode().toInt(),
                                         q.lastError().databaseText());
        };
        EXPECT_EQ(QvDbError::MasterRecordMissing, code("INSERT INTO Trans VALUES (1, 99)"));
        EXPECT_EQ(QvDbError::KeyViolation, code("INSERT INTO Accounts VALUES (1)"));
        EXPECT_EQ(QvDbError::UnknownTableOrColumn, code("SELECT * FROM Budgets"));
        EXPECT_EQ(QvDbError::UnknownTableOrColumn, code("SELECT Amount FROM Accounts"));
        EXPECT_EQ(QvDbError::QueryError, code("SELEKT 1"));
        db.close();
    }
    // A connection may be removed only when nothing uses it: the query ended with the block above,
    // and this drops the last handle.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("codes");
    // Given as plain values, since a real lock would need a second connection.
    EXPECT_EQ(QvDbError::TableLocked, QvDbError::FromSqlite(5, "database is locked"));
    // Another kind of constraint failure must not pass for a duplicate key or an absent master
    // record, so it maps to 0.
    EXPECT_EQ(0, QvDbError::FromSqlite(19, "CHECK constraint failed"));
}

TEST(DatabaseErrorCodes, PostgresFailuresMapToEngineNumbers)
{
    QV_REQUIRE_PG(pg);
    {
        // Declared inside the block, so the handle and the query are both gone before
        // removeDatabase is called.
        auto db = QSqlDatabase::addDatabase("QPSQL", "pgcodes");
        db.setHostName(pg->Server().Host);
        db.setPort(pg->Server().Port);
        db.setUserName(pg->Server().User);
        db.setPassword(pg->Server().Password);
        db.setDatabaseName(pg->Name());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE accounts (id integer PRIMARY KEY)"));
        ASSERT_TRUE(q.exec("CREATE TABLE trans (id integer PRIMARY KEY, account integer "
                           "REFERENCES accounts(id))"));
        ASSERT_TRUE(q.exec("INSERT INTO accounts VALUES (1)"));
        const auto code = [&](const QString& sql) {
            EXPECT_FALSE(q.exec(sql)) << sql.toStdString();
            // PostgreSQL's error code tells these failures apart by itself, so no message text is
            // needed as it is for SQLite.
            return QvDbError::FromPostgres(q.lastError().nativeErrorCode());
        };
        EXPECT_EQ(QvDbError::MasterRecordMissing, code("INSERT INTO trans VALUES (1, 99)"));
        EXPECT_EQ(QvDbError::KeyViolation, code("INSERT INTO accounts VALUES (1)"));
        EXPECT_EQ(QvDbError::UnknownTableOrColumn, code("SELECT * FROM budgets"));
        EXPECT_EQ(QvDbError::UnknownTableOrColumn, code("SELECT amount FROM accounts"));
        EXPECT_EQ(QvDbError::QueryError, code("SELEKT 1"));
        db.close();
    }
    QSqlDatabase::removeDatabase("pgcodes");
}
