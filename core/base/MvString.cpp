#include "core/base/MvString.h"

#include "core/base/MvFormat.h"
#include "core/base/MvResource.h"

#include <QRegularExpression>

namespace {

bool IsControlOrBlank(QChar c)
{
    return c.unicode() <= 32;
}

QString TrimControlAndBlank(const QString& s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && IsControlOrBlank(s.at(first)))
        ++first;
    while (last > first && IsControlOrBlank(s.at(last - 1)))
        --last;
    return s.mid(first, last - first);
}

bool IsAlphaNumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           (u >= 161 && u <= 255);
}

char16_t FoldAsciiLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') ? u - (u'a' - u'A') : u;
}

} // namespace

bool IsBlank(const QString& S)
{
    if (TrimControlAndBlank(S).isEmpty())
        return true;
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if (u != 0 && u != 9 && u != 32 && u != u'_')
            return false;
    }
    return true;
}

QString StripLeadingChar(const QString& S, QChar C)
{
    qsizetype i = 0;
    while (i < S.size() && S.at(i) == C)
        ++i;
    return S.mid(i);
}

QString StripTrailingChar(const QString& S, QChar C)
{
    qsizetype n = S.size();
    while (n > 0 && S.at(n - 1) == C)
        --n;
    return S.left(n);
}

QString RemoveChar(const QString& S, QChar C)
{
    QString result = S;
    result.remove(C, Qt::CaseSensitive);
    return result;
}

QString StripNonAlphaNumeric(const QString& S)
{
    QString result;
    result.reserve(S.size());
    for (const QChar c : S)
        if (IsAlphaNumeric(c))
            result += c;
    return result;
}

QString ReplaceNonAlphaNumeric(const QString& S, QChar C)
{
    QString result = S;
    for (QChar& c : result)
        if (!IsAlphaNumeric(c))
            c = C;
    return result;
}

QString CollapseAmpersands(const QString& S)
{
    QString result = S;
    qsizetype at;
    while ((at = result.indexOf(QStringLiteral("&&"))) >= 0)
        result.remove(at, 1);
    return result;
}

QString DoubleAmpersands(const QString& S)
{
    QString result = S;
    qsizetype at = result.indexOf(u'&');
    while (at >= 0) {
        result.insert(at, u'&');
        at = result.indexOf(u'&', at + 2);
    }
    return result;
}

QString CopyFromChar(const QString& S, QChar C)
{
    const qsizetype at = S.indexOf(C);
    return at < 0 ? S : S.mid(at);
}

QString CopyUpToChar(const QString& S, QChar C)
{
    const qsizetype at = S.indexOf(C);
    return at < 0 ? S : S.left(at + 1);
}

QString LeftPart(const QString& S, int N)
{
    return N <= 0 ? QString() : S.left(N);
}

QString RightPart(const QString& S, int N)
{
    return N <= 0 ? QString() : S.right(N);
}

QString FirstWords(const QString& S, int N)
{
    if (N <= 0)
        return QString();
    // Letters of every script count as word characters.
    const QRegularExpression words(QStringLiteral("^(\\w+\\s?){1,%1}").arg(N),
                                   QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = words.match(S);
    return match.hasMatch() ? TrimControlAndBlank(match.captured(0)) : QString();
}

QString MakeCharString(uint16_t N, QChar C)
{
    return QString(N, C);
}

QString PadRight(const QString& S, uint16_t L, QChar C)
{
    return S.size() >= L ? S : S + QString(L - S.size(), C);
}

QString PadLeft(const QString& S, uint16_t L, QChar C)
{
    return S.size() >= L ? S : QString(L - S.size(), C) + S;
}

int CountChar(const QString& S, QChar C)
{
    return static_cast<int>(S.count(C));
}

QString ReplaceCharStr(const QString& S, const QString& Old, const QString& New)
{
    if (Old.isEmpty())
        return S;
    QString result = S;
    return result.replace(Old, New, Qt::CaseSensitive);
}

QString InsertChar(const QString& S, QChar C, int P)
{
    const qsizetype at = std::clamp<qsizetype>(P - 1, 0, S.size());
    QString result = S;
    return result.insert(at, C);
}

int CompareAsciiText(const QString& A, const QString& B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = FoldAsciiLetter(A.at(i).unicode()) - FoldAsciiLetter(B.at(i).unicode());
        if (d != 0)
            return d;
    }
    return static_cast<int>(A.size() - B.size());
}

bool SameAsciiText(const QString& A, const QString& B)
{
    return A.size() == B.size() && CompareAsciiText(A, B) == 0;
}

int CompareAlphaNumeric(const QString& A, const QString& B)
{
    return CompareAsciiText(StripNonAlphaNumeric(A), StripNonAlphaNumeric(B));
}

QString LoadResFormat(uint16_t Id, const QVariantList& Args)
{
    return MvFormat(LoadResString(Id), Args);
}

bool IsAllDigits(const QString& S)
{
    for (const QChar c : S)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

QString TrimChars(const QString& S, const QString& Set)
{
    return TrimLeftChars(TrimRightChars(S, Set), Set);
}

QString TrimRightChars(const QString& S, const QString& Set)
{
    qsizetype n = S.size();
    while (n > 0 && Set.contains(S.at(n - 1)))
        --n;
    return S.left(n);
}

QString TrimLeftChars(const QString& S, const QString& Set)
{
    qsizetype i = 0;
    while (i < S.size() && Set.contains(S.at(i)))
        ++i;
    return S.mid(i);
}

QString StripEnclosingQuotes(const QString& S)
{
    static const QRegularExpression quoted(QStringLiteral("^\"(.*)\"$"));
    const QRegularExpressionMatch match = quoted.match(S);
    const QString inner = match.hasMatch() ? match.captured(1) : S;
    return TrimControlAndBlank(inner);
}

QString ReplaceLineBreaks(const QString& S, const QString& R)
{
    QString text = S;
    text.replace(QStringLiteral("\r\n"), R);
    text.replace(QLatin1Char('\r'), R);
    text.replace(QLatin1Char('\n'), R);
    return text;
}
