/*
 * Works out standard control heights and applies them to forms, and sets up heading labels and the
 * monospaced font choice. The form rules walk all child controls and raise those that are too
 * small. Each standard height starts from a base value, grows with a large application font and is
 * then scaled. Nothing is stored between calls: the application font is read anew each time, so
 * heights set earlier do not follow a later font change by themselves.
 */
#include "ui/forms/Qv.UI.Standards.h"

#include "ui/controls/MvChecklist.h"
#include "ui/controls/MvComboBoxPlus.h"
#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/MvMeter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>

namespace {

// By how many points the application font exceeds 9 when it is one of the two standard faces.
int LargeFontExcess()
{
    const QFont font = QApplication::font();
    const QString name = font.family();
    // A font whose size was set in pixels reports -1 points and so counts as not large.
    const int size = qRound(font.pointSizeF());
    if ((name != QLatin1String("Segoe UI") && name != QLatin1String("Tahoma")) || size <= 9)
        return 0;
    return size - 9;
}

// Tested in the height method itself, so the rule also holds for callers that do not go through
// ApplyAll.
bool RulesApply(QWidget* AForm)
{
    return AForm && !qobject_cast<TfrmProgress*>(AForm);
}

void Heading(QLabel* label, const QColor& colour)
{
    // Starts from the parent's font where there is a parent, so font settings made on the label
    // itself are dropped.
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    font.setPointSize(TFontScaling::ScaledSize(1, TFontScaling::ScaleFactorOf(label)));
    label->setFont(font);
    // Without this the label would not paint the Window colour set below.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::NoFrame);
}

} // namespace

void TQvUIStandard::ApplyAll(QWidget* AForm)
{
    // A name made of spaces only counts as no name.
    if (!AForm || AForm->objectName().trimmed().isEmpty())
        return;
    SetComboBoxAndChecklistItemHeights(AForm);
}

void TQvUIStandard::SetComboBoxAndChecklistItemHeights(QWidget* AForm)
{
    if (!RulesApply(AForm))
        return;
    const float factor = TFontScaling::ScaleFactorOf(AForm);
    // Only the minimum height is changed, and only upwards, so repeated calls with the same font
    // and factor change nothing more.
    auto raise = [](QWidget* w, int height) {
        if (w->minimumHeight() < height)
            w->setMinimumHeight(height);
    };
    for (QComboBox* combo : AForm->findChildren<QComboBox*>()) {
        // A combo box of several columns has rows of its own and a taller box.
        if (auto* plus = qobject_cast<TMvComboBoxPlus*>(combo)) {
            // Row height and box height are separate here: rows use the base 19 and the box the
            // base 21, so the box stays taller than one row.
            if (plus->DefaultRowHeight() < StandardComboBoxItemHeight(factor))
                plus->SetDefaultRowHeight(StandardComboBoxItemHeight(factor));
            raise(plus, HeightAdjustedForFontAndScaleFactor(21, factor));
            continue;
        }
        raise(combo, StandardComboBoxItemHeight(factor));
    }
    for (TMvCheckList* list : AForm->findChildren<TMvCheckList*>())
        if (list->ItemHeight() < StandardCheckListItemHeight(factor))
            list->SetItemHeight(StandardCheckListItemHeight(factor));
    for (QCheckBox* box : AForm->findChildren<QCheckBox*>())
        raise(box, StandardCheckBoxItemHeight(factor));
}

// An excess of one point adds 2 pixels and a larger one adds its own number. A base of 19 thus
// becomes 21 at 10 points, 21 at 11 points and 22 at 12 points.
int TQvUIStandard::AdjustHeightForFontSize(int ABaseHeight)
{
    const int e = LargeFontExcess();
    if (e == 0)
        return ABaseHeight;
    return e == 1 ? ABaseHeight + 2 : ABaseHeight + e;
}

int TQvUIStandard::HeightAdjustedForFontAndScaleFactor(int ABaseHeight, float AScaleFactor)
{
    // The font's extra pixels are added before scaling, so they are scaled along with the base.
    return TDisplayScale::Scale(AdjustHeightForFontSize(ABaseHeight), AScaleFactor);
}

int TQvUIStandard::StandardCheckBoxItemHeight(float AScaleFactor)
{
    return HeightAdjustedForFontAndScaleFactor(18, AScaleFactor);
}

int TQvUIStandard::StandardCheckListItemHeight(float AScaleFactor)
{
    return HeightAdjustedForFontAndScaleFactor(18, AScaleFactor);
}

int TQvUIStandard::StandardComboBoxItemHeight(float AScaleFactor)
{
    return HeightAdjustedForFontAndScaleFactor(19, AScaleFactor);
}

void TQvUIStandard::ConfigurePanelHeading(QLabel* APanelAsHeading, const QColor& AColor,
                                          bool ABottomBevel)
{
    Heading(APanelAsHeading, AColor);
    // Without the bevel the label's style sheet is left as it is.
    if (ABottomBevel)
        APanelAsHeading->setStyleSheet(
            QStringLiteral("QLabel { border-bottom: 1px solid palette(mid); }"));
}

void TQvUIStandard::ConfigureStaticTextHeading(QLabel* AStaticTextHeading, const QColor& AColor)
{
    Heading(AStaticTextHeading, AColor);
    const int margin = TDisplayScale::Scale(1, TFontScaling::ScaleFactorOf(AStaticTextHeading));
    AStaticTextHeading->setContentsMargins(0, margin, 0, margin);
}

// Courier New is the fallback and is returned without a check that it is installed.
QString TQvUIStandard::MonospacedFontName()
{
    return QFontDatabase::families().contains(QStringLiteral("Consolas"))
               ? QStringLiteral("Consolas")
               : QStringLiteral("Courier New");
}

// The size belongs to the face that MonospacedFontName picks, so the two should be used together.
int TQvUIStandard::MonospacedDefaultFontSize()
{
    return MonospacedFontName() == QLatin1String("Consolas") ? 10 : 9;
}
