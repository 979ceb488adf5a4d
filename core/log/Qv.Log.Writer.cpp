/*
 * Supplies the clock and stamp format that writers share.
 */
#include "core/log/Qv.Log.Writer.h"

TQvLogWriter::TQvLogWriter(std::shared_ptr<IQvLogOptions> logOptions)
    : FLogOptions(std::move(logOptions))
    , FClock([] { return QDateTime::currentDateTime(); })
{}

void TQvLogWriter::SetClock(TClock clock)
{
    // An empty clock brings back the system clock, so Now() has a function to call.
    FClock = clock ? std::move(clock) : TClock([] { return QDateTime::currentDateTime(); });
}

QString TQvLogWriter::Timestamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
