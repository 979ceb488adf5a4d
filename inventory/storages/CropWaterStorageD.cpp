/*
 * Records the water events of a storage as rows of StrgH and keeps the storage's CurrentTotal in
 * Strg in step with them. The saving methods share one path: LoadEventContext reads the storage
 * and the old quantity of an edited row, the new total is worked out by swapping the old quantity
 * for the new one, and a transaction writes the row and the total together. DoInput and DoOutput
 * both go through SaveWaterEvent, while allocations and adjustments build their own rows.
 * Quantities are signed, water going out being negative. The total is moved by differences and not
 * summed from the history, so both must change together.
 */
#include "inventory/storages/CropWaterStorageD.h"

#include "core/base/MvNumber.h"
#include "inventory/storages/CropStorageDatabaseP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "ui/forms/MvMsgBox.h"

#include <QSqlQuery>
#include <cmath>

namespace {

constexpr int32_t WaterStorageType = 3;
// Only storages of this water storage type ask before going above capacity or below zero.
constexpr int32_t PromptedWaterStorageType = 1;

// These numbers are stored in EventTypeID, so changing one would alter the meaning of rows already
// written.
enum TWaterEventType : int32_t {
    wetAllocation = 0,
    wetInput = 1,
    wetOutput = 2,
    wetAdjustment = 3
};

// A cost per unit of volume, as currency; 0 for no volume.
double PerUnit(double aCost, double aVolume)
{
    // Outputs and lowering adjustments have a negative volume, so the sign is dropped: a cost of
    // 40 over a volume of -80 gives 0.5 per unit.
    return aVolume == 0 ? 0 : RoundToCurrency(std::fabs(aCost / aVolume));
}

} // namespace

QString WaterStorageResultMessage(TWaterStorageResult aResult)
{
    switch (aResult) {
    case wsrOk:
        return QStringLiteral("Ok");
    case wsrInvalidStorage:
        return QStringLiteral("Could not find the storage");
    case wsrInvalidStorageType:
        return QStringLiteral("The storage is not a water storage");
    case wsrStorageHistoryRecordNotFound:
        return QStringLiteral("Could not find the storage history record");
    case wsrStorageQuantityError:
        return QStringLiteral("Invalid storage quantitiy");
    }
    // A result with no case above gives an empty text, so a new result code needs its own wording
    // here.
    return {};
}

// DoOutput stores -1, as its events have no pumping type. An unknown id gives an empty name, which
// leaves the description of such an input as "Input - ".
QString WaterPumpingTypeName(int32_t aPumpingTypeID)
{
    switch (aPumpingTypeID) {
    case -1:
        return QStringLiteral("None");
    case 0:
        return QStringLiteral("Allocation");
    case 1:
        return QStringLiteral("Flood Harvest");
    case 2:
        return QStringLiteral("Overland Flow");
    default:
        return {};
    }
}

// Raises when no database is given and no dataset is open, so a constructed module has a database
// to work on.
TdmWaterStorage::TdmWaterStorage(TDbDatabase* aDatabase)
    : FDb(StorageDatabase(aDatabase))
{}

