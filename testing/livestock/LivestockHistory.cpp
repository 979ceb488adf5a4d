/*
 * Creates the livestock tables and fills them, either event by event through a writer or with a
 * random history drawn from a seed. The writer has a row batch for each table: an Add method puts
 * the event in one batch and its animals' rows in another, tied together by the event's ID, and
 * Flush writes what the batches hold. The caller chooses the IDs, and nothing here checks that
 * they are unique. The generator does all this in one transaction, which it commits after a last
 * flush.
 */
#include "testing/livestock/LivestockHistory.h"

#include "database/schema/dictionary/QvDataDictionary.h"

#include <algorithm>
#include <random>

namespace QvTest {

void CreateLivestockTables(TDbDatabase& aDb)
{
    for (const char* table :
         {"Events", "Changes", "StockTrans", "GeneralTransactions", "LifeEvents", "Animal"})
        aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
}

// Values are matched to these columns by position, so a change to a list needs the same change in
// the Add calls below.
TLivestockHistoryWriter::TLivestockHistoryWriter(TDbDatabase& aDb)
    : FDb(aDb)
    , FAnimals(aDb, QStringLiteral("Animal"),
               {QStringLiteral("AnimalID"), QStringLiteral("AnimalType"), QStringLiteral("ClassID"),
                QStringLiteral("CreateDate"), QStringLiteral("Description")})
    , FEvents(aDb, QStringLiteral("Events"),
              {QStringLiteral("EventID"), QStringLiteral("Date"), QStringLiteral("EventDetails"),
               QStringLiteral("Description")})
    , FChanges(aDb, QStringLiteral("Changes"),
               {QStringLiteral("EventID"), QStringLiteral("AnimalID"), QStringLiteral("ChangeType"),
                QStringLiteral("Feed")})
    , FStockTrans(
          aDb, QStringLiteral("StockTrans"),
          {QStringLiteral("EventID"), QStringLiteral("AnimalID"), QStringLiteral("TransType")})
    , FLifeEvents(
          aDb, QStringLiteral("LifeEvents"),
          {QStringLiteral("EventID"), QStringLiteral("AnimalID"), QStringLiteral("LifeType")})
    , FGeneralTransactions(aDb, QStringLiteral("GeneralTransactions"),
                           {QStringLiteral("EventID"), QStringLiteral("AnimalID"),
                            QStringLiteral("TransactionTypeID")})
{}

TLivestockHistoryWriter::~TLivestockHistoryWriter()
{
    // An exception that leaves a destructor ends the program. Code that has to know of a failed
    // write calls Flush itself.
    try {
        Flush();
    } catch (...) {
        // A test that left rows held back has failed already.
    }
}

// The time is set to midnight, so events of one day have equal dates and only their IDs order
// them.
QVariant TLivestockHistoryWriter::Stored(const QDate& aDate) const
{
    return StoredDateTime(FDb, QDateTime(aDate, QTime(0, 0)));
}

// Animals go first, then events, then the rows that refer to both by ID.
void TLivestockHistoryWriter::Flush()
{
    for (TRowBatch* batch :
         {&FAnimals, &FEvents, &FChanges, &FStockTrans, &FLifeEvents, &FGeneralTransactions})
        batch->Write();
}

void TLivestockHistoryWriter::AddAnimal(int32_t aID, int32_t aType)
{
    FAnimals.Add({aID, aType, 1, Stored(QDate(2010, 1, 1)), QStringLiteral("Animal %1").arg(aID)});
}

// The parameters have the description before the details, the batch's columns the other way round.
// Both are text, so a swap would raise no error.
void TLivestockHistoryWriter::AddEvent(int32_t aID, const QDate& aDate, const QString& aDescription,
                                       const QString& aDetails)
{
    FEvents.Add({aID, Stored(aDate), aDetails, aDescription});
}

// Change type 2 is described as agistment and any other as a stock move. With no animals the event
// is still written, without Changes rows.
void TLivestockHistoryWriter::AddMovement(
    int32_t aEventID, const QDate& aDate,
    const std::vector<std::pair<int32_t, int32_t>>& aAnimalFeeds, int32_t aChangeType)
{
    AddEvent(aEventID, aDate,
             aChangeType == 2 ? QStringLiteral("Agistment") : QStringLiteral("Move Stock"),
             QStringLiteral("Changes"));
    for (const auto& [animal, feed] : aAnimalFeeds)
        AddChange(aEventID, animal, feed, aChangeType);
}

void TLivestockHistoryWriter::AddChange(int32_t aEventID, int32_t aAnimalID, int32_t aFeed,
                                        int32_t aChangeType)
{
    FChanges.Add({aEventID, aAnimalID, aChangeType, aFeed});
}

void TLivestockHistoryWriter::AddSale(int32_t aEventID, const QDate& aDate,
                                      const std::vector<int32_t>& aAnimals)
{
    AddEvent(aEventID, aDate, QStringLiteral("Sale"), QStringLiteral("StockTrans"));
    for (const int32_t animal : aAnimals)
        FStockTrans.Add({aEventID, animal, 1});
}

void TLivestockHistoryWriter::AddDeath(int32_t aEventID, const QDate& aDate,
                                       const std::vector<int32_t>& aAnimals)
{
    AddEvent(aEventID, aDate, QStringLiteral("Deaths"), QStringLiteral("LifeEvents"));
    for (const int32_t animal : aAnimals)
        FLifeEvents.Add({aEventID, animal, 0});
}

void TLivestockHistoryWriter::AddGeneralTransaction(int32_t aEventID, const QDate& aDate,
                                                    int32_t aType,
                                                    const std::vector<int32_t>& aAnimals)
{
    AddEvent(aEventID, aDate, QStringLiteral("General Transaction"),
             QStringLiteral("GeneralTransactions"));
    for (const int32_t animal : aAnimals)
        FGeneralTransactions.Add({aEventID, animal, aType});
}

// The same shape and seed repeat the same history only with the same standard library, as the
// results of its distributions are not fixed by the standard. At least one animal is needed when
// there are events, since each event draws one.
void GenerateLivestockHistory(TDbDatabase& aDb, const TLivestockHistoryShape& aShape)
{
    std::mt19937 random(aShape.Seed);
    const auto below = [&random](int32_t aBound) {
        return std::uniform_int_distribution<int32_t>(0, aBound - 1)(random);
    };
    // Declared before the writer and so destroyed after it: if an exception passes through, the
    // writer's last flush still falls inside the uncommitted transaction.
    TDbTransaction transaction(aDb);
    TLivestockHistoryWriter writer(aDb);
    for (int32_t id = 1; id <= aShape.Animals; ++id)
        writer.AddAnimal(id, id % 10 == 0 ? 1 : 0);

    // Nine events in ten are movements, each with about the rows that give the total.
    const int32_t movements = std::max(1, aShape.Events * 9 / 10);
    // One row and a Poisson number more, averaging the rows asked for.
    std::poisson_distribution<int32_t> extraRows(
        std::max(0.0, double(aShape.MovementRows) / movements - 1.0));
    const QDate first(2012, 1, 1);
    // Indexed by animal ID, which starts at 1, so slot 0 is unused. A 1 means that the animal's
    // last change left it on feed.
    std::vector<int32_t> onFeed(size_t(aShape.Animals) + 1, 0);
    // Dates never go back as the ID grows: with 7,300 events, two fall on each day and the last is
    // 3,650 days after the first of January 2012. The qint64 keeps the product from overflowing
    // beyond some 588,000 events.
    for (int32_t event = 1; event <= aShape.Events; ++event) {
        // Several events share a day; their order on it is their EventID's.
        const QDate date = first.addDays(qint64(event) * 3650 / aShape.Events);
        // Of 100 values, 90 give a movement, 4 a sale, 2 a death, 2 a general transaction and 2 a
        // treatment.
        const int32_t kind = below(100);
        // Sold and dead animals stay in the draw, so later events can still name them.
        const int32_t animal = 1 + below(aShape.Animals);
        if (kind < 90) {
            // 100 events and 450 movement rows give 90 movements and a mean of 450 / 90 - 1 = 4
            // extra rows, five in all.
            const int32_t count = 1 + extraRows(random);
            std::vector<std::pair<int32_t, int32_t>> rows;
            for (int32_t i = 0; i < count; ++i) {
                // With 1,000 animals and a draw of 5, the rows name animals 6, 925 and 844. A
                // small herd soon comes round to the same animal.
                const int32_t a = 1 + (animal + i * 7919) % aShape.Animals;
                // An animal appears once at most in an event, so there may be fewer rows than
                // count, but the first is always kept.
                if (std::any_of(rows.begin(), rows.end(),
                                [a](const auto& row) { return row.first == a; }))
                    continue;
                // A valid next state mostly; now and then one that breaks the rule.
                const bool put = below(2) == 0;
                // Feed values 1 and 3 leave an animal on feed, the others off it. One on feed
                // therefore gets 3 or 2, and one off feed 1 or 4.
                int32_t feed = onFeed[size_t(a)] ? (put ? 3 : 2) : (put ? 1 : 4);
                if (below(12) == 0)
                    feed = below(5);
                // Follows the value really written, even a rule-breaking one, so the next change
                // is chosen from the recorded state.
                onFeed[size_t(a)] = feed == 1 || feed == 3;
                rows.emplace_back(a, feed);
            }
            writer.AddMovement(event, date, rows, below(4) == 0 ? 2 : 1);
        } else if (kind < 94)
            writer.AddSale(event, date, {animal});
        else if (kind < 96)
            writer.AddDeath(event, date, {animal});
        else if (kind < 98)
            writer.AddGeneralTransaction(event, date, 1 + below(3), {animal});
        else
            writer.AddEvent(event, date, QStringLiteral("Treatment"),
                            QStringLiteral("ApplyProduct"));
    }
    // Has to come before the commit; left to the destructor, the remaining rows would be written
    // after it and a failure would be swallowed.
    writer.Flush();
    transaction.Commit();
}

} // namespace QvTest
