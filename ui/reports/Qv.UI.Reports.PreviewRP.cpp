/*
 * Previews a report whose pages are already stored, and prints, saves or e-mails them.
 * RPOverridePreview drives the form through four modes in the order create, show, wait and free,
 * with the caller's guarded pointer holding the form between the calls. Showing copies the
 * report's description into FReport, from which the commands take pages, names and options.
 * Toolbar and keyboard share the same actions, so a disabled action is off for both, while the
 * wheel scrolls, zooms or turns pages by its modifiers. Saving and e-mailing both go through
 * RenderToFile, which reports its own file errors and answers an empty name.
 */
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"

#include "core/base/MvExcept.h"
#include "core/base/MvFiles.h"
#include "core/base/QvTempFiles.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/Qv.UI.Utils.h"
#include "ui/reports/MvEmailI.h"
#include "ui/reports/MvRPSaveH.h"
#include "ui/reports/Qv.Reports.SetPrinterRP.h"
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"
#include "ui/reports/QvReportView.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Where a preview keeps its window state, by the report's key.
QString FormStateName(const QString& Key)
{
    // Saving and loading both build the name here, so they agree even if the key has blanks around
    // it: " Invoice " gives "MvRPPrevReports.Invoice". Callers skip a blank key, which would make
    // unrelated reports share one state.
    return QStringLiteral("MvRPPrevReports.") + Key.trimmed();
}

// The wheel movement that turns a page or zooms in page-flip mode: one and a half notches.
const int WheelFlipAmount = 180;

} // namespace

TMvRPPreviewForm::TMvRPPreviewForm(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("MvRPPreviewForm"));
    setWindowTitle(QStringLiteral("Report Preview"));
    resize(779, 364);
    BuildForm();
}

TMvRPPreviewForm::~TMvRPPreviewForm() = default;

// Makes an action owned by the form. Slot may be null: the zoom and e-mail actions are connected
// separately in BuildForm, because they go to the viewer or need a choice at run time.
QAction* TMvRPPreviewForm::MakeAction(const char* Name, const QString& Caption, const QString& Hint,
                                      const char* Image, void (TMvRPPreviewForm::*Slot)())
{
    auto* action = new QAction(ReportToolIcon(QLatin1String(Image), 1.0f), Caption, this);
    action->setObjectName(QLatin1String(Name));
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    if (Slot)
        connect(action, &QAction::triggered, this, Slot);
    return action;
}

