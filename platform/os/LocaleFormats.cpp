#include "platform/os/LocaleFormats.h"

#include <QLocale>
#include <QRegularExpression>

namespace QvOs {
namespace {

QLocale LocaleNamed(const QString& localeName)
{
    return QLocale(QString(localeName).replace(QLatin1Char('-'), QLatin1Char('_')));
}

void AddOnce(QStringList& list, const QString& format)
{
    if (!format.isEmpty() && !list.contains(format))
        list.append(format);
}

} // namespace

QStringList ShortDateFormats(const QString& localeName)
{
    const QLocale locale = LocaleNamed(localeName);
    QStringList formats;
    AddOnce(formats, locale.dateFormat(QLocale::ShortFormat));
    AddOnce(formats, locale.dateFormat(QLocale::NarrowFormat));
    return formats;
}

QStringList ShortTimeFormats(const QString& localeName)
{
    const QLocale locale = LocaleNamed(localeName);
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QStringList formats;
    for (const auto kind : {QLocale::ShortFormat, QLocale::NarrowFormat})
        AddOnce(formats, locale.timeFormat(kind).remove(seconds));
    return formats;
}

} // namespace QvOs
