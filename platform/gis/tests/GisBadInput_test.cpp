#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace QvMaps;

namespace {

QByteArray WithLittleEndian32(QByteArray bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

// Files from outside that the kit must refuse with a clear error, changing nothing.
TEST(GisBadInput, EveryDamagedOrForeignInputIsAClearErrorAndNothingChanges)
{
    struct TCase
    {
        const char* Name;
        // Damages the sound set at the path; answers the path to open.
        std::function<QString(const QString& shp)> Damage;
        bool Project;
        const char* Cause;
    };
    const TCase cases[] = {
        {"truncated shp",
         [](const QString& shp) {
             QvTest::WriteFile(shp, QvTest::ReadFile(shp).left(180));
             return shp;
         },
         false, "the main file is truncated"},
        {"missing dbf",
         [](const QString& shp) {
             QFile::remove(QString(shp).replace(".shp", ".dbf"));
             return shp;
         },
         false, "the attribute table (.dbf) is missing"},
        {"dbf claiming 2^31 records",
         [](const QString& shp) {
             const QString dbf = QString(shp).replace(".shp", ".dbf");
             QvTest::WriteFile(dbf, WithLittleEndian32(QvTest::ReadFile(dbf), 4, 0x80000000u));
             return shp;
         },
         false, "claims 2147483648 records"},
        {"garbage prj",
         [](const QString& shp) {
             QvTest::WriteFile(QString(shp).replace(".shp", ".prj"), "PROJCS[garbage ((( !!");
             return shp;
         },
         false, "the coordinate system file cannot be read"},
        {"junk as a project",
         [](const QString& shp) {
             QString project = QString(shp).replace("p.shp", "junk.ttkgp");
             QvTest::WriteFile(project, QByteArray(300, '\x7f') + QByteArray("\x00\x01", 2));
             return project;
         },
         true, "not a text file"},
        {"vsicurl path",
         [](const QString&) { return QStringLiteral("/vsicurl/http://x.example/p.shp"); }, false,
         "only local files are opened"},
        {"http path in a project",
         [](const QString& shp) {
             QString project = QString(shp).replace("p.shp", "web.ttkgp");
             WriteLegacyProject(project, {}, {{"p", "http://x.example/p.shp", {}, {}}});
             return project;
         },
         true, "only local files are opened"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = QvTest::TempPath(QString::fromLatin1(c.Name).replace(' ', '_'));
        const QString shp = folder + "/p.shp";
        WriteShapefile(shp, TFixtureGeometry::Polygon, {{"NAME", TFixtureFieldType::String, 20, 0}},
                       {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 28355);
        const QString path = c.Damage(shp);
        const auto before = FolderContents(folder);
        try {
            if (c.Project) {
                TGIS_Viewer viewer;
                viewer.Open(path, true);
            } else {
                TGIS_LayerSHP layer;
                layer.SetPath(path);
                layer.Open();
            }
            ADD_FAILURE() << "no error";
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.Cause))) << e.what();
            EXPECT_TRUE(e.Message().contains(folder) || e.Message().contains("x.example"))
                << e.what();
        }
        EXPECT_EQ(FolderContents(folder), before);
    }
}
