/*
 * Keeps map layers in memory, reads and writes them through GDAL, and paints them with Qt. A
 * vector layer owns its shapes, and a shape points back to its layer for field positions, for
 * parameters it does not hold itself and for the coordinate system that measures it. Opening a
 * shapefile fills local lists first and swaps them into the layer once the read has succeeded;
 * edits then mark the layer changed, and saving writes a complete new set beside the old one
 * before replacing it. Areas come from grouping rings into outer rings and holes, with GEOS asked
 * only where a quick test cannot vouch for the outline. A raster layer keeps its dataset open,
 * since drawing and value queries read cells from it on demand.
 */
#include "platform/gis/GisLayer.h"

#include "platform/gis/GisViewer.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

// A layer's settings as flat lines, the same in a project's layer section and in the layer's
// configuration file ("[TatukGIS Layer]"):
//   Caption=…, Active=TRUE, ZOrder=3, Transparency=100, Addition=0, CachedPaint=FALSE,
//   DormantMode=0                      the layer's own values
//   Area.Color=RED, Label.Field=TEXT   parameter section 0, every key it holds
//   Section2.Query=QVTHEME=2           parameter section 2 (from 1 on), its keys after the dot
//   CustomData.QvMap.Theme.Name=Crops  one name=value item of the custom data
namespace {

const QString ConfigLayerSection = QStringLiteral("TatukGIS Layer");
// The reader creates every section up to the number a line names, so without this bound one line
// with a huge number would make it build that many sections.
constexpr int MaxParamSections = 1000;

// Keys the project section holds for the project itself, not for the layer's settings.
const QStringList& ProjectKeys()
{
    static const QStringList keys{QStringLiteral("Name"), QStringLiteral("Path"),
                                  QStringLiteral("Type"), QStringLiteral("Config")};
    return keys;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Three outcomes: the two spellings of true, the two of false, and the caller's default for
// anything else. "yes" or an empty text therefore gives the default, not false.
bool TextBool(const QString& text, bool defaultValue)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return defaultValue;
}

bool ContainsKey(const QStringList& keys, const QString& key)
{
    return keys.contains(key, Qt::CaseInsensitive);
}

} // namespace

