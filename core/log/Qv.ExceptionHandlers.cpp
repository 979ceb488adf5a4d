/*
 * Passes an exception through a fixed list of handlers that log it, recognise its class and show
 * the user a message fitting the failure. Both HandleException overloads end in RunHandlers, which
 * gives each handler the same object and one shared handled flag and returns that flag. Install
 * puts this chain in front of the previous unhandled-exception hook, which then sees only what the
 * chain left unhandled. The web classifier and the report dialog are replaceable callbacks kept
 * under one mutex; handlers copy them out before calling them.
 */
#include "core/log/Qv.ExceptionHandlers.h"

#include "core/base/MvExcept.h"
#include "core/base/MvLegacyAssert.h"
#include "core/log/Qv.DatabaseErrorCodes.h"
#include "core/log/Qv.ExceptionHandler.Utils.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "platform/db/DbTypes.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWidget>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Technical = QStringLiteral("Technical");

// Guards both callback slots below. It is not recursive, so no callback may be called while it is
// held.
QMutex HooksLock;
TQvExceptionHandlers::TWebErrorClassifier& WebClassifier()
{
    static TQvExceptionHandlers::TWebErrorClassifier classifier;
    return classifier;
}
TQvExceptionHandlers::TReportDialog& ReportDialog()
{
    static TQvExceptionHandlers::TReportDialog dialog;
    return dialog;
}

// Casting a null pointer gives null, so handlers can use this on an unknown exception without a
// test of their own. Derived classes match too, which is why narrower classes need care in the
// order of tests.
template <class T> const T* As(const std::exception* exception)
{
    return dynamic_cast<const T*>(exception);
}

QString MessageOf(const std::exception& exception)
{
    return TQvExceptionHandlerUtils::ExceptionMessage(exception);
}

// The texts are captured by value, so the callback does not depend on the caller's locals still
// existing when it runs.
void ShowTechnical(const QString& title, const QString& message, const QString& details,
                   TQvMsgType type)
{
    TQvMessageService::Show([=](IQvMessageService& service) {
        service.ProductTechnicalMsg(title, message, details, QString(), type);
    });
}

struct TIoMessage
{
    int Code;
    const char* Title;
    const char* Message;
};

// Searched by InOutErrorHandler by code, first match wins. Codes 101 and 112 share one text; a
// code with no row keeps the exception's own message.
const TIoMessage IoMessages[] = {
    {2, "File not found", "Windows cannot find the file specified."},
    {3, "Invalid filename", "Windows cannot find the path specified."},
    {4, "Too many open files", "Windows cannot open the file."},
    {5, "File access denied",
     "You may not have permission to the file or location. Or is the file marked read-only?"},
    {100, "Read beyond end of file", "Unexpected end of file."},
    {101, "Disk full", "There is not enough free space available on the disk."},
    {106, "Invalid numeric input", "File contains an invalid numeric value."},
    {112, "Disk full", "There is not enough free space available on the disk."},
};

// Holds QString rather than plain characters because some rows are put together at run time, with
// UpgradeHint or a shared sentence.
struct TDatabaseMessage
{
    int Code;
    QString Title;
    QString Message;
};

// The argument completes the last sentence: "field" gives "...due to the missing field."
QString UpgradeHint(const QString& what)
{
    return QStringLiteral("Does the dataset need upgrading?") + CrLf +
           QStringLiteral("Please note that further errors are likely due to the missing %1.")
               .arg(what);
}

