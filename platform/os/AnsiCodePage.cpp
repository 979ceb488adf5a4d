#include "platform/os/AnsiCodePage.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <locale.h>

namespace QvOs {
namespace {

QMutex& CodePageLock()
{
    static QMutex lock;
    return lock;
}

QString& CurrentCodePage()
{
    static QString codePage = QStringLiteral("windows-1252");
    return codePage;
}

// iconv takes its transliterations from the calling thread's character locale, and the "C"
// locale has almost none (it writes "?" for "ā"). The conversion runs under C.UTF-8's, which
// holds them, so that a transfer file does not depend on the locale the program was started in.
class TTransliterationLocale
{
public:
    TTransliterationLocale()
    {
        static const locale_t translit = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (translit != locale_t(nullptr))
            FPrevious = uselocale(translit);
    }
    ~TTransliterationLocale()
    {
        if (FPrevious != locale_t(nullptr))
            uselocale(FPrevious);
    }
    TTransliterationLocale(const TTransliterationLocale&) = delete;
    TTransliterationLocale& operator=(const TTransliterationLocale&) = delete;

private:
    locale_t FPrevious = locale_t(nullptr);
};

class TIconv
{
public:
    // With aNearest, a character the target lacks becomes its nearest one where there is one.
    TIconv(const QString& to, const QString& from, bool aNearest = false)
        : FHandle(
              iconv_open((aNearest ? to + QStringLiteral("//TRANSLIT") : to).toLatin1().constData(),
                         from.toLatin1().constData()))
    {
        // iconv's own failure value.
        if (FHandle == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
            throw ECodePageError(
                "Unknown code page: " +
                (to.startsWith(QLatin1String("UTF-32")) ? from : to).toStdString());
    }
    ~TIconv() { iconv_close(FHandle); }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts the input; at a unit the target cannot take (or the source does not define),
    // skips `skip` input bytes and puts `replacement` in its place.
    QByteArray Convert(const QByteArray& input, size_t skip, const QByteArray& replacement)
    {
        QByteArray output;
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = size_t(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t done = iconv(FHandle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, qsizetype(out - buffer));
            if (done != size_t(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or a truncated sequence at the end.
            const size_t step = std::min(skip, inLeft);
            in += step;
            inLeft -= step;
            output.append(replacement);
        }
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        iconv(FHandle, nullptr, nullptr, &out, &outLeft);
        output.append(buffer, qsizetype(out - buffer));
        return output;
    }

private:
    iconv_t FHandle;
};

QByteArray ToUtf32(const QString& text)
{
    const QList<uint> units = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(units.size() * 4);
    for (const uint unit : units) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((unit >> shift) & 0xFF));
    }
    return bytes;
}

QString FromUtf32(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 3 < bytes.size(); i += 4) {
        char32_t unit = 0;
        for (int k = 0; k < 4; ++k)
            unit |= char32_t(uchar(bytes.at(i + k))) << (8 * k);
        text += QString::fromUcs4(&unit, 1);
    }
    return text;
}

} // namespace

QString AnsiCodePage()
{
    QMutexLocker lock(&CodePageLock());
    return CurrentCodePage();
}

void SetAnsiCodePage(const QString& codePage)
{
    QMutexLocker lock(&CodePageLock());
    CurrentCodePage() = codePage.trimmed().isEmpty() ? QStringLiteral("windows-1252") : codePage;
}

QByteArray EncodeAnsi(const QString& text)
{
    return EncodeAnsi(text, AnsiCodePage());
}

QByteArray EncodeAnsi(const QString& text, const QString& codePage)
{
    const TTransliterationLocale locale;
    TIconv converter(codePage, QStringLiteral("UTF-32LE"), true);
    return converter.Convert(ToUtf32(text), 4, QByteArrayLiteral("?"));
}

QString DecodeAnsi(const QByteArray& bytes)
{
    return DecodeAnsi(bytes, AnsiCodePage());
}

QString DecodeAnsi(const QByteArray& bytes, const QString& codePage)
{
    TIconv converter(QStringLiteral("UTF-32LE"), codePage);
    return FromUtf32(converter.Convert(bytes, 1, ToUtf32(QString(QChar(0xFFFD)))));
}

} // namespace QvOs
