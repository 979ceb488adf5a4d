#pragma once

// Coordinate systems by EPSG code, through PROJ. A system the kit cannot name is the shared
// unknown system, EPSG 0. Every thread works on a PROJ context of its own (the project upgrade
// runs on a pool thread).

#include "platform/gis/GisTypes.h"

#include <QList>
#include <QString>

#include <memory>

class TGIS_CSCoordinateSystem
{
public:
    int EPSG() const { return FEpsg; }
    const QString& WKT() const { return FWkt; }
    const QString& FriendlyName() const { return FName; }
    bool IsGeographic() const { return FGeographic; }
    bool IsProjected() const { return FProjected; }
    bool IsUnknown() const { return FEpsg == 0; }

    // True when points of this system can be converted into the other.
    bool CanConvert(const TGIS_CSCoordinateSystem& other) const;
    // The point of this system in the other one; raises EGIS_Exception when it cannot.
    TGIS_Point ToCS(const TGIS_CSCoordinateSystem& other, const TGIS_Point& point) const;

    // Distance in metres (the system's units when unknown): on the ellipsoid in a geographic
    // system (X longitude, Y latitude) and in a projected one whose plane does not keep areas
    // and lengths over a farm (Web Mercator and the other world projections), the points taken
    // back to the system's own longitude and latitude; planar in an unknown system and in the
    // grids that keep them (UTM, MGA and other national grids, equal-area systems).
    double Distance(const TGIS_Point& a, const TGIS_Point& b) const;
    // Whether lengths and areas are measured on the ellipsoid.
    bool MeasuresOnEllipsoid() const { return FGeodesic; }
    // Length of a line and area of a ring in the same manner (area in square units, positive).
    double LineLength(const QList<TGIS_Point>& points) const;
    double RingArea(const QList<TGIS_Point>& ring) const;

    // The part of the world the system is meant for, in its own units; the kit's empty extent
    // when PROJ does not say.
    TGIS_Extent ValidityExtent() const;

private:
    friend class TGIS_CSFactory;
    int FEpsg = 0;
    QString FName = QStringLiteral("Unknown");
    QString FWkt;
    bool FGeographic = false;
    bool FProjected = false;
    bool FGeodesic = false;
    double FSemiMajor = 0;
    double FFlattening = 0;
};

using TGIS_CSCoordinateSystemPtr = std::shared_ptr<const TGIS_CSCoordinateSystem>;

// One conversion from a system into another, made once for many points, on the thread that
// made it. Raises EGIS_Exception when there is none, or for a point that falls outside.
class TGIS_CSTransform
{
public:
    TGIS_CSTransform(const TGIS_CSCoordinateSystem& from, const TGIS_CSCoordinateSystem& to);
    ~TGIS_CSTransform();
    TGIS_CSTransform(const TGIS_CSTransform&) = delete;
    TGIS_CSTransform& operator=(const TGIS_CSTransform&) = delete;

    TGIS_Point Convert(const TGIS_Point& point) const;
    void Convert(QList<TGIS_Point>& points) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

struct TGIS_CSInfo
{
    int EPSG = 0;
    QString Name;
};

class TGIS_CSFactory
{
public:
    // The system of the code; the unknown system for 0 or a code PROJ does not know.
    static TGIS_CSCoordinateSystemPtr ByEPSG(int epsg);
    // The system a WKT (or ESRI WKT) text names, by its EPSG code; unknown when none is found.
    static TGIS_CSCoordinateSystemPtr ByWKT(const QString& wkt);
    static TGIS_CSCoordinateSystemPtr Unknown();
    static TGIS_CSCoordinateSystemPtr WGS84() { return ByEPSG(4326); }

    // PROJ's lists of the EPSG projected and geographic 2D systems.
    static QList<TGIS_CSInfo> ProjectedList();
    static QList<TGIS_CSInfo> GeographicList();
};
