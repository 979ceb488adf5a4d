#include "core/options/MvIniFile.h"

#include "core/base/MvExcept.h"

#include "platform/os/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace {

// A text file of a one-byte code page or UTF-8 holds no zero byte. UTF-16 without a byte-order
// mark holds one in every character of the Latin range: in the odd bytes when little-endian, in
// the even ones when big-endian.
std::optional<QStringConverter::Encoding> Utf16WithoutMark(const QByteArray& data)
{
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data.at(i) == '\0')
            ++(i % 2 == 0 ? even : odd);
    }
    if (even == odd)
        return std::nullopt;
    return odd > even ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

} // namespace

QString DecodeSettingsText(const QByteArray& data)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data);
    if (!encoding)
        encoding = Utf16WithoutMark(data);
    if (encoding) {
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
    // Line ends of every system: CR LF, LF and CR alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QList<TIniSection> sections;
    bool content = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        content = true;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && !sections.isEmpty())
            sections.last().Values.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    // Text without a single section is not an ini file, or one read in the wrong encoding;
    // taken as empty, it would wipe the settings it is loaded over.
    if (content && sections.isEmpty())
        throw EMvException(QStringLiteral("\"%1\" holds no ini section").arg(path));
    return sections;
}
