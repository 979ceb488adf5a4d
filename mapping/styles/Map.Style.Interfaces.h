#pragma once

// The style and theme model of themed map layers: how each kind of feature of a layer is drawn
// (shape, outline and label styles), the sections of a theme that pair a rule with those
// styles, and the themes themselves. The values stored with them keep their ordinals.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QImage;

// $00BBGGRR: red in the low byte, as the stored styles hold colours.
using TColor = uint32_t;

enum TStyleType : uint8_t { stUnknown, stPoint, stLine, stPolygon, stLabel, stOutline };
enum TLineType : uint8_t { ltUnknown, ltPenStyle, ltBrushPattern, ltSymbol, ltImage };
// Bit n is set when TLineType n is in the set.
using TLineTypes = uint8_t;
enum TPointType : uint8_t {
    ptUnknown,
    ptSquare,
    ptCircle,
    ptPlus,
    ptCross,
    ptUp,
    ptDown,
    ptLeft,
    ptRight,
    ptSymbol
};
// The purpose a new style is given its defaults for.
enum TStyleInitHint : uint8_t { spNone, spGeneral, spQuicktheme };
enum TShapeFieldType : uint8_t { sftUnknown, sftString, sftInteger, sftFloat, sftBoolean, sftDate };
enum TPolygonFillType : uint8_t { pftPattern = 1, pftSymbol, pftImage };
enum TStyleUnitName : uint8_t { unUnknown, unPt, unMetres, unTwips };

enum TBrushStyle : uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TPenStyle : uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};
// fsBold bit 0, fsItalic bit 1, fsUnderline bit 2, fsStrikeOut bit 3.
using TFontStyles = uint8_t;

enum TThemeType : uint8_t { ttUnknown, ttUserTheme, ttAutoTheme };
// tcQuorvel: made by the product; tcUser: made by the user.
enum TThemeCreator : uint8_t { tcQuorvel, tcUser };

// A map symbol: empty, or one symbol of the symbol library by name.
class IQvSymbol
{
public:
    virtual ~IQvSymbol() = default;
    virtual QString GetName() const = 0;
    // Lets the user pick the symbol from the library; false, nothing changed, when not picked.
    virtual bool SelectFromLibrary() = 0;
    virtual bool Load(const QString& aName) = 0;
    virtual void Clear() = 0;
    // The symbol drawn at that size; a null image for an empty symbol.
    virtual QImage CreateBitmap(int aWidth, int aHeight) const = 0;
    virtual bool IsEmpty() const = 0;
    // Takes the other's name; empty for none.
    virtual void AssignSymbol(const std::shared_ptr<IQvSymbol>& aSymbol) = 0;
};
using IQvSymbolPtr = std::shared_ptr<IQvSymbol>;

class IStyle
{
public:
    virtual ~IStyle() = default;
    virtual TStyleType GetStyleType() const = 0;
    virtual TColor GetColour() const = 0;
    virtual void SetColour(TColor aValue) = 0;
    virtual TBrushStyle GetPattern() const = 0;
    virtual void SetPattern(TBrushStyle aValue) = 0;
    // Copies the content of the source; a source of another kind gives colour and pattern only.
    virtual void Assign(const std::shared_ptr<IStyle>& aSource) = 0;
};
using IStylePtr = std::shared_ptr<IStyle>;

class IOutlineStyle : public virtual IStyle
{
public:
    virtual TPenStyle GetPenStyle() const = 0;
    virtual void SetPenStyle(TPenStyle aValue) = 0;
    virtual double GetWidth() const = 0;
    virtual void SetWidth(double aValue) = 0;
    virtual TStyleUnitName GetWidthUnits() const = 0;
    virtual void SetWidthUnits(TStyleUnitName aValue) = 0;
};
using IOutlineStylePtr = std::shared_ptr<IOutlineStyle>;

