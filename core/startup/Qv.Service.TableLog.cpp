#include "core/startup/Qv.Service.TableLog.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QSqlQuery>

namespace {

TTableLogViewerFactory& ViewerFactory()
{
    static TTableLogViewerFactory factory;
    return factory;
}

const QString KeyEventDateTime = QStringLiteral("keyEventDateTime");
constexpr int DataIdentifierSize = 60;
constexpr int UsernameSize = 40;
constexpr int EventSize = 255;
// A held event is tried again at the next event; a lock of another user passes in that time,
// a fault of the table or of the event itself does not.
constexpr int MaxFailedWrites = 3;

TDbFieldDef LogField(const QString& name, TDbFieldType type, int units)
{
    TDbFieldDef field;
    field.Name = name;
    field.Type = type;
    field.Units = units;
    return field;
}

TDbIndexDef LogIndex(const QString& name, const QString& field)
{
    TDbIndexDef index;
    index.Name = name;
    index.Dups = TDbIndexDups::idAll;
    index.Fields = {TDbIndexFieldDef{field}};
    return index;
}

QString ErrorText(const std::exception& e)
{
    if (const auto* mv = dynamic_cast<const EMvException*>(&e))
        return mv->Message();
    return QString::fromUtf8(e.what());
}

// A value the table refuses is refused at every try, and a damaged file takes no event.
bool NeverWritable(const std::exception& e)
{
    const auto* db = dynamic_cast<const EDbError*>(&e);
    return db && (db->Code() == DbErrorCode::TooLong || db->Code() == DbErrorCode::Required ||
                  db->Code() == DbErrorCode::Damaged);
}

QString ItemText(const TTableLogItem& item)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(item.EventDateTime ? item.EventDateTime->toString(Qt::ISODate) : QString(),
             item.DataIdentifier, item.Username, item.Event);
}

} // namespace

TTableLog::TTableLog()
    : FLogFileName(QStringLiteral("\\LOG_MORVANE.nx1"))
    , FRecordOptions{TTableLogDisplayOptions::ldoTime, TTableLogDisplayOptions::ldoSeparator}
    , FLogOptions{TTableLogLogOptions::loCreate,    TTableLogLogOptions::loDestroy,
                  TTableLogLogOptions::loMoveFile,  TTableLogLogOptions::loCreateFile,
                  TTableLogLogOptions::loClearFile, TTableLogLogOptions::loViewFile}
    , FMaxFileSize(0x100000)
    , FSeparatorChar(QLatin1Char('>'))
    , FLogTable(std::make_unique<TMvTable>())
    , FClock([] { return QDateTime::currentDateTime(); })
{
    FLogTable->SetTableName(LogTableName());
}

TTableLog::~TTableLog()
{
    // What the books' pages keep back is written now, once they are read.
    FAwaitPages = true;
    if (FPagesRead.valid())
        FPagesRead.wait();
    FPagesReadContext.reset();
    try {
        FEventOutput = nullptr;
        FlushHeld();
        if (FLogOptions.Contains(TTableLogLogOptions::loDestroy))
            LogMarkerEvent(ApplicationTitle() + QStringLiteral(" terminated"), 15, false,
                           QLatin1Char('*'));
        else
            LogEvent(QStringLiteral("******"));
        const qint64 size = FEnabled ? TableSize() : 0;
        if (size > FMaxFileSize)
            Truncate(size);
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("The activity log %1 could not be closed: %2")
                          .arg(FLogFileName, ErrorText(e)));
    }
    ReportLostHeldEvents();
    try {
        FLogTable->Close();
    } catch (const std::exception&) {
        // The database may already be gone; the table has nothing left to write.
    }
}

void TTableLog::SetLogFileName(const QString& value)
{
    if (value == FLogFileName)
        return;
    FLogFileName = value;
    FLogTable->Close();
    FLogTable->SetTableName(LogTableName());
}

QString TTableLog::LogTableName() const
{
    QString path = FLogFileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).completeBaseName();
}

void TTableLog::SetDatabase(TMvDataBase* value)
{
    // What the database in use did not take is its own, never the next one's: it goes to it now,
    // or to the system log with the reason.
    if (FDatabase && value != FDatabase && !FHeld.empty()) {
        {
            const QScopedValueRollback<bool> awaitPages(FAwaitPages, true);
            FlushHeld();
        }
        ReportLostHeldEvents();
    }
    if (FLogTable->Database() != value)
        FLogTable->Close();
    FDatabase = value;
    FLogTable->SetDatabase(value);
    // Events held while there was no database go first at the next write.
    if (value && !FHeld.empty())
        FRetryHeld = true;
}

