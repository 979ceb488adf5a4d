/*
 * Exercises saving, loading, finding and deleting themes through the data sources, each test
 * starting from tables that the fixture creates. Tests build themes in memory, save them through
 * the source of one kind, then compare raw rows or a freshly loaded theme with the objects. Saving
 * writes ids back into the theme and its sections, so ids are read only after a save. The tests of
 * failing saves put a trigger on the section table and check that neither the rows nor the ids
 * have moved.
 */
#include "ThemeSupport.h"

#include "platform/db/DbTypes.h"

#include <QImage>

namespace {

using ThemeStorageTest = ThemeDatasetTest;

// Gives null unless exactly one theme was loaded, so an unknown id, a theme of another kind and a
// surplus theme all fail the caller's ASSERT_TRUE. The list has to start empty because LoadThemes
// adds to what is there.
IThemePtr Load(const IThemeDataSourcePtr& aSource, const QList<int32_t>& aIds)
{
    TThemeList themes;
    aSource->LoadThemes(themes, aIds);
    return themes.GetCount() == 1 ? themes.GetTheme(0) : nullptr;
}

// Ids come in section order, so two lists can be compared position by position. A section that was
// never saved gives 0.
QList<int32_t> SectionIds(const ITheme& aTheme)
{
    QList<int32_t> ids;
    for (int i = 0; i < aTheme.GetStyleSectionCount(); ++i)
        ids << aTheme.GetStyleSection(i)->GetId();
    return ids;
}

TEST_P(ThemeStorageTest, ANewThemeTakesTheEnginesIdAndKeepsItWhenSavedAgain)
{
    const auto source = Source("Polygon");
    const IThemePtr theme = NewTheme("Paddocks", stPolygon, 2);
    theme->SetVersion(3);
    // The second argument tells whether to raise the version: false keeps the 3 set above, while
    // true in the later save makes it 4 in both the object and the row.
    ASSERT_TRUE(source->SaveTheme(*theme, false));
    const int32_t id = theme->GetId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(fDb->Execute("SELECT \"Id\" FROM \"Theme\"").next(), true);
    QSqlQuery stored = fDb->Execute("SELECT \"Id\", \"Version\", \"StyleType\" FROM \"Theme\"");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), id);
    EXPECT_EQ(stored.value(1).toInt(), 3) << "saved without raising the version";
    EXPECT_EQ(stored.value(2).toInt(), int(stPolygon));
    const QList<int32_t> firstIds = SectionIds(*theme);
    // QList::value gives 0 for a missing index, so a theme without sections fails here instead of
    // being read out of range.
    EXPECT_GT(firstIds.value(0), 0);

    ASSERT_TRUE(source->SaveTheme(*theme, true));
    EXPECT_EQ(theme->GetId(), id);
    EXPECT_EQ(theme->GetVersion(), 4);
    // A second save replaces the rows of the first. Were the old ones left behind, the two
    // sections would show up as four rows.
    EXPECT_EQ(Rows("Theme").size(), 1);
    EXPECT_EQ(Rows("StyleSection").size(), 2);
    EXPECT_EQ(Rows("StyleLabel").size(), 2);
    EXPECT_EQ(Rows("StylePolygon").size(), 2);
    for (const int32_t sectionId : SectionIds(*theme))
        EXPECT_FALSE(firstIds.contains(sectionId)) << "each save gives new section rows";
    const IThemePtr loaded = Load(source, {id});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetVersion(), 4);
    // The new section ids are also written into the saved object, in the order in which a load
    // returns them.
    EXPECT_EQ(SectionIds(*loaded), SectionIds(*theme));

    // The name is matched without regard to case but as a whole, and 0 means that no theme was
    // found.
    EXPECT_EQ(source->GetThemeId("pADDOCKS"), id);
    EXPECT_EQ(source->GetThemeId("Paddock"), 0);
    source->DeleteTheme(id);
    for (const char* table : {"Theme", "StyleSection", "StyleLabel", "StylePolygon"})
        EXPECT_TRUE(Rows(table).isEmpty()) << table;
}

