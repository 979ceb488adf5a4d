#pragma once

class QWidget;

// The scale factor of the form that holds the widget (the widget itself when it is a form); the
// widget's monitor's when no form of the family holds it.
float FormScaleFactor(const QWidget* widget);