// Actions come first, then the toolbar that shows them, then the viewer, and the connections last,
// since each step uses the objects made before it.
void TMvRPPreviewForm::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    actPrevPage =
        MakeAction("actPrevPage", QStringLiteral("Previous Page"), QStringLiteral("Previous Page"),
                   "symbol-arrow-left", &TMvRPPreviewForm::actPrevPageExecute);
    actNextPage =
        MakeAction("actNextPage", QStringLiteral("Next Page"), QStringLiteral("Next Page"),
                   "symbol-arrow-right", &TMvRPPreviewForm::actNextPageExecute);
    actZoomIn = MakeAction("actZoomIn", QStringLiteral("Zoom In"), QStringLiteral("Zoom In ( + )"),
                           "zoom-in", nullptr);
    actZoomOut = MakeAction("actZoomOut", QStringLiteral("Zoom Out"),
                            QStringLiteral("Zoom Out ( - )"), "zoom-out", nullptr);
    actZoomPageWidth =
        MakeAction("actZoomPageWidth", QStringLiteral("Page Width"),
                   QStringLiteral("Page Width (Ctrl W)"), "view-page-width", nullptr);
    actZoom100Percent =
        MakeAction("actZoom100Percent", QStringLiteral("100 %"), QStringLiteral("100% (Ctrl 1)"),
                   "view-page-100percent", nullptr);
    actZoomOnePage = MakeAction("actZoomOnePage", QStringLiteral("One Page"),
                                QStringLiteral("One Page (Ctrl O)"), "view-page-whole", nullptr);
    actPrint = MakeAction("actPrint", QStringLiteral("Print"), QStringLiteral("Print (Ctrl P)"),
                          "printer", &TMvRPPreviewForm::actPrintExecute);
    actSaveToFile = MakeAction("actSaveToFile", QStringLiteral("Save to File"),
                               QStringLiteral("Save to PDF, RTF or XLS (Ctrl S)"),
                               "save-filled-document", &TMvRPPreviewForm::actSaveToFileExecute);
    actEmail = MakeAction("actEmail", QStringLiteral("Email"),
                          QStringLiteral("Email Report (Ctrl E)"), "attachment-mail-back", nullptr);
    // The handler is looked up at each trigger, so OnEmailExecute can be set or cleared after the
    // form is made. When set, it replaces the built-in e-mail command entirely.
    connect(actEmail, &QAction::triggered, this, [this] {
        if (OnEmailExecute)
            OnEmailExecute();
        else
            actEmailExecute();
    });
    actClose = MakeAction("actClose", QStringLiteral("Close"), QStringLiteral("Close Report"),
                          "quorvel-close-black", &TMvRPPreviewForm::CloseForm);

    lblRendering = new QLabel(this);
    lblRendering->setObjectName(QStringLiteral("lblRendering"));
    lblRendering->setAlignment(Qt::AlignCenter);
    lblRendering->setAutoFillBackground(true);
    lblRendering->hide();

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    pnlPages = new QFrame(tbarMain);
    pnlPages->setObjectName(QStringLiteral("pnlPages"));
    auto* pages = new QHBoxLayout(pnlPages);
    pages->setContentsMargins(2, 0, 2, 0);
    edtCurrentPage = new QLineEdit(QStringLiteral("1"), pnlPages);
    edtCurrentPage->setObjectName(QStringLiteral("edtCurrentPage"));
    edtCurrentPage->setFocusPolicy(Qt::ClickFocus);
    edtCurrentPage->setAlignment(Qt::AlignRight);
    edtCurrentPage->setMaxLength(4);
    // Four digits at most, in line with the length limit above; the range starts at 0, so a zero
    // can be typed.
    edtCurrentPage->setValidator(new QIntValidator(0, 9999, edtCurrentPage));
    lblNumberOfPages = new QLabel(QStringLiteral("#Pgs"), pnlPages);
    lblNumberOfPages->setObjectName(QStringLiteral("lblNumberOfPages"));
    lblNumberOfPages->setToolTip(ReportShortcutHint());
    pages->addWidget(edtCurrentPage);
    pages->addWidget(lblNumberOfPages);
    tbarMain->addWidget(pnlPages);
    tbarMain->addAction(actPrevPage);
    tbarMain->addAction(actNextPage);
    pnlSpacer = new QFrame(tbarMain);
    pnlSpacer->setObjectName(QStringLiteral("pnlSpacer"));
    // The expanding spacer takes up the free width and pushes the buttons after it to the right,
    // with no calculation on resize.
    pnlSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbarMain->addWidget(pnlSpacer);
    tbarMain->addAction(actZoomIn);
    tbarMain->addAction(actZoomOut);
    tbarMain->addAction(actZoomPageWidth);
    tbarMain->addAction(actZoom100Percent);
    tbarMain->addAction(actZoomOnePage);
    // Set on the button and not on the action, whose own hint stays as it is. The button exists
    // only once addAction has run.
    tbarMain->widgetForAction(actZoomOnePage)
        ->setToolTip(QStringLiteral("One Page (Ctrl 0)  ie: Ctrl + zero key"));
    tbarMain->addSeparator();
    tbarMain->addAction(actPrint);
    tbarMain->addAction(actSaveToFile);
    tbarMain->widgetForAction(actSaveToFile)
        ->setToolTip(QStringLiteral("Save to PDF, RTF or XLSX (Ctrl S)"));
    sepEmail = tbarMain->addSeparator();
    sepEmail->setObjectName(QStringLiteral("sepEmail"));
    tbarMain->addAction(actEmail);
    tbarMain->addSeparator();
    tbarMain->addAction(actClose);
    pnlRaft = new QFrame(tbarMain);
    pnlRaft->setObjectName(QStringLiteral("pnlRaft"));
    pnlRaft->setFixedSize(86, 24);
    edtHiddenDummy = new QLineEdit(pnlRaft);
    edtHiddenDummy->setObjectName(QStringLiteral("edtHiddenDummy"));
    edtHiddenDummy->setFrame(false);
    // The raft is 86 by 24, so an edit at 90, 30 lies outside it and is clipped from view while it
    // can still hold the focus.
    edtHiddenDummy->setGeometry(90, 30, 4, 4);
    tbarMain->addWidget(pnlRaft);
    // No toolbar item may take the focus, or the keys would stop going through the hidden edit's
    // filter. The loop reaches the two panels but not the edits inside them, whose policies are
    // set next: the page box takes the focus by click and not by Tab.
    for (QAction* action : tbarMain->actions())
        if (QWidget* widget = tbarMain->widgetForAction(action))
            widget->setFocusPolicy(Qt::NoFocus);
    edtCurrentPage->setFocusPolicy(Qt::ClickFocus);
    edtHiddenDummy->setFocusPolicy(Qt::StrongFocus);

    ScrollBox1 = new TReportView(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    layout->addWidget(tbarMain);
    layout->addWidget(lblRendering);
    layout->addWidget(ScrollBox1, 1);

    // The widget's zoom steps take a factor, which the actions' checked flag must not become.
    connect(actZoomIn, &QAction::triggered, ScrollBox1, [this] { ScrollBox1->zoomIn(); });
    connect(actZoomOut, &QAction::triggered, ScrollBox1, [this] { ScrollBox1->zoomOut(); });
    connect(actZoomPageWidth, &QAction::triggered, ScrollBox1, &QPrintPreviewWidget::fitToWidth);
    connect(actZoomOnePage, &QAction::triggered, ScrollBox1, &QPrintPreviewWidget::fitInView);
    connect(actZoom100Percent, &QAction::triggered, this,
            [this] { ScrollBox1->SetZoomPercent(100); });

    ScrollBox1->OnPageChange = [this] { RvRenderPreviewPageChange(); };
    edtCurrentPage->installEventFilter(this);
    edtHiddenDummy->installEventFilter(this);
    // Wheel and mouse events arrive at the viewport and keys at the view, so the filter goes on
    // both.
    if (QGraphicsView* area = ScrollBox1->PageArea()) {
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }
    // Each typed digit asks for its page at once. Without the deselect a selected number would be
    // replaced by the next digit instead of extended.
    connect(edtCurrentPage, &QLineEdit::textEdited, this, [this] {
        GoToTypedPage();
        edtCurrentPage->deselect();
    });
    connect(edtCurrentPage, &QLineEdit::editingFinished, this, &TMvRPPreviewForm::GoToTypedPage);
}

