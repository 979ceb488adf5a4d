#pragma once

// The program's own list of measurement units (the program data file "mu.qvs") and its writer
// into the dataset's MeasUnit table: the whole table rewritten, or only the predefined units
// refreshed beside the units users added.

#include "core/base/PExceptX.h"
#include "database/schema/MvSchemaTypes.h"

#include <QVector>
#include <functional>
#include <memory>

class IQvProgramDataStreamReader;
class TDbDatabase;

struct TMeasUnitItem
{
    int32_t MeasurementUnitsID = 0;
    int32_t MeasurementTypeID = 0;
    QString Description;
    QString Abbrev;
    QString AbbrevPlural;
    double Factor = 0;
    int32_t MetricOrImperial = 0;
    bool Common = false;
    bool PreDefined = false;
};

class IMeasUnitData
{
public:
    virtual ~IMeasUnitData() = default;
    virtual int GetCount() const = 0;
    virtual int32_t GetMeasurementUnitsID(int aIndex) const = 0;
    virtual int32_t GetMeasurementTypeID(int aIndex) const = 0;
    virtual QString GetDescription(int aIndex) const = 0;
    virtual QString GetAbbrev(int aIndex) const = 0;
    virtual QString GetAbbrevPlural(int aIndex) const = 0;
    virtual double GetFactor(int aIndex) const = 0;
    virtual int32_t GetMetricOrImperial(int aIndex) const = 0;
    virtual bool GetCommon(int aIndex) const = 0;
    virtual bool GetPreDefined(int aIndex) const = 0;
};

// A line of the file that is not nine fields of their types.
QV_DECLARE_EXCEPTION(EMeasUnitDataError, EQvException);

class TMeasUnitData : public IMeasUnitData
{
public:
    // Reads the whole file. Its factors are written with "." whatever the user's locale, so
    // the file reads the same on every computer. Raises EMeasUnitTypeNotFound when the file
    // cannot be read, EMeasUnitDataError for a line it cannot take.
    explicit TMeasUnitData(std::shared_ptr<IQvProgramDataStreamReader> aReader);

    int GetCount() const override { return int(fTypes.size()); }
    int32_t GetMeasurementUnitsID(int aIndex) const override;
    int32_t GetMeasurementTypeID(int aIndex) const override;
    QString GetDescription(int aIndex) const override;
    QString GetAbbrev(int aIndex) const override;
    QString GetAbbrevPlural(int aIndex) const override;
    double GetFactor(int aIndex) const override;
    int32_t GetMetricOrImperial(int aIndex) const override;
    bool GetCommon(int aIndex) const override;
    bool GetPreDefined(int aIndex) const override;

    // The fields of one line: separated by every comma, a field in double quotes may hold
    // commas.
    static QStringList SplitLine(const QString& aLine);

private:
    const TMeasUnitItem& Item(int aIndex) const;

    QVector<TMeasUnitItem> fTypes;
    std::shared_ptr<IQvProgramDataStreamReader> fReader;
};

// The database on the open dataset that one run writes through.
using TMeasUnitDbFactory = std::function<std::shared_ptr<TDbDatabase>()>;

class TMeasUnitDataLoader : public IMeasUnitDataLoader
{
public:
    TMeasUnitDataLoader(std::shared_ptr<IMeasUnitData> aTypes, TMeasUnitDbFactory aDbFactory);

    // Each run writes with bound values in one database transaction: all or nothing.
    void UpdateAllMeasUnitData() override;
    void UpdatePredefinedMeasUnitData() override;

private:
    std::shared_ptr<IMeasUnitData> fTypes;
    TMeasUnitDbFactory fDbFactory;
};
