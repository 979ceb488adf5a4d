/*
 * Holds the drawing settings of outlines, polygons, lines, points and labels behind the style
 * interfaces, together with the expression and caption of a section rule. TStyle keeps what the
 * styles have in common, and each concrete class adds its own fields and extends Assign with them.
 * The four classes that hold an outline receive it in the constructor and have no setter for it,
 * so it is changed through the outline object itself. Setters store what they are given, without a
 * range check or a conversion.
 */
#pragma once

// The styles and the section rule. Each shape and label style holds its own outline (and
// symbol) for its life; copying a style copies content, never an object.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <QStringList>

// IStyle is a virtual base so that a concrete style, which reaches it both through this class and
// through its own interface, has a single IStyle. The colour and pattern methods here then serve
// both paths.
class TStyle : public virtual IStyle
{
public:
    TStyleType GetStyleType() const override { return fStyleType; }
    TColor GetColour() const override { return fColour; }
    void SetColour(TColor aValue) override { fColour = aValue; }
    TBrushStyle GetPattern() const override { return fPattern; }
    void SetPattern(TBrushStyle aValue) override { fPattern = aValue; }
    void Assign(const IStylePtr& aSource) override;

protected:
    // Protected, so only derived classes choose the type. It has no setter and stays fixed for the
    // object's life.
    explicit TStyle(TStyleType aStyleType)
        : fStyleType(aStyleType)
    {}

private:
    TStyleType fStyleType;
    TColor fColour = 0;
    TBrushStyle fPattern = bsSolid;
};

class TOutlineStyle : public TStyle, public IOutlineStyle
{
public:
    TOutlineStyle()
        : TStyle(stOutline)
    {}
    TPenStyle GetPenStyle() const override { return fPenStyle; }
    void SetPenStyle(TPenStyle aValue) override { fPenStyle = aValue; }
    double GetWidth() const override { return fWidth; }
    void SetWidth(double aValue) override { fWidth = aValue; }
    TStyleUnitName GetWidthUnits() const override { return fWidthUnits; }
    // Changes the unit alone. A width of 2.0 remains 2.0 in the new unit, so a caller that wants
    // the same thickness must set the width as well.
    void SetWidthUnits(TStyleUnitName aValue) override { fWidthUnits = aValue; }
    void Assign(const IStylePtr& aSource) override;

private:
    TPenStyle fPenStyle = psSolid;
    double fWidth = 0.0;
    TStyleUnitName fWidthUnits = unPt;
};

// Keeps symbol and image settings side by side; GetFillType decides which of them applies. There
// is no setter for the fill type, so it is changed by setting or clearing the image, its path or
// the symbol.
class TPolygonStyle : public TStyle, public IPolygonStyle
{
public:
    TPolygonStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol);
    TPolygonFillType GetFillType() const override;
    IQvSymbolPtr GetSymbol() const override { return fSymbol; }
    // Replaces the symbol object itself, unlike Assign, which writes into the one already held. A
    // null symbol is allowed and makes the fill a pattern, unless an image with a path is set.
    void SetSymbol(IQvSymbolPtr aValue) override { fSymbol = std::move(aValue); }
    double GetSymbolSize() const override { return fSymbolSize; }
    void SetSymbolSize(double aValue) override { fSymbolSize = aValue; }
    TStyleUnitName GetSymbolSizeUnits() const override { return fSymbolSizeUnits; }
    void SetSymbolSizeUnits(TStyleUnitName aValue) override { fSymbolSizeUnits = aValue; }
    double GetSymbolGap() const override { return fSymbolGap; }
    void SetSymbolGap(double aValue) override { fSymbolGap = aValue; }
    double GetSymbolRotation() const override { return fSymbolRotation; }
    void SetSymbolRotation(double aValue) override { fSymbolRotation = aValue; }
    QImage* GetImage() const override { return fImage; }
    // Stores the pointer without copying the image. Set the path too, since GetFillType ignores an
    // image whose path is empty.
    void SetImage(QImage* aValue) override { fImage = aValue; }
    QString GetImagePath() const override { return fImagePath; }
    void SetImagePath(const QString& aValue) override { fImagePath = aValue; }
    bool GetShowInLegend() const override { return fShowInLegend; }
    void SetShowInLegend(bool aValue) override { fShowInLegend = aValue; }
    IOutlineStylePtr GetOutline() const override { return fOutline; }
    void Assign(const IStylePtr& aSource) override;

