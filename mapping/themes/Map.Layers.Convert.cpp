#include "mapping/themes/Map.Layers.Convert.h"

#include "core/base/RtlExcept.h"
#include "mapping/themes/Map.Theme.LegacyMapper.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/ioc/ServiceLocator.h"

#include <QFile>

#include <filesystem>

QString TLayerConvert::ConfigFileName(const QString& aLayerPath)
{
    return aLayerPath + QStringLiteral(".ttkstyle");
}

QString TLayerConvert::LegacyConfigFileName(const QString& aLayerPath)
{
    return aLayerPath + QStringLiteral(".ini");
}

bool TLayerConvert::ShapefileHasLegacyConfig(const QString& aLayerPath, bool aDeleteLegacyIfBoth)
{
    const QString legacy = LegacyConfigFileName(aLayerPath);
    const bool has = QFile::exists(legacy);
    if (aDeleteLegacyIfBoth && has && QFile::exists(ConfigFileName(aLayerPath))) {
        std::error_code error;
        if (!std::filesystem::remove(QFile::encodeName(legacy).toStdString(), error) && error)
            throw EInOutError(QString::fromLocal8Bit(error.message()), error.value());
        return false;
    }
    return has;
}

void TLayerConvert::UpgradeLegacyConfigFile(const QString& aLegacyConfigPath)
{
    if (QFile::exists(aLegacyConfigPath))
        ServiceLocator().GetService<IUpgradeLegacyProjectConfigs>()->UpgradeLayerConfig(
            aLegacyConfigPath);
}

void TLayerConvert::ConvertLegacyLayerTheme(TGIS_LayerVector& aLayer)
{
    const IThemePtr theme =
        ServiceLocator().GetService<ILegacyThemeMapper>()->CreateThemeFromLegacyLayer(aLayer);
    if (theme)
        ServiceLocator().GetService<IThemeService>()->ApplyThemeToLayer(*theme, aLayer, true);
    RemoveUnusedFields(aLayer);
}

void TLayerConvert::RemoveUnusedFields(TGIS_LayerVector& aLayer)
{
    ServiceLocator().GetService<IDeleteUnusedLayerFields>()->RemoveUnusedFields(aLayer);
}
