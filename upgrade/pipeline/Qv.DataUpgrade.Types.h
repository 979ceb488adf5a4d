#pragma once

// The step framework of the data upgrade: the stages steps run in, the status a step ends
// with, the result every step and stage returns, the upgrade log's logger and the base of
// every step.

#include "core/log/Qv.Log.h"

#include <QString>
#include <QStringList>
#include <memory>

enum class TQvDataUpgradeStage { dusNone = 0, dusPreDbMigration = 1, dusPostDbMigration = 2 };
// The enumerator name ("dusPreDbMigration"), as the upgrade log shows a stage.
QString DataUpgradeStageName(TQvDataUpgradeStage aStage);

enum class TQvDataUpgradeStatus {
    durNone = 0,
    durNotApplicable = 1,
    durSkipped = 2,
    durOk = 3,
    durError = 4
};

class IQvDataUpgradeResult
{
public:
    virtual ~IQvDataUpgradeResult() = default;
    virtual QString GetError(int aIndex) const = 0;
    virtual int GetErrorCount() const = 0;
    // From the stored status alone: not applicable, skipped and ok succeed; none and error fail.
    virtual bool GetSucceeded() const = 0;
    virtual QString GetUserMessage(int aIndex) const = 0;
    virtual int GetUserMessageCount() const = 0;
    // Error once any error was added, else the stored status.
    virtual TQvDataUpgradeStatus GetStatus() const = 0;
};

class IQvDataUpgradeMutableResult : public IQvDataUpgradeResult
{
public:
    virtual void AddError(const QString& aText) = 0;
    virtual void AddUserMessage(const QString& aText) = 0;
    virtual void SetStatus(TQvDataUpgradeStatus aStatus) = 0;
};

class TQvDataUpgradeResult : public IQvDataUpgradeMutableResult
{
public:
    TQvDataUpgradeResult() = default;
    explicit TQvDataUpgradeResult(TQvDataUpgradeStatus aStatus)
        : FStatus(aStatus)
    {}

    QString GetError(int aIndex) const override;
    int GetErrorCount() const override { return static_cast<int>(FErrors.size()); }
    bool GetSucceeded() const override;
    QString GetUserMessage(int aIndex) const override;
    int GetUserMessageCount() const override { return static_cast<int>(FUserMessages.size()); }
    TQvDataUpgradeStatus GetStatus() const override;
    void AddError(const QString& aText) override { FErrors.append(aText); }
    void AddUserMessage(const QString& aText) override { FUserMessages.append(aText); }
    void SetStatus(TQvDataUpgradeStatus aStatus) override { FStatus = aStatus; }

private:
    TQvDataUpgradeStatus FStatus = TQvDataUpgradeStatus::durNone;
    QStringList FErrors;
    QStringList FUserMessages;
};

// A new result with the given status, as steps return it.
std::shared_ptr<IQvDataUpgradeMutableResult>
NewDataUpgradeResult(TQvDataUpgradeStatus aStatus = TQvDataUpgradeStatus::durNone);

// The upgrade log. Writing never raises: a log that cannot be written must not fail the
// upgrade it reports on.
class IQvUpgradeLogger
{
public:
    virtual ~IQvUpgradeLogger() = default;
    virtual void Log(TLogLevel aLevel, const QString& aText) = 0;

    void Info(const QString& aText) { Log(plInfo, aText); }
    void Warn(const QString& aText) { Log(plWarn, aText); }
    void Error(const QString& aText) { Log(plError, aText); }
    void Debug(const QString& aText) { Log(plDebug, aText); }
};

// The base of every upgrade step. A step is made for one run, with the collaborators its maker
// hands it, and dropped as soon as DoUpgrade has returned or raised.
class TQvDataUpgradeItem
{
public:
    virtual ~TQvDataUpgradeItem() = default;
    virtual std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() = 0;
    void SetLogger(std::shared_ptr<IQvUpgradeLogger> aLogger) { FLogger = std::move(aLogger); }

protected:
    // The logger given by SetLogger; one that drops every line while none was given.
    IQvUpgradeLogger& Logger() const;

private:
    std::shared_ptr<IQvUpgradeLogger> FLogger;
};