// The whole trimmed text has to be a number: " 12 " gives 12, while "12 px" and an empty text give
// the default.
int TGIS_ParamsSection::AsInteger(const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = AsText(key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TGIS_ParamsSection::AsBoolean(const QString& key, bool defaultValue) const
{
    return TextBool(AsText(key), defaultValue);
}

void TGIS_ParamsSection::SetAsBoolean(const QString& key, bool value)
{
    SetAsText(key, BoolText(value));
}

QColor TGIS_ParamsSection::AsColor(const QString& key, QColor defaultValue) const
{
    // The colour starts as the default and the parser writes into it, so a missing key, which
    // never reaches the parser, leaves the default in place.
    QColor color = defaultValue;
    if (FLines.HasKey(key))
        GisColorFromText(AsText(key), color);
    return color;
}

// Label lines are replaced as a group: the section's own go first, so a label key that the other
// section lacks does not linger. The copied lines land at the end in the other section's order;
// the remaining keys keep their places.
void TGIS_ParamsSection::AssignLabel(const TGIS_ParamsSection& other)
{
    const QLatin1String prefix("Label.");
    auto isLabelLine = [&](const QString& line) {
        return line.startsWith(prefix, Qt::CaseInsensitive);
    };
    FLines.Lines.removeIf(isLabelLine);
    for (const QString& line : other.FLines.Lines) {
        if (isLabelLine(line))
            FLines.Lines.append(line);
    }
}

TGIS_ParamsSection& TGIS_ParamsList::Add()
{
    FSections.emplace_back();
    return FSections.back();
}

TGIS_Layer::TGIS_Layer(TGIS_LayerKind kind)
    : FKind(kind)
    , FCS(TGIS_CSFactory::Unknown())
{}

TGIS_Layer::~TGIS_Layer() = default;

// The pointers are borrowed: this layer keeps ownership, so they are good only as long as the
// sublayer stays in it.
QList<TGIS_Layer*> TGIS_Layer::SubLayers() const
{
    QList<TGIS_Layer*> list;
    for (const auto& layer : FSubLayers)
        list.append(layer.get());
    return list;
}

void TGIS_Layer::AddSubLayer(std::unique_ptr<TGIS_Layer> layer)
{
    // Parent and viewer are set before the move, since the pointer is empty afterwards. The viewer
    // is the one this layer has at the time of the call.
    layer->FParent = this;
    layer->FViewer = FViewer;
    FSubLayers.push_back(std::move(layer));
}

// Gives the extent in the viewer's coordinate system, or the layer's own extent unchanged where
// there is nothing to convert: no viewer, an empty extent, an unknown system on either side, or
// the same EPSG number on both. A conversion that throws also falls back to the unconverted
// extent, so a caller gets a box in every case.
TGIS_Extent TGIS_Layer::ProjectedExtent() const
{
    const TGIS_Extent extent = Extent();
    if (!FViewer || GisIsEmptyExtent(extent) || FCS->IsUnknown() || FViewer->CS()->IsUnknown() ||
        FCS->EPSG() == FViewer->CS()->EPSG())
        return extent;
    try {
        const TGIS_Point a = FCS->ToCS(*FViewer->CS(), {extent.XMin, extent.YMin});
        const TGIS_Point b = FCS->ToCS(*FViewer->CS(), {extent.XMax, extent.YMax});
        // A conversion may swap which corner has the smaller coordinate, so the minimum and
        // maximum are taken afresh.
        return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    } catch (const EGIS_Exception&) {
        return extent;
    }
}

void TGIS_Layer::Draw(QPainter&, const std::function<QPointF(const TGIS_Point&)>&) {}

// The counterpart of ReadSettingsLines; a value added here needs its branch there, or it comes
// back as an ordinary parameter of section 0. Section 0 goes out without a prefix, so its line
// "Area.Color=RED" stays as it is, while the same line in section 2 becomes
// "Section2.Area.Color=RED".
QStringList TGIS_Layer::SettingsLines() const
{
    QStringList lines;
    lines << QStringLiteral("Caption=") + FCaption << QStringLiteral("Active=") + BoolText(FActive)
          << QStringLiteral("ZOrder=%1").arg(FZOrder)
          << QStringLiteral("Transparency=%1").arg(FTransparency)
          << QStringLiteral("Addition=%1").arg(FAddition)
          << QStringLiteral("CachedPaint=") + BoolText(FCachedPaint)
          << QStringLiteral("DormantMode=%1").arg(FDormantMode);
    for (int i = 0; i < FParams.Count(); ++i) {
        for (const QString& line : FParams.Items(i).Lines().Lines)
            lines << (i == 0 ? line : QStringLiteral("Section%1.").arg(i) + line);
        // A section without keys would leave no line behind, and an empty last section would be
        // lost on reading. The placeholder line makes the reader create it again, holding that one
        // key.
        if (i > 0 && FParams.Items(i).Lines().Lines.isEmpty())
            lines << QStringLiteral("Section%1.Visible=TRUE").arg(i);
    }
    for (const QString& item : FCustomData)
        lines << QStringLiteral("CustomData.") + item;
    return lines;
}

void TGIS_Layer::ReadSettingsLines(const QStringList& lines)
{
    static const QRegularExpression sectionKey(QStringLiteral("^Section(\\d+)\\.(.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Parameters and custom data are replaced whole. The layer's own values, such as caption and
    // drawing order, keep what they have when no line names them; when a line occurs twice, the
    // later one wins.
    FParams.Clear();
    FCustomData.clear();
    for (const QString& line : lines) {
        QString key;
        QString value;
        if (!GisSplitIniLine(line, key, value))
            continue;
        // Without this skip the project's own entries would fall through to the last branch and be
        // stored as parameters of section 0, then be written back as settings.
        if (ContainsKey(ProjectKeys(), key))
            continue;
        if (key.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
            FCaption = value;
        else if (key.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0)
            FActive = TextBool(value, true);
        else if (key.compare(QLatin1String("ZOrder"), Qt::CaseInsensitive) == 0)
            FZOrder = value.toInt();
        else if (key.compare(QLatin1String("Transparency"), Qt::CaseInsensitive) == 0)
            FTransparency = value.toInt();
        else if (key.compare(QLatin1String("Addition"), Qt::CaseInsensitive) == 0)
            FAddition = value.toInt();
        else if (key.compare(QLatin1String("CachedPaint"), Qt::CaseInsensitive) == 0)
            FCachedPaint = TextBool(value, false);
        else if (key.compare(QLatin1String("DormantMode"), Qt::CaseInsensitive) == 0)
            FDormantMode = value.toInt();
        else if (key.startsWith(QLatin1String("CustomData."), Qt::CaseInsensitive))
            FCustomData << line.mid(line.indexOf(u'.') + 1);
        else if (const auto m = sectionKey.match(line); m.hasMatch()) {
            // A number too large for an int converts to 0, so the lower bound rejects it too.
            // Section 0 has no prefixed form, which is why counting starts at 1.
            const int index = m.captured(1).toInt();
            if (index < 1 || index > MaxParamSections)
                continue;
            // Fills gaps so that the index is there: with one section present,
            // "Section3.Query=A=1" adds sections 1, 2 and 3, and the line "Query=A=1" goes into
            // the last. The lines may thus arrive in any order.
            while (FParams.Count() <= index)
                FParams.Add();
            FParams.Items(index).Lines().Lines << m.captured(2);
        } else {
            // A key nobody recognises is kept word for word in section 0, so it survives reading
            // and writing even though nothing here interprets it.
            FParams.Items(0).Lines().Lines << line;
        }
    }
}

// Does nothing without a configuration name or when the layer is told not to use one. A
// configuration that lacks the layer section leaves the current settings as they are.
void TGIS_Layer::LoadConfig()
{
    if (FConfigName.isEmpty() || !FUseConfig)
        return;
    const std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(FConfigName);
    if (const TGIS_IniSection* section = config->Document().Section(ConfigLayerSection))
        ReadConfigLines(section->Lines);
}

// Opens the existing configuration first and exchanges only the layer's section, so the document's
// other sections go back with it. Unlike loading, saving does not look at the flag that turns the
// configuration off.
void TGIS_Layer::SaveConfig() const
{
    if (FConfigName.isEmpty())
        return;
    std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(FConfigName);
    // The section's lines are assigned, not merged, so a key that is no longer set disappears from
    // the configuration.
    config->Document().EnsureSection(ConfigLayerSection).Lines = ConfigLines();
    config->Save();
}

// ---------------------------------------------------------------------------------------------

TGIS_Shape::TGIS_Shape(TGIS_LayerVector* layer, qint64 uid, TGIS_ShapeType type)
    : FLayer(layer)
    , FUid(uid)
    , FType(type)
{
    // One empty value for each field, since values are found by the field's position. A shape may
    // exist without a layer; it then has no values.
    if (layer)
        FValues.resize(layer->Fields().size());
}

// Only sets a flag: the object stays in the layer's list, so pointers to it and the order by uid
// remain good. Shapes(), GetShape() and the layer's extent pass over it, and saving leaves it out
// of the new set because it walks Shapes().
void TGIS_Shape::Delete()
{
    FDeleted = true;
    if (FLayer)
        FLayer->MarkChanged();
}

// Judged by points, not parts: a shape with one part that holds no points is empty as well.
bool TGIS_Shape::IsEmpty() const
{
    return GetNumPoints() == 0;
}

int TGIS_Shape::GetNumPoints() const
{
    int count = 0;
    for (const auto& part : FParts)
        count += int(part.size());
    return count;
}

void TGIS_Shape::AddPart(const QList<TGIS_Point>& points)
{
    FParts.append(points);
    if (FLayer)
        FLayer->MarkChanged();
}

// Shifts the whole shape so that its first point lands on the given one. With points (2,3) and
// (5,7) and the target (10,10) the shift is (8,7), and the second point becomes (13,14).
// Elevations and measures are left alone, and a shape without points stays as it is.
void TGIS_Shape::SetPosition(const TGIS_Point& point)
{
    if (GetNumPoints() == 0)
        return;
    // A copy, not a reference: the loop below overwrites the first point, and a reference would
    // make the shift nought for every point after it.
    TGIS_Point first;
    for (const auto& part : FParts) {
        if (!part.isEmpty()) {
            first = part.front();
            break;
        }
    }
    for (auto& part : FParts) {
        for (TGIS_Point& p : part)
            p = {p.X + point.X - first.X, p.Y + point.Y - first.Y};
    }
    if (FLayer)
        FLayer->MarkChanged();
}

// The first call gives the shape its own copy of the layer's section 0, so changing one setting
// keeps the look of the rest. From then on later changes to the layer's parameters no longer reach
// this shape.
TGIS_ParamsSection& TGIS_Shape::EnsureParams()
{
    if (!FParams)
        FParams = std::make_unique<TGIS_ParamsSection>(FLayer ? FLayer->ParamsList().Items(0)
                                                              : TGIS_ParamsSection());
    return *FParams;
}

// Chooses the section that drawing and labels use: the shape's own, unless it has none or the
// layer says to ignore them, and otherwise the layer's section 0. The static empty section gives a
// shape without a layer something that outlives the returned reference.
const TGIS_ParamsSection& TGIS_Shape::ParamsOrLayer() const
{
    static const TGIS_ParamsSection none;
    if (FParams && !(FLayer && FLayer->IgnoreShapeParams()))
        return *FParams;
    return FLayer ? FLayer->ParamsList().Items(0) : none;
}

// A label value, being a template, takes precedence over the label field. With the fields NAME =
// North and HA = 12, "{NAME}<BR>{HA} ha" gives "North", a carriage return and "12 ha"; the
// renderer splits lines at that character. A name that matches no field adds nothing to the text.
QString TGIS_Shape::GetLabel() const
{
    const TGIS_ParamsSection& params = ParamsOrLayer();
    QString value = params.LabelValue();
    if (value.isEmpty()) {
        const QString field = params.LabelField();
        return field.isEmpty() ? QString() : GetField(field).toString();
    }
    static const QRegularExpression fieldRef(QStringLiteral("\\{([^{}]*)\\}"));
    QString text;
    qsizetype last = 0;
    // The search runs over the template, not over the text being built, so braces inside a field's
    // value are not expanded in turn. The line-break replacement at the end does run over the
    // finished text, and so applies to field values too.
    for (auto it = fieldRef.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += value.mid(last, match.capturedStart() - last);
        text += GetField(match.captured(1)).toString();
        last = match.capturedEnd();
    }
    text += value.mid(last);
    return text.replace(QLatin1String("<BR>"), QStringLiteral("\r"), Qt::CaseInsensitive);
}

// An invalid variant stands for every kind of absence: no layer, no such field, or a value list
// shorter than the field list.
QVariant TGIS_Shape::GetField(const QString& name) const
{
    const int index = FLayer ? FLayer->FindField(name) : -1;
    return index < 0 || index >= FValues.size() ? QVariant() : FValues[index];
}

// Unlike reading, writing to a missing field throws, and so does writing on a shape without a
// layer, because the index is then -1. Past that first check the layer pointer is known to be set.
void TGIS_Shape::SetField(const QString& name, const QVariant& value)
{
    const int index = FLayer ? FLayer->FindField(name) : -1;
    if (index < 0)
        throw EGIS_Exception(QStringLiteral("The field %1 does not exist").arg(name),
                             GIS_ERR_ARGUMENT, QStringLiteral("FIELD_MISSING"));
    if (FLayer->Fields()[index].ReadOnly)
        throw EGIS_Exception(QStringLiteral("The field %1 is read-only").arg(name),
                             GIS_ERR_ARGUMENT, QStringLiteral("FIELD_READONLY"));
    // The value list may be shorter than the field list; it is grown to the full count so that
    // every field has its place.
    if (FValues.size() <= index)
        FValues.resize(FLayer->Fields().size());
    FValues[index] = value;
    FLayer->MarkChanged();
}

TGIS_Extent TGIS_Shape::Extent() const
{
    // The starting value is also the answer for a shape without points, so callers test for an
    // empty extent before using the numbers.
    TGIS_Extent extent = GisNoWorld();
    for (const auto& part : FParts) {
        for (const TGIS_Point& p : part)
            extent = GisMaxExtent(extent, {p.X, p.Y, p.X, p.Y});
    }
    return extent;
}

static const TGIS_CSCoordinateSystem& ShapeCS(const TGIS_LayerVector* layer)
{
    return layer ? *layer->CS() : *TGIS_CSFactory::Unknown();
}

// For a polygon only the first ring counts; holes and further parts do not pull the centre. Every
// other shape, and a polygon whose first ring has fewer than three points or no area, gives the
// mean of all its points. A shape without points gives a default point.
TGIS_Point TGIS_Shape::Centroid() const
{
    if (FType == TGIS_ShapeType::Polygon && !FParts.isEmpty() && FParts[0].size() >= 3) {
        // The area-weighted centre of the outer ring.
        const QList<TGIS_Point>& ring = FParts[0];
        double a = 0;
        double cx = 0;
        double cy = 0;
        // The index j trails i and starts at the last point, so the closing edge is included
        // whether or not the ring repeats its first point. For the square (0,0), (2,0), (2,2),
        // (0,2) the sums are a = 8 and cx = 24, and 24 / (3 · 8) gives 1. A ring drawn the other
        // way changes the sign of both, which cancels.
        for (int i = 0, j = int(ring.size()) - 1; i < ring.size(); j = i++) {
            const double cross = ring[j].X * ring[i].Y - ring[i].X * ring[j].Y;
            a += cross;
            cx += (ring[j].X + ring[i].X) * cross;
            cy += (ring[j].Y + ring[i].Y) * cross;
        }
        // A ring collapsed to a line has a sum of nought; it goes on to the mean of the points
        // instead of dividing by it.
        if (a != 0)
            return {cx / (3 * a), cy / (3 * a)};
    }
    double x = 0;
    double y = 0;
    int n = 0;
    for (const auto& part : FParts) {
        for (const TGIS_Point& p : part) {
            x += p.X;
            y += p.Y;
            ++n;
        }
    }
    return n ? TGIS_Point{x / n, y / n} : TGIS_Point{};
}

double TGIS_Shape::Length() const
{
    const TGIS_CSCoordinateSystem& cs = ShapeCS(FLayer);
    double total = 0;
    for (const auto& part : FParts) {
        // A copy, so that closing a polygon's ring for the measurement does not add a point to the
        // shape. Rings that already end on their first point are left as they are; lines are
        // measured open.
        QList<TGIS_Point> points = part;
        if (FType == TGIS_ShapeType::Polygon && !points.isEmpty() &&
            !(points.front() == points.back()))
            points.append(points.front());
        total += cs.LineLength(points);
    }
    return total;
}

namespace {

// Declared ahead because the area repair below needs it. The default arguments stand here and must
// not be repeated at the definition.
OGRGeometryH BuildGeometry(const TGIS_Shape& shape, bool withZ = false, bool withM = false);

// Twice the ring's planar area, above nought for a ring drawn counter-clockwise.
double SignedTurn(const QList<TGIS_Point>& ring)
{
    double sum = 0;
    for (int i = 0, j = int(ring.size()) - 1; i < ring.size(); j = i++)
        sum += ring[j].X * ring[i].Y - ring[i].X * ring[j].Y;
    return sum;
}

// 1 for a point inside the ring, -1 outside it, 0 on its outline.
int PointInRing(const TGIS_Point& p, const QList<TGIS_Point>& ring)
{
    bool inside = false;
    for (int i = 0, j = int(ring.size()) - 1; i < ring.size(); j = i++) {
        const TGIS_Point& a = ring[j];
        const TGIS_Point& b = ring[i];
        // On the outline means exactly in line with the edge and within its box; there is no
        // tolerance, so a point off by a rounding error counts as inside or outside.
        if ((b.X - a.X) * (p.Y - a.Y) == (b.Y - a.Y) * (p.X - a.X) && std::min(a.X, b.X) <= p.X &&
            p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y))
            return 0;
        // Counts the edges crossed by a ray towards greater X, and an odd count means inside. An
        // edge counts when just one of its ends lies above the point, so a vertex at the point's
        // level is not counted twice, and a level edge is skipped before the division by its
        // height of nought.
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y))
            inside = !inside;
    }
    return inside ? 1 : -1;
}

// Whether the hole lies within the ring: by its first point off the ring's outline (a hole may
// touch its outer ring at a point).
bool RingHolds(const QList<TGIS_Point>& ring, const QList<TGIS_Point>& hole)
{
    for (const TGIS_Point& p : hole) {
        if (const int at = PointInRing(p, ring); at != 0)
            return at > 0;
    }
    // Every point of the hole lies on the outline, or the hole has no points: it is taken as held.
    return true;
}

// One polygon of a shape: its outer ring and its holes, by their places among the parts.
struct TRingGroup
{
    int Outer = 0;
    QList<int> Holes;
};

// The polygons of a shape's rings, as the shapefile format gives them: outer rings turn
// clockwise and holes the other way, and each hole belongs to the smallest outer ring around it.
// A shape drawn the other way round, its first ring counter-clockwise, has its outer rings
// turning as that first ring does. A hole that no outer ring holds goes with the first, which
// makes the outline invalid as it is.
QList<TRingGroup> GroupRings(const QList<QList<TGIS_Point>>& rings)
{
    QList<TRingGroup> groups;
    if (rings.size() <= 1) {
        if (!rings.isEmpty())
            groups.append(TRingGroup{0, {}});
        return groups;
    }
    QList<double> turns;
    turns.reserve(rings.size());
    for (const auto& ring : rings)
        turns.append(SignedTurn(ring));
    // The first ring sets the direction that outer rings turn in; one without area is treated as
    // clockwise.
    const double outerTurn = turns[0] > 0 ? 1 : -1;
    QList<int> holes;
    for (int i = 0; i < rings.size(); ++i) {
        // The first ring's product cannot be below nought, so it becomes a group itself and the
        // list of groups is not empty when holes are handed out. A ring without area also counts
        // as an outer ring.
        if (turns[i] * outerTurn < 0)
            holes.append(i);
        else
            groups.append(TRingGroup{i, {}});
    }
    // All groups exist before the first hole is placed: the owner pointer refers into the list and
    // would be left dangling if the list grew here.
    for (const int hole : holes) {
        TRingGroup* owner = nullptr;
        for (TRingGroup& group : groups) {
            // The cheap size test comes before the search through the points. With an outer ring
            // of 100, an island of 10 inside it and a hole of 4 in the island, both rings hold the
            // hole, and the island takes it as the smaller.
            if ((!owner || std::fabs(turns[group.Outer]) < std::fabs(turns[owner->Outer])) &&
                RingHolds(rings[group.Outer], rings[hole]))
                owner = &group;
        }
        (owner ? owner : &groups.front())->Holes.append(hole);
    }
    return groups;
}

// Lets GDAL write straight into the point list, using the size of a point as the stride for both
// coordinates. An empty ring is skipped, as there is no first element to take an address from.
QList<TGIS_Point> RingPoints(OGRGeometryH ring)
{
    QList<TGIS_Point> points(OGR_G_GetPointCount(ring));
    if (!points.isEmpty())
        OGR_G_GetPoints(ring, &points.data()->X, sizeof(TGIS_Point), &points.data()->Y,
                        sizeof(TGIS_Point), nullptr, 0);
    return points;
}

// The area of the polygons of a geometry: each outline less its holes.
double PolygonsArea(OGRGeometryH geometry, const TGIS_CSCoordinateSystem& cs)
{
    // Flattening drops the elevation and measure variants of the type, so one comparison covers
    // them all.
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
    double area = 0;
    if (type == wkbPolygon) {
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
            const double ring = cs.RingArea(RingPoints(OGR_G_GetGeometryRef(geometry, i)));
            // Ring 0 of an OGR polygon is its outline, and the following ones are holes.
            area += i == 0 ? ring : -ring;
        }
    } else if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
        // A repair may return a collection that mixes polygons with lines or points. Those other
        // members add nought, since neither branch takes them.
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i)
            area += PolygonsArea(OGR_G_GetGeometryRef(geometry, i), cs);
    }
    return area;
}

