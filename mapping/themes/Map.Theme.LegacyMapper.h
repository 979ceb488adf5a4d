#pragma once

// Turns a layer of an older version, styled by one parameter section per legacy symbol stamp,
// into a user theme: one section per distinct look, each shape's QVTHEME naming its section,
// rotations moved into the shape fields and the legacy label and symbol zoom turned into sizes
// in metres.

#include "mapping/projects/Map.StyleEquality.Interfaces.h"
#include "mapping/styles/Map.Style.Interfaces.h"
#include "mapping/themes/Map.Options.Interfaces.h"
#include "mapping/themes/Map.Theme.Service.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>

class TGIS_LayerVector;
class TGIS_Shape;

class ILegacyThemeMapper
{
public:
    virtual ~ILegacyThemeMapper() = default;
    virtual const TMapProjectSettings* GetProjectSettings() const = 0;
    // The settings stay the caller's and must outlive the conversions; null for none.
    virtual void SetProjectSettings(const TMapProjectSettings* aSettings) = 0;
    virtual double GetProjectScale() const = 0;
    virtual void SetProjectScale(double aScale) = 0;
    // None, with nothing changed, for a layer without QVSYMBOL or of no known shape type. Two
    // parameter sections with the same stamp raise EMvException naming it, before any shape is
    // written.
    virtual IThemePtr CreateThemeFromLegacyLayer(TGIS_LayerVector& aLayer) = 0;
};
using ILegacyThemeMapperPtr = std::shared_ptr<ILegacyThemeMapper>;

class TLegacyThemeMapper : public ILegacyThemeMapper
{
public:
    TLegacyThemeMapper(IThemeServicePtr aThemeService,
                       IStyleEqualityComparerFactoryPtr aStyleComparerFactory);

    const TMapProjectSettings* GetProjectSettings() const override { return fProjectSettings; }
    void SetProjectSettings(const TMapProjectSettings* aSettings) override
    {
        fProjectSettings = aSettings;
    }
    double GetProjectScale() const override { return fProjectScale; }
    void SetProjectScale(double aScale) override { fProjectScale = aScale; }
    IThemePtr CreateThemeFromLegacyLayer(TGIS_LayerVector& aLayer) override;

private:
    // What one stamp of the layer became.
    struct TShapeData
    {
        QString fId;
        int fStyleSectionIndex = 0;
        bool fHasLabel = false;
        double fLabelRotation = 0;
        double fPointRotation = 0;
    };

    bool LegacyZoomInUse() const;
    void MapSections(ITheme& aTheme, TStyleType aStyleType);
    void MarkUsedSections();
    void FixLegendCaptions(ITheme& aTheme) const;
    void WriteShapes(const ITheme& aTheme);
    void ScaleLabelFontSize(TGIS_Shape& aShape, const TShapeData& aData,
                            const IStyleSection& aSection) const;
    void ScaleSymbolSize(TGIS_Shape& aShape, const IStyleSection& aSection) const;
    void RemoveUnusedSections(ITheme& aTheme) const;
    const TShapeData* DataOf(const TGIS_Shape& aShape) const;

    IThemeServicePtr fThemeService;
    std::map<QString, TShapeData> fShapeSections;
    TGIS_LayerVector* fLayer = nullptr;
    IStyleEqualityComparerFactoryPtr fStyleComparerFactory;
    IStyleEqualityComparerPtr fShapeStyleComparer;
    IStyleEqualityComparerPtr fLabelStyleComparer;
    // Sorted, without repeats.
    QList<int> fUsedSections;
    double fProjectScale = 0;
    const TMapProjectSettings* fProjectSettings = nullptr;
};
