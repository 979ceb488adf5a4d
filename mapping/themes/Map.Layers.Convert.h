#pragma once

// Where a shapefile layer keeps its style settings: the kit's style file beside the layer, or the
// legacy settings file of older versions; the conversion of a legacy layer's styling into a
// theme; and the opening of a shapefile as a farm map layer.

#include <QString>

class TGIS_LayerSHP;
class TGIS_LayerVector;
class TGIS_Viewer;

class TLayerConvert
{
public:
    TLayerConvert() = delete;

    // "<layer path>.ttkstyle", also for a path without an extension.
    static QString ConfigFileName(const QString& aLayerPath);
    // "<layer path>.ini".
    static QString LegacyConfigFileName(const QString& aLayerPath);
    // Whether the layer still has its legacy settings file. With aDeleteLegacyIfBoth, a legacy
    // file beside a style file is deleted (EInOutError when it cannot be) and counts as none.
    static bool ShapefileHasLegacyConfig(const QString& aLayerPath, bool aDeleteLegacyIfBoth);
    // Through the upgrade's settings upgrader; nothing for a file that is not there.
    static void UpgradeLegacyConfigFile(const QString& aLegacyConfigPath);
    // The layer's stamped sections become a theme applied to it (without the legacy zoom); the
    // legacy fields go, theme or not.
    static void ConvertLegacyLayerTheme(TGIS_LayerVector& aLayer);
    static void RemoveUnusedFields(TGIS_LayerVector& aLayer);
};

// Opens the shapefile as a layer of the viewer named aCaption, with its label layer (opened when
// its file is there, else made), the family's fields and a legacy layer's styling turned into a
// theme. The label painting's wrapper lives as long as the layer. Null, with the reason in the
// session log, when the layer does not open or the viewer refuses it.
TGIS_LayerSHP* OpenShapefileLayer(TGIS_Viewer& aViewer, const QString& aFileName,
                                  const QString& aCaption, bool aKeepVegMapFields);
