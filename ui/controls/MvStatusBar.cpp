#include "ui/controls/MvStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

void SetStatusPanelText(QStatusBar* aStatusBar, int aPanelIndex, const QString& aText)
{
    const QList<QLabel*> panels = aStatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    QLabel* panel = panels.value(aPanelIndex);
    if (!panel)
        return;
    if (aPanelIndex != 0) {
        panel->setText(aText);
        return;
    }
    const QFontMetrics metrics(panel->font());
    const int width = panel->width();
    if (metrics.horizontalAdvance(aText) <= width) {
        panel->setText(aText);
        return;
    }
    const QString ellipsis = QStringLiteral("...");
    QString text = aText;
    while (text.size() > 10 && metrics.horizontalAdvance(text + ellipsis) > width)
        text.chop(1);
    panel->setText(text + ellipsis);
}
