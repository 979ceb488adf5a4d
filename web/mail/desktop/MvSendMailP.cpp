#include "web/mail/desktop/MvSendMailP.h"

#include "core/base/Qv.EmailAddress.h"
#include "core/log/MvTxtLog.h"
#include "core/log/Qv.DesktopMailError.h"
#include "core/log/Qv.MessageService.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/DesktopMail.h"

#include <QFileInfo>

namespace {

constexpr qint64 MaxLogFileSize = 0x200000;
const QString CrLf = QStringLiteral("\r\n");
const QString NoEmailClient = QStringLiteral("No email client installed");
const QString AddressSeparator = QStringLiteral("; ");

QString BoolText(bool aValue)
{
    return aValue ? QStringLiteral("True") : QStringLiteral("False");
}

QString ErrorLine(const std::exception& aError)
{
    return QStringLiteral("%1: %2").arg(IocDetail::TypeName(typeid(aError)),
                                        QString::fromUtf8(aError.what()));
}

QStringList Addresses(const QString& aList)
{
    QStringList addresses;
    for (const QString& address : aList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!address.trimmed().isEmpty())
            addresses << address.trimmed();
    return addresses;
}

// A header of the message may carry no line break, and an address no angle bracket.
bool IsDeliverable(const QString& aAddress)
{
    static const QString refused = QStringLiteral("\r\n<>");
    return IsValidEmailAddress(aAddress) &&
           std::none_of(aAddress.cbegin(), aAddress.cend(),
                        [](QChar c) { return refused.contains(c); });
}

} // namespace

TMvSendMail::TMvSendMail() = default;

TMvSendMail::~TMvSendMail()
{
    Logoff();
}

QString TMvSendMail::MapiDescription() const
{
    return QvOs::DesktopMailDescription();
}

QString TMvSendMail::EmailClients() const
{
    return QvOs::DesktopMailClients();
}

void TMvSendMail::LogMailEvent(const QString& aText)
{
    if (!fLog) {
        if (fLogFilename.trimmed().isEmpty())
            return;
        fLog = std::make_unique<TTextLog>();
        fLog->SetLogFileName(fLogFilename);
        fLog->SetMaxFileSize(MaxLogFileSize);
        fLog->SetEnabled(true);
    }
    fLog->LogEvent(aText);
}

bool TMvSendMail::Logon(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation)
{
    LogMailEvent(QStringLiteral("MAPI Logon started"));
    if (aEmailClient.compare(NoEmailClient, Qt::CaseInsensitive) == 0) {
        const QString title = QStringLiteral("Email has not yet been configured");
        const QString text =
            QStringList{QStringLiteral("Please use Quorvel 'Options' to select your email method:"),
                        QStringLiteral("1. Exit back to the initial Quorvel Suite screen."),
                        QStringLiteral("2. Click the 'Options' toolbar button."),
                        QStringLiteral("3. In 'Options', click the 'Send Emails' tab."),
                        QStringLiteral("<a href=\"#\">More information...</a>")}
                .join(CrLf);
        // The message service's boxes take no link handler: the link stays text.
        Q_UNUSED(aOnMoreInformation);
        TQvMessageService::Show(
            [title, text](IQvMessageService& service) { service.ProductInfoMsgEx(title, text); });
        LogMailEvent(text);
        LogMailEvent(QStringLiteral("Logon result: %1").arg(BoolText(FActive)));
        return FActive;
    }
    Logoff();
    LogMailEvent(QStringLiteral("Default email client: %1, extended MAPI: %2")
                     .arg(aEmailClient, BoolText(ExtendedMAPI())));
    LogMailEvent(QStringLiteral("Session logon..."));
    try {
        const QString client = aEmailClient.trimmed().isEmpty() ? EmailClients() : aEmailClient;
        RaiseDesktopMailFailure(QvOs::DesktopMailLogon(), client);
    } catch (const std::exception& error) {
        LogMailEvent(ErrorLine(error));
        LogMailEvent(QStringLiteral("Logon result: %1").arg(BoolText(FActive)));
        throw;
    }
    FActive = true;
    LogMailEvent(QStringLiteral("...Session logon done"));
    if (fOnAfterLogon)
        fOnAfterLogon();
    LogMailEvent(QStringLiteral("Logon result: %1").arg(BoolText(FActive)));
    return FActive;
}

void TMvSendMail::Logoff()
{
    if (!FActive)
        return;
    LogMailEvent(QStringLiteral("About to log off"));
    if (fOnBeforeLogoff)
        fOnBeforeLogoff();
    FActive = false;
    if (fOnAfterLogoff)
        fOnAfterLogoff();
    LogMailEvent(QStringLiteral("Logged off"));
}

