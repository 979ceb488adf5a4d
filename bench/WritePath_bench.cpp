// The write path: transactions with their dissections and GST rows written through the cursor
// (Append, fields, Post), against the same rows written by one prepared plain INSERT per table,
// into one dataset made by the program's schema build (so the same indices, triggers and
// settings), each round in one database transaction that is rolled back afterwards, so that
// every round starts from the same books. Reported: rows written a second.
//
//   qv_writepath_bench [--transactions=N] [--dissections=M] [--books=T] [benchmark options]
//                      (default 1,000 transactions of 2 dissections, each with its GST row)
//
// Besides, the generated books of the export benchmark (T transactions, three dissections
// each, with the ledger's detail, default 6,000) are built once on each engine, in a dataset of
// their own, against the yardstick of the same rows written by one prepared plain INSERT per
// table into books that the schema build made alike, in transactions of as many rows: seconds
// of each, their ratio, and the statements the build ran per 1,000 rows.
//
// The server half runs when QV_TEST_PG ("postgresql://user@host:port") names a server; the
// books get a database of their own there, dropped afterwards.

#include "bench/BenchSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "testing/ledger/QvGeneratedDataset.h"

#include <QCoreApplication>
#include <QDate>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstring>
#include <ctime>

namespace {

int Transactions = 1000;
int Dissections = 2;
int BooksTransactions = 6000;

const int BankAccount = 1;
const int GstAccount = 2;
const int CategoryId = 1;

// A row by field name, in the order the table's fields are listed here.
using TRowValues = QList<QPair<QString, QVariant>>;

QDate PeriodOf(int n)
{
    return QDate(2024, n % 12 + 1, 1);
}

// The rows of transaction n: the transaction, then each dissection followed by its GST row.
struct TWrite
{
    QString Table;
    TRowValues Values;
};

QList<TWrite> RowsOf(int n)
{
    const QDate period = PeriodOf(n);
    const int number = n / 12 + 1;
    const double amount = 10.0 + n % 997;
    QList<TWrite> rows;
    rows << TWrite{QStringLiteral("Transact"),
                   {{QStringLiteral("Account ID"), BankAccount},
                    {QStringLiteral("SubAccount ID"), 0},
                    {QStringLiteral("Period"), period},
                    {QStringLiteral("Trans Num"), number},
                    {QStringLiteral("Date"), period.addDays(n / 12 % 28)},
                    {QStringLiteral("Type"), 1},
                    {QStringLiteral("Reference"), QString::number(100000 + n)},
                    {QStringLiteral("Description"), QStringLiteral("Transaction %1").arg(n)},
                    {QStringLiteral("Amount"), amount},
                    {QStringLiteral("GST Status"), 1}}};
    for (int part = 1; part <= Dissections; ++part) {
        rows << TWrite{QStringLiteral("Dissect"),
                       {{QStringLiteral("Account ID"), BankAccount},
                        {QStringLiteral("SubAccount ID"), 0},
                        {QStringLiteral("Period"), period},
                        {QStringLiteral("Trans Num"), number},
                        {QStringLiteral("Dissect Count"), part},
                        {QStringLiteral("Category ID"), CategoryId},
                        {QStringLiteral("SubCategory ID"), 0},
                        {QStringLiteral("Ent ID"), 0},
                        {QStringLiteral("Amount"), amount / Dissections},
                        {QStringLiteral("Quantity"), double(part)}}};
        rows << TWrite{QStringLiteral("DissGST"),
                       {{QStringLiteral("Account ID"), BankAccount},
                        {QStringLiteral("Period"), period},
                        {QStringLiteral("Trans Num"), number},
                        {QStringLiteral("Dissect Count"), part},
                        {QStringLiteral("Rate"), 10.0},
                        {QStringLiteral("GST Claimable"), 100.0},
                        {QStringLiteral("GST Account ID"), GstAccount},
                        {QStringLiteral("GST Period"), period},
                        {QStringLiteral("GST Trans Num"), number},
                        {QStringLiteral("GST Rate ID"), 1}}};
    }
    return rows;
}

const QStringList Tables = {QStringLiteral("Transact"), QStringLiteral("Dissect"),
                            QStringLiteral("DissGST")};

// The books: every table of the schema build, an account for the bank and one for GST, and a
// category, committed.
class TBooks
{
public:
    // Without aLedgerRows, the schema build's tables alone.
    explicit TBooks(const std::optional<TDbServerSettings>& aServer, bool aLedgerRows = true)
    {
        auto session = std::make_shared<TDbSession>();
        if (aServer) {
            session->SetServerMode(TDbServerMode::smRemote);
            session->SetServer(*aServer);
            FAlias =
                QStringLiteral("qvbench_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
            session->AddAlias(FAlias, FAlias);
            FDb = std::make_unique<TDbDatabase>(session);
            FDb->SetAliasName(FAlias);
        } else {
            FDb = std::make_unique<TDbDatabase>(session);
            FDb->SetAliasPath(FFolder.path());
        }
        FDb->Create();
        CreateMissingDictionaryTables(*FDb, nullptr, QString());
        if (!aLedgerRows)
            return;
        TDbTransaction transaction(*FDb);
        FDb->Execute(QStringLiteral("INSERT INTO \"Accounts\" (\"Account ID\", \"Account Code\", "
                                    "\"Account Type\", \"Account Name\") VALUES (?, 1, 1, 'Bank'), "
                                    "(?, 2, 2, 'GST control')"),
                     {BankAccount, GstAccount});
        FDb->Execute(QStringLiteral("INSERT INTO \"Category\" (\"Category ID\", \"Category Code\", "
                                    "\"Category Type\") VALUES (?, 201, 1)"),
                     {CategoryId});
        transaction.Commit();
    }
    ~TBooks()
    {
        if (FAlias.isEmpty())
            return;
        const std::shared_ptr<TDbSession> session = FDb->Session();
        FDb.reset();
        session->DeleteAlias(FAlias);
    }
    TBooks(const TBooks&) = delete;
    TBooks& operator=(const TBooks&) = delete;

    TDbDatabase& Db() { return *FDb; }

private:
    QTemporaryDir FFolder;
    QString FAlias;
    std::unique_ptr<TDbDatabase> FDb;
};

int RowsPerRound()
{
    return Transactions * (1 + 2 * Dissections);
}

// Writes one round in a transaction, timed, and undoes it untimed.
template <class TWriteRound>
void Rounds(benchmark::State& state, TDbDatabase& aDb, TWriteRound aWrite)
{
    qint64 rows = 0;
    const qint64 preparedBefore = aDb.Preparations();
    for (auto _ : state) {
        TDbTransaction transaction(aDb);
        aWrite();
        rows += RowsPerRound();
        state.PauseTiming();
        aDb.Rollback();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["prepared/row"] = double(aDb.Preparations() - preparedBefore) / double(rows);
}

void BM_Cursor(benchmark::State& state, TBooks* aBooks)
{
    TDbDatabase& db = aBooks->Db();
    std::map<QString, std::unique_ptr<TDbTable>> tables;
    for (const QString& name : Tables) {
        auto table = std::make_unique<TDbTable>(&db);
        table->SetTableName(name);
        table->Open();
        tables[name] = std::move(table);
    }
    Rounds(state, db, [&] {
        for (int n = 0; n < Transactions; ++n)
            for (const TWrite& row : RowsOf(n)) {
                TDbTable& t = *tables[row.Table];
                t.Append();
                for (const auto& [field, value] : row.Values)
                    t.SetFieldValue(field, value);
                t.Post();
            }
    });
}

void BM_PlainSql(benchmark::State& state, TBooks* aBooks)
{
    TDbDatabase& db = aBooks->Db();
    const TDbDialect& dialect = db.Dialect();
    // One statement per table; each value bound in the table's stored form, as the cursor
    // stores it.
    struct TInsert
    {
        QSqlQuery Query;
        QList<TDbFieldDef> Fields;
    };
    std::map<QString, TInsert> inserts;
    for (const TWrite& row : RowsOf(0)) {
        if (inserts.count(row.Table))
            continue;
        const TDbTableDef def = db.TableDefinition(row.Table);
        QStringList columns;
        QStringList marks;
        TInsert insert;
        for (const auto& [field, value] : row.Values) {
            columns << db.QuoteName(field);
            marks << QStringLiteral("?");
            insert.Fields << *def.FindField(field);
        }
        insert.Query =
            db.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(db.QuoteName(row.Table), columns.join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", "))));
        inserts[row.Table] = std::move(insert);
    }
    Rounds(state, db, [&] {
        for (int n = 0; n < Transactions; ++n)
            for (const TWrite& row : RowsOf(n)) {
                TInsert& insert = inserts[row.Table];
                QVariantList values;
                for (int i = 0; i < row.Values.size(); ++i)
                    values << dialect.ToStored(insert.Fields[i], row.Values[i].second);
                db.ExecutePrepared(insert.Query, values);
            }
    });
}

