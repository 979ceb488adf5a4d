#include "core/crypto/MvEncryptP.h"

#include "core/crypto/MvBlowfishRC4.h"

#include <openssl/rand.h>

#include <cstdint>
#include <cstring>

namespace {

// The underlying failure of a code that does not decode; its name goes into the message.
QV_DECLARE_EXCEPTION(EDecodingError, EMvException);
const QString DecodingErrorName = QStringLiteral("EDecodingError");

constexpr int HeaderSize = 16;
constexpr int VectorSize = 8;

QByteArray RandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw EMvCipherError(QStringLiteral("The random source gave no bytes"));
    return bytes;
}

void PutInt32(char* target, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetUInt32(const char* source)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// A number in 0 .. 2147483646, as the filler has always been.
uint32_t RandomFiller()
{
    const QByteArray bytes = RandomBytes(4);
    return GetUInt32(bytes.constData()) % 2147483647u;
}

} // namespace

TMvEncrypt::TMvEncrypt(const QByteArray& key)
{
    SetKey(key);
}

TMvEncrypt::~TMvEncrypt()
{
    fKey.fill('\0');
}

void TMvEncrypt::SetKey(const QByteArray& key)
{
    auto cipher = std::make_unique<TMvBlowfishRC4>(key);
    fKey.fill('\0');
    fKey = key;
    fBlowfish = std::move(cipher);
}

void TMvEncrypt::EncryptionForVersion5()
{
    FEncoding = TEncoding::Ascii;
}

void TMvEncrypt::EncryptionForVersion6()
{
    FEncoding = TEncoding::Utf16;
}

QByteArray TMvEncrypt::TextBytes(const QString& text) const
{
    if (FEncoding == TEncoding::Ascii) {
        QByteArray bytes(text.size(), '?');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            if (unit < 0x80)
                bytes[i] = static_cast<char>(unit);
        }
        return bytes;
    }
    QByteArray bytes(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

QString TMvEncrypt::BytesText(const QByteArray& bytes) const
{
    QString text;
    if (FEncoding == TEncoding::Ascii) {
        text.reserve(bytes.size());
        for (char byte : bytes)
            text.append(QChar(char16_t(static_cast<unsigned char>(byte) & 0x7F)));
        return text;
    }
    // A wrong key or mode can leave an odd byte over; it is dropped, the text is wrong anyway.
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(static_cast<unsigned char>(bytes[i]) |
                                   static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

QString TMvEncrypt::EncodeToString(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QByteArray plain = TextBytes(text);
    const int n = int(plain.size());
    const int padding = 8 - ((n + HeaderSize) % 8);
    QByteArray buffer(HeaderSize + n + padding, '\0');
    PutInt32(buffer.data() + 8, uint32_t(padding));
    PutInt32(buffer.data() + 12, RandomFiller());
    std::memcpy(buffer.data() + HeaderSize, plain.constData(), size_t(n));
    const QByteArray filler = RandomBytes(padding);
    std::memcpy(buffer.data() + HeaderSize + n, filler.constData(), size_t(padding));

    uint32_t left = 0;
    uint32_t right = 0;
    fBlowfish->RandomIV(left, right);
    fBlowfish->Encode(buffer.data() + VectorSize, int(buffer.size()) - VectorSize);
    PutInt32(buffer.data(), left);
    PutInt32(buffer.data() + 4, right);
    return QString::fromLatin1(buffer.toBase64());
}

QString TMvEncrypt::DecodeFromString(const QString& code)
{
    if (code.isEmpty())
        return QString();
    try {
        const QByteArray bytes = Decipher(code);
        return BytesText(bytes);
    } catch (const EDecodingError& e) {
        throw EInvalidCodeException(QStringLiteral("%1: %2").arg(DecodingErrorName, e.Message()));
    } catch (const EMvCipherError& e) {
        throw EInvalidCodeException(
            QStringLiteral("%1: %2").arg(QStringLiteral("EMvCipherError"), e.Message()));
    }
}

QByteArray TMvEncrypt::Decipher(const QString& code)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(code.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    bool ascii = true;
    for (QChar c : code)
        ascii = ascii && c.unicode() < 0x80;
    if (!decoded || !ascii)
        throw EDecodingError(QStringLiteral("The code is not base64 text"));
    QByteArray buffer = *decoded;
    const qsizetype length = buffer.size();
    if (length < VectorSize)
        return QByteArray();
    if (length < HeaderSize)
        throw EDecodingError(QStringLiteral("The code is too short: %1 bytes").arg(length));
    if ((length - VectorSize) % 8 != 0)
        throw EDecodingError(
            QStringLiteral("The code's length of %1 bytes is not whole blocks").arg(length));

    fBlowfish->Reset(GetUInt32(buffer.constData()), GetUInt32(buffer.constData() + 4));
    fBlowfish->Decode(buffer.data() + VectorSize, int(length - VectorSize));
    const int32_t padding = static_cast<int32_t>(GetUInt32(buffer.constData() + 8));
    const qsizetype textLength = length - HeaderSize - padding;
    if (padding < 0 || textLength < 0 || textLength > length - HeaderSize)
        throw EDecodingError(
            QStringLiteral("The padding count %1 does not fit the code").arg(padding));
    return buffer.mid(HeaderSize, textLength);
}
