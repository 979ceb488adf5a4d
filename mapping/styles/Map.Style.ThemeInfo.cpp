/*
 * Moves theme information between the custom data of a layer and a TThemeInfo object. Both
 * directions work through TCustomData, which edits its own copy of the list; the writer assigns
 * that copy back to the layer as its last step. Section names and captions lie under numbered keys
 * from 0 to count - 1, and the stored count decides how many of them are read or cleared.
 */
#include "mapping/styles/Map.Style.ThemeInfo.h"

#include "core/base/RtlExcept.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "platform/gis/GisLayer.h"

namespace {

const QString NameKey = QStringLiteral("QvMap.Theme.Name");
const QString IdKey = QStringLiteral("QvMap.Theme.Id");
const QString TypeKey = QStringLiteral("QvMap.Theme.Type");
const QString VersionKey = QStringLiteral("QvMap.Theme.Version");
const QString StyleCountKey = QStringLiteral("QvMap.Theme.StyleCount");

QString StyleNameKey(int aIndex)
{
    return QStringLiteral("QvMap.Theme.Styles.Name%1").arg(aIndex);
}

QString StyleCaptionKey(int aIndex)
{
    return QStringLiteral("QvMap.Theme.Styles.Caption%1").arg(aIndex);
}

void CheckIndex(int aIndex, const QStringList& aList)
{
    if (aIndex < 0 || aIndex >= aList.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

// The layer's custom data as a name=value list: a missing key reads empty, an empty value
// removes the key.
class TCustomData
{
public:
    explicit TCustomData(const QStringList& aItems) { fItems.Lines = aItems; }
    QString Value(const QString& aKey) const { return fItems.Value(aKey); }
    int32_t Integer(const QString& aKey) const
    {
        bool ok = false;
        const int32_t value = Value(aKey).toInt(&ok, 10);
        // A missing key, a text that is no number and a number too large for an int all read as 0.
        return ok ? value : 0;
    }
    void SetValue(const QString& aKey, const QString& aValue)
    {
        // Dropping the key loses nothing, because Value gives an empty text for a missing key as
        // well.
        if (aValue.isEmpty())
            fItems.RemoveKey(aKey);
        else
            fItems.SetValue(aKey, aValue);
    }
    // The section count the layer lists, refused when no save could have written it.
    int StyleCount() const
    {
        const int32_t count = Integer(StyleCountKey);
        // Checked before a loop runs up to the count: 10000 passes, 10001 raises. A negative count
        // passes and makes those loops run zero times.
        if (count > MaxThemeInfoStyles)
            throw EDamagedLayer(
                QStringLiteral("The theme information of the layer is damaged: it lists %1 styles")
                    .arg(count));
        return count;
    }
    const QStringList& Items() const { return fItems.Lines; }

private:
    TGIS_IniSection fItems;
};

} // namespace

QString TThemeInfo::GetStyleCaption(int aIndex) const
{
    CheckIndex(aIndex, fStyleCaptions);
    return fStyleCaptions.at(aIndex);
}

QString TThemeInfo::GetStyleName(int aIndex) const
{
    CheckIndex(aIndex, fStyleNames);
    return fStyleNames.at(aIndex);
}

// Appends to both lists together, so that one index finds the name and the caption of the same
// section. ClearStyleInfo empties both for the same reason.
void TThemeInfo::AddStyle(const QString& aStyleName, const QString& aStyleCaption)
{
    fStyleNames.append(aStyleName);
    fStyleCaptions.append(aStyleCaption);
}

bool TThemeInfo::StyleNameExists(const QString& aName) const
{
    return fStyleNames.contains(aName, Qt::CaseInsensitive);
}

void TThemeInfo::ClearStyleInfo()
{
    fStyleNames.clear();
    fStyleCaptions.clear();
}

IThemeInfoPtr ReadThemeInfo(const TGIS_LayerVector& aLayer)
{
    const TCustomData data(aLayer.CustomData());
    const int count = data.StyleCount();
    auto info = std::make_shared<TThemeInfo>();
    info->SetName(data.Value(NameKey));
    info->SetId(data.Integer(IdKey));
    info->SetThemeType(TThemeType(data.Integer(TypeKey)));
    info->SetVersion(data.Integer(VersionKey));
    info->SetStyleType(TStyleViewUtils::StyleTypeForShapeType(aLayer.DefaultShapeType()));
    for (int i = 0; i < count; ++i)
        info->AddStyle(data.Value(StyleNameKey(i)), data.Value(StyleCaptionKey(i)));
    // Needs the sections added above. A layer with no stored type, no listed sections and just one
    // parameter section counts as a user theme; with two or more parameter sections the type stays
    // ttUnknown.
    if (info->GetThemeType() == ttUnknown && info->GetStyleCount() == 0 &&
        aLayer.ParamsList().Count() == 1)
        info->SetThemeType(ttUserTheme);
    return info;
}

void WriteThemeInfo(TGIS_LayerVector& aLayer, const IThemeInfo& aThemeInfo)
{
    TCustomData data(aLayer.CustomData());
    // Must be read before StyleCountKey is overwritten below, or the keys left over from the
    // former theme could not be found.
    const int oldCount = data.StyleCount();
    const int count = aThemeInfo.GetStyleCount();
    data.SetValue(NameKey, aThemeInfo.GetName());
    data.SetValue(IdKey, QString::number(aThemeInfo.GetId()));
    data.SetValue(TypeKey, QString::number(int(aThemeInfo.GetThemeType())));
    data.SetValue(VersionKey, QString::number(aThemeInfo.GetVersion()));
    data.SetValue(StyleCountKey, QString::number(count));
    for (int i = 0; i < count; ++i) {
        data.SetValue(StyleNameKey(i), aThemeInfo.GetStyleName(i));
        data.SetValue(StyleCaptionKey(i), aThemeInfo.GetStyleCaption(i));
    }
    // Going from 5 sections to 3 clears the name and caption keys numbered 3 and 4; a theme that
    // grew or kept its size has nothing to clear.
    for (int i = count; i < oldCount; ++i) {
        data.SetValue(StyleNameKey(i), QString());
        data.SetValue(StyleCaptionKey(i), QString());
    }
    aLayer.CustomData() = data.Items();
}
