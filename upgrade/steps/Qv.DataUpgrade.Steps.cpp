/*
 * Fills the upgrade registry with the steps, each given a name, a from and a target version, a
 * stage and a maker. Steps that need nothing but the database factory go through one template
 * helper; the two with more collaborators are registered directly with makers of their own.
 * Nothing is resolved while the list is built: a maker takes its collaborators from the container
 * it is handed when it is called, which lets the list exist before the container modules load.
 */
#include "upgrade/steps/Qv.DataUpgrade.Steps.h"

#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "core/app/Qv.Ioc.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/steps/Qv.DataUpgrade.AnimalIcons.DropUnused.h"
#include "upgrade/steps/Qv.DataUpgrade.Budget.DatabaseMigration.h"
#include "upgrade/steps/Qv.DataUpgrade.CardFile.DeleteEmptyFaxRows.h"
#include "upgrade/steps/Qv.DataUpgrade.CardFile.EFTNotifyField.h"
#include "upgrade/steps/Qv.DataUpgrade.Cropping.DropChemGrTable.h"
#include "upgrade/steps/Qv.DataUpgrade.Cropping.ProductTableAutoIncFix.h"
#include "upgrade/steps/Qv.DataUpgrade.FileLibrary.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.AgedTradingAccountPeriods.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.PricePerUnit.h"
#include "upgrade/steps/Qv.DataUpgrade.Financial.SecondaryUnits.h"
#include "upgrade/steps/Qv.DataUpgrade.RoVoveruvevuve.h"
#include "upgrade/steps/Qv.DataUpgrade.UpdateTransactionTypes.h"

namespace {

using Stage = TQvDataUpgradeStage;

// A step whose only collaborator is the database factory.
template <class TStep>
void RegisterDatabaseStep(const QString& aName, const QString& aFrom, const QString& aTarget,
                          TQvDataUpgradeStage aStage)
{
    // The lambda captures nothing and names TStep only, so a step used here needs a constructor
    // that takes the database factory alone.
    TQvDataUpgradeRegistry::RegisterUpgradeItem<TStep>(
        aName, aFrom, aTarget, aStage,
        [](TContainer& c) { return std::make_unique<TStep>(c.Resolve<TMainDatabaseFactory>()); });
}

} // namespace

// Position in this list decides the order within a stage, not the version: "Add File Library" with
// target 11.0 stands before "EFT Notify only email" with target 10.1. Moving a call changes what
// an upgrade does first.
void RegisterDataUpgradeSteps()
{
    // The two table drops are the steps placed before the database migration; those below run
    // after it.
    RegisterDatabaseStep<TAnimalIconTablesDelete>(
        QStringLiteral("Drop unused livestock icon tables"), QStringLiteral("9.0"),
        QStringLiteral("10.1"), Stage::dusPreDbMigration);
    // Empty from and target strings leave a step without version bounds.
    RegisterDatabaseStep<TChemGrTableDelete>(QStringLiteral("Drop legacy ChemGr table"), QString(),
                                             QString(), Stage::dusPreDbMigration);
    RegisterDatabaseStep<TBudgetDatabaseMigration>(QStringLiteral("Budgets"), QString(), QString(),
                                                   Stage::dusPostDbMigration);
    RegisterDatabaseStep<TFinancialPricePerUnitUpgrader>(
        QStringLiteral("Price Per Unit"), QString(), QString(), Stage::dusPostDbMigration);
    RegisterDatabaseStep<TFinancialAgedTradingAccountPeriodsUpgrader>(
        QStringLiteral("Aged Trading Account Periods"), QString(), QStringLiteral("10.3"),
        Stage::dusPostDbMigration);
    TQvDataUpgradeRegistry::RegisterUpgradeItem<TAddFileLibrary>(
        QStringLiteral("Add File Library"), QString(), QStringLiteral("11.0"),
        Stage::dusPostDbMigration, [](TContainer& c) {
            // The file library step also needs the environment, for the folder that detached files
            // go to, and the transaction utilities.
            return std::make_unique<TAddFileLibrary>(c.Resolve<TMainDatabaseFactory>(),
                                                     c.Resolve<IQvDataUpgradeEnvironment>(),
                                                     c.Resolve<IFinancialTransactUtils>());
        });
    RegisterDatabaseStep<TClientPhNotifyFieldUpgrade>(QStringLiteral("EFT Notify only email"),
                                                      QString(), QStringLiteral("10.1"),
                                                      Stage::dusPostDbMigration);
    RegisterDatabaseStep<TClientPhRemoveFaxRows>(
        QStringLiteral("Remove empty fax numbers from the Card File."), QString(),
        QStringLiteral("11.4"), Stage::dusPostDbMigration);
    RegisterDatabaseStep<TFinancialSecondaryUnitsUpgrader>(QStringLiteral("Adding Secondary Units"),
                                                           QString(), QStringLiteral("11.1"),
                                                           Stage::dusPostDbMigration);
    RegisterDatabaseStep<TTransactUpdateTransType>(QStringLiteral("Update transaction types."),
                                                   QString(), QStringLiteral("11.4"),
                                                   Stage::dusPostDbMigration);
    RegisterDatabaseStep<TProductAutoIncFixUpgrader>(QStringLiteral("Product table autoinc fix"),
                                                     QString(), QString(),
                                                     Stage::dusPostDbMigration);
    // Stands after "Add File Library", which grants access items too. The target here is 11.9,
    // while the step itself still bypasses 11.8.2.
    TQvDataUpgradeRegistry::RegisterUpgradeItem<TAddAiTransactionPermission>(
        QStringLiteral("Add Manage RoVoveruvevuve permission"), QString(), QStringLiteral("11.9"),
        Stage::dusPostDbMigration, [](TContainer& c) {
            // The version is read from the environment when the step is made, so the environment
            // has to be resolvable by then; it is dereferenced at once.
            return std::make_unique<TAddAiTransactionPermission>(
                c.Resolve<TMainDatabaseFactory>(), c.Resolve<IQvDataUpgradeTemplateTables>(),
                c.Resolve<IQvDataUpgradeEnvironment>()->GetTargetDataVersion());
        });
}
