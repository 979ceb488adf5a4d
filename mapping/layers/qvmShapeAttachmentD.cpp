/*
 * Stores, reads and changes the images and notes of map shapes through SQL with bound values. The
 * shape's layer path is first turned into a key relative to the map data folder, and that key with
 * the shape's id selects the rows. Image writes go through statements prepared once in the
 * constructor, while fQry is shared by the other statements and gets a new text each time. Because
 * fQry is shared, its result set lasts only until the next call on the object, and methods close
 * it before they start.
 */
#include "mapping/layers/qvmShapeAttachmentD.h"

#include "core/base/MvExcept.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

#include <QBuffer>

namespace {

// These numbers are stored in the ImageFormat column, so rows already written depend on them.
constexpr int ImageFormatJpeg = 1;
constexpr int ImageFormatBitmap = 2;

std::unique_ptr<TDbQuery> PreparedQuery(TDbDatabase* aDatabase, const QString& aSql)
{
    auto query = std::make_unique<TDbQuery>(aDatabase);
    query->SetSQL(aSql);
    query->Prepare();
    return query;
}

} // namespace

// The four prepared statements are built here, so the database has to accept Prepare at
// construction. fQry is left without a text, since its users set their own.
TShapeAttachmentD::TShapeAttachmentD(TDbDatabase* aDatabase, const QString& aMapDataDir)
    : fDatabase(aDatabase)
    , fMapDataDir(aMapDataDir)
    , fQry(std::make_unique<TDbQuery>(aDatabase))
    , fQryInsert(PreparedQuery(
          aDatabase,
          QStringLiteral("INSERT INTO \"MapObjectImages\" (\"LayerName\", \"QvUID\", "
                         "\"ImageFormat\", \"Image\", \"ImageName\", \"ImageTimestamp\", \"Note\") "
                         "VALUES (:LayerName, :QvUID, :ImageFormat, :Image, :ImageName, "
                         ":ImageTimestamp, :Note)")))
    , fQryUpdate_NonImageFieldsOnly(PreparedQuery(
          aDatabase, QStringLiteral("UPDATE \"MapObjectImages\" SET \"ImageName\" = :ImageName, "
                                    "\"Note\" = :Note, \"ImageTimestamp\" = :ImageTimestamp "
                                    "WHERE \"ImageID\" = :ImageID")))
    , fQryUpdate_ImageFieldsOnly(PreparedQuery(
          aDatabase,
          QStringLiteral("UPDATE \"MapObjectImages\" SET \"ImageFormat\" = "
                         ":ImageFormat, \"Image\" = :Image WHERE \"ImageID\" = :ImageID")))
    , fQryUpdate_AllFields(PreparedQuery(
          aDatabase,
          QStringLiteral("UPDATE \"MapObjectImages\" SET \"ImageName\" = :ImageName, \"Note\" = "
                         ":Note, \"ImageTimestamp\" = :ImageTimestamp, \"ImageFormat\" = "
                         ":ImageFormat, \"Image\" = :Image WHERE \"ImageID\" = :ImageID")))
{}

TShapeAttachmentD::~TShapeAttachmentD() = default;

// Inserts and selects both take their key from here; a row written under any other form of the
// path would not be found again.
QString TShapeAttachmentD::LayerKey(const QString& aLayerFullPath) const
{
    return fMapDataDir.isEmpty() ? LayerPathInMapData(aLayerFullPath)
                                 : LayerPathInMapData(aLayerFullPath, fMapDataDir);
}

// Sets the two image parameters that the insert and both image updates have in common. The format
// is compared in upper case, so "jpg" is stored as 1 and "bmp" as 2. Callers run this before
// ExecSQL, so an unknown format or a failed encoding throws with the table unchanged.
void TShapeAttachmentD::AssignImageParameters(TDbQuery& aQuery, const TAttachedImage& aImage) const
{
    const QByteArray format = aImage.Format.toUpper();
    int formatId = 0;
    if (format == "JPEG" || format == "JPG")
        formatId = ImageFormatJpeg;
    else if (format == "BMP")
        formatId = ImageFormatBitmap;
    else
        throw EMvException(
            QStringLiteral("TShapeAttachmentD.AssignImageParameters: unknown TGraphic type"));
    // The picture is encoded anew from its pixels, so the stored bytes are not those of the file
    // it may have come from.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!aImage.Image.save(&buffer, formatId == ImageFormatJpeg ? "JPEG" : "BMP"))
        throw EMvException(QStringLiteral(
            "TShapeAttachmentD.AssignImageParameters: the image could not be stored"));
    aQuery.SetParam(QStringLiteral("ImageFormat"), formatId);
    aQuery.SetParam(QStringLiteral("Image"), bytes);
}

