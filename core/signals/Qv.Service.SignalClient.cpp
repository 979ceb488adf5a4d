/*
 * Passes signals from one TNewSignalClient to a handler held per key and then to a catch-all, and
 * sends signals out through the same client. Registration keeps two records in step, the key in
 * fClient and its proxy in fRegister, so both must change together. The shorter send overloads
 * fill in defaults and end in the four-argument one; the asynchronous form hands over to the main
 * thread first when called elsewhere.
 */
#include "core/signals/Qv.Service.SignalClient.h"

#include <QCoreApplication>
#include <QThread>

TQvSignalClient::TQvSignalClient()
    : fClient(std::make_unique<TNewSignalClient>())
{
    // The callback captures this, which stays valid because the object owns fClient and can be
    // neither copied nor moved.
    fClient->SetOnSignalChange([this](TNewSignalClient*, const QString& key, const QString& str,
                                      int32_t intVal,
                                      const TObjectPtr& obj) { Dispatch(key, str, intVal, obj); });
}

TQvSignalClient::~TQvSignalClient()
{
    // Keys are withdrawn while fRegister and the handlers still exist, before any member is
    // destroyed.
    for (auto it = fRegister.cbegin(); it != fRegister.cend(); ++it)
        fClient->UnRegisterKey(it.key());
}

void TQvSignalClient::SendSignal(const QString& aSignal)
{
    SendSignal(aSignal, QString(), -1, nullptr);
}

void TQvSignalClient::SendSignal(const QString& aSignal, const QString& aStrVal)
{
    SendSignal(aSignal, aStrVal, -1, nullptr);
}

void TQvSignalClient::SendSignal(const QString& aSignal, int32_t aIntVal)
{
    SendSignal(aSignal, QString(), aIntVal, nullptr);
}

void TQvSignalClient::SendSignal(const QString& aSignal, const TObjectPtr& aObjVal)
{
    SendSignal(aSignal, QString(), -1, aObjVal);
}

void TQvSignalClient::SendSignal(const QString& aSignal, const QString& aStrVal, int32_t aIntVal,
                                 const TObjectPtr& aObjVal)
{
    fClient->ChangeForKey(aSignal, aStrVal, aIntVal, aObjVal);
}

void TQvSignalClient::SendSignalAsync(const QString& aSignal)
{
    SendSignalAsync(aSignal, QString(), -1, nullptr);
}

void TQvSignalClient::SendSignalAsync(const QString& aSignal, const QString& aStrVal)
{
    SendSignalAsync(aSignal, aStrVal, -1, nullptr);
}

void TQvSignalClient::SendSignalAsync(const QString& aSignal, int32_t aIntVal)
{
    SendSignalAsync(aSignal, QString(), aIntVal, nullptr);
}

void TQvSignalClient::SendSignalAsync(const QString& aSignal, const TObjectPtr& aObjVal)
{
    SendSignalAsync(aSignal, QString(), -1, aObjVal);
}

void TQvSignalClient::SendSignalAsync(const QString& aSignal, const QString& aStrVal,
                                      int32_t aIntVal, const TObjectPtr& aObjVal)
{
    auto* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to, so the signal is sent at
    // once on the calling thread.
    if (!app || QThread::currentThread() == app->thread()) {
        SendSignal(aSignal, aStrVal, aIntVal, aObjVal);
        return;
    }
    // The queued call announces through the distributor and not through this client, which
    // may be gone by the time the main thread runs it; the object is shared until then.
    QMetaObject::invokeMethod(
        app,
        [aSignal, aStrVal, aIntVal, aObjVal] {
            TNewSignalClient::Announce(aSignal, aStrVal, aIntVal, aObjVal);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<IOnQvSignal> TQvSignalClient::RegisterFor(const QStringList& aSignals)
{
    std::shared_ptr<IOnQvSignalProxy> proxy;
    for (const auto& key : aSignals) {
        // A key already registered keeps its present proxy. If the first of two keys is
        // registered, the result serves the second alone; if both are, the result is null and must
        // be checked before OnSignal is called on it.
        if (fClient->KeyIsRegistered(key))
            continue;
        fClient->RegisterKey(key);
        if (!proxy)
            proxy = std::make_shared<TOnQvSignalProxy>();
        fRegister.insert(key, proxy);
    }
    return proxy;
}

std::shared_ptr<IOnQvSignal> TQvSignalClient::RegisterFor(const QString& aSignal)
{
    return RegisterFor(QStringList{aSignal});
}

void TQvSignalClient::UnRegister(const QString& aSignal)
{
    if (!fClient->KeyIsRegistered(aSignal))
        return;
    fClient->UnRegisterKey(aSignal);
    // Drops only this key's hold on the proxy; other keys from the same RegisterFor call go on
    // using it.
    fRegister.remove(aSignal);
}

void TQvSignalClient::Dispatch(const QString& key, const QString& strVal, int32_t intVal,
                               const TObjectPtr& objVal)
{
    if (!fProcessSignals)
        return;
    // Copies: a handler may unregister its key or replace the catch-all while it runs.
    if (const auto proxy = fRegister.value(key); proxy && proxy->GetHasSignalHandler()) {
        if (proxy->GetSignalHandlerIsValued())
            proxy->GetValuedSignalHandler()(strVal, intVal, objVal);
        else
            proxy->GetSignalHandler()();
    }
    // Read after the key's handler has run, so a catch-all which that handler has just set
    // receives this same signal. The pause is tested only on entry.
    if (const auto onAny = fOnAnySignal)
        onAny(key, strVal, intVal, objVal);
}
