#pragma once

// The root of every exception the program raises. Messages are kept as QString; what() gives
// the same text in UTF-8.

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>

class QLockFile;

class EMvException : public std::exception
{
public:
    explicit EMvException(const QString& message)
        : FMessage(message)
        , FUtf8(message.toUtf8())
    {}

    const QString& Message() const noexcept { return FMessage; }
    void SetMessage(const QString& message)
    {
        FMessage = message;
        FUtf8 = message.toUtf8();
    }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// Declares an exception class with no fields of its own under the given parent. Both arguments
// are class names, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define QV_DECLARE_EXCEPTION(Name, Parent)                                                         \
    class Name : public Parent                                                                     \
    {                                                                                              \
    public:                                                                                        \
        using Parent::Parent;                                                                      \
    }
// NOLINTEND(bugprone-macro-parentheses)

// The family's general exception.
QV_DECLARE_EXCEPTION(EQvException, EMvException);

// The application's handler of unhandled exceptions. Code that must report an error without
// unwinding its caller (the assertion helpers, work queued on the event loop) hands the error
// here. The start-up code installs the real handler; until then the message goes to stderr.
using TUnhandledExceptionHook =
    std::function<void(const std::exception& error, const std::source_location& where)>;

// Installs the process-wide handler and returns the one it replaces; an empty hook restores the
// default.
TUnhandledExceptionHook SetUnhandledExceptionHook(TUnhandledExceptionHook hook);

void HandleUnhandledException(const std::exception& error,
                              const std::source_location& where = std::source_location::current());

// Named mutexes between the programs of the family. A name stands for a lock file in the
// user's temporary folder; the name is encoded so that it can never point elsewhere.
QString NamedMutexFileName(const QString& name);

// True when another holder has the named mutex: a program of the family that runs, or a
// TMvNamedMutex of this process. Any failure to tell gives false.
bool NamedMutexExists(const QString& name);

// Holds a named mutex for its lifetime, for the program that announces itself to the others.
class TMvNamedMutex
{
public:
    explicit TMvNamedMutex(const QString& name);
    ~TMvNamedMutex();
    TMvNamedMutex(const TMvNamedMutex&) = delete;
    TMvNamedMutex& operator=(const TMvNamedMutex&) = delete;

    // False when another holder had it first.
    bool Held() const;

private:
    std::unique_ptr<QLockFile> FLock;
    bool FHeld = false;
};
