#pragma once

// Which theme a map layer was drawn with: name, id, type, version and the names and captions of
// its sections, kept in the custom data of the kit's layer under the keys "QvMap.Theme.…".

#include "mapping/styles/Map.Style.Interfaces.h"
#include "mapping/themes/Map.Exceptions.h"

#include <QStringList>

class TGIS_LayerVector;

// A layer whose theme information cannot be what any save wrote.
QV_DECLARE_EXCEPTION(EDamagedLayer, EMappingException);

// More sections than any theme holds: a count above it comes from a damaged layer file.
inline constexpr int MaxThemeInfoStyles = 10000;

class TThemeInfo : public IThemeInfo
{
public:
    int32_t GetId() const override { return fId; }
    QString GetName() const override { return fName; }
    int GetStyleCount() const override { return int(fStyleNames.size()); }
    QString GetStyleCaption(int aIndex) const override;
    QString GetStyleName(int aIndex) const override;
    void SetId(int32_t aValue) override { fId = aValue; }
    void SetName(const QString& aValue) override { fName = aValue; }
    int32_t GetVersion() const override { return fVersion; }
    void SetVersion(int32_t aValue) override { fVersion = aValue; }
    TStyleType GetStyleType() const override { return fStyleType; }
    void SetStyleType(TStyleType aValue) override { fStyleType = aValue; }
    TThemeType GetThemeType() const override { return fThemeType; }
    void SetThemeType(TThemeType aValue) override { fThemeType = aValue; }
    void AddStyle(const QString& aStyleName, const QString& aStyleCaption) override;
    bool StyleNameExists(const QString& aName) const override;
    void ClearStyleInfo() override;

private:
    int32_t fId = 0;
    TThemeType fThemeType = ttUnknown;
    TStyleType fStyleType = stUnknown;
    int32_t fVersion = 0;
    QString fName;
    QStringList fStyleNames;
    QStringList fStyleCaptions;
};

// The style type follows from the layer's shapes, whatever was written. Raises EDamagedLayer,
// reading nothing, for a section count above MaxThemeInfoStyles.
IThemeInfoPtr ReadThemeInfo(const TGIS_LayerVector& aLayer);
// Removes the keys of sections the layer listed beyond the new count. Raises EDamagedLayer,
// changing nothing, when the layer lists more than MaxThemeInfoStyles.
void WriteThemeInfo(TGIS_LayerVector& aLayer, const IThemeInfo& aThemeInfo);
