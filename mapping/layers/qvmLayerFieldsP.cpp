/*
 * Adds a fixed table of fields to vector layers, fills them shape by shape and prepares them for
 * display. Measurements run from SetRequiredFieldValuesForShape through SetMeasurementFields and
 * SetMeasuredValue to SetShapeFieldValue, which lifts a field's read-only flag for the write.
 * Units and precision come from the shared MapState, so stored measurements match the map only
 * until its units change and the shapes are measured again. InitFieldsForDisplay leaves a format
 * on the layer's fields that FormatFieldValue later applies to their values.
 */
#include "mapping/layers/qvmLayerFieldsP.h"

#include "core/base/MvFormat.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/MvLocaleTypesX.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.Services.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using enum TGIS_FieldType;

// Which default shape types of a layer receive a field.
enum TFieldShapes : unsigned {
    // Zero has no bit to test, so it must be compared by equality; the other values are bits and
    // can be combined.
    AllShapes = 0,
    PolygonShapes = 1,
    LineShapes = 2,
    PointShapes = 4,
};

// One row of the field table. Hidden comes before ReadOnly here, the reverse of the display table
// in InitFieldsForDisplay.
struct TFamilyField
{
    const char* Name;
    TGIS_FieldType Type;
    int Width;
    int Decimal;
    bool Hidden;
    bool ReadOnly;
    unsigned Shapes;
};

// PERIMUNIT has a row for polygons and one for lines. A layer of unknown shape type takes both
// rows, and the second is passed over because the field exists by then. The array size has to
// follow the number of rows: a larger one would leave rows with a null name.
constexpr std::array<TFamilyField, 20> FamilyFields = {{
    {"TEXT", String, 256, 0, false, false, AllShapes},
    {"QVSYMBOL", String, 256, 0, true, true, AllShapes},
    {"LABEL_ROT", Number, 19, 0, false, false, AllShapes},
    {"QV_AREA", Float, 20, 0, false, true, PolygonShapes},
    {"AREAUNIT", String, 256, 0, false, true, PolygonShapes},
    {"QV_PERIM", Float, 20, 0, false, true, PolygonShapes},
    {"PERIMUNIT", String, 256, 0, false, true, PolygonShapes},
    {"QVCIRCLE", Number, 256, 4, false, true, PolygonShapes},
    {"QV_RADIUS", Float, 20, 0, false, true, PolygonShapes},
    {"QV_LENGTH", Float, 20, 0, false, true, LineShapes},
    {"PERIMUNIT", String, 256, 0, false, true, LineShapes},
    {"SURFACE_L", Float, 20, 0, true, true, LineShapes},
    {"SYMBOL_ROT", Number, 19, 0, false, false, PointShapes},
    {"ENT_ID", Number, 256, 4, true, false, AllShapes},
    {"SEASON_ID", Number, 256, 4, true, false, AllShapes},
    {"TYPE_ID", String, 256, 0, true, true, AllShapes},
    {"ENT_TYPE", String, 256, 0, true, true, AllShapes},
    {"SIDEKICK", Boolean, 0, 0, true, false, AllShapes},
    {"BUF_DIST", Float, 0, 0, false, true, AllShapes},
    {"PARENT_SHP", String, 256, 0, true, false, AllShapes},
}};

// Tells whether a layer of this shape type gets a field. A layer of unknown type may hold shapes
// of different kinds and takes every field. A polygon layer refuses a field for lines, as 2 & 1 is
// 0.
bool LayerTakes(TGIS_ShapeType type, unsigned shapes)
{
    switch (type) {
    case TGIS_ShapeType::Unknown:
        return true;
    case TGIS_ShapeType::Polygon:
        return shapes == AllShapes || (shapes & PolygonShapes);
    case TGIS_ShapeType::Arc:
        return shapes == AllShapes || (shapes & LineShapes);
    case TGIS_ShapeType::Point:
    case TGIS_ShapeType::MultiPoint:
        return shapes == AllShapes || (shapes & PointShapes);
    }
    // A shape type without a case above gets no field, not even one meant for AllShapes.
    return false;
}