// True for a ring that winds once around the mean of its vertices, each edge turning clearly the
// same way about it: every edge then keeps to a sector of its own about that point, so no two
// edges meet but neighbours at their shared vertex and the ring is simple. Most outlines are
// drawn so, and need no search for crossings. An edge that is nearly in line with the point, a
// repeated vertex or a coordinate that is not a number answers false.
bool WindsOnceAroundItsCentre(const QList<TGIS_Point>& ring)
{
    // A closing point that repeats the first is left out: it would weigh the mean towards it, and
    // its edge of no length would fail the turn test.
    qsizetype n = ring.size();
    if (n > 1 && ring.front() == ring.back())
        --n;
    if (n < 3)
        return false;
    double cx = 0;
    double cy = 0;
    for (qsizetype i = 0; i < n; ++i) {
        cx += ring[i].X;
        cy += ring[i].Y;
    }
    cx /= double(n);
    cy /= double(n);
    // The sine of each turn well above the rounding of the products, so that its sign is
    // certain; compared squared.
    constexpr double MinSineSquared = 1e-18;
    int sign = 0;
    // Each turn lies strictly between none and a half turn, all the same way, so every time
    // around the point the ring goes down from on or above its level to below it just once.
    int passes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const TGIS_Point& p = ring[i];
        const TGIS_Point& q = ring[(i + 1) % n];
        const double ax = p.X - cx;
        const double ay = p.Y - cy;
        const double bx = q.X - cx;
        const double by = q.Y - cy;
        const double cross = ax * by - ay * bx;
        // Written as a negated "greater than", so that a product that is not a number also leads
        // to false. The limit, unsquared, asks for a sine above 1e-9; a vertex lying on the centre
        // makes both sides nought and fails as well.
        if (!(cross * cross > MinSineSquared * (ax * ax + ay * ay) * (bx * bx + by * by)))
            return false;
        const int turn = cross > 0 ? 1 : -1;
        if (sign != 0 && turn != sign)
            return false;
        sign = turn;
        if (ay >= 0 && by < 0)
            ++passes;
    }
    // Equal turning alone is not enough: a five-pointed star drawn in one stroke turns 144 degrees
    // per edge, 720 in all, and goes round twice. It gives two passes and is turned down.
    return passes == 1;
}

// Whether the outline is sound without asking GEOS: one ring that winds once around its centre,
// or several such rings, none a hole, whose extents lie apart (paddocks of one shape with lanes
// between them).
bool IsPlainlySound(const TGIS_Shape& shape)
{
    const int parts = shape.GetNumParts();
    if (parts == 1)
        return WindsOnceAroundItsCentre(shape.GetPart(0));
    // Each pair of extents is compared: past a handful of rings GEOS's own check is the cheaper.
    constexpr int MostRingsCompared = 16;
    // At most 16 · 15 / 2 = 120 pairs of extents are compared.
    if (parts < 1 || parts > MostRingsCompared)
        return false;
    QList<QList<TGIS_Point>> rings;
    QList<TGIS_Extent> extents;
    for (int i = 0; i < parts; ++i) {
        const QList<TGIS_Point>& ring = shape.GetPart(i);
        if (!WindsOnceAroundItsCentre(ring))
            return false;
        TGIS_Extent extent = GisNoWorld();
        for (const TGIS_Point& p : ring)
            extent = GisMaxExtent(extent, {p.X, p.Y, p.X, p.Y});
        for (const TGIS_Extent& other : extents) {
            // Extents that merely touch count as meeting, because their rings might touch too; the
            // decision is then left to GEOS.
            if (extent.XMin <= other.XMax && other.XMin <= extent.XMax &&
                extent.YMin <= other.YMax && other.YMin <= extent.YMax)
                return false;
        }
        extents.append(extent);
        rings.append(ring);
    }
    // Fewer groups than parts means that some ring turns against the first and would be built as a
    // hole. Two separate rings drawn in opposite directions are such a case: each is simple, yet
    // together they do not make a sound polygon.
    return GroupRings(rings).size() == parts;
}

// A polygon whose outline crosses itself encloses no area of its own; its valid form (GEOS's
// repair through GDAL) does. Empty for a valid polygon, or where GDAL has no GEOS.
std::optional<double> RepairedArea(const TGIS_Shape& shape, const TGIS_CSCoordinateSystem& cs)
{
    // A triangle cannot cross itself.
    if (shape.GetNumPoints() < 5 || !OGRGetGEOSVersion(nullptr, nullptr, nullptr))
        return std::nullopt;
    if (IsPlainlySound(shape))
        return std::nullopt;
    // The geometry belongs to this method, and so does the repaired one below; both are destroyed
    // here. The result stays empty when the outline is valid or the repair fails, and Area() then
    // sums the rings itself.
    OGRGeometryH geometry = BuildGeometry(shape);
    if (!geometry)
        return std::nullopt;
    std::optional<double> area;
    if (!OGR_G_IsValid(geometry)) {
        if (OGRGeometryH valid = OGR_G_MakeValid(geometry)) {
            area = std::fabs(PolygonsArea(valid, cs));
            OGR_G_DestroyGeometry(valid);
        }
    }
    OGR_G_DestroyGeometry(geometry);
    return area;
}

} // namespace

// The optional flag tells a caller that the figure belongs to the repaired outline, not to the one
// drawn. It is set to false first, so it has a definite value on every return. Shapes other than
// polygons have area 0.
double TGIS_Shape::Area(bool* repaired) const
{
    if (repaired)
        *repaired = false;
    if (FType != TGIS_ShapeType::Polygon || FParts.isEmpty())
        return 0;
    const TGIS_CSCoordinateSystem& cs = ShapeCS(FLayer);
    if (const std::optional<double> valid = RepairedArea(*this, cs)) {
        if (repaired)
            *repaired = true;
        return *valid;
    }
    double area = 0;
    // Each hole is taken from the total once, whichever outer ring owns it. Rings of 100 with a
    // hole of 20 and an island of 5 in the hole give 100 - 20 + 5 = 85.
    for (const TRingGroup& group : GroupRings(FParts)) {
        area += cs.RingArea(FParts[group.Outer]);
        for (const int hole : group.Holes)
            area -= cs.RingArea(FParts[hole]);
    }
    return std::fabs(area);
}

// Walks the parts in order as one line; the gap between two parts adds no distance. With steps of
// 3 and 4 and a distance of 5, the second step is reached with 3 walked, t = (5 - 3) / 4 = 0.5,
// and the point is the middle of that step. A polygon's ring is walked as stored, without adding a
// closing edge.
TGIS_Point TGIS_Shape::GetPointOnLine(double distance) const
{
    const TGIS_CSCoordinateSystem& cs = ShapeCS(FLayer);
    TGIS_Point last;
    double walked = 0;
    for (const auto& part : FParts) {
        for (int i = 1; i < part.size(); ++i) {
            const double step = cs.Distance(part[i - 1], part[i]);
            // Steps of no length, from repeated points, are passed over, as the division below
            // needs a length above nought.
            if (step > 0 && walked + step >= distance) {
                // A negative distance is clamped to the start of the step.
                const double t = std::clamp((distance - walked) / step, 0.0, 1.0);
                return {part[i - 1].X + (part[i].X - part[i - 1].X) * t,
                        part[i - 1].Y + (part[i].Y - part[i - 1].Y) * t};
            }
            walked += step;
        }
        if (!part.isEmpty()) {
            // Remembered for a distance beyond the end, which gives the last point of the last
            // part that has any. The test after it serves a part without a usable step, such as a
            // single point, when the distance is nought or less.
            last = part.back();
            if (distance <= 0)
                return part.front();
        }
    }
    return last;
}

// ---------------------------------------------------------------------------------------------

TGIS_LayerVector::TGIS_LayerVector()
    : TGIS_Layer(TGIS_LayerKind::Vector)
{}

