#pragma once

// The activity log kept as rows of a table in the open dataset: one row per event with its time,
// the dataset it concerns, the user and the event text. Events that the database cannot take
// (closed, absent, inside a transaction, or a write that failed) wait in memory and are written
// later in the order they were logged; so do those of books whose pages are still being read
// (TDbDatabase::PagesCleared), which go to the table once the pages are found whole. The table is
// kept small by deleting its oldest rows when it has grown past a maximum size.

#include "database/access/MvNexusDB.h"

#include <QDateTime>
#include <QListWidget>
#include <QPointer>
#include <QString>

#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

enum class TTableLogDisplayOptions { ldoTime, ldoSeparator };
enum class TTableLogLogOptions {
    loCreate,
    loDestroy,
    loMoveFile,
    loCreateFile,
    loClearFile,
    loViewFile
};

// A set over one of the enumerations above, one bit each.
template <typename TEnum> class TTableLogSet
{
public:
    constexpr TTableLogSet() = default;
    constexpr TTableLogSet(std::initializer_list<TEnum> members)
    {
        for (TEnum member : members)
            FBits |= Bit(member);
    }
    constexpr bool Contains(TEnum member) const { return (FBits & Bit(member)) != 0; }
    constexpr bool operator==(const TTableLogSet&) const = default;

private:
    static constexpr unsigned Bit(TEnum member) { return 1u << static_cast<unsigned>(member); }
    unsigned FBits = 0;
};
using TTableLogRecordOptions = TTableLogSet<TTableLogDisplayOptions>;
using TTableLogLogSettings = TTableLogSet<TTableLogLogOptions>;

class TTableLog;
using TTableLogEvent = std::function<void(TTableLog* sender, const QString& event)>;
// Asked by the viewer after it exported the log, with the question to put (the file's name and
// whether to show its folder); true shows the folder.
using TTableLogExportQueryEvent = std::function<bool(QString& exportFileName)>;

// An event waiting in memory for the table.
struct TTableLogItem
{
    std::optional<QDateTime> EventDateTime;
    QString DataIdentifier;
    QString Username;
    QString Event;
    // Appends of this event that failed; past a few it is given up.
    int FailedWrites = 0;
};

// The form that shows a log table; the user interface registers how one is made.
class ITableLogViewer
{
public:
    virtual ~ITableLogViewer() = default;
    virtual void SetExportDir(const QString& folder) = 0;
    virtual void SetExportFileName(const QString& fileName) = 0;
    virtual void SetOnExportQuery(TTableLogExportQueryEvent handler) = 0;
    // Shows the rows of the table under the title and returns when the viewer is closed.
    virtual void ViewLog(TMvTable& table, const QString& title) = 0;
};
using TTableLogViewerFactory = std::function<std::unique_ptr<ITableLogViewer>()>;

class TTableLog
{
public:
    using TClock = std::function<QDateTime()>;

    TTableLog();
    // Writes what is held, the closing row, and truncates a table grown past MaxFileSize.
    ~TTableLog();
    TTableLog(const TTableLog&) = delete;
    TTableLog& operator=(const TTableLog&) = delete;

