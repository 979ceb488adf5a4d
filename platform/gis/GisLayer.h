#pragma once

// The kit's layers: shapefile vector layers over OGR, pixel layers over GDAL rasters, the web
// kinds a project may name (kept as the project states them, nothing fetched), and opaque
// layers of kinds the kit does not open, which stay in the project as they were read.

#include "platform/gis/GisCS.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisInput.h"
#include "platform/gis/GisTypes.h"

#include <QColor>
#include <QFlags>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TGIS_Viewer;
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ParamsSection;

// The kit's drawing of layers onto a painter: where a map point falls on the screen and how many
// pixels one map unit spans. A layer holds the renderer of its current drawing; outside a drawing
// it has no painter and draws nothing.
class TGIS_RendererAbstract
{
public:
    TGIS_RendererAbstract(QPainter* painter, std::function<QPointF(const TGIS_Point&)> toScreen,
                          double zoom)
        : FPainter(painter)
        , FToScreen(std::move(toScreen))
        , FZoom(zoom)
    {}
    QPainter* Painter() const { return FPainter; }
    QPointF MapToScreen(const TGIS_Point& point) const { return FToScreen(point); }
    double Zoom() const { return FZoom; }
    // Called when the drawing that made the renderer ends.
    void Detach() { FPainter = nullptr; }

    void DrawShape(const TGIS_Shape& shape, const TGIS_ParamsSection& params) const;
    void DrawLabel(const TGIS_Shape& shape, const TGIS_ParamsSection& params,
                   const QString& text) const;
    // A label font size in pixels: plain sizes are twips, those at or below
    // GisMapUnitSizeBase hundredths of map units.
    double FontPixels(int fontSize) const;

private:
    QPainter* FPainter;
    std::function<QPointF(const TGIS_Point&)> FToScreen;
    double FZoom;
};
using TGIS_RendererPtr = std::shared_ptr<TGIS_RendererAbstract>;

// Sizes at or below this encode hundredths of map units (base minus the size).
inline constexpr double GisMapUnitSizeBase = -2000000000.0;

// Where a label stands against its point.
enum class TGIS_LabelPosition { MiddleCenter, UpRight, DownLeft };
// How the lines of a label are aligned; Follow writes a line's label along it.
enum class TGIS_LabelAlignment { Single, LeftJustify, Center, Follow };

// One parameter section of a layer: its lines "Area.Color=RED", "Label.Field=TEXT", "Query=…"
// kept in order, read and written through the typed forms below or as text.
class TGIS_ParamsSection
{
public:
    TGIS_IniSection& Lines() { return FLines; }
    const TGIS_IniSection& Lines() const { return FLines; }

    QString AsText(const QString& key) const { return FLines.Value(key); }
    void SetAsText(const QString& key, const QString& value) { FLines.SetValue(key, value); }
    int AsInteger(const QString& key, int defaultValue) const;
    void SetAsInteger(const QString& key, int value) { SetAsText(key, QString::number(value)); }
    bool AsBoolean(const QString& key, bool defaultValue) const;
    void SetAsBoolean(const QString& key, bool value);
    QColor AsColor(const QString& key, QColor defaultValue) const;
    void SetAsColor(const QString& key, QColor value) { SetAsText(key, GisColorToText(value)); }

    QString Query() const { return AsText(QStringLiteral("Query")); }
    void SetQuery(const QString& query) { SetAsText(QStringLiteral("Query"), query); }
    bool Visible() const { return AsBoolean(QStringLiteral("Visible"), true); }
    void SetVisible(bool visible) { SetAsBoolean(QStringLiteral("Visible"), visible); }
    QString Legend() const { return AsText(QStringLiteral("Legend")); }
    QString RenderExpression() const { return AsText(QStringLiteral("Render.Expression")); }
    QColor AreaColor() const { return AsColor(QStringLiteral("Area.Color"), Qt::gray); }
    QColor LineColor() const { return AsColor(QStringLiteral("Line.Color"), Qt::black); }
    QString LabelField() const { return AsText(QStringLiteral("Label.Field")); }
    QString MarkerSymbol() const { return AsText(QStringLiteral("Marker.Symbol")); }
    int PixelRedBand() const { return AsInteger(QStringLiteral("Pixel.RedBand"), 1); }
    int PixelGreenBand() const { return AsInteger(QStringLiteral("Pixel.GreenBand"), 2); }
    int PixelBlueBand() const { return AsInteger(QStringLiteral("Pixel.BlueBand"), 3); }

