#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace {

std::mutex& AskerLock()
{
    static std::mutex lock;
    return lock;
}

TQvDataUpgradePrompt::TAsker& CurrentAsker()
{
    static TQvDataUpgradePrompt::TAsker asker;
    return asker;
}

} // namespace

void TQvDataUpgradePrompt::SetAsker(TAsker aAsker)
{
    const std::lock_guard guard(AskerLock());
    CurrentAsker() = std::move(aAsker);
}

int TQvDataUpgradePrompt::Ask(const TQvUpgradeQuestion& aQuestion, int aUnanswered)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return aUnanswered;
    // Read on the main thread, so that an asker cleared meanwhile is never called; no lock is
    // held while the main thread answers.
    auto askOnMain = [&aQuestion, aUnanswered] {
        TAsker asker;
        {
            const std::lock_guard guard(AskerLock());
            asker = CurrentAsker();
        }
        return asker ? asker(aQuestion) : aUnanswered;
    };
    if (QThread::currentThread() == app->thread())
        return askOnMain();
    int answer = aUnanswered;
    QMetaObject::invokeMethod(
        app, [&answer, &askOnMain] { answer = askOnMain(); }, Qt::BlockingQueuedConnection);
    return answer;
}