// Names match without regard to letter case, and the returned position is also the position in
// each shape's value list. The answer for an unknown name is -1.
int TGIS_LayerVector::FindField(const QString& name) const
{
    for (int i = 0; i < FFields.size(); ++i) {
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TGIS_LayerVector::AddField(const QString& name, TGIS_FieldType type, int width, int decimal)
{
    // An empty name, a name already present in any letter case, and a table that is full are
    // refused with the same error, before anything has changed.
    if (name.isEmpty() || FindField(name) >= 0 || FFields.size() >= GisMaxFields)
        throw EGIS_Exception(QStringLiteral("The field %1 cannot be added").arg(name),
                             GIS_ERR_ARGUMENT, QStringLiteral("FIELD_ADD"));
    TGIS_FieldInfo info;
    info.Name = name;
    info.FieldType = type;
    info.Width = width;
    info.Decimal = decimal;
    FFields.append(info);
    // Deleted shapes are extended along with the rest, so position i in every value list belongs
    // to field i.
    for (const auto& shape : FShapes)
        shape->FValues.resize(FFields.size());
    MarkChanged();
}

void TGIS_LayerVector::RenameField(const QString& oldName, const QString& newName)
{
    const int index = FindField(oldName);
    if (index < 0 || FindField(newName) >= 0)
        throw EGIS_Exception(QStringLiteral("The field %1 cannot be renamed").arg(oldName),
                             GIS_ERR_ARGUMENT, QStringLiteral("FIELD_RENAME"));
    // Values are held by position, so no shape has to be touched.
    FFields[index].Name = newName;
    MarkChanged();
}

bool TGIS_LayerVector::IgnoreShapeParams() const
{
    // The flag is an ordinary key of section 0 and therefore travels with the layer's settings
    // lines; without the key the shapes' own parameters count.
    return ParamsList().Items(0).AsBoolean(QStringLiteral("IgnoreShapeParams"), false);
}

void TGIS_LayerVector::SetIgnoreShapeParams(bool value)
{
    Params().SetAsBoolean(QStringLiteral("IgnoreShapeParams"), value);
}

void TGIS_LayerVector::DeleteField(const QString& name)
{
    const int index = FindField(name);
    if (index < 0)
        throw EGIS_Exception(QStringLiteral("The field %1 cannot be deleted").arg(name),
                             GIS_ERR_ARGUMENT, QStringLiteral("FIELD_DELETE"));
    // The same position is taken out of the field list and of every shape's values; leaving one
    // shape out would shift its later values under the wrong fields.
    FFields.removeAt(index);
    for (const auto& shape : FShapes) {
        if (index < shape->FValues.size())
            shape->FValues.removeAt(index);
    }
    MarkChanged();
}

// Returns a fresh list of borrowed pointers without the deleted shapes. Callers can add or delete
// shapes while walking it, since the list itself does not change and each shape keeps its address.
QList<TGIS_Shape*> TGIS_LayerVector::Shapes() const
{
    QList<TGIS_Shape*> list;
    list.reserve(qsizetype(FShapes.size()));
    for (const auto& shape : FShapes) {
        if (!shape->IsDeleted())
            list.append(shape.get());
    }
    return list;
}

// A binary search, so it depends on the shapes being in rising order of uid: Open() sorts them,
// and AddShape() appends with a number above the last. A deleted shape is found but answered with
// null, like a missing one.
TGIS_Shape* TGIS_LayerVector::GetShape(qint64 uid) const
{
    const auto found =
        std::lower_bound(FShapes.begin(), FShapes.end(), uid,
                         [](const auto& shape, qint64 u) { return shape->Uid() < u; });
    return found != FShapes.end() && (*found)->Uid() == uid && !(*found)->IsDeleted() ? found->get()
                                                                                      : nullptr;
}

TGIS_Shape* TGIS_LayerVector::AddShape(TGIS_ShapeType type)
{
    // The layer owns the shape. The returned pointer stays good when the list grows, because the
    // list holds pointers and not the shapes themselves.
    FShapes.push_back(std::make_unique<TGIS_Shape>(this, GetLastUid() + 1, type));
    MarkChanged();
    return FShapes.back().get();
}

// Worked out anew from every point at each call, so code that needs it in a loop does well to keep
// the result. Hidden shapes count; deleted ones do not.
TGIS_Extent TGIS_LayerVector::Extent() const
{
    TGIS_Extent extent = GisNoWorld();
    for (const auto& shape : FShapes) {
        if (!shape->IsDeleted())
            extent = GisMaxExtent(extent, shape->Extent());
    }
    return extent;
}

void TGIS_LayerVector::Draw(QPainter& painter,
                            const std::function<QPointF(const TGIS_Point&)>& toScreen)
{
    // The renderer is made for this one call, as it refers to the caller's painter. It is set on
    // the layer so that DrawShape() and DrawLabel(), which take only the shape, can find it.
    // Without a viewer the zoom is 1.
    SetRenderer(std::make_shared<TGIS_RendererAbstract>(&painter, toScreen,
                                                        FViewer ? FViewer->Zoom() : 1.0));
    // A shared pointer of its own: the detaching below refers to this object and needs it alive
    // even if an event handler gives the layer another renderer.
    const TGIS_RendererPtr renderer = Renderer();
    // Detaches the renderer on every way out, an exception from an event handler included, because
    // the painter belongs to the caller and may be gone after the call.
    struct TDetach
    {
        TGIS_RendererAbstract& Renderer;
        ~TDetach() { Renderer.Detach(); }
    } detach{*renderer};
    for (TGIS_Shape* shape : Shapes()) {
        if (shape->IsHidden())
            continue;
        // A handler replaces the built-in drawing of that shape instead of adding to it, and the
        // same goes for labels. Each label follows its own shape at once, so a shape that comes
        // later may paint over it.
        if (PaintShapeEvent)
            PaintShapeEvent(*this, *shape, painter);
        else
            DrawShape(*shape);
        if (PaintLabelEvent)
            PaintLabelEvent(*this, *shape, painter);
        else
            DrawLabel(*shape);
    }
}

void TGIS_LayerVector::DrawShape(TGIS_Shape& shape)
{
    if (Renderer())
        Renderer()->DrawShape(shape, shape.ParamsOrLayer());
}

void TGIS_LayerVector::DrawLabel(TGIS_Shape& shape)
{
    const TGIS_ParamsSection& params = shape.ParamsOrLayer();
    // The label text is built only when it will be drawn, which spares the field look-ups for
    // shapes without a visible label.
    if (Renderer() && params.LabelVisible())
        Renderer()->DrawLabel(shape, params, shape.GetLabel());
}

// Copies shapes of the wanted type (Unknown means all types) whose box meets the extent. The
// extent is compared with the source's coordinates before conversion, so it must be given in the
// source's system. Shapes are taken whole, not cut at the edge, and get new uids in this layer.
void TGIS_LayerVector::ImportLayer(const TGIS_LayerVector& source, const TGIS_Extent& extent,
                                   TGIS_ShapeType shapeType)
{
    for (const TGIS_FieldInfo& field : source.Fields()) {
        // A field this layer already has under that name keeps its own type and width; just the
        // missing ones are added. Hidden and read-only are set afterwards, as AddField() does not
        // take them.
        if (FindField(field.Name) < 0) {
            AddField(field.Name, field.FieldType, field.Width, field.Decimal);
            FFields.back().Hidden = field.Hidden;
            FFields.back().ReadOnly = field.ReadOnly;
        }
    }
    const TGIS_CSCoordinateSystem& from = *source.CS();
    const TGIS_CSCoordinateSystem& to = *CS();
    std::unique_ptr<TGIS_CSTransform> transform;
    // Without a known system on both sides, or with the same EPSG number, the coordinates are
    // copied as they are.
    if (!from.IsUnknown() && !to.IsUnknown() && from.EPSG() != to.EPSG())
        transform = std::make_unique<TGIS_CSTransform>(from, to);
    // Source position to target position, worked out once all fields exist. With source fields
    // NAME, HA and target fields ID, NAME, the target becomes ID, NAME, HA and this list holds 1,
    // 2.
    QList<int> targetIndex;
    for (const TGIS_FieldInfo& field : source.Fields())
        targetIndex.append(FindField(field.Name));
    // A layer that has no shapes yet takes on the source's dimensions; one that has some keeps its
    // own.
    if (Shapes().isEmpty()) {
        FHasZ = source.FHasZ;
        FHasM = source.FHasM;
    }
    for (const TGIS_Shape* shape : source.Shapes()) {
        if (shapeType != TGIS_ShapeType::Unknown && shape->ShapeType() != shapeType)
            continue;
        const TGIS_Extent e = shape->Extent();
        // A box that just touches the extent is included, and so is a shape without points, which
        // has no box to compare.
        if (!GisIsEmptyExtent(e) && (e.XMax < extent.XMin || e.XMin > extent.XMax ||
                                     e.YMax < extent.YMin || e.YMin > extent.YMax))
            continue;
        TGIS_Shape* copy = AddShape(shape->ShapeType());
        for (const auto& part : shape->FParts) {
            QList<TGIS_Point> points = part;
            if (transform)
                transform->Convert(points);
            copy->FParts.append(points);
        }
        // Elevations and measures are carried over unconverted. Their lists run parallel to the
        // parts, so the parts have to be copied one for one.
        copy->FZ = shape->FZ;
        copy->FM = shape->FM;
        // Written straight into the value list, which passes by the read-only check of SetField():
        // a field imported as read-only still gets its values.
        for (int i = 0; i < targetIndex.size() && i < shape->FValues.size(); ++i)
            copy->FValues[targetIndex[i]] = shape->FValues[i];
        copy->FHidden = shape->FHidden;
        // A copy of its own, so later changes to one shape do not reach the other. A shape without
        // parameters falls back to this layer's, not the source's.
        if (shape->FParams)
            copy->FParams = std::make_unique<TGIS_ParamsSection>(*shape->FParams);
    }
    MarkChanged();
}

// ---------------------------------------------------------------------------------------------

void TGIS_RendererAbstract::DrawShape(const TGIS_Shape& shape, const TGIS_ParamsSection& p) const
{
    if (!FPainter)
        return;
    QPainter& painter = *FPainter;
    painter.save();
    painter.setPen(p.LineColor());
    painter.setBrush(shape.ShapeType() == TGIS_ShapeType::Polygon ? QBrush(p.AreaColor())
                                                                  : QBrush());
    // All parts go into one path, because its odd-even filling is what leaves holes open: a point
    // inside both an outer ring and its hole is enclosed twice and stays unpainted.
    QPainterPath path;
    for (int i = 0; i < shape.GetNumParts(); ++i) {
        QPolygonF polygon;
        for (const TGIS_Point& point : shape.GetPart(i))
            polygon << MapToScreen(point);
        if (shape.ShapeType() == TGIS_ShapeType::Point ||
            shape.ShapeType() == TGIS_ShapeType::MultiPoint) {
            // A marker of size 0 marks its points without drawing them.
            if (p.AsInteger(QStringLiteral("Marker.Size"), 3) == 0)
                continue;
            for (const QPointF& point : polygon)
                path.addEllipse(point, 3, 3);
        } else if (shape.ShapeType() == TGIS_ShapeType::Polygon) {
            path.addPolygon(polygon);
            path.closeSubpath();
        } else {
            path.addPolygon(polygon);
        }
    }
    // A line is stroked only; the path would otherwise be handled as an area to fill.
    if (shape.ShapeType() == TGIS_ShapeType::Arc)
        painter.strokePath(path, painter.pen());
    else
        painter.drawPath(path);
    painter.restore();
}

// Two scales share one number. Above the base the size is fixed, so 240 gives 12 pixels at any
// zoom. From the base down it is measured on the map and grows with the zoom: a size 250 below the
// base gives 10 pixels at zoom 4, and the base itself gives 0.
double TGIS_RendererAbstract::FontPixels(int fontSize) const
{
    if (fontSize > GisMapUnitSizeBase)
        return fontSize / 20.0;
    return FZoom * (-double(fontSize) + GisMapUnitSizeBase) / 100;
}

void TGIS_RendererAbstract::DrawLabel(const TGIS_Shape& shape, const TGIS_ParamsSection& params,
                                      const QString& text) const
{
    if (!FPainter || text.trimmed().isEmpty() || shape.GetNumPoints() == 0)
        return;
    const double pixels = FontPixels(params.LabelFontSize());
    // Text under one pixel is left out. The negated form also turns away a size that is not a
    // number.
    if (!(pixels >= 1))
        return;
    QPainter& painter = *FPainter;
    painter.save();
    QFont font = painter.font();
    // Qt wants a whole pixel size above nought. The cap holds map-sized text in bounds at high
    // zoom.
    font.setPixelSize(std::max(1, int(std::lround(std::min(pixels, 2000.0)))));
    painter.setFont(font);
    painter.setPen(params.LabelFontColor());
    const QStringList lines = text.split(u'\r');
    const QFontMetricsF metrics(font);
    // The widest line sets the width of the box, so every line fits, and a single line fills the
    // box exactly whatever its alignment.
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const double height = metrics.height() * double(lines.size());
    const QPointF at = MapToScreen(shape.Centroid());
    QRectF box(at.x() - width / 2, at.y() - height / 2, width, height);
    // The box starts out centred on the shape's centroid. For the up-right position its bottom
    // left corner moves to that point, so the text stands above and to the right; down-left does
    // the opposite with the top right corner.
    switch (params.LabelPosition()) {
    case TGIS_LabelPosition::MiddleCenter:
        break;
    case TGIS_LabelPosition::UpRight:
        box.moveBottomLeft(at);
        break;
    case TGIS_LabelPosition::DownLeft:
        box.moveTopRight(at);
        break;
    }
    const Qt::Alignment alignment = params.LabelAlignment() == TGIS_LabelAlignment::LeftJustify
                                        ? Qt::AlignLeft
                                        : Qt::AlignHCenter;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF lineBox(box.left(), box.top() + metrics.height() * i, width, metrics.height());
        painter.drawText(lineBox, int(alignment | Qt::AlignVCenter), lines[i]);
    }
    painter.restore();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Frees a feature when its pointer goes out of scope, so reading and writing loops can be left by
// an exception without a feature staying behind.
struct TFeatureCloser
{
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using TFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, TFeatureCloser>;

// Single and multiple forms map to the same type, since a shape holds several parts anyway. The
// type is flattened first, so elevations and measures make no difference; collections and other
// kinds are Unknown.
TGIS_ShapeType ShapeTypeOf(OGRwkbGeometryType type)
{
    switch (wkbFlatten(type)) {
    case wkbPoint:
        return TGIS_ShapeType::Point;
    case wkbMultiPoint:
        return TGIS_ShapeType::MultiPoint;
    case wkbLineString:
    case wkbMultiLineString:
        return TGIS_ShapeType::Arc;
    case wkbPolygon:
    case wkbMultiPolygon:
        return TGIS_ShapeType::Polygon;
    default:
        return TGIS_ShapeType::Unknown;
    }
}

// The points of every part of a geometry, with their elevations and measures where it has them.
void ReadParts(OGRGeometryH geometry, QList<QList<TGIS_Point>>& parts, QList<QList<double>>& z,
               QList<QList<double>>& m)
{
    const int count = OGR_G_GetGeometryCount(geometry);
    // Goes down to the pieces that hold points themselves: the rings of a polygon, the lines of a
    // multiple line. A multipoint's members are geometries too, so five points arrive as five
    // parts of one point each.
    if (count > 0) {
        for (int i = 0; i < count; ++i)
            ReadParts(OGR_G_GetGeometryRef(geometry, i), parts, z, m);
        return;
    }
    const int points = OGR_G_GetPointCount(geometry);
    if (points <= 0)
        return;
    QList<TGIS_Point> part(points);
    // Without the dimension the list stays empty, yet it is still appended below. The three outer
    // lists therefore keep the same length, and one part index serves them all.
    QList<double> heights(OGR_G_Is3D(geometry) ? points : 0);
    QList<double> measures(OGR_G_IsMeasured(geometry) ? points : 0);
    OGR_G_GetPointsZM(geometry, &part.data()->X, sizeof(TGIS_Point), &part.data()->Y,
                      sizeof(TGIS_Point), heights.isEmpty() ? nullptr : heights.data(),
                      sizeof(double), measures.isEmpty() ? nullptr : measures.data(),
                      sizeof(double));
    parts.append(std::move(part));
    z.append(std::move(heights));
    m.append(std::move(measures));
}

// The values of one dimension for a part's points: as read, or noughts where the part has none
// of its own (drawn or changed in the kit); null for a layer without that dimension.
const double* PartValues(bool wanted, const QList<QList<double>>& values, int part, int points,
                         std::vector<double>& noughts)
{
    if (!wanted)
        return nullptr;
    // The count must match the part's points. A part edited from 4 to 5 points with 4 elevations
    // gets five noughts, not a partly shifted set.
    if (part < values.size() && values[part].size() == points)
        return values[part].constData();
    // The caller owns this buffer, because the returned pointer points into it and has to stay
    // good until the points are set.
    noughts.assign(size_t(points), 0.0);
    return noughts.data();
}

// Returns a new geometry that the caller must destroy or hand over, or null for a shape of unknown
// type. The pieces are added with the "directly" calls, which pass ownership to the parent, so
// they are not freed here.
OGRGeometryH BuildGeometry(const TGIS_Shape& shape, bool withZ, bool withM)
{
    const auto& parts =
        const_cast<TGIS_Shape&>(shape).Parts(); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    auto dimensioned = [&](OGRwkbGeometryType type) {
        if (withZ)
            type = OGR_GT_SetZ(type);
        return withM ? OGR_GT_SetM(type) : type;
    };
    auto line = [&](OGRwkbGeometryType type, int index) {
        // One call sets every point: adding them one by one grows the array each time.
        const QList<TGIS_Point>& points = parts[index];
        OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(type));
        if (!points.isEmpty()) {
            const TGIS_Point* first = points.constData();
            std::vector<double> zNoughts;
            std::vector<double> mNoughts;
            const int count = int(points.size());
            // GDAL reads the coordinates straight from the point list, stepping by the size of a
            // point. The elevation or measure pointer is null when that dimension is not wanted.
            OGR_G_SetPointsZM(
                g, count, &first->X, sizeof(TGIS_Point), &first->Y, sizeof(TGIS_Point),
                PartValues(withZ, shape.PartsZ(), index, count, zNoughts), sizeof(double),
                PartValues(withM, shape.PartsM(), index, count, mNoughts), sizeof(double));
        }
        return g;
    };
    // A point of its own: a point shape, or one of a multipoint's.
    auto point = [&](int part, int index) {
        OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(wkbPoint));
        // A point shape without any point is written at the default coordinates instead of reading
        // past the list.
        const TGIS_Point p =
            part < parts.size() && index < parts[part].size() ? parts[part][index] : TGIS_Point{};
        auto value = [&](const QList<QList<double>>& values) {
            return part < values.size() && index < values[part].size() ? values[part][index] : 0.0;
        };
        if (withZ && withM)
            OGR_G_SetPointZM(g, 0, p.X, p.Y, value(shape.PartsZ()), value(shape.PartsM()));
        else if (withZ)
            OGR_G_SetPoint(g, 0, p.X, p.Y, value(shape.PartsZ()));
        else if (withM)
            OGR_G_SetPointM(g, 0, p.X, p.Y, value(shape.PartsM()));
        else
            OGR_G_SetPoint_2D(g, 0, p.X, p.Y);
        return g;
    };
    switch (shape.ShapeType()) {
    case TGIS_ShapeType::Point:
        return point(0, 0);
    case TGIS_ShapeType::MultiPoint: {
        OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(wkbMultiPoint));
        // Both loops are needed: points read from a file lie one to a part, while a part added in
        // memory may hold several.
        for (int part = 0; part < parts.size(); ++part) {
            for (int i = 0; i < parts[part].size(); ++i)
                OGR_G_AddGeometryDirectly(g, point(part, i));
        }
        return g;
    }
    case TGIS_ShapeType::Arc: {
        // One part makes a simple line; any other number, none included, makes a multiple one.
        if (parts.size() == 1)
            return line(wkbLineString, 0);
        OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(wkbMultiLineString));
        for (int i = 0; i < parts.size(); ++i)
            OGR_G_AddGeometryDirectly(g, line(wkbLineString, i));
        return g;
    }
    case TGIS_ShapeType::Polygon: {
        // Several outer rings are several polygons, each with its own holes.
        auto polygon = [&](const TRingGroup& group) {
            OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(wkbPolygon));
            // The outer ring has to go first, as OGR takes a polygon's first ring for its outline.
            // Stored rings may lack the repeated first point, so each is closed before it is
            // added.
            for (const int index : QList<int>{group.Outer} + group.Holes) {
                OGRGeometryH ring = line(wkbLinearRing, index);
                OGR_G_CloseRings(ring);
                OGR_G_AddGeometryDirectly(g, ring);
            }
            return g;
        };
        const QList<TRingGroup> groups = GroupRings(parts);
        if (groups.isEmpty())
            return OGR_G_CreateGeometry(dimensioned(wkbPolygon));
        if (groups.size() == 1)
            return polygon(groups.front());
        OGRGeometryH g = OGR_G_CreateGeometry(dimensioned(wkbMultiPolygon));
        for (const TRingGroup& group : groups)
            OGR_G_AddGeometryDirectly(g, polygon(group));
        return g;
    }
    case TGIS_ShapeType::Unknown:
        break;
    }
    return nullptr;
}

