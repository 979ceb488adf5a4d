#pragma once

// The kinds of the budget module's work tables, each stored as a table named after its budget
// with the kind's suffix.

#include <QString>
#include <array>

enum TBudgetTableType : uint8_t {
    bttUnknown,
    bttCellData,
    bttInterest,
    bttWorktable,
    bttPlanMember,
    bttPlanData,
    bttPlanSize,
    bttPlanID,
    bttSheets
};

// The suffix of each kind ("-pbw" for cell data); none for bttUnknown.
QString BudgetTableSuffix(TBudgetTableType aType);
extern const std::array<QString, 9> BudgetTableTypeNames;
