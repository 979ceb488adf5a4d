/*
 * Builds the bytes of an outgoing mail from a composed message. MessageToLibraryMessage first
 * copies the message into a TMailMessage, then WriteMimeMessage writes the headers followed by
 * either the text alone or a multipart body with the attachments. Addresses pass through
 * CheckedAddress, and free text loses its line breaks before it enters a header. A refused address
 * or a file that cannot be opened raises an exception, so the caller gets no partial message.
 */
#include "web/mail/Qv.Email.Mime.h"

#include "core/base/MvString.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QByteArray CRLF("\r\n");

// Control characters, tab included, count as not plain, as does everything above "~".
bool PlainAscii(const QString& aText)
{
    for (const QChar c : aText)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Cuts the base64 text at 76 characters, the longest line MIME allows: 100 bytes become 136
// characters, in lines of 76 and 60. The closing CRLF lets a boundary follow directly on a line of
// its own.
QByteArray Base64Lines(const QByteArray& aData)
{
    const QByteArray text = aData.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + CRLF;
    return out;
}

// An item whose text could not be read keeps its text as the name and no address.
QString CheckedAddress(const TEmailAddressItem& aItem)
{
    const QString& address = aItem.Address;
    if (address.isEmpty() || address.contains(QLatin1Char('\r')) ||
        address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('<')) ||
        address.contains(QLatin1Char('>')))
        throw EMailAddressRefused(
            QStringLiteral("The e-mail address \"%1\" cannot be used.")
                .arg(WithoutLineBreaks(address.isEmpty() ? aItem.Name : address).trimmed()));
    return address;
}

