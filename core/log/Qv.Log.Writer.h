#pragma once

// The base of the system log's writers: the options, the level test and the time stamp.

#include "core/log/Qv.Log.h"

#include <QDateTime>
#include <functional>
#include <memory>

class TQvLogWriter : public IQvSystemLogWriter
{
public:
    using TClock = std::function<QDateTime()>;

    explicit TQvLogWriter(std::shared_ptr<IQvLogOptions> logOptions);

    // The local time the writer stamps and dates its lines with; the system clock by default.
    void SetClock(TClock clock);

protected:
    TLogLevel Level() const { return FLogOptions->Level(); }
    bool WriteTimestamp() const { return FLogOptions->WriteTimestamp(); }
    bool Passes(TLogLevel level) const { return Level() >= level; }
    QDateTime Now() const { return FClock(); }
    // "yyyy-mm-dd hh:nn:ss.zzz" of the given moment.
    static QString Timestamp(const QDateTime& moment);

private:
    std::shared_ptr<IQvLogOptions> FLogOptions;
    TClock FClock;
};
