/*
 * Sends a message through the web API that belongs to the account's email method and records the
 * attempt in the sent-items log and the diagnostic log. SendMessage drives a local Gmail sender or
 * the Microsoft Graph service from the container, and passes their status and error events on as
 * its own. Errors go through Error, so the diagnostic log has the details before the handler is
 * called. Handlers and the HTTP connection have to be set before SendMessage, which reads them
 * while it runs.
 */
#include "web/mail/Qv.Service.APIEmail.Send.h"

#include "core/log/MvTxtLog.h"
#include "platform/ioc/ServiceLocator.h"
#include "web/mail/Qv.Service.APIEmail.GMail.h"

// Methods other than these two have no provider name and give an empty string.
QString ProviderNameForMethod(TEmailMethod aMethod)
{
    if (aMethod == emGmail)
        return QStringLiteral("Google");
    if (aMethod == emMicrosoft)
        return QStringLiteral("Microsoft");
    return QString();
}

TSendAPIEmail::TSendAPIEmail(IMvOAuth2Ptr aOAuth2)
    : FOAuth2(std::move(aOAuth2))
{}

// Defined here because TTextLog is only declared in the header, and the unique_ptr needs the full
// type to delete it.
TSendAPIEmail::~TSendAPIEmail() = default;

void TSendAPIEmail::DiagnosticLog(const QString& aMsg)
{
    AppendMailLog(FDiagnosticLog, FDiagnosticLogFilename, aMsg);
}

void TSendAPIEmail::Error(const QString& aMessage, const QString& aDetails)
{
    // The log gets only the detailed text; the handler receives both texts.
    DiagnosticLog(QStringLiteral("**ERROR**: ") + aDetails);
    if (OnEmailError)
        OnEmailError(this, aMessage, aDetails);
}

void TSendAPIEmail::SendMessage(const TSMTPEmailAcct& aEmailAcct, const IEmailMessage& aMessage,
                                QStringList& aLog)
{
    const auto quoted = [](const TEmailAddressList& aList) {
        return QLatin1Char('"') + aList.Text() + QLatin1Char('"');
    };
    DiagnosticLog(QStringLiteral("Send message via %1 API...")
                      .arg(ProviderNameForMethod(aEmailAcct.EmailMethod())));
    DiagnosticLog(QStringLiteral("From: %1 <%2>").arg(aMessage.FromName(), aMessage.FromAddress()));
    DiagnosticLog(QStringLiteral("Recipients: (%1) ").arg(aMessage.Recipients().Count()) +
                  quoted(aMessage.Recipients()));
    if (aMessage.CCList().Count() > 0)
        DiagnosticLog(QStringLiteral("Cc: ") + quoted(aMessage.CCList()));
    if (aMessage.BccList().Count() > 0)
        DiagnosticLog(QStringLiteral("Bcc: ") + quoted(aMessage.BccList()));

    if (aEmailAcct.EmailMethod() == emGmail) {
        TRESTMailGmail gmail(FOAuth2, FHttp);
        // The handlers capture this, not the local sender, so listeners see TSendAPIEmail as the
        // origin of the event.
        gmail.OnStatusChange = [this](void*, const QString& aText) {
            if (OnStatus)
                OnStatus(this, aText);
        };
        gmail.OnEmailError = [this](void*, const QString& aMessage, const QString& aDetails) {
            Error(aMessage, aDetails);
        };
        if (gmail.Connect()) {
            DiagnosticLog(MvEmailText::Connected);
            if (OnConnected)
                OnConnected(this);
            if (gmail.SendMail(aMessage)) {
                FEmailSentItemsLog.LogSuccess(aLog, gmail.IdMessage());
                DiagnosticLog(MvEmailText::MessageSent);
                if (OnSendEnd)
                    OnSendEnd(this);
            } else {
                // SendMail can fail before it builds the message, for instance when the sender
                // check fails. The copy then has no recipients and is filled here, so that the
                // failure entry still describes the message; its status code is still 0.
                TMailMessage mail = gmail.IdMessage();
                if (mail.Recipients.Count() == 0)
                    MessageToLibraryMessage(aMessage, mail);
                FEmailSentItemsLog.LogFailure(aLog, mail, gmail.StatusCode());
            }
        }
    } else if (aEmailAcct.EmailMethod() == emMicrosoft) {
        // The token and both handlers are handed over before sending, so that events raised during
        // the call already reach this object's listeners.
        auto graph = ServiceLocator().GetService<IMicrosoftGraphEmail>();
        graph->SetOAuth2(FOAuth2);
        graph->SetOnStatus([this](void*, const QString& aText) {
            if (OnStatus)
                OnStatus(this, aText);
        });
        graph->SetOnError([this](void*, const QString& aMessage, const QString& aDetails) {
            Error(aMessage, aDetails);
        });
        if (graph->SendMessage(aMessage)) {
            FEmailSentItemsLog.LogSuccess(aLog, aMessage);
            DiagnosticLog(MvEmailText::MessageSent);
            if (OnSendEnd)
                OnSendEnd(this);
        } else {
            FEmailSentItemsLog.LogFailure(aLog, aMessage, graph->StatusCode());
        }
    } else {
        // For emYahooMail the message names method 13 and the details name Gmail as 11 and
        // Microsoft as 12, the stored numbers of TEmailMethod.
        Error(QStringLiteral("Email method %1 is not implemented for email send via API.")
                  .arg(int(aEmailAcct.EmailMethod())),
              QStringLiteral("API email methods implemented are Gmail (%1) and Microsoft (%2).")
                  .arg(int(emGmail))
                  .arg(int(emMicrosoft)));
    }
    DiagnosticLog(QStringLiteral("...finished."));
}
