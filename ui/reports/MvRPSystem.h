#pragma once

// The report system of reports printed by code: the printer and its status, margins in inches,
// the page store the generated pages go to (a temporary file in the user's temporary folder,
// gone with the system), and a preview that is always the family's own preview form, reached
// through the override-preview handler.

#include "ui/reports/MvRPEngine.h"

#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class IMvEmail;
class QPrinter;

enum class TRpPrinterStatus { psUnknown, psOk, psNoPrinters, psNoDefaultPrinter };

enum class TMvRPSystemOption : uint8_t { rpsoAllowExportXLS = 0x1 };
using TMvRPSystemOptions = uint8_t;

enum class TEmailType { etNoEmail, etMAPI, etSMTP_or_API };

// Where Execute sends the report.
enum class TReportDest { rdFile, rdPrinter, rdPreview };

// The engine's setups the user may be offered.
enum TSystemSetup : uint16_t {
    ssAllowSetup = 0x1,
    ssAllowCopies = 0x2,
    ssAllowCollate = 0x4,
    ssAllowDuplex = 0x8,
    ssAllowDestPreview = 0x10,
    ssAllowDestPrinter = 0x20,
    ssAllowDestFile = 0x40,
    ssAllowPrinterSetup = 0x80,
    ssAllowPreviewSetup = 0x100,
};
using TSystemSetups = uint16_t;

enum TSystemOption : uint8_t {
    soPreviewModal = 0x1,
    soAllowPrintFromPreview = 0x2,
};
using TSystemOptions = uint8_t;

// The stages in which the report system hands its preview form to the override handler.
enum class TOverrideMode { omCreate = 0, omShow = 1, omWait = 2, omFree = 3 };

class TMvReportSystem;

using TNotifyEvent = std::function<void()>;
using TMvPreviewFormCreate =
    std::function<void(TOverrideMode Mode, QPointer<QWidget>& OverrideForm)>;
using TMvPreviewProcessor =
    std::function<void(TMvReportSystem& ReportSystem, TOverrideMode Mode,
                       const TNotifyEvent& AAfterPrint, QPointer<QWidget>& OverrideForm)>;

class TMvReportSystem
{
public:
    // How the printer list is read: the status of this computer's printers. Tests replace it;
    // null restores the one that asks the operating system.
    using TPrinterProbe = std::function<TRpPrinterStatus()>;
    static void SetPrinterProbe(TPrinterProbe Probe);
    // The printer setup dialog of the setup step; false when the user cancels. Tests replace
    // it; null restores the print dialog.
    using TPrinterSetupDialog = std::function<bool(QPrinter& Printer)>;
    static void SetPrinterSetupDialog(TPrinterSetupDialog Dialog);

    TMvReportSystem();
    // Frees the preview form (stage free) and the page file.
    ~TMvReportSystem();
    TMvReportSystem(const TMvReportSystem&) = delete;
    TMvReportSystem& operator=(const TMvReportSystem&) = delete;

    // Generates the report and sends it to the default destination: the preview, or the
    // printer when the status allows.
    void Execute();
    void StartPreview();
    // The printer setup dialog on the report system's printer; false when cancelled.
    bool PrinterSetup();

    // Prints the report on the printer it is given; the handler the report control installs.
    std::function<void(TReportPrinter&)> OnPrint;

    TReportDest DefaultDest() const { return FDefaultDest; }
    void SetDefaultDest(TReportDest Value) { FDefaultDest = Value; }
    TSystemSetups SystemSetups() const { return FSystemSetups; }
    void SetSystemSetups(TSystemSetups Value) { FSystemSetups = Value; }
    TSystemOptions SystemOptions() const { return FSystemOptions; }
    void SetSystemOptions(TSystemOptions Value) { FSystemOptions = Value; }

    // The printer's page, in inches; A4 with the printer's orientation unless set.
    QPageSize PageSize() const { return FPageSize; }
    void SetPageSize(const QPageSize& Value) { FPageSize = Value; }
    // Portrait unless a report or the printer says otherwise; "default" leaves it to the printer.
    bool OrientationDefault() const { return FOrientationDefault; }
    void SetOrientationDefault() { FOrientationDefault = true; }
    QPageLayout::Orientation Orientation() const { return FOrientation; }
    void SetOrientation(QPageLayout::Orientation Value);
    QSizeF PageInches() const;

    double MarginLeft() const { return FMargins[0]; }
    double MarginRight() const { return FMargins[1]; }
    double MarginTop() const { return FMargins[2]; }
    double MarginBottom() const { return FMargins[3]; }
    void SetMargins(double Left, double Right, double Top, double Bottom);
    // The printer's unprintable margins at the top and bottom, in inches.
    double UnprintableTop() const { return FUnprintable[0]; }
    double UnprintableBottom() const { return FUnprintable[1]; }
    void SetUnprintable(double Top, double Bottom);

