/*
 * Keeps a produce storage's event rows in StrgH in step with the storage's own state in Strg: its
 * crop type, current total, valuation and notes. Inputs, outputs and deletes check the request,
 * write the history row and the Strg row in one transaction, commit only on psDone and then
 * announce the storage. FStorageHistory is one shared cursor: FindHistory places it, and the reads
 * and edits that follow act on that row, so nothing may move it in between. Whether an input or
 * output changes the total, and to what, is asked of IProduceStorageEvents, by default the
 * inventory facade.
 */
#include "inventory/storages/CropProduceInventoryD.h"

#include "accounting/PUnitsP.h"
#include "core/base/MvNumber.h"
#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/storages/CropStorageDatabaseP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace {

// The Strg.StorageTypeID a delivery's storage must have before RemoveProduceDelivery deletes
// anything.
constexpr int32_t ProduceStorageType = 2;
// Passed to DoInput in place of a paddock id when the produce comes from harvesting. Being
// negative, it is not stored as the source paddock of a new row.
constexpr int32_t HarvestSource = -2;
// StrgH.UserDescription holds this many characters.
constexpr int DescriptionLength = 100;

// Text within the limit passes unchanged, so cutting a text that was already cut, as
// UpdateStorageHistory does for its callers, does no harm.
QString Description(const QString& aText)
{
    return aText.left(DescriptionLength);
}

} // namespace

namespace {

// A date the caller leaves empty (no earlier date of an edit) is the facade's empty date.
TDateTime FacadeDate(const QDateTime& aDate)
{
    return aDate.isValid() ? TDateTime::FromDateTime(aDate) : TDateTime();
}

// Adapts the facade to the interface the produce module asks, turning each QDateTime into the
// facade's own date. It holds its own TCropInventory on the same database as the module.
class TCropInventoryProduceEvents : public IProduceStorageEvents
{
public:
    explicit TCropInventoryProduceEvents(TDbDatabase* aDatabase)
        : fInventory(aDatabase)
    {}
    bool StorageHasEventsSinceDate(int32_t aStorageID, const QDateTime& aSince) override
    {
        return fInventory.StorageHasEventsSinceDate(aStorageID, FacadeDate(aSince));
    }
    bool IsProduceStorageClosedAfterDate(int32_t aStorageID, const QDateTime& aDate) override
    {
        return fInventory.IsProduceStorageClosedAfterDate(aStorageID, FacadeDate(aDate));
    }
    bool IsStorageEventOnOrAfterDate(int32_t aStorageID, int32_t aEventID,
                                     const QDateTime& aDate) override
    {
        return fInventory.IsStorageEventOnOrAfterDate(aStorageID, aEventID, FacadeDate(aDate));
    }
    // The previous date is invalid for a new event and becomes the facade's empty date. The new
    // total comes back through aNewStorageQty, which callers store only when the answer is true.
    bool ProduceStorageQuantityNeedsUpdating(int32_t aStorageID, bool aIsEdit,
                                             const QDateTime& aEventDate,
                                             const QDateTime& aPrevEventDate,
                                             double& aNewStorageQty) override
    {
        return fInventory.ProduceStorageQuantityNeedsUpdating(
            aStorageID, aIsEdit, FacadeDate(aEventDate), FacadeDate(aPrevEventDate),
            aNewStorageQty);
    }

private:
    TCropInventory fInventory;
};

} // namespace

std::shared_ptr<IProduceStorageEvents> CropInventoryProduceEvents(TDbDatabase* aDatabase)
{
    return std::make_shared<TCropInventoryProduceEvents>(&StorageDatabase(aDatabase));
}

