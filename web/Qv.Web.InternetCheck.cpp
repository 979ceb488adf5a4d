/*
 * Decides whether the machine is on line from the default routes in the routing tables, without
 * contacting any host. TQvInternetCheck takes that state from its probe, logs it and returns the
 * answer; with the process-wide switch off it still probes and logs, but answers yes.
 * CheckInternetConnection adds the message to the user, and the free functions run a temporary
 * checker with the default probe and log.
 */
#include "web/Qv.Web.InternetCheck.h"

#include "core/log/Qv.MessageService.h"
#include "datasets/Qv.Session.h"

#include <QFile>
#include <QRegularExpression>

#include <atomic>

namespace {

// Shared by every checker in the process, and atomic so that one thread can switch it while
// another one checks.
std::atomic<bool> CheckEnabled = true;

constexpr uint32_t RouteUp = 0x0001;
constexpr uint32_t RouteReject = 0x0200;

// The file's rows of fields, blanks or tabs between them.
QList<QStringList> Rows(const QString& fileName)
{
    QList<QStringList> rows;
    QFile file(fileName);
    // A file that cannot be opened gives no rows, which the callers take as no default route and
    // not as an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!file.atEnd())
        rows << QString::fromLatin1(file.readLine()).split(blanks, Qt::SkipEmptyParts);
    return rows;
}

// A default route has both destination and mask zero. The flags are hexadecimal text: "0003"
// contains the RouteUp bit and counts. A heading row fails the comparison with the zeros, so it
// needs no skipping of its own.
bool Ipv4DefaultRoute(const QString& fileName)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    for (const QStringList& row : Rows(fileName))
        if (row.size() >= 8 && row[1] == QLatin1String("00000000") &&
            row[7] == QLatin1String("00000000") && (row[3].toUInt(nullptr, 16) & RouteUp) != 0)
            return true;
    return false;
}

bool Ipv6DefaultRoute(const QString& fileName)
{
    // Destination, its prefix length, source, its prefix length, next hop, metric, reference
    // count, use, flags, device. The unreachable defaults of the loopback device do not count.
    for (const QStringList& row : Rows(fileName)) {
        // The size test must come first, because the tests after it read fields up to index 9.
        if (row.size() < 10 || row[0] != QString(32, QLatin1Char('0')) ||
            row[1] != QLatin1String("00") || row[9].trimmed() == QLatin1String("lo"))
            continue;
        // A route can be up and still refuse traffic, so both bits are tested: 0x0201 is up but
        // does not count.
        const uint32_t flags = row[8].toUInt(nullptr, 16);
        if ((flags & RouteUp) != 0 && (flags & RouteReject) == 0)
            return true;
    }
    return false;
}

// Without a session the line is dropped.
void SessionLog(const QString& line)
{
    if (TQuorvelSession* session = QvSession())
        session->Log(line);
}

} // namespace

TQvConnectedState ReadConnectedState(const QString& aRouteFile, const QString& aIpv6RouteFile,
                                     const QProcessEnvironment& aEnvironment)
{
    TQvConnectedState state;
    // The IPv6 table is read only when the IPv4 one shows no default route.
    state.Connected = Ipv4DefaultRoute(aRouteFile) || Ipv6DefaultRoute(aIpv6RouteFile);
    if (state.Connected)
        state.Flags |= 2;
    // One variable that is not blank is enough, and the proxy flag is set whether or not a route
    // was found.
    for (const char* name :
         {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        if (!aEnvironment.value(QString::fromLatin1(name)).trimmed().isEmpty()) {
            state.Flags |= 4;
            break;
        }
    return state;
}

// Empty functions are replaced here, so the methods can call both members without testing them.
TQvInternetCheck::TQvInternetCheck(TProbe aProbe, TLog aLog)
    : fProbe(aProbe ? std::move(aProbe) : TProbe([] { return ReadConnectedState(); }))
    , fLog(aLog ? std::move(aLog) : TLog(SessionLog))
{}

bool TQvInternetCheck::IsInternetConnected()
{
    const TQvConnectedState state = fProbe();
    fLog(state.Connected ? QStringLiteral("InternetGetConnectedState returned TRUE")
                         : QStringLiteral("InternetGetConnectedState returned FALSE"));
    fLog(QStringLiteral("DWORD Flags = ") + QString::number(state.Flags));
    const struct
    {
        uint32_t Flag;
        const char* Text;
    } flags[] = {{1, "INTERNET_CONNECTION_MODEM (%1)"},
                 {4, "INTERNET_CONNECTION_PROXY (%1)"},
                 {2, "INTERNET_CONNECTION_LAN (%1)"},
                 {8, "INTERNET_CONNECTION_MODEM_BUSY (%1)"}};
    // Flags of 6 write the proxy line (4) and then the LAN line (2), in the order of the table.
    for (const auto& flag : flags)
        if ((state.Flags & flag.Flag) != 0)
            fLog(QString::fromLatin1(flag.Text).arg(flag.Flag));
    // Tested after the logging, so the log holds the real finding even when the answer is forced
    // to true.
    if (!Enabled()) {
        fLog(QStringLiteral("Ignored Internet checking results"));
        return true;
    }
    return state.Connected;
}

bool TQvInternetCheck::CheckInternetConnection()
{
    // With the check switched off this is true, so no message appears.
    const bool connected = IsInternetConnected();
    if (!connected)
        TQvMessageService::Show([](IQvMessageService& service) {
            service.ProductTechnicalMsg(
                QStringLiteral("No active internet connection found."),
                QStringLiteral("You need to be connected to the internet to continue.\r\nPlease "
                               "ensure you are connected then try again."),
                QString(), QString(), TQvMsgType::mtError);
        });
    return connected;
}

bool TQvInternetCheck::Enabled()
{
    return CheckEnabled;
}

void TQvInternetCheck::SetEnabled(bool aValue)
{
    CheckEnabled = aValue;
}

bool IsInternetConnected()
{
    return TQvInternetCheck().IsInternetConnected();
}

bool CheckInternetConnection()
{
    return TQvInternetCheck().CheckInternetConnection();
}
