#include "export/writers/EWriterText.h"

namespace ExportText {

QString Fixed2(double aValue, const TFormatSettings& aFs)
{
    QString text = QString::number(aValue, 'f', 2);
    if (text == QStringLiteral("-0.00"))
        text.remove(0, 1);
    return text.replace(u'.', aFs.DecimalSeparator);
}

QString General(double aValue, const TFormatSettings& aFs)
{
    QString text = QString::number(aValue, 'g', 15);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', aFs.DecimalSeparator);
}

double ValueOf(const QString& aText, const TFormatSettings& aFs)
{
    QString text = aText.trimmed();
    text.replace(aFs.DecimalSeparator, u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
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