// The common type of point, line and polygon styles.
class IShapeStyle : public virtual IStyle
{};
using IShapeStylePtr = std::shared_ptr<IShapeStyle>;

class IPolygonStyle : public IShapeStyle
{
public:
    virtual TPolygonFillType GetFillType() const = 0;
    virtual IQvSymbolPtr GetSymbol() const = 0;
    virtual void SetSymbol(IQvSymbolPtr aValue) = 0;
    virtual double GetSymbolSize() const = 0;
    virtual void SetSymbolSize(double aValue) = 0;
    virtual TStyleUnitName GetSymbolSizeUnits() const = 0;
    virtual void SetSymbolSizeUnits(TStyleUnitName aValue) = 0;
    virtual double GetSymbolGap() const = 0;
    virtual void SetSymbolGap(double aValue) = 0;
    virtual double GetSymbolRotation() const = 0;
    virtual void SetSymbolRotation(double aValue) = 0;
    // The bitmap is the caller's: the style refers to it and never frees it.
    virtual QImage* GetImage() const = 0;
    virtual void SetImage(QImage* aValue) = 0;
    virtual QString GetImagePath() const = 0;
    virtual void SetImagePath(const QString& aValue) = 0;
    virtual bool GetShowInLegend() const = 0;
    virtual void SetShowInLegend(bool aValue) = 0;
    virtual IOutlineStylePtr GetOutline() const = 0;
};
using IPolygonStylePtr = std::shared_ptr<IPolygonStyle>;

class ILineStyle : public IShapeStyle
{
public:
    virtual TPenStyle GetPenStyle() const = 0;
    virtual void SetPenStyle(TPenStyle aValue) = 0;
    virtual double GetWidth() const = 0;
    virtual void SetWidth(double aValue) = 0;
    virtual TStyleUnitName GetWidthUnits() const = 0;
    virtual void SetWidthUnits(TStyleUnitName aValue) = 0;
    virtual TLineTypes GetLineTypes() const = 0;
    virtual IQvSymbolPtr GetSymbol() const = 0;
    virtual void SetSymbol(IQvSymbolPtr aValue) = 0;
    virtual double GetSymbolGap() const = 0;
    virtual void SetSymbolGap(double aValue) = 0;
    virtual double GetSymbolRotation() const = 0;
    virtual void SetSymbolRotation(double aValue) = 0;
    virtual bool GetShowInLegend() const = 0;
    virtual void SetShowInLegend(bool aValue) = 0;
    virtual IOutlineStylePtr GetOutline() const = 0;
};
using ILineStylePtr = std::shared_ptr<ILineStyle>;

class IPointStyle : public IShapeStyle
{
public:
    virtual TPointType GetPointType() const = 0;
    virtual void SetPointType(TPointType aValue) = 0;
    virtual double GetSize() const = 0;
    virtual void SetSize(double aValue) = 0;
    virtual TStyleUnitName GetSizeUnits() const = 0;
    virtual void SetSizeUnits(TStyleUnitName aValue) = 0;
    virtual IQvSymbolPtr GetSymbol() const = 0;
    virtual void SetSymbol(IQvSymbolPtr aValue) = 0;
    virtual bool GetShowInLegend() const = 0;
    virtual void SetShowInLegend(bool aValue) = 0;
    virtual IOutlineStylePtr GetOutline() const = 0;
};
using IPointStylePtr = std::shared_ptr<IPointStyle>;