// Has to run before the form is shown, because showEvent decides on the e-mail buttons and the
// save hint from FReport. The title may be changed here, so a caller with a title of its own sets
// it afterwards.
void TMvRPPreviewForm::InitFromRPSystem(const TRPPreviewReport& Report)
{
    FReport = Report;
    SetDocumentTypeAsString(Report.DocumentTypeAsString);
    ScrollBox1->SetPages(Report.Pages);
}

// The type also appears in the e-mail dialog's title and in the subject. Only "Report", in any
// case, changes the window title; for other types it stays as it was.
void TMvRPPreviewForm::SetDocumentTypeAsString(const QString& Value)
{
    FDocumentTypeAsString = Value;
    if (Value.compare(QStringLiteral("Report"), Qt::CaseInsensitive) == 0)
        setWindowTitle(QStringLiteral("Report Preview"));
}

QString TMvRPPreviewForm::EmailCaption() const
{
    return actEmail->text();
}

void TMvRPPreviewForm::SetEmailCaption(const QString& Value)
{
    actEmail->setText(Value.trimmed());
}

QString TMvRPPreviewForm::EmailHint() const
{
    return actEmail->toolTip();
}

void TMvRPPreviewForm::SetEmailHint(const QString& Value)
{
    actEmail->setToolTip(Value);
}

bool TMvRPPreviewForm::EmailEnabled() const
{
    return actEmail->isEnabled();
}

// Holds until the next show, when showEvent sets the state again from the report's AllowEmail.
void TMvRPPreviewForm::SetEmailEnabled(bool Value)
{
    actEmail->setEnabled(Value);
}

