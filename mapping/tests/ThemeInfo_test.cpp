/*
 * Checks how the facts about a theme are kept as key=value lines in a layer's custom data, and how
 * they are read back. Each read is flattened into one line of text, so a case can state the whole
 * expected result at once. The write tests look at the raw lines as well, because their order and
 * the lines of others must be kept.
 */
#include "core/base/RtlExcept.h"
#include "mapping/styles/Map.Style.ThemeInfo.h"
#include "platform/gis/GisLayer.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TGIS_LayerVector> Layer(TGIS_ShapeType aShapeType, const QStringList& aCustomData,
                                        int aParamSections = 1)
{
    auto layer = std::make_unique<TGIS_LayerVector>();
    layer->SetDefaultShapeType(aShapeType);
    layer->CustomData() = aCustomData;
    // A new layer already has a parameter section, so this only adds the ones still lacking.
    while (layer->ParamsList().Count() < aParamSections)
        layer->ParamsList().Add();
    return layer;
}

// Name|id|type|version|style type|name:caption ...
QString Describe(const IThemeInfo& aInfo)
{
    // Enums are written as their numbers and an empty name leaves nothing before the first bar:
    // "|0|1|0|3" is no name, id 0, type 1, version 0 and style type 3.
    QStringList parts{
        aInfo.GetName(), QString::number(aInfo.GetId()), QString::number(int(aInfo.GetThemeType())),
        QString::number(aInfo.GetVersion()), QString::number(int(aInfo.GetStyleType()))};
    for (int i = 0; i < aInfo.GetStyleCount(); ++i)
        parts << aInfo.GetStyleName(i) + u':' + aInfo.GetStyleCaption(i);
    return parts.join(u'|');
}

struct TReadCase
{
    const char* Case;
    TGIS_ShapeType ShapeType;
    QStringList CustomData;
    int ParamSections;
    // Written in the form that Describe returns.
    const char* Expected;
};

TEST(ThemeInfo, IsReadFromTheLayersCustomData)
{
    const QStringList full{"QvMap.Theme.Name=Crops",
                           "QvMap.Theme.Id=7",
                           "QvMap.Theme.Type=2",
                           "QvMap.Theme.Version=3",
                           "QvMap.Theme.StyleCount=2",
                           "QvMap.Theme.Styles.Name0=A",
                           "QvMap.Theme.Styles.Caption0=Wheat",
                           "QvMap.Theme.Styles.Name1=B",
                           "QvMap.Theme.Styles.Caption1=Barley"};
    // Type 1 is assumed only when there are no theme keys and a single parameter section; a second
    // section or one key such as StyleCount gives 0. A number must be valid as a whole, so 7a
    // reads as 0 and not 7. The style type follows the layer's shapes, which is why a stored
    // StyleType of 1 still reads as 3 for polygons.
    const TReadCase cases[] = {
        {"no theme keys and one parameter section: a user theme",
         TGIS_ShapeType::Polygon,
         {},
         1,
         "|0|1|0|3"},
        {"no theme keys and two parameter sections", TGIS_ShapeType::Polygon, {}, 2, "|0|0|0|3"},
        {"an id that is no integer", TGIS_ShapeType::Arc, {"QvMap.Theme.Id=7a"}, 2, "|0|0|0|2"},
        {"a count without section keys",
         TGIS_ShapeType::Point,
         {"QvMap.Theme.StyleCount=3"},
         1,
         "|0|0|0|1|:|:|:"},
        {"every key; the style type from the shapes", TGIS_ShapeType::Polygon,
         full + QStringList{"QvMap.Theme.StyleType=1"}, 2, "Crops|7|2|3|3|A:Wheat|B:Barley"},
        {"the keys in any case",
         TGIS_ShapeType::MultiPoint,
         {"qvmap.theme.name=Soils"},
         2,
         "Soils|0|0|0|1"},
    };
    for (const TReadCase& c : cases) {
        const auto layer = Layer(c.ShapeType, c.CustomData, c.ParamSections);
        EXPECT_EQ(Describe(*ReadThemeInfo(*layer)), c.Expected) << c.Case;
    }
}

