/*
 * Brings the map projects under the data directory's map folder up to date in two passes, legacy
 * projects first and current ones second. Both passes work through one viewer, made only when a
 * pass has files, and write to the step's log. The current projects are listed after the legacy
 * pass has ended, so that what it saved in the newer format goes through the second pass too. The
 * process-wide map state is changed for each project and restored when the step ends. In both
 * passes a kit error on opening costs one project its upgrade, while errors of other kinds end the
 * step.
 */
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.h"

#include "core/app/Qv.Ioc.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "mapping/projects/Map.ProjectFiles.h"
#include "mapping/projects/Map.Service.MissingLayers.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/IocContainer.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.BingMapsToAzureMaps.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.ConfigsToXml.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.DeleteUnusedFields.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.LegacyConfigFiles.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.LayerRepairs.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.Support.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingVectorLayers.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString MapDataFolderName = QStringLiteral("QvMapData");
const QString ProjectSection = QStringLiteral("TatukGIS");
// The start of the kit's error for layers of a project that could not be opened.
const QString MissingLayersText = QStringLiteral("The following layers could not be opened: ");

// All four values go in through one arg call, so a "%1" inside a file name or an error text is not
// taken for a placeholder.
QString OpenErrorLine(const QString& aFileName, const EGIS_Exception& aError)
{
    return QStringLiteral("Exception opening %1: %2 -- ErrNo=%3, RefCode=%4")
        .arg(aFileName, QString::fromUtf8(aError.what()), QString::number(aError.Number()),
             aError.Reference());
}

// A layer the kit found damaged stays in the project as it was, for the user to mend.
void LogDamagedLayers(IQvUpgradeLogger& aLog, const TGIS_Viewer& aViewer, const QString& aFileName)
{
    for (const auto& [stored, error] : aViewer.DamagedLayers())
        aLog.Info(QStringLiteral("The layer \"%1\" of Mapping project %2 is damaged and was kept "
                                 "as it is: %3")
                      .arg(stored, aFileName, error));
}

QString CouldNotDetectLine(const QString& aProjectName)
{
    return QStringLiteral("Project %1: could not detect the coordinate system. In Mapping, use "
                          "Tools, Options, Coordinate System to set this.")
        .arg(aProjectName);
}

// The process-wide map state the step sets (project folder, units, precision), put back as it
// was when the step ends.
class TMapStateScope
{
public:
    TMapStateScope()
        : fSaved(MapState())
    {}
    // Runs while an exception unwinds too, so a failed step does not leave the last project's
    // folder behind in the process.
    ~TMapStateScope() { MapState() = fSaved; }
    TMapStateScope(const TMapStateScope&) = delete;
    TMapStateScope& operator=(const TMapStateScope&) = delete;

private:
    TMapState fSaved;
};

// One pass over the projects: its start and end logged, the viewer locked in between, also
// when an error leaves the pass.
class TPassScope
{
public:
    TPassScope(TGIS_Viewer& aViewer, IQvUpgradeLogger& aLog, QString aPass)
        : fViewer(aViewer)
        , fLog(aLog)
        , fPass(std::move(aPass))
    {
        fLog.Info(fPass + QStringLiteral(" started"));
        fViewer.Lock();
    }
    ~TPassScope()
    {
        fViewer.Unlock();
        fLog.Info(fPass + QStringLiteral(" finished"));
    }
    TPassScope(const TPassScope&) = delete;
    TPassScope& operator=(const TPassScope&) = delete;

private:
    // The viewer and the log are only referred to, so both must outlive the pass.
    TGIS_Viewer& fViewer;
    IQvUpgradeLogger& fLog;
    QString fPass;
};

} // namespace

void RegisterMappingProjectsStep()
{
    TQvDataUpgradeRegistry::RegisterUpgradeItem<TMappingProjectUpgrader>(
        QStringLiteral("Mapping Projects"), QString(), QString(),
        TQvDataUpgradeStage::dusPostDbMigration,
        [](TContainer& c) { return TMappingProjectUpgrader::Make(c); });
}

// Only the last suffix is cut and a folder in aFileName is dropped: "Farm.ttkgp" gives
// "Farm/Symbols" below the map folder, "North.East.ttkgp" gives "North.East/Symbols".
QString LegacySymbolsFolder(const QString& aMappingFolder, const QString& aFileName)
{
    return QDir(aMappingFolder).filePath(QFileInfo(aFileName).completeBaseName()) +
           QStringLiteral("/Symbols");
}