private:
    IQvSymbolPtr fSymbol;
    double fSymbolSize = 0.0;
    TStyleUnitName fSymbolSizeUnits = unPt;
    double fSymbolGap = 0.0;
    double fSymbolRotation = 0.0;
    // Not owned: this class never deletes it, so whoever sets the image must keep it alive for as
    // long as the style may use it.
    QImage* fImage = nullptr;
    QString fImagePath;
    bool fShowInLegend = false;
    IOutlineStylePtr fOutline;
};

// A line has its own pen style and width, apart from those of the outline it holds. Setting one
// pair does not touch the other.
class TLineStyle : public TStyle, public ILineStyle
{
public:
    TLineStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol);
    TPenStyle GetPenStyle() const override { return fPenStyle; }
    void SetPenStyle(TPenStyle aValue) override { fPenStyle = aValue; }
    double GetWidth() const override { return fWidth; }
    void SetWidth(double aValue) override { fWidth = aValue; }
    TStyleUnitName GetWidthUnits() const override { return fWidthUnits; }
    void SetWidthUnits(TStyleUnitName aValue) override { fWidthUnits = aValue; }
    TLineTypes GetLineTypes() const override { return fLineTypes; }
    IQvSymbolPtr GetSymbol() const override { return fSymbol; }
    void SetSymbol(IQvSymbolPtr aValue) override { fSymbol = std::move(aValue); }
    double GetSymbolGap() const override { return fSymbolGap; }
    void SetSymbolGap(double aValue) override { fSymbolGap = aValue; }
    double GetSymbolRotation() const override { return fSymbolRotation; }
    void SetSymbolRotation(double aValue) override { fSymbolRotation = aValue; }
    bool GetShowInLegend() const override { return fShowInLegend; }
    void SetShowInLegend(bool aValue) override { fShowInLegend = aValue; }
    IOutlineStylePtr GetOutline() const override { return fOutline; }
    void Assign(const IStylePtr& aSource) override;

private:
    // Starts at 0 and has no setter; Assign is the one place in this class that changes it, by
    // taking the value of another line style.
    TLineTypes fLineTypes = 0;
    TPenStyle fPenStyle = psSolid;
    // A new line is 1.0 wide, whereas a new outline has width 0.0.
    double fWidth = 1.0;
    TStyleUnitName fWidthUnits = unPt;
    IQvSymbolPtr fSymbol;
    double fSymbolGap = 0.0;
    double fSymbolRotation = 0.0;
    bool fShowInLegend = false;
    IOutlineStylePtr fOutline;
};

// The point type and the symbol are independent fields: setting a symbol does not change the point
// type, so a caller switching to a symbol has to set both.
class TPointStyle : public TStyle, public IPointStyle
{
public:
    TPointStyle(IOutlineStylePtr aOutline, IQvSymbolPtr aSymbol);
    TPointType GetPointType() const override { return fPointType; }
    void SetPointType(TPointType aValue) override { fPointType = aValue; }
    double GetSize() const override { return fSize; }
    void SetSize(double aValue) override { fSize = aValue; }
    TStyleUnitName GetSizeUnits() const override { return fSizeUnits; }
    void SetSizeUnits(TStyleUnitName aValue) override { fSizeUnits = aValue; }
    IQvSymbolPtr GetSymbol() const override { return fSymbol; }
    void SetSymbol(IQvSymbolPtr aValue) override { fSymbol = std::move(aValue); }
    bool GetShowInLegend() const override { return fShowInLegend; }
    void SetShowInLegend(bool aValue) override { fShowInLegend = aValue; }
    IOutlineStylePtr GetOutline() const override { return fOutline; }
    void Assign(const IStylePtr& aSource) override;

private:
    // A new point is a cross of size 2.0 in unPt until a setter or Assign changes it.
    TPointType fPointType = ptCross;
    double fSize = 2.0;
    TStyleUnitName fSizeUnits = unPt;
    IQvSymbolPtr fSymbol;
    bool fShowInLegend = false;
    IOutlineStylePtr fOutline;
};