TEST(ThemeInfo, WritingFewerSectionsRemovesTheKeysOfTheOthers)
{
    // The old lines describe four sections with gaps, so stale keys lie both within and beyond the
    // two that are written.
    const auto layer =
        Layer(TGIS_ShapeType::Polygon,
              {"Other=kept", "QvMap.Theme.StyleCount=4", "QvMap.Theme.Styles.Name0=A",
               "QvMap.Theme.Styles.Name2=C", "QvMap.Theme.Styles.Caption3=Oats"});
    TThemeInfo info;
    info.SetName("Crops");
    info.SetId(4);
    info.SetThemeType(ttUserTheme);
    info.SetVersion(2);
    info.AddStyle("A", "Wheat");
    info.AddStyle("B", "");
    WriteThemeInfo(*layer, info);
    // Keys already present keep their place and take the new value, new keys go to the end, and
    // Name2 and Caption3 disappear with their sections. The line that is no theme key is
    // untouched.
    EXPECT_EQ(layer->CustomData(),
              (QStringList{"Other=kept", "QvMap.Theme.StyleCount=2", "QvMap.Theme.Styles.Name0=A",
                           "QvMap.Theme.Name=Crops", "QvMap.Theme.Id=4", "QvMap.Theme.Type=1",
                           "QvMap.Theme.Version=2", "QvMap.Theme.Styles.Caption0=Wheat",
                           "QvMap.Theme.Styles.Name1=B"}))
        << "an empty caption is no key";
    EXPECT_EQ(Describe(*ReadThemeInfo(*layer)), "Crops|4|1|2|3|A:Wheat|B:");
}

TEST(ThemeInfo, ADamagedSectionCountIsRefusedAndNothingChanges)
{
    const QStringList damaged{"QvMap.Theme.Name=Crops", "QvMap.Theme.StyleCount=2000000000"};
    const auto layer = Layer(TGIS_ShapeType::Polygon, damaged);
    // The count is checked against a limit before it is used, so a damaged number cannot ask for
    // two billion entries.
    EXPECT_THROW(ReadThemeInfo(*layer), EDamagedLayer);
    TThemeInfo info;
    info.SetName("Soils");
    // Writing fails too, although the new info has no sections, because the count already in the
    // layer is refused. The check comes before the first change, so the name is still Crops
    // afterwards.
    EXPECT_THROW(WriteThemeInfo(*layer, info), EDamagedLayer);
    EXPECT_EQ(layer->CustomData(), damaged);

    layer->CustomData() = {"QvMap.Theme.StyleCount=10000"};
    EXPECT_EQ(ReadThemeInfo(*layer)->GetStyleCount(), 10000) << "the greatest count still reads";
    layer->CustomData() = {"QvMap.Theme.StyleCount=10001"};
    EXPECT_THROW(ReadThemeInfo(*layer), EDamagedLayer);
}

TEST(ThemeInfo, StylesAreListsWithoutCheckingRepeats)
{
    TThemeInfo info;
    info.AddStyle("A", "Wheat");
    // Names that differ only in case are both kept, each with its own caption.
    info.AddStyle("a", "Barley");
    EXPECT_EQ(info.GetStyleCount(), 2);
    EXPECT_TRUE(info.StyleNameExists("A"));
    EXPECT_FALSE(info.StyleNameExists("B"));
    EXPECT_EQ(info.GetStyleCaption(1), "Barley");
    // The index runs from 0 to the count less one, so 2 is already outside a list of two.
    EXPECT_THROW(info.GetStyleName(2), EListError);
    info.ClearStyleInfo();
    EXPECT_EQ(info.GetStyleCount(), 0);
}

} // namespace
