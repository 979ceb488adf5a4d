#pragma once

// The base of every integrity check: it runs the check's body, turns an exception that escapes
// it into error 999, and answers whether the body should stop (an error while stopping on
// errors, or a stop request).

#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <functional>
#include <unordered_map>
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

    // A walk whose findings are listed in the order of an index may read its records in an
    // order that costs the engine less: each record's errors are filed under its place (a row
    // id), and at the end listed by the places' positions in the index, each record's errors in
    // the order found. aWalk(true) walks in the index's order, aWalk(false) in the cheaper one
    // after SetErrorPlace at each record; aPositions gives the position of each place asked
    // for. The index's order is walked where the first error ends the walk, where aCheaper is
    // false, and again from the start after a failure, so that the errors found before it are
    // those of the records before it.
    using TErrorPositions =
        std::function<std::unordered_map<qint64, qint64>(const std::vector<qint64>& aPlaces)>;
    bool WalkInAnyOrder(bool aCheaper, const std::function<bool(bool aInOrder)>& aWalk,
                        const TErrorPositions& aPositions);
    void SetErrorPlace(qint64 aPlace) { fPlace = aPlace; }

private:
    void OrderErrors(const TErrorPositions& aPositions);

    TCheckProgressEvent fCallback;
    std::vector<std::shared_ptr<IIntegrityError>> fErrors;
    std::vector<qint64> fPlaces; // each error's, beside it
    qint64 fPlace = 0;
    TQuorvelModules fModule = TQuorvelModules::qmNoModule;
    QString fName;
    bool fFinished = false;
    QString fCategory;
    bool fStopOnError = false;
    bool fTerminate = false;
    std::shared_ptr<IIntegrityErrorRegister> fErrorRegister;
};
