#include "ui/reports/MvRPSystem.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

TRpPrinterStatus ProbeSystemPrinters()
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return TRpPrinterStatus::psNoPrinters;
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        return TRpPrinterStatus::psNoDefaultPrinter;
    return TRpPrinterStatus::psOk;
}

bool ShowPrintDialog(QPrinter& Printer)
{
    QPrintDialog dialog(&Printer);
    return dialog.exec() == QDialog::Accepted;
}

TMvReportSystem::TPrinterProbe& PrinterProbe()
{
    static TMvReportSystem::TPrinterProbe probe = ProbeSystemPrinters;
    return probe;
}

TMvReportSystem::TPrinterSetupDialog& PrinterSetupDialog()
{
    static TMvReportSystem::TPrinterSetupDialog dialog = ShowPrintDialog;
    return dialog;
}

} // namespace

void TMvReportSystem::SetPrinterProbe(TPrinterProbe Probe)
{
    PrinterProbe() = Probe ? std::move(Probe) : TPrinterProbe(ProbeSystemPrinters);
}

void TMvReportSystem::SetPrinterSetupDialog(TPrinterSetupDialog Dialog)
{
    PrinterSetupDialog() = Dialog ? std::move(Dialog) : TPrinterSetupDialog(ShowPrintDialog);
}

TMvReportSystem::TMvReportSystem()
{
    DeterminePrinterStatus();
}

TMvReportSystem::~TMvReportSystem()
{
    OverridePreview(TOverrideMode::omFree);
    // The page file goes with the last holder of the pages (a preview may still show them).
    FPageStore.reset();
}

void TMvReportSystem::DeterminePrinterStatus()
{
    FPrinterStatus = PrinterProbe()();
    // The printer device starts as the current printer, its duplex and orientation included.
    if (FPrinterStatus == TRpPrinterStatus::psOk)
        FPrinter = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
}

QString TMvReportSystem::PrinterStatusMessage() const
{
    switch (FPrinterStatus) {
    case TRpPrinterStatus::psOk:
        return QStringLiteral("Printer status is good.");
    case TRpPrinterStatus::psNoPrinters:
        return QStringLiteral("There are no printers installed.");
    case TRpPrinterStatus::psNoDefaultPrinter:
        return QStringLiteral("There is no default printer.");
    case TRpPrinterStatus::psUnknown:
        break;
    }
    return QStringLiteral("Unknown printer status.");
}

void TMvReportSystem::SetOrientation(QPageLayout::Orientation Value)
{
    FOrientationDefault = false;
    FOrientation = Value;
}

QSizeF TMvReportSystem::PageInches() const
{
    QSizeF size = FPageSize.size(QPageSize::Inch);
    QPageLayout::Orientation orientation = FOrientation;
    if (FOrientationDefault && FPrinter)
        orientation = FPrinter->pageLayout().orientation();
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

void TMvReportSystem::SetMargins(double Left, double Right, double Top, double Bottom)
{
    FMargins[0] = Left;
    FMargins[1] = Right;
    FMargins[2] = Top;
    FMargins[3] = Bottom;
}

void TMvReportSystem::SetUnprintable(double Top, double Bottom)
{
    FUnprintable[0] = Top;
    FUnprintable[1] = Bottom;
}

void TMvReportSystem::OverridePreview(TOverrideMode Mode)
{
    if (fMvPreviewProcessor)
        fMvPreviewProcessor(*this, Mode, FAfterPrintFromPreview, FPreviewForm);
    if (fMvPreviewFormCreate)
        fMvPreviewFormCreate(Mode, FPreviewForm);
}

bool TMvReportSystem::PrinterSetup()
{
    QPrinter fallback;
    return PrinterSetupDialog()(FPrinter ? *FPrinter : fallback);
}

bool TMvReportSystem::Setup()
{
    return !(FSystemSetups & ssAllowSetup) || PrinterSetup();
}

bool TMvReportSystem::Generate()
{
    FAborted = false;
    FPageStore = std::make_shared<TPageStore>();
    TReportPrinter printer(*FPageStore, PageInches());
    printer.SetLeftMargin(MarginLeft());
    printer.SetRightMargin(MarginRight());
    printer.SetTopMargin(MarginTop());
    printer.SetBottomMargin(MarginBottom());
    printer.SetUnprintable(UnprintableTop(), UnprintableBottom());
    printer.OnPageWritten = [this](int Page) {
        FStatusText = StatusFormat().replace(QStringLiteral("%p"), QString::number(Page));
    };
    if (OnPrint)
        OnPrint(printer);
    FAborted = printer.Aborted();
    return !FAborted;
}

void TMvReportSystem::StartPreview()
{
    FSetupForm.clear();
    FStatusForm.clear();
    FPreviewForm.clear();
    if (!Setup()) {
        FAborted = true;
        return;
    }
    if (!Generate())
        return;
    OverridePreview(TOverrideMode::omCreate);
    OverridePreview(TOverrideMode::omShow);
}

void TMvReportSystem::PrintPages()
{
    if (!FPrinter || !FPageStore || FPageStore->PageCount() == 0)
        return;
    FPrinter->setDocName(FTitle);
    SetDevicePage(*FPrinter, FPageStore->Page(0));
    QPainter painter;
    if (!painter.begin(FPrinter.get()))
        return;
    PaintReportPages(painter, *FPrinter, *FPageStore, 1, FPageStore->PageCount());
    painter.end();
}

void TMvReportSystem::Execute()
{
    if (FDefaultDest == TReportDest::rdPreview) {
        StartPreview();
        return;
    }
    if (!Setup()) {
        FAborted = true;
        return;
    }
    if (Generate() && FDefaultDest == TReportDest::rdPrinter)
        PrintPages();
}
