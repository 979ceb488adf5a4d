/*
 * Relays signals between programs that use the same database server, over the server's
 * notifications. A local signal is looked up in the key table, packed into one of three byte
 * layouts, joined with the dataset's alias as text and sent on a connection of the relay's own. An
 * arriving payload goes the opposite way: it is split, checked for alias, key and size, and raised
 * here under its remote key. That connection can be prepared in advance on another thread, and
 * registering must succeed before anything is sent or received. Messages that do not fit are
 * logged and dropped.
 */
#include "datasets/PRemoteMsgP.h"

#include "core/base/PExceptX.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.Log.h"
#include "core/signals/Qv.Messaging.TokenUtils.h"
#include "datasets/PLiveD.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/AnsiCodePage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtEndian>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace {

const QString Channel = QStringLiteral("qv_relay");
// Marks the relay's own connections among the server's sessions.
const QString RelayMark = QStringLiteral("QvRelay:");
// The server keeps 63 bytes of a connection's application name.
constexpr int ApplicationNameBytes = 63;
// Capacities leave out the length byte, so a plain message is 8 + 16 bytes of text slots and 4 of
// value, 28 in all; a category message starts with 7 + 15 + 4, which is 26. Programs on both ends
// must agree on these numbers.
constexpr int KeyCapacity = 7;
constexpr int TextCapacity = 15;
constexpr int CategoryKeyCapacity = 6;
constexpr int CategoryTextCapacity = 14;

// A static inside a function exists from its first use, so converters can be set while other
// static objects are still being built.
std::mutex& ConvertersMutex()
{
    static std::mutex mutex;
    return mutex;
}

TRemoteCategoryConverters& Converters()
{
    static TRemoteCategoryConverters converters;
    return converters;
}

// Hands out a copy, so that the converters run without the lock held: one that takes long, or sets
// converters itself, blocks nobody.
TRemoteCategoryConverters CurrentConverters()
{
    std::lock_guard<std::mutex> guard(ConvertersMutex());
    return Converters();
}

// A short string: a length byte and the characters in the ANSI code page, zero-filled to the
// capacity.
QByteArray ShortString(const QString& aText, int aCapacity)
{
    QByteArray bytes(aCapacity + 1, '\0');
    // Cut twice because characters and bytes can differ: in a code page with two-byte characters,
    // 15 characters may encode to more than 15 bytes, and the copy below must stay inside the
    // slot.
    const QByteArray text = QvOs::EncodeAnsi(aText.left(aCapacity)).left(aCapacity);
    bytes[0] = char(text.size());
    std::memcpy(bytes.data() + 1, text.constData(), size_t(text.size()));
    return bytes;
}

// False when the length byte is beyond the capacity or the bytes run out.
bool ReadShortString(const QByteArray& aBytes, int aOffset, int aCapacity, QString& aText)
{
    // The whole slot has to be there, however short the text: a text at offset 8 with capacity 15
    // needs 24 bytes even when it is empty.
    if (aBytes.size() < aOffset + aCapacity + 1)
        return false;
    const int length = uint8_t(aBytes.at(aOffset));
    if (length > aCapacity)
        return false;
    aText = QvOs::DecodeAnsi(aBytes.mid(aOffset + 1, length));
    return true;
}

// The width on the wire is that of the argument's type, so changing the type of a field changes
// the message; the casts at some calls fix the width.
template <class T> void Append(QByteArray& aBytes, T aValue)
{
    char buffer[sizeof(T)];
    qToLittleEndian(aValue, buffer);
    aBytes.append(buffer, sizeof(T));
}

