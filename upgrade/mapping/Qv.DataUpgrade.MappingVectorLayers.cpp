#include "upgrade/mapping/Qv.DataUpgrade.MappingVectorLayers.h"

#include "core/base/MvFiles.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"

#include <QDir>

namespace {

const QString LayerSection = QStringLiteral("TatukGIS Layer");

struct TDefaultColour
{
    const char* Key;
    const char* Text;
};
// In the order they are added; the kit's names of the colours.
constexpr TDefaultColour DefaultColours[] = {
    {"Area.Color", "BLUE"},
    {"Area.OutlineColor", "RED"},
    {"Line.Color", "BLUE"},
};

} // namespace

TSetVectorLayerDefaults::TSetVectorLayerDefaults(
    std::shared_ptr<IQvDataUpgradeEnvironment> aUpgradeEnvironment)
    : fUpgradeEnvironment(std::move(aUpgradeEnvironment))
{}

std::shared_ptr<IQvDataUpgradeResult> TSetVectorLayerDefaults::DoUpgrade()
{
    const QString folder = fUpgradeEnvironment->GetMappingDataDirectory();
    // An empty folder name would search the working folder, which is no set of books.
    if (!folder.isEmpty() && QDir(folder).exists()) {
        TFileFinder finder;
        finder.SetPath(folder);
        finder.SetFileMask(QStringLiteral("*.shp.ini"));
        finder.SetRecursive(true);
        // A link could lead out of the set of books: only the files that lie in it are written.
        finder.SetOnFind([](const QString&, const QFileInfo& aFile) {
            if (aFile.isFile() && !aFile.isSymLink() && !IsLabelLayerName(aFile.fileName()))
                SetLayerDefaults(aFile.filePath());
        });
        finder.Find();
    }
    return NewDataUpgradeResult(TQvDataUpgradeStatus::durOk);
}

bool TSetVectorLayerDefaults::SetLayerDefaults(const QString& aLayerConfigPath)
{
    const std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(aLayerConfigPath);
    TGIS_IniSection* section = config->Document().Section(LayerSection);
    if (!section)
        return false;
    bool changed = false;
    for (const TDefaultColour& colour : DefaultColours) {
        const QString key = QLatin1String(colour.Key);
        if (!section->HasKey(key)) {
            section->SetValue(key, QLatin1String(colour.Text));
            changed = true;
        }
    }
    if (changed)
        config->Save();
    return changed;
}