class ILabelStyle : public virtual IStyle
{
public:
    virtual double GetHeight() const = 0;
    virtual void SetHeight(double aValue) = 0;
    virtual double GetWidth() const = 0;
    virtual void SetWidth(double aValue) = 0;
    virtual TStyleUnitName GetSizeUnits() const = 0;
    virtual void SetSizeUnits(TStyleUnitName aValue) = 0;
    virtual int GetLabelFieldCount() const = 0;
    virtual QString GetFontName() const = 0;
    virtual void SetFontName(const QString& aValue) = 0;
    virtual double GetFontSize() const = 0;
    virtual void SetFontSize(double aValue) = 0;
    virtual TColor GetFontColour() const = 0;
    virtual void SetFontColour(TColor aValue) = 0;
    virtual TFontStyles GetFontStyles() const = 0;
    virtual void SetFontStyles(TFontStyles aValue) = 0;
    virtual bool GetAvoidOverlap() const = 0;
    virtual void SetAvoidOverlap(bool aValue) = 0;
    virtual bool GetHideDuplicates() const = 0;
    virtual void SetHideDuplicates(bool aValue) = 0;
    virtual bool GetLabelsVisible() const = 0;
    virtual void SetLabelsVisible(bool aValue) = 0;
    virtual bool GetShowInLegend() const = 0;
    virtual void SetShowInLegend(bool aValue) = 0;
    virtual IOutlineStylePtr GetOutline() const = 0;
    // Appends also a name the list holds already.
    virtual bool AddLabelField(const QString& aName) = 0;
    // Replaces the target's content with the field names.
    virtual void GetLabelFields(QStringList& aTarget) const = 0;
    virtual void ClearLabelFields() = 0;
};
using ILabelStylePtr = std::shared_ptr<ILabelStyle>;

class IStyleRule
{
public:
    virtual ~IStyleRule() = default;
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString& aValue) = 0;
    // In the kit's query syntax over the shapes' attributes; empty for no filter.
    virtual QString GetExpression() const = 0;
    virtual void SetExpression(const QString& aValue) = 0;
    virtual void Assign(const std::shared_ptr<IStyleRule>& aSource) = 0;
};
using IStyleRulePtr = std::shared_ptr<IStyleRule>;

class IStyleSection
{
public:
    virtual ~IStyleSection() = default;
    virtual int32_t GetId() const = 0;
    virtual void SetId(int32_t aValue) = 0;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& aValue) = 0;
    virtual QString GetCaption() const = 0;
    virtual void SetCaption(const QString& aValue) = 0;
    virtual IStyleRulePtr GetRule() const = 0;
    virtual void SetRule(IStyleRulePtr aValue) = 0;
    virtual IShapeStylePtr GetStyle() const = 0;
    virtual void SetStyle(IShapeStylePtr aValue) = 0;
    virtual ILabelStylePtr GetLabelStyle() const = 0;
    virtual void SetLabelStyle(ILabelStylePtr aValue) = 0;
    virtual bool GetActive() const = 0;
    virtual void SetActive(bool aValue) = 0;
    virtual void Assign(const std::shared_ptr<IStyleSection>& aSource) = 0;
};
using IStyleSectionPtr = std::shared_ptr<IStyleSection>;

class ITheme
{
public:
    virtual ~ITheme() = default;
    virtual int32_t GetId() const = 0;
    virtual void SetId(int32_t aValue) = 0;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& aValue) = 0;
    virtual TThemeType GetThemeType() const = 0;
    virtual void SetThemeType(TThemeType aValue) = 0;
    virtual TThemeCreator GetThemeCreator() const = 0;
    virtual void SetThemeCreator(TThemeCreator aValue) = 0;
    virtual int32_t GetVersion() const = 0;
    virtual void SetVersion(int32_t aValue) = 0;
    // Raises EListError for an index outside the sections.
    virtual IStyleSectionPtr GetStyleSection(int aIndex) const = 0;
    virtual int GetStyleSectionCount() const = 0;
    virtual int IndexOfStyleSection(const IStyleSectionPtr& aSection) const = 0;
    // False, with nothing added, when a section of that name (ignoring case) is there.
    virtual bool AddStyleSection(const IStyleSectionPtr& aSection) = 0;
    virtual bool StyleSectionExists(const QString& aName) const = 0;
    virtual void DeleteStyleSection(int aIndex) = 0;
    virtual bool ExchangeStyleSections(int aIndex1, int aIndex2) = 0;
    virtual void ClearStyleSections(bool aKeepDefault) = 0;
    // Copies name, type and sections (as new objects); id and version stay this theme's.
    virtual void Assign(const std::shared_ptr<ITheme>& aSource) = 0;
    virtual bool IsDefaultStyleSection(const IStyleSectionPtr& aSection) const = 0;
};
using IThemePtr = std::shared_ptr<ITheme>;