// Members are initialised in the order they are declared, so FDb has to be declared ahead of the
// events, units and table that are built from it. A caller may pass its own events object; without
// one the facade is used.
TdmProduceInventory::TdmProduceInventory(std::shared_ptr<IProduceStorageEvents> aCropInv,
                                         TDbDatabase* aDatabase)
    : FDb(StorageDatabase(aDatabase))
    , fCropInv(aCropInv ? std::move(aCropInv) : CropInventoryProduceEvents(&FDb))
    , fMeasUnits(std::make_unique<TMeasurementUnits>(FDb))
    , FStorageHistory(std::make_unique<TDbTable>(&FDb))
    , FSignals(std::make_unique<TNewSignalClient>())
{
    FStorageHistory->SetTableName(QStringLiteral("StrgH"));
    // FindHistory's FindKey searches this index by StorageHistoryID alone, so that has to stay its
    // leading column.
    FStorageHistory->SetIndexName(QStringLiteral("StrgH"));
    FStorageHistory->Open();
}

// Defaulted here, where the types held by the unique_ptr members are complete and can be deleted.
TdmProduceInventory::~TdmProduceInventory() = default;

// Reads the row afresh on each call, so a total changed by an earlier statement is seen. A null
// column reads as 0, which makes a null crop type count as not open. aStorage is left untouched
// when there is no such row.
bool TdmProduceInventory::FindStorage(int32_t aStorageID, TStorage& aStorage)
{
    QSqlQuery row = FDb.Execute(
        QStringLiteral("SELECT \"CropTypeID\", \"TotalCapacityUnitID\", \"StorageTypeID\", "
                       "\"CurrentTotal\", \"TotalCapacity\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
        {aStorageID});
    if (!row.next())
        return false;
    aStorage.CropTypeID = row.value(0).toInt();
    aStorage.CapacityUnitID = row.value(1).toInt();
    aStorage.StorageTypeID = row.value(2).toInt();
    aStorage.CurrentTotal = row.value(3).toDouble();
    aStorage.TotalCapacity = row.value(4).toDouble();
    return true;
}

bool TdmProduceInventory::FindCropType(int32_t aCropTypeID, TCropType& aCropType)
{
    QSqlQuery row = FDb.Execute(QStringLiteral("SELECT \"HarvestingUnitID\", \"CropType\" FROM "
                                               "\"CropTypes\" WHERE \"CropTypeID\" = ?"),
                                {aCropTypeID});
    if (!row.next())
        return false;
    aCropType.HarvestingUnitID = row.value(0).toInt();
    aCropType.Name = row.value(1).toString();
    return true;
}

bool TdmProduceInventory::FindHistory(int32_t aStorageHistoryID)
{
    // A filter could hide the row, and rows are also deleted by plain SQL behind the table's back,
    // so both are dealt with before the search. On success the cursor stays on the row for the
    // caller to read or edit.
    FStorageHistory->SetFiltered(false);
    FStorageHistory->Refresh();
    return FStorageHistory->FindKey({aStorageHistoryID});
}

void TdmProduceInventory::SetStorageTotal(int32_t aStorageID, double aTotal)
{
    FDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CurrentTotal\" = ? WHERE \"StorageID\" = ?"),
                {aTotal, aStorageID});
}

// Goes through the standard unit, so any two units convert without a factor between that pair.
double TdmProduceInventory::Converted(double aQuantity, int32_t aFromUnitID, int32_t aToUnitID)
{
    return fMeasUnits->ConvertToUsed(aToUnitID,
                                     fMeasUnits->ConvertToStandard(aFromUnitID, aQuantity));
}

// Called after Commit, so that a listener that reads the storage again finds the finished change.
// The storage id is the key of the signal.
void TdmProduceInventory::AnnounceChange(int32_t aStorageID)
{
    FSignals->ChangeForKey(QStringLiteral("fRNT"), QString::number(aStorageID), 3, {});
}

uint8_t TdmProduceInventory::IsStorageOpen(int32_t aStorageID, int32_t aCropTypeID)
{
    TStorage storage;
    if (!FindStorage(aStorageID, storage))
        return psNotFound;
    // A crop type of 0 is what marks a storage as not in use. For a storage holding crop type 5,
    // asking with 5 gives psAlreadyOpen and asking with 7 gives psOtherCropType.
    if (storage.CropTypeID == 0)
        return psNotOpen;
    return storage.CropTypeID == aCropTypeID ? psAlreadyOpen : psOtherCropType;
}

