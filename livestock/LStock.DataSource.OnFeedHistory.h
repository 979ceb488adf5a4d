#pragma once

// The livestock history as the on-feed walk reads it: the movement rows and the rows of the
// sales, deaths and general transactions, in one ordered query (events by date, then EventID;
// within an event its rows in insertion order), and the walk's rewritten Feed values written
// back many rows to a statement.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"

#include <QSqlQuery>
#include <cstdint>
#include <memory>
#include <vector>

enum class TOnFeedHistoryKind { hkMovement, hkSale, hkDeath, hkGeneralTransaction };

// One detail row of an event. A sale, death or general transaction without rows gives one row
// without one (HasRow false, AnimalID 0); the animal's columns tell whether table Animal holds
// the row's animal.
struct TOnFeedHistoryRow
{
    int32_t EventID = 0;
    TOnFeedHistoryKind Kind = TOnFeedHistoryKind::hkMovement;
    bool HasRow = false;
    qint64 RowId = 0;
    int32_t AnimalID = 0;
    int32_t Feed = 0;
    int32_t ChangeType = 0;
    int32_t TransactionTypeID = 0;
    bool AnimalFound = false;
    int32_t AnimalType = 0;
};

class TOnFeedHistoryDS
{
public:
    explicit TOnFeedHistoryDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider);
    ~TOnFeedHistoryDS();
    TOnFeedHistoryDS(const TOnFeedHistoryDS&) = delete;
    TOnFeedHistoryDS& operator=(const TOnFeedHistoryDS&) = delete;

    // The events whose Description is one of aMovements, or aSale, aDeaths or
    // aGeneralTransaction, with their rows.
    void Open(const QStringList& aMovements, const QString& aSale, const QString& aDeaths,
              const QString& aGeneralTransaction);
    void Close();
    bool Eof() const;
    const TOnFeedHistoryRow& Row() const { return fRow; }
    void Next();

    // Feed of the movement row aRowId becomes aFeed, where it still reads aPrevious; the rows
    // are held back and written in batches.
    void WriteFeed(qint64 aRowId, int32_t aPrevious, int32_t aFeed);
    // Writes what is held back. Raises EDbRecordChanged, and writes none of the batch, when a
    // row's Feed no longer reads as it did.
    void FlushFeeds();

private:
    struct TFeedWrite
    {
        qint64 RowId;
        int32_t Previous;
        int32_t Feed;
    };
    std::shared_ptr<IIntegrityCheckDatabaseProvider> fDbProvider;
    std::unique_ptr<QSqlQuery> fQry;
    bool fEof = true;
    TOnFeedHistoryRow fRow;
    std::vector<TFeedWrite> fWrites;
};
