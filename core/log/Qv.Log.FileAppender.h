#pragma once

// Appends logging events to a file of its own (the data upgrade keeps one per upgrade). The file
// is opened on the first event, created when missing, and stays open until the appender goes.

#include "core/log/Qv.Log.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

class TQvFileLogAppender
{
public:
    // The text of one line, without its line break.
    using TLineFormat =
        std::function<QString(TLogLevel level, const QString& text, const QDateTime& moment)>;

    // Without a format a line reads "yyyy-mm-dd hh:nn:ss.zzz [LEVEL] text".
    explicit TQvFileLogAppender(const QString& fileName, TLineFormat format = {});

    // One event as a line of the format, UTF-8, ending in CR LF. Raises EQvException when the
    // file cannot be opened or written.
    void Send(TLogLevel level, const QString& text,
              const QDateTime& moment = QDateTime::currentDateTime());

    QString FileName() const { return FFileName; }
    bool IsOpen() const { return FFileOpened; }

private:
    QString FFileName;
    TLineFormat FFormat;
    QFile FStream;
    bool FFileOpened = false;
};
