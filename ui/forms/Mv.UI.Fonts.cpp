/*
 * Works out point sizes by scaling the application font with the ratio of a form's scale factor to
 * the main form's. SetApplicationScaleFactor has to store that reference first. The overloads for
 * a widget read its screen's factor, change a copy of its font and set it back.
 */
#include "ui/forms/Mv.UI.Fonts.h"

#include "ui/forms/Mv.UI.HighDPI.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

float ApplicationFactor = 0.0f;

// The ratio to the main form's factor. Before the main form has set its factor the ratio is
// taken as 1, so that a form shown early keeps the application's size instead of dividing by 0.
float Ratio(float ScaleFactor)
{
    return ApplicationFactor > 0.0f ? ScaleFactor / ApplicationFactor : 1.0f;
}

// With truncation allowed 13.5 gives 13 and 13.6 gives 14; without it 7.5 goes to the even 8.
int TruncateOrRound(float v, bool mayTruncate)
{
    const float fraction = v - std::trunc(v);
    if (fraction <= 0.51f && mayTruncate)
        return int(std::trunc(v));
    return RoundHalfEven(v);
}

int ApplicationFontSize()
{
    return qRound(QApplication::font().pointSizeF());
}

} // namespace

void TFontScaling::SetApplicationScaleFactor(float ScaleFactor)
{
    ApplicationFactor = ScaleFactor;
}

float TFontScaling::ApplicationScaleFactor()
{
    return ApplicationFactor;
}

int TFontScaling::ScaledSize(float ScaleFactor)
{
    return ScaledSize(0, ScaleFactor);
}

int TFontScaling::ScaledSize(int SizeDelta, float ScaleFactor)
{
    const float r = Ratio(ScaleFactor);
    const float v = float(ApplicationFontSize() + SizeDelta) * r;
    // Below the reference factor sizes are rounded to nearest instead: 10 points at 0.75 become 8.
    return TruncateOrRound(v, r >= 1.0f);
}

void TFontScaling::SetSize(QFont& Font, float ScaleFactor)
{
    Font.setPointSize(ScaledSize(ScaleFactor));
}

void TFontScaling::SetSize(QWidget* Form)
{
    QFont font = Form->font();
    SetSize(font, ScaleFactorOf(Form));
    Form->setFont(font);
}

void TFontScaling::SetNameAndSize(QFont& Font, float ScaleFactor)
{
    const QString name = QApplication::font().family();
    if (Font.family() != name)
        Font.setFamily(name);
    SetSize(Font, ScaleFactor);
}

void TFontScaling::SetNameAndSize(QWidget* Form)
{
    QFont font = Form->font();
    SetNameAndSize(font, ScaleFactorOf(Form));
    Form->setFont(font);
}

void TFontScaling::SetSizeProportionalToCurrent(QFont& Font, float ScaleFactor)
{
    // The base is the font's present size, so repeated calls compound: 8 points at ratio 1.5
    // become 12, then 18.
    const float v = float(Font.pointSizeF()) * Ratio(ScaleFactor);
    const int size = TruncateOrRound(v, true);
    // An unchanged whole size leaves the font alone, so 8.25 points at ratio 1 keep their
    // fraction.
    if (size != qRound(Font.pointSizeF()))
        Font.setPointSize(size);
}

float TFontScaling::ScaleFactorOf(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? float(screen->logicalDotsPerInch() / 96.0) : 1.0f;
}
