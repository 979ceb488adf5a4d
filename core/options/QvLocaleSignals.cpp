/*
 * Keeps one signal client per registration in a map keyed by token, and sends through a single
 * shared client created on first use. The lock guards the map and the token counter, not the
 * delivery of signals.
 */
#include "core/options/QvLocaleSignals.h"

#include "core/signals/Qv.Service.SignalClient.h"

#include <QMutex>
#include <map>

namespace QvLocaleSignals {

namespace {

QMutex Lock;
std::map<int, std::unique_ptr<TQvSignalClient>> Clients;
int NextToken = 0;

TQvSignalClient& Sender()
{
    static TQvSignalClient sender;
    return sender;
}

} // namespace

int Register(const QString& key, THandler handler)
{
    auto client = std::make_unique<TQvSignalClient>();
    client->RegisterFor(key)->OnSignal(
        [key, handler = std::move(handler)](const QString& text, int32_t number,
                                            const TObjectPtr&) { handler(key, text, number); });
    QMutexLocker guard(&Lock);
    Clients.emplace(++NextToken, std::move(client));
    return NextToken;
}

void Unregister(int token)
{
    // Declared outside the locked block so that the client is destroyed after the lock is
    // released; Lock is not recursive.
    std::unique_ptr<TQvSignalClient> client;
    {
        QMutexLocker guard(&Lock);
        const auto it = Clients.find(token);
        if (it == Clients.end())
            return;
        client = std::move(it->second);
        Clients.erase(it);
    }
}

void Send(const QString& key, const QString& text, int number)
{
    Sender().SendSignal(key, text, number, nullptr);
}

} // namespace QvLocaleSignals