// The tables the generated books fill in bulk; the rest hold their few set-up rows.
const QStringList BulkTables = {QStringLiteral("Transact"), QStringLiteral("Dissect"),
                                QStringLiteral("DissGST"), QStringLiteral("PhyTrans")};

// Every row of the table as stored, in row-id order, by the fields of its definition.
QList<QVariantList> StoredRows(TDbDatabase& aDb, const QString& aTable, QStringList& aColumns)
{
    aColumns.clear();
    for (const TDbFieldDef& field : aDb.TableDefinition(aTable).Fields)
        aColumns << aDb.QuoteName(field.Name);
    QSqlQuery q = aDb.Execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(aColumns.join(QStringLiteral(", ")), aDb.QuoteName(aTable),
                                       aDb.Dialect().RowIdColumn()));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < aColumns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Writes the rows by one prepared INSERT per table, a transaction per aBatch rows; the rows
// written.
qint64 InsertPlain(TDbDatabase& aDb, const QString& aTable, const QStringList& aColumns,
                   const QList<QVariantList>& aRows, int aBatch)
{
    QSqlQuery insert = aDb.Prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(aDb.QuoteName(aTable), aColumns.join(QStringLiteral(", ")),
                 QStringList(aColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (qsizetype from = 0; from < aRows.size(); from += aBatch) {
        TDbTransaction transaction(aDb);
        for (qsizetype i = from; i < std::min<qsizetype>(aRows.size(), from + aBatch); ++i)
            aDb.ExecutePrepared(insert, aRows[i]);
        transaction.Commit();
    }
    return aRows.size();
}

void BM_GeneratedBooks(benchmark::State& state, const TBenchRun* aRun,
                       const std::optional<TDbServerSettings>& aServer)
{
    const int batch = 2000;
    while (state.KeepRunning()) {
        TBooks books(aServer, false);
        TDbDatabase& db = books.Db();
        const qint64 statementsBefore = db.StatementsRun();
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpu = std::clock();
        BuildGeneratedDataset(db, aRun->TemplateFolder(), BooksTransactions, 3 * BooksTransactions,
                              batch, true);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.counters["cpu_s"] = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        const qint64 statements = db.StatementsRun() - statementsBefore;

        // The yardstick: the same rows into books of their own, the set-up rows first, untimed.
        state.PauseTiming();
        TBooks plain(aServer, false);
        TDbDatabase& target = plain.Db();
        // Written with the settings the generated books are written with.
        if (target.Dialect().Embedded())
            for (const char* setting : {"temp_store = MEMORY", "cache_size = -65536",
                                        "synchronous = OFF", "wal_autocheckpoint = 10000"})
                target.Execute(QStringLiteral("PRAGMA ") + QLatin1String(setting));
        QStringList columns;
        for (const QString& table : db.GetTableNames()) {
            if (BulkTables.contains(table, Qt::CaseInsensitive))
                continue;
            const QList<QVariantList> rows = StoredRows(db, table, columns);
            if (rows.isEmpty())
                continue;
            target.Execute(QStringLiteral("DELETE FROM %1").arg(target.QuoteName(table)));
            InsertPlain(target, table, columns, rows, batch);
        }
        std::vector<std::pair<QStringList, QList<QVariantList>>> bulk;
        for (const QString& table : BulkTables) {
            QList<QVariantList> rows = StoredRows(db, table, columns);
            bulk.emplace_back(columns, std::move(rows));
        }
        state.ResumeTiming();
        timer.restart();
        qint64 rows = 0;
        for (qsizetype i = 0; i < BulkTables.size(); ++i)
            rows += InsertPlain(target, BulkTables[i], bulk[size_t(i)].first,
                                bulk[size_t(i)].second, batch);
        const double plainSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.counters["books_s"] = seconds;
        state.counters["plain_s"] = plainSeconds;
        state.counters["x_plain"] = seconds / plainSeconds;
        state.counters["rows"] = double(rows);
        state.counters["statements/1000rows"] = double(statements) * 1000.0 / double(rows);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--transactions=", 15) == 0)
            Transactions = std::max(1, std::atoi(argv[i] + 15));
        else if (std::strncmp(argv[i], "--dissections=", 14) == 0)
            Dissections = std::max(1, std::atoi(argv[i] + 14));
        else if (std::strncmp(argv[i], "--books=", 8) == 0)
            BooksTransactions = std::max(1, std::atoi(argv[i] + 8));
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    {
        const TBenchRun run;
        std::vector<std::unique_ptr<TBooks>> books;
        books.push_back(std::make_unique<TBooks>(std::nullopt));
        benchmark::RegisterBenchmark("WritePath/Embedded/Cursor", BM_Cursor, books.back().get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("WritePath/Embedded/PlainSql", BM_PlainSql, books.back().get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("WritePath/Embedded/GeneratedBooks", BM_GeneratedBooks, &run,
                                     std::nullopt)
            ->Unit(benchmark::kSecond)
            ->UseRealTime()
            ->Iterations(1);
        if (const auto server = BenchServer()) {
            books.push_back(std::make_unique<TBooks>(server));
            benchmark::RegisterBenchmark("WritePath/Server/Cursor", BM_Cursor, books.back().get())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("WritePath/Server/PlainSql", BM_PlainSql,
                                         books.back().get())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("WritePath/Server/GeneratedBooks", BM_GeneratedBooks, &run,
                                         server)
                ->Unit(benchmark::kSecond)
                ->UseRealTime()
                ->Iterations(1);
        }
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
