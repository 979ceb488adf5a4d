/*
 * Shows the pages of a report one at a time and offers paging, zoom, text search, printing, saving
 * and e-mail on them. The caller makes the form, hands over the pages with SetReport and then
 * shows it; the first show sets the zoom to 100% and fills the page box. The viewer keeps the page
 * store, and print, save and search read it from there. Toolbar clicks and shortcuts end in the
 * same click methods, the keys coming through eventFilter or keyPressEvent to FormKeyDown. Page
 * requests go to the viewer, whose callback then brings the page box and paging buttons up to
 * date.
 */
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"

#include "core/base/MvExcept.h"
#include "core/base/QvTempFiles.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "core/startup/AAppStartupServices.h"
#include "platform/os/KnownFolders.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/reports/MvEmailI.h"
#include "ui/reports/MvRBSaveH.h"
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"
#include "ui/reports/QvReportView.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hint serves as both tooltip and text of the button. addWidget wraps the button in an action
// of the toolbar, and SetCloseButtonVisible relies on finding that action again.
QToolButton* AddButton(QToolBar* Bar, const char* Name, const QString& Hint, const char* Image)
{
    auto* button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(Name));
    button->setToolTip(Hint);
    button->setText(Hint);
    button->setIcon(ReportToolIcon(QLatin1String(Image), 1.0f));
    button->setFixedWidth(38);
    // A click must not take the focus from edtHiddenDummy, because the event filter on that edit
    // is what sees the shortcut keys.
    button->setFocusPolicy(Qt::NoFocus);
    Bar->addWidget(button);
    return button;
}

} // namespace

TMvRBPreviewForm::TMvRBPreviewForm(QWidget* parent)
    : TMvFormBase(parent)
{
    setObjectName(QStringLiteral("MvRBPreviewForm"));
    setWindowTitle(QStringLiteral("Report Preview"));
    resize(811, 662);
    BuildForm();
    fEmail = ResolveEmail();
}

TMvRBPreviewForm::~TMvRBPreviewForm() = default;

