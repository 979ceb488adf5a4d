/*
 * Shows one form at a time inside a frame, given directly or found by its class name. SetFormName
 * only records the name, empties the panel and asks for a repaint; the paint then queues the
 * search among the existing top-level widgets. Both ways end in SetForm, which swaps the form
 * between the two change callbacks.
 */
#include "ui/forms/CSFrmPnl.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

TcsFormPanel::TcsFormPanel(QWidget* parent)
    : QFrame(parent)
{
    resize(width(), 82);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TcsFormPanel::SetFormName(const QString& value)
{
    QString name = value;
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    if (name == FFormName)
        return;
    FFormName = name;
    SetForm(nullptr);
    update();
}

void TcsFormPanel::SetForm(QWidget* value)
{
    if (value == FForm)
        return;
    DoBeforeFormChanged();
    if (FForm) {
        FForm->hide();
        layout()->removeWidget(FForm);
    }
    FForm = value;
    if (value) {
        // Qt::Widget drops the window flags, so the form becomes a plain child; setParent also
        // hides it, hence the setVisible below.
        value->setParent(this, Qt::Widget);
        value->setWindowState(Qt::WindowNoState);
        layout()->addWidget(value);
        value->setVisible(true);
    }
    DoAfterFormChanged();
}

void TcsFormPanel::DoAfterFormChanged()
{
    if (OnAfterFormChanged)
        OnAfterFormChanged(this);
}

void TcsFormPanel::DoBeforeFormChanged()
{
    if (OnBeforeFormChanged)
        OnBeforeFormChanged(this);
}

void TcsFormPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!FForm && !FFormName.isEmpty())
        // Re-parenting inside a paint is not allowed; the form is hosted right after it.
        QTimer::singleShot(0, this, [this] { HostNamedForm(); });
}

void TcsFormPanel::HostNamedForm()
{
    // Several paints can queue several calls; once one has hosted a form, the rest stop here.
    if (FForm || FFormName.isEmpty())
        return;
    const QString wanted = (QStringLiteral("T") + FFormName).toUpper();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The panel's own window is skipped, since it cannot be hosted inside itself.
        if (widget != window() &&
            QString::fromLatin1(widget->metaObject()->className()).toUpper() == wanted) {
            SetForm(widget);
            return;
        }
    }
}
