/*
 * Passes key registrations and announcements to the process-wide distributor and hands returning
 * signals to the client's handler. The distributor is looked up on every call and may be null
 * during shutdown; then actions do nothing and questions answer false. RegisterKey stores a
 * callback that holds a raw pointer to the client, which is why the destructor must remove it.
 */
#include "core/signals/mvSignalClient.h"

TNewSignalClient::TNewSignalClient(QObject* owner)
    : QObject(owner)
{}

TNewSignalClient::~TNewSignalClient()
{
    if (auto* server = Server())
        server->RemoveEventNotifiers(this);
}

bool TNewSignalClient::AllowDatabaseReorganise() const
{
    auto* server = Server();
    return server && server->AllowDatabaseReorganise();
}

void TNewSignalClient::SetAllowDatabaseReorganise(bool value)
{
    if (auto* server = Server())
        server->SetAllowDatabaseReorganise(value);
}

void TNewSignalClient::RegisterKey(const QString& strKeyParm)
{
    if (auto* server = Server())
        server->AddEventNotifier(strKeyParm, this,
                                 [this](TDistributedEvent& event) { Deliver(event); });
}

void TNewSignalClient::UnRegisterKey(const QString& strKeyParm)
{
    // Removes all registrations of this client under the key, so a key registered twice needs only
    // one call.
    if (auto* server = Server())
        server->RemoveEventNotifier(strKeyParm, this);
}

bool TNewSignalClient::KeyIsRegistered(const QString& strKeyParm) const
{
    auto* server = Server();
    return server && server->KeyIsRegistered(strKeyParm, this);
}

bool TNewSignalClient::KeyIsInUse(const QString& strKeyParm) const
{
    auto* server = Server();
    return server && server->KeyIsInUse(strKeyParm);
}

void TNewSignalClient::ChangeForKey(const QString& strKeyParm, const QString& strUserInfoParm,
                                    int32_t intUserInfoParm, const TObjectPtr& objectParm)
{
    Announce(strKeyParm, strUserInfoParm, intUserInfoParm, objectParm);
}

void TNewSignalClient::Announce(const QString& strKeyParm, const QString& strUserInfoParm,
                                int32_t intUserInfoParm, const TObjectPtr& objectParm)
{
    if (auto* server = ClientEventDistributor())
        server->DistributeQuorvelSignal(strKeyParm, strUserInfoParm, intUserInfoParm, QVariant(),
                                        objectParm, false, 0);
}

void TNewSignalClient::Deliver(TDistributedEvent& event)
{
    // Events of other classes can be sent under the same name; they reach this callback too and
    // are dropped.
    auto* signal = dynamic_cast<TQuorvelSignalEvent*>(&event);
    if (!signal || !FOnSignalChange)
        return;
    // A copy: the handler may replace itself or free this client while it runs.
    const auto handler = FOnSignalChange;
    // The handler may have freed this client, so no member may be used after the call.
    handler(this, signal->EventName(), signal->StrUserInfoParm(), signal->IntUserInfoParam(),
            signal->ObjectPtr());
}
