#pragma once

// The print set-up of the reports that code prints line by line: the same print dialog as the
// band reports, with the user's choices carried over to the printer the report prints on.

#include <QString>

#include <memory>

class QPrinter;
class TMvRBPrintDialog;

enum TMvDuplexMode { mdmUnknown, mdmSimplex, mdmVertical, mdmHorizontal };

class TRpPrinterSetup
{
public:
    TRpPrinterSetup();
    ~TRpPrinterSetup();

    // Shows the print dialog for a report of PageCount pages to be printed on Printer. True when
    // the user confirmed and the choices were applied: the printer, its copies and collation,
    // and its first and last page (QPrinter::fromPage and toPage). Raises EConvertError for a
    // page range that is not one.
    bool Execute(QPrinter& Printer, int PageCount);

    int Copies() const { return fCopies; }
    int FromPage() const { return fFromPage; }
    int ToPage() const { return fToPage; }
    TMvDuplexMode Duplex() const;
    int CurrentPage() const { return fCurrentPage; }
    void SetCurrentPage(int Value) { fCurrentPage = Value; }

    // The dialog, made on first use.
    TMvRBPrintDialog& Dialog();

private:
    std::unique_ptr<QPrinter> fppPrinter;
    std::unique_ptr<TMvRBPrintDialog> fppDlg;
    int fCopies = 1;
    int fFromPage = 1;
    int fToPage = 1;
    int fCurrentPage = 1;
};