// Reads little-endian values one after another, noting when the bytes run out.
class TCursor
{
public:
    // Only a reference to the bytes is kept, so the array must outlive the cursor.
    TCursor(const QByteArray& aBytes, int aOffset)
        : fBytes(aBytes)
        , fOffset(aOffset)
    {}
    template <class T> T Take()
    {
        // A failed read gives a zero value and does not move on. The failure sticks, so a caller
        // may take a whole run of values and ask Ok once at the end.
        if (fOffset + int(sizeof(T)) > fBytes.size()) {
            fOk = false;
            return T();
        }
        const T value = qFromLittleEndian<T>(fBytes.constData() + fOffset);
        fOffset += int(sizeof(T));
        return value;
    }
    QString TakeText()
    {
        const int32_t count = Take<int32_t>();
        // The count comes from the message, so it is checked before any memory is taken for it.
        // The 64-bit product cannot overflow: a count of 2000000000 asks for 4000000000 bytes and
        // is refused.
        if (!fOk || count < 0 || fOffset + 2 * qint64(count) > fBytes.size()) {
            fOk = false;
            return QString();
        }
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            text[i] = QChar(Take<char16_t>());
        return text;
    }
    bool Ok() const { return fOk; }
    bool AtEnd() const { return fOffset == fBytes.size(); }

private:
    const QByteArray& fBytes;
    int fOffset;
    bool fOk = true;
};

// Quotes inside the text are doubled, so a user name with a quote or a comma stays one field of
// the description.
QString Quoted(const QString& aText)
{
    QString text = aText;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The application name of a relay connection: the mark and the description, cut whole
// characters at a time to what the server keeps.
QString ApplicationName(const QString& aDescription)
{
    // The mark stands first, so cutting the end never touches it and the connection can still be
    // found by it. It takes 8 of the 63 bytes, leaving 55 for the description.
    QString name = RelayMark + aDescription;
    while (name.toUtf8().size() > ApplicationNameBytes)
        name.chop(1);
    return name;
}

// The remote keys that arrive in the plain layout. The keys rTE, rTD, rPYM and rCC are left out
// because MessageReceived handles them before it looks here; a new plain key in RelayedKeys has to
// be added here too, or receivers drop it as unknown.
const QStringList& PlainRemoteKeys()
{
    static const QStringList keys{
        QStringLiteral("rAC"),     QStringLiteral("rACO"),    QStringLiteral("rACSC"),
        QStringLiteral("rSAC"),    QStringLiteral("rSAO"),    QStringLiteral("rSASC"),
        QStringLiteral("rEC"),     QStringLiteral("rCFC"),    QStringLiteral("rPD"),
        QStringLiteral("rCIC"),    QStringLiteral("rNC"),     QStringLiteral("rND"),
        QStringLiteral("rNTD"),    QStringLiteral("rNTC"),    QStringLiteral("rRCS"),
        QStringLiteral("r8BFAS"),  QStringLiteral("r8BFDE"),  QStringLiteral("r8BFCR"),
        QStringLiteral("r8BFDL"),  QStringLiteral("r8BFTU"),  QStringLiteral("r8STE"),
        QStringLiteral("rTAFA"),   QStringLiteral("rPAY-BC"), QStringLiteral("rFL-LC"),
        QStringLiteral("rFL_FPC"), QStringLiteral("rFL_FA"),  QStringLiteral("rFL_FD"),
        QStringLiteral("rFFCHG"),  QStringLiteral("rFFDEL"),  QStringLiteral("rFL_LLC")};
    return keys;
}

} // namespace

void SetRemoteCategoryConverters(TRemoteCategoryConverters aConverters)
{
    std::lock_guard<std::mutex> guard(ConvertersMutex());
    Converters() = std::move(aConverters);
}

