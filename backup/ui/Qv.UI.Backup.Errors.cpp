/*
 * Shows the errors of a backup or restore as read-only text, with a button that copies all of it.
 * The constructor builds the form empty, and SetErrorList fills it; a second call replaces the
 * text of the first.
 */
#include "backup/ui/Qv.UI.Backup.Errors.h"

#include "backup/Qv.Backup.Interfaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBackupErrors::TfrmBackupErrors(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
{
    setObjectName(QStringLiteral("frmBackupErrors"));
    setWindowTitle(QStringLiteral("Quorvel Live Backup"));
    SetCentredOnOwner(true);
    resize(ScaleValue(480), ScaleValue(360));

    lblHeading = new QLabel(QStringLiteral("Backup/Restore Errors"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    mErrors = new QPlainTextEdit(this);
    mErrors->setObjectName(QStringLiteral("mErrors"));
    mErrors->setReadOnly(true);
    mErrors->setFrameShape(QFrame::NoFrame);
    btnCopy = new QPushButton(QStringLiteral("Copy Errors To Clipboard"), this);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopy);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(mErrors, 1);
    layout->addLayout(buttons);

    connect(btnCopy, &QPushButton::clicked, this, [this] {
        // copy takes only what is selected, so the whole text is selected first.
        mErrors->selectAll();
        mErrors->copy();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(1); });
}

void TfrmBackupErrors::SetErrorList(std::shared_ptr<IBackupRestoreErrorList> aValue)
{
    // The form shares ownership of the list, but the text below is a snapshot: errors added later
    // show only after another call.
    _errorList = std::move(aValue);
    QStringList lines;
    if (_errorList)
        for (int i = 0; i < _errorList->Count(); ++i)
            lines << _errorList->Errors(i);
    // Two errors "a" and "b" become two lines with no line break after the last. A null or empty
    // list clears the text.
    mErrors->setPlainText(lines.join(u'\n'));
}
