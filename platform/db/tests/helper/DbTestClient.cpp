// A second user of a dataset in a process of its own, for the tests of several programs on one
// dataset.
// - "cursor" or "sql": adds 1 to the counter in the first row of the table Counter, COUNT times,
//   through a cursor (Edit/Post) or through plain SQL in a transaction that reads the counter and
//   then writes the value read plus 1. Prints how many of its additions reported success and how
//   many were refused for another reason than the counter's change by another user (the first
//   such reason goes to the error output).
// - "hold": opens the table Counter, prints "open" and waits until its input ends; "lock" does
//   the same with the last row of Counter in edit, and prints "locked".
// - "write": adds 1 to the counter in a transaction, prints "writing" and keeps the transaction
//   open until its input ends.
// - "edit" or "statement", with a time-out of COUNT ms: opens the dataset, then the table Counter
//   and edits its last row, or runs a plain update of the table, and closes the dataset again.
//   Prints the milliseconds all that took, then the refusal's message (empty when there was
//   none).
//
//   qv_db_test_client MODE COUNT embedded FOLDER
//   qv_db_test_client MODE COUNT remote HOST PORT USER DATABASE  (password: PGPASSWORD)

#include "platform/db/QvDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

namespace {

std::unique_ptr<TDbDatabase> OpenDataset(const QStringList& args, int timeOut)
{
    auto session = std::make_shared<TDbSession>();
    session->SetTimeOut(timeOut);
    auto db = std::make_unique<TDbDatabase>(session);
    if (args[3] == QLatin1String("remote")) {
        session->SetServerMode(TDbServerMode::smRemote);
        TDbServerSettings server;
        server.Host = args[4];
        server.Port = args[5].toInt();
        server.User = args[6];
        server.Password = qEnvironmentVariable("PGPASSWORD");
        session->SetServer(server);
        db->SetAliasPath(args[7]);
    } else {
        db->SetAliasPath(args[4]);
    }
    db->Open();
    return db;
}

// One change behind whatever another program does, from the open of the dataset to its close.
int TimedChange(const QStringList& args, int timeOut)
{
    QString refusal;
    QElapsedTimer timer;
    timer.start();
    try {
        const std::unique_ptr<TDbDatabase> db = OpenDataset(args, timeOut);
        if (args[1] == QLatin1String("statement")) {
            db->Execute(QStringLiteral(R"(UPDATE "Counter" SET "N" = "N" + 1)"));
        } else {
            TDbTable table(db.get());
            table.SetTableName(QStringLiteral("Counter"));
            table.Open();
            table.Last();
            table.Edit();
            table.PostChange([&] {
                table.SetFieldValue(QStringLiteral("N"),
                                    table.FieldValue(QStringLiteral("N")).toLongLong() + 1);
            });
        }
    } catch (const EDbError& e) {
        refusal = e.Message();
    }
    std::printf("%lld %s\n", timer.elapsed(), refusal.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool embedded = args.size() == 5 && args[3] == QLatin1String("embedded");
    const bool remote = args.size() == 8 && args[3] == QLatin1String("remote");
    if (!embedded && !remote) {
        std::fprintf(stderr, "usage: see the head of DbTestClient.cpp\n");
        return 2;
    }
    const bool cursor = args[1] == QLatin1String("cursor");
    const int count = args[2].toInt();
    if (args[1] == QLatin1String("edit") || args[1] == QLatin1String("statement"))
        return TimedChange(args, count);
    try {
        const std::unique_ptr<TDbDatabase> opened = OpenDataset(args, 10000);
        TDbDatabase& db = *opened;
        TDbTable table(&db);
        table.SetTableName(QStringLiteral("Counter"));
        table.Open();
        const bool writing = args[1] == QLatin1String("write");
        const bool locking = args[1] == QLatin1String("lock");
        if (args[1] == QLatin1String("hold") || writing || locking) {
            if (writing) {
                db.StartTransaction();
                db.Execute(QStringLiteral(R"(UPDATE "Counter" SET "N" = "N" + 1)"));
            }
            if (locking) {
                table.Last();
                table.Edit();
            }
            std::printf(writing ? "writing\n" : locking ? "locked\n" : "open\n");
            std::fflush(stdout);
            while (std::getchar() != EOF) {
            }
            if (writing)
                db.Rollback();
            return 0;
        }
        int done = 0;
        int otherRefusals = 0;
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
                        QSqlQuery read = db.Execute(QStringLiteral(R"(SELECT "N" FROM "Counter")"));
                        const qint64 n = read.next() ? read.value(0).toLongLong() : 0;
                        read.finish();
                        QThread::usleep(200);
                        db.Execute(QStringLiteral(R"(UPDATE "Counter" SET "N" = ?)"), {n + 1});
                    });
                }
                ++done;
            } catch (const EDbError& e) {
                if (table.State() != TDbDataSetState::dsBrowse)
                    table.Cancel();
                const bool changed =
                    dynamic_cast<const EDbRecordChanged*>(&e) != nullptr &&
                    e.Message().startsWith(QStringLiteral("Record changed by another user"));
                if (!changed && otherRefusals++ == 0)
                    std::fprintf(stderr, "%s\n", e.what());
            }
        }
        std::printf("%d %d\n", done, otherRefusals);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
