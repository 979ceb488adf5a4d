#pragma once

// The window helpers of the family's global routines.

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

// Accepts the names of the children to leave alone.
using TSkipControlTest = std::function<bool(const QString& name)>;

// Sets Enabled on the control when asked, on each direct child except labels and children the
// skip test accepts, and, when recursing, on the children of each child that has children (one
// level deeper, without the skip test).
void SetContainerControlsEnabled(QWidget* AControl, bool AEnabled, bool AIncludeControl,
                                 bool ARecurse, const TSkipControlTest& ASkip = {});

// The panel colour for the screen's colour count: the button face up to 16 colours, a light
// yellow up to 256, an off-white beyond.
QColor PanelColourForColourDepth();
