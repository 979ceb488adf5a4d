#pragma once

// What the options are told of the program in the tests that keep options in a dataset: a set of
// books with a fixed id, not in live mode, and nobody logged in.

#include "core/base/MvExcept.h"
#include "core/options/QvOptionsRegModule.h"

#include <QUuid>

namespace QvTest {

class TFixedOptionsContext : public IQvOptionsContext
{
public:
    bool GetIsLiveMode() override { return false; }
    QUuid GetDatasetId() override { return QUuid("{5d4c3b2a-1111-4222-8333-944455556666}"); }
    int GetLoggedInUserId() override { throw EQvException("No user is logged in"); }
};

} // namespace QvTest