// Makes all widgets first and connects them at the end, since the filters and connections need
// them to exist. The constructor calls it once; methods such as showEvent and SetReport then use
// the widget pointers without a null test.
void TMvRBPreviewForm::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setFixedHeight(30);
    pnlPages = new QFrame(tbarMain);
    pnlPages->setObjectName(QStringLiteral("pnlPages"));
    auto* pages = new QHBoxLayout(pnlPages);
    pages->setContentsMargins(2, 0, 2, 0);
    edtCurrentPage = new QLineEdit(QStringLiteral("1"), pnlPages);
    edtCurrentPage->setObjectName(QStringLiteral("edtCurrentPage"));
    edtCurrentPage->setFixedWidth(30);
    edtCurrentPage->setAlignment(Qt::AlignRight);
    // Zero passes the validator although it names no page; GoToTypedPage clears the box for it.
    edtCurrentPage->setValidator(new QIntValidator(0, 999999, edtCurrentPage));
    lblNumberOfPages = new QLabel(QStringLiteral("#Pgs"), pnlPages);
    lblNumberOfPages->setObjectName(QStringLiteral("lblNumberOfPages"));
    lblNumberOfPages->setToolTip(ReportShortcutHint());
    pages->addWidget(edtCurrentPage);
    pages->addWidget(lblNumberOfPages);
    tbarMain->addWidget(pnlPages);
    btnPrevPage = AddButton(tbarMain, "btnPrevPage", QStringLiteral("Previous Page"),
                            "Arrows\\symbol-arrow-left");
    btnNextPage = AddButton(tbarMain, "btnNextPage", QStringLiteral("Next Page"),
                            "Arrows\\symbol-arrow-right");
    tbarMain->addSeparator();
    btnTextSearch =
        AddButton(tbarMain, "btnTextSearch", QStringLiteral("Find in report (Ctrl F)"), "find");
    pnlSpacer = new QFrame(tbarMain);
    pnlSpacer->setObjectName(QStringLiteral("pnlSpacer"));
    // This is a starting width: AlignToolbar recalculates it when the form is shown or resized.
    pnlSpacer->setFixedWidth(150);
    tbarMain->addWidget(pnlSpacer);
    btnZoomIn = AddButton(tbarMain, "btnZoomIn", QStringLiteral("Zoom In ( + )"), "zoom-in");
    btnZoomOut = AddButton(tbarMain, "btnZoomOut", QStringLiteral("Zoom Out ( - )"), "zoom-out");
    btnZoomPageWidth = AddButton(tbarMain, "btnZoomPageWidth",
                                 QStringLiteral("Page Width (Ctrl W)"), "view-page-width");
    btnZoom100Percent = AddButton(tbarMain, "btnZoom100Percent", QStringLiteral("100% (Ctrl 1)"),
                                  "view-page-100percent");
    btnZoomPage =
        AddButton(tbarMain, "btnZoomPage", QStringLiteral("One Page (Ctrl 0) ie: Ctrl + zero key"),
                  "view-page-whole");
    tbarMain->addSeparator();
    btnPrint = AddButton(tbarMain, "btnPrint", QStringLiteral("Print (Ctrl P)"), "printer");
    btnSaveToFile =
        AddButton(tbarMain, "btnSaveToFile", QStringLiteral("Save to PDF, RTF or XLS (Ctrl S)"),
                  "save-filled-document");
    btnEmail = AddButton(tbarMain, "btnEmail", QStringLiteral("Email Report (Ctrl E)"),
                         "attachment-mail-back");
    tbarMain->addSeparator();
    btnClose =
        AddButton(tbarMain, "btnClose", QStringLiteral("Close Report"), "quorvel-close-black");
    pnlRaft = new QFrame(tbarMain);
    pnlRaft->setObjectName(QStringLiteral("pnlRaft"));
    pnlRaft->setFixedSize(50, 24);
    // The dummy edit holds the focus, outside the raft's visible area, so that the shortcuts
    // reach the form.
    edtHiddenDummy = new QLineEdit(pnlRaft);
    edtHiddenDummy->setObjectName(QStringLiteral("edtHiddenDummy"));
    edtHiddenDummy->setFrame(false);
    edtHiddenDummy->setGeometry(60, 30, 4, 4);
    tbarMain->addWidget(pnlRaft);
    layout->addWidget(tbarMain);

    ppViewer = new TReportView(this);
    ppViewer->setObjectName(QStringLiteral("ppViewer"));
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    pnlTextSearch = new QFrame(this);
    pnlTextSearch->setObjectName(QStringLiteral("pnlTextSearch"));
    pnlTextSearch->setFixedWidth(160);
    auto* search = new QVBoxLayout(pnlTextSearch);
    edtSearchText = new QLineEdit(pnlTextSearch);
    edtSearchText->setObjectName(QStringLiteral("edtSearchText"));
    edtSearchText->setPlaceholderText(QStringLiteral("Find"));
    search->addWidget(edtSearchText);
    search->addStretch();
    pnlTextSearch->hide();
    body->addWidget(pnlTextSearch);
    body->addWidget(ppViewer, 1);
    layout->addLayout(body, 1);
    fStatusBar = new QStatusBar(this);
    fStatusBar->setObjectName(QStringLiteral("fStatusBar"));
    fStatusBar->setSizeGripEnabled(false);
    layout->addWidget(fStatusBar);

    // The paging buttons, the page box and the search just ask the viewer for a page; the toolbar
    // catches up through this callback.
    ppViewer->OnPageChange = [this] { ppViewerPageChange(); };
    edtCurrentPage->installEventFilter(this);
    edtHiddenDummy->installEventFilter(this);
    // Key presses reach the graphics view, while wheel and mouse events reach its viewport, so
    // both need the filter.
    if (ppViewer->PageArea()) {
        ppViewer->PageArea()->installEventFilter(this);
        ppViewer->PageArea()->viewport()->installEventFilter(this);
    }
    // textEdited fires for typing but not for setText, so the number that ppViewerPageChange
    // writes into the box does not start another page change.
    connect(edtCurrentPage, &QLineEdit::textEdited, this, &TMvRBPreviewForm::edtCurrentPageChange);
    connect(edtCurrentPage, &QLineEdit::editingFinished, this, &TMvRBPreviewForm::GoToTypedPage);
    connect(btnPrevPage, &QToolButton::clicked, this, &TMvRBPreviewForm::btnPrevPageClick);
    connect(btnNextPage, &QToolButton::clicked, this, &TMvRBPreviewForm::btnNextPageClick);
    connect(btnZoomIn, &QToolButton::clicked, this, &TMvRBPreviewForm::btnZoomInClick);
    connect(btnZoomOut, &QToolButton::clicked, this, &TMvRBPreviewForm::btnZoomOutClick);
    connect(btnZoomPageWidth, &QToolButton::clicked, this,
            &TMvRBPreviewForm::btnZoomPageWidthClick);
    connect(btnZoom100Percent, &QToolButton::clicked, this,
            &TMvRBPreviewForm::btnZoom100PercentClick);
    connect(btnZoomPage, &QToolButton::clicked, this, &TMvRBPreviewForm::btnZoomPageClick);
    connect(btnTextSearch, &QToolButton::clicked, this, &TMvRBPreviewForm::btnTextSearchClick);
    connect(edtSearchText, &QLineEdit::returnPressed, this, &TMvRBPreviewForm::FindNext);
    connect(btnPrint, &QToolButton::clicked, this, &TMvRBPreviewForm::btnPrintClick);
    connect(btnSaveToFile, &QToolButton::clicked, this, &TMvRBPreviewForm::btnSaveToFileClick);
    connect(btnEmail, &QToolButton::clicked, this, &TMvRBPreviewForm::btnEmailClick);
    connect(btnClose, &QToolButton::clicked, this, &TMvRBPreviewForm::btnCloseClick);
}

