#pragma once

// The family's attribute fields on a map's vector layers: adding them, giving shapes their
// required values, measuring shapes in the map's units, and setting the fields up for display.

#include "platform/gis/GisLayer.h"

#include <QString>
#include <QVariant>

struct TFormatSettings;
struct TMapMeasurementUnits;

class TQvLayerFields
{
public:
    TQvLayerFields() = delete;

    // True when at least one field was added.
    static bool CreateQuorvelLayerFields(TGIS_LayerVector& aLayer);
    // The field's index, added when missing; -1 when the kit does not add it.
    static int CreateLayerField(TGIS_LayerVector& aLayer, const QString& aFieldName,
                                TGIS_FieldType aFieldType, int aWidth, int aDecimal, bool aHidden,
                                bool aReadOnly);
    static void SetRequiredFieldValuesForLayer(TGIS_LayerVector* aLayer);
    static void SetRequiredFieldValuesForShape(TGIS_Shape* aShape);
    // aOldMeasUnits: the units a buffer distance was written in, or null.
    static void SetMeasurementFields(TGIS_Shape* aShape, const TMapMeasurementUnits* aOldMeasUnits);
    static void SetCircleField(TGIS_Shape& aShape, bool aIsCircle);
    // Writes also a read-only field; a field the layer does not have is left alone.
    static void SetShapeFieldValue(TGIS_Shape& aShape, const QString& aFieldName,
                                   const QVariant& aValue);
    static void RenameField(TGIS_LayerVector& aLayer, int aFieldIndex,
                            const QString& aNewFieldName);
    static void HideVegMapFields(TGIS_LayerVector& aLayer);
    static void InitFieldsForDisplay(TGIS_LayerVector* aLayer, TGIS_Shape* aShape,
                                     bool aIsMultiselect);
    static bool IsMeasuredField(const QString& aFieldName);
    static QString ShapeFieldUnitText(const QString& aFieldName);
    static bool IsUnitField(const QString& aFieldName);

    // The value as the field's value format shows it, with the open dataset's numbers; the value
    // as text when the field has no format.
    static QString FormatFieldValue(const TGIS_FieldInfo& aField, const QVariant& aValue);
    static QString FormatFieldValue(const TGIS_FieldInfo& aField, const QVariant& aValue,
                                    const TFormatSettings& aSettings);
};
