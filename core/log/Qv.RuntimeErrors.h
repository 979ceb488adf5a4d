#pragma once

// Errors of the run time, the database engine layer and the component kits that the exception
// handlers recognise. The layers that meet these failures raise these classes, so that the
// handlers can tell them apart without knowing those layers.

#include "core/base/RtlExcept.h"

#include <exception>
#include <vector>

// Streams: a file that could not be created or opened, and failures reading or writing stored
// components.
class EStreamError : public ERtlException
{
public:
    using ERtlException::ERtlException;
};
class EFileStreamError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
class EFCreateError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};
class EFOpenError : public EFileStreamError
{
public:
    using EFileStreamError::EFileStreamError;
};
class EFilerError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
class EReadError : public EFilerError
{
public:
    using EFilerError::EFilerError;
};
class EWriteError : public EFilerError
{
public:
    using EFilerError::EFilerError;
};

// The run time's own assertion failure.
class EAssertionFailed : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// Failures of several parallel tasks, gathered.
class EAggregateException : public ERtlException
{
public:
    EAggregateException(const QString& message, std::vector<std::exception_ptr> inner)
        : ERtlException(message)
        , FInner(std::move(inner))
    {}
    const std::vector<std::exception_ptr>& InnerExceptions() const { return FInner; }

private:
    std::vector<std::exception_ptr> FInner;
};

// A database error of the data-access layer (a field that does not exist, a value refused).
class EDatabaseError : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// The database engine's errors. The code is the engine's error number (see
// Qv.DatabaseErrorCodes.h for the numbers and how SQLite and PostgreSQL failures map to them).
class EnxBaseException : public ERtlException
{
public:
    using ERtlException::ERtlException;
};
class EnxDatabaseError : public EDatabaseError
{
public:
    EnxDatabaseError(const QString& message, int errorCode)
        : EDatabaseError(message)
        , FErrorCode(errorCode)
    {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A network failure that is expected and never reported (a connection closed on purpose).
class EIdSilentException : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// Failures of the desktop mail program, and the one for a machine without a configured one.
class ERwMAPIException : public ERtlException
{
public:
    using ERtlException::ERtlException;
};
class EMAPI_UNCONFIGURED : public ERwMAPIException
{
public:
    using ERwMAPIException::ERwMAPIException;
};

// An edit tried in a protected spreadsheet.
class EdxSpreadSheetProtectionError : public ERtlException
{
public:
    using ERtlException::ERtlException;
};
