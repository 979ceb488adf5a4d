/*
 * Ties themes to layers: applying one makes sure the shapes' theme field exists, can give each
 * section after the first a rule that matches its name in that field, maps the theme to the layer
 * and records its id and version there. That record is read back to tell which layers draw an
 * older version, to collect the theme names in use and to pick a section for a shape without one.
 * The updater loads the stored theme list, groups outdated layers by geometry and applies the
 * stored themes group by group through the service.
 */
#include "mapping/themes/Map.Theme.Service.h"

#include "core/signals/Qv.Service.SignalClient.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/themes/Map.Theme.TatukMapper.h"
#include "platform/gis/GisViewer.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString ThemeField = QString(ThemeFieldName);

// The vector layers of a project that carry themes: no temporary layers, no label layers.
QList<TGIS_LayerVector*> ThemedLayers(const TGIS_Viewer& aViewer)
{
    QList<TGIS_LayerVector*> layers;
    for (TGIS_Layer* layer : aViewer.Layers()) {
        auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
        if (vector && !IsTempLayerName(vector->Caption()) && !IsLabelLayerName(vector->Name()))
            layers.append(vector);
    }
    return layers;
}

// A rule that selects the shapes whose field holds the section's name.
QString RuleExpression(const QString& aFieldName, const QString& aSectionName)
{
    QString quoted = aSectionName;
    // Doubling the quote keeps the text literal whole: the section King's Wood gives
    // QVTHEME='King''s Wood'.
    quoted.replace(u'\'', QLatin1StringView("''"));
    return aFieldName + u'=' + u'\'' + quoted + u'\'';
}

void CreateRules(ITheme& aTheme, const QString& aFieldName)
{
    if (aTheme.GetStyleSectionCount() == 0)
        return;
    // Section 0 is the default and gets no name rule here; the sections after it each select the
    // shapes that carry their name.
    TStyleCreator::InitDefaultSection(aTheme.GetStyleSection(0));
    for (int i = 1; i < aTheme.GetStyleSectionCount(); ++i) {
        const IStyleSectionPtr section = aTheme.GetStyleSection(i);
        section->GetRule()->SetExpression(RuleExpression(aFieldName, section->GetName()));
        section->GetRule()->SetCaption(section->GetName());
    }
}

IThemeInfoPtr ThemeInfoOf(const ITheme& aTheme)
{
    auto info = std::make_shared<TThemeInfo>();
    info->SetName(aTheme.GetName());
    info->SetId(aTheme.GetId());
    info->SetThemeType(aTheme.GetThemeType());
    info->SetVersion(aTheme.GetVersion());
    if (aTheme.GetThemeType() != ttAutoTheme) {
        info->ClearStyleInfo();
        // Styles are added in section order, so the first name is that of section 0, the one
        // EnsureStyleIsSet gives to a shape without a section.
        for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i) {
            const IStyleSectionPtr section = aTheme.GetStyleSection(i);
            info->AddStyle(section->GetName(), section->GetCaption());
        }
    }
    return info;
}

} // namespace

TThemeService::TThemeService(std::shared_ptr<IQvSessionLogger> aLogger)
    : fLogger(std::move(aLogger))
{}

void TThemeService::Log(const QString& aMessage) const
{
    if (fLogger)
        fLogger->Log(aMessage);
}

IThemeDataSourcePtr TThemeService::GetDataSource(TStyleType aStyleType)
{
    // The message is only a trace: the lookup by type name still runs afterwards, and an
    // unregistered type fails there.
    if (!TStyleUtils::IsShapeStyleType(aStyleType))
        Log(QStringLiteral("TThemeService.GetDataSource: TStyleType(%1) is not a shape-style type")
                .arg(int(aStyleType)));
    return ServiceLocator().GetService<IThemeDataSource>(TStyleUtils::GetStyleTypeName(aStyleType));
}

bool TThemeService::IsValidTheme(const IThemePtr& aTheme)
{
    return aTheme && !aTheme->GetName().isEmpty() && aTheme->GetStyleSectionCount() > 0;
}

bool TThemeService::IsValidStyleSectionName(const QString& aName)
{
    return !aName.isEmpty();
}

void TThemeService::EnsureThemeFieldExists(TGIS_LayerVector& aLayer)
{
    const int index = aLayer.FindField(ThemeField);
    if (index < 0) {
        CreateThemeField(aLayer, ThemeField);
        return;
    }
    TGIS_FieldInfo& field = aLayer.FieldInfo(index);
    if (field.Width == ThemeFieldWidth && field.FieldType == TGIS_FieldType::String)
        return;
    // A text field of the theme's width, keeping the shapes' section names (a number field
    // holds them as numbers).
    const bool text = field.FieldType == TGIS_FieldType::String;
    field.FieldType = TGIS_FieldType::String;
    field.Width = ThemeFieldWidth;
    field.Decimal = 0;
    if (!text) {
        // A stored number 12 is written back as the text "12"; a null stays null instead of
        // turning into an empty string.
        for (TGIS_Shape* shape : aLayer.Shapes()) {
            const QVariant value = shape->GetField(ThemeField);
            TQvLayerFields::SetShapeFieldValue(*shape, ThemeField,
                                               value.isNull() ? QVariant() : value.toString());
        }
    }
    aLayer.MarkChanged();
}