// The layer type a set is written with: the shapefile's Z types for elevations (with measures
// when it has them too), its M types for measures alone.
OGRwkbGeometryType OgrTypeOf(TGIS_ShapeType type, bool withZ, bool withM)
{
    OGRwkbGeometryType flat = wkbUnknown;
    switch (type) {
    case TGIS_ShapeType::Point:
        flat = wkbPoint;
        break;
    case TGIS_ShapeType::MultiPoint:
        flat = wkbMultiPoint;
        break;
    case TGIS_ShapeType::Arc:
        // The single type is given even though BuildGeometry() may deliver multiple lines or
        // polygons: a shapefile has one type for both forms.
        flat = wkbLineString;
        break;
    case TGIS_ShapeType::Polygon:
        flat = wkbPolygon;
        break;
    case TGIS_ShapeType::Unknown:
        return wkbUnknown;
    }
    if (withZ)
        flat = OGR_GT_SetZ(flat);
    return withM ? OGR_GT_SetM(flat) : flat;
}

// GDAL writes a Boolean field as a one-digit number; the table's own logical type ("L", values
// "T" and "F") keeps it Boolean for every reader, GDAL included.
bool WriteLogicalFields(const QString& dbfPath, const QList<TGIS_FieldInfo>& fields)
{
    // Positions in the field list, which must match the table's columns one for one. That holds
    // here because saving creates one column per field in order.
    QList<int> logical;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].FieldType == TGIS_FieldType::Boolean)
            logical.append(i);
    }
    if (logical.isEmpty())
        return true;
    QFile file(dbfPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 32)
        return false;
    // The numbers in the table's header have their lowest byte first. Bytes 0x61 and 0x01 give
    // 0x161 = 353, a header of 32 bytes, ten column entries of 32 and one closing byte.
    const int headerSize = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int recordSize = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    const qint64 records = qint64(quint8(bytes[4])) | (qint64(quint8(bytes[5])) << 8) |
                           (qint64(quint8(bytes[6])) << 16) | (qint64(quint8(bytes[7])) << 24);
    QList<QPair<int, int>> columns; // offset in the record, width
    // Starts at 1 because the first byte of each record is its deletion mark.
    int offset = 1;
    for (int i = 0; 32 + 32 * i + 32 <= headerSize && bytes[32 + 32 * i] != 0x0D; ++i) {
        const int at = 32 + 32 * i;
        const int width = quint8(bytes[at + 16]);
        if (logical.contains(i)) {
            bytes[at + 11] = 'L';
            bytes[at + 17] = 0;
            columns.append({offset, width});
        }
        // Added for every column, logical or not. Widths 10, 1 and 8 put the columns at 1, 11 and
        // 12; skipping one would misplace all that follow.
        offset += width;
    }
    for (qint64 r = 0; r < records; ++r) {
        for (const auto& [column, width] : columns) {
            const qint64 at = headerSize + r * recordSize + column;
            if (at + width > bytes.size())
                return false;
            const QByteArray value = bytes.mid(at, width).trimmed();
            // The value goes into the column's last byte: "0" becomes F, any other text T, and a
            // blank the question mark that stands for no value. For the width of 1 that saving
            // uses, there is nothing left to blank out.
            bytes[at + width - 1] = value.isEmpty() ? '?' : (value == "0" ? 'F' : 'T');
            for (int k = 0; k < width - 1; ++k)
                bytes[at + k] = ' ';
        }
    }
    // The length has not changed, so writing from the start covers the old content completely.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// A whole number goes into a whole-number column as it is: through a double, numbers above 2^53
