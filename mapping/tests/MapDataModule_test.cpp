/*
 * Checks how notes and images attached to map shapes are stored, listed, changed, copied and
 * deleted, how much area a property or paddock has left, and that a map project keeps one object
 * id. The base fixture builds the tables and two objects over the same database and map folder:
 * one reads and writes single attachments, the other works on whole shapes and layers. Tests write
 * through one object and then look through the other or through plain SQL, so both must agree on
 * how a layer path is turned into a key. The area fixture adds units, a property and a fixed date
 * on top.
 */
#include "accounting/tests/support/LedgerTestSupport.h"
#include "core/log/tests/RecordingMessages.h"
#include "mapping/layers/qvmDataModuleD.h"
#include "mapping/layers/qvmShapeAttachmentD.h"
#include "mapping/projects/Qv.Service.ObjectId.h"
#include "platform/db/DbQuery.h"

#include <QBuffer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Used as the keys of the unit rows that the area fixture inserts, so the ids passed to the module
// must match these.
constexpr int Hectares = 1;
constexpr int Acres = 2;
constexpr int SquareMetres = 3;
// Square metres in one acre. The unit factors are all in square metres, so 1 ha is 10000 /
// 4046.8564224, about 2.471 acres.
constexpr double AcreFactor = 4046.8564224;

// A dataset with the attachment tables and a map data folder; the layer and the shape id hold
// apostrophes, as farm names do.
class MapDataTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // A skip in the base SetUp only returns from that function, so each derived SetUp has to
        // test for it again before it uses the database.
        if (IsSkipped())
            return;
        CreateTables({"MeasType", "MeasUnit", "Property", "Paddock", "MapObjectImages",
                      "MapObjectNotes", "ObjectID"});
        fMapDataDir = QvTest::TempPath("QvMapData");
        // Both layers lie in the same folder, so only the file name tells their keys apart.
        fLayer = fMapDataDir + "/O'Hara's Farm/Paddock's.shp";
        fOther = fMapDataDir + "/O'Hara's Farm/Dams.shp";
        fAttachments = std::make_unique<TShapeAttachmentD>(fDb.get(), fMapDataDir);
        fModule = std::make_unique<TMapDataModule>(*fDb, fMapDataDir);
    }

    void TearDown() override
    {
        // Both objects were built on fDb, so they go before the base fixture tears down. After a
        // skip the pointers are empty and reset does nothing.
        fModule.reset();
        fAttachments.reset();
        TLedgerTest::TearDown();
    }

    // Gives each row as one string with its columns joined by '|', for example "1|O'Hara's Farm".
    // A null column reads as an empty string. Rows come in the order of the query, so a test that
    // expects several different rows needs an ORDER BY.
    QStringList Rows(const QString& aSql)
    {
        QSqlQuery q = fDb->Execute(aSql);
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join('|');
        }
        return rows;
    }

    // The pixels are the same for any format; aFormat is only passed along with them. The height
    // is always 4, so a test can tell two pictures apart by their width.
    static TAttachedImage Picture(const char* aFormat, QColor aColour, int aWidth = 8)
    {
        QImage image(aWidth, 4, QImage::Format_RGB32);
        image.fill(aColour);
        return {image, aFormat};
    }

    // Returns the id of the new image. The note is made from the name, "note of Soak" for "Soak",
    // so a copied row can be checked for both.
    int AddImage(const TShapeKey& aKey, const QString& aName, const QDateTime& aWhen,
                 const char* aFormat = "JPEG")
    {
        return fAttachments->AddAttachedImage(aKey, Picture(aFormat, Qt::green), aName, aWhen,
                                              "note of " + aName);
    }

    QString fMapDataDir;
    QString fLayer;
    QString fOther;
    std::unique_ptr<TShapeAttachmentD> fAttachments;
    std::unique_ptr<TMapDataModule> fModule;
};

// Other image times are day offsets from this one, which keeps the expected dates independent of
// the clock.
const QDateTime Noon(QDate(2024, 6, 14), QTime(12, 0));

