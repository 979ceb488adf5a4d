#include "core/base/Qv.ThreadCancel.h"

namespace {

thread_local TQvThreadCancel::TFlag tCurrent;

} // namespace

TQvThreadCancel::TQvThreadCancel(TFlag aFlag)
    : FFlag(std::move(aFlag))
    , FPrevious(tCurrent)
{
    tCurrent = FFlag;
}

TQvThreadCancel::~TQvThreadCancel()
{
    tCurrent = FPrevious;
}

bool TQvThreadCancel::Requested()
{
    return tCurrent && tCurrent->load();
}
