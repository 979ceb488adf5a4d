/*
 * Turns the references in a table's definition into database triggers, for SQLite and for
 * PostgreSQL. Every trigger stands on the source table, the one whose definition holds the
 * reference, and checks or changes the matching rows of the target table. InstallTriggers plans
 * the triggers of each reference, builds their SQL and compares it with what the catalogue holds;
 * only when the two differ does it drop the table's integrity triggers and create them again.
 * Installed triggers are recognised by their name prefix alone, so naming, finding and dropping
 * have to agree on it.
 */
#include "database/schema/QvReferentialIntegrity.h"

#include <QMap>
#include <QSqlQuery>

namespace {

// Triggers under another prefix are not found, so changing it would leave those already in a
// dataset in force beside the new ones. The queries compare it through substr rather than LIKE, in
// which an underscore matches any character.
const QString TriggerPrefix = QStringLiteral("__qv_ri$");

// What a single trigger does. The one "target required" action needs two kinds, because inserting
// and updating get separate triggers.
enum class TTriggerKind {
    RequiredOnInsert,
    RequiredOnUpdate,
    CascadeDelete,
    CascadeModify,
    BlockDelete,
    BlockModify
};

struct TTriggerPlan
{
    TTriggerKind Kind;
    // The setting of the whole action. It works together with the SkipOnNull of each source field:
    // either one is enough to pass over a null.
    bool SkipOnNull;
};

// The order of this list is a contract: names, events and SQL are all made from it and matched by
// position. The actions "target required" and "cascade delete" give three plans, RequiredOnInsert,
// RequiredOnUpdate and CascadeDelete, in places 1 to 3.
QList<TTriggerPlan> PlanOf(const TDbReferenceDef& ref)
{
    QList<TTriggerPlan> plans;
    for (const auto& action : ref.Actions) {
        switch (action.Action) {
        case TDbReferenceAction::raTargetRequired:
            plans << TTriggerPlan{TTriggerKind::RequiredOnInsert, action.SkipOnNull}
                  << TTriggerPlan{TTriggerKind::RequiredOnUpdate, action.SkipOnNull};
            break;
        case TDbReferenceAction::raCascadeDelete:
            plans << TTriggerPlan{TTriggerKind::CascadeDelete, action.SkipOnNull};
            break;
        case TDbReferenceAction::raCascadeModify:
            plans << TTriggerPlan{TTriggerKind::CascadeModify, action.SkipOnNull};
            break;
        case TDbReferenceAction::raBlockDelete:
            plans << TTriggerPlan{TTriggerKind::BlockDelete, action.SkipOnNull};
            break;
        case TDbReferenceAction::raBlockModify:
            plans << TTriggerPlan{TTriggerKind::BlockModify, action.SkipOnNull};
            break;
        }
    }
    return plans;
}

// The tags become part of trigger names stored in datasets. A changed tag makes the installed
// names differ from the wanted ones, so InstallTriggers then builds the table's triggers anew.
QString KindTag(TTriggerKind kind)
{
    switch (kind) {
    case TTriggerKind::RequiredOnInsert:
        return QStringLiteral("reqi");
    case TTriggerKind::RequiredOnUpdate:
        return QStringLiteral("requ");
    case TTriggerKind::CascadeDelete:
        return QStringLiteral("cdel");
    case TTriggerKind::CascadeModify:
        return QStringLiteral("cmod");
    case TTriggerKind::BlockDelete:
        return QStringLiteral("bdel");
    case TTriggerKind::BlockModify:
        return QStringLiteral("bmod");
    }
    return QString();
}

// Builds the pieces of one reference's triggers for one engine.
class TReferenceSql
{
public:
    TReferenceSql(const TDbDialect& dialect, const TDbTableDef& source, const TDbReferenceDef& ref,
                  const TDbTableDef& target)
        : D(dialect)
        , Source(source)
        , Ref(ref)
        , Target(target)
    {
        const TDbIndexDef* index = target.FindIndex(ref.TargetIndex);
        if (!index)
            throw EDbError(QStringLiteral("Reference of %1 names an unknown index %2 of %3")
                               .arg(source.TableName, ref.TargetIndex, target.TableName),
                           DbErrorCode::BadName);
        // Fewer sources than index fields are allowed, and then only the leading fields count: two
        // sources on an index of three fields match on the first two.
        if (ref.Sources.size() > index->Fields.size())
            throw EDbError(QStringLiteral("Reference of %1 has more fields than the index %2 of %3")
                               .arg(source.TableName, ref.TargetIndex, target.TableName),
                           DbErrorCode::BadName);
        for (int i = 0; i < ref.Sources.size(); ++i) {
            const TDbIndexFieldDef& key = index->Fields[i];
            const TDbFieldDef* targetField = target.FindField(key.FieldName);
            const TDbFieldDef* sourceField = source.FindField(ref.Sources[i].FieldName);
            if (!targetField || !sourceField)
                throw EDbError(
                    QStringLiteral("Reference of %1 names an unknown field").arg(source.TableName),
                    DbErrorCode::BadName);
            // The names are taken from the field definitions, not from the spelling in the
            // reference or the index. The three lists are filled together and share their
            // positions.
            TargetFields << D.QuoteName(targetField->Name);
            SourceFields << D.QuoteName(sourceField->Name);
            // Case is ignored only when the index field says so and both fields are text. Matches
            // then passes the same flag for both sides of the comparison.
            IgnoreCase << (key.IgnoreCase && TDbDialect::IsText(targetField->Type) &&
                           TDbDialect::IsText(sourceField->Type));
        }
    }