TMappingProjectUpgrader::TMappingProjectUpgrader(
    std::shared_ptr<IQvDataUpgradeEnvironment> aUpgradeEnvironment,
    std::shared_ptr<TMainDatabaseFactory> aDbFactory, TThemeCreatorSource aThemeCreator,
    TAzureMapsSettingsSource aAzureMapsSettings)
    : fUpgradeEnvironment(std::move(aUpgradeEnvironment))
    , fDbFactory(std::move(aDbFactory))
    , fThemeCreator(std::move(aThemeCreator))
    , fAzureMapsSettings(std::move(aAzureMapsSettings))
{}

// Defined here because the header only forward-declares TGIS_Viewer, and the unique_ptr that owns
// it needs the full type to delete it.
TMappingProjectUpgrader::~TMappingProjectUpgrader() = default;

std::unique_ptr<TMappingProjectUpgrader> TMappingProjectUpgrader::Make(TContainer& aContainer)
{
    // The lambda keeps this pointer and resolves the theme creator only when the legacy pass asks
    // for it, so the container must outlive the upgrader.
    TContainer* container = &aContainer;
    return std::make_unique<TMappingProjectUpgrader>(
        aContainer.Resolve<IQvDataUpgradeEnvironment>(), aContainer.Resolve<TMainDatabaseFactory>(),
        [container] {
            return container->Resolve<IUpgradeMappingProjectWithSettings>(
                QStringLiteral("CreateThemeFromLegacyProject"));
        });
}

std::shared_ptr<IQvDataUpgradeResult> TMappingProjectUpgrader::DoUpgrade()
{
    fResult = NewDataUpgradeResult();
    const TMapStateScope state;
    RunVectorLayerDefaults();
    UpgradeMappingProjects();
    // Reached only when nothing was thrown. What went wrong with single projects is in the log and
    // does not lower the status.
    fResult->SetStatus(TQvDataUpgradeStatus::durOk);
    return fResult;
}

// Depends on the data version alone: the force flag that turns on the legacy repairs has no effect
// here.
void TMappingProjectUpgrader::RunVectorLayerDefaults()
{
    if (!fUpgradeEnvironment->GetDataVersion()->LessThan(QStringLiteral("7.0")))
        return;
    // The logger is lent through a shared_ptr whose deleter does nothing, since destroying this
    // local object must not delete the step's own logger.
    TSetVectorLayerDefaults defaults(fUpgradeEnvironment);
    // Its lines go where the step's go.
    defaults.SetLogger(std::shared_ptr<IQvUpgradeLogger>(&Logger(), [](IQvUpgradeLogger*) {}));
    // An error raised for a layer settings file is not caught here, so it ends the step before any
    // project is opened.
    defaults.DoUpgrade();
}

void TMappingProjectUpgrader::CreateViewer()
{
    // Both passes call this; the second call keeps the viewer and the settings of the first.
    if (fGis)
        return;
    fGis = std::make_unique<TGIS_Viewer>();
    fGis->SetViewportSize(QSize(105, 81));
    fGis->SetIncrementalPaint(true);
    fGis->SetSelectionWidth(100);
    fGis->SetSelectionOutlineOnly(false);
}

void TMappingProjectUpgrader::UpgradeMappingProjects()
{
    const QString folder =
        QDir(fUpgradeEnvironment->GetDataDirectory()).filePath(MapDataFolderName);
    if (!QFileInfo(folder).isDir())
        return;
    const QStringList legacy = GetMapProjectFiles(folder, true, false);
    if (!legacy.isEmpty()) {
        CreateViewer();
        fGis->SetMapDataFolder(folder);
        UpgradeLegacyProjects(legacy, folder);
    }
    // Must follow the legacy pass: "Farm.ttkgp" saved there as "Farm.ttkproject" is then found
    // here and has its web layer checked in the same run.
    const QStringList current = GetMapProjectFiles(folder, false, false);
    if (!current.isEmpty()) {
        CreateViewer();
        fGis->SetMapDataFolder(folder);
        UpgradeProjects(current, folder);
    }
}

