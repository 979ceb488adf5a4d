// The send step of the compose window: the fields become a message for the SMTP sender or the
// provider's web API, and the transfer shows in the status bar and the activity memos.

#include "core/base/Qv.Types.WebExceptions.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/Qv.UI.WebExceptions.h"
#include "web/mail/Qv.Email.Mime.h"
#include "web/mail/Qv.Service.APIEmail.Send.h"
#include "web/mail/Qv.Service.SMTPEmail.Send.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/ui/Qv.UI.SMTPEmail.Client.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace {

// FDoneMessage starts as the failed text in both send paths and turns into the sent text when the
// sender reports the end of its work, so a send that stops without any event still reads as
// failed.
const QString Sent = QStringLiteral("Message has been sent");
const QString Failed = QStringLiteral("Message failed to send");

// Takes off all the dots at the end, so "Connecting..." shows as "Connecting"; a text of dots
// alone becomes empty.
QString WithoutTrailingDots(QString aText)
{
    while (aText.endsWith(QLatin1Char('.')))
        aText.chop(1);
    return aText;
}

// The application-starting cursor while the send lasts, whatever leaves it.
class TSendingCursor
{
public:
    // Override cursors stack in Qt, so each set needs exactly one restore; that is why the class
    // cannot be copied.
    TSendingCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TSendingCursor() { QApplication::restoreOverrideCursor(); }
    TSendingCursor(const TSendingCursor&) = delete;
    TSendingCursor& operator=(const TSendingCursor&) = delete;
};

// Every entry ends its own line, and the closing sentence begins with one more line break, which
// leaves a blank line between the two. Exactly one entry selects the singular wording.
QString InvalidAddressesText(const QStringList& aEntries)
{
    QString entries;
    for (const QString& entry : aEntries)
        entries += entry + QStringLiteral("\r\n");
    return aEntries.size() == 1
               ? QStringLiteral("The problem address is:\r\n") + entries +
                     QStringLiteral("\r\nPlease correct the problem and try again.")
               : QStringLiteral("Problem addresses are:\r\n") + entries +
                     QStringLiteral("\r\nPlease correct the problems and try again.");
}

} // namespace

QString TfrmSendSMTPMail::BodyText() const
{
    return memBody->toPlainText();
}

QString TfrmSendSMTPMail::BccText(bool aBccToSender) const
{
    QString bcc = GetEmailBcc();
    if (aBccToSender && FEmailAcct) {
        TEmailAddressItem self;
        self.Name = FEmailAcct->AccountName();
        self.Address = FEmailAcct->ReplyAddress();
        bcc = bcc.trimmed().isEmpty() ? self.Text() : bcc + QStringLiteral("; ") + self.Text();
    }
    return bcc;
}

// Returns 1 for sent, 2 for failed, and 0 when the API path refuses the addresses before sending.
// Every method other than esmSMTP, the undefined one included, takes the API path.
int TfrmSendSMTPMail::Send(bool aBccToSender)
{
    if (FSendMethod == esmSMTP)
        return SendSMTP(aBccToSender);
    return SendAPI(aBccToSender);
}