    // The key of the target row (its columns qualified as given) equals the row's sources.
    QString Matches(const QString& row, const QString& qualifier) const
    {
        // The qualifier is "t." inside the EXISTS queries, which give the target that alias, and
        // empty in the DELETE and UPDATE statements, which have none. The plain "=" is not true
        // when a side is null, so such a row finds no match; it is Skipped that lets nulls
        // through.
        QStringList terms;
        for (int i = 0; i < TargetFields.size(); ++i)
            terms << QStringLiteral("%1 = %2").arg(
                D.KeyExpression(qualifier + TargetFields[i], IgnoreCase[i]),
                D.KeyExpression(row + QLatin1Char('.') + SourceFields[i], IgnoreCase[i]));
        return terms.join(" AND ");
    }

    // The target rows that match the row (NEW or OLD).
    QString Match(const QString& row) const
    {
        return QStringLiteral("SELECT 1 FROM %1 t WHERE %2")
            .arg(D.QuoteName(Target.TableName), Matches(row, "t."));
    }

    // True when the action is passed over for the row: a skip-on-null source holds a null, or
    // the action skips nulls and a source holds one.
    QString Skipped(const QString& row, bool actionSkipsNull) const
    {
        QStringList terms;
        for (int i = 0; i < SourceFields.size(); ++i)
            if (actionSkipsNull || Ref.Sources[i].SkipOnNull)
                terms << QStringLiteral("%1.%2 IS NULL").arg(row, SourceFields[i]);
        // An empty result means that no null is passed over, and Condition then adds no term. With
        // sources A and B, of which only A skips nulls, the result for NEW tests A alone.
        return terms.isEmpty() ? QString() : QStringLiteral("(%1)").arg(terms.join(" OR "));
    }

