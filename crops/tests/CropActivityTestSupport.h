#pragma once

// The activity store's tests: a dataset with every table the store opens, on the engine of the
// test's parameter, and the store over it.

#include "crops/model/CropActivityD.h"
#include "crops/tests/CropsTestSupport.h"
#include "testing/crops/CropHistory.h"

#include <memory>

class CropActivityTest : public CropsTest
{
protected:
    void SetUp() override
    {
        CropsTest::SetUp();
        if (IsSkipped())
            return;
        QvTest::CreateCropStoreTables(*fDb);
    }

    static QStringList HistoryTables() { return QvTest::CropHistoryTables(); }

    std::unique_ptr<TdmCropActivity> NewStore()
    {
        return std::make_unique<TdmCropActivity>(fDb.get());
    }
};
