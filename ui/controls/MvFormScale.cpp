/*
 * Climbs the parent chain starting at the widget itself, so the innermost form decides when forms
 * are nested.
 */
#include "ui/controls/MvFormScale.h"

#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.FormBase.h"

float FormScaleFactor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* form = qobject_cast<const TMvFormBase*>(w))
            return form->ScaleFactor();
    return TFontScaling::ScaleFactorOf(widget);
}
