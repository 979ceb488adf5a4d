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

class TDissMap_D : public TQvDataAccess
{
public:
    explicit TDissMap_D(TDbDatabase* db);

    bool Exists() const { return TableExists(); }
    // Gives a number to every dissection that has none, in one transaction and one statement;
    // creates the table when it is missing. Reports (0, dissections) before and (dissections,
    // dissections) once the numbers are written.
    void UpdateMap(const TProgressCallback& progress = {});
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