// would lose their last digits.
void SetNumberField(OGRFeatureH feature, int index, OGRFieldType type, const QVariant& value)
{
    if (type == OFTInteger || type == OFTInteger64) {
        const int valueType = value.typeId();
        bool whole = false;
        const qlonglong number = value.toLongLong(&whole);
        // A double converts to a whole number too, by rounding, so the type is checked as well.
        // The text "12" goes in as a whole number; "12.5" does not convert and takes the way
        // through a double.
        if (whole && valueType != QMetaType::Double && valueType != QMetaType::Float) {
            OGR_F_SetFieldInteger64(feature, index, number);
            return;
        }
    }
    OGR_F_SetFieldDouble(feature, index, value.toDouble());
}

// Drops only the last extension: "fields.2.shp" keeps "fields.2", so its companion files are
// looked for under the right name.
QString StemPath(const QString& shpPath)
{
    const QFileInfo info(shpPath);
    return info.dir().filePath(info.completeBaseName());
}

// A GDAL encoding name as the kit's code-page texts spell it ("CP1252" → "windows-1252").
QString CodePageFromGdal(const QString& encoding)
{
    if (encoding.startsWith(QLatin1String("CP"), Qt::CaseInsensitive))
        return QStringLiteral("windows-") + encoding.mid(2);
    return encoding;
}

// The kit names a layer's coordinate system from its ".prj" itself; while a layer is read GDAL
// is told not to search PROJ's database for the same system (a few milliseconds a layer).
class TGdalCrsSearchOff
{
public:
    TGdalCrsSearchOff()
    {
        // Stored as a copy, since GDAL's own text may not outlast the change below. No earlier
        // value is remembered as such, and the destructor then clears the option instead of
        // setting it to an empty text. It applies to the calling thread alone.
        if (const char* value = CPLGetThreadLocalConfigOption(Option, nullptr))
            FPrevious = value;
        CPLSetThreadLocalConfigOption(Option, "NO");
    }
    ~TGdalCrsSearchOff()
    {
        CPLSetThreadLocalConfigOption(Option, FPrevious ? FPrevious->constData() : nullptr);
    }
    // A copy would restore the option a second time, at the wrong moment.
    TGdalCrsSearchOff(const TGdalCrsSearchOff&) = delete;
    TGdalCrsSearchOff& operator=(const TGdalCrsSearchOff&) = delete;

private:
    static constexpr const char* Option = "USE_OSR_FIND_MATCHES";
    std::optional<QByteArray> FPrevious;
};

} // namespace

// Reads the whole set into locals and throws on failure, so a layer that was open keeps its old
// content when a new read goes wrong. The steps are: encoding and dataset, coordinate system,
// fields, shapes, then the error check and the hand-over to the members.
void TGIS_LayerSHP::Open()
{
    GisEnsureGdal();
    const TGdalCrsSearchOff crsSearchOff;
    const QString path = Path();
    // Without a ".cpg" or a language id GDAL would take Latin-1; the kit takes the ANSI code page.
    const bool encodingNamed = GisShapefileNamesEncoding(path);
    // Declared before the dataset, so it is released after the dataset has been closed.
    std::shared_ptr<void> links;
    TGisDataset dataset = GisOpenVector(path, !encodingNamed, &links);
    OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
    if (!layer)
        GisRaiseFileError(path, QStringLiteral("the file holds no layer"), GIS_ERR_FILE_BAD,
                          QStringLiteral("SHP_LAYER"));

    // The coordinate system file is read by the kit itself: GDAL passes over one it cannot read.
    const QString prj = GisShapefilePart(path, QStringLiteral(".prj"));
    TGIS_CSCoordinateSystemPtr cs = TGIS_CSFactory::Unknown();
    QByteArray prjBytes;
    if (QFileInfo::exists(prj)) {
        QString error;
        const std::optional<QByteArray> bytes =
            QvOs::ReadRegularFile(prj, qint64(1024) * 1024, error);
        // A missing file just means an unknown system, but one that exists and cannot be read, or
        // is larger than 1 MiB, ends the opening. Otherwise a later save could replace it with
        // nothing.
        if (!bytes)
            GisRaiseFileError(prj, error, GIS_ERR_FILE_OPEN, QStringLiteral("PRJ_READ"));
        prjBytes = *bytes;
        // A text no coordinate system reads from leaves the system unknown; the file is kept
        // as it is and written back so.
        if (!prjBytes.trimmed().isEmpty()) {
            try {
                cs = TGIS_CSFactory::ByWKT(QString::fromUtf8(prjBytes));
            } catch (const EGIS_Exception&) {
                cs = TGIS_CSFactory::Unknown();
            }
        }
    }

    const QString sourceEncoding =
        QString::fromUtf8(GDALGetMetadataItem(layer, "SOURCE_ENCODING", "SHAPEFILE"));
    // Decides who decodes texts. When the encoding is known, GDAL hands over UTF-8; when not, the
    // raw bytes come through and are decoded with the ANSI code page below. Saving relies on the
    // same flag to do the reverse.
    const bool encodingKnown = encodingNamed && !sourceEncoding.isEmpty();
    const QString codePage =
        encodingKnown ? CodePageFromGdal(sourceEncoding) : QvOs::AnsiCodePage();

    QList<TGIS_FieldInfo> fields;
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fieldCount = OGR_FD_GetFieldCount(definition);
    const QList<int> logical = GisShapefileLogicalFields(path);
    for (int i = 0; i < fieldCount; ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        TGIS_FieldInfo info;
        info.Name = QString::fromUtf8(OGR_Fld_GetNameRef(field));
        info.Width = OGR_Fld_GetWidth(field);
        info.Decimal = OGR_Fld_GetPrecision(field);
        switch (OGR_Fld_GetType(field)) {
        case OFTInteger:
        case OFTInteger64:
            info.FieldType = OGR_Fld_GetSubType(field) == OFSTBoolean ? TGIS_FieldType::Boolean
                                                                      : TGIS_FieldType::Number;
            break;
        case OFTReal:
            // A wide column without decimals is real to GDAL but counts as a number here, so a
            // width of 20 with 0 decimals is Number and a width of 12 with 3 is Float.
            info.FieldType = info.Decimal > 0 ? TGIS_FieldType::Float : TGIS_FieldType::Number;
            break;
        case OFTDate:
        case OFTDateTime:
            info.FieldType = TGIS_FieldType::Date;
            break;
        default:
            info.FieldType = TGIS_FieldType::String;
            break;
        }
        // The table's own logical columns win over the type GDAL reports for them.
        if (logical.contains(i)) {
            info.FieldType = TGIS_FieldType::Boolean;
            info.Width = 1;
            info.Decimal = 0;
        }
        fields.append(info);
    }

    std::vector<std::unique_ptr<TGIS_Shape>> shapes;
    const TGIS_ShapeType type = ShapeTypeOf(OGR_L_GetGeomType(layer));
    // GDAL reads the coordinate system file when a shape first asks for it; one it cannot read
    // is the kit's unknown system, not damage of the shapes.
    OGR_L_GetSpatialRef(layer);
    OGR_L_ResetReading(layer);
    // Must come after the coordinate system has been asked for: the check behind the loop looks at
    // GDAL's last error, and a leftover one would make a sound set appear damaged.
    CPLErrorReset();
    while (TFeature feature{OGR_L_GetNextFeature(layer)}) {
        if (qint64(shapes.size()) >= GisMaxShapes)
            GisRaiseFileError(path, QStringLiteral("too many shapes"), GIS_ERR_FILE_BAD,
                              QStringLiteral("SHP_COUNT"));
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        // Feature ids start at 0 and uids at 1, hence the added one. A feature without geometry
        // still becomes a shape, of the layer's type and without parts, so its row of values is
        // kept.
        auto shape = std::make_unique<TGIS_Shape>(
            this, OGR_F_GetFID(feature.get()) + 1,
            geometry ? ShapeTypeOf(OGR_G_GetGeometryType(geometry)) : type);
        if (geometry)
            ReadParts(geometry, shape->FParts, shape->FZ, shape->FM);
        shape->FValues.resize(fieldCount);
        for (int i = 0; i < fieldCount; ++i) {
            // An unset or null field stays an invalid variant, which saving writes as a blank.
            if (!OGR_F_IsFieldSetAndNotNull(feature.get(), i))
                continue;
            QVariant& value = shape->FValues[i];
            switch (fields[i].FieldType) {
            case TGIS_FieldType::String: {
                const char* raw = OGR_F_GetFieldAsString(feature.get(), i);
                value = encodingKnown ? QString::fromUtf8(raw)
                                      : QvOs::DecodeAnsi(QByteArray(raw), codePage);
                break;
            }
            case TGIS_FieldType::Number:
                if (OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, i)) == OFTReal)
                    value = OGR_F_GetFieldAsDouble(feature.get(), i);
                else
                    value = qint64(OGR_F_GetFieldAsInteger64(feature.get(), i));
                break;
            case TGIS_FieldType::Float:
                value = OGR_F_GetFieldAsDouble(feature.get(), i);
                break;
            case TGIS_FieldType::Boolean: {
                const char c = *OGR_F_GetFieldAsString(feature.get(), i);
                // A logical column is judged by its first character. Anything outside the two
                // sets, such as a question mark or an empty text, leaves the value null, so "not
                // known" stays apart from false.
                if (logical.contains(i)) {
                    if (QByteArray("TtYy1").contains(c))
                        value = true;
                    else if (QByteArray("FfNn0").contains(c))
                        value = false;
                } else {
                    value = OGR_F_GetFieldAsInteger(feature.get(), i) != 0;
                }
                break;
            }
            case TGIS_FieldType::Date: {
                int y = 0, m = 0, d = 0, hh = 0, mm = 0, tz = 0;
                float ss = 0;
                OGR_F_GetFieldAsDateTimeEx(feature.get(), i, &y, &m, &d, &hh, &mm, &ss, &tz);
                // Only the day is kept; a time of day is dropped.
                value = QDate(y, m, d);
                break;
            }
            }
        }
        shapes.push_back(std::move(shape));
    }
    // The end of the layer and a read error both end the loop with no feature, so the last error
    // tells them apart.
    if (CPLGetLastErrorType() >= CE_Failure)
        GisRaiseFileError(path, GisLastGdalError(QStringLiteral("the file is damaged")),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHP_READ"));
    // GetShape() searches by halving and needs this order.
    std::sort(shapes.begin(), shapes.end(),
              [](const auto& a, const auto& b) { return a->Uid() < b->Uid(); });

    // Only now that the whole set is read does the layer change.
    FFields = fields;
    FShapes = std::move(shapes);
    FDefaultShapeType = type;
    FHasZ = OGR_GT_HasZ(OGR_L_GetGeomType(layer));
    FHasM = OGR_GT_HasM(OGR_L_GetGeomType(layer));
    FCodePage = codePage;
    FEncodingKnown = encodingKnown;
    FPrj = prjBytes;
    // Remembered so that saving can tell whether the layer's system has changed since, and write
    // the original text back when it has not.
    FPrjEpsg = cs->EPSG();
    SetCS(cs);
    if (Name().isEmpty())
        SetName(QFileInfo(path).completeBaseName());
    FOpened = true;
    FChanged = false;
}

