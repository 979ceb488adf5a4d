#include "ui/forms/Mv.UI.FormBase.h"

#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

TMvFormBase::TMvFormBase(QWidget* parent)
    : QDialog(parent)
{
    FCreated = true;
}

int TMvFormBase::ShowModalAt(int ALeft, int ATop, int ALeftOffset)
{
    move(ALeft + ScaleValue(ALeftOffset), ATop);
    return exec();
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
    // A form hosted in another's panel has no default button of its own: Enter belongs to the
    // window it stands in.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isWindow()) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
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
    QDialog::showEvent(event);
    WatchScreen();
    FormBaseShow();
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
