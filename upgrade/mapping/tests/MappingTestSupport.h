#pragma once

// What the tests of the map projects' upgrade share: the dataset's object register as rows, and
// the local tile service answering for Azure Maps.

#include "mapping/projects/Map.Layers.AzureMaps.h"
#include "platform/db/DbDatabase.h"
#include "testing/web/QvWebTestServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>

// The register as "name/type" rows, ordered, to tell which map projects have their entry.
inline QStringList MapObjectRows(TDbDatabase& aDb)
{
    QSqlQuery q = aDb.Execute("SELECT \"ObjectName\", \"ObjectType\" FROM \"ObjectID\" "
                              "ORDER BY \"ObjectName\", \"ObjectType\"");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString();
    return rows;
}

// 84 letters and digits, as the service's keys are.
inline const QByteArray AzureMapsTestKey = QByteArray("Hn4Rt8Vb2Mc6").repeated(7);

// The local server trusted and answering the imagery tile-set request; its requests forgotten.
inline void AnswerAzureMapsTileSet()
{
    QvTest::TWebTestServer& server = QvTest::TWebTestServer::Instance();
    server.TrustAuthority();
    server.Control(
        {{"answers", QJsonArray{QJsonObject{
                         {"method", "GET"},
                         {"path", "/map/tileset"},
                         {"status", 200},
                         {"body", R"({"attribution": "a", "tiles": ["https://t/{x}"]})"}}}}});
}

// The local server as the Azure Maps service, with the given key.
inline TAzureMapsSettings LocalAzureMaps(const QByteArray& aKey)
{
    return TAzureMapsSettings{
        QStringLiteral("127.0.0.1:%1")
            .arg(QvTest::TWebTestServer::Instance().Port(QStringLiteral("https"))),
        aKey};
}
