/*
 * Checks the TQvLayerFields helpers that create, fill, measure, rename and set up the display of a
 * layer's own fields. A test usually picks a default shape type, creates the fields, adds shapes,
 * measures them and then reads back values or field flags. Units and decimals come from
 * process-wide map state at the moment of measuring, so each step depends on what was set before
 * it, and the fixture resets that state afterwards. Most tests work on layers in memory; the later
 * ones save shapefiles and read them back through GDAL, to see what really reached the table.
 */
#include "ThemeSupport.h"

#include "core/options/MvLocaleTypesX.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "platform/gis/GisLayer.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Resets what the tests change process-wide, so that their order does not matter. A test may then
// set only what it needs: the rounding test sets the precision alone and counts on default units
// of plain metres.
class LayerFields : public ::testing::Test
{
protected:
    void TearDown() override
    {
        MapState() = TMapState();
        QvStartupFlags().SupportMode = false;
    }
};

// The names come in the layer's own field order, so comparing the list checks the order as well as
// the presence of the fields.
QStringList FieldNames(const TGIS_LayerVector& layer)
{
    QStringList names;
    for (const TGIS_FieldInfo& field : layer.Fields())
        names << field.Name;
    return names;
}

// The index found goes straight into at(), so ask only for fields the layer has. The result refers
// to the layer's own entry and shows later changes to its flags.
const TGIS_FieldInfo& Field(const TGIS_LayerVector& layer, const char* name)
{
    return layer.Fields().at(layer.FindField(QString::fromLatin1(name)));
}

// The shape type has to be set before the fields are created, because it decides which fields the
// layer receives. The layer's name matters too: one test changes its ending to alter SIDEKICK.
std::unique_ptr<TGIS_LayerVector> PolygonLayer()
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetName(QStringLiteral("paddocks"));
    layer->SetDefaultShapeType(TGIS_ShapeType::Polygon);
    TQvLayerFields::CreateQuorvelLayerFields(*layer);
    return layer;
}

// The ring runs clockwise from the origin and repeats its first point to close. A side of 100
// gives 10000 square metres and 400 metres of outline. The layer keeps the shape; the caller only
// borrows the pointer.
TGIS_Shape* AddSquare(TGIS_LayerVector& layer, double side)
{
    TGIS_Shape* shape = layer.AddShape(TGIS_ShapeType::Polygon);
    shape->AddPart({{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}});
    return shape;
}

// A paddock of 200 m by 120 m: 2.4 ha inside 640 m of fence.
QList<TGIS_Point> LongPaddock()
{
    return {{500000, 6000000},
            {500000, 6000200},
            {500120, 6000200},
            {500120, 6000000},
            {500000, 6000000}};
}

// The set opened with the family's fields, on a map measured in hectares and metres to one
// decimal.
std::unique_ptr<TGIS_LayerSHP> OpenInHectares(const QString& path)
{
    // Units and precision stay in force after this function returns, so the measuring and saving
    // done by the caller use them as well.
    SetMapMeasurementUnits(0, 0);
    MapState().MapMeasurementPrecision = 1;
    auto layer = std::make_unique<TGIS_LayerSHP>();
    layer->SetPath(path);
    layer->Open();
    // Creating the fields after Open lets columns already in the file count as existing fields,
    // which keep their own definition until something is measured into them.
    TQvLayerFields::CreateQuorvelLayerFields(*layer);
    return layer;
}

} // namespace