    QString LogFileName() const { return FLogFileName; }
    void SetLogFileName(const QString& value);
    // The table's name: the file name of LogFileName without folder and extension.
    QString LogTableName() const;
    TTableLogRecordOptions RecordOptions() const { return FRecordOptions; }
    void SetRecordOptions(TTableLogRecordOptions value) { FRecordOptions = value; }
    TTableLogLogSettings LogOptions() const { return FLogOptions; }
    void SetLogOptions(TTableLogLogSettings value) { FLogOptions = value; }
    qint64 MaxFileSize() const { return FMaxFileSize; }
    void SetMaxFileSize(qint64 value) { FMaxFileSize = value; }
    int LinesToTruncate() const { return FLinesToTruncate; }
    void SetLinesToTruncate(int value) { FLinesToTruncate = value; }
    QChar SeparatorChar() const { return FSeparatorChar; }
    void SetSeparatorChar(QChar value) { FSeparatorChar = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    QListWidget* EventOutput() const { return FEventOutput; }
    void SetEventOutput(QListWidget* value) { FEventOutput = value; }
    TTableLogEvent OnLogEvent() const { return FOnLogEvent; }
    void SetOnLogEvent(TTableLogEvent value) { FOnLogEvent = std::move(value); }
    TMvDataBase* Database() const { return FDatabase; }
    void SetDatabase(TMvDataBase* value);
    TMvTable& LogTable() { return *FLogTable; }
    // Events waiting in memory, oldest first; at most MaxHeldEvents, the oldest going to the
    // system log when more arrive.
    const std::vector<TTableLogItem>& HeldEvents() const { return FHeld; }
    static constexpr std::size_t MaxHeldEvents = 1000;

    // Raises EMvException when a missing log table cannot be created.
    void LogEvent(const QString& event, const QString& dataIdentifier = QString(),
                  const QString& userName = QString());
    void LogMarkerEvent(const QString& event, int markerLength, bool markerFirst, QChar marker);
    void EditLog(const QString& exportDir, const QString& exportFileName,
                 TTableLogExportQueryEvent onExportQuery, const QString& title);
    void ClearLog();
    // For a log set up from stored settings: logs the start when asked to.
    void Loaded();

    // The moment rows are stamped with; the system clock by default.
    void SetClock(TClock clock);

    // How EditLog makes its viewer; none until the user interface registers one.
    static void SetViewerFactory(TTableLogViewerFactory factory);

    // The rows to cut at a truncation: the excess over the limit in whole rows of the average
    // row size; 0 when the table is within its limit or has no rows.
    static int ComputeLinesToTruncate(qint64 tableSize, qint64 rowCount, qint64 maxSize);
    // The bytes the log table takes in the database, its indices included; 0 when the table or
    // the database is not there.
    qint64 TableSize();
    void Truncate(qint64 tableSize);

    // The log table's layout.
    static TDbTableDef LogTableDefinition(const QString& tableName);

private:
    // With awaitPages, a write may wait for the verdict on the pages of the books.
    bool CanWrite(bool awaitPages = false) const;
    // Events held while the pages of the books are read go to the table once they are found
    // whole, on this log's thread, without waiting for the next event.
    void FlushWhenPagesRead();
    QString ComposeEvent(const QString& event) const;
    void EnsureTable();
    void AppendRow(const TTableLogItem& item);
    // Writes the held events in order; those that cannot be written stay held.
    bool FlushHeld();
    void Hold(TTableLogItem item);
    // After a failed append: holds the event for a later try, or gives it up (to the system
    // log) when it can never be written or has failed too often.
    void HoldOrDrop(TTableLogItem item, const std::exception& e);
    void DropFailedRow();
    void ReportLostHeldEvents();
    static QString ApplicationTitle();

    QString FLogFileName;
    TTableLogRecordOptions FRecordOptions;
    TTableLogLogSettings FLogOptions;
    qint64 FMaxFileSize;
    int FLinesToTruncate = 0;
    QChar FSeparatorChar;
    bool FEnabled = false;
    QPointer<QListWidget> FEventOutput;
    TTableLogEvent FOnLogEvent;
    TMvDataBase* FDatabase = nullptr;
    std::unique_ptr<TMvTable> FLogTable;
    std::vector<TTableLogItem> FHeld;
    // A write failed: the held events go to the table before the next event does.
    bool FRetryHeld = false;
    // Why the last write of held events failed.
    QString FHeldReason;
    TClock FClock;
    // Writes that wait for the verdict on the pages (the log closing, the user viewing it, the
    // database changing); any other event is held meanwhile.
    bool FAwaitPages = false;
    // The wait for the verdict on the pages, and what its result is delivered through.
    std::future<void> FPagesRead;
    std::unique_ptr<QObject> FPagesReadContext;
};
