/*
 * Passes log calls to whichever writer the installed resolver returns, and to standard error when
 * there is none or it throws. It also converts levels to and from their stored names and gives the
 * words used in log lines. The resolver is shared by all threads and is read and replaced under
 * one lock.
 */
#include "core/log/Qv.Log.h"

#include "core/base/MvFormat.h"
#include "core/base/MvString.h"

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
    // Copied under the lock but called outside it: the mutex is not recursive, so a resolver that
    // itself logs would otherwise deadlock.
    TQvSystemLog::TWriterResolver resolver;
    {
        QMutexLocker locker(&ResolverLock);
        resolver = Resolver();
    }
    return resolver ? resolver() : nullptr;
}

// Indexed by the level's numeric value, so the order must match the enumeration.
const char* const LevelNames[] = {"plError", "plWarn", "plInfo", "plDebug"};

} // namespace

QString LogLevelName(TLogLevel level)
{
    const int index = static_cast<int>(level);
    // A value outside the table gives a null string instead of reading past its end.
    return index >= 0 && index <= plDebug ? QString::fromLatin1(LevelNames[index]) : QString();
}

// On false the caller's level is untouched, which lets callers preset a default.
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
    // Covers plInfo and also any value outside the enumeration.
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
    // Resolving and writing both happen inside the try, so their exceptions do not reach the code
    // that logs.
    try {
        if (const auto writer = ResolveWriter())
            writer->WriteLog(message, level);
        else
            QvLogFallback(message);
    } catch (const std::exception& e) {
        // Passing both texts to one arg() call fills the places together, so a "%2" inside the
        // message is not replaced.
        QvLogFallback(QStringLiteral("%1 (the system log failed: %2)")
                          .arg(message, QString::fromUtf8(e.what())));
    } catch (...) {
        QvLogFallback(message);
    }
}

void TQvSystemLog::WriteLog(const QString& format, const QVariantList& arguments, TLogLevel level)
{
    try {
        // Without a writer the formatting happens here; if it throws, the handlers below still
        // print the raw format.
        if (const auto writer = ResolveWriter())
            writer->WriteLog(format, arguments, level);
        else
            QvLogFallback(MvFormat(format, arguments));
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("%1 (the system log failed: %2)")
                          .arg(format, QString::fromUtf8(e.what())));
    } catch (...) {
        QvLogFallback(format);
    }
}

// Discards both texts.
void TQvDebug::DebugLog(const QString&, const QString&) {}

void QvLogFallback(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    // Writes by length, so a zero character inside the text does not cut the line short.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

QString QvLogOneLine(const QString& text)
{
    // Two lines "a" and "b" become "a|b", which keeps one event on one line of the log.
    return ReplaceLineBreaks(text, QStringLiteral("|"));
}