TEST_P(MapDataTest, AShapesNoteIsKeptUnderItsLayersPathInTheMapFolder)
{
    const TShapeKey key{fLayer, "O'Brien's{7}"};
    QString note;
    EXPECT_EQ(fAttachments->GetShapeNote(key, note), -1);
    EXPECT_FALSE(fModule->ObjectHasAttachment(fLayer, key.QvUID)) << "neither note nor image";

    fAttachments->AddShapeNote(key, "Lime in '24");
    // The map folder is cut from the stored path and the slashes become backslashes, while the
    // shape id is kept as given.
    EXPECT_EQ(Rows("SELECT \"LayerName\", \"QvUID\" FROM \"MapObjectNotes\""),
              QStringList{"\\O'Hara's Farm\\Paddock's.shp|O'Brien's{7}"});
    const int id = fAttachments->GetShapeNote(key, note);
    EXPECT_GE(id, 0);
    EXPECT_EQ(note, "Lime in '24");
    EXPECT_TRUE(fModule->ObjectHasAttachment(fLayer, key.QvUID)) << "a note and no image";
    // Both halves of the key must match: the same layer with another id finds nothing, and neither
    // does the same id in another layer.
    EXPECT_FALSE(fModule->ObjectHasAttachment(fLayer, "O'Brien's{8}"));
    EXPECT_FALSE(fModule->ObjectHasAttachment(fOther, key.QvUID));

    fAttachments->UpdateShapeNote(id, "Limed");
    fAttachments->GetShapeNote(key, note);
    EXPECT_EQ(note, "Limed");
    fAttachments->UpdateShapeNote(id, "");
    // The variable still held "Limed" before this call, so the lookup that finds nothing must also
    // clear it.
    EXPECT_EQ(fAttachments->GetShapeNote(key, note), -1) << "an empty note removes it";
    EXPECT_EQ(note, "");
}

TEST_P(MapDataTest, ImagesAreListedNewestFirstWhateverTheirIds)
{
    const TShapeKey key{fLayer, "7"};
    const int first = AddImage(key, "Autumn", Noon);
    const int second = AddImage(key, "Spring", Noon.addDays(-200), "BMP");
    // Belongs to another shape and takes an id between those of the key, so it must not turn up in
    // the list.
    AddImage({fLayer, "8"}, "Elsewhere", Noon.addDays(10));
    const int third = AddImage(key, "Winter", Noon.addDays(60));
    // The ids rise in the order Autumn, Spring, Winter. Sorting by id, either way, would put
    // Spring in the middle, while sorting by time puts it last.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third) << "the highest id of the key";
    EXPECT_TRUE(fModule->ObjectHasAttachment(fLayer, "7")) << "images and no note";

    QStringList listed;
    fAttachments->IterateAttachedImages(key, [&](TDbQuery& aRow) {
        // Format code 1 is decoded as JPEG and any other as BMP. Bytes that do not fit their code
        // would give a null image, which shows as 0x0 in the list.
        const QImage image =
            QImage::fromData(aRow.FieldByName("Image").AsBytes(),
                             aRow.FieldByName("ImageFormat").AsInteger() == 1 ? "JPEG" : "BMP");
        listed
            << QStringLiteral("%1 %2 %3 %4x%5")
                   .arg(aRow.FieldByName("ImageName").AsString())
                   .arg(aRow.FieldByName("ImageFormat").AsInteger())
                   .arg(
                       aRow.FieldByName("ImageTimestamp").AsDateTime().date().toString(Qt::ISODate))
                   .arg(image.width())
                   .arg(image.height());
    });
    EXPECT_EQ(listed, (QStringList{"Winter 1 2024-08-13 8x4", "Autumn 1 2024-06-14 8x4",
                                   "Spring 2 2023-11-27 8x4"}));
}

