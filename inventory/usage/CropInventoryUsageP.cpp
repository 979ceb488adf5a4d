/*
 * Steers a record's product usage between the database, the rows in memory and the cost figures by
 * two flags per product, kept in the data module. The load flag picks the source in Load: the rows
 * in memory when it is set, the database when it is not. The modified flag decides whether
 * SaveToDisk replaces the stored rows or only updates their date. An edit runs Load, SaveToMemory,
 * SaveToDisk, and SaveToMemory also takes the snapshot that CancelAllChanges goes back to.
 * Quantity sums cover the rows of the whole table, while GetTotalCostPerUnit and
 * GetTotalProductCost follow its filter unless the main product is a feed mix.
 */
#include "inventory/usage/CropInventoryUsageP.h"

#include "core/base/MvNumber.h"
#include "database/sql/MvSets.h"
#include "inventory/engine/CropInventoryP.h"
#include "platform/db/DbTransaction.h"

#include <set>

namespace {

// Compared with GetProductType: it decides whether the cost totals drop the table's filter and
// whether a recipe is loaded.
constexpr int32_t FeedMixType = 70;

} // namespace

std::unique_ptr<TInventoryUsage> TInventoryUsage::CreateUsageClass(TInventoryUsageType aUsageType,
                                                                   bool aLoadAll, TDbDatabase* aDB)
{
    auto usage = std::make_unique<TInventoryUsage>(aUsageType, aDB);
    if (aLoadAll)
        usage->fDataAccess->LoadInventoryRecords();
    return usage;
}

TInventoryUsage::TInventoryUsage(TInventoryUsageType aUsageType, TDbDatabase* aDB)
    : fDataAccess(std::make_unique<TdmInventoryUsage>(aDB))
    , fUsageType(aUsageType)
{}

TInventoryUsage::~TInventoryUsage() = default;

void TInventoryUsage::SetProductID(int32_t aProductID)
{
    // Held here and in the data module, so a change has to go through this setter to keep the two
    // the same.
    fProductID = aProductID;
    fDataAccess->SetProductID(aProductID);
    fProductName = fDataAccess->GetProductName(aProductID);
}

void TInventoryUsage::SetMainProductID(int32_t aProductID)
{
    fMainProductID = aProductID;
    fDataAccess->SetMainProductID(aProductID);
}

void TInventoryUsage::SetEventDate(const QDateTime& aDate)
{
    // An invalid date becomes day 0 rather than being refused.
    SetEventDate(aDate.isValid() ? TDateTime::FromDateTime(aDate) : TDateTime(0));
}

// Loading and memory ----------------------------------------------------------------------------

void TInventoryUsage::LoadAll(int32_t aHistoryID)
{
    // A usage created without aLoadAll gets its inventory events here, once, before the rows that
    // rely on them.
    if (!fDataAccess->InventoryRecordsLoaded())
        fDataAccess->LoadInventoryRecords();
    fDataAccess->LoadAllUsageToMemtable(aHistoryID, fUsageType);
    // Rows just read equal what is stored, so until an edit SaveToDisk has only the date to
    // update.
    fDataAccess->UpdateProductModifiedFlag(0, false);
}

void TInventoryUsage::Load(int32_t aProductID, int32_t aHistoryID, double aAppliedQty,
                           int32_t aAppliedUnitID, int32_t aTargetUnitID)
{
    fAppliedUnitID = aAppliedUnitID;
    fTargetUnitID = aTargetUnitID;
    // Set before the source is chosen, so GetQtyStillRequired works with the new requirement even
    // when the rows come from memory.
    fQtyRequired = Convert(aAppliedQty, aAppliedUnitID, aTargetUnitID);
    if (fDataAccess->GetProductLoadFlag(aProductID))
        LoadFromMemory(aProductID, aHistoryID);
    else
        LoadFromDisk(aProductID, aHistoryID);
}

void TInventoryUsage::LoadFromDisk(int32_t aProductID, int32_t aHistoryID)
{
    // DeleteFromMemory marks the product as modified, so the flag is cleared last; otherwise a
    // mere reload would make the next SaveToDisk rewrite the rows.
    DeleteFromMemory(aProductID);
    fDataAccess->LoadUsageForID(aProductID, aHistoryID, fUsageType);
    fDataAccess->UpdateProductModifiedFlag(aProductID, false);
}