// Only the kit's errors during the settings conversion and the opening are caught per project.
// Anything thrown later leaves the loop, and the projects after it are not visited.
void TMappingProjectUpgrader::UpgradeLegacyProjects(const QStringList& aFiles,
                                                    const QString& aMappingFolder)
{
    IQvUpgradeLogger& log = Logger();
    const std::shared_ptr<IQvDataUpgradeEnvironment>& environment = fUpgradeEnvironment;
    const std::shared_ptr<IQvVersion> dataVersion = environment->GetDataVersion();
    TLegacyLayerRepairFlags flags;
    // Forcing the upgrade turns on the repairs but not the hidden labels: data at 6.0 gets the
    // repairs only, data at 5.0 gets both, and forced data at 7.2 gets the repairs only.
    flags.LegacyRepairs =
        dataVersion->LessThan(QStringLiteral("7.0")) || environment->GetForceUpgrade();
    flags.HiddenLabels = dataVersion->LessThan(QStringLiteral("5.03"));
    flags.MappingFolder = aMappingFolder;

    TDeleteUnusedLayerFields unusedFields;
    TUpgradeMappingConfigs configs;
    TUpgradeLegacyConfigs legacyConfigs;
    TMissingLayerService missingLayers([&log](const QString& aMessage) { log.Info(aMessage); });
    const std::shared_ptr<IUpgradeMappingProjectWithSettings> themes = fThemeCreator();

    const TPassScope pass(*fGis, log, QStringLiteral("UpgradeLegacyProjects"));

    // With a comma as the locale's mark, a settings file's "2500,5" reads as well as "2500.5".
    const QChar decimalMark = QLocale().decimalPoint().front();
    const int count = int(aFiles.size());
    for (int i = 0; i < count; ++i) {
        const QString& file = aFiles[i];
        const QString path = QDir(aMappingFolder).filePath(file);
        MapState().MapProjectFolder = ProjectFolderName(path);
        try {
            // A project or layer settings file the kit cannot read leaves the project as it is.
            LogMappingUpgradeResult(log, *legacyConfigs.UpgradeMappingProject(path));
            // Opened after its layers' settings files were converted on disk, so the viewer works
            // from the new label and symbol entries.
            fGis->Open(path, false);
        } catch (const EGIS_Exception& e) {
            const QString message = QString::fromUtf8(e.what());
            // A project that lacks some layers is still open and goes on through the upgrade; any
            // other kit error skips it. The test is on the start of the text, so the constant must
            // match the kit's wording exactly.
            if (!message.startsWith(MissingLayersText)) {
                log.Info(OpenErrorLine(file, e));
                continue;
            }
            // Every missing layer is kept for the user to add again.
            missingLayers.RecordMissingLayers(fGis->ProjectName(), message,
                                              [](const QString&) { return true; });
        }
        LogDamagedLayers(log, *fGis, file);

        // Gathers whether any of the steps below altered the project; it decides on the save and
        // is not set back to false.
        bool changed = false;
        const QString name = QFileInfo(file).completeBaseName();
        log.Info(QStringLiteral("Mapping projects... %1  (%2 of %3)")
                     .arg(name, QString::number(i + 1), QString::number(count)));
        ZoomToFullExtentExcludingWebLayers(*fGis);
        flags.OldQueries = ProjectHasQueryEntries(*fGis);

        TGIS_Config* project = fGis->ProjectFile();
        // Null when the project file is not in the INI format; the coordinate system search and
        // the clearing further down are then passed over.
        auto* iniProject = dynamic_cast<TGIS_ConfigIni*>(project);
        // The flags object serves all projects of the pass, so without this reset one project's
        // code would carry over to the next.
        flags.LegacyCSFound = false;
        flags.Epsg = 0;
        if (iniProject) {
            // Stands for a missing key. A project counts as legacy when "Projection.Code" is there
            // and "CS.EPSG" is not: with "CS.EPSG=28356" it keeps the system it names.
            const QString absent = QStringLiteral("*@*#*@*");
            flags.LegacyCSFound =
                iniProject->ReadString(ProjectSection, QStringLiteral("Projection.Code"), absent) !=
                    absent &&
                iniProject->ReadInteger(ProjectSection, QStringLiteral("CS.EPSG"), -1) == -1;
        }
        if (flags.LegacyCSFound) {
            try {
                flags.Epsg = EpsgFromProjectProjection(*iniProject);
                // Values below 1 are error codes. The project then keeps its state and goes on to
                // the other steps.
                if (flags.Epsg < 1) {
                    log.Info(QStringLiteral("Map project %1 failed legacy CS detection. Error code "
                                            "%2.")
                                 .arg(file, QString::number(flags.Epsg)));
                    log.Info(CouldNotDetectLine(name));
                } else {
                    fGis->SetCS(TGIS_CSFactory::ByEPSG(flags.Epsg));
                    changed = true;
                }
            } catch (const std::exception& e) {
                // The code logged is 0 when the lookup itself threw, or the code found when
                // setting it on the viewer did.
                log.Info(QStringLiteral("Exception detecting CS for map project %1. Error code %2.")
                             .arg(file, QString::number(flags.Epsg)));
                log.Info(QStringLiteral("  %1: %2")
                             .arg(ExceptionClassName(e), QString::fromUtf8(e.what())));
                log.Info(CouldNotDetectLine(name));
            }
        }

        const std::unique_ptr<TMapProjectSettings> settings = LoadMappingProjectSettings(
            QDir(aMappingFolder).filePath(name + QStringLiteral("/QvMapSettings.xml")), log,
            decimalMark);
        // Settings are null when the project has no settings file. Loading them has already set
        // the precision; the units are set only here, for a project with layers that is due for
        // repairs.
        if (flags.LegacyRepairs && !fGis->IsEmpty() && settings)
            SetMapMeasurementUnits(settings->DistanceUnitsIndex, settings->AreaUnitsIndex);
        TMvDataBase* database = (*fDbFactory)();
        // Thrown outside the try above, so a missing database ends the step instead of skipping
        // the project.
        if (!database)
            throw EMvException(
                QStringLiteral("No database to register the map project %1").arg(name));
        UpdateMappingObjectIDs(name, *database, log);

        TLegacyLayerRepairs repairs(flags, log);
        // The call stands left of the "||" on purpose: the other way round, a project already
        // changed would never have its layers repaired.
        changed = repairs.RepairLayers(*fGis) || changed;
        // Has to come after the coordinate system search, which reads its keys from this same
        // file.
        if (flags.OldQueries && iniProject)
            iniProject->ClearAll();

        const auto run = [&](const std::shared_ptr<IQvDataUpgradeResult>& aResult) {
            LogMappingUpgradeResult(log, *aResult);
            if (MappingResultReportsChange(*aResult))
                changed = true;
        };
        // For a legacy project with layers this reports a change by itself, so such a project is
        // saved in the XML format even if nothing else was altered.
        run(configs.UpgradeMappingProject(*fGis));
        run(themes->UpgradeMappingProject(*fGis, settings.get()));
        run(unusedFields.UpgradeMappingProject(*fGis));

        if (changed || missingLayers.CanRecoverMissingLayers())
            SaveProjectAndItsOwnLayers(*fGis, aMappingFolder);
        if (missingLayers.CanRecoverMissingLayers()) {
            log.Info(QStringLiteral("The following layers were not found in Mapping project "
                                    "\"%1\" and will have to be re-added manually:\"\r\n%2")
                         .arg(name, missingLayers.GetMissingLayers()));
        }
        // The service is shared by the whole loop; without the reset the next project would report
        // these layers as its own and be saved because of them.
        missingLayers.Reset();
        fGis->Close();
        // The symbols go last, once the themes have been made from them and the project is saved
        // and closed. A project without the folder is normal, but a failed deletion ends the step.
        const QString symbols = LegacySymbolsFolder(aMappingFolder, file);
        if (QFileInfo(symbols).isDir() && !RemoveFolderInsideMapFolder(symbols, aMappingFolder))
            throw EMvException(QStringLiteral("The folder %1 could not be deleted").arg(symbols));
    }
}