TEST_P(MapDataTest, AnImageIsUpdatedInPartsOrWhole)
{
    const TShapeKey key{fLayer, "7"};
    const int id = AddImage(key, "Dam", Noon);
    // Reads name, note and format code afresh on each call. The timestamp is selected too, but
    // mid(0, 3) drops it from the comparison.
    auto stored = [&] {
        return Rows(QStringLiteral(
                        "SELECT \"ImageName\", \"Note\", \"ImageFormat\", "
                        "\"ImageTimestamp\" FROM \"MapObjectImages\" WHERE \"ImageID\" = %1")
                        .arg(id))
            .value(0)
            .split('|')
            .mid(0, 3);
    };
    // Returns an empty array when the row is gone.
    auto bytes = [&] {
        QSqlQuery q =
            fDb->Execute("SELECT \"Image\" FROM \"MapObjectImages\" WHERE \"ImageID\" = ?", {id});
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    };
    const QByteArray jpeg = bytes();
    ASSERT_TRUE(jpeg.startsWith("\xff\xd8")) << "JPEG bytes";

    fAttachments->UpdateAttachedImage(id, "Dam full", "After rain", Noon.addDays(1), nullptr);
    EXPECT_EQ(stored(), (QStringList{"Dam full", "After rain", "1"}));
    EXPECT_EQ(bytes(), jpeg) << "no image: the stored one stays";

    const TAttachedImage wide = Picture("BMP", Qt::blue, 16);
    // This overload replaces the picture and its format code, 1 to 2, and leaves name and note
    // alone.
    fAttachments->UpdateAttachedImage(id, wide);
    EXPECT_EQ(stored(), (QStringList{"Dam full", "After rain", "2"}));
    EXPECT_TRUE(bytes().startsWith("BM"));

    // With a picture given, the long form writes text and image together; an empty note is stored
    // as empty and does not remove the row.
    fAttachments->UpdateAttachedImage(id, "Dam", "", Noon, &wide);
    EXPECT_EQ(stored(), (QStringList{"Dam", "", "2"}));
    EXPECT_EQ(QImage::fromData(bytes(), "BMP").width(), 16);

    try {
        fAttachments->UpdateAttachedImage(id, Picture("PNG", Qt::red));
        // Reached only if the format was accepted; it fails the test and leaves it.
        FAIL();
    } catch (const EMvException& e) {
        EXPECT_STREQ(e.what(), "TShapeAttachmentD.AssignImageParameters: unknown TGraphic type");
    }
    EXPECT_THROW(AddImage(key, "Png", Noon, "PNG"), EMvException);
    // Still the one row from the start, so the refused PNG was turned down before a row was added.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MapObjectImages\""), QStringList{"1"})
        << "nothing written";
    fAttachments->DeleteAttachedImage(id);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MapObjectImages\""), QStringList{"0"});
}

