#pragma once

// What the map projects' upgrade does around each sub-upgrader: a result written to the
// upgrade log and read for whether it changed the project, and a legacy project's own settings
// file ("QvMapSettings.xml") read into its settings.

#include "mapping/themes/Map.Options.Interfaces.h"

#include <QChar>
#include <QString>

#include <memory>

class IQvDataUpgradeResult;
class IQvUpgradeLogger;
class TDbDatabase;
class TGIS_Viewer;

// Its errors as Error lines, its user messages as Info lines, then "Result: " and the status.
void LogMappingUpgradeResult(IQvUpgradeLogger& aLogger, const IQvDataUpgradeResult& aResult);
// Succeeded with a status other than not applicable or skipped: errors on a skipped result
// count, a stored error does not.
bool MappingResultReportsChange(const IQvDataUpgradeResult& aResult);

// Null, with an Info line, when the file is not there. Numbers that do not read take their
// defaults; "BaseScale" reads with "." or the dataset's decimal mark. Sets the map's
// measurement precision.
std::unique_ptr<TMapProjectSettings> LoadMappingProjectSettings(const QString& aFileName,
                                                                IQvUpgradeLogger& aLogger,
                                                                QChar aDecimalMark = u'.');

// Every map project has its entry among the dataset's objects (type 1), through the stored
// routines "ObjectID_GetID" and "ObjectID_Insert"; an entry that cannot be made is logged.
// Database errors raise.
void UpdateMappingObjectIDs(const QString& aProjectName, TDbDatabase& aDatabase,
                            IQvUpgradeLogger& aLogger);

// Whether the file, there or still to be made, lies inside the folder, links resolved.
bool LiesInsideFolder(const QString& aFile, const QString& aFolder);

// The viewer's save of the project and its layers, but for layers whose files lie outside the
// set of books' map folder: a project may name a layer anywhere on the machine, and the upgrade
// of one set of books leaves another's files as they are.
void SaveProjectAndItsOwnLayers(TGIS_Viewer& aViewer, const QString& aMappingFolder);

// Deletes the folder with everything in it, following no link: a link (the folder itself, or
// anything in it) is removed as a link, and only files and folders that really lie inside the
// map folder are deleted; a folder that lies elsewhere is left. False when something could not
// be deleted.
bool RemoveFolderInsideMapFolder(const QString& aFolder, const QString& aMappingFolder);