// Counts from midnight of the given day, so a close earlier on the same day counts too: for an
// input at 14:00 on 5 March, a close at 08:00 that day is found.
bool TdmProduceInventory::StorageWasClosedSinceDate(int32_t aStorageID, const QDateTime& aFromDate)
{
    QSqlQuery count = FDb.Execute(
        QStringLiteral("SELECT COUNT(\"StorageHistoryID\") AS \"NumCloseEvents\" FROM \"StrgH\" "
                       "WHERE \"StorageID\" = ? AND \"Date\" >= ? AND \"EventTypeID\" = ?"),
        {aStorageID, QDateTime(aFromDate.date(), QTime(0, 0)), int32_t(petCloseStorage)});
    return count.next() && count.value(0).toInt() > 0;
}

// Holds only the transaction around StartStorage, which is separate so that DoInput can open a
// storage inside its own transaction.
uint8_t TdmProduceInventory::DoNewStorage(int32_t aStorageID, int32_t aCropTypeID,
                                          int32_t aStorageHistoryID, const QDateTime& aDate,
                                          const QString& aNotes)
{
    TDbTransaction transaction(FDb);
    const uint8_t result = StartStorage(aStorageID, aCropTypeID, aStorageHistoryID, aDate, aNotes);
    if (result == psDone)
        transaction.Commit();
    return result;
}

// With a history id above 0 it corrects an existing starting row; otherwise it opens a storage
// that is not in use. It neither commits nor announces, so the caller must hold the transaction.
uint8_t TdmProduceInventory::StartStorage(int32_t aStorageID, int32_t aCropTypeID,
                                          int32_t aStorageHistoryID, const QDateTime& aDate,
                                          const QString& aNotes)
{
    TCropType cropType;
    if (!FindCropType(aCropTypeID, cropType))
        return psOtherCropType;
    // The crop's name comes before the notes, so long notes are what the length limit cuts off.
    // The full notes are kept in UserNotes.
    const QString description =
        Description("Starting New Storage - " + cropType.Name + ": " + aNotes);
    if (aStorageHistoryID > 0) {
        TStorage storage;
        if (!FindStorage(aStorageID, storage))
            return psNotFound;
        // Later events were entered for the old crop type, so the type may change only while there
        // are none. Correcting just the date or notes skips this check.
        if (aCropTypeID != storage.CropTypeID &&
            fCropInv->StorageHasEventsSinceDate(aStorageID, aDate))
            return psLaterEvents;
        if (FindHistory(aStorageHistoryID)) {
            FStorageHistory->Edit();
            FStorageHistory->PostChange([&] {
                TDbTable& h = *FStorageHistory;
                h.FieldByName("Date").SetValue(aDate);
                h.FieldByName("CropTypeID").SetValue(aCropTypeID);
                h.FieldByName("UnitID").SetValue(cropType.HarvestingUnitID);
                h.FieldByName("UserDescription").SetValue(description);
                h.FieldByName("UserNotes").SetValue(aNotes);
                h.FieldByName("Quantity").SetValue(0.0);
            });
        }
        // A correction leaves the current total and the valuation alone, unlike the opening below,
        // which sets both to 0.
        FDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"Notes\" = ?, \"CropTypeID\" = ? WHERE "
                                   "\"StorageID\" = ?"),
                    {aNotes, aCropTypeID, aStorageID});
        return psDone;
    }
    // Anything but psNotOpen goes back to the caller as it is, including psNotFound for a missing
    // storage.
    if (const uint8_t open = IsStorageOpen(aStorageID, aCropTypeID); open != psNotOpen)
        return open;
    // The row is appended, so the delivery of -1 and the client of 0 are stored as given, while
    // the source paddock of 0 and the activity of -1 leave their columns unset.
    UpdateStorageHistory(aDate, aStorageID, petNewStorage, 0, 0, cropType.HarvestingUnitID,
                         description, aNotes, 0, 0, aCropTypeID, false, 0, -1, 0, -1);
    FDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CropTypeID\" = ?, \"CurrentTotal\" = 0, "
                               "\"ValuationPerUnit\" = 0, \"Notes\" = ? WHERE \"StorageID\" = ?"),
                {aCropTypeID, aNotes, aStorageID});
    return psDone;
}