    // The labels: an expression of fields in braces and "<BR>" line breaks, or the one field;
    // sizes as the kit encodes them (twips, or map units below GisMapUnitSizeBase).
    bool LabelVisible() const { return AsBoolean(QStringLiteral("Label.Visible"), true); }
    QString LabelValue() const { return AsText(QStringLiteral("Label.Value")); }
    void SetLabelValue(const QString& value) { SetAsText(QStringLiteral("Label.Value"), value); }
    int LabelFontSize() const { return AsInteger(QStringLiteral("Label.FontSize"), 160); }
    void SetLabelFontSize(int size) { SetAsInteger(QStringLiteral("Label.FontSize"), size); }
    QColor LabelFontColor() const { return AsColor(QStringLiteral("Label.FontColor"), Qt::black); }
    QColor LabelOutlineColor() const
    {
        return AsColor(QStringLiteral("Label.OutlineColor"), Qt::black);
    }
    TGIS_LabelPosition LabelPosition() const
    {
        return TGIS_LabelPosition(AsInteger(QStringLiteral("Label.Position"), 0));
    }
    void SetLabelPosition(TGIS_LabelPosition position)
    {
        SetAsInteger(QStringLiteral("Label.Position"), int(position));
    }
    TGIS_LabelAlignment LabelAlignment() const
    {
        return TGIS_LabelAlignment(AsInteger(QStringLiteral("Label.Alignment"), 0));
    }
    void SetLabelAlignment(TGIS_LabelAlignment alignment)
    {
        SetAsInteger(QStringLiteral("Label.Alignment"), int(alignment));
    }
    // Takes the other section's "Label." lines in place of its own.
    void AssignLabel(const TGIS_ParamsSection& other);

private:
    TGIS_IniSection FLines;
};

// A layer's parameter sections; section 0 is always there.
class TGIS_ParamsList
{
public:
    TGIS_ParamsList() { FSections.resize(1); }
    int Count() const { return int(FSections.size()); }
    TGIS_ParamsSection& Items(int index) { return FSections.at(index); }
    const TGIS_ParamsSection& Items(int index) const { return FSections.at(index); }
    TGIS_ParamsSection& Add();
    void Clear() { FSections.assign(1, {}); }
    // Becomes a copy of the other list, section by section.
    void Assign(const TGIS_ParamsList& other) { FSections = other.FSections; }

private:
    std::vector<TGIS_ParamsSection> FSections;
};

enum class TGIS_LayerKind { Vector, Pixel, WebTiles, WMS, WFS, WMTS, WCS, Opaque };

// The kit's marks of a layer beyond its kind. The family's web-map layer carries WebMap, so that
// the map code tells that picture of the web from the farm's own pictures.
enum class TGIS_LayerSubType : uint32_t { Persistent = 0x1, WebMap = 0x2 };
Q_DECLARE_FLAGS(TGIS_LayerSubTypes, TGIS_LayerSubType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGIS_LayerSubTypes)

class TGIS_Layer
{
public:
    explicit TGIS_Layer(TGIS_LayerKind kind);
    virtual ~TGIS_Layer();
    TGIS_Layer(const TGIS_Layer&) = delete;
    TGIS_Layer& operator=(const TGIS_Layer&) = delete;

