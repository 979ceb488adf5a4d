/*
 * Shows the errors of an integrity check tree as plain text and copies that text to the clipboard.
 * The constructor builds a count label, a read-only text box and two buttons. ShowErrors then
 * fills the label and the box, and btnCopyClick works from whatever the box holds. The dialog
 * keeps no reference to the tree, so a later change in it shows only after another call of
 * ShowErrors.
 */
#include "upgrade/ui/Qv.UI.IntegrityCheckErrors.h"

#include "upgrade/checks/Qv.Check.Interfaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TfrmErrorLog::TfrmErrorLog(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    setObjectName(QStringLiteral("frmErrorLog"));
    setWindowTitle(QStringLiteral("Quorvel Data Integrity Errors"));
    // These flags replace the whole set: with CustomizeWindowHint the title bar gets just the
    // hints named here, so no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetCentredOnOwner(true);
    resize(ScaleValue(496), ScaleValue(528));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lblErrorCount = new QLabel(QStringLiteral("Integrity Check Errors"), Panel1);
    lblErrorCount->setObjectName(QStringLiteral("lblErrorCount"));
    (new QHBoxLayout(Panel1))->addWidget(lblErrorCount);

    mErrors = new QPlainTextEdit(this);
    mErrors->setObjectName(QStringLiteral("mErrors"));
    mErrors->setReadOnly(true);
    mErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    btnClose = new QPushButton(QStringLiteral("Close"), Panel2);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnCopy = new QPushButton(QStringLiteral("Copy Errors To Clipboard"), Panel2);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(mErrors, 1);
    layout->addWidget(Panel2);

    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
}

void TfrmErrorLog::ShowErrors(IIntegrityCheckTree& aChecks)
{
    // Read once, so that the label and the loop use the same number.
    const int count = aChecks.GetErrorCount();
    lblErrorCount->setText(QStringLiteral("%1 Error(s)").arg(count));
    BeginBusy();
    // Ends the busy state on every way out, also when reading an error throws.
    const auto busy = qScopeGuard([] { EndBusy(); });
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<IIntegrityError> error = aChecks.GetError(i);
        lines << QStringLiteral("Error Code: %1 ------------").arg(error->GetErrorCode());
        // The description begins with its own line break: an empty line follows the header.
        lines << error->GetDescription().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Separates the errors. After the last one it leaves the text ending in a single line
        // break.
        lines << QString();
    }
    mErrors->setPlainText(lines.join(u'\n'));
}

void TfrmErrorLog::btnCopyClick()
{
    // copy() takes only the selection, so everything is selected first; this replaces a selection
    // the user made.
    mErrors->selectAll();
    mErrors->copy();
}
