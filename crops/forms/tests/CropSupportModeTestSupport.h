#pragma once

// What the crop history and crop plan tests share: a support mode the test switches on and off
// itself.

#include "datasets/Qv.SupportMode.h"

class TTestSupportMode : public IQuorvelSupportMode
{
public:
    bool IsSupportMode() override { return On; }
    bool EnableSupportMode() override { return On = true; }
    bool DisableSupportMode() override { return !(On = false); }
    bool On = false;
};