// With this popup mode the button still triggers the e-mail command, and a separate arrow opens
// the menu. The action does not take ownership of Menu, so the caller keeps it alive.
void TMvRPPreviewForm::SetEmailDropDownMenu(QMenu* Menu)
{
    actEmail->setMenu(Menu);
    if (auto* button = qobject_cast<QToolButton*>(tbarMain->widgetForAction(actEmail)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

// The type is kept as a property of the action. A caption that is not blank replaces the button's
// icon with text; a blank one leaves caption and style alone.
void TMvRPPreviewForm::SelectEmailIcon(TEmailType Value, const QString& ACaption)
{
    actEmail->setProperty("EmailType", int(Value));
    if (!ACaption.trimmed().isEmpty()) {
        SetEmailCaption(ACaption);
        if (auto* button = qobject_cast<QToolButton*>(tbarMain->widgetForAction(actEmail)))
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void TMvRPPreviewForm::FocusPageNumberSelect()
{
    if (edtCurrentPage->isEnabled() && edtCurrentPage->isVisible())
        edtCurrentPage->setFocus();
}

void TMvRPPreviewForm::CloseForm()
{
    close();
}

// Fits the toolbar to the report on every show, while the zoom is set to 100% on the first one
// only, so a later show keeps what the user chose.
void TMvRPPreviewForm::showEvent(QShowEvent* Event)
{
    TfrmMvStayOnTop::showEvent(Event);
    if (isModal())
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // A form with a parent keeps the size and place it was given.
    if (!parentWidget())
        FitFormToWorkArea(this);
    actSaveToFile->setVisible(true);
    // Separator and action go together; otherwise a report without e-mail would show two
    // separators side by side.
    const bool email = FReport.AllowEmail != TEmailType::etNoEmail;
    actEmail->setVisible(email);
    actEmail->setEnabled(email);
    sepEmail->setVisible(email);
    tbarMain->widgetForAction(actSaveToFile)
        ->setToolTip(AllowsWorkbook() ? QStringLiteral("Save to PDF, RTF or XLSX (Ctrl S)")
                                      : QStringLiteral("Save to PDF or RTF (Ctrl S)"));
    if (FFirstOpening) {
        FFirstOpening = false;
        ScrollBox1->SetZoomPercent(100);
    }
    EndBusy();
    FocusDummy();
}

// The window state is saved before the base class handles the close. A blank key means that the
// report keeps no state; omCreate applies the same test before loading.
void TMvRPPreviewForm::closeEvent(QCloseEvent* Event)
{
    FFormClosed = true;
    if (!FReport.PreviewFormStateKeyName.trimmed().isEmpty())
        SaveFormStateNamed(this, FormStateName(FReport.PreviewFormStateKeyName));
    TfrmMvStayOnTop::closeEvent(Event);
}

void TMvRPPreviewForm::FocusDummy()
{
    if (!FIsDrillDown)
        edtHiddenDummy->setFocus();
}

// Brings the toolbar in line with the viewer after a page change. setText does not raise
// textEdited, so writing the number here does not call GoToTypedPage again.
void TMvRPPreviewForm::RvRenderPreviewPageChange()
{
    const int page = ScrollBox1->CurrentPage();
    const int count = ScrollBox1->PageCount();
    edtCurrentPage->setText(QString::number(page));
    lblNumberOfPages->setText(QStringLiteral("of %1").arg(count));
    actPrevPage->setEnabled(page > 1);
    actNextPage->setEnabled(page < count);
}

// Called for each edit and again when the box is left or Enter is pressed. The comparison makes
// that second call do nothing when the page is already shown, and an empty box fails the
// conversion and is ignored.
void TMvRPPreviewForm::GoToTypedPage()
{
    bool ok = false;
    const int page = edtCurrentPage->text().toInt(&ok);
    if (ok && page != ScrollBox1->CurrentPage())
        ScrollBox1->GoToPage(page);
}

// Scrolls to the top even when there is no page to go back to, so on page 1 it just returns to the
// start. The check is needed here because the wheel with Shift calls this method directly, past
// the disabled action.
void TMvRPPreviewForm::actPrevPageExecute()
{
    ScrollBox1->VScroll()->setValue(0);
    if (ScrollBox1->CurrentPage() > 1)
        ScrollBox1->GoToPage(ScrollBox1->CurrentPage() - 1);
}

// The counterpart of actPrevPageExecute: on the last page it scrolls to the top and stays.
void TMvRPPreviewForm::actNextPageExecute()
{
    ScrollBox1->VScroll()->setValue(0);
    if (ScrollBox1->CurrentPage() < ScrollBox1->PageCount())
        ScrollBox1->GoToPage(ScrollBox1->CurrentPage() + 1);
}

bool TMvRPPreviewForm::AllowsWorkbook() const
{
    return (FReport.MvSystemOptions & uint8_t(TMvRPSystemOption::rpsoAllowExportXLS)) != 0;
}

// Proposes a name without folder or extension. An output file "Sales.Q1.pdf" gives "Sales.Q1",
// since only the last suffix is dropped; with no output file the job title is turned into a file
// name. A name that still has an invalid character is given up for an empty one.
QString TMvRPPreviewForm::DefaultFileName() const
{
    const QString name = FReport.OutputFileName.trimmed().isEmpty()
                             ? MakeValidFileName(FReport.PrinterJobTitle)
                             : QFileInfo(FReport.OutputFileName).completeBaseName();
    return FindInvalidFileNameChar(name) == 0 ? name : QString();
}

// Types are 0 for PDF, 2 for rich text and 4 for workbook; another number raises. Errors while
// writing are shown here, so callers just test for an empty answer, and they put the busy state
// around the call themselves.
QString TMvRPPreviewForm::RenderToFile(int RenderType, const QString& FileName)
{
    TReportFileType type;
    switch (RenderType) {
    case 0:
        type = TReportFileType::Pdf;
        break;
    case 2:
        type = TReportFileType::RichText;
        break;
    case 4:
        type = TReportFileType::Workbook;
        break;
    default:
        throw EMvException(QStringLiteral("Unknown render type"));
    }
    const QString output = ReportOutputFileName(FileName, type);
    if (output.isEmpty() || !FReport.Pages)
        return QString();
    TReportPageProgress progress;
    // The banner is for PDFs of three pages or more; a PDF of two pages and the other formats are
    // written without it.
    if (type == TReportFileType::Pdf && FReport.Pages->PageCount() >= 3) {
        QFont bannerFont = font();
        bannerFont.setPointSizeF(QApplication::font().pointSizeF() + 2);
        lblRendering->setFont(bannerFont);
        QPalette palette = lblRendering->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 224));
        lblRendering->setPalette(palette);
        lblRendering->show();
        progress = [this](int Page, int Count) {
            lblRendering->setText(
                QStringLiteral("Rendering PDF page %1 of %2").arg(Page).arg(Count));
            // Rendering holds the main thread, so pending events are run after each text or the
            // banner would not be repainted.
            QApplication::processEvents();
        };
    }
    // Called before each error message, so that the banner does not stand behind it, and once more
    // after the try block for the normal end. Hiding it twice does no harm.
    const auto hideBanner = [this] {
        lblRendering->clear();
        lblRendering->hide();
    };
    FReportRendered = false;
    try {
        SaveReportFile(*FReport.Pages, type, output, FReport.Locale, progress);
        // Reached only if SaveReportFile returned without raising, and it alone decides below
        // whether a file name is answered.
        FReportRendered = true;
    } catch (const EFCreateError& error) {
        hideBanner();
        ErrorMsg(error.Message());
    } catch (const EWriteError& error) {
        hideBanner();
        TechnicalTitleMsg(
            QStringLiteral("Is the disk full?\r\n\r\nFile location: %1").arg(FileName),
            QStringLiteral("We're sorry, Quorvel could not save the file"),
            QStringLiteral("EWriteError: ") + error.Message(), mtError,
            QStringLiteral("Save Report"));
    } catch (const EMvException& error) {
        hideBanner();
        ErrorMsg(error.Message());
    }
    hideBanner();
    QString result;
    if (FReportRendered) {
        result = output;
        FReportRendered = false;
    }
    QApplication::processEvents();
    return result;
}

// Saves under a name and format the user picks and then offers to show the file. A cancelled
// dialog just returns the focus to the hidden edit.
void TMvRPPreviewForm::actSaveToFileExecute()
{
    TSaveDialogRequest request;
    request.Title = QStringLiteral("Save Report As");
    request.Filter = ReportSaveFilter(AllowsWorkbook());
    request.FilterIndex = 1;
    request.DefaultExt = QStringLiteral("pdf");
    request.FileName = DefaultFileName();
    if (RunReportSaveDialog(this, request)) {
        static const int RenderTypes[] = {0, 2, 4};
        // The save dialog counts filters from 1 and the array from 0: filter 2 gives index 1 and
        // so type 2, rich text; filter 3 gives type 4, the workbook. The clamp keeps an unexpected
        // index inside the array.
        const int index = std::clamp(request.FilterIndex, 1, 3) - 1;
        BeginBusy();
        const QString produced = RenderToFile(RenderTypes[index], request.FileName);
        EndBusy();
        if (!produced.isEmpty())
            AskShowExportedFile(produced);
    }
    FocusDummy();
}

// With AllowPreviewSetup the user picks printer and pages first; without it all pages go to the
// default printer, single-sided and without a question. AfterPrint is called after a print without
// errors and not after a cancelled or failed one.
void TMvRPPreviewForm::actPrintExecute()
{
    const auto& pages = FReport.Pages;
    if (!pages || pages->PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FReport.PrinterJobTitle);
    std::vector<int> selected;
    if (FReport.AllowPreviewSetup) {
        TRpPrinterSetup setup;
        // The page on view is given to the set-up before its dialog opens.
        setup.SetCurrentPage(ScrollBox1->CurrentPage());
        try {
            if (!setup.Execute(printer, pages->PageCount()))
                return;
        } catch (const EConvertError& error) {
            ErrorMsg(error.Message());
            return;
        }
        // Both ends are included: from 2 to 4 selects pages 2, 3 and 4. If the range ran
        // backwards, nothing would be selected.
        for (int page = setup.FromPage(); page <= setup.ToPage(); ++page)
            selected.push_back(page);
    } else {
        printer.setDuplex(QPrinter::DuplexNone);
        for (int page = 1; page <= pages->PageCount(); ++page)
            selected.push_back(page);
    }
    BeginBusy();
    try {
        PrintReportPages(*pages, printer, selected);
    } catch (const EMvException& error) {
        // Ends the busy state before a message that waits for the user.
        EndAllBusy();
        ErrorMsg(error.Message());
        return;
    }
    EndBusy();
    if (AfterPrint)
        AfterPrint();
}

// Asks for format and name, renders the report to the temporary directory, attaches the file and
// opens the mail. It stops without a mail when the dialog is cancelled, when rendering fails,
// which RenderToFile has then reported, or when the file cannot be attached.
void TMvRPPreviewForm::actEmailExecute()
{
    if (FReport.AllowEmail == TEmailType::etNoEmail) {
        InfoMsg(
            FReport.EmailMessage_NotConfigured
                ? FReport.EmailMessage_NotConfigured()
                : QStringLiteral("Emailing from the program has not been enabled or configured"));
        return;
    }
    const bool withWorkbook = AllowsWorkbook();
    TfrmSaveReport dialog(this);
    dialog.setWindowTitle(QStringLiteral("Email %1").arg(FDocumentTypeAsString));
    dialog.SetFilter(ReportSaveFilter(withWorkbook));
    dialog.SetFilterIndex(0);
    dialog.SetFilename(DefaultFileName());
    if (dialog.exec() != 1)
        return;
    static const int RenderTypes[] = {0, 2, 4};
    // This dialog counts from 0, so its index goes to the array without the shift that saving
    // needs.
    const int index = std::clamp(dialog.FilterIndex(), 0, 2);
    BeginBusy();
    const QString file = RenderToFile(RenderTypes[index], GetTempDirectory() + dialog.Filename());
    EndBusy();
    if (file.isEmpty())
        return;
    // The report's own mail object comes first, the program's general one second. The local
    // pointer shares ownership until the modal mail window has closed.
    const std::shared_ptr<IMvEmail> email = FReport.Email ? FReport.Email : ResolveEmail();
    if (!email) {
        InfoMsg(QStringLiteral("Emailing is not enabled"));
        return;
    }
    if (!email->AddFileAttachment(file))
        return;
    // The handler runs before recipients, subject and body are filled in, so what is set below
    // comes after anything it did.
    if (OnEmail)
        OnEmail(*email);
    email->SetEmailTo(EmailAddress);
    email->SetEmailCc(Email_Cc);
    const QString title = FReport.PrinterJobTitle;
    // Keeps the type from appearing twice: type "Invoice" with title "Invoice 1001" stays as it
    // is, while title "1001" becomes "Invoice: 1001". Both parts go into one arg call, so a
    // percent sign with a digit in the first is not taken for a place marker.
    const QString subject = title.startsWith(FDocumentTypeAsString, Qt::CaseInsensitive)
                                ? title
                                : QStringLiteral("%1: %2").arg(FDocumentTypeAsString, title);
    email->SetSubject(subject);
    email->AddBodyTextLine(QStringLiteral("Please find attached the ") + subject, true);
    email->ShowModal();
    if (OnEmailClose)
        OnEmailClose(this);
}

// Looks at keys for all watched widgets, but at wheel and mouse presses for the page area alone.
// The wheel is always swallowed there, or the view would scroll a second time by itself.
bool TMvRPPreviewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(Event)))
        return true;
    QGraphicsView* area = ScrollBox1->PageArea();
    if (area && Watched == area->viewport()) {
        if (Event->type() == QEvent::Wheel) {
            FormMouseWheel(static_cast<QWheelEvent*>(Event));
            return true;
        }
        if (Event->type() == QEvent::MouseButtonPress)
            FocusDummy();
    }
    return TfrmMvStayOnTop::eventFilter(Watched, Event);
}

