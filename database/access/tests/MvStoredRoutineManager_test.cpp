/*
 * Checks the manager that turns a routine name and a list of values into a runner ready to run.
 * Declarations and bodies live apart: the manager's catalogue holds kinds and parameters, the
 * registry holds the lambdas that do the work, and a run needs both. The first tests fill runners
 * without running them; the fixture's tests give two declared routines a body and run them on each
 * engine. Manager, registry and provider state are shared across tests, so TearDown clears what a
 * test put there.
 */
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"

#include <QObject>
#include <QSet>

namespace {

// Returns the message of the EMvException that the call raises, or a fixed text if it raises none,
// so one comparison checks both that it failed and why. An exception of an unrelated type passes
// through to the test.
template <class TFunc> QString MessageOf(TFunc&& aCall)
{
    try {
        aCall();
    } catch (const EMvException& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

TEST(TMvStoredRoutineManager, DeclaresTheCatalogueOnce)
{
    const QList<TStoredRoutineInfo>& catalogue = StoredRoutineCatalogue();
    ASSERT_EQ(catalogue.size(), 182);
    QSet<QString> names;
    // Lookup ignores letter case, so two names differing in case alone would clash. Lower-casing
    // them makes such a pair fall together in the set and leaves fewer than 182.
    for (const TStoredRoutineInfo& routine : catalogue)
        names.insert(routine.RoutineName.toLower());
    EXPECT_EQ(names.size(), 182);

    // The repeated call must add nothing and raise nothing, whereas AddRoutine refuses a name that
    // is already declared.
    RegisterAllStoredRoutines();
    RegisterAllStoredRoutines();
    auto& manager = TMvStoredRoutineManager::Instance();
    EXPECT_EQ(manager.RoutineCount(), 182);
    EXPECT_EQ(MessageOf([&] { manager.AddRoutine(catalogue.first()); }),
              "Duplicate stored routine A_MeasUnit_GetAll");
    EXPECT_EQ(manager.RoutineCount(), 182);
}

TEST(TMvStoredRoutineManager, LookupIgnoresCaseAndUnknownNamesFail)
{
    RegisterAllStoredRoutines();
    auto& manager = TMvStoredRoutineManager::Instance();
    // Get overwrites this name, so it is never looked up. A null database is enough because the
    // runner is only filled, not run.
    TMvNexusStoredProcedure procedure(nullptr, "placeholder");
    manager.Get(procedure, "uac_ACCESSITEMSET_add");
    // The runner receives the catalogue's spelling, not the caller's, and the declared parameters
    // in their order, each without a value as none was given.
    EXPECT_EQ(procedure.RoutineName(), "UAC_AccessItemSet_Add");
    ASSERT_EQ(procedure.Params().size(), 4);
    EXPECT_EQ(procedure.Params()[0].Name, "aSetID");
    EXPECT_EQ(procedure.Params()[0].ParamType, TParamType::ptOutput);
    EXPECT_EQ(procedure.Params()[3].Name, "aRank");
    EXPECT_EQ(procedure.Params()[3].ParamType, TParamType::ptInput);
    for (const TMvRoutineParam& param : procedure.Params())
        EXPECT_TRUE(param.Value.isNull()) << param.Name.toStdString();
    EXPECT_EQ(manager.Routine("company_currencyformat_update").Kind,
              TStoredRoutineKind::srkProcedure);

    // A second Get replaces the declaration instead of adding to it.
    manager.Get(procedure, "Fin_Cat_GetSubs", {4});
    // The four parameters of UAC_AccessItemSet_Add are gone; had they stayed, there would be five.
    ASSERT_EQ(procedure.Params().size(), 1);
    EXPECT_EQ(procedure.Read("aCatID").toInt(), 4);

    // This database is never opened, so an unknown name has to be rejected before anything runs on
    // it.
    TMvDataBase unopened;
    // Near misses count as unknown: a missing final s, a leading blank, an empty name, the name of
    // a table. Names are neither trimmed nor completed.
    const std::vector<std::function<void()>> unknownCalls = {
        [&] { manager.Get(procedure, "Fin_Cat_GetSub"); },
        [&] { manager.GetFunction(unopened, "No_Such_Routine"); },
        [&] { manager.GetProcedure(unopened, " UAC_Role_Remove"); },
        [&] { manager.DoProcedure(unopened, ""); },
        [&] { manager.Routine("Items"); },
    };
    for (const auto& call : unknownCalls)
        EXPECT_EQ(MessageOf(call), "No such stored routine");
}

TEST(TMvStoredRoutineManager, ValuesFollowTheParametersInOrder)
{
    RegisterAllStoredRoutines();
    auto& manager = TMvStoredRoutineManager::Instance();
    TMvNexusStoredProcedure procedure(nullptr, "placeholder");

    // Fewer values than parameters leave the rest empty; characters become texts; a 64-bit
    // integer reaches its 64-bit parameter whole.
    const qint64 allAccess = Q_INT64_C(0x1'0000'0003);
    // Values are assigned by position, so the empty first one holds a place and S lands in the
    // name, 7 in the type. The fourth is 4294967299, which would arrive as 3 if cut to 32 bits.
    // The float arrives as a double.
    manager.Get(procedure, "UAC_AccessItem_Add", {QVariant(), QChar('S'), 7, allAccess, 2.5f});
    EXPECT_EQ(procedure.Read("aAccessItemName"), QVariant(QStringLiteral("S")));
    EXPECT_EQ(procedure.Read("aAccessItemType").toInt(), 7);
    EXPECT_EQ(procedure.Read("aRelevantAccessTypes").toLongLong(), allAccess);
    EXPECT_EQ(procedure.Read("aRank").metaType().id(), QMetaType::Double);
    EXPECT_TRUE(procedure.Read("aAccessItemSetID").isNull());

    // The dashboard routines take their values from the second position on.
    manager.Get(procedure, "gadget_Property_GetMobAnimalCount", {99, 12, QDate(2024, 3, 1)});
    // The 99 in first place reaches neither of these parameters; 12 goes to aPropertyId and the
    // date to at_date.
    EXPECT_EQ(procedure.Read("aPropertyId").toInt(), 12);
    EXPECT_EQ(procedure.Read("at_date").toDate(), QDate(2024, 3, 1));

    int local = 0;
    QObject object;
    // A pointer is no value a parameter can carry. Get refuses it while filling the runner, with 5
    // in the message for a plain pointer and 7 for an object.
    EXPECT_EQ(MessageOf([&] {
                  manager.Get(procedure, "Fin_Cat_GetSubs", {QVariant::fromValue<void*>(&local)});
              }),
              "GetVariant: Unhandled variant type 5");
    EXPECT_EQ(MessageOf([&] {
                  manager.Get(procedure, "Fin_Cat_GetSubs", {QVariant::fromValue(&object)});
              }),
              "GetVariant: Unhandled variant type 7");
}

// Gives two catalogue routines a body, one that reads the names of a group and one that deletes an
// item, and seeds group 1 with Apple and Cherry.
class StoredRoutineManagerTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        RegisterAllStoredRoutines();
        // A declared routine with a body of the test's own: the items of a group, and the
        // time-out the run was given.
        TMvStoredRoutineRegistry::Instance().Register("Fin_Cat_GetSubs", [](TMvRoutineCall& call) {
            call.SetResult("SELECT \"Name\" FROM \"Items\" WHERE \"Grp\" = :grp ORDER BY \"ID\"",
                           {{"grp", call.Param("aCatID")}});
        });
        TMvStoredRoutineRegistry::Instance().Register("UAC_Role_Remove", [](TMvRoutineCall& call) {
            // Kept so that a test can see, after the run, which time-out reached the body.
            sLastTimeOut = call.TimeOut();
            call.Database().Execute("DELETE FROM \"Items\" WHERE \"ID\" = ?",
                                    {call.Param("aRoleID")});
        });
        fDb->CreateTable(ItemsDef());
        AddItem(*fDb, "Items", 1, "Apple", 1, 0);
        AddItem(*fDb, "Items", 2, "Cherry", 1, 0);
    }
    // Clears what outlives the fixture. Otherwise a later test could find these bodies, be
    // redirected by a leftover alias, or reach this test's fDb through the provider state.
    void TearDown() override
    {
        TMvStoredRoutineRegistry::Instance().Unregister("Fin_Cat_GetSubs");
        TMvStoredRoutineRegistry::Instance().Unregister("UAC_Role_Remove");
        TMvStoredRoutineManager::Instance().ClearTempAlias();
        DatabaseProviderState() = TDatabaseProviderState();
    }

    // Runs the reading routine for group 1 on the given database and returns the names in ID
    // order. The datasets hold different items, so the names tell the tests where a routine ran.
    QStringList Group1(TDbDatabase& aDb)
    {
        auto function =
            TMvStoredRoutineManager::Instance().GetFunction(aDb, "fin_cat_getsubs", {1});
        function->Run();
        return RowNames(*function->Dataset());
    }

    // Static because the lambda that writes it captures nothing and so has no fixture object at
    // hand.
    static inline int sLastTimeOut = 0;
};
QV_ON_EACH_ENGINE(StoredRoutineManagerTest);

TEST_P(StoredRoutineManagerTest, DeclaredRoutineWithoutBodyNamesItself)
{
    auto& manager = TMvStoredRoutineManager::Instance();
    // Being declared is not enough to exist here: SetUp gave the first routine a body, while the
    // second is only in the catalogue.
    EXPECT_TRUE(manager.FunctionExists("FIN_CAT_GETSUBS"));
    EXPECT_FALSE(manager.FunctionExists("UAC_UACConfig_Get"));
    for (const char* name : {"UAC_UACConfig_Get", "Fin_Account_Get"}) {
        // Getting a runner for a routine without a body succeeds; the error comes from Run. This
        // call stands outside the try block, so a throw here would fail the test.
        auto function = manager.GetFunction(*fDb, name, {1});
        try {
            function->Run();
            // Unlike FAIL, ADD_FAILURE does not return, so the second name is still tried.
            ADD_FAILURE() << name << " ran";
        } catch (const EDbError& e) {
            EXPECT_EQ(e.Code(), "15521");
            EXPECT_EQ(e.Message(), QStringLiteral("Stored routine %1 does not exist").arg(name));
        }
    }
    try {
        // DoProcedure gets the runner and runs it in one step, so the missing body shows up in
        // this call.
        manager.DoProcedure(*fDb, "PNoteTag_Delete", {3});
        ADD_FAILURE() << "PNoteTag_Delete ran";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), "15521");
        EXPECT_TRUE(e.Message().contains("PNoteTag_Delete"));
    }
}

