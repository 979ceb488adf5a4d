/*
 * Gives the tests one shared web server, started on first use, and speaks to it over its plain
 * HTTP listener. Ports and the authority file come from the object the script printed, and Control
 * and Requests both go through Exchange, a bare socket that does not depend on the web layer under
 * test.
 */
#include "testing/web/QvWebTestServer.h"

#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"
#include "testing/web/QvTestServerProcess.h"

#include <QJsonDocument>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace QvTest {

TWebTestServer& TWebTestServer::Instance()
{
    static TWebTestServer server;
    return server;
}

TWebTestServer::TWebTestServer()
    : FPorts(StartTestServerScript(QStringLiteral("web test server"),
                                   QStringLiteral(QV_WEB_TEST_SERVER)))
    , FAuthority(FPorts.value(QStringLiteral("ca")).toString())
{}

int TWebTestServer::Port(const QString& aListener) const
{
    return FPorts.value(aListener).toInt();
}

QString TWebTestServer::Url(const QString& aListener, const QString& aPath) const
{
    const QString scheme =
        aListener == QLatin1String("http") ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(Port(aListener)).arg(aPath);
}

void TWebTestServer::TrustAuthority() const
{
    TrustTestAuthority(FAuthority);
    QvOs::TUserRegistry machine(MachineRegistryFilePath());
    ASSERT_TRUE(machine.WriteInteger(GetProductRegistryKey() + QStringLiteral("\\WebApi"),
                                     QStringLiteral("AllowLoopbackHttp"), 1));
}

QByteArray TWebTestServer::Exchange(const QByteArray& aRequest) const
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(Port(QStringLiteral("http"))));
    if (!socket.waitForConnected(5000)) {
        ADD_FAILURE() << "The web test server cannot be reached";
        return QByteArray();
    }
    socket.write(aRequest);
    QByteArray answer;
    // The loop ends when the server closes the connection, as is usual with HTTP/1.0, or after
    // five seconds without data. A connection left open would cost each call that wait.
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

void TWebTestServer::Control(const QJsonObject& aState) const
{
    QJsonObject state{{QStringLiteral("token_exp"), 3600},
                      {QStringLiteral("token_status"), 200},
                      {QStringLiteral("token_body"), QJsonValue::Null},
                      {QStringLiteral("discovery_status"), 200}};
    // The caller's values replace these defaults, so nothing set by an earlier call to Control
    // lingers in these four: passing only token_status 401 still sends token_exp 3600.
    for (auto it = aState.begin(); it != aState.end(); ++it)
        state.insert(it.key(), it.value());
    const QByteArray body = QJsonDocument(state).toJson(QJsonDocument::Compact);
    Exchange("POST /control HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) +
             "\r\n\r\n" + body);
}

QJsonArray TWebTestServer::Requests() const
{
    // An answer that is not a JSON array gives an empty array, the same as a log without requests.
    return QJsonDocument::fromJson(Exchange("GET /log HTTP/1.0\r\n\r\n")).array();
}

} // namespace QvTest