// Records produce going into a storage, as a new row or, with a history id of 1 or more, as a
// change of an existing one. aQuantity is in the harvest unit and is stored in the storage's
// capacity unit. The steps depend on their order: opening the storage resets its total, so the
// total is read only afterwards.
uint8_t TdmProduceInventory::DoInput(int32_t aActivityHistoryID, int32_t aStorageID,
                                     int32_t aCropTypeID, int32_t aStorageHistoryID,
                                     int32_t aSourcePaddockID, int32_t aDeliveryID,
                                     double aQuantity, double aCost, const QDateTime& aDate,
                                     bool aIgnoreCapacity, bool aStartNewStorage,
                                     int32_t aYieldTypeID, const QString& aNotes)
{
    int32_t harvestUnitID = 0;
    // The yield type's unit goes before the crop type's, which serves only when there is no such
    // yield type. If neither is found the unit stays 0.
    QSqlQuery yield = FDb.Execute(
        QStringLiteral("SELECT \"HarvestUnitID\" FROM \"YieldType\" WHERE \"YieldTypeID\" = ?"),
        {aYieldTypeID});
    if (yield.next()) {
        harvestUnitID = yield.value(0).toInt();
    } else {
        TCropType cropType;
        if (FindCropType(aCropTypeID, cropType))
            harvestUnitID = cropType.HarvestingUnitID;
    }

    QString source;
    // A real paddock must exist, since its name goes into the description. Ids below 1 are not
    // looked up: the harvest marker gets its own text, with the notes if there are any, and the
    // rest, such as 0, read as an unknown source.
    if (aSourcePaddockID >= 1) {
        QSqlQuery paddock = FDb.Execute(
            QStringLiteral("SELECT \"PaddockName\" FROM \"Paddock\" WHERE \"PaddockID\" = ?"),
            {aSourcePaddockID});
        if (!paddock.next())
            return psPaddockNotFound;
        source = paddock.value(0).toString();
    } else if (aSourcePaddockID == HarvestSource) {
        source = IsBlank(aNotes) ? QStringLiteral("harvesting")
                                 : QStringLiteral("harvesting - %1").arg(aNotes);
    } else {
        source = QStringLiteral("unknown source");
    }

    TDbTransaction transaction(FDb);
    // A close on or after the input's day means the input belongs to a period already finished.
    // The storage is then not opened again for it, and the capacity check is skipped because
    // today's total says nothing about that earlier time.
    const bool closed = StorageWasClosedSinceDate(aStorageID, aDate);
    if (!closed && IsStorageOpen(aStorageID, aCropTypeID) == psNotOpen) {
        if (!aStartNewStorage)
            return psNotOpen;
        // Opened within this transaction, so a refusal further down, such as psOverCapacity,
        // returns without committing the new storage either.
        if (const uint8_t started = StartStorage(aStorageID, aCropTypeID, 0, aDate, QString());
            started != psDone)
            return started;
    }
    TStorage storage;
    if (!FindStorage(aStorageID, storage))
        return psNotFound;
    const bool edit = aStorageHistoryID >= 1;
    double prior = storage.CurrentTotal;
    // Stays invalid for a new row, which tells the facade that there is no earlier date.
    QDateTime previousDate;
    if (edit) {
        if (!FindHistory(aStorageHistoryID))
            return psHistoryNotFound;
        // An edit replaces the row's old quantity, so that is taken out before the capacity check.
        // With a total of 50, an old quantity of 20 and a new one of 35, prior is 30 and the
        // storage would hold 65, not 85.
        prior -= FStorageHistory->FieldByName("Quantity").AsFloat();
        previousDate = FStorageHistory->FieldByName("Date").AsDateTime();
    }
    const double converted = Converted(aQuantity, harvestUnitID, storage.CapacityUnitID);
    // Filling the storage exactly is allowed: with a capacity of 60, a result of 60 passes and 65
    // gives psOverCapacity.
    if (!closed && !aIgnoreCapacity && prior + converted > storage.TotalCapacity)
        return psOverCapacity;

    const QString description = Description("Input from " + source);
    if (edit) {
        // Edits the row FindHistory found above, so no call that moves the cursor may come between
        // the two. The row's storage, unit and crop type are not written.
        FStorageHistory->Edit();
        FStorageHistory->PostChange([&] {
            TDbTable& h = *FStorageHistory;
            h.FieldByName("ActivityHistoryID").SetValue(aActivityHistoryID);
            h.FieldByName("Date").SetValue(aDate);
            h.FieldByName("Quantity").SetValue(converted);
            h.FieldByName("UserDescription").SetValue(description);
            h.FieldByName("Cost").SetValue(RoundToCurrency(aCost));
            h.FieldByName("SourcePaddockID").SetValue(aSourcePaddockID);
            h.FieldByName("DeliveryID").SetValue(aDeliveryID);
        });
    } else {
        UpdateStorageHistory(aDate, aStorageID, petInput, 0, converted, storage.CapacityUnitID,
                             description, QString(), 0, aCost, storage.CropTypeID, false,
                             aSourcePaddockID, aDeliveryID, -1, aActivityHistoryID);
    }
    double total = 0;
    // Asked only once the row has been posted. When the answer is false, Strg keeps its total and
    // the value in total is not used.
    if (fCropInv->ProduceStorageQuantityNeedsUpdating(aStorageID, edit, aDate, previousDate, total))
        SetStorageTotal(aStorageID, total);
    transaction.Commit();
    AnnounceChange(aStorageID);
    return psDone;
}

