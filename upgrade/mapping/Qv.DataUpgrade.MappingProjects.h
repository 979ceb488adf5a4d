#pragma once

// The upgrade step "Mapping Projects": every map project of the dataset's map folder brought up
// to date. Legacy projects have their layer settings files rewritten, their coordinate system
// found, their layers repaired, themes made of their symbols and their unused fields removed,
// and are saved in the XML project format; then every XML project has its Bing Maps layer
// replaced. Problems are written to the upgrade log and never fail the step; what is not the
// kit's error on opening a project escapes and fails the stage.

#include "mapping/projects/Map.Layers.AzureMaps.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IQvDataUpgradeEnvironment;
class IUpgradeMappingProjectWithSettings;
class TContainer;
class TGIS_Viewer;
class TMainDatabaseFactory;

class TMappingProjectUpgrader : public TQvDataUpgradeItem
{
public:
    using TThemeCreatorSource =
        std::function<std::shared_ptr<IUpgradeMappingProjectWithSettings>()>;
    using TAzureMapsSettingsSource = std::function<TAzureMapsSettings()>;

    // The theme creator is asked for once per pass over legacy projects; the Azure Maps
    // settings are the installation's unless given.
    TMappingProjectUpgrader(
        std::shared_ptr<IQvDataUpgradeEnvironment> aUpgradeEnvironment,
        std::shared_ptr<TMainDatabaseFactory> aDbFactory, TThemeCreatorSource aThemeCreator,
        TAzureMapsSettingsSource aAzureMapsSettings = &TAzureMapsSettings::Read);
    ~TMappingProjectUpgrader() override;

    // The step as the registry makes it, with the theme creator the container holds under
    // "CreateThemeFromLegacyProject".
    static std::unique_ptr<TMappingProjectUpgrader> Make(TContainer& aContainer);

    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

    // Whether a viewer was made: only for a map folder that holds projects.
    bool HasViewer() const { return fGis != nullptr; }

private:
    void UpgradeMappingProjects();
    void UpgradeLegacyProjects(const QStringList& aFiles, const QString& aMappingFolder);
    void UpgradeProjects(const QStringList& aFiles, const QString& aMappingFolder);
    void CreateViewer();
    void RunVectorLayerDefaults();

    std::shared_ptr<IQvDataUpgradeEnvironment> fUpgradeEnvironment;
    std::shared_ptr<TMainDatabaseFactory> fDbFactory;
    TThemeCreatorSource fThemeCreator;
    TAzureMapsSettingsSource fAzureMapsSettings;
    std::unique_ptr<TGIS_Viewer> fGis;
    std::shared_ptr<IQvDataUpgradeMutableResult> fResult;
};

// Registers the step as "Mapping Projects" in the post-migration stage for every data version;
// registered before the other steps of that stage, it runs first.
void RegisterMappingProjectsStep();

// The folder of a legacy project's old symbols: its project folder joined with "Symbols".
QString LegacySymbolsFolder(const QString& aMappingFolder, const QString& aFileName);