void TTableLog::SetClock(TClock clock)
{
    FClock = clock ? std::move(clock) : TClock([] { return QDateTime::currentDateTime(); });
}

void TTableLog::SetViewerFactory(TTableLogViewerFactory factory)
{
    ViewerFactory() = std::move(factory);
}

TDbTableDef TTableLog::LogTableDefinition(const QString& tableName)
{
    TDbTableDef def;
    def.TableName = tableName;
    def.Fields = {
        LogField(QStringLiteral("EventDateTime"), TDbFieldType::ftDateTime, 0),
        LogField(QStringLiteral("DataIdentifier"), TDbFieldType::ftShortString, DataIdentifierSize),
        LogField(QStringLiteral("Username"), TDbFieldType::ftShortString, UsernameSize),
        LogField(QStringLiteral("Event"), TDbFieldType::ftShortString, EventSize)};
    def.Indices = {LogIndex(KeyEventDateTime, QStringLiteral("EventDateTime")),
                   LogIndex(QStringLiteral("keyDataIdentifier"), QStringLiteral("DataIdentifier")),
                   LogIndex(QStringLiteral("keyUsername"), QStringLiteral("Username"))};
    return def;
}

bool TTableLog::CanWrite(bool awaitPages) const
{
    // A row written inside the caller's transaction would vanish with its rollback.
    return FDatabase && FDatabase->Active() && !FDatabase->InTransaction() &&
           (awaitPages || FAwaitPages || FDatabase->PagesCleared());
}

void TTableLog::FlushWhenPagesRead()
{
    if (FPagesRead.valid() &&
        FPagesRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    if (!FPagesReadContext)
        FPagesReadContext = std::make_unique<QObject>();
    // The context lives on this thread and goes only after the wait has ended (the destructor
    // waits for it), so that the flush is posted to a live object; a flush still queued then goes
    // with it.
    FPagesRead = std::async(std::launch::async, [this, verdict = FDatabase->PagesVerdict(),
                                                 context = FPagesReadContext.get()] {
        try {
            verdict();
        } catch (const std::exception&) {
            // Pages that could not be read keep the events held, as damaged ones do: the flush
            // finds out why and says so.
        }
        QMetaObject::invokeMethod(
            context,
            [this] {
                if (!FHeld.empty() && CanWrite())
                    FlushHeld();
            },
            Qt::QueuedConnection);
    });
}

QString TTableLog::ComposeEvent(const QString& event) const
{
    if (FRecordOptions.Contains(TTableLogDisplayOptions::ldoSeparator))
        return FSeparatorChar + QStringLiteral(" ") + event;
    return event;
}

void TTableLog::LogEvent(const QString& event, const QString& dataIdentifier,
                         const QString& userName)
{
    if (!FEnabled)
        return;
    TTableLogItem item;
    if (FRecordOptions.Contains(TTableLogDisplayOptions::ldoTime))
        item.EventDateTime = FClock();
    // A text longer than its field would be refused whole: the row keeps what fits.
    item.DataIdentifier = dataIdentifier.left(DataIdentifierSize);
    item.Username = userName.left(UsernameSize);
    item.Event = ComposeEvent(event).left(EventSize);

    if (!CanWrite()) {
        Hold(item);
        if (CanWrite(true)) {
            FRetryHeld = true;
            FlushWhenPagesRead();
        }
    } else {
        try {
            EnsureTable();
        } catch (const EMvException&) {
            Hold(item);
            throw;
        }
        if (FRetryHeld && !FlushHeld()) {
            Hold(item);
        } else {
            try {
                AppendRow(item);
            } catch (const std::exception& e) {
                FHeldReason = ErrorText(e);
                DropFailedRow();
                HoldOrDrop(item, e);
            }
        }
    }

    if (FEventOutput) {
        FEventOutput->addItem(item.Event);
        FEventOutput->setCurrentRow(FEventOutput->count() - 1);
    }
    if (FOnLogEvent)
        FOnLogEvent(this, event);
}

void TTableLog::LogMarkerEvent(const QString& event, int markerLength, bool markerFirst,
                               QChar marker)
{
    const QString markerText(qMax(0, markerLength), marker);
    LogEvent(markerFirst ? markerText : event);
    LogEvent(markerFirst ? event : markerText);
}

void TTableLog::EnsureTable()
{
    bool created = false;
    const QString tableName = LogTableName();
    if (!FDatabase->TableExists(tableName)) {
        try {
            FDatabase->CreateTable(LogTableDefinition(tableName));
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("Creating the activity log %1 failed: %2")
                                       .arg(tableName, ErrorText(e)),
                                   plError);
            throw EMvException(QStringLiteral("Could not create log file \r") + FLogFileName);
        }
        created = true;
    }
    if (!FLogTable->Active())
        FLogTable->Open();
    if (created && FLogOptions.Contains(TTableLogLogOptions::loCreateFile))
        LogEvent(QStringLiteral("Created new log file"));
}

