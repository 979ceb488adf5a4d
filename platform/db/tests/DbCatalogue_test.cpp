#include "DbTestSupport.h"

#include <functional>
#include <optional>

namespace {

class DbCatalogue : public DbPeopleTest
{
protected:
    // People with a field more, as a restructure leaves the table.
    static TDbTableDef PeopleWithNote()
    {
        TDbTableDef def = PeopleDef();
        def.Fields << Field("Note", TDbFieldType::ftShortString, 40);
        return def;
    }

    // The field names a cursor opened on the table works with.
    static QStringList OpenedFields(TDbDatabase& db)
    {
        TDbTable t(&db);
        t.SetTableName("people");
        t.Open();
        QStringList names;
        for (const auto& field : t.Definition().Fields)
            names << field.Name;
        return names;
    }

    // A table Herds whose stored definition is no definition.
    void MakeHerdsWithADamagedDefinition()
    {
        TDbTableDef herds;
        herds.TableName = "Herds";
        herds.Fields = {Field("Name", TDbFieldType::ftShortString, 20)};
        FDb->CreateTable(herds);
        FDb->Execute("UPDATE __qv_tabledefs SET definition = ? WHERE name = 'herds'",
                     {QStringLiteral("not a definition")});
    }

    static QStringList Names(const TDbTableDef& def)
    {
        QStringList names;
        for (const auto& field : def.Fields)
            names << field.Name;
        return names;
    }
};

// However a schema change is made through the layer, the next look at the table (its definition
// or a cursor opened on it) sees the table as it now is, never the definition read before.
TEST_P(DbCatalogue, NoDefinitionOutlivesASchemaChange)
{
    const QStringList before = Names(PeopleDef());
    const QStringList after = Names(PeopleWithNote());
    TDbTableDef renamed = PeopleDef();
    renamed.Fields[1].Name = "FullName";
    renamed.Indices[1].Fields[0].FieldName = "FullName";
    const struct
    {
        const char* Change;
        std::function<void()> Run;
        QStringList Expected;
    } changes[] = {
        {"made again over the old one", [&] { FDb->CreateTable(PeopleWithNote(), true); }, after},
        {"dropped and made anew",
         [&] {
             FDb->DeleteTable("People");
             FDb->CreateTable(renamed);
         },
         Names(renamed)},
        {"changed in a transaction that is rolled back",
         [&] {
             TDbTransaction t(*FDb);
             FDb->CreateTable(PeopleWithNote(), true);
             EXPECT_EQ(Names(FDb->TableDefinition("People")), after);
         },
         before},
        {"changed in a transaction that is committed",
         [&] {
             TDbTransaction t(*FDb);
             FDb->CreateTable(PeopleWithNote(), true);
             t.Commit();
         },
         after},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Change);
        FDb->CreateTable(PeopleDef(), true);
        ASSERT_EQ(Names(FDb->TableDefinition("People")), before);
        ASSERT_EQ(OpenedFields(*FDb), before);
        change.Run();
        EXPECT_EQ(Names(FDb->TableDefinition("PEOPLE")), change.Expected);
        EXPECT_EQ(OpenedFields(*FDb), change.Expected);
    }
}

// Embedded, a change another connection made is seen at once as well.
TEST_P(DbCatalogue, DefinitionsFollowAnotherConnectionsChangeOnTheEmbeddedEngine)
{
    if (Remote())
        GTEST_SKIP() << "the server gives no schema version to tell another connection's change";
    auto other = Connect();
    ASSERT_EQ(Names(FDb->TableDefinition("People")), Names(PeopleDef()));
    ASSERT_EQ(OpenedFields(*FDb), Names(PeopleDef()));
    other->CreateTable(PeopleWithNote(), true);
    EXPECT_EQ(Names(FDb->TableDefinition("People")), Names(PeopleWithNote()));
    EXPECT_EQ(OpenedFields(*FDb), Names(PeopleWithNote()));
    other->DeleteTable("People");
    EXPECT_THROW(FDb->TableDefinition("People"), EDbMissingTable);
}

// The stored definitions are read in one statement however many tables are looked at, and read
// again once after the schema changed.
TEST_P(DbCatalogue, OneReadOfTheStoredDefinitionsServesEveryTable)
{
    if (Remote())
        GTEST_SKIP() << "statements are counted at the embedded engine";
    QStringList tables{"People"};
    for (const char* name : {"Herds", "Paddocks", "Rainfall"}) {
        TDbTableDef def;
        def.TableName = QString::fromLatin1(name);
        def.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                      Field("Name", TDbFieldType::ftShortString, 20)};
        FDb->CreateTable(def);
        tables << def.TableName;
    }
    auto db = Connect();
    TStatementCounter reads(*db, "__qv_tabledefs");
    for (int round = 0; round < 2; ++round)
        for (const QString& table : tables) {
            EXPECT_EQ(db->TableDefinition(table.toUpper()).TableName, table);
            TDbTable t(db.get());
            t.SetTableName(table);
            t.Open();
        }
    EXPECT_EQ(reads.Count(), 1);
    FDb->DeleteTable("Rainfall");
    EXPECT_FALSE(db->TableExists("Rainfall"));
    for (const QString& table : tables.mid(0, 3))
        db->TableDefinition(table);
    EXPECT_EQ(reads.Count(), 2);
}

