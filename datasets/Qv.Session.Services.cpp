/*
 * Implements the activity log of the session and the holder of the dataset's alias and path. The
 * log wraps a table log and adds to an event the dataset and the user, which it finds through the
 * session state and two source functions at the moment of logging. After SessionEnd the table log
 * is gone, and the calls that use it test for that first.
 */
#include "datasets/Qv.Session.Services.h"

#include "database/access/ADatabaseProvider.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint64 SessionLogMaxSize = 2097152;

} // namespace

TQvSessionLog::TQvSessionLog(std::shared_ptr<IQvSessionState> sessionState,
                             std::function<TMvDataBase*()> databaseSource)
    : FLogFile(std::make_unique<TTableLog>())
    , FSessionState(std::move(sessionState))
    , FDatabaseSource(std::move(databaseSource))
{
    // Nothing is recorded until the session has set a path and switched the log on.
    FLogFile->SetEnabled(false);
    FLogFile->SetMaxFileSize(SessionLogMaxSize);
    FLogFile->SetRecordOptions({TTableLogDisplayOptions::ldoTime});
    // The default source asks the provider at each call, so it follows the main database as
    // datasets open and close.
    if (!FDatabaseSource)
        FDatabaseSource = [] { return TDatabaseProvider().Database(); };
}

TQvSessionLog::~TQvSessionLog() = default;

bool TQvSessionLog::GetLogEnabled() const
{
    return FLogFile && FLogFile->Enabled();
}

void TQvSessionLog::SetLogEnabled(bool value)
{
    if (FLogFile)
        FLogFile->SetEnabled(value);
}

TMvDataBase* TQvSessionLog::GetLogDatabase() const
{
    return FLogFile ? FLogFile->Database() : nullptr;
}

void TQvSessionLog::SetLogDatabase(TMvDataBase* value)
{
    if (FLogFile)
        FLogFile->SetDatabase(value);
}

void TQvSessionLog::SetLogFilePath(const QString& value)
{
    if (!FLogFile)
        return;
    // The log is off while its file name changes, and then returns to the state it had.
    const bool enabled = FLogFile->Enabled();
    FLogFile->SetEnabled(false);
    FLogFilePath = value;
    FLogFile->SetLogFileName(value);
    FLogFile->SetEnabled(enabled);
}

QString TQvSessionLog::UserName() const
{
    // Two cases differ: without a source the user is empty, while a source that answers with
    // nothing gives "(Unknown)".
    if (!FUserSource)
        return QString();
    return FUserSource().value_or(QStringLiteral("(Unknown)"));
}

QString TQvSessionLog::DataIdentifier() const
{
    QString notConnected = QStringLiteral("(Not connected)");
    // While a dataset is still being opened the state is not yet active, so events of that time
    // carry "(Not connected)".
    if (!FSessionState || FSessionState->GetState() != TQuorvelSessionState::qvsActive)
        return notConnected;
    TMvDataBase* db = FDatabaseSource();
    if (!db || !db->Active())
        return notConnected;
    if (db->ServerMode() == TDbServerMode::smEmbedded)
        return db->DataFolder();
    // A server database opened by name has no alias of its own: the name is the alias.
    return db->AliasName().isEmpty() ? db->AliasPath() : db->AliasName();
}

void TQvSessionLog::Log(const QString& event)
{
    if (FLogFile)
        FLogFile->LogEvent(event, DataIdentifier(), UserName());
}

void TQvSessionLog::LogMarkerEvent(const QString& event, int markerLen, int count, QChar marker)
{
    // The session's count of one puts the marker line before the event.
    if (FLogFile)
        FLogFile->LogMarkerEvent(event, markerLen, count > 0, marker);
}

void TQvSessionLog::ViewLog(const QString& exportDir, const QString& exportFileName,
                            TTableLogExportQueryEvent onExportQuery, const QString& title)
{
    if (FLogFile)
        FLogFile->EditLog(exportDir, exportFileName, std::move(onExportQuery), title);
}

void TQvSessionLog::ClearLog()
{
    if (FLogFile)
        FLogFile->ClearLog();
}

void TQvSessionLog::SessionEnd()
{
    // Frees the table log, which is what turns the other calls into no-ops.
    FLogFile.reset();
}

namespace {

bool IsNetworkPath(const QString& path)
{
    return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"));
}

} // namespace

QString TQvDatabaseAlias::GetPath() const
{
    return IsNetworkPath(FPath) ? FPath : GetPath_Long();
}

QString TQvDatabaseAlias::GetPath_Long() const
{
    if (FPath.isEmpty())
        return FPath;
    // The two leading separators are kept out of the cleaning, which could merge them into one:
    // "//srv/a/../b" gives "//srv/b".
    if (IsNetworkPath(FPath))
        return FPath.left(2) + QDir::cleanPath(FPath.mid(2));
    const QFileInfo info(FPath);
    // The canonical path resolves links but is empty for a path that does not exist, so a folder
    // not yet made gets the cleaned text instead.
    const QString onDisk = info.exists() ? info.canonicalFilePath() : QString();
    return onDisk.isEmpty() ? QDir::cleanPath(FPath) : onDisk;
}

void TQvDatabaseAlias::Clear()
{
    FAlias.clear();
    FPath.clear();
}
