#pragma once

// Stand-in checks over a list of records, each fine, wrong or failing to be read, which walk
// them as the contract of a check asks: progress before, ShouldStop after each record.

#include "core/base/MvExcept.h"
#include "core/base/RtlExcept.h"
#include "upgrade/checks/Qv.Check.IntegrityCheck.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <functional>
#include <utility>
#include <vector>

class TRecordCheck : public TIntegrityCheck
{
public:
    enum TRecord { Ok, Error, Throws, ThrowsRtl, ThrowsObject };

    explicit TRecordCheck(std::vector<TRecord> aRecords = {},
                          std::shared_ptr<IIntegrityErrorRegister> aRegister = nullptr)
        : TIntegrityCheck(std::move(aRegister))
        , fRecords(std::move(aRecords))
    {}

    void SetRecords(std::vector<TRecord> aRecords) { fRecords = std::move(aRecords); }
    // Records examined by the last run.
    int Examined() const { return fExamined; }
    int Runs() const { return fRuns; }
    void Progress(int aCurrent, int aTotal) { DoProgress(aCurrent, aTotal); }
    // Called after each record's progress, before it is examined.
    std::function<void(int aPosition)> OnRecord;

protected:
    bool ExecuteInternal() override
    {
        ++fRuns;
        fExamined = 0;
        const int total = int(fRecords.size());
        for (int i = 0; i < total; ++i) {
            DoProgress(i + 1, total);
            if (OnRecord)
                OnRecord(i + 1);
            switch (fRecords[size_t(i)]) {
            case Ok:
                break;
            case Error:
                AddError(21)->AppendToDescription(QStringLiteral("Record: %1").arg(i + 1));
                break;
            case Throws:
                throw EMvException(QStringLiteral("record %1 cannot be read").arg(i + 1));
            case ThrowsRtl:
                throw EListError(QStringLiteral("out of range"));
            case ThrowsObject:
                throw 7;
            }
            ++fExamined;
            if (ShouldStop())
                return false;
        }
        return GetErrorCount() < 1;
    }

private:
    std::vector<TRecord> fRecords;
    int fExamined = 0;
    int fRuns = 0;
};

// The tree as text: a group as its module and name, a check as its name, children indented.
inline QString Shape(IIntegrityCheckTree& aNode, int aDepth = 0)
{
    QString line = QString(qsizetype(aDepth) * 2, u' ');
    line += aNode.GetIsCheck()
                ? aNode.GetName()
                : QStringLiteral("[%1 %2]").arg(int(aNode.GetModule())).arg(aNode.GetName());
    QString text = aDepth ? line + u'\n' : QString();
    for (int i = 0; i < aNode.GetChildCount(); ++i)
        text += Shape(*aNode.GetChildren(i), aDepth + 1);
    return text;
}
