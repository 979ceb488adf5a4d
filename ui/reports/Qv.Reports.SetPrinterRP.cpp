#include "ui/reports/Qv.Reports.SetPrinterRP.h"

#include "core/base/RtlExcept.h"
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

int PageNumber(const QString& Text, const QString& Range)
{
    bool ok = false;
    const int page = Text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("\"%1\" is not a page range. Enter a page or two pages joined by \"-\", "
                           "e.g. 5-7.")
                .arg(Range));
    return page;
}

} // namespace

TRpPrinterSetup::TRpPrinterSetup() = default;

TRpPrinterSetup::~TRpPrinterSetup() = default;

TMvRBPrintDialog& TRpPrinterSetup::Dialog()
{
    if (!fppPrinter)
        fppPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!fppDlg)
        fppDlg = std::make_unique<TMvRBPrintDialog>(*fppPrinter);
    return *fppDlg;
}

TMvDuplexMode TRpPrinterSetup::Duplex() const
{
    if (!fppPrinter)
        return mdmUnknown;
    switch (fppPrinter->duplex()) {
    case QPrinter::DuplexNone:
        return mdmSimplex;
    case QPrinter::DuplexLongSide:
        return mdmVertical;
    case QPrinter::DuplexShortSide:
        return mdmHorizontal;
    default:
        return mdmUnknown;
    }
}

bool TRpPrinterSetup::Execute(QPrinter& Printer, int PageCount)
{
    TMvRBPrintDialog& dialog = Dialog();
    fFromPage = 1;
    fToPage = PageCount;
    fppPrinter->setCollateCopies(Printer.collateCopies());
    fppPrinter->setCopyCount(Printer.copyCount());
    if (Printer.outputFormat() == QPrinter::NativeFormat)
        fppPrinter->setPrinterName(Printer.printerName());
    dialog.SetPageRequest({});
    auto* description = dialog.findChild<QLabel*>(QStringLiteral("lblPageRangeDescription"));
    description->setText(QStringLiteral("Enter page numbers and/or range, e.g. 1,2,5-7"));
    // A range here is one page or two joined by "-": nothing else can be typed.
    auto* range = dialog.findChild<QLineEdit*>(QStringLiteral("edtPageRange"));
    range->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), range));
    dialog.findChild<QLabel*>(QStringLiteral("lblPrintWhat"))->hide();
    dialog.findChild<QComboBox*>(QStringLiteral("cbxPrintWhat"))->hide();

    if (dialog.exec() != QDialog::Accepted)
        return false;

    const TPrinterList& printers = TPrinterList::Current();
    QString name = dialog.PrinterName();
    if (name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        name = printers.DefaultPrinterName();
    bool found = false;
    for (const TPrinterEntry& entry : printers.Printers())
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0) {
            printers.Select(Printer, entry.Name);
            found = true;
            break;
        }
    if (!found)
        return false;

    fCopies = std::max(1, fppPrinter->copyCount());
    Printer.setCopyCount(fCopies);
    Printer.setCollateCopies(fppPrinter->collateCopies());
    Printer.setDuplex(fppPrinter->duplex());
    if (dialog.PrinterChanged())
        Printer.setPageOrientation(fppPrinter->pageLayout().orientation());

    if (dialog.findChild<QRadioButton*>(QStringLiteral("rdbAll"))->isChecked()) {
        fFromPage = 1;
        fToPage = PageCount;
    } else if (dialog.findChild<QRadioButton*>(QStringLiteral("rdbCurrentPage"))->isChecked()) {
        fFromPage = fToPage = fCurrentPage;
    } else {
        const QString text = range->text();
        const QStringList pieces = text.split(QLatin1Char('-'));
        fFromPage = PageNumber(pieces[0], text);
        fToPage = pieces.size() == 1 ? fFromPage : PageNumber(pieces[1], text);
    }
    if (fFromPage > PageCount)
        fFromPage = fToPage = PageCount;
    Printer.setFromTo(fFromPage, std::min(fToPage, PageCount));
    return true;
}
