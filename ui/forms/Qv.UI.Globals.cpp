/*
 * Switches groups of child controls on or off and picks a panel colour from the screen's depth.
 */
#include "ui/forms/Qv.UI.Globals.h"

#include "platform/os/SystemInfo.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace {

// Leaves out child windows such as dialogs, which Qt also lists as children, and labels.
QList<QWidget*> ChildControls(QWidget* parent)
{
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !qobject_cast<QLabel*>(child))
            children << child;
    return children;
}

} // namespace

void SetContainerControlsEnabled(QWidget* AControl, bool AEnabled, bool AIncludeControl,
                                 bool ARecurse, const TSkipControlTest& ASkip)
{
    if (!AControl)
        return;
    if (AIncludeControl)
        AControl->setEnabled(AEnabled);
    for (QWidget* child : ChildControls(AControl)) {
        // A skipped child keeps its own state, but its children are still set when recursing.
        if (!ASkip || !ASkip(child->objectName()))
            child->setEnabled(AEnabled);
        if (ARecurse)
            for (QWidget* grandChild : ChildControls(child))
                grandChild->setEnabled(AEnabled);
    }
}

QColor PanelColourForColourDepth()
{
    const QvOs::TScreenFacts facts = QvOs::ScreenFacts();
    // Depth is the product of both: 1 bit on 4 planes is 4 bits, 16 colours, and gives the button
    // face.
    const int bits = facts.BitsPerPixel * facts.ColourPlanes;
    if (bits <= 4)
        return QApplication::palette().color(QPalette::Button);
    if (bits <= 8)
        return QColor(255, 255, 204);
    return QColor(255, 251, 240);
}