class IThemeList
{
public:
    virtual ~IThemeList() = default;
    virtual IThemePtr GetTheme(int aIndex) const = 0;
    virtual int GetCount() const = 0;
    virtual int Add(const IThemePtr& aTheme) = 0;
    virtual void Delete(int aIndex) = 0;
    virtual void Clear() = 0;
    virtual void Sort() = 0;
    virtual int IndexOfName(const QString& aName) const = 0;
    virtual int IndexOfId(int32_t aId) const = 0;
};
using IThemeListPtr = std::shared_ptr<IThemeList>;

// The themes of one shape-style kind kept in the open dataset. Every operation opens its own
// connection and closes it before it returns.
class IThemeDataSource
{
public:
    virtual ~IThemeDataSource() = default;
    // Appends the stored themes, in id order; the list is not emptied first.
    virtual void LoadThemes(IThemeList& aThemes) = 0;
    // Only the themes of the ids; an empty list loads nothing.
    virtual void LoadThemes(IThemeList& aThemes, const QList<int32_t>& aThemeIds) = 0;
    // Replaces what is stored under the theme's id; a new theme (id 0) is given the id the
    // engine numbers it with.
    virtual bool SaveTheme(ITheme& aTheme, bool aIncThemeVersion) = 0;
    virtual void DeleteTheme(int32_t aId) = 0;
    // Ignoring case; 0 when no theme has the name.
    virtual int32_t GetThemeId(const QString& aThemeName) = 0;
};
using IThemeDataSourcePtr = std::shared_ptr<IThemeDataSource>;

// Which theme a map layer was drawn with, kept in the layer's custom data.
class IThemeInfo
{
public:
    virtual ~IThemeInfo() = default;
    virtual int32_t GetId() const = 0;
    virtual QString GetName() const = 0;
    virtual int GetStyleCount() const = 0;
    // Raise EListError for an index outside the styles.
    virtual QString GetStyleCaption(int aIndex) const = 0;
    virtual QString GetStyleName(int aIndex) const = 0;
    virtual void SetId(int32_t aValue) = 0;
    virtual void SetName(const QString& aValue) = 0;
    virtual int32_t GetVersion() const = 0;
    virtual void SetVersion(int32_t aValue) = 0;
    virtual TStyleType GetStyleType() const = 0;
    virtual void SetStyleType(TStyleType aValue) = 0;
    virtual TThemeType GetThemeType() const = 0;
    virtual void SetThemeType(TThemeType aValue) = 0;
    virtual void AddStyle(const QString& aStyleName, const QString& aStyleCaption) = 0;
    virtual bool StyleNameExists(const QString& aName) const = 0;
    virtual void ClearStyleInfo() = 0;
};
using IThemeInfoPtr = std::shared_ptr<IThemeInfo>;
using TThemeInfoList = QList<IThemeInfoPtr>;

// Every stored theme, whatever its style kind, for keeping layers on the newest versions.
class IMasterThemeDataSource
{
public:
    virtual ~IMasterThemeDataSource() = default;
    // Empties the list, then adds the id, name, type, version and style type of every theme.
    virtual void LoadThemeInfos(TThemeInfoList& aThemeInfos) = 0;
    virtual void LoadThemesByIds(TStyleType aStyleType, const QList<int32_t>& aThemeIds,
                                 IThemeList& aThemes) = 0;
};
using IMasterThemeDataSourcePtr = std::shared_ptr<IMasterThemeDataSource>;