TMvSendMailResult TMvSendMail::SendMessage()
{
    LogMailEvent(QStringLiteral("SendMessage..."));
    if (!ResolveAddresses(false, false)) {
        const QString text =
            QStringLiteral("At least one of the recipients has an invalid email address.");
        TQvMessageService::Show([text](IQvMessageService& service) { service.ShowMessage(text); });
        LogMailEvent(text);
        return amrFailed;
    }
    try {
        QvOs::TDesktopMailMessage message;
        message.Subject = fSubject;
        message.Body = fMessageText;
        LogMailEvent(QStringLiteral("Adding recipients..."));
        message.To = Addresses(fEmailTo);
        message.Cc = Addresses(fEmailCc);
        LogMailEvent(QStringLiteral("...Done"));
        for (const QString& path : fAttPathNames) {
            LogMailEvent(QStringLiteral("Adding attachment %1...").arg(path));
            message.Attachments << path;
            LogMailEvent(QStringLiteral("...done"));
        }
        LogMailEvent(QStringLiteral("Submitting message"));
        RaiseDesktopMailFailure(QvOs::SendDesktopMail(message), EmailClients());
    } catch (const std::exception& error) {
        LogMailEvent(ErrorLine(error));
        throw;
    }
    LogMailEvent(QStringLiteral("...SendMessage finished."));
    return amrOK;
}

void TMvSendMail::ClearAllRecipients()
{
    fEmailTo.clear();
    fEmailCc.clear();
}

void TMvSendMail::AddRecipient_To(const QString& aEmailTo)
{
    if (!fEmailTo.trimmed().isEmpty())
        fEmailTo += AddressSeparator;
    fEmailTo += aEmailTo.trimmed();
}

void TMvSendMail::UpdateRecipients(const QString& aEmailTo, const QString& aEmailCc)
{
    fEmailTo = aEmailTo;
    fEmailCc = aEmailCc;
}

void TMvSendMail::AddAttachment(const QString& aAttFullPathName)
{
    fAttPathNames << aAttFullPathName;
}

void TMvSendMail::ClearAttachments()
{
    fAttPathNames.clear();
}

bool TMvSendMail::ResolveAddresses(bool, bool)
{
    LogMailEvent(QStringLiteral("Resolving addresses..."));
    const QStringList to = Addresses(fEmailTo);
    const QStringList cc = Addresses(fEmailCc);
    if (to.isEmpty()) {
        LogMailEvent(QStringLiteral("ResolveAddresses: blank email address - aborting"));
        return false;
    }
    fEmailTo = to.join(AddressSeparator);
    fEmailCc = cc.join(AddressSeparator);
    const bool resolved = std::all_of(to.cbegin(), to.cend(), IsDeliverable) &&
                          std::all_of(cc.cbegin(), cc.cend(), IsDeliverable);
    LogMailEvent(QStringLiteral("...address resolution done."));
    return resolved;
}

bool TMvSendMail::ShowAddressBook(TMvAddressBookMode)
{
    if (!FActive)
        return false;
    TQvMessageService::Show([](IQvMessageService& service) {
        service.ProductInfoMsgEx(QString(),
                                 QStringLiteral("Address Book is not supported by Simple MAPI."));
    });
    return false;
}

void TMvSendMail::LogInboxNotAvailable()
{
    LogMailEvent(
        QStringLiteral("Reading the mail program's inbox is not available on this system"));
}

void TMvSendMail::ScanInbox(const QString&, const TIncludeAttachmentFunc&,
                            QStringList& aAttPathNames, const TMvNotifyEvent&,
                            const TMvSendMailProgress&)
{
    LogMailEvent(QStringLiteral("Scanning inbox (att)..."));
    fAttPathNames.clear();
    LogInboxNotAvailable();
    aAttPathNames = fAttPathNames;
    LogMailEvent(QStringLiteral("...inbox scan complete."));
}

void TMvSendMail::ScanInbox(const QString&, const TMvParseMessageEvent&, const TMvNotifyEvent&,
                            const TMvSendMailProgress&)
{
    LogMailEvent(QStringLiteral("Scanning inbox..."));
    fAttPathNames.clear();
    LogInboxNotAvailable();
    LogMailEvent(QStringLiteral("...inbox scan complete."));
}

void TMvSendMail::ScanInboxForAttachmentTypes(const QString&, const TMvNotifyEvent&,
                                              const TMvParseMessageEvent&, const QString&)
{
    fAttPathNames.clear();
    LogInboxNotAvailable();
}

bool HasFileExtension(const QString& aFileName, const QString& aExtension)
{
    const QString suffix = QFileInfo(aFileName).suffix();
    const QString wanted = aExtension.startsWith(QLatin1Char('.')) ? aExtension.mid(1) : aExtension;
    return !suffix.isEmpty() && suffix.compare(wanted, Qt::CaseInsensitive) == 0;
}

bool IsTextFile(const QString& aFileName)
{
    return HasFileExtension(aFileName, QStringLiteral(".txt"));
}

bool IsPdfFile(const QString& aFileName)
{
    return HasFileExtension(aFileName, QStringLiteral(".pdf"));
}

bool IsSpreadsheetFile(const QString& aFileName)
{
    return HasFileExtension(aFileName, QStringLiteral(".xlsx")) ||
           HasFileExtension(aFileName, QStringLiteral(".xls"));
}

bool IsBackupAttachment(const QString& aFileName)
{
    return HasFileExtension(aFileName, QStringLiteral(".qvbak"));
}

bool IsViewableAttachment(const QString& aFileName)
{
    return IsTextFile(aFileName) || IsSpreadsheetFile(aFileName) || IsPdfFile(aFileName);
}