// Gathers what the event methods need before they write: the storage's total, unit, type and
// capacity, and the quantity of the row being edited. An aStorageHistoryID below 1 means a new
// event. It only reads, so a caller can return any refusal as it is. On a refusal aContext may be
// only partly filled and must not be used.
TWaterStorageResult TdmWaterStorage::LoadEventContext(int32_t aStorageHistoryID, int32_t aStorageID,
                                                      TEventContext& aContext)
{
    aContext = TEventContext();
    int32_t storageID = aStorageID;
    // For an existing event the storage comes from its row and aStorageID is ignored, so an edit
    // cannot move an event to another storage. Moving one would need the totals of two storages
    // changed.
    if (aStorageHistoryID >= 1) {
        QSqlQuery row =
            FDb.Execute(QStringLiteral("SELECT \"Quantity\", \"StorageID\" FROM \"StrgH\" WHERE "
                                       "\"StorageHistoryID\" = ?"),
                        {aStorageHistoryID});
        if (!row.next())
            return wsrStorageHistoryRecordNotFound;
        aContext.StorageHistoryID = aStorageHistoryID;
        aContext.CurrentEventQuantity = row.value(0).toDouble();
        storageID = row.value(1).toInt();
    }
    aContext.StorageID = storageID;
    QSqlQuery storage =
        FDb.Execute(QStringLiteral("SELECT \"CurrentTotal\", \"StorageTypeID\", \"VolumeUnitID\", "
                                   "\"WaterStorageTypeID\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
                    {storageID});
    if (!storage.next())
        return wsrInvalidStorage;
    aContext.CurrentStorageTotal = storage.value(0).toDouble();
    // The produce events use storages too, so an id that exists may still belong to a storage of
    // another type. The check keeps water volumes out of its total.
    if (storage.value(1).toInt() != WaterStorageType)
        return wsrInvalidStorageType;
    aContext.VolumeUnitID = storage.value(2).toInt();
    aContext.WaterStorageTypeID = storage.value(3).toInt();
    // The greatest depth's volume is the storage's capacity.
    QSqlQuery levels = FDb.Execute(QStringLiteral("SELECT \"Volume\" FROM \"VolDetails\" WHERE "
                                                  "\"StorageID\" = ? ORDER BY \"Depth\" DESC"),
                                   {storageID});
    // A storage without depth rows gets -1, which ConfirmCapacity reads as capacity unknown.
    aContext.Capacity = levels.next() ? levels.value(0).toDouble() : -1;
    return wsrOk;
}

// Answers whether the caller may go on to write aNewTotal. It asks the user only when prompting is
// on, the storage is of the prompted type, its capacity is known and the total falls outside 0 to
// that capacity. In the other cases it agrees silently. Callers use it before opening their
// transaction, so no transaction of theirs stays open while the question waits.
bool TdmWaterStorage::ConfirmCapacity(const TEventContext& aContext, bool aPrompt, double aNewTotal)
{
    if (!aPrompt || aContext.WaterStorageTypeID != PromptedWaterStorageType)
        return true;
    // With no known capacity nothing is asked, not even about a total below zero.
    if (aContext.Capacity < 0)
        return true;
    QString question;
    // Both ends of the range are allowed: with a capacity of 100, totals of 0 and 100 pass without
    // a question, 100.5 asks about the capacity and -1 asks about going below zero.
    if (aNewTotal <= aContext.Capacity) {
        if (aNewTotal >= 0)
            return true;
        question = QStringLiteral(
            "This would result in the storage total being set below zero.\r\rContinue?");
    } else {
        question = QStringLiteral("This would result in the storage total being set to %1,\rbut "
                                  "its capacity is only %2.\r\rContinue?")
                       .arg(aNewTotal, 0, 'f', 2)
                       .arg(aContext.Capacity, 0, 'f', 2);
    }
    // Any answer but Yes refuses the change.
    return ConfirmMsg(question, mbYesNo) == mrYes;
}

// Writes the given fields to the edited row, or to a new one when the context has no
// StorageHistoryID, and returns the row's id. Fields not in aValues are left alone, so an edited
// row keeps what it held there. Callers run it inside their transaction, together with the change
// of the total.
int32_t TdmWaterStorage::WriteHistoryRow(const TEventContext& aContext,
                                         const std::vector<std::pair<QString, QVariant>>& aValues)
{
    TDbTable history(&FDb);
    history.SetTableName(QStringLiteral("StrgH"));
    // FindKey below searches by this index, so its first field has to be StorageHistoryID.
    history.SetIndexName(QStringLiteral("StrgH"));
    history.Open();
    if (aContext.StorageHistoryID > 0) {
        // The row was there when the context was read but may have gone since. Raising here keeps
        // the caller from reaching its change of the total and its commit.
        if (!history.FindKey({aContext.StorageHistoryID}))
            throw EMvException(WaterStorageResultMessage(wsrStorageHistoryRecordNotFound));
        history.Edit();
    } else {
        history.Append();
    }
    history.PostChange([&] {
        for (const auto& [field, value] : aValues)
            history.FieldByName(field).SetValue(value);
    });
    // Read after the post, when a new row has its id; the detail rows are tied to the event by it.
    return history.FieldByName(QStringLiteral("StorageHistoryID")).AsInteger();
}

// Sets the total outright and adds nothing itself, so aTotal must already include the effect of
// the event. Call it in the same transaction as the change to the history row.
void TdmWaterStorage::SetStorageTotal(int32_t aStorageID, double aTotal)
{
    FDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"CurrentTotal\" = ? WHERE \"StorageID\" = ?"),
                {aTotal, aStorageID});
}

