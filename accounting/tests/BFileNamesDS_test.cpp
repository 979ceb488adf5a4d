/*
 * Takes budget file names apart: the four-character suffix at the end of the base name decides the
 * table type, and the text before it, without folder or extension, is the budget name. The type
 * found then picks the dictionary table whose structure a budget table shares.
 */
#include "accounting/BFileNamesDS.h"
#include "database/access/MvDB.h"

#include <gtest/gtest.h>

namespace {

TEST(BudgetFileNames, KindAndBudgetNameComeFromTheSuffix)
{
    struct TCase
    {
        QString Name;
        TBudgetTableType Type;
        QString Budget;
    };
    for (const TCase& c : {
             // Letter case does not matter in the suffix or the extension, and folders written
             // with either kind of slash are cut off.
             TCase{"C:\\Data\\Farm Plan-PBW.nx1", bttCellData, "Farm Plan"},
             TCase{"/data/Farm Plan-piw.NX1", bttInterest, "Farm Plan"},
             TCase{"Farm Plan-pww", bttWorktable, "Farm Plan"},
             TCase{"Cash flow-psn", bttSheets, "Cash flow"},
             TCase{"Accounts.nx1", bttUnknown, "Accounts"},
             TCase{"pbw.nx1", bttUnknown, "pbw"},                     // shorter than a suffix
             TCase{"Plan-pbw copy.nx1", bttUnknown, "Plan-pbw copy"}, // not at the end
         }) {
        EXPECT_EQ(c.Type, TBudgetFileName::BudgetTableType(c.Name)) << c.Name.toStdString();
        EXPECT_EQ(c.Type != bttUnknown, TBudgetFileName::IsBudgetFile(c.Name));
        EXPECT_EQ(c.Budget, TBudgetFileName::BudgetNameWithoutSuffix(c.Name));
    }
    // The data access builds such a table from the dictionary table of the same kind.
    EXPECT_EQ("Budget Cell Data", BudgetWorkTableStructure("Farm Plan-pbw"));
    // The type serves directly as an array index, so the names have to stay in the order of the
    // enum values.
    EXPECT_EQ("Budget Cell Data", BudgetTableTypeNames[TBudgetFileName::BudgetTableType("x-pbw")]);
    EXPECT_EQ("Planning Member", BudgetTableTypeNames[bttPlanMember]);
}

TEST(BudgetFileNames, MasksAndTheBudgetNameKept)
{
    EXPECT_EQ("*-pbw.nx1", TBudgetFileName::CellDataFileMask());
    EXPECT_EQ("*-pww.nx1", TBudgetFileName::WorktableFileMask());
    EXPECT_EQ("*-ptw.nx1", TBudgetFileName::PlanningIDFileMask());
    EXPECT_EQ("*-pmw.nx1", TBudgetFileName::PlanningMemberFileMask());

    TBudgetFileName name("cash flow-psn");
    // The first letter comes back as a capital, while an empty name is kept as it is.
    EXPECT_EQ("Cash flow", name.BudgetName());
    EXPECT_EQ("nx1", name.FileExtent());
    name.SetBudgetName("");
    EXPECT_EQ("", name.BudgetName());
}

} // namespace
