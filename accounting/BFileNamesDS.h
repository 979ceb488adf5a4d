#pragma once

// Budget work-table names: a budget's tables are named after the budget with the suffix of
// their kind and the extension ".nx1" ("Farm Plan-pbw.nx1" holds the cell data of "Farm Plan").
// Names are taken with or without the extension and with a folder ending at the last "/" or "\".

#include "accounting/BTypesX.h"

class IBudgetElementFileName
{
public:
    virtual ~IBudgetElementFileName() = default;
    virtual void SetFileExtent(const QString& aValue) = 0;
    virtual void SetBudgetName(const QString& aValue) = 0;
};

class TBudgetFileName : public IBudgetElementFileName
{
public:
    explicit TBudgetFileName(const QString& ABudgetName);

    static bool IsBudgetFile(const QString& AName);
    static TBudgetTableType BudgetTableType(const QString& AName);
    static QString BudgetNameWithoutSuffix(const QString& ABudgetFileName);
    static QString CellDataFileMask();
    static QString WorktableFileMask();
    static QString PlanningIDFileMask();
    static QString PlanningMemberFileMask();

    void SetFileExtent(const QString& aValue) override { FFileExtent = aValue; }
    // Keeps the name without suffix and extension, its first letter upper-cased.
    void SetBudgetName(const QString& aValue) override;
    const QString& FileExtent() const { return FFileExtent; }
    const QString& BudgetName() const { return FBudgetName; }

private:
    QString FFileExtent;
    QString FBudgetName;
};