// Relies on the default floating-point rounding mode, in which nearbyint takes a tie to the even
// neighbour: 0.125 with 2 decimals becomes 12.5, then 12, then 0.12.
double RoundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

// Takes a tie away from zero: 0.125 with 2 decimals gives 0.13, where RoundHalfEven gives 0.12.
double RoundHalfAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

bool IsMeasurable(const TGIS_Shape* shape)
{
    return shape && !shape->IsDeleted() && !shape->IsEmpty();
}

bool IsPointLayer(const TGIS_LayerVector& layer)
{
    return layer.DefaultShapeType() == TGIS_ShapeType::Point ||
           layer.DefaultShapeType() == TGIS_ShapeType::MultiPoint;
}

// Clears a field's read-only flag for one change and sets it again afterwards, also when the
// change fails.
class TWritableField
{
public:
    // The old flag is read in the initialiser list, before the body clears it.
    TWritableField(TGIS_LayerVector& layer, int index)
        : fLayer(layer)
        , fIndex(index)
        , fReadOnly(layer.FieldInfo(index).ReadOnly)
    {
        fLayer.FieldInfo(fIndex).ReadOnly = false;
    }
    ~TWritableField() { fLayer.FieldInfo(fIndex).ReadOnly = fReadOnly; }
    TWritableField(const TWritableField&) = delete;
    TWritableField& operator=(const TWritableField&) = delete;

private:
    TGIS_LayerVector& fLayer;
    // The destructor finds the field again by this index, so the order of the layer's fields must
    // not change while the guard lives.
    int fIndex;
    bool fReadOnly;
};

// Writes a measurement into its field. The family's own layout gives the measured fields no
// decimals, and layers made by the family hold them so: such a field would store every
// measurement as a whole number. It is widened to the measurement's precision first; the values
// it holds stay as they are.
void SetMeasuredValue(TGIS_Shape& aShape, const QString& aFieldName, double aValue, int aPrecision)
{
    TGIS_LayerVector* layer = aShape.Layer();
    const int index = layer ? layer->FindField(aFieldName) : -1;
    if (index < 0)
        return;
    TGIS_FieldInfo& field = layer->FieldInfo(index);
    // A real field asked for without decimals is written with the kit's own.
    const int written =
        field.FieldType == Float && field.Decimal == 0 ? GisFloatDecimals : field.Decimal;
    // A Number field with 0 decimals becomes a Float field with 2 when the precision is 2. The
    // change applies to the whole layer, and the next shape finds the field wide enough and skips
    // this step.
    if ((field.FieldType == Float || field.FieldType == Number) && written < aPrecision) {
        field.FieldType = Float;
        field.Decimal = aPrecision;
        // Leaves room for a digit and the decimal point before the decimals: precision 3 needs at
        // least 5. A width of 0 stays 0.
        if (field.Width > 0)
            field.Width = std::max(field.Width, aPrecision + 2);
        layer->MarkChanged();
    }
    TQvLayerFields::SetShapeFieldValue(aShape, aFieldName, aValue);
}

} // namespace

int TQvLayerFields::CreateLayerField(TGIS_LayerVector& aLayer, const QString& aFieldName,
                                     TGIS_FieldType aFieldType, int aWidth, int aDecimal,
                                     bool aHidden, bool aReadOnly)
{
    // A field that is already there is returned as it is, even when its type, width or flags
    // differ from those asked for.
    int index = aLayer.FindField(aFieldName);
    if (index >= 0)
        return index;
    try {
        aLayer.AddField(aFieldName, aFieldType, aWidth, aDecimal);
    } catch (const EGIS_Exception&) {
        // Only the kit's own exception is turned into -1; others pass through to the caller.
        return -1;
    }
    index = aLayer.FindField(aFieldName);
    if (index >= 0) {
        aLayer.FieldInfo(index).Hidden = aHidden;
        aLayer.FieldInfo(index).ReadOnly = aReadOnly;
    }
    return index;
}