// A layer of unknown type gets all 19 fields; a typed layer gets three common ones, those for its
// type and a tail of seven. That makes 16 for polygons, 13 for arcs and 11 for points.
TEST_F(LayerFields, EachLayerKindReceivesItsFamilyFieldsOnce)
{
    const QStringList all = {"TEXT",      "QVSYMBOL",   "LABEL_ROT", "QV_AREA",   "AREAUNIT",
                             "QV_PERIM",  "PERIMUNIT",  "QVCIRCLE",  "QV_RADIUS", "QV_LENGTH",
                             "SURFACE_L", "SYMBOL_ROT", "ENT_ID",    "SEASON_ID", "TYPE_ID",
                             "ENT_TYPE",  "SIDEKICK",   "BUF_DIST",  "PARENT_SHP"};
    const QStringList common = {"TEXT", "QVSYMBOL", "LABEL_ROT"};
    const QStringList tail = {"ENT_ID",   "SEASON_ID", "TYPE_ID",   "ENT_TYPE",
                              "SIDEKICK", "BUF_DIST",  "PARENT_SHP"};
    struct TCase
    {
        TGIS_ShapeType Type;
        QStringList Fields;
    };
    // PERIMUNIT belongs to both polygons and arcs, as the unit of the perimeter or of the length,
    // yet it stands only once in the full list.
    const TCase cases[] = {
        {TGIS_ShapeType::Unknown, all},
        {TGIS_ShapeType::Polygon,
         common +
             QStringList{"QV_AREA", "AREAUNIT", "QV_PERIM", "PERIMUNIT", "QVCIRCLE", "QV_RADIUS"} +
             tail},
        {TGIS_ShapeType::Arc, common + QStringList{"QV_LENGTH", "PERIMUNIT", "SURFACE_L"} + tail},
        {TGIS_ShapeType::Point, common + QStringList{"SYMBOL_ROT"} + tail},
        {TGIS_ShapeType::MultiPoint, common + QStringList{"SYMBOL_ROT"} + tail},
    };
    for (const TCase& c : cases) {
        // Names the shape type in any failure message, since all the cases share the same
        // expectations.
        SCOPED_TRACE(int(c.Type));
        TGIS_LayerVector layer;
        layer.SetDefaultShapeType(c.Type);
        EXPECT_TRUE(TQvLayerFields::CreateQuorvelLayerFields(layer));
        EXPECT_EQ(FieldNames(layer), c.Fields);
        // The second call finds every field present, adds nothing and reports that with false.
        EXPECT_FALSE(TQvLayerFields::CreateQuorvelLayerFields(layer));
    }

    TGIS_LayerVector layer;
    layer.SetDefaultShapeType(TGIS_ShapeType::Polygon);
    TQvLayerFields::CreateQuorvelLayerFields(layer);
    const TGIS_FieldInfo& symbol = Field(layer, "QVSYMBOL");
    EXPECT_TRUE(symbol.Hidden);
    EXPECT_TRUE(symbol.ReadOnly);
    EXPECT_EQ(Field(layer, "QVCIRCLE").Width, 256);
    EXPECT_EQ(Field(layer, "QVCIRCLE").Decimal, 4);
    // Cleared by hand so that the next call, which asks for a hidden field, would give itself away
    // if it overwrote the flags of the existing one.
    layer.FieldInfo(layer.FindField(QStringLiteral("QVSYMBOL"))).Hidden = false;
    // The field is not added again: 1 is the position QVSYMBOL already has, right after TEXT.
    EXPECT_EQ(TQvLayerFields::CreateLayerField(layer, QStringLiteral("QVSYMBOL"),
                                               TGIS_FieldType::String, 256, 0, true, true),
              1);
    EXPECT_FALSE(Field(layer, "QVSYMBOL").Hidden) << "a field that exists keeps its flags";
    // Without a name no field can be made, and the result is -1 instead of a position.
    EXPECT_EQ(TQvLayerFields::CreateLayerField(layer, QString(), TGIS_FieldType::String, 1, 0,
                                               false, false),
              -1);
}

