/*
 * Gives each budget table kind its display name and its suffix, the latter looked up in the list
 * of work-table kinds.
 */
#include "accounting/BTypesX.h"

#include "database/access/MvDB.h"

// Indexed by TBudgetTableType, so the order must follow the enum: entry 3, "Worktable", belongs to
// bttWorktable.
const std::array<QString, 9> BudgetTableTypeNames = {
    QStringLiteral("unknown"),         QStringLiteral("Budget Cell Data"),
    QStringLiteral("Budget Interest"), QStringLiteral("Worktable"),
    QStringLiteral("Planning Member"), QStringLiteral("Planning Data"),
    QStringLiteral("Planning Size"),   QStringLiteral("Planning ID"),
    QStringLiteral("Budget Sheet")};

QString BudgetTableSuffix(TBudgetTableType aType)
{
    for (const TBudgetWorkTableKind& kind : BudgetWorkTableKinds())
        if (kind.Kind == aType)
            return kind.Suffix;
    return {};
}
