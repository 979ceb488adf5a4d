#pragma once

// The preview of the reports that code prints line by line: one page at a time with the
// family's toolbar of actions (paging, zoom, print, save as PDF, rich text or workbook, e-mail,
// close), keyboard shortcuts and page turning by the mouse wheel. RPOverridePreview creates,
// shows, waits for and frees it on behalf of the report system.

#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/reports/MvRPSystem.h"
#include "ui/reports/QvReportPreviewSupport.h"

#include <QLocale>

#include <functional>
#include <memory>

class IMvEmail;
class QAction;
class QLabel;
class QLineEdit;
class QFrame;
class QToolBar;
class QMenu;
class TReportView;

// What the report system hands to its preview.
struct TRPPreviewReport
{
    std::shared_ptr<TPageStore> Pages;
    // The window caption.
    QString PreviewTitle;
    // The title of the print job; the e-mail subject and the default file name come from it.
    QString PrinterJobTitle;
    // The report system's output file name; when set, its base name is the default file name.
    QString OutputFileName;
    // Where the window keeps its state and position; blank keeps none.
    QString PreviewFormStateKeyName;
    TEmailType AllowEmail = TEmailType::etNoEmail;
    TMvRPSystemOptions MvSystemOptions = 0;
    // Whether Print opens the print dialog; without it the report prints at once.
    bool AllowPreviewSetup = true;
    bool ModalPreview = true;
    // The mail object; null takes the one registered in the container.
    std::shared_ptr<IMvEmail> Email;
    std::function<QString()> EmailMessage_NotConfigured;
    QString DocumentTypeAsString = QStringLiteral("Report");
    // The locale the report's numbers are printed in.
    QLocale Locale;
};

class TMvRPPreviewForm : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TMvRPPreviewForm(QWidget* parent = nullptr);
    ~TMvRPPreviewForm() override;

    // The report to show and the settings of its report system.
    void InitFromRPSystem(const TRPPreviewReport& Report);
    const TRPPreviewReport& Report() const { return FReport; }

    std::function<void()> AfterPrint;
    bool IsDrillDown() const { return FIsDrillDown; }
    void SetIsDrillDown(bool Value) { FIsDrillDown = Value; }
    QString EmailAddress;
    QString Email_Cc;
    QString DocumentTypeAsString() const { return FDocumentTypeAsString; }
    void SetDocumentTypeAsString(const QString& Value);
    // Called with the mail object before the compose dialog shows, and with the form after it.
    std::function<void(IMvEmail& Email)> OnEmail;
    std::function<void(TMvRPPreviewForm* Sender)> OnEmailClose;
    QString EmailCaption() const;
    void SetEmailCaption(const QString& Value);
    QString EmailHint() const;
    void SetEmailHint(const QString& Value);
    bool EmailEnabled() const;
    void SetEmailEnabled(bool Value);
    std::function<void()> OnEmailExecute;
    void SetEmailDropDownMenu(QMenu* Menu);
    void SelectEmailIcon(TEmailType Value, const QString& ACaption);
    void FocusPageNumberSelect();
    void CloseForm();
    bool FormClosed() const { return FFormClosed; }

    TReportView* Viewer() const { return ScrollBox1; }
    // The wheel movement not yet acted on.
    int AccumulatedWheelDelta() const { return FAccumulatedWheelDelta; }

    // The name proposed when saving and e-mailing.
    QString DefaultFileName() const;
    // Render type 0 PDF, 2 rich text, 4 workbook; answers the file written, or empty.
    QString RenderToFile(int RenderType, const QString& FileName);

    void actPrevPageExecute();
    void actNextPageExecute();
    void actPrintExecute();
    void actSaveToFileExecute();
    void actEmailExecute();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildForm();
    bool FormKeyDown(QKeyEvent* Event);
    void FormMouseWheel(QWheelEvent* Event);
    void RvRenderPreviewPageChange();
    void GoToTypedPage();
    void FocusDummy();
    bool AllowsWorkbook() const;
    QAction* MakeAction(const char* Name, const QString& Caption, const QString& Hint,
                        const char* Image, void (TMvRPPreviewForm::*Slot)());

    QLabel* lblRendering = nullptr;
    TReportView* ScrollBox1 = nullptr;
    QToolBar* tbarMain = nullptr;
    QFrame* pnlPages = nullptr;
    QLabel* lblNumberOfPages = nullptr;
    QLineEdit* edtCurrentPage = nullptr;
    QFrame* pnlSpacer = nullptr;
    QFrame* pnlRaft = nullptr;
    QLineEdit* edtHiddenDummy = nullptr;
    QAction* actPrevPage = nullptr;
    QAction* actNextPage = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actZoomPageWidth = nullptr;
    QAction* actZoom100Percent = nullptr;
    QAction* actZoomOnePage = nullptr;
    QAction* actPrint = nullptr;
    QAction* actSaveToFile = nullptr;
    QAction* actEmail = nullptr;
    QAction* actClose = nullptr;
    QAction* sepEmail = nullptr;

    TRPPreviewReport FReport;
    int FAccumulatedWheelDelta = 0;
    bool FFirstOpening = true;
    bool FIsDrillDown = false;
    QString FDocumentTypeAsString = QStringLiteral("Report");
    bool FReportRendered = false;
    bool FFormClosed = false;
};

// What a report system hands to its preview.
TRPPreviewReport PreviewReportOf(const TMvReportSystem& ReportSystem);

// The report system's preview handler: Create makes the form, Show shows it (modally when the
// report asks for that), Wait keeps a modeless preview's caller waiting while the form is
// visible, Free frees the form. The report control installs it as the report system's preview
// processor.
void RPOverridePreview(TMvReportSystem& ReportSystem, TOverrideMode Mode,
                       const TNotifyEvent& AAfterPrint, QPointer<QWidget>& OverrideForm);
// The same for a report handed over as it is.
void RPOverridePreview(const TRPPreviewReport& Report, TOverrideMode Mode,
                       const TNotifyEvent& AAfterPrint, QPointer<QWidget>& OverrideForm);
