/*
 * Turns numbers and free text into forms that a transfer file can hold. The field functions build
 * on OneLine, so that a line break inside a text cannot split a record, and the cutting functions
 * build on AsWritten, so that lengths are measured on the text as the code page writes it.
 */
#include "export/writers/EWriterText.h"

#include "accounting/PTransEntryTypesP.h"
#include "export/EExportTypes.h"
#include "export/ETransferFile.h"
#include "platform/os/AnsiCodePage.h"

#include <algorithm>

namespace ExportText {

QString General(double aValue, const TFormatSettings& aFs)
{
    QString text = QString::number(aValue, 'g', 15);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', aFs.DecimalSeparator);
}

double ValueOf(const QString& aText, const TFormatSettings& aFs)
{
    return AmountTextNumber(aText, aFs).value_or(0);
}

QString WithSignOf(QString aText, const QString& aSignOf)
{
    // Only a leading "-" counts as negative, so an empty aSignOf means positive: "5" with the sign
    // of "-2" becomes "-5".
    const bool negative = aSignOf.startsWith(u'-');
    if (negative && !aText.startsWith(u'-'))
        aText.prepend(u'-');
    else if (!negative && aText.startsWith(u'-'))
        aText.remove(0, 1);
    return aText;
}

QString InField(QString aText, QChar aDelimiter, const QString& aReplacement)
{
    return OneLine(aText.replace(aDelimiter, aReplacement));
}

QString Unquoted(QString aText)
{
    return InField(std::move(aText), u',');
}

QString Quoted(const QString& aText)
{
    QString inner = OneLine(aText);
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString CsvField(const QString& aText)
{
    QString text = OneLine(aText);
    if (text.contains(u',') || text.contains(u'"'))
        return Quoted(text);
    return text;
}

std::optional<QString> CodeBreakers(TExportType aType)
{
    switch (aType) {
    case etMYOBOffice:
        return std::nullopt;
    // Fixed columns, and fields between quotes with an inner quote doubled.
    case etSol6:
    case etXlon:
    case etXlon2:
    case etGenericCsv:
        return QString();
    case etCeeData:
        return QStringLiteral("~");
    // Comma-separated without quotes, or with the comma and the quote replaced in every field.
    case etSol651:
    case etSol64a:
    case etComparto:
    case etAPS:
    case etApsGeneric:
    case etHandiSoft:
    case etHandiSoft2:
    case etVena:
    case etMYOBCSV:
        break;
    }
    // Reached by the types that break above and by any value the switch does not list.
    return QStringLiteral(",\"");
}

QString AsWritten(const QString& aText)
{
    QString text = OneLine(aText);
    // Pure ASCII text is returned as it is, which saves the round trip through the code page.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    return QvOs::DecodeAnsi(QvOs::EncodeAnsi(text));
}

QString Cut(const QString& aText, int aWidth)
{
    const QString text = AsWritten(aText);
    qsizetype end = 0;
    // A surrogate pair counts as one character and is taken whole, so the cut never leaves half of
    // one.
    for (int count = 0; count < aWidth && end < text.size(); ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

QString CutReference(const QString& aReference)
{
    const QString reference = AsWritten(aReference);
    // The thirteen characters of "ABCDEFGHIJKLM" become "ABCDEFGHIJK*", which has twelve.
    return reference.size() > 12 ? Cut(reference, 11) + u'*' : reference;
}

} // namespace ExportText

QString TTransTypeCaptions::Caption(int aAccountType, int aEntryType)
{
    // The key is unique as long as aEntryType stays within 0 to 255: account type 2 with entry
    // type 5 gives 517.
    const int key = aAccountType * 256 + aEntryType;
    auto it = FCaptions.constFind(key);
    if (it == FCaptions.cend()) {
        QString caption;
        TransTypeStr(aAccountType, aEntryType, caption);
        it = FCaptions.insert(key, caption);
    }
    return *it;
}
