#pragma once

// The root of every exception the program raises. Messages are kept as QString; what() gives
// the same text in UTF-8.

#include <QByteArray>
#include <QString>
#include <exception>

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

// Declares an exception class with no fields of its own under the given parent.
#define QV_DECLARE_EXCEPTION(Name, Parent)                                                         \
    class Name : public Parent                                                                     \
    {                                                                                              \
    public:                                                                                        \
        using Parent::Parent;                                                                      \
    }

// The family's general exception.
QV_DECLARE_EXCEPTION(EQvException, EMvException);
