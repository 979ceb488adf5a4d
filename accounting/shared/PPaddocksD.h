#pragma once

// After a paddock has moved to another property, brings the rows that depend on the paddock
// into line: its activity history, its weather-station links and its sub-paddocks.

#include <cstdint>
#include <memory>

class TDbDatabase;

class TPaddocksDS
{
public:
    explicit TPaddocksDS(TDbDatabase& aDatabase)
        : fDatabase(aDatabase)
    {}

    // Every PAH row of the paddock takes the paddock's property.
    void UpdatePAHPropertyID(int32_t aPaddockID);
    // When a station linked to the paddock belongs to another property, every station link of
    // the paddock goes.
    void DeleteWeatherStationsOnPaddock(int32_t aPaddockID);
    // The paddock's direct sub-paddocks take its property.
    void UpdateSubPaddocksPropertyID(int32_t aPaddockID);
    TDbDatabase* Database() const { return &fDatabase; }

private:
    void Run(const char* aSql, int32_t aPaddockID);

    TDbDatabase& fDatabase;
};

class TPaddocksD
{
public:
    explicit TPaddocksD(TDbDatabase& aDatabase);
    // The activity history, the station links and the sub-paddocks, all or none.
    void SyncPropertyIdFields(int32_t aPaddockID);

private:
    std::unique_ptr<TPaddocksDS> fPaddocksDS;
};

class TPaddocksService
{
public:
    explicit TPaddocksService(TDbDatabase& aDatabase);
    void UpdatePropertyId(int32_t aPaddockID);

private:
    std::unique_ptr<TPaddocksD> fPaddocksD;
};
