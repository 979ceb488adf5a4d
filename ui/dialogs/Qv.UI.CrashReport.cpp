/*
 * Shows a modal crash dialog and turns the button the user picks into an action on the running
 * program. RegisterAsCrashDialog installs ShowCrashReport as the hook, which builds the dialog
 * from the current settings, runs it and passes the recorded choice to PerformAction. Continue,
 * Restart and Close end the dialog through Choose, while Send and ViewError leave it open, so the
 * report can be read and mailed before deciding.
 */
#include "ui/dialogs/Qv.UI.CrashReport.h"

#include "core/base/QvTempFiles.h"
#include "core/log/Qv.DesktopMailError.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/startup/ACrashReporter.h"
#include "platform/os/DesktopLauncher.h"
#include "platform/os/DesktopMail.h"
#include "platform/os/KnownFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The exit code of a program that a crash ended.
constexpr int CrashExitCode = 1;

QPushButton* AddButton(QHBoxLayout* row, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    // With auto-default on, a focused button would take over the Enter key. Switched off, Enter
    // stays with the one button that the constructor makes the default.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

TfrmCrashReport::TfrmCrashReport(const TCrashReportSettings& settings, const QString& report,
                                 QWidget* parent)
    : QDialog(parent)
    , FSettings(settings)
    , FReport(report)
{
    setObjectName(QStringLiteral("frmCrashReport"));
    setWindowTitle(settings.Title);
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(QString(settings.MessageText).replace(QLatin1String("\r\n"), "\n"));
    message->setObjectName(QStringLiteral("lblMessage"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message);
    memReport = new QPlainTextEdit(report);
    memReport->setObjectName(QStringLiteral("memReport"));
    memReport->setReadOnly(true);
    memReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReport->hide();
    layout->addWidget(memReport, 1);
    auto* buttons = new QHBoxLayout;
    // The row joins the dialog's layout before it holds buttons. AddButton creates them without a
    // parent, and adding them to an attached row makes them children of the dialog.
    layout->addLayout(buttons);
    QPushButton* send = AddButton(buttons, QStringLiteral("btnSend"), settings.SendButtonCaption);
    QPushButton* view =
        AddButton(buttons, QStringLiteral("btnViewError"), settings.ViewErrorButtonCaption);
    buttons->addStretch(1);
    QPushButton* carryOn =
        AddButton(buttons, QStringLiteral("btnContinue"), settings.ContinueButtonCaption);
    QPushButton* restart =
        AddButton(buttons, QStringLiteral("btnRestart"), settings.RestartButtonCaption);
    QPushButton* close =
        AddButton(buttons, QStringLiteral("btnClose"), settings.CloseButtonCaption);
    send->setVisible(settings.ShowSendButton && settings.SendReportByMail);
    connect(send, &QPushButton::clicked, this, [this] { Send(); });
    connect(view, &QPushButton::clicked, this, [this] { ViewError(); });
    connect(carryOn, &QPushButton::clicked, this, [this] { Choose(TAction::caContinue); });
    connect(restart, &QPushButton::clicked, this, [this] { Choose(TAction::caRestart); });
    connect(close, &QPushButton::clicked, this, [this] { Choose(TAction::caClose); });
    // isHidden reports an explicit hide. isVisible would be false for both buttons here, because
    // the dialog itself is not on screen yet.
    QPushButton* focused = settings.FocusSendButton && !send->isHidden() ? send : view;
    focused->setDefault(true);
    focused->setFocus();
}

void TfrmCrashReport::Choose(TAction action)
{
    // All choices close with accept, so the result of exec cannot tell them apart and FAction
    // carries the difference. Dismissing the dialog with Escape leaves the initial caContinue.
    FAction = action;
    accept();
}

void TfrmCrashReport::ViewError()
{
    memReport->setVisible(!memReport->isVisible());
}

void TfrmCrashReport::Send()
{
    QvOs::TDesktopMailMessage message;
    message.To = {FSettings.MailRecipient};
    message.Subject = FSettings.MailSubject;
    // In the body too: a web mail program takes no attachments.
    message.Body = FReport;
    // A copy of the report file, under its own name, that later reports do not change while the
    // mail program reads it; the report file itself stays.
    TQvCopyFile copier;
    QString copy;
    // With no report file, or when copying fails, the mail still goes out with the report as its
    // body.
    if (QFileInfo(FSettings.BugReportFile).isFile() &&
        copier.CopyFileToTemp(FSettings.BugReportFile, copy))
        message.Attachments = {copy};
    try {
        RaiseDesktopMailFailure(QvOs::SendDesktopMail(message), QvOs::DesktopMailClients());
    } catch (const ERwMAPIException& error) {
        // The failure is handled here so that it does not leave the button's slot. No mail program
        // will read the copy now, so it is deleted; after a successful hand-over it may still be
        // in use.
        bool handled = false;
        TQvExceptionHandlers::MapiErrorHandler(&error, handled);
        copier.DeleteTempFile(copy);
    }
}

void TfrmCrashReport::PerformAction(TAction action, const TEndProgram& endProgram)
{
    if (action == TAction::caContinue)
        return;
    // arguments() starts with the program itself, so mid(1) turns "app -x file" into "-x file".
    // The new process is started before this one is told to end.
    if (action == TAction::caRestart)
        QvOs::StartProgram(QvOs::ProgramFilePath(), QCoreApplication::arguments().mid(1));
    if (endProgram)
        endProgram(CrashExitCode);
    else
        QCoreApplication::exit(CrashExitCode);
}

void TfrmCrashReport::RegisterAsCrashDialog()
{
    SetCrashDialog(&TfrmCrashReport::ShowCrashReport);
}

void TfrmCrashReport::ShowCrashReport(const QString& report)
{
    TfrmCrashReport dialog(CrashReportSettings(), report);
    dialog.exec();
    PerformAction(dialog.Action());
}