void TdmWaterStorage::DeleteDetailRows(const QString& aTable, int32_t aStorageHistoryID)
{
    // A table name cannot be bound as a parameter, so it is quoted into the statement, while the
    // id is bound.
    FDb.Execute(
        QStringLiteral("DELETE FROM %1 WHERE \"StorageHistoryID\" = ?").arg(FDb.QuoteName(aTable)),
        {aStorageHistoryID});
}

// Replaces the detail rows of an event: the old ones are deleted and the given ones inserted, with
// no matching of single rows. The event's own row must be written first, as aStorageHistoryID
// comes from it. A new event has no old rows, so its deletes are skipped.
void TdmWaterStorage::WriteDetails(const TEventContext& aContext, int32_t aStorageHistoryID,
                                   const TWaterInputDetails& aDetails)
{
    const bool existing = aContext.StorageHistoryID > 0;
    // Meter readings are cleared on any edit, even when none are given, unlike the two cost lists
    // below.
    if (existing)
        DeleteDetailRows(QStringLiteral("MeterH"), aStorageHistoryID);
    if (aDetails.MeterReadings) {
        for (const TWaterMeterReading& r : *aDetails.MeterReadings)
            FDb.Execute(QStringLiteral("INSERT INTO \"MeterH\" (\"StorageHistoryID\", "
                                       "\"StorageID\", \"MachineID\", \"Start\", \"End\") VALUES "
                                       "(?, ?, ?, ?, ?)"),
                        {aStorageHistoryID, aContext.StorageID, r.MachineID, r.Start, r.End});
    }
    // A list that is not given leaves the stored machinery rows as they are, while a list given
    // empty removes them. The labour costs follow the same rule.
    if (aDetails.MachineryCosts) {
        if (existing)
            DeleteDetailRows(QStringLiteral("MachCostH"), aStorageHistoryID);
        for (const TWaterMachineryCost& m : *aDetails.MachineryCosts)
            FDb.Execute(
                QStringLiteral("INSERT INTO \"MachCostH\" (\"StorageHistoryID\", \"MachineID\", "
                               "\"CostPerHour\", \"StartHourMeter\", \"FinishHourMeter\", "
                               "\"FuelperHour\", \"FuelCostperLitre\", \"TotalFuel\", "
                               "\"TotalHours\", \"MachineryCost\") VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {aStorageHistoryID, m.MachineID, RoundToCurrency(m.CostPerHour), m.StartHourMeter,
                 m.FinishHourMeter, m.FuelperHour, RoundToCurrency(m.FuelCostperLitre), m.TotalFuel,
                 m.TotalHours, RoundToCurrency(m.MachineryCost)});
    }
    if (aDetails.LabourCosts) {
        if (existing)
            DeleteDetailRows(QStringLiteral("LabCostH"), aStorageHistoryID);
        for (const TWaterLabourCost& l : *aDetails.LabourCosts)
            FDb.Execute(QStringLiteral("INSERT INTO \"LabCostH\" (\"StorageHistoryID\", "
                                       "\"LabourID\", \"CostPerHour\", \"NumberOfHours\", "
                                       "\"LabourCost\") VALUES (?, ?, ?, ?, ?)"),
                        {aStorageHistoryID, l.LabourID, RoundToCurrency(l.CostPerHour),
                         l.NumberOfHours, RoundToCurrency(l.LabourCost)});
    }
}

