#pragma once

// The database engine's error numbers that the program tells the user about, and how failures of
// the two real engines map to them. The data-access layer raises EnxDatabaseError with the
// mapped number; a failure without a counterpart keeps the number 0.

#include <QString>

namespace QvDbError {

constexpr int RecordDeleted = 8708;       // the row was deleted by another user
constexpr int OpenRefused = 9221;         // another program holds the dataset exclusively
constexpr int NotConnected = 9486;        // the connection to the server is gone
constexpr int KeyViolation = 9729;        // a unique key already holds the value
constexpr int MasterRecordMissing = 9733; // a reference points at no row
constexpr int MissingDatabase = 10014;    // no dataset at the location
constexpr int MissingFolder = 10018;      // the alias or folder does not exist
constexpr int TableInUse = 10031;         // a table to delete is open elsewhere
constexpr int SecurityNotConfigured = 10036;
constexpr int RecordLocked = 10241; // another user edits the row
constexpr int TableLocked = 10245;  // another user's task holds the data
constexpr int TableLockedTemporarily = 10249;
constexpr int DatasetLocked = 10253;      // the dataset lock is held by another program
constexpr int RecordLockedBySelf = 10254; // the same user edits the row elsewhere
constexpr int QueryError = 15461;         // the SQL of a query was refused
constexpr int UnknownTableOrColumn = 15520;
// This program's own numbers: the storage under the dataset refuses the write.
constexpr int ReadOnlyStorage = 16001; // a read-only folder, file, medium or server
constexpr int DiskFull = 16002;        // no room left for the dataset's file or the server

// SQLite's extended result code (sqlite3_extended_errcode) and message.
int FromSqlite(int extendedCode, const QString& message);
// PostgreSQL's SQLSTATE.
int FromPostgres(const QString& sqlState);

} // namespace QvDbError
