/*
 * Takes budget table names apart and builds the masks that find them. Classification strips the
 * extension and compares the last four characters with each kind's suffix; the budget name is what
 * remains once folder, extension and a known suffix are gone.
 */
#include "accounting/BFileNamesDS.h"

namespace {

const QString Extension = QStringLiteral(".nx1");

QString WithoutExtension(const QString& aName)
{
    // The extension matches in any case, so "Plan.NX1" becomes "Plan"; other endings stay part of
    // the name.
    return aName.endsWith(Extension, Qt::CaseInsensitive) ? aName.chopped(Extension.size()) : aName;
}

QString Mask(TBudgetTableType aType)
{
    // For cell data this gives "*-pbw.nx1".
    return QLatin1Char('*') + BudgetTableSuffix(aType) + Extension;
}

} // namespace

TBudgetFileName::TBudgetFileName(const QString& ABudgetName)
    : FFileExtent(QStringLiteral("nx1"))
{
    SetBudgetName(ABudgetName);
}

TBudgetTableType TBudgetFileName::BudgetTableType(const QString& AName)
{
    const QString name = WithoutExtension(AName);
    if (name.size() < 4)
        return bttUnknown;
    const QString tail = name.right(4);
    // Starts after bttUnknown, whose empty suffix marks no table. The loop relies on the enum
    // values being consecutive up to bttSheets.
    for (int type = bttCellData; type <= bttSheets; ++type)
        if (tail.compare(BudgetTableSuffix(TBudgetTableType(type)), Qt::CaseInsensitive) == 0)
            return TBudgetTableType(type);
    return bttUnknown;
}

bool TBudgetFileName::IsBudgetFile(const QString& AName)
{
    return BudgetTableType(AName) != bttUnknown;
}

QString TBudgetFileName::BudgetNameWithoutSuffix(const QString& ABudgetFileName)
{
    QString name = WithoutExtension(ABudgetFileName);
    // With no separator both searches give -1, so the cut starts at 0 and the whole name is kept.
    name = name.mid(
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    // "C:/Data/Farm Plan-pbw.nx1" becomes "Farm Plan"; a name with no known suffix, such as "Farm
    // Plan", is not shortened.
    return IsBudgetFile(ABudgetFileName) ? name.chopped(4) : name;
}

QString TBudgetFileName::CellDataFileMask()
{
    return Mask(bttCellData);
}

QString TBudgetFileName::WorktableFileMask()
{
    return Mask(bttWorktable);
}

QString TBudgetFileName::PlanningIDFileMask()
{
    return Mask(bttPlanID);
}

QString TBudgetFileName::PlanningMemberFileMask()
{
    return Mask(bttPlanMember);
}

void TBudgetFileName::SetBudgetName(const QString& aValue)
{
    FBudgetName = BudgetNameWithoutSuffix(aValue);
    // A name that is only a suffix, such as "-pbw", leaves nothing to capitalise.
    if (!FBudgetName.isEmpty())
        FBudgetName[0] = FBudgetName.at(0).toUpper();
}