namespace RemoteMsg {

// Pairs of local key and remote key. Several local keys may share a remote one, as v4CFC and CFAFT
// do, so a receiver cannot tell which was raised. A remote key of a plain message may have at most
// 7 characters, since a longer one would be cut and not recognised on arrival. No remote key is
// also a local key, which keeps a received signal from being relayed again.
const QList<std::pair<QString, QString>>& RelayedKeys()
{
    static const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("v4AC"), QStringLiteral("rAC")},
        {QStringLiteral("v4AO"), QStringLiteral("rACO")},
        {QStringLiteral("v4ASC"), QStringLiteral("rACSC")},
        {QStringLiteral("v4SAC"), QStringLiteral("rSAC")},
        {QStringLiteral("v4SAO"), QStringLiteral("rSAO")},
        {QStringLiteral("v4SAS"), QStringLiteral("rSASC")},
        {QStringLiteral("v4CC"), QStringLiteral("rCC")},
        {QStringLiteral("v4EC"), QStringLiteral("rEC")},
        {QStringLiteral("v4CFC"), QStringLiteral("rCFC")},
        {QStringLiteral("CFAFT"), QStringLiteral("rCFC")},
        {QStringLiteral("fPD"), QStringLiteral("rPD")},
        {QStringLiteral("v4CIC"), QStringLiteral("rCIC")},
        {QStringLiteral("v6NCS"), QStringLiteral("rNC")},
        {QStringLiteral("v6NDS"), QStringLiteral("rND")},
        {QStringLiteral("v6NTD"), QStringLiteral("rNTD")},
        {QStringLiteral("v6NTC"), QStringLiteral("rNTC")},
        {QStringLiteral("v4TE"), QStringLiteral("rTE")},
        {QStringLiteral("v4TD"), QStringLiteral("rTD")},
        {QStringLiteral("v6PYM"), QStringLiteral("rPYM")},
        {QStringLiteral("v4RCS"), QStringLiteral("rRCS")},
        {QStringLiteral("v8BFAS"), QStringLiteral("r8BFAS")},
        {QStringLiteral("v8BFDE"), QStringLiteral("r8BFDE")},
        {QStringLiteral("v8BFCR"), QStringLiteral("r8BFCR")},
        {QStringLiteral("v8BFDL"), QStringLiteral("r8BFDL")},
        {QStringLiteral("v8BFTU"), QStringLiteral("r8BFTU")},
        {QStringLiteral("v8STE"), QStringLiteral("r8STE")},
        {QStringLiteral("v8TAFA"), QStringLiteral("rTAFA")},
        {QStringLiteral("PAY_DAP"), QStringLiteral("rPAY-BC")},
        {QStringLiteral("PAY_DDP"), QStringLiteral("rPAY-BC")},
        {QStringLiteral("FL_LTT"), QStringLiteral("rFL-LC")},
        {QStringLiteral("FL_UFT"), QStringLiteral("rFL-LC")},
        {QStringLiteral("FL_FPC"), QStringLiteral("rFL_FPC")},
        {QStringLiteral("FL_FA"), QStringLiteral("rFL_FA")},
        {QStringLiteral("FL_FD"), QStringLiteral("rFL_FD")},
        {QStringLiteral("FFCHG"), QStringLiteral("rFFCHG")},
        {QStringLiteral("FFDEL"), QStringLiteral("rFFDEL")},
        {QStringLiteral("FL_LLC"), QStringLiteral("rFL_LLC")}};
    return keys;
}

QByteArray PlainMessage(const QString& aRemoteKey, const QString& aText, int32_t aValue)
{
    QByteArray bytes = ShortString(aRemoteKey, KeyCapacity) + ShortString(aText, TextCapacity);
    Append(bytes, aValue);
    return bytes;
}

QByteArray TransactionMessage(const QString& aRemoteKey, const TSignal_TransactionEdited& aEdit)
{
    TMsgRec_Payment rec;
    SetMsgRecKey(rec, aRemoteKey);
    rec.FAccountID = aEdit.AccountID();
    rec.FSubAcctID = aEdit.SubAcctID();
    rec.FPeriod = aEdit.Period();
    rec.FTransNum = aEdit.TransNum();
    rec.FToPeriod = aEdit.Date();
    // The record has fields for a payment, so the edit's date travels in FToPeriod, and
    // FToTransNum stays zero until its bytes are overwritten below.
    QByteArray bytes = MsgRecToBytes(rec);
    // The action takes byte 40 and the GST number bytes 42 and 43; byte 41 stays zero.
    // MessageReceived reads the same positions straight from the bytes.
    bytes[MsgRecToTransNumOffset] = char(aEdit.Action());
    qToLittleEndian(aEdit.GSTTransNum(), bytes.data() + MsgRecToTransNumOffset + 2);
    return bytes;
}

