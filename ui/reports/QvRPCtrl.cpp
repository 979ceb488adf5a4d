/*
 * Prepares the report system for the base control's runs. The constructor attaches the mail object
 * and the preview hook, while the options, header and footer are set again at each run, so they
 * follow the current dataset. Execute hands the run to the base class, and StartPreview goes
 * directly to the report system.
 */
#include "ui/reports/QvRPCtrl.h"

#include "core/base/AVersionInfoP.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvProductNames.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/QvReportPreviewSupport.h"

TQvReportControl::TQvReportControl(TReportShell* aReportShell)
    : TReportControl(aReportShell)
{
    SetupEmail();
    ReportSystem().SetOrientationDefault();
    ReportSystem().SetOnPreviewProcessor(
        [](TMvReportSystem& System, TOverrideMode Mode, const TNotifyEvent& AfterPrint,
           QPointer<QWidget>& Form) { RPOverridePreview(System, Mode, AfterPrint, Form); });
}

QString TQvReportControl::EmailNotConfiguredText()
{
    return QStringLiteral(
        "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease configure "
        "email from the Quorvel Suite screen; the screen first shown when you start Quorvel. "
        "\r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar button.\r\n 2. Click the "
        "'Send Emails' tab.");
}

// Keeps a mail object that is already set; otherwise the object is stored first, because the
// permission below is worked out from the stored one.
void TQvReportControl::SetupEmail()
{
    if (ReportSystem().Email())
        return;
    ReportSystem().SetEmail(ResolveEmail());
    ReportSystem().SetAllowEmail(ReportEmailType(ReportSystem().Email().get()));
}

void TQvReportControl::SetHeadersAndFooters()
{
    // Without an open dataset the identity may be null, and the name is then left empty.
    const TDataIdentification* identity = QvDataID();
    const QString company = identity ? identity->DataName1() : QString();
    const auto version = GetProgramVersionInfo();
    const QString versionText = version ? version->ToString().trimmed() : QString();
    // A dataset named Main and version 5.1 give "Main (v5.1)" in the middle of the footer.
    SetFooter(QStringLiteral("!DateTime"),
              company + QStringLiteral(" ") + QStringLiteral("(v") + versionText +
                  QStringLiteral(")"),
              QStringLiteral("!Page"));
    SetSubTitle(company, QString());
    SetHeader(QStringLiteral("!SubTitleLeft"), QString(), QStringLiteral("!TitleLeft"));
}

void TQvReportControl::PrepareReportSystem()
{
    TMvReportSystem& system = ReportSystem();
    system.SetEmailMessage_NotConfigured(&TQvReportControl::EmailNotConfiguredText);
    // The option is added to those already set, so others keep their value.
    system.SetMvSystemOptions(system.MvSystemOptions() |
                              uint8_t(TMvRPSystemOption::rpsoAllowExportXLS));
    system.SetPreviewFormStateKeyName(GetFormStatesRegistryKey());
}

void TQvReportControl::Execute()
{
    ReportSystem().SetSystemOptions(ReportSystem().SystemOptions() | soAllowPrintFromPreview);
    PrepareReportSystem();
    SetHeadersAndFooters();
    TReportControl::Execute();
    // Checked after the base class has run, and only if the printer is the default destination; a
    // preview brings no warning.
    if (!PrinterStatusOk() && DefaultDest() == TReportDest::rdPrinter) {
        const QString status = CurrentPrinterStatus();
        // The text is captured by value, so the callback does not depend on this local variable.
        TQvMessageService::Show([status](IQvMessageService& Service) {
            Service.ProductInfoMsgEx(
                QStringLiteral("Potential printer configuration problem on this computer."),
                status);
        });
    }
}

// This path does not go through Execute, so the run's time, headers and options are set here.
void TQvReportControl::StartPreview()
{
    SetExecuteDateTime(QDateTime::currentDateTime());
    SetHeadersAndFooters();
    PrepareReportSystem();
    ReportSystem().StartPreview();
    ReportSystem().SetSystemOptions(ReportSystem().SystemOptions() | soAllowPrintFromPreview);
}
