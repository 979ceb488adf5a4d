#pragma once

// Small queries that the exception handlers share: what the exception is, the session's module
// and server, and the session log.

#include <QString>
#include <exception>
#include <memory>

class EAggregateException;

// What the handlers need of the process-wide session. The datasets layer registers it when the
// session is created and removes it when the session goes.
class IQvExceptionSession
{
public:
    virtual ~IQvExceptionSession() = default;
    // The display name of the session's active module.
    virtual QString ActiveModuleName() const = 0;
    virtual QString SelectedServer() const = 0;
    // Appends one event to the session's activity log.
    virtual void Log(const QString& text) = 0;
};

class TQvExceptionHandlerUtils
{
public:
    static void SetSession(std::shared_ptr<IQvExceptionSession> session);

    // The exception object behind the report when it is one of the run time's classes (any
    // std::exception); null for anything else. The object lives as long as the pointer given.
    static const std::exception* MapToRuntimeException(const std::exception_ptr& exception);
    // The message of an exception object as the program's classes carry it.
    static QString ExceptionMessage(const std::exception& exception);
    // The message of the exception nested in it, or empty.
    static QString InnerExceptionMessage(const std::exception& exception);

    static QString SelectedServer();
    // "Suite" (the name of no module) when there is no session.
    static QString ActiveModuleName();
    // Messages of the inner exceptions: the first, then each further one after "; ".
    static QString UnpackAggregateException(const EAggregateException& aggregate);
    // Writes the text, with its line breaks made "|", to the session log; false without a
    // session.
    static bool LogException(const QString& text);

private:
    static std::shared_ptr<IQvExceptionSession> Session();
};
