#include "platform/os/SystemInfo.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace QvOs {
namespace {

QMutex& FactsLock()
{
    static QMutex lock;
    return lock;
}

std::optional<TScreenFacts>& PinnedFacts()
{
    static std::optional<TScreenFacts> facts;
    return facts;
}

// getpwuid_r so that worker threads may ask too.
std::optional<std::pair<QString, QString>> AccountOfProcess()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    // The comment field may carry office and telephone after the name, separated by commas.
    const QString gecos = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "");
    return std::make_pair(QString::fromLocal8Bit(found->pw_name),
                          gecos.section(QLatin1Char(','), 0, 0).trimmed());
}

} // namespace

QString UserName()
{
    if (const auto account = AccountOfProcess())
        return account->first;
    return qEnvironmentVariable("USER");
}

QString UserDisplayName()
{
    if (const auto account = AccountOfProcess())
        return account->second;
    return QString();
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

TScreenFacts ScreenFacts()
{
    {
        QMutexLocker lock(&FactsLock());
        if (const std::optional<TScreenFacts>& pinned = PinnedFacts())
            return *pinned;
    }
    TScreenFacts facts;
    const QFont font = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::font()
                           : QFont();
    facts.UiFontName = font.family();
    if (font.pointSizeF() > 0)
        facts.UiFontPointSize = font.pointSizeF();
    facts.FontSmoothing = !(font.styleStrategy() & QFont::NoAntialias);
    facts.SubpixelSmoothing =
        facts.FontSmoothing && !(font.styleStrategy() & QFont::NoSubpixelAntialias);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            facts.BitsPerPixel = screen->depth();
            facts.LogicalDpiX = screen->logicalDotsPerInchX();
        }
    }
    return facts;
}

void SetScreenFactsForTesting(const std::optional<TScreenFacts>& facts)
{
    QMutexLocker lock(&FactsLock());
    PinnedFacts() = facts;
}

TMemoryStatus MemoryStatus()
{
    TMemoryStatus status;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return status;
    static const QRegularExpression line(QStringLiteral("^(\\w+):\\s+(\\d+) kB"),
                                         QRegularExpression::MultilineOption);
    qint64 swapTotal = 0;
    qint64 swapFree = 0;
    auto it = line.globalMatch(QString::fromLatin1(file.readAll()));
    while (it.hasNext()) {
        const auto match = it.next();
        const qint64 bytes = match.captured(2).toLongLong() * 1024;
        const QString name = match.captured(1);
        if (name == QLatin1String("MemTotal"))
            status.TotalPhysical = bytes;
        else if (name == QLatin1String("MemAvailable"))
            status.AvailablePhysical = bytes;
        else if (name == QLatin1String("SwapTotal"))
            swapTotal = bytes;
        else if (name == QLatin1String("SwapFree"))
            swapFree = bytes;
    }
    if (status.TotalPhysical <= 0)
        return TMemoryStatus();
    status.MemoryLoad =
        int(100 * (status.TotalPhysical - status.AvailablePhysical) / status.TotalPhysical);
    status.TotalPageFile = status.TotalPhysical + swapTotal;
    status.AvailablePageFile = status.AvailablePhysical + swapFree;
    return status;
}

} // namespace QvOs