// The name and the parameters feed the proposed file name, the parameters also the mail's subject
// and body, and the locale is used when a file is written. The pages go to the viewer alone; the
// form keeps no pointer of its own to them.
void TMvRBPreviewForm::SetReport(std::shared_ptr<TPageStore> Pages, const QString& ReportName,
                                 const TReportParameters& Parameters, const QLocale& Locale)
{
    FReportName = ReportName;
    FParameters = Parameters;
    FLocale = Locale;
    ppViewer->SetPages(std::move(Pages));
}

int TMvRBPreviewForm::ShowModalPreview()
{
    // A modal form that opened minimized would block the other windows with nothing on screen to
    // explain why.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    return exec();
}

std::shared_ptr<IMvEmail> TMvRBPreviewForm::Email()
{
    return fEmail;
}

void TMvRBPreviewForm::SetEmail(std::shared_ptr<IMvEmail> Value)
{
    fEmail = std::move(Value);
}

// isHidden looks at the button's own state, while isVisible would also be false whenever the form
// is not on screen.
bool TMvRBPreviewForm::CloseButtonVisible() const
{
    return !btnClose->isHidden();
}

// The visibility of a widget added to a toolbar has to be changed through its action; hiding the
// button directly would not hold when the toolbar lays itself out.
void TMvRBPreviewForm::SetCloseButtonVisible(bool Value)
{
    for (QAction* action : tbarMain->actions())
        if (tbarMain->widgetForAction(action) == btnClose)
            action->setVisible(Value);
}

// Runs on every show, but zoom and page box are set up on the first one only, so a form that is
// hidden and shown again keeps the user's zoom and page.
void TMvRBPreviewForm::showEvent(QShowEvent* Event)
{
    TMvFormBase::showEvent(Event);
    if (isModal())
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // A dialog with an owner is still a window and keeps its close button; a form embedded in
    // another widget loses it.
    if (parentWidget() && !isWindow())
        SetCloseButtonVisible(false);
    AlignToolbar();
    if (!fReportExists) {
        btnZoom100PercentClick();
        lblNumberOfPages->clear();
        fReportExists = true;
        // With -1 as the last page, ppViewerPageChange fills the box and the buttons but leaves
        // the scroll bars alone.
        fCurrentPage = -1;
        ppViewerPageChange();
    }
    FocusDummy();
}

