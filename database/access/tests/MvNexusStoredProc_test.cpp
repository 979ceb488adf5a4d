/*
 * Runs stored functions and procedures whose bodies are C++ lambdas in a routine registry, and
 * checks their call text, ordering, parameters and rows. The fixture registers the test routines
 * and fills Items; a runner then names a routine, collects parameters and, on Run, has the lambda
 * set an SQL statement as the result and perhaps write output parameters. Rows are read through
 * the runner's Dataset. Composing the call text needs no database, so the first test does without
 * one.
 */
#include "database/access/MvNexusStoredProc.h"
#include "database/access/tests/DbAccessTestSupport.h"

namespace {

// Routines of the tests' own: the items of a group, and the count of them.
void RegisterTestRoutines()
{
    // SetUp calls this before each test on one shared registry, so the same names are registered
    // again and again. The lambdas capture nothing and thus hold on to no fixture of an earlier
    // test.
    auto& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register("Test_GetItems", [](TMvRoutineCall& call) {
        call.SetResult("SELECT \"ID\", \"Name\", \"Grp\" FROM \"Items\" WHERE \"Grp\" = :grp",
                       {{"grp", call.Param("aGrp")}});
    });
    registry.Register("Test_AllItems", [](TMvRoutineCall& call) {
        call.SetResult("SELECT \"ID\", \"Name\" FROM \"Items\"");
    });
    registry.Register("Test_CountItems", [](TMvRoutineCall& call) {
        // The count runs on the database of the call, so it sees the same Items as the result set
        // below. Writing aCount into the call is what lets the caller read it from the runner
        // afterwards.
        TDbQuery count(&call.Database());
        count.SetSQL("SELECT COUNT(*) AS n FROM \"Items\" WHERE \"Grp\" = :grp");
        count.SetParam("grp", call.Param("aGrp"));
        count.Open();
        call.SetParam("aCount", count.Fields(0).AsInteger());
        call.SetResult("SELECT \"Name\" FROM \"Items\" WHERE \"Grp\" = :grp",
                       {{"grp", call.Param("aGrp")}});
    });
}

} // namespace

class StoredRoutineTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        RegisterTestRoutines();
        fDb->CreateTable(ItemsDef());
        AddItem(*fDb, "Items", 1, "Apple", 1, 0);
        AddItem(*fDb, "Items", 2, "Banana", 2, 0);
        AddItem(*fDb, "Items", 3, "Cherry", 1, 0);
    }
};
QV_ON_EACH_ENGINE(StoredRoutineTest);

TEST(TMvNexusStoredFunction, CallTextFollowsTheSignature)
{
    TMvNexusStoredFunction plain(nullptr, "Fin_Cat_GetAll");
    // Run throws for want of a database, but only after it has composed the call text, which is
    // what this test reads.
    EXPECT_THROW(plain.Run(), EDbError);
    EXPECT_EQ(plain.QueryText(), "Fin_Cat_GetAll()");

    TMvNexusStoredFunction ordered(nullptr, "UAC_GetAllRoles");
    // Without an ordering the text is the bare call; with one it becomes a SELECT over TABLE(...)
    // that carries the ORDER BY.
    ordered.SetOrderByText("Rank,RoleName");
    EXPECT_THROW(ordered.Run(), EDbError);
    EXPECT_EQ(ordered.QueryText(),
              "SELECT * FROM (TABLE(UAC_GetAllRoles())) ORDER BY Rank,RoleName");

    TMvNexusStoredFunction withArgs(nullptr, "Fin_Cat_GetSubs");
    withArgs.AddInputParam("aCatID", TFieldType::ftInteger, 4);
    withArgs.AddInputParam("aFlag", TFieldType::ftBoolean, true);
    EXPECT_THROW(withArgs.Run(), EDbError);
    EXPECT_EQ(withArgs.QueryText(), "Fin_Cat_GetSubs(:aCatID,:aFlag)");
    // Clear removes the parameters along with the text: the next run lists aOut alone.
    withArgs.Clear();
    EXPECT_EQ(withArgs.QueryText(), "");

    // Declarations without a value change the call just the same.
    withArgs.AddOutputParam("aOut", TFieldType::ftInteger);
    EXPECT_THROW(withArgs.Run(), EDbError);
    EXPECT_EQ(withArgs.QueryText(), "Fin_Cat_GetSubs(:aOut)");
    // Adding a parameter discards the composed text until the next run, since the old one would
    // lack aIn. An input declared without a value reads as null.
    withArgs.AddInputParam("aIn", TFieldType::ftInteger);
    EXPECT_EQ(withArgs.QueryText(), "");
    EXPECT_TRUE(withArgs.Read("aIn").isNull());
}

