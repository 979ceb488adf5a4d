#include "web/Mv.Web.Uri.h"

#include "core/base/MvExcept.h"

#include <QRegularExpression>

namespace {

QString TrimSlashes(QString text)
{
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

// The entries of a query: "&" and blanks separate them, double quotes group a blank into one.
QStringList QueryEntries(const QString& query)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    for (const QChar c : query) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('&') || c == QLatin1Char(' '))) {
            if (!current.isEmpty())
                entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        entries << current;
    return entries;
}

} // namespace

TUri::TUri(const QString& aUrl)
    : fOriginalString(aUrl)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(.*)://([A-Za-z0-9\\-\\.]+)(:[0-9]+)?(.*)$"));
    const QRegularExpressionMatch match = pattern.match(TrimSlashes(aUrl.trimmed()));
    if (!match.hasMatch() || match.captured(1).trimmed().isEmpty() ||
        match.captured(2).trimmed().isEmpty())
        throw EMvException(QStringLiteral("Input does not look like a valid Url."));
    fScheme = match.captured(1);
    fHost = match.captured(2);
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
        bool ok = false;
        fPort = match.captured(3).mid(1).toInt(&ok);
        if (!ok)
            throw EMvException(
                QStringLiteral("'%1' is not a valid integer value").arg(match.captured(3).mid(1)));
    }
    if (!match.captured(4).trimmed().isEmpty())
        SetPathAndQuery(TrimSlashes(match.captured(4)));
}

TUri::TUri(const IUri& aBase, const QString& aPathAndQuery)
    : fScheme(aBase.GetScheme())
    , fHost(aBase.GetHost())
    , fPort(aBase.GetPort())
{
    SetPathAndQuery(aPathAndQuery);
    fOriginalString = ToString();
}

QString TUri::ToString() const
{
    QString text = fScheme + QStringLiteral("://") + fHost;
    if (fPort > 0)
        text += QLatin1Char(':') + QString::number(fPort);
    const QString pathAndQuery = GetPathAndQuery();
    if (!pathAndQuery.trimmed().isEmpty())
        text += QLatin1Char('/') + pathAndQuery;
    return text;
}

QString TUri::GetPathAndQuery() const
{
    if (fQueryParams.isEmpty())
        return fPath;
    QStringList entries;
    for (auto it = fQueryParams.constBegin(); it != fQueryParams.constEnd(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    entries << fUnvaluedQueryParams;
    return fPath + QLatin1Char('?') + entries.join(QLatin1Char('&'));
}

void TUri::SetPathAndQuery(const QString& aValue)
{
    fQueryParams.clear();
    const qsizetype question = aValue.indexOf(QLatin1Char('?'));
    fPath = TrimSlashes(question < 0 ? aValue : aValue.left(question));
    if (question < 0)
        return;
    for (const QString& entry : QueryEntries(aValue.mid(question + 1))) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // A bare name is a parameter without a value.
        if (equals < 0)
            AddQueryParam(entry);
        else
            AddQueryParam(entry.left(equals), entry.mid(equals + 1));
    }
}

QString TUri::AbsolutePath() const
{
    const QString pathAndQuery = GetPathAndQuery();
    const qsizetype question = pathAndQuery.indexOf(QLatin1Char('?'));
    return question < 0 ? pathAndQuery : pathAndQuery.left(question);
}

QString TUri::GetFileName() const
{
    const QString path = AbsolutePath();
    for (const QChar c : path)
        if (c.unicode() < 32 || c == QLatin1Char('"') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('|'))
            throw EMvException(QStringLiteral("Invalid characters in path"));
    static const QRegularExpression separators(QStringLiteral("[/\\\\:]"));
    return path.mid(path.lastIndexOf(separators) + 1);
}

void TUri::AddQueryParam(const QString& aName, const QString& aValue)
{
    fQueryParams.insert(aName, aValue);
}

void TUri::AddQueryParam(const QString& aName)
{
    if (!fUnvaluedQueryParams.contains(aName))
        fUnvaluedQueryParams << aName;
}