// Leaves fQry open on the rows found, and the caller closes it. Table and order are put into the
// text because SQL can't bind identifiers, so they must be fixed texts of this class; the key's
// values are bound.
void TShapeAttachmentD::SelectKey(const QString& aTable, const TShapeKey& aKey,
                                  const QString& aOrder)
{
    fQry->Close();
    fQry->SetSQL(
        QStringLiteral("SELECT * FROM \"%1\" WHERE \"LayerName\" = :LayerName AND "
                       "\"QvUID\" = :QvUID%2")
            .arg(aTable, aOrder.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + aOrder));
    fQry->SetParam(QStringLiteral("LayerName"), LayerKey(aKey.LayerName));
    fQry->SetParam(QStringLiteral("QvUID"), aKey.QvUID);
    fQry->Open();
}

// Inserts the row and then finds its id with a second query, sorted by ImageID downwards: a key
// with images 4 and 7 that gains 9 returns 9. This relies on new ids being higher than the key's
// older ones.
int TShapeAttachmentD::AddAttachedImage(const TShapeKey& aKey, const TAttachedImage& aImage,
                                        const QString& aImageName, const QDateTime& aTimestamp,
                                        const QString& aImageNote)
{
    fQry->Close();
    AssignImageParameters(*fQryInsert, aImage);
    fQryInsert->SetParam(QStringLiteral("LayerName"), LayerKey(aKey.LayerName));
    fQryInsert->SetParam(QStringLiteral("QvUID"), aKey.QvUID);
    fQryInsert->SetParam(QStringLiteral("ImageName"), aImageName);
    fQryInsert->SetParam(QStringLiteral("ImageTimestamp"), aTimestamp);
    fQryInsert->SetParam(QStringLiteral("Note"), aImageNote);
    fQryInsert->ExecSQL();
    SelectKey(QStringLiteral("MapObjectImages"), aKey, QStringLiteral("\"ImageID\" DESC"));
    const int id = fQry->Eof() ? -1 : fQry->FieldByName(QStringLiteral("ImageID")).AsInteger();
    fQry->Close();
    return id;
}

void TShapeAttachmentD::IterateAttachedImages(const TShapeKey& aKey,
                                              const TOnGetDBQueryRecord& aCallback)
{
    // fQry stays open while the callback runs, so the callback must not call this object's other
    // methods: they close fQry and would end the walk under it.
    SelectKey(QStringLiteral("MapObjectImages"), aKey, QStringLiteral("\"ImageTimestamp\" DESC"));
    for (fQry->First(); !fQry->Eof(); fQry->Next())
        aCallback(*fQry);
    fQry->Close();
}

void TShapeAttachmentD::UpdateAttachedImage(int aImageID, const QString& aNewImageName,
                                            const QString& aNewImageNote,
                                            const QDateTime& aNewTimestamp,
                                            const TAttachedImage* aNewImage)
{
    fQry->Close();
    // The two statements differ only in the image columns. Choosing the shorter one without a new
    // image keeps the stored picture from being overwritten.
    TDbQuery& query = aNewImage ? *fQryUpdate_AllFields : *fQryUpdate_NonImageFieldsOnly;
    if (aNewImage)
        AssignImageParameters(query, *aNewImage);
    query.SetParam(QStringLiteral("ImageName"), aNewImageName);
    query.SetParam(QStringLiteral("Note"), aNewImageNote);
    query.SetParam(QStringLiteral("ImageTimestamp"), aNewTimestamp);
    query.SetParam(QStringLiteral("ImageID"), aImageID);
    query.ExecSQL();
}