void TTableLog::AppendRow(const TTableLogItem& item)
{
    FLogTable->Append();
    if (item.EventDateTime)
        FLogTable->FieldByName(QStringLiteral("EventDateTime")).SetAsDateTime(*item.EventDateTime);
    FLogTable->FieldByName(QStringLiteral("DataIdentifier")).SetAsString(item.DataIdentifier);
    FLogTable->FieldByName(QStringLiteral("Username")).SetAsString(item.Username);
    FLogTable->FieldByName(QStringLiteral("Event")).SetAsString(item.Event);
    FLogTable->Post();
}

void TTableLog::DropFailedRow()
{
    // Closing as well lets the next write open the table afresh, or create it when it was
    // dropped underneath us. The rows already in the table stay.
    try {
        if (FLogTable->State() == TDbDataSetState::dsInsert ||
            FLogTable->State() == TDbDataSetState::dsEdit)
            FLogTable->Cancel();
        FLogTable->Close();
    } catch (const std::exception&) {
        // Nothing more can be done for a table that cannot even be closed cleanly.
    }
}

void TTableLog::Hold(TTableLogItem item)
{
    if (FHeld.size() >= MaxHeldEvents) {
        TQvSystemLog::WriteLog(
            QStringLiteral("Activity log event not stored, too many are waiting: %1")
                .arg(ItemText(FHeld.front())),
            plWarn);
        FHeld.erase(FHeld.begin());
    }
    FHeld.push_back(std::move(item));
}

void TTableLog::HoldOrDrop(TTableLogItem item, const std::exception& e)
{
    FRetryHeld = true;
    if (NeverWritable(e) || ++item.FailedWrites >= MaxFailedWrites) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The activity log %1 could not take the event, which is given up: %2; "
                           "the event: %3")
                .arg(LogTableName(), ErrorText(e), ItemText(item)),
            plWarn);
        return;
    }
    TQvSystemLog::WriteLog(
        QStringLiteral("The activity log %1 could not be written, the event is held: %2")
            .arg(LogTableName(), ErrorText(e)),
        plWarn);
    Hold(std::move(item));
}

bool TTableLog::FlushHeld()
{
    if (FHeld.empty())
        return true;
    if (!CanWrite())
        return false;
    std::size_t written = 0;
    try {
        EnsureTable();
        for (; written < FHeld.size(); ++written)
            AppendRow(FHeld[written]);
    } catch (const std::exception& e) {
        FHeldReason = ErrorText(e);
        DropFailedRow();
        std::vector<TTableLogItem> rest(
            std::make_move_iterator(FHeld.begin() + std::ptrdiff_t(written)),
            std::make_move_iterator(FHeld.end()));
        FHeld.clear();
        // The event that failed is held again at the front, or given up; those after it wait.
        if (!rest.empty()) {
            TTableLogItem failed = std::move(rest.front());
            rest.erase(rest.begin());
            HoldOrDrop(std::move(failed), e);
        } else {
            FRetryHeld = true;
        }
        for (TTableLogItem& item : rest)
            Hold(std::move(item));
        return false;
    }
    FHeld.clear();
    FHeldReason.clear();
    FRetryHeld = false;
    return true;
}

void TTableLog::ReportLostHeldEvents()
{
    // The last chance for events the table never took: the system log keeps them, with what kept
    // them out.
    const QString reason =
        FHeldReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(FHeldReason);
    for (const TTableLogItem& item : FHeld)
        TQvSystemLog::WriteLog(
            QStringLiteral("Activity log event not stored%1: %2").arg(reason, ItemText(item)),
            plWarn);
    FHeld.clear();
    FHeldReason.clear();
    FRetryHeld = false;
}

void TTableLog::EditLog(const QString& exportDir, const QString& exportFileName,
                        TTableLogExportQueryEvent onExportQuery, const QString& title)
{
    // The held events go first, so that the table keeps the order in which events happened; the
    // user sees them all.
    {
        const QScopedValueRollback<bool> awaitPages(FAwaitPages, true);
        FlushHeld();
        if (FLogOptions.Contains(TTableLogLogOptions::loViewFile))
            LogEvent(QStringLiteral("Log file accessed"));
        FlushHeld();
    }
    if (!ViewerFactory()) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The activity log %1 cannot be shown: no log viewer is available")
                .arg(LogTableName()),
            plWarn);
        return;
    }
    std::unique_ptr<ITableLogViewer> viewer = ViewerFactory()();
    if (!viewer)
        return;
    viewer->SetExportDir(exportDir);
    viewer->SetExportFileName(exportFileName);
    viewer->SetOnExportQuery(std::move(onExportQuery));
    viewer->ViewLog(*FLogTable, title);
}

