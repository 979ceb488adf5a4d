#pragma once

// Text in the panels of a status bar. The panels of a status bar are the labels it holds, in the
// order they were added.

#include <QString>

class QStatusBar;

// Sets the text of the panel. The first panel shows a text too wide for it shortened from the
// end, with "...", until it fits or only ten characters are left before the "...".
void SetStatusPanelText(QStatusBar* aStatusBar, int aPanelIndex, const QString& aText);
