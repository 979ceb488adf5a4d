#pragma once

// Mail through the user's own mail program. The desktop has no mail interface to log on to, to
// ask for addresses or to read an inbox; what it has is the hand-off of a composed message to
// the program registered for mailto links (platform/os/DesktopMail.h). So "logging on" checks
// that such a program is there, "sending" opens the message in it for the user to send, and
// the inbox scans find nothing. Every step goes to the optional progress log.
//
// Failures of the hand-off raise ERwMAPIException, and EMAPI_UNCONFIGURED when there is no
// mail program to hand to, which the family's handlers show.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TTextLog;

enum TMvSendMailResult { amrOK = 0, amrFailed = 1 };
enum TMvAddressBookMode { abmFull = 0, abmToCc = 1, abmTo = 2 };

using TMvNotifyEvent = std::function<void()>;
using TMvSendMailProgress = std::function<void(int Percentage, const QString& Comment)>;
// True keeps the attachment; setting aAbort ends the walk of the message's attachments.
using TIncludeAttachmentFunc =
    std::function<bool(const QString& aAttachmentFileName, bool& aAbort)>;
class TMvSendMail;
// Called for each message a parse scan finds.
using TMvParseMessageEvent = std::function<void(TMvSendMail& aSender, const QString& aEntryId,
                                                const QString& aMessageSubject)>;

class TMvSendMail
{
public:
    TMvSendMail();
    // Logs off an active session.
    ~TMvSendMail();
    TMvSendMail(const TMvSendMail&) = delete;
    TMvSendMail& operator=(const TMvSendMail&) = delete;

    bool Active() const { return FActive; }
    QString Subject() const { return fSubject; }
    void SetSubject(const QString& aValue) { fSubject = aValue; }
    QString MessageText() const { return fMessageText; }
    void SetMessageText(const QString& aValue) { fMessageText = aValue; }
    // "Simple MAPI": the hand-off is the simple kind, with no address book to validate against.
    QString MapiDescription() const;
    QString EmailTo() const { return fEmailTo; }
    void SetEmailTo(const QString& aValue) { fEmailTo = aValue; }
    QString EmailCc() const { return fEmailCc; }
    void SetEmailCc(const QString& aValue) { fEmailCc = aValue; }
    QStringList& AttPathNames() { return fAttPathNames; }
    void SetOnAfterLogon(TMvNotifyEvent aValue) { fOnAfterLogon = std::move(aValue); }
    void SetOnAfterLogoff(TMvNotifyEvent aValue) { fOnAfterLogoff = std::move(aValue); }
    void SetOnBeforeLogoff(TMvNotifyEvent aValue) { fOnBeforeLogoff = std::move(aValue); }
    // The desktop offers no address book.
    bool AddressBook() const { return false; }
    QString LogFileName() const { return fLogFilename; }
    void SetLogFileName(const QString& aValue) { fLogFilename = aValue; }
    bool ExtendedMAPI() const { return false; }
    // The registered mail program's name, or "< none >".
    QString EmailClients() const;
    // The hand-off carries plain text only: a monospace body goes as it is.
    bool MonospaceBody() const { return fMonospaceBody; }
    void SetMonospaceBody(bool aValue) { fMonospaceBody = aValue; }

    bool Logon(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation);
    // amrOK once the message is open in the mail program: whether the user sends it is never
    // known here.
    TMvSendMailResult SendMessage();

    void ClearAllRecipients();
    void AddRecipient_To(const QString& aEmailTo);
    void UpdateRecipients(const QString& aEmailTo, const QString& aEmailCc);
    void AddAttachment(const QString& aAttFullPathName);
    void ClearAttachments();

    // With no address book to resolve against, each address of To and Cc must be a valid
    // address; the lists are written back trimmed, "; " between addresses.
    bool ResolveAddresses(bool SuppressDialogs, bool RaiseErrorOnResolveFailure);
    bool ShowAddressBook(TMvAddressBookMode aAddrBookMode);

    // The inbox cannot be read: the scans log so and find nothing.
    void ScanInbox(const QString& aEmailClient,
                   const TIncludeAttachmentFunc& aIncludeAttachmentFunc, QStringList& aAttPathNames,
                   const TMvNotifyEvent& aOnMoreInformation,
                   const TMvSendMailProgress& aOnScanInboxProgress);
    void ScanInbox(const QString& aEmailClient, const TMvParseMessageEvent& aOnParseMessage,
                   const TMvNotifyEvent& aOnMoreInformation,
                   const TMvSendMailProgress& aOnScanInboxProgress);
    void ScanInboxForAttachmentTypes(const QString& aEmailClient,
                                     const TMvNotifyEvent& aOnMoreInformation,
                                     const TMvParseMessageEvent& aOnParseMessage,
                                     const QString& aAttachmentExtension);

private:
    void LogMailEvent(const QString& aText);
    void Logoff();
    void LogInboxNotAvailable();

    bool FActive = false;
    TMvNotifyEvent fOnBeforeLogoff;
    TMvNotifyEvent fOnAfterLogon;
    TMvNotifyEvent fOnAfterLogoff;
    QString fSubject;
    QString fMessageText;
    QStringList fAttPathNames;
    QString fEmailTo;
    QString fEmailCc;
    std::unique_ptr<TTextLog> fLog;
    QString fLogFilename;
    bool fMonospaceBody = false;
};

// The extension, "." included, equal without case.
bool HasFileExtension(const QString& aFileName, const QString& aExtension);
bool IsTextFile(const QString& aFileName);
bool IsPdfFile(const QString& aFileName);
bool IsSpreadsheetFile(const QString& aFileName);
bool IsBackupAttachment(const QString& aFileName);
// A text, spreadsheet or PDF file.
bool IsViewableAttachment(const QString& aFileName);
