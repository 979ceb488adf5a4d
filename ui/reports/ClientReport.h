#pragma once

// The card-file list: each entry's name with its contact, addresses, phones, e-mail addresses,
// tax number and bank details, in name order, optionally only the entries linked to one trading
// account, printed by code through the family's report control.

#include "datasets/PTypesX.h"
#include "ui/reports/ClientReportSource.h"
#include "ui/reports/QvRPCtrl.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

using TClientColWidthArray = std::array<double, 5>;

class TClientReport
{
public:
    using TSourceFactory = std::function<std::unique_ptr<IClientReportSource>()>;

    // The entries come from a new source for each run.
    explicit TClientReport(TSourceFactory aSourceFactory);
    TClientReport(const TClientReport&) = delete;
    TClientReport& operator=(const TClientReport&) = delete;

    // aAcctID: the account whose linked entries print; -1 for every entry.
    void Execute(TPrintOption aPrintOption, const QString& aReportName, const QString& aReportTitle,
                 int16_t aAcctID);

    // Called with the run's control before it runs (a preview handler, the destination).
    std::function<void(TQvReportControl&)> OnControl;
    // The pages of the last run; null when nothing was printed.
    std::shared_ptr<TPageStore> Pages() const { return FPages; }

private:
    void Run();
    bool RowMatches() const;
    void ReportBefore(TReportPrinter& P);
    void PageHeading(TReportPrinter& P);
    void PrintRow(TReportPrinter& P);
    void PrintNameLine(TReportPrinter& P);
    void PrintLabel(TReportPrinter& P, const QString& aLabel);
    void PrintValue(TReportPrinter& P, const QString& aValue);
    // Begins the next line for a label or value; after a page break the entry's name comes first.
    void NextLine(TReportPrinter& P);
    void PrintAddresses(TReportPrinter& P);
    void PrintPhones(TReportPrinter& P, bool aEmails);
    void PrintTaxAndBank(TReportPrinter& P);
    // A new line, then the page-break check.
    bool NewLine(TReportPrinter& P);
    // A new page when the line reaches the bottom margin; true when the page broke.
    bool PageBreakCheck(TReportPrinter& P);
    double ColumnLeft(TReportPrinter& P, int aColumn) const;

    TSourceFactory FSourceFactory;
    TPrintOption _PrintOption = TPrintOption::poPreview;
    TClientColWidthArray _ColWidth{};
    QString _ReportName;
    QString _ReportTitle;
    std::unique_ptr<IClientReportSource> _CLient;
    double _StartPos = 0;
    double _EndPos = 0;
    bool _LineRqd = false;
    bool _PageBroke = false;
    int16_t _AcctId = -1;
    std::shared_ptr<TPageStore> FPages;
};

// The address as the pieces its value is wrapped at: each part with the separator that follows
// it, ", " before a later part, a blank after state and postcode when there is a postcode.
QStringList ClientAddressPieces(const TClientReportAddress& aAddress);
