#pragma once

// Stand-ins for the services an upgrade is made of, so that the runner and the pipeline are
// tested on their own: a log kept in memory, a fixed environment, and steps that do as told.

#include "core/base/Qv.Version.h"
#include "platform/db/DbDatabase.h"
#include "testing/QvTest.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace UpgradeTest {

class TMemoryLogger : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel aLevel, const QString& aText) override
    {
        const std::lock_guard guard(FLock);
        FLines.append((aLevel == plError  ? QStringLiteral("E: ")
                       : aLevel == plWarn ? QStringLiteral("W: ")
                                          : QStringLiteral("I: ")) +
                      aText);
    }
    QStringList Lines() const
    {
        const std::lock_guard guard(FLock);
        return FLines;
    }

private:
    mutable std::mutex FLock;
    QStringList FLines;
};

class TMemoryLogging : public IQvDataUpgradeLogging
{
public:
    std::shared_ptr<IQvUpgradeLogger> GetLogger() override { return Logger; }
    QString GetLogFilename() override { return QStringLiteral("memory.log"); }
    std::shared_ptr<TMemoryLogger> Logger = std::make_shared<TMemoryLogger>();
};

inline std::shared_ptr<IQvVersion> Version(int aMajor, int aMinor, int aRevision = 0,
                                           int aBuild = 0)
{
    return std::make_shared<TQvVersion>(aMajor, aMinor, aRevision, aBuild);
}

// A step that runs what the test gives it, counting its runs.
struct TStepScript
{
    std::function<std::shared_ptr<IQvDataUpgradeResult>()> Run;
    std::atomic<int> Runs = 0;
};

class TScriptedStep : public TQvDataUpgradeItem
{
public:
    explicit TScriptedStep(TStepScript& aScript)
        : FScript(aScript)
    {}
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override
    {
        ++FScript.Runs;
        Logger().Info(QStringLiteral("step body"));
        return FScript.Run();
    }

private:
    TStepScript& FScript;
};

inline std::shared_ptr<IQvDataUpgradeResult> ResultOf(TQvDataUpgradeStatus aStatus,
                                                      const QStringList& aErrors = {},
                                                      const QStringList& aMessages = {})
{
    auto result = NewDataUpgradeResult(aStatus);
    for (const QString& error : aErrors)
        result->AddError(error);
    for (const QString& message : aMessages)
        result->AddUserMessage(message);
    return result;
}

// Every file below a folder with its bytes, but the embedded database's own files, which only
// the engine reads.
inline QMap<QString, QByteArray> FolderFiles(const QString& aFolder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(aFolder).relativeFilePath(path);
        if (!relative.startsWith(DatasetFileName))
            files.insert(relative, QvTest::ReadFile(path));
    }
    return files;
}

} // namespace UpgradeTest