// Replaces only the picture and its format; name, note and time stamp stay as they are.
void TShapeAttachmentD::UpdateAttachedImage(int aImageID, const TAttachedImage& aNewImage)
{
    fQry->Close();
    AssignImageParameters(*fQryUpdate_ImageFieldsOnly, aNewImage);
    fQryUpdate_ImageFieldsOnly->SetParam(QStringLiteral("ImageID"), aImageID);
    fQryUpdate_ImageFieldsOnly->ExecSQL();
}

void TShapeAttachmentD::DeleteAttachedImage(int aImageID)
{
    fQry->Close();
    fQry->SetSQL(QStringLiteral("DELETE FROM \"MapObjectImages\" WHERE \"ImageID\" = :ImageID"));
    fQry->SetParam(QStringLiteral("ImageID"), aImageID);
    fQry->ExecSQL();
}

// No order is asked for, so if a key had several note rows, the database would decide which one is
// returned.
int TShapeAttachmentD::GetShapeNote(const TShapeKey& aKey, QString& aNote)
{
    SelectKey(QStringLiteral("MapObjectNotes"), aKey, QString());
    int id = -1;
    // Cleared before the test, so a caller's earlier text doesn't pass for the note of a shape
    // that has none.
    aNote.clear();
    if (!fQry->Eof()) {
        id = fQry->FieldByName(QStringLiteral("NoteID")).AsInteger();
        aNote = fQry->FieldByName(QStringLiteral("Note")).AsString();
    }
    fQry->Close();
    return id;
}

// Inserts without looking for an existing note. To keep one note per shape, callers ask
// GetShapeNote first and use UpdateShapeNote when it gives an id.
void TShapeAttachmentD::AddShapeNote(const TShapeKey& aKey, const QString& aNote)
{
    fQry->Close();
    fQry->SetSQL(QStringLiteral("INSERT INTO \"MapObjectNotes\" (\"LayerName\", \"QvUID\", "
                                "\"Note\") VALUES (:LayerName, :QvUID, :Note)"));
    fQry->SetParam(QStringLiteral("LayerName"), LayerKey(aKey.LayerName));
    fQry->SetParam(QStringLiteral("QvUID"), aKey.QvUID);
    fQry->SetParam(QStringLiteral("Note"), aNote);
    fQry->ExecSQL();
}

void TShapeAttachmentD::UpdateShapeNote(int aNoteID, const QString& aNote)
{
    fQry->Close();
    fQry->SetSQL(aNote.isEmpty()
                     ? QStringLiteral("DELETE FROM \"MapObjectNotes\" WHERE \"NoteID\" = :NoteID")
                     : QStringLiteral("UPDATE \"MapObjectNotes\" SET \"Note\" = :Note WHERE "
                                      "\"NoteID\" = :NoteID"));
    // Only the UPDATE text has a :Note parameter; the DELETE chosen for an empty note knows just
    // :NoteID.
    if (!aNote.isEmpty())
        fQry->SetParam(QStringLiteral("Note"), aNote);
    fQry->SetParam(QStringLiteral("NoteID"), aNoteID);
    fQry->ExecSQL();
}

void TShapeAttachmentD::UpdateAttachmentsForRenamedLayer(const QString& aProjectName,
                                                         const QString& aOldLayerName,
                                                         const QString& aNewLayerName)
{
    // The key is joined here instead of taken from LayerKey, so the names come without a folder:
    // "Farm" and "Fields.shp" give "\Farm\Fields.shp". Rows match only if their LayerName equals
    // this text.
    const QString source = u'\\' + aProjectName + u'\\' + aOldLayerName;
    const QString target = u'\\' + aProjectName + u'\\' + aNewLayerName;
    // One transaction covers both tables, and Commit is reached only after both updates, so a
    // shape's images and note change key together. The query is a local one and leaves fQry alone.
    TDbTransaction transaction(*fDatabase);
    TDbQuery query(fDatabase);
    for (const QString& table :
         {QStringLiteral("MapObjectImages"), QStringLiteral("MapObjectNotes")}) {
        query.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"LayerName\" = :destLayer WHERE "
                                    "\"LayerName\" = :sourceLayer")
                         .arg(table));
        query.SetParam(QStringLiteral("destLayer"), target);
        query.SetParam(QStringLiteral("sourceLayer"), source);
        query.ExecSQL();
    }
    transaction.Commit();
}