QByteArray CategoryMessage(const QString& aRemoteKey, const QString& aText, int32_t aValue,
                           const TRemoteCategoryValues* aCategory)
{
    // The text slots are one byte shorter than in a plain message, so the text begins at byte 7
    // and the value at byte 22.
    QByteArray bytes =
        ShortString(aRemoteKey, CategoryKeyCapacity) + ShortString(aText, CategoryTextCapacity);
    Append(bytes, aValue);
    // A message that ends after its 26-byte header tells the receiver that no category came with
    // the signal.
    if (!aCategory)
        return bytes;
    Append(bytes, aCategory->ID);
    Append(bytes, aCategory->Code);
    // The name is sent whole as a count and 16-bit units, outside the code page. The count is in
    // units and not bytes: "Tax" sends 3 and then 6 bytes.
    Append(bytes, int32_t(aCategory->Name.size()));
    for (const QChar c : aCategory->Name)
        Append(bytes, char16_t(c.unicode()));
    bytes.append(char(aCategory->Type));
    Append(bytes, aCategory->Groups);
    Append(bytes, aCategory->GSTClaimable);
    Append(bytes, aCategory->GSTRateID);
    Append(bytes, aCategory->GSTRate);
    // The fields after the header must be appended in the order in which MessageReceived takes
    // them, as nothing in the bytes names them.
    return bytes;
}

QString Payload(const QString& aAlias, const QByteArray& aBytes)
{
    // A notification carries text, so both parts go as Base64. The dot is not in that alphabet, so
    // it can only be the separator.
    return QString::fromLatin1(aAlias.toUtf8().toBase64() + '.' + aBytes.toBase64());
}

bool SplitPayload(const QString& aPayload, QString& aAlias, QByteArray& aBytes)
{
    const QList<QByteArray> parts = aPayload.toLatin1().split('.');
    // An empty alias still leaves two parts, so ".QUJD" splits into an empty alias and "ABC". The
    // outputs are written only when both parts decode.
    if (parts.size() != 2)
        return false;
    const auto alias =
        QByteArray::fromBase64Encoding(parts[0], QByteArray::AbortOnBase64DecodingErrors);
    const auto bytes =
        QByteArray::fromBase64Encoding(parts[1], QByteArray::AbortOnBase64DecodingErrors);
    if (!alias || !bytes)
        return false;
    aAlias = QString::fromUtf8(*alias);
    aBytes = *bytes;
    return true;
}

} // namespace RemoteMsg

// The connection name holds a fresh unique id, because Qt keeps connections by name for the whole
// process and two relays must not replace each other's. Local keys are registered only on request;
// without them the object still receives, and sends what is passed to it directly.
TRemoteMessaging::TRemoteMessaging(bool aRegisterRemoteMessageSignals,
                                   std::shared_ptr<IQuorvelLive> aQvLive)
    : FConnectionName(QStringLiteral("qv-relay-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces))
    , FRegisterRemoteMessageSignals(aRegisterRemoteMessageSignals)
    , FRemote_Signal_TransEdited(std::make_shared<TSignal_TransactionEdited>())
    , FRemote_Signal_Payment(std::make_shared<TSignal_Payment>())
    , FQvLive(std::move(aQvLive))
    , FSigRemoteMsg(std::make_unique<TNewSignalClient>())
{
    if (!FQvLive && GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQuorvelLive>())
        FQvLive = ServiceLocator().GetService<IQuorvelLive>();
    FSigRemoteMsg->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& key, const QString& text, int32_t value,
               const TObjectPtr& object) { LocalSignal(key, text, value, object); });
    if (FRegisterRemoteMessageSignals) {
        for (const auto& [local, remote] : RemoteMsg::RelayedKeys())
            FSigRemoteMsg->RegisterKey(local);
    }
}