// Changes an output that already has a history row; it never adds one. aQuantity is in the crop
// type's harvesting unit and the row gets it in the storage's capacity unit.
uint8_t TdmProduceInventory::DoOutput(int32_t aStorageID, int32_t aCropTypeID,
                                      int32_t aStorageHistoryID, double aQuantity, double aCost,
                                      const QString& aDestination)
{
    TCropType cropType;
    if (!FindCropType(aCropTypeID, cropType))
        return psCropTypeNotFound;
    TDbTransaction transaction(FDb);
    if (!FindHistory(aStorageHistoryID))
        return psHistoryNotFound;
    TStorage storage;
    if (!FindStorage(aStorageID, storage))
        return psNotFound;
    // The row's own earlier output is given back first.
    const double available =
        storage.CurrentTotal + FStorageHistory->FieldByName("Quantity").AsFloat();
    const double converted =
        Converted(aQuantity, cropType.HarvestingUnitID, storage.CapacityUnitID);
    // Taking out everything is allowed. With a total of 40 and an earlier output of 10 there are
    // 50 available, so an output of 50 passes and 51 gives psOutputTooLarge.
    if (available - converted < 0)
        return psOutputTooLarge;
    FStorageHistory->Edit();
    FStorageHistory->PostChange([&] {
        TDbTable& h = *FStorageHistory;
        h.FieldByName("Quantity").SetValue(converted);
        h.FieldByName("Cost").SetValue(RoundToCurrency(aCost));
        h.FieldByName("StorageID").SetValue(aStorageID);
        h.FieldByName("UserDescription").SetValue(Description("Output to " + aDestination));
    });
    // The edit does not touch the row's date, so the same date serves as the new and the previous
    // one.
    const QDateTime date = FStorageHistory->FieldByName("Date").AsDateTime();
    double total = 0;
    if (fCropInv->ProduceStorageQuantityNeedsUpdating(aStorageID, true, date, date, total))
        SetStorageTotal(aStorageID, total);
    transaction.Commit();
    AnnounceChange(aStorageID);
    return psDone;
}

// Answers true when the storage does not exist and false when the valuation was stored, the
// reverse of the Find methods. It adds no history row and announces nothing.
bool TdmProduceInventory::DoValuation(int32_t aStorageID, double aValuationPerUnit)
{
    TStorage storage;
    if (!FindStorage(aStorageID, storage))
        return true;
    FDb.Execute(
        QStringLiteral("UPDATE \"Strg\" SET \"ValuationPerUnit\" = ? WHERE \"StorageID\" = ?"),
        {RoundToCurrency(aValuationPerUnit), aStorageID});
    return false;
}

