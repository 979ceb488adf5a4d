#pragma once

// One run of a report printed by code: the control owns the report system, stands in for the
// shell's report header, page header and page footer (calling the shell's own handlers from
// its own), and prints the standard title block, the header texts from page 2 on and the footer
// texts on every page, with macros for titles, page number and dates.

#include "core/options/MvLocaleTypesX.h"
#include "ui/reports/MvRPSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class TReportControl
{
public:
    explicit TReportControl(TReportShell* aReportShell);
    // Gives the shell back its own handlers; the report system goes.
    virtual ~TReportControl();
    TReportControl(const TReportControl&) = delete;
    TReportControl& operator=(const TReportControl&) = delete;

    // Runs the report when the printer is usable or the destination is the preview.
    virtual void Execute();

    void SetTitle(const QString& lTitle, const QString& mTitle, const QString& rTitle,
                  bool rNewLine);
    void SetSubTitle(const QString& lSubTitle, const QString& rSubTitle);
    void SetFooter(const QString& lFooter, const QString& cFooter, const QString& rFooter);
    void SetHeader(const QString& lHeader, const QString& cHeader, const QString& rHeader);

    TReportDest DefaultDest() const { return FReportSystem->DefaultDest(); }
    void SetDefaultDest(TReportDest Value) { FReportSystem->SetDefaultDest(Value); }
    bool AllowSetup() const { return (FReportSystem->SystemSetups() & ssAllowSetup) != 0; }
    void SetAllowSetup(bool Value);
    TMvReportSystem& ReportSystem() const { return *FReportSystem; }
    TReportShell* ReportShell() const { return FReportShell; }
    // A picture (bytes of any image format) at the top left of the title block; empty: none.
    QByteArray TitleBitMap() const { return FTitleBitMap; }
    void SetTitleBitMap(const QByteArray& Value) { FTitleBitMap = Value; }
    QChar TitleSeparator() const { return rcTitleSeparator; }
    void SetTitleSeparator(QChar Value) { rcTitleSeparator = Value; }
    TRpPrinterStatus PrinterStatus() const { return FReportSystem->PrinterStatus(); }
    bool PrinterStatusOk() const { return FReportSystem->PrinterStatusOk(); }
    QString CurrentPrinterStatus() const { return FReportSystem->PrinterStatusMessage(); }
    QDateTime ExecuteDateTime() const { return FExecuteDateTime; }
    void SetExecuteDateTime(const QDateTime& Value) { FExecuteDateTime = Value; }
    // The date formats of the date macros; the open dataset's locale unless set.
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& Value) { FFormatSettings = Value; }

    // A header or footer text with its macro replaced (the whole text, case ignored).
    QString ExpandMacro(const QString& Text, int PageNumber) const;

    // The fonts every report printed by code starts with, numbered 1 to 6.
    static TReportFont StandardFont(int Number);

protected:
    QString rcTitleLeft;
    QString rcTitleModifier;
    QString rcTitleRight;
    QChar rcTitleSeparator = QLatin1Char('-');
    bool rcTitleModifierNewLine = false;
    QString rcSubTitleLeft;
    QString rcSubTitleRight;
    QString rcFooterLeft;
    QString rcFooterCenter;
    QString rcFooterRight;
    QString rcHeaderLeft;
    QString rcHeaderCenter;
    QString rcHeaderRight;

private:
    void PrintHandler(TReportPrinter& Printer);
    void PrintReportHeader(TReportPrinter& Printer, TReportShell& Shell);
    void PrintPageHeader(TReportPrinter& Printer, TReportShell& Shell);
    void PrintPageFooter(TReportPrinter& Printer, TReportShell& Shell);

    QByteArray FTitleBitMap;
    TReportShell* FReportShell;
    TReportShell::TShellEvent OnPageHeader;
    TReportShell::TShellEvent OnPageFooter;
    TReportShell::TShellEvent OnReportHeader;
    std::unique_ptr<TMvReportSystem> FReportSystem;
    QDateTime FExecuteDateTime;
    TFormatSettings FFormatSettings;
};
