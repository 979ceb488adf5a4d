#pragma once

// Font sizes relative to the application font, for a form at a given scale factor. The
// application font is QApplication::font(), which the start-up fills from the family's font.

class QFont;
class QWidget;

class TFontScaling
{
public:
    // The main form's scale factor when it is created: the reference of every other form.
    static void SetApplicationScaleFactor(float ScaleFactor);
    static float ApplicationScaleFactor();

    static int ScaledSize(float ScaleFactor);
    // The point size of a font SizeDelta points larger than the application font. On an
    // enlarged display a size only rounds up when its fraction exceeds 0.51.
    static int ScaledSize(int SizeDelta, float ScaleFactor);
    static void SetSize(QFont& Font, float ScaleFactor);
    static void SetSize(QWidget* Form);
    static void SetNameAndSize(QFont& Font, float ScaleFactor);
    static void SetNameAndSize(QWidget* Form);
    static void SetSizeProportionalToCurrent(QFont& Font, float ScaleFactor);

    // A widget's scale factor: its screen's logical dots per inch over 96.
    static float ScaleFactorOf(const QWidget* widget);
};