    // A comparison that treats null as a value: null to null is no change, null to 5 is one.
    // UPDATE OF fires when a column is merely named in the statement, so without this test writing
    // a key back unchanged could be blocked.
    QString Changed() const
    {
        QStringList terms;
        for (const auto& field : SourceFields)
            terms << (D.Embedded() ? QStringLiteral("OLD.%1 IS NOT NEW.%1")
                                   : QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1"))
                         .arg(field);
        return QStringLiteral("(%1)").arg(terms.join(" OR "));
    }

    // Sets only the target fields that the reference covers, to the source's new values as they
    // are, without the case handling of Matches. SET takes bare column names, hence no qualifier.
    QString SetNewKeys() const
    {
        QStringList terms;
        for (int i = 0; i < TargetFields.size(); ++i)
            terms << QStringLiteral("%1 = NEW.%2").arg(TargetFields[i], SourceFields[i]);
        return terms.join(", ");
    }

    QString UpdateOf() const { return QStringLiteral("UPDATE OF %1").arg(SourceFields.join(", ")); }

    QString Message(TTriggerKind kind) const
    {
        switch (kind) {
        case TTriggerKind::RequiredOnInsert:
        case TTriggerKind::RequiredOnUpdate:
            return QStringLiteral(
                       "Referential integrity violation: the %1 row has no matching row in %2")
                .arg(Source.TableName, Target.TableName);
        case TTriggerKind::BlockDelete:
            return QStringLiteral("Referential integrity violation: the %1 row cannot be deleted "
                                  "while rows of %2 "
                                  "match it")
                .arg(Source.TableName, Target.TableName);
        case TTriggerKind::BlockModify:
            return QStringLiteral("Referential integrity violation: the %1 row cannot be changed "
                                  "while rows of %2 "
                                  "match it")
                .arg(Source.TableName, Target.TableName);
        // The cascading kinds raise no error and so have no message.
        default:
            return QString();
        }
    }

    // These four are held by reference, so the dialect, both definitions and the reference must
    // outlive this object.
    const TDbDialect& D;
    const TDbTableDef& Source;
    const TDbReferenceDef& Ref;
    const TDbTableDef& Target;
    QStringList TargetFields;
    QStringList SourceFields;
    QList<bool> IgnoreCase;
};

// The required checks run after the change, so that a row of a table that refers to itself can be
// its own match. The blocks run before it, while the row is still as it was.
QString Timing(TTriggerKind kind, const TReferenceSql& r)
{
    switch (kind) {
    case TTriggerKind::RequiredOnInsert:
        return QStringLiteral("AFTER INSERT");
    case TTriggerKind::RequiredOnUpdate:
    case TTriggerKind::CascadeModify:
        return QStringLiteral("AFTER ") + r.UpdateOf();
    case TTriggerKind::CascadeDelete:
        return QStringLiteral("AFTER DELETE");
    case TTriggerKind::BlockDelete:
        return QStringLiteral("BEFORE DELETE");
    case TTriggerKind::BlockModify:
        return QStringLiteral("BEFORE ") + r.UpdateOf();
    }
    return QString();
}

// The condition under which the trigger acts, and the row it looks at.
QString Condition(TTriggerKind kind, const TReferenceSql& r, bool skipOnNull)
{
    // A required check asks about the key the row now has. Cascades and blocks look for target
    // rows that still carry the old key, so they test OLD.
    const bool onNew =
        kind == TTriggerKind::RequiredOnInsert || kind == TTriggerKind::RequiredOnUpdate;
    const QString row = onNew ? QStringLiteral("NEW") : QStringLiteral("OLD");
    QStringList terms;
    const QString skipped = r.Skipped(row, skipOnNull);
    if (!skipped.isEmpty())
        terms << QStringLiteral("NOT ") + skipped;
    // The update kinds act only on a real change of key. A required check that skips nulls on A
    // becomes "NOT (NEW.A IS NULL) AND (OLD.A IS NOT NEW.A)" on SQLite, with the names quoted.
    if (kind == TTriggerKind::RequiredOnUpdate || kind == TTriggerKind::CascadeModify ||
        kind == TTriggerKind::BlockModify)
        terms << r.Changed();
    return terms.join(" AND ");
}

QString SqliteTrigger(const QString& name, TTriggerKind kind, const TReferenceSql& r,
                      bool skipOnNull)
{
    const QString condition = Condition(kind, r, skipOnNull);
    QString body;
    switch (kind) {
    case TTriggerKind::RequiredOnInsert:
    case TTriggerKind::RequiredOnUpdate:
        // RAISE(ABORT) undoes the statement that fired the trigger but leaves the surrounding
        // transaction open, so the caller decides what becomes of that.
        body = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE NOT EXISTS (%2);")
                   .arg(TDbDialect::Literal(r.Message(kind)), r.Match(QStringLiteral("NEW")));
        break;
    case TTriggerKind::BlockDelete:
    case TTriggerKind::BlockModify:
        body = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE EXISTS (%2);")
                   .arg(TDbDialect::Literal(r.Message(kind)), r.Match(QStringLiteral("OLD")));
        break;
    case TTriggerKind::CascadeDelete:
        body = QStringLiteral("DELETE FROM %1 WHERE %2;")
                   .arg(r.D.QuoteName(r.Target.TableName),
                        r.Matches(QStringLiteral("OLD"), QString()));
        break;
    case TTriggerKind::CascadeModify:
        body = QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                   .arg(r.D.QuoteName(r.Target.TableName), r.SetNewKeys(),
                        r.Matches(QStringLiteral("OLD"), QString()));
        break;
    }
    return QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW%4 BEGIN %5 END")
        .arg(r.D.QuoteName(name), Timing(kind, r), r.D.QuoteName(r.Source.TableName),
             condition.isEmpty() ? QString() : QStringLiteral(" WHEN ") + condition, body);
}

// Returns two statements per trigger: the function first, since the trigger names it. Both bear
// the same name, which DropTriggers relies on, and InstallTriggers relies on the order of the
// pair.
QStringList PgTrigger(const QString& name, TTriggerKind kind, const TReferenceSql& r,
                      bool skipOnNull)
{
    const QString condition = Condition(kind, r, skipOnNull);
    const QString target = r.D.QuoteName(r.Target.TableName);
    QString body;
    switch (kind) {
    case TTriggerKind::RequiredOnInsert:
    case TTriggerKind::RequiredOnUpdate:
        // 23503 is the server's own code for a foreign key violation, so this error looks to
        // callers like one from a built-in constraint.
        body = QStringLiteral(
                   "IF NOT EXISTS (%1) THEN RAISE EXCEPTION USING ERRCODE = '23503', MESSAGE = %2; "
                   "END IF;")
                   .arg(r.Match(QStringLiteral("NEW")), TDbDialect::Literal(r.Message(kind)));
        break;
    case TTriggerKind::BlockDelete:
    case TTriggerKind::BlockModify:
        body = QStringLiteral("IF EXISTS (%1) THEN RAISE EXCEPTION USING ERRCODE = '23503', "
                              "MESSAGE = %2; END IF;")
                   .arg(r.Match(QStringLiteral("OLD")), TDbDialect::Literal(r.Message(kind)));
        break;
    case TTriggerKind::CascadeDelete:
        body = QStringLiteral("DELETE FROM %1 WHERE %2;")
                   .arg(target, r.Matches(QStringLiteral("OLD"), QString()));
        break;
    case TTriggerKind::CascadeModify:
        body = QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                   .arg(target, r.SetNewKeys(), r.Matches(QStringLiteral("OLD"), QString()));
        break;
    }
    // The condition goes into the function instead of a WHEN clause, so a change in what is
    // skipped shows up in the function body, the part that InstallTriggers compares.
    if (!condition.isEmpty())
        body = QStringLiteral("IF %1 THEN %2 END IF;").arg(condition, body);
    const bool before = kind == TTriggerKind::BlockDelete || kind == TTriggerKind::BlockModify;
    // A BEFORE row trigger that returns NULL makes the server silently skip the row. The blocks
    // therefore return OLD for a delete and NEW for an update to let it go ahead; the result of an
    // AFTER trigger is ignored.
    const QString result = !before                             ? QStringLiteral("NULL")
                           : kind == TTriggerKind::BlockDelete ? QStringLiteral("OLD")
                                                               : QStringLiteral("NEW");
    const QString quoted = r.D.QuoteName(name);
    return {QStringLiteral(
                "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN %2 "
                "RETURN %3; END $f$")
                .arg(quoted, body, result),
            QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(quoted, Timing(kind, r), r.D.QuoteName(r.Source.TableName))};
}

// The body of a trigger function as the server keeps it.
QString FunctionBody(const QString& createFunction)
{
    // Takes what stands between the first and the last marker, spaces included, because the server
    // keeps the body exactly so: "AS $f$ BEGIN x END $f$" gives " BEGIN x END ". Trimming it would
    // make each comparison fail. A text without two markers gives an empty string.
    const qsizetype start = createFunction.indexOf(QStringLiteral("$f$"));
    const qsizetype end = createFunction.lastIndexOf(QStringLiteral("$f$"));
    return start < 0 || end <= start ? QString() : createFunction.mid(start + 3, end - start - 3);
}

// The integrity triggers on the table, by name, with their text (embedded) or their function's
// body (server).
QMap<QString, QString> InstalledTriggers(TDbDatabase& db, const QString& tableName)
{
    // The embedded query compares tbl_name exactly, so the table name has to be spelled as stored.
    // On the server, to_regclass gives null for an unknown table and the result is empty;
    // tgisinternal leaves out the triggers that the server makes for its own constraints.
    QSqlQuery q =
        db.Dialect().Embedded()
            ? db.Execute(
                  QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                 "tbl_name = ? AND substr(name, 1, %1) = ?")
                      .arg(TriggerPrefix.size()),
                  {tableName, TriggerPrefix})
            : db.Execute(
                  QStringLiteral(
                      "SELECT t.tgname, p.prosrc FROM pg_trigger t JOIN pg_proc p ON p.oid = "
                      "t.tgfoid WHERE t.tgrelid = to_regclass(?) AND NOT t.tgisinternal AND "
                      "substr(t.tgname, 1, %1) = ?")
                      .arg(TriggerPrefix.size()),
                  {db.QuoteName(tableName), TriggerPrefix});
    QMap<QString, QString> installed;
    while (q.next())
        installed.insert(q.value(0).toString(), q.value(1).toString());
    return installed;
}

} // namespace

