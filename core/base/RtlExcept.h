#pragma once

// Errors of the run-time services themselves (conversions, list indexes, floating-point
// operations). They are not the maker's errors, so they stand beside EMvException rather than
// under it: a handler that catches EMvException does not swallow them.

#include <QByteArray>
#include <QString>
#include <exception>

class ERtlException : public std::exception
{
public:
    explicit ERtlException(const QString& message)
        : FMessage(message)
        , FUtf8(message.toUtf8())
    {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A text, number or date that cannot be converted or built (29 February of a common year, a
// format that does not fit its arguments).
class EConvertError : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// An index outside a list.
class EListError : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// A floating-point operation whose result cannot be represented (a rounding that leaves the
// 64-bit integer range, a NaN to be truncated).
class EInvalidOp : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// An argument the operation cannot work with.
class EArgumentException : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// An argument that is missing altogether (empty or only white space).
class EArgumentNilException : public EArgumentException
{
public:
    using EArgumentException::EArgumentException;
};

// A file operation of the run time failed; the code is the operating system's error number in
// the run time's numbering (2 file not found, 5 access denied, 32 sharing violation, 100 read
// beyond end of file, 101 and 112 disk full, ...).
class EInOutError : public ERtlException
{
public:
    EInOutError(const QString& message, int errorCode)
        : ERtlException(message)
        , FErrorCode(errorCode)
    {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// The run time's number for an error of this system (errno): 2 no such file, 3 no such folder,
// 4 too many open files, 5 access denied, 32 in use by another program, 112 disk full; other
// errors keep their own number.
int RtlIoErrorCode(int systemError);
