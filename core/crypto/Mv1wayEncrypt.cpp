#include "core/crypto/Mv1wayEncrypt.h"

#include "core/crypto/MvCipherKeys.h"

#include <QSet>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr int MinCodeLength = 6;
constexpr int MaxCodeLength = 32;
constexpr int MinSignificant = 4;
constexpr int MaxSaltedLength = 80;
constexpr int IndexBits = 6;
constexpr int AlphabetSize = 1 << IndexBits;

QString TextKey(const TMvCipherKeys& keys, const QString& name)
{
    QString text = QString::fromUtf8(keys.Value(name));
    if (text.isEmpty())
        throw EMvKeysError(QStringLiteral("The key %1 is empty").arg(name));
    return text;
}

// 32 raised to 0 .. 12 stays within 64 bits.
uint64_t PowerOf32(int exponent)
{
    return uint64_t(1) << (5 * (exponent % 13));
}

} // namespace

Tmv1WayEncrypt::Tmv1WayEncrypt(const TMvCipherKeys& aKeys)
    : fPrefix(TextKey(aKeys, QStringLiteral("OneWayPrefix")))
    , fSuffix(TextKey(aKeys, QStringLiteral("OneWaySuffix")))
    , fAlphabet(TextKey(aKeys, QStringLiteral("OneWayAlphabet")))
{
    const QByteArray mixing = aKeys.Value(QStringLiteral("OneWayMixing"));
    const QByteArray mask = aKeys.Value(QStringLiteral("OneWayMask"));
    if (mixing.size() != int(fMixing.size() * 8) || mask.size() != 1 ||
        fAlphabet.size() != AlphabetSize)
        throw EMvKeysError(QStringLiteral(
            "The one-way code needs 8 mixing words, a one-byte mask and a 64-character alphabet"));
    for (size_t i = 0; i < fMixing.size(); ++i) {
        for (int b = 0; b < 8; ++b)
            fMixing[i] = fMixing[i] << 8 | uchar(mixing.at(qsizetype(i) * 8 + b));
    }
    fMask = uchar(mask.at(0));
}

bool Tmv1WayEncrypt::Encrypt1way(QString& sOutput, const QString& sInput, int iOutLen) const
{
    sOutput.clear();
    const int n = std::clamp(iOutLen, MinCodeLength, MaxCodeLength);
    QString text = sInput.trimmed().toLower();
    text.remove(QLatin1Char(' '));
    if (text.size() < MinSignificant)
        return false;
    text = (fPrefix + text + fSuffix).left(MaxSaltedLength);

    // Unsigned arithmetic: every product and sum wraps around modulo 2^64.
    std::array<uint64_t, 4> a = {fMixing[0], fMixing[1], fMixing[2], fMixing[3]};
    for (int i = 0; i < text.size(); ++i) {
        const uint64_t c = uint64_t(std::abs(int(text.at(i).unicode()) - 32));
        a[0] = a[0] * fMixing[4] + (c << (i % 58));
        a[1] = (a[1] ^ (c * PowerOf32(i))) * (fMixing[5] | 1);
        a[2] = std::rotl(a[2], 5) + c * uint64_t(n) + fMixing[6];
        a[3] = ((a[3] + c) * (fMixing[7] | 1)) ^ (a[0] >> 29);
    }
    const uint64_t folded = uint64_t(text.size()) % AlphabetSize;
    const int step = 64 / n;
    for (int k = 0; k < n; ++k) {
        const int shift = IndexBits + (k * step) % (64 - IndexBits);
        uint64_t mixed = 0;
        for (uint64_t value : a)
            mixed ^= value - (value >> shift);
        // Seven is odd, so no two of the code's characters read the same bits.
        const uint64_t index =
            (std::rotr(mixed, (k * 7) % 64) ^ fMask ^ folded) & (AlphabetSize - 1);
        sOutput.append(fAlphabet.at(qsizetype(index)));
    }
    return true;
}

QString DecodeKeyedText(const QString& aCode, const QString& aKeyAlphabet)
{
    QString failure(QChar(1));
    if (aKeyAlphabet.size() < 16)
        return failure;
    QSet<QChar> seen;
    for (QChar c : aKeyAlphabet) {
        const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
                             (c >= u'A' && c <= u'Z') || c == u'+' || c == u'/';
        if (!allowed || seen.contains(c))
            return failure;
        seen.insert(c);
    }
    QString code;
    for (QChar c : aCode) {
        if (seen.contains(c))
            code.append(c);
    }
    if (code.isEmpty())
        return QString();
    if (code.size() % 2 != 0)
        return failure;

    QString alphabet = aKeyAlphabet;
    const auto take = [&alphabet](QChar c) {
        const qsizetype position = alphabet.indexOf(c);
        alphabet.prepend(alphabet.back());
        alphabet.chop(1);
        return int(position);
    };
    QString text;
    for (qsizetype i = 0; i < code.size(); i += 2) {
        const int p = take(code.at(i));
        const int q = take(code.at(i + 1));
        text.append(QChar(char16_t(p + 16 * q)));
    }
    return text;
}

QString KeyedTextAlphabet(const TMvCipherKeys& aKeys)
{
    return TextKey(aKeys, QStringLiteral("KeyedTextAlphabet"));
}