// Holds the names of the layer fields a label shows, its font, its size and its display switches.
// The four switches start as false, so a new label style is not visible until SetLabelsVisible is
// called or Assign copies the setting.
class TLabelStyle : public TStyle, public ILabelStyle
{
public:
    explicit TLabelStyle(IOutlineStylePtr aOutline);
    double GetHeight() const override { return fHeight; }
    void SetHeight(double aValue) override { fHeight = aValue; }
    double GetWidth() const override { return fWidth; }
    void SetWidth(double aValue) override { fWidth = aValue; }
    TStyleUnitName GetSizeUnits() const override { return fSizeUnits; }
    void SetSizeUnits(TStyleUnitName aValue) override { fSizeUnits = aValue; }
    int GetLabelFieldCount() const override { return int(fLabelFields.size()); }
    QString GetFontName() const override { return fFontName; }
    void SetFontName(const QString& aValue) override { fFontName = aValue; }
    double GetFontSize() const override { return fFontSize; }
    void SetFontSize(double aValue) override { fFontSize = aValue; }
    // The text colour is separate from the colour that TStyle keeps, and SetColour leaves it
    // unchanged.
    TColor GetFontColour() const override { return fFontColour; }
    void SetFontColour(TColor aValue) override { fFontColour = aValue; }
    TFontStyles GetFontStyles() const override { return fFontStyles; }
    void SetFontStyles(TFontStyles aValue) override { fFontStyles = aValue; }
    bool GetAvoidOverlap() const override { return fAvoidOverlap; }
    void SetAvoidOverlap(bool aValue) override { fAvoidOverlap = aValue; }
    bool GetHideDuplicates() const override { return fHideDuplicates; }
    void SetHideDuplicates(bool aValue) override { fHideDuplicates = aValue; }
    bool GetLabelsVisible() const override { return fLabelsVisible; }
    void SetLabelsVisible(bool aValue) override { fLabelsVisible = aValue; }
    bool GetShowInLegend() const override { return fShowInLegend; }
    void SetShowInLegend(bool aValue) override { fShowInLegend = aValue; }
    IOutlineStylePtr GetOutline() const override { return fOutline; }
    bool AddLabelField(const QString& aName) override;
    // Overwrites the target list, so names it held before are lost. The caller gets a copy and can
    // change it without affecting the style.
    void GetLabelFields(QStringList& aTarget) const override { aTarget = fLabelFields; }
    void ClearLabelFields() override { fLabelFields.clear(); }
    void Assign(const IStylePtr& aSource) override;

private:
    QStringList fLabelFields;
    QString fFontName;
    double fFontSize = 8.0;
    TColor fFontColour = 0;
    TFontStyles fFontStyles = 0;
    double fWidth = 0.0;
    double fHeight = 0.0;
    // One unit serves both width and height. The font size has no unit field of its own.
    TStyleUnitName fSizeUnits = unPt;
    bool fAvoidOverlap = false;
    bool fHideDuplicates = false;
    bool fLabelsVisible = false;
    bool fShowInLegend = false;
    IOutlineStylePtr fOutline;
};

// Pairs a section's expression with its caption. Both are kept as plain text; the expression is
// not parsed or checked here.
class TStyleRule : public IStyleRule
{
public:
    TStyleRule() = default;
    TStyleRule(QString aExpression, QString aCaption)
        : fExpression(std::move(aExpression))
        , fCaption(std::move(aCaption))
    {}
    QString GetCaption() const override { return fCaption; }
    void SetCaption(const QString& aValue) override { fCaption = aValue; }
    QString GetExpression() const override { return fExpression; }
    void SetExpression(const QString& aValue) override { fExpression = aValue; }
    void Assign(const IStyleRulePtr& aSource) override;

private:
    QString fExpression;
    QString fCaption;
};
