#include "web/mail/Qv.Email.Mime.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const QByteArray CRLF("\r\n");

QString WithoutBreaks(const QString& aText)
{
    QString text = aText;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool PlainAscii(const QString& aText)
{
    for (const QChar c : aText)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

QByteArray Base64Lines(const QByteArray& aData)
{
    const QByteArray text = aData.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + CRLF;
    return out;
}

QString CheckedAddress(const QString& aAddress)
{
    if (aAddress.isEmpty() || aAddress.contains(QLatin1Char('\r')) ||
        aAddress.contains(QLatin1Char('\n')) || aAddress.contains(QLatin1Char('<')) ||
        aAddress.contains(QLatin1Char('>')))
        throw EMailAddressRefused(QStringLiteral("The e-mail address \"%1\" cannot be used.")
                                      .arg(WithoutBreaks(aAddress)));
    return aAddress;
}

QByteArray AddressHeader(const TEmailAddressList& aList)
{
    QList<QByteArray> parts;
    for (const TEmailAddressItem& item : aList.Items()) {
        const QByteArray address = CheckedAddress(item.Address).toUtf8();
        parts << (item.Name.isEmpty() ? address
                                      : EncodeHeaderValue(item.Name) + " <" + address + ">");
    }
    return parts.join(", ");
}

QByteArray Header(const char* aName, const QByteArray& aValue)
{
    return QByteArray(aName) + ": " + aValue + CRLF;
}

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

QByteArray FileNameParameter(const QString& aName)
{
    const QString name = WithoutBreaks(aName);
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
        name = QFileInfo(aAttachment.FileName).fileName();
    }
    return Header("Content-Type", "application/octet-stream") +
           Header("Content-Transfer-Encoding", "base64") +
           Header("Content-Disposition", "attachment; " + FileNameParameter(name)) + CRLF +
           Base64Lines(data);
}

} // namespace

QByteArray EncodeHeaderValue(const QString& aText)
{
    const QString text = WithoutBreaks(aText);
    if (PlainAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    // Words of at most 45 bytes keep each encoded word within RFC 2047's 75 characters, and
    // never split a character's bytes.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString unit(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            unit += text[++i];
        const QByteArray bytes = unit.toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join("\r\n ");
}

void MessageToLibraryMessage(const IEmailMessage& aMessage, TMailMessage& aMail)
{
    aMail.Clear();
    aMail.Body = aMessage.Body();
    aMail.IsHTML = aMessage.IsHTML();
    aMail.Attachments = aMessage.Attachments();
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
    TEmailAddressList senderList;
    senderList.SetText(
        TEmailAddressItem{aMail.FromAddress.trimmed(), aMail.FromName, QString()}.Text());
    QByteArray out;
    out += Header("Date", aMail.Date.toString(Qt::RFC2822Date).toLatin1());
    out += Header("From", AddressHeader(senderList));
    if (aMail.ReplyTo.Count() > 0)
        out += Header("Reply-To", AddressHeader(aMail.ReplyTo));
    out += Header("To", AddressHeader(aMail.Recipients));
    if (aMail.CcList.Count() > 0)
        out += Header("Cc", AddressHeader(aMail.CcList));
    if (aMail.WriteBccHeader && aMail.BccList.Count() > 0)
        out += Header("Bcc", AddressHeader(aMail.BccList));
    out += Header("Subject", EncodeHeaderValue(aMail.Subject));
    out += Header("MIME-Version", "1.0");
    if (!aMail.HasParts())
        return out + TextPart(aMail);
    const QByteArray boundary = Boundary();
    out += Header("Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"") + CRLF;
    out += "--" + boundary + CRLF + TextPart(aMail);
    for (const TEmailAttachment& attachment : aMail.Attachments)
        out += "--" + boundary + CRLF + AttachmentPart(attachment);
    return out + "--" + boundary + "--" + CRLF;
}