bool TQvLayerFields::CreateQuorvelLayerFields(TGIS_LayerVector& aLayer)
{
    bool added = false;
    // Existing fields are skipped here, because CreateLayerField also returns a valid index for
    // them and they would wrongly count as added.
    for (const TFamilyField& field : FamilyFields) {
        const QString name = QString::fromLatin1(field.Name);
        if (!LayerTakes(aLayer.DefaultShapeType(), field.Shapes) || aLayer.FindField(name) >= 0)
            continue;
        if (CreateLayerField(aLayer, name, field.Type, field.Width, field.Decimal, field.Hidden,
                             field.ReadOnly) >= 0)
            added = true;
    }
    return added;
}

void TQvLayerFields::SetRequiredFieldValuesForLayer(TGIS_LayerVector* aLayer)
{
    if (!aLayer)
        return;
    // The lock is held until the loop over the shapes has ended.
    const TGIS_ViewerLock lock(aLayer->Viewer());
    for (TGIS_Shape* shape : aLayer->Shapes())
        SetRequiredFieldValuesForShape(shape);
}

// Sets ENT_ID and SEASON_ID back to 0 whatever they held, so a shape that should keep those links
// must not be passed. Null, deleted and empty shapes are left untouched.
void TQvLayerFields::SetRequiredFieldValuesForShape(TGIS_Shape* aShape)
{
    if (!IsMeasurable(aShape))
        return;
    // Without old units a buffer distance keeps its number.
    SetMeasurementFields(aShape, nullptr);
    SetShapeFieldValue(*aShape, QStringLiteral("ENT_ID"), 0);
    SetShapeFieldValue(*aShape, QStringLiteral("SEASON_ID"), 0);
    SetShapeFieldValue(*aShape, QStringLiteral("SIDEKICK"),
                       aShape->Layer() && IsLabelLayerName(aShape->Layer()->Name()));
}

