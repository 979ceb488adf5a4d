#pragma once

// The base of every integrity check: it runs the check's body, turns an exception that escapes
// it into error 999, and answers whether the body should stop (an error while stopping on
// errors, or a stop request).

#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <vector>

class TIntegrityCheck : public IIntegrityCheck
{
public:
    explicit TIntegrityCheck(std::shared_ptr<IIntegrityErrorRegister> aErrorRegister = nullptr);
    ~TIntegrityCheck() override;
    TIntegrityCheck(const TIntegrityCheck&) = delete;
    TIntegrityCheck& operator=(const TIntegrityCheck&) = delete;

    QString GetName() override { return fName; }
    // Set by the container's registration after construction.
    void SetName(const QString& aValue) { fName = aValue; }
    TCheckProgressEvent GetProgressCallback() override { return fCallback; }
    bool GetExecuteFinished() override { return fFinished; }
    int GetErrorCount() override { return int(fErrors.size()); }
    // 0 <= aIndex < GetErrorCount(), in the order found; EListError otherwise.
    std::shared_ptr<IIntegrityError> GetError(int aIndex) override;
    TQuorvelModules GetModule() override { return fModule; }
    bool GetTerminate() override { return fTerminate; }
    // Seen by the running check at its next ShouldStop.
    void SetTerminate(bool aValue) override { fTerminate = aValue; }
    QString GetCategory() override { return fCategory; }
    void SetModule(TQuorvelModules aValue) override { fModule = aValue; }
    void SetCategory(const QString& aValue) override { fCategory = aValue; }
    void SetProgressCallback(TCheckProgressEvent aValue) override { fCallback = std::move(aValue); }
    void Clear() override;
    bool Execute(bool aStopOnError) override;

protected:
    // The body: walks the records, calling DoProgress before and ShouldStop after each.
    virtual bool ExecuteInternal() = 0;
    // Tells the callback of every hundredth position and of the end.
    virtual void DoProgress(int aCurrent, int aTotal);
    // The new error, already in the list; the caller appends its description.
    std::shared_ptr<IIntegrityErrorBuilder> AddError(int aErrorCode);
    bool ShouldStop();

private:
    TCheckProgressEvent fCallback;
    std::vector<std::shared_ptr<IIntegrityError>> fErrors;
    TQuorvelModules fModule = TQuorvelModules::qmNoModule;
    QString fName;
    bool fFinished = false;
    QString fCategory;
    bool fStopOnError = false;
    bool fTerminate = false;
    std::shared_ptr<IIntegrityErrorRegister> fErrorRegister;
};
