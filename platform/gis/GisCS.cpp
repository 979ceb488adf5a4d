#include "platform/gis/GisCS.h"

#include <QHash>
#include <QMutex>

#include <cpl_conv.h>
#include <geodesic.h>
#include <ogr_srs_api.h>
#include <proj.h>

#include <cmath>

namespace {

// PROJ contexts are not to be shared between threads: each thread holds its own until it ends.
class TThreadContext
{
public:
    TThreadContext()
        : FContext(proj_context_create())
    {
        proj_log_level(FContext, PJ_LOG_NONE);
    }
    ~TThreadContext() { proj_context_destroy(FContext); }
    TThreadContext(const TThreadContext&) = delete;
    TThreadContext& operator=(const TThreadContext&) = delete;
    PJ_CONTEXT* Get() const { return FContext; }

private:
    PJ_CONTEXT* FContext;
};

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

QList<TGIS_CSInfo> CrsList(PJ_TYPE type)
{
    QList<TGIS_CSInfo> list;
    PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
    params->types = &type;
    params->typesCount = 1;
    int count = 0;
    PROJ_CRS_INFO** infos = proj_get_crs_info_list_from_database(Context(), "EPSG", params, &count);
    for (int i = 0; i < count; ++i) {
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
    TGIS_CSCoordinateSystemPtr result = Unknown();
    if (crs) {
        auto cs = std::make_shared<TGIS_CSCoordinateSystem>();
        cs->FEpsg = epsg;
        cs->FName = QString::fromUtf8(proj_get_name(crs.get()));
        cs->FWkt = QString::fromUtf8(proj_as_wkt(Context(), crs.get(), PJ_WKT1_ESRI, nullptr));
        const PJ_TYPE type = proj_get_type(crs.get());
        cs->FGeographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
        cs->FProjected = type == PJ_TYPE_PROJECTED_CRS;
        const TPj ellipsoid(proj_get_ellipsoid(Context(), crs.get()));
        double inverse = 0;
        if (ellipsoid && proj_ellipsoid_get_parameters(Context(), ellipsoid.get(), &cs->FSemiMajor,
                                                       nullptr, nullptr, &inverse)) {
            cs->FFlattening = inverse == 0 ? 0 : 1 / inverse;
        }
        result = cs;
    }
    QMutexLocker lock(&cache.Lock);
    cache.Systems.insert(epsg, result);
    return result;
}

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
            if (matches > 0 && confidence[0] >= 90) {
                const char* matched = OSRGetAuthorityCode(found[0], nullptr);
                epsg = matched ? QByteArray(matched).toInt() : 0;
            }
            OSRFreeSRSArray(found);
            CPLFree(confidence);
        } else {
            epsg = QByteArray(code).toInt();
        }
    } else {
        OSRDestroySpatialReference(srs);
        throw EGIS_Exception(QStringLiteral("the coordinate system text cannot be read"),
                             GIS_ERR_CS, QStringLiteral("CS_WKT"));
    }
    OSRDestroySpatialReference(srs);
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

TGIS_Point TGIS_CSCoordinateSystem::ToCS(const TGIS_CSCoordinateSystem& other,
                                         const TGIS_Point& point) const
{
    if (FEpsg == other.FEpsg)
        return point;
    return TGIS_CSTransform(*this, other).Convert(point);
}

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
    TPj normal(proj_normalize_for_visualization(Context(), op.get()));
    F->Operation = normal ? std::move(normal) : std::move(op);
}

TGIS_CSTransform::~TGIS_CSTransform() = default;

TGIS_Point TGIS_CSTransform::Convert(const TGIS_Point& point) const
{
    QList<TGIS_Point> points{point};
    Convert(points);
    return points.front();
}

void TGIS_CSTransform::Convert(QList<TGIS_Point>& points) const
{
    if (F->Same || points.isEmpty())
        return;
    static_assert(sizeof(TGIS_Point) == 2 * sizeof(double));
    double* first = &points.data()->X;
    const auto count = size_t(points.size());
    proj_trans_generic(F->Operation.get(), PJ_FWD, first, sizeof(TGIS_Point), count, first + 1,
                       sizeof(TGIS_Point), count, nullptr, 0, 0, nullptr, 0, 0);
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
    if (!crs || !proj_get_area_of_use(Context(), crs.get(), &west, &south, &east, &north, nullptr))
        return GisNoWorld();
    try {
        const auto wgs84 = TGIS_CSFactory::WGS84();
        const TGIS_Point sw = wgs84->ToCS(*this, {west, south});
        const TGIS_Point ne = wgs84->ToCS(*this, {east, north});
        return {sw.X, sw.Y, ne.X, ne.Y};
    } catch (const EGIS_Exception&) {
        return GisNoWorld();
    }
}

double TGIS_CSCoordinateSystem::Distance(const TGIS_Point& a, const TGIS_Point& b) const
{
    if (!FGeographic)
        return std::hypot(b.X - a.X, b.Y - a.Y);
    geod_geodesic g{};
    geod_init(&g, FSemiMajor, FFlattening);
    double s12 = 0;
    geod_inverse(&g, a.Y, a.X, b.Y, b.X, &s12, nullptr, nullptr);
    return s12;
}

double TGIS_CSCoordinateSystem::LineLength(const QList<TGIS_Point>& points) const
{
    double total = 0;
    for (int i = 1; i < points.size(); ++i)
        total += Distance(points[i - 1], points[i]);
    return total;
}

double TGIS_CSCoordinateSystem::RingArea(const QList<TGIS_Point>& ring) const
{
    if (ring.size() < 3)
        return 0;
    if (FGeographic) {
        geod_geodesic g{};
        geod_init(&g, FSemiMajor, FFlattening);
        geod_polygon polygon{};
        geod_polygon_init(&polygon, 0);
        const int n = ring.front() == ring.back() ? int(ring.size()) - 1 : int(ring.size());
        for (int i = 0; i < n; ++i)
            geod_polygon_addpoint(&g, &polygon, ring[i].Y, ring[i].X);
        double area = 0;
        geod_polygon_compute(&g, &polygon, 0, 1, &area, nullptr);
        return std::fabs(area);
    }
    double sum = 0;
    for (int i = 0, j = int(ring.size()) - 1; i < ring.size(); j = i++)
        sum += (ring[j].X + ring[i].X) * (ring[j].Y - ring[i].Y);
    return std::fabs(sum) / 2;
}
