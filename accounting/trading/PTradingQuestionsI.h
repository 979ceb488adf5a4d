#pragma once

// The questions that ageing a trading account asks the user. The period objects open no window:
// the user interface registers the forms in the service container, and a test registers its own
// answers. Without a registration nobody is asked and each question takes its default answer.

#include "core/base/MvExcept.h"

#include <QString>
#include <memory>

// The user chose to abort the run: nothing it wrote stays, and no error is reported for it.
QV_DECLARE_EXCEPTION(EAgeingAborted, EMvException);

enum class TOKorAbortResult { okrOK, okrAbort, okrAll };

// One run's "Late Transaction Date ..." question; it remembers its answer for the rest of the
// run once the user asks it to.
class ILeaveOrIncludeTrans
{
public:
    virtual ~ILeaveOrIncludeTrans() = default;
    // True to include the transaction on this statement; AForceDate then says whether its date
    // moves to the statement's closing date. Raises EAgeingAborted when the user aborts.
    virtual bool Execute(const QString& AMessage, bool& AForceDate) = 0;
};

class ITradingAgeingQuestions
{
public:
    virtual ~ITradingAgeingQuestions() = default;
    virtual std::shared_ptr<ILeaveOrIncludeTrans> CreateLeaveOrIncludeTrans() = 0;
    // "OK or Abort?" with the message under the caption; the "&All" button only when asked for.
    virtual TOKorAbortResult OKorAbort(const QString& ACaption, const QString& AMessage,
                                       bool AAllButton) = 0;
};