// The callback comes last because the host may let the form go in it; nothing here touches the
// form afterwards.
void TMvRBPreviewForm::closeEvent(QCloseEvent* Event)
{
    TMvFormBase::closeEvent(Event);
    if (OnPreviewClose)
        OnPreviewClose(this);
}

void TMvRBPreviewForm::resizeEvent(QResizeEvent* Event)
{
    TMvFormBase::resizeEvent(Event);
    AlignToolbar();
}

// Stretches or shrinks the spacer so that the last panel of the toolbar ends at the toolbar's
// right edge. With a toolbar 811 wide and the raft ending at 700, the gap is 111 and a spacer of
// 150 becomes 261.
void TMvRBPreviewForm::AlignToolbar()
{
    pnlPages->setFixedWidth(ScaleValue(100));
    // QRect::right is the last pixel inside the rectangle, so 1 is added to get the edge. The gap
    // is negative when the raft sticks out, and the spacer then shrinks, at most to 0.
    const int gap = tbarMain->width() - (pnlRaft->geometry().right() + 1);
    if (pnlRaft->isVisible() && gap != 0)
        pnlSpacer->setFixedWidth(std::max(0, pnlSpacer->width() + gap));
}

// A drill-down preview leaves the focus where it is.
void TMvRBPreviewForm::FocusDummy()
{
    if (!fIsDrillDown)
        edtHiddenDummy->setFocus();
}

// Brings the page box, the page count and the paging buttons in line with the viewer. On page 1 of
// 1 both buttons are disabled.
void TMvRBPreviewForm::ppViewerPageChange()
{
    const int page = ppViewer->CurrentPage();
    const int count = ppViewer->PageCount();
    edtCurrentPage->setText(QString::number(page));
    lblNumberOfPages->setText(QStringLiteral("of %1").arg(count));
    btnPrevPage->setEnabled(page > 1);
    btnNextPage->setEnabled(page < count);
    // A real change of page starts at the top left of the new page. A report of the same page, as
    // after a new show, must not move what the user has scrolled to.
    if (page != fCurrentPage && fCurrentPage != -1) {
        ppViewer->VScroll()->setValue(0);
        ppViewer->HScroll()->setValue(0);
    }
    fCurrentPage = page;
}

// Follows the typing digit by digit: for 12 the viewer is first asked for page 1, then for page
// 12. Dropping the selection lets the next digit extend the number instead of replacing it.
void TMvRBPreviewForm::edtCurrentPageChange()
{
    GoToTypedPage();
    edtCurrentPage->deselect();
}

// toInt gives 0 for an empty box, so empty and zero are treated alike: the box is cleared and the
// viewer stays on its page. A number above the page count is passed on as typed.
void TMvRBPreviewForm::GoToTypedPage()
{
    const int page = edtCurrentPage->text().toInt();
    if (page < 1) {
        edtCurrentPage->clear();
        return;
    }
    ppViewer->GoToPage(page);
}

// The button is disabled on page 1 by ppViewerPageChange, so a click does not ask for page 0; the
// next button is held back on the last page in the same way.
void TMvRBPreviewForm::btnPrevPageClick()
{
    ppViewer->GoToPage(ppViewer->CurrentPage() - 1);
}

void TMvRBPreviewForm::btnNextPageClick()
{
    ppViewer->GoToPage(ppViewer->CurrentPage() + 1);
}

// The current zoom is rounded before the step because fitting to the window can leave a fraction:
// 87.4 plus 10 gives 97. The limits cut the last step short, so 245 goes to 250 and 30 goes down
// to 25.
void TMvRBPreviewForm::Zoom(double Step)
{
    const double current = ppViewer->ZoomPercent();
    ppViewer->SetZoomPercent(std::clamp(std::round(current) + Step, 25.0, 250.0));
}

// Toggles the panel and moves the focus with it: into the search box on opening, back to the
// hidden edit on closing so that the shortcuts work again.
void TMvRBPreviewForm::btnTextSearchClick()
{
    pnlTextSearch->setVisible(pnlTextSearch->isHidden());
    if (pnlTextSearch->isVisible())
        edtSearchText->setFocus();
    else
        FocusDummy();
}