void TTableLog::ClearLog()
{
    if (FDatabase && FDatabase->Active()) {
        FLogTable->CancelRange();
        FLogTable->SetFiltered(false);
        if (FDatabase->TableExists(LogTableName())) {
            FDatabase->EmptyTable(LogTableName());
            if (FLogTable->Active())
                FLogTable->Refresh();
        }
    }
    if (FEventOutput)
        FEventOutput->clear();
    if (FLogOptions.Contains(TTableLogLogOptions::loClearFile))
        LogEvent(QStringLiteral("Log file cleared"));
}

void TTableLog::Loaded()
{
    if (FLogOptions.Contains(TTableLogLogOptions::loCreate))
        LogEvent(ApplicationTitle() + QStringLiteral(" started"));
}

QString TTableLog::ApplicationTitle()
{
    return QCoreApplication::instance() ? QGuiApplication::applicationDisplayName() : QString();
}

int TTableLog::ComputeLinesToTruncate(qint64 tableSize, qint64 rowCount, qint64 maxSize)
{
    if (rowCount < 1 || tableSize < 1)
        return 0;
    const qint64 excess = tableSize - maxSize;
    if (excess < 0)
        return 0;
    // excess / (tableSize / rowCount), kept in whole numbers so that an exact quotient stays
    // exact.
    return int(excess * rowCount / tableSize);
}

qint64 TTableLog::TableSize()
{
    if (!FDatabase || !FDatabase->Active())
        return 0;
    try {
        if (!FDatabase->TableExists(LogTableName()))
            return 0;
        const QString name = FDatabase->ResolveTableName(LogTableName());
        QSqlQuery q =
            FDatabase->Dialect().Embedded()
                ? FDatabase->Execute(QStringLiteral("SELECT COALESCE(SUM(pgsize), 0) FROM dbstat "
                                                    "WHERE name IN (SELECT name FROM sqlite_master "
                                                    "WHERE tbl_name = ?)"),
                                     {name})
                : FDatabase->Execute(QStringLiteral("SELECT pg_total_relation_size("
                                                    "CAST(? AS regclass))"),
                                     {FDatabase->QuoteName(name)});
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("The size of the activity log %1 is unknown: %2")
                                   .arg(LogTableName(), ErrorText(e)),
                               plWarn);
        return 0;
    }
}

void TTableLog::Truncate(qint64 tableSize)
{
    if (!FEnabled || !FLogTable->Active() || !CanWrite())
        return;
    try {
        if (FLinesToTruncate < 1) {
            const int lines =
                ComputeLinesToTruncate(tableSize, FLogTable->RecordCount(), FMaxFileSize);
            if (lines < 1)
                return;
            FLinesToTruncate = lines;
        }
        const QString index = FLogTable->IndexName();
        {
            TDbTransaction transaction(*FDatabase);
            FLogTable->SetIndexName(KeyEventDateTime);
            FLogTable->First();
            for (int count = 1; !FLogTable->Eof() && count < FLinesToTruncate; ++count)
                FLogTable->Delete();
            FLogTable->SetIndexName(index);
            FLogTable->Append();
            FLogTable->FieldByName(QStringLiteral("EventDateTime")).SetAsDateTime(FClock());
            FLogTable->FieldByName(QStringLiteral("DataIdentifier")).SetAsString(QString());
            FLogTable->FieldByName(QStringLiteral("Username")).SetAsString(QString());
            FLogTable->FieldByName(QStringLiteral("Event"))
                .SetAsString(QStringLiteral("****** Log file truncated ******"));
            FLogTable->Post();
            transaction.Commit();
        }
        FLogTable->Close();
        // The embedded engine reuses the freed pages for later rows by itself; the server
        // gives them back when the table is vacuumed.
        if (!FDatabase->Dialect().Embedded())
            FDatabase->Execute(
                QStringLiteral("VACUUM %1")
                    .arg(FDatabase->QuoteName(FDatabase->ResolveTableName(LogTableName()))));
    } catch (const std::exception& e) {
        DropFailedRow();
        TQvSystemLog::WriteLog(QStringLiteral("Truncating the activity log %1 failed: %2")
                                   .arg(LogTableName(), ErrorText(e)),
                               plWarn);
    }
}
