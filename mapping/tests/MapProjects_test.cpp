/*
 * Checks which files in a map folder count as projects and which of those a user gets to see.
 * MapFolder lays out real files and folders in a temporary place, and the filter test hands the
 * search a container with a fake id service and a fake permission check. The search turns a
 * project name into an object id, and the permission check then decides on that id.
 */
#include "access/UacRegModule.h"
#include "mapping/projects/Map.DataRegistration.h"
#include "mapping/projects/Map.ProjectFiles.h"
#include "mapping/projects/Qv.Service.ObjectId.Interfaces.h"
#include "mapping/projects/Qv.Service.ObjectId.h"
#include "platform/ioc/IocContainer.h"
#include "testing/QvTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A map folder: each project file, and the folders aFolders.
QString MapFolder(const QString& aName, const QStringList& aFiles, const QStringList& aFolders)
{
    QString folder = QvTest::TempPath(aName);
    QDir().mkpath(folder);
    for (const QString& file : aFiles)
        QvTest::WriteFile(folder + u'/' + file, "[TatukGIS]\r\n");
    for (const QString& sub : aFolders)
        QDir().mkpath(folder + u'/' + sub);
    return folder;
}

// The order of the returned files is not part of what is checked, so lists are sorted before
// comparing.
QStringList Sorted(QStringList aList)
{
    aList.sort();
    return aList;
}

TEST(MapProjectFiles, AProjectCountsOnlyBesideItsFolder)
{
    // The folder Dir.ttkgp has a folder Dir beside it, so it fails solely for not being a file.
    // One folder Farm serves both Farm.ttkgp and Farm.ttkproject.
    const QString folder = MapFolder(
        "maps", {"Farm.ttkgp", "Lone.ttkgp", "Upper.TTKGP", "Farm.ttkproject", "Notes.txt"},
        {"Farm", "Upper", "Dir.ttkgp", "Dir"});
    const struct
    {
        bool Legacy;
        QStringList Expected;
        const char* What;
    } cases[] = {
        {true,
         {"Farm.ttkgp", "Upper.TTKGP"},
         "no folder Lone beside Lone.ttkgp; a folder named like a project is no project; the "
         "extension in any case"},
        {false, {"Farm.ttkproject"}, "current projects only"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sorted(GetMapProjectFiles(folder, c.Legacy, false)), c.Expected) << c.What;
    EXPECT_EQ(GetMapProjectFiles(folder + "/none", true, false), QStringList()) << "no folder";
    EXPECT_EQ(GetMapProjectFiles(MapFolder("empty", {}, {}), true, false), QStringList());
}

TEST(MapProjectFiles, ProjectFolderIsThePathWithoutItsLastExtension)
{
    EXPECT_EQ(ProjectFolderName("/maps/Farm.ttkgp"), "/maps/Farm");
    EXPECT_EQ(ProjectFolderName("/maps/Farm.v2.ttkproject"), "/maps/Farm.v2");
    // The dot belongs to a folder and not to the file name, so nothing is cut.
    EXPECT_EQ(ProjectFolderName("/maps.d/Farm"), "/maps.d/Farm");
    const QString folder = MapFolder("links", {"Farm.ttkgp", "Far.ttkgp"}, {"elsewhere"});
    QFile::link(folder + "/elsewhere", folder + "/Farm");
    EXPECT_TRUE(HasProjectFolder(folder + "/Farm.ttkgp")) << "a link to a folder";
    EXPECT_TRUE(IsMapProjectFile(folder + "/Farm.ttkgp"));
    EXPECT_FALSE(IsMapProjectFile(folder + "/Far.ttkgp"));
    EXPECT_FALSE(IsMapProjectFile(folder + "/Gone.ttkgp"));
}

// Ids by name as the map project filter asks for them, and a user allowed some of them.
class TFakeObjectIds : public IObjectIdService
{
public:
    // Gives Farm the id 7 and any other name 8, and notes each call as name:type,insert,item,types
    // so that the exact arguments can be compared.
    int32_t GetObjectId(const QString& aName, int32_t aObjectType, int32_t aInsert,
                        int32_t aAccessItemID, int32_t aAccessTypes) override
    {
        Calls << QStringLiteral("%1:%2,%3,%4,%5")
                     .arg(aName)
                     .arg(aObjectType)
                     .arg(aInsert)
                     .arg(aAccessItemID)
                     .arg(aAccessTypes);
        return aName == "Farm" ? 7 : 8;
    }
    QStringList Calls;
};

// Grants access item 16 with access type 1 for id 7 and refuses the rest, so Back with id 8 drops
// out of the filtered list.
class TAllowSeven : public TUacPermissionDefault
{
public:
    TUACResult UserHasPermission(int32_t aAccessItemID, TAccessTypes aAccessTypes,
                                 int32_t aDataValueID) override
    {
        return aAccessItemID == 16 && aAccessTypes == 1 && aDataValueID == 7 ? urOk : urFail;
    }
};

TEST(MapProjectFiles, TheFilterKeepsTheProjectsTheUserMayOpen)
{
    const QString folder = MapFolder("filtered", {"Farm.ttkgp", "Back.ttkgp"}, {"Farm", "Back"});
    auto ids = std::make_shared<TFakeObjectIds>();
    TContainer container;
    container.RegisterInstance<IObjectIdService>(ids);
    container.RegisterType<IUacPermission, TAllowSeven>();
    container.Build();
    EXPECT_EQ(GetMapProjectFiles(folder, true, true, &container), QStringList{"Farm.ttkgp"});
    // The id is asked for by the project name without its extension, once for each project.
    EXPECT_EQ(Sorted(ids->Calls), (QStringList{"Back:1,1,-1,0", "Farm:1,1,-1,0"}));

    TContainer withoutIds;
    withoutIds.RegisterType<IUacPermission, TAllowSeven>();
    withoutIds.Build();
    // With the filter on, an unregistered id service is an error and does not lead to an
    // unfiltered list.
    EXPECT_ANY_THROW(GetMapProjectFiles(folder, true, true, &withoutIds));
    EXPECT_EQ(GetMapProjectFiles(folder, true, false, &withoutIds).size(), 2)
        << "no services asked for without the filter";
}

TEST(MapProjectFiles, TheObjectIdsOfMapProjectsAreTheDatasetsObjectIds)
{
    TContainer container;
    RegisterMappingDataServices(container);
    container.Build();
    EXPECT_NE(dynamic_cast<TObjectIdService*>(container.Resolve<IObjectIdService>().get()),
              nullptr);
}

} // namespace
