#pragma once

// Writes the system log to a text file per day in the logs folder: "yyyymmdd_" + the file name.
// Each line opens, appends to and closes the file under one process-wide lock, so lines of
// different threads never interleave and no file is held open between lines. Files are never
// deleted or truncated here.

#include "core/log/Qv.Log.Writer.h"

#include <QMutex>

class TQvLogWriterTextFile : public TQvLogWriter
{
public:
    // Creates the log folder when it is missing; a folder that cannot be created fails.
    TQvLogWriterTextFile(std::shared_ptr<IQvLogOptions> logOptions,
                         std::shared_ptr<IQvTextLogOptions> textLogOptions);

    void WriteLog(const QString& message, TLogLevel level) override;
    void WriteLog(const QString& format, const QVariantList& arguments, TLogLevel level) override;

    // The file that a line written at that moment goes to.
    QString FilePath(const QDateTime& moment) const;

private:
    void WriteLine(const QString& text, TLogLevel level);

    std::shared_ptr<IQvTextLogOptions> FTextLogOptions;
    QMutex FLock;
};
