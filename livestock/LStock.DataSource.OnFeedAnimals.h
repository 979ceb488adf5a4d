#pragma once

// The latest on-feed and off-feed dates of chosen animals, from one prepared query over the
// livestock tables. The chosen animals reach the query through a temporary table of the
// connection, made again before every opening.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "livestock/LStock.DataSource.Interfaces.h"

#include <memory>
#include <vector>

class TOnFeedAnimalsDS : public IOnFeedAnimalsDS
{
public:
    explicit TOnFeedAnimalsDS(std::shared_ptr<IIntegrityCheckDatabaseProvider> aDbProvider);
    ~TOnFeedAnimalsDS() override;
    TOnFeedAnimalsDS(const TOnFeedAnimalsDS&) = delete;
    TOnFeedAnimalsDS& operator=(const TOnFeedAnimalsDS&) = delete;

    void GetAnimalsLatestFeedData_Open(const TmvIntegerSet& aAnimalsToTest) override;
    void GetAnimalsLatestFeedData_Open(int32_t aAnimalID) override;
    int32_t GetAnimalID() override;
    TDateTime GetLastOffFeedDate() override;
    TDateTime GetLastOnFeedDate() override;
    void Close() override;
    bool Eof() override;
    void Next() override;

private:
    // Makes the temporary table again with the animals, in ascending order, and opens the query.
    void OpenFor(const std::vector<int32_t>& aAnimals);

    TMvDataBase* fDatabase;
    std::unique_ptr<TMvQuery> fQry;
    bool fPrepared = false;
    TDbField fFldAnimalID;
    TDbField fFldLastOnFeedDate;
    TDbField fFldLastOffFeedDate;
};