void TThemeService::EnsureStyleIsSet(TGIS_Shape& aShape)
{
    TGIS_LayerVector* layer = aShape.Layer();
    // A shape that already names a section is left alone, so repeated calls do not move it to the
    // first one.
    if (!layer || !aShape.GetField(ThemeField).toString().isEmpty())
        return;
    EnsureThemeFieldExists(*layer);
    const IThemeInfoPtr info = ReadThemeInfo(*layer);
    if (info->GetStyleCount() > 0)
        TQvLayerFields::SetShapeFieldValue(aShape, ThemeField, info->GetStyleName(0));
}

IThemePtr TThemeService::CreateTheme(TThemeBuilder& aThemeBuilder, const IThemeInfo& aThemeInfo,
                                     TGIS_LayerVector& aLayer)
{
    IThemePtr theme = aThemeBuilder.NewTheme(aThemeInfo.GetStyleType(), true, aLayer.Caption());
    TThemeRules::NewThemeCreated(*theme, &aThemeInfo);
    theme->SetThemeType(aThemeInfo.GetThemeType());
    // Version 0 becomes 1 and other versions are kept, so the new theme ranks above a layer whose
    // record still holds 0.
    theme->SetVersion(aThemeInfo.GetVersion() == 0 ? 1 : aThemeInfo.GetVersion());
    return theme;
}

IThemePtr TThemeService::CreateAndApplyTheme(TGIS_LayerVector& aLayer)
{
    const IThemeInfoPtr info = ReadThemeInfo(aLayer);
    // A name in the layer's record means it already has a theme. Applying writes that record, so a
    // second call returns none unless the new theme's name is empty.
    if (!info->GetName().isEmpty())
        return {};
    TThemeBuilder builder;
    IThemePtr theme = CreateTheme(builder, *info, aLayer);
    ApplyThemeToLayer(*theme, aLayer, theme->GetThemeType() == ttUserTheme);
    return theme;
}

TGIS_FieldInfo TThemeService::CreateThemeField(TGIS_LayerVector& aLayer, const QString& aFieldName)
{
    aLayer.AddField(aFieldName, TGIS_FieldType::String, ThemeFieldWidth, 0);
    const int index = aLayer.FindField(aFieldName);
    // The result is a copy, so changing it does not alter the layer; a default one comes back if
    // the field is not found after adding.
    return index < 0 ? TGIS_FieldInfo() : aLayer.Fields().at(index);
}

bool TThemeService::ApplyThemeToProject(ITheme& aTheme, TGIS_Viewer& aProject, bool aCreateRules)
{
    bool updated = false;
    for (TGIS_LayerVector* layer : ThemedLayers(aProject)) {
        const IThemeInfoPtr info = ReadThemeInfo(*layer);
        // Equal versions are skipped: a layer at 2 is updated by a theme at 3, a layer already at
        // 3 is not.
        if (info->GetId() == aTheme.GetId() && info->GetVersion() < aTheme.GetVersion()) {
            ApplyThemeToLayer(aTheme, *layer, aCreateRules);
            updated = true;
        }
    }
    return updated;
}

void TThemeService::ApplyThemeToLayer(ITheme& aTheme, TGIS_LayerVector& aLayer, bool aCreateRules)
{
    EnsureThemeFieldExists(aLayer);
    // The default section alone needs no rule. The rules are set before MapThemeTo, so that the
    // theme carries them when it is mapped to the layer.
    if (aCreateRules && aTheme.GetStyleSectionCount() > 1)
        CreateRules(aTheme, ThemeField);
    const IThemeInfoPtr info = ThemeInfoOf(aTheme);
    TThemeTatukMapper::MapThemeTo(aTheme, aLayer, true);
    // From here on the layer counts as drawn with this version, so NeedsUpdate passes it over
    // until a newer one is stored.
    WriteThemeInfo(aLayer, *info);
    // From the upgrade's thread the signal is queued to the main thread.
    TQvSignalClient().SendSignalAsync(ThemeAppliedSignal, aLayer.Name(), 0, nullptr);
}

void TThemeService::GetProjectThemeNames(TGIS_Viewer& aViewer, QStringList& aThemeNames,
                                         const TGIS_Layer* aIgnoreLayer)
{
    aThemeNames.clear();
    for (TGIS_Layer* layer : aViewer.Layers()) {
        // Temporary and label layers count here too, unlike in ThemedLayers. The ignored layer is
        // matched by name, so another layer with the same name is left out as well.
        auto* vector = dynamic_cast<TGIS_LayerVector*>(layer);
        if (!vector || (aIgnoreLayer &&
                        vector->Name().compare(aIgnoreLayer->Name(), Qt::CaseInsensitive) == 0))
            continue;
        const QString name = ReadThemeInfo(*vector)->GetName();
        if (!name.isEmpty())
            aThemeNames.append(name);
    }
}

