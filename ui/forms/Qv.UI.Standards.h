#pragma once

// The family's look rules for forms and single controls.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

class TQvUIStandard
{
public:
    // Does nothing for no form, a form without a name and the progress dialog.
    static void ApplyAll(QWidget* AForm);
    // Raises (never lowers) the heights of the form's combo boxes, check lists and check boxes.
    static void SetComboBoxAndChecklistItemHeights(QWidget* AForm);

    // The base height grown for a large Segoe UI or Tahoma application font.
    static int AdjustHeightForFontSize(int ABaseHeight);
    static int HeightAdjustedForFontAndScaleFactor(int ABaseHeight, float AScaleFactor);
    static int StandardCheckBoxItemHeight(float AScaleFactor);
    static int StandardCheckListItemHeight(float AScaleFactor);
    static int StandardComboBoxItemHeight(float AScaleFactor);

    static void ConfigurePanelHeading(QLabel* APanelAsHeading, const QColor& AColor,
                                      bool ABottomBevel);
    static void ConfigureStaticTextHeading(QLabel* AStaticTextHeading, const QColor& AColor);

    static QString MonospacedFontName();
    static int MonospacedDefaultFontSize();
};
