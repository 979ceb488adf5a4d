#include "export/writers/EWriterText.h"

#include "accounting/PTransEntryTypesP.h"
#include "core/base/RtlExcept.h"
#include "export/EExportTypes.h"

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
    try {
        return AmountTextValue(aText, aFs);
    } catch (const EConvertError&) {
        return 0;
    }
}

QString WithSignOf(QString aText, const QString& aSignOf)
{
    const bool negative = aSignOf.startsWith(u'-');
    if (negative && !aText.startsWith(u'-'))
        aText.prepend(u'-');
    else if (!negative && aText.startsWith(u'-'))
        aText.remove(0, 1);
    return aText;
}

QString Unquoted(QString aText)
{
    aText.remove(u',');
    aText.replace(u'\r', u' ');
    aText.replace(u'\n', u' ');
    return aText;
}

QString Quoted(const QString& aText)
{
    QString inner = aText;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString CsvField(const QString& aText)
{
    for (const QChar c : aText)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return Quoted(aText);
    return aText;
}

} // namespace ExportText

QString TTransTypeCaptions::Caption(int aAccountType, int aEntryType)
{
    const int key = aAccountType * 256 + aEntryType;
    auto it = FCaptions.constFind(key);
    if (it == FCaptions.cend()) {
        QString caption;
        TransTypeStr(aAccountType, aEntryType, caption);
        it = FCaptions.insert(key, caption);
    }
    return *it;
}
