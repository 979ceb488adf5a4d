#pragma once

// Every livestock event with the kind of its detail rows, in date order and, on one date, in
// EventID order: what the update after an edited movement searches backwards and forwards.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "livestock/LStock.DataSource.Interfaces.h"

#include <memory>

class TOnFeedEventsDS : public IOnFeedEventsDS
{
public:
    explicit TOnFeedEventsDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider);

    int32_t GetEventID() override;
    // The kind named by the event's EventDetails; adtUndefined for any other text.
    TActivityDetailTable GetDetailTable() override;
    void Open() override;
    void Close() override;
    bool Eof() override;
    void Next() override;

private:
    std::shared_ptr<IIntegrityCheckDatabaseProvider> fDbProvider;
    std::unique_ptr<TMvQuery> fQry;
};
