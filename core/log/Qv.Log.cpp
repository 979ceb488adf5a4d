#include "core/log/Qv.Log.h"

#include "core/base/MvExcept.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace {

QMutex ResolverLock;
TQvSystemLog::TWriterResolver& Resolver()
{
    static TQvSystemLog::TWriterResolver resolver;
    return resolver;
}

std::shared_ptr<IQvSystemLogWriter> ResolveWriter()
{
    TQvSystemLog::TWriterResolver resolver;
    {
        QMutexLocker locker(&ResolverLock);
        resolver = Resolver();
    }
    return resolver ? resolver() : nullptr;
}

const char* const LevelNames[] = {"plError", "plWarn", "plInfo", "plDebug"};

QString FormatError(const QString& format)
{
    return QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format);
}

} // namespace

QString LogLevelName(TLogLevel level)
{
    const int index = static_cast<int>(level);
    return index >= 0 && index <= plDebug ? QString::fromLatin1(LevelNames[index]) : QString();
}

bool LogLevelFromName(const QString& name, TLogLevel& level)
{
    for (int i = plError; i <= plDebug; ++i) {
        if (name.compare(QLatin1String(LevelNames[i]), Qt::CaseInsensitive) == 0) {
            level = static_cast<TLogLevel>(i);
            return true;
        }
    }
    return false;
}

QString LogLevelWord(TLogLevel level)
{
    switch (level) {
    case plError:
        return QStringLiteral("ERROR");
    case plWarn:
        return QStringLiteral("WARN");
    case plDebug:
        return QStringLiteral("DEBUG");
    default:
        return QStringLiteral("INFO");
    }
}

void TQvSystemLog::SetWriterResolver(TWriterResolver resolver)
{
    QMutexLocker locker(&ResolverLock);
    Resolver() = std::move(resolver);
}

void TQvSystemLog::WriteLog(const QString& message, TLogLevel level)
{
    try {
        if (const auto writer = ResolveWriter())
            writer->WriteLog(message, level);
        else
            QvLogFallback(message);
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("%1 (the system log failed: %2)")
                          .arg(message, QString::fromUtf8(e.what())));
    } catch (...) {
        QvLogFallback(message);
    }
}

void TQvSystemLog::WriteLog(const QString& format, const QVariantList& arguments, TLogLevel level)
{
    try {
        if (const auto writer = ResolveWriter())
            writer->WriteLog(format, arguments, level);
        else
            QvLogFallback(QvFormatText(format, arguments));
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("%1 (the system log failed: %2)")
                          .arg(format, QString::fromUtf8(e.what())));
    } catch (...) {
        QvLogFallback(format);
    }
}

void TQvDebug::DebugLog(const QString&, const QString&) {}

QString QvFormatText(const QString& format, const QVariantList& arguments)
{
    QString result;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            result.append(c);
            continue;
        }
        if (++i >= format.size())
            throw EQvException(FormatError(format));
        if (format.at(i) == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            continue;
        }
        // [-][width][.precision]type
        const bool leftAlign = format.at(i) == QLatin1Char('-');
        if (leftAlign)
            ++i;
        int width = 0;
        while (i < format.size() && format.at(i).isDigit())
            width = width * 10 + format.at(i++).digitValue();
        int precision = -1;
        if (i < format.size() && format.at(i) == QLatin1Char('.')) {
            precision = 0;
            while (++i < format.size() && format.at(i).isDigit())
                precision = precision * 10 + format.at(i).digitValue();
        }
        if (i >= format.size() || next >= arguments.size())
            throw EQvException(FormatError(format));
        const QVariant& argument = arguments.at(next++);
        const QChar type = format.at(i).toLower();
        bool ok = true;
        QString text;
        if (type == QLatin1Char('s')) {
            text = argument.toString();
            if (precision >= 0)
                text.truncate(precision);
        } else if (type == QLatin1Char('d') || type == QLatin1Char('u')) {
            text = QString::number(argument.toLongLong(&ok));
        } else if (type == QLatin1Char('x')) {
            text = QString::number(argument.toULongLong(&ok), 16).toUpper();
        } else if (type == QLatin1Char('f')) {
            text = QString::number(argument.toDouble(&ok), 'f', precision < 0 ? 2 : precision);
        } else {
            ok = false;
        }
        if (!ok)
            throw EQvException(FormatError(format));
        result.append(leftAlign ? text.leftJustified(width) : text.rightJustified(width));
    }
    return result;
}

void QvLogFallback(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}