TEST_P(MapDataTest, AttachmentsAreCopiedDeletedAndMovedWithTheirLayer)
{
    fAttachments->AddShapeNote({fLayer, "7"}, "Soak");
    AddImage({fLayer, "7"}, "Soak", Noon);
    AddImage({fLayer, "7"}, "Soak dry", Noon.addDays(90), "BMP");
    fAttachments->AddShapeNote({fLayer, "8"}, "Gate");
    fAttachments->AddShapeNote({fOther, "7"}, "Dam wall");

    // Collects the messages shown from here on, so the failures of a copy can be counted below.
    TRecordingMessagesScope messages;
    fModule->CopyObjectAttachments(fLayer, "7", fOther, "O'Neil");
    EXPECT_TRUE(messages.Messages->Shown.isEmpty());
    QString note;
    fAttachments->GetShapeNote({fOther, "O'Neil"}, note);
    EXPECT_EQ(note, "Soak");
    QStringList copied;
    fAttachments->IterateAttachedImages({fOther, "O'Neil"}, [&](TDbQuery& aRow) {
        copied << aRow.FieldByName("ImageName").AsString() + " " +
                      aRow.FieldByName("Note").AsString();
    });
    EXPECT_EQ(copied, (QStringList{"Soak dry note of Soak dry", "Soak note of Soak"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MapObjectImages\" WHERE \"QvUID\" = '7'"),
              QStringList{"2"})
        << "the source keeps its own";

    // A key the table cannot hold: each table's copy is rolled back and reported, and the
    // other table is still tried.
    fModule->CopyObjectAttachments(fLayer, "7", fOther, QString(300, u'x'));
    // One message for the notes and one for the images; the earlier copy added none to the list.
    EXPECT_EQ(messages.Messages->Shown.size(), 2);
    // Three notes added above and one copied make 4; two images and their two copies make 4 as
    // well.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MapObjectNotes\""), QStringList{"4"});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM \"MapObjectImages\""), QStringList{"4"});

    fModule->DeleteObjectAttachments(fLayer, "8");
    EXPECT_EQ(Rows("SELECT \"QvUID\", \"Note\" FROM \"MapObjectNotes\" ORDER BY \"NoteID\""),
              (QStringList{"7|Soak", "7|Dam wall", "O'Neil|Soak"}));
    // The "Dam wall" note has the same shape id, "7", but lies in the other layer, so it must
    // survive.
    fModule->DeleteLayerAttachments(fLayer);
    EXPECT_EQ(Rows("SELECT \"QvUID\" FROM \"MapObjectNotes\" ORDER BY \"NoteID\""),
              (QStringList{"7", "O'Neil"}));
    EXPECT_EQ(Rows("SELECT \"QvUID\" FROM \"MapObjectImages\""), (QStringList{"O'Neil", "O'Neil"}));

    // The folder is given relative to the map folder, followed by the old and the new file name.
    // All rows left belong to this layer, so a single distinct path shows that each one was moved.
    fAttachments->UpdateAttachmentsForRenamedLayer("O'Hara's Farm", "Dams.shp",
                                                   "Dams (GDA2020).shp");
    EXPECT_EQ(Rows("SELECT DISTINCT \"LayerName\" FROM \"MapObjectNotes\""),
              QStringList{"\\O'Hara's Farm\\Dams (GDA2020).shp"});
    EXPECT_EQ(Rows("SELECT DISTINCT \"LayerName\" FROM \"MapObjectImages\""),
              QStringList{"\\O'Hara's Farm\\Dams (GDA2020).shp"});
}

// Property 1 of 100 ha; today is 15 June 2024.
class AvailableAreaTest : public MapDataTest
{
protected:
    void SetUp() override
    {
        MapDataTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [id, abbrev, factor] : {std::tuple{Hectares, "ha", 10000.0},
                                                 {Acres, "ac", AcreFactor},
                                                 {SquareMetres, "m2", 1.0}})
            fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Measurement Type "
                         "ID\", \"Description\", \"Abbrev\", \"Factor\") VALUES (?, 2, ?, ?, ?)",
                         {id, abbrev, abbrev, factor});
        fDb->Execute("INSERT INTO \"Property\" (\"PropertyID\", \"PropertyName\", \"TotalArea\", "
                     "\"TotalAreaUnitID\") VALUES (1, 'O''Hara''s', 100, ?)",
                     {Hectares});
        // Replaces the module's source of the current date, so the closing dates below keep their
        // meaning. The base SetUp has to run first, as it creates the module.
        fModule->SetToday([] { return QDate(2024, 6, 15); });
    }

    // A parent of 0 puts the paddock directly on the property; otherwise it is a sub-paddock.
    // Sub-paddocks carry property 1 too, so the property sum has to tell them apart by parent.
    // Without aClosed the date is set from an invalid QVariant. The id is not set here but read
    // back after Post.
    int AddPaddock(int aParent, double aArea, int aUnit, const QVariant& aClosed = {})
    {
        TDbTable paddocks(fDb.get());
        paddocks.SetTableName("Paddock");
        paddocks.Open();
        paddocks.Append();
        paddocks.SetFieldValue("PaddockName", "Paddock");
        paddocks.SetFieldValue("PropertyID", 1);
        paddocks.SetFieldValue("ParentPaddockID", aParent);
        paddocks.SetFieldValue("TotalArea", aArea);
        paddocks.SetFieldValue("TotalAreaUnitID", aUnit);
        paddocks.SetFieldValue("ClosedDate", aClosed);
        paddocks.Post();
        return paddocks.FieldValue("PaddockID").toInt();
    }
};

