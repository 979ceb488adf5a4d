// A program that keeps a set of books open and writes to it, in a process of its own, for the
// tests of a second program that looks at the same data folder. It opens the folder's dataset,
// adds ten rows to the table Ledger in one transaction, checks its own folder as the session does
// (a second connection, opened and closed) and prints "ready". Each line of its input adds ten
// more rows in a transaction of their own and prints the rows now committed. It never ends by
// itself: the test kills it.
//
//   qv_dataset_writer FOLDER

#include "datasets/Qv.Globals.h"
#include "platform/db/QvDb.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qv_dataset_writer FOLDER\n");
        return 2;
    }
    try {
        TDbDatabase db;
        db.SetAliasPath(args[1]);
        db.Open();
        int rows = 0;
        auto commitTen = [&] {
            TDbTransaction t(db);
            for (int i = 0; i < 10; ++i)
                db.Execute(QStringLiteral(R"(INSERT INTO "Ledger" ("N") VALUES (?))"), {++rows});
            t.Commit();
        };
        commitTen();
        if (!IsDatasetFolder(args[1])) {
            std::fprintf(stderr, "the folder holds no dataset\n");
            return 1;
        }
        std::printf("ready\n");
        std::fflush(stdout);
        for (std::string line; std::getline(std::cin, line);) {
            commitTen();
            std::printf("%d\n", rows);
            std::fflush(stdout);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
