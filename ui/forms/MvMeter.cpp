/*
 * Shows the progress of work that keeps the GUI thread busy, so it repaints at once instead of
 * waiting for the event loop. The constructor lays the controls out from 96 dpi coordinates, and
 * showing the dialog fits its width to whether OnCancel is set. The bar and the status label share
 * one place: the progress calls bring back the bar, SetStatus the label.
 */
#include "ui/forms/MvMeter.h"

#include "ui/forms/MvMsgBox.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

TfrmProgress::TfrmProgress(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    auto place = [this](QWidget* w, const char* name, int x, int y, int width, int height) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(ScaleValue(x), ScaleValue(y), ScaleValue(width), ScaleValue(height));
    };
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    place(bevel, "Bevel1", 0, 0, 394, 90);
    showCaption = new QLabel(QStringLiteral("Progress"), this);
    place(showCaption, "showCaption", 18, 11, 270, 17);
    Meter = new QProgressBar(this);
    Meter->setRange(0, 100);
    Meter->setTextVisible(false);
    place(Meter, "Meter", 17, 32, 275, 19);
    pnlStatus = new QLabel(this);
    pnlStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlStatus->setAutoFillBackground(true);
    pnlStatus->setBackgroundRole(QPalette::Base);
    place(pnlStatus, "pnlStatus", 17, 56, 275, 21);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    place(btnCancel, "btnCancel", 304, 30, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        // The busy count is cleared first, so the handler starts in the idle state.
        EndAllBusy();
        if (OnCancel)
            OnCancel(btnCancel);
    });
    resize(ScaleValue(394), ScaleValue(90));
    FTag = NormaliseValue(width());
}

void TfrmProgress::showEvent(QShowEvent* event)
{
    Meter->setValue(0);
    pnlStatus->move(Meter->pos());
    // OnCancel has to be assigned before the dialog is shown, as the button and the width are
    // settled here.
    btnCancel->setVisible(bool(OnCancel));
    // Starting from FTag keeps repeated shows from narrowing the dialog further: without the
    // button it is 394 - 75 - 10 = 309 at factor 1.
    int w = ScaleValue(FTag);
    if (!OnCancel)
        w -= btnCancel->width() + ScaleValue(10);
    setFixedSize(w, height());
    TfrmMvStayOnTop::showEvent(event);
    QFont plain = font();
    plain.setBold(false);
    showCaption->setFont(plain);
    pnlStatus->setFont(plain);
}

void TfrmProgress::Execute(const QString& ACaption)
{
    FCaption = ACaption;
    SetTitle(ACaption);
    show();
}

void TfrmProgress::ShowProgress(int ACount, int ARecordCount)
{
    // Undoes the endless range that ShowDummyProgress sets.
    Meter->setRange(0, 100);
    Meter->setVisible(true);
    pnlStatus->setVisible(false);
    // A total below 1 shows 0 instead of being divided by; 1 of 8 is 12.5 and goes to the even 12.
    const int position =
        ARecordCount < 1 ? 0 : int(std::nearbyint(double(ACount) / ARecordCount * 100));
    Meter->setValue(position);
    Meter->repaint();
    Refresh();
}

void TfrmProgress::ShowOptimisedProgress(int ACount, int ARecordCount)
{
    // The first test also keeps the divisor from being 0. For 1000 records the step is 20, so 1,
    // 20, 40 and so on up to 1000 are shown.
    if (ARecordCount < 51 || ACount % (ARecordCount / 50) == 0 || ACount == ARecordCount ||
        ACount == 1)
        ShowProgress(ACount, ARecordCount);
}

void TfrmProgress::ShowDummyProgress()
{
    Meter->setRange(0, 0);
    Meter->setVisible(true);
    pnlStatus->setVisible(false);
}

void TfrmProgress::HideProgress()
{
    hide();
}

void TfrmProgress::SetStatus(const QString& value)
{
    // isHidden tells whether the bar itself was hidden, even while the dialog is off screen, where
    // isVisible would be false.
    if (!Meter->isHidden()) {
        showCaption->clear();
        Meter->setVisible(false);
        pnlStatus->setVisible(true);
    }
    pnlStatus->setText(value);
    Refresh();
}

void TfrmProgress::SetCaption(const QString& value)
{
    showCaption->setText(value);
    Refresh();
}

void TfrmProgress::SetTitle(const QString& value)
{
    setWindowTitle(value);
}

void TfrmProgress::Refresh()
{
    // The caller keeps the main thread busy, so the dialog paints itself now.
    if (isVisible())
        repaint();
}
