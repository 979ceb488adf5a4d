#pragma once

// Style sizes in their units: conversion from and to points, the kit's encoding of sizes in map
// units, and the kit's size texts ("SIZE:8.0 pt"). Metre sizes follow the map's current zoom.

#include "mapping/layers/Map.Utils.h"
#include "mapping/styles/Map.Style.Interfaces.h"

#include <QString>

#include <array>

struct TStyleUnitRecord
{
    TStyleUnitName StyleUnit;
    const char* Name;
};
inline constexpr std::array<TStyleUnitRecord, 4> StyleUnits = {{
    {unUnknown, "unknown"},
    {unPt, "pt"},
    {unMetres, "m"},
    {unTwips, "twips"},
}};

class TStyleUnit
{
public:
    TStyleUnit() = delete;

    static QString StyleUnitText(TStyleUnitName aStyleUnit);
    static TStyleUnitName GetUnitFromName(const QString& aUnitName);
    // aFactor is the caller's scale; a zoom of 0 leaves the value as it is.
    static double FromPoints(double aValue, TStyleUnitName aUnit, double aFactor);
    // A factor of 0 counts as 1.
    static double ToPoints(double aValue, TStyleUnitName aSourceUnits, double aFactor);
    // Sizes at or below -2,000,000,000 are map-unit sizes, those above it plain twips. A zoom of
    // 0 counts as 1.
    static int32_t PointsToMapUnitTwips(double aSize);
    static double MapUnitTwipsToPoints(double aSize);
    // Always with "." as decimal mark, so that a text written in any locale reads back.
    static QString SizeAsText(double aValue, TStyleUnitName aValueUnit);
    // Reads "." or "," as decimal mark; 0 and unUnknown for a text that holds no size.
    static double SizeFromText(const QString& aTextSize, TStyleUnitName& aUnits);
    static TStyleUnitName UnitFromText(const QString& aSizeText);

    // The map properties the zoom is read from; resolved from the global container on first
    // need when none was given.
    static void SetMapProperties(IMapPropertiesPtr aMapProperties);

private:
    static double MapZoom();
};
