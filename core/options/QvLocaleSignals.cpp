#include "core/options/QvLocaleSignals.h"

#include <QRecursiveMutex>
#include <vector>

namespace QvLocaleSignals {

namespace {

struct TListener
{
    int Token;
    QString Key;
    THandler Handler;
};

QRecursiveMutex Lock;
std::vector<TListener> Listeners;
int NextToken = 0;

} // namespace

int Register(const QString& key, THandler handler)
{
    QMutexLocker guard(&Lock);
    Listeners.push_back({++NextToken, key, std::move(handler)});
    return NextToken;
}

void Unregister(int token)
{
    QMutexLocker guard(&Lock);
    std::erase_if(Listeners, [token](const TListener& l) { return l.Token == token; });
}

void Send(const QString& key, const QString& text, int number)
{
    // Handlers may register or unregister listeners; walk a snapshot and skip the ones that
    // were removed meanwhile.
    std::vector<std::pair<int, THandler>> targets;
    {
        QMutexLocker guard(&Lock);
        for (auto it = Listeners.rbegin(); it != Listeners.rend(); ++it)
            if (it->Key.compare(key, Qt::CaseInsensitive) == 0)
                targets.emplace_back(it->Token, it->Handler);
    }
    for (const auto& [token, handler] : targets) {
        bool live;
        {
            QMutexLocker guard(&Lock);
            live = std::any_of(Listeners.begin(), Listeners.end(),
                               [t = token](const TListener& l) { return l.Token == t; });
        }
        if (live)
            handler(key, text, number);
    }
}

} // namespace QvLocaleSignals