void TInventoryUsage::LoadFromMemory(int32_t aProductID, int32_t aHistoryID)
{
    const QString filter = QStringLiteral("[ProductID]=%1").arg(aProductID);
    TInventoryUsageTable& table = Dataset();
    table.SetFilter(filter);
    table.SetFiltered(true);
    // No row in memory for this product: its batches are loaded without the record's usage, then
    // the available quantities are adjusted for what the record already holds.
    if (table.RecordCount() == 0) {
        fDataAccess->LoadUsageNoHistory(aProductID, aHistoryID, fUsageType);
        fDataAccess->AdjustQtyAvailFromHistory(aHistoryID, fUsageType);
        // Set again so that the view is this product's, whatever the two loads left on the table.
        // The filter stays on after the method returns.
        table.SetFilter(filter);
        table.SetFiltered(true);
    }
    table.First();
}

void TInventoryUsage::SaveToMemory(int32_t aProductID)
{
    fDataAccess->UpdateProductLoadFlag(aProductID, true);
    // The row being edited is posted before the snapshot; in the other order the snapshot would
    // lack its last values.
    Dataset().Post();
    fDataAccess->StoreMostRecentChanges();
    fDataAccess->UpdateProductModifiedFlag(aProductID, true);
}

bool TInventoryUsage::DeleteFromMemory(int32_t aProductID)
{
    // The load flag is raised only when the data module reports true, so that the next Load stays
    // with memory and does not bring the removed usage back from the database. The modified flag
    // is raised in either case.
    const bool taken = fDataAccess->DeleteUsageFromMemtable(aProductID);
    if (taken)
        fDataAccess->UpdateProductLoadFlag(aProductID, true);
    fDataAccess->StoreMostRecentChanges();
    fDataAccess->UpdateProductModifiedFlag(aProductID, true);
    return taken;
}

void TInventoryUsage::DeleteAllFromMemory()
{
    // The flags are listed before the rows go, so that every product of the usage keeps its own.
    fDataAccess->UpdateProductLoadFlag(0, true);
    fDataAccess->UpdateProductModifiedFlag(0, true);
    fDataAccess->DeleteAllUsageFromMemtable();
    // The snapshot follows the removal, so a later CancelAllChanges does not restore the deleted
    // rows.
    fDataAccess->StoreMostRecentChanges();
    fDataAccess->MarkAllProductInventoryRecordsAsUnloaded();
}

void TInventoryUsage::SetLoadFromMemoryFlag(int32_t aProductID, bool aLoadFromMemory)
{
    fDataAccess->UpdateProductLoadFlag(aProductID, aLoadFromMemory);
}

void TInventoryUsage::CancelAllChanges()
{
    fDataAccess->RevertToMostRecentChanges();
}

void TInventoryUsage::CancelAllChangesAndFlagDiskReload()
{
    // Rows and snapshot stay as they are; the cleared flags send the next Load to LoadFromDisk,
    // which removes the product's rows before reading.
    fDataAccess->UpdateProductLoadFlag(0, false);
}

void TInventoryUsage::ResetAll()
{
    fDataAccess->ResetAll();
}

// Saving ----------------------------------------------------------------------------------------

void TInventoryUsage::SaveToDisk(int32_t aHistoryID, TDateTime aActivityDate)
{
    if (Modified()) {
        // The old rows go and the new ones come together, so that a failure leaves the record's
        // usage and its batches as they were.
        TDbTransaction transaction(fDataAccess->Database());
        fDataAccess->DeleteUsageFromDatabase(aHistoryID, fUsageType);
        fDataAccess->SaveUsageToDatabase(aHistoryID, fUsageType, aActivityDate);
        transaction.Commit();
        // Cleared only after the commit: when a write throws, the usage still counts as modified
        // and the next save writes the rows again.
        fDataAccess->UpdateProductModifiedFlag(0, false);
    } else
        fDataAccess->UpdateDateToDatabase(aHistoryID, fUsageType, aActivityDate);
    // On both paths the database now holds the current state, so the next Load reads from there.
    fDataAccess->UpdateProductLoadFlag(0, false);
}

void TInventoryUsage::SaveToDisk(int32_t aHistoryID, const QDateTime& aEventDate)
{
    SaveToDisk(aHistoryID,
               aEventDate.isValid() ? TDateTime::FromDateTime(aEventDate) : TDateTime(0));
}

void TInventoryUsage::DeleteFromDisk(int32_t aHistoryID)
{
    fDataAccess->DeleteUsageFromDatabase(aHistoryID, fUsageType);
    fDataAccess->UpdateProductLoadFlag(0, false);
}

// Quantities and costs --------------------------------------------------------------------------

