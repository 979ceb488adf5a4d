/*
 * Checks how colour palettes change, copy, filter in a list and turn into text. Static and
 * Gradient build the palettes under test, and ColoursOf flattens one into a list so that a whole
 * palette is compared at once. A static palette holds the colours it is given, while a gradient
 * works its colours out from a start and an end. The list tests mix both kinds to show which
 * operations reach which kind.
 */
#include "datasets/Qv.Database.Types.h"
#include "mapping/themes/Map.Palette.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the lowest byte and blue in the highest of the three, so 0x0000FF is red and not
// blue as in web notation.
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;
constexpr TColor White = 0xFFFFFF;

QList<TColor> ColoursOf(const IPalette& aPalette)
{
    QList<TColor> colours;
    for (int i = 0; i < aPalette.GetCount(); ++i)
        colours << aPalette.GetColour(i);
    return colours;
}

std::shared_ptr<TPalette> Static(const QList<TColor>& aColours, const QString& aName = QString())
{
    auto palette = std::make_shared<TPalette>();
    palette->SetName(aName);
    for (const TColor colour : aColours)
        palette->AddColour(colour);
    return palette;
}

std::shared_ptr<TGradientPalette> Gradient(TColor aStart, TColor aEnd,
                                           TPaletteType aType = TPaletteType::ptGradientRgb)
{
    auto palette = std::make_shared<TGradientPalette>();
    palette->SetPaletteType(aType);
    // The first colour added becomes the start and the second the end, so the order of these calls
    // matters.
    palette->AddColour(aStart);
    palette->AddColour(aEnd);
    return palette;
}

TEST(MapPaletteTest, AStaticPaletteGrowsWithWhiteAndShrinksFromTheEnd)
{
    const auto palette = Static({Red, Green, Blue});
    // A negative count leaves the colours as they are, whereas 0 further down empties the palette.
    palette->SetCount(-1);
    EXPECT_EQ(ColoursOf(*palette), (QList<TColor>{Red, Green, Blue}));
    palette->SetCount(5);
    EXPECT_EQ(ColoursOf(*palette), (QList<TColor>{Red, Green, Blue, White, White}));
    palette->SetCount(1);
    EXPECT_EQ(ColoursOf(*palette), QList<TColor>{Red});
    palette->SetCount(0);
    EXPECT_EQ(palette->GetCount(), 0);
    EXPECT_EQ(palette->GetPaletteType(), TPaletteType::ptStaticColours);
}

