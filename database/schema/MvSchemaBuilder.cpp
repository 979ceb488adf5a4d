/*
 * Creates, upgrades and fills dataset tables from dictionary definitions and a template dataset,
 * and drops and recreates the views, routines and triggers around them. For one table,
 * CreateOrUpgradeDictionaryTable chooses between a template copy, a plain create and a
 * restructure. The whole-dataset functions run the same steps inside one transaction and a
 * TWholeDatasetBuild guard, whose thread-local state postpones trigger installation and shares one
 * template connection. Code that holds this guard must call InstallEveryTableTriggers before it
 * commits, or the tables it made stay without integrity triggers.
 */
#include "database/schema/MvSchemaBuilder.h"

#include "core/base/MvWin32.h"
#include "core/log/Qv.Log.h"
#include "database/datasource/Qv.DataSource.SqlProviders.h"
#include "database/schema/MvTableRestructure.h"
#include "database/schema/MvTemplateDataset.h"
#include "database/schema/QvReferentialIntegrity.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <mutex>
#include <optional>

namespace {

// Guards TemplateDirOverride, which is shared by all threads; SchemaTemplateDir and
// SetSchemaTemplateDir take it for each access.
std::mutex TemplateDirMutex;
QString TemplateDirOverride;

// The hidden row id's column name, unquoted.
QString RowIdName(const TDbDialect& d)
{
    // Drops one quote character at each end: a quoted name of 7 characters gives mid(1, 5), the 5
    // characters between the quotes.
    const QString quoted = d.RowIdColumn();
    return quoted.mid(1, quoted.size() - 2);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The template dataset, read-only, on a connection of its own. Each new connection parses the
// template's whole schema again before its first statement, so a whole-dataset build reads every
// table it copies over one connection (TWholeDatasetBuild).
class TTemplateDataset
{
public:
    TTemplateDataset()
        : FConnection(QStringLiteral("qv-template-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        const QString file = QDir(SchemaTemplateDir()).filePath(TemplateDatasetFileName);
        // Has to run before the existence check and before the connection opens, so that both see
        // the file it leaves in place.
        TMvTemplateDataset::TakeUpStagedTemplate(file);
        // A missing or unopenable file is no error here. FOpen stays false, Definition then finds
        // no table, and CopyTemplateTable decides whether that matters.
        if (!QFileInfo::exists(file))
            return;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return;
        FDefinition.emplace(db);
        FOpen = FDefinition->prepare(
            QStringLiteral("SELECT definition FROM __qv_tabledefs WHERE name = ?"));
    }
    ~TTemplateDataset()
    {
        // Qt wants no query or database object of a connection alive when it is removed. The
        // prepared query goes first, and the inner block ends the life of the local handle before
        // removeDatabase.
        FDefinition.reset();
        {
            QSqlDatabase db = QSqlDatabase::database(FConnection, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(FConnection);
    }
    TTemplateDataset(const TTemplateDataset&) = delete;
    TTemplateDataset& operator=(const TTemplateDataset&) = delete;

    // The table's stored definition, when the template holds the table.
    std::optional<TDbTableDef> Definition(const QString& tableName)
    {
        if (!FOpen || !FDefinition)
            return std::nullopt;
        QSqlQuery& read = *FDefinition;
        // The prepared query is used again for each table, and the name is bound in lower case, so
        // callers may pass it in any letter case.
        read.addBindValue(tableName.toLower());
        const bool found = read.exec() && read.next();
        const QString text = found ? read.value(0).toString() : QString();
        // Ends the read so that the statement holds no open cursor on the template and can be run
        // again for the next table.
        read.finish();
        if (!found)
            return std::nullopt;
        return TDbTableDef::FromJson(text);
    }

    // Every row, in insertion order, as natural values by field name.
    QList<QVariantMap> Rows(const TDbTableDef& def)
    {
        // The template is a SQLite file whatever engine the target uses, so its names and stored
        // values are read with the embedded dialect. CopyTemplateTable converts them with the
        // target's dialect when it writes.
        const TDbDialect embedded(TDbServerMode::smEmbedded);
        QList<QVariantMap> rows;
        QSqlQuery q(QSqlDatabase::database(FConnection));
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                        .arg(embedded.QuoteName(def.TableName), embedded.RowIdColumn())))
            throw EMissingTemplate(QStringLiteral("The template of table %1 cannot be read: %2")
                                       .arg(def.TableName, q.lastError().text()));
        const QString rowId = RowIdName(embedded);
        while (q.next()) {
            QVariantMap row;
            // The row id is kept under its own name, beside the fields, which are keyed in lower
            // case. CopyTemplateTable looks both up by these same keys.
            row.insert(rowId, q.record().value(rowId));
            for (const auto& field : def.Fields)
                row.insert(field.Name.toLower(),
                           embedded.FromStored(field, q.record().value(field.Name)));
            rows << row;
        }
        return rows;
    }

private:
    QString FConnection;
    std::optional<QSqlQuery> FDefinition;
    bool FOpen = false;
};

// Inside a whole-dataset build the integrity triggers are installed once, for every table, at
// the end, and the template is read over one connection, opened when the first table is copied;
// a single table's create or copy installs its own and its neighbours' triggers at once and reads
// the template on a connection of its own.
thread_local int DeferredTriggerInstall = 0;
// Points to the template slot of the outermost whole-dataset build on this thread, or is null
// outside such a build.
thread_local std::optional<TTemplateDataset>* SharedTemplate = nullptr;

// A scope guard: while one lives on this thread, InstallTriggersOf does nothing and TemplateFor
// returns the shared template. It has to be in place before the first table is created or copied.
class TWholeDatasetBuild
{
public:
    TWholeDatasetBuild()
    {
        // A depth count lets builds nest: with two guards alive, the end of the inner one takes it
        // from 2 to 1 and installation stays deferred.
        ++DeferredTriggerInstall;
        if (!SharedTemplate)
            SharedTemplate = &FTemplate;
    }
    ~TWholeDatasetBuild()
    {
        --DeferredTriggerInstall;
        // The guard that set the pointer clears it, so an inner guard does not take the template
        // away from the outer build.
        if (SharedTemplate == &FTemplate)
            SharedTemplate = nullptr;
    }
    TWholeDatasetBuild(const TWholeDatasetBuild&) = delete;
    TWholeDatasetBuild& operator=(const TWholeDatasetBuild&) = delete;

private:
    std::optional<TTemplateDataset> FTemplate;
};

// The template as the current build reads it; own, where no whole-dataset build shares one.
TTemplateDataset& TemplateFor(std::optional<TTemplateDataset>& own)
{
    std::optional<TTemplateDataset>& source = SharedTemplate ? *SharedTemplate : own;
    // The template is opened on first use. A build that copies no template table never opens the
    // file.
    if (!source)
        source.emplace();
    return *source;
}

void InstallTriggersOf(TDbDatabase& db, const QString& tableName)
{
    if (DeferredTriggerInstall == 0)
        TQvReferentialIntegrity::InstallTriggersAround(db, tableName);
}

// Meant for the end of a build, when the referenced tables exist as well. Tables that the build
// left out, such as skipped budget tables, are passed over unless the dataset already has them.
void InstallEveryTableTriggers(TDbDatabase& db)
{
    for (const auto& info : nxcgTableInfos())
        if (info.Callback && db.TableExists(info.TableName))
            TQvReferentialIntegrity::InstallTriggers(db, info.TableName);
}

void ApplySecurity(IUACTableSecurity* uac, const QString& tableName)
{
    if (uac)
        uac->ApplyCurrentSecurityToTable(tableName);
}

void CreateFromDictionary(TDbDatabase& db, const TnxDataDictionary& dict, IUACTableSecurity* uac)
{
    db.CreateTable(dict.Table);
    InstallTriggersOf(db, dict.TableName());
    ApplySecurity(uac, dict.TableName());
}

// Gives null when the service is not registered, so callers must test the result; the work that
// depends on it is then left out.
template <class TService> std::shared_ptr<TService> OptionalService()
{
    return ServiceLocator().HasService<TService>() ? ServiceLocator().GetService<TService>()
                                                   : nullptr;
}

// Objects of the layer itself (auto-increment numbers, referential integrity) are not schema
// objects of the scripts.
bool IsLayerObject(const QString& name)
{
    return name.startsWith(QStringLiteral("__qv")) || name.contains(QStringLiteral("$ai$"));
}

// The statements that drop every schema object of the type ("view", "trigger") in the
// embedded dataset file.
QStringList EmbeddedDrops(TDbDatabase& db, const QString& type)
{
    // The names are gathered in full and returned as statements, so nothing is dropped while the
    // catalog is still being read.
    QStringList statements;
    QSqlQuery q =
        db.Execute(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"), {type});
    while (q.next())
        if (!IsLayerObject(q.value(0).toString()))
            statements << QStringLiteral("DROP %1 %2")
                              .arg(type.toUpper(), db.QuoteName(q.value(0).toString()));
    return statements;
}

} // namespace

// The functions are written for the PostgreSQL server, so an embedded dataset gets none.
void CreateLedgerFunctions(TDbDatabase& db)
{
    if (db.Dialect().Embedded())
        return;
    db.Execute(TDbDialect::SignedAmountFunctionPg());
    db.Execute(TDbDialect::TransNumTextFunctionPg());
}

// The view adds up changes per animal and paddock and leaves out zero totals. A type 3 change of
// 10 head and a type 1 change of 4 give 6; a further type 5 change of 6 gives 0, and the row
// disappears.
QStringList AnimalLocationViewSql(const TDbDialect& dialect)
{
    // Change types 3, 4, 7 and 8 put head on a paddock, 1 and 5 take them off; the others leave
    // the locations as they are.
    const QString select = QStringLiteral(
        "SELECT l.\"AnimalId\", l.\"PaddockId\", l.\"HeadCount\" FROM (SELECT c.\"AnimalID\" AS "
        "\"AnimalId\", c.\"PaddockID\" AS \"PaddockId\", SUM(CASE WHEN c.\"ChangeType\" IN (3, 4, "
        "7, 8) THEN c.\"HeadCount\" WHEN c.\"ChangeType\" IN (1, 5) THEN -c.\"HeadCount\" ELSE 0 "
        "END) AS \"HeadCount\" FROM \"AnimalLocationChange\" c GROUP BY c.\"AnimalID\", "
        "c.\"PaddockID\") l WHERE l.\"HeadCount\" <> 0");
    const QString view = dialect.QuoteName(QStringLiteral("AnimalLocation"));
    // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped by a statement of its own.
    // The list must be run in order.
    if (dialect.Embedded())
        return {QStringLiteral("DROP VIEW IF EXISTS %1").arg(view),
                QStringLiteral("CREATE VIEW %1 AS %2").arg(view, select)};
    return {QStringLiteral("CREATE OR REPLACE VIEW %1 AS %2").arg(view, select)};
}

// A real table called AnimalLocation keeps the name and no view is made. Without
// AnimalLocationChange there is nothing to read from, so the call does nothing.
void CreateAnimalLocationView(TDbDatabase& db)
{
    if (db.TableExists(QStringLiteral("AnimalLocation")) ||
        !db.TableExists(QStringLiteral("AnimalLocationChange")))
        return;
    for (const auto& statement : AnimalLocationViewSql(db.Dialect()))
        db.Execute(statement);
}

void DropAnimalLocationView(TDbDatabase& db)
{
    // DROP VIEW fails on both engines when the name belongs to a table, even with IF EXISTS, so a
    // table is left alone.
    if (db.TableExists(QStringLiteral("AnimalLocation")))
        return;
    db.Execute(QStringLiteral("DROP VIEW IF EXISTS %1")
                   .arg(db.QuoteName(QStringLiteral("AnimalLocation"))));
}

QString SchemaTemplateDir()
{
    std::lock_guard lock(TemplateDirMutex);
    return TemplateDirOverride.isEmpty() ? TMvWinPath::GetTemplateDir() : TemplateDirOverride;
}

// An empty folder takes the override away, and SchemaTemplateDir returns the platform's template
// folder again. A template that is already open keeps its file.
void SetSchemaTemplateDir(const QString& folder)
{
    std::lock_guard lock(TemplateDirMutex);
    TemplateDirOverride = folder;
}

TnxDataDictionaryPtr NewTableDictionary(const QString& tableName)
{
    return BuildTableDefinition(tableName);
}

// The password is passed on just for a dictionary marked as encrypted; others get an empty string.
QString DictionaryPasswordFor(const QString& password, const TnxDataDictionary& dictionary)
{
    return dictionary.Encrypted() ? password : QString();
}

QDate BaseDate1900()
{
    return QDate(1900, 1, 1);
}

// Fills the two tables whose rows come from a service and not from a dictionary. Without that
// service the table stays as it was created or copied.
void AfterDictionaryTableCreated(const QString& tableName)
{
    if (SameName(tableName, QStringLiteral("MeasUnit"))) {
        if (auto loader = OptionalService<IMeasUnitDataLoader>())
            loader->UpdateAllMeasUnitData();
    } else if (SameName(tableName, QStringLiteral("Palette"))) {
        if (auto palette = OptionalService<IStandardPaletteDS>())
            palette->WriteStandardPaletteDBRecords();
    }
}

// Replaces the table's rows with the template's, creating or rebuilding the table where needed.
// With a dictionary the layout comes from there, otherwise from the template's stored definition.
// Rows already in an existing table are lost, so callers choose this for tables that are missing
// or immutable.
void CopyTemplateTable(const QString& tableName, TDbDatabase& db, IUACTableSecurity* uac,
                       const TnxDataDictionary* dictionary)
{
    // Declared in this scope because source may refer to it until the function ends.
    std::optional<TTemplateDataset> own;
    TTemplateDataset& source = TemplateFor(own);
    const std::optional<TDbTableDef> templateDef = source.Definition(tableName);
    const bool exists = db.TableExists(tableName);
    if (!templateDef) {
        const QString text =
            QStringLiteral("The template of table %1 is missing from %2")
                .arg(tableName, QDir(SchemaTemplateDir()).filePath(TemplateDatasetFileName));
        // Without a template a missing table cannot be made, which is an error. An existing table
        // keeps its rows, and a warning is logged.
        if (!exists)
            throw EMissingTemplate(text);
        TQvSystemLog::WriteLog(text, plWarn);
        return;
    }
    // The rows are read before the target is changed, so an unreadable template throws while the
    // old table is still whole.
    const QList<QVariantMap> rows = source.Rows(*templateDef);
    const TDbTableDef wanted = dictionary ? dictionary->Table : *templateDef;

    TDbTransaction transaction(db);
    if (exists) {
        TDbTableDef current = db.TableDefinition(tableName);
        // The names are made equal before comparing, so a difference in letter case alone does not
        // cause a rebuild.
        current.TableName = wanted.TableName;
        if (current == wanted) {
            // The integrity triggers go first so that emptying the table does not set them off.
            // They return at the end of the copy, or at the end of a whole-dataset build.
            TQvReferentialIntegrity::DropTriggers(db, tableName);
            db.EmptyTable(tableName);
        } else {
            TQvReferentialIntegrity::DropTriggers(db, tableName);
            db.DeleteTable(tableName);
            db.CreateTable(wanted);
        }
    } else {
        db.CreateTable(wanted);
    }
    // The columns follow the table as the database reports it. A template field that the target
    // lacks is ignored, and a target field that the template lacks is given an empty value to
    // store.
    const TDbTableDef target = db.TableDefinition(wanted.TableName);
    const TDbDialect& d = db.Dialect();
    // The template's row ids come along, so that a copy made twice is the same copy.
    const QString rowId = RowIdName(d);
    // Columns, marks and values all start with the row id, and the three must stay in step: a
    // table with two fields gets three marks.
    QStringList columns{d.RowIdColumn()};
    QStringList marks{QStringLiteral("?")};
    for (const auto& field : target.Fields) {
        columns << db.QuoteName(field.Name);
        marks << QStringLiteral("?");
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(db.QuoteName(target.TableName), columns.join(", "), marks.join(", "));
    qint64 highestRow = 0;
    for (const auto& row : rows) {
        QVariantList values{row.value(rowId)};
        highestRow = std::max(highestRow, row.value(rowId).toLongLong());
        for (const auto& field : target.Fields)
            values << d.ToStored(field, row.value(field.Name.toLower()));
        db.Execute(insert, values);
    }
    // Inserting explicit ids does not move a PostgreSQL sequence. After template rows 1, 2 and 5
    // it is set to 5, so the next row gets 6 and does not collide. An empty template is skipped
    // because a sequence that starts at 1 refuses the value 0.
    if (!d.Embedded() && highestRow > 0)
        db.Execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                   {db.QuoteName(target.TableName), rowId, highestRow});
    InstallTriggersOf(db, target.TableName);
    transaction.Commit();
    ApplySecurity(uac, target.TableName);
}

void RestructureTableIfChanged(TDbDatabase& db, const QString& tableName, const QString& password,
                               const TnxDataDictionary& dictionary,
                               const TSchemaTaskProgress& progress, bool& cancel)
{
    Q_UNUSED(password); // rows are kept as ordinary rows; the engine takes no table password
    cancel = false;
    TDbTableDef wanted = dictionary.Table;
    // Uses the name under which the database holds the table, so that the wanted definition is
    // compared and run against that very table.
    wanted.TableName = db.ResolveTableName(tableName);
    TMvTableRestructure restructure(db, wanted);
    if (restructure.IsCurrent())
        return;
    restructure.Run(progress, cancel);
}

// SQLite refuses VACUUM inside a transaction, so the packing is left out there. A missing table
// ends the call without a report; otherwise progress is called once, at 100 percent.
void PackTableWithProgress(TDbDatabase& db, const QString& tableName, const QString& password,
                           const TSchemaTaskProgress& progress, bool& cancel)
{
    Q_UNUSED(password);
    cancel = false;
    if (!db.TableExists(tableName))
        return;
    TSchemaTaskStatus status;
    status.StartTime = QDateTime::currentDateTimeUtc();
    // The embedded engine packs the whole file; the server reclaims a table's space itself.
    if (db.Dialect().Embedded() && !db.InTransaction())
        db.Execute(QStringLiteral("VACUUM"));
    status.Finished = true;
    status.PercentDone = 100;
    status.SnapshotTime = QDateTime::currentDateTimeUtc();
    if (progress)
        progress(db.ResolveTableName(tableName), status, cancel);
}

// An immutable prepopulated table is copied from the template on each call, even when it exists.
// Another missing table is copied if it is prepopulated and created empty if not. An existing one
// is restructured when its layout differs and keeps its place. A builder that is null or gives no
// dictionary ends the call with cancel false.
void CreateOrUpgradeDictionaryTable(TDbDatabase& db, const QString& tableName,
                                    const QString& password, IUACTableSecurity* uac, bool& cancel,
                                    const TSchemaTaskProgress& progress,
                                    const TSchemaDictBuilder& builder)
{
    cancel = false;
    const TnxDataDictionaryPtr dict = builder ? builder() : nullptr;
    if (!dict)
        return;
    const QString tablePassword = DictionaryPasswordFor(password, *dict);
    TPrepopulatedTableInfo info;
    const bool prepopulated = GetPrepopulatedTableInfo(tableName, info);
    bool isNew = false;
    if (prepopulated && info.Immutable) {
        CopyTemplateTable(tableName, db, uac, dict.get());
        isNew = true;
    } else if (!db.TableExists(tableName)) {
        isNew = true;
        if (prepopulated)
            CopyTemplateTable(tableName, db, uac, dict.get());
        else
            CreateFromDictionary(db, *dict, uac);
    }
    // A table that was just copied or created already has the wanted layout and its security, so
    // the restructure below is not needed.
    if (isNew) {
        AfterDictionaryTableCreated(tableName);
        return;
    }
    RestructureTableIfChanged(db, tableName, tablePassword, *dict, progress, cancel);
    ApplySecurity(uac, tableName);
}

// A name without a registered builder is ignored without an error. No progress is reported, and
// the cancel flag does not reach the caller.
void CreateOrUpgradeNamedTable(TDbDatabase& db, const QString& tableName, const QString& password,
                               IUACTableSecurity* uac)
{
    bool cancel = false;
    const TnxcgCreateDictCallback builder = FindTableBuilder(tableName);
    if (builder)
        CreateOrUpgradeDictionaryTable(db, tableName, password, uac, cancel, nullptr, builder);
}

void CreateDictionaryTableIfMissing(TDbDatabase& db, const QString& tableName,
                                    const QString& password, IUACTableSecurity* uac, bool& cancel,
                                    const TSchemaDictBuilder& builder)
{
    Q_UNUSED(password); // rows are kept as ordinary rows; the engine takes no table password
    cancel = false;
    const TnxDataDictionaryPtr dict = builder ? builder() : nullptr;
    // An existing table is left as it is, even if its layout differs from the dictionary;
    // upgrading is the work of CreateOrUpgradeDictionaryTable.
    if (!dict || db.TableExists(tableName))
        return;
    if (IsPrepopulatedTableName(tableName))
        CopyTemplateTable(tableName, db, uac, dict.get());
    else
        CreateFromDictionary(db, *dict, uac);
    AfterDictionaryTableCreated(tableName);
}

void CreateMissingDictionaryTables(TDbDatabase& db, IUACTableSecurity* uac, const QString& password)
{
    TDbTransaction transaction(db);
    const TWholeDatasetBuild whole;
    // CreateAnimalLocationView makes no view while a table holds this name, so the table has to go
    // first.
    if (db.TableExists(QStringLiteral("AnimalLocation")))
        db.DeleteTable(QStringLiteral("AnimalLocation"));
    bool cancel = false;
    for (const auto& info : nxcgTableInfos()) {
        if (IsBudgetTableName(info.TableName))
            continue;
        CreateDictionaryTableIfMissing(db, info.TableName, password, uac, cancel, info.Callback);
    }
    InstallEveryTableTriggers(db);
    CreateLedgerFunctions(db);
    CreateAnimalLocationView(db);
    transaction.Commit();
}

void BuildDatabaseSchema(TDbDatabase& db, IUACTableSecurity* uac, const QString& password,
                         const TSchemaTaskProgress& progress, bool skipBudgetTables)
{
    // Every script is read before anything is dropped: a script that cannot be read leaves the
    // dataset as it was.
    const auto sql = OptionalService<IProvideSql>();
    if (sql) {
        sql->GetRoutines();
        sql->GetViews();
        sql->GetTriggers();
    }
    TDbTransaction transaction(db);
    const TWholeDatasetBuild whole;
    if (sql) {
        // Script objects are dropped before the tables change, because a view or trigger that
        // depends on a table can block its restructure or fire during it.
        DropStoredRoutinesAndViews(db);
        DropTriggers(db);
    }
    // The server refuses to drop a table that a view reads, and a restructure drops it.
    DropAnimalLocationView(db);
    bool cancel = false;
    for (const auto& info : nxcgTableInfos()) {
        if (skipBudgetTables && IsBudgetTableName(info.TableName))
            continue;
        CreateOrUpgradeDictionaryTable(db, info.TableName, password, uac, cancel, progress,
                                       info.Callback);
        // A cancel ends the loop but not the function: the steps below still run and the
        // transaction is committed.
        if (cancel)
            break;
    }
    InstallEveryTableTriggers(db);
    // Also after a cancel: the tables done so far stay, and the dataset keeps its integrity
    // triggers and schema objects.
    if (sql) {
        CreateRoutinesAndViews(db, *sql);
        CreateTriggers(db, *sql);
    }
    CreateLedgerFunctions(db);
    CreateAnimalLocationView(db);
    transaction.Commit();
}

// Recreates the views, routines and script triggers without changing a table. The scripts are read
// before the transaction starts, so one that cannot be read leaves the old objects in place. The
// general drop takes the AnimalLocation view along, which is why it is made again here.
void RebuildSchemaObjects(TDbDatabase& db, IProvideSql& sql)
{
    sql.GetRoutines();
    sql.GetViews();
    sql.GetTriggers();
    TDbTransaction transaction(db);
    DropStoredRoutinesAndViews(db);
    DropTriggers(db);
    CreateLedgerFunctions(db);
    CreateAnimalLocationView(db);
    CreateRoutinesAndViews(db, sql);
    CreateTriggers(db, sql);
    transaction.Commit();
}

void DropStoredRoutinesAndViews(TDbDatabase& db)
{
    QStringList statements;
    if (db.Dialect().Embedded()) {
        statements = EmbeddedDrops(db, QStringLiteral("view"));
    } else {
        QSqlQuery views = db.Execute(
            QStringLiteral("SELECT viewname FROM pg_views WHERE schemaname = current_schema()"));
        while (views.next())
            if (!IsLayerObject(views.value(0).toString()))
                statements << QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE")
                                  .arg(db.QuoteName(views.value(0).toString()));
        // The regprocedure text holds the argument types as well as the name, so overloads of one
        // name are dropped one by one. The kinds 'f' and 'p' are plain functions and procedures;
        // aggregates and window functions are not listed.
        QSqlQuery routines = db.Execute(
            QStringLiteral("SELECT p.proname, p.oid::regprocedure::text, p.prokind FROM pg_proc p "
                           "WHERE p.pronamespace = "
                           "current_schema()::regnamespace AND p.prokind IN ('f', 'p')"));
        while (routines.next())
            if (!IsLayerObject(routines.value(0).toString()))
                statements << QStringLiteral("DROP ROUTINE IF EXISTS %1 CASCADE")
                                  .arg(routines.value(1).toString());
    }
    // CASCADE may already have removed an object that comes later in the list, and IF EXISTS lets
    // its own statement pass.
    for (const auto& statement : statements)
        db.Execute(statement);
}

void DropTriggers(TDbDatabase& db)
{
    QStringList statements;
    if (db.Dialect().Embedded()) {
        statements = EmbeddedDrops(db, QStringLiteral("trigger"));
    } else {
        // Internal triggers, which PostgreSQL makes for its constraints, are left out. A trigger
        // name is unique just within its table there, so the drop has to name the table too.
        QSqlQuery q = db.Execute(QStringLiteral(
            "SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = "
            "t.tgrelid WHERE NOT t.tgisinternal AND c.relnamespace = "
            "current_schema()::regnamespace"));
        while (q.next())
            if (!IsLayerObject(q.value(0).toString()))
                statements << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                                  .arg(db.QuoteName(q.value(0).toString()),
                                       db.QuoteName(q.value(1).toString()));
    }
    for (const auto& statement : statements)
        db.Execute(statement);
}

// Routines come before views so that a view can call them. Within each group the provider's order
// is kept, so an object must come after those it needs.
void CreateRoutinesAndViews(TDbDatabase& db, IProvideSql& sql)
{
    for (const auto& routine : sql.GetRoutines())
        db.Execute(routine);
    for (const auto& view : sql.GetViews())
        db.Execute(view);
}

// Both callers run this after CreateRoutinesAndViews, so a trigger may refer to a routine or view
// of the scripts.
void CreateTriggers(TDbDatabase& db, IProvideSql& sql)
{
    for (const auto& trigger : sql.GetTriggers())
        db.Execute(trigger);
}

// Returns the highest version stored in QvStart, or 0 when the table or the entry is missing.
int ReadSchemaObjectsVersion(TDbDatabase& db)
{
    if (!db.TableExists(QStringLiteral("QvStart")))
        return 0;
    QSqlQuery q = db.Execute(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'Schema' AND %4 = 'RoutinesVersion'")
            .arg(db.QuoteName(QStringLiteral("Value")), db.QuoteName(QStringLiteral("QvStart")),
                 db.QuoteName(QStringLiteral("Section")), db.QuoteName(QStringLiteral("Name"))));
    int highest = 0;
    while (q.next()) {
        bool ok = false;
        // Text that is not a whole number counts as 0: the values "7", " 12 " and "x" give 12.
        const int value = q.value(0).toString().trimmed().toInt(&ok);
        highest = std::max(highest, ok ? value : 0);
    }
    return highest;
}
