#pragma once

// The activity store's tests: a dataset with every table the store opens, on the engine of the
// test's parameter, and the store over it.

#include "core/log/Qv.Log.h"
#include "crops/model/CropActivityD.h"
#include "crops/tests/CropsTestSupport.h"
#include "testing/crops/CropHistory.h"

#include <memory>

// Keeps the warnings the store and its calculations write.
class TRecordingLog : public IQvLogWrite
{
public:
    void WriteLog(const QString& aMessage, TLogLevel) override { Lines << aMessage; }
    void WriteLog(const QString& aFormat, const QVariantList&, TLogLevel) override
    {
        Lines << aFormat;
    }
    QStringList Lines;
};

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

    std::unique_ptr<TdmCropActivity> NewStore(std::shared_ptr<IQvLogWrite> aLog = nullptr)
    {
        return std::make_unique<TdmCropActivity>(fDb.get(), std::move(aLog));
    }
};