TEST(MapPaletteTest, IndicesOutsideTheListRaiseOrAreIgnored)
{
    const auto palette = Static({Red, Green});
    EXPECT_THROW(palette->GetColour(2), EArgumentOutOfRangeException);
    EXPECT_THROW(palette->GetColour(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(palette->DeleteColour(2), EArgumentOutOfRangeException);
    // Inserting may go one past the last colour, which appends: with two colours index 2 is taken
    // below and 3 raises.
    EXPECT_THROW(palette->InsertColour(Blue, 3), EArgumentOutOfRangeException);
    // An index outside the list is ignored when setting, unlike when reading, deleting or
    // inserting.
    palette->SetColour(2, Blue);
    palette->SetColour(-1, Blue);
    EXPECT_EQ(ColoursOf(*palette), (QList<TColor>{Red, Green}));

    // The list runs Red Green Blue, then White Red Green Blue, then White Green Green Blue, and
    // deleting index 2 leaves White Green Blue.
    palette->InsertColour(Blue, 2);
    palette->InsertColour(White, 0);
    palette->SetColour(1, Green);
    palette->DeleteColour(2);
    EXPECT_EQ(ColoursOf(*palette), (QList<TColor>{White, Green, Blue}));
}

TEST(MapPaletteTest, AGradientsEndsFollowItsFirstTwoColours)
{
    const auto gradient = Gradient(White, Red);
    EXPECT_EQ(gradient->GetStartColour(), White);
    EXPECT_EQ(gradient->GetEndColour(), Red);
    // The ends go by position: with Blue in front the list is Blue White Red, so the old start
    // White is now the end.
    gradient->InsertColour(Blue, 0);
    EXPECT_EQ(gradient->GetStartColour(), Blue);
    EXPECT_EQ(gradient->GetEndColour(), White);
    gradient->DeleteColour(0);
    // Just Red is left after this, so the missing end reads as white and does not keep its earlier
    // value Red.
    gradient->DeleteColour(0);
    EXPECT_EQ(gradient->GetStartColour(), Red);
    EXPECT_EQ(gradient->GetEndColour(), White);
    gradient->DeleteColour(0);
    EXPECT_EQ(gradient->GetStartColour(), White);

    // Setting an end does not regenerate; only the two gradient types are taken.
    gradient->SetStartColour(Green);
    EXPECT_EQ(gradient->GetCount(), 0);
    gradient->SetPaletteType(TPaletteType::ptStaticColours);
    EXPECT_EQ(gradient->GetPaletteType(), TPaletteType::ptGradientRgb);
    gradient->SetPaletteType(TPaletteType::ptGradientHsl);
    EXPECT_EQ(gradient->GetPaletteType(), TPaletteType::ptGradientHsl);
    EXPECT_EQ(TGradientPalette().GetPaletteType(), TPaletteType::ptGradientHsl);
}

TEST(MapPaletteTest, AGradientOfFiveRunsFromItsStartToItsEnd)
{
    const auto rgb = Gradient(White, Red);
    // For the first step the green and blue bytes are 255 * (1 - 0.208) = 201.96, rounded to 202
    // or 0xCA; red stays 255 throughout.
    rgb->SetCount(5);
    // At 20.8, 40.6 and 60.4 of 100 between white and red.
    EXPECT_EQ(ColoursOf(*rgb), (QList<TColor>{White, 0xCACAFF, 0x9797FF, 0x6565FF, Red}));

    const auto hsl = Gradient(White, Red, TPaletteType::ptGradientHsl);
    hsl->SetCount(5);
    const QList<TColor> colours = ColoursOf(*hsl);
    ASSERT_EQ(colours.size(), 5);
    EXPECT_EQ(colours.first(), White);
    EXPECT_EQ(colours.last(), Red);
    // Going from white to red must lower the green byte, bits 8 to 15, at each step.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(colours.at(i) >> 8 & 0xFF, colours.at(i - 1) >> 8 & 0xFF) << i;

    // A gradient keeps both ends whatever smaller count is asked for.
    for (const int count : {2, 1, 0, -3}) {
        rgb->SetCount(count);
        EXPECT_EQ(ColoursOf(*rgb), (QList<TColor>{White, Red})) << count;
    }
}

TEST(MapPaletteTest, AssignCopiesWithinItsKindAndACloneHasNoName)
{
    const auto colours = Static({Red, Green}, "Paddocks");
    const auto gradient = Gradient(Blue, Green);
    gradient->SetName("Wet");
    gradient->SetCount(4);

    const auto target = Gradient(White, Red, TPaletteType::ptGradientHsl);
    target->Assign(*colours);
    EXPECT_EQ(ColoursOf(*target), (QList<TColor>{White, Red}));
    EXPECT_EQ(target->GetPaletteType(), TPaletteType::ptGradientHsl);

    const IPalettePtr copy = gradient->Clone();
    const auto* copied = dynamic_cast<const IGradientPalette*>(copy.get());
    // Stops the test if the clone is not a gradient, since the lines below would go through a null
    // pointer.
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetName(), "");
    EXPECT_EQ(copied->GetPaletteType(), TPaletteType::ptGradientRgb);
    EXPECT_EQ(copied->GetStartColour(), Blue);
    EXPECT_EQ(copied->GetEndColour(), Green);
    EXPECT_EQ(ColoursOf(*copied), ColoursOf(*gradient));

    const IPalettePtr staticCopy = colours->Clone();
    EXPECT_EQ(staticCopy->GetName(), "");
    EXPECT_EQ(staticCopy->GetPaletteType(), TPaletteType::ptStaticColours);
    EXPECT_EQ(ColoursOf(*staticCopy), (QList<TColor>{Red, Green}));
    // A static palette takes any palette's colours, but not its name.
    const auto into = Static({Blue}, "Mine");
    into->Assign(*gradient);
    EXPECT_EQ(ColoursOf(*into), ColoursOf(*gradient));
    EXPECT_EQ(into->GetName(), "Mine");
}

TEST(MapPaletteTest, TheFilterHidesStaticPalettesOfTooFewColours)
{
    const auto three = Static({Red, Green, Blue}, "three");
    const auto gradient = Gradient(White, Red);
    gradient->SetName("gradient");
    const auto eight = Static({1, 2, 3, 4, 5, 6, 7, 8}, "eight");
    TPaletteList list;
    EXPECT_EQ(list.Add(three), 0);
    EXPECT_EQ(list.Add(gradient), 1);
    EXPECT_EQ(list.Add(eight), 2);
    const auto names = [&list] {
        QStringList shown;
        for (int i = 0; i < list.GetCount(); ++i)
            shown << list.GetPalette(i)->GetName();
        return shown;
    };

    // The filter returns how many palettes stay visible. With a minimum of 5 the three-colour
    // palette is hidden, but the gradient stays although it holds just two colours.
    EXPECT_EQ(list.FilterByColourCount(5), 2);
    EXPECT_EQ(names(), (QStringList{"gradient", "eight"}));
    // Lowering the minimum brings the hidden palette back at the end, not at its old place in
    // front.
    EXPECT_EQ(list.FilterByColourCount(3), 3);
    EXPECT_EQ(names(), (QStringList{"gradient", "eight", "three"}));

    // Clear keeps the hidden palettes hidden; RemoveFilter brings them back.
    EXPECT_EQ(list.FilterByColourCount(9), 1);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    list.RemoveFilter();
    EXPECT_EQ(names(), (QStringList{"three", "eight"}));
    EXPECT_THROW(list.GetPalette(2), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Delete(2), EArgumentOutOfRangeException);
}

TEST(MapPaletteTest, TheGradientColourCountReachesOnlyTheGradients)
{
    TPaletteList list;
    list.Add(Static({Red}));
    list.Add(Gradient(White, Red));
    list.Add(Gradient(White, Blue, TPaletteType::ptGradientHsl));
    list.SetGradientColourCount(6);
    EXPECT_EQ(list.GetPalette(0)->GetCount(), 1);
    EXPECT_EQ(list.GetPalette(1)->GetCount(), 6);
    EXPECT_EQ(list.GetPalette(2)->GetCount(), 6);
    list.SetPalette(0, Static({Blue, Blue}));
    list.Delete(1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetPalette(0)->GetCount(), 2);
}

TEST(MapPaletteTest, ColoursTextsAreWrittenAndRead)
{
    // Each value is upper-case hex padded to six digits: 0xab becomes 0000AB, while 0x1000000
    // needs seven digits and is not cut.
    EXPECT_EQ(PaletteColoursText(*Static({Red, White, 0x1000000, 0xab})),
              "0000FF FFFFFF 1000000 0000AB");
    EXPECT_EQ(PaletteColoursText(*Static({})), "");
    const auto gradient = Gradient(White, Red);
    // The text of a gradient holds its two ends, however many colours lie between them.
    gradient->SetCount(7);
    EXPECT_EQ(PaletteColoursText(*gradient), "FFFFFF 0000FF");

    const struct
    {
        // Text is split at each single space, and a piece that is empty or not hex reads as 0. The
        // third case therefore gives 0xFF, 0 for the gap between its two spaces, 0 for zz and
        // 0x12.
        QString Text;
        QList<TColor> Colours;
    } cases[] = {
        {"", {}},
        {"0000FF FFFFFF", {Red, White}},
        {"0000ff  zz 12", {Red, 0, 0, 0x12}},
        {" 1000000", {0, 0x1000000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPaletteColours(c.Text), c.Colours) << c.Text.toStdString();
}

} // namespace