// Sets up an empty layer in memory; files are written at the next save. It counts as opened and
// changed, so that save goes ahead even when no shape is added.
void TGIS_LayerSHP::Build(const QString& path, TGIS_ShapeType shapeType)
{
    SetPath(path);
    FShapes.clear();
    FFields.clear();
    SetDefaultShapeType(shapeType);
    FHasZ = false;
    FHasM = false;
    FOpened = true;
    FEncodingKnown = true;
    FCodePage = QStringLiteral("UTF-8");
    // Tells the save to clear away the remaining files of a set that stood at this path before.
    FReplacesSet = true;
    MarkChanged();
}

// Writes a temporary set, closes it, amends the table and the coordinate system file, links the
// old files as backups, renames the new ones into place and then clears up. The order matters:
// until the renaming starts, a failure leaves the old files untouched under their names.
void TGIS_LayerSHP::SaveData()
{
    // An opened layer without changes is not written again.
    if (!FChanged && FOpened)
        return;
    GisEnsureGdal();
    const QString path = Path();
    GisCheckLocalPath(path);
    const QString stem = StemPath(path);
    // The set is written complete under names of its own, then renamed over the old set.
    const QString tempStem = stem + QStringLiteral(".qvsave");
    const QStringList produced{QStringLiteral(".shp"), QStringLiteral(".shx"),
                               QStringLiteral(".dbf"), QStringLiteral(".prj"),
                               QStringLiteral(".cpg")};
    auto removeTemps = [&] {
        for (const QString& ext : produced)
            QFile::remove(tempStem + ext);
    };
    // Clears what an earlier save that was broken off may have left under these names.
    removeTemps();
    // The code after each use counts on this not returning: the raised error leaves the method,
    // with the temporary files removed first.
    auto fail = [&](const QString& cause) {
        removeTemps();
        GisRaiseFileError(path, cause, GIS_ERR_FILE_WRITE, QStringLiteral("SHP_WRITE"));
    };

    GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
    // The error check after closing looks at the last error, which must stem from this save.
    CPLErrorReset();
    const QByteArray tempShp = QFile::encodeName(tempStem + QStringLiteral(".shp"));
    TGisDataset dataset(GDALCreate(driver, tempShp.constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        fail(GisLastGdalError(QStringLiteral("the file cannot be created")));
    // The reverse of CodePageFromGdal(): "windows-1252" becomes "CP1252". An empty encoding keeps
    // GDAL from recoding, so the bytes encoded further down reach the table unchanged.
    const QByteArray encodingOption =
        "ENCODING=" +
        (FEncodingKnown ? FCodePage.toUtf8().replace("windows-", "CP") : QByteArray());
    const char* options[] = {encodingOption.constData(), nullptr};
    OGRLayerH layer = GDALDatasetCreateLayer(
        dataset.get(), QFileInfo(path).completeBaseName().toUtf8().constData(), nullptr,
        OgrTypeOf(FDefaultShapeType, FHasZ, FHasM),
        const_cast<char**>(options)); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    if (!layer)
        fail(GisLastGdalError(QStringLiteral("the layer cannot be created")));
    QList<OGRFieldType> fieldTypes;
    for (const TGIS_FieldInfo& info : FFields) {
        OGRFieldType type = OFTString;
        int width = std::clamp(info.Width, 1, 254);
        int decimal = 0;
        switch (info.FieldType) {
        case TGIS_FieldType::String:
            break;
        case TGIS_FieldType::Number:
            width = std::clamp(info.Width, 1, 20);
            // Two places are held back for a leading digit and the point: a width of 5 allows at
            // most 3 decimals, as in 9.999.
            decimal = std::clamp(info.Decimal, 0, std::max(0, width - 2));
            // Up to 9 digits fit a 32-bit number and up to 18 a 64-bit one; wider columns, or any
            // decimals, are written as real.
            type = decimal > 0 || width > 18 ? OFTReal : (width > 9 ? OFTInteger64 : OFTInteger);
            break;
        case TGIS_FieldType::Float:
            // A real number asked for without decimals keeps its fraction all the same: the
            // table gets the kit's own precision for it.
            type = OFTReal;
            width = info.Width > 0 ? std::clamp(info.Width, 1, 20) : 20;
            decimal = std::clamp(info.Decimal > 0 ? info.Decimal : GisFloatDecimals, 0,
                                 std::max(0, width - 2));
            break;
        case TGIS_FieldType::Boolean:
            type = OFTInteger;
            width = 1;
            break;
        case TGIS_FieldType::Date:
            type = OFTDate;
            width = 8;
            break;
        }
        OGRFieldDefnH field = OGR_Fld_Create(info.Name.toUtf8().constData(), type);
        if (info.FieldType == TGIS_FieldType::Boolean)
            OGR_Fld_SetSubType(field, OFSTBoolean);
        OGR_Fld_SetWidth(field, width);
        OGR_Fld_SetPrecision(field, decimal);
        const OGRErr err = OGR_L_CreateField(layer, field, TRUE);
        // The layer has taken its own copy of the definition. Freeing it before the result is
        // examined covers the failing case as well.
        OGR_Fld_Destroy(field);
        fieldTypes.append(type);
        if (err != OGRERR_NONE)
            fail(GisLastGdalError(QStringLiteral("the field %1 cannot be written").arg(info.Name)));
    }
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    // Deleted shapes drop out here for good. The file numbers its features afresh, so after a
    // later Open() the uids may differ from those in memory now.
    for (TGIS_Shape* shape : Shapes()) {
        TFeature feature{OGR_F_Create(definition)};
        if (OGRGeometryH geometry = BuildGeometry(*shape, FHasZ, FHasM))
            OGR_F_SetGeometryDirectly(feature.get(), geometry);
        for (int i = 0; i < FFields.size() && i < shape->FValues.size(); ++i) {
            const QVariant& value = shape->FValues[i];
            // Left unset, which the table shows as a blank and Open() reads back as null.
            if (value.isNull() || !value.isValid())
                continue;
            switch (FFields[i].FieldType) {
            case TGIS_FieldType::String: {
                // With a known encoding GDAL expects UTF-8 and recodes it itself; otherwise the
                // text is turned into the code page's bytes here.
                const QByteArray bytes = FEncodingKnown
                                             ? value.toString().toUtf8()
                                             : QvOs::EncodeAnsi(value.toString(), FCodePage);
                OGR_F_SetFieldString(feature.get(), i, bytes.constData());
                break;
            }
            case TGIS_FieldType::Number:
            case TGIS_FieldType::Float:
                SetNumberField(feature.get(), i, fieldTypes[i], value);
                break;
            case TGIS_FieldType::Boolean:
                OGR_F_SetFieldInteger(feature.get(), i, value.toBool() ? 1 : 0);
                break;
            case TGIS_FieldType::Date: {
                const QDate date = value.toDate();
                OGR_F_SetFieldDateTime(feature.get(), i, date.year(), date.month(), date.day(), 0,
                                       0, 0, 0);
                break;
            }
            }
        }
        if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE)
            fail(GisLastGdalError(QStringLiteral("a shape cannot be written")));
    }
    // Closing writes out what GDAL still holds, so errors may show only now and are checked right
    // after. The files must also be complete before the table is amended and renamed.
    dataset.reset();
    if (CPLGetLastErrorType() >= CE_Failure)
        fail(GisLastGdalError(QStringLiteral("the file cannot be written")));
    if (!FEncodingKnown) {
        // GDAL leaves an empty ".cpg" for texts of no named code page; the old set had none.
        QFile::remove(tempStem + QStringLiteral(".cpg"));
    }
    if (!WriteLogicalFields(tempStem + QStringLiteral(".dbf"), FFields))
        fail(QStringLiteral("the attribute table cannot be written"));
    // The coordinate system file is the one read, unless the layer's system changed.
    QByteArray prj = FPrj;
    if (CS()->EPSG() != FPrjEpsg)
        prj = CS()->IsUnknown() ? QByteArray() : CS()->WKT().toUtf8();
    QFile::remove(tempStem + QStringLiteral(".prj"));
    if (!prj.isEmpty()) {
        // The error is passed on through the common failure path, so that the temporary files go
        // as well.
        try {
            GisWriteFileSafely(tempStem + QStringLiteral(".prj"), prj);
        } catch (const EGIS_Exception& e) {
            fail(e.Message());
        }
    }

    // Every new file is there: keep the old ones as links until all new ones are in place. The
    // new files take the names the folder holds the set's parts under, in whatever letter case;
    // a part the set did not have takes the case of the main file's extension.
    const QString suffix = QFileInfo(path).suffix();
    // The second test asks for at least one letter with a case. A main file ending in ".SHP" gives
    // new parts such as ".DBF", one ending in ".shp" gives ".dbf".
    const bool upper = suffix == suffix.toUpper() && suffix != suffix.toLower();
    QHash<QString, QString> targets;
    for (const QString& ext : produced) {
        const QString part = GisShapefilePart(path, ext);
        targets.insert(ext, ext == QLatin1String(".shp") ? path
                            : QFileInfo::exists(part)    ? part
                                                         : stem + (upper ? ext.toUpper() : ext));
    }
    QStringList renamed;
    QStringList kept;
    bool failed = false;
    for (const QString& ext : produced) {
        const QString target = targets.value(ext);
        if (QFileInfo::exists(target)) {
            const QString backup = target + QStringLiteral(".qvold");
            // A backup left from before has to go, since neither the link nor the copy replaces an
            // existing file.
            QFile::remove(backup);
            // A file system without hard links gets a copy instead.
            if (::link(QFile::encodeName(target).constData(),
                       QFile::encodeName(backup).constData()) != 0 &&
                !QFile::copy(target, backup)) {
                failed = true;
                break;
            }
            // Lists the parts that have a backup. Both the way back and the final clearing go by
            // it, so a part is entered only after its backup exists.
            kept.append(ext);
        }
    }
    for (const QString& ext : produced) {
        if (failed)
            break;
        const QString source = tempStem + ext;
        const QString target = targets.value(ext);
        // The coordinate system and code page files are optional in the new set; any other missing
        // part means failure.
        if (!QFileInfo::exists(source)) {
            if (ext == QLatin1String(".prj") || ext == QLatin1String(".cpg"))
                continue;
            failed = true;
            break;
        }
        // The C call replaces an existing target in one step, whereas QFile::rename() refuses when
        // the target exists.
        if (std::rename(QFile::encodeName(source).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            failed = true;
            break;
        }
        renamed.append(ext);
    }
    if (failed) {
        for (const QString& ext : kept)
            std::rename(
                QFile::encodeName(targets.value(ext) + QStringLiteral(".qvold")).constData(),
                QFile::encodeName(targets.value(ext)).constData());
        // New files that had no predecessor are removed, as putting back the backups does not
        // cover them.
        for (const QString& ext : renamed) {
            if (!kept.contains(ext))
                QFile::remove(targets.value(ext));
        }
        fail(QStringLiteral("the new files cannot replace the old ones"));
    }
    for (const QString& ext : kept)
        QFile::remove(targets.value(ext) + QStringLiteral(".qvold"));
    // The old set had such a file and the new one does not. Left in place, it would give the new
    // data the former coordinate system or encoding.
    for (const QString& ext : {QStringLiteral(".prj"), QStringLiteral(".cpg")}) {
        if (!renamed.contains(ext) && kept.contains(ext))
            QFile::remove(targets.value(ext));
    }
    // Spatial indexes of the old set no longer fit the new one.
    for (const QString& ext :
         {QStringLiteral(".sbn"), QStringLiteral(".sbx"), QStringLiteral(".qix")})
        QFile::remove(GisShapefilePart(path, ext));
    // A set built new in the place of another replaces it whole, now that it is written.
    if (FReplacesSet) {
        // Takes away files of the former set that this save did not write, apart from the layer's
        // own configuration file.
        for (const QString& file : GisShapefileSetFiles(path)) {
            if (!targets.values().contains(file) && file != ConfigName())
                QFile::remove(file);
        }
        FReplacesSet = false;
    }
    FOpened = true;
    FChanged = false;
    // From here on the layer matches the files, so the next save compares with the coordinate
    // system just written.
    FPrj = prj;
    FPrjEpsg = CS()->EPSG();
}

// ---------------------------------------------------------------------------------------------

TGIS_LayerPixel::TGIS_LayerPixel()
    : TGIS_Layer(TGIS_LayerKind::Pixel)
{}

TGIS_LayerPixel::~TGIS_LayerPixel() = default;

// Checks the raster before it changes a member, so a file that is turned down leaves the layer as
// it was. The dataset then stays open with the layer, because GetValue() and Draw() read from it.
void TGIS_LayerPixel::Open()
{
    const QString path = Path();
    TGisDataset dataset = GisOpenRaster(path);
    const int width = GDALGetRasterXSize(dataset.get());
    const int height = GDALGetRasterYSize(dataset.get());
    std::array<double, 6> gt{0, 1, 0, double(height), 0, -1};
    GDALGetGeoTransform(dataset.get(), gt.data());
    // A cell without size would put nought into the divisions of GetValue(). Infinite values and
    // those that are not numbers are tested for separately, as comparing them with nought does not
    // catch them.
    if (gt[1] == 0 || gt[5] == 0 || !std::isfinite(gt[1]) || !std::isfinite(gt[5]))
        GisRaiseFileError(path, QStringLiteral("the raster has no valid cell size"),
                          GIS_ERR_FILE_BAD, QStringLiteral("RASTER_CELL"));
    const double x0 = gt[0];
    // Origin plus cell count times cell size: an origin of 100 with 50 cells of 2 ends at 200. For
    // rows the size is mostly negative, so 500 with 40 cells of -2 ends at 420; the extent is
    // therefore built from the smaller and larger of each pair.
    const double x1 = gt[0] + width * gt[1];
    const double y0 = gt[3];
    const double y1 = gt[3] + height * gt[5];
    TGIS_CSCoordinateSystemPtr cs = TGIS_CSFactory::Unknown();
    if (const char* wkt = GDALGetProjectionRef(dataset.get()); wkt && *wkt) {
        try {
            cs = TGIS_CSFactory::ByWKT(QString::fromUtf8(wkt));
        } catch (const EGIS_Exception&) {
            cs = TGIS_CSFactory::Unknown();
        }
    }
    GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
    int hasNoData = 0;
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);

    FExtent = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    FWidth = width;
    FHeight = height;
    FBands = GDALGetRasterCount(dataset.get());
    // A single band of anything but bytes counts as a grid of values, not as a picture.
    FIsGrid = FBands == 1 && GDALGetRasterDataType(band) != GDT_Byte;
    // Not-a-number stands for "no such value declared", and GetValue() tests for that before it
    // compares.
    FNoData = hasNoData ? noData : std::numeric_limits<double>::quiet_NaN();
    FDataset = std::move(dataset);
    SetCS(cs);
    if (Name().isEmpty())
        SetName(QFileInfo(path).completeBaseName());
    FOpened = true;
}

// Reads one cell of the first band. Not-a-number is the answer for every failure: a layer not
// opened, a point outside the extent, a read error or a cell marked as having no data.
double TGIS_LayerPixel::GetValue(const TGIS_Point& point) const
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!FOpened || point.X < FExtent.XMin || point.X > FExtent.XMax || point.Y < FExtent.YMin ||
        point.Y > FExtent.YMax)
        return nan;
    const double cellX = (FExtent.XMax - FExtent.XMin) / FWidth;
    const double cellY = (FExtent.YMax - FExtent.YMin) / FHeight;
    // A point on the right edge would fall one column past the end: with an extent from 100 to 200
    // and 50 columns, x = 200 gives 50, brought back to 49. Rows are counted down from the top, so
    // the lower edge needs the same limit.
    const int col = std::min(FWidth - 1, int((point.X - FExtent.XMin) / cellX));
    const int row = std::min(FHeight - 1, int((FExtent.YMax - point.Y) / cellY));
    double value = nan;
    if (GDALRasterIO(GDALGetRasterBand(FDataset.get(), 1), GF_Read, col, row, 1, 1, &value, 1, 1,
                     GDT_Float64, 0, 0) != CE_None)
        return nan;
    if (!std::isnan(FNoData) && value == FNoData)
        return nan;
    return value;
}

