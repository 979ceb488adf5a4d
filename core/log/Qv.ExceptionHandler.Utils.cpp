/*
 * Answers the handlers' questions about an exception and about the current session. A single
 * shared session pointer sits behind a mutex, and the server, module and logging queries each take
 * their own copy of it and fall back to a fixed answer when it is empty. The message functions
 * work on plain exception objects and need no session.
 */
#include "core/log/Qv.ExceptionHandler.Utils.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.RuntimeErrors.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex SessionLock;
std::shared_ptr<IQvExceptionSession>& SessionSlot()
{
    static std::shared_ptr<IQvExceptionSession> session;
    return session;
}

} // namespace

void TQvExceptionHandlerUtils::SetSession(std::shared_ptr<IQvExceptionSession> session)
{
    // The lock covers only the pointer swap; readers that already hold a copy keep the old session
    // alive until they finish.
    QMutexLocker locker(&SessionLock);
    SessionSlot() = std::move(session);
}

std::shared_ptr<IQvExceptionSession> TQvExceptionHandlerUtils::Session()
{
    // The return value is copied before the locker is destroyed, so the session's methods run
    // outside the lock.
    QMutexLocker locker(&SessionLock);
    return SessionSlot();
}

const std::exception*
TQvExceptionHandlerUtils::MapToRuntimeException(const std::exception_ptr& exception)
{
    if (!exception)
        return nullptr;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        return &e;
    } catch (...) {
        return nullptr;
    }
}

QString TQvExceptionHandlerUtils::ExceptionMessage(const std::exception& exception)
{
    if (const auto* maker = dynamic_cast<const EMvException*>(&exception))
        return maker->Message();
    if (const auto* runtime = dynamic_cast<const ERtlException*>(&exception))
        return runtime->Message();
    return QString::fromUtf8(exception.what());
}

QString TQvExceptionHandlerUtils::InnerExceptionMessage(const std::exception& exception)
{
    // The cast succeeds only for exceptions that also carry std::nested_exception, as
    // std::throw_with_nested makes them.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&exception);
    if (!nested || !nested->nested_ptr())
        return QString();
    // Goes one level deep: a cause nested inside this inner exception is not reported.
    const std::exception* inner = MapToRuntimeException(nested->nested_ptr());
    return inner ? ExceptionMessage(*inner) : QStringLiteral("Unknown exception");
}

QString TQvExceptionHandlerUtils::SelectedServer()
{
    const auto session = Session();
    return session ? session->SelectedServer() : QString();
}

QString TQvExceptionHandlerUtils::ActiveModuleName()
{
    const auto session = Session();
    return session ? session->ActiveModuleName() : QStringLiteral("Suite");
}

QString TQvExceptionHandlerUtils::UnpackAggregateException(const EAggregateException& aggregate)
{
    QString result;
    bool first = true;
    for (const std::exception_ptr& inner : aggregate.InnerExceptions()) {
        const std::exception* e = MapToRuntimeException(inner);
        const QString message = e ? ExceptionMessage(*e) : QStringLiteral("Unknown exception");
        // Both values go into one arg call, so a "%1" inside a message is not replaced. "A", "B"
        // and "C" give "A; B; C".
        result = first ? message : QStringLiteral("%1; %2").arg(result, message);
        first = false;
    }
    return result;
}

bool TQvExceptionHandlerUtils::LogException(const QString& text)
{
    const auto session = Session();
    if (!session)
        return false;
    // One event is one line of the activity log, whatever line breaks the message held.
    session->Log(QvLogOneLine(text));
    return true;
}