// Sends through the SMTP sender, whose events update the status, the progress bar, FDoneMessage
// and FError while SendMessage runs. FError is not cleared here, so it must be false on entry for
// the result to be 1.
int TfrmSendSMTPMail::SendSMTP(bool aBccToSender)
{
    // A copy, or a default account when none is set, so the values stay the same while events are
    // handled during the send.
    const TSMTPEmailAcct account = FEmailAcct ? *FEmailAcct : TSMTPEmailAcct();
    TMailMessage message;
    message.FromName = account.AccountName();
    message.FromAddress = account.EmailAddress();
    message.ReplyTo.SetText(account.ReplyAddress());
    message.Recipients.SetText(GetEmailTo());
    message.CcList.SetText(GetEmailCc());
    message.BccList.SetText(BccText(aBccToSender));
    message.Subject = Subject();
    // The text must be escaped before it goes inside the pre element, or a "<" typed by the user
    // would be read as a tag. The pre-wrap style keeps runs of spaces, which hold columns in line,
    // and still wraps long lines.
    if (FMonospaceBody) {
        message.IsHTML = true;
        message.Body = {QStringLiteral("<!DOCTYPE html><html><body><pre style=\"font-family: "
                                       "Consolas, 'Courier New', Courier, monospace; font-size: "
                                       "10pt; white-space: pre-wrap; word-wrap: break-word;\">") +
                        BodyText().toHtmlEscaped() + QStringLiteral("</pre></body></html>")};
    } else {
        message.Body = BodyText().split(QLatin1Char('\n'));
    }
    for (const QString& file : AttPathNames())
        message.Attachments << TEmailAttachment{file, std::nullopt};
    message.Date = QDateTime::currentDateTime();

    TSendSMTPEmail sender(FOAuth2);
    sender.SetLogFileName(FLogFilename);
    sender.SetLogReplyAddress(FLogReplyAddressInsteadOfFromAddress);
    sender.SetLogSentItem(FLogSentItem);
    sender.SetConnectTimeout(FConnectTimeout);
    // Handling the pending events here lets the window repaint between connecting and the
    // transfer.
    sender.OnConnected = [](void*) { QApplication::processEvents(); };
    sender.OnDisconnected = [this](void*) {
        pbProgress->setValue(pbProgress->maximum());
        pbProgress->repaint();
    };
    sender.OnWorkBegin = [this](void*, int64_t aMaximum) {
        ShowStatus(QStringLiteral("Sending"));
        FSendBytes = aMaximum;
        pbProgress->setRange(0, 100);
    };
    sender.OnWork = [this](void*, int64_t aCount) {
        // Multiplying before dividing keeps the percentage in whole numbers: 50000 of 200000 bytes
        // gives 25. A total of zero leaves the bar as it is instead of dividing by it.
        if (FSendBytes > 0)
            pbProgress->setValue(int(aCount * 100 / FSendBytes));
    };
    sender.OnWorkEnd = [this](void*) { FDoneMessage = Sent; };
    sender.OnStatus = [this](void*, const QString& aText) {
        ShowStatus(WithoutTrailingDots(aText));
    };
    // The sender's own text replaces whatever FDoneMessage held, so it reaches both the status bar
    // and the error box.
    sender.OnError = [this](void*, const QString& aText) {
        FError = true;
        FDoneMessage = aText;
    };
    ShowStatus(QStringLiteral("Connecting"));
    FDoneMessage = Failed;
    QStringList log = SentMailLog();
    try {
        // The cursor lives only inside the try block, so it is restored before a handler runs or a
        // message box opens.
        const TSendingCursor cursor;
        sender.SendMessage(account, message, log);
    } catch (...) {
        // The log lines and the final status are written before the exception goes on to the
        // caller, so a broken send still leaves its trace in the window.
        AddSentMailLines(log);
        ShowStatus(FDoneMessage);
        throw;
    }
    AddSentMailLines(log);
    ShowStatus(FDoneMessage);
    if (!FError)
        return 1;
    ErrorMsg(FDoneMessage);
    return 2;
}

