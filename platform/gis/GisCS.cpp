/*
 * Looks up coordinate systems in PROJ's EPSG database, converts points between them and measures
 * distances, lengths and areas. ByEPSG turns a code into a read-only description kept in a cache
 * that threads share under a lock; ByWKT first finds the code of a text through GDAL and then goes
 * the same way. PROJ objects stay with the thread that made them, because they belong to that
 * thread's context. FGeodesic, set in ByEPSG, decides how a system measures: on the ellipsoid when
 * true, by plane geometry otherwise or when the points cannot be taken back to longitude and
 * latitude.
 */
#include "platform/gis/GisCS.h"

#include <QHash>
#include <QMutex>

#include <cpl_conv.h>
#include <geodesic.h>
#include <ogr_srs_api.h>
#include <proj.h>

#include <algorithm>
#include <cmath>

namespace {

// PROJ contexts are not to be shared between threads: each thread holds its own until it ends.
class TThreadContext
{
public:
    TThreadContext()
        : FContext(proj_context_create())
    {
        // PROJ's own messages are turned off; the code below learns of a failure from a null
        // result or an infinite coordinate.
        proj_log_level(FContext, PJ_LOG_NONE);
    }
    ~TThreadContext() { proj_context_destroy(FContext); }
    TThreadContext(const TThreadContext&) = delete;
    TThreadContext& operator=(const TThreadContext&) = delete;
    PJ_CONTEXT* Get() const { return FContext; }

private:
    PJ_CONTEXT* FContext;
};

// The context is made at a thread's first call and freed when the thread ends, so a PJ made with
// it must neither outlive that thread nor be used on another one.
PJ_CONTEXT* Context()
{
    thread_local TThreadContext context;
    return context.Get();
}

struct TPjCloser
{
    void operator()(PJ* pj) const
    {
        if (pj)
            proj_destroy(pj);
    }
};
using TPj = std::unique_ptr<PJ, TPjCloser>;

// Systems is touched only with Lock held. Its entries are read-only and hold plain values, no PJ,
// so one entry can serve several threads at once. Nothing is ever removed.
struct TCache
{
    QMutex Lock;
    QHash<int, TGIS_CSCoordinateSystemPtr> Systems;
};

TCache& Cache()
{
    static TCache cache;
    return cache;
}

TPj CreateCrs(int epsg)
{
    return TPj(proj_create_from_database(Context(), "EPSG", QByteArray::number(epsg).constData(),
                                         PJ_CATEGORY_CRS, 0, nullptr));
}

// The projection methods whose plane keeps a farm's areas and lengths: the conformal ones the
// national grids are drawn in, whose scale stays within a few parts in ten thousand of a zone,
// and the equal-area ones of national and continental systems. Every other projected system
// (Web Mercator, Mercator, plate carrée and the world projections) is measured on its
// ellipsoid.
bool KeepsMeasures(const PJ* crs)
{
    static const char* const methods[] = {"Transverse Mercator",
                                          "Lambert Conic Conformal",
                                          "Lambert Conic Near-Conformal",
                                          "Oblique Stereographic",
                                          "Polar Stereographic",
                                          "Hotine Oblique Mercator",
                                          "Oblique Mercator",
                                          "Laborde Oblique Mercator",
                                          "Krovak",
                                          "New Zealand Map Grid",
                                          "Cassini-Soldner",
                                          "Swiss Oblique Cylindrical",
                                          "Albers Equal Area",
                                          "Lambert Azimuthal Equal Area"};
    // A projected system carries its projection as a conversion, and the method's name is read
    // from that. Where no name can be had the answer is false, and ByEPSG then chooses the
    // ellipsoid.
    const TPj conversion(proj_crs_get_coordoperation(Context(), crs));
    const char* name = nullptr;
    if (!conversion ||
        !proj_coordoperation_get_method_info(Context(), conversion.get(), &name, nullptr,
                                             nullptr) ||
        !name)
        return false;
    const QString method = QString::fromUtf8(name);
    for (const char* kept : methods) {
        // Matching the start of the name takes in EPSG's variants: "Lambert Conic Conformal (2SP)"
        // is kept by "Lambert Conic Conformal", while "Mercator (variant A)" begins like no entry
        // and is refused.
        if (method.startsWith(QLatin1String(kept), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The conversion of a projected system's points into its own longitude and latitude, made once
// per thread and system; null when PROJ has none.
PJ* ToGeographic(int epsg)
{
    PJ_CONTEXT* context = Context();
    // Made after the thread's context, so freed before it.
    thread_local struct TOperations
    {
        QHash<int, PJ*> Items;
        ~TOperations()
        {
            for (PJ* op : std::as_const(Items)) {
                if (op)
                    proj_destroy(op);
            }
        }
    } operations;
    // A stored null counts as found, so a system without a conversion is not searched for again on
    // this thread.
    if (const auto found = operations.Items.constFind(epsg); found != operations.Items.cend())
        return *found;
    const TPj crs = CreateCrs(epsg);
    const TPj geographic(crs ? proj_crs_get_geodetic_crs(context, crs.get()) : nullptr);
    TPj op(geographic ? proj_create_crs_to_crs_from_pj(context, crs.get(), geographic.get(),
                                                       nullptr, nullptr)
                      : nullptr);
    // EPSG defines many geographic systems with latitude first. Normalising makes X the longitude
    // and Y the latitude, the order the measuring methods below count on.
    TPj normal(op ? proj_normalize_for_visualization(context, op.get()) : nullptr);
    // Items takes over the pointer and frees it at the end of the thread, so callers must not
    // destroy what they get. When the normalised operation is used, the first one is freed here by
    // its TPj.
    PJ* result = normal ? normal.release() : op.release();
    operations.Items.insert(epsg, result);
    return result;
}

QList<TGIS_CSInfo> CrsList(PJ_TYPE type)
{
    QList<TGIS_CSInfo> list;
    PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
    params->types = &type;
    params->typesCount = 1;
    int count = 0;
    PROJ_CRS_INFO** infos = proj_get_crs_info_list_from_database(Context(), "EPSG", params, &count);
    for (int i = 0; i < count; ++i) {
        // Deprecated codes are left out of the lists, though ByEPSG can still be asked for them.
        if (infos[i]->deprecated)
            continue;
        list.append({QByteArray(infos[i]->code).toInt(), QString::fromUtf8(infos[i]->name)});
    }
    proj_crs_info_list_destroy(infos);
    proj_get_crs_list_parameters_destroy(params);
    return list;
}

} // namespace

TGIS_CSCoordinateSystemPtr TGIS_CSFactory::Unknown()
{
    static const TGIS_CSCoordinateSystemPtr unknown = std::make_shared<TGIS_CSCoordinateSystem>();
    return unknown;
}

// Finds the system in the cache or describes it from PROJ. The lock is not held during the PROJ
// calls, so two threads may build the same code at the same time; the later insert wins and both
// hold equal descriptions. Compare systems by their code, not by pointer.
TGIS_CSCoordinateSystemPtr TGIS_CSFactory::ByEPSG(int epsg)
{
    if (epsg <= 0)
        return Unknown();
    TCache& cache = Cache();
    {
        QMutexLocker lock(&cache.Lock);
        if (const auto found = cache.Systems.constFind(epsg); found != cache.Systems.cend())
            return *found;
    }
    const TPj crs = CreateCrs(epsg);
    // A code PROJ does not know is stored as the unknown system too, so it costs one database
    // search and not one per call.
    TGIS_CSCoordinateSystemPtr result = Unknown();
    if (crs) {
        auto cs = std::make_shared<TGIS_CSCoordinateSystem>();
        cs->FEpsg = epsg;
        cs->FName = QString::fromUtf8(proj_get_name(crs.get()));
        // PROJ returns null for a system that ESRI's dialect cannot express; fromUtf8 turns that
        // into an empty text.
        cs->FWkt = QString::fromUtf8(proj_as_wkt(Context(), crs.get(), PJ_WKT1_ESRI, nullptr));
        const PJ_TYPE type = proj_get_type(crs.get());
        // A system of another type, such as a compound one, keeps both flags false and is
        // therefore measured in the plane.
        cs->FGeographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
        cs->FProjected = type == PJ_TYPE_PROJECTED_CRS;
        cs->FGeodesic = cs->FGeographic || (cs->FProjected && !KeepsMeasures(crs.get()));
        const TPj ellipsoid(proj_get_ellipsoid(Context(), crs.get()));
        double inverse = 0;
        if (ellipsoid && proj_ellipsoid_get_parameters(Context(), ellipsoid.get(), &cs->FSemiMajor,
                                                       nullptr, nullptr, &inverse)) {
            // PROJ gives an inverse flattening of 0 for a sphere, whose flattening is 0 as well;
            // dividing would give infinity. For WGS 84, 1 / 298.257 gives about 0.00335.
            cs->FFlattening = inverse == 0 ? 0 : 1 / inverse;
        }
        result = cs;
    }
    QMutexLocker lock(&cache.Lock);
    cache.Systems.insert(epsg, result);
    return result;
}

// Tries three ways in turn: the code written in the text, GDAL's quick identification, then a
// search for similar systems. Text that GDAL cannot read raises an exception and is not
// remembered; readable text without a code is remembered as 0 and gives the unknown system.
TGIS_CSCoordinateSystemPtr TGIS_CSFactory::ByWKT(const QString& wkt)
{
    // Naming a system searches PROJ's database; the layers of a map mostly share one text.
    constexpr qsizetype KnownTextsKept = 64;
    thread_local QHash<QString, int> known;
    if (const auto found = known.constFind(wkt); found != known.constEnd())
        return ByEPSG(found.value());
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    const QByteArray text = wkt.toUtf8();
    int epsg = 0;
    if (OSRSetFromUserInput(srs, text.constData()) == OGRERR_NONE) {
        const char* code = OSRGetAuthorityCode(srs, nullptr);
        if (!code && OSRAutoIdentifyEPSG(srs) == OGRERR_NONE)
            code = OSRGetAuthorityCode(srs, nullptr);
        if (!code) {
            int matches = 0;
            int* confidence = nullptr;
            OGRSpatialReferenceH* found = OSRFindMatches(srs, nullptr, &matches, &confidence);
            // GDAL sorts the matches by falling confidence, so the first is the best one. Below 90
            // it is not accepted: a best match of 70 leaves epsg at 0.
            if (matches > 0 && confidence[0] >= 90) {
                const char* matched = OSRGetAuthorityCode(found[0], nullptr);
                epsg = matched ? QByteArray(matched).toInt() : 0;
            }
            OSRFreeSRSArray(found);
            CPLFree(confidence);
        } else {
            // The code's text belongs to srs, so it is turned into a number before srs is
            // destroyed.
            epsg = QByteArray(code).toInt();
        }
    } else {
        // The handle has no owning wrapper, so it has to be freed before the throw as well.
        OSRDestroySpatialReference(srs);
        throw EGIS_Exception(QStringLiteral("the coordinate system text cannot be read"),
                             GIS_ERR_CS, QStringLiteral("CS_WKT"));
    }
    OSRDestroySpatialReference(srs);
    // The whole table is dropped when a 65th text arrives, which bounds the memory of a thread
    // that meets many different texts.
    if (known.size() >= KnownTextsKept)
        known.clear();
    known.insert(wkt, epsg);
    return ByEPSG(epsg);
}

QList<TGIS_CSInfo> TGIS_CSFactory::ProjectedList()
{
    return CrsList(PJ_TYPE_PROJECTED_CRS);
}

QList<TGIS_CSInfo> TGIS_CSFactory::GeographicList()
{
    return CrsList(PJ_TYPE_GEOGRAPHIC_2D_CRS);
}

// Says whether PROJ has an operation between the two systems; a single point may still fail in
// Convert. Two unknown systems give false here, although ToCS between them returns the point
// unchanged.
bool TGIS_CSCoordinateSystem::CanConvert(const TGIS_CSCoordinateSystem& other) const
{
    if (IsUnknown() || other.IsUnknown())
        return false;
    if (FEpsg == other.FEpsg)
        return true;
    const TPj from = CreateCrs(FEpsg);
    const TPj to = CreateCrs(other.FEpsg);
    const TPj op(from && to ? proj_create_crs_to_crs_from_pj(Context(), from.get(), to.get(),
                                                             nullptr, nullptr)
                            : nullptr);
    return op != nullptr;
}

// Builds a new transform for each call, which is costly in a loop; for many points make one
// TGIS_CSTransform and pass it the list.
TGIS_Point TGIS_CSCoordinateSystem::ToCS(const TGIS_CSCoordinateSystem& other,
                                         const TGIS_Point& point) const
{
    if (FEpsg == other.FEpsg)
        return point;
    return TGIS_CSTransform(*this, other).Convert(point);
}

// Operation stays null when Same is true, so Convert has to test Same before it uses it. Operation
// is bound to the context of the thread that ran the constructor.
struct TGIS_CSTransform::TImpl
{
    int ToEpsg = 0;
    bool Same = false;
    TPj Operation;
};

TGIS_CSTransform::TGIS_CSTransform(const TGIS_CSCoordinateSystem& from,
                                   const TGIS_CSCoordinateSystem& to)
    : F(std::make_unique<TImpl>())
{
    F->ToEpsg = to.EPSG();
    F->Same = from.EPSG() == to.EPSG();
    if (F->Same)
        return;
    const TPj source = CreateCrs(from.EPSG());
    const TPj target = CreateCrs(to.EPSG());
    TPj op(source && target ? proj_create_crs_to_crs_from_pj(Context(), source.get(), target.get(),
                                                             nullptr, nullptr)
                            : nullptr);
    if (!op)
        throw EGIS_Exception(
            QStringLiteral("no conversion from EPSG %1 to EPSG %2").arg(from.EPSG()).arg(to.EPSG()),
            GIS_ERR_CS, QStringLiteral("CS_CONVERT"));
    // Without this, a point given as longitude, latitude would be read in EPSG's axis order, which
    // for EPSG 4326 is latitude first.
    TPj normal(proj_normalize_for_visualization(Context(), op.get()));
    F->Operation = normal ? std::move(normal) : std::move(op);
}

// Defined here and not in the header because the unique_ptr can delete TImpl only where its full
// type is known.
TGIS_CSTransform::~TGIS_CSTransform() = default;

TGIS_Point TGIS_CSTransform::Convert(const TGIS_Point& point) const
{
    QList<TGIS_Point> points{point};
    Convert(points);
    return points.front();
}

// Converts the list in place. The check comes after the whole batch, so when this raises, the list
// already holds converted values and the original points are gone.
void TGIS_CSTransform::Convert(QList<TGIS_Point>& points) const
{
    if (F->Same || points.isEmpty())
        return;
    // PROJ reads X at first and Y at first + 1, stepping by the size of a point. That holds only
    // while a point is exactly two doubles; another field in TGIS_Point must stop the build here.
    static_assert(sizeof(TGIS_Point) == 2 * sizeof(double));
    double* first = &points.data()->X;
    const auto count = size_t(points.size());
    proj_trans_generic(F->Operation.get(), PJ_FWD, first, sizeof(TGIS_Point), count, first + 1,
                       sizeof(TGIS_Point), count, nullptr, 0, 0, nullptr, 0, 0);
    // PROJ marks a point it cannot convert with infinite coordinates.
    for (const TGIS_Point& p : points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            throw EGIS_Exception(QStringLiteral("the point lies outside EPSG %1").arg(F->ToEpsg),
                                 GIS_ERR_CS, QStringLiteral("CS_CONVERT_POINT"));
    }
}

TGIS_Extent TGIS_CSCoordinateSystem::ValidityExtent() const
{
    const TPj crs = IsUnknown() ? nullptr : CreateCrs(FEpsg);
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    // PROJ gives the area of use in degrees, whatever the system's own units are, hence the
    // conversion of its south-west and north-east corners below.
    if (!crs || !proj_get_area_of_use(Context(), crs.get(), &west, &south, &east, &north, nullptr))
        return GisNoWorld();
    try {
        const auto wgs84 = TGIS_CSFactory::WGS84();
        const TGIS_Point sw = wgs84->ToCS(*this, {west, south});
        const TGIS_Point ne = wgs84->ToCS(*this, {east, north});
        return {sw.X, sw.Y, ne.X, ne.Y};
    } catch (const EGIS_Exception&) {
        // A corner that cannot be converted means no extent, not an error for the caller.
        return GisNoWorld();
    }
}

namespace {

// The points of a system measured on its ellipsoid as longitude and latitude; false when a
// projected system's points cannot be taken back.
bool GeographicPoints(int epsg, bool projected, QList<TGIS_Point>& points)
{
    // A geographic system's points are longitude and latitude already.
    if (!projected || points.isEmpty())
        return true;
    PJ* op = ToGeographic(epsg);
    if (!op)
        return false;
    double* first = &points.data()->X;
    const auto count = size_t(points.size());
    proj_trans_generic(op, PJ_FWD, first, sizeof(TGIS_Point), count, first + 1, sizeof(TGIS_Point),
                       count, nullptr, 0, 0, nullptr, 0, 0);
    // One point that fails rejects the whole list, and the caller falls back to the plane for all
    // of it.
    return std::all_of(points.cbegin(), points.cend(), [](const TGIS_Point& p) {
        return std::isfinite(p.X) && std::isfinite(p.Y);
    });
}

double PlanarLength(const QList<TGIS_Point>& points)
{
    double total = 0;
    for (int i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y);
    return total;
}

// Sums the trapezoids between the edges and the Y axis. The ring may be open or closed: j starts
// at the last point, so the closing edge is counted, and a repeated first point adds 0. For (0,0),
// (2,0), (2,3), (0,3) the sum is (2+2)*(0-3) = -12, and the area 6; the sign shows the direction
// and is dropped.
double PlanarRingArea(const QList<TGIS_Point>& ring)
{
    double sum = 0;
    for (int i = 0, j = int(ring.size()) - 1; i < ring.size(); j = i++)
        sum += (ring[j].X + ring[i].X) * (ring[j].Y - ring[i].Y);
    return std::fabs(sum) / 2;
}

} // namespace

double TGIS_CSCoordinateSystem::Distance(const TGIS_Point& a, const TGIS_Point& b) const
{
    if (!FGeodesic)
        return std::hypot(b.X - a.X, b.Y - a.Y);
    return LineLength({a, b});
}

double TGIS_CSCoordinateSystem::LineLength(const QList<TGIS_Point>& points) const
{
    // GeographicPoints overwrites its list even when it fails, so it works on a copy and the
    // planar fallback measures the untouched points.
    QList<TGIS_Point> geographic = points;
    if (!FGeodesic || !GeographicPoints(FEpsg, FProjected, geographic))
        return PlanarLength(points);
    geod_geodesic g{};
    geod_init(&g, FSemiMajor, FFlattening);
    double total = 0;
    for (int i = 1; i < geographic.size(); ++i) {
        double s12 = 0;
        // The geodesic library takes latitude before longitude, hence Y before X.
        geod_inverse(&g, geographic[i - 1].Y, geographic[i - 1].X, geographic[i].Y, geographic[i].X,
                     &s12, nullptr, nullptr);
        total += s12;
    }
    return total;
}

double TGIS_CSCoordinateSystem::RingArea(const QList<TGIS_Point>& ring) const
{
    // Fewer than three points enclose nothing.
    if (ring.size() < 3)
        return 0;
    QList<TGIS_Point> geographic = ring;
    if (!FGeodesic || !GeographicPoints(FEpsg, FProjected, geographic))
        return PlanarRingArea(ring);
    geod_geodesic g{};
    geod_init(&g, FSemiMajor, FFlattening);
    geod_polygon polygon{};
    geod_polygon_init(&polygon, 0);
    // The library closes the polygon itself, so a repeated first point is left out: a closed
    // square of 5 points gives n = 4.
    const int n = geographic.front() == geographic.back() ? int(geographic.size()) - 1
                                                          : int(geographic.size());
    for (int i = 0; i < n; ++i)
        geod_polygon_addpoint(&g, &polygon, geographic[i].Y, geographic[i].X);
    double area = 0;
    // The arguments 0 and 1 ask for a signed area, counter-clockwise positive. With 0 as the
    // second, a clockwise ring would come back as the rest of the earth's surface; fabs then makes
    // the result independent of direction.
    geod_polygon_compute(&g, &polygon, 0, 1, &area, nullptr);
    return std::fabs(area);
}
