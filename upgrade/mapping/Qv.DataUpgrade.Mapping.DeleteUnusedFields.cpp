#include "upgrade/mapping/Qv.DataUpgrade.Mapping.DeleteUnusedFields.h"

#include "platform/gis/GisViewer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

const QStringList& TDeleteUnusedLayerFields::UnusedFieldNames()
{
    static const QStringList names = {"BASEFONTSZ", "BASESYMSZ",  "BASESYMGAP", "BASEOUTSZ",
                                      "BASEOUTSG",  "ZOOMFONTSZ", "ZOOMSYMSZ",  "ZOOMSYMGAP",
                                      "ZOOMOUTSZ",  "ZOOMOUTSG",  "SYMBOLCODE", "SYMBOL",
                                      "SYMBOLDESC", "_QV_AREA",   "_QV_PERIM",  "_QV_LENGTH"};
    return names;
}

std::shared_ptr<IQvDataUpgradeResult>
TDeleteUnusedLayerFields::UpgradeMappingProject(TGIS_Viewer& aViewer)
{
    auto result = NewDataUpgradeResult(TQvDataUpgradeStatus::durSkipped);
    for (TGIS_Layer* layer : aViewer.Layers()) {
        auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
        if (vector && RemoveUnusedFields(*vector))
            result->SetStatus(TQvDataUpgradeStatus::durOk);
    }
    return result;
}

bool TDeleteUnusedLayerFields::RemoveUnusedFields(TGIS_LayerVector& aLayer)
{
    bool deleted = false;
    for (const QString& name : UnusedFieldNames()) {
        if (aLayer.FindField(name) >= 0) {
            aLayer.DeleteField(name);
            deleted = true;
        }
    }
    return deleted;
}