// Wraps DeleteItem in a transaction: a refusal returns without Commit, and the storage is
// announced only after a delete that went through.
uint8_t TdmProduceInventory::DeleteProduceInventoryItem(int32_t aStorageHistoryID)
{
    int32_t storageID = 0;
    TDbTransaction transaction(FDb);
    const uint8_t result = DeleteItem(aStorageHistoryID, storageID);
    if (result != psDone)
        return result;
    transaction.Commit();
    AnnounceChange(storageID);
    return psDone;
}

// Undoes what the event did to the storage or its batches, then deletes the row. The undo depends
// on the event type and may refuse, in which case the history row stays. It sets aStorageID for
// the caller's announcement and relies on the caller's transaction.
uint8_t TdmProduceInventory::DeleteItem(int32_t aStorageHistoryID, int32_t& aStorageID)
{
    if (!FindHistory(aStorageHistoryID))
        return psNotFound;
    TDbTable& h = *FStorageHistory;
    aStorageID = h.FieldByName("StorageID").AsInteger();
    TStorage storage;
    if (!FindStorage(aStorageID, storage))
        return psNotFound;
    // Taken from the cursor's row before anything is written, since the undo below works from
    // these values.
    const double quantity = h.FieldByName("Quantity").AsFloat();
    const QDateTime date = h.FieldByName("Date").AsDateTime();
    const int32_t storageID = aStorageID;
    // An input or output leaves the total alone where a later close or adjustment fixed it.
    auto totalIsFixedLater = [&] {
        // Both questions are about the time from this event's date on. Once a close or an
        // adjustment has set the total anew, undoing an older movement would change a figure that
        // no longer rests on it.
        return fCropInv->IsProduceStorageClosedAfterDate(storageID, date) ||
               fCropInv->IsStorageEventOnOrAfterDate(storageID, petAdjustment, date);
    };

    switch (h.FieldByName("EventTypeID").AsInteger()) {
    case petNewStorage: {
        // The starting row may go only as the storage's last remaining row; a single other row,
        // whatever its date, gives psLaterEvents.
        QSqlQuery others =
            FDb.Execute(QStringLiteral("SELECT COUNT(*) FROM \"StrgH\" WHERE \"StorageID\" = ? AND "
                                       "\"StorageHistoryID\" <> ?"),
                        {storageID, aStorageHistoryID});
        if (others.next() && others.value(0).toInt() > 0)
            return psLaterEvents;
        break;
    }
    case petInput:
        // The total never drops below 0: deleting an input of 8 from a total of 5 leaves 0.
        if (!totalIsFixedLater())
            SetStorageTotal(storageID, std::max(0.0, storage.CurrentTotal - quantity));
        break;
    case petOutput:
        // Deleting an output puts its quantity back, so a total of 30 with an output of 12 becomes
        // 42.
        if (!totalIsFixedLater())
            SetStorageTotal(storageID, storage.CurrentTotal + quantity);
        break;
    // A treatment took products from batches, so its undo returns each StrBaH quantity to its
    // StrBa row and leaves the storage's total alone.
    case petTreatment: {
        // Read whole first: the server's driver drops a result that another statement follows.
        struct TTaken
        {
            QVariantList Batch; // StorageID, ProductID, BatchNumber and, when set, ExpiryDate
            double Quantity = 0;
        };
        std::vector<TTaken> taken;
        QSqlQuery rows =
            FDb.Execute(QStringLiteral("SELECT \"StorageID\", \"ProductID\", \"BatchNumber\", "
                                       "\"ExpiryDate\", \"QuantityTaken\" FROM \"StrBaH\" WHERE "
                                       "\"StorageHistoryID\" = ?"),
                        {aStorageHistoryID});
        while (rows.next()) {
            TTaken t{{rows.value(0), rows.value(1), rows.value(2)}, rows.value(4).toDouble()};
            // An expiry date of none (or of day 0 and before) matches a batch without one.
            const QVariant expiry = rows.value(3);
            // Batch gets a fourth value only for a real expiry date, and its size later decides
            // which condition is used. That keeps the number of bound values equal to the number
            // of placeholders.
            if (!expiry.isNull() && expiry.toDateTime().isValid() &&
                expiry.toDateTime().date() > QDate(1899, 12, 30))
                t.Batch << expiry;
            taken.push_back(std::move(t));
        }
        rows.finish();
        for (const TTaken& t : taken) {
            // A comparison with = never matches null in SQL, so a batch without an expiry date
            // needs IS NULL.
            const QString where = QStringLiteral("\"StorageID\" = ? AND \"ProductID\" = ? AND "
                                                 "\"BatchNumber\" = ? AND ") +
                                  (t.Batch.size() > 3 ? QStringLiteral("\"ExpiryDate\" = ?")
                                                      : QStringLiteral("\"ExpiryDate\" IS NULL"));
            QSqlQuery found = FDb.Execute(
                QStringLiteral("SELECT \"Quantity\" FROM \"StrBa\" WHERE ") + where, t.Batch);
            // A batch that no longer exists is passed over, and the delete goes on without
            // returning its quantity.
            if (!found.next())
                continue;
            const double back = found.value(0).toDouble() + t.Quantity;
            found.finish();
            // Values bind by position: the new quantity and the empty flag come first, then the
            // batch's own for the condition. The flag is worked out again, so a batch that was
            // used up counts as filled once something comes back.
            FDb.Execute(
                QStringLiteral("UPDATE \"StrBa\" SET \"Quantity\" = ?, \"Empty\" = ? WHERE ") +
                    where,
                QVariantList{back, back == 0} + t.Batch);
        }
        // Removed together with the event, so no taken quantities remain for a history row that is
        // gone.
        FDb.Execute(QStringLiteral("DELETE FROM \"StrBaH\" WHERE \"StorageHistoryID\" = ?"),
                    {aStorageHistoryID});
        break;
    }
    case petAdjustment: {
        // The row holds the total after the adjustment, so taking off its quantity gives the total
        // before. For a total of 80 and a quantity of -20 that is 100. If the storage still stands
        // at 80 it goes back to 100; at 75 something has changed it since, and the delete is
        // refused.
        const double before = h.FieldByName("CurrentTotal").AsFloat() - quantity;
        // The total is compared within the tolerance: rounding must not refuse a delete.
        if (!SameFloat(storage.CurrentTotal, before + quantity))
            return psAdjustmentChanged;
        SetStorageTotal(storageID, before);
        break;
    }
    case petCloseStorage:
        // The close row kept the crop type and total the storage had, and putting them back opens
        // it again. The valuation is not taken from the row, so it starts at 0.
        FDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CropTypeID\" = ?, \"CurrentTotal\" = ?, "
                                   "\"ValuationPerUnit\" = 0 WHERE \"StorageID\" = ?"),
                    {h.FieldByName("CropTypeID").AsInteger(),
                     h.FieldByName("CurrentTotal").AsFloat(), storageID});
        break;
    case petValuation:
        // The earlier valuation is not looked up, so the storage is left with none.
        FDb.Execute(
            QStringLiteral("UPDATE \"Strg\" SET \"ValuationPerUnit\" = 0 WHERE \"StorageID\" = ?"),
            {storageID});
        break;
    // An event type without an undo is refused before the delete, so its row stays.
    default:
        return psUnknownEventType;
    }
    FDb.Execute(QStringLiteral("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
                {aStorageHistoryID});
    // The row was deleted by SQL, so the open table has to read again or it would still show it.
    FStorageHistory->Refresh();
    return psDone;
}