double TInventoryUsage::Convert(double aQuantity, int32_t aSourceUnitID, int32_t aTargetUnitID)
{
    const double source = fDataAccess->UnitFactor(aSourceUnitID);
    const double target = fDataAccess->UnitFactor(aTargetUnitID);
    // With factors 50 and 1, a quantity of 3 becomes 3 * 50 / 1 = 150. A missing unit has factor 0
    // and leaves the quantity unconverted.
    return source > 0 && target > 0 ? aQuantity * source / target : aQuantity;
}

double TInventoryUsage::GetQtyTaken(int32_t aProductID)
{
    double sum = 0;
    // Goes through the rows behind the filter, so the sum does not depend on what the view shows.
    // A product ID of 0 or less sums every product.
    for (const TInventoryUsageRow& row : Dataset().AllRows())
        if (aProductID <= 0 || row.ProductID == aProductID)
            sum += row.Taken();
    return sum;
}

double TInventoryUsage::GetQtyStillRequired(int32_t aProductID)
{
    // Measured against the requirement of the last Load. Negative when more was taken than
    // required; a rounding remainder, as from 0.3 - (0.1 + 0.2), is returned as 0.
    const double still = fQtyRequired - GetQtyTaken(aProductID);
    return IsNearZero(still) ? 0 : still;
}

double TInventoryUsage::GetQtyTakenInTargetUnit(int32_t aProductID, int32_t aSourceUnitID,
                                                int32_t aTargetUnitID)
{
    return Convert(GetQtyTaken(aProductID), aSourceUnitID, aTargetUnitID);
}

double TInventoryUsage::GetTotalCostPerUnit(int32_t aSourceUnitID, int32_t aTargetUnitID)
{
    TInventoryUsageTable& table = Dataset();
    TUsageTableState state(table);
    // The rows of a feed mix belong to several products, so a filter on one of them would leave
    // out part of the cost. The ID -1 means no main product is set.
    if (fMainProductID != -1 && fDataAccess->GetProductType(fMainProductID) == FeedMixType)
        table.SetFiltered(false);
    double totalQty = 0;
    double totalCost = 0;
    for (const std::size_t n : table.View()) {
        const TInventoryUsageRow& row = table.AllRows()[n];
        // Weights each price by its quantity: 10 at 4 and 30 at 8 give 280 / 40 = 7, not the plain
        // mean of 6.
        if (row.Taken() <= 0)
            continue;
        totalQty += row.Taken();
        totalCost += row.Taken() * row.Cost();
    }
    const double average = IsNearZero(totalQty) ? 0 : totalCost / totalQty;
    const double source = fDataAccess->UnitFactor(aSourceUnitID);
    const double target = fDataAccess->UnitFactor(aTargetUnitID);
    // A price converts the opposite way to a quantity: with factors 50 and 1, 100 per source unit
    // is 100 * 1 / 50 = 2 per target unit. Unlike Convert, a missing unit gives 0 here, not the
    // unconverted figure.
    return source > 0 && target > 0 ? average * target / source : 0;
}

double TInventoryUsage::GetTotalProductCost()
{
    TInventoryUsageTable& table = Dataset();
    TUsageTableState state(table);
    if (fMainProductID != -1 && fDataAccess->GetProductType(fMainProductID) == FeedMixType)
        table.SetFiltered(false);
    double sum = 0;
    for (const std::size_t n : table.View()) {
        const TInventoryUsageRow& row = table.AllRows()[n];
        sum += row.Taken() * row.Cost();
    }
    return sum;
}

double TInventoryUsage::GetMainProductCosts()
{
    // This filter and the one in GetConstituentCosts split the rows between them, so no row is
    // counted in both.
    return fDataAccess->AddCosts(QStringLiteral("ProductID=%1").arg(fMainProductID));
}

double TInventoryUsage::GetConstituentCosts()
{
    return fDataAccess->AddCosts(QStringLiteral("ProductID<>%1").arg(fMainProductID));
}

bool TInventoryUsage::IsUsageDialogUsed(int32_t aProductID)
{
    return GetQtyTaken(aProductID) > 0;
}

QString TInventoryUsage::UnitAbbrev(int32_t aMeasUnitID)
{
    return fDataAccess->UnitAbbrev(aMeasUnitID).value_or(QStringLiteral("(no unit)"));
}

QString TInventoryUsage::GetPurchaseUnitStr(int32_t aProductID)
{
    return UnitAbbrev(fDataAccess->GetPurchaseUnitID(aProductID));
}

QString TInventoryUsage::GetMeasUnitStr(int32_t aMeasUnitID)
{
    return UnitAbbrev(aMeasUnitID);
}

double TInventoryUsage::GetProductFeedmixQty(int32_t aProductID, int32_t aOutputMeasUnitID)
{
    return fDataAccess->GetProductFeedmixQty(aProductID, aOutputMeasUnitID);
}

