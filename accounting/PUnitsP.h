#pragma once

// Units of measure over the dataset's MeasUnit table: quantities converted between the standard
// unit of their measurement type and the unit in use, and the unit list edited row by row.
// Every instance drops its cached factors when any part of the program announces "v4MUC".

#include "core/base/MvExcept.h"
#include "core/base/MvList.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbTable.h"

#include <memory>
#include <optional>

class TNewSignalClient;

// An error in the unit data, naming the field in error.
class EMeasurementUnitsError : public EMvException
{
public:
    EMeasurementUnitsError(const QString& aMessage, const QString& aField)
        : EMvException(aMessage)
        , fField(aField)
    {}
    const QString& Field() const { return fField; }

private:
    QString fField;
};
QV_DECLARE_EXCEPTION(EMeasurementTypeError, EMvException);

// The reader of the measurement types (MeasType), opened read-only.
class TMeasurementType
{
public:
    explicit TMeasurementType(TDbDatabase& aDatabase);

    int16_t Id() const { return fId; }
    const QString& Description() const { return fDescription; }
    QString IndexName() const { return fTable.IndexName(); }
    void SetIndexName(const QString& aName);
    bool Eof() const { return fTable.Eof(); }
    bool Bof() const { return fTable.Bof(); }

    void First();
    void Next();
    void Last();
    void Prior();
    bool FindKey(const QVariantList& aKeyValues);

private:
    void LoadBuffer();

    TDbTable fTable;
    int16_t fId = 0;
    QString fDescription;
};

class TMeasurementUnits
{
public:
    // On the open dataset's database.
    TMeasurementUnits();
    explicit TMeasurementUnits(TDbDatabase& aDatabase);
    ~TMeasurementUnits();
    TMeasurementUnits(const TMeasurementUnits&) = delete;
    TMeasurementUnits& operator=(const TMeasurementUnits&) = delete;

    double ConvertToStandard(int UsedUnitsId, double UsedUnitsQty);
    double ConvertToUsed(int UsedUnitsId, double StandardUnitsQty);

    bool FindKey(const QVariantList& aKeyValues);
    // The unit of that name, also when the name is a plural of it; 0 when there is none.
    int16_t FindUnitID(const QString& AName);
    void First();
    void Next();
    void Last();
    void Prior();
    void GetAll();
    void SetOnGetUnit(TOnGetDBRecord aValue) { fOnGetUnit = std::move(aValue); }
    QString IndexName() const { return fTable.IndexName(); }
    void SetIndexName(const QString& aName);
    int RecordCount() { return int(fTable.RecordCount()); }
    bool Eof() const { return fTable.Eof(); }
    bool Bof() const { return fTable.Bof(); }

    void AppendBlankUnit();
    void Cancel();
    bool PostUnit();
    bool DeleteUnit();

    // The current unit.
    int16_t Id() const { return fId; }
    int16_t TypeId() const { return fTypeId; }
    const QString& TypeDescription() const { return fTypeDescription; }
    const QString& Description() const { return fDescription; }
    const QString& Abbrev() const { return fAbbrev; }
    // The abbreviation when no plural is kept.
    QString AbbrevPlural() const;
    double Factor() const { return fFactor; }
    TMeasurementUnitsStandard Standard() const { return fStandard; }
    bool Common() const { return fCommon; }
    bool PreDefined() const { return fPreDefined; }
    bool Modified() const { return fModified; }
    bool AddingUnit() const { return fAddingUnit; }

    void SetTypeDescription(const QString& aValue);
    void SetDescription(const QString& aValue);
    void SetAbbrev(const QString& aValue);
    void SetAbbrevPlural(const QString& aValue);
    void SetFactor(double aValue);
    void SetStandard(TMeasurementUnitsStandard aValue);
    void SetCommon(bool aValue);

private:
    void LoadBuffer();
    void BlankBuffer();
    void MarkModified();
    bool Unchanged(bool aEqual) const { return aEqual && !fPosting; }
    void ValidateDataFields();
    const TListFloat& Factors();

    TDbDatabase& fDatabase;
    TDbTable fTable;
    std::unique_ptr<TMeasurementType> fTypes;
    std::unique_ptr<TNewSignalClient> fSignals;
    std::unique_ptr<TListFloat> fFactors;
    TOnGetDBRecord fOnGetUnit;

    int16_t fId = 0;
    int16_t fTypeId = 0;
    QString fTypeDescription;
    QString fDescription;
    QString fAbbrev;
    QString fAbbrevPlural;
    double fFactor = 0;
    TMeasurementUnitsStandard fStandard = uNone;
    bool fCommon = true;
    bool fPreDefined = false;
    bool fModified = false;
    bool fAddingUnit = false;
    bool fPosting = false;
};