    // The report's title as the preview, the status and the printer job show it.
    QString TitlePreview() const { return FTitlePreview; }
    void SetTitlePreview(const QString& Value) { FTitlePreview = Value; }
    QString TitleStatus() const { return FTitleStatus; }
    void SetTitleStatus(const QString& Value) { FTitleStatus = Value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    // The file name the preview proposes; empty: the job title.
    QString OutputFileName() const { return FOutputFileName; }
    void SetOutputFileName(const QString& Value) { FOutputFileName = Value; }
    // The status shown while pages are made, "%p" standing for the page number.
    QString StatusFormat() const { return QStringLiteral("Creating page %p"); }
    QString StatusText() const { return FStatusText; }

    // The generated pages; null before the first run.
    std::shared_ptr<TPageStore> PageStore() const { return FPageStore; }
    bool Aborted() const { return FAborted; }

    QWidget* SetupForm() const { return FSetupForm; }
    QWidget* PreviewForm() const { return FPreviewForm; }
    TNotifyEvent AfterPrintFromPreview() const { return FAfterPrintFromPreview; }
    void SetAfterPrintFromPreview(TNotifyEvent Value) { FAfterPrintFromPreview = std::move(Value); }
    TMvPreviewFormCreate OnPreviewCreate() const { return fMvPreviewFormCreate; }
    void SetOnPreviewCreate(TMvPreviewFormCreate Value) { fMvPreviewFormCreate = std::move(Value); }
    TMvPreviewProcessor OnPreviewProcessor() const { return fMvPreviewProcessor; }
    void SetOnPreviewProcessor(TMvPreviewProcessor Value)
    {
        fMvPreviewProcessor = std::move(Value);
    }
    TEmailType AllowEmail() const { return fAllowEmail; }
    void SetAllowEmail(TEmailType Value) { fAllowEmail = Value; }
    TMvRPSystemOptions MvSystemOptions() const { return fMvSystemOptions; }
    void SetMvSystemOptions(TMvRPSystemOptions Value) { fMvSystemOptions = Value; }
    bool HasMvSystemOption(TMvRPSystemOption Option) const
    {
        return (fMvSystemOptions & uint8_t(Option)) != 0;
    }
    QString PreviewFormStateKeyName() const { return fPreviewFormStateKeyName; }
    void SetPreviewFormStateKeyName(const QString& Value) { fPreviewFormStateKeyName = Value; }
    std::shared_ptr<IMvEmail> Email() const { return FEmail; }
    void SetEmail(std::shared_ptr<IMvEmail> Value) { FEmail = std::move(Value); }
    std::function<QString()> EmailMessage_NotConfigured() const
    {
        return FEmailMessage_NotConfigured;
    }
    void SetEmailMessage_NotConfigured(std::function<QString()> Value)
    {
        FEmailMessage_NotConfigured = std::move(Value);
    }
    QString DocumentTypeAsString() const { return FDocumentTypeAsString; }
    void SetDocumentTypeAsString(const QString& Value) { FDocumentTypeAsString = Value; }

    TRpPrinterStatus PrinterStatus() const { return FPrinterStatus; }
    bool PrinterStatusOk() const { return FPrinterStatus == TRpPrinterStatus::psOk; }
    QString PrinterStatusMessage() const;

private:
    // The override-preview handler: the processor, then the create event, for each stage.
    void OverridePreview(TOverrideMode Mode);
    // The setup step (the printer setup when the setups allow it); false when cancelled.
    bool Setup();
    // Makes the pages; false when the run was aborted.
    bool Generate();
    void PrintPages();
    void DeterminePrinterStatus();

    QPointer<QWidget> FSetupForm;
    QPointer<QWidget> FStatusForm;
    QPointer<QWidget> FPreviewForm;
    TNotifyEvent FAfterPrintFromPreview;
    TMvPreviewFormCreate fMvPreviewFormCreate;
    TMvPreviewProcessor fMvPreviewProcessor;
    TEmailType fAllowEmail = TEmailType::etNoEmail;
    TMvRPSystemOptions fMvSystemOptions = 0;
    QString fPreviewFormStateKeyName;
    std::shared_ptr<IMvEmail> FEmail;
    std::function<QString()> FEmailMessage_NotConfigured;
    QString FDocumentTypeAsString = QStringLiteral("Report");
    TRpPrinterStatus FPrinterStatus = TRpPrinterStatus::psUnknown;

    TReportDest FDefaultDest = TReportDest::rdPreview;
    TSystemSetups FSystemSetups = ssAllowSetup | ssAllowCopies | ssAllowCollate | ssAllowDuplex |
                                  ssAllowDestPreview | ssAllowDestPrinter | ssAllowPrinterSetup |
                                  ssAllowPreviewSetup;
    TSystemOptions FSystemOptions = soPreviewModal | soAllowPrintFromPreview;
    QPageSize FPageSize{QPageSize::A4};
    bool FOrientationDefault = true;
    QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
    double FMargins[4] = {0, 0, 0, 0};
    double FUnprintable[2] = {0, 0};
    QString FTitlePreview;
    QString FTitleStatus;
    QString FTitle;
    QString FOutputFileName;
    QString FStatusText;
    std::shared_ptr<TPageStore> FPageStore;
    bool FAborted = false;
    std::unique_ptr<QPrinter> FPrinter;
};
