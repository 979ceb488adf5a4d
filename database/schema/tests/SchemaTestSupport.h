/*
 * Gives a test body an open database on each engine in turn, first from OpenEmbedded and then from
 * OpenRemote. The two runs share no data, so the body has to create the tables it needs each time.
 * A fatal assertion in a body that is a function or lambda leaves just that call, and the remote
 * half still runs. The server database object is declared before the connection to it, so the
 * connection is closed first.
 */
#pragma once

// Opens a dataset on either engine for the schema tests: a fresh data folder, or a fresh
// database on the test server.

#include "platform/db/DbDatabase.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace SchemaTest {

inline std::unique_ptr<TDbDatabase> OpenEmbedded(const QString& folder = QString())
{
    // The counter gives each call without a folder a new one, data1, data2 and so on, within the
    // same test program. A test that passes a folder can open the same dataset again.
    static int next = 0;
    const QString path =
        folder.isEmpty() ? QvTest::TempPath(QStringLiteral("data%1").arg(++next)) : folder;
    QDir().mkpath(path);
    auto db = std::make_unique<TDbDatabase>();
    db->SetAliasPath(path);
    // Create is for a folder that has no dataset file yet; an existing file is opened with its
    // data kept.
    if (QFileInfo::exists(QDir(path).filePath(DatasetFileName)))
        db->Open();
    else
        db->Create();
    return db;
}

inline std::unique_ptr<TDbDatabase> OpenRemote(const QvTest::TPgTestDatabase& pg)
{
    // The mode and the server settings belong to the session, which the database takes in its
    // constructor. They are complete before Open makes use of them.
    auto session = std::make_shared<TDbSession>();
    session->SetServerMode(TDbServerMode::smRemote);
    TDbServerSettings server;
    server.Host = pg.Server().Host;
    server.Port = pg.Server().Port;
    server.User = pg.Server().User;
    server.Password = pg.Server().Password;
    session->SetServer(server);
    auto db = std::make_unique<TDbDatabase>(session);
    // In remote mode the alias path is the name of the database on the server, not a folder.
    db->SetAliasPath(pg.Name());
    db->Open();
    return db;
}

} // namespace SchemaTest

// Runs the body once per engine: embedded always, remote when a test server is given.
#define SCHEMA_ON_BOTH_ENGINES(body)                                                               \
    do {                                                                                           \
        {                                                                                          \
            SCOPED_TRACE("embedded");                                                              \
            auto db = SchemaTest::OpenEmbedded();                                                  \
            body(*db);                                                                             \
        }                                                                                          \
        auto pg = QvTest::CreatePgDatabase();                                                      \
        if (!pg) {                                                                                 \
            std::printf("QV_TEST_PG is not set: the PostgreSQL half of this test is skipped\n");   \
            break;                                                                                 \
        }                                                                                          \
        SCOPED_TRACE("remote");                                                                    \
        auto db = SchemaTest::OpenRemote(*pg);                                                     \
        body(*db);                                                                                 \
    } while (false)