std::unique_ptr<TmvIntegerSet> TInventoryUsage::GetAllProductsUsed()
{
    auto products = std::make_unique<TmvIntegerSet>();
    // Rows with nothing taken count too, and the table's filter plays no part.
    for (const TInventoryUsageRow& row : Dataset().AllRows())
        products->Add(row.ProductID);
    return products;
}

// Feed mixes and pricing ------------------------------------------------------------------------

void TInventoryUsage::LoadFeedConstituents(int32_t aProductID, int32_t aHistoryID)
{
    // For any other product type nothing is loaded, and the constituents of an earlier call stay
    // in the list.
    if (fDataAccess->GetProductType(aProductID) == FeedMixType)
        fDataAccess->LoadConstituentsForFeed(aProductID, aHistoryID, fUsageType);
}

void TInventoryUsage::SetUsageCostIgnoreDetails(int32_t aHistoryID, TInventoryUsageType aUsageType)
{
    fDataAccess->SetUsageCostIgnoreDetails(aHistoryID, aUsageType);
}

void TInventoryUsage::SetUsageFilter(const QString& aFilter, bool aFiltered)
{
    // Stays in force until it is set again, and thereby narrows GetTotalCostPerUnit and
    // GetTotalProductCost, but not GetQtyTaken.
    Dataset().SetFilter(aFilter);
    Dataset().SetFiltered(aFiltered);
}

// Re-costing ------------------------------------------------------------------------------------

void TInventoryUsage::UpdateProductCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                         bool aNewActivity)
{
    TInventoryUsageTable& table = Dataset();
    {
        TUsageTableState state(table);
        // Collected before the loop, because LoadUsageForID may change the rows the products are
        // read from.
        const std::unique_ptr<TmvIntegerSet> products = GetAllProductsUsed();
        for (int n = 0; n < products->Count(); ++n) {
            const int32_t product = (*products)[n];
            table.SetFilter(QStringLiteral("ProductID=%1").arg(product));
            table.SetFiltered(true);
            if (aNewActivity) {
                // Taken before the handlers are replaced; taken afterwards it would hold the
                // reduced set.
                TUsageTableState handlers(table);
                table.Handlers() = {};
                table.Handlers().BeforePost = [this] {
                    fDataAccess->mtblInventoryUsageBeforePost();
                };
                for (bool more = table.First(); more; more = table.Next()) {
                    // Nothing is changed between Edit and Post: posting only serves to run the
                    // BeforePost handler on each row, with the other handlers off.
                    table.Edit();
                    table.Post();
                }
                fDataAccess->StoreMostRecentChanges();
            } else
                fDataAccess->LoadUsageForID(product, aHistoryID, aUsageType);
        }
    }
    if (!aNewActivity)
        fDataAccess->UpdateProductLoadFlag(0, false);
}

void TInventoryUsage::UpdateDatabaseUsageCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                               TDateTime aFromDate, TmvIntegerSet* aProductsUpdated)
{
    const std::unique_ptr<TmvIntegerSet> products = GetAllProductsUsed();
    fDataAccess->UpdateProductLoadFlag(0, false);
    TCropInventory& inventory = fDataAccess->MainInventory();
    for (int n = 0; n < products->Count(); ++n) {
        const int32_t product = (*products)[n];
        // Marked as not loaded before the reload, so that inventory events held from before the
        // save are not reused.
        fDataAccess->MarkProductInventoryRecordsAsLoaded(product, false);
        fDataAccess->LoadUsageForID(product, aHistoryID, aUsageType);
        // Every batch the product's rows name, not only the first row's.
        std::set<QString> batches;
        for (const TInventoryUsageRow& row : Dataset().AllRows())
            if (row.ProductID == product && row.IsInventoryRow())
                batches.insert(row.BatchNumber);
        for (const QString& batch : batches) {
            // Without a purchase or transfer after the date, the batch is passed over and its
            // product is not reported.
            if (!inventory.BatchHasPurchasesOrTransfersAfterDate(product, batch, aFromDate))
                continue;
            if (aProductsUpdated)
                aProductsUpdated->Add(product);
            inventory.UpdateDatabaseUsageCosts(inventory.InventoryTable(), product, batch,
                                               aFromDate, true, {});
        }
    }
}

void TInventoryUsage::UpdateDatabaseUsageCosts(int32_t aHistoryID, TInventoryUsageType aUsageType,
                                               const QDateTime& aFromDate)
{
    UpdateDatabaseUsageCosts(
        aHistoryID, aUsageType,
        aFromDate.isValid() ? TDateTime::FromDateTime(aFromDate) : TDateTime(0), nullptr);
}