// The square covers 100 × 100 = 10000 square metres, which is 1 ha, inside 4 × 100 = 400 m of
// outline. Units 0 and 0 are metres and hectares.
TEST_F(LayerFields, AHundredMetreSquareMeasuresInTheMapsUnits)
{
    SetMapMeasurementUnits(0, 0);
    MapState().MapMeasurementPrecision = 1;
    auto layer = PolygonLayer();
    TGIS_Shape* square = AddSquare(*layer, 100);
    TQvLayerFields::SetRequiredFieldValuesForLayer(layer.get());
    EXPECT_DOUBLE_EQ(square->GetField(QStringLiteral("QV_AREA")).toDouble(), 1);
    EXPECT_EQ(square->GetField(QStringLiteral("AREAUNIT")).toString(), QStringLiteral("ha"));
    EXPECT_DOUBLE_EQ(square->GetField(QStringLiteral("QV_PERIM")).toDouble(), 400);
    EXPECT_EQ(square->GetField(QStringLiteral("PERIMUNIT")).toString(), QStringLiteral("m"));
    EXPECT_EQ(square->GetField(QStringLiteral("ENT_ID")).toInt(), 0);
    EXPECT_FALSE(square->GetField(QStringLiteral("SIDEKICK")).toBool());
    // Measuring has to write into a field that users may not edit, so the flag must be restored
    // once the value is in.
    EXPECT_TRUE(Field(*layer, "QV_AREA").ReadOnly) << "the flag is back after the write";

    // SIDEKICK is worked out from the layer's name when the values are filled in. Renaming alone
    // changes nothing on the shape; the call for the single shape brings it up to date.
    layer->SetName(QStringLiteral("paddocks_qvlabels"));
    TQvLayerFields::SetRequiredFieldValuesForShape(square);
    EXPECT_TRUE(square->GetField(QStringLiteral("SIDEKICK")).toBool());

    TGIS_LayerVector line;
    line.SetDefaultShapeType(TGIS_ShapeType::Arc);
    TQvLayerFields::CreateQuorvelLayerFields(line);
    TGIS_Shape* track = line.AddShape(TGIS_ShapeType::Arc);
    // A 3-4-5 triangle: the line from the origin to 300, 400 is 500 m long, or 0.5 km, which the
    // precision of one decimal still set from above can hold.
    track->AddPart({{0, 0}, {300, 400}});
    // Changed after the line was drawn, to show that the units are read when measuring and not
    // when the layer or shape is made.
    SetMapMeasurementUnits(1, 0);
    TQvLayerFields::SetMeasurementFields(track, nullptr);
    EXPECT_DOUBLE_EQ(track->GetField(QStringLiteral("QV_LENGTH")).toDouble(), 0.5);
    EXPECT_EQ(track->GetField(QStringLiteral("PERIMUNIT")).toString(), QStringLiteral("km"));
}