// Does the same through the provider's web API, but checks the addresses first and ends standard
// exceptions here instead of passing them on.
int TfrmSendSMTPMail::SendAPI(bool aBccToSender)
{
    const TSMTPEmailAcct account = FEmailAcct ? *FEmailAcct : TSMTPEmailAcct();
    // Made on the first API send, from the service locator if the service is registered there, and
    // kept for later sends.
    if (!FAPIEmailMessage)
        FAPIEmailMessage = ServiceLocator().HasService<IEmailMessage>()
                               ? ServiceLocator().GetService<IEmailMessage>()
                               : std::make_shared<TEmailMessage>();
    IEmailMessage& message = *FAPIEmailMessage;
    // The message object outlives a send, so it is emptied before this message's fields go in.
    message.Clear();
    message.SetFromName(account.AccountName());
    message.SetFromAddress(account.EmailAddress());
    message.SetReplyTo(account.ReplyAddress());
    TEmailAddressList list;
    list.SetText(GetEmailTo());
    message.SetRecipients(list);
    list.SetText(GetEmailCc());
    message.SetCCList(list);
    list.SetText(BccText(aBccToSender));
    message.SetBccList(list);
    message.SetSubject(Subject());
    if (FMonospaceBody) {
        message.SetIsHTML(true);
        message.SetBody({QStringLiteral("<!DOCTYPE html><html><body><pre style=\"font-family: "
                                        "Consolas, 'Courier New', Courier, monospace; font-size: "
                                        "10pt; white-space: pre-wrap; word-wrap: break-word;\">") +
                         BodyText().toHtmlEscaped() + QStringLiteral("</pre></body></html>")});
    } else {
        message.SetBody(BodyText().split(QLatin1Char('\n')));
    }
    QList<TEmailAttachment> attachments;
    for (const QString& file : AttPathNames())
        attachments << TEmailAttachment{file, std::nullopt};
    message.SetAttachments(attachments);

    const QStringList* invalid = nullptr;
    // The send is refused only when there is at least one entry to name. This comes before the
    // sender is made, so nothing has been connected or logged when 0 is returned.
    if (!message.ValidateAddresses(invalid) && invalid != nullptr && !invalid->isEmpty()) {
        ProductWarningLinkMsg(invalid->size() == 1
                                  ? QStringLiteral("An email address may not be valid")
                                  : QStringLiteral("Some email addresses may not be valid"),
                              InvalidAddressesText(*invalid), {}, false, true);
        FError = true;
        return 0;
    }

    TSendAPIEmail sender(FOAuth2);
    sender.SetLogSentItem(FLogSentItem);
    sender.SetDiagnosticLogFilename(FLogFilename);
    bool errorSeen = false;
    sender.OnConnected = [this](void*) { ShowStatus(QStringLiteral("Connected")); };
    sender.OnStatus = [this](void*, const QString& aText) {
        ShowStatus(WithoutTrailingDots(aText));
    };
    sender.OnSendEnd = [this](void*) { FDoneMessage = Sent; };
    sender.OnEmailError = [this, &errorSeen](void*, const QString& aMessage,
                                             const QString& aDetails) {
        // The first failure is the cause; those after it follow from it.
        if (errorSeen)
            return;
        errorSeen = true;
        FError = true;
        FDoneMessage = Failed;
        FDoneAPIMessage = aMessage;
        FDoneAPIErrorMessage = aDetails;
    };
    ShowStatus(QStringLiteral("Connecting"));
    FDoneMessage = Failed;
    // Cleared so that the error box cannot show the texts of an earlier send.
    FDoneAPIMessage.clear();
    FDoneAPIErrorMessage.clear();
    QStringList log = SentMailLog();
    try {
        const TSendingCursor cursor;
        sender.SendMessage(account, message, log);
    } catch (const EWebException& e) {
        // The web exception has its own dialog and must be caught ahead of the general handler.
        // Both handlers set FError and let control run on to the log, the status and the result 2.
        TShowWebExcept::Show(e);
        sender.DiagnosticLog(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        FError = true;
    } catch (const std::exception& e) {
        ProductErrorLinkMsg(QString::fromUtf8(e.what()), QString(), {}, false, true);
        sender.DiagnosticLog(QStringLiteral("ERROR: ") + QString::fromUtf8(e.what()));
        FError = true;
    }
    AddSentMailLines(log);
    ShowStatus(FDoneMessage);
    if (!FError)
        return 1;
    ProductTechnicalMsg(mtError, Failed, FDoneAPIMessage, FDoneAPIErrorMessage, QString(), true);
    return 2;
}
