/*
 * Restores and keeps the place of a form, one record per name through IQvOptions. The record holds
 * the size at 96 dpi but left and top in screen pixels, so only the size is scaled on the way in
 * and out. Loading gives a record of width 0 a first placement, sets the normal geometry, then
 * either maximises the form or pulls it into the work area of its monitor.
 */
#include "ui/controls/Qv.Service.FormState.h"

#include "core/log/Qv.Log.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvFormScale.h"
#include "ui/forms/Mv.UI.HighDPI.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QString Prefix(const QString& Name)
{
    return Name + u'_';
}

IQvOptionsPtr Options()
{
    return ServiceLocator().GetService<IQvOptions>();
}

// The centre decides, so a form across two monitors belongs to the one that holds its middle. A
// centre on no screen, as after a monitor was unplugged, falls back to the screen Qt has for the
// form.
QScreen* MonitorOf(const QWidget* Form)
{
    if (QScreen* screen = QGuiApplication::screenAt(Form->geometry().center()))
        return screen;
    return Form->screen();
}

} // namespace

// With a work area 1920 wide and a factor of 1.5, an initial width of 800 takes 1200 pixels and
// fits: the form opens normal, 360 from the left edge. An initial width of 1400 would take 2100,
// so the record gets 1824 / 1.5 = 1216 and the maximised state.
void TFormStateService::CheckForInitialPos(TFormStateData& aFormStateData,
                                           const QRect& aWorkAreaRect, int aInitialWidth,
                                           int aInitialHeight, float aScaleFactor)
{
    if (aFormStateData.Width() != 0)
        return;
    const int w = aWorkAreaRect.width();
    const int h = aWorkAreaRect.height();
    // The record holds sizes at 96 dpi; 95 % of the work area is a size in screen pixels.
    auto fraction = [&](int extent) {
        return TDisplayScale::Normalise(RoundHalfEven(extent * 0.95), aScaleFactor);
    };
    if (TDisplayScale::Scale(aInitialWidth, aScaleFactor) < w) {
        aFormStateData.SetWidth(aInitialWidth);
        aFormStateData.SetHeight(
            TDisplayScale::Scale(aInitialHeight, aScaleFactor) < h ? aInitialHeight : fraction(h));
        aFormStateData.SetState(TFormStateData::StateNormal);
    } else {
        aFormStateData.SetWidth(fraction(w));
        aFormStateData.SetHeight(fraction(h));
        aFormStateData.SetState(TFormStateData::StateMaximised);
    }
    // Centred in the work area, which need not start at the screen's origin.
    aFormStateData.SetLeft(
        aWorkAreaRect.left() +
        RoundHalfEven((w - TDisplayScale::Scale(aFormStateData.Width(), aScaleFactor)) / 2.0));
    aFormStateData.SetTop(
        aWorkAreaRect.top() +
        RoundHalfEven((h - TDisplayScale::Scale(aFormStateData.Height(), aScaleFactor)) / 2.0));
}

// Left and top stay in screen pixels, because loading uses them unscaled.
void TFormStateService::NormaliseFormStateToStandardDPI(TFormStateData& aFormState,
                                                        float aScaleFactor)
{
    aFormState.SetWidth(TDisplayScale::Normalise(aFormState.Width(), aScaleFactor));
    aFormState.SetHeight(TDisplayScale::Normalise(aFormState.Height(), aScaleFactor));
}

void LoadFormState(QWidget* Form, int InitialWidth, int InitialHeight)
{
    LoadFormStateNamed(Form, Form->objectName(), InitialWidth, InitialHeight);
}

void LoadFormStateNamed(QWidget* Form, const QString& Name, int InitialWidth, int InitialHeight)
{
    LoadFormStateEx(Form, Name, false, InitialWidth, InitialHeight);
}

bool LoadFormStateEx(QWidget* Form, const QString& Name, bool OpenNormal, int InitialWidth,
                     int InitialHeight)
{
    TFormStateData data;
    Options()->LoadAll(data, Prefix(Name));
    const float factor = FormScaleFactor(Form);
    const QScreen* screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
    TFormStateService::CheckForInitialPos(data, screen->availableGeometry(), InitialWidth,
                                          InitialHeight, factor);

    // Leaving a maximised state first makes the geometry set next the normal one, to which the
    // form returns when the user restores it.
    Form->setWindowState(Qt::WindowNoState);
    Form->setGeometry(data.Left(), data.Top(), TDisplayScale::Scale(data.Width(), factor),
                      TDisplayScale::Scale(data.Height(), factor));
    // A form reopened minimised would hold a modal run with no window in sight: only a
    // maximised state is brought back.
    const bool maximised = data.State() == TFormStateData::StateMaximised;
    if (maximised && !OpenNormal) {
        Form->setWindowState(Qt::WindowMaximized);
        return maximised;
    }

    const QRect work = MonitorOf(Form)->availableGeometry();
    QRect placed = Form->geometry();
    // Size comes before place: qBound needs a lower bound that is not above the upper one, which
    // holds once the form is no larger than the work area. QRect::right() is left + width - 1,
    // hence the + 1: a work area from 0 to 1919 lets a form 800 wide start at 1120 at most.
    placed.setHeight(qMin(placed.height(), work.height()));
    placed.setWidth(qMin(placed.width(), work.width()));
    placed.moveLeft(qBound(work.left(), placed.left(), work.right() - placed.width() + 1));
    placed.moveTop(qBound(work.top(), placed.top(), work.bottom() - placed.height() + 1));
    Form->setGeometry(placed);
    return maximised;
}

void SaveFormState(QWidget* Form)
{
    SaveFormStateNamed(Form, Form->objectName());
}

void SaveFormStateNamed(QWidget* Form, const QString& Name)
{
    const Qt::WindowStates states = Form->windowState();
    int32_t state = TFormStateData::StateNormal;
    // Window flags can be combined, so a minimised window may carry the maximised flag too;
    // minimised wins.
    if (states & Qt::WindowMinimized)
        state = TFormStateData::StateMinimised;
    else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        state = TFormStateData::StateMaximised;
    const QRect normal = Form->isMaximized() || Form->isMinimized() || Form->isFullScreen()
                             ? Form->normalGeometry()
                             : Form->geometry();
    TFormStateData data(normal.left(), normal.top(), normal.width(), normal.height(), state);
    TFormStateService::NormaliseFormStateToStandardDPI(data, FormScaleFactor(Form));
    // Windows save their place as they close or go away: a settings file that cannot be
    // written costs the remembered place, never the close.
    try {
        Options()->SaveAll(data, Prefix(Name));
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("The place of the window %1 could not be saved: %2")
                                   .arg(Name, QString::fromUtf8(e.what())),
                               plError);
    }
}
