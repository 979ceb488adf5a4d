#pragma once

// A farm map's vector layer with its label layer: a point shapefile beside it holding one point
// per shape, where the shape's label is drawn, so that a label can be moved off a crowded shape
// and sent home again. The wrapper keeps the layer, its label layer, the family's shape fields
// and the dataset's map tables together.

#include "crops/trees/CropNavTreeNodeX.h"
#include "platform/gis/GisLayer.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TMapDataModule;
class TMvMemTable;
struct TMapMeasurementUnits;

// What a map in cropping mode shows of a paddock: its label and its fill.
struct TCroppingDisplayEntry
{
    int PaddockID = 0;
    QString LabelText;
    // A Windows colour value: red in the low byte, blue in the third.
    uint32_t FillColour = 0;
    Qt::PenStyle OutlineStyle = Qt::SolidLine;
    Qt::BrushStyle FillPattern = Qt::SolidPattern;
};
using TCroppingDisplayList = std::vector<TCroppingDisplayEntry>;

// The two process-wide cropping lists, searched first and second; empty pointers for none.
std::shared_ptr<TCroppingDisplayList>& CroppingDisplayList1();
std::shared_ptr<TCroppingDisplayList>& CroppingDisplayList2();

// The time new shape ids are made from; empty: the current time.
void SetQvSymbolClock(std::function<QDateTime()> aClock);

// A fresh shape id no shape of the layer carries, empty when none is found.
QString NewUniqueQvSymbol(const TGIS_LayerVector& aLayer);
// Whether another shape than the one of uid aExceptUid (when 0 or more) carries the id, compared
// without regard to case.
bool QvSymbolExists(const TGIS_LayerVector& aLayer, const QString& aQvSymbol, qint64 aExceptUid);
// Whether the text holds a shape id.
bool IsValidQvSymbol(const QString& aText);

class TQvLayerVector
{
public:
    explicit TQvLayerVector(TGIS_LayerVector* aLayer);

    TGIS_LayerVector* VectorLayer() const { return fLayer; }
    // The process-wide map data module, asked for at each use so that a wrapper kept by a paint
    // hook never holds one the session has freed.
    static TMapDataModule& DataModule();
    // A livestock summary by paddock ("PaddockID", "PaddockName", "MobName", "ClassName",
    // "Number"), one row per mob; not owned.
    TMvMemTable* LivestockMemtable() const { return fLivestockMemtable; }
    void SetLivestockMemtable(TMvMemTable* aTable) { fLivestockMemtable = aTable; }
    TGIS_LayerVector* LabelLayer() const;

    TGIS_LayerVector* CreateLabelLayer();
    TGIS_Shape* GetLabelShape(TGIS_Shape* aShape) const;
    void AddLabel(TGIS_Shape* aShape, bool aCheckForExistingLabelShapes);
    void AddLabel(TGIS_Shape* aShape, const TGIS_Point& aLabelPosition,
                  bool aCheckForExistingLabelShapes);
    bool HasLabel(TGIS_Shape* aShape) const;
    void HideLabel(TGIS_Shape* aShape);
    void RestoreLabel(TGIS_Shape* aShape);
    void DeleteLabel(qint64 _uid);

    void InitialiseShape(TGIS_Shape* aShape, bool aIsCircle);
    void InitialiseShape(TGIS_Shape* aShape, bool aIsCircle, const TGIS_Point& aLabelPosition);

    QString GetEnterpriseTypeID() const;
    QString GetEnterpriseTypeName() const;
    void LinkToEnterpriseType(const QString& aEntTypeID);
    // The layer's own link row only; its shapes keep their fields and links.
    void WriteLayerLink(const QString& aEntTypeID);
    void LinkShapeToEntSeason(TGIS_Shape* aShape, int aEntID, const QString& aEntName,
                              int aSeasonID, const QString& aSeasonName);
    void LinkLayerToEntSeason(TGIS_LayerVector* aLayer);
    void LinkShapeToPaddock(TGIS_Shape* aShape, int aPaddockID, const QString& aPaddockName,
                            TCropNavTreeNodeType aNodeType);

    void DeleteVector(qint64 aUid, bool aDeleteAttachments, bool aDeleteLabel, bool aRecalcExtents);
    // Takes the layer and its label layer out of the map, saves the project without them, and
    // then deletes their files, the layer's link row and its attachments.
    void DeleteLayer();
    // What a layer leaves once no project names it: the files of the layer and of its label
    // layer (none for an empty path), its link row and its attachments.
    static void DeleteLayerData(const QString& aPath, const QString& aLabelPath);
    static void DeleteLayerLink(const QString& aPath);
    void DeleteLabelLayer();
    void Clear();
    bool HasShape() const;

    static void SetLayerDefaultParams(TGIS_LayerVector* aLayer);
    void SetLayerMeasFieldValues(bool aInvalidate, const TMapMeasurementUnits* aOldMapUnits);

    // Shape-label paint handlers, and the cropping mode's shape paint handler.
    void PaintOnLabelLayer(TGIS_LayerVector& Sender, TGIS_Shape& aShape);
    void PaintLivestockLabels(TGIS_LayerVector& Sender, TGIS_Shape& aShape);
    void PaintCroppingLabels(TGIS_LayerVector& Sender, TGIS_Shape& aShape);
    void Event_PaintCroppingShape(TGIS_LayerVector& Sender, TGIS_Shape& aShape);

private:
    void CreateUniqueIdForShape(TGIS_Shape& aShape, bool aInvalidate);
    QString LivestockText(TGIS_Shape& aShape) const;
    void DrawTextOnLabelPoint(TGIS_Shape& aShape, const QString& aText);
    void DrawLeaderLine(TGIS_Shape& aShape, TGIS_Shape& aLabelPoint);
    bool FindLayerLink() const;

    TGIS_LayerVector* fLayer;
    TMvMemTable* fLivestockMemtable = nullptr;
};

// A label layer: sends its points home to their shapes.
class TQvLayerLabel
{
public:
    explicit TQvLayerLabel(TGIS_LayerVector* aLabelLayer);
    void SendLabelHome(TGIS_Shape* aShape);

private:
    TGIS_LayerVector* fLayer;
};