TRemoteMessaging::~TRemoteMessaging()
{
    // The signal client goes first: its handler uses this object, so no local signal may arrive
    // while the relay is being taken down.
    FSigRemoteMsg.reset();
    UnRegisterRemoteMessaging();
}

void TRemoteMessaging::RegisterForRemoteMessaging(const IQvVersionInfo* aQvVersionInfo,
                                                  TDbDatabase* aDatabase, const QString& aUserName)
{
    // A second call while registered skips the set-up and only confirms the multi-user state. With
    // no database, an exclusive one or one that is not remote, nothing is opened and multi-user is
    // switched off.
    if (!FRegisteredForRemoteMessaging && aDatabase && !aDatabase->Exclusive() &&
        aDatabase->ServerMode() == TDbServerMode::smRemote) {
        const bool live = FQvLive && FQvLive->GetIsLiveMode();
        // GetCompanyCode may raise when working hosted; that happens before any state of the
        // registration has changed.
        QString company = live ? FQvLive->GetCompanyCode() : QString();
        if (aQvVersionInfo && aQvVersionInfo->GetIsAnyBudgets())
            company += QStringLiteral("-budget");
        else if (aQvVersionInfo && aQvVersionInfo->GetIsOstrel())
            company += QStringLiteral("-export");
        FClientDescription =
            QStringLiteral("%1,%2,%3").arg(Quoted(company), Quoted(aUserName)).arg(gettid());
        FAlias = aDatabase->AliasName().isEmpty() ? aDatabase->AliasPath() : aDatabase->AliasName();

        QSqlDatabase relay;
        bool active = false;
        if (FPreparedRelay.valid()) {
            // Waits for the login thread to finish, and leaves the future empty so that the
            // prepared connection is taken over only once. A login that failed shows as a closed
            // connection and is not tried again here.
            FPreparedRelay.get();
            relay = QSqlDatabase::database(FConnectionName, false);
            active = relay.isOpen();
        } else {
            relay = QSqlDatabase::cloneDatabase(aDatabase->Connection(), FConnectionName);
            active = relay.open();
        }
        if (active) {
            QSqlQuery name(relay);
            // The name is set by a function because a SET command takes no bound value; the last
            // argument, false, makes it last for the session and not just the transaction.
            active =
                name.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
            name.addBindValue(ApplicationName(FClientDescription));
            active = active && name.exec() && relay.driver()->subscribeToNotification(Channel);
        }
        if (!active) {
            TQvSystemLog::WriteLog(
                QStringLiteral("Remote messaging: %1").arg(relay.lastError().text()), plError);
            relay.close();
            // The handle has to be let go before the connection is removed, as Qt still counts it
            // as in use otherwise.
            relay = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            throw EDatabaseMessagingNotAvailable(
                QStringLiteral("Multi-user: Cannot register messaging with remote server."));
        }
        // Connected only after the subscription has succeeded. The driver goes when the connection
        // is removed, and this link with it, so registering again does not deliver messages twice.
        connect(relay.driver(), &QSqlDriver::notification, this, &TRemoteMessaging::Notification);
        FRegisteredForRemoteMessaging = true;
    }
    ClientEventDistributor()->SetMultiuser(FRegisteredForRemoteMessaging);
}

void TRemoteMessaging::PrepareRelayConnection(TDbDatabase& aDatabase)
{
    if (FRegisteredForRemoteMessaging || aDatabase.ServerMode() != TDbServerMode::smRemote)
        return;
    // An earlier prepared connection has the same name and must be gone before a new one is added.
    DropPreparedRelay();
    // The details are copied out here, on the calling thread, because the login thread must not
    // use the main connection.
    const QSqlDatabase main = aDatabase.Connection();
    // A connection belongs to the thread of its driver: the driver goes over to this one, where
    // the relay listens, once logged in.
    FPreparedRelay = std::async(
        std::launch::async, [name = FConnectionName, driver = main.driverName(),
                             host = main.hostName(), port = main.port(), user = main.userName(),
                             password = main.password(), database = main.databaseName(),
                             options = main.connectOptions(), owner = QThread::currentThread()] {
            QSqlDatabase relay = QSqlDatabase::addDatabase(driver, name);
            relay.setHostName(host);
            relay.setPort(port);
            relay.setUserName(user);
            relay.setPassword(password);
            relay.setDatabaseName(database);
            relay.setConnectOptions(options);
            // The result is not looked at on this thread; RegisterForRemoteMessaging finds out
            // through isOpen.
            relay.open();
            // Qt lets an object be pushed to another thread only by the thread it lives in, so
            // this has to be the login thread's own last step.
            relay.driver()->moveToThread(owner);
        });
}

