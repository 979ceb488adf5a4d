#pragma once

// The attribute fields older versions kept on vector layers that current map code no longer
// reads, deleted from every vector layer of an open legacy project. The deletions reach the
// layers' files when the project is saved.

#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"

#include <QStringList>

class TDeleteUnusedLayerFields : public IDeleteUnusedLayerFields
{
public:
    // The fields, in the order they are deleted.
    static const QStringList& UnusedFieldNames();

    // Ok when a field went from any layer, else skipped. A kit error deleting a field raises.
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer& aViewer) override;
    bool RemoveUnusedFields(TGIS_LayerVector& aLayer) override;
};
