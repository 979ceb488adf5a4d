#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.Support.h"

#include "accounting/shared/PObjectIDD.h"
#include "core/options/MvXMLFileStore.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisViewer.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int32_t MapProjectObjectType = 1;

QString StatusText(TQvDataUpgradeStatus aStatus)
{
    switch (aStatus) {
    case TQvDataUpgradeStatus::durNotApplicable:
        return QStringLiteral("Not applicable");
    case TQvDataUpgradeStatus::durSkipped:
        return QStringLiteral("Skipped");
    case TQvDataUpgradeStatus::durOk:
        return QStringLiteral("Success");
    case TQvDataUpgradeStatus::durError:
        return QStringLiteral("Error");
    default:
        return QStringLiteral("Unknown");
    }
}

int IntegerOr(const QString& aText, int aDefault)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : aDefault;
}

double DecimalOr(QString aText, QChar aDecimalMark, double aDefault)
{
    aText = aText.trimmed();
    if (aDecimalMark != u'.')
        aText.replace(aDecimalMark, u'.');
    bool ok = false;
    const double value = aText.toDouble(&ok);
    return ok ? value : aDefault;
}

} // namespace

void LogMappingUpgradeResult(IQvUpgradeLogger& aLogger, const IQvDataUpgradeResult& aResult)
{
    for (int i = 0; i < aResult.GetErrorCount(); ++i)
        aLogger.Error(aResult.GetError(i));
    for (int i = 0; i < aResult.GetUserMessageCount(); ++i)
        aLogger.Info(aResult.GetUserMessage(i));
    aLogger.Info(QStringLiteral("Result: ") + StatusText(aResult.GetStatus()));
}

bool MappingResultReportsChange(const IQvDataUpgradeResult& aResult)
{
    const TQvDataUpgradeStatus status = aResult.GetStatus();
    return aResult.GetSucceeded() && status != TQvDataUpgradeStatus::durNotApplicable &&
           status != TQvDataUpgradeStatus::durSkipped;
}

std::unique_ptr<TMapProjectSettings>
LoadMappingProjectSettings(const QString& aFileName, IQvUpgradeLogger& aLogger, QChar aDecimalMark)
{
    if (!QFileInfo::exists(aFileName)) {
        aLogger.Info(QStringLiteral("TfrmMvUpdate.LoadMappingProjectSettings: Mapping project "
                                    "settings file %1 not found")
                         .arg(aFileName));
        return nullptr;
    }
    TMvXMLFileStore store(QStringLiteral("FORMS"), aFileName);
    const auto read = [&store](const char* aSection, const char* aName, const char* aDefault) {
        return store.ReadString(QLatin1String(aSection), QLatin1String(aName),
                                QLatin1String(aDefault));
    };
    auto settings = std::make_unique<TMapProjectSettings>();
    settings->AreaUnitsIndex = IntegerOr(read("cbAreaUnits", "ItemIndex", "0"), 0);
    settings->DistanceUnitsIndex = IntegerOr(read("cbDistanceUnits", "ItemIndex", "0"), 0);
    settings->LegacyLSZoomActive = read("LabelSymbolZoom", "Active", "FALSE")
                                       .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    settings->LegacyLSZoomBaseScale =
        DecimalOr(read("LabelSymbolZoom", "BaseScale", "0"), aDecimalMark, 0);
    settings->LegacyLSZoomMinFontSize = IntegerOr(read("LabelSymbolZoom", "MinFontSize", "4"), 4);
    settings->LegacyLSZoomMaxFontSize = IntegerOr(read("LabelSymbolZoom", "MaxFontSize", "24"), 24);
    MapState().MapMeasurementPrecision = IntegerOr(read("Units", "MeasurementPrecision", "1"), 1);
    return settings;
}

void UpdateMappingObjectIDs(const QString& aProjectName, TDbDatabase& aDatabase,
                            IQvUpgradeLogger& aLogger)
{
    int32_t id = ObjectIDGetID(aProjectName, MapProjectObjectType, false, -1, 0, &aDatabase);
    if (id < 0)
        id = ObjectIDInsert(aProjectName, MapProjectObjectType, -1, 0, &aDatabase);
    if (id < 0)
        aLogger.Info(QStringLiteral("UpdateMapping_ObjectIDs: Failed to add ObjectID  record for "
                                    "Mapping project %1")
                         .arg(aProjectName));
}

bool LiesInsideFolder(const QString& aFile, const QString& aFolder)
{
    const QString folder = QFileInfo(aFolder).canonicalFilePath();
    const QFileInfo file(aFile);
    const QString parent = file.absoluteDir().canonicalPath();
    if (folder.isEmpty() || parent.isEmpty())
        return false;
    const QString path =
        file.exists() ? file.canonicalFilePath() : QDir(parent).filePath(file.fileName());
    return path.startsWith(folder + u'/');
}

namespace {

// A layer without a file of its own (in memory, or a web address) has nothing outside.
bool HasFileOutside(const QString& aPath, const QString& aFolder)
{
    return !aPath.isEmpty() && !aPath.contains(QLatin1String("://")) &&
           !LiesInsideFolder(aPath, aFolder);
}

} // namespace

bool RemoveFolderInsideMapFolder(const QString& aFolder, const QString& aMappingFolder)
{
    const QFileInfo folder(aFolder);
    if (folder.isSymLink())
        return QFile::remove(aFolder);
    if (!folder.isDir())
        return !folder.exists() || QFile::remove(aFolder);
    // Reached through a linked project folder: what lies elsewhere is not the map folder's and
    // stays as it is.
    if (!LiesInsideFolder(aFolder, aMappingFolder))
        return true;
    bool removed = true;
    const QFileInfoList entries = QDir(aFolder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            removed = QFile::remove(entry.absoluteFilePath()) && removed;
        else
            removed =
                RemoveFolderInsideMapFolder(entry.absoluteFilePath(), aMappingFolder) && removed;
    }
    return QDir().rmdir(aFolder) && removed;
}

void SaveProjectAndItsOwnLayers(TGIS_Viewer& aViewer, const QString& aMappingFolder)
{
    for (int i = 0; i < aViewer.Items_Count(); ++i) {
        TGIS_Layer* layer = aViewer.Items(i);
        if (HasFileOutside(layer->Path(), aMappingFolder))
            continue;
        layer->SaveData();
        for (TGIS_Layer* sub : layer->SubLayers()) {
            if (!HasFileOutside(sub->Path(), aMappingFolder))
                sub->SaveData();
        }
        if (!HasFileOutside(layer->ConfigName(), aMappingFolder))
            layer->SaveConfig();
    }
    aViewer.SaveProject();
}