// Two rounding rules live side by side. A measured 2.5 becomes 2, the even neighbour, while a
// buffer distance converted to 2.5 becomes 3. Using one rule for both would break one half of this
// test.
TEST_F(LayerFields, MeasuresRoundHalfToEvenButConvertedBuffersHalfAwayFromZero)
{
    MapState().MapMeasurementPrecision = 0;
    auto layer = PolygonLayer();
    TGIS_Shape* strip = layer->AddShape(TGIS_ShapeType::Polygon);
    // One metre by 2.5 gives an area of exactly 2.5 and a perimeter of 7. Both are exact in
    // binary, so the area is a true tie.
    strip->AddPart({{0, 0}, {0, 2.5}, {1, 2.5}, {1, 0}, {0, 0}});
    TQvLayerFields::SetMeasurementFields(strip, nullptr);
    EXPECT_EQ(strip->GetField(QStringLiteral("QV_AREA")).toDouble(), 2);
    EXPECT_EQ(strip->GetField(QStringLiteral("QV_PERIM")).toDouble(), 7);

    TGIS_LayerVector line;
    line.SetDefaultShapeType(TGIS_ShapeType::Arc);
    TQvLayerFields::CreateQuorvelLayerFields(line);
    // 2.5 going down and 3.5 going up together tell half-to-even from plain truncation and from
    // rounding halves up; 2.4 is the ordinary case.
    for (const auto& [length, rounded] : {std::pair{2.5, 2.0}, {3.5, 4.0}, {2.4, 2.0}}) {
        TGIS_Shape* track = line.AddShape(TGIS_ShapeType::Arc);
        track->AddPart({{0, 0}, {length, 0}});
        TQvLayerFields::SetMeasurementFields(track, nullptr);
        EXPECT_EQ(track->GetField(QStringLiteral("QV_LENGTH")).toDouble(), rounded) << length;
    }

    // With no decimals a radius of 2.5 would itself be rounded, so one decimal is needed here.
    MapState().MapMeasurementPrecision = 1;
    TGIS_Shape* circle = layer->AddShape(TGIS_ShapeType::Polygon);
    QList<TGIS_Point> ring;
    // With 20000 sides the ring's area falls short of the true circle by less than two parts in a
    // hundred million, far too little to show at one decimal.
    const int n = 20000;
    // The loop includes n itself, which brings the ring back to its starting point and closes it.
    for (int i = 0; i <= n; ++i)
        ring << TGIS_Point{2.5 * std::cos(2 * M_PI * i / n), 2.5 * std::sin(2 * M_PI * i / n)};
    circle->AddPart(ring);
    TQvLayerFields::SetMeasurementFields(circle, nullptr);
    EXPECT_TRUE(circle->GetField(QStringLiteral("QV_RADIUS")).isNull()) << "not drawn as a circle";
    // Marking the shape as a circle does not fill in the radius; that takes another round of
    // measuring.
    TQvLayerFields::SetCircleField(*circle, true);
    TQvLayerFields::SetMeasurementFields(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->GetField(QStringLiteral("QV_RADIUS")).toDouble(), 2.5);

    // Written in a unit of 2 m, now measured in metres: 1.25 units are 2.5 m.
    MapState().MapMeasurementPrecision = 0;
    const TMapMeasurementUnits twoMetres{1, 2};
    TQvLayerFields::SetShapeFieldValue(*strip, QStringLiteral("BUF_DIST"), 1.25);
    // The second argument tells in which units the stored buffer distance was written. 1.25 × 2 =
    // 2.5 goes to 3, away from zero, and TEXT is rewritten to say the same with its unit.
    TQvLayerFields::SetMeasurementFields(strip, &twoMetres);
    EXPECT_EQ(strip->GetField(QStringLiteral("BUF_DIST")).toDouble(), 3);
    EXPECT_EQ(strip->GetField(QStringLiteral("TEXT")).toString(), QStringLiteral("3 m"));

    // Taken before the switch to feet, because Current reads the units in force at that moment and
    // they are needed below as the old ones.
    const TMapMeasurementUnits metres = TMapMeasurementUnits::Current();
    SetMapMeasurementUnits(2, 0); // feet
    MapState().MapMeasurementPrecision = 1;
    // 30.48 m divided by 0.3048 m to the foot is 100 ft. The text keeps the decimal the precision
    // asks for, even when it is zero.
    TQvLayerFields::SetShapeFieldValue(*strip, QStringLiteral("BUF_DIST"), 30.48);
    TQvLayerFields::SetMeasurementFields(strip, &metres);
    EXPECT_DOUBLE_EQ(strip->GetField(QStringLiteral("BUF_DIST")).toDouble(), 100);
    EXPECT_EQ(strip->GetField(QStringLiteral("TEXT")).toString(), QStringLiteral("100.0 ft"));

    const TMapMeasurementUnits feet = TMapMeasurementUnits::Current();
    // A repeated conversion would show at once, since 100 taken for metres would become about 328.
    // The value must survive both calls untouched.
    TQvLayerFields::SetMeasurementFields(strip, &feet);
    TQvLayerFields::SetMeasurementFields(strip, nullptr);
    EXPECT_DOUBLE_EQ(strip->GetField(QStringLiteral("BUF_DIST")).toDouble(), 100)
        << "the same units, or none given, convert nothing";
}

// Measuring passes over a deleted shape, a shape without parts, a null shape and any shape of a
// layer tagged as large. The area stays null rather than becoming 0, so unmeasured can be told
// from empty.
TEST_F(LayerFields, ShapesThatAreNotMeasuredAreLeftAlone)
{
    auto layer = PolygonLayer();
    TGIS_Shape* deleted = AddSquare(*layer, 100);
    deleted->Delete();
    TQvLayerFields::SetMeasurementFields(deleted, nullptr);
    EXPECT_TRUE(deleted->GetField(QStringLiteral("QV_AREA")).isNull());
    TGIS_Shape* empty = layer->AddShape(TGIS_ShapeType::Polygon);
    TQvLayerFields::SetMeasurementFields(empty, nullptr);
    EXPECT_TRUE(empty->GetField(QStringLiteral("QV_AREA")).isNull());
    // There is nothing to read back here; the call only has to return normally.
    TQvLayerFields::SetMeasurementFields(nullptr, nullptr);

    layer->SetTag(5000); // a large layer
    // This is the same square that measures 1 ha elsewhere, so the tag on the layer is all that
    // keeps its area null.
    TGIS_Shape* large = AddSquare(*layer, 100);
    TQvLayerFields::SetMeasurementFields(large, nullptr);
    EXPECT_TRUE(large->GetField(QStringLiteral("QV_AREA")).isNull());

    // Writing to a field the layer lacks has to pass quietly, without throwing.
    TQvLayerFields::SetShapeFieldValue(*large, QStringLiteral("NO_SUCH"), 1);
}

