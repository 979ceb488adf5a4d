#pragma once

// The preview of the band reports: one page of the report at a time with the family's toolbar
// (page box, paging, zoom, print, save as PDF, rich text or workbook, e-mail, close) and a
// fixed set of keyboard shortcuts. It is shown modally or hosted in a panel of another form.

#include "core/base/RtlExcept.h"
#include "ui/forms/Mv.UI.FormBase.h"
#include "ui/reports/QvReportPreviewSupport.h"

#include <QFlags>
#include <QLocale>

#include <functional>
#include <memory>

class IMvEmail;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;
class QFrame;
class TReportView;

enum TMvRBSystemOption : uint8_t {
    // The e-mail command may send; without it the command only explains why it cannot.
    rbsoShowEmail = 0x1,
    // The workbook is offered when saving.
    rbsoAllowExportXLS = 0x2
};
using TMvRBSystemOptions = QFlags<TMvRBSystemOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TMvRBSystemOptions)

using TStrFunc = std::function<QString()>;

class EMvRBPrevException : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

class TMvRBPreviewForm : public TMvFormBase
{
    Q_OBJECT
public:
    // The form is not freed when it closes: its creator frees it (after a modal preview returns,
    // or when the panel that hosts it lets it go).
    explicit TMvRBPreviewForm(QWidget* parent = nullptr);
    ~TMvRBPreviewForm() override;

    // The report to show: its pages, the name of its report module (empty for a report without
    // one), its parameters and the locale its numbers are printed in.
    void SetReport(std::shared_ptr<TPageStore> Pages, const QString& ReportName,
                   const TReportParameters& Parameters = {}, const QLocale& Locale = QLocale());
    const TReportParameters& Parameters() const { return FParameters; }

    // Shows the form modally; answers the modal result. To host the form in a panel instead,
    // hand it to TcsFormPanel::SetForm (the close button is then hidden).
    int ShowModalPreview();

    TMvRBSystemOptions SystemOptions() const { return fSystemOptions; }
    void SetSystemOptions(TMvRBSystemOptions Value) { fSystemOptions = Value; }
    // The mail object: the one registered in the container when the form is made, until another
    // (or none) is given.
    std::shared_ptr<IMvEmail> Email();
    void SetEmail(std::shared_ptr<IMvEmail> Value);
    TStrFunc EmailMessage_NotConfigured;
    // Called by the close button instead of closing the form, when set.
    std::function<void(TMvRBPreviewForm* Sender)> OnCloseButtonClick;
    // Called when the form closes (a hosted form's panel lets it go).
    std::function<void(TMvRBPreviewForm* Sender)> OnPreviewClose;
    bool IsDrillDown() const { return fIsDrillDown; }
    void SetIsDrillDown(bool Value) { fIsDrillDown = Value; }
    bool CloseButtonVisible() const;
    void SetCloseButtonVisible(bool Value);

    TReportView* Viewer() const { return ppViewer; }

    // The name proposed when saving and e-mailing.
    QString DefaultFileName() const;
    // Render type 1 PDF, 2 rich text, 3 workbook; answers the file written, or empty.
    QString RenderToFile(int RenderType, const QString& FileName);
    // Asks for a file and saves the report as the chosen type; false when nothing was written.
    bool SaveReportAs(const QString& Title, QString& FileName);

    void btnPrevPageClick();
    void btnNextPageClick();
    void btnTextSearchClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnZoomPageWidthClick();
    void btnZoom100PercentClick();
    void btnZoomPageClick();
    void btnPrintClick();
    void btnSaveToFileClick();
    void btnEmailClick();
    void btnCloseClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void BuildForm();
    bool FormKeyDown(QKeyEvent* Event);
    void ppViewerPageChange();
    void edtCurrentPageChange();
    void GoToTypedPage();
    void Zoom(double Step);
    void AlignToolbar();
    void FocusDummy();
    void SendEmail(const QString& FileName);
    void FindNext();

    TReportView* ppViewer = nullptr;
    QToolBar* tbarMain = nullptr;
    QFrame* pnlPages = nullptr;
    QLabel* lblNumberOfPages = nullptr;
    QLineEdit* edtCurrentPage = nullptr;
    QToolButton* btnPrevPage = nullptr;
    QToolButton* btnNextPage = nullptr;
    QToolButton* btnTextSearch = nullptr;
    QFrame* pnlTextSearch = nullptr;
    QLineEdit* edtSearchText = nullptr;
    QFrame* pnlSpacer = nullptr;
    QToolButton* btnZoomIn = nullptr;
    QToolButton* btnZoomOut = nullptr;
    QToolButton* btnZoomPageWidth = nullptr;
    QToolButton* btnZoom100Percent = nullptr;
    QToolButton* btnZoomPage = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnSaveToFile = nullptr;
    QToolButton* btnEmail = nullptr;
    QToolButton* btnClose = nullptr;
    QFrame* pnlRaft = nullptr;
    QLineEdit* edtHiddenDummy = nullptr;
    QStatusBar* fStatusBar = nullptr;

    QString FReportName;
    TReportParameters FParameters;
    QLocale FLocale;
    TMvRBSystemOptions fSystemOptions = rbsoShowEmail;
    std::shared_ptr<IMvEmail> fEmail;
    bool fReportExists = false;
    int fCurrentPage = -1;
    bool fIsDrillDown = false;
    bool FSavingReport = false;
    QString FLastSearch;
};