// Looks through every page once, wrapping from the last to the first, and stops at the first page
// that contains the text. A repeated search visits the current page last, so a text found there
// alone is found again.
void TMvRBPreviewForm::FindNext()
{
    const QString text = edtSearchText->text().trimmed();
    const int count = ppViewer->PageCount();
    // The test for zero pages also keeps the remainder operations below from dividing by zero.
    if (text.isEmpty() || count == 0)
        return;
    // A new text is looked for from the page shown; the same text again from the next page.
    const int start =
        text == FLastSearch ? ppViewer->CurrentPage() % count + 1 : ppViewer->CurrentPage();
    FLastSearch = text;
    for (int i = 0; i < count; ++i) {
        // Page numbers count from 1 and the remainder from 0, hence the shift by one. With start 4
        // and 5 pages the order is 4, 5, 1, 2, 3.
        const int page = (start - 1 + i) % count + 1;
        // The store counts pages from 0. Joining the lines with a line feed keeps the end of one
        // line from matching together with the start of the next.
        const QStringList lines = ppViewer->Pages()->Page(page - 1).TextLines();
        if (lines.join(QLatin1Char('\n')).contains(text, Qt::CaseInsensitive)) {
            ppViewer->GoToPage(page);
            fStatusBar->showMessage(QStringLiteral("Found on page %1").arg(page));
            return;
        }
    }
    fStatusBar->showMessage(QStringLiteral("\"%1\" was not found").arg(text));
}

void TMvRBPreviewForm::btnZoomInClick()
{
    Zoom(10);
}

void TMvRBPreviewForm::btnZoomOutClick()
{
    Zoom(-10);
}

void TMvRBPreviewForm::btnZoomPageWidthClick()
{
    ppViewer->fitToWidth();
}

void TMvRBPreviewForm::btnZoom100PercentClick()
{
    ppViewer->SetZoomPercent(100);
}

void TMvRBPreviewForm::btnZoomPageClick()
{
    ppViewer->fitInView();
}

// Prints from the viewer's page store after the user has confirmed the dialog. The dialog works on
// the same printer object that the pages are then sent to, so it has to run before the printing
// starts.
void TMvRBPreviewForm::btnPrintClick()
{
    const auto& pages = ppViewer->Pages();
    if (!pages || pages->PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DefaultFileName());
    TMvRBPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BeginBusy();
    try {
        PrintReportPages(
            *pages, printer,
            RequestedPages(dialog.PageRequest(), ppViewer->CurrentPage(), pages->PageCount()));
    } catch (const EMvException& error) {
        // The busy state is ended before the message, which waits for the user.
        EndAllBusy();
        ErrorMsg(error.Message());
        return;
    }
    EndBusy();
}

// A report without a module name falls back on its title parameter, which may be empty too.
QString TMvRBPreviewForm::DefaultFileName() const
{
    if (!FReportName.isEmpty())
        return FReportName;
    return ReportParameter(FParameters, QStringLiteral("paramReportTitle"));
}

// Writes the report in one of three formats. An empty answer means there was no file name, no
// pages, or a fault that is already in the status bar; an error on the file itself is passed on to
// the caller, with the busy state ended and the status text restored.
QString TMvRBPreviewForm::RenderToFile(int RenderType, const QString& FileName)
{
    if (RenderType < 1 || RenderType > 3)
        throw EMvRBPrevException(QStringLiteral("Unknown render type"));
    // Types 1 to 3 become values 0 to 2 by a plain cast, so the order of TReportFileType has to
    // stay PDF, rich text, workbook.
    const auto type = static_cast<TReportFileType>(RenderType - 1);
    QString output = ReportOutputFileName(FileName, type);
    const auto& pages = ppViewer->Pages();
    if (output.isEmpty() || !pages)
        return QString();
    // Kept so that the text shown before the save, such as a search result, comes back afterwards.
    const QString status = fStatusBar->currentMessage();
    BeginBusy();
    fStatusBar->showMessage(QStringLiteral("Saving report..."));
    try {
        SaveReportFile(*pages, type, output, FLocale);
    } catch (const EMvException& error) {
        // A fault of the report itself, not of the file: shown where the viewer's status is.
        EndAllBusy();
        fStatusBar->showMessage(error.Message());
        return QString();
    } catch (...) {
        EndAllBusy();
        fStatusBar->showMessage(status);
        throw;
    }
    EndBusy();
    fStatusBar->showMessage(status);
    QApplication::processEvents();
    return output;
}

