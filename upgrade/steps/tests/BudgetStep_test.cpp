/*
 * Runs the budget migration step against datasets whose budget tables lack a field, on each
 * database engine. The fixture builds such tables from the current dictionary, fills the
 * "ObjectID" register by hand and reads it back as one string, so a test can compare tables and
 * register before and after the step.
 */
#include "upgrade/steps/Qv.DataUpgrade.Budget.DatabaseMigration.h"
#include "upgrade/steps/tests/StepTestSupport.h"

namespace {

class BudgetStepTest : public StepTest
{
protected:
    // A budget table of the kind's dictionary structure, the last field left out as an older
    // program made it.
    void AddOldBudgetTable(const QString& aName, const QString& aDictionaryTable)
    {
        // The definition is copied and then cut down, so the dictionary's own stays whole for the
        // field counts compared later.
        TDbTableDef def = BuildTableDefinition(aDictionaryTable)->Table;
        def.TableName = aName;
        const QString dropped = def.Fields.takeLast().Name;
        // An index on the dropped field has to go as well, or the table would be created with an
        // index over a field it lacks.
        def.Indices.removeIf([&](const TDbIndexDef& aIndex) {
            return std::any_of(aIndex.Fields.begin(), aIndex.Fields.end(),
                               [&](const auto& aField) { return aField.FieldName == dropped; });
        });
        fDb->CreateTable(def);
    }

    void Register(const QString& aName, int aType)
    {
        Sql("INSERT INTO \"ObjectID\" (\"ObjectName\", \"ObjectType\") VALUES (?, ?)",
            {aName, aType});
    }

    QString Register()
    {
        // Gives "name:type" entries sorted by type first, so "Gone-pbw:3" comes after both entries
        // of type 2.
        return Column("SELECT \"ObjectName\" || ':' || \"ObjectType\" FROM \"ObjectID\" ORDER BY "
                      "\"ObjectType\", \"ObjectName\"");
    }

    int FieldCount(const QString& aTable) { return fDb->TableDefinition(aTable).Fields.size(); }

    std::shared_ptr<IQvDataUpgradeResult> RunStep()
    {
        TBudgetDatabaseMigration step(fDatabases);
        return Run(step);
    }
};

TEST_P(BudgetStepTest, BudgetTablesTakeTheirKindsStructureAndTheRegisterFollowsTheTables)
{
    AddOldBudgetTable("Farm Plan-pbw", "Budget Cell Data");
    AddOldBudgetTable("O'Brien-pbw", "Budget Cell Data");
    AddOldBudgetTable("Farm Plan-piw", "Budget Interest");
    // O'Brien-pbw and Farm Plan-piw get no register row here: the step has to add the first and
    // leave the second out.
    Register("Farm Plan-pbw", 2);
    Register("Gone-pbw", 2);
    Register("Gone-pbw", 3);
    Sql("INSERT INTO \"Farm Plan-pbw\" DEFAULT VALUES");

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep()->GetStatus());

    const int cellFields = BuildTableDefinition("Budget Cell Data")->Table.Fields.size();
    EXPECT_EQ(cellFields, FieldCount("Farm Plan-pbw"));
    EXPECT_EQ(cellFields, FieldCount("O'Brien-pbw"));
    EXPECT_EQ(BuildTableDefinition("Budget Interest")->Table.Fields.size(),
              FieldCount("Farm Plan-piw"));
    EXPECT_EQ(1, Rows("Farm Plan-pbw").size()) << "a restructure keeps the rows";
    // The row of a budget that is gone goes; the name with an apostrophe is kept as data, and
    // a register row of another type stays.
    EXPECT_EQ("Farm Plan-pbw:2,O'Brien-pbw:2,Gone-pbw:3", Register());
    EXPECT_TRUE(Lines().contains("Info: Upgrading budget: O'Brien-pbw"));
}

TEST_P(BudgetStepTest, WithoutCellDataTablesTheRegisterIsLeftAsItIs)
{
    // This row names no existing table, so a cleanup of the register would remove it. It has to
    // survive both runs, the second with a budget table of another kind present.
    Register("Gone-pbw", 2);
    const QStringList before = Rows("ObjectID");
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep()->GetStatus()) << "no budget tables at all";
    AddOldBudgetTable("Farm Plan-pww", "Budget Worktables");
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep()->GetStatus()) << "no cell-data table";
    EXPECT_EQ(before, Rows("ObjectID"));
    EXPECT_TRUE(Lines().isEmpty());
}

QV_ON_EACH_ENGINE(BudgetStepTest);

} // namespace