// Writes one history row, appended or, with aEdtMode, the cursor's current row, which the caller
// must have placed first. When appending, nearly every argument is stored as given; when editing,
// an argument can say "leave this field", mostly by being negative or blank. It does not touch
// Strg, so the total is the caller's business.
void TdmProduceInventory::UpdateStorageHistory(
    const QDateTime& aDt, int32_t aStorID, int32_t aEventTypeID, int32_t aAdjTypeID,
    double aQtyEntered, int32_t aQuantUnit, const QString& aDescr, const QString& aNotes,
    int32_t aProductID, double aCost, int32_t aCTID, bool aEdtMode, int32_t aSourcePaddockID,
    int32_t aDeliveryID, int32_t aOutputClientID, int32_t aActivityHistoryID)
{
    TDbTable& h = *FStorageHistory;
    auto set = [&](const char* aField, const QVariant& aValue) {
        h.FieldByName(QLatin1String(aField)).SetValue(aValue);
    };
    if (!aEdtMode) {
        h.Append();
        h.PostChange([&] {
            set("Date", aDt);
            set("StorageID", aStorID);
            set("EventTypeID", aEventTypeID);
            set("AdjustmentTypeID", aAdjTypeID);
            set("Quantity", aQtyEntered);
            set("UnitID", aQuantUnit);
            set("UserDescription", Description(aDescr));
            set("UserNotes", aNotes);
            set("ProductID", aProductID);
            set("Cost", RoundToCurrency(aCost));
            set("CropTypeID", aCTID);
            set("DeliveryID", aDeliveryID);
            set("OutputClientID", aOutputClientID);
            // Only these two may be left out of a new row: an activity below 0 and a source
            // paddock of 0 or less stay unset.
            if (aActivityHistoryID >= 0)
                set("ActivityHistoryID", aActivityHistoryID);
            if (aSourcePaddockID > 0)
                set("SourcePaddockID", aSourcePaddockID);
        });
        return;
    }
    h.Edit();
    h.PostChange([&] {
        // An invalid date keeps the row's own date.
        if (aDt.isValid())
            set("Date", aDt);
        if (aActivityHistoryID >= 0)
            set("ActivityHistoryID", aActivityHistoryID);
        // 0 is a real quantity and is written, while -1 or less keeps the stored one. The cost
        // below follows the same rule.
        if (aQtyEntered > -1)
            set("Quantity", aQtyEntered);
        if (aQuantUnit >= 0)
            set("UnitID", aQuantUnit);
        // A blank text means no change, so an edit cannot clear the description or, below, the
        // notes.
        if (!IsBlank(aDescr))
            set("UserDescription", Description(aDescr));
        if (!IsBlank(aNotes))
            set("UserNotes", aNotes);
        // For the ids 0 is written and clears an earlier choice; only a negative id keeps the
        // stored one. The source paddock at the end differs: there 0 keeps it too.
        if (aProductID >= 0)
            set("ProductID", aProductID);
        if (aCost > -1.00)
            set("Cost", RoundToCurrency(aCost));
        if (aCTID >= 0)
            set("CropTypeID", aCTID);
        if (aDeliveryID >= 0)
            set("DeliveryID", aDeliveryID);
        if (aOutputClientID >= 0)
            set("OutputClientID", aOutputClientID);
        if (aSourcePaddockID > 0)
            set("SourcePaddockID", aSourcePaddockID);
    });
}