// The two vegetation map fields get an X at the end and stay in their places, while the field of
// another name is not touched.
TEST_F(LayerFields, RenamedFieldsKeepTheirShapeAndFlags)
{
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("RVM_CAT"), TGIS_FieldType::Float, 12, 3);
    // Width 12, three decimals and this flag are all unlike the other fields' settings, so a
    // rename done by making a fresh field would lose something the checks below look at.
    layer.FieldInfo(0).ReadOnly = true;
    layer.AddField(QStringLiteral("VM_POLY"), TGIS_FieldType::String, 20, 0);
    layer.AddField(QStringLiteral("OTHER"), TGIS_FieldType::String, 20, 0);
    TQvLayerFields::HideVegMapFields(layer);
    EXPECT_EQ(FieldNames(layer), (QStringList{"RVM_CATX", "VM_POLYX", "OTHER"}));
    EXPECT_EQ(layer.Fields().at(0).Width, 12);
    EXPECT_EQ(layer.Fields().at(0).Decimal, 3);
    EXPECT_TRUE(layer.Fields().at(0).ReadOnly);
}

// Each set-up works the flags out afresh from the shape, the last argument and support mode. The
// same layer therefore goes through three rounds, and fields hidden in one may show in the next.
TEST_F(LayerFields, DisplaySetUpFollowsTheShapeTheSelectionAndSupportMode)
{
    SetMapMeasurementUnits(0, 0);
    MapState().MapMeasurementPrecision = 1;
    auto layer = PolygonLayer();
    for (const char* name : {"PADDOCK", "QVTHEME"})
        layer->AddField(QString::fromLatin1(name), TGIS_FieldType::String, 50, 0);
    // A legacy layer's area field with decimals.
    layer->FieldInfo(layer->FindField(QStringLiteral("QV_AREA"))).Decimal = 4;
    TGIS_Shape* shape = AddSquare(*layer, 100);
    TQvLayerFields::SetShapeFieldValue(*shape, QStringLiteral("PADDOCK"), QStringLiteral("Back"));
    // Gives the shape drawing settings of its own, so that their removal by the set-up can be
    // seen.
    shape->Params() = std::make_unique<TGIS_ParamsSection>();

    TQvLayerFields::InitFieldsForDisplay(layer.get(), shape, false);
    EXPECT_FALSE(Field(*layer, "TEXT").Hidden);
    EXPECT_TRUE(Field(*layer, "ENT_ID").Hidden);
    EXPECT_TRUE(Field(*layer, "QVSYMBOL").ReadOnly);
    EXPECT_FALSE(Field(*layer, "PADDOCK").Hidden);
    EXPECT_TRUE(Field(*layer, "QV_RADIUS").Hidden);
    EXPECT_TRUE(Field(*layer, "BUF_DIST").Hidden);
    EXPECT_TRUE(Field(*layer, "AREAUNIT").Hidden);
    EXPECT_TRUE(Field(*layer, "QVTHEME").Hidden);
    // The area field was given four decimals but shows one, the map's precision. The perimeter
    // field, left as it was created, shows whole numbers.
    EXPECT_EQ(Field(*layer, "QV_AREA").ValueFormat, QStringLiteral("%.1n ha"));
    EXPECT_EQ(Field(*layer, "QV_PERIM").ValueFormat, QStringLiteral("%d m"));
    EXPECT_FALSE(shape->Params()) << "the shape's own drawing goes back to the layer's";

    // Separators the other way round from the English ones prove that the formatter uses the
    // settings passed in.
    TFormatSettings continental;
    continental.ThousandSeparator = u'.';
    continental.DecimalSeparator = u',';
    EXPECT_EQ(TQvLayerFields::FormatFieldValue(Field(*layer, "QV_AREA"), 1234.56, continental),
              QStringLiteral("1.234,6 ha"));
    // The whole-number format rounds: 399.6 becomes 400, where cutting off the decimals would give
    // 399.
    EXPECT_EQ(TQvLayerFields::FormatFieldValue(Field(*layer, "QV_PERIM"), 399.6, continental),
              QStringLiteral("400 m"));

    // With the last argument true, even the text fields that were visible a moment ago are hidden.
    TQvLayerFields::InitFieldsForDisplay(layer.get(), shape, true);
    EXPECT_TRUE(Field(*layer, "TEXT").Hidden);
    EXPECT_TRUE(Field(*layer, "PADDOCK").Hidden);

    TQvLayerFields::SetCircleField(*shape, true);
    TQvLayerFields::SetShapeFieldValue(*shape, QStringLiteral("BUF_DIST"), 5.0);
    // The circle mark, the buffer distance and support mode all change before the next set-up. The
    // first two concern QV_RADIUS and BUF_DIST; support mode opens up the internal fields and
    // makes QVSYMBOL editable.
    QvStartupFlags().SupportMode = true;
    TQvLayerFields::InitFieldsForDisplay(layer.get(), shape, false);
    EXPECT_FALSE(Field(*layer, "QV_RADIUS").Hidden);
    EXPECT_FALSE(Field(*layer, "BUF_DIST").Hidden);
    EXPECT_FALSE(Field(*layer, "ENT_ID").Hidden);
    EXPECT_FALSE(Field(*layer, "QVSYMBOL").ReadOnly);
    EXPECT_FALSE(Field(*layer, "QVTHEME").Hidden);
}

