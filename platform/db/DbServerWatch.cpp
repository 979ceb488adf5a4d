#include "platform/db/DbServerWatch.h"

#include "platform/db/DbDatabase.h"

#include <QSqlDriver>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

PGconn* ServerHandle(const QSqlDatabase& connection)
{
    const QSqlDriver* driver = connection.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

// How to ask the server whether it is there: keywords and values for a ping, which needs no
// password (a server that asks for one has answered).
struct TProbe
{
    std::vector<std::string> Keywords;
    std::vector<std::string> Values;

    bool operator==(const TProbe& other) const
    {
        return Keywords == other.Keywords && Values == other.Values;
    }

    bool Answers() const
    {
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (size_t i = 0; i < Keywords.size(); ++i) {
            keywords.push_back(Keywords[i].c_str());
            values.push_back(Values[i].c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        return PQpingParams(keywords.data(), values.data(), 0) != PQPING_NO_RESPONSE;
    }
};

struct TWatched
{
    int Socket = -1; // a duplicate: the number stays this watch's until it ends
    TProbe Probe;
    TClock::duration Interval;
    TClock::time_point NextCheck;
};

// One thread for the process asks after the servers of statements that wait long.
class TWatcher
{
public:
    static TWatcher& Instance()
    {
        static TWatcher watcher;
        return watcher;
    }

    quint64 Add(int socket, TProbe probe, TClock::duration interval)
    {
        std::lock_guard lock(FMutex);
        const quint64 id = FNextId++;
        const TClock::time_point due = TClock::now() + interval;
        FWatched.emplace(id, TWatched{socket, std::move(probe), interval, due});
        // Most statements end long before the thread wakes anyway: it is woken only when it
        // would sleep past this one's time.
        if (due < FSleepUntil)
            FWake.notify_one();
        return id;
    }

    void Remove(quint64 id)
    {
        std::lock_guard lock(FMutex);
        const auto found = FWatched.find(id);
        if (found == FWatched.end())
            return;
        ::close(found->second.Socket);
        FWatched.erase(found);
    }

private:
    TWatcher()
        : FThread([this] { Run(); })
    {}

    ~TWatcher()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    void Run()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            const auto due = std::min_element(FWatched.cbegin(), FWatched.cend(),
                                              [](const auto& a, const auto& b) {
                                                  return a.second.NextCheck < b.second.NextCheck;
                                              });
            const TClock::time_point now = TClock::now();
            FSleepUntil =
                due == FWatched.cend() ? TClock::time_point::max() : due->second.NextCheck;
            if (FSleepUntil > now) {
                if (FSleepUntil == TClock::time_point::max())
                    FWake.wait(lock);
                else
                    FWake.wait_until(lock, TClock::time_point(FSleepUntil));
                continue;
            }
            FSleepUntil = TClock::time_point::min();
            const TProbe probe = due->second.Probe;
            lock.unlock();
            const bool answers = probe.Answers();
            lock.lock();
            // Every statement that waited as long on the same server has its answer too.
            for (auto& [id, watched] : FWatched) {
                if (watched.NextCheck > now || !(watched.Probe == probe))
                    continue;
                if (answers) {
                    watched.NextCheck = TClock::now() + watched.Interval;
                } else {
                    ::shutdown(watched.Socket, SHUT_RDWR);
                    watched.NextCheck = TClock::time_point::max();
                }
            }
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::map<quint64, TWatched> FWatched;
    quint64 FNextId = 1;
    TClock::time_point FSleepUntil = TClock::time_point::max();
    bool FStop = false;
    std::thread FThread; // last: it starts on the members above
};

} // namespace

TDbServerWatch::TDbServerWatch(const TDbDatabase& db)
{
    if (db.ServerMode() == TDbServerMode::smRemote)
        Start(db.Connection(), db.Session()->Server());
}

TDbServerWatch::TDbServerWatch(const QSqlDatabase& connection, const TDbServerSettings& server)
{
    Start(connection, server);
}

TDbServerWatch::~TDbServerWatch()
{
    if (FId != 0)
        TWatcher::Instance().Remove(FId);
}

void TDbServerWatch::Start(const QSqlDatabase& connection, const TDbServerSettings& server)
{
    PGconn* handle = ServerHandle(connection);
    const int socket = handle ? PQsocket(handle) : -1;
    if (socket < 0)
        return;
    const int duplicate = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return;
    // Half the bound passes before the server is asked, and the question has the other half
    // (the client library waits two seconds at least).
    const int half = qMax(500, server.LostConnectionTimeOut / 2);
    TProbe probe;
    probe.Keywords = {"host", "port", "user", "dbname", "connect_timeout"};
    probe.Values = {server.Host.toStdString(), std::to_string(server.Port),
                    server.User.toStdString(), "postgres", std::to_string((half + 999) / 1000)};
    FId = TWatcher::Instance().Add(duplicate, std::move(probe), std::chrono::milliseconds(half));
}

bool TDbServerWatch::ConnectionLost(const QSqlDatabase& connection)
{
    // The driver closes itself once it sees the connection broken.
    if (!connection.isOpen())
        return true;
    PGconn* handle = ServerHandle(connection);
    return handle && PQstatus(handle) == CONNECTION_BAD;
}

bool TDbServerWatch::TransactionFailed(const QSqlDatabase& connection)
{
    PGconn* handle = connection.isOpen() ? ServerHandle(connection) : nullptr;
    return handle && PQtransactionStatus(handle) == PQTRANS_INERROR;
}
