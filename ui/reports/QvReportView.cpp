/*
 * Shows a single page of the store by giving the print-preview widget a one-page document that is
 * redrawn at each page change. SetPages and GoToPage set the current page, call updatePreview,
 * which leads back into Paint, and then tell OnPageChange. NavigationKey turns keys into GoToPage
 * calls or scroll bar moves.
 */
#include "ui/reports/QvReportView.h"

#include "core/base/MvExcept.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

TReportView::TReportView(QWidget* parent)
    : QPrintPreviewWidget(parent)
{
    setViewMode(QPrintPreviewWidget::SinglePageView);
    // The scroll bars belong to a graphics view inside Qt's widget that has no public accessor, so
    // it is looked up among the children; if none is found, VScroll and HScroll answer null.
    FPageArea = findChild<QGraphicsView*>();
    connect(this, &QPrintPreviewWidget::paintRequested, this, &TReportView::Paint);
}

// The store and page number must be in place before updatePreview, because Paint reads both.
// OnPageChange is called even if the number stays 1, since the page behind it is new.
void TReportView::SetPages(std::shared_ptr<TPageStore> Pages)
{
    FPages = std::move(Pages);
    FCurrentPage = 1;
    updatePreview();
    if (OnPageChange)
        OnPageChange();
}

bool TReportView::GoToPage(int Page)
{
    const int count = PageCount();
    if (count == 0)
        return false;
    // Callers may pass a number just outside the report: page 0 becomes 1 and count + 1 becomes
    // count. At the ends this is the page already shown, so nothing is redrawn and the answer is
    // false.
    Page = std::clamp(Page, 1, count);
    if (Page == FCurrentPage)
        return false;
    FCurrentPage = Page;
    updatePreview();
    if (OnPageChange)
        OnPageChange();
    return true;
}

double TReportView::ZoomPercent() const
{
    return zoomFactor() * 100.0;
}

void TReportView::SetZoomPercent(double Percent)
{
    // Leaving the fitting modes first keeps the widget from choosing the factor itself; 150
    // percent is then stored as 1.5.
    setZoomMode(QPrintPreviewWidget::CustomZoom);
    setZoomFactor(Percent / 100.0);
}

QScrollBar* TReportView::VScroll() const
{
    return FPageArea ? FPageArea->verticalScrollBar() : nullptr;
}

QScrollBar* TReportView::HScroll() const
{
    return FPageArea ? FPageArea->horizontalScrollBar() : nullptr;
}

bool TReportView::PageFitsVertically() const
{
    const QScrollBar* bar = VScroll();
    return !bar || bar->maximum() <= bar->minimum();
}

bool TReportView::NavigationKey(const QKeyEvent& Event, bool WrapPages)
{
    // Other modifiers, such as the keypad flag, are masked out so that keypad keys match the plain
    // comparisons below.
    const Qt::KeyboardModifiers modifiers =
        Event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool none = modifiers == Qt::NoModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    QScrollBar* v = VScroll();
    QScrollBar* h = HScroll();
    const int page = CurrentPage();
    const int count = PageCount();
    switch (Event.key()) {
    case Qt::Key_PageUp:
        if (ctrl) {
            GoToPage(page <= 1 && WrapPages ? count : page - 1);
        } else if (none) {
            // Scrolling stops at the top: from 300 with a step of 500 the value becomes 0, not
            // -200. Only a further press at 0 turns to the previous page, which then opens at its
            // bottom so that reading upwards continues.
            if (v->value() > 0) {
                v->setValue(std::max(0, v->value() - v->pageStep()));
            } else if (page > 1) {
                GoToPage(page - 1);
                v->setValue(v->maximum());
            }
        } else {
            return false;
        }
        return true;
    case Qt::Key_PageDown:
        if (ctrl) {
            GoToPage(page >= count && WrapPages ? 1 : page + 1);
        } else if (none) {
            if (v->maximum() - v->value() > v->pageStep())
                v->setValue(v->value() + v->pageStep());
            else if (page < count)
                GoToPage(page + 1);
            else
                v->setValue(v->maximum());
        } else {
            return false;
        }
        return true;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = Event.key() == Qt::Key_Home;
        if (ctrl)
            GoToPage(home ? 1 : count);
        else if (!none)
            return false;
        // This comes after the page change so that the range read by maximum() is that of the page
        // now shown.
        v->setValue(home ? 0 : v->maximum());
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = Event.key() == Qt::Key_Left ? -1 : 1;
        if (ctrl)
            h->setValue(h->value() + sign * h->singleStep());
        else if (ctrlShift)
            h->setValue(h->value() + sign * h->pageStep());
        else
            return false;
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!none && !ctrl)
            return false;
        v->setValue(v->value() + (Event.key() == Qt::Key_Up ? -1 : 1) * v->singleStep());
        return true;
    default:
        return false;
    }
}

void TReportView::Paint(QPrinter* Printer)
{
    if (!FPages || FPages->PageCount() == 0)
        return;
    TReportPage page;
    try {
        // Pages are numbered from 1 here and from 0 in the store. If the read throws, page is
        // still untouched, so the handler adds its text to an empty page.
        page = FPages->Page(CurrentPage() - 1);
    } catch (const EMvException& error) {
        // A page that cannot be read back is shown as its error rather than ending the program
        // from inside the widget's paint request.
        page.Items.push_back(TPageItem::MakeText({10, 10, 190, 20}, error.Message(), {}));
    }
    // The page size has to be set before the painter begins, because an active print job no longer
    // takes a new one.
    SetDevicePage(*Printer, page);
    QPainter painter(Printer);
    PaintReportPage(painter, page);
}
