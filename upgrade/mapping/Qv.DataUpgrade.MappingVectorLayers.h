#pragma once

// Old vector-layer settings files ("*.shp.ini") get the default area, outline and line colours
// they lack. Run by the map projects' upgrade before any project is opened.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <memory>

class TSetVectorLayerDefaults : public TQvDataUpgradeItem
{
public:
    explicit TSetVectorLayerDefaults(
        std::shared_ptr<IQvDataUpgradeEnvironment> aUpgradeEnvironment);
    // Walks the mapping folder and its subfolders; a file that cannot be read or written raises.
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;
    // Adds the missing colour keys to one settings file; true when it was written.
    static bool SetLayerDefaults(const QString& aLayerConfigPath);

private:
    std::shared_ptr<IQvDataUpgradeEnvironment> fUpgradeEnvironment;
};