void TGIS_LayerPixel::Draw(QPainter& painter,
                           const std::function<QPointF(const TGIS_Point&)>& toScreen)
{
    if (!FOpened)
        return;
    const QRectF target =
        QRectF(toScreen({FExtent.XMin, FExtent.YMax}), toScreen({FExtent.XMax, FExtent.YMin}))
            .normalized();
    // The image takes the size on screen, and GDAL scales the whole raster to it while reading.
    // The limits keep at least one pixel and bound the memory when the map is zoomed far in;
    // beyond them the painter stretches the image.
    const int w = std::clamp(int(target.width()), 1, 4096);
    const int h = std::clamp(int(target.height()), 1, 4096);
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::vector<quint8> buffer(size_t(w) * h);
    const std::array<int, 3> bands{
        FIsGrid ? 1 : std::clamp(ParamsList().Items(0).PixelRedBand(), 1, FBands),
        std::clamp(ParamsList().Items(0).PixelGreenBand(), 1, FBands),
        std::clamp(ParamsList().Items(0).PixelBlueBand(), 1, FBands)};
    for (int c = 0; c < 3; ++c) {
        // With fewer than three bands the first one feeds all three colours, which gives shades of
        // grey.
        const int bandNumber = FBands < 3 ? 1 : bands[c];
        if (GDALRasterIO(GDALGetRasterBand(FDataset.get(), bandNumber), GF_Read, 0, 0, FWidth,
                         FHeight, buffer.data(), w, h, GDT_Byte, 0, 0) != CE_None)
            return;
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(
                image.scanLine(y)); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
            for (int x = 0; x < w; ++x) {
                const int v = buffer[size_t(y) * w + x];
                // The first pass starts from opaque black and sets red; the next two keep the
                // channels already there and add green and blue. Since the image is painted after
                // the last pass, a failed read draws nothing.
                const QRgb old = c == 0 ? qRgba(0, 0, 0, 255) : line[x];
                line[x] = c == 0 ? qRgba(v, qGreen(old), qBlue(old), 255)
                                 : (c == 1 ? qRgba(qRed(old), v, qBlue(old), 255)
                                           : qRgba(qRed(old), qGreen(old), v, 255));
            }
        }
    }
    // The setting counts in per cent of opacity, so 100 paints the raster fully opaque.
    painter.setOpacity(Transparency() / 100.0);
    painter.drawImage(target, image);
    // The painter goes on to other drawing, which must not inherit this layer's opacity.
    painter.setOpacity(1);
}

// A given type decides alone: an unknown one returns null even if the path ends in ".shp". The
// extension counts only when the type is blank. The path serves just to choose the class, so the
// caller has to set it and open the layer, and has to expect null.
std::unique_ptr<TGIS_Layer> GisCreateLayer(const QString& path, const QString& type)
{
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("WEBTILES"))
        return std::make_unique<TGIS_LayerWebTiles>();
    if (t == QLatin1String("WMS"))
        return std::make_unique<TGIS_LayerWMS>();
    if (t == QLatin1String("WFS"))
        return std::make_unique<TGIS_LayerWFS>();
    if (t == QLatin1String("WMTS"))
        return std::make_unique<TGIS_LayerWMTS>();
    if (t == QLatin1String("WCS"))
        return std::make_unique<TGIS_LayerWCS>();
    if (!t.isEmpty())
        return nullptr;
    // Backslashes are turned first, so that a folder's dot is not mistaken for the extension's: in
    // "maps\v1.2\parcel" the suffix would otherwise be "2\parcel", while now it is empty.
    const QString suffix = QFileInfo(QString(path).replace(u'\\', u'/')).suffix().toLower();
    if (suffix == QLatin1String("ttkwp"))
        return std::make_unique<TGIS_LayerWebTiles>();
    if (suffix == QLatin1String("shp"))
        return std::make_unique<TGIS_LayerSHP>();
    static const QStringList pixel{
        QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("bmp"),
        QStringLiteral("gif"),  QStringLiteral("adf"),  QStringLiteral("asc")};
    if (pixel.contains(suffix))
        return std::make_unique<TGIS_LayerPixel>();
    return nullptr;
}