// The second trigger of the first reference of Animal is "__qv_ri$Animal$1$requ2" before
// ShortName. The final number keeps two equal actions of one reference apart. Take names from here
// instead of composing them, since they must match those in the catalogue.
QStringList TQvReferentialIntegrity::TriggerNames(const TDbTableDef& source, int referenceIndex)
{
    QStringList names;
    const auto plans = PlanOf(source.References.at(referenceIndex));
    for (int i = 0; i < plans.size(); ++i)
        names << TDbDialect::ShortName(QStringLiteral("%1%2$%3$%4%5")
                                           .arg(TriggerPrefix, source.TableName)
                                           .arg(referenceIndex + 1)
                                           .arg(KindTag(plans[i].Kind))
                                           .arg(i + 1));
    return names;
}

// Item for item in the order of TriggerNames. Unlike Timing, it leaves out the column list of an
// update.
QStringList TQvReferentialIntegrity::TriggerEvents(const TDbTableDef& source, int referenceIndex)
{
    QStringList events;
    for (const auto& plan : PlanOf(source.References.at(referenceIndex))) {
        switch (plan.Kind) {
        case TTriggerKind::RequiredOnInsert:
            events << QStringLiteral("AFTER INSERT");
            break;
        case TTriggerKind::RequiredOnUpdate:
        case TTriggerKind::CascadeModify:
            events << QStringLiteral("AFTER UPDATE");
            break;
        case TTriggerKind::CascadeDelete:
            events << QStringLiteral("AFTER DELETE");
            break;
        case TTriggerKind::BlockDelete:
            events << QStringLiteral("BEFORE DELETE");
            break;
        case TTriggerKind::BlockModify:
            events << QStringLiteral("BEFORE UPDATE");
            break;
        }
    }
    return events;
}

