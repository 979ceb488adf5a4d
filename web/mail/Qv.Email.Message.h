/*
 * Holds the data of one outgoing message: its address lists, its attachments, and the interface
 * through which senders read it. A caller fills the message through the setters, calls
 * ValidateAddresses, and passes it on as an IEmailMessage. The setters store what they get without
 * checking it, so a bad address shows up only in ValidateAddresses or when the message is written.
 */
#pragma once

// One message to send by SMTP or a web API, and the address lists it holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One address of a list. An item whose text could not be read (no address, or one with a line
// break or an angle bracket in it) keeps a blank address.
struct TEmailAddressItem
{
    QString Address;
    QString Name;
    // The text after the first "@", empty if there is none. It is worked out during parsing and
    // does not follow a later change of Address.
    QString Domain;
    // The address alone, or "Name" <address> with the name in quotes, so that a comma in the name
    // survives another SetText.
    QString Text() const;
};

// An ordered list that is filled only from text. SetText replaces the whole content rather than
// adding to it, and duplicates are kept.
class TEmailAddressList
{
public:
    // Addresses separated by "," or ";", each "address" or "Name <address>".
    void SetText(const QString& aText);
    QString Text() const;
    // Refers to the list's own storage, so copy the items if they must outlast the next SetText or
    // Clear.
    const QList<TEmailAddressItem>& Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    QList<TEmailAddressItem> FItems;
};

// A file path, or, with Content, the file name of content held in memory.
struct TEmailAttachment
{
    QString FileName;
    // Being set is what counts, not being filled: empty bytes make an empty attachment and no file
    // is opened. When unset, FileName is read as the message is written, so the file must still
    // exist then.
    std::optional<QByteArray> Content;
};

// The getters for lists, body and attachments return references into the message; the next setter
// call or Clear changes what they show.
class IEmailMessage
{
public:
    virtual ~IEmailMessage() = default;
    virtual const QList<TEmailAttachment>& Attachments() const = 0;
    virtual const QStringList& Body() const = 0;
    // Display text, by default today's date in the user's short format. The mail's "Date" header
    // does not come from here; TMailMessage keeps its own time.
    virtual QString Date() const = 0;
    virtual QString FromAddress() const = 0;
    virtual QString FromName() const = 0;
    virtual QString ReplyTo() const = 0;
    virtual QString Subject() const = 0;
    virtual const TEmailAddressList& Recipients() const = 0;
    virtual const TEmailAddressList& CCList() const = 0;
    virtual const TEmailAddressList& BccList() const = 0;
    virtual bool IsHTML() const = 0;
    virtual void SetAttachments(const QList<TEmailAttachment>& aValue) = 0;
    // One entry per line, without line ends: the MIME writer joins them with CR LF.
    virtual void SetBody(const QStringList& aValue) = 0;
    virtual void SetDate(const QString& aValue) = 0;
    virtual void SetFromAddress(const QString& aValue) = 0;
    virtual void SetFromName(const QString& aValue) = 0;
    // Kept as plain text and parsed as an address list only when the outgoing message is filled,
    // so it may name several addresses.
    virtual void SetReplyTo(const QString& aValue) = 0;
    virtual void SetSubject(const QString& aValue) = 0;
    virtual void SetRecipients(const TEmailAddressList& aValue) = 0;
    virtual void SetCCList(const TEmailAddressList& aValue) = 0;
    virtual void SetBccList(const TEmailAddressList& aValue) = 0;
    virtual void SetIsHTML(bool aValue) = 0;
    virtual void Clear() = 0;
    // The list stays the message's, valid until the next call.
    virtual bool ValidateAddresses(const QStringList*& aInvalidAddresses) = 0;
};
using IEmailMessagePtr = std::shared_ptr<IEmailMessage>;

class TEmailMessage : public IEmailMessage
{
public:
    TEmailMessage();

    const QList<TEmailAttachment>& Attachments() const override { return FAttachments; }
    const QStringList& Body() const override { return FBody; }
    QString Date() const override { return FDate; }
    QString FromAddress() const override { return FFromAddress; }
    QString FromName() const override { return FFromName; }
    QString ReplyTo() const override { return FReplyTo; }
    QString Subject() const override { return FSubject; }
    const TEmailAddressList& Recipients() const override { return FRecipients; }
    const TEmailAddressList& CCList() const override { return FCcList; }
    const TEmailAddressList& BccList() const override { return FBccList; }
    bool IsHTML() const override { return FIsHTML; }
    void SetAttachments(const QList<TEmailAttachment>& aValue) override { FAttachments = aValue; }
    void SetBody(const QStringList& aValue) override { FBody = aValue; }
    void SetDate(const QString& aValue) override { FDate = aValue; }
    void SetFromAddress(const QString& aValue) override { FFromAddress = aValue; }
    void SetFromName(const QString& aValue) override { FFromName = aValue; }
    void SetReplyTo(const QString& aValue) override { FReplyTo = aValue; }
    void SetSubject(const QString& aValue) override { FSubject = aValue; }
    void SetRecipients(const TEmailAddressList& aValue) override { FRecipients = aValue; }
    void SetCCList(const TEmailAddressList& aValue) override { FCcList = aValue; }
    void SetBccList(const TEmailAddressList& aValue) override { FBccList = aValue; }
    void SetIsHTML(bool aValue) override { FIsHTML = aValue; }
    void Clear() override;
    bool ValidateAddresses(const QStringList*& aInvalidAddresses) override;

private:
    QList<TEmailAttachment> FAttachments;
    QStringList FBody;
    QStringList FBodyHtml;
    QStringList FBodyHtmlAttachments;
    QStringList FBodyRtf;
    QString FDate;
    QString FFromAddress;
    QString FFromName;
    QString FReplyTo;
    QString FSubject;
    TEmailAddressList FRecipients;
    TEmailAddressList FCcList;
    TEmailAddressList FBccList;
    // A member and not a local, because ValidateAddresses hands out a pointer to it. Each call
    // empties and refills it.
    QStringList FInvalidAddresses;
    // Chooses between text/html and text/plain for the body; the body text itself is not
    // converted.
    bool FIsHTML = false;
};
