#pragma once

// Writes themes into the parameter sections of the kit's vector layers and reads them back, one
// style kind at a time, and the two rules that decide whether a theme's first section shows in
// the legend.

#include "mapping/styles/Map.Style.Interfaces.h"

#include <QColor>
#include <QString>

class TGIS_LayerVector;
class TGIS_ParamsSection;

// The parameters of one kind of feature ("Area", "Line", "Marker", "Label") within a parameter
// section: the section's keys that begin with the kind and a dot. A kit symbol is kept by name
// and set through a pattern or style text "SYMBOL:<name>".
class TFeatureParams
{
public:
    TFeatureParams(TGIS_ParamsSection& aSection, QString aKind);

    const QString& Kind() const { return fKind; }
    QString Text(const QString& aKey) const;
    void SetText(const QString& aKey, const QString& aValue);
    void Remove(const QString& aKey);
    bool Has(const QString& aKey) const;
    int Integer(const QString& aKey, int aDefault = 0) const;
    void SetInteger(const QString& aKey, int aValue);
    double Float(const QString& aKey) const;
    void SetFloat(const QString& aKey, double aValue);
    bool Boolean(const QString& aKey, bool aDefault = false) const;
    void SetBoolean(const QString& aKey, bool aValue);
    QColor Color(const QString& aKey) const;
    void SetColor(const QString& aKey, const QColor& aValue);

    // The kit's symbol; empty when it has none.
    QString Symbol() const { return Text(QStringLiteral("Symbol")); }
    void RemoveSymbol() { Remove(QStringLiteral("Symbol")); }
    // "SYMBOL:<name>" sets the symbol, any other text the key.
    void SetAsText(const QString& aKey, const QString& aValue);
    // "SYMBOL:<name>" while the kit has a symbol, else the key's text.
    QString AsText(const QString& aKey) const;
    QString Bitmap() const { return Text(QStringLiteral("Bitmap")); }
    void RemoveBitmap() { Remove(QStringLiteral("Bitmap")); }

private:
    QString Key(const QString& aKey) const { return fKind + u'.' + aKey; }

    TGIS_ParamsSection& fSection;
    QString fKind;
};

class TStyleMapper
{
public:
    virtual ~TStyleMapper() = default;
    virtual void MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                            TGIS_LayerVector& aLayer) const = 0;
    virtual void MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                              TGIS_LayerVector& aLayer) const = 0;
};

// Colour and pattern of any style; the rest only for a polygon style and area parameters.
class TPolygonStyleTatukMapper : public TStyleMapper
{
public:
    void MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                    TGIS_LayerVector& aLayer) const override;
    void MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                      TGIS_LayerVector& aLayer) const override;
};

class TLineStyleTatukMapper : public TStyleMapper
{
public:
    void MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                    TGIS_LayerVector& aLayer) const override;
    void MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                      TGIS_LayerVector& aLayer) const override;
};

// A symbol point without a usable symbol becomes a square, on the style itself.
class TPointStyleTatukMapper : public TStyleMapper
{
public:
    void MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                    TGIS_LayerVector& aLayer) const override;
    void MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                      TGIS_LayerVector& aLayer) const override;
};

class TLabelStyleTatukMapper : public TStyleMapper
{
public:
    void MapStyleTo(const IStylePtr& aStyle, TFeatureParams& aOther,
                    TGIS_LayerVector& aLayer) const override;
    void MapStyleFrom(const IStylePtr& aStyle, TFeatureParams& aOther,
                      TGIS_LayerVector& aLayer) const override;
};

class TOutlineStyleTatukMapper
{
public:
    TOutlineStyleTatukMapper() = delete;
    static void MapStyleTo(const IOutlineStyle& aStyle, TFeatureParams& aOther);
    static void MapStyleFrom(IOutlineStyle& aStyle, const TFeatureParams& aOther);
};

class TThemeTatukMapper
{
public:
    TThemeTatukMapper() = delete;

    // None for a type other than point, line, polygon or label.
    static const TStyleMapper* GetMapperForStyletype(TStyleType aStyleType);
    // The first section always; the others when active or when aAddInactiveSections.
    static void MapThemeTo(const ITheme& aTheme, TGIS_LayerVector& aLayer,
                           bool aAddInactiveSections);
    // Into the layer's existing parameter section at the index.
    static void MapStyleSectionTo(const IStyleSection& aStyleSection, TGIS_LayerVector& aLayer,
                                  int aSectionIndex);
    // One section per parameter section, named after the theme information where it has one.
    static void MapThemeFrom(ITheme& aTheme, TGIS_LayerVector& aLayer,
                             const IThemeInfo* aThemeInfo);
};

class TThemeRules
{
public:
    TThemeRules() = delete;
    // A new theme of one section keeps that section out of the legend.
    static void NewThemeCreated(ITheme& aTheme, const IThemeInfo* aThemeInfo);
    // Its second section brings the first back into the legend.
    static void NewStyleSectionCreated(ITheme& aTheme, const IStyleSection& aStyleSection);
};
