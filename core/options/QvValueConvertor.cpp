#include "core/options/QvValueConvertor.h"

#include "core/base/RtlExcept.h"

#include <QLocale>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

bool IsDateType(const TTypeInfo& type)
{
    return type.Name.compare(QLatin1String("TDateTime"), Qt::CaseInsensitive) == 0 ||
           type.Name.compare(QLatin1String("TDate"), Qt::CaseInsensitive) == 0 ||
           type.Kind == TTypeKind::DateTime;
}

// Day 0 of the family's date values.
QDateTime ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QDateTime ParseDate(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime value = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return QDateTime();
}

bool ParseInt(const QString& text, qint64 min, qint64 max, qint64& value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool NeedsQuotes(const QString& item)
{
    for (const QChar c : item)
        if (c.unicode() <= 32 || c == u',' || c == u'"')
            return true;
    return false;
}

} // namespace

QString TStringValueConvertor::CommaText(const QStringList& items)
{
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString& item : items) {
        if (NeedsQuotes(item)) {
            QString quoted = item;
            quoted.replace(u'"', QStringLiteral("\"\""));
            parts.append(u'"' + quoted + u'"');
        } else {
            parts.append(item);
        }
    }
    return parts.join(u',');
}

QStringList TStringValueConvertor::SplitCommaText(const QString& text, bool strict)
{
    QStringList items;
    const qsizetype n = text.size();
    auto isSpace = [&](qsizetype i) {
        return i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= 32;
    };
    qsizetype p = 0;
    while (!strict && isSpace(p))
        ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == u'"') {
            ++p;
            while (p < n) {
                if (text.at(p) == u'"') {
                    if (p + 1 < n && text.at(p + 1) == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && text.at(p) != u',' && (strict || text.at(p).unicode() > 32))
                ++p;
            item = text.mid(start, p - start);
        }
        items.append(item);
        while (!strict && isSpace(p))
            ++p;
        if (p < n && text.at(p) == u',') {
            if (p + 1 == n)
                items.append(QString());
            do
                ++p;
            while (!strict && isSpace(p));
        }
    }
    return items;
}

QString TStringValueConvertor::GetValue(const TTypeInfo& aType, const QVariant& aValue) const
{
    if (IsDateType(aType))
        return aValue.toDateTime().toString(DateFormat);
    switch (aType.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Int64:
    case TTypeKind::UInteger:
        return QString::number(aValue.toLongLong());
    case TTypeKind::Boolean:
        return aValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TTypeKind::Char: {
        const QChar c = aValue.value<QChar>();
        return c.isNull() ? QString() : QString(c);
    }
    case TTypeKind::String:
        return aValue.toString();
    case TTypeKind::Enumeration: {
        const int ordinal = aValue.toInt();
        return ordinal >= 0 && ordinal < aType.EnumNames.size() ? aType.EnumNames.at(ordinal)
                                                                : QString::number(ordinal);
    }
    case TTypeKind::Float:
        // The shortest text that reads back as the same number: 0.1, not 0.10000000000000001.
        return QString::number(aValue.toDouble(), 'g', QLocale::FloatingPointShortest);
    case TTypeKind::StringList:
    case TTypeKind::StringListAppend:
        return CommaText(aValue.toStringList());
    case TTypeKind::StringDict: {
        const auto map = aValue.value<QMap<QString, QString>>();
        QStringList items;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items.append(it.key() + u';' + it.value());
        return CommaText(items);
    }
    default:
        throw EQvException(
            QStringLiteral("The type \"%1\" is not supported as an option").arg(aType.Name));
    }
}

void TStringValueConvertor::SetValue(const QString& aData, QVariant& aValue, const TTypeInfo& aType,
                                     const QString& aDefaultValue) const
{
    if (IsDateType(aType)) {
        if (aData.isEmpty()) {
            aValue = ZeroDate();
            return;
        }
        QDateTime value = ParseDate(aData);
        if (!value.isValid())
            value = aDefaultValue.isEmpty() ? ZeroDate() : ParseDate(aDefaultValue);
        aValue = value.isValid() ? value : ZeroDate();
        return;
    }
    switch (aType.Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Int64:
    case TTypeKind::UInteger: {
        qint64 value = 0;
        if (!ParseInt(aData, INT32_MIN, INT32_MAX, value) &&
            !ParseInt(aDefaultValue, INT32_MIN, INT32_MAX, value))
            value = 0;
        if (aType.Kind == TTypeKind::Integer)
            aValue = int(value);
        else if (aType.Kind == TTypeKind::UInteger)
            aValue = uint(value);
        else
            aValue = value;
        return;
    }
    case TTypeKind::Char:
        aValue = QVariant::fromValue(aData.isEmpty() ? QChar() : aData.at(0));
        return;
    case TTypeKind::String:
        aValue = aData;
        return;
    case TTypeKind::Boolean: {
        qint64 number = 0;
        if (ParseInt(aData, INT64_MIN, INT64_MAX, number))
            aValue = number != 0;
        else if (aData.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            aValue = true;
        else if (aData.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            aValue = false;
        else
            throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(aData));
        return;
    }
    case TTypeKind::Enumeration: {
        // A text that names no member falls back to the default's member, then to the value
        // held, so no ordinal outside the enumeration can result.
        for (const QString& text : {aData, aDefaultValue}) {
            for (int i = 0; i < aType.EnumNames.size(); ++i) {
                if (aType.EnumNames.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                    aValue = i;
                    return;
                }
            }
        }
        return;
    }
    case TTypeKind::Float: {
        if (aData.isEmpty()) {
            aValue = 0.0;
            return;
        }
        bool ok = false;
        double value = aData.trimmed().toDouble(&ok);
        if (!ok)
            value = aDefaultValue.trimmed().toDouble(&ok);
        aValue = ok ? value : 0.0;
        return;
    }
    case TTypeKind::StringList:
        aValue = SplitCommaText(aData);
        return;
    case TTypeKind::StringListAppend:
        aValue = aValue.toStringList() + SplitCommaText(aData);
        return;
    case TTypeKind::StringDict: {
        auto map = aValue.value<QMap<QString, QString>>();
        for (const QString& item : SplitCommaText(aData, true)) {
            const QStringList parts = item.split(u';');
            if (parts.size() >= 2)
                map.insert(parts.at(0), parts.at(1));
        }
        aValue = QVariant::fromValue(map);
        return;
    }
    default:
        throw EQvException(
            QStringLiteral("The type \"%1\" is not supported as an option").arg(aType.Name));
    }
}