// Measures lines and polygons and stores the results in the map's current units. Other shape types
// are left alone, and so are shapes on a layer that IsLargeLayer reports, whose stored values then
// stay as they were.
void TQvLayerFields::SetMeasurementFields(TGIS_Shape* aShape,
                                          const TMapMeasurementUnits* aOldMeasUnits)
{
    if (!IsMeasurable(aShape))
        return;
    const TGIS_ShapeType type = aShape->ShapeType();
    if (type != TGIS_ShapeType::Arc && type != TGIS_ShapeType::Polygon)
        return;
    if (IsLargeLayer(aShape->Layer()))
        return;
    const TMapState& map = MapState();
    const int precision = map.MapMeasurementPrecision;
    const double metres = aShape->Length();
    // The factor is the number of metres in one map unit: 1500 metres with a factor of 1000 give
    // 1.5.
    const double length = RoundHalfEven(metres / map.MapLengthUnitFactor, precision);
    if (type == TGIS_ShapeType::Arc) {
        SetMeasuredValue(*aShape, QStringLiteral("QV_LENGTH"), length, precision);
        SetShapeFieldValue(*aShape, QStringLiteral("PERIMUNIT"), map.MapLengthUnitText);
        // Measuring a line resets its surface length to 0, so a value stored earlier is lost and
        // has to be worked out again afterwards.
        SetMeasuredValue(*aShape, QStringLiteral("SURFACE_L"), 0.0, precision);
        return;
    }
    bool repaired = false;
    const double area = aShape->Area(&repaired);
    // The logger is optional: without one the area of the repaired outline is stored all the same.
    if (repaired && ServiceLocator().HasService<IQvSessionLogger>())
        ServiceLocator().GetService<IQvSessionLogger>()->Log(
            QStringLiteral("The outline of shape %1 of layer %2 crosses itself: its area is "
                           "measured on its repaired outline")
                .arg(aShape->Uid())
                .arg(aShape->Layer() ? aShape->Layer()->Name() : QString()));
    SetMeasuredValue(*aShape, QStringLiteral("QV_AREA"),
                     RoundHalfEven(area / map.MapAreaUnitFactor, precision), precision);
    SetShapeFieldValue(*aShape, QStringLiteral("AREAUNIT"), map.MapAreaUnitText);
    SetMeasuredValue(*aShape, QStringLiteral("QV_PERIM"), length, precision);
    SetShapeFieldValue(*aShape, QStringLiteral("PERIMUNIT"), map.MapLengthUnitText);
    // The radius comes from the outline's length, r = length / (2 * pi), so a length of 628.32
    // gives about 100. It starts from the unrounded metres to keep the rounding of QV_PERIM out of
    // it. For a shape not marked as a circle, QV_RADIUS is not written.
    if (aShape->GetField(QStringLiteral("QVCIRCLE")).toInt() == 1) {
        const double radius = metres / map.MapLengthUnitFactor / std::numbers::pi / 2;
        SetMeasuredValue(*aShape, QStringLiteral("QV_RADIUS"), RoundHalfEven(radius, precision),
                         precision);
    }
    const double distance = aShape->GetField(QStringLiteral("BUF_DIST")).toDouble();
    // A distance of 2.5 written with a factor of 1000 becomes 2500 when the new factor is 1. The
    // field does not record its unit, so each shape must pass here once per change of units: a
    // second run with the same old units would scale the number again. TEXT is replaced by the new
    // distance.
    if (distance > 0 && aOldMeasUnits &&
        aOldMeasUnits->DistUnitsFactor != map.MapLengthUnitFactor) {
        const double converted = RoundHalfAway(
            aOldMeasUnits->DistUnitsFactor * distance / map.MapLengthUnitFactor, precision);
        SetMeasuredValue(*aShape, QStringLiteral("BUF_DIST"), converted, precision);
        SetShapeFieldValue(*aShape, QStringLiteral("TEXT"), FormatMapLength(converted));
    }
}

// SetMeasurementFields reads this mark, so set it before measuring if QV_RADIUS is to be filled.
void TQvLayerFields::SetCircleField(TGIS_Shape& aShape, bool aIsCircle)
{
    SetShapeFieldValue(aShape, QStringLiteral("QVCIRCLE"), aIsCircle ? 1 : 0);
}

void TQvLayerFields::SetShapeFieldValue(TGIS_Shape& aShape, const QString& aFieldName,
                                        const QVariant& aValue)
{
    TGIS_LayerVector* layer = aShape.Layer();
    const int index = layer ? layer->FindField(aFieldName) : -1;
    if (index < 0)
        return;
    // The guard lives to the end of the method, so the flag is restored only after the value has
    // been set.
    const TWritableField writable(*layer, index);
    aShape.SetField(aFieldName, aValue);
}

void TQvLayerFields::RenameField(TGIS_LayerVector& aLayer, int aFieldIndex,
                                 const QString& aNewFieldName)
{
    // An index of -1, as FindField gives for a missing name, is ignored.
    if (aFieldIndex < 0 || aFieldIndex >= aLayer.Fields().size())
        return;
    const TWritableField writable(aLayer, aFieldIndex);
    aLayer.RenameField(aLayer.Fields().at(aFieldIndex).Name, aNewFieldName);
}

// Hides the fields by changing their names, not by the Hidden flag: VM_POLY becomes VM_POLYX. A
// second call no longer finds the plain names, so no further X is added.
void TQvLayerFields::HideVegMapFields(TGIS_LayerVector& aLayer)
{
    for (const char* name : {"RVM_CAT", "VM_STATUS", "VM_POLY"}) {
        const QString field = QString::fromLatin1(name);
        const int index = aLayer.FindField(field);
        if (index >= 0)
            RenameField(aLayer, index, field + u'X');
    }
}

