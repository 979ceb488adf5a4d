#pragma once

// What every integrity check is: a named check of one module and category that examines the
// open dataset and records each inconsistency as an error with a code and a description built
// line by line. The dialog, the tree of checks and every check speak only through these.

#include "core/base/QvModules.h"
#include "database/access/ADatabaseProviderI.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"

#include <QString>
#include <functional>
#include <memory>

class IIntegrityCheck;

// aCurrent counts the processed records from 1, aTotal is how many the check will process.
using TCheckProgressEvent = std::function<void(IIntegrityCheck& aSender, int aCurrent, int aTotal)>;

class IIntegrityError
{
public:
    virtual ~IIntegrityError() = default;
    virtual QString GetDescription() = 0;
    virtual int GetErrorCode() = 0;
    virtual TQuorvelModules GetModule() = 0;
    virtual QString GetSummary() = 0;
    virtual QString GetName() = 0;
    virtual void SetDescription(const QString& aValue) = 0;
    virtual void SetErrorCode(int aValue) = 0;
};

class IIntegrityErrorBuilder : public IIntegrityError
{
public:
    // Adds a line (an empty one for an empty text) and answers the whole description.
    virtual QString AppendToDescription(const QString& aMsg) = 0;
};

class IIntegrityErrorRegister
{
public:
    virtual ~IIntegrityErrorRegister() = default;
    virtual QString SummaryForErrorCode(int aErrorCode) = 0;
    virtual TQuorvelModules ModuleForErrorCode(int aErrorCode) = 0;
    virtual QString NameForErrorCode(int aErrorCode) = 0;
};

class IIntegrityCheck
{
public:
    virtual ~IIntegrityCheck() = default;
    virtual QString GetName() = 0;
    virtual TCheckProgressEvent GetProgressCallback() = 0;
    virtual bool GetExecuteFinished() = 0;
    virtual int GetErrorCount() = 0;
    virtual std::shared_ptr<IIntegrityError> GetError(int aIndex) = 0;
    virtual TQuorvelModules GetModule() = 0;
    virtual bool GetTerminate() = 0;
    virtual void SetTerminate(bool aValue) = 0;
    virtual QString GetCategory() = 0;
    virtual void SetModule(TQuorvelModules aValue) = 0;
    virtual void SetCategory(const QString& aValue) = 0;
    virtual void SetProgressCallback(TCheckProgressEvent aValue) = 0;
    virtual void Clear() = 0;
    // False when the check found errors or was stopped.
    virtual bool Execute(bool aStopOnError) = 0;
};

// A module, a category or a single check, counted, cleared, stopped and run alike.
class IIntegrityCheckTree : public IIntegrityCheck
{
public:
    virtual bool GetIsCheck() = 0;
    virtual int GetChildCount() = 0;
    virtual std::shared_ptr<IIntegrityCheckTree> GetChildren(int aIndex) = 0;
    virtual std::shared_ptr<IIntegrityCheckTree> AddChild() = 0;
    virtual std::shared_ptr<IIntegrityCheckTree>
    AddChild(std::shared_ptr<IIntegrityCheck> aChild) = 0;
    virtual std::shared_ptr<IIntegrityCheckTree>
    AddChild(std::shared_ptr<IIntegrityCheckTree> aChild) = 0;
};
