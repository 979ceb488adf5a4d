#pragma once

// The family's report control: the dataset's name and the program's version on every page, a
// preview that can be printed and saved as a workbook, e-mail when a mail object is set up, and
// a warning when the printer looks misconfigured.

#include "ui/reports/MvRPCtrl.h"

class TQvReportControl : public TReportControl
{
public:
    explicit TQvReportControl(TReportShell* aReportShell);

    // Runs the report to the destination chosen; a printer run without a usable printer shows
    // why and prints nothing.
    void Execute() override;
    // Runs the report straight into the preview.
    void StartPreview();

    std::shared_ptr<IMvEmail> Email() const { return ReportSystem().Email(); }

    // What the preview's e-mail command says when no e-mail method is set up.
    static QString EmailNotConfiguredText();

private:
    void SetupEmail();
    void SetHeadersAndFooters();
    void PrepareReportSystem();
};
