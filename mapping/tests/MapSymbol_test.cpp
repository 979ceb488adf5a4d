/*
 * Checks the library symbol that map styles use: loading it by name, drawing it and picking
 * another one from a chooser. No real chooser opens; AnswerSelector installs a function that gives
 * a fixed answer and notes the name it was opened on. That function is static state shared by all
 * symbols, so the fixture removes it after each test.
 */
#include "StyleSupport.h"

#include "mapping/projects/Map.QvSymbol.h"

#include <QImage>

namespace {

class MapSymbol : public StyleTest
{
protected:
    void TearDown() override
    {
        // The installed function holds a pointer to this fixture, so it must go first, or a later
        // call would reach a dead object.
        TQvSymbolSVG_Tatuk::SetSelectorOpener(nullptr);
        StyleTest::TearDown();
    }
    // A chooser that answers the result and name given, and notes the name it was opened on.
    void AnswerSelector(int aModalResult, const QString& aPicked)
    {
        TQvSymbolSVG_Tatuk::SetSelectorOpener(
            [this, aModalResult, aPicked](const QString& aName, QString& aSelected) {
                fOpenedOn = aName;
                aSelected = aPicked;
                return aModalResult;
            });
    }
    QString fOpenedOn = QStringLiteral("(not opened)");
};

// Counts each pixel that is not fully transparent, soft edges included.
int DrawnPixels(const QImage& aImage)
{
    int count = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            count += aImage.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return count;
}

TEST_F(MapSymbol, TheContainerGivesEachStyleALibrarySymbolThatKeepsAnyName)
{
    const IQvSymbolPtr symbol = GlobalContainer().Resolve<IQvSymbol>();
    ASSERT_NE(std::dynamic_pointer_cast<TQvSymbolSVG_Tatuk>(symbol), nullptr);
    EXPECT_TRUE(symbol->IsEmpty());
    // Load keeps the name as it is, so true does not mean that a picture of that name exists.
    EXPECT_TRUE(symbol->Load(QStringLiteral("LIBSVG:nowhere:Nothing")));
    EXPECT_FALSE(symbol->IsEmpty());
    EXPECT_EQ(symbol->GetName(), QStringLiteral("LIBSVG:nowhere:Nothing"));

    const auto other = std::make_shared<TQvSymbolSVG_Tatuk>();
    other->AssignSymbol(symbol);
    EXPECT_EQ(other->GetName(), QStringLiteral("LIBSVG:nowhere:Nothing"));
    other->AssignSymbol(nullptr);
    EXPECT_TRUE(other->IsEmpty());
}

TEST_F(MapSymbol, BitmapsOfALibrarySymbolAndOfANameTheLibraryLacks)
{
    TQvSymbolSVG_Tatuk symbol;
    EXPECT_TRUE(symbol.CreateBitmap(32, 32).isNull());

    symbol.Load(QStringLiteral("LIBSVG:std:Circle01"));
    const QImage circle = symbol.CreateBitmap(32, 32);
    ASSERT_EQ(circle.size(), QSize(32, 32));
    // A full circle in this square would cover about 804 of the 1024 pixels, so the bounds leave
    // room for margins and soft edges.
    EXPECT_GT(DrawnPixels(circle), 300);
    EXPECT_LT(DrawnPixels(circle), 32 * 32);

    symbol.Load(QStringLiteral("LIBSVG:std:Nothing"));
    // A name the library lacks still draws something: as many pixels as a square on the shorter
    // side, here 16 by 16.
    EXPECT_EQ(DrawnPixels(symbol.CreateBitmap(32, 16)), 16 * 16);
}

TEST_F(MapSymbol, SelectingFromTheLibraryTakesThePickOnlyWhenTheChooserSaysGoAhead)
{
    TQvSymbolSVG_Tatuk symbol;
    symbol.Load(QStringLiteral("LIBSVG:std:Circle01"));
    // No chooser is installed yet, so selecting reports false and the name stays.
    EXPECT_FALSE(symbol.SelectFromLibrary());
    EXPECT_EQ(symbol.GetName(), QStringLiteral("LIBSVG:std:Circle01"));

    struct TCase
    {
        int ModalResult;
        const char* Picked;
        bool Taken;
    };
    // Cancel, No, Close and None leave the symbol; OK, Yes, All and Yes to all take the pick.
    const TCase cases[] = {{2, "LIBSVG:std:Star01", false},  {7, "LIBSVG:std:Star01", false},
                           {8, "LIBSVG:std:Star01", false},  {0, "LIBSVG:std:Star01", false},
                           {1, "LIBSVG:std:Star01", true},   {6, "LIBSVG:Areas:Dots01", true},
                           {12, "LIBSVG:std:Cross01", true}, {14, "LIBSVG:std:Square01", true}};
    for (const TCase& c : cases) {
        // Reloaded each time, since a pick taken in one case would otherwise be the starting name
        // of the next.
        symbol.Load(QStringLiteral("LIBSVG:std:Circle01"));
        AnswerSelector(c.ModalResult, QString::fromLatin1(c.Picked));
        EXPECT_EQ(symbol.SelectFromLibrary(), c.Taken) << c.ModalResult;
        EXPECT_EQ(fOpenedOn, QStringLiteral("LIBSVG:std:Circle01"));
        EXPECT_EQ(symbol.GetName(),
                  c.Taken ? QString::fromLatin1(c.Picked) : QStringLiteral("LIBSVG:std:Circle01"))
            << c.ModalResult;
    }

    // OK with nothing picked empties the symbol.
    AnswerSelector(1, QString());
    EXPECT_TRUE(symbol.SelectFromLibrary());
    EXPECT_TRUE(symbol.IsEmpty());
}

} // namespace
