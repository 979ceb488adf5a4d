#pragma once

// The open dataset's units that the cropping calculations reckon in: the hectare, the litre and
// the hour. The dataset's unit list gives each type's factors relative to a standard unit of
// its own choosing, so a crop calculation never assumes a factor or a unit id: an area becomes
// hectares through the hectare's factor, a volume per hundred litres through the litre's.

#include <QString>
#include <cstdint>

class TDbDatabase;

struct TCropUnit
{
    int32_t ID = 0; // 0 when the dataset has no such unit
    double Factor = 0;
    bool Found() const { return ID != 0; }
};

class TCropUnits
{
public:
    // Reads the dataset's MeasUnit rows once.
    explicit TCropUnits(TDbDatabase& aDatabase);

    const TCropUnit& Hectare() const { return fHectare; }
    const TCropUnit& Litre() const { return fLitre; }
    const TCropUnit& Hour() const { return fHour; }

    // An amount in a unit of the factor given, in hectares; 0 when the dataset has no hectare.
    double ToHectares(double aArea, double aUnitFactor) const;
    // A hundred litres in the volume type's standard unit.
    double HundredLitres() const { return 100 * fLitre.Factor; }

    static constexpr int32_t AreaType = 1;
    static constexpr int32_t VolumeType = 10;
    static constexpr int32_t TimeType = 13;

private:
    // The unit of the type with that abbreviation (letter case ignored), else the type's unit
    // of factor 1.
    static TCropUnit Find(TDbDatabase& aDatabase, int32_t aTypeID, const QString& aAbbrev);

    TCropUnit fHectare;
    TCropUnit fLitre;
    TCropUnit fHour;
};