// A build of many tables in one transaction (each table made, its triggers and indices added,
// its definition looked at) reads the names and the stored definitions once, not after each of
// its own changes; what it made is known as it was made.
TEST_P(DbCatalogue, ABuildsOwnChangesLeaveTheCatalogueKnown)
{
    FDb->TableDefinition("People");
    // Names read again would send the stored definitions away with them. Statements are
    // counted at the embedded engine.
    std::optional<TStatementCounter> definitions;
    if (!Remote())
        definitions.emplace(*FDb, "__qv_tabledefs");
    TDbTransaction t(*FDb);
    QStringList made;
    for (const char* name : {"Herds", "Paddocks", "Rainfall"}) {
        TDbTableDef def;
        def.TableName = QString::fromLatin1(name);
        def.Fields = {Field("ID", TDbFieldType::ftAutoInc),
                      Field("Name", TDbFieldType::ftShortString, 20)};
        ASSERT_FALSE(FDb->TableExists(def.TableName));
        FDb->CreateTable(def);
        FDb->Execute(QStringLiteral("CREATE INDEX \"%1_Name\" ON \"%1\" (\"Name\")").arg(name));
        if (!Remote())
            FDb->Execute(QStringLiteral("CREATE TRIGGER \"%1_Touch\" AFTER UPDATE ON \"%1\" "
                                        "BEGIN SELECT 1; END")
                             .arg(name));
        EXPECT_EQ(FDb->TableDefinition(def.TableName.toUpper()), def);
        EXPECT_EQ(FDb->TableDefinition("People"), PeopleDef());
        made << def.TableName;
    }
    FDb->DeleteTable("Paddocks");
    EXPECT_FALSE(FDb->TableExists("Paddocks"));
    EXPECT_TRUE(FDb->TableExists("Rainfall"));
    t.Commit();
    // Only the writes of the definitions: those read before the build serve it throughout.
    if (definitions)
        EXPECT_EQ(definitions->Count(), 3 * 2 + 1);
    EXPECT_EQ(FDb->GetTableNames(), (QStringList{"Herds", "People", "Rainfall"}));
}

// An index or trigger of this connection's own keeps nothing that another connection changed
// before it: embedded, the schema's version tells, in a transaction or not.
TEST_P(DbCatalogue, AnOwnIndexKeepsNoDefinitionAnotherConnectionChanged)
{
    if (Remote())
        GTEST_SKIP() << "the server gives no schema version to tell another connection's change";
    auto other = Connect();
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
        FDb->CreateTable(PeopleDef(), true);
        ASSERT_EQ(Names(FDb->TableDefinition("People")), Names(PeopleDef()));
        other->CreateTable(PeopleWithNote(), true);
        std::optional<TDbTransaction> t;
        if (inTransaction)
            t.emplace(*FDb);
        FDb->Execute("CREATE INDEX People_Note ON People (Note)");
        EXPECT_EQ(Names(FDb->TableDefinition("People")), Names(PeopleWithNote()));
        EXPECT_EQ(OpenedFields(*FDb), Names(PeopleWithNote()));
        if (t)
            t->Commit();
    }
}

// Read together, the definitions are still taken one by one: a damaged one fails its own table
// only.
TEST_P(DbCatalogue, ADamagedDefinitionFailsOnlyItsOwnTable)
{
    MakeHerdsWithADamagedDefinition();
    auto db = Connect();
    EXPECT_EQ(db->TableDefinition("People"), PeopleDef());
    try {
        db->TableDefinition("Herds");
        FAIL() << "a damaged definition was read";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
    }
    EXPECT_EQ(OpenedFields(*db), Names(PeopleDef()));
}

// Definitions parsed ahead on another thread answer as those parsed when asked for: the stored
// ones, a damaged one failing its own table only, and none outliving a schema change.
TEST_P(DbCatalogue, DefinitionsParsedAheadAnswerAsTheStoredOnes)
{
    MakeHerdsWithADamagedDefinition();
    auto db = Connect();
    db->PrepareTableDefinitions();
    EXPECT_EQ(db->TableDefinition("PEOPLE"), PeopleDef());
    EXPECT_EQ(db->TableDefinition("PEOPLE").TableName, QStringLiteral("People"));
    try {
        db->TableDefinition("Herds");
        FAIL() << "a damaged definition was read";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), DbErrorCode::Damaged);
    }
    db->PrepareTableDefinitions();
    db->CreateTable(PeopleWithNote(), true);
    EXPECT_EQ(OpenedFields(*db), Names(PeopleWithNote()));
    db->PrepareTableDefinitions();
    db->DeleteTable("People");
    db->CreateTable(PeopleDef());
    EXPECT_EQ(db->TableDefinition("People"), PeopleDef());
}

QV_ON_EACH_ENGINE(DbCatalogue);

} // namespace