// Sets flags and formats on the layer's field descriptions, which all its shapes share. The
// outcome depends on the shape passed and on multiselect, so it has to be called again when the
// selection changes. Without a shape, the rules that look at shape values use their defaults.
void TQvLayerFields::InitFieldsForDisplay(TGIS_LayerVector* aLayer, TGIS_Shape* aShape,
                                          bool aIsMultiselect)
{
    if (!aLayer)
        return;
    const bool support = QvStartupFlags().SupportMode;
    const bool noGrid = !FindFirstGridLayer(aLayer->Viewer());
    auto shapeText = [&](const char* field) {
        return aShape ? aShape->GetField(QString::fromLatin1(field)).toString() : QString();
    };
    auto shapeNumber = [&](const char* field) {
        return aShape ? aShape->GetField(QString::fromLatin1(field)).toDouble() : 0.0;
    };
    bool symbolRotHidden = false;
    if (IsPointLayer(*aLayer)) {
        // The shape's own parameters go before the layer's. The symbol rotation is hidden when the
        // marker in force has no symbol, since there is nothing to turn.
        const TGIS_ParamsSection& marker =
            aShape && aShape->Params() ? *aShape->Params() : aLayer->Params();
        symbolRotHidden = aIsMultiselect || (aShape && marker.MarkerSymbol().isEmpty());
    }
    // ReadOnly comes before Hidden here, the other way round from TFamilyField; mixing them up
    // would compile without complaint.
    struct TDisplay
    {
        const char* Name;
        bool ReadOnly;
        bool Hidden;
    };
    // These flags replace those given when a field was created: TYPE_ID is added as read-only but
    // becomes editable here. Many rows show a field only in support mode. QV_RADIUS and BUF_DIST
    // need a shape with a value other than 0 in QVCIRCLE or BUF_DIST, and PADDOCK is hidden when
    // the shape's text is blank.
    const TDisplay display[] = {
        {"TYPE_ID", false, !support},
        {"ENT_TYPE", true, true},
        {"ENT_ID", false, !support},
        {"ENTERPRISE", true, true},
        {"SEASON_ID", false, !support},
        {"SEASON", true, true},
        {"QV_AREA", true, false},
        {"QV_LENGTH", true, false},
        {"SURFACE_L", true, noGrid},
        {"QV_PERIM", true, false},
        {"TEXT", false, aIsMultiselect},
        {"LABEL_ROT", false, aIsMultiselect},
        {"SIDEKICK", false, !support},
        {"HIDE", false, !support},
        {"SELECTED", false, !support},
        {"AREAUNIT", true, true},
        {"PERIMUNIT", true, true},
        {"PADDOCK_ID", true, !support},
        {"PADDOCK", true, aIsMultiselect || (aShape && shapeText("PADDOCK").trimmed().isEmpty())},
        {"QVSYMBOL", !support, !support},
        {"QVCIRCLE", true, !support},
        {"QV_RADIUS", true, !aShape || shapeNumber("QVCIRCLE") == 0},
        {"NODETYPE", true, !support},
        {"BUF_DIST", true, !aShape || shapeNumber("BUF_DIST") == 0},
        {"PARENT_SHP", true, !support},
        {"GRAZING", true, !support},
        {"RESTDAYS", true, !support},
        {"INTENSITY", true, !support},
        {"SYMBOL_ROT", false, symbolRotHidden},
        {"QVTHEME", false, !support},
    };
    const int precision = MapState().MapMeasurementPrecision;
    for (const TDisplay& entry : display) {
        const QString name = QString::fromLatin1(entry.Name);
        const int index = aLayer->FindField(name);
        if (index < 0)
            continue;
        TGIS_FieldInfo& field = aLayer->FieldInfo(index);
        field.ReadOnly = entry.ReadOnly;
        field.Hidden = entry.Hidden;
        // Fields that are hidden or have no unit keep whatever format they had.
        const QString unit = ShapeFieldUnitText(name);
        if (field.Hidden || unit.isEmpty())
            continue;
        // The field's decimals only decide between the two forms; the number of digits is the
        // map's precision. With precision 2 and the unit "days" the format is "%.2n days", or "%d
        // days" for a field without decimals. FormatFieldValue recognises the second form by its
        // leading "%d", so both places must change together.
        const bool decimals =
            (field.FieldType == Number || field.FieldType == Float) && field.Decimal > 0;
        field.ValueFormat = decimals ? MvFormat(QStringLiteral("%%.%dn %s"), {precision, unit})
                                     : MvFormat(QStringLiteral("%%d %s"), {unit});
    }
    // Has to stay after the display table is built: marker may refer to the very parameters
    // released here and must not be read afterwards.
    if (aShape && !aIsMultiselect && aShape->Params()) {
        aShape->Params().reset();
        aShape->Invalidate();
    }
}

