#include "core/base/Qv.EmailAddress.h"

namespace {

bool IsAsciiLetterOrDigit(char16_t u)
{
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool IsLocalPartChar(char16_t u)
{
    static const QString symbols = QStringLiteral("!#$%&'*+-./=?^_`{|}~");
    return IsAsciiLetterOrDigit(u) || symbols.contains(QChar(u));
}

bool IsDomainChar(char16_t u)
{
    return IsAsciiLetterOrDigit(u) || u == u'-' || u == u'.';
}

} // namespace

QString NormaliseEmailAddress(const QString& S)
{
    QString result = S;
    result.remove(u' ');
    const qsizetype at = result.indexOf(u'@');
    if (at < 0)
        return result;
    return result.left(at) + u'@' + result.mid(at + 1).toLower();
}

bool IsValidEmailAddress(const QString& S)
{
    const qsizetype at = S.indexOf(u'@');
    if (at < 0 || S.contains(QStringLiteral("..")))
        return false;
    const QString local = S.left(at);
    const QString domain = S.mid(at + 1);
    if (local.isEmpty() || domain.size() < 4)
        return false;
    const qsizetype dot = domain.indexOf(u'.') + 1;
    if (dot <= 1 || dot > domain.size() - 2)
        return false;
    for (const QChar c : local)
        if (!IsLocalPartChar(c.unicode()))
            return false;
    for (const QChar c : domain)
        if (!IsDomainChar(c.unicode()))
            return false;
    return true;
}
