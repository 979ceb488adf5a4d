#pragma once

// The component through which forms, data modules and services take part in named signals:
// it registers keys with the process-wide distributor and announces changes for keys.

#include "core/signals/mvSignalDistributor.h"

#include <QObject>
#include <functional>

class TNewSignalClient;

using TSignalChange = std::function<void(TNewSignalClient* Sender, const QString& strKeyParm,
                                         const QString& strUserInfoParm, int32_t intUserInfoParm,
                                         const TObjectPtr& objectParm)>;

class TNewSignalClient : public QObject
{
    Q_OBJECT
public:
    explicit TNewSignalClient(QObject* owner = nullptr);
    // Unregisters every key of this client, so that the distributor never calls a client that
    // is gone.
    ~TNewSignalClient() override;

    const TSignalChange& OnSignalChange() const { return FOnSignalChange; }
    void SetOnSignalChange(TSignalChange value) { FOnSignalChange = std::move(value); }
    TClientEventDistributor* Server() const { return ClientEventDistributor(); }
    bool AllowDatabaseReorganise() const;
    void SetAllowDatabaseReorganise(bool value);

    // Registering a key twice makes the client called twice for each announcement of it.
    void RegisterKey(const QString& strKeyParm);
    void UnRegisterKey(const QString& strKeyParm);
    bool KeyIsRegistered(const QString& strKeyParm) const;
    bool KeyIsInUse(const QString& strKeyParm) const;
    // Announces the key to every registered client, on this thread, before returning.
    void ChangeForKey(const QString& strKeyParm, const QString& strUserInfoParm,
                      int32_t intUserInfoParm, const TObjectPtr& objectParm);

    // What ChangeForKey does, without a client.
    static void Announce(const QString& strKeyParm, const QString& strUserInfoParm,
                         int32_t intUserInfoParm, const TObjectPtr& objectParm);

private:
    void Deliver(TDistributedEvent& event);

    TSignalChange FOnSignalChange;
};