// The dialog changes the request in place, so file name and filter are read from it afterwards.
// FileName is set only if rendering returns, and is empty if the report could not be rendered.
bool TMvRBPreviewForm::SaveReportAs(const QString& Title, QString& FileName)
{
    TSaveDialogRequest request;
    request.Title = Title;
    request.Filter = ReportSaveFilter(fSystemOptions.testFlag(rbsoAllowExportXLS));
    // Filter positions count from 1 here, in the same order as the render types, so the chosen
    // index goes to RenderToFile unchanged.
    request.FilterIndex = 1;
    request.DefaultExt = QStringLiteral("pdf");
    if (IsLiveMode())
        request.Folder = QvOs::DocumentsDir();
    request.FileName = ProposedFileName(DefaultFileName());
    FSavingReport = true;
    const bool chosen = RunReportSaveDialog(this, request);
    FSavingReport = false;
    if (!chosen)
        return false;
    try {
        FileName = RenderToFile(request.FilterIndex, request.FileName);
    } catch (const EFCreateError& error) {
        ErrorMsg(error.Message());
        return false;
    } catch (const EWriteError& error) {
        ProductTechnicalMsg(
            mtError, QStringLiteral("We're sorry, Quorvel could not save the file"),
            QStringLiteral("Is the disk full?\r\n\r\nFile location: %1").arg(request.FileName),
            QStringLiteral("EWriteError: ") + error.Message(), QString());
        return false;
    }
    return !FileName.isEmpty();
}

void TMvRBPreviewForm::btnSaveToFileClick()
{
    QString fileName;
    if (SaveReportAs(QStringLiteral("Save Report As"), fileName))
        AskShowExportedFile(fileName);
    FocusDummy();
}

// Without rbsoShowEmail the command sends nothing and explains the reason instead, trying a
// missing mail object first, then the program's own text, then a general one. With it, the report
// is written to the temporary directory and handed to SendEmail.
void TMvRBPreviewForm::btnEmailClick()
{
    if (fSystemOptions.testFlag(rbsoShowEmail)) {
        TfrmRBSaveReport dialog(this);
        dialog.setWindowTitle(QStringLiteral("Email Report As"));
        dialog.SetFilter(ReportSaveFilter(fSystemOptions.testFlag(rbsoAllowExportXLS)));
        dialog.SetFilterIndex(0);
        dialog.SetFilename(ProposedFileName(DefaultFileName()));
        if (dialog.exec() != 1)
            return;
        FSavingReport = true;
        QString rendered;
        try {
            // This dialog counts its filters from 0, so the first one, index 0, becomes render
            // type 1.
            rendered =
                RenderToFile(dialog.FilterIndex() + 1, GetTempDirectory() + dialog.Filename());
        } catch (const EFCreateError& error) {
            FSavingReport = false;
            ErrorMsg(error.Message());
            return;
        } catch (const EWriteError& error) {
            FSavingReport = false;
            ErrorMsg(error.Message());
            return;
        }
        FSavingReport = false;
        if (!rendered.isEmpty())
            SendEmail(rendered);
        return;
    }
    if (!Email())
        InfoMsg(QStringLiteral("A dataset must be opened before emailing is possible"));
    else if (EmailMessage_NotConfigured)
        InfoMsg(EmailMessage_NotConfigured());
    else
        InfoMsg(QStringLiteral("Emailing from the program has not been enabled or configured"));
}

