/*
 * Places, draws, hides and deletes the labels of a map layer's shapes on a companion point layer,
 * and writes ids, enterprise, season and paddock links into shape fields and the link table. The
 * companion layer is found in the viewer by a name derived from the main layer's, and a label
 * point by the Uid of its shape, at each use. CreateLabelLayer hooks the main layer's label event,
 * which then leads through PaintOnLabelLayer to a drawing of the label point. InitialiseShape
 * takes a new shape through id, type fields, measurements, label and style. The cropping lists and
 * the id clock are shared by the whole process.
 */
#include "mapping/layers/qvmLayerWrapperP.h"

#include "core/base/MvExcept.h"
#include "core/base/MvString.h"
#include "database/memtable/MvMemTable.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmDataModuleD.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/layers/qvmWebLayerUtilsX.h"
#include "mapping/styles/Map.Style.Units.h"
#include "mapping/themes/Map.Theme.Service.h"
#include "mapping/themes/Map.ViewerProvider.h"
#include "platform/db/DbTable.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace {

// Screen pixels a point's label stands right of and above it.
constexpr double PointLabelOffset = 15;
// Bounds the search in NewUniqueQvSymbol: a clock that stands still on a taken id ends in an empty
// result, not in an endless loop.
constexpr int MaxIdAttempts = 10000;
// Labels sized in map units are drawn no larger than this, in points.
constexpr double LargestMapUnitLabel = 24;

