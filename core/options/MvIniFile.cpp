#include "core/options/MvIniFile.h"

#include "core/base/MvExcept.h"

#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"

#include <QStringDecoder>
#include <optional>

namespace {

// UTF-16 without a byte-order mark is known by its pattern: text of the Latin range holds a zero
// byte in every character, the high one (the odd bytes when little-endian, the even ones when
// big-endian), and almost none in the other half. A stray zero byte in one-byte or UTF-8 text
// (a value holding a NUL) is no such pattern; neither is UTF-32, whose characters hold zero
// bytes in both halves.
std::optional<QStringConverter::Encoding> Utf16WithoutMark(const QByteArray& data)
{
    const qsizetype pairs = data.size() / 2;
    qsizetype highZero = 0;
    qsizetype lowZero = 0;
    qsizetype bothZero = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        const bool first = data.at(2 * i) == '\0';
        const bool second = data.at(2 * i + 1) == '\0';
        if (first && second)
            ++bothZero;
        else if (second)
            ++highZero;
        else if (first)
            ++lowZero;
    }
    // Most characters of a settings file are Latin; a few may be U+0000 or end in a zero byte
    // (U+0100 "Ā").
    const auto pattern = [pairs, bothZero](qsizetype regular, qsizetype other) {
        return regular * 2 >= pairs && (other + bothZero) * 8 < regular;
    };
    if (pattern(highZero, lowZero))
        return QStringConverter::Utf16LE;
    if (pattern(lowZero, highZero))
        return QStringConverter::Utf16BE;
    return std::nullopt;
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
    QString error;
    const std::optional<QByteArray> data =
        QvOs::ReadRegularFile(path, QvOs::MaxSettingsFileSize, error);
    if (!data)
        throw EMvException(QStringLiteral("Cannot open \"%1\": %2").arg(path, error));
    QString text = DecodeSettingsText(*data);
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
