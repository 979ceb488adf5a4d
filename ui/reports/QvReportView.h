#pragma once

// The page view of both report previews: a print-preview widget that shows one page of a page
// store at a time, so that a report of any length keeps only the page on screen in memory.
// Paging is the view's own; scrolling and zooming inside the page are the widget's.

#include "ui/reports/QvPageStore.h"

#include <QPrintPreviewWidget>

#include <functional>
#include <memory>

class QGraphicsView;
class QKeyEvent;
class QScrollBar;

class TReportView : public QPrintPreviewWidget
{
    Q_OBJECT
public:
    explicit TReportView(QWidget* parent = nullptr);

    void SetPages(std::shared_ptr<TPageStore> Pages);
    const std::shared_ptr<TPageStore>& Pages() const { return FPages; }

    // 1-based; 0 while there are no pages.
    int CurrentPage() const { return FPages && FPages->PageCount() > 0 ? FCurrentPage : 0; }
    int PageCount() const { return FPages ? FPages->PageCount() : 0; }
    // Shows the page (clamped to the report); answers whether the shown page changed.
    bool GoToPage(int Page);

    // The zoom in percent as the widget shows it now (also in the fitting modes).
    double ZoomPercent() const;
    void SetZoomPercent(double Percent);

    // The scroll bars of the page area.
    QScrollBar* VScroll() const;
    QScrollBar* HScroll() const;
    QGraphicsView* PageArea() const { return FPageArea; }
    // Whether the whole page height fits the visible area.
    bool PageFitsVertically() const;

    // The paging and scrolling keys both previews share: Page Up and Down (by the visible
    // height, to the neighbouring page at the ends; with Ctrl the previous or next page, from
    // the first to the last and back when WrapPages), Home and End (with Ctrl the first and the
    // last page), Ctrl with Left and Right (Ctrl+Shift by the visible width), Up and Down. True
    // when the key was one of them.
    bool NavigationKey(const QKeyEvent& Event, bool WrapPages);

    // Called after every page change (also the first page shown).
    std::function<void()> OnPageChange;

private:
    void Paint(QPrinter* Printer);

    std::shared_ptr<TPageStore> FPages;
    int FCurrentPage = 1;
    QGraphicsView* FPageArea = nullptr;
};