// The common path of inputs and outputs, for new events and edits alike. aEvent.Volume must
// already carry its sign, since it goes into both the total and the row's Quantity. All refusals
// come before the transaction, so a result other than wsrOk means nothing was written.
TWaterStorageResult TdmWaterStorage::SaveWaterEvent(const TWaterEvent& aEvent)
{
    TEventContext context;
    if (TWaterStorageResult r =
            LoadEventContext(aEvent.StorageHistoryID, aEvent.StorageID, context);
        r != wsrOk)
        return r;
    // Takes the old quantity of an edited event back out before adding the new one. With a total
    // of 500, an input edited from 100 to 150 gives 500 - 100 + 150 = 550. An output edited from
    // 80 to 50 gives 500 + 80 - 50 = 530.
    const double newTotal =
        context.CurrentStorageTotal - context.CurrentEventQuantity + aEvent.Volume;
    if (!ConfirmCapacity(context, aEvent.Prompt, newTotal))
        return wsrStorageQuantityError;

    const bool input = aEvent.Kind == TEventKind::Input;
    // The parts are rounded before they are summed, so the Cost stored below agrees with the three
    // costs stored beside it.
    const double waterCost = RoundToCurrency(aEvent.WaterCost);
    const double machineryCost = RoundToCurrency(aEvent.MachineryCost);
    const double labourCost = RoundToCurrency(aEvent.LabourCost);
    std::vector<std::pair<QString, QVariant>> values = {
        {"Date", aEvent.Date},
        {"StorageID", context.StorageID},
        {"AdjustmentTypeID", 0},
        {"StartQuantity", aEvent.StartLevel},
        {"EndQuantity", aEvent.EndLevel},
        {"Quantity", aEvent.Volume},
        {"EventTypeID", input ? wetInput : wetOutput},
        {"UserDescription", input ? "Input - " + WaterPumpingTypeName(aEvent.PumpingTypeID)
                                  : QStringLiteral("Output - irrigation")},
        {"UnitID", context.VolumeUnitID},
        {"UserNotes", aEvent.Notes},
        {"PumpingTypeID", aEvent.PumpingTypeID},
        {"WaterCost", waterCost},
        {"MachineryCost", machineryCost},
        {"LabourCost", labourCost},
        {"Cost", RoundToCurrency(waterCost + machineryCost + labourCost)},
        {"WaterCostPerUnit", PerUnit(waterCost, aEvent.Volume)},
        {"MachineryCostPerDefUnit", PerUnit(machineryCost, aEvent.Volume)},
        {"LabourCostPerDefUnit", PerUnit(labourCost, aEvent.Volume)}};
    if (input) {
        // Pumping times are optional: an input without them keeps none.
        const auto time = [](const QDateTime& aTime) {
            // An invalid time is written as null and not left out, so an edit that drops the
            // pumping times also clears the stored ones.
            return aTime.isValid() ? QVariant(aTime) : QVariant();
        };
        values.emplace_back("StartDateTime", time(aEvent.StartDateTime));
        values.emplace_back("EndDateTime", time(aEvent.EndDateTime));
    }
    // Ids of 0 or less are left out of the values, so an edited row keeps the licence or activity
    // it already has.
    if (aEvent.WaterLicenceID > 0)
        values.emplace_back("WaterLicenceID", aEvent.WaterLicenceID);
    if (aEvent.ActivityHistoryID > 0)
        values.emplace_back("ActivityHistoryID", aEvent.ActivityHistoryID);

    // The row, its details and the total are committed as one, so the total cannot move without
    // the event that explains it.
    TDbTransaction transaction(FDb);
    const int32_t storageHistoryID = WriteHistoryRow(context, values);
    // Outputs bring no details. The empty set used for them inserts nothing and leaves stored
    // machinery and labour rows alone.
    WriteDetails(context, storageHistoryID,
                 aEvent.Details ? *aEvent.Details : TWaterInputDetails());
    SetStorageTotal(context.StorageID, newTotal);
    transaction.Commit();
    return wsrOk;
}

TWaterStorageResult
TdmWaterStorage::DoInput(int32_t aStorageHistoryID, int32_t aStorageID, const QDateTime& aDate,
                         int32_t aPumpingTypeID, double aVolume, double aWaterCost,
                         double aMachineryCost, double aLabourCost, const QDateTime& aStartDateTime,
                         const QDateTime& aEndDateTime, const QString& aNotes,
                         bool aPromptOnCapacityError, const TWaterInputDetails& aDetails,
                         int32_t aWaterLicenceID, double aStartLevel, double aEndLevel)
{
    TWaterEvent event;
    event.Kind = TEventKind::Input;
    event.StorageHistoryID = aStorageHistoryID;
    event.StorageID = aStorageID;
    event.Date = aDate;
    event.PumpingTypeID = aPumpingTypeID;
    event.Volume = aVolume;
    event.WaterCost = aWaterCost;
    event.MachineryCost = aMachineryCost;
    event.LabourCost = aLabourCost;
    event.StartDateTime = aStartDateTime;
    event.EndDateTime = aEndDateTime;
    event.Notes = aNotes;
    event.Prompt = aPromptOnCapacityError;
    // Only the address is kept, which is enough because SaveWaterEvent finishes with it before
    // this method returns.
    event.Details = &aDetails;
    event.WaterLicenceID = aWaterLicenceID;
    event.StartLevel = aStartLevel;
    event.EndLevel = aEndLevel;
    return SaveWaterEvent(event);
}