// Returns null for a code that has no text here, such as KeyViolation or QueryError, and callers
// use that to move on to their next test. The pointer leads into a static table, so it stays valid
// after the return.
const TDatabaseMessage* FindDatabaseMessage(int code)
{
    const QString later =
        QStringLiteral("You cannot continue until the task completes. Please try again shortly.");
    // Built once, on the first call. A new row changes behaviour as well as wording:
    // DatabaseErrorHandler treats any EnxDatabaseError whose code is found here as handled.
    static const TDatabaseMessage messages[] = {
        {QvDbError::RecordDeleted, QStringLiteral("Another user has deleted this entry."),
         QStringLiteral("The entry is no longer available.")},
        {QvDbError::MasterRecordMissing, QStringLiteral("The master record is missing"),
         QStringLiteral("It's likely another user has deleted the record.")},
        {QvDbError::SecurityNotConfigured,
         QStringLiteral("Database server has missing or incorrectly configured Quorvel security."),
         QStringLiteral(
             "Cannot access Quorvel data until the database server is correctly configured.")},
        {QvDbError::RecordLocked, QStringLiteral("Another user is currently editing this entry"),
         QStringLiteral("You cannot change this entry until the other user has finished.")},
        {QvDbError::TableLocked,
         QStringLiteral("Another user has started a task which has locked the data"), later},
        {QvDbError::TableLockedTemporarily,
         QStringLiteral("Another user has started a task which has temporarily locked the data."),
         later},
        {QvDbError::RecordLockedBySelf,
         QStringLiteral("You are currently editing this entry elsewhere."),
         QStringLiteral(
             "You cannot change this entry until you are finished in the other location.")},
        {QvDbError::UnknownTableOrColumn,
         QStringLiteral("Quorvel tried to access an unknown database table or column"),
         UpgradeHint(QStringLiteral("table or column"))},
        // The words of the file errors of the same kind.
        {QvDbError::ReadOnlyStorage, QStringLiteral("File access denied"),
         QStringLiteral("You may not have permission to the file or location. Or is the file "
                        "marked read-only?")},
        {QvDbError::DiskFull, QStringLiteral("Disk full"),
         QStringLiteral("There is not enough free space available on the disk.")},
    };
    for (const TDatabaseMessage& message : messages) {
        if (message.Code == code)
            return &message;
    }
    return nullptr;
}

struct TWebMessage
{
    QString Title;
    QString Message;
};

// Kinds without a case of their own, wekApi and wekApiBadRequest among them, get the general text.
// WebServiceErrorHandler may then put the server's message in place of the second sentence.
TWebMessage WebMessage(TQvWebErrorKind kind)
{
    const QString restart = QStringLiteral("Please restart Quorvel and try again.");
    switch (kind) {
    case TQvWebErrorKind::wekTimeout:
        return {QStringLiteral("The Quorvel service didn't respond in time."),
                QStringLiteral("Check your internet connection and try again.")};
    case TQvWebErrorKind::wekUnauthorised:
        return {QStringLiteral("You aren't signed in, or your session has expired."), restart};
    case TQvWebErrorKind::wekAuthToken:
        return {QStringLiteral("Quorvel couldn't use your saved sign-in."), restart};
    case TQvWebErrorKind::wekServerError:
        return {QStringLiteral("The Quorvel service is having trouble responding right now."),
                QStringLiteral("Please try again in a few minutes.")};
    case TQvWebErrorKind::wekVerifyCert:
        return {QStringLiteral("The connection to the Quorvel service couldn't be verified."),
                QStringLiteral("Check your network or proxy settings and try again.")};
    default:
        return {QStringLiteral("There was a problem talking to the Quorvel service."),
                QStringLiteral(
                    "Please try again. If the problem keeps happening, contact Morvane support.")};
    }
}