void TMappingProjectUpgrader::UpgradeProjects(const QStringList& aFiles,
                                              const QString& aMappingFolder)
{
    IQvUpgradeLogger& log = Logger();
    const TPassScope pass(*fGis, log, QStringLiteral("UpgradeProjects"));

    TUpgradeBingMapsToAzureMaps bingMaps(fAzureMapsSettings);
    for (const QString& file : aFiles) {
        const QString path = QDir(aMappingFolder).filePath(file);
        MapState().MapProjectFolder = ProjectFolderName(path);
        // Opening, replacing and saving share one try, so a kit error in any of them costs this
        // project only. Missing layers get no special treatment here: the project is logged and
        // left.
        try {
            fGis->Open(path, false);
            LogDamagedLayers(log, *fGis, file);
            const std::shared_ptr<IQvDataUpgradeResult> result =
                bingMaps.UpgradeMappingProject(*fGis);
            // Skipped results are kept out of the log, unlike in the legacy pass, so projects with
            // nothing to replace add no lines.
            if (result->GetStatus() != TQvDataUpgradeStatus::durSkipped)
                LogMappingUpgradeResult(log, *result);
            if (MappingResultReportsChange(*result))
                SaveProjectAndItsOwnLayers(*fGis, aMappingFolder);
        } catch (const EGIS_Exception& e) {
            log.Info(OpenErrorLine(file, e));
        }
    }
    fGis->Close();
}