// Takes the quantity as a positive amount and turns it into a negative volume for SaveWaterEvent.
// An aActivityHistoryID above 0 ties the event to that activity, and GetStorageHistoryForActivity
// finds it again by that id.
TWaterStorageResult TdmWaterStorage::DoOutput(int32_t aStorageHistoryID, int32_t aStorageID,
                                              const QDateTime& aDate, double aOutputQuantity,
                                              double aWaterCost, double aMachineryCost,
                                              double aLabourCost, const QString& aNotes,
                                              bool aPromptOnCapacityError,
                                              int32_t aActivityHistoryID, int32_t aWaterLicenceID)
{
    TWaterEvent event;
    event.Kind = TEventKind::Output;
    event.StorageHistoryID = aStorageHistoryID;
    event.StorageID = aStorageID;
    event.Date = aDate;
    event.PumpingTypeID = -1;
    // The sign makes the shared sum subtract: an output of 80 from a total of 500 is stored as -80
    // and leaves 420. Taking the row back later adds the 80 again.
    event.Volume = -aOutputQuantity;
    event.WaterCost = aWaterCost;
    event.MachineryCost = aMachineryCost;
    event.LabourCost = aLabourCost;
    event.Notes = aNotes;
    event.Prompt = aPromptOnCapacityError;
    event.WaterLicenceID = aWaterLicenceID;
    event.ActivityHistoryID = aActivityHistoryID;
    return SaveWaterEvent(event);
}

// Adds an allocation to the total like an input, but with only a water cost and no detail rows. It
// never asks about capacity, so an allocation may take the total above what the storage holds.
TWaterStorageResult TdmWaterStorage::DoAllocation(int32_t aStorageHistoryID, int32_t aStorageID,
                                                  const QDateTime& aDate,
                                                  double aAllocationQuantity, double aWaterCost,
                                                  int32_t aWaterLicenceID, const QString& aNotes)
{
    TEventContext context;
    if (TWaterStorageResult r = LoadEventContext(aStorageHistoryID, aStorageID, context);
        r != wsrOk)
        return r;
    const double waterCost = RoundToCurrency(aWaterCost);
    std::vector<std::pair<QString, QVariant>> values = {
        {"EventTypeID", wetAllocation},
        {"Date", aDate},
        {"StorageID", context.StorageID},
        {"Quantity", aAllocationQuantity},
        {"UnitID", context.VolumeUnitID},
        {"UserDescription", QStringLiteral("Allocation")},
        {"UserNotes", aNotes},
        {"WaterCost", waterCost},
        {"Cost", waterCost},
        {"AdjustmentTypeID", 0},
        {"WaterCostPerUnit", PerUnit(waterCost, aAllocationQuantity)}};
    if (aWaterLicenceID > 0)
        values.emplace_back("WaterLicenceID", aWaterLicenceID);
    TDbTransaction transaction(FDb);
    WriteHistoryRow(context, values);
    SetStorageTotal(context.StorageID, aAllocationQuantity + context.CurrentStorageTotal -
                                           context.CurrentEventQuantity);
    transaction.Commit();
    return wsrOk;
}

