#pragma once

// The record-id map: a stable number for every dissection of the dataset, which some transfer
// formats carry. A new number is the highest of its period plus 5, or, for a period's first
// dissection, the month, the last digit of the year and "0002" (July 2023: 730002). The numbers
// repeat every ten years and a month of more than 19,999 dissections runs into the next
// month's; the packages read them as they are, so they are kept. A number once given is never
// changed.

#include "database/schema/AQvDataAccess.h"
#include "export/EExportTypes.h"

#include <QDateTime>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TDissMap_D : public TQvDataAccess
{
public:
    explicit TDissMap_D(TDbDatabase* db);

    bool Exists() const { return TableExists(); }
    // What a numbering on the server tells of itself before it writes its numbers: the
    // snapshot it reads the dissections in (the server's name for it, which another
    // connection may take on while the numbering's transaction lasts), whether the map held no
    // numbers there, and how many dissections there are. The numbering waits for the answer
    // before it commits.
    using TNumberingBegun =
        std::function<void(const QString& aSnapshot, bool aEmpty, int aDissections)>;

    // Gives a number to every dissection that has none, in one transaction and one statement;
    // creates the table when it is missing. Reports (0, dissections) before and (dissections,
    // dissections) once the numbers are written. With aBegun, on the server, the numbering
    // reads one snapshot throughout and tells aBegun of it.
    void UpdateMap(const TProgressCallback& progress = {}, const TNumberingBegun& aBegun = {});
    // The statement of the numbers UpdateMap gives, as it would give them now: the key fields
    // and "Record ID" of every dissection without a number (aEmpty: the map holds none).
    QString NewNumbersSql(bool aEmpty);
    // The number of that dissection; 0 when it has none.
    int32_t RecordID(int32_t accountId, int32_t subAccountId, int32_t count, int32_t transNum,
                     const QDateTime& period);

    int Progress() const { return FProgress; }
    int DissectCount() const { return FDissectCount; }

    // The number of a period's first dissection.
    static int32_t FirstRecordId(const QDate& period);

private:
    int FProgress = 0;
    int FDissectCount = 0;
};

// The numbering of a server's record-id map beside a read that carries the new numbers
// itself (NewNumbersSql): the map is numbered on a connection and a thread of its own, and
// the read takes on the numbering's snapshot, so that both see the same dissections and give
// them the same numbers. The numbering commits once the read holds the snapshot (or will
// never take it), and the export waits for it before its files take their names, so that no
// file carries a number the map does not keep.
class TDissMapNumbering
{
public:
    // Starts numbering aDb's map; returns once the snapshot is known. Raises the numbering's
    // error when it fails before that.
    explicit TDissMapNumbering(TDbDatabase& aDb);
    // Lets the numbering commit and waits for its end; an error it meets is not raised here.
    ~TDissMapNumbering();
    TDissMapNumbering(const TDissMapNumbering&) = delete;
    TDissMapNumbering& operator=(const TDissMapNumbering&) = delete;

    const QString& Snapshot() const { return FSnapshot; }
    // The map held no numbers in the snapshot.
    bool Empty() const { return FEmpty; }
    // The numbers the numbering gives (TDissMap_D::NewNumbersSql).
    const QString& NewNumbersSql() const { return FNewNumbers; }
    int DissectCount() const { return FDissectCount; }
    // The read holds the snapshot, or will not take it: the numbering may commit.
    void Taken();
    // Waits for the numbering's end; raises its error.
    void Finish();

private:
    void Number(const std::shared_ptr<TDbSession>& aSession, const QString& aDataset);

    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FBegun = false;
    bool FTaken = false;
    bool FEnded = false;
    std::exception_ptr FError;
    QString FSnapshot;
    QString FNewNumbers;
    bool FEmpty = false;
    int FDissectCount = 0;
    std::thread FThread; // last: it starts on the members above
};
