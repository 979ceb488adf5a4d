#pragma once

// The family's handlers of exceptions that reach the top of a thread. Before the last-resort
// report, each handler in turn looks at the exception: one writes every exception into the
// session log, one swallows those that must not be reported, and the others turn familiar
// failures into plain messages with the technical details folded away. A handler that shows
// something marks the exception handled, and no report follows.
//
// Handlers may run on any thread; what they show goes through the message service, which shows
// it on the main thread.

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <source_location>

class EDbConnectionLost;

// How the web layer describes one of its failures to the handlers.
enum class TQvWebErrorKind {
    wekApi,           // the web API's error, with the server's message
    wekApiBadRequest, // the web API's bad request: its server message even when empty
    wekTimeout,
    wekUnauthorised,
    wekAuthToken,
    wekServerError,
    wekVerifyCert,
    wekOther // any other transport failure
};

struct TQvWebError
{
    TQvWebErrorKind Kind = TQvWebErrorKind::wekOther;
    QString ClassName;
    QString ServerMessage;
    // The API error's technical information, a transport error's own text, else the message.
    QString Technical;
};

// What the user is told of a lost server connection: the server and the books, and what to do.
// The statement that met the loss goes to the log only.
struct TQvLostServerText
{
    QString Title;
    QString Message;
    QString Details;
};

class TQvExceptionHandlers
{
public:
    using THandler = std::function<void(const std::exception* exception, bool& handled)>;
    // Says whether an exception is one of the web layer's and how; nothing for any other.
    using TWebErrorClassifier = std::function<std::optional<TQvWebError>(const std::exception&)>;
    // Shows a text under a caption (the first operation of the report-dialog service).
    using TReportDialog = std::function<void(const QString& text, const QString& caption)>;

    // Runs the handlers in their order; true when one of them marked the exception handled.
    static bool HandleException(const std::exception_ptr& exception);
    static bool HandleException(const std::exception& exception);

    // Makes the handlers the program's handling of unhandled exceptions; what they leave
    // unhandled goes on to the handling that was installed before.
    static void Install();

    static void SetWebErrorClassifier(TWebErrorClassifier classifier);
    static void SetReportDialog(TReportDialog dialog);

    // The handlers, in the order they run. The exception is null when it is not one of the run
    // time's classes; such an exception is only logged.
    static void SilentExceptionHandler(const std::exception* exception, bool& handled);
    static void LoggingHandler(const std::exception* exception, bool& handled);
    static void DatabaseErrorHandler(const std::exception* exception, bool& handled);
    static void MapiErrorHandler(const std::exception* exception, bool& handled);
    static void WebServiceErrorHandler(const std::exception* exception, bool& handled);
    static void InOutErrorHandler(const std::exception* exception, bool& handled);
    static void FileStreamErrorHandler(const std::exception* exception, bool& handled);
    static void ReadWriteErrorHandler(const std::exception* exception, bool& handled);
    static void SpreadsheetProtectionHandler(const std::exception* exception, bool& handled);

    static TQvLostServerText LostServerText(const EDbConnectionLost& error);

    // The focused control as "(form caption-form name-control name-class)"; empty when nothing
    // has the focus or when called off the main thread.
    static QString ActiveControlPath();
};