TEST_P(AvailableAreaTest, OpenPaddocksCountAsUsed)
{
    // The times lie close to midnight or carry an odd hour, so the cases turn on the date and not
    // on a full day's distance from today.
    const QDateTime yesterday(QDate(2024, 6, 14), QTime(23, 0));
    const QDateTime tomorrow(QDate(2024, 6, 16), QTime(0, 0));
    const QDateTime zeroDate(QDate(1899, 12, 30), QTime(10, 30));
    const int north = AddPaddock(0, 30, Hectares);
    AddPaddock(0, 20, Acres, yesterday);
    const int creek = AddPaddock(0, 10, Hectares, tomorrow);
    AddPaddock(0, 5, Hectares, zeroDate);
    AddPaddock(0, 50000, SquareMetres, QDateTime(QDate(2024, 6, 15), QTime(8, 0)));
    const int corner = AddPaddock(north, 1, Hectares);
    AddPaddock(north, 2, Hectares, yesterday);
    AddPaddock(north, 3, Hectares);

    // For the property, 100 - 30 - 10 - 5 = 55 ha; without creek it is 65, and 55 * 10000 = 550000
    // in square metres. The sub-paddocks of north are not taken off again. For north, 30 - 1 - 3 =
    // 26, or 27 without corner. Creek has none, so its 10 ha come back as 100000 / 4046.8564224
    // acres, about 24.71.
    const struct
    {
        double Area;
        double Expected;
        const char* What;
    } cases[] = {
        {fModule->AvailablePropertyArea(1, Hectares, 0), 55,
         "closed yesterday and today do not count; tomorrow and the zero date do"},
        {fModule->AvailablePropertyArea(1, Hectares, creek), 65, "the paddock left out"},
        {fModule->AvailablePropertyArea(1, SquareMetres, 0), 550000, "in the unit asked for"},
        {fModule->AvailablePropertyArea(2, Hectares, 0), 0, "no such property"},
        {fModule->AvailablePaddockArea(north, Hectares, 0), 26, "its open sub-paddocks"},
        {fModule->AvailablePaddockArea(north, Hectares, corner), 27, "the sub-paddock left out"},
        {fModule->AvailablePaddockArea(creek, Acres, 0), 100000 / AcreFactor,
         "no sub-paddocks: its own area"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.Area, c.Expected, 1e-9) << c.What;
}

TEST_P(MapDataTest, MapProjectsGetOneObjectIdEach)
{
    // The third argument decides whether a missing name is inserted: 1 stores it and returns its
    // id, 0 only looks it up and gives -1. The second ends up in ObjectType.
    TObjectIdService ids(fDb.get());
    const int farm = ids.GetObjectId("O'Hara's Farm", 1, 1, -1, 0);
    EXPECT_GE(farm, 0);
    EXPECT_EQ(ids.GetObjectId("O'Hara's Farm", 1, 1, -1, 0), farm);
    EXPECT_EQ(ids.GetObjectId("Back block", 1, 0, -1, 0), -1) << "not stored without insert";
    EXPECT_EQ(Rows("SELECT \"ObjectType\", \"ObjectName\" FROM \"ObjectID\""),
              QStringList{"1|O'Hara's Farm"});
}

// TEST_P only registers a pattern, which runs once its fixture is instantiated. Deriving from
// MapDataTest does not pass that on, so each fixture needs its own line.
QV_ON_EACH_ENGINE(MapDataTest);
QV_ON_EACH_ENGINE(AvailableAreaTest);

} // namespace
