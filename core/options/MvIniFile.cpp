#include "core/options/MvIniFile.h"

#include "core/base/MvExcept.h"

#include "platform/os/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>

QString DecodeSettingsText(const QByteArray& data)
{
    if (auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        QString text = decoder.decode(data);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(data);
    // Reading a one-byte file as UTF-8 would turn its accented letters into replacement
    // characters for good.
    return utf8.hasError() ? QvOs::DecodeAnsi(data) : text;
}

QList<TIniSection> ReadIniFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMvException(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    QString text = DecodeSettingsText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QList<TIniSection> sections;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && !sections.isEmpty())
            sections.last().Values.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}
