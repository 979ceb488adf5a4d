#pragma once

// The ledger fixtures' farm is in New Zealand: trading terms and statements follow its rules.

#include "datasets/Qv.Session.h"

class TNewZealand : public IQvDatasetCountry
{
public:
    uint16_t GetCode() override { return 64; }
    bool GetUsesEft() override { return false; }
};
