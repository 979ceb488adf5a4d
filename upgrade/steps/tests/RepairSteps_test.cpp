/*
 * Runs the small upgrade steps that drop tables, repair rows, raise a counter or grant a
 * permission, and checks what each changes and what it leaves alone. The tests seed rows on both
 * sides of a step's condition, run it through RunStep and read the outcome back as one joined
 * text, on each database engine. PermissionStepTest has a RunStep of its own because its step also
 * needs the template tables and a target version.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.TemplateTables.h"
#include "upgrade/steps/Qv.DataUpgrade.AnimalIcons.DropUnused.h"
#include "upgrade/steps/Qv.DataUpgrade.CardFile.DeleteEmptyFaxRows.h"
#include "upgrade/steps/Qv.DataUpgrade.CardFile.EFTNotifyField.h"
#include "upgrade/steps/Qv.DataUpgrade.Cropping.DropChemGrTable.h"
#include "upgrade/steps/Qv.DataUpgrade.Cropping.ProductTableAutoIncFix.h"
#include "upgrade/steps/Qv.DataUpgrade.RoVoveruvevuve.h"
#include "upgrade/steps/Qv.DataUpgrade.UpdateTransactionTypes.h"
#include "upgrade/steps/tests/StepTestSupport.h"

namespace {

class RepairStepsTest : public StepTest
{
protected:
    template <class TStep> TQvDataUpgradeStatus RunStep()
    {
        TStep step(fDatabases);
        return Run(step)->GetStatus();
    }

    // One column is enough, as the tests only ask whether the table exists.
    void AddTable(const QString& aName)
    {
        TDbTableDef def;
        def.TableName = aName;
        def.Fields = {FieldDef("ID", TDbFieldType::ftInt32)};
        fDb->CreateTable(def);
    }

    // The number is a QVariant so that a test can store NULL as well as an empty or blank text.
    // The rows all belong to client 1.
    void AddPhone(int aID, const QString& aLocation, const QVariant& aNumber, int aNotify = 0)
    {
        Sql("INSERT INTO \"ClientPh\" (\"Client Id\", \"Client Phone Id\", \"Client Phone Loc\", "
            "\"Client Phone Number\", \"NotifyType\") VALUES (1, ?, ?, ?, ?)",
            {aID, aLocation, aNumber, aNotify});
    }

    // Gives the id explicitly instead of taking it from the counter, so that a test can set the
    // two apart.
    void AddProduct(int aID)
    {
        Sql("INSERT INTO \"Product\" (\"ProductID\", \"ProductName\") VALUES (?, ?)",
            {aID, QStringLiteral("Product %1").arg(aID)});
    }
};

// Only two of the four icon tables are created, so the step has to cope with absent ones.
// ChemGroup begins with the name of a dropped table and must stay.
TEST_P(RepairStepsTest, TheDropStepsDropTheTablesThereAreAndKeepTheOthers)
{
    AddTable("AnimalIcon");
    AddTable("AnimalClassMarker");
    AddTable("ChemGr");
    AddTable("ChemGroup");
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TAnimalIconTablesDelete>());
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TChemGrTableDelete>());
    for (const char* gone :
         {"AnimalIcon", "AnimalMarker", "AnimalClassIcon", "AnimalClassMarker", "ChemGr"})
        EXPECT_FALSE(fDb->TableExists(gone)) << gone;
    EXPECT_TRUE(fDb->TableExists("ChemGroup"));
    // Again, with nothing left to drop.
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TAnimalIconTablesDelete>());
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TChemGrTableDelete>());
}

TEST_P(RepairStepsTest, TheCardFileAndTransactionStepsChangeOnlyTheirRows)
{
    // Fax rows 1 (blanks) and 2 (NULL) are to go. Row 3 has a number, and rows 4 and 5 are not fax
    // rows, so they stay although their numbers are empty or blank.
    AddPhone(1, "Fax", "  ");
    AddPhone(2, "Fax", QVariant());
    AddPhone(3, "Fax", "09 555 1234", 2);
    AddPhone(4, "Home", "", 1);
    AddPhone(5, "Work", "  ", 3);
    AddAccount(1, 5, "Bank");
    // The type serves as the Trans Num too, so the result below reads in the order of the old
    // types: 4, 5 and 6 become 11, 12 and 13, while 3 and 7 on either side stay.
    for (int type = 3; type <= 7; ++type)
        AddTransaction(1, 0, QDate(2010, 4, 1), type, type);

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TClientPhRemoveFaxRows>());
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TClientPhNotifyFieldUpgrade>());
    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TTransactUpdateTransType>());

    // Of the rows left, notify type 1 is kept, and 2 and 3 are set to 0.
    EXPECT_EQ("3:0,4:1,5:0", Column("SELECT \"Client Phone Id\" || ':' || \"NotifyType\" FROM "
                                    "\"ClientPh\" ORDER BY \"Client Phone Id\""));
    EXPECT_EQ("3,11,12,13,7", Column("SELECT \"Type\" FROM \"Transact\" ORDER BY \"Trans Num\""));
}

TEST_P(RepairStepsTest, TheProductCounterIsNeverLeftBelowTheGreatestProduct)
{
    struct TCase
    {
        QList<int> Products;
        qint64 Counter, Expected;
    };
    // A counter of 3 below product 9 is raised to 9. One that is equal or higher stays, as does
    // the 5 of an empty table.
    const TCase cases[] = {{{1, 9, 5}, 3, 9}, {{1, 9, 5}, 9, 9}, {{1, 9}, 20, 20}, {{}, 5, 5}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Counter);
        Sql("DELETE FROM \"Product\"");
        for (const int id : c.Products)
            AddProduct(id);
        // Set after the inserts, since an engine may move its counter when a row brings its own
        // id. The assertion confirms the starting point.
        fDb->SetAutoIncValue("Product", "ProductID", c.Counter);
        ASSERT_EQ(c.Counter, fDb->AutoIncValue("Product", "ProductID"));
        EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep<TProductAutoIncFixUpgrader>());
        EXPECT_EQ(c.Expected, fDb->AutoIncValue("Product", "ProductID"));
    }
    // The last case left an empty table with the counter at 5. The next product gets 6, so the
    // counter holds the last id given out, not the next one.
    Sql("INSERT INTO \"Product\" (\"ProductName\") VALUES ('Next')");
    EXPECT_EQ("6", Column("SELECT \"ProductID\" FROM \"Product\" WHERE \"ProductName\" = 'Next'"));
}

class PermissionStepTest : public StepTest
{
protected:
    TQvDataUpgradeStatus RunStep(int aMajor, int aMinor, int aRevision)
    {
        TAddAiTransactionPermission step(
            fDatabases, std::make_shared<TQvDataUpgradeTemplateTables>(fDatabases, fLogging),
            std::make_shared<TQvVersion>(aMajor, aMinor, aRevision, 0));
        return Run(step)->GetStatus();
    }
};

TEST_P(PermissionStepTest, TheAdministratorRolesGetTheNewItemOutsideThe1182Release)
{
    // Taken before the rows are deleted: the successful run must bring the whole table back to
    // this.
    const QStringList shipped = Rows("AccessItem");
    AddRole(5);
    // Makes the dataset look older: the items from 82 on are missing, and no role has item 91.
    Sql("DELETE FROM \"AccessItem\" WHERE \"AccessItemID\" >= 82");
    Sql("DELETE FROM \"Permission\" WHERE \"AccessItemID\" = 91");
    const QStringList older = Rows("AccessItem");

    // The skipped run comes first because it must leave the dataset as it was, ready for the run
    // that does the work.
    EXPECT_EQ(TQvDataUpgradeStatus::durSkipped, RunStep(11, 8, 2));
    EXPECT_EQ(older, Rows("AccessItem"));
    EXPECT_EQ("", Column("SELECT \"RoleID\" FROM \"Permission\" WHERE \"AccessItemID\" = 91"));
    EXPECT_EQ(QStringList{"Info: Add Manage RoVoveruvevuve permission -- skipped; bypassed for the "
                          "11.8.2 release"},
              Lines());

    EXPECT_EQ(TQvDataUpgradeStatus::durOk, RunStep(11, 9, 0));
    EXPECT_EQ(shipped, Rows("AccessItem"));
    // Role 5 was added by the test and role 1 came with the dataset; both are granted the item.
    EXPECT_EQ("1,5", Column("SELECT \"RoleID\" FROM \"Permission\" WHERE \"AccessItemID\" = 91 "
                            "ORDER BY \"RoleID\""));
}

QV_ON_EACH_ENGINE(RepairStepsTest);
QV_ON_EACH_ENGINE(PermissionStepTest);

} // namespace
