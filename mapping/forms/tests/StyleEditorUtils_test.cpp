/*
 * Checks the helpers the style editors share: building the columns of a palette grid, enabling and
 * disabling a panel with its contents, setting up a point size spinner, and making random or
 * gradient palettes. Each test calls one helper on plain widgets or values and reads the outcome
 * back from them. The tests share no state, and Colours turns a palette into a list so that
 * palettes can be compared whole.
 */
#include "mapping/forms/Map.Style.EditorUtils.h"

#include "mapping/styles/Map.Style.Utils.h"
#include "ui/controls/mvcxGrid.h"

#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(StyleEditorUtils, PaletteGridColumnsAreNamedBoundAndFillTheView)
{
    TmvcxTableView view;
    // The column names are built from this name and the index, tvPalette0 to tvPalette2, so it
    // must be set before the columns are created.
    view.setObjectName(QStringLiteral("tvPalette"));
    view.resize(300, 60);
    TStyleEditorUtils::CreatePaletteGridColumns(view, 3);

    ASSERT_EQ(view.ColumnCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view.Column(i).Name, QStringLiteral("tvPalette%1").arg(i));
        EXPECT_EQ(view.Column(i).DataBinding, i);
        EXPECT_EQ(view.Column(i).ValueType, TcxValueType::vtString);
    }
    // A minimum of 1 lets the columns of a long palette shrink until they all fit the view's
    // width.
    EXPECT_EQ(view.horizontalHeader()->minimumSectionSize(), 1);
    EXPECT_TRUE(view.ColumnAutoWidth());
    // Painting must be on after the columns are built, or the grid would stay frozen.
    EXPECT_TRUE(view.updatesEnabled());
}

TEST(StyleEditorUtils, EnableControlsSetsEveryWidgetAndLeavesAPanelAlreadySo)
{
    QWidget parent;
    auto* panel = new QWidget(&parent);
    auto* inner = new QWidget(panel);
    auto* button = new QWidget(&parent);
    // Disabled on its own, while the parent stays enabled.
    button->setEnabled(false);

    // Already enabled: the button the editor disabled stays so.
    TStyleEditorUtils::EnableControls(parent, true);
    EXPECT_FALSE(button->isEnabled());

    TStyleEditorUtils::EnableControls(parent, false);
    EXPECT_FALSE(parent.isEnabled());
    // isEnabled() would be false for children of any disabled parent. This attribute shows that
    // each widget was disabled itself.
    for (QWidget* w : {panel, inner, button})
        EXPECT_TRUE(w->testAttribute(Qt::WA_ForceDisabled));

    // Now the parent's state does change, so everything under it is enabled, including the button
    // that was disabled separately at the start.
    TStyleEditorUtils::EnableControls(parent, true);
    for (QWidget* w : {&parent, panel, inner, button})
        EXPECT_TRUE(w->isEnabled());
}

TEST(StyleEditorUtils, PointSizeSpinnerStepsATenthAndAPointAPage)
{
    QDoubleSpinBox spinner;
    TStyleEditorUtils::SetupSpinnerForPointSizes(spinner, 2.5);
    EXPECT_DOUBLE_EQ(spinner.value(), 2.5);
    EXPECT_EQ(spinner.text(), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(spinner.minimum(), 0.0);
    EXPECT_DOUBLE_EQ(spinner.maximum(), 1000.0);

    spinner.stepBy(1);
    EXPECT_DOUBLE_EQ(spinner.value(), 2.6);
    // Qt's page step is ten single steps, so a step of 0.1 makes a page one point: 2.6 becomes
    // 3.6.
    QTest::keyClick(&spinner, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(spinner.value(), 3.6);
    // A value past the maximum is cut to 1000, not refused.
    spinner.setValue(1000.7);
    EXPECT_DOUBLE_EQ(spinner.value(), 1000.0);
}

// Keeps the palette's order, which the gradient checks rely on.
QList<TColor> Colours(const IPalette& aPalette)
{
    QList<TColor> colours;
    for (int i = 0; i < aPalette.GetCount(); ++i)
        colours << aPalette.GetColour(i);
    return colours;
}

TEST(StyleEditorUtils, RandomPalettesHoldTheColoursAsked)
{
    const IPalettePtr palette = TStyleEditorUtils::CreateRandomColourPalette(40);
    EXPECT_EQ(palette->GetPaletteType(), TPaletteType::ptStaticColours);
    const QList<TColor> colours = Colours(*palette);
    ASSERT_EQ(colours.size(), 40);
    // A colour uses the low 24 bits; anything above would be no plain RGB value.
    for (const TColor colour : colours)
        EXPECT_LE(colour, 0xFFFFFFu);
    // Forty draws never all give one colour; a palette left white would.
    EXPECT_GT(QSet<TColor>(colours.begin(), colours.end()).size(), 1);
    // Asking for none gives an empty palette, not a null one.
    EXPECT_EQ(TStyleEditorUtils::CreateRandomColourPalette(0)->GetCount(), 0);
}

TEST(StyleEditorUtils, GradientPalettesRunFromEndToEnd)
{
    for (const bool hsl : {false, true}) {
        const IPalettePtr palette =
            TStyleEditorUtils::CreateGradientPalette(0x0000FF, 0xFF0000, 5, hsl);
        EXPECT_EQ(palette->GetPaletteType(), TPaletteType::ptStaticColours);
        const QList<TColor> colours = Colours(*palette);
        // The palette must hold just what the shared gradient function computes, in plain and in
        // HSL mode.
        EXPECT_EQ(colours, TStyleViewUtils::GradientColours(0x0000FF, 0xFF0000, 5, hsl));
        ASSERT_EQ(colours.size(), 5);
        EXPECT_EQ(colours.first(), 0x0000FFu);
        EXPECT_EQ(colours.last(), 0xFF0000u);
        // A gradient needs both its ends, so asking for one colour still gives two.
        EXPECT_EQ(Colours(*TStyleEditorUtils::CreateGradientPalette(0x0000FF, 0xFF0000, 1, hsl)),
                  (QList<TColor>{0x0000FF, 0xFF0000}));
    }
}

} // namespace
