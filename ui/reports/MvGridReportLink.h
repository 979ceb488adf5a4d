#pragma once

// Prints a grid view as the user sees it: its visible columns in their order under their
// captions, its records as filtered and sorted, and for a grouped view its group rows, group
// footers and footer, page after page, into the family's report preview.

#include "ui/reports/QvPageStore.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPointer>
#include <QString>

#include <memory>

class TmvcxCustomTableView;

// On which pages the report title stands above the grid.
enum class TGridReportTitleMode { tmNone, tmOnFirstPage, tmOnEveryPage };

class TMvGridReportLink
{
public:
    explicit TMvGridReportLink(TmvcxCustomTableView* aComponent = nullptr);
    ~TMvGridReportLink();
    TMvGridReportLink(const TMvGridReportLink&) = delete;
    TMvGridReportLink& operator=(const TMvGridReportLink&) = delete;

    TmvcxCustomTableView* Component() const;
    void SetComponent(TmvcxCustomTableView* aComponent);

    QPageSize::PageSizeId PaperSize = QPageSize::A4;
    bool Landscape = false;
    // Millimetres from the paper's edges.
    QMarginsF Margins{12.7, 12.7, 12.7, 12.7};
    QString ReportTitle;
    TGridReportTitleMode TitleMode = TGridReportTitleMode::tmOnFirstPage;
    // The title's size in points; 0 prints it half as large again as the grid's font.
    double TitlePointSize = 0;
    // The texts at the foot of every page, at the left, in the middle and at the right, each
    // empty to leave its place blank; the grid's rows stop above them.
    QString FooterLeft;
    QString FooterCentre;
    QString FooterRight;
    // The columns share the width between the margins in the proportions they have on screen;
    // otherwise they keep their screen widths.
    bool AutoWidth = false;
    TReportFont Font = DefaultFont();
    // The preview window's caption.
    QString PreviewCaption = QStringLiteral("Report Preview");

    // The pages of the view as it is shown now; one page with the headings when it shows no row.
    std::shared_ptr<TPageStore> CreatePages() const;
    // Shows the pages in the report preview and waits until the user closes it.
    void Preview() const;

    static TReportFont DefaultFont();

private:
    QPointer<TmvcxCustomTableView> FComponent;
};
