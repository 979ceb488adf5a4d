#pragma once

// The delta handler of the wool delivery grid's memory table. Only deletions are written
// through it: a delivery removed from the grid takes its quality values with it. Inserts and
// edits are written by the grid itself, which knows the event they belong to.

#include "database/memtable/mvMemtableDeltaHandler.h"

#include <QStringList>

class TLivestockDelivDeltaHandler : public TmvMemTableDeltaHandler
{
public:
    TLivestockDelivDeltaHandler();
    ~TLivestockDelivDeltaHandler() override;

protected:
    void InsertRecord(bool& aRetry) override;
    void DeleteRecord(bool& aRetry) override;
    void ModifyRecord(bool& aRetry) override;

private:
    // The delivery's row and its quality values, each keyed by the event and delivery the
    // deleted row had when it was loaded.
    QStringList fDeleteStatements;
};