// Runs the whole list even after a handler has set the flag. That is why silent exceptions still
// reach the log and why a handler must test the class itself instead of relying on its place in
// the list. The handlers only ever set the flag to true, so one success is enough. A null
// exception is logged as unknown and comes back unhandled.
bool RunHandlers(const std::exception* exception)
{
    bool handled = false;
    for (auto handler :
         {TQvExceptionHandlers::SilentExceptionHandler, TQvExceptionHandlers::LoggingHandler,
          TQvExceptionHandlers::DatabaseErrorHandler, TQvExceptionHandlers::MapiErrorHandler,
          TQvExceptionHandlers::WebServiceErrorHandler, TQvExceptionHandlers::InOutErrorHandler,
          TQvExceptionHandlers::FileStreamErrorHandler, TQvExceptionHandlers::ReadWriteErrorHandler,
          TQvExceptionHandlers::SpreadsheetProtectionHandler}) {
        // Each handler has its own try block, so a failure in one does not keep the later ones
        // from running. If the handler threw before setting the flag and no other handler sets it,
        // the result is false and the caller still reports the exception.
        try {
            handler(exception, handled);
        } catch (const std::exception& e) {
            // A handler that fails leaves the exception to the last-resort report.
            QvLogFallback(
                QStringLiteral("An exception handler failed: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return handled;
}

} // namespace

bool TQvExceptionHandlers::HandleException(const std::exception_ptr& exception)
{
    // A null pointer or a thrown object that is not a std::exception becomes null here, and the
    // handlers accept null.
    return RunHandlers(TQvExceptionHandlerUtils::MapToRuntimeException(exception));
}

bool TQvExceptionHandlers::HandleException(const std::exception& exception)
{
    return RunHandlers(&exception);
}

void TQvExceptionHandlers::Install()
{
    // The holder is made before the hook is set because the lambda needs somewhere to find the
    // older hook, which is known only once SetUnhandledExceptionHook returns. The lambda shares
    // ownership, so the holder lives as long as the hook. Call this once: a second call would put
    // the chain in front of itself, and an unhandled error would be logged twice.
    auto previous = std::make_shared<TUnhandledExceptionHook>();
    *previous = SetUnhandledExceptionHook(
        [previous](const std::exception& error, const std::source_location& where) {
            if (HandleException(error))
                return;
            // The older hook may be empty, and calling an empty std::function would throw.
            if (*previous)
                (*previous)(error, where);
        });
}

void TQvExceptionHandlers::SetWebErrorClassifier(TWebErrorClassifier classifier)
{
    // An empty classifier is allowed and turns web error handling off, since
    // WebServiceErrorHandler then finds no error. The lock lets one thread replace the callback
    // while another copies it.
    QMutexLocker locker(&HooksLock);
    WebClassifier() = std::move(classifier);
}

void TQvExceptionHandlers::SetReportDialog(TReportDialog dialog)
{
    // An empty dialog is allowed too; query errors are then left unhandled.
    QMutexLocker locker(&HooksLock);
    ReportDialog() = std::move(dialog);
}

void TQvExceptionHandlers::SilentExceptionHandler(const std::exception* exception, bool& handled)
{
    // Setting the flag without showing anything is what keeps these classes from the last-resort
    // report.
    if (As<EIdSilentException>(exception) || As<EMvAssert>(exception) ||
        As<EAssertionFailed>(exception))
        handled = true;
}

// Leaves the flag unnamed and untouched, because logging an exception does not count as dealing
// with it. It also runs for null, with the text "Unknown exception".
void TQvExceptionHandlers::LoggingHandler(const std::exception* exception, bool&)
{
    QString text = QStringLiteral("Unknown exception");
    if (exception) {
        text = MessageOf(*exception);
        // Empty when nothing is nested, so the line break is added only when there is a cause to
        // show. LogException later turns the break into "|".
        const QString inner = TQvExceptionHandlerUtils::InnerExceptionMessage(*exception);
        if (!inner.isEmpty())
            text += CrLf + inner;
    }
    if (As<EnxBaseException>(exception)) {
        text = QStringLiteral("NEXUSDB- ") + text;
    } else if (const auto* database = As<EnxDatabaseError>(exception)) {
        text = QStringLiteral("NEXUSDB- ") + text;
        if (database->ErrorCode() == QvDbError::SecurityNotConfigured)
            text += CrLf + QStringLiteral("Database server has missing or incorrectly "
                                          "configured Quorvel security.");
    } else if (const auto* io = As<EInOutError>(exception)) {
        // The code goes in front of the message: code 5 with "Access denied" gives "I/O error 5,
        // Access denied".
        text = QStringLiteral("I/O error %1, ").arg(io->ErrorCode()) + text;
    }
    // A full entry reads like "SALES ERROR: I/O error 5, Access denied
    // (Orders-OrderForm-NameEdit-QLineEdit)". Without a session nothing is written, and the result
    // is ignored because the other handlers run either way.
    TQvExceptionHandlerUtils::LogException(TQvExceptionHandlerUtils::ActiveModuleName().toUpper() +
                                           QStringLiteral(" ERROR: ") + text + QLatin1Char(' ') +
                                           ActiveControlPath());
}

// Tries the tests from special to general and returns at the first that shows a message, so one
// failure gives at most one message from this handler. What matches none of them leaves the flag
// as it was.
void TQvExceptionHandlers::DatabaseErrorHandler(const std::exception* exception, bool& handled)
{
    if (!exception)
        return;
    // Runs for every exception that is not null, not only database ones, because it comes before
    // any class test. Busy states are therefore ended before this handler or a later one shows a
    // message.
    TQvMessageService::Show([](IQvMessageService& service) { service.EndAllBusy(); });
    const QString details =
        QStringLiteral("Technical information is: ") + CrLf + MessageOf(*exception);
    // Tested first, so a lost connection gets its own text even if its class also fits a test
    // further down.
    if (const auto* lost = As<EDbConnectionLost>(exception)) {
        const TQvLostServerText text = LostServerText(*lost);
        ShowTechnical(text.Title, text.Message, text.Details, TQvMsgType::mtWarning);
        handled = true;
        return;
    }
    // The engine's own refusals that the user can act on: the storage cannot take the write.
    if (const auto* engine = As<EDbError>(exception)) {
        // The server's code is a SQLSTATE of five characters; the embedded engine's a number
        // of at most four digits.
        const int code = engine->Code().size() == 5
                             ? QvDbError::FromPostgres(engine->Code())
                             : QvDbError::FromSqlite(engine->Code().toInt(), engine->Message());
        // Only these two codes are answered here; the other mapped codes fall through to the tests
        // below.
        if (code == QvDbError::ReadOnlyStorage || code == QvDbError::DiskFull) {
            // Used without a null test because the table has rows for both codes. Removing either
            // row would break this line.
            const TDatabaseMessage* known = FindDatabaseMessage(code);
            ShowTechnical(known->Title, known->Message, details, TQvMsgType::mtWarning);
            handled = true;
            return;
        }
    }
    if (const auto* database = As<EnxDatabaseError>(exception)) {
        // A code without a row is not lost here: QueryError goes on to the last test of this
        // method.
        if (const TDatabaseMessage* known = FindDatabaseMessage(database->ErrorCode())) {
            QString fullDetails = details;
            // The account names go only into the technical details; the message itself stays the
            // one from the table.
            if (known->Code == QvDbError::SecurityNotConfigured)
                fullDetails +=
                    CrLf + QStringLiteral("Missing or incorrect %1, %2 or %3 user "
                                          "name or password")
                               .arg(QStringLiteral("sys.qva"), QStringLiteral("sys.qvrw"),
                                    QStringLiteral("sys.qvro"));
            ShowTechnical(known->Title, known->Message, fullDetails, TQvMsgType::mtWarning);
            handled = true;
            return;
        }
    }
    if (const auto* database = As<EDatabaseError>(exception)) {
        const QString message = database->Message();
        // Recognised by its wording, as the class alone does not tell a missing field from other
        // failures. Both comparisons are case-sensitive, so "Field 'Total' not found" matches and
        // "field 'Total' not found" does not.
        if (message.startsWith(QLatin1String("Field ")) &&
            message.contains(QLatin1String(" not found"))) {
            ShowTechnical(
                QStringLiteral("Quorvel tried to open a database table with a missing field"),
                UpgradeHint(QStringLiteral("field")), details, TQvMsgType::mtWarning);
            handled = true;
            return;
        }
    }
    // Reached with QueryError only because FindDatabaseMessage has no row for that code; adding
    // one would bypass the report dialog.
    const auto* query = As<EnxDatabaseError>(exception);
    if (query && query->ErrorCode() == QvDbError::QueryError) {
        TReportDialog dialog;
        {
            // The inner block releases the lock before the dialog is shown. With the lock still
            // held, a dialog that led to SetReportDialog or to another handled error would
            // deadlock.
            QMutexLocker locker(&HooksLock);
            dialog = ReportDialog();
        }
        // Without a report-dialog service the error goes on to the last-resort report.
        if (!dialog)
            return;
        const QString text = query->Message();
        const QString caption =
            QStringLiteral("Quorvel ") + TQvExceptionHandlerUtils::ActiveModuleName();
        // The callback owns copies of the dialog and both texts, so replacing the registered
        // dialog meanwhile does not affect it.
        TQvMessageService::Show(
            [dialog, text, caption](IQvMessageService&) { dialog(text, caption); });
        handled = true;
    }
}

// Builds the texts without showing them, in the order title, message, details. The server appears
// only in the title and the database in the other two.
TQvLostServerText TQvExceptionHandlers::LostServerText(const EDbConnectionLost& error)
{
    return {
        QStringLiteral("The connection to the database server %1 was lost.").arg(error.Server()),
        QStringLiteral("The books \"%1\" on that server cannot be used until it answers again. "
                       "Check that the server is running and that this computer can reach it "
                       "over the network, then choose the books again.")
            .arg(error.Database()),
        QStringLiteral("Technical information is: ") + CrLf +
            QStringLiteral("The server ended the connection to the database \"%1\" or "
                           "stopped answering.")
                .arg(error.Database())};
}

void TQvExceptionHandlers::MapiErrorHandler(const std::exception* exception, bool& handled)
{
    const auto* mapi = As<ERwMAPIException>(exception);
    if (!mapi)
        return;
    const QString details = QStringLiteral("Technical information is: ") + CrLf + mapi->Message();
    // Reached only for an ERwMAPIException, so the unconfigured case is picked out as the narrower
    // class and all others get the general advice.
    if (As<EMAPI_UNCONFIGURED>(exception))
        ShowTechnical(QStringLiteral("Quorvel cannot find or open your emails"),
                      QStringLiteral("Is an email program (eg. Outlook, Mail for Windows 10, or "
                                     "similar) installed and configured on this computer?") +
                          CrLf + CrLf + QStringLiteral("Please check your email application."),
                      details, TQvMsgType::mtError);
    else
        ShowTechnical(
            QStringLiteral("There is a problem with email"),
            QStringLiteral("Please check your internet connection and email app.") + CrLf + CrLf +
                QStringLiteral("See the Technical information below for more information."),
            details, TQvMsgType::mtError);
    handled = true;
}

void TQvExceptionHandlers::WebServiceErrorHandler(const std::exception* exception, bool& handled)
{
    if (!exception)
        return;
    // Copied under the lock and called outside it, as with the report dialog, so a classifier may
    // itself use the setters.
    TWebErrorClassifier classifier;
    {
        QMutexLocker locker(&HooksLock);
        classifier = WebClassifier();
    }
    // Calling an empty std::function would throw, so a missing classifier is treated like one that
    // does not recognise the exception.
    const std::optional<TQvWebError> error =
        classifier ? classifier(*exception) : std::optional<TQvWebError>();
    if (!error)
        return;
    TWebMessage shown = WebMessage(error->Kind);
    // The server's own words replace only the message; the title stays the general one. A wekApi
    // error without a server message keeps the general advice as well.
    if (error->Kind == TQvWebErrorKind::wekApiBadRequest ||
        (error->Kind == TQvWebErrorKind::wekApi && !error->ServerMessage.isEmpty()))
        shown.Message = error->ServerMessage;
    ShowTechnical(shown.Title, shown.Message, error->ClassName + CrLf + error->Technical,
                  TQvMsgType::mtWarning);
    handled = true;
}

void TQvExceptionHandlers::InOutErrorHandler(const std::exception* exception, bool& handled)
{
    const auto* io = As<EInOutError>(exception);
    if (!io)
        return;
    // Defaults for a code that has no row: code 32, for example, is shown as "Input/output error"
    // with the exception's own message.
    QString title = QStringLiteral("Input/output error");
    QString message = io->Message();
    for (const TIoMessage& row : IoMessages) {
        if (row.Code == io->ErrorCode()) {
            title = QString::fromLatin1(row.Title);
            message = QString::fromLatin1(row.Message);
            break;
        }
    }
    // The code is kept in the details because the table's text replaces the original message and
    // two codes share one text.
    const QString details = QStringLiteral("I/O error %1").arg(io->ErrorCode());
    TQvMessageService::Show([=](IQvMessageService& service) {
        service.ProductWarningMsg(title, message, details, Technical);
    });
    handled = true;
}

void TQvExceptionHandlers::FileStreamErrorHandler(const std::exception* exception, bool& handled)
{
    const auto* stream = As<EFileStreamError>(exception);
    if (!stream)
        return;
    // Starts with the general title and narrows it when the class is known. The create and open
    // classes are tested only after the EFileStreamError test has passed.
    QString title = QStringLiteral("File stream error");
    if (As<EFCreateError>(exception))
        title = QStringLiteral("Quorvel cannot create a file");
    else if (As<EFOpenError>(exception))
        title = QStringLiteral("Quorvel cannot open a file");
    const QString message = stream->Message();
    TQvMessageService::Show(
        [=](IQvMessageService& service) { service.ProductWarningLinkMsg(title, message); });
    handled = true;
}

void TQvExceptionHandlers::ReadWriteErrorHandler(const std::exception* exception, bool& handled)
{
    QString title;
    QString details;
    // The class name is written into the details by hand, as the title tells only the direction of
    // the failure. A null or unrelated exception takes the last branch and leaves the flag alone.
    if (const auto* read = As<EReadError>(exception)) {
        title = QStringLiteral("Could not read");
        details = QStringLiteral("EReadError: %1").arg(read->Message());
    } else if (const auto* write = As<EWriteError>(exception)) {
        title = QStringLiteral("Could not write");
        details = QStringLiteral("EWriteError: %1").arg(write->Message());
    } else {
        return;
    }
    TQvMessageService::Show([=](IQvMessageService& service) {
        // The message is left empty on purpose of the call: the title says it all, and the cause
        // is in the details.
        service.ProductWarningMsg(title, QString(), details, Technical);
    });
    handled = true;
}

void TQvExceptionHandlers::SpreadsheetProtectionHandler(const std::exception* exception,
                                                        bool& handled)
{
    // Shown as information rather than as a warning, and the exception's own text is not used.
    if (!As<EdxSpreadSheetProtectionError>(exception))
        return;
    TQvMessageService::Show([](IQvMessageService& service) {
        service.ProductInfoMsgEx(
            QStringLiteral("Cannot edit here"),
            QStringLiteral(
                "The spreadsheet may be viewed but not edited while in the File Library."));
    });
    handled = true;
}

// Describes where the keyboard focus is, for the log line. A window titled "Orders" and named
// "OrderForm" with focus in a QLineEdit named "NameEdit" gives
// "(Orders-OrderForm-NameEdit-QLineEdit)".
QString TQvExceptionHandlers::ActiveControlPath()
{
    // Widgets belong to the main thread; another thread must not walk them.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return QString();
    // Null when no widget of this application has the focus; the log line then ends without a
    // path.
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return QString();
    QString path;
    // Empty parts are skipped, so a window without a title or a control without a name leaves no
    // doubled hyphen.
    const auto add = [&path](const QString& part) {
        if (!part.isEmpty())
            path = path.isEmpty() ? part : path + QLatin1Char('-') + part;
    };
    QWidget* form = focused->window();
    if (form) {
        add(form->windowTitle());
        add(form->objectName());
    }
    add(focused->objectName());
    // The class name comes from the meta-object, so it identifies the kind of control even when no
    // object name was set.
    add(QString::fromLatin1(focused->metaObject()->className()));
    return path.isEmpty() ? path : QLatin1Char('(') + path + QLatin1Char(')');
}
