#pragma once

// The outgoing message as the senders write it: an Internet message in UTF-8 (RFC 5322, MIME
// of RFC 2045-2047) with B-encoded headers and base64 parts. No header value carries a line
// break, so nothing a user types can add a header.

#include "core/base/MvExcept.h"
#include "web/mail/Qv.Email.Message.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// An address that would break out of its header.
QV_DECLARE_EXCEPTION(EMailAddressRefused, EMvException);

struct TMailMessage
{
    QString FromName;
    QString FromAddress;
    TEmailAddressList ReplyTo;
    TEmailAddressList Recipients;
    TEmailAddressList CcList;
    TEmailAddressList BccList;
    QString Subject;
    QStringList Body;
    bool IsHTML = false;
    QList<TEmailAttachment> Attachments;
    // Only a web API that delivers to the blind copies itself is given a "Bcc" header.
    bool WriteBccHeader = false;
    QDateTime Date = QDateTime::currentDateTime();

    void Clear() { *this = TMailMessage(); }
    bool HasParts() const { return !Attachments.isEmpty(); }
};

// Fills the outgoing message from a composed one.
void MessageToLibraryMessage(const IEmailMessage& aMessage, TMailMessage& aMail);

// Raises EMailAddressRefused for an address of any list (the blind copies too) that is empty or
// holds a line break or an angle bracket, and EMvException for an attached file that cannot be
// read. Display names are written as quoted strings.
QByteArray WriteMimeMessage(const TMailMessage& aMail);
// The text on one line: each line break (CR LF, CR or LF) a blank.
QString WithoutLineBreaks(const QString& aText);
// "=?UTF-8?B?...?=" words for text outside printable ASCII; line breaks become blanks.
QByteArray EncodeHeaderValue(const QString& aText);