// A display name as a quoted string (RFC 5322), so that its commas, quotes and brackets stay
// part of the name; outside printable ASCII, as encoded words.
QByteArray DisplayName(const QString& aName)
{
    const QString name = WithoutLineBreaks(aName);
    // A literal "=?" is encoded as well, since a mail reader could take it for the start of an
    // encoded word.
    if (!PlainAscii(name) || name.contains(QLatin1String("=?")))
        return EncodeHeaderValue(name);
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        // Quotes and backslashes need a backslash inside a quoted string: Jo "J" Lee is written as
        // "Jo \"J\" Lee".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += '\\';
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

QByteArray AddressHeader(const QList<TEmailAddressItem>& aItems)
{
    QList<QByteArray> parts;
    for (const TEmailAddressItem& item : aItems) {
        const QByteArray address = CheckedAddress(item).toUtf8();
        parts << (item.Name.isEmpty() ? address : DisplayName(item.Name) + " <" + address + ">");
    }
    return parts.join(", ");
}

QByteArray Header(const char* aName, const QByteArray& aValue)
{
    return QByteArray(aName) + ": " + aValue + CRLF;
}

// Two random 64-bit numbers in base 36 make a clash very unlikely. The parts' contents are base64,
// which has no "-" or "_", so no content line can look like a boundary.
QByteArray Boundary()
{
    return "=_qv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "_" +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

QByteArray TextPart(const TMailMessage& aMail)
{
    const QByteArray type = aMail.IsHTML ? "text/html" : "text/plain";
    return Header("Content-Type", type + "; charset=utf-8") +
           Header("Content-Transfer-Encoding", "base64") + CRLF +
           Base64Lines(aMail.Body.join(QStringLiteral("\r\n")).toUtf8());
}

// Plain names go into a quoted parameter. Others take the extended form with percent-encoded
// UTF-8: "é.pdf" becomes filename*=utf-8''%C3%A9.pdf.
QByteArray FileNameParameter(const QString& aName)
{
    const QString name = WithoutLineBreaks(aName);
    if (PlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return "filename=\"" + name.toLatin1() + "\"";
    return "filename*=utf-8''" + QUrl::toPercentEncoding(name);
}

QByteArray AttachmentPart(const TEmailAttachment& aAttachment)
{
    QByteArray data;
    QString name;
    if (aAttachment.Content) {
        data = *aAttachment.Content;
        name = aAttachment.FileName;
    } else {
        QFile file(aAttachment.FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EMvException(QStringLiteral("Could not attach file to email.\r\nFile \"%1\" does "
                                              "not exist.")
                                   .arg(aAttachment.FileName));
        data = file.readAll();
        // Only the last part of the path is sent, so the recipient does not see the sender's
        // folders.
        name = QFileInfo(aAttachment.FileName).fileName();
    }
    return Header("Content-Type", "application/octet-stream") +
           Header("Content-Transfer-Encoding", "base64") +
           Header("Content-Disposition", "attachment; " + FileNameParameter(name)) + CRLF +
           Base64Lines(data);
}

} // namespace

QString WithoutLineBreaks(const QString& aText)
{
    return ReplaceLineBreaks(aText, QStringLiteral(" "));
}

QByteArray EncodeHeaderValue(const QString& aText)
{
    const QString text = WithoutLineBreaks(aText);
    if (PlainAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    // Words of at most 45 bytes keep each encoded word within RFC 2047's 75 characters, and
    // never split a character's bytes.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString unit(text[i]);
        // A character outside the basic plane takes two QChars. They are converted together,
        // because half a pair has no valid UTF-8 form.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            unit += text[++i];
        const QByteArray bytes = unit.toUtf8();
        // Thirty "é" are 60 bytes: the first word closes at 44, as two more would pass 45, and the
        // second holds 16. The first is then 60 base64 characters plus 12 of framing, 72 in all.
        if (chunk.size() + bytes.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    // The line break followed by a blank folds the header, so the next word still belongs to it.
    // Readers drop the space between neighbouring encoded words, which joins the text again.
    return words.join("\r\n ");
}

void MessageToLibraryMessage(const IEmailMessage& aMessage, TMailMessage& aMail)
{
    // Also sets Date to the present and WriteBccHeader to false, so a sender that wants the "Bcc"
    // header must set it after this call.
    aMail.Clear();
    aMail.Body = aMessage.Body();
    aMail.IsHTML = aMessage.IsHTML();
    aMail.Attachments = aMessage.Attachments();
    // The lists travel as text and are parsed again. An unreadable "a b" is written as "a b" <>,
    // which again yields a blank address and is refused on writing.
    aMail.Recipients.SetText(aMessage.Recipients().Text());
    aMail.CcList.SetText(aMessage.CCList().Text());
    aMail.BccList.SetText(aMessage.BccList().Text());
    aMail.FromAddress = aMessage.FromAddress();
    aMail.FromName = aMessage.FromName();
    aMail.ReplyTo.SetText(aMessage.ReplyTo());
    aMail.Subject = aMessage.Subject();
}

QByteArray WriteMimeMessage(const TMailMessage& aMail)
{
    // The sender's name is taken as it is, never parsed as an address list.
    const QByteArray sender =
        AddressHeader({TEmailAddressItem{aMail.FromAddress.trimmed(), aMail.FromName, QString()}});
    // Every recipient goes into the envelope, written into a header or not.
    const QByteArray bcc = AddressHeader(aMail.BccList.Items());
    QByteArray out;
    out += Header("Date", aMail.Date.toString(Qt::RFC2822Date).toLatin1());
    out += Header("From", sender);
    if (aMail.ReplyTo.Count() > 0)
        out += Header("Reply-To", AddressHeader(aMail.ReplyTo.Items()));
    out += Header("To", AddressHeader(aMail.Recipients.Items()));
    if (aMail.CcList.Count() > 0)
        out += Header("Cc", AddressHeader(aMail.CcList.Items()));
    if (aMail.WriteBccHeader && aMail.BccList.Count() > 0)
        out += Header("Bcc", bcc);
    out += Header("Subject", EncodeHeaderValue(aMail.Subject));
    out += Header("MIME-Version", "1.0");
    // Without attachments, the text part's own headers simply continue the message's headers.
    if (!aMail.HasParts())
        return out + TextPart(aMail);
    const QByteArray boundary = Boundary();
    // The quotes are needed because the boundary contains "=". The extra CRLF is the blank line
    // that ends the headers.
    out += Header("Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"") + CRLF;
    out += "--" + boundary + CRLF + TextPart(aMail);
    for (const TEmailAttachment& attachment : aMail.Attachments)
        out += "--" + boundary + CRLF + AttachmentPart(attachment);
    return out + "--" + boundary + "--" + CRLF;
}