    TGIS_LayerKind Kind() const { return FKind; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption) { FCaption = caption; }
    // The full local path of the layer's file, or the web address of a web layer.
    const QString& Path() const { return FPath; }
    void SetPath(const QString& path) { FPath = path; }
    bool Active() const { return FActive; }
    virtual void SetActive(bool active) { FActive = active; }
    TGIS_LayerSubTypes SubType() const { return FSubType; }
    void SetSubType(TGIS_LayerSubTypes value) { FSubType = value; }
    // What the layer says of its source ("Quorvel Web-Map Layer: …").
    const QString& FileInfo() const { return FFileInfo; }
    void SetFileInfo(const QString& value) { FFileInfo = value; }
    int ZOrder() const { return FZOrder; }
    void SetZOrder(int zOrder) { FZOrder = zOrder; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    int Transparency() const { return FTransparency; }
    void SetTransparency(int value) { FTransparency = value; }
    int Addition() const { return FAddition; }
    void SetAddition(int value) { FAddition = value; }
    bool CachedPaint() const { return FCachedPaint; }
    void SetCachedPaint(bool value) { FCachedPaint = value; }
    int DormantMode() const { return FDormantMode; }
    void SetDormantMode(int value) { FDormantMode = value; }

    // The name=value list that belongs to the layer.
    QStringList& CustomData() { return FCustomData; }
    const QStringList& CustomData() const { return FCustomData; }
    TGIS_ParamsList& ParamsList() { return FParams; }
    const TGIS_ParamsList& ParamsList() const { return FParams; }
    TGIS_ParamsSection& Params() { return FParams.Items(0); }

    // The layer's own configuration file (".ttkstyle", ".shp.ini"); empty when its settings live
    // in the project.
    const QString& ConfigName() const { return FConfigName; }
    void SetConfigName(const QString& path) { FConfigName = path; }
    // Whether the layer takes its settings from its configuration file when it is opened.
    bool UseConfig() const { return FUseConfig; }
    void SetUseConfig(bool value) { FUseConfig = value; }
    // Reads the layer's settings from its configuration file, or writes them into it.
    virtual void LoadConfig();
    void SaveConfig() const;

    TGIS_Viewer* Viewer() const { return FViewer; }
    TGIS_Layer* ParentLayer() const { return FParent; }
    QList<TGIS_Layer*> SubLayers() const;
    void AddSubLayer(std::unique_ptr<TGIS_Layer> layer);

    TGIS_CSCoordinateSystemPtr CS() const { return FCS; }
    virtual void SetCS(const TGIS_CSCoordinateSystemPtr& cs)
    {
        FCS = cs ? cs : TGIS_CSFactory::Unknown();
    }

    virtual void Open() {}
    virtual bool IsOpened() const { return true; }
    // The layer's extent in its own system, and in the viewer's (the same when they agree or
    // one of them is unknown).
    virtual TGIS_Extent Extent() const { return GisNoWorld(); }
    TGIS_Extent ProjectedExtent() const;
    // Writes the layer's own data (a shapefile set) when it changed.
    virtual void SaveData() {}
    virtual bool MustSave() const { return false; }
    virtual void Draw(QPainter& painter, const std::function<QPointF(const TGIS_Point&)>& toScreen);
    // The renderer of the layer's current drawing; null outside one unless one was given.
    const TGIS_RendererPtr& Renderer() const { return FRenderer; }
    void SetRenderer(TGIS_RendererPtr renderer) { FRenderer = std::move(renderer); }

    // The section lines the project holds for the layer, as they were read, for what the kit
    // does not know (written back unchanged).
    TGIS_IniSection& ProjectSection() { return FProjectSection; }
    const TGIS_IniSection& ProjectSection() const { return FProjectSection; }
    // The settings as flat name=value lines, as a project section or a configuration holds them.
    QStringList SettingsLines() const;
    void ReadSettingsLines(const QStringList& lines);

protected:
    friend class TGIS_Viewer;
    // The lines of the layer's own configuration file; a kind with settings of its own reads and
    // writes them beside the common ones.
    virtual void ReadConfigLines(const QStringList& lines) { ReadSettingsLines(lines); }
    virtual QStringList ConfigLines() const { return SettingsLines(); }

    TGIS_Viewer* FViewer = nullptr;
    TGIS_Layer* FParent = nullptr;

private:
    TGIS_LayerKind FKind;
    TGIS_LayerSubTypes FSubType;
    QString FFileInfo;
    QString FName;
    QString FCaption;
    QString FPath;
    bool FActive = true;
    int FZOrder = 0;
    int FTag = 0;
    int FTransparency = 100;
    int FAddition = 0;
    bool FCachedPaint = false;
    int FDormantMode = 0;
    QStringList FCustomData;
    TGIS_ParamsList FParams;
    QString FConfigName;
    bool FUseConfig = true;
    TGIS_CSCoordinateSystemPtr FCS;
    std::vector<std::unique_ptr<TGIS_Layer>> FSubLayers;
    TGIS_IniSection FProjectSection;
    TGIS_RendererPtr FRenderer;
};

enum class TGIS_FieldType { String, Number, Float, Boolean, Date };

// The decimals a Float field asked for with none is written with.
inline constexpr int GisFloatDecimals = 6;

struct TGIS_FieldInfo
{
    QString Name;
    TGIS_FieldType FieldType = TGIS_FieldType::String;
    int Width = 0;
    int Decimal = 0;
    // In memory only: what the map shows and lets the user change.
    bool Hidden = false;
    bool ReadOnly = false;
    // The format a value is shown with ("%.1n ha"); empty for none.
    QString ValueFormat;
};

enum class TGIS_ShapeType { Unknown, Point, MultiPoint, Arc, Polygon };

class TGIS_Shape
{
public:
    TGIS_Shape(TGIS_LayerVector* layer, qint64 uid, TGIS_ShapeType type);

    qint64 Uid() const { return FUid; }
    TGIS_ShapeType ShapeType() const { return FType; }
    TGIS_LayerVector* Layer() const { return FLayer; }
    bool IsDeleted() const { return FDeleted; }
    void Delete();
    bool IsEmpty() const;
    // A hidden shape is kept but not drawn.
    bool IsHidden() const { return FHidden; }
    void SetHidden(bool hidden) { FHidden = hidden; }

