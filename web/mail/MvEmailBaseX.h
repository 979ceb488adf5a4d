#pragma once

// The desktop mail programs, the entry of one sent message, and the texts the senders and the
// compose dialogs share.

#include <QDateTime>
#include <QString>
#include <QStringList>

enum TEmailClient : int32_t { ecNone = 0, ecOutlook, ecLiveMail, ecThunderbird };
constexpr int EmailClientCount = 4;
QString EmailClientName(TEmailClient aClient);

// One sent message as the sent-items store takes it.
struct TMvEmailMsgEntry
{
    QDateTime SendDate; // UTC
    QString FromName;
    QString FromAddr;
    QString ReplyAddr;
    QString ToAddr;
    QString CcAddr;
    QString BccAddr;
    QString Subject;
    QString Body;
    QStringList Attachments;
};

namespace MvEmailText {
extern const QString StatusOk;
extern const QString StatusFail;
extern const QString Connecting;
extern const QString Connected;
extern const QString MessageSent;
extern const QString InvalidAddress;     // reply 553
extern const QString NotDelivered;       // reply 550
extern const QString ServerError;        // other replies: %1 the server's text
extern const QString AuthRequired;       // reply 530
extern const QString ConnectionClosed;   // dropped by the server
extern const QString TimedOut;           // %1 the host
extern const QString CredentialsRefused; // %1 the user name
extern const QString OAuth2Refused;      // %1 the user name
} // namespace MvEmailText
