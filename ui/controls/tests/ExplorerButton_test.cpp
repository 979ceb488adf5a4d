/*
 * Tests a flat button with glyph, caption, groups and drop-down menu. Input is simulated with
 * QTest clicks and with hand-made enter and leave events; results are read from the button's
 * state, from its computed geometry and from pixels of a grabbed image. Geometry and pixels work
 * together: the computed positions tell the tests where to sample the picture. Expected text sizes
 * come from the button's own font metrics, so they hold for whatever font is in use.
 */
#include "ui/controls/MvExplorerBtn.h"

#include "testing/QvTest.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>

namespace {

// A 16 x 16 glyph: magenta background, a red square in the middle.
QImage RedGlyph()
{
    // The red square covers pixels 4 to 11 both ways. Point (8, 8) is therefore inside it and (12,
    // 12) just outside, which the tests below rely on.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixelColor(x, y, QColor(200, 0, 0));
    return image;
}

// Three buttons in a row, 60 pixels apart, owned by Form. Find counts from 1 as the object names
// do, while Buttons counts from 0: Find(1) returns Buttons[0].
struct TButtonForm
{
    QWidget Form;
    TExplorerButton* Buttons[3];
    explicit TButtonForm(int group = 0)
    {
        Form.resize(300, 100);
        for (int i = 0; i < 3; ++i) {
            Buttons[i] = new TExplorerButton(&Form);
            Buttons[i]->setObjectName(QStringLiteral("btnExplorer%1").arg(i + 1));
            Buttons[i]->move(i * 60, 0);
            Buttons[i]->SetGroupIndex(group);
        }
        Form.show();
        QApplication::setActiveWindow(&Form);
    }
    TExplorerButton* Find(int i)
    {
        return Form.findChild<TExplorerButton*>(QStringLiteral("btnExplorer%1").arg(i));
    }
};

// Sends the event straight to the button, so the result does not depend on where the real pointer
// is.
void Enter(TExplorerButton* b)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(b, &event);
}

void Leave(TExplorerButton* b)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(b, &event);
}

// Renders the button as it would be drawn now and samples the glyph at (8, 8), adding the computed
// glyph position because the layout moves it.
QColor GlyphCentre(TExplorerButton* b)
{
    const QImage shot = b->grab().toImage();
    const TExplorerButtonGeometry g = b->ComputeGeometry();
    return shot.pixelColor(g.GlyphPos + QPoint(8, 8));
}

} // namespace

TEST(ExplorerButton, GroupsToggleLikeRadioButtons)
{
    TButtonForm f(1);
    TExplorerButton* first = f.Find(1);
    TExplorerButton* second = f.Find(2);
    int clicks = 0;
    second->OnClick = [&](TExplorerButton*) { ++clicks; };
    first->SetDown(true);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down()) << "pressing the second puts the first up";
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(second->Down()) << "stays down without AllowAllUp";
    // Set on one button but read from another: the setting goes to the whole group. With it, a
    // click on the button that is down puts it up and leaves none down.
    second->SetAllowAllUp(true);
    EXPECT_TRUE(f.Find(3)->AllowAllUp()) << "shared by the group";
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(second->Down());

    TButtonForm loose;
    loose.Find(1)->SetDown(true);
    EXPECT_FALSE(loose.Find(1)->Down()) << "Down means nothing outside a group";
    first->SetDown(true);
    first->SetGroupIndex(0);
    EXPECT_FALSE(first->Down()) << "leaving the group puts it up";
}

