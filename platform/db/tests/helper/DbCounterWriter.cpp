// A second program writing to a dataset, for the tests that need writers in separate processes.
// It adds 1 to the counter in the first row of the table Counter, the given number of times,
// through a cursor (Edit/Post) or through plain SQL in a transaction, and prints how many of its
// additions reported success.
//
//   qv_db_counter_writer cursor|sql COUNT embedded FOLDER
//   qv_db_counter_writer cursor|sql COUNT remote HOST PORT USER DATABASE   (password: PGPASSWORD)

#include "platform/db/QvDb.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool embedded = args.size() == 5 && args[3] == QLatin1String("embedded");
    const bool remote = args.size() == 8 && args[3] == QLatin1String("remote");
    if (!embedded && !remote) {
        std::fprintf(stderr, "usage: see the head of DbCounterWriter.cpp\n");
        return 2;
    }
    const bool cursor = args[1] == QLatin1String("cursor");
    const int count = args[2].toInt();
    try {
        auto session = std::make_shared<TDbSession>();
        session->SetTimeOut(10000);
        TDbDatabase db(session);
        if (remote) {
            session->SetServerMode(TDbServerMode::smRemote);
            TDbServerSettings server;
            server.Host = args[4];
            server.Port = args[5].toInt();
            server.User = args[6];
            server.Password = qEnvironmentVariable("PGPASSWORD");
            session->SetServer(server);
            db.SetAliasPath(args[7]);
        } else {
            db.SetAliasPath(args[4]);
        }
        db.Open();
        TDbTable table(&db);
        table.SetTableName(QStringLiteral("Counter"));
        table.Open();
        int done = 0;
        for (int i = 0; i < count; ++i) {
            try {
                if (cursor) {
                    table.First();
                    table.Edit();
                    table.SetFieldValue(QStringLiteral("N"),
                                        table.FieldValue(QStringLiteral("N")).toLongLong() + 1);
                    // Another writer gets its chance between the read and the write.
                    QThread::usleep(200);
                    table.Post();
                } else {
                    db.RunInTransaction([&] {
                        db.Execute(QStringLiteral(R"(UPDATE "Counter" SET "N" = "N" + 1)"));
                    });
                }
                ++done;
            } catch (const EDbError&) {
                if (table.State() != TDbDataSetState::dsBrowse)
                    table.Cancel();
            }
        }
        std::printf("%d\n", done);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