// Attaches the file and opens the mail for the user to complete. The subject and the body come
// from the report's parameters where given; otherwise a file Sales.pdf gets the subject "Emailing:
// Sales.pdf".
void TMvRBPreviewForm::SendEmail(const QString& FileName)
{
    // The local pointer shares ownership, so the mail object outlives the modal window even if
    // SetEmail replaces it meanwhile.
    const std::shared_ptr<IMvEmail> email = Email();
    if (!email) {
        ProductInfoTitleMsg(QStringLiteral("Emailing is not enabled"));
        return;
    }
    if (!fSystemOptions.testFlag(rbsoShowEmail) || !email->AddFileAttachment(FileName))
        return;
    QString subject = ReportParameter(FParameters, QStringLiteral("paramEmailSubject"));
    if (subject.isEmpty())
        subject = QStringLiteral("Emailing: %1").arg(QFileInfo(FileName).fileName());
    QString body = ReportParameter(FParameters, QStringLiteral("paramEmailBody"));
    if (body.isEmpty())
        body = QStringLiteral("Report is attached and ready to send with this message.");
    email->SetSubject(subject);
    email->AddBodyTextLine(body, false);
    email->ShowModal();
}

void TMvRBPreviewForm::btnCloseClick()
{
    if (OnCloseButtonClick)
        OnCloseButtonClick(this);
    else
        close();
}

// Sees events before the watched widgets do. A key that FormKeyDown uses is swallowed, so it does
// not also end up in the page box; other keys go on to their widget.
bool TMvRBPreviewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(Event)))
        return true;
    if (Event->type() == QEvent::Wheel && ppViewer->PageArea() &&
        Watched == ppViewer->PageArea()->viewport()) {
        // The wheel scrolls the page and stops at its bottom; it never turns the page.
        auto* wheel = static_cast<QWheelEvent*>(Event);
        QScrollBar* bar = ppViewer->VScroll();
        // The delta is positive for a turn away from the user, so it is subtracted: a usual notch
        // of 120 towards the user moves the page on by 120.
        bar->setValue(
            std::clamp(bar->value() - wheel->angleDelta().y(), bar->minimum(), bar->maximum()));
        return true;
    }
    // A click on the page returns the focus to the hidden edit; the click itself still goes on to
    // the viewer.
    if (Event->type() == QEvent::MouseButtonPress && ppViewer->PageArea() &&
        Watched == ppViewer->PageArea()->viewport())
        FocusDummy();
    return TMvFormBase::eventFilter(Watched, Event);
}

void TMvRBPreviewForm::keyPressEvent(QKeyEvent* Event)
{
    // A preview hosted in a panel is not a dialog: Escape must not hide it from the panel.
    if (Event->key() == Qt::Key_Escape && !isWindow())
        return;
    if (!FormKeyDown(Event))
        TMvFormBase::keyPressEvent(Event);
}

// Answers true when the key was used, which tells both callers to stop there. The viewer's
// navigation keys are tried first, then keypad zoom, then the Ctrl shortcuts.
bool TMvRBPreviewForm::FormKeyDown(QKeyEvent* Event)
{
    if (ppViewer->NavigationKey(*Event, true))
        return true;
    // The keypad flag is masked out here, so Ctrl with 1 on the keypad counts as Ctrl+1.
    const Qt::KeyboardModifiers modifiers =
        Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool keypad = Event->modifiers().testFlag(Qt::KeypadModifier);
    // Tested before the modifiers, so the keypad's plus and minus zoom with or without Ctrl, Shift
    // or Alt.
    if (keypad && Event->key() == Qt::Key_Plus) {
        btnZoomInClick();
        return true;
    }
    if (keypad && Event->key() == Qt::Key_Minus) {
        btnZoomOutClick();
        return true;
    }
    // Ctrl must be the only one of the three: Ctrl+Shift+S is left to others.
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (Event->key()) {
    case Qt::Key_0:
        btnZoomPageClick();
        return true;
    case Qt::Key_1:
        btnZoom100PercentClick();
        return true;
    case Qt::Key_F:
        btnTextSearchClick();
        return true;
    case Qt::Key_E:
        btnEmailClick();
        return true;
    case Qt::Key_P:
        btnPrintClick();
        return true;
    case Qt::Key_S:
        btnSaveToFileClick();
        return true;
    case Qt::Key_W:
        btnZoomPageWidthClick();
        return true;
    default:
        return false;
    }
}
