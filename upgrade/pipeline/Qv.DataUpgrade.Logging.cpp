#include "upgrade/pipeline/Qv.DataUpgrade.Logging.h"

#include "core/base/MvFiles.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.Log.FileAppender.h"
#include "core/log/Qv.Log.h"

#include <QDir>

namespace {

QString LevelTag(TLogLevel aLevel)
{
    switch (aLevel) {
    case plError:
        return QStringLiteral("[ERROR]");
    case plWarn:
        return QStringLiteral("[WARN ]");
    case plInfo:
        return QStringLiteral("[INFO ]");
    case plDebug:
        return QStringLiteral("[DEBUG]");
    }
    return QStringLiteral("[UNK  ]");
}

// Lines from several threads go to the file one at a time; a line that cannot be written is
// reported to the system log and dropped, never raised into the upgrade.
class TFileUpgradeLogger : public IQvUpgradeLogger
{
public:
    explicit TFileUpgradeLogger(const QString& aFileName)
        : FAppender(aFileName, &TQvDataUpgradeLogging::FormatLine)
    {}

    void Log(TLogLevel aLevel, const QString& aText) override
    {
        const std::lock_guard guard(FLock);
        try {
            FAppender.Send(aLevel, aText);
        } catch (const std::exception& e) {
            QvLogFallback(QStringLiteral("The upgrade log could not be written: %1")
                              .arg(QString::fromUtf8(e.what())));
        }
    }

private:
    std::mutex FLock;
    TQvFileLogAppender FAppender;
};

} // namespace

TQvDataUpgradeLogging::TQvDataUpgradeLogging(
    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment, QString aLogsDir,
    std::function<QDateTime()> aNow)
    : FEnvironment(std::move(aEnvironment))
    , FLogsDir(std::move(aLogsDir))
    , FNow(std::move(aNow))
{}

QString TQvDataUpgradeLogging::FormatLine(TLogLevel aLevel, const QString& aText,
                                          const QDateTime& aMoment)
{
    return aMoment.toString(QStringLiteral("hh:mm:ss:zzz")) + QStringLiteral(": ") +
           LevelTag(aLevel) + u' ' + aText;
}

QString TQvDataUpgradeLogging::GetLogFilename()
{
    const std::lock_guard guard(FLock);
    if (FLogFilename.isEmpty()) {
        const QString name =
            FNow().toString(QStringLiteral("yyyyMMdd_hhmm_")) + QStringLiteral("Version") +
            FEnvironment->GetTargetDataVersion()->ToDataVersionString() + u'_' +
            MakeValidFileName(FEnvironment->GetDataName()) + u'_' + QStringLiteral("QvUpgrade.log");
        const QString folder = FLogsDir.isEmpty() ? TMvWinPath::GetLogsDir() : FLogsDir;
        QDir().mkpath(folder);
        FLogFilename = QDir(folder).filePath(name);
    }
    return FLogFilename;
}

std::shared_ptr<IQvUpgradeLogger> TQvDataUpgradeLogging::GetLogger()
{
    const QString fileName = GetLogFilename();
    const std::lock_guard guard(FLock);
    if (!FLogger)
        FLogger = std::make_shared<TFileUpgradeLogger>(fileName);
    return FLogger;
}
