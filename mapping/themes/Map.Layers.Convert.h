#pragma once

// Where a shapefile layer keeps its style settings: the kit's style file beside the layer, or the
// legacy settings file of older versions; and the conversion of a legacy layer's styling into a
// theme.

#include <QString>

class TGIS_LayerVector;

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