TEST_P(StoredRoutineTest, FunctionRowsWithAndWithoutOrdering)
{
    TMvNexusStoredFunction function(fDb.get(), "Test_GetItems");
    function.AddInputParam("aGrp", TFieldType::ftInteger, 1);
    // The routine's own SELECT has no ORDER BY, so Cherry before Apple can only come from this
    // ordering.
    function.SetOrderByText("Name DESC");
    function.Run();
    EXPECT_EQ(RowNames(*function.Dataset()), (QStringList{"Cherry", "Apple"}));

    // A parameter added after a run changes the call, and the next run uses it.
    TMvNexusStoredFunction all(fDb.get(), "Test_AllItems");
    // Quoted column names and a lower-case direction are accepted too.
    all.SetOrderByText("\"ID\" asc");
    all.Run();
    EXPECT_EQ(RowNames(*all.Dataset()), (QStringList{"Apple", "Banana", "Cherry"}));
    all.AddInputParam("aUnused", TFieldType::ftInteger, 0);
    EXPECT_EQ(all.QueryText(), "");
    all.Run();
    EXPECT_EQ(all.QueryText(),
              "SELECT * FROM (TABLE(Test_AllItems(:aUnused))) ORDER BY \"ID\" asc");
    // The routine does not read aUnused, so the parameter alters the call text but not the three
    // rows.
    EXPECT_EQ(all.Dataset()->RecordCount(), 3);
    EXPECT_EQ(all.Read("aUnused").toInt(), 0);
}

TEST_P(StoredRoutineTest, OrderingAcceptsOnlyTheRoutinesColumns)
{
    // Each text breaks the rule in its own way: a name outside the result's ID and Name, a second
    // statement, an empty item, a subquery, and a column number after a valid item.
    for (const char* ordering :
         {"Amount", "Name; DROP TABLE \"Items\"", "Name,,ID", "(SELECT 1)", "Name DESC, 1"}) {
        TMvNexusStoredFunction function(fDb.get(), "Test_AllItems");
        function.SetOrderByText(ordering);
        EXPECT_THROW(function.Run(), EDbError) << ordering;
    }
    EXPECT_TRUE(fDb->TableExists("Items"));
}

TEST_P(StoredRoutineTest, UnknownRoutineAndParameters)
{
    // Items is a table but no registered routine, so Run must fail with code 15521 instead of
    // returning the table's rows.
    TMvNexusStoredFunction function(fDb.get(), "Items");
    try {
        function.Run();
        FAIL() << "no exception";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Code(), "15521");
    }
    TMvNexusStoredProcedure procedure(fDb.get(), "Test_CountItems");
    try {
        // Reading an undeclared name raises an error, whereas a declared parameter without a value
        // reads as null.
        procedure.Read("aMissing");
        FAIL() << "no exception";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.Message(), "Parameter 'aMissing' not found");
    }
    // The routine reads a parameter the caller never declared.
    EXPECT_THROW(procedure.Run(), EDbError);
}

TEST_P(StoredRoutineTest, ProcedureOutputsAndRows)
{
    // The third argument is an alias; one made of blanks counts as none, so the dataset stays on
    // fDb.
    TMvNexusStoredProcedure procedure(fDb.get(), "Test_CountItems", " \t ");
    EXPECT_EQ(procedure.Dataset()->Database(), fDb.get());
    procedure.AddInputParam("aGrp", TFieldType::ftInteger);
    procedure.AddOutputParam("aCount", TFieldType::ftInteger);
    // Write fills a parameter that was declared without a value. It has to come before Run, as the
    // routine reads aGrp to count and to select.
    procedure.Write("aGrp", 1);
    procedure.Run();
    EXPECT_EQ(procedure.Read("aCount").toInt(), 2);
    // The caller opens a procedure's rows after Run, while the function tests read theirs straight
    // away. Group 1 gives 2 both as aCount and as the number of rows.
    procedure.Dataset()->Open();
    EXPECT_EQ(procedure.Dataset()->RecordCount(), 2);

    procedure.Clear();
    EXPECT_TRUE(procedure.Params().isEmpty());
    procedure.SetRoutineName("Test_AllItems");
    EXPECT_EQ(procedure.RoutineName(), "Test_AllItems");
    procedure.SetTimeout(500);
    EXPECT_EQ(procedure.Timeout(), 500);
}

TEST_P(StoredRoutineTest, RunnerOnAnotherAliasRunsThere)
{
    const auto main = OpenMainBesideOtherItems(SessionWithTwoAliases());
    // An alias other than main's puts the runner on a different database. Quince is the only item
    // there, so the rows show where the routine ran.
    TMvNexusStoredFunction function(main.get(), "Test_AllItems", OtherAlias());
    EXPECT_NE(function.Dataset()->Database(), main.get());
    function.Run();
    EXPECT_EQ(RowNames(*function.Dataset()), QStringList{"Quince"});

    // Alias names match without regard to letter case, so main's own alias in capitals still leads
    // to main itself.
    TMvNexusStoredFunction own(main.get(), "Test_AllItems", MainAlias().toUpper());
    EXPECT_EQ(own.Dataset()->Database(), main.get());
}
