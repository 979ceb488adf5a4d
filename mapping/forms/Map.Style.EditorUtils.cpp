/*
 * Helpers for style editors: they fill a grid with one column per palette colour, switch a whole
 * tree of controls on or off, set up a spinner for point sizes, and build random or gradient
 * palettes. They are independent of one another and keep no state between calls.
 */
#include "mapping/forms/Map.Style.EditorUtils.h"

#include "mapping/styles/Map.Style.Utils.h"
#include "ui/controls/mvcxGrid.h"

#include <QDoubleSpinBox>
#include <QHeaderView>

void TStyleEditorUtils::CreatePaletteGridColumns(TmvcxTableView& aPaletteGridView, int aCount)
{
    // Remembered so that a caller who had already suspended updates does not find them switched on
    // afterwards.
    const bool updates = aPaletteGridView.updatesEnabled();
    aPaletteGridView.setUpdatesEnabled(false);
    // A palette of many colours still shows each one, however narrow.
    aPaletteGridView.horizontalHeader()->setMinimumSectionSize(1);
    for (int i = 0; i < aCount; ++i) {
        // Column i is named after the grid plus i and is linked to field i, so the column order is
        // the palette order.
        TmvcxGridColumn& column =
            aPaletteGridView.CreateColumn(aPaletteGridView.objectName() + QString::number(i));
        aPaletteGridView.LinkColumn(column, i, TcxValueType::vtString);
    }
    aPaletteGridView.setUpdatesEnabled(updates);
    aPaletteGridView.SetColumnAutoWidth(true);
}

void TStyleEditorUtils::EnableControls(QWidget& aParent, bool aEnable)
{
    // The parent's own setting: a widget inside a disabled one reads as disabled too.
    if (!aParent.testAttribute(Qt::WA_ForceDisabled) == aEnable)
        return;
    // A std::function because the lambda calls itself, which a variable declared with auto could
    // not do.
    const std::function<void(QWidget&)> enableChildren = [&](QWidget& aOwner) {
        for (QWidget* child : aOwner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            enableChildren(*child);
            // Sets the child's own flag, so a control that had been disabled individually is
            // enabled along with the others.
            child->setEnabled(aEnable);
        }
    };
    enableChildren(aParent);
    aParent.setEnabled(aEnable);
}

void TStyleEditorUtils::SetupSpinnerForPointSizes(QDoubleSpinBox& aSpinner, double aInitialValue)
{
    // Range and decimals come before the value, because the spin box clamps and rounds what it is
    // given: under Qt's default maximum of 99.99 an initial 120 would be cut. With one decimal,
    // 9.26 shows as 9.3.
    aSpinner.setRange(0.0, 1000.0);
    // Page up and down step ten single steps: a point at a time.
    aSpinner.setSingleStep(0.1);
    aSpinner.setDecimals(1);
    aSpinner.setValue(aInitialValue);
}

IPalettePtr TStyleEditorUtils::CreateRandomColourPalette(int aColourCount)
{
    auto palette = std::make_shared<TPalette>();
    // The size is set first, as SetColour below fills entries by index.
    palette->SetCount(aColourCount);
    const QList<TColor> colours = TStyleUtils::RandomColours(aColourCount);
    for (int i = 0; i < colours.size(); ++i)
        palette->SetColour(i, colours.at(i));
    return palette;
}

IPalettePtr TStyleEditorUtils::CreateGradientPalette(TColor aStartColour, TColor aEndColour,
                                                     int aColourCount, bool aHSL)
{
    // Starts empty and grows with AddColour, so its length is the number of colours the gradient
    // returns.
    auto palette = std::make_shared<TPalette>();
    for (const TColor colour :
         TStyleViewUtils::GradientColours(aStartColour, aEndColour, aColourCount, aHSL))
        palette->AddColour(colour);
    return palette;
}