TEST_P(ThemeStorageTest, LoadingTakesTheThemesOfItsOwnKindThatHaveSections)
{
    const IThemePtr crops = NewTheme("Crops", stPolygon, 2);
    const IThemePtr soils = NewTheme("Soils", stPolygon, 1);
    const IThemePtr tracks = NewTheme("Tracks", stLine, 1);
    const IThemePtr empty = NewTheme("Empty", stPolygon, 0);
    for (const IThemePtr& theme : {crops, soils, empty})
        Source("Polygon")->SaveTheme(*theme, false);
    Source("Line")->SaveTheme(*tracks, false);

    TThemeList themes;
    // A theme already in the list shows that loading appends. The count of 3 is this one plus
    // Crops and Soils: Tracks is of the line kind and Empty has no sections.
    themes.Add(TStyleCreator::CreateTheme("kept", ttUserTheme));
    Source("Polygon")->LoadThemes(themes);
    ASSERT_EQ(themes.GetCount(), 3) << "the list is added to; no theme without sections";
    EXPECT_EQ(themes.GetTheme(0)->GetName(), "kept");
    EXPECT_EQ(themes.GetTheme(1)->GetName(), "Crops");
    EXPECT_EQ(themes.GetTheme(1)->GetStyleSectionCount(), 2);
    EXPECT_EQ(themes.GetTheme(2)->GetName(), "Soils");

    TThemeList none;
    // An empty id list selects nothing, whereas leaving the argument out, as above, loads all
    // themes of the kind that have sections.
    Source("Polygon")->LoadThemes(none, {});
    EXPECT_EQ(none.GetCount(), 0);
    TThemeList chosen;
    // The kind still applies when ids are given, so the polygon source passes over the id of
    // Tracks.
    Source("Polygon")->LoadThemes(chosen, {soils->GetId(), tracks->GetId()});
    ASSERT_EQ(chosen.GetCount(), 1);
    EXPECT_EQ(chosen.GetTheme(0)->GetName(), "Soils");
    const IThemePtr line = Load(Source("Line"), {tracks->GetId()});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetStyleSection(0)->GetStyle()->GetStyleType(), stLine);
}

