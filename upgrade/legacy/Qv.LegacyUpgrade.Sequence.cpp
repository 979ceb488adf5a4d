/*
 * Builds the ordered list of legacy upgrade steps, together with the conditions that gate them and
 * a few small steps of its own. Conditions look at the recorded version, the run flags, the
 * dataset's tables and rows, or files in the data folder. The list only stores callables, so a
 * condition sees whatever earlier steps have left behind when it is called. Order therefore
 * matters: UpdateCountryLocale fills the locale that PopulateCurrencyFormat and SignalDataIdentity
 * read later. The lookups treat a missing table like a missing row, so they can be used before the
 * schema step has run.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.Sequence.h"

#include "access/UacManager.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvDB.h"
#include "datasets/PDataUpgradeNotesD.h"
#include "datasets/Qv.LegacyDataId.h"
#include "ui/forms/Qv.UI.Utils.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Accounts.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Livestock.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.MobLocations.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Security.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TContext = TQvLegacyUpgradeContext;

// The first value of the statement's first row; null when it gives none or a table is missing.
QVariant FirstValue(const TContext& aContext, const QString& aSql, const QVariantList& aValues,
                    const QStringList& aTables)
{
    // The tables are tested before the statement is executed, because a statement naming an absent
    // table would fail instead of giving no row.
    for (const QString& table : aTables)
        if (!aContext.DatasetHasTable(table))
            return {};
    QSqlQuery q = aContext.Database().Execute(aSql, aValues);
    return q.next() ? q.value(0) : QVariant();
}

// Gives 0 when the Dataset table or its row is missing, since an invalid QVariant converts to 0.
// Callers then search for company 0 instead of stopping.
int PrimaryCompanyID(const TContext& aContext)
{
    return FirstValue(aContext,
                      QStringLiteral("SELECT %1 FROM %2")
                          .arg(QStringLiteral("\"PrimaryCompanyID\""),
                               aContext.Table(QStringLiteral("Dataset"))),
                      {}, {QStringLiteral("Dataset")})
        .toInt();
}

// Runs two statements on each call: one for the primary company's id, then one for the field. The
// field and table names are put into the SQL text, so they must be fixed names from the code; only
// the id is bound.
QVariant PrimaryCompanyValue(const TContext& aContext, const QString& aTable, const QString& aField)
{
    return FirstValue(aContext,
                      QStringLiteral("SELECT \"%1\" FROM %2 WHERE \"CompanyID\" = ?")
                          .arg(aField, aContext.Table(aTable)),
                      {PrimaryCompanyID(aContext)}, {aTable});
}

// Reads as 0 when the table, the row or the value is missing, so 0 means "not known" to the
// conditions that use it.
int CountryCode(const TContext& aContext)
{
    return PrimaryCompanyValue(aContext, QStringLiteral("CompanyFinancials"),
                               QStringLiteral("CountryCode"))
        .toInt();
}

// The SQL must hold %1 where the table name goes, and no other %n marker. The test is whether a
// row came back, not what it holds: a first column of 0 or an empty text still counts as a row.
bool HasRow(const TContext& aContext, const QString& aTable, const QString& aSql,
            const QVariantList& aValues = {})
{
    return FirstValue(aContext, aSql.arg(aContext.Table(aTable)), aValues, {aTable}).isValid();
}

// True for a regular file only; a folder of that name, or nothing at all, gives false.
bool DataFileExists(const TContext& aContext, const QString& aName)
{
    return QFileInfo(QDir(aContext.DataDir()).filePath(aName)).isFile();
}

void LogStart(TContext& aContext)
{
    // Both names go through one arg call, which fills the markers in a single pass, so a company
    // name that itself contains "%2" is not expanded. Missing names leave blanks in the message
    // and do not stop the run.
    aContext.LogInfo(
        QStringLiteral("Upgrade of dataset %1 %2 started")
            .arg(PrimaryCompanyValue(aContext, QStringLiteral("Company"), QStringLiteral("Name1"))
                     .toString(),
                 PrimaryCompanyValue(aContext, QStringLiteral("Company"), QStringLiteral("Name2"))
                     .toString()));
}

// The modules that follow the dataset's identity learn of its locale.
void SignalDataIdentity(TContext& aContext)
{
    // Reads the locale from the table at this moment, so the step has to stay after
    // UpdateCountryLocale; placed earlier, it would announce an empty locale for a company about
    // to receive one.
    TNewSignalClient::Announce(QStringLiteral("v6DIN"),
                               PrimaryCompanyValue(aContext, QStringLiteral("CompanyFinancials"),
                                                   QStringLiteral("CountryLocale"))
                                   .toString(),
                               PrimaryCompanyID(aContext), nullptr);
}

void UpgradeNotepadFiles(TContext& aContext)
{
    QString error;
    // Unlike the steps that raise, a failure reported here becomes a note for the user, and the
    // run goes on to the next step.
    if (!TNoteUpgrade().UpgradeNotepad(aContext.DataDir(), error))
        aContext.AddNote(NoteFinancials, QStringLiteral("Error upgrading Notepad: ") + error);
}

bool Always(const TContext&)
{
    return true;
}

// The flag is a template argument, so each use is a plain function that fits the Condition member.
// It reads the flag when called, not when the list is built, so a flag set by an earlier step is
// seen.
template <bool TQvLegacyRunFlags::*Flag> bool FlagSet(const TContext& aContext)
{
    return aContext.Flags().*Flag;
}

std::function<bool(const TContext&)> TableExists(const char* aTable)
{
    // The closure holds its own QString, so it depends neither on the pointer passed in nor on how
    // long the list is kept.
    return [table = QString::fromLatin1(aTable)](const TContext& aContext) {
        return aContext.DatasetHasTable(table);
    };
}

std::function<bool(const TContext&)> BelowOrForced(const char* aVersion)
{
    return [version = QString::fromLatin1(aVersion)](const TContext& aContext) {
        return aContext.RecordedBelowOrForced(version);
    };
}

// Asks for the recorded version alone, while BelowOrForced also lets a forced run through. The
// steps listed with this one are thus not repeated merely because the run is forced.
std::function<bool(const TContext&)> Below(const char* aVersion)
{
    return [version = QString::fromLatin1(aVersion)](const TContext& aContext) {
        return aContext.RecordedBelow(version);
    };
}

// Compares the major number only: 5.99 passes and 6.0 does not, unless the run is forced.
bool MajorBelow6OrForced(const TContext& aContext)
{
    return aContext.Force() || aContext.RecordedMajor() < 6;
}

} // namespace

// Takes the step's name from the function's own identifier, so renaming the function renames the
// step. The preprocessor splits arguments at commas that are not inside parentheses, and braces do
// not protect them; a condition lambda must keep its commas within calls. Steps run by a lambda
// are written out in full, as their text would otherwise become the name.
#define QV_STEP(aBar, aCondition, aStep)                                                           \
    TQvLegacyUpgradeStep                                                                           \
    {                                                                                              \
        aBar, QStringLiteral(#aStep), aCondition, aStep                                            \
    }

TQvLegacyUpgradeSequence LegacyUpgradeSequence()
{
    using F = TQvLegacyRunFlags;
    // Bar positions, where given, must keep rising; they go from 5 to 98 here.
    // SetTemplateInvoiceDissectNotes has to stay before InsertOpenItemInvoiceLayouts, which copies
    // the DissectNote value it sets into the new layouts.
    return {
        {5, QStringLiteral("LogStart"), Always, LogStart},
        QV_STEP(-1, MajorBelow6OrForced, UpgradeTableFileFormat),
        QV_STEP(-1, Always, CopyTemplateTables),
        {20, QStringLiteral("DecideTableConditions"), Always,
         [](TContext& aContext) { aContext.DecideTableConditions(); }},
        QV_STEP(-1, FlagSet<&F::MigrateMobLocations>, PopulateAnimalLocationChanges),
        QV_STEP(-1, FlagSet<&F::RemoveAnimalLocations>, ResolveUnknownPaddocks),
        QV_STEP(-1, TableExists("Changes"), InsertMissingAgistmentRecords),
        QV_STEP(-1, TableExists("Events"), DeleteSourceIsDestLocationChanges),
        QV_STEP(-1, FlagSet<&F::MigrateLegacyStockTransWeights>, InsertStockTransWeightRecords),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // The table is asked for as well as the flag, so the step is passed over when
                // LifeEvents is absent, whatever the flag says.
                return aContext.DatasetHasTable(QStringLiteral("LifeEvents")) &&
                       aContext.Flags().MigrateLegacyBirthByClass;
            },
            UpdateBirthByClassQty),
        QV_STEP(-1, FlagSet<&F::MigrateQtyToLifeEventsQty>, MigrateQtyToLifeEventsQty),
        QV_STEP(-1, BelowOrForced("5.51"), InsertMissingMobBornRecords),
        QV_STEP(-1, FlagSet<&F::RemoveAnimalLocations>, RenameAnimalLocationTable),
        QV_STEP(-1, Always, ClearZeroSubAccountClients),
        QV_STEP(-1, Always, DeleteZeroAccountSubAccounts),
        QV_STEP(-1, MajorBelow6OrForced, FixUndatedTransactions),
        QV_STEP(-1, Always, FixDuplicateAccountCodes),
        QV_STEP(-1, Always, DropGroPerTable),
        QV_STEP(-1, Always, BuildDatabaseSchema),
        QV_STEP(-1, Always, UpdateProductRateUnits),
        QV_STEP(
            -1, [](const TContext& aContext) { return DataFileExists(aContext, LegacyIdFileName); },
            InitialiseDataIDTables),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                return aContext.Database().ServerMode() != TDbServerMode::smRemote;
            },
            MigratePredefinedIdFiles),
        QV_STEP(-1, Always, UpdateCountryLocale),
        QV_STEP(
            -1, [](const TContext& aContext) { return aContext.RecordedMajor() <= 6; },
            PopulateCurrencyFormat),
        {-1, QStringLiteral("SignalDataIdentity"), Always, SignalDataIdentity},
        QV_STEP(-1, Always, UpdatePaddockPropertyIds),
        QV_STEP(-1, MajorBelow6OrForced, UpdateCropAreas),
        QV_STEP(-1, BelowOrForced("7.7"), RemoveUnmovedAnimalsFromMobMoveCounts),
        QV_STEP(-1, FlagSet<&F::RemoveAnimalLocations>, CreateOpeningMobLocations),
        QV_STEP(-1, FlagSet<&F::UMSPasswordsReencryption>, ReencryptUserPasswords),
        QV_STEP(-1, Always, ClearMissingParents),
        QV_STEP(25, Always, ResetClientAutoInc),
        QV_STEP(30, TableExists("StockTrans"), ClearStockTransSameFromTo),
        QV_STEP(35, TableExists("Events"), RenameChangePaddockEvents),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // The flag comes first so that the two lookups behind CountryCode are spared when
                // it is off.
                return aContext.Flags().AccountNumberNZFix && CountryCode(aContext) == 64;
            },
            FixNZBankAccountNumbers),
        QV_STEP(40, TableExists("ShearCrutchEvents"), MigrateShearCrutchEvents),
        QV_STEP(50, Always, AddExpiredAdjustmentType),
        QV_STEP(55, Always, UpdateProductTypes),
        QV_STEP(60, Always, SetNullSexIDs),
        QV_STEP(-1, Always, UpgradeBudgetTables),
        QV_STEP(65, TableExists("MeasType"), ClearMeasTypeRelatedTypes),
        QV_STEP(-1, TableExists("MeasType"), UpdatePredefinedMeasUnits),
        QV_STEP(80, TableExists("MeasUnit"), SetMeasUnitCommonFlags),
        QV_STEP(-1, TableExists("InvoiceLayouts"), SetTemplateInvoiceDissectNotes),
        QV_STEP(-1, FlagSet<&F::InsertOpenItemInvoiceLayouts>, InsertOpenItemInvoiceLayouts),
        QV_STEP(82, FlagSet<&F::MigrateLivestockTests>, MigrateLivestockTests),
        QV_STEP(-1, FlagSet<&F::MigrateStorageBatches>, MigrateStorageBatches),
        QV_STEP(-1, Always, UpgradeUserManagementAndSecurity),
        QV_STEP(84, FlagSet<&F::UpdateMapObjectImages>, UpdateMapObjectImages),
        QV_STEP(-1, BelowOrForced("5.51"), UpdateAnimalCreateDates),
        QV_STEP(-1, Always, DeleteOrphanBatchHistory),
        {86, QStringLiteral("RememberOverallProgress"), Always,
         [](TContext& aContext) { aContext.RememberOverallProgress(); }},
        QV_STEP(-1, FlagSet<&F::InventoryUsageCostUpdate>, UpdateInventoryUsageCosts),
        QV_STEP(88, Always, UpdateActivitySubtypes),
        QV_STEP(-1, Always, RepairAccountStatementsAndGstLinks),
        QV_STEP(90, Always, DeleteEmptyLabourCosts),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // A country code of 0, which also stands for a missing company row, skips the
                // step: there is no country to choose rates by.
                return aContext.RecordedBelowOrForced(QStringLiteral("5.70")) &&
                       CountryCode(aContext) != 0;
            },
            CreateDefaultGstRates),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // Two rows with ActivityID 7 form a group with count 2 and trigger the step. COUNT
                // of a column leaves out nulls, so rows without an id are not taken for
                // duplicates.
                return HasRow(aContext, QStringLiteral("Act"),
                              QStringLiteral("SELECT \"ActivityID\" FROM %1 GROUP BY "
                                             "\"ActivityID\" HAVING COUNT(\"ActivityID\") > 1"));
            },
            FixDuplicateMonitoringActivityIDs),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                return HasRow(aContext, QStringLiteral("AnimalType"),
                              QStringLiteral("SELECT 1 FROM %1"));
            },
            SetClassColoursAndPatterns),
        QV_STEP(-1, Below("5.80"), ClearEventsDayFraction),
        QV_STEP(-1, Below("5.80"), FixLivestockReportsUMS),
        QV_STEP(-1, BelowOrForced("5.80"), SecurePermissionData),
        QV_STEP(-1, BelowOrForced("6.0"), FixAnimalWeightRecords),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // The access manager may be null, so it is tested before its security level is
                // read.
                return aContext.RecordedBelowOrForced(QStringLiteral("5.82")) && aContext.Uac() &&
                       aContext.Uac()->DatabaseSecurityLevel() == dslFull;
            },
            DecryptBudgetsLogTable),
        QV_STEP(95, TableExists("FuelTaxRegime"), SetFuelTaxRegimeEndDates),
        {-1, QStringLiteral("UpgradeNotepadFiles"), Always, UpgradeNotepadFiles},
        QV_STEP(-1, FlagSet<&F::UpdateUnallocHayEntType>, UpdateUnallocatedHayEnterpriseType),
        QV_STEP(-1, BelowOrForced("6.1"), ExpandPaymentTerms),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // One open-item account is enough to skip the step.
                return CountOpenItemAccounts(aContext.Database()) == 0;
            },
            SetGstAccountingMethods),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // Force has no say here. The step is skipped once a row for category group 29
                // exists, so a repeated run does not apply it again over that row.
                return aContext.RecordedMajor() < 6 &&
                       !HasRow(aContext, QStringLiteral("CategGrp"),
                               QStringLiteral("SELECT \"Group Name\" FROM %1 WHERE "
                                              "\"Category Group\" = ?"),
                               {29});
            },
            FixCategoryGroups),
        QV_STEP(
            -1,
            [](const TContext& aContext) {
                // Without force only 7.0 passes: 6.9 fails on the major number and 7.1 on the
                // minor.
                return aContext.Force() ||
                       (aContext.RecordedMajor() == 7 && aContext.RecordedMinor() == 0);
            },
            ValidateHarvestYieldData),
        QV_STEP(98, BelowOrForced("7.3"), CopyFinancialRatioTemplates),
        QV_STEP(-1, Always, RenameDuplicateMobNames),
        QV_STEP(-1, Always, RepairOnFeedData),
        QV_STEP(
            -1,
            [](const TContext& aContext) { return aContext.RecordedEquals(QStringLiteral("8.0")); },
            CheckFuelTaxRates),
        QV_STEP(-1, BelowOrForced("8.3"), FixApplyProductsForSplitAnimals),
        QV_STEP(-1, BelowOrForced("9.3"), RecalculateDissectPrices),
        QV_STEP(-1, BelowOrForced("9.3"), SecureNotesTables),
    };
}
