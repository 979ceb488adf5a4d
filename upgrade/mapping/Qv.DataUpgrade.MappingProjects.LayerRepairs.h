#pragma once

// The repairs the map projects' upgrade makes to every layer of an open legacy project: layers
// read their settings files and take the project's coordinate system, carry the family's fields
// with current measurements, label layers are marked, old symbol queries become sections of
// their own, grazing sections are switched off and label texts lose an old escape. Each repair
// says whether it changed something, which makes the upgrade save the project.

#include <QString>

class IQvUpgradeLogger;
class TGIS_Layer;
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_Viewer;

// What the upgrade found out about the project before its layers are repaired.
struct TLegacyLayerRepairFlags
{
    // The repairs of old data: below data version "7.0", or a forced upgrade.
    bool LegacyRepairs = false;
    // The project file holds old-style "Query" keys.
    bool OldQueries = false;
    // A legacy coordinate system was found, with its EPSG code.
    bool LegacyCSFound = false;
    int Epsg = 0;
    // Below data version "5.03": labels of old sections were hidden.
    bool HiddenLabels = false;
    // The set of books' map folder: no file outside it is written. Empty: no folder check.
    QString MappingFolder;
};

class TLegacyLayerRepairs
{
public:
    TLegacyLayerRepairs(const TLegacyLayerRepairFlags& aFlags, IQvUpgradeLogger& aLogger);

    // Every layer in list order; true when a repair changed something.
    bool RepairLayers(TGIS_Viewer& aViewer);
    // The layer at that position of the viewer's list.
    bool RepairLayer(TGIS_Layer& aLayer, int aPosition);

    bool ForceAllShapesLabelToBeVisible(TGIS_LayerVector& aLayer);
    static bool DisableGrazingSections(TGIS_LayerVector& aLayer);
    static bool FixLabelFieldEscapes(TGIS_LayerVector& aLayer);
    bool SetSidekickField(TGIS_LayerVector& aLayer);
    // Always a change: the layer's sections become one section per shape that has a symbol.
    static bool ConvertSymbolQueries(TGIS_LayerVector& aLayer);
    // The first section from 1 on whose query selects the shape's "QVSYMBOL", or -1.
    static int FindSymbolSection(const TGIS_Shape& aShape);

private:
    bool RepairVectorLayer(TGIS_LayerVector& aLayer, int aPosition);

    TLegacyLayerRepairFlags fFlags;
    IQvUpgradeLogger& fLogger;
};
