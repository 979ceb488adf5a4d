#pragma once

// The activity store's tests: a dataset with every table the store opens, on the engine of the
// test's parameter, and the store over it.

#include "core/log/Qv.Log.h"
#include "crops/model/CropActivityD.h"
#include "crops/tests/CropsTestSupport.h"
#include "testing/crops/CropHistory.h"

#include <memory>

// Kept in a namespace of its own: another test helper defines a log of this name with
// another layout, and one test program may link both.
namespace QvCropsTest {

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

} // namespace QvCropsTest
using QvCropsTest::TRecordingLog;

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

    // A paddock of the first property wholly in the season, arable all over.
    void AddSeasonPaddock(int32_t aPaddockID, const QString& aName, double aArea, int32_t aSeasonID)
    {
        Insert("Paddock", {{"PaddockID", aPaddockID},
                           {"PaddockName", aName},
                           {"PropertyID", 1},
                           {"ParentPaddockID", 0},
                           {"TotalArea", aArea},
                           {"TotalAreaUnitID", 1},
                           {"ArableArea", aArea},
                           {"Season1ID", aSeasonID},
                           {"Season1Percent", 100.0},
                           {"Season1OwnerShare", 100.0}});
        Insert("SeasPad", {{"SeasonID", aSeasonID}, {"PaddockID", aPaddockID}});
    }

    std::unique_ptr<TdmCropActivity> NewStore(std::shared_ptr<IQvLogWrite> aLog = nullptr)
    {
        return std::make_unique<TdmCropActivity>(fDb.get(), std::move(aLog));
    }

    // The live records of the store's eighteen memory tables, each as its table's name and its
    // data fields' values, sorted.
    static QStringList StoreRows(TdmCropActivity& aStore)
    {
        QStringList rows;
        for (TMvMemTable* table : aStore.HistoryTables())
            for (int record = 0; record < table->StoredCount(); ++record) {
                if (table->Status(record) == TUpdateStatus::usDeleted)
                    continue;
                QStringList values{aStore.MirrorOf(*table).TableName()};
                for (int field = 0; field < table->Fields().size(); ++field)
                    if (table->Fields()[field].Kind == TFieldKind::fkData)
                        values << table->Value(record, field).toString();
                rows << values.join('|');
            }
        rows.sort();
        return rows;
    }

    // What a store reads from the dataset now, as StoreRows gives it.
    QStringList ReloadedRows()
    {
        const std::unique_ptr<TdmCropActivity> stored = NewStore();
        stored->LoadAllHistoryTables();
        return StoreRows(*stored);
    }
};
