#pragma once

// Crop histories for the tests and the benchmark: every table the activity store opens, and a
// generated farm of properties, paddocks and seasons with activities of every kind and their
// detail rows, of the given size.

#include "platform/db/QvDb.h"

#include <QStringList>
#include <cstdint>

namespace QvTest {

// The activity history tables the store keeps in memory, in its order.
QStringList CropHistoryTables();
// Every table the activity store and its lookups open, as the schema has them.
QStringList CropStoreTables();
void CreateCropStoreTables(TDbDatabase& aDb);

struct TCropHistoryShape
{
    int32_t Properties = 4;
    int32_t PaddocksPerProperty = 25;
    int32_t Seasons = 40;
    int32_t Activities = 20000;
    int32_t PaddocksPerActivity = 4;
    int32_t ProductsPerActivity = 2;
    uint32_t Seed = 49;
};

// The farm in one transaction. Units: 1 hectare, 2 acre, 3 litre, 4 hour. Produce items 1 to
// 3 belong to activity template 10. Activity ids run from 1 in date order; every activity has
// its paddock and product rows, sprays and the costs of machinery and labour; every fifth is
// a harvest with yields, paddock yields and a delivery; every tenth has water use, every
// twentieth growth stages.
void GenerateCropHistory(TDbDatabase& aDb, const TCropHistoryShape& aShape);

} // namespace QvTest
