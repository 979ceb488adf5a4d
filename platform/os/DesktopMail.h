#pragma once

// Hands a message to the user's own mail program, where the program has no mail account of its
// own to send from. The desktop's tools do the hand-off: xdg-email composes the message in the
// program that xdg-mime names for mailto links, and the user sends it from there. What the
// user does with it is never known here, and the mail program's inbox cannot be read.
//
// Every value goes to xdg-email as an argument of its own, which encodes it into the mailto
// address: a subject, body, address or file name can never become an option or a command.

#include <QString>
#include <QStringList>

namespace QvOs {

struct TDesktopMailMessage
{
    QStringList To;
    QStringList Cc;
    QString Subject;
    // Plain text: the hand-off carries no formatting.
    QString Body;
    // Full paths of files to attach.
    QStringList Attachments;
};

// The numbers of the desktop mail interface the original talked to, kept so that logs and
// callers read them alike.
enum class TDesktopMailStatus { dmsOK = 0, dmsFailure = 2, dmsLogonFailure = 3 };

struct TDesktopMailResult
{
    TDesktopMailStatus Status = TDesktopMailStatus::dmsOK;
    // Why it failed, for the technical details of a message.
    QString Reason;
    bool Ok() const { return Status == TDesktopMailStatus::dmsOK; }
};

// The name under which the mail program is described: the interface it stands for.
QString DesktopMailDescription();

// The desktop file of the program registered for mailto links; empty when there is none or
// the desktop's tools are missing.
QString DesktopMailHandler();
// The registered mail program's name, or "< none >".
QString DesktopMailClients();
// Whether a message can be handed over: xdg-email is there and a mail program is registered.
// Reason says what is missing.
TDesktopMailResult DesktopMailLogon();

// The arguments of xdg-email for the message.
QStringList DesktopMailArguments(const TDesktopMailMessage& message);
// Opens the message in the mail program (through StartProgram, without waiting for it).
TDesktopMailResult SendDesktopMail(const TDesktopMailMessage& message);

} // namespace QvOs