bool TThemeService::ThemeNameExists(TGIS_Viewer& aViewer, const QString& aThemeName,
                                    const TGIS_Layer* aIgnoreLayer)
{
    QStringList names;
    GetProjectThemeNames(aViewer, names, aIgnoreLayer);
    // The project is checked first, and the storage is asked only when no layer uses the name. An
    // id above 0 means that a stored theme has it.
    if (names.contains(aThemeName, Qt::CaseInsensitive))
        return true;
    return GetDataSource(stPolygon)->GetThemeId(aThemeName) > 0;
}

QString TThemeService::GetUniqueThemeName(TGIS_Viewer& aViewer, const QString& aThemeName,
                                          const TGIS_Layer* aIgnoreLayer)
{
    QString name = aThemeName;
    // The number is appended to the name first given: with Soil and Soil_2 taken the result is
    // Soil_3, not Soil_2_3. Each try reads the layers, and if need be the storage, again.
    for (int n = 2; ThemeNameExists(aViewer, name, aIgnoreLayer); ++n)
        name = QStringLiteral("%1_%2").arg(aThemeName).arg(n);
    return name;
}

bool TThemeService::LayerHasLegacySections(const TGIS_LayerVector& aLayer)
{
    const TGIS_ParamsList& params = aLayer.ParamsList();
    for (int i = 0; i < params.Count(); ++i) {
        if (!TStyleUtils::GetQvSymbolValue(params.Items(i).Query()).isEmpty())
            return true;
    }
    return false;
}

TLayerThemeUpdater::TLayerThemeUpdater(IThemeServicePtr aThemeService,
                                       IMasterThemeDataSourcePtr aDataSource)
    : fThemeService(std::move(aThemeService))
    , fDataSource(std::move(aDataSource))
{}

// Compares with fThemeInfo, so UpdateThemes must load that list first. A layer with theme id 0, or
// with an id missing from the list, needs no update.
bool TLayerThemeUpdater::NeedsUpdate(const TGIS_LayerVector& aLayer) const
{
    const IThemeInfoPtr info = ReadThemeInfo(aLayer);
    if (info->GetId() == 0)
        return false;
    for (const IThemeInfoPtr& stored : fThemeInfo) {
        if (stored->GetId() == info->GetId())
            return info->GetVersion() < stored->GetVersion();
    }
    return false;
}

bool TLayerThemeUpdater::UpdateThemes(TGIS_Viewer& aViewer)
{
    // The lists hold plain pointers to the viewer's layers and matter only during one call;
    // clearing them keeps layers of an earlier viewer out.
    fPolygonLayers.clear();
    fLineLayers.clear();
    fPointLayers.clear();
    fDataSource->LoadThemeInfos(fThemeInfo);
    if (fThemeInfo.isEmpty())
        return false;
    bool result = false;
    for (TGIS_LayerVector* layer : ThemedLayers(aViewer)) {
        if (!NeedsUpdate(*layer))
            continue;
        switch (layer->DefaultShapeType()) {
        case TGIS_ShapeType::Point:
        case TGIS_ShapeType::MultiPoint:
            fPointLayers.append(layer);
            break;
        case TGIS_ShapeType::Arc:
            fLineLayers.append(layer);
            break;
        case TGIS_ShapeType::Polygon:
            fPolygonLayers.append(layer);
            break;
        case TGIS_ShapeType::Unknown:
            // This continues the loop over the layers, so a layer of unknown type neither joins a
            // group nor makes the result true.
            continue;
        }
        result = true;
    }
    UpdateLayers(fPolygonLayers);
    UpdateLayers(fLineLayers);
    UpdateLayers(fPointLayers);
    return result;
}

void TLayerThemeUpdater::UpdateLayers(const QList<TGIS_LayerVector*>& aLayers)
{
    if (aLayers.isEmpty())
        return;
    // One style type serves the whole group, because UpdateThemes puts only layers of one kind of
    // geometry into each list.
    const TStyleType styleType = ReadThemeInfo(*aLayers.front())->GetStyleType();
    QList<int32_t> ids;
    for (TGIS_LayerVector* layer : aLayers)
        ids.append(ReadThemeInfo(*layer)->GetId());
    const IThemeListPtr themes = ServiceLocator().GetService<IThemeList>();
    fDataSource->LoadThemesByIds(styleType, ids, *themes);
    for (int i = 0; i < aLayers.size(); ++i) {
        // The ids run parallel to aLayers and may repeat: with 7, 9, 7 the first and third layers
        // get the same theme. A theme that was not loaded leaves its layer as it is, although
        // UpdateThemes still returns true.
        const int index = themes->IndexOfId(ids.at(i));
        if (index >= 0)
            fThemeService->ApplyThemeToLayer(*themes->GetTheme(index), *aLayers.at(i), true);
    }
}
