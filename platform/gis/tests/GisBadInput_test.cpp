/*
 * Damages shapefiles and projects, opens them through TGIS_LayerSHP or TGIS_Viewer, and checks the
 * error text, the files on disk and the log. WriteTwoSquares gives most cases a sound set whose
 * bytes are then overwritten at known offsets. The refusal test compares a snapshot of the folder
 * from just before the open with one from after it. The test for disagreeing records takes GDAL's
 * own ogrinfo as the measure of what should be read, and TSystemLogLines catches the warning.
 */
#include "core/log/Qv.Log.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisViewer.h"
#include "testing/QvTest.h"
#include "testing/maps/MapFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace QvMaps;

namespace {

// Takes the array by value, so the caller's copy stays as it was. The four bytes from at must
// already exist; 500 is written as F4 01 00 00.
QByteArray WithLittleEndian32(QByteArray bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Record numbers and lengths in a .shp are big-endian while the record contents are little-endian,
// hence the pair of helpers. Here 1 is written as 00 00 00 01.
QByteArray WithBigEndian32(QByteArray bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * (3 - i))) & 0xFF);
    return bytes;
}

quint32 BigEndian32At(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    // The bytes 00 00 00 40 give 64. Without the cast to quint8 a byte of 0x80 or more could widen
    // to a negative number and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// A sound set "p.shp" of two squares, named "a" and "b".
QString WriteTwoSquares(const QString& folder)
{
    // The cases derive other paths by replacing ".shp" or "p.shp" in this one, so the base name
    // must stay "p".
    QString shp = folder + "/p.shp";
    WriteShapefile(shp, TFixtureGeometry::Polygon, {{"NAME", TFixtureFieldType::String, 20, 0}},
                   {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 28355);
    return shp;
}

// The lines the system log is given while it lives.
class TSystemLogLines : public IQvSystemLogWriter
{
public:
    TSystemLogLines()
    {
        // The object belongs to the test's stack, so the shared pointer gets a deleter that does
        // nothing; an ordinary one would delete it.
        TQvSystemLog::SetWriterResolver([this] {
            return std::shared_ptr<IQvSystemLogWriter>(this, [](IQvSystemLogWriter*) {});
        });
    }
    // The resolver holds this object's address and must be taken away before the object is gone.
    ~TSystemLogLines() override { TQvSystemLog::SetWriterResolver(nullptr); }
    // A copy would not be the object the resolver points to, yet its destructor would still clear
    // the resolver.
    TSystemLogLines(const TSystemLogLines&) = delete;
    TSystemLogLines& operator=(const TSystemLogLines&) = delete;
    void WriteLog(const QString& message, TLogLevel level) override
    {
        Lines << LogLevelWord(level) + u' ' + message;
    }
    // The arguments are not filled in: the line kept is the format text itself.
    void WriteLog(const QString& format, const QVariantList&, TLogLevel level) override
    {
        WriteLog(format, level);
    }
    QStringList Lines;
};

} // namespace

// Files from outside that the kit must refuse with a clear error, changing nothing.
TEST(GisBadInput, EveryDamagedOrForeignInputIsAClearErrorAndNothingChanges)
{
    struct TCase
    {
        // Names the temporary folder too, with spaces as underscores, so two cases must not share
        // a name.
        const char* Name;
        // Damages the sound set at the path; answers the path to open.
        std::function<QString(const QString& shp)> Damage;
        // True opens the path as a project in a viewer, false as a single shapefile layer.
        bool Project;
        // A part of the expected message, not the whole of it.
        const char* Cause;
    };
    const TCase cases[] = {
        {"truncated shp",
         [](const QString& shp) {
             // 180 bytes hold the 100 of the file header and 80 of the first record's 136, so the
             // cut falls inside a record.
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
             // Bytes 4 to 7 of a .dbf hold its record count. 0x80000000 is 2147483648, one more
             // than a signed 32-bit number can hold.
             QvTest::WriteFile(dbf, WithLittleEndian32(QvTest::ReadFile(dbf), 4, 0x80000000u));
             return shp;
         },
         false, "claims 2147483648 records"},
        {"records overwritten",
         [](const QString& shp) {
             QByteArray bytes = QvTest::ReadFile(shp);
             // The file header and the size stay right, so only the records can give the damage
             // away. Four 'A' bytes read as a shape type are 0x41414141, which is 1094795585.
             bytes.replace(100, bytes.size() - 100, QByteArray(bytes.size() - 100, 'A'));
             QvTest::WriteFile(shp, bytes);
             return shp;
         },
         false, "shape 1 is damaged: the record is of shape type 1094795585"},
        {"points beyond the record",
         [](const QString& shp) {
             // The first square's point count, after its header, type, box and part count.
             QvTest::WriteFile(shp, WithLittleEndian32(QvTest::ReadFile(shp), 100 + 8 + 40, 500));
             return shp;
         },
         false, "shape 1 is damaged: it claims 500 points"},
        {"junk as a project",
         [](const QString& shp) {
             QString project = QString(shp).replace("p.shp", "junk.ttkgp");
             // The extension is that of a project, so the content has to be refused. The length 2
             // is given because the literal starts with a zero byte, which would otherwise end it.
             QvTest::WriteFile(project, QByteArray(300, '\x7f') + QByteArray("\x00\x01", 2));
             return project;
         },
         true, "not a text file"},
        {"vsicurl path",
         [](const QString&) { return QStringLiteral("/vsicurl/http://x.example/p.shp"); }, false,
         "only local files are opened"},
        {"http path in a project",
         [](const QString& shp) {
             // The project itself is well formed; only the path of its layer is remote.
             QString project = QString(shp).replace("p.shp", "web.ttkgp");
             WriteLegacyProject(project, {}, {{"p", "http://x.example/p.shp", {}, {}}});
             return project;
         },
         true, "only local files are opened"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = QvTest::TempPath(QString::fromLatin1(c.Name).replace(' ', '_'));
        const QString shp = WriteTwoSquares(folder);
        const QString path = c.Damage(shp);
        // Taken after the damage is done, so that only changes made by opening count.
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
            // The message must say where the trouble is. The remote paths do not lie in the
            // folder, so their host name will do.
            EXPECT_TRUE(e.Message().contains(folder) || e.Message().contains("x.example"))
                << e.what();
        }
        // The viewer or layer is destroyed by now, so a write from its destructor would show as
        // well.
        EXPECT_EQ(FolderContents(folder), before);
    }
}

// A layer the kit cannot read in a project opened for repair: kept in the project as it was,
// never written, and named among the damaged layers; a layer whose coordinate system file no
// system reads from opens with an unknown system and keeps the file.
TEST(GisBadInput, DamagedLayersStayInTheProjectAndAnUnreadableSystemIsKept)
{
    const QString folder = QvTest::TempPath("kept");
    for (const char* name : {"torn", "odd", "sound"})
        WriteShapefile(folder + "/Farm/" + name + ".shp", TFixtureGeometry::Polygon,
                       {{"NAME", TFixtureFieldType::String, 20, 0}},
                       {Square(0, 0, 10, {"a"}), Square(20, 0, 10, {"b"})}, 28355);
    QByteArray torn = QvTest::ReadFile(folder + "/Farm/torn.shp");
    // Overwrites the whole first record (136 bytes) and the first 64 bytes of the second; the file
    // keeps its size.
    torn.replace(100, 200, QByteArray(200, 'A'));
    QvTest::WriteFile(folder + "/Farm/torn.shp", torn);
    const QByteArray garbage = "PROJCS[garbage ((( !!";
    QvTest::WriteFile(folder + "/Farm/odd.prj", garbage);
    WriteLegacyProject(folder + "/Farm.ttkgp", {"CS.EPSG=28355"},
                       {{"torn", "Farm\\torn.shp", {"Caption=Torn"}, {}},
                        {"odd", "Farm\\odd.shp", {}, {}},
                        {"sound", "Farm\\sound.shp", {}, {}}});
    const QMap<QString, QByteArray> before = FolderContents(folder + "/Farm");
    {
        // The inner block ends the viewer's life before the folder is read again.
        TGIS_Viewer viewer;
        EXPECT_NO_THROW(viewer.Open(folder + "/Farm.ttkgp", false));
        ASSERT_EQ(viewer.DamagedLayers().size(), 1)
            << viewer.DamagedLayers().last().second.toStdString();
        // The layer is named by its path as the project stores it, not by the resolved one.
        EXPECT_EQ(viewer.DamagedLayers()[0].first, "Farm\\torn.shp");
        EXPECT_TRUE(viewer.DamagedLayers()[0].second.contains("shape 1 is damaged"));
        ASSERT_EQ(viewer.Items_Count(), 3);
        EXPECT_EQ(viewer.Get("torn")->Kind(), TGIS_LayerKind::Opaque);
        EXPECT_TRUE(viewer.Get("odd")->CS()->IsUnknown());
        // Marks the layer as changed so that SaveAll has a reason to write it; odd.prj must
        // survive that write.
        dynamic_cast<TGIS_LayerVector*>(viewer.Get("odd"))->MarkChanged();
        viewer.SaveAll();
    }
    // Nothing of the damaged layer was written; the other's system file is as it was.
    const QMap<QString, QByteArray> after = FolderContents(folder + "/Farm");
    // A file that is gone yields an empty array here, so a deletion shows as a difference from its
    // former content.
    for (const char* file : {"torn.shp", "torn.shx", "torn.dbf", "torn.prj", "odd.prj"})
        EXPECT_EQ(after.value(file), before.value(file)) << file;
    EXPECT_EQ(GdalReadShapefile(folder + "/Farm/odd.shp").Features.size(), 2);
    TGIS_Viewer reopened;
    reopened.Open(folder + "/Farm.ttkgp", false);
    EXPECT_TRUE(reopened.Get("torn") && reopened.Get("odd") && reopened.Get("sound"));
    EXPECT_TRUE(TGIS_Config::Open(folder + "/Farm.ttkgp")
                    ->Document()
                    .Section("TatukGIS Layer1")
                    ->Lines.contains("Caption=Torn"));
}

// Records whose own number or length disagree with their index entries are read by GDAL whole:
// the kit reads them as GDAL does and writes one warning for the file.
TEST(GisBadInput, ARecordNumberedOrSizedOtherwiseThanItsIndexIsReadWithAWarning)
{
    struct TCase
    {
        const char* Name;
        std::function<QByteArray(const QByteArray& shp)> Damage;
        const char* Warning;
    };
    // The records of the two squares: 8 bytes of header and 128 of content each.
    const TCase cases[] = {
        {"numbered from nought",
         [](const QByteArray& shp) {
             // The second record starts at 100 + 136, so the two are numbered 0 and 1 where the
             // index places them as 1 and 2.
             return WithBigEndian32(WithBigEndian32(shp, 100, 0), 100 + 136, 1);
         },
         "2 of its shapes carry another number than their place in the index (shape 1 is "
         "numbered 0)"},
        {"a header four bytes short",
         [](const QByteArray& shp) {
             // The length field counts 16-bit words: 64 words are 128 bytes, and two fewer make
             // 124.
             return WithBigEndian32(shp, 104, BigEndian32At(shp, 104) - 2);
         },
         "1 of its shapes give their records another length than their index entries (shape 1: "
         "124 bytes, its index entry 128)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = QvTest::TempPath(QString::fromLatin1(c.Name).replace(' ', '_'));
        const QString shp = WriteTwoSquares(folder);
        const QString sound = RunGdalTool("ogrinfo", {"-ro", "-al", "-q", shp});
        // The offsets in the cases rest on this layout, so a change in the fixture stops the test
        // here.
        ASSERT_EQ(BigEndian32At(QvTest::ReadFile(shp), 104), 64u);
        QvTest::WriteFile(shp, c.Damage(QvTest::ReadFile(shp)));
        // Shows that GDAL reads the damaged file just as the sound one; without that the case
        // would prove nothing.
        ASSERT_EQ(RunGdalTool("ogrinfo", {"-ro", "-al", "-q", shp}), sound);
        // Created after the fixture is written, so it gathers what opening the layer logs, and
        // declared before the layer, so it outlives it.
        const TSystemLogLines log;
        TGIS_LayerSHP layer;
        layer.SetPath(shp);
        ASSERT_NO_THROW(layer.Open());
        ASSERT_EQ(layer.Shapes().size(), 2);
        EXPECT_DOUBLE_EQ(layer.GetShape(2)->Area(), 100);
        EXPECT_EQ(layer.GetShape(2)->GetField("NAME").toString(), "b");
        // One line for the file, even where both shapes disagree with the index.
        ASSERT_EQ(log.Lines.size(), 1);
        EXPECT_TRUE(log.Lines[0].startsWith("WARN " + shp + ": ")) << log.Lines[0].toStdString();
        EXPECT_TRUE(log.Lines[0].contains(QString::fromLatin1(c.Warning)))
            << log.Lines[0].toStdString();
    }
}
