/*
 * Lists the map projects in a folder and tests single paths for being one. A path counts as a
 * project when it is a file with a folder beside it, so listing filters the folder's entries
 * through the same test that callers can use alone. The permission check comes last and sees only
 * real projects.
 */
#include "mapping/projects/Map.ProjectFiles.h"

#include "access/UacTypes.h"
#include "mapping/projects/Qv.Service.ObjectId.Interfaces.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The object type, insertion and access arguments under which map projects keep their ids.
constexpr int32_t MapProjectObjectType = 1;
constexpr int32_t MapProjectInsert = 1;
constexpr int32_t MapProjectNoAccessItem = -1;
constexpr int32_t MapProjectNoAccessTypes = 0;
constexpr int32_t MapProjectAccessItem = 16;

} // namespace

// The dot counts only after the last forward slash: "maps/town.ttkproject" gives "maps/town",
// while "maps.v2/town" comes back whole.
QString ProjectFolderName(const QString& aPath)
{
    const qsizetype slash = aPath.lastIndexOf(u'/');
    const qsizetype dot = aPath.lastIndexOf(u'.');
    return dot > slash ? aPath.left(dot) : aPath;
}

bool HasProjectFolder(const QString& aPath)
{
    return QFileInfo(ProjectFolderName(aPath)).isDir();
}

bool IsMapProjectFile(const QString& aPath)
{
    return QFileInfo(aPath).isFile() && HasProjectFolder(aPath);
}

QStringList GetMapProjectFiles(const QString& aFolder, bool aLegacy, bool aCheckPermission,
                               TContainer* aContainer)
{
    const QString extension =
        QString::fromLatin1(aLegacy ? MapProjectLegacyExtension : MapProjectExtension);
    std::shared_ptr<IUacPermission> permission;
    std::shared_ptr<IObjectIdService> objectIds;
    // Without the check both service pointers stay null, so they may be used only under the same
    // flag.
    if (aCheckPermission) {
        TContainer& container = aContainer ? *aContainer : GlobalContainer();
        permission = container.Resolve<IUacPermission>();
        objectIds = container.Resolve<IObjectIdService>();
    }
    const QDir folder(aFolder);
    const QStringList entries = folder.entryList(
        {u'*' + extension}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Unsorted);
    QStringList projects;
    for (const QString& name : entries) {
        // The name filter lets folders through as well; a folder named like a project is dropped
        // here.
        if (!IsMapProjectFile(folder.filePath(name)))
            continue;
        if (aCheckPermission) {
            // The extension is cut by length, so "Town.TTKPROJECT" also asks for the id of "Town".
            const int32_t id = objectIds->GetObjectId(
                name.left(name.size() - extension.size()), MapProjectObjectType, MapProjectInsert,
                MapProjectNoAccessItem, MapProjectNoAccessTypes);
            if (permission->UserHasPermission(MapProjectAccessItem, atAllowed, id) != urOk)
                continue;
        }
        projects << name;
    }
    return projects;
}
