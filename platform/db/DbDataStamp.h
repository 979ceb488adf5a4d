#pragma once

// What an embedded dataset's rows and schema stand at, as one connection sees them: a reader
// that kept what it read with the stamp it took before reading may use it again while the stamp
// stays the same.

#include <QString>
#include <optional>

class TDbDatabase;

struct TDbDataStamp
{
    QString Connection;     // the connection's id: another open is another connection
    qint64 OwnChanges = 0;  // rows this connection changed since it opened
    qint64 FileVersion = 0; // the engine's count of the file's changes, by any connection
    qint64 MainSchema = 0;
    qint64 TempSchema = 0; // the connection's own tables, which take a name before the file's

    bool operator==(const TDbDataStamp&) const = default;
};

// Embedded, outside a transaction: the same stamp taken twice on a connection means that
// nothing it reads can have changed in between: no change of its own (rows or schema, a restore
// included, whether kept or undone) and no commit of another connection or process. Another
// stamp says only that something may have changed. Nothing inside a transaction, where what was
// read may yet be undone, nor on the server, which keeps no such count, nor on a closed database.
std::optional<TDbDataStamp> DataStamp(TDbDatabase& aDatabase);
