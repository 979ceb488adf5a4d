#pragma once

// Prints plain text lines in a small monospaced font: each page starts with two empty lines, and
// a new page begins once the lines reach nine tenths of the page's height. A line wider than the
// page is carried over onto as many printed lines as it needs. The pages are laid out before
// anything is painted, so the layout can be read without a printer.

#include <QFont>
#include <QStringList>

#include <memory>
#include <vector>

class QPlainTextEdit;
class QPrinter;

class TMvMemoPrinter
{
public:
    TMvMemoPrinter();
    ~TMvMemoPrinter();
    TMvMemoPrinter(const TMvMemoPrinter&) = delete;
    TMvMemoPrinter& operator=(const TMvMemoPrinter&) = delete;

    // The printer the lines go to (the default printer unless the caller sets it up otherwise).
    QPrinter& Printer() { return *_ReportPrinter; }

    // Each call prints its own lines only. Raises EMvException when the printer cannot print.
    void Execute(const QStringList& Source);
    // An empty line, then every line of the memo.
    void ExecuteUsingTMemo(const QPlainTextEdit& Source);

    // The printed lines of the last print's pages, each page with its head's two empty lines.
    const std::vector<QStringList>& Pages() const { return FPages; }
    static QFont PrintFont();
    // The lines carried over at the page's width and split into pages for its height.
    static std::vector<QStringList> LayoutPages(const QStringList& lines, QPrinter& printer);

private:
    void Print();

    std::unique_ptr<QPrinter> _ReportPrinter;
    QStringList _SourceList;
    std::vector<QStringList> FPages;
};
