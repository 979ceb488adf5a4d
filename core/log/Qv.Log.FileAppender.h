#pragma once

// Appends logging events to a file of its own (the data upgrade keeps one per upgrade). The file
// is opened on the first event, created when missing, and stays open until the appender goes.

#include "core/log/Qv.Log.h"

#include <QDateTime>
#include <QFile>
#include <QString>

class TQvFileLogAppender
{
public:
    explicit TQvFileLogAppender(const QString& fileName);

    // One event as a line "yyyy-mm-dd hh:nn:ss.zzz [LEVEL] text". Raises EQvException when the
    // file cannot be opened or written.
    void Send(TLogLevel level, const QString& text,
              const QDateTime& moment = QDateTime::currentDateTime());

    QString FileName() const { return FFileName; }
    bool IsOpen() const { return FFileOpened; }

private:
    QString FFileName;
    QFile FStream;
    bool FFileOpened = false;
};
