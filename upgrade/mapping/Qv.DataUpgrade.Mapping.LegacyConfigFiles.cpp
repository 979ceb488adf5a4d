#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyConfigFiles.h"

#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.Support.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString SymbolSuffix = QStringLiteral(".Symbol");
const QString LabelField = QStringLiteral("Label.Field");
const QString LabelValue = QStringLiteral("Label.Value");
const QString SymbolLibraryPrefix = QStringLiteral("LIBSVG:");

// The name of a legacy symbol file without its folder ("\", "/" or ":") and last extension.
QString SymbolBaseName(const QString& aValue)
{
    const qsizetype slash =
        std::max({aValue.lastIndexOf(u'\\'), aValue.lastIndexOf(u'/'), aValue.lastIndexOf(u':')});
    QString name = aValue.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString SymbolFromLegacy(const QString& aValue)
{
    const QString name = SymbolBaseName(aValue);
    if (name.compare(QLatin1String("circle"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("LIBSVG:std:Circle01");
    return QStringLiteral("LIBSVG:Quorvel:") + name;
}

QString LabelTemplateFromLegacy(const QString& aValue)
{
    if (aValue.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("{TEXT}");
    QString text = aValue;
    text.remove(u':');
    text.replace(u'<', u'{');
    text.replace(u'>', u'}');
    text.replace(QLatin1String("\\\\n"), QLatin1String("<BR>"), Qt::CaseInsensitive);
    return text;
}

// Every key ending in ".Symbol" names its symbol in the library; true when one was rewritten.
bool ConvertSymbolKeys(TGIS_IniSection& aSection)
{
    bool changed = false;
    for (QString& line : aSection.Lines) {
        QString name;
        QString value;
        if (!GisSplitIniLine(line, name, value) ||
            !name.trimmed().endsWith(SymbolSuffix, Qt::CaseInsensitive))
            continue;
        // A symbol of the library already: a second run must not turn it into another name.
        if (value.trimmed().startsWith(SymbolLibraryPrefix, Qt::CaseInsensitive))
            continue;
        line = name + u'=' + SymbolFromLegacy(value.trimmed());
        changed = true;
    }
    return changed;
}

bool ConvertLabelKeys(TGIS_IniSection& aSection)
{
    const QString legacy = aSection.Value(LabelField);
    if (legacy.isEmpty())
        return false;
    const QString converted = LabelTemplateFromLegacy(legacy);
    if (aSection.HasKey(LabelValue) && aSection.Value(LabelValue) == converted)
        return false;
    aSection.SetValue(LabelValue, converted);
    return true;
}

bool IsShapefilePath(const QString& aPath)
{
    const qsizetype dot = aPath.lastIndexOf(u'.');
    return dot >= 0 && aPath.mid(dot).compare(QLatin1String(".shp"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::shared_ptr<IQvDataUpgradeResult>
TUpgradeLegacyConfigs::UpgradeMappingProject(const QString& aProjectFilePath)
{
    auto result = NewDataUpgradeResult(TQvDataUpgradeStatus::durSkipped);
    const QString folder = QFileInfo(aProjectFilePath).absolutePath();
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(aProjectFilePath);
    for (const TGIS_IniSection& section : project->Document().Sections()) {
        if (!section.HasKey(QStringLiteral("Path")))
            continue;
        const QString stored = section.Value(QStringLiteral("Path"));
        if (!IsShapefilePath(stored))
            continue;
        const QString layerPath = GisResolveStoredPath(stored, folder, folder);
        const QString config = layerPath + QStringLiteral(".ini");
        // The project's folder is the set of books' map folder: nothing outside it is
        // rewritten, whatever path the project names.
        if (layerPath.isEmpty() || (QFileInfo::exists(config) && !LiesInsideFolder(config, folder)))
            result->AddUserMessage(QStringLiteral("Shapefile \"%1\" lies outside the map folder; "
                                                  "label/symbol upgrade skipped")
                                       .arg(stored));
        else if (!QFileInfo::exists(config))
            result->AddUserMessage(QStringLiteral("Shapefile \"%1\" does not have an INI file; "
                                                  "label/symbol upgrade skipped")
                                       .arg(QFileInfo(config).fileName()));
        else if (UpgradeLayerConfig(config))
            result->SetStatus(TQvDataUpgradeStatus::durOk);
    }
    return result;
}

bool TUpgradeLegacyConfigs::UpgradeLayerConfig(const QString& aLayerConfigPath)
{
    const std::unique_ptr<TGIS_Config> config = TGIS_Config::Open(aLayerConfigPath);
    QList<TGIS_IniSection>& sections = config->Document().Sections();
    bool changed = false;
    // Both conversions run over every section, symbols first.
    for (TGIS_IniSection& section : sections)
        changed = ConvertSymbolKeys(section) || changed;
    for (TGIS_IniSection& section : sections)
        changed = ConvertLabelKeys(section) || changed;
    if (changed)
        config->Save();
    return changed;
}
