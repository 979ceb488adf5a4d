/*
 * Checks that registering the upgrade steps puts the expected ones in each stage, in order and
 * with their version bounds. Entries writes each registration of a stage as one text, so one list
 * comparison covers names, order and bounds together.
 */
#include "core/base/Qv.Version.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/steps/Qv.DataUpgrade.Steps.h"

#include <gtest/gtest.h>

namespace {

// A null version is an open bound and is written as "-".
QString Bound(const std::shared_ptr<IQvVersion>& aVersion)
{
    return aVersion ? aVersion->ToDataVersionString() : QStringLiteral("-");
}

// The brackets mean that the lower bound is included and the target is not, as in "[9.0, 10.1)".
QStringList Entries(TQvDataUpgradeStage aStage)
{
    QStringList entries;
    for (const TQvDataUpgradeRegisteredItem& item : TQvDataUpgradeRegistry::ItemsForStage(aStage))
        entries << QStringLiteral("%1 [%2, %3)")
                       .arg(item.Name, Bound(item.VersionFrom), Bound(item.TargetVersion));
    return entries;
}

TEST(StepListTest, EveryStepRegistersInItsStageInRunningOrderWithItsBounds)
{
    // The registry is static and shared by the whole process, so it is emptied before the test and
    // again after it.
    TQvDataUpgradeRegistry::Clear();
    RegisterDataUpgradeSteps();
    EXPECT_EQ((QStringList{"Drop unused livestock icon tables [9.0, 10.1)",
                           "Drop legacy ChemGr table [-, -)"}),
              Entries(TQvDataUpgradeStage::dusPreDbMigration));
    EXPECT_EQ(
        (QStringList{
            "Budgets [-, -)", "Price Per Unit [-, -)", "Aged Trading Account Periods [-, 10.3)",
            "Add File Library [-, 11.0)", "EFT Notify only email [-, 10.1)",
            "Remove empty fax numbers from the Card File. [-, 11.4)",
            "Adding Secondary Units [-, 11.1)", "Update transaction types. [-, 11.4)",
            "Product table autoinc fix [-, -)", "Add Manage RoVoveruvevuve permission [-, 11.9)"}),
        Entries(TQvDataUpgradeStage::dusPostDbMigration));
    EXPECT_EQ(0, TQvDataUpgradeRegistry::UpgradeItemCountForStage(TQvDataUpgradeStage::dusNone));
    TQvDataUpgradeRegistry::Clear();
}

} // namespace
