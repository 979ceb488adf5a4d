#pragma once

// The attachments of single map shapes: images with a name, a time stamp and a note, and one
// text note per shape, kept in MapObjectImages and MapObjectNotes under the layer's path in the
// map data folder and the shape's id.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class TDbDatabase;
class TDbQuery;

struct TShapeKey
{
    // The layer file's full path.
    QString LayerName;
    // The shape's QVSYMBOL value.
    QString QvUID;
};

// An image as the tables keep it: the picture and the format it is stored in, "JPEG" or "BMP".
struct TAttachedImage
{
    QImage Image;
    QByteArray Format;
};

// Called once per row, the query standing on it.
using TOnGetDBQueryRecord = std::function<void(TDbQuery& aRow)>;

class TShapeAttachmentD
{
public:
    // aDatabase is not owned. Layer keys are relative to aMapDataDir, by default the open
    // dataset's map data folder.
    explicit TShapeAttachmentD(TDbDatabase* aDatabase, const QString& aMapDataDir = {});
    ~TShapeAttachmentD();
    TShapeAttachmentD(const TShapeAttachmentD&) = delete;
    TShapeAttachmentD& operator=(const TShapeAttachmentD&) = delete;

    // The new image's ImageID (the highest of the key), -1 when none is found.
    int AddAttachedImage(const TShapeKey& aKey, const TAttachedImage& aImage,
                         const QString& aImageName, const QDateTime& aTimestamp,
                         const QString& aImageNote);
    // Newest ImageTimestamp first.
    void IterateAttachedImages(const TShapeKey& aKey, const TOnGetDBQueryRecord& aCallback);
    // Without aNewImage the stored image is kept.
    void UpdateAttachedImage(int aImageID, const QString& aNewImageName,
                             const QString& aNewImageNote, const QDateTime& aNewTimestamp,
                             const TAttachedImage* aNewImage);
    void UpdateAttachedImage(int aImageID, const TAttachedImage& aNewImage);
    void DeleteAttachedImage(int aImageID);

    // The key's NoteID with its text in aNote, or -1 and an empty text.
    int GetShapeNote(const TShapeKey& aKey, QString& aNote);
    void AddShapeNote(const TShapeKey& aKey, const QString& aNote);
    // An empty note deletes the note row.
    void UpdateShapeNote(int aNoteID, const QString& aNote);

    void UpdateAttachmentsForRenamedLayer(const QString& aProjectName, const QString& aOldLayerName,
                                          const QString& aNewLayerName);

private:
    QString LayerKey(const QString& aLayerFullPath) const;
    void AssignImageParameters(TDbQuery& aQuery, const TAttachedImage& aImage) const;
    void SelectKey(const QString& aTable, const TShapeKey& aKey, const QString& aOrder);

    TDbDatabase* fDatabase;
    QString fMapDataDir;
    std::unique_ptr<TDbQuery> fQry;
    std::unique_ptr<TDbQuery> fQryInsert;
    std::unique_ptr<TDbQuery> fQryUpdate_NonImageFieldsOnly;
    std::unique_ptr<TDbQuery> fQryUpdate_ImageFieldsOnly;
    std::unique_ptr<TDbQuery> fQryUpdate_AllFields;
};
