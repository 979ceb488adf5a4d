/*
 * Shows a transfer file and its error file on two read-only tabs, with printing and a font choice.
 * Execute and ExecuteInPanel both load through LoadFile and differ only in how the form is shown.
 * LoadFile has LoadMemo fill each tab and puts the returned line counts on the label and the
 * second tab. Once a close is accepted the form deletes itself.
 */
#include "export/forms/EExportViewF.h"

#include "export/EExportTypes.h"
#include "export/forms/EPageSupport.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"
#include "ui/controls/MvExplorerBtn.h"
#include "ui/controls/MvMemPtP.h"
#include "ui/forms/MvMsgBox.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmExportView::TfrmExportView(QWidget* parent)
    : TfrmPanelClient(parent)
    , FMemoPrinter(std::make_unique<TMvMemoPrinter>())
{
    setObjectName(QStringLiteral("frmExportView"));
    auto memo = [this](const char* aName) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(aName));
        m->setReadOnly(true);
        // Without wrapping, each line of the file stays one line on screen, in step with the count
        // shown.
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        return m;
    };
    pgcView = new QTabWidget(this);
    pgcView->setObjectName(QStringLiteral("pgcView"));
    mnoExport = memo("mnoExport");
    memoErrors = memo("memoErrors");
    // The order matters: LoadFile writes the error count to the tab at index 1, which must remain
    // the error tab.
    pgcView->addTab(mnoExport, QStringLiteral("&Transfer File"));
    pgcView->addTab(memoErrors, QStringLiteral("Errors/W&arnings"));
    pnlExportCnt = new QLabel(this);
    pnlExportCnt->setObjectName(QStringLiteral("pnlExportCnt"));
    SetHint(pnlExportCnt, QStringLiteral("Export Record Count|How many records in the export file "
                                         " Export Records file(Inc Headers etc)"));

    btnPrint = new TExplorerButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->SetCaption(QStringLiteral("Print"));
    btnPrint->SetShowHint(true);
    SetHint(btnPrint, QStringLiteral("Print the Transfer File|Print the Transfer File, or drop "
                                     "down the menu to priont the Errors/Warnings"));
    // Room for the caption and the drop-down mark beside it.
    btnPrint->setFixedSize(btnPrint->fontMetrics().horizontalAdvance(btnPrint->Caption()) + 28, 40);
    auto* printMenu = new QMenu(btnPrint);
    QAction* printTransfer = printMenu->addAction(QStringLiteral("Print the Transfer File"));
    QAction* printErrors = printMenu->addAction(QStringLiteral("Print the Error File"));
    printMenu->addAction(QStringLiteral("Print the Summary File"));
    btnPrint->SetDropDownMenu(printMenu);

    auto button = [this](const char* aName, const QString& aCaption, const QString& aHint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(aName));
        b->setText(aCaption);
        SetHint(b, aHint);
        return b;
    };
    btnFont = button("btnFont", QStringLiteral("Change Font"),
                     QStringLiteral("Change the font|Change the displayed Lists font"));
    btnClose = button("btnClose", QStringLiteral("Close"),
                      QStringLiteral("Close sub-form|Close the current display but leave ostrel "
                                     "open"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(btnPrint);
    tools->addWidget(btnFont);
    tools->addWidget(btnClose);
    tools->addStretch(1);
    tools->addWidget(pnlExportCnt);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(pgcView, 1);

    connect(printTransfer, &QAction::triggered, this, [this] { PrintMemo(mnoExport); });
    connect(printErrors, &QAction::triggered, this, [this] { PrintMemo(memoErrors); });
    connect(btnFont, &QToolButton::clicked, this, [this] { ChangeFontClick(); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
}

// Defined here, where TMvMemoPrinter is complete, as the unique_ptr needs it to delete the
// printer.
TfrmExportView::~TfrmExportView() = default;

void TfrmExportView::ExecuteInPanel(const QString& aFileName)
{
    LoadFile(aFileName);
    show();
}

void TfrmExportView::Execute(const QString& aFileName)
{
    LoadFile(aFileName);
    // Returns only when the form has been closed, whereas ExecuteInPanel returns at once.
    exec();
}

// Reads the whole file within a size limit, decodes it from the ANSI code page and returns its
// number of lines. A file that cannot be read leaves the memo empty, puts the reason in the form's
// hint and counts as 0.
int TfrmExportView::LoadMemo(QPlainTextEdit* aMemo, const QString& aPath, const QString& aKind)
{
    // Cleared before reading, so a failed load never leaves the previous file's text on show.
    aMemo->clear();
    QString error;
    const std::optional<QByteArray> data =
        QvOs::ReadRegularFile(aPath, QvOs::MaxTransferFileSize, error);
    if (!data) {
        // A file that is there but refused (a pipe, a device, too large) says why.
        SetHint(this, QFileInfo::exists(aPath)
                          ? aKind + QStringLiteral(" File Not Read |") + aPath + u' ' + error
                          : aKind + QStringLiteral(" File Not Found |") + aPath);
        return 0;
    }
    QString text = QvOs::DecodeAnsi(*data);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line's own line end is dropped, else the memo would show an empty line after it and
    // the count would be one too high.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    aMemo->setPlainText(text);
    // Lines are the remaining line ends plus one: "a\r\nb\r\n" becomes "a\nb", with one line end
    // and so 2 lines. The test on the raw data keeps an empty file at 0, while a file holding a
    // single line end counts as 1.
    return data->isEmpty() ? 0 : int(text.count(QLatin1Char('\n'))) + 1;
}

// The error file's path is derived from the transfer file's name, so the caller passes one name
// for both.
void TfrmExportView::LoadFile(const QString& aFileName)
{
    FFileName = aFileName;
    const int records = LoadMemo(mnoExport, aFileName, QStringLiteral("Transfer"));
    pnlExportCnt->setText(QStringLiteral(" Transfer Records (Inc Headers etc) :") +
                          QString::number(records));
    const int errors =
        LoadMemo(memoErrors, ErrorFileName(aFileName), QStringLiteral("Errors or Warnings"));
    pgcView->setTabText(1, QStringLiteral("Errors/w&arnings: ") + QString::number(errors));
    // The message comes up during loading, before either caller shows the form.
    if (errors >= 1)
        InfoMsg(QStringLiteral("Please note the ") + QStringLiteral("Errors or Warnings") +
                QStringLiteral(" present"));
}

// The dialog works on the printer object that FMemoPrinter keeps, so its settings apply to this
// print and carry over to the next, from either tab. Cancelling prints nothing.
void TfrmExportView::PrintMemo(QPlainTextEdit* aMemo)
{
    QPrintDialog dialog(&FMemoPrinter->Printer(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        FMemoPrinter->ExecuteUsingTMemo(*aMemo);
    } catch (const std::exception& e) {
        // Caught here because this runs from a menu action's signal, and Qt does not support
        // exceptions passing through its signal delivery.
        ErrorMsg(QString::fromUtf8(e.what()));
    }
}

void TfrmExportView::ChangeFontClick()
{
    bool ok = false;
    // The dialog starts from the present font, and cancelling leaves ok false and the list
    // unchanged.
    const QFont font = QFontDialog::getFont(&ok, mnoExport->font(), this);
    if (ok)
        mnoExport->setFont(font);
}

// The base class decides first, since it may refuse the close, and then the form must survive.
// Deletion is deferred because the event is still being handled. The form must therefore be
// created with new, and a pointer to it must not be used once it has closed.
void TfrmExportView::closeEvent(QCloseEvent* event)
{
    TfrmPanelClient::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}
