#pragma once

// The map projects of a folder: each project file lies beside a folder of the same name that
// holds its layers and settings.

#include <QString>
#include <QStringList>

class TContainer;

inline constexpr char MapProjectLegacyExtension[] = ".ttkgp";
inline constexpr char MapProjectExtension[] = ".ttkproject";

// The file names (no folder) of the folder's legacy or current projects, in the order the file
// system lists them; the extension is matched without regard to case. With aCheckPermission
// only the projects the user may open (access item 16), asking the container's (by default
// the global one's) permission and object-id services; a service that is not there raises.
QStringList GetMapProjectFiles(const QString& aFolder, bool aLegacy, bool aCheckPermission,
                               TContainer* aContainer = nullptr);
bool IsMapProjectFile(const QString& aPath);
bool HasProjectFolder(const QString& aPath);
// The path without its last extension.
QString ProjectFolderName(const QString& aPath);