TEST_P(StoredRoutineManagerTest, ProcedureRunsOnceWithItsTimeOut)
{
    auto& manager = TMvStoredRoutineManager::Instance();
    // The default is read from a fresh runner, so the test does not depend on its value.
    const int defaultTimeOut = manager.GetProcedure(*fDb, "UAC_Role_Remove")->Timeout();
    // A time-out of 0 keeps the runner's default, while 4321 below is passed on as given. Deleting
    // ID 1 leaves Cherry, and deleting ID 2 then empties the group.
    manager.DoProcedure(*fDb, "UAC_Role_Remove", {1}, 0);
    EXPECT_EQ(sLastTimeOut, defaultTimeOut);
    EXPECT_EQ(Group1(*fDb), QStringList{"Cherry"});
    manager.DoProcedure(*fDb, "UAC_Role_Remove", {2}, 4321);
    EXPECT_EQ(sLastTimeOut, 4321);
    EXPECT_TRUE(Group1(*fDb).isEmpty());
}

TEST_P(StoredRoutineManagerTest, RoutinesRunOnTheCallersDatabase)
{
    auto& manager = TMvStoredRoutineManager::Instance();
    // Calls without a database argument use the provider's main database. None is set yet, so they
    // fail until the next statement sets it.
    EXPECT_EQ(MessageOf([&] { manager.GetFunction("Fin_Cat_GetSubs", {1}); }),
              "No database for stored routines");
    DatabaseProviderState().MainDatabase = fDb.get();

    // Work on another dataset over a connection of its own, freed when the work is done.
    {
        // The database passed in takes precedence over the main one set above: Quince, with ID 7,
        // is both read and deleted here.
        auto temporary = std::make_unique<TMvDataBase>(NewSession());
        temporary->SetAliasPath(OtherDatasetPath());
        temporary->Open();
        temporary->CreateTable(ItemsDef());
        AddItem(*temporary, "Items", 7, "Quince", 1, 0);
        EXPECT_EQ(Group1(*temporary), QStringList{"Quince"});
        manager.DoProcedure(*temporary, "UAC_Role_Remove", {7});
        EXPECT_TRUE(Group1(*temporary).isEmpty());
    }

    // The temporary database is gone by now, and fDb still answers with its own two rows.
    EXPECT_EQ(Group1(*fDb), (QStringList{"Apple", "Cherry"}));
    auto onOpenDataset = manager.GetFunction("Fin_Cat_GetSubs", {1});
    EXPECT_EQ(onOpenDataset->Dataset()->Database(), fDb.get());
    onOpenDataset->Run();
    EXPECT_EQ(onOpenDataset->QueryText(), "Fin_Cat_GetSubs(:aCatID)");
    EXPECT_EQ(RowNames(*onOpenDataset->Dataset()), (QStringList{"Apple", "Cherry"}));
    // With no database given, the deletion lands in the main one, where ID 1 is Apple.
    manager.DoProcedure("UAC_Role_Remove", {1});
    EXPECT_EQ(Group1(*fDb), QStringList{"Cherry"});
    EXPECT_EQ(manager.GetQuery()->Database(), fDb.get());
}

TEST_P(StoredRoutineManagerTest, TemporaryAliasRedirectsRunnersAndQueries)
{
    const auto main = OpenMainBesideOtherItems(SessionWithTwoAliases());
    auto& manager = TMvStoredRoutineManager::Instance();
    // While this alias is set, even calls that are handed a database are redirected: main is
    // passed in, yet functions and queries return Quince from the other dataset.
    manager.SetTempAlias(OtherAlias());
    EXPECT_EQ(Group1(*main), QStringList{"Quince"});
    auto query = manager.GetQuery(*main);
    EXPECT_NE(query->Database(), main.get());
    query->SetSQL("SELECT \"Name\" FROM \"Items\"");
    query->Open();
    EXPECT_EQ(RowNames(*query), QStringList{"Quince"});

    // A blank alias counts as none, so work returns to main itself.
    manager.SetTempAlias(" ");
    EXPECT_EQ(Group1(*main), (QStringList{"Apple", "Cherry"}));
    EXPECT_EQ(manager.GetQuery(*main)->Database(), main.get());
}

} // namespace