TEST_P(ThemeStorageTest, StylesComeBackAsSavedAndWhatIsNotStoredAsANewStyleHasIt)
{
    const IThemePtr theme = NewTheme("Crops", stPolygon, 3);
    QImage image(4, 4, QImage::Format_RGB32);
    const auto grass =
        std::dynamic_pointer_cast<IPolygonStyle>(theme->GetStyleSection(1)->GetStyle());
    grass->SetColour(0x12AB34);
    grass->SetPattern(bsCross);
    grass->GetSymbol()->Load("LIBSVG:std:Grass");
    grass->SetSymbolSize(4.5);
    grass->SetSymbolSizeUnits(unMetres);
    grass->SetSymbolGap(1.5);
    grass->SetSymbolRotation(45);
    grass->GetOutline()->SetColour(0x00FF00);
    grass->GetOutline()->SetPenStyle(psDashDot);
    grass->GetOutline()->SetWidth(2.5);
    const auto picture =
        std::dynamic_pointer_cast<IPolygonStyle>(theme->GetStyleSection(2)->GetStyle());
    picture->SetImage(&image);
    picture->SetImagePath("/maps/aerial.png");
    ASSERT_EQ(picture->GetFillType(), pftImage);
    const ILabelStylePtr label = theme->GetStyleSection(1)->GetLabelStyle();
    // Cleared first, so that the fields read back are just the three added here, in this order.
    label->ClearLabelFields();
    for (const char* field : {"TEXT", "BREED", "QV_AREA"})
        label->AddLabelField(field);
    label->SetFontStyles(0b1010);
    label->SetFontName("Tahoma");
    label->SetHideDuplicates(true);
    theme->GetStyleSection(2)->GetLabelStyle()->ClearLabelFields();
    // The rule and the inactive state are set to values a new section does not have. The checks on
    // the loaded theme can then tell that they were dropped: the expression comes back empty and
    // the section active.
    theme->GetStyleSection(0)->GetRule()->SetExpression("QVTHEME='A'");
    theme->GetStyleSection(2)->SetActive(false);
    Source("Polygon")->SaveTheme(*theme, false);

    const IThemePtr loaded = Load(Source("Polygon"), {theme->GetId()});
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetStyleSectionCount(), 3);
    EXPECT_EQ(loaded->GetStyleSection(0)->GetRule()->GetExpression(), "");
    EXPECT_EQ(loaded->GetStyleSection(1)->GetName(), "B");
    EXPECT_EQ(loaded->GetStyleSection(1)->GetCaption(), "Section 1");
    const auto grassBack =
        std::dynamic_pointer_cast<IPolygonStyle>(loaded->GetStyleSection(1)->GetStyle());
    // The sum is 0x12AB00 + 0x34 = 0x12AB34, the colour set before the save.
    EXPECT_EQ(grassBack->GetColour(), 0x12ABu * 0x100 + 0x34);
    EXPECT_EQ(grassBack->GetPattern(), bsCross);
    EXPECT_EQ(grassBack->GetSymbol()->GetName(), "LIBSVG:std:Grass");
    EXPECT_EQ(grassBack->GetSymbolSize(), 4.5);
    EXPECT_EQ(grassBack->GetSymbolSizeUnits(), unMetres);
    EXPECT_EQ(grassBack->GetSymbolGap(), 1.5);
    EXPECT_EQ(grassBack->GetSymbolRotation(), 45);
    EXPECT_EQ(grassBack->GetOutline()->GetColour(), 0x00FF00u);
    EXPECT_EQ(grassBack->GetOutline()->GetPenStyle(), psDashDot);
    EXPECT_EQ(grassBack->GetOutline()->GetWidth(), 2.5);
    QStringList fields;
    const ILabelStylePtr labelBack = loaded->GetStyleSection(1)->GetLabelStyle();
    labelBack->GetLabelFields(fields);
    EXPECT_EQ(fields, (QStringList{"TEXT", "BREED", "QV_AREA"}));
    EXPECT_EQ(labelBack->GetFontStyles(), 0b1010);
    EXPECT_EQ(labelBack->GetFontName(), "Tahoma");
    EXPECT_TRUE(labelBack->GetHideDuplicates());
    // The list still holds the three names of the other section, so finding it empty also shows
    // that GetLabelFields replaces the content rather than adding to it.
    loaded->GetStyleSection(2)->GetLabelStyle()->GetLabelFields(fields);
    EXPECT_TRUE(fields.isEmpty()) << "an empty label value gives no fields, not TEXT";
    const auto pictureBack =
        std::dynamic_pointer_cast<IPolygonStyle>(loaded->GetStyleSection(2)->GetStyle());
    EXPECT_NE(pictureBack->GetFillType(), pftImage);
    EXPECT_EQ(pictureBack->GetImagePath(), "");
    EXPECT_TRUE(loaded->GetStyleSection(2)->GetActive());
}

// The save changes the object too: a point of type ptSymbol with no symbol loaded becomes ptSquare
// in memory, so the object and the stored row agree afterwards.
TEST_P(ThemeStorageTest, ASymbolPointWithoutASymbolIsStoredAsASquare)
{
    const IThemePtr theme = NewTheme("Troughs", stPoint, 1);
    const auto point =
        std::dynamic_pointer_cast<IPointStyle>(theme->GetStyleSection(0)->GetStyle());
    point->SetPointType(ptSymbol);
    Source("Point")->SaveTheme(*theme, false);
    EXPECT_EQ(point->GetPointType(), ptSquare);
    const IThemePtr loaded = Load(Source("Point"), {theme->GetId()});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::dynamic_pointer_cast<IPointStyle>(loaded->GetStyleSection(0)->GetStyle())
                  ->GetPointType(),
              ptSquare);
}