void TRemoteMessaging::DropPreparedRelay()
{
    if (!FPreparedRelay.valid())
        return;
    // Waits until the login is over, which can take as long as the server does; removing the
    // connection sooner would pull it from under the other thread.
    FPreparedRelay.get();
    QSqlDatabase::removeDatabase(FConnectionName);
}

void TRemoteMessaging::UnRegisterRemoteMessaging()
{
    // Done before the check below, because a connection may have been prepared and never
    // registered.
    DropPreparedRelay();
    if (!FRegisteredForRemoteMessaging)
        return;
    {
        // The braces end the handle's life before the connection is removed by name.
        QSqlDatabase relay = QSqlDatabase::database(FConnectionName, false);
        if (relay.isOpen())
            relay.driver()->unsubscribeFromNotification(Channel);
        relay.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FRegisteredForRemoteMessaging = false;
    if (TClientEventDistributor* distributor = ClientEventDistributor())
        distributor->SetMultiuser(false);
}

void TRemoteMessaging::SetRemoteMessageSendEnabled(bool aValue)
{
    // A count and not a flag, so calls nest: after two calls with false, it takes two with true to
    // get back to where it was. Each call must be paired.
    FRemoteMessageSendDisabledRefCount += aValue ? -1 : 1;
}

void TRemoteMessaging::LocalSignal(const QString& strKeyParm, const QString& strUserInfoParm,
                                   int32_t intUserInfoParm, const TObjectPtr& objectParm)
{
    if (!GetRemoteMessageSendEnabled() || !FRegisteredForRemoteMessaging)
        return;
    QString remote;
    // Keys are matched whatever their case. A key without a partner leaves remote empty and stays
    // in this program.
    for (const auto& [local, remoteKey] : RemoteMsg::RelayedKeys())
        if (local.compare(strKeyParm, Qt::CaseInsensitive) == 0)
            remote = remoteKey;
    if (remote.isEmpty())
        return;
    if (remote == QLatin1String("rTE") || remote == QLatin1String("rTD")) {
        // The key promises an edit object; without one there is nothing to fill the record with,
        // and nothing is sent.
        if (const auto edit = std::dynamic_pointer_cast<TSignal_TransactionEdited>(objectParm))
            Broadcast(RemoteMsg::TransactionMessage(remote, *edit));
        return;
    }
    if (remote == QLatin1String("rPYM")) {
        if (const auto payment = std::dynamic_pointer_cast<TSignal_Payment>(objectParm)) {
            TMsgRec_Payment rec;
            payment->GetRemoteMsgRec(remote, rec);
            Broadcast(MsgRecToBytes(rec));
        }
        return;
    }
    if (remote == QLatin1String("rCC")) {
        TRemoteCategoryValues values;
        const TRemoteCategoryConverters converters = CurrentConverters();
        // A category is added only when there is an object, a converter is set and it accepts the
        // object. Failing that, the message still goes out with text and value alone.
        const bool withCategory =
            objectParm && converters.ToRemote && converters.ToRemote(objectParm, values);
        SendRemoteCategoryMessage(RemoteMsg::CategoryMessage(
            remote, strUserInfoParm, intUserInfoParm, withCategory ? &values : nullptr));
        return;
    }
    SendRemoteMessage(remote, strUserInfoParm, intUserInfoParm);
}

void TRemoteMessaging::SendRemoteMessage(const QString& strRemoteKey, const QString& strRemoteData,
                                         int32_t intRemoteData)
{
    Broadcast(RemoteMsg::PlainMessage(strRemoteKey, strRemoteData, intRemoteData));
}

void TRemoteMessaging::SendRemoteCategoryMessage(const QByteArray& aMessage)
{
    Broadcast(aMessage);
}

void TRemoteMessaging::Broadcast(const QByteArray& aBytes)
{
    if (!FRegisteredForRemoteMessaging)
        return;
    QSqlDatabase relay = QSqlDatabase::database(FConnectionName, false);
    // A subscription belongs to the server session, so a connection that had to be opened again
    // must subscribe again to keep receiving.
    if (!relay.isOpen() && relay.open())
        relay.driver()->subscribeToNotification(Channel);
    QSqlQuery notify(relay);
    notify.prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    notify.addBindValue(Channel);
    notify.addBindValue(RemoteMsg::Payload(FAlias, aBytes));
    // A failed send is logged and not raised: the local change has already happened, and the
    // caller carries on without other programs being told.
    if (!notify.exec())
        TQvSystemLog::WriteLog(
            QStringLiteral("Remote messaging: could not send: %1").arg(notify.lastError().text()),
            plError);
}

void TRemoteMessaging::Notification(const QString& aName, QSqlDriver::NotificationSource aSource,
                                    const QVariant& aPayload)
{
    // What this program sent has been raised here already.
    if (aName != Channel || aSource == QSqlDriver::SelfSource)
        return;
    MessageReceived(aPayload.toString());
}

void TRemoteMessaging::Drop(const QString& aWhy)
{
    TQvSystemLog::WriteLog(QStringLiteral("Remote messaging: message dropped: %1").arg(aWhy),
                           plWarn);
}

void TRemoteMessaging::MessageReceived(const QString& aPayload)
{
    QString alias;
    QByteArray bytes;
    if (!RemoteMsg::SplitPayload(aPayload, alias, bytes))
        return Drop(QStringLiteral("not a relay message"));
    // Every program on the channel gets each message, whichever dataset it is for, so other
    // aliases are turned away here. A message with a blank alias is taken by all.
    if (!alias.trimmed().isEmpty() && !SameTrimmedText(alias, FAlias))
        return Drop(QStringLiteral("for dataset %1").arg(alias.trimmed()));
    QString key;
    // Both layouts begin with the key's length byte, so the longer slot also reads a category key;
    // the shorter one matters when only 7 bytes came.
    if (!ReadShortString(bytes, 0, KeyCapacity, key) &&
        !ReadShortString(bytes, 0, CategoryKeyCapacity, key))
        return Drop(QStringLiteral("no key"));

    if (key == QLatin1String("rTE") || key == QLatin1String("rTD")) {
        TMsgRec_Payment rec;
        if (!MsgRecFromBytes(bytes, rec))
            return Drop(QStringLiteral("%1 of %2 bytes").arg(key).arg(bytes.size()));
        // One object serves every edit received. A receiver that keeps the pointer sees its values
        // change with the next message, so it must copy what it needs.
        TSignal_TransactionEdited& edit = *FRemote_Signal_TransEdited;
        edit.SetAccountID(rec.FAccountID);
        edit.SetSubAcctID(rec.FSubAcctID);
        edit.SetPeriod(rec.FPeriod);
        edit.SetTransNum(rec.FTransNum);
        edit.SetDate(rec.FToPeriod);
        edit.SetAction(TSignalAction(uint8_t(bytes.at(MsgRecToTransNumOffset))));
        edit.SetGSTTransNum(
            qFromLittleEndian<int16_t>(bytes.constData() + MsgRecToTransNumOffset + 2));
        // Raised under the remote key, so listeners can tell a change made elsewhere from one made
        // here.
        FSigRemoteMsg->ChangeForKey(key, QString(), 0, FRemote_Signal_TransEdited);
        return;
    }
    if (key == QLatin1String("rPYM")) {
        TMsgRec_Payment rec;
        if (!MsgRecFromBytes(bytes, rec))
            return Drop(QStringLiteral("%1 of %2 bytes").arg(key).arg(bytes.size()));
        FRemote_Signal_Payment->LoadFromRemote(rec);
        FSigRemoteMsg->ChangeForKey(key, QString(), 0, FRemote_Signal_Payment);
        return;
    }
    if (key == QLatin1String("rCC")) {
        QString text;
        if (bytes.size() < RemoteMsg::CategoryHeaderSize ||
            !ReadShortString(bytes, CategoryKeyCapacity + 1, CategoryTextCapacity, text))
            return Drop(QStringLiteral("%1 of %2 bytes").arg(key).arg(bytes.size()));
        // Starts at byte 22, behind the two text slots. The 4-byte value ends at 26, so AtEnd then
        // means that no category follows.
        TCursor cursor(bytes, CategoryKeyCapacity + 1 + CategoryTextCapacity + 1);
        const int32_t value = cursor.Take<int32_t>();
        TObjectPtr category;
        if (!cursor.AtEnd()) {
            TRemoteCategoryValues values;
            values.ID = cursor.Take<int32_t>();
            values.Code = cursor.Take<int32_t>();
            values.Name = cursor.TakeText();
            values.Type = cursor.Take<uint8_t>();
            values.Groups = cursor.Take<uint32_t>();
            values.GSTClaimable = cursor.Take<double>();
            values.GSTRateID = cursor.Take<int32_t>();
            values.GSTRate = cursor.Take<double>();
            // Too few bytes and bytes left over are both refused, before the converter sees
            // anything. A category named "Tax" needs 37 fixed bytes and 6 for the name after the
            // header, 69 in all.
            if (!cursor.Ok() || !cursor.AtEnd())
                return Drop(QStringLiteral("%1 of %2 bytes").arg(key).arg(bytes.size()));
            const TRemoteCategoryConverters converters = CurrentConverters();
            // With no converter set the signal is still raised, with a null object.
            if (converters.FromRemote)
                category = converters.FromRemote(values);
        }
        FSigRemoteMsg->ChangeForKey(key, text, value, category);
        return;
    }
    if (!PlainRemoteKeys().contains(key))
        return Drop(QStringLiteral("unknown key %1").arg(key));
    QString text;
    if (bytes.size() != RemoteMsg::PlainSize ||
        !ReadShortString(bytes, KeyCapacity + 1, TextCapacity, text))
        return Drop(QStringLiteral("%1 of %2 bytes").arg(key).arg(bytes.size()));
    // The value follows the 8-byte key slot and the 16-byte text slot, which puts it at 24.
    FSigRemoteMsg->ChangeForKey(key, text, qFromLittleEndian<int32_t>(bytes.constData() + 24),
                                nullptr);
}

// Counts relay connections and not users, with this program's own among them. Zero also stands for
// not registered and for a query that failed.
int TRemoteMessaging::GetNumberOfRemoteClients()
{
    if (!FRegisteredForRemoteMessaging)
        return 0;
    QSqlDatabase relay = QSqlDatabase::database(FConnectionName, false);
    QSqlQuery q(relay);
    q.prepare(QStringLiteral("SELECT application_name FROM pg_stat_activity "
                             "WHERE datname = current_database() AND "
                             "starts_with(application_name, ?)"));
    q.addBindValue(RelayMark);
    if (!q.exec())
        return 0;
    const bool live = FQvLive && FQvLive->GetIsLiveMode();
    const QString company = live ? FQvLive->GetCompanyCode() : QString();
    int count = 0;
    while (q.next()) {
        const QString description = q.value(0).toString().mid(RelayMark.size());
        // Hosted companies share the server, so only sessions whose description gives the same
        // company code count; otherwise every marked session does.
        if (!live || TQvMsgTokenUtils::CompanyCodeFromClientDesc(description)
                             .compare(company, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}