// Takes the keys that reach the form without passing through a watched widget.
void TMvRPPreviewForm::keyPressEvent(QKeyEvent* Event)
{
    if (!FormKeyDown(Event))
        TfrmMvStayOnTop::keyPressEvent(Event);
}

// Triggers actions instead of calling the methods, so a disabled action does nothing from the
// keyboard either, and Ctrl+E passes through the same OnEmailExecute choice as the button.
bool TMvRPPreviewForm::FormKeyDown(QKeyEvent* Event)
{
    if (ScrollBox1->NavigationKey(*Event, false))
        return true;
    // Leaves out the keypad flag, so that digits on the keypad work with Ctrl as well.
    const Qt::KeyboardModifiers modifiers =
        Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool keypad = Event->modifiers().testFlag(Qt::KeypadModifier);
    if (keypad && Event->key() == Qt::Key_Plus) {
        actZoomIn->trigger();
        return true;
    }
    if (keypad && Event->key() == Qt::Key_Minus) {
        actZoomOut->trigger();
        return true;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (Event->key()) {
    case Qt::Key_0:
        actZoomOnePage->trigger();
        return true;
    case Qt::Key_1:
        actZoom100Percent->trigger();
        return true;
    // Ctrl+E counts as used even when the report allows no e-mail, so it does not travel on to
    // another handler.
    case Qt::Key_E:
        if (FReport.AllowEmail != TEmailType::etNoEmail)
            actEmail->trigger();
        return true;
    case Qt::Key_P:
        actPrint->trigger();
        return true;
    case Qt::Key_S:
        actSaveToFile->trigger();
        return true;
    case Qt::Key_W:
        actZoomPageWidth->trigger();
        return true;
    default:
        return false;
    }
}

// Works in two ways. Ctrl zooms, Shift turns pages, and a plain wheel also turns pages if the
// whole page height fits; these add up movement until WheelFlipAmount is reached. Otherwise the
// wheel scrolls, and turns the page at its top or bottom edge.
void TMvRPPreviewForm::FormMouseWheel(QWheelEvent* Event)
{
    const Qt::KeyboardModifiers modifiers =
        Event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // The tests are for exact matches, so Ctrl and Shift together are neither and reach the
    // sideways scroll below.
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    const bool none = modifiers == Qt::NoModifier;
    // Some platforms turn a wheel with Shift into a sideways one.
    const int delta =
        Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    const int page = ScrollBox1->CurrentPage();
    const int count = ScrollBox1->PageCount();
    if (ctrl || shift || (none && ScrollBox1->PageFitsVertically())) {
        // With notches of 120 the first gives 120 and waits, the second gives 240, acts and leaves
        // 60, the third gives 180 and acts again: three notches, two steps. The sum is signed, so
        // turning back first cancels what was collected.
        FAccumulatedWheelDelta += delta;
        if (std::abs(FAccumulatedWheelDelta) < WheelFlipAmount)
            return;
        const bool up = FAccumulatedWheelDelta > 0;
        if (ctrl) {
            if (up)
                actZoomIn->trigger();
            else
                actZoomOut->trigger();
        } else if (shift) {
            if (up)
                actPrevPageExecute();
            else
                actNextPageExecute();
        } else if (up && page > 1) {
            actPrevPageExecute();
        } else if (!up && page < count) {
            actNextPageExecute();
        }
        // Taken off even when there was no page to turn to, so that movement at the first or last
        // page does not pile up and delay the way back.
        FAccumulatedWheelDelta += up ? -WheelFlipAmount : WheelFlipAmount;
        return;
    }
    // Half the delta, so a notch of 120 scrolls by 60.
    const int step = delta / 2;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        QScrollBar* h = ScrollBox1->HScroll();
        h->setValue(h->value() - step);
        return;
    }
    QScrollBar* v = ScrollBox1->VScroll();
    // The edge is tested before scrolling, so the movement that reaches the top stops there and
    // the next one turns the page. The earlier page is then shown from its bottom, to read on
    // upwards; forward, the next page starts at its top.
    if (step > 0 && v->value() <= v->minimum() && page > 1) {
        ScrollBox1->GoToPage(page - 1);
        v->setValue(v->maximum());
    } else if (step < 0 && v->value() >= v->maximum() && page < count) {
        ScrollBox1->GoToPage(page + 1);
        v->setValue(0);
    } else {
        v->setValue(v->value() - step);
    }
}

