// The delivery storage tree over 2,000 delivery storages of 300 clients ("--storages=N
// --clients=M"), against its two queries alone in the same run, on the embedded engine and,
// with QV_TEST_PG set, on a database of that server: three rounds ("--rounds=R") of the
// queries, of filling an empty tree, of filling it again, and of filling it again after a
// delivery group was renamed; the median times and their ratio to the queries.
//
//   qv_storage_tree_bench [--storages=N] [--clients=M] [--rounds=R]

#include "bench/BenchSupport.h"
#include "crops/trees/CropStorageTreeP.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/controls/MvTreeView.h"

#include <QApplication>
#include <algorithm>

namespace {

constexpr int Locations = 40;
constexpr int Groups = 20;

// Creates the four tables from the data dictionary's definitions, so they must not exist yet in
// the database, then fills them in a single transaction, with the rows a storage refers to written
// before the storages.
void Generate(TDbDatabase& aDb, int aStorages, int aClients)
{
    for (const char* table : {"Strg", "ProdDelLoc", "PrdGrp", "Client"})
        aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    TDbTransaction transaction(aDb);
    // 7919 and 100003 share no factor, so names stay distinct for ids below 100003. Client 1
    // becomes "Client 7919" and client 13 "Client 2944", which sorts before it.
    for (int client = 1; client <= aClients; ++client)
        // Names run in another order than the ids, as a card file's do.
        aDb.Execute(QStringLiteral("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\") "
                                   "VALUES (?, ?)"),
                    {client, QStringLiteral("Client %1").arg((client * 7919) % 100003)});
    for (int location = 1; location <= Locations; ++location)
        aDb.Execute(QStringLiteral("INSERT INTO \"ProdDelLoc\" (\"DelLocID\", \"DelLoc\", "
                                   "\"Active\") VALUES (?, ?, ?)"),
                    {location, QStringLiteral("Depot %1").arg(location), true});
    // Every fourth group is inactive: 4, 8, 12, 16 and 20 of the twenty.
    for (int group = 1; group <= Groups; ++group)
        aDb.Execute(QStringLiteral("INSERT INTO \"PrdGrp\" (\"DeliveryGroupID\", "
                                   "\"DeliveryGroup\", \"HomeModule\", \"Active\") VALUES "
                                   "(?, ?, 0, ?)"),
                    {group, QStringLiteral("Group %1").arg(group), group % 4 != 0});
    // The remainders spread the storages evenly over clients, locations and groups. With 300
    // clients, storage 1 gets client 2, location 8 and group 14, and storage 300 wraps round to
    // client 1. As 20 divides 40, storages at the same location also share their group.
    for (int storage = 1; storage <= aStorages; ++storage)
        aDb.Execute(QStringLiteral("INSERT INTO \"Strg\" (\"StorageID\", \"StorageName\", "
                                   "\"StorageTypeID\", \"ClientiD\", \"DelLocID\", "
                                   "\"DeliveryGroupID\") VALUES (?, ?, 4, ?, ?, ?)"),
                    {storage, QStringLiteral("Storage %1").arg(storage), 1 + storage % aClients,
                     1 + (storage * 7) % Locations, 1 + (storage * 13) % Groups});
    transaction.Commit();
}

// Takes its own copy, so sorting leaves the caller's times in round order. The list must not be
// empty. An even count gives the upper of the two middle values: 4, 1, 3, 2 gives 3.
qint64 Median(std::vector<qint64> aTimes)
{
    std::sort(aTimes.begin(), aTimes.end());
    return aTimes[aTimes.size() / 2];
}

void RunTree(const QString& aEngine, TDbDatabase& aDb, int aStorages, int aClients, int aRounds)
{
    QTextStream out(stdout);
    Generate(aDb, aStorages, aClients);
    std::vector<qint64> queries;
    std::vector<qint64> fills;
    std::vector<qint64> refills;
    std::vector<qint64> changedRefills;
    size_t rows = 0;
    int nodes = 0;
    for (int round = 0; round < aRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The arguments match those of the PopulateStorageTree calls below, so the ratios compare
        // the same selection of rows. The result lives until the round ends, which keeps the
        // freeing of its rows out of the measured times.
        const TStorageTreeRows loaded = LoadStorageTreeRows(aDb, 0, 0, false, true, false);
        queries.push_back(timer.nsecsElapsed());
        rows = loaded.Clients.size() + loaded.Storages.size();
        // A form opening fills an empty tree; its refresh fills it again, freeing the old nodes.
        TMvTreeView tree;
        // Restarted after the tree is constructed, so only the filling counts.
        timer.restart();
        PopulateStorageTree(aDb, tree, 0, 0, false, true, false);
        fills.push_back(timer.nsecsElapsed());
        timer.restart();
        // Nothing is written between the first fill and this one, so it measures a refill over
        // unchanged tables.
        PopulateStorageTree(aDb, tree, 0, 0, false, true, false);
        refills.push_back(timer.nsecsElapsed());
        // A refill after a change reads the books again.
        aDb.Execute(QStringLiteral("UPDATE \"PrdGrp\" SET \"DeliveryGroup\" = ? WHERE "
                                   "\"DeliveryGroupID\" = 1"),
                    {QStringLiteral("Group 1 (%1)").arg(round)});
        // Leaves the UPDATE itself out of the time. The round number in the new name, "Group 1
        // (0)", then "Group 1 (1)", makes each round's rename a real change.
        timer.restart();
        PopulateStorageTree(aDb, tree, 0, 0, false, true, false);
        changedRefills.push_back(timer.nsecsElapsed());
        nodes = tree.Count();
    }
    // The divisor of all three ratios printed below.
    const qint64 query = Median(queries);
    out << QStringLiteral("  %1 / the two queries: %2 ms (%3 rows)\n")
               .arg(aEngine)
               .arg(double(query) / 1e6, 0, 'f', 2)
               .arg(rows);
    // The pairs hold pointers, so the lists are not copied here. Each name decays to a plain
    // character pointer, which gives the three pairs one type in spite of their different lengths.
    for (const auto& [name, times] :
         {std::pair{"PopulateStorageTree", &fills},
          std::pair{"PopulateStorageTree again", &refills},
          std::pair{"PopulateStorageTree again after a change", &changedRefills}}) {
        const qint64 fill = Median(*times);
        // Times are in nanoseconds: a fill of 30,000,000 against queries of 12,000,000 prints as
        // 30.00 ms and 2.50x.
        out << QStringLiteral("  %1 / %2: %3 ms, %4x the queries (%5 nodes)\n")
                   .arg(aEngine, QLatin1String(name))
                   .arg(double(fill) / 1e6, 0, 'f', 2)
                   .arg(double(fill) / double(query), 0, 'f', 2)
                   .arg(nodes);
    }
    out.flush();
}

void Run(const QStringList& aArgs)
{
    const int storages = BenchOption(aArgs, QStringLiteral("--storages"), "2000").toInt();
    const int clients = BenchOption(aArgs, QStringLiteral("--clients"), "300").toInt();
    // At least one round, because Median needs a value. Text that is not a number converts to 0
    // and so also runs one.
    const int rounds = std::max(1, BenchOption(aArgs, QStringLiteral("--rounds"), "3").toInt());
    TBenchRun run;
    {
        // The folder is declared first, so the database object is gone before its files are
        // deleted.
        QTemporaryDir folder;
        TDbDatabase db;
        db.SetAliasPath(folder.path());
        db.Create();
        RunTree(QStringLiteral("embedded"), db, storages, clients, rounds);
    }
    const std::optional<TDbServerSettings> server = BenchServer();
    // A missing server is not a failure: the embedded results stand and the program still exits
    // with 0.
    if (!server) {
        QTextStream(stdout) << "server: skipped, QV_TEST_PG is not set\n";
        return;
    }
    // Declared before the database object that uses its session and alias, so it is destroyed
    // after it. The database is opened here, where the embedded run creates one.
    const TBenchServerDatabase database(*server);
    TDbDatabase db(database.Session());
    db.SetAliasName(database.Alias());
    db.Open();
    RunTree(QStringLiteral("server"), db, storages, clients, rounds);
    db.Close();
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // With "offscreen" the tree needs no display, and a value already set in the environment is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An exception from either engine's run ends the benchmark with its message on stderr and exit
    // code 1.
    try {
        Run(app.arguments());
    } catch (const std::exception& e) {
        QTextStream(stderr) << "the benchmark failed: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
