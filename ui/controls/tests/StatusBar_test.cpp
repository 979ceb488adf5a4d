/*
 * Checks how SetStatusPanelText fits a text into the first panel of a status bar and hands it
 * unchanged to the second.
 */
#include "ui/controls/MvStatusBar.h"

#include "testing/QvTest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

namespace {

TEST(StatusPanelText, TheFirstPanelShortensATextTooWideDownToTenCharacters)
{
    QStatusBar bar;
    auto* first = new QLabel;
    auto* second = new QLabel;
    bar.addWidget(first);
    bar.addWidget(second);
    const QFontMetrics metrics(first->font());
    // Measured in the label's own font, with two pixels to spare.
    first->setFixedWidth(metrics.horizontalAdvance("C:/Farm/Books/Sample") + 2);

    SetStatusPanelText(&bar, 0, "C:/Farm");
    EXPECT_EQ(first->text(), "C:/Farm");

    const QString longer = "C:/Farm/Books/Sample/Paddocks/North";
    SetStatusPanelText(&bar, 0, longer);
    const QString shown = first->text();
    ASSERT_TRUE(shown.endsWith("..."));
    EXPECT_TRUE(longer.startsWith(shown.chopped(3)));
    EXPECT_LE(metrics.horizontalAdvance(shown), first->width());
    // Of the shown characters three are dots, so size - 2 keeps one character more, which must not
    // fit.
    EXPECT_GT(metrics.horizontalAdvance(longer.left(shown.size() - 2) + "..."), first->width())
        << "no more than needed is cut";

    // Far too narrow, yet the ten characters "C:/Farm/Bo" stay.
    first->setFixedWidth(3);
    SetStatusPanelText(&bar, 0, longer);
    EXPECT_EQ(first->text(), "C:/Farm/Bo...");

    // Other panels take the text as it is.
    second->setFixedWidth(3);
    SetStatusPanelText(&bar, 1, longer);
    EXPECT_EQ(second->text(), longer);
    // The bar has panels 0 and 1 only; the call must simply return.
    SetStatusPanelText(&bar, 5, "no such panel");
}

} // namespace