// Takes a snapshot: later changes to the report system's settings do not reach a preview that
// already has this description. The two set-up bits are turned into plain flags here.
TRPPreviewReport PreviewReportOf(const TMvReportSystem& ReportSystem)
{
    TRPPreviewReport report;
    report.Pages = ReportSystem.PageStore();
    report.PreviewTitle = ReportSystem.TitlePreview();
    report.PrinterJobTitle = ReportSystem.Title();
    report.OutputFileName = ReportSystem.OutputFileName();
    report.PreviewFormStateKeyName = ReportSystem.PreviewFormStateKeyName();
    report.AllowEmail = ReportSystem.AllowEmail();
    report.MvSystemOptions = ReportSystem.MvSystemOptions();
    report.AllowPreviewSetup = (ReportSystem.SystemSetups() & ssAllowPreviewSetup) != 0;
    report.ModalPreview = (ReportSystem.SystemOptions() & soPreviewModal) != 0;
    report.Email = ReportSystem.Email();
    report.EmailMessage_NotConfigured = ReportSystem.EmailMessage_NotConfigured();
    report.DocumentTypeAsString = ReportSystem.DocumentTypeAsString();
    return report;
}

// Describes the report anew on every call, so what changes in the report system between omCreate
// and omShow is seen when the form is shown.
void RPOverridePreview(TMvReportSystem& ReportSystem, TOverrideMode Mode,
                       const TNotifyEvent& AAfterPrint, QPointer<QWidget>& OverrideForm)
{
    RPOverridePreview(PreviewReportOf(ReportSystem), Mode, AAfterPrint, OverrideForm);
}