// Only builds text and touches no database. Three plans give three statements for the embedded
// engine and six for the server. Raises EDbError when the reference does not fit the target's
// index or fields.
QStringList TQvReferentialIntegrity::CreateTriggerSql(const TDbDialect& dialect,
                                                      const TDbTableDef& source, int referenceIndex,
                                                      const TDbTableDef& target)
{
    const TDbReferenceDef& ref = source.References.at(referenceIndex);
    const TReferenceSql r(dialect, source, ref, target);
    const auto plans = PlanOf(ref);
    const QStringList names = TriggerNames(source, referenceIndex);
    QStringList sql;
    for (int i = 0; i < plans.size(); ++i) {
        if (dialect.Embedded())
            sql << SqliteTrigger(names[i], plans[i].Kind, r, plans[i].SkipOnNull);
        else
            sql << PgTrigger(names[i], plans[i].Kind, r, plans[i].SkipOnNull);
    }
    return sql;
}

QStringList TQvReferentialIntegrity::ExistingTriggers(TDbDatabase& db, const QString& tableName)
{
    // Resolved first because the embedded query matches the table name exactly.
    const QString actual = db.ResolveTableName(tableName);
    QSqlQuery q =
        db.Dialect().Embedded()
            ? db.Execute(
                  QStringLiteral(
                      "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? "
                      "AND substr(name, 1, %1) = ? ORDER BY name")
                      .arg(TriggerPrefix.size()),
                  {actual, TriggerPrefix})
            : db.Execute(QStringLiteral(
                             "SELECT tgname FROM pg_trigger WHERE tgrelid = to_regclass(?) "
                             "AND NOT tgisinternal AND substr(tgname, 1, %1) = ? ORDER BY tgname")
                             .arg(TriggerPrefix.size()),
                         {db.QuoteName(actual), TriggerPrefix});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void TQvReferentialIntegrity::DropTriggers(TDbDatabase& db, const QString& tableName)
{
    // The names are read to the end before the first drop, so no query is open on the catalogue
    // while it changes. On the server the function is dropped and CASCADE takes its trigger along;
    // dropping the trigger alone would leave the function.
    for (const auto& name : ExistingTriggers(db, tableName)) {
        if (db.Dialect().Embedded())
            db.Execute(QStringLiteral("DROP TRIGGER %1").arg(db.QuoteName(name)));
        else
            db.Execute(QStringLiteral("DROP FUNCTION %1() CASCADE").arg(db.QuoteName(name)));
    }
}

// Returns the target tables that do not exist yet, one entry per reference, so a name can occur
// twice. It opens no transaction itself; TMvTableRestructure::Run, for one, calls it inside its
// own, so that the table is not seen between dropping and creating.
QStringList TQvReferentialIntegrity::InstallTriggers(TDbDatabase& db, const QString& tableName)
{
    const TDbTableDef source = db.TableDefinition(tableName);
    QStringList missing;
    QStringList sql;
    QMap<QString, QString> wanted; // name -> what the catalogue keeps of it
    for (int i = 0; i < source.References.size(); ++i) {
        const QString& targetName = source.References[i].TargetTable;
        // A reference to a table still to be created gets no triggers now. InstallTriggersAround,
        // called for that table once it exists, adds them.
        if (!db.TableExists(targetName)) {
            missing << targetName;
            continue;
        }
        const QStringList statements =
            CreateTriggerSql(db.Dialect(), source, i, db.TableDefinition(targetName));
        const QStringList names = TriggerNames(source, i);
        // On the server the functions stand at the even places: 0 for the first trigger, 2 for the
        // second. Comparing bodies is enough, since the timing follows from the tag in the name
        // and the columns of UPDATE OF also occur in the body through Changed.
        for (int k = 0; k < names.size(); ++k)
            wanted.insert(names[k], db.Dialect().Embedded()
                                        ? statements[k]
                                        : FunctionBody(statements[qsizetype(2) * k]));
        sql << statements;
    }
    // Triggers that are already exactly as wanted stay: a schema build leaves an unchanged
    // dataset unchanged.
    if (InstalledTriggers(db, source.TableName) == wanted)
        return missing;
    // Drops all integrity triggers of the table, including those of references that the definition
    // no longer has. A table left without references ends up with none.
    DropTriggers(db, source.TableName);
    for (const auto& statement : sql)
        db.Execute(statement);
    return missing;
}

// For a table that has just appeared or changed: besides its own triggers, those of the tables
// that refer to it depend on its existence and its index.
void TQvReferentialIntegrity::InstallTriggersAround(TDbDatabase& db, const QString& tableName)
{
    InstallTriggers(db, tableName);
    for (const auto& other : db.GetTableNames()) {
        // Its own references, including any to itself, were dealt with by the call above.
        if (other.compare(tableName, Qt::CaseInsensitive) == 0)
            continue;
        const TDbTableDef def = db.TableDefinition(other);
        for (const auto& ref : def.References)
            if (ref.TargetTable.compare(tableName, Qt::CaseInsensitive) == 0) {
                InstallTriggers(db, other);
                // One call covers all references of the other table, so a second one to the same
                // target needs no further call.
                break;
            }
    }
}