TEST_F(LayerFields, SurfaceLengthShowsOnlyOverAnElevationModel)
{
    TGIS_Viewer viewer;
    auto line = std::make_unique<TGIS_LayerVector>();
    line->SetName(QStringLiteral("tracks"));
    line->SetDefaultShapeType(TGIS_ShapeType::Arc);
    TQvLayerFields::CreateQuorvelLayerFields(*line);
    // Kept because the viewer takes ownership of the layer on the next line, and the test still
    // needs to reach it.
    TGIS_LayerVector* tracks = line.get();
    viewer.Add(std::move(line));
    // No shape is given, which is allowed: the fields are then set up from the layer and its
    // viewer alone.
    TQvLayerFields::InitFieldsForDisplay(tracks, nullptr, false);
    EXPECT_TRUE(Field(*tracks, "SURFACE_L").Hidden);

    const QString grid = QvTest::TempPath(QStringLiteral("dem.tif"));
    // A constant height is enough, since only the presence of the grid matters and no surface
    // length is measured.
    QvMaps::WriteGrid(
        grid, 0, 100, 10, 10, 10, [](double, double) { return 5.0; }, 28355);
    auto dem = std::make_unique<TGIS_LayerPixel>();
    dem->SetName(QStringLiteral("dem"));
    dem->SetPath(grid);
    dem->Open();
    viewer.Add(std::move(dem));
    // The flag is not remembered from the first call; the set-up looks again at the layers the
    // viewer now holds.
    TQvLayerFields::InitFieldsForDisplay(tracks, nullptr, false);
    EXPECT_FALSE(Field(*tracks, "SURFACE_L").Hidden);
}

// IsMeasuredField tells upper from lower case, while the unit lookups accept a name in either.
TEST_F(LayerFields, MeasuredAndUnitFields)
{
    SetMapMeasurementUnits(2, 1);
    EXPECT_TRUE(TQvLayerFields::IsMeasuredField(QStringLiteral("QV_AREA")));
    EXPECT_TRUE(TQvLayerFields::IsMeasuredField(QStringLiteral("BUF_DIST")));
    EXPECT_FALSE(TQvLayerFields::IsMeasuredField(QStringLiteral("qv_area")));
    EXPECT_FALSE(TQvLayerFields::IsMeasuredField(QStringLiteral("TEXT")));
    EXPECT_EQ(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("qv_area")),
              QStringLiteral("acres"));
    EXPECT_EQ(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("Surface_L")),
              QStringLiteral("ft"));
    // The map measures in acres here, yet the grazing units stay per hectare: they do not follow
    // the map's choice.
    EXPECT_EQ(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("GRAZING")),
              QStringLiteral("MJ/ha"));
    EXPECT_EQ(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("RESTDAYS")),
              QStringLiteral("days"));
    EXPECT_EQ(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("INTENSITY")),
              QStringLiteral("(MJ/day)/ha"));
    // A field without a unit gives an empty text, so callers can append the result without asking
    // first.
    EXPECT_TRUE(TQvLayerFields::ShapeFieldUnitText(QStringLiteral("SELECTED")).isEmpty());
    EXPECT_TRUE(TQvLayerFields::IsUnitField(QStringLiteral("perimunit")));
    EXPECT_FALSE(TQvLayerFields::IsUnitField(QStringLiteral("TEXT")));
}