    int GetNumParts() const { return int(FParts.size()); }
    const QList<TGIS_Point>& GetPart(int part) const { return FParts.at(part); }
    QList<QList<TGIS_Point>>& Parts() { return FParts; }
    // The elevations and measures of each part's points, as the set holds them; a part has none
    // where its layer has none, or where it was drawn or changed in the kit.
    const QList<QList<double>>& PartsZ() const { return FZ; }
    const QList<QList<double>>& PartsM() const { return FM; }
    int GetNumPoints() const;
    void AddPart(const QList<TGIS_Point>& points);
    // Moves the shape so that its first point lies there.
    void SetPosition(const TGIS_Point& point);

    QVariant GetField(const QString& name) const;
    // Raises EGIS_Exception for a field the layer does not have or one that is read-only.
    void SetField(const QString& name, const QVariant& value);

    TGIS_Extent Extent() const;
    TGIS_Point Centroid() const;
    // In the layer's coordinate system: metres, or the system's units when it is unknown.
    double Length() const;
    // A polygon whose outline crosses itself is measured on its valid form, and repaired (when
    // given) tells so.
    double Area(bool* repaired = nullptr) const;
    // The point of the line at that distance from its start along its parts.
    TGIS_Point GetPointOnLine(double distance) const;

    // Drawing parameters of the shape's own, in place of the layer's; none when empty.
    std::unique_ptr<TGIS_ParamsSection>& Params() { return FParams; }
    // The shape's own parameters, made from the layer's when it has none.
    TGIS_ParamsSection& EnsureParams();
    // The shape's own parameters, else (or when the layer ignores them) the layer's first
    // section.
    const TGIS_ParamsSection& ParamsOrLayer() const;
    // The label text its parameters give: the value with its fields filled in, lines split by
    // carriage returns.
    QString GetLabel() const;
    void Invalidate() {}

private:
    friend class TGIS_LayerVector;
    friend class TGIS_LayerSHP;
    TGIS_LayerVector* FLayer;
    qint64 FUid;
    TGIS_ShapeType FType;
    bool FDeleted = false;
    bool FHidden = false;
    QList<QList<TGIS_Point>> FParts;
    QList<QList<double>> FZ;
    QList<QList<double>> FM;
    QVariantList FValues;
    std::unique_ptr<TGIS_ParamsSection> FParams;
};

// A shape and the paint it is being drawn with.
using TGIS_PaintShapeEvent = std::function<void(TGIS_LayerVector&, TGIS_Shape&, QPainter&)>;

class TGIS_LayerVector : public TGIS_Layer
{
public:
    TGIS_LayerVector();

    // Whether shapes are drawn with the layer's parameters even where they have their own; kept
    // among the lines of the default section.
    bool IgnoreShapeParams() const;
    void SetIgnoreShapeParams(bool value);

    TGIS_ShapeType DefaultShapeType() const { return FDefaultShapeType; }
    void SetDefaultShapeType(TGIS_ShapeType type) { FDefaultShapeType = type; }
    // Whether the layer's shapes carry elevations (Z) and measures (M), which are kept as read
    // and written back with them.
    bool HasZ() const { return FHasZ; }
    bool HasM() const { return FHasM; }

    const QList<TGIS_FieldInfo>& Fields() const { return FFields; }
    TGIS_FieldInfo& FieldInfo(int index) { return FFields[index]; }
    int FindField(const QString& name) const;
    // Adds a field at the end; existing shapes get an empty value.
    void AddField(const QString& name, TGIS_FieldType type, int width, int decimal);
    void RenameField(const QString& oldName, const QString& newName);
    // Removes the field and every shape's value of it; raises for a field the layer lacks.
    void DeleteField(const QString& name);

    qint64 GetLastUid() const { return FShapes.empty() ? 0 : FShapes.back()->Uid(); }
    // Every shape that is not deleted, in uid order.
    QList<TGIS_Shape*> Shapes() const;
    TGIS_Shape* GetShape(qint64 uid) const;
    TGIS_Shape* AddShape(TGIS_ShapeType type);

    TGIS_Extent Extent() const override;
    bool MustSave() const override { return FChanged; }
    void MarkChanged() { FChanged = true; }
    void Draw(QPainter& painter,
              const std::function<QPointF(const TGIS_Point&)>& toScreen) override;
    // Through the layer's renderer, with the shape's parameters; nothing outside a drawing.
    void DrawShape(TGIS_Shape& shape);
    void DrawLabel(TGIS_Shape& shape);

