#pragma once

// Set-ups the style and palette editors share: the palette grid's colour columns, enabling a
// panel with everything on it, the spinners of point sizes, and the palettes the editors
// propose.

#include "mapping/themes/Map.Palette.h"

class QDoubleSpinBox;
class QWidget;
class TmvcxTableView;

class TStyleEditorUtils
{
public:
    TStyleEditorUtils() = delete;

    // Columns named after the view and numbered from 0, each bound to the value of its index,
    // filling the view's width.
    static void CreatePaletteGridColumns(TmvcxTableView& aPaletteGridView, int aCount);
    // The widgets on the parent first, the parent last; nothing when the parent is already so.
    static void EnableControls(QWidget& aParent, bool aEnable);
    static void SetupSpinnerForPointSizes(QDoubleSpinBox& aSpinner, double aInitialValue);
    // A static palette of random colours.
    static IPalettePtr CreateRandomColourPalette(int aColourCount);
    // A static palette from the start to the end colour exactly, in HSL or in RGB; a count of
    // two or less gives the two ends.
    static IPalettePtr CreateGradientPalette(TColor aStartColour, TColor aEndColour,
                                             int aColourCount, bool aHSL);
};