TEST_F(LayerFields, MeasuredValuesKeepTheirDecimalsInTheSavedTable)
{
    const QString path = QvTest::TempPath("decimals") + "/paddocks.shp";
    // The areas are 200 × 120 = 2.4 ha, 150 × 100 = 1.5 ha and 3000 square metres = 0.3 ha, each
    // with a decimal that a whole-number column would lose.
    QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Polygon,
                           {{"NAME", QvMaps::TFixtureFieldType::String, 20, 0}},
                           {{{LongPaddock()}, {"Long paddock"}},
                            {{{{501000, 6000000},
                               {501000, 6000100},
                               {501150, 6000100},
                               {501150, 6000000},
                               {501000, 6000000}}},
                             {"Dam paddock"}},
                            QvMaps::Square(502000, 6000000, std::sqrt(3000.0), {"Yard"})},
                           28355);
    {
        // The block ends the layer's life before GDAL opens the same files.
        const auto opened = OpenInHectares(path);
        TGIS_LayerSHP& layer = *opened;
        layer.AddField(QStringLiteral("COST"), TGIS_FieldType::Float, 12, 2);
        TQvLayerFields::SetRequiredFieldValuesForLayer(&layer);
        // 12.25 needs both of the column's decimals, so rounding it to the map's single decimal
        // would show. Shape numbers start at 1, so this is row 0 in the table read back.
        layer.GetShape(1)->SetField(QStringLiteral("COST"), 12.25);
        layer.SaveData();
    }
    // Read back by GDAL: 2.4 ha stays 2.4, and a field with decimals of its own keeps them.
    const QvMaps::TGdalLayer read = QvMaps::GdalReadShapefile(path);
    // Measured fields created by this code are saved with six decimals, whatever the map's
    // precision; the values in them are still rounded to one.
    EXPECT_TRUE(read.Fields.contains("QV_AREA: Real (20.6)"))
        << read.Fields.join('\n').toStdString();
    EXPECT_TRUE(read.Fields.contains("BUF_DIST: Real (20.6)"));
    EXPECT_TRUE(read.Fields.contains("COST: Real (12.2)"));
    QList<double> areas;
    for (const QString& value : read.Column("QV_AREA"))
        areas << value.toDouble();
    EXPECT_EQ(areas, (QList<double>{2.4, 1.5, 0.3}));
    EXPECT_EQ(read.Column("QV_PERIM").value(0).toDouble(), 640);
    EXPECT_EQ(read.Column("COST").value(0).toDouble(), 12.25);
}

TEST_F(LayerFields, AMeasuredFieldWithoutDecimalsIsWidenedToThePrecisionKeepingItsValues)
{
    // A layer made by the family: its measured fields hold whole numbers only, N(20,0).
    const QString path = QvTest::TempPath("whole") + "/paddocks.shp";
    // The second square really covers 1 ha but is stored as 7. If saving measured it again, the 7
    // would turn into 1.
    QvMaps::WriteShapefile(
        path, QvMaps::TFixtureGeometry::Polygon,
        {{"QV_AREA", QvMaps::TFixtureFieldType::Real, 20, 0},
         {"QV_PERIM", QvMaps::TFixtureFieldType::Real, 20, 0}},
        {{{LongPaddock()}, {2, 640}}, QvMaps::Square(501000, 6000000, 100, {7, 400})}, 28355);
    // Makes sure the file starts out without decimals; otherwise the widening below would prove
    // nothing.
    ASSERT_TRUE(QvMaps::GdalReadShapefile(path).Fields.contains("QV_AREA: Real (20.0)"));
    {
        const auto opened = OpenInHectares(path);
        TGIS_LayerSHP& layer = *opened;
        // Only the first paddock is measured again: the other keeps the value it holds.
        TQvLayerFields::SetMeasurementFields(layer.GetShape(1), nullptr);
        layer.SaveData();
    }
    const QvMaps::TGdalLayer read = QvMaps::GdalReadShapefile(path);
    // An existing column grows only to the map's precision, here one decimal, unlike the six of a
    // newly created one.
    EXPECT_TRUE(read.Fields.contains("QV_AREA: Real (20.1)"))
        << read.Fields.join('\n').toStdString();
    EXPECT_TRUE(read.Fields.contains("QV_PERIM: Real (20.1)"));
    // Compared as text, because the written decimals matter: 7 has to come back as 7.0, rewritten
    // in the wider column with its value kept.
    EXPECT_EQ(read.Column("QV_AREA"), (QStringList{"2.4", "7.0"}));
    EXPECT_EQ(read.Column("QV_PERIM"), (QStringList{"640.0", "400.0"}));
}

