#pragma once

// Relays a fixed set of local signals to the other programs working on the same dataset on the
// database server, and raises what they send as local signals whose keys begin with "r". The
// relay is the server's own notification channel (LISTEN/NOTIFY) on a connection of its own;
// on the embedded engine one program holds the dataset, so there is nobody to relay to.

#include "core/signals/mvSignalClient.h"
#include "datasets/PFinancialSignalsP.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDriver>
#include <functional>
#include <future>
#include <memory>

class IQuorvelLive;
class IQvVersionInfo;
class TDbDatabase;

// The values of a changed category as the relay carries them.
struct TRemoteCategoryValues
{
    int32_t ID = 0;
    int32_t Code = 0;
    QString Name;
    uint8_t Type = 0;
    uint32_t Groups = 0;
    double GSTClaimable = 0;
    int32_t GSTRateID = 0;
    double GSTRate = 0;
};

// How the ledger's category object is read for sending and made from what was received; the
// ledger installs them. Without them a category change travels without its values.
struct TRemoteCategoryConverters
{
    std::function<bool(const TObjectPtr& aCategory, TRemoteCategoryValues& aValues)> ToRemote;
    std::function<TObjectPtr(const TRemoteCategoryValues& aValues)> FromRemote;
};
void SetRemoteCategoryConverters(TRemoteCategoryConverters aConverters);

// The byte layouts of the relayed messages.
namespace RemoteMsg {
constexpr int PlainSize = 28;
constexpr int CategoryHeaderSize = 26;
// The local keys that are relayed, each with the remote key it arrives under.
const QList<std::pair<QString, QString>>& RelayedKeys();
QByteArray PlainMessage(const QString& aRemoteKey, const QString& aText, int32_t aValue);
QByteArray TransactionMessage(const QString& aRemoteKey, const TSignal_TransactionEdited& aEdit);
QByteArray CategoryMessage(const QString& aRemoteKey, const QString& aText, int32_t aValue,
                           const TRemoteCategoryValues* aCategory);
// The relay's text: the alias and the bytes, each in base64, joined by a full stop.
QString Payload(const QString& aAlias, const QByteArray& aBytes);
bool SplitPayload(const QString& aPayload, QString& aAlias, QByteArray& aBytes);
} // namespace RemoteMsg

class TRemoteMessaging : public QObject
{
    Q_OBJECT
public:
    // With aRegisterRemoteMessageSignals the relayed local keys are listened to and sent.
    explicit TRemoteMessaging(bool aRegisterRemoteMessageSignals,
                              std::shared_ptr<IQuorvelLive> aQvLive = nullptr);
    ~TRemoteMessaging() override;

    // Joins the relay of the database's server for the logged-in user; nothing for a database
    // opened exclusively, on the embedded engine, or when joined already. Raises
    // EDatabaseMessagingNotAvailable when the relay cannot be reached.
    void RegisterForRemoteMessaging(const IQvVersionInfo* aQvVersionInfo, TDbDatabase* aDatabase,
                                    const QString& aUserName);
    void UnRegisterRemoteMessaging();
    bool Registered() const { return FRegisteredForRemoteMessaging; }
    // Logs the relay's connection to the database's server in on another thread, while an
    // open goes on; the next RegisterForRemoteMessaging takes it (or its failure). Nothing on
    // the embedded engine or when joined already.
    void PrepareRelayConnection(TDbDatabase& aDatabase);

    void SendRemoteMessage(const QString& strRemoteKey, const QString& strRemoteData,
                           int32_t intRemoteData);
    void SendRemoteCategoryMessage(const QByteArray& aMessage);
    bool GetRemoteMessageSendEnabled() const { return FRemoteMessageSendDisabledRefCount == 0; }
    // Nested: each false is undone by one true.
    void SetRemoteMessageSendEnabled(bool aValue);
    int GetNumberOfRemoteClients();
    // The description this program gives the relay: "company","user",thread.
    const QString& ClientDescription() const { return FClientDescription; }

    // Handles one message of the relay; exposed for the relay's own tests.
    void MessageReceived(const QString& aPayload);

private:
    void LocalSignal(const QString& strKeyParm, const QString& strUserInfoParm,
                     int32_t intUserInfoParm, const TObjectPtr& objectParm);
    void Broadcast(const QByteArray& aBytes);
    void Notification(const QString& aName, QSqlDriver::NotificationSource aSource,
                      const QVariant& aPayload);
    void Drop(const QString& aWhy);

    void DropPreparedRelay();

    QString FConnectionName;
    std::future<void> FPreparedRelay; // the relay's login under way, for FConnectionName
    bool FRegisteredForRemoteMessaging = false;
    bool FRegisterRemoteMessageSignals;
    std::shared_ptr<TSignal_TransactionEdited> FRemote_Signal_TransEdited;
    std::shared_ptr<TSignal_Payment> FRemote_Signal_Payment;
    int FRemoteMessageSendDisabledRefCount = 0;
    QString FAlias;
    std::shared_ptr<IQuorvelLive> FQvLive;
    std::unique_ptr<TNewSignalClient> FSigRemoteMsg;
    QString FClientDescription;
};