// Compares the name with its case, unlike ShapeFieldUnitText and IsUnitField: "qv_area" is not
// matched here but does have a unit text. SELECTED is matched although it has no unit.
bool TQvLayerFields::IsMeasuredField(const QString& aFieldName)
{
    for (const char* name : {"QV_AREA", "QV_LENGTH", "QV_PERIM", "SELECTED", "QV_RADIUS", "GRAZING",
                             "RESTDAYS", "INTENSITY", "SURFACE_L", "BUF_DIST"}) {
        if (aFieldName == QLatin1StringView(name))
            return true;
    }
    return false;
}

// Area and length units are read from the map state at each call and so follow a change of units.
// An empty result means the field has no unit, and InitFieldsForDisplay then sets no format.
QString TQvLayerFields::ShapeFieldUnitText(const QString& aFieldName)
{
    const QString name = aFieldName.toUpper();
    if (name == QLatin1StringView("QV_AREA"))
        return MapState().MapAreaUnitText;
    for (const char* field : {"SURFACE_L", "QV_PERIM", "QV_LENGTH", "QV_RADIUS", "BUF_DIST"}) {
        if (name == QLatin1StringView(field))
            return MapState().MapLengthUnitText;
    }
    if (name == QLatin1StringView("GRAZING"))
        return QStringLiteral("MJ/ha");
    if (name == QLatin1StringView("RESTDAYS"))
        return QStringLiteral("days");
    if (name == QLatin1StringView("INTENSITY"))
        return QStringLiteral("(MJ/day)/ha");
    return {};
}

// Matches the fields that hold the name of a unit, not those that hold a measurement.
bool TQvLayerFields::IsUnitField(const QString& aFieldName)
{
    return aFieldName.compare(QLatin1StringView("AREAUNIT"), Qt::CaseInsensitive) == 0 ||
           aFieldName.compare(QLatin1StringView("PERIMUNIT"), Qt::CaseInsensitive) == 0;
}

QString TQvLayerFields::FormatFieldValue(const TGIS_FieldInfo& aField, const QVariant& aValue)
{
    TFormatSettings settings;
    LocaleFormatSettings(settings);
    return FormatFieldValue(aField, aValue, settings);
}

QString TQvLayerFields::FormatFieldValue(const TGIS_FieldInfo& aField, const QVariant& aValue,
                                         const TFormatSettings& aSettings)
{
    // Without a format, or for a null value, the plain text is returned, so a null is not shown as
    // 0 with a unit.
    if (aField.ValueFormat.isEmpty() || aValue.isNull())
        return aValue.toString();
    // "%d" takes a whole number: a measured value is shown rounded.
    const QVariant value = aField.ValueFormat.startsWith(QLatin1StringView("%d"))
                               ? QVariant(qint64(std::llround(aValue.toDouble())))
                               : QVariant(aValue.toDouble());
    // The argument's type must fit the format: a whole number for "%d", where 12.6 is shown as 13,
    // and a double otherwise.
    return MvFormatSettings::Format(aField.ValueFormat, {value}, aSettings);
}