TEST(ExplorerButton, DropDownMenuOpensBelowAndNeverClicks)
{
    TButtonForm f;
    TExplorerButton* b = f.Find(1);
    QMenu menu;
    menu.addAction("Sample map");
    b->SetDropDownMenu(&menu);
    int clicks = 0;
    b->OnClick = [&](TExplorerButton*) { ++clicks; };
    // The menu opens on the press, and the call returns while it is still open, so the checks
    // below can look at it.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), b->mapToGlobal(QPoint(0, b->height())));
    EXPECT_TRUE(b->Pushed());
    menu.close();
    EXPECT_FALSE(b->Pushed()) << "closing the menu ends the press";
    // The press ended when the menu closed, so this release has nothing to complete and no click
    // is counted.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 0);

    // The mark follows the glyph, which counts ten more pixels for it.
    b->SetBitmap(RedGlyph());
    TExplorerButtonGeometry g = b->ComputeGeometry();
    // 16 pixels of glyph plus 10 for the mark make a width of 26; the height stays at 16.
    EXPECT_EQ(g.GlyphSize, QSize(26, 16));
    EXPECT_EQ(g.PressedMarkPos, QPoint(g.GlyphPos.x() + 16 + 4, g.GlyphPos.y() + 8 + 1));
    const QImage shot = b->grab().toImage();
    const QPoint mark = g.PressedMarkPos - QPoint(1, 1);
    EXPECT_EQ(shot.pixelColor(mark.x() + 3, mark.y() - 1), b->UnselectedFontColor())
        << "the triangle's top row";
    EXPECT_EQ(shot.pixelColor(mark.x() + 3, mark.y() + 2), b->UnselectedFontColor()) << "its tip";
    // At the row of the tip, column 3 is filled and column 0 is not: the triangle points down.
    EXPECT_NE(shot.pixelColor(mark.x(), mark.y() + 2), b->UnselectedFontColor());
}

TEST(ExplorerButton, GlyphsByMouseAndState)
{
    TButtonForm f;
    TExplorerButton* b = f.Find(1);
    b->SetBitmap(RedGlyph());
    EXPECT_TRUE(b->GreyBitmap().isNull());
    b->SetDrawDefaultNoFocusBitmap(true);
    ASSERT_FALSE(b->GreyBitmap().isNull()) << "made once Bitmap is set";
    // Red 200 sums to 200: above the medium shading's first threshold, under its second.
    EXPECT_EQ(b->GreyBitmap().pixelColor(8, 8).rgb(), b->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(b->GreyBitmap().pixelColor(0, 0), QColor(255, 0, 255)) << "background kept";
    // Changing the shading makes the grey bitmap again at once, with no need to set the glyph
    // anew.
    b->SetShadingType(TExplorerButtonShadingType::stLight);
    EXPECT_EQ(b->GreyBitmap().pixelColor(8, 8).rgb(), b->palette().color(QPalette::Light).rgb());
    b->SetShadingType(TExplorerButtonShadingType::stDark);
    EXPECT_EQ(b->GreyBitmap().pixelColor(8, 8).rgb(), b->palette().color(QPalette::Dark).rgb());

    EXPECT_EQ(GlyphCentre(b).rgb(), b->palette().color(QPalette::Dark).rgb()) << "grey while away";
    Enter(b);
    EXPECT_TRUE(b->MouseIn());
    EXPECT_EQ(GlyphCentre(b), QColor(200, 0, 0)) << "coloured with the mouse over it";
    Leave(b);

    QImage blue = RedGlyph();
    blue.fill(QColor(0, 0, 255));
    blue.setPixelColor(0, 0, QColor(255, 0, 255));
    // A bitmap given for the away state takes the place of the generated one, so GreyBitmap
    // becomes null.
    b->SetNoFocusBitmap(blue);
    EXPECT_TRUE(b->GreyBitmap().isNull());
    EXPECT_EQ(GlyphCentre(b), QColor(0, 0, 255)) << "NoFocusBitmap while away";
    Enter(b);
    EXPECT_EQ(GlyphCentre(b), QColor(200, 0, 0));
    Leave(b);

    // Disabled without a disabled bitmap: embossed in highlight and shadow.
    b->SetEnabled(false);
    const QImage shot = b->grab().toImage();
    const QPoint origin = b->ComputeGeometry().GlyphPos;
    EXPECT_EQ(shot.pixelColor(origin + QPoint(4, 4)).rgb(),
              b->palette().color(QPalette::Dark).rgb());
    // Since the square ends at 11, (12, 12) is covered by the copy shifted by one pixel and by
    // nothing of the shadow. At (4, 4) it is the other way round.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(12, 12)).rgb(),
              b->palette().color(QPalette::Light).rgb())
        << "the highlight copy one pixel right and down";
}

TEST(ExplorerButton, IconOnlyCaptionBecomesTheHint)
{
    // A single "&" is dropped and a doubled one becomes one "&".
    EXPECT_EQ(TExplorerButton::StripAccelerators("&Save && close"), "Save & close");
    TButtonForm f;
    TExplorerButton* b = f.Find(1);
    b->SetCaption("&Maps");
    b->SetOptions(b->Options() | boIconOnly);
    EXPECT_EQ(b->Hint(), "Maps");
    EXPECT_TRUE(b->ShowHint());
    EXPECT_EQ(b->ComputeGeometry().TextSize, QSize(0, 0)) << "no caption drawn";
    b->SetOptions(b->Options() & ~TExplorerButtonOptions(boIconOnly));
    // The hint came from the caption, so it goes again when the option is taken off.
    EXPECT_EQ(b->Hint(), "");
    EXPECT_FALSE(b->ShowHint());
}

