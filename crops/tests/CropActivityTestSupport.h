#pragma once

// The activity store's tests: a dataset with every table the store opens, on the engine of the
// test's parameter, and the store over it.

#include "crops/model/CropActivityD.h"
#include "crops/tests/CropsTestSupport.h"

#include <memory>

class CropActivityTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables(StoreTables());
    }

    static QStringList HistoryTables()
    {
        return {"AH",      "ActMonH", "ActSpray",  "ActTestLstH", "ActWeather", "Delivery",
                "DelUDef", "GroStgH", "LabCostH",  "MachCostH",   "PAH",        "PadYield",
                "ProdH",   "RecPrH",  "RecSprayH", "MeterH",      "WaterUse",   "YldH"};
    }
    static QStringList StoreTables()
    {
        return HistoryTables() + QStringList{"StrBaH",     "Paddock",
                                             "MeasUnit",   "LabourCosts",
                                             "MachCost",   "ActTestList",
                                             "ActMon",     "RecPro",
                                             "RecomSpray", "Product",
                                             "StrBa",      "StrgH",
                                             "YieldType",  "Client",
                                             "Machinery",  "Property",
                                             "SeasPad",    "CropSeasons",
                                             "ActPrev",    "Meter",
                                             "Strg",       "ActivityContractorLink",
                                             "CVar",       "CropTypes",
                                             "VarGStg",    "MeasType"};
    }

    std::unique_ptr<TdmCropActivity> NewStore()
    {
        return std::make_unique<TdmCropActivity>(fDb.get());
    }
};
