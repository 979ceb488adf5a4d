#pragma once

// The upgrade log: one UTF-8 text file per upgrade in the logs folder, named after the moment
// it was first asked for, the target data version and the dataset, which the upgrade dialog
// reads while it grows.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <mutex>

class TQvFileLogAppender;

class TQvDataUpgradeLogging : public IQvDataUpgradeLogging
{
public:
    // aLogsDir: empty for the program's logs folder. aNow: the clock the file is named by.
    explicit TQvDataUpgradeLogging(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                                   QString aLogsDir = QString(),
                                   std::function<QDateTime()> aNow = &QDateTime::currentDateTime);

    std::shared_ptr<IQvUpgradeLogger> GetLogger() override;
    QString GetLogFilename() override;

    // "hh:nn:ss:zzz: [INFO ] text": one line of the log without its line break.
    static QString FormatLine(TLogLevel aLevel, const QString& aText, const QDateTime& aMoment);

private:
    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    QString FLogsDir;
    std::function<QDateTime()> FNow;
    std::mutex FLock;
    QString FLogFilename;
    std::shared_ptr<IQvUpgradeLogger> FLogger;
};