// Carries out one stage of the preview's life per call. The guarded pointer turns null if the form
// is destroyed elsewhere, and showing, waiting and freeing then do nothing.
void RPOverridePreview(const TRPPreviewReport& Report, TOverrideMode Mode,
                       const TNotifyEvent& AAfterPrint, QPointer<QWidget>& OverrideForm)
{
    auto* form = qobject_cast<TMvRPPreviewForm*>(OverrideForm.data());
    switch (Mode) {
    case TOverrideMode::omCreate:
        // Made without a parent, so showEvent fits it to the work area and omFree has to delete
        // it. The pages are not handed over until omShow.
        form = new TMvRPPreviewForm();
        OverrideForm = form;
        form->AfterPrint = AAfterPrint;
        form->setWindowTitle(Report.PreviewTitle);
        if (!Report.PreviewFormStateKeyName.trimmed().isEmpty())
            LoadFormStateNamed(form, FormStateName(Report.PreviewFormStateKeyName), form->width(),
                               form->height());
        // Comes after the saved state is loaded, because a preview last closed while minimized
        // would otherwise open that way.
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        break;
    case TOverrideMode::omShow:
        if (!form)
            return;
        form->InitFromRPSystem(Report);
        // Set after InitFromRPSystem, which may have put the general title in its place. An empty
        // title leaves the present one.
        if (!Report.PreviewTitle.isEmpty())
            form->setWindowTitle(Report.PreviewTitle);
        // exec returns when the preview is closed, show returns at once; that is why omWait has
        // work to do for the second case only.
        if (Report.ModalPreview)
            form->exec();
        else
            form->show();
        break;
    case TOverrideMode::omWait:
        if (!form || Report.ModalPreview)
            return;
        BeginBusy();
        // Runs the event loop in rounds of 250 ms and looks at the form between them, so closing
        // is noticed within about a quarter of a second. The guarded pointer is tested first: form
        // would dangle if the preview had been deleted during a round.
        while (OverrideForm && form->isVisible()) {
            QEventLoop loop;
            QTimer::singleShot(250, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EndBusy();
        break;
    case TOverrideMode::omFree:
        if (OverrideForm) {
            BeginBusy();
            delete OverrideForm.data();
            OverrideForm = nullptr;
            EndBusy();
        }
        break;
    }
}
