#pragma once

// Whether the machine is on line, asked before work that needs the internet. On line means a
// default route (IPv4 or IPv6); the proxy variables say the connection goes through a proxy.
// What was found is written to the session's activity log. A process-wide switch (the proxy
// settings' "Check for active internet connection") turns the check off: then the answer is
// always yes.

#include <QProcessEnvironment>
#include <QString>
#include <functional>

struct TQvConnectedState
{
    bool Connected = false;
    // INTERNET_CONNECTION_MODEM 1, _LAN 2, _PROXY 4, _MODEM_BUSY 8.
    uint32_t Flags = 0;
};

// What the routing tables and the proxy variables say.
TQvConnectedState ReadConnectedState(
    const QString& aRouteFile = QStringLiteral("/proc/net/route"),
    const QString& aIpv6RouteFile = QStringLiteral("/proc/net/ipv6_route"),
    const QProcessEnvironment& aEnvironment = QProcessEnvironment::systemEnvironment());

class TQvInternetCheck
{
public:
    using TProbe = std::function<TQvConnectedState()>;
    using TLog = std::function<void(const QString&)>;

    // Without a probe the machine's state is read; without a log the session's is written.
    explicit TQvInternetCheck(TProbe aProbe = nullptr, TLog aLog = nullptr);

    bool IsInternetConnected();
    // Tells the user when the answer is no.
    bool CheckInternetConnection();

    static bool Enabled();
    static void SetEnabled(bool aValue);

private:
    TProbe fProbe;
    TLog fLog;
};

bool IsInternetConnected();
bool CheckInternetConnection();