// Corrects the total by a signed difference: aVolumeIncrease is negative when the level was found
// lower. It is not the new total. aNewLevel is only recorded, in StartQuantity, and plays no part
// in the sum, so the caller has to work out the volume that belongs to it.
TWaterStorageResult TdmWaterStorage::DoAdjustment(int32_t aStorageHistoryID, int32_t aStorageID,
                                                  const QDateTime& aDate, int32_t aAdjustmentTypeID,
                                                  double aWaterCost, double aNewLevel,
                                                  double aVolumeIncrease, const QString& aNotes,
                                                  bool aPromptOnCapacityError)
{
    TEventContext context;
    if (TWaterStorageResult r = LoadEventContext(aStorageHistoryID, aStorageID, context);
        r != wsrOk)
        return r;
    // An adjustment edited from -20 to -5 on a total of 480 gives -5 + 480 + 20 = 495.
    const double newTotal =
        aVolumeIncrease + context.CurrentStorageTotal - context.CurrentEventQuantity;
    if (!ConfirmCapacity(context, aPromptOnCapacityError, newTotal))
        return wsrStorageQuantityError;
    QSqlQuery type = FDb.Execute(
        QStringLiteral("SELECT \"AdjustmentType\" FROM \"AdjTy\" WHERE \"AdjustmentTypeID\" = ?"),
        {aAdjustmentTypeID});
    // An unknown adjustment type is not refused; the description then ends after the dash.
    const QString typeName = type.next() ? type.value(0).toString() : QString();
    const double waterCost = RoundToCurrency(aWaterCost);
    const std::vector<std::pair<QString, QVariant>> values = {
        {"EventTypeID", wetAdjustment},
        {"Date", aDate},
        {"StorageID", context.StorageID},
        {"AdjustmentTypeID", aAdjustmentTypeID},
        {"UserNotes", aNotes},
        {"UnitID", context.VolumeUnitID},
        {"Quantity", aVolumeIncrease},
        {"UserDescription", "Adjustment - " + typeName},
        {"StartQuantity", aNewLevel},
        {"WaterCost", waterCost},
        {"Cost", waterCost},
        {"WaterCostPerUnit", PerUnit(waterCost, aVolumeIncrease)}};
    TDbTransaction transaction(FDb);
    WriteHistoryRow(context, values);
    SetStorageTotal(context.StorageID, newTotal);
    transaction.Commit();
    return wsrOk;
}

// Removes an event and takes its quantity back out of the total. Either limit can be crossed:
// deleting an input may leave the total below zero, and deleting an output may push it above
// capacity, so the same question is asked as when saving.
TWaterStorageResult TdmWaterStorage::DeleteWaterStorageEvent(int32_t aStorageHistoryID,
                                                             bool aPromptOnCapacityError,
                                                             bool aDeleteMachineryAndLabour)
{
    TEventContext context;
    // LoadEventContext would take an id below 1 as a new event and look for a storage instead, so
    // it is refused first.
    if (aStorageHistoryID < 1)
        return wsrStorageHistoryRecordNotFound;
    // The 0 for the storage is not used, as the event's row supplies the storage.
    if (TWaterStorageResult r = LoadEventContext(aStorageHistoryID, 0, context); r != wsrOk)
        return r;
    // Deleting an output stored as -80 from a total of 420 gives 420 + 80 = 500.
    const double newTotal = context.CurrentStorageTotal - context.CurrentEventQuantity;
    if (!ConfirmCapacity(context, aPromptOnCapacityError, newTotal))
        return wsrStorageQuantityError;
    TDbTransaction transaction(FDb);
    FDb.Execute(QStringLiteral("DELETE FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
                {aStorageHistoryID});
    SetStorageTotal(context.StorageID, newTotal);
    // Without the flag the machinery and labour rows stay, and a caller can remove them later with
    // DeleteMachineryAndLabourRecords.
    if (aDeleteMachineryAndLabour)
        DeleteMachineryAndLabourRecords(aStorageHistoryID);
    transaction.Commit();
    return wsrOk;
}

// Clears both cost tables of an event in a transaction of its own, so it can be called alone as
// well as from within DeleteWaterStorageEvent. The event's row and its stored cost figures are not
// touched.
void TdmWaterStorage::DeleteMachineryAndLabourRecords(int32_t aStorageHistoryId)
{
    TDbTransaction transaction(FDb);
    DeleteDetailRows(QStringLiteral("MachCostH"), aStorageHistoryId);
    DeleteDetailRows(QStringLiteral("LabCostH"), aStorageHistoryId);
    transaction.Commit();
}

// Gives the lowest StorageHistoryID when an activity has several events, so the answer is the same
// each time. 0 means none: DoOutput takes that as a new event, and DeleteWaterStorageEvent refuses
// it.
int32_t TdmWaterStorage::GetStorageHistoryForActivity(int32_t aActivityHistoryID)
{
    QSqlQuery row = FDb.Execute(
        QStringLiteral("SELECT \"StorageHistoryID\" FROM \"StrgH\" WHERE \"ActivityHistoryID\" = "
                       "? ORDER BY \"StorageHistoryID\""),
        {aActivityHistoryID});
    return row.next() ? row.value(0).toInt() : 0;
}
