#include "ui/forms/Mv.UI.FormBase.h"

#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Utils.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWindow>

TMvFormBase::TMvFormBase(QWidget* parent)
    : QDialog(parent)
{
    FCreated = true;
}

int TMvFormBase::ShowModalAt(int ALeft, int ATop, int ALeftOffset)
{
    move(ALeft, ATop);
    const bool centred = FCentredOnOwner;
    FCentredOnOwner = true;
    FLeftOffset = ScaleValue(ALeftOffset);
    // A form that frees itself on closing is gone when exec returns.
    const QPointer<TMvFormBase> self(this);
    const int result = exec();
    if (self) {
        FCentredOnOwner = centred;
        FLeftOffset = 0;
    }
    return result;
}

int TMvFormBase::ScaleValue(int aValue) const
{
    return TDisplayScale::Scale(aValue, ScaleFactor());
}

int TMvFormBase::NormaliseValue(int aValue) const
{
    return TDisplayScale::Normalise(aValue, ScaleFactor());
}

int TMvFormBase::NormalisedWidth() const
{
    return NormaliseValue(width());
}

float TMvFormBase::ScaleFactor() const
{
    return TFontScaling::ScaleFactorOf(this);
}

void TMvFormBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && HelpTopic() != 0) {
        QvApp::HelpContext(HelpTopic());
        event->accept();
        return;
    }
    // A form hosted in another's panel has no default or cancel button of its own: Enter and
    // Escape belong to the window it stands in (a wizard asks whether to cancel), and do not
    // hide the form from its panel.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((enter || event->key() == Qt::Key_Escape) && !isWindow()) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TMvFormBase::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LayoutRequest)
        KeepLayoutsMinimum();
    return handled;
}

void TMvFormBase::KeepLayoutsMinimum()
{
    // A minimum of the design holds the controls in the original's fonts; this desktop's fonts
    // can need more, and a window held below its layout's minimum cuts its texts.
    if (!isWindow() || !layout())
        return;
    const QSize needed = minimumSize().expandedTo(layout()->totalMinimumSize());
    if (needed != minimumSize())
        setMinimumSize(needed);
}

void TMvFormBase::FormBaseShow()
{
    InitialiseFont();
    if (OnShow)
        OnShow(this);
}

void TMvFormBase::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    RescaleFont();
    if (OnAfterMonitorDpiChanged)
        OnAfterMonitorDpiChanged(this, OldDPI, NewDPI);
}

void TMvFormBase::InitialiseFont()
{
    TFontScaling::SetNameAndSize(this);
}

void TMvFormBase::RescaleFont()
{
    TFontScaling::SetSize(this);
}

void TMvFormBase::showEvent(QShowEvent* event)
{
    // The dialog forgets on showing whether the code placed it.
    const bool movedByCode = testAttribute(Qt::WA_Moved);
    QDialog::showEvent(event);
    WatchScreen();
    FormBaseShow();
    if (!event->spontaneous() && isWindow())
        Place(movedByCode);
}

void TMvFormBase::Place(bool AMovedByCode)
{
    // The font taken on showing can change the form's size: place it at its final size.
    if (layout())
        layout()->activate();
    KeepLayoutsMinimum();
    if (FCentredOnOwner || !AMovedByCode)
        CentreFormOnOwner(this, FLeftOffset);
    else
        KeepFormOnScreen(this);
    setAttribute(Qt::WA_Moved, AMovedByCode);
}

void TMvFormBase::WatchScreen()
{
    QWindow* window = windowHandle();
    if (FWatchingScreen || !window)
        return;
    FWatchingScreen = true;
    FDpi = qRound(ScaleFactor() * 96);
    connect(window, &QWindow::screenChanged, this, [this] {
        const int newDpi = qRound(ScaleFactor() * 96);
        if (newDpi == FDpi)
            return;
        const int oldDpi = FDpi;
        FDpi = newDpi;
        FormBaseAfterMonitorDpiChanged(oldDpi, newDpi);
    });
}