TEST_P(ThemeStorageTest, AFailedSaveStoresNothingAndLeavesTheObjectsAsTheyWere)
{
    const auto source = Source("Point");
    const IThemePtr stored = NewTheme("Stored", stPoint, 1);
    source->SaveTheme(*stored, false);
    const IThemePtr theme = NewTheme("Paddocks", stPoint, 2);
    theme->SetVersion(5);
    // One section has an id and the other stays at 0, so the check after the failure can tell
    // restored ids from ids merely reset to 0.
    theme->GetStyleSection(0)->SetId(71);
    std::dynamic_pointer_cast<IPointStyle>(theme->GetStyleSection(0)->GetStyle())
        ->SetPointType(ptSymbol);
    // Taken after one good save, so the comparison covers rows that must survive as well as rows
    // that must not appear.
    QMap<QString, QStringList> before;
    for (const char* table : {"Theme", "StyleSection", "StyleLabel", "StylePoint"})
        before[table] = Rows(table);
    // B is the second section. Section A has been worked on by the time the engine refuses, as its
    // changed point type shows below, so there is partial work to undone.
    RefuseSectionNamed("B");

    EXPECT_THROW(source->SaveTheme(*theme, true), EDbError);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(Rows(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(theme->GetId(), 0);
    // The save was asked to raise the version, so a 6 here would mean that the raise outlived the
    // failure.
    EXPECT_EQ(theme->GetVersion(), 5);
    EXPECT_EQ(SectionIds(*theme), (QList<int32_t>{71, 0}));
    EXPECT_EQ(std::dynamic_pointer_cast<IPointStyle>(theme->GetStyleSection(0)->GetStyle())
                  ->GetPointType(),
              ptSquare)
        << "the point type changed before the failure stays";
    // The failure is reported twice over: the exception reaches the caller and one line goes to
    // the session log.
    ASSERT_EQ(fLog->Lines.size(), 1);
    EXPECT_TRUE(fLog->Lines[0].startsWith("SaveTheme: ")) << fLog->Lines[0].toStdString();
    EXPECT_TRUE(fLog->Lines[0].contains(" error saving theme Paddocks: "));

    // The engine may give the id the failed save took to the next theme: saving the first again
    // must not replace that one.
    const IThemePtr next = NewTheme("Next", stPoint, 1);
    // The trigger is still in place, but the only section of this theme is named A, so the save
    // goes through.
    source->SaveTheme(*next, false);
    AllowSections();
    // The id went back to 0 after the failure, so this save adds a new theme. Had the object kept
    // the id from the failed attempt, it could overwrite Next.
    source->SaveTheme(*theme, false);
    EXPECT_NE(theme->GetId(), next->GetId());
    EXPECT_EQ(source->GetThemeId("Next"), next->GetId());
    TThemeList all;
    source->LoadThemes(all);
    // Stored, Next and Paddocks.
    EXPECT_EQ(all.GetCount(), 3);
    EXPECT_GE(all.IndexOfName("Next"), 0);
}

TEST_P(ThemeStorageTest, AFailedResaveKeepsTheStoredThemeAndItsIds)
{
    const auto source = Source("Polygon");
    const IThemePtr theme = NewTheme("Paddocks", stPolygon, 2);
    source->SaveTheme(*theme, false);
    const int32_t id = theme->GetId();
    const QList<int32_t> sectionIds = SectionIds(*theme);
    // The rows include their ids, so comparing them later shows that the original section rows are
    // back, not equal copies under new ids.
    const QStringList sections = Rows("StyleSection");
    RefuseSectionNamed("B");
    EXPECT_THROW(source->SaveTheme(*theme, true), EDbError);
    EXPECT_EQ(theme->GetId(), id);
    EXPECT_EQ(theme->GetVersion(), 0);
    EXPECT_EQ(SectionIds(*theme), sectionIds);
    EXPECT_EQ(Rows("StyleSection"), sections);
    // Loading by the old id shows that the stored theme still has its sections, as a theme without
    // them would not be loaded.
    EXPECT_TRUE(Load(source, {id}));
}

QV_ON_EACH_ENGINE(ThemeStorageTest);

} // namespace
