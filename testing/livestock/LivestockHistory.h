#pragma once

// Livestock histories for the tests and the benchmark: the livestock tables of the dictionary,
// writers of single animals, events and their detail rows, and a generated history of the
// given size with on-feed transitions that break the rule here and there.

#include "platform/db/QvDb.h"
#include "testing/rows/RowBatch.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <vector>

namespace QvTest {

// Events, Changes, StockTrans, GeneralTransactions, LifeEvents and Animal, as the schema has
// them.
void CreateLivestockTables(TDbDatabase& aDb);

class TLivestockHistoryWriter
{
public:
    explicit TLivestockHistoryWriter(TDbDatabase& aDb);
    ~TLivestockHistoryWriter();
    TLivestockHistoryWriter(const TLivestockHistoryWriter&) = delete;
    TLivestockHistoryWriter& operator=(const TLivestockHistoryWriter&) = delete;

    // aType: 0 an individual, 1 a mob.
    void AddAnimal(int32_t aID, int32_t aType = 0);
    // aDescription is the activity's name ("Move Stock", "Sale", ...); aDetails its detail
    // table ("Changes", "StockTrans", ...).
    void AddEvent(int32_t aID, const QDate& aDate, const QString& aDescription,
                  const QString& aDetails);
    // A movement event with one row per animal, each with its Feed.
    void AddMovement(int32_t aEventID, const QDate& aDate,
                     const std::vector<std::pair<int32_t, int32_t>>& aAnimalFeeds,
                     int32_t aChangeType = 1);
    void AddChange(int32_t aEventID, int32_t aAnimalID, int32_t aFeed, int32_t aChangeType = 1);
    void AddSale(int32_t aEventID, const QDate& aDate, const std::vector<int32_t>& aAnimals);
    void AddDeath(int32_t aEventID, const QDate& aDate, const std::vector<int32_t>& aAnimals);
    void AddGeneralTransaction(int32_t aEventID, const QDate& aDate, int32_t aType,
                               const std::vector<int32_t>& aAnimals);
    // Writes what is still held back (the writer batches its rows).
    void Flush();

private:
    QVariant Stored(const QDate& aDate) const;

    TDbDatabase& FDb;
    TRowBatch FAnimals;
    TRowBatch FEvents;
    TRowBatch FChanges;
    TRowBatch FStockTrans;
    TRowBatch FLifeEvents;
    TRowBatch FGeneralTransactions;
};

struct TLivestockHistoryShape
{
    int32_t Animals = 20000; // a tenth of them mobs
    int32_t Events = 150000;
    int32_t MovementRows = 400000;
    uint32_t Seed = 45;
};

// The history in one transaction. Most events are movements; sales, deaths, losses and other
// activities are mixed in, and about one movement row in twelve has a Feed that does not
// follow (0 among them).
void GenerateLivestockHistory(TDbDatabase& aDb, const TLivestockHistoryShape& aShape);

} // namespace QvTest
