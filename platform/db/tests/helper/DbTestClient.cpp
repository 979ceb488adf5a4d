// A second user of a dataset in a process of its own, for the tests of several programs on one
// dataset. With "cursor" or "sql" it adds 1 to the counter in the first row of the table
// Counter, the given number of times, through a cursor (Edit/Post) or through plain SQL in a
// transaction, and prints how many of its additions reported success. With "hold" it opens the
// table Counter, prints "open" and waits until its input ends; with "write" it adds 1 to the
// counter in a transaction, prints "writing" and keeps the transaction open until its input
// ends.
//
//   qv_db_test_client cursor|sql|hold|write COUNT embedded FOLDER
//   qv_db_test_client cursor|sql|hold|write COUNT remote HOST PORT USER DATABASE  (password:
//   PGPASSWORD)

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
        const bool writing = args[1] == QLatin1String("write");
        if (args[1] == QLatin1String("hold") || writing) {
            if (writing) {
                db.StartTransaction();
                db.Execute(QStringLiteral(R"(UPDATE "Counter" SET "N" = "N" + 1)"));
            }
            std::printf(writing ? "writing\n" : "open\n");
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
            if (writing)
                db.Rollback();
            return 0;
        }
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
