/*
 * Sizes, places and times a message panel that lives as a hidden child of its owner. Display
 * measures the text, finds room near the failing control, shows the panel and starts the timer. A
 * click only hides the panel, while TimedOut also frees the label, so the label exists from one
 * Display until the time-out and is built anew by the next.
 */
#include "ui/forms/MvValid.h"

#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Only exact matches count and alpha is ignored: (255, 0, 0) gets white text, (254, 0, 0) black.
bool IsDarkStandardColour(const QColor& c)
{
    static const QRgb dark[] = {qRgb(0, 0, 0),     qRgb(128, 0, 0),     qRgb(0, 128, 0),
                                qRgb(128, 128, 0), qRgb(0, 0, 128),     qRgb(128, 0, 128),
                                qRgb(0, 128, 128), qRgb(128, 128, 128), qRgb(255, 0, 0),
                                qRgb(0, 0, 255)};
    for (QRgb d : dark)
        if (c.rgb() == d)
            return true;
    return false;
}

} // namespace

TMvValidation::TMvValidation(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("MvValidation"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    setFont(QFont(QStringLiteral("Tahoma"), 10));
    resize(25, 21);
    ApplyColour(fErrorColor);
    // Without an explicit hide the panel would appear together with its owner.
    hide();
    fDisplayTimer = new QTimer(this);
    fDisplayTimer->setInterval(FMinimumDisplayTime);
    connect(fDisplayTimer, &QTimer::timeout, this, [this] { TimedOut(); });
}

QColor TMvValidation::ErrorColor() const
{
    return palette().color(QPalette::Window);
}

void TMvValidation::SetErrorColor(const QColor& value)
{
    fErrorColor = value;
    ApplyColour(value);
}

void TMvValidation::ApplyColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, IsDarkStandardColour(colour) ? Qt::white : Qt::black);
    setPalette(p);
}

void TMvValidation::Display(const QString& AErrText, QWidget* AErrControl, bool ASetFocus,
                            const QColor& TempOverrideColor)
{
    if (!FLabel) {
        FLabel = new QLabel(this);
        FLabel->setObjectName(QStringLiteral("lblValidation"));
        FLabel->setWordWrap(true);
        FLabel->setTextFormat(Qt::PlainText);
        FLabel->setAlignment(Qt::AlignCenter);
        FLabel->installEventFilter(this);
        layout()->addWidget(FLabel);
    }
    fDisplayTimer->stop();
    hide();
    QWidget* parent = parentWidget();
    if (FBeep)
        QApplication::beep();

    QString text = AErrText;
    // The pair goes first, or "\r\n" would become two breaks and add a blank line. "a\r\nb\nc"
    // gives three lines, so n is 2 and the time 7500 ms; empty text still counts as one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\r'));
    const int n = lines.size() - 1;
    fDisplayTimer->setInterval((n + 1) * FMinimumDisplayTime);

    const float factor = TFontScaling::ScaleFactorOf(this);
    const int m = TDisplayScale::Scale(8, factor);
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int w = widest + m;
    const int h = (n + 1) * metrics.height() + m;
    resize(w, h);

    const int g = TDisplayScale::Scale(4, factor);
    // mapTo needs the panel's parent to be an ancestor of the control. With no control the point
    // is (0, 0) and the panel lands near the top left corner.
    const QPoint p = AErrControl && parent ? AErrControl->mapTo(parent, QPoint(0, 0)) : QPoint();
    const int controlWidth = AErrControl ? AErrControl->width() : 0;
    const int controlHeight = AErrControl ? AErrControl->height() : 0;
    const int clientWidth = parent ? parent->width() : w;
    const int clientHeight = parent ? parent->height() : h;
    // Above the control if it fits, else below, else against the bottom edge. With g 4, h 24 and a
    // control at y 10 of height 20, top is -18, so it becomes 34; in a parent 50 high that
    // overflows and it becomes 22.
    int top = p.y() - h - g;
    if (top < g) {
        top = p.y() + controlHeight + g;
        if (top + h > clientHeight)
            top = clientHeight - h - g;
    }
    int left = p.x() + controlWidth / 2 - w / 2;
    if (left < g)
        left = g;
    else if (left + w > clientWidth)
        left = p.x() + controlWidth - w;
    // Right-aligning a panel wider than the space left of the control's right edge gives a
    // negative left, so the start of the text is kept in view.
    if (left < 1)
        left = 1;
    move(left, top);

    FLabel->setText(lines.join(QLatin1Char('\n')));
    ApplyColour(TempOverrideColor.isValid() ? TempOverrideColor : fErrorColor);
    show();
    raise();
    fDisplayTimer->start();
    if (ASetFocus && AErrControl && AErrControl->focusPolicy() != Qt::NoFocus &&
        AErrControl->isEnabled())
        AErrControl->setFocus();
}

bool TMvValidation::eventFilter(QObject* watched, QEvent* event)
{
    // The timer keeps running; its time-out frees the label later.
    if (watched == FLabel && event->type() == QEvent::MouseButtonPress && FAllowClickToClose)
        hide();
    return QFrame::eventFilter(watched, event);
}

void TMvValidation::TimedOut()
{
    delete FLabel;
    FLabel = nullptr;
    // The timer repeats, so it must be stopped here.
    fDisplayTimer->stop();
    hide();
}
