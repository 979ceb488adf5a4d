#include "core/log/Qv.DatabaseErrorCodes.h"

namespace QvDbError {

int FromSqlite(int extendedCode, const QString& message)
{
    const int primary = extendedCode & 0xFF;
    switch (extendedCode) {
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return MasterRecordMissing;
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return KeyViolation;
    default:
        break;
    }
    switch (primary) {
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return SecurityNotConfigured;
    case 14: // SQLITE_CANTOPEN: the dataset file is not there or cannot be opened
        return MissingDatabase;
    case 5: // SQLITE_BUSY: another connection writes
        return TableLocked;
    case 6: // SQLITE_LOCKED: a table of this connection's own is in use
        return TableLockedTemporarily;
    case 8: // SQLITE_READONLY: the file, its folder or the medium cannot be written
        return ReadOnlyStorage;
    case 13: // SQLITE_FULL: the disk (or the file's size limit) has no room left
        return DiskFull;
    case 1: // SQLITE_ERROR: the message tells what went wrong
        if (message.contains(QLatin1String("no such table")) ||
            message.contains(QLatin1String("no such column")))
            return UnknownTableOrColumn;
        if (message.contains(QLatin1String("syntax error")))
            return QueryError;
        return 0;
    default:
        return 0;
    }
}

int FromPostgres(const QString& sqlState)
{
    struct TEntry
    {
        const char* State;
        int Code;
    };
    static const TEntry entries[] = {
        {"23503", MasterRecordMissing},    // foreign_key_violation
        {"23505", KeyViolation},           // unique_violation
        {"28000", SecurityNotConfigured},  // the role was refused
        {"28P01", SecurityNotConfigured},  // invalid_password
        {"42501", SecurityNotConfigured},  // insufficient_privilege
        {"55P03", RecordLocked},           // lock_not_available
        {"40P01", TableLocked},            // deadlock_detected
        {"40001", TableLocked},            // serialization_failure
        {"57014", TableLockedTemporarily}, // query_canceled: a lock wait ran out of time
        {"3D000", MissingDatabase},        // invalid_catalog_name: no such alias
        {"55006", TableInUse},             // object_in_use
        {"08000", NotConnected},           // connection_exception
        {"08003", NotConnected},           // connection_does_not_exist
        {"08006", NotConnected},           // connection_failure
        {"57P01", NotConnected},           // admin_shutdown: the server stopped
        {"42P01", UnknownTableOrColumn},   // undefined_table
        {"42703", UnknownTableOrColumn},   // undefined_column
        {"42601", QueryError},             // syntax_error
        {"25006", ReadOnlyStorage},        // read_only_sql_transaction: a read-only server
        {"53100", DiskFull},               // disk_full
    };
    for (const TEntry& entry : entries) {
        if (sqlState == QLatin1String(entry.State))
            return entry.Code;
    }
    return 0;
}

} // namespace QvDbError
