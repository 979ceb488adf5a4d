#include "core/options/MvIniFile.h"

#include "core/base/MvExcept.h"

#include <QFile>

QList<TIniSection> ReadIniFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMvException(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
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
            sections.last().Values.append({line.left(eq), line.mid(eq + 1)});
    }
    return sections;
}
