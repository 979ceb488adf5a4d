#pragma once

// Prints a grid view as the user sees it: its visible columns in their order under their
// captions, its records as filtered and sorted, and for a grouped view its group rows, the
// detail records of its open records, group footers and footer, page after page, with a page
// footer where one is set, into the family's report preview.

#include "ui/reports/QvPageStore.h"

#include <QColor>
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
    // The columns share the width between the margins in the proportions they have on screen;
    // otherwise they keep their screen widths.
    bool AutoWidth = false;
    TReportFont Font = DefaultFont();
    // The fill behind the column captions and the group rows; none while invalid.
    QColor BandColour;
    // The title's size in points; 0 for half again the font's.
    double TitlePointSize = 0;
    // Texts at the left and in the middle of every page's foot, in the footer colour, their
    // line ending FooterMargin millimetres above the paper's bottom edge.
    QString FooterLeft;
    QString FooterCentre;
    double FooterMargin = 5.08;
    QColor FooterColour = Qt::gray;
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
