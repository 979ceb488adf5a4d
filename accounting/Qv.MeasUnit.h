#pragma once

// The measurement units as shared value objects: one list per process, read once through the
// dataset's routine "A_MeasUnit_GetAll" and read again in place when a dataset has been opened
// ("v6DIN") or a unit changed ("v4MUC"), so that every holder of the list sees the new units.

#include "database/datasource/MvDictMapper.h"

#include <functional>
#include <memory>
#include <vector>

class TDbDatabase;
class TDbQuery;
class TNewSignalClient;

class IMeasUnit
{
public:
    virtual ~IMeasUnit() = default;
    virtual QString GetAbbrev() const = 0;
    virtual QString GetAbbrevPlural() const = 0;
    virtual QString GetDescription() const = 0;
    virtual int32_t GetID() const = 0;
    virtual double GetFactor() const = 0;
    virtual int32_t GetMeasTypeId() const = 0;
    virtual void SetAbbrev(const QString& aValue) = 0;
    virtual void SetAbbrevPlural(const QString& aValue) = 0;
    virtual void SetDescription(const QString& aValue) = 0;
    virtual void SetID(int32_t aValue) = 0;
    virtual void SetFactor(double aValue) = 0;
    virtual void SetMeasTypeId(int32_t aValue) = 0;
};
using IMeasUnitPtr = std::shared_ptr<IMeasUnit>;

class TMeasUnit : public IMeasUnit
{
public:
    TMeasUnit() = default;
    TMeasUnit(int32_t aId, const QString& aDescription, const QString& aAbbrev,
              const QString& aAbbrevPlural, double aFactor, int32_t aMeasTypeId);

    QString GetAbbrev() const override { return FAbbrev; }
    QString GetAbbrevPlural() const override { return FAbbrevPlural; }
    QString GetDescription() const override { return FDescription; }
    int32_t GetID() const override { return FID; }
    double GetFactor() const override { return FFactor; }
    int32_t GetMeasTypeId() const override { return FMeasTypeId; }
    void SetAbbrev(const QString& aValue) override { FAbbrev = aValue; }
    void SetAbbrevPlural(const QString& aValue) override { FAbbrevPlural = aValue; }
    void SetDescription(const QString& aValue) override { FDescription = aValue; }
    void SetID(int32_t aValue) override { FID = aValue; }
    void SetFactor(double aValue) override { FFactor = aValue; }
    void SetMeasTypeId(int32_t aValue) override { FMeasTypeId = aValue; }

private:
    int32_t FID = 0;
    QString FDescription;
    QString FAbbrev;
    QString FAbbrevPlural;
    double FFactor = 0;
    int32_t FMeasTypeId = 0;
};

class IMeasUnitList
{
public:
    virtual ~IMeasUnitList() = default;
    // The first unit with that id; null when there is none.
    virtual IMeasUnitPtr GetMeasUnit(int32_t aId) const = 0;
    virtual void Add(IMeasUnitPtr aUnit) = 0;
    virtual void Clear() = 0;
    // The first unit with that abbreviation, letter case ignored; null when there is none.
    virtual IMeasUnitPtr GetMeasUnitByAbbrev(const QString& aAbbrev) const = 0;
};
using IMeasUnitListPtr = std::shared_ptr<IMeasUnitList>;

class TMeasUnitList : public IMeasUnitList
{
public:
    IMeasUnitPtr GetMeasUnit(int32_t aId) const override;
    void Add(IMeasUnitPtr aUnit) override { FList.push_back(std::move(aUnit)); }
    void Clear() override { FList.clear(); }
    IMeasUnitPtr GetMeasUnitByAbbrev(const QString& aAbbrev) const override;

private:
    std::vector<IMeasUnitPtr> FList;
};

using TDataSetCallback = std::function<void(TDbQuery& aDataSet)>;

class IMeasUnitDS
{
public:
    virtual ~IMeasUnitDS() = default;
    virtual void ReadMeasUnits(const TDataSetCallback& aCallback) = 0;
};

class TMeasUnitDS : public IMeasUnitDS
{
public:
    // Null: the open dataset's database, read when the units are read.
    explicit TMeasUnitDS(TDbDatabase* aDatabase = nullptr)
        : FDatabase(aDatabase)
    {}
    void ReadMeasUnits(const TDataSetCallback& aCallback) override;

private:
    TDbDatabase* FDatabase;
};

class TMeasUnitFactory
{
public:
    // Keys that are absent leave their field empty.
    IMeasUnitPtr GetInstance(const TMvValueDict& aValues) const;
};

// Reads the units through the data source, one dictionary per row, into a list.
class TMeasUnitD
{
public:
    explicit TMeasUnitD(std::shared_ptr<IMeasUnitDS> aDataSource);
    void LoadMeasUnits(IMeasUnitList& aMeasUnitList);

private:
    std::shared_ptr<IMvDictMapper> FDictMapper;
    TMvNameMap FNameMap;
    QStringList FIgnoreFields;
    std::shared_ptr<IMeasUnitDS> FDataSource;
    TMeasUnitFactory FFactory;
};

class TMeasUnitSvc
{
public:
    static IMeasUnitListPtr GetInstance();
    // aSourceQty in the target unit. Units of different types, a target without a factor, or
    // a unit id that is not in the list give the quantity back unchanged.
    static double ConvertQty(int32_t aSourceUnitId, int32_t aTargetUnitId, double aSourceQty);
    // Where the shared list is read from; null for the open dataset's database.
    static void SetDataSource(std::shared_ptr<IMeasUnitDS> aDataSource);
    // Forgets the list and where it is read from, so that the next reader reads the units of
    // the dataset open then, not those of one that has gone.
    static void Reset();

private:
    TMeasUnitSvc();
    ~TMeasUnitSvc();
    static TMeasUnitSvc& Instance();
    void Load();

    IMeasUnitListPtr FInstance;
    std::shared_ptr<IMeasUnitDS> FDataSource;
    std::unique_ptr<TNewSignalClient> FSignals;
};
