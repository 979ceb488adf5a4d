/*
 * Parses typed address text into lists, writes lists back as text, and checks the addresses of a
 * composed message. SetText splits the text at its separators and hands each piece to ParseItem,
 * which either fills an item or leaves its address blank. Parsing never fails outright: a bad
 * piece stays in its list until ValidateAddresses reports it.
 */
#include "web/mail/Qv.Email.Message.h"

#include "core/base/MvString.h"
#include "core/base/Qv.EmailAddress.h"

#include <QDate>
#include <QLocale>

namespace {

// These characters would end a header line or open and close the bracketed address, so neither a
// name nor an address may hold them.
bool HasHeaderBreaker(const QString& aText)
{
    return aText.contains(QLatin1Char('\r')) || aText.contains(QLatin1Char('\n')) ||
           aText.contains(QLatin1Char('<')) || aText.contains(QLatin1Char('>'));
}

TEmailAddressItem ParseItem(const QString& aText)
{
    TEmailAddressItem item;
    QString text = aText.trimmed();
    // What cannot be read keeps its whole text as the name, so that a refusal can show it.
    TEmailAddressItem unreadable{QString(), text, QString()};
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && text.endsWith(QLatin1Char('>'))) {
        item.Name = text.left(open).trimmed();
        // The length check keeps a name that is one lone quote from counting as both the opening
        // and the closing one.
        if (item.Name.size() >= 2 && item.Name.startsWith(QLatin1Char('"')) &&
            item.Name.endsWith(QLatin1Char('"')))
            item.Name = item.Name.mid(1, item.Name.size() - 2);
        text = text.mid(open + 1, text.size() - open - 2).trimmed();
        if (HasHeaderBreaker(item.Name))
            return unreadable;
    }
    if (text.isEmpty() || HasHeaderBreaker(text) || text.contains(QLatin1Char(' ')))
        return unreadable;
    item.Address = text;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    item.Domain = at >= 0 ? text.mid(at + 1) : QString();
    return item;
}

QString Today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

} // namespace

QString TEmailAddressItem::Text() const
{
    if (Name.isEmpty())
        return Address;
    // The two-argument arg() fills both places in one pass, so a "%2" within the name stays as it
    // is.
    return QStringLiteral("\"%1\" <%2>").arg(Name, Address);
}

void TEmailAddressList::SetText(const QString& aText)
{
    FItems.clear();
    QString part;
    bool quoted = false;
    const auto flush = [&] {
        // Empty pieces are dropped, so doubled or trailing separators add no items.
        if (!part.trimmed().isEmpty())
            FItems.append(ParseItem(part));
        part.clear();
    };
    for (const QChar c : aText) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';')))
            flush();
        else
            part += c;
    }
    flush();
}

QString TEmailAddressList::Text() const
{
    QStringList texts;
    for (const TEmailAddressItem& item : FItems)
        texts << item.Text();
    return texts.join(QStringLiteral(", "));
}

TEmailMessage::TEmailMessage()
    : FDate(Today())
{}

void TEmailMessage::Clear()
{
    FBody.clear();
    FBodyHtml.clear();
    FBodyHtmlAttachments.clear();
    FBodyRtf.clear();
    FAttachments.clear();
    FRecipients.Clear();
    FCcList.Clear();
    FBccList.Clear();
    FInvalidAddresses.clear();
    FDate = Today();
    FFromAddress.clear();
    FReplyTo.clear();
    FSubject.clear();
    FIsHTML = false;
}

// Checks the To, Cc and Bcc items and collects one line of text for each bad one; empty lists
// pass. The sender and reply addresses are not looked at.
bool TEmailMessage::ValidateAddresses(const QStringList*& aInvalidAddresses)
{
    FInvalidAddresses.clear();
    for (const TEmailAddressList* list : {&FRecipients, &FCcList, &FBccList}) {
        for (const TEmailAddressItem& item : list->Items()) {
            if (IsBlank(item.Address))
                FInvalidAddresses << QStringLiteral(
                    "An email address with one or more unusual characters.");
            else if (!IsValidEmailAddress(item.Address)) {
                // True when nothing stands before the "@": "@x.com" has the domain "x.com" and is
                // reported by that domain.
                if (item.Address.compare(QLatin1Char('@') + item.Domain, Qt::CaseInsensitive) == 0)
                    FInvalidAddresses
                        << QStringLiteral("An email address with the domain: ") + item.Domain;
                else
                    FInvalidAddresses << item.Address;
            }
        }
    }
    aInvalidAddresses = &FInvalidAddresses;
    return FInvalidAddresses.isEmpty();
}
