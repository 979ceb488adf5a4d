/*
 * Builds the drill-down window, with the form panel on top and a strip of tabs and buttons below,
 * and ties its life to the stored form state. The state is loaded at each show and saved when the
 * window is destroyed. Closing the window passes a close on to the hosted forms once, guarded by a
 * flag. Only btnClose is connected in this class.
 */
#include "ui/reports/ReportDrillDownH.h"

#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/CSFrmPnl.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

TfrmDrillDown::TfrmDrillDown(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmDrillDown"));
    setWindowTitle(QStringLiteral("Report Drill Down"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    fpnlDrillDown = new TcsFormPanel(this);
    fpnlDrillDown->setObjectName(QStringLiteral("fpnlDrillDown"));
    fpnlDrillDown->setFrameShape(QFrame::NoFrame);
    fpnlDrillDown->setAutoFillBackground(true);
    fpnlDrillDown->setBackgroundRole(QPalette::Base);
    layout->addWidget(fpnlDrillDown, 1);

    pnlOptions = new QWidget(this);
    pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
    pnlOptions->setFixedHeight(ScaleValue(54));
    auto* options = new QVBoxLayout(pnlOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(0);
    tabDrillDown = new QTabBar(pnlOptions);
    tabDrillDown->setObjectName(QStringLiteral("tabDrillDown"));
    tabDrillDown->setFixedHeight(ScaleValue(18));
    tabDrillDown->setExpanding(false);
    tabDrillDown->setElideMode(Qt::ElideRight);
    options->addWidget(tabDrillDown);
    pnlButtons = new QWidget(pnlOptions);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    options->addWidget(pnlButtons, 1);
    layout->addWidget(pnlOptions);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlButtons);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnPrev = button("btnPrev", QStringLiteral("&Previous"));
    btnNext = button("btnNext", QStringLiteral("&Next"));
    btnClose = button("btnClose", QStringLiteral("&Close Drill Down"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The button panel is a plain QWidget, so its resizes are watched from here; eventFilter then
    // places the buttons, which are in no layout.
    pnlButtons->installEventFilter(this);

    resize(ScaleValue(564), ScaleValue(402));
}

TfrmDrillDown::~TfrmDrillDown()
{
    // The child widgets still exist at this point, because QWidget deletes them only after this
    // body has run.
    SaveFormState(this);
}

bool TfrmDrillDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlButtons && event->type() == QEvent::Resize)
        LayoutButtons();
    // The event is passed on in either case, so the panel still handles its own resize.
    return TfrmMvStayOnTop::eventFilter(watched, event);
}

// The 20 taken off the width are two margins and two gaps of 5 each. At a width of 320 each button
// gets 100, at 5, 110 and 215, and the last ends at 315. A remainder of the division by 3 widens
// the right margin.
void TfrmDrillDown::LayoutButtons()
{
    const int W = (pnlButtons->width() - 20) / 3;
    const int top = ScaleValue(6);
    const int height = ScaleValue(25);
    btnPrev->setGeometry(5, top, W, height);
    btnNext->setGeometry(W + 10, top, W, height);
    btnClose->setGeometry(2 * W + 15, top, W, height);
}

void TfrmDrillDown::showEvent(QShowEvent* event)
{
    // The stored state is loaded before the base class handles the show.
    LoadFormState(this, 1000, 750);
    fpnlDrillDown->show();
    TfrmMvStayOnTop::showEvent(event);
}

void TfrmDrillDown::hideEvent(QHideEvent* event)
{
    fpnlDrillDown->hide();
    TfrmMvStayOnTop::hideEvent(event);
}

void TfrmDrillDown::closeEvent(QCloseEvent* event)
{
    // Each hosted page gets its close once, however often the window is closed.
    if (!FIsClosing) {
        FIsClosing = true;
        for (int i = 0; i < tabDrillDown->count(); ++i)
            if (QWidget* page = fpnlDrillDown->Form())
                page->close();
    }
    event->accept();
}

// The whole state is replaced, so a window that was both minimised and maximised also opens
// normal; states without the minimised flag pass unchanged.
void TfrmDrillDown::fsFormstateRestoreState(Qt::WindowStates& aState) const
{
    if (aState & Qt::WindowMinimized)
        aState = Qt::WindowNoState;
}
