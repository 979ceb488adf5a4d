#pragma once

// Small services of the session, shared process-wide: the session state, the session's activity
// log over the dataset's log table and a one-call logger over it, and the alias and folder of
// the selected dataset.

#include "core/startup/Qv.Service.TableLog.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IQvSessionState
{
public:
    virtual ~IQvSessionState() = default;
    virtual TQuorvelSessionState GetState() const = 0;
    virtual void UpdateState(TQuorvelSessionState value) = 0;
};

class TQvSessionState : public IQvSessionState
{
public:
    TQuorvelSessionState GetState() const override { return FSessionState; }
    void UpdateState(TQuorvelSessionState value) override { FSessionState = value; }

private:
    TQuorvelSessionState FSessionState = TQuorvelSessionState::qvsUndefined;
};

class IQvSessionLog
{
public:
    virtual ~IQvSessionLog() = default;
    virtual bool GetLogEnabled() const = 0;
    virtual void SetLogEnabled(bool value) = 0;
    virtual TMvDataBase* GetLogDatabase() const = 0;
    virtual void SetLogDatabase(TMvDataBase* value) = 0;
    virtual QString GetLogFilePath() const = 0;
    virtual void SetLogFilePath(const QString& value) = 0;
    virtual void Log(const QString& event) = 0;
    virtual void LogMarkerEvent(const QString& event, int markerLen, int count, QChar marker) = 0;
    virtual void ViewLog(const QString& exportDir, const QString& exportFileName,
                         TTableLogExportQueryEvent onExportQuery, const QString& title) = 0;
    virtual void ClearLog() = 0;
    // The log is gone afterwards: later calls do nothing.
    virtual void SessionEnd() = 0;
};
using IQvSessionLogPtr = std::shared_ptr<IQvSessionLog>;

// Who is logged in: none when the access-control manager exists but nobody is logged in.
using TQvSessionUserSource = std::function<std::optional<QString>()>;

class TQvSessionLog : public IQvSessionLog
{
public:
    // Without a user source there is no access-control manager and events carry no user.
    // Without a database source the open dataset's main database is asked.
    explicit TQvSessionLog(std::shared_ptr<IQvSessionState> sessionState,
                           std::function<TMvDataBase*()> databaseSource = nullptr);
    ~TQvSessionLog() override;

    void SetUserSource(TQvSessionUserSource source) { FUserSource = std::move(source); }

    bool GetLogEnabled() const override;
    void SetLogEnabled(bool value) override;
    TMvDataBase* GetLogDatabase() const override;
    void SetLogDatabase(TMvDataBase* value) override;
    QString GetLogFilePath() const override { return FLogFilePath; }
    void SetLogFilePath(const QString& value) override;
    void Log(const QString& event) override;
    void LogMarkerEvent(const QString& event, int markerLen, int count, QChar marker) override;
    void ViewLog(const QString& exportDir, const QString& exportFileName,
                 TTableLogExportQueryEvent onExportQuery, const QString& title) override;
    void ClearLog() override;
    void SessionEnd() override;

    // The table log itself, for those who set it up further; null after SessionEnd.
    TTableLog* TableLog() const { return FLogFile.get(); }

private:
    QString DataIdentifier() const;
    QString UserName() const;

    std::unique_ptr<TTableLog> FLogFile;
    QString FLogFilePath;
    std::shared_ptr<IQvSessionState> FSessionState;
    std::function<TMvDataBase*()> FDatabaseSource;
    TQvSessionUserSource FUserSource;
};

class IQvSessionLogger
{
public:
    virtual ~IQvSessionLogger() = default;
    virtual void Log(const QString& logMessage) = 0;
};

class TQvSessionLogger : public IQvSessionLogger
{
public:
    explicit TQvSessionLogger(IQvSessionLogPtr sessionLog)
        : FSessionLog(std::move(sessionLog))
    {}
    void Log(const QString& logMessage) override { FSessionLog->Log(logMessage); }

private:
    IQvSessionLogPtr FSessionLog;
};

class IQvDatabaseAlias
{
public:
    virtual ~IQvDatabaseAlias() = default;
    virtual QString GetAlias() const = 0;
    virtual QString GetPath() const = 0;
    virtual QString GetPath_Long() const = 0;
    virtual void SetAlias(const QString& value) = 0;
    virtual void SetPath(const QString& value) = 0;
    virtual void Clear() = 0;
};

class TQvDatabaseAlias : public IQvDatabaseAlias
{
public:
    QString GetAlias() const override { return FAlias; }
    // A network path as given; any other path as the file system spells it.
    QString GetPath() const override;
    QString GetPath_Long() const override;
    void SetAlias(const QString& value) override { FAlias = value; }
    void SetPath(const QString& value) override { FPath = value; }
    void Clear() override;

private:
    QString FAlias;
    QString FPath;
};