// Looks only at input rows. If a delivery has several, the one with the lowest id is taken;
// without any the answer is 0.
int32_t TdmProduceInventory::GetStorageHistoryForDelivery(int32_t aDeliveryID)
{
    QSqlQuery row = FDb.Execute(
        QStringLiteral("SELECT \"StorageHistoryID\" FROM \"StrgH\" WHERE \"DeliveryID\" = ? AND "
                       "\"EventTypeID\" = ? ORDER BY \"StorageHistoryID\""),
        {aDeliveryID, int32_t(petInput)});
    return row.next() ? row.value(0).toInt() : 0;
}

// Takes a delivery's input out of its storage but leaves the Delivery row itself. It does nothing
// for an unknown delivery or a storage of another type. The delete's result is not passed on, so a
// caller cannot tell whether anything was removed.
void TdmProduceInventory::RemoveProduceDelivery(int32_t aDeliveryID)
{
    QSqlQuery delivery = FDb.Execute(
        QStringLiteral("SELECT \"StorageID\" FROM \"Delivery\" WHERE \"DeliveryID\" = ?"),
        {aDeliveryID});
    if (!delivery.next())
        return;
    TStorage storage;
    if (FindStorage(delivery.value(0).toInt(), storage) &&
        storage.StorageTypeID == ProduceStorageType)
        DeleteProduceInventoryItem(GetStorageHistoryForDelivery(aDeliveryID));
}
