#pragma once

// One e-mail message to compose and send, as the report previews and the other senders use it.
// The mail facade that picks a transport registers its implementation in the container; a
// preview resolves it from there and, when none is registered, tells the user that e-mail is not
// available.

#include <QString>
#include <QStringList>

#include <cstdint>

// The three address lines of a message, each one text that may hold several addresses
// separated by ";".
class IMvEmailAddresses
{
public:
    virtual ~IMvEmailAddresses() = default;
    virtual void SetEmailTo(const QString& Value) = 0;
    virtual QString GetEmailTo() const = 0;
    virtual QString GetEmailCc() const = 0;
    virtual void SetEmailCc(const QString& Value) = 0;
    virtual QString GetEmailBcc() const = 0;
    virtual void SetEmailBcc(const QString& Value) = 0;
};

// The modal results of the mail dialogs are the form library's: 1 OK, 2 Cancel, 3 Abort.
class IMvEmail : public IMvEmailAddresses
{
public:
    virtual bool GetActive() const = 0;
    virtual void SetSubject(const QString& Value) = 0;
    virtual QString GetSubject() const = 0;
    // The full paths of the attached files.
    virtual QStringList GetAttPathNames() const = 0;
    virtual void SetAttPathNames(const QStringList& Value) = 0;
    virtual bool GetAutoCloseAfterSend() const = 0;
    virtual void SetAutoCloseAfterSend(bool Value) = 0;
    // Appends a line to the body, emptying the body first when asked.
    virtual void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) = 0;
    // Attaches a file; false when the file was not taken.
    virtual bool AddFileAttachment(const QString& AFilePath) = 0;
    virtual void ClearAttachments() = 0;
    // Adds one recipient to the "To" line.
    virtual void AddToAddress(const QString& AEmailTo) = 0;
    // Shows the compose dialog; answers its modal result.
    virtual int ShowModal() = 0;
    // One message of a batch: the message above the fields, and the actions to send it, skip it
    // or cancel the rest of the batch.
    virtual int ShowModalConfirmation(const QString& AConfirmationMsg) = 0;
    // As ShowModalConfirmation, with contacts, attachments and the activity log still offered.
    virtual int ShowModalConfirmationPlus(const QString& AConfirmationMsg) = 0;
    // Sends without showing the compose dialog first.
    virtual int SendMessage() = 0;
};

// How a mail object lays out its message and its dialog, where it can; the facade passes these
// on to the mail object it chose.
class IMvEmailLayout
{
public:
    virtual ~IMvEmailLayout() = default;
    virtual bool GetMonospaceBody() const = 0;
    virtual void SetMonospaceBody(bool Value) = 0;
    virtual bool GetFixedPitchMessageFont() const = 0;
    virtual void SetFixedPitchMessageFont(bool Value) = 0;
    // 0 keeps the designed size.
    virtual void SetDialogSize(uint16_t AHeight, uint16_t AWidth) = 0;
};