// Holds the one clock that SetQvSymbolClock replaces and NewUniqueQvSymbol reads. It starts as an
// empty function, which stands for the current time.
std::function<QDateTime()>& SymbolClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// The C locale keeps the digits and the AM or PM text the same under any user language, so that
// the result matches the pattern in IsValidQvSymbol. With AP in the format, hh runs from 01 to 12:
// a time of 15:04:05.007 is written as 03:04:05:007 PM.
QString SymbolAt(const QDateTime& aWhen)
{
    return QLocale::c().toString(aWhen, QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz AP"));
}

// Adds the field when missing, clears its read-only flag and writes the value.
void WriteLinkField(TGIS_Shape& aShape, const QString& aName, TGIS_FieldType aType,
                    const QVariant& aValue)
{
    TGIS_LayerVector* layer = aShape.Layer();
    if (!layer)
        return;
    const int index = TQvLayerFields::CreateLayerField(
        *layer, aName, aType, 256, aType == TGIS_FieldType::Number ? 4 : 0, false, false);
    if (index < 0)
        return;
    // The flag belongs to the layer's field definition, so clearing it here makes the field
    // writable for the layer's other shapes too.
    layer->FieldInfo(index).ReadOnly = false;
    TQvLayerFields::SetShapeFieldValue(aShape, aName, aValue);
}

bool IsDeletedOrEmpty(const TGIS_Shape& aShape)
{
    return aShape.IsDeleted() || aShape.IsEmpty();
}

// The hidden state is kept twice, as the shape's own flag and in the HIDE field. HideLabel sets
// both and RestoreLabel clears both; either one alone keeps the label undrawn.
bool LabelIsHidden(const TGIS_Shape& aLabelPoint)
{
    return aLabelPoint.IsHidden() || aLabelPoint.GetField(QStringLiteral("HIDE")).toBool();
}

// A point's label stands off the point, so that it does not cover the symbol.
TGIS_Point HomePosition(const TGIS_Shape& aShape, bool aIsPoint)
{
    TGIS_Point position = aShape.Centroid();
    if (!aIsPoint)
        return position;
    // Dividing by the zoom turns screen pixels into map units: at zoom 0.5 the label stands 15 /
    // 0.5 = 30 units right and up, at zoom 3 it stands 5. Without a viewer, or with a zoom of zero
    // or less, 1 is used, which avoids a division by zero. The offset is fixed at the time of the
    // call and does not follow later zooming.
    const TGIS_Viewer* viewer = aShape.Layer() ? aShape.Layer()->Viewer() : nullptr;
    const double zoom = viewer && viewer->Zoom() > 0 ? viewer->Zoom() : 1;
    position.X += PointLabelOffset / zoom;
    position.Y += PointLabelOffset / zoom;
    return position;
}

// Runs queued events, but only on the application's main thread; elsewhere, or without an
// application object, it does nothing. Other handlers can run inside this call, so HideLabel and
// RestoreLabel make it their last step and use no shape pointer after it.
void ProcessPendingMessages()
{
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

// The first entry wins when a paddock is listed twice. The pointer leads into the list's own
// storage, so it holds only until that list is changed or released.
const TCroppingDisplayEntry* FindIn(const TCroppingDisplayList* aList, int aPaddockID)
{
    if (!aList)
        return nullptr;
    const auto found = std::find_if(aList->begin(), aList->end(), [&](const auto& entry) {
        return entry.PaddockID == aPaddockID;
    });
    return found == aList->end() ? nullptr : &*found;
}

// Looks in the first list and then in the second, so an entry in the first hides one for the same
// paddock in the second. A null first list turns the whole lookup off, even when the second is
// set. A PADDOCK_ID that does not convert to a number finds nothing.
const TCroppingDisplayEntry* FindCroppingEntry(const TGIS_Shape& aShape)
{
    if (!CroppingDisplayList1())
        return nullptr;
    bool ok = false;
    const int paddockID = aShape.GetField(QStringLiteral("PADDOCK_ID")).toInt(&ok);
    if (!ok)
        return nullptr;
    if (const TCroppingDisplayEntry* entry = FindIn(CroppingDisplayList1().get(), paddockID))
        return entry;
    return FindIn(CroppingDisplayList2().get(), paddockID);
}

// The viewer's label layer of the layer, or null.
TGIS_LayerVector* LabelLayerOf(const TGIS_LayerVector* aLayer)
{
    if (!aLayer || !aLayer->Viewer())
        return nullptr;
    // The cast gives null when the layer of that name is not a vector layer, so callers have one
    // null check for both cases.
    return dynamic_cast<TGIS_LayerVector*>(
        aLayer->Viewer()->Get(LabelLayerFileName(aLayer->Name())));
}

} // namespace

// Returned by reference so that a caller can replace the list by assigning a new pointer. While
// this one is null, no cropping labels are painted.
std::shared_ptr<TCroppingDisplayList>& CroppingDisplayList1()
{
    static std::shared_ptr<TCroppingDisplayList> list;
    return list;
}

std::shared_ptr<TCroppingDisplayList>& CroppingDisplayList2()
{
    static std::shared_ptr<TCroppingDisplayList> list;
    return list;
}

void SetQvSymbolClock(std::function<QDateTime()> aClock)
{
    SymbolClock() = std::move(aClock);
}

// Tests the digit groups and their separators, not whether they form a real date. The pattern is
// not anchored, so an id with other text around it passes too; lower-case am or pm does not.
bool IsValidQvSymbol(const QString& aText)
{
    static const QRegularExpression pattern(QStringLiteral(
        "(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)\\s(\\d\\d):(\\d\\d):(\\d\\d):(\\d\\d\\d)\\s(AM|PM)"));
    return pattern.match(aText).hasMatch();
}

// Scans the shapes one by one, so the cost grows with the layer. A layer without the QVSYMBOL
// field carries no ids, and the answer is then false.
bool QvSymbolExists(const TGIS_LayerVector& aLayer, const QString& aQvSymbol, qint64 aExceptUid)
{
    const QString field = QStringLiteral("QVSYMBOL");
    if (aLayer.FindField(field) < 0)
        return false;
    for (const TGIS_Shape* shape : aLayer.Shapes()) {
        if (aExceptUid >= 0 && shape->Uid() == aExceptUid)
            continue;
        if (shape->GetField(field).toString().compare(aQvSymbol, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An id is a time to the millisecond, so two shapes made within the same millisecond would get the
// same one. Each attempt reads the clock again and passes over ids already taken until a free one
// comes up. Callers must test for the empty result; CreateUniqueIdForShape turns it into an
// exception.
QString NewUniqueQvSymbol(const TGIS_LayerVector& aLayer)
{
    for (int attempt = 0; attempt < MaxIdAttempts; ++attempt) {
        QString id = SymbolAt(SymbolClock() ? SymbolClock()() : QDateTime::currentDateTime());
        if (!QvSymbolExists(aLayer, id, 0))
            return id;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

TQvLayerVector::TQvLayerVector(TGIS_LayerVector* aLayer)
    : fLayer(aLayer)
{}

TMapDataModule& TQvLayerVector::DataModule()
{
    return MapDataModule();
}

TGIS_LayerVector* TQvLayerVector::LabelLayer() const
{
    return LabelLayerOf(fLayer);
}

// Returns the layer's label layer, building it as a shapefile in the main layer's folder when the
// viewer has none. Temporary and large layers get none, nor does a layer outside a viewer, so
// callers must expect null.
TGIS_LayerVector* TQvLayerVector::CreateLabelLayer()
{
    if (!fLayer || !fLayer->Viewer() || IsTempLayerName(fLayer->Name()) || IsLargeLayer(fLayer))
        return nullptr;
    // The hook keeps a wrapper of its own, which lives as long as the layer's paint event.
    fLayer->PaintLabelEvent = [wrapper = std::make_shared<TQvLayerVector>(fLayer)](
                                  TGIS_LayerVector& sender, TGIS_Shape& shape, QPainter&) {
        wrapper->PaintOnLabelLayer(sender, shape);
    };
    // The paint hook is already set at this point, so a label layer that was in the viewer
    // beforehand is connected as well. Its points are taken as they are; none are added here.
    if (TGIS_LayerVector* existing = LabelLayer()) {
        if (!existing->IsOpened())
            existing->Open();
        TQvLayerFields::CreateQuorvelLayerFields(*existing);
        return existing;
    }

    TGIS_Viewer& viewer = *fLayer->Viewer();
    const TGIS_ViewerLock lock(&viewer);
    const QString name = LabelLayerFileName(fLayer->Name());
    const QString path =
        QFileInfo(fLayer->Path()).absolutePath() + u'/' + name + QStringLiteral(".shp");
    auto layer = std::make_unique<TGIS_LayerSHP>();
    // The main layer's settings are copied first and the label layer's own written over them. In
    // the other order the copy would undo the zero marker size and the clear patterns.
    layer->ParamsList().Assign(fLayer->ParamsList());
    // Label positions are taken from the main shapes' centroids without conversion, so both layers
    // need the same coordinate system.
    layer->SetCS(TGIS_CSFactory::ByEPSG(fLayer->CS()->EPSG()));
    layer->SetTransparency(100);
    TGIS_ParamsSection& params = layer->Params();
    params.SetAsInteger(QStringLiteral("Marker.Size"), 0);
    params.SetAsBoolean(QStringLiteral("Label.Allocator"), false);
    params.SetAsText(QStringLiteral("Area.Pattern"), QStringLiteral("CLEAR"));
    params.SetAsText(QStringLiteral("Area.OutlinePattern"), QStringLiteral("CLEAR"));
    params.SetAsText(QStringLiteral("Area.OutlineStyle"), QStringLiteral("CLEAR"));
    params.SetAsBoolean(QStringLiteral("HideFromLegend"), !QvStartupFlags().SupportMode);
    // The main layer's paint handler draws the labels at these points.
    layer->PaintLabelEvent = [](TGIS_LayerVector&, TGIS_Shape&, QPainter&) {};
    // An old set at the path stays until the new one is written over it.
    layer->Build(path, TGIS_ShapeType::Point);
    layer->SetName(name);
    layer->SetCaption(name);
    TGIS_LayerSHP* label = layer.get();
    // The viewer takes ownership here, which is why the raw pointer is fetched before the move.
    // The layer must be named and in the viewer before the loop below: AddLabel finds it through
    // LabelLayer and would otherwise call back into this method for each shape.
    viewer.Add(std::move(layer));
    viewer.SetIncrementalPaint(false);

    TQvLayerFields::CreateQuorvelLayerFields(*label);
    // The layer has just been built, so the search for existing points is left out.
    for (TGIS_Shape* shape : fLayer->Shapes())
        AddLabel(shape, false);
    return label;
}

TGIS_Shape* TQvLayerVector::GetLabelShape(TGIS_Shape* aShape) const
{
    if (!aShape)
        return nullptr;
    TGIS_LayerVector* label = LabelLayer();
    return label ? label->GetShape(aShape->Uid()) : nullptr;
}

void TQvLayerVector::AddLabel(TGIS_Shape* aShape, bool aCheckForExistingLabelShapes)
{
    AddLabel(aShape, TGIS_Point{0, 0}, aCheckForExistingLabelShapes);
}

// A position of exactly (0, 0) means that none was given, and the label then goes to its home
// position; a label therefore cannot be placed at the origin through this parameter. Shapes of a
// label layer are refused, so that labels do not get labels of their own.
void TQvLayerVector::AddLabel(TGIS_Shape* aShape, const TGIS_Point& aLabelPosition,
                              bool aCheckForExistingLabelShapes)
{
    if (!aShape || (aShape->Layer() && IsLabelLayerName(aShape->Layer()->Name())))
        return;
    TGIS_LayerVector* label = LabelLayer();
    if (!label)
        label = CreateLabelLayer();
    if (!label)
        return;
    if (aCheckForExistingLabelShapes && label->GetShape(aShape->Uid()))
        return;
    TGIS_Shape* point = label->AddShape(TGIS_ShapeType::Point);
    const TGIS_Point position =
        aLabelPosition == TGIS_Point{0, 0}
            ? HomePosition(*aShape, aShape->ShapeType() == TGIS_ShapeType::Point)
            : aLabelPosition;
    point->AddPart({position});
    // SendLabelHome reads this mark to tell a label point from a shape of the main layer.
    TQvLayerFields::SetShapeFieldValue(*point, QStringLiteral("SIDEKICK"), true);
}

bool TQvLayerVector::HasLabel(TGIS_Shape* aShape) const
{
    const TGIS_Shape* point = GetLabelShape(aShape);
    return point && !LabelIsHidden(*point);
}

// Keeps the point and only marks it, so that RestoreLabel can bring it back. A shape without a
// label point is left alone.
void TQvLayerVector::HideLabel(TGIS_Shape* aShape)
{
    TGIS_Shape* point = GetLabelShape(aShape);
    if (!point)
        return;
    point->SetHidden(true);
    TGIS_LayerVector& label = *point->Layer();
    const QString hide = QStringLiteral("HIDE");
    const int index =
        TQvLayerFields::CreateLayerField(label, hide, TGIS_FieldType::Boolean, 0, 0, true, false);
    // The HIDE field is made on first use. It is kept out of sight as a field, and made writable
    // before the value is set.
    if (index >= 0) {
        label.FieldInfo(index).Hidden = true;
        label.FieldInfo(index).ReadOnly = false;
        point->SetField(hide, true);
    }
    point->Invalidate();
    ProcessPendingMessages();
}

// Bringing a label back also undoes any move: the point returns to its home position, not to where
// it stood when it was hidden.
void TQvLayerVector::RestoreLabel(TGIS_Shape* aShape)
{
    TGIS_Shape* point = GetLabelShape(aShape);
    if (!point)
        return;
    point->SetHidden(false);
    TQvLayerFields::SetShapeFieldValue(*point, QStringLiteral("HIDE"), false);
    TQvLayerLabel(point->Layer()).SendLabelHome(point);
    point->Invalidate();
    ProcessPendingMessages();
}

// Works from the Uid alone, so it can still be called after the shape itself has been deleted, as
// DeleteVector does.
void TQvLayerVector::DeleteLabel(qint64 _uid)
{
    TGIS_LayerVector* label = LabelLayer();
    if (TGIS_Shape* point = label ? label->GetShape(_uid) : nullptr)
        point->Delete();
}

void TQvLayerVector::InitialiseShape(TGIS_Shape* aShape, bool aIsCircle)
{
    InitialiseShape(aShape, aIsCircle, TGIS_Point{0, 0});
}

// Shapes of temporary layers are left without id, fields or label. Vegetation map layers get all
// but the id. The type fields come from the layer's link row and are blank when the layer is not
// linked, so a shape set up before the link is written gets its type later, from
// LinkToEnterpriseType.
void TQvLayerVector::InitialiseShape(TGIS_Shape* aShape, bool aIsCircle,
                                     const TGIS_Point& aLabelPosition)
{
    if (!aShape)
        return;
    if (IsDeletedOrEmpty(*aShape)) {
        AddLabel(aShape, true);
        return;
    }
    TGIS_LayerVector* layer = aShape->Layer();
    if (layer && IsTempLayerName(layer->Name()))
        return;
    if (!IsVegetationMapLayer(layer))
        CreateUniqueIdForShape(*aShape, false);
    TQvLayerFields::SetShapeFieldValue(*aShape, QStringLiteral("TYPE_ID"), GetEnterpriseTypeID());
    TQvLayerFields::SetShapeFieldValue(*aShape, QStringLiteral("ENT_TYPE"),
                                       GetEnterpriseTypeName());
    if (aShape->ShapeType() == TGIS_ShapeType::Polygon)
        TQvLayerFields::SetCircleField(*aShape, aIsCircle);
    TQvLayerFields::SetMeasurementFields(aShape, nullptr);
    AddLabel(aShape, aLabelPosition, true);
    ServiceLocator().GetService<IThemeService>()->EnsureStyleIsSet(*aShape);
}

// A valid id is never replaced, because attachments are deleted by layer path and id; a changed id
// would cut a shape off from its own. Throws when no free id is found.
void TQvLayerVector::CreateUniqueIdForShape(TGIS_Shape& aShape, bool aInvalidate)
{
    if (IsDeletedOrEmpty(aShape))
        return;
    if (IsValidQvSymbol(aShape.GetField(QStringLiteral("QVSYMBOL")).toString()))
        return;
    const QString id = NewUniqueQvSymbol(*aShape.Layer());
    if (id.isEmpty())
        throw EMvException(QStringLiteral(
            "TQvLayerVector.CreateUniqueIdForShape: could not create unique QVSYMBOL field"));
    if (!QvSymbolExists(*aShape.Layer(), id, aShape.Uid())) {
        TQvLayerFields::SetShapeFieldValue(aShape, QStringLiteral("QVSYMBOL"), id);
        if (aInvalidate)
            aShape.Invalidate();
    }
}

// Leaves the shared link table positioned on the layer's row, and GetEnterpriseTypeID and
// WriteLayerLink go on to use that current row. Nothing may move the table between the two steps.
// The layer must not be null; both callers check this first.
bool TQvLayerVector::FindLayerLink() const
{
    TDbTable& links = DataModule().tblMapLayerLink();
    if (!links.Active())
        links.Open();
    links.SetIndexName(QStringLiteral("Key1"));
    return links.FindKey({fLayer->Path()});
}

QString TQvLayerVector::GetEnterpriseTypeID() const
{
    if (!fLayer || !FindLayerLink())
        return {};
    return DataModule().tblMapLayerLink().FieldByName(QStringLiteral("EntType")).AsString();
}

// Takes two lookups: the layer's path gives the type id, and the id gives the row whose Comment
// holds the name. The result is empty when either row is missing.
QString TQvLayerVector::GetEnterpriseTypeName() const
{
    const QString id = GetEnterpriseTypeID();
    if (id.isEmpty())
        return {};
    TDbTable& types = DataModule().tblEnterpriType();
    if (!types.Active())
        types.Open();
    types.SetIndexName(QStringLiteral("Key3"));
    if (!types.FindKey({id}))
        return {};
    return types.FieldByName(QStringLiteral("Comment")).AsString();
}

// Updates the layer's row or inserts one, so a layer linked again does not gain a second row. The
// lookup also opens the table, which the insert needs.
void TQvLayerVector::WriteLayerLink(const QString& aEntTypeID)
{
    if (!fLayer)
        return;
    TDbTable& links = DataModule().tblMapLayerLink();
    if (FindLayerLink()) {
        links.Edit();
    } else {
        links.Insert();
        links.FieldByName(QStringLiteral("LayerName")).SetValue(fLayer->Path());
    }
    links.FieldByName(QStringLiteral("EntType")).SetValue(aEntTypeID);
    links.Post();
}

// The link row is written first because GetEnterpriseTypeName reads the type back from it; in the
// other order the shapes would get the name of the former type.
void TQvLayerVector::LinkToEnterpriseType(const QString& aEntTypeID)
{
    if (!fLayer)
        return;
    WriteLayerLink(aEntTypeID);
    const QString typeName = GetEnterpriseTypeName();
    for (TGIS_Shape* shape : fLayer->Shapes()) {
        if (!IsDeletedOrEmpty(*shape)) {
            TQvLayerFields::SetShapeFieldValue(*shape, QStringLiteral("TYPE_ID"), aEntTypeID);
            TQvLayerFields::SetShapeFieldValue(*shape, QStringLiteral("ENT_TYPE"), typeName);
        }
        // Zero ids and blank names clear the enterprise and season that each shape had before the
        // layer's type was set.
        LinkShapeToEntSeason(shape, 0, {}, 0, {});
    }
}

// Writes the same four fields to the shape and to its label point, so that the two layers agree. A
// shape without a label point is still linked. Missing fields are created on the way.
void TQvLayerVector::LinkShapeToEntSeason(TGIS_Shape* aShape, int aEntID, const QString& aEntName,
                                          int aSeasonID, const QString& aSeasonName)
{
    if (!aShape || IsDeletedOrEmpty(*aShape))
        return;
    auto write = [&](TGIS_Shape& shape) {
        WriteLinkField(shape, QStringLiteral("ENT_ID"), TGIS_FieldType::Number, aEntID);
        WriteLinkField(shape, QStringLiteral("ENTERPRISE"), TGIS_FieldType::String, aEntName);
        WriteLinkField(shape, QStringLiteral("SEASON_ID"), TGIS_FieldType::Number, aSeasonID);
        WriteLinkField(shape, QStringLiteral("SEASON"), TGIS_FieldType::String, aSeasonName);
        shape.Invalidate();
    };
    write(*aShape);
    TGIS_LayerVector* label = LabelLayerOf(aShape->Layer());
    if (TGIS_Shape* point = label ? label->GetShape(aShape->Uid()) : nullptr)
        write(*point);
}

// Clears the enterprise and season of every live shape in the layer passed in, which need not be
// the wrapper's own.
void TQvLayerVector::LinkLayerToEntSeason(TGIS_LayerVector* aLayer)
{
    if (!aLayer)
        return;
    for (TGIS_Shape* shape : aLayer->Shapes())
        LinkShapeToEntSeason(shape, 0, {}, 0, {});
}

// Unlike LinkShapeToEntSeason, this leaves the label point alone and does not invalidate the
// shape. The PADDOCK_ID written here is what the livestock and cropping labels are looked up by.
void TQvLayerVector::LinkShapeToPaddock(TGIS_Shape* aShape, int aPaddockID,
                                        const QString& aPaddockName, TCropNavTreeNodeType aNodeType)
{
    if (!aShape || IsDeletedOrEmpty(*aShape))
        return;
    WriteLinkField(*aShape, QStringLiteral("PADDOCK_ID"), TGIS_FieldType::Number, aPaddockID);
    WriteLinkField(*aShape, QStringLiteral("PADDOCK"), TGIS_FieldType::String, aPaddockName);
    WriteLinkField(*aShape, QStringLiteral("NODETYPE"), TGIS_FieldType::Number, int(aNodeType));
}

// Extents are computed from the shapes whenever they are asked for, so there is none to
// recalculate.
void TQvLayerVector::DeleteVector(qint64 aUid, bool aDeleteAttachments, bool aDeleteLabel,
                                  bool /*aRecalcExtents*/)
{
    if (!fLayer)
        return;
    // The id is read before the shape is deleted, because the attachments are found by it further
    // down.
    QString id;
    if (TGIS_Shape* shape = fLayer->GetShape(aUid)) {
        id = shape->GetField(QStringLiteral("QVSYMBOL")).toString();
        shape->Delete();
    }
    if (aDeleteLabel)
        DeleteLabel(aUid);
    if (aDeleteAttachments)
        DataModule().DeleteObjectAttachments(fLayer->Path(), id);
}

void TQvLayerVector::DeleteLabelLayer()
{
    TGIS_LayerVector* label = LabelLayer();
    if (!label)
        return;
    // The viewer owns the label layer, so the path is copied before the layer is taken out and its
    // pointer can no longer be used.
    const QString path = label->Path();
    fLayer->Viewer()->Delete(label->Name());
    DeleteLayerFiles(path);
}

// Copies all names and paths first, since taking the layers out of the viewer ends the use of
// their pointers. The wrapper is left without a layer, and its methods that test for one then do
// nothing.
void TQvLayerVector::DeleteLayer()
{
    if (!fLayer)
        return;
    TGIS_Viewer* viewer = fLayer->Viewer();
    const TGIS_LayerVector* label = LabelLayer();
    const QString labelName = label ? label->Name() : QString();
    const QString labelPath = label ? label->Path() : QString();
    const QString path = fLayer->Path();
    const QString name = fLayer->Name();
    fLayer = nullptr;
    // The project is saved without the layer before its files go: a failed save leaves a
    // project that names the layer and its files whole.
    if (viewer) {
        if (!labelName.isEmpty())
            viewer->Delete(labelName);
        viewer->Delete(name);
        SaveProjectAndData(*viewer);
    }
    DeleteLayerData(path, labelPath);
}

// Needs only paths, so it can run when the layer is no longer open in a viewer.
void TQvLayerVector::DeleteLayerData(const QString& aPath, const QString& aLabelPath)
{
    if (!aLabelPath.isEmpty())
        DeleteLayerFiles(aLabelPath);
    DeleteLayerFiles(aPath);
    DeleteLayerLink(aPath);
    DataModule().DeleteLayerAttachments(aPath);
}

void TQvLayerVector::DeleteLayerLink(const QString& aPath)
{
    TDbTable& links = DataModule().tblMapLayerLink();
    if (!links.Active())
        links.Open();
    links.SetIndexName(QStringLiteral("Key1"));
    if (links.FindKey({aPath}))
        links.Delete();
}

// Empties the layer but keeps its files and link row. The label points are deleted too, as they
// would otherwise stand without shapes. The configuration is saved only when the layer has a name
// for it.
void TQvLayerVector::Clear()
{
    if (!fLayer)
        return;
    const TGIS_ViewerLock lock(fLayer->Viewer());
    for (TGIS_Shape* shape : fLayer->Shapes())
        shape->Delete();
    if (TGIS_LayerVector* label = LabelLayer()) {
        for (TGIS_Shape* shape : label->Shapes())
            shape->Delete();
    }
    DataModule().DeleteLayerAttachments(fLayer->Path());
    if (!fLayer->ConfigName().isEmpty())
        fLayer->SaveConfig();
}

// Tells whether any shape's bounding box meets the visible part of the map. As boxes are compared
// and not outlines, a true answer does not prove that part of a shape can be seen.
bool TQvLayerVector::HasShape() const
{
    if (!fLayer)
        return false;
    TGIS_Extent extent = fLayer->Viewer() ? fLayer->Viewer()->VisibleExtent() : GisWholeWorld();
    if (GisIsEmptyExtent(extent))
        extent = fLayer->Viewer()->Extent();
    const TGIS_CSCoordinateSystemPtr viewerCS =
        fLayer->Viewer() ? fLayer->Viewer()->CS() : TGIS_CSFactory::Unknown();
    // The visible extent is converted to the layer's coordinates, which costs two points instead
    // of every shape. When either system is unknown, the numbers are compared as they stand.
    if (viewerCS->EPSG() != fLayer->CS()->EPSG() && !viewerCS->IsUnknown() &&
        !fLayer->CS()->IsUnknown()) {
        try {
            const TGIS_Point a = viewerCS->ToCS(*fLayer->CS(), {extent.XMin, extent.YMin});
            const TGIS_Point b = viewerCS->ToCS(*fLayer->CS(), {extent.XMax, extent.YMax});
            // A conversion can swap the order of the corners, so minimum and maximum are taken
            // afresh.
            extent = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                      std::max(a.Y, b.Y)};
        } catch (const EGIS_Exception&) {
            return false;
        }
    }
    const QList<TGIS_Shape*> shapes = fLayer->Shapes();
    return std::any_of(shapes.begin(), shapes.end(), [&](const TGIS_Shape* shape) {
        const TGIS_Extent e = shape->Extent();
        // Boxes that only touch count as meeting: with a visible X range of 0 to 100, a shape from
        // 100 to 120 passes on X, one from 101 does not.
        return !GisIsEmptyExtent(e) && e.XMax >= extent.XMin && e.XMin <= extent.XMax &&
               e.YMax >= extent.YMin && e.YMin <= extent.YMax;
    });
}

// Sets the label source and centring for any layer, and then the colours for lines and polygons
// only. Other shape types keep their own drawing settings.
void TQvLayerVector::SetLayerDefaultParams(TGIS_LayerVector* aLayer)
{
    if (!aLayer)
        return;
    TGIS_ParamsSection& params = aLayer->Params();
    params.SetAsText(QStringLiteral("Label.Field"), QStringLiteral("TEXT"));
    params.SetAsBoolean(QStringLiteral("Label.Allocator"), false);
    params.SetLabelPosition(TGIS_LabelPosition::MiddleCenter);
    aLayer->SetTransparency(100);
    const QColor blue(0, 0, 255);
    switch (aLayer->DefaultShapeType()) {
    case TGIS_ShapeType::Arc:
        params.SetAsInteger(QStringLiteral("Line.Width"), 1);
        params.SetAsColor(QStringLiteral("Line.Color"), blue);
        break;
    case TGIS_ShapeType::Polygon:
        params.SetAsInteger(QStringLiteral("Area.OutlineWidth"), 1);
        params.SetAsText(QStringLiteral("Area.Pattern"), QStringLiteral("CLEAR"));
        params.SetAsColor(QStringLiteral("Area.Color"), blue);
        params.SetAsColor(QStringLiteral("Area.OutlineColor"), QColor(255, 0, 0));
        break;
    default:
        break;
    }
}

// Shapes are drawn afresh at every drawing, so there is nothing to invalidate.
void TQvLayerVector::SetLayerMeasFieldValues(bool /*aInvalidate*/,
                                             const TMapMeasurementUnits* aOldMapUnits)
{
    if (!fLayer || IsLargeLayer(fLayer))
        return;
    const TGIS_ViewerLock lock(fLayer->Viewer());
    for (TGIS_Shape* shape : fLayer->Shapes())
        TQvLayerFields::SetMeasurementFields(shape, aOldMapUnits);
}

// Joins a point shape to its label; lines and polygons get no leader. The painter belongs to the
// drawing in progress, so its pen is saved and restored around the line.
void TQvLayerVector::DrawLeaderLine(TGIS_Shape& aShape, TGIS_Shape& aLabelPoint)
{
    const TGIS_RendererPtr& renderer = aShape.Layer()->Renderer();
    if (!renderer || !renderer->Painter() || aShape.ShapeType() != TGIS_ShapeType::Point ||
        aShape.GetNumPoints() == 0 || aLabelPoint.GetNumPoints() == 0)
        return;
    const QPointF from = renderer->MapToScreen(aShape.GetPart(0).front());
    const QPointF to = renderer->MapToScreen(aLabelPoint.Centroid());
    QPainter& painter = *renderer->Painter();
    painter.save();
    painter.setPen(QPen(aShape.ParamsOrLayer().LabelOutlineColor(), 1, Qt::SolidLine));
    painter.drawLine(from, to);
    painter.restore();
}

// Draws one shape's label at its label point instead of on the shape, with the shape's own label
// settings. Without a label point nothing is drawn.
void TQvLayerVector::PaintOnLabelLayer(TGIS_LayerVector& /*Sender*/, TGIS_Shape& aShape)
{
    if (!aShape.Layer() || IsLabelLayerName(aShape.Layer()->Name()) ||
        !aShape.ParamsOrLayer().LabelVisible())
        return;
    TGIS_LayerVector* label = LabelLayer();
    TGIS_Shape* point = label ? label->GetShape(aShape.Uid()) : nullptr;
    if (!point)
        return;
    label->Params().SetAsInteger(QStringLiteral("Marker.Size"), 0);
    if (LabelIsHidden(*point))
        return;
    // A label that follows a line needs the line's own course, which a single point cannot give,
    // so it is drawn by the main layer.
    if (aShape.ShapeType() == TGIS_ShapeType::Arc &&
        aShape.ParamsOrLayer().LabelAlignment() == TGIS_LabelAlignment::Follow) {
        aShape.Layer()->DrawLabel(aShape);
        return;
    }
    const QString text = aShape.GetLabel();
    TGIS_ParamsSection& params = point->EnsureParams();
    params.AssignLabel(aShape.ParamsOrLayer());
    // The label layer borrows the main layer's renderer, so that its label goes into the same
    // drawing.
    label->SetRenderer(aShape.Layer()->Renderer());
    label->Params().SetQuery({});
    // Position and text are set after AssignLabel, which would otherwise write the shape's
    // settings over them.
    params.SetLabelPosition(TGIS_LabelPosition::MiddleCenter);
    params.SetLabelValue(text);
    if (!text.trimmed().isEmpty())
        DrawLeaderLine(aShape, *point);
    // Sizes up to GisMapUnitSizeBase are in map units and are converted to points for the test.
    // One that comes to 30 points is cut to 24, one of 18 stays. The cut is made on the label
    // point's settings, so the shape keeps its own size.
    const int fontSize = params.LabelFontSize();
    if (fontSize <= GisMapUnitSizeBase &&
        TStyleUnit::MapUnitTwipsToPoints(fontSize) > LargestMapUnitLabel)
        params.SetLabelFontSize(TStyleUnit::PointsToMapUnitTwips(LargestMapUnitLabel));
    label->DrawLabel(*point);
}

// Builds the paddock's name followed by one line for each mob, parted by carriage returns. For
// paddock North with the mobs Ewes, 120, and Rams, 4, the lines are "North", "Ewes: 120" and
// "Rams: 4". A mob without a name goes by its class. A paddock without rows gives an empty text.
QString TQvLayerVector::LivestockText(TGIS_Shape& aShape) const
{
    // A summary that cannot be read gives no label rather than a failed drawing.
    try {
        TMvMemTable& table = *fLivestockMemtable;
        const int paddockField = table.FieldIndex(QStringLiteral("PaddockID"));
        const int paddockName = table.FieldIndex(QStringLiteral("PaddockName"));
        const int mobName = table.FieldIndex(QStringLiteral("MobName"));
        const int className = table.FieldIndex(QStringLiteral("ClassName"));
        const int number = table.FieldIndex(QStringLiteral("Number"));
        if (paddockField < 0 || paddockName < 0 || mobName < 0 || className < 0 || number < 0)
            return {};
        const QVariant paddock = aShape.GetField(QStringLiteral("PADDOCK_ID"));
        bool ok = false;
        const int paddockID = paddock.toInt(&ok);
        if (!ok)
            return {};
        QString text;
        bool first = true;
        for (int row = 0; row < table.StoredCount(); ++row) {
            // The loop runs over stored rows, which can include deleted ones, so those are skipped
            // by status.
            if (table.Status(row) == TUpdateStatus::usDeleted ||
                table.Value(row, paddockField).toInt() != paddockID)
                continue;
            if (first) {
                text = table.Value(row, paddockName).toString();
                first = false;
            }
            QString name = table.Value(row, mobName).toString();
            if (IsBlank(name))
                name = table.Value(row, className).toString();
            const QString line =
                QStringLiteral("%1: %2").arg(name).arg(table.Value(row, number).toInt());
            // With a blank paddock name the text starts at the first mob line, without an empty
            // line above it.
            text = IsBlank(text) ? line : text + QChar(13) + line;
        }
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

// Writes the text into the shape's own settings as well as the label point's, so both hold it
// after the drawing. The shape's settings are filled first because AssignLabel copies from them.
void TQvLayerVector::DrawTextOnLabelPoint(TGIS_Shape& aShape, const QString& aText)
{
    TGIS_ParamsSection& own = aShape.EnsureParams();
    own.SetLabelValue(aText);
    own.SetLabelAlignment(TGIS_LabelAlignment::LeftJustify);
    own.SetAsInteger(QStringLiteral("Label.Width"), 20000);
    own.SetAsInteger(QStringLiteral("Label.Height"), 20000);
    TGIS_LayerVector* label = LabelLayer();
    TGIS_Shape* point = label ? label->GetShape(aShape.Uid()) : nullptr;
    if (!point)
        return;
    TGIS_ParamsSection& params = point->EnsureParams();
    params.AssignLabel(own);
    params.SetLabelPosition(TGIS_LabelPosition::MiddleCenter);
    params.SetLabelAlignment(TGIS_LabelAlignment::LeftJustify);
    params.SetLabelValue(aText);
    DrawLeaderLine(aShape, *point);
    label->SetRenderer(aShape.Layer()->Renderer());
    label->DrawLabel(*point);
}

void TQvLayerVector::PaintLivestockLabels(TGIS_LayerVector& /*Sender*/, TGIS_Shape& aShape)
{
    if (!fLivestockMemtable || !aShape.Layer())
        return;
    DrawTextOnLabelPoint(aShape, LivestockText(aShape));
}

void TQvLayerVector::PaintCroppingLabels(TGIS_LayerVector& /*Sender*/, TGIS_Shape& aShape)
{
    if (!CroppingDisplayList1() || !aShape.Layer())
        return;
    const TCroppingDisplayEntry* entry = FindCroppingEntry(aShape);
    // A paddock without an entry gets an empty text, which replaces the one left from an earlier
    // drawing.
    DrawTextOnLabelPoint(aShape, entry ? entry->LabelText : QString());
}

void TQvLayerVector::Event_PaintCroppingShape(TGIS_LayerVector& Sender, TGIS_Shape& aShape)
{
    // The shape's own settings from the last drawing are dropped first; a paddock no longer listed
    // then falls back to the layer's look.
    aShape.Params().reset();
    if (const TCroppingDisplayEntry* entry = FindCroppingEntry(aShape)) {
        // The lowest byte is red and the third blue: 0x00C08040 gives red 64, green 128 and blue
        // 192.
        const uint32_t c = entry->FillColour;
        TGIS_ParamsSection& params = aShape.EnsureParams();
        params.SetAsColor(QStringLiteral("Area.Color"),
                          QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        params.SetAsInteger(QStringLiteral("Area.Pattern"), int(entry->FillPattern));
        params.SetAsInteger(QStringLiteral("Area.OutlineStyle"), int(entry->OutlineStyle));
    }
    Sender.DrawShape(aShape);
}

// ---------------------------------------------------------------------------------------------

TQvLayerLabel::TQvLayerLabel(TGIS_LayerVector* aLabelLayer)
    : fLayer(aLabelLayer)
{}

// Accepts either a label point or a main shape and finds the other by Uid. The SIDEKICK field
// decides: when it is true the main layer is sought in the viewer by name, otherwise the label
// layer of the shape's own layer. Nothing moves unless both are found.
void TQvLayerLabel::SendLabelHome(TGIS_Shape* aShape)
{
    if (!aShape)
        return;
    TGIS_Shape* home = nullptr;
    TGIS_Shape* point = nullptr;
    if (aShape->GetField(QStringLiteral("SIDEKICK")).toBool()) {
        TGIS_Viewer* viewer = fLayer ? fLayer->Viewer() : nullptr;
        auto* main =
            viewer ? dynamic_cast<TGIS_LayerVector*>(viewer->Get(MainLayerFileName(fLayer->Name())))
                   : nullptr;
        home = main ? main->GetShape(aShape->Uid()) : nullptr;
        point = aShape;
    } else {
        home = aShape;
        TGIS_LayerVector* label = LabelLayerOf(aShape->Layer());
        point = label ? label->GetShape(aShape->Uid()) : nullptr;
    }
    if (!home || !point)
        return;
    point->SetPosition(
        HomePosition(*home, home->Layer()->DefaultShapeType() == TGIS_ShapeType::Point));
}
