#include "platform/db/DbSnapshotRows.h"

#include "platform/db/DbServerHandle.h"
#include "platform/db/DbServerWatch.h"

#include <QRegularExpression>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <libpq-fe.h>
#include <utility>

namespace {

// The server's type numbers of the columns the reader converts itself.
constexpr Oid BoolType = 16;
constexpr Oid ByteaType = 17;
constexpr Oid Int8Type = 20;
constexpr Oid Int2Type = 21;
constexpr Oid Int4Type = 23;
constexpr Oid Float4Type = 700;
constexpr Oid Float8Type = 701;
constexpr Oid DateType = 1082;
constexpr Oid TimestampType = 1114;
constexpr Oid NumericType = 1700;

const PGresult* Result(const TDbServerRow& row)
{
    return row.Result;
}

const char* Text(const TDbServerRow& row, int column, int& length)
{
    length = PQgetlength(Result(row), row.Row, column);
    return PQgetvalue(Result(row), row.Row, column);
}

bool IsInteger(Oid type)
{
    return type == Int2Type || type == Int4Type || type == Int8Type;
}

bool IsFloat(Oid type)
{
    return type == Float4Type || type == Float8Type || type == NumericType;
}

template <typename T> T Integer(const char* text, int length)
{
    T value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

double Float(const char* text, int length)
{
    // The server's texts of numbers, "Infinity" and "NaN" included, read without the locale.
    double value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

// A server's date-time ("2024-07-05 13:45:30.5") as the embedded engine stores it
// ("2024-07-05T13:45:30.500"); any other form as it came.
QString StoredDateTime(const char* text, int length)
{
    if (length < 19 || length > 23 || text[10] != ' ' || text[4] != '-' ||
        (length > 19 && text[19] != '.') || length == 20)
        return QString::fromLatin1(text, length);
    char stored[23];
    std::copy(text, text + length, stored);
    stored[10] = 'T';
    stored[19] = '.';
    for (int i = std::max(length, 20); i < 23; ++i)
        stored[i] = '0';
    return QString::fromLatin1(stored, 23);
}

// Rows read between two takes of what the server has sent meanwhile.
constexpr int ConsumeEvery = 256;

// The rows of a fetch of WalkDbRows: few enough to hold memory flat, many enough that the
// fetches' round trips are lost in the reading.
constexpr int WalkFetchRows = 4096;

// Numbers the cursors of the process, so that two reads never meet.
std::atomic<qint64> Cursors = 0;

} // namespace

QVariant ServerValue(const TDbServerRow& row, int column)
{
    if (PQgetisnull(Result(row), row.Row, column))
        return QVariant();
    int length = 0;
    const char* text = Text(row, column, length);
    switch (PQftype(Result(row), column)) {
    case BoolType:
        return QVariant(text[0] == 't');
    case Int2Type:
    case Int4Type:
        return QVariant(int(Integer<qint64>(text, length)));
    case Int8Type:
        return QVariant(Integer<qlonglong>(text, length));
    case Float4Type:
    case Float8Type:
    case NumericType:
        return QVariant(Float(text, length));
    case DateType:
        return QString::fromLatin1(text, length);
    case TimestampType:
        return StoredDateTime(text, length);
    case ByteaType: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

bool ServerIsNull(const TDbServerRow& row, int column)
{
    return PQgetisnull(Result(row), row.Row, column) != 0;
}

int ServerInt(const TDbServerRow& row, int column)
{
    if (!IsInteger(PQftype(Result(row), column)))
        return ServerValue(row, column).toInt();
    // A number beyond an int is cut to its low bits, as the driver's value converts it.
    int length = 0;
    const char* text = Text(row, column, length);
    return int(Integer<qint64>(text, length));
}

qint64 ServerInt64(const TDbServerRow& row, int column)
{
    if (!IsInteger(PQftype(Result(row), column)))
        return ServerValue(row, column).toLongLong();
    int length = 0;
    const char* text = Text(row, column, length);
    return Integer<qint64>(text, length);
}

double ServerDouble(const TDbServerRow& row, int column)
{
    const Oid type = PQftype(Result(row), column);
    if (!IsFloat(type) && !IsInteger(type))
        return ServerValue(row, column).toDouble();
    int length = 0;
    const char* text = Text(row, column, length);
    return Float(text, length);
}

bool TDbSnapshotRows::Available(const TDbDatabase& aDb)
{
    return aDb.Active() && aDb.ServerMode() == TDbServerMode::smRemote && !aDb.InTransaction();
}

TDbSnapshotRows::TDbSnapshotRows(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                                 int aFetchRows, const QString& aSnapshot, TDbReadPlan aPlan)
    : FFetchRows(std::max(1, aFetchRows))
{
    bool kept = false;
    FConnection = TDbKeptReadConnection::Take(aDb, kept);
    try {
        Begin(aPlan);
    } catch (const EDbError&) {
        // A kept connection the server ended since the read before: this read logs in anew.
        if (!kept || PQstatus(FServer) == CONNECTION_OK) {
            Close();
            throw;
        }
        FBegun = false;
        FConnection->Close();
        FConnection = TDbKeptReadConnection::Take(aDb, kept);
        try {
            Begin(aPlan);
        } catch (...) {
            Close();
            throw;
        }
    }
    try {
        if (!aSnapshot.isEmpty()) {
            // The server names its snapshots in hexadecimal digits and dashes; any other
            // text is refused before it comes near the statement.
            static const QRegularExpression snapshotName(QStringLiteral("^[0-9A-Fa-f-]+$"));
            if (!snapshotName.match(aSnapshot).hasMatch())
                throw EDbError(QStringLiteral("Not a snapshot of the server: %1").arg(aSnapshot),
                               DbErrorCode::BadName);
            Run(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(aSnapshot).toUtf8());
        }
        if (aPlan == TDbReadPlan::KeyWalk) {
            // The statement alone, its rows handed over one by one as they come: the server
            // may plan it in parallel, which it never does for a cursor.
            const TDbServerStatement statement(aSql, aValues);
            if (!PQsendQueryParams(FServer, statement.Text(), statement.Count(), nullptr,
                                   statement.Values(), nullptr, nullptr, 0) ||
                !PQsetSingleRowMode(FServer))
                FConnection->RaiseError(
                    QSqlError(QString(), QString::fromUtf8(PQerrorMessage(FServer)).trimmed(),
                              QSqlError::ConnectionError),
                    aSql);
            FStatement = aSql;
            FStreamed = true;
            FPending = true;
            ++FStatements;
            return;
        }
        const QString cursor = QStringLiteral("qv_snapshot_%1").arg(++Cursors);
        FConnection->ExecuteUnprepared(
            QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(cursor, aSql), aValues);
        ++FStatements;
        FFetch = QStringLiteral("FETCH FORWARD %1 FROM %2").arg(FFetchRows).arg(cursor).toUtf8();
        Send();
    } catch (...) {
        Close();
        throw;
    }
}

void TDbSnapshotRows::Begin(TDbReadPlan aPlan)
{
    FServer = ServerHandle(*FConnection);
    // The whole result is read, so the cursor is planned as the statement alone would be, not
    // for its first rows. Compiling the plan to machine code takes the server longer than
    // running it does on books of any size, and the first rows wait for it.
    QByteArray begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; "
                     "SET LOCAL cursor_tuple_fraction = 1; SET LOCAL jit = off");
    // A walk meets most keys once, and the planner, which cannot tell how often the keys a
    // walk looks up by (empty fields read as 0) repeat, would keep a cache of the look-ups that
    // seldom hits and costs more than the look-ups (half the time of the GST amounts' walk).
    if (aPlan == TDbReadPlan::KeyWalk)
        begin += "; SET LOCAL enable_memoize = off";
    Run(begin);
    FBegun = true;
}

TDbSnapshotRows::~TDbSnapshotRows()
{
    Close();
}

void TDbSnapshotRows::Close()
{
    if (FRows) {
        PQclear(FRows);
        FRows = nullptr;
        FRow.Result = nullptr;
    }
    // The read's own error is the one to report; a connection that failed needs no ending.
    try {
        if (FPending) {
            FPending = false;
            // A statement read in part is stopped, not read to its end.
            if (FStreamed)
                if (PGcancel* cancel = PQgetCancel(FServer)) {
                    char message[256];
                    PQcancel(cancel, message, int(sizeof message));
                    PQfreeCancel(cancel);
                }
            const TDbServerWatch watch(*FConnection);
            while (PGresult* rest = PQgetResult(FServer))
                PQclear(rest);
        }
        if (FBegun && FServer && PQstatus(FServer) == CONNECTION_OK) {
            FBegun = false;
            PQclear(PQexec(FServer, "ROLLBACK"));
            ++FStatements;
        }
    } catch (const std::exception&) {
    }
    FCount = 0;
    FBegun = false;
    FServer = nullptr;
    if (FConnection)
        TDbKeptReadConnection::Give(std::move(FConnection));
}

void TDbSnapshotRows::Send()
{
    if (!PQsendQuery(FServer, FFetch.constData()))
        FConnection->RaiseError(QSqlError(QString(),
                                          QString::fromUtf8(PQerrorMessage(FServer)).trimmed(),
                                          QSqlError::ConnectionError),
                                QString::fromUtf8(FFetch));
    FPending = true;
    ++FStatements;
}

bool TDbSnapshotRows::Receive()
{
    FPending = false;
    PGresult* rows = Answer(QString::fromUtf8(FFetch));
    if (FRows)
        PQclear(FRows);
    FRows = rows;
    FRow.Result = rows;
    FRow.Row = 0;
    FCount = PQntuples(rows);
    FLast = FCount < FFetchRows;
    // The server makes the next rows while the caller reads these.
    if (!FLast)
        Send();
    return FCount > 0;
}

bool TDbSnapshotRows::Next()
{
    if (FStreamed)
        return NextStreamed();
    if (FRows && FRow.Row + 1 < FCount) {
        ++FRow.Row;
        // What has come of the next fetch is taken in now and then: the server stops sending
        // once the connection's buffers are full, and would make the next rows only while the
        // caller waits for them.
        if (FPending && FRow.Row % ConsumeEvery == 0)
            PQconsumeInput(FServer);
        return true;
    }
    if (!FPending)
        return false;
    return Receive();
}

bool TDbSnapshotRows::NextStreamed()
{
    if (FRows) {
        PQclear(FRows);
        FRows = nullptr;
        FRow.Result = nullptr;
    }
    if (!FPending)
        return false;
    // Rows already come are taken without a watch; only a wait for the server has one.
    PGresult* result = nullptr;
    if (PQisBusy(FServer) && (!PQconsumeInput(FServer) || PQisBusy(FServer))) {
        const TDbServerWatch watch(*FConnection);
        result = PQgetResult(FServer);
    } else {
        result = PQgetResult(FServer);
    }
    if (result && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
        FRows = result;
        FRow.Result = result;
        FRow.Row = 0;
        FCount = 1;
        return true;
    }
    // The end of the rows, or the statement's error.
    FPending = false;
    FCount = 0;
    PQclear(Answer(FStatement, result));
    return false;
}

void TDbSnapshotRows::Run(const QByteArray& aSql)
{
    if (!PQsendQuery(FServer, aSql.constData()))
        FConnection->RaiseError(QSqlError(QString(),
                                          QString::fromUtf8(PQerrorMessage(FServer)).trimmed(),
                                          QSqlError::ConnectionError),
                                QString::fromUtf8(aSql));
    ++FStatements;
    PQclear(Answer(QString::fromUtf8(aSql)));
}

pg_result* TDbSnapshotRows::Answer(const QString& aContext, pg_result* aFirst)
{
    PGresult* answer = aFirst;
    {
        const TDbServerWatch watch(*FConnection);
        // Every result of the statement is taken, the last one kept: the connection takes the
        // next statement only then.
        while (PGresult* result = PQgetResult(FServer)) {
            if (answer)
                PQclear(answer);
            answer = result;
        }
    }
    const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return answer;
    const char* state = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = answer ? PQresultErrorField(answer, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QSqlError error(QString(),
                          QString::fromUtf8(message ? message : PQerrorMessage(FServer)).trimmed(),
                          QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
    if (answer)
        PQclear(answer);
    FConnection->RaiseError(error, aContext);
}

namespace {

// The innermost TDbKeptReadConnection of each thread.
thread_local TDbKeptReadConnection* Kept = nullptr;

// Whether aConnection reads the books of aDb as a connection of aDb's own would.
bool ReadsBooksOf(const TDbDatabase& aConnection, const TDbDatabase& aDb)
{
    return aConnection.Session() == aDb.Session() && aConnection.AliasName() == aDb.AliasName() &&
           aConnection.AliasPath() == aDb.AliasPath() && aConnection.TimeOut() == aDb.TimeOut();
}

// Whether a kept connection takes a new transaction: the server still there, none open on it.
bool Idle(const TDbDatabase& aConnection)
{
    if (!aConnection.Active())
        return false;
    PGconn* server = ServerHandle(aConnection);
    return PQstatus(server) == CONNECTION_OK && PQtransactionStatus(server) == PQTRANS_IDLE;
}

} // namespace

TDbKeptReadConnection::TDbKeptReadConnection()
    : FOuter(std::exchange(Kept, this))
{}

TDbKeptReadConnection::~TDbKeptReadConnection()
{
    Kept = FOuter;
    if (FConnection)
        FConnection->Close();
}

std::unique_ptr<TDbDatabase> TDbKeptReadConnection::Take(TDbDatabase& aDb, bool& aKept)
{
    aKept = false;
    if (Kept && Kept->FConnection) {
        std::unique_ptr<TDbDatabase> kept = std::move(Kept->FConnection);
        if (ReadsBooksOf(*kept, aDb) && Idle(*kept)) {
            aKept = true;
            return kept;
        }
        kept->Close();
    }
    auto connection = std::make_unique<TDbDatabase>(aDb.Session());
    connection->SetAliasName(aDb.AliasName());
    connection->SetAliasPath(aDb.AliasPath());
    connection->SetTimeOut(aDb.TimeOut());
    // It reads only: it takes no locks and leaves the catalogue alone.
    connection->SetReadOnly(true);
    connection->Open();
    return connection;
}

void TDbKeptReadConnection::Give(std::unique_ptr<TDbDatabase> aConnection)
{
    if (Kept && !Kept->FConnection && Idle(*aConnection)) {
        Kept->FConnection = std::move(aConnection);
        return;
    }
    aConnection->Close();
}

void WalkDbRows(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues,
                const std::function<bool(const TDbRowReader&)>& aRow, TDbWalk aWalk)
{
    if (aWalk == TDbWalk::Streamed && TDbSnapshotRows::Available(aDb)) {
        TDbSnapshotRows rows(aDb, aSql, aValues, WalkFetchRows, QString(), TDbReadPlan::KeyWalk);
        while (rows.Next())
            if (!aRow(rows.Row()))
                return;
        return;
    }
    ForEachDbRowWhile(aDb, aSql, aValues, aRow);
}
