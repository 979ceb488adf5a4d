/*
 * Shows a small status window with an emblem and a line of text while the caller is busy. Execute
 * goes back to the first emblem, sets the title, centres the window on its parent, shows it and
 * then sets the text; the show event draws the emblem. Later calls advance the emblem or change
 * the text.
 */
#include "ui/forms/Qv.UI.StaticStatus.h"

#include "core/options/QvProductNames.h"
#include "ui/forms/Qv.UI.HighDPI.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// FImageIndex indexes this array, so the order is the order of display and ImageCount must equal
// the number of entries.
const char* const Images[] = {"quorvel_Disabled", "quorvel"};
constexpr int ImageCount = 2;

} // namespace

TfrmStaticProgress::TfrmStaticProgress(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmStaticProgress"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    imgStatus = new QLabel(this);
    imgStatus->setObjectName(QStringLiteral("imgStatus"));
    imgStatus->setGeometry(ScaleValue(24), ScaleValue(14), ScaleValue(48), ScaleValue(48));
    showStatus = new QLabel(this);
    showStatus->setObjectName(QStringLiteral("showStatus"));
    showStatus->setGeometry(ScaleValue(96), ScaleValue(27), ScaleValue(210), ScaleValue(20));
    setFixedSize(ScaleValue(314), ScaleValue(76));
}

void TfrmStaticProgress::Execute(const QString& ACaption, const QString& AStatus)
{
    // Reset before show, because the show event draws whatever image the index names.
    FImageIndex = 0;
    QString title = GetSuiteName() + QLatin1Char(' ') + GetProgramMajorVersionText();
    if (!ACaption.trimmed().isEmpty())
        title += QStringLiteral(" - ") + ACaption;
    setWindowTitle(title);
    // Without a parent the window is not moved.
    if (const QWidget* owner = parentWidget())
        move(owner->mapToGlobal(owner->rect().center()) - rect().center());
    show();
    SetStatus(AStatus);
}

void TfrmStaticProgress::NextImage()
{
    // Stops at the last image; further calls do nothing.
    if (FImageIndex < ImageCount - 1) {
        ++FImageIndex;
        DrawImage();
    }
}

QString TfrmStaticProgress::Status() const
{
    return showStatus->text();
}

void TfrmStaticProgress::SetStatus(const QString& value)
{
    showStatus->setText(value);
    // Other pending events are handled here too, so timers and input handlers can run before this
    // returns, and callers must be ready for that.
    QCoreApplication::processEvents();
}

void TfrmStaticProgress::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    DrawImage();
}

void TfrmStaticProgress::DrawImage()
{
    // The size in the name equals the label's size: where ScaleValue(48) is 48, the first image is
    // "quorvel_Disabled-48".
    imgStatus->setPixmap(TDisplayScaling::ResourceImage(QLatin1String(Images[FImageIndex]) +
                                                        QStringLiteral("-%1").arg(ScaleValue(48))));
}
