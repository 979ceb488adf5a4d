#pragma once

// Applies themes to the vector layers of a map project, keeps the shape field QVTHEME through
// which each shape names the section that draws it, and keeps the layers of a project on the
// newest stored version of their themes.

#include "mapping/styles/Map.Style.Interfaces.h"
#include "platform/gis/GisLayer.h"

#include <QStringList>

class IQvSessionLogger;
class TGIS_Viewer;
class TThemeBuilder;

inline constexpr auto ThemeFieldName = QLatin1StringView("QVTHEME");
inline constexpr int ThemeFieldWidth = 254;
// Announced with the layer's name each time a theme has been applied to a layer.
inline constexpr auto ThemeAppliedSignal = QLatin1StringView("qvMLTA");

class IThemeService
{
public:
    virtual ~IThemeService() = default;
    // The storage of the style type's themes; raises the container's resolution error for a
    // type other than point, line or polygon.
    virtual IThemeDataSourcePtr GetDataSource(TStyleType aStyleType) = 0;
    virtual bool IsValidTheme(const IThemePtr& aTheme) = 0;
    virtual bool IsValidStyleSectionName(const QString& aName) = 0;
    virtual void EnsureThemeFieldExists(TGIS_LayerVector& aLayer) = 0;
    virtual void EnsureStyleIsSet(TGIS_Shape& aShape) = 0;
    virtual IThemePtr CreateTheme(TThemeBuilder& aThemeBuilder, const IThemeInfo& aThemeInfo,
                                  TGIS_LayerVector& aLayer) = 0;
    // None, with nothing changed, when the layer's theme information names a theme.
    virtual IThemePtr CreateAndApplyTheme(TGIS_LayerVector& aLayer) = 0;
    virtual TGIS_FieldInfo CreateThemeField(TGIS_LayerVector& aLayer,
                                            const QString& aFieldName) = 0;
    // Only the layers drawn with an older version of the theme; true when one was updated.
    virtual bool ApplyThemeToProject(ITheme& aTheme, TGIS_Viewer& aProject, bool aCreateRules) = 0;
    virtual void ApplyThemeToLayer(ITheme& aTheme, TGIS_LayerVector& aLayer, bool aCreateRules) = 0;
    // One name per layer that has a theme; aIgnoreLayer may be null.
    virtual void GetProjectThemeNames(TGIS_Viewer& aViewer, QStringList& aThemeNames,
                                      const TGIS_Layer* aIgnoreLayer) = 0;
    virtual bool ThemeNameExists(TGIS_Viewer& aViewer, const QString& aThemeName,
                                 const TGIS_Layer* aIgnoreLayer) = 0;
    // The name itself when free, else the first free of name_2, name_3 ...
    virtual QString GetUniqueThemeName(TGIS_Viewer& aViewer, const QString& aThemeName,
                                       const TGIS_Layer* aIgnoreLayer) = 0;
    virtual bool LayerHasLegacySections(const TGIS_LayerVector& aLayer) = 0;
};
using IThemeServicePtr = std::shared_ptr<IThemeService>;

class TThemeService : public IThemeService
{
public:
    explicit TThemeService(std::shared_ptr<IQvSessionLogger> aLogger);

    IThemeDataSourcePtr GetDataSource(TStyleType aStyleType) override;
    bool IsValidTheme(const IThemePtr& aTheme) override;
    bool IsValidStyleSectionName(const QString& aName) override;
    // A field of another width is widened in place and keeps its values, so that no shape
    // forgets its section.
    void EnsureThemeFieldExists(TGIS_LayerVector& aLayer) override;
    void EnsureStyleIsSet(TGIS_Shape& aShape) override;
    IThemePtr CreateTheme(TThemeBuilder& aThemeBuilder, const IThemeInfo& aThemeInfo,
                          TGIS_LayerVector& aLayer) override;
    IThemePtr CreateAndApplyTheme(TGIS_LayerVector& aLayer) override;
    TGIS_FieldInfo CreateThemeField(TGIS_LayerVector& aLayer, const QString& aFieldName) override;
    bool ApplyThemeToProject(ITheme& aTheme, TGIS_Viewer& aProject, bool aCreateRules) override;
    void ApplyThemeToLayer(ITheme& aTheme, TGIS_LayerVector& aLayer, bool aCreateRules) override;
    void GetProjectThemeNames(TGIS_Viewer& aViewer, QStringList& aThemeNames,
                              const TGIS_Layer* aIgnoreLayer) override;
    bool ThemeNameExists(TGIS_Viewer& aViewer, const QString& aThemeName,
                         const TGIS_Layer* aIgnoreLayer) override;
    QString GetUniqueThemeName(TGIS_Viewer& aViewer, const QString& aThemeName,
                               const TGIS_Layer* aIgnoreLayer) override;
    bool LayerHasLegacySections(const TGIS_LayerVector& aLayer) override;

private:
    void Log(const QString& aMessage) const;

    std::shared_ptr<IQvSessionLogger> fLogger;
};

class ILayerThemeUpdater
{
public:
    virtual ~ILayerThemeUpdater() = default;
    // True when a layer needed the newest version of its theme.
    virtual bool UpdateThemes(TGIS_Viewer& aViewer) = 0;
};
using ILayerThemeUpdaterPtr = std::shared_ptr<ILayerThemeUpdater>;

class TLayerThemeUpdater : public ILayerThemeUpdater
{
public:
    TLayerThemeUpdater(IThemeServicePtr aThemeService, IMasterThemeDataSourcePtr aDataSource);

    bool UpdateThemes(TGIS_Viewer& aViewer) override;

private:
    bool NeedsUpdate(const TGIS_LayerVector& aLayer) const;
    void UpdateLayers(const QList<TGIS_LayerVector*>& aLayers);

    IThemeServicePtr fThemeService;
    IMasterThemeDataSourcePtr fDataSource;
    TThemeInfoList fThemeInfo;
    QList<TGIS_LayerVector*> fPolygonLayers;
    QList<TGIS_LayerVector*> fLineLayers;
    QList<TGIS_LayerVector*> fPointLayers;
};