TEST_F(LayerFields, AnOutlineThatCrossesItselfIsMeasuredOnItsRepairedFormAndLogged)
{
    // The order counts: the container is emptied, the logger registered and only then the
    // container built, so that the messages reach this logger.
    ResetGlobalContainer();
    auto logger = std::make_shared<TLinesLogger>();
    GlobalContainer().RegisterInstance<IQvSessionLogger>(logger);
    GlobalContainer().Build();
    const QString path = QvTest::TempPath("bowtie") + "/paddocks.shp";
    // Two triangles of 2500 m² meeting at their tips, drawn as one outline.
    QvMaps::WriteShapefile(path, QvMaps::TFixtureGeometry::Polygon, {},
                           {{{{{500000, 6000000},
                               {500100, 6000100},
                               {500100, 6000000},
                               {500000, 6000100},
                               {500000, 6000000}}},
                             {}},
                            QvMaps::Square(501000, 6000000, 100)},
                           28355);
    TGIS_LayerSHP layer;
    layer.SetPath(path);
    layer.Open();
    // Sound outlines of several rings, clockwise outer rings and anticlockwise holes: two
    // paddocks as one shape, and a paddock round a dam with an island in it.
    auto square = [](double x, double y, double side, bool clockwise) {
        // The points run clockwise as listed, which makes an outer ring; reversing them makes a
        // hole. The closing point equals the first, so the ring stays closed either way.
        QList<TGIS_Point> ring{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}};
        if (!clockwise)
            std::reverse(ring.begin(), ring.end());
        return ring;
    };
    TGIS_Shape* twoPaddocks = layer.AddShape(TGIS_ShapeType::Polygon);
    twoPaddocks->AddPart(square(502000, 6000000, 100, true));
    twoPaddocks->AddPart(square(502200, 6000000, 100, true));
    TGIS_Shape* island = layer.AddShape(TGIS_ShapeType::Polygon);
    island->AddPart(square(503000, 6000000, 300, true));
    island->AddPart(square(503050, 6000050, 200, false));
    island->AddPart(square(503100, 6000100, 100, true));
    TQvLayerFields::CreateQuorvelLayerFields(layer);
    TQvLayerFields::SetRequiredFieldValuesForLayer(&layer);
    // Taken along the drawn outline, the two triangles have opposite signs and cancel to 0. Only
    // the repaired form gives 2500 + 2500 = 5000.
    EXPECT_NEAR(layer.GetShape(1)->GetField(QStringLiteral("QV_AREA")).toDouble(), 5000, 1e-6);
    EXPECT_NEAR(layer.GetShape(2)->GetField(QStringLiteral("QV_AREA")).toDouble(), 10000, 1e-6);
    EXPECT_NEAR(twoPaddocks->GetField(QStringLiteral("QV_AREA")).toDouble(), 20000, 1e-6);
    EXPECT_NEAR(island->GetField(QStringLiteral("QV_AREA")).toDouble(), 90000 - 40000 + 10000,
                1e-6);
    // The whole log is compared, so it also shows that neither the shape of two paddocks nor the
    // one with a hole and an island is mistaken for a crossing outline.
    EXPECT_EQ(logger->Lines, QStringList{"The outline of shape 1 of layer paddocks crosses itself: "
                                         "its area is measured on its repaired outline"});
    // Drops this test's logger, so that later tests do not log into it.
    ResetGlobalContainer();
}
