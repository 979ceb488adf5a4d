#include "ui/controls/MvScrollBox.h"

TMvScrollBox::TMvScrollBox(QWidget* parent)
    : QScrollArea(parent)
{}

bool TMvScrollBox::focusNextPrevChild(bool next)
{
    // The scroll area brings the newly focused control into view here.
    if (FMvAutoScrollInView)
        return QScrollArea::focusNextPrevChild(next);
    // Past the scroll area, whose own handler scrolls.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}
