#pragma once

// What the schema build shares with its callers: the progress of a long table task, and the
// services of higher layers that it calls when they are registered.

#include <QDateTime>
#include <QString>
#include <functional>

// The state of a restructure or pack of one table.
struct TSchemaTaskStatus
{
    QDateTime StartTime;
    QDateTime SnapshotTime;
    qint64 TotalRecords = 0;
    qint64 RecordsRead = 0;
    qint64 RecordsWritten = 0;
    int ErrorCode = 0;
    int PercentDone = 0;
    bool Finished = false;
    QString ErrorMessage;
};

// Called while a table task runs; setting cancel stops the task, which then leaves the table
// as it was.
using TSchemaTaskProgress =
    std::function<void(const QString& tableName, const TSchemaTaskStatus& status, bool& cancel)>;

// The access control's hook that applies the current user's security to a table it created,
// copied or restructured.
class IUACTableSecurity
{
public:
    virtual ~IUACTableSecurity() = default;
    virtual void ApplyCurrentSecurityToTable(const QString& tableName) = 0;
};

// Fills "MeasUnit" with the program's predefined units after the table was created.
class IMeasUnitDataLoader
{
public:
    virtual ~IMeasUnitDataLoader() = default;
    virtual void UpdateAllMeasUnitData() = 0;
    virtual void UpdatePredefinedMeasUnitData() = 0;
};

// Writes the standard palette rows after "Palette" was created.
class IStandardPaletteDS
{
public:
    virtual ~IStandardPaletteDS() = default;
    virtual void WriteStandardPaletteDBRecords() = 0;
};