    // Adds a copy of every shape of the other layer whose extent meets the extent, converted
    // from its coordinate system into this layer's, with the values of the fields both have;
    // the other layer's fields that this one lacks are added first. Only shapes of the type
    // are taken (all for Unknown). A layer that holds no shapes yet takes on the other's
    // elevations and measures.
    void ImportLayer(const TGIS_LayerVector& source, const TGIS_Extent& extent,
                     TGIS_ShapeType shapeType);

    TGIS_PaintShapeEvent PaintShapeEvent;
    TGIS_PaintShapeEvent PaintLabelEvent;

protected:
    friend class TGIS_Shape;
    QList<TGIS_FieldInfo> FFields;
    std::vector<std::unique_ptr<TGIS_Shape>> FShapes;
    TGIS_ShapeType FDefaultShapeType = TGIS_ShapeType::Unknown;
    bool FHasZ = false;
    bool FHasM = false;
    bool FChanged = false;
};

// A shapefile set read whole into memory through OGR and written back as a set.
class TGIS_LayerSHP : public TGIS_LayerVector
{
public:
    TGIS_LayerSHP() = default;
    void Open() override;
    // Makes the layer a new, empty shapefile at the path, written at the next save. A set that
    // is there stays until then; the save replaces it whole (but for the layer's own
    // configuration file).
    void Build(const QString& path, TGIS_ShapeType shapeType);
    bool IsOpened() const override { return FOpened; }
    void SaveData() override;
    // The code page the attribute texts are kept in (from ".cpg", the language id, else the
    // ANSI code page).
    const QString& CodePage() const { return FCodePage; }

private:
    bool FOpened = false;
    QString FCodePage;
    bool FEncodingKnown = false;
    QByteArray FPrj;
    int FPrjEpsg = 0;
    bool FReplacesSet = false;
};

// A raster read through GDAL: an image with its world file, or a grid of heights.
class TGIS_LayerPixel : public TGIS_Layer
{
public:
    TGIS_LayerPixel();
    ~TGIS_LayerPixel() override;
    void Open() override;
    bool IsOpened() const override { return FOpened; }
    TGIS_Extent Extent() const override { return FExtent; }
    int BitWidth() const { return FWidth; }
    int BitHeight() const { return FHeight; }
    int BandsCount() const { return FBands; }
    // A single-band raster of numbers (heights), not a picture.
    bool IsGridImage() const { return FIsGrid; }
    // The first band's value at the map point; NaN off the raster or on a no-data cell.
    double GetValue(const TGIS_Point& point) const;
    double NoDataValue() const { return FNoData; }
    void Draw(QPainter& painter,
              const std::function<QPointF(const TGIS_Point&)>& toScreen) override;

protected:
    bool FOpened = false;
    TGIS_Extent FExtent = GisNoWorld();
    int FWidth = 0;
    int FHeight = 0;
    int FBands = 0;

private:
    bool FIsGrid = false;
    double FNoData = std::numeric_limits<double>::quiet_NaN();
    TGisDataset FDataset;
};

// The web kinds: what the project says of them is kept; nothing is fetched.
class TGIS_LayerWebTiles : public TGIS_Layer
{
public:
    TGIS_LayerWebTiles()
        : TGIS_Layer(TGIS_LayerKind::WebTiles)
    {}
};
class TGIS_LayerWMS : public TGIS_Layer
{
public:
    TGIS_LayerWMS()
        : TGIS_Layer(TGIS_LayerKind::WMS)
    {}
};
class TGIS_LayerWFS : public TGIS_Layer
{
public:
    TGIS_LayerWFS()
        : TGIS_Layer(TGIS_LayerKind::WFS)
    {}
};
class TGIS_LayerWMTS : public TGIS_Layer
{
public:
    TGIS_LayerWMTS()
        : TGIS_Layer(TGIS_LayerKind::WMTS)
    {}
};
class TGIS_LayerWCS : public TGIS_Layer
{
public:
    TGIS_LayerWCS()
        : TGIS_Layer(TGIS_LayerKind::WCS)
    {}
};

// A layer of a kind the kit does not open: kept so that no save drops it; never drawn.
class TGIS_LayerOpaque : public TGIS_Layer
{
public:
    TGIS_LayerOpaque()
        : TGIS_Layer(TGIS_LayerKind::Opaque)
    {}
};

// The kind of layer a stored path and type name make: null for a path the kit opens as a file
// of no kind it knows (an opaque layer is made by the caller).
std::unique_ptr<TGIS_Layer> GisCreateLayer(const QString& path, const QString& type);