TEST(ExplorerButton, LayoutsPlaceGlyphAndCaption)
{
    TButtonForm f;
    TExplorerButton* b = f.Find(1);
    b->resize(100, 60);
    // Replaces the whole set of options, so the bevel is the one option on for the positions
    // below.
    b->SetOptions(boShowBevel);
    b->SetCaption("Go");
    b->SetBitmap(RedGlyph());
    // Measures the caption with the alignment under test, in a width of 96, which is the button's
    // 100 less 4.
    auto measured = [&](Qt::Alignment a) {
        return b->fontMetrics().boundingRect(QRect(0, 0, 96, 0), int(a), "Go").size();
    };
    const int th = measured(Qt::AlignHCenter).height();
    const int tw = measured(Qt::AlignHCenter).width();
    const int twRight = measured(Qt::AlignRight).width();
    // The expected positions use a gap of 2 between glyph and caption and a margin of 3 at the
    // sides. With blBitmapLeft and a caption 20 wide, the glyph starts at (100 - 16 - 20 - 2) / 2
    // = 31 and the caption 18 further on, at 49. The 22 is (60 - 16) / 2.
    const struct
    {
        TExplorerButtonLayout Layout;
        Qt::Alignment Alignment;
        QPoint Glyph, Text;
    } cases[] = {
        {TExplorerButtonLayout::blBitmapTop,
         Qt::AlignHCenter,
         {(100 - 16) / 2, (60 - th - 16 - 2) / 2},
         {(100 - tw) / 2, (60 - th - 16 - 2) / 2 + 2 + 16}},
        {TExplorerButtonLayout::blBitmapBottom,
         Qt::AlignLeft,
         {3, (60 - th - 16 - 2) / 2 + 2 + th},
         {3, (60 - th - 16 - 2) / 2}},
        {TExplorerButtonLayout::blBitmapLeft,
         Qt::AlignHCenter,
         {(100 - 16 - tw - 2) / 2, 22},
         {(100 - 16 - tw - 2) / 2 + 18, (60 - th) / 2}},
        {TExplorerButtonLayout::blBitmapRight,
         Qt::AlignRight,
         {100 - 16 - 3, 22},
         {100 - 16 - twRight - 2 - 3, (60 - th) / 2}},
    };
    for (const auto& c : cases) {
        b->SetLayout(c.Layout);
        b->SetAlignment(c.Alignment);
        const TExplorerButtonGeometry g = b->ComputeGeometry();
        SCOPED_TRACE(int(c.Layout));
        EXPECT_EQ(g.GlyphPos, c.Glyph);
        EXPECT_EQ(g.TextPos, c.Text);
    }

    // The caption is drawn in the unselected colour while the mouse is away.
    b->SetUnselectedFontColor(QColor(0, 128, 0));
    b->SetLayout(TExplorerButtonLayout::blBitmapTop);
    b->SetCaption("WWWW");
    const QRect r = b->ComputeGeometry().TextRect;
    const QImage shot = b->grab().toImage();
    // One pixel of exactly this colour is enough, as smoothed letter edges may blend with the
    // background.
    bool green = false;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            green |= shot.pixelColor(x, y) == QColor(0, 128, 0);
    EXPECT_TRUE(green);
    EXPECT_NE(shot.pixelColor(0, 0).rgb(), b->palette().color(QPalette::Light).rgb())
        << "no bevel when away";
    Enter(b);
    EXPECT_EQ(b->grab().toImage().pixelColor(0, 5).rgb(), b->palette().color(QPalette::Light).rgb())
        << "raised bevel under the mouse";
}

TEST(ExplorerButton, AcceleratorActsAsAClick)
{
    TButtonForm f;
    TExplorerButton* b = f.Find(1);
    b->SetCaption("&Open");
    int clicks = 0;
    b->OnClick = [&](TExplorerButton*) { ++clicks; };
    // The key goes to the form, not to the button, so the accelerator works without the button
    // having the focus. When the button is disabled the same key does nothing and the count stays
    // at 1.
    QTest::keyClick(&f.Form, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    QTest::keyClick(&f.Form, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}
