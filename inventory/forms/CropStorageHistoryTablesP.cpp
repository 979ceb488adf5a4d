/*
 * Keeps three in-memory tables: storage events, and the labour and machinery cost rows of the
 * current event. Load fills the event table and the name maps that the cost tables' calculated
 * fields use, so it comes before any display of cost rows. SetStorage then narrows the events to
 * one storage, Locate moves to an event inside that range, and LoadEventCosts reads the costs of
 * the row the event table stands on. The cost tables are linked to the event table by
 * StorageHistoryID, so moving in the event table also decides which cost rows belong to the view.
 */
#include "inventory/forms/CropStorageHistoryTablesP.h"

#include "database/memtable/MvMemTable.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString StorageHistoryID = QStringLiteral("StorageHistoryID");
const QString StorageID = QStringLiteral("StorageID");

struct TFieldSpec
{
    const char* Name;
    TFieldType Type;
};

// The storage-history table's fields; those the storage history has are loaded from it.
const TFieldSpec HistoryFields[] = {
    {"StorageID", TFieldType::ftInteger},
    {"Date", TFieldType::ftDateTime},
    {"Quantity", TFieldType::ftFloat},
    {"StartQuantity", TFieldType::ftFloat},
    {"CurrentTotal", TFieldType::ftFloat},
    {"EndQuantity", TFieldType::ftFloat},
    {"ExQuantity1", TFieldType::ftFloat},
    {"ExQuantity2", TFieldType::ftFloat},
    {"UserDescription", TFieldType::ftString},
    {"StorageHistoryID", TFieldType::ftInteger},
    {"EventTypeID", TFieldType::ftInteger},
    {"AdjustmentTypeID", TFieldType::ftInteger},
    {"CropTypeID", TFieldType::ftInteger},
    {"UnitID", TFieldType::ftInteger},
    {"UnitExQuantityID", TFieldType::ftInteger},
    {"ProductID", TFieldType::ftInteger},
    {"UserNotes", TFieldType::ftString},
    {"Cost", TFieldType::ftCurrency},
    {"PumpingTypeID", TFieldType::ftInteger},
    {"WaterCost", TFieldType::ftCurrency},
    {"WaterCostPerUnit", TFieldType::ftCurrency},
    {"MachineryCost", TFieldType::ftCurrency},
    {"MachineryCostPerDefUnit", TFieldType::ftCurrency},
    {"LabourCost", TFieldType::ftCurrency},
    {"LabourCostPerDefUnit", TFieldType::ftCurrency},
    {"StartDateTime", TFieldType::ftDateTime},
    {"EndDateTime", TFieldType::ftDateTime},
    {"ValuationPerUnit", TFieldType::ftCurrency},
    {"ActivityHistoryID", TFieldType::ftInteger},
    {"WaterLicenceID", TFieldType::ftInteger},
};

// Adds plain data fields in the order given; lookup and calculated fields are added separately
// because they also need a field kind. The order matters, since LoadEventCosts passes its values
// by position.
void AddFields(TMvMemTable& aTable, std::initializer_list<TFieldSpec> aFields)
{
    for (const TFieldSpec& field : aFields)
        aTable.AddField(QLatin1String(field.Name), field.Type);
}

} // namespace

TStorageHistoryTables::TStorageHistoryTables(TDbDatabase& aDb)
    : fDb(aDb)
    , fStorageHistory(std::make_unique<TMvMemTable>())
    , fLabourCosts(std::make_unique<TMvMemTable>())
    , fMachineCosts(std::make_unique<TMvMemTable>())
{
    BuildTables();
}

TStorageHistoryTables::~TStorageHistoryTables() = default;

void TStorageHistoryTables::BuildTables()
{
    for (const TFieldSpec& field : HistoryFields)
        fStorageHistory->AddField(QLatin1String(field.Name), field.Type);
    // SetStorage sets its range on this index, so the name here and the one there must stay the
    // same.
    fStorageHistory->AddIndex(QStringLiteral("idxStorageID"), StorageID);
    fStorageHistory->AddIndex(QStringLiteral("idxStorageHistoryID"), StorageHistoryID);
    fStorageHistory->SetVersioningEnabled(false);
    fStorageHistory->Open();

    // The labour record's positions are LabourName, CostPerHour, NumberOfHours, TotalCost,
    // StorageID, LabourID, StorageHistoryID. A field added or moved here needs the same change in
    // LoadEventCosts.
    fLabourCosts->AddField(QStringLiteral("LabourName"), TFieldType::ftString,
                           TFieldKind::fkLookup);
    AddFields(*fLabourCosts,
              {{"CostPerHour", TFieldType::ftCurrency}, {"NumberOfHours", TFieldType::ftFloat}});
    fLabourCosts->AddField(QStringLiteral("TotalCost"), TFieldType::ftCurrency,
                           TFieldKind::fkCalculated);
    AddFields(*fLabourCosts, {{"StorageID", TFieldType::ftInteger},
                              {"LabourID", TFieldType::ftInteger},
                              {"StorageHistoryID", TFieldType::ftInteger}});
    // The name comes from the map filled by LoadNames, and an unknown LabourID gives a null name.
    // The handler captures this, which holds because the table is owned by the same object.
    fLabourCosts->Handlers().OnCalcFields = [this](TMvMemTable& aTable) {
        const auto name =
            fLabourNames.find(aTable.FieldByName(QStringLiteral("LabourID")).AsInteger());
        aTable.SetFieldValue(QStringLiteral("LabourName"),
                             name == fLabourNames.end() ? QVariant() : QVariant(name->second));
        const double rate = aTable.FieldByName(QStringLiteral("CostPerHour")).AsFloat();
        const double hours = aTable.FieldByName(QStringLiteral("NumberOfHours")).AsFloat();
        // The total is rounded to four decimals: 10.3333 an hour for 0.25 hours is 2.583325,
        // stored as 2.5833. If the rate or the hours are not above zero the total is null, not 0.
        aTable.SetFieldValue(QStringLiteral("TotalCost"),
                             rate > 0 && hours > 0 ? QVariant(std::round(rate * hours * 1e4) / 1e4)
                                                   : QVariant());
    };

    fMachineCosts->AddField(QStringLiteral("MachineName"), TFieldType::ftString,
                            TFieldKind::fkLookup);
    // Here StorageHistoryID comes before StorageID, the reverse of their order in the labour
    // table; LoadEventCosts depends on both orders.
    AddFields(*fMachineCosts, {{"CostPerHour", TFieldType::ftCurrency},
                               {"WorkRate", TFieldType::ftFloat},
                               {"StartHourMeter", TFieldType::ftFloat},
                               {"FinishHourMeter", TFieldType::ftFloat},
                               {"TotalHours", TFieldType::ftFloat},
                               {"MachineID", TFieldType::ftInteger},
                               {"StorageHistoryID", TFieldType::ftInteger},
                               {"StorageID", TFieldType::ftInteger}});
    // Just the name is worked out here. TotalHours is an ordinary field that takes the stored
    // value and is not derived from the two hour-meter readings.
    fMachineCosts->Handlers().OnCalcFields = [this](TMvMemTable& aTable) {
        const auto name =
            fMachineNames.find(aTable.FieldByName(QStringLiteral("MachineID")).AsInteger());
        aTable.SetFieldValue(QStringLiteral("MachineName"),
                             name == fMachineNames.end() ? QVariant() : QVariant(name->second));
    };

    for (TMvMemTable* costs : {fLabourCosts.get(), fMachineCosts.get()}) {
        costs->SetVersioningEnabled(false);
        costs->Open();
        // The master link gives a new row its event; the storage is the selected one.
        costs->SetMasterSource(fStorageHistory.get(), {StorageHistoryID}, {StorageHistoryID});
        // The storage comes from CurrentStorageID(), not from the range set by SetStorage, so the
        // two must mean the same storage when a cost row is inserted.
        costs->Handlers().AfterInsert = [](TMvMemTable& aTable) {
            aTable.SetFieldValue(StorageID, CurrentStorageID());
        };
    }
}

void TStorageHistoryTables::Load()
{
    TMvMemTable& history = *fStorageHistory;
    // Controls stay disconnected until the table is full again, so they do not follow each loaded
    // row.
    history.DisableControls();
    history.EmptyTable();
    // The inner join leaves out events whose storage row does not exist, as well as storages of
    // other types.
    QSqlQuery q = fDb.Execute(
        QStringLiteral("SELECT h.* FROM \"StrgH\" h JOIN \"Strg\" s ON s.\"StorageID\" = "
                       "h.\"StorageID\" WHERE s.\"StorageTypeID\" IN (2, 3)"));
    // Each memory field takes the storage history's field of the same name, when it has one.
    std::vector<int> columns;
    // Column positions are looked up once by name. A field the query does not return gets -1 here
    // and a null value in each loaded row.
    const QSqlRecord record = q.record();
    for (const TFieldSpec& field : HistoryFields)
        columns.push_back(record.indexOf(QLatin1String(field.Name)));
    // Indexes are off during the bulk load and must be on again before SetStorage selects one of
    // them.
    history.SetIndexesEnabled(false);
    while (q.next()) {
        QVariantList values;
        values.reserve(qsizetype(columns.size()));
        for (std::size_t f = 0; f < columns.size(); ++f) {
            QVariant value = columns[f] >= 0 ? q.value(columns[f]) : QVariant();
            // Date fields go through the dialect's parser so that the table holds real date
            // values; nulls are passed on unparsed.
            if (HistoryFields[f].Type == TFieldType::ftDateTime && !value.isNull())
                value = TDbDialect::ParseDateTime(value);
            values << value;
        }
        history.LoadRecord(values);
    }
    history.SetIndexesEnabled(true);
    history.EnableControls();
    LoadNames();
}

void TStorageHistoryTables::LoadNames()
{
    fLabourNames.clear();
    fMachineNames.clear();
    QSqlQuery clients =
        fDb.Execute(QStringLiteral("SELECT \"Client Id\", \"Client Name\" FROM \"Client\""));
    while (clients.next())
        fLabourNames[clients.value(0).toInt()] = clients.value(1).toString();
    // A database without this table is accepted: the machine map stays empty and MachineName is
    // null on the cost rows.
    if (!fDb.TableExists(QStringLiteral("Machinery")))
        return;
    QSqlQuery machines =
        fDb.Execute(QStringLiteral("SELECT \"MachineID\", \"MachineName\" FROM \"Machinery\""));
    while (machines.next())
        fMachineNames[machines.value(0).toInt()] = machines.value(1).toString();
}

void TStorageHistoryTables::SetStorage(int32_t aStorageID)
{
    TMvMemTable& history = *fStorageHistory;
    // A row still being edited or inserted is cancelled before the range changes, so unposted
    // input is dropped here. Callers that want to keep it must post first.
    if (history.State() != TDbDataSetState::dsBrowse)
        history.Cancel();
    // The index is chosen before the range because the range values are matched against its field.
    // Equal bounds, such as 12 and 12, leave the events of storage 12.
    history.SetIndexName(QStringLiteral("idxStorageID"));
    history.SetRange({aStorageID}, {aStorageID});
}

bool TStorageHistoryTables::Locate(int32_t aStorageHistoryID)
{
    TMvMemTable& history = *fStorageHistory;
    // Walks the current range from its start, so an event of another storage is not found. The
    // earlier position is not restored on failure; the table is then left at its end.
    for (history.First(); !history.Eof(); history.Next())
        if (history.FieldByName(StorageHistoryID).AsInteger() == aStorageHistoryID)
            return true;
    return false;
}

void TStorageHistoryTables::LoadEventCosts()
{
    // Both identifiers are taken from the current event, so the event table must already stand on
    // the wanted row, for example after Locate.
    const int32_t event = fStorageHistory->FieldByName(StorageHistoryID).AsInteger();
    const int32_t storage = fStorageHistory->FieldByName(StorageID).AsInteger();
    fLabourCosts->EmptyTable();
    fMachineCosts->EmptyTable();
    QSqlQuery labour =
        fDb.Execute(QStringLiteral("SELECT \"CostPerHour\", \"NumberOfHours\", \"LabourID\" FROM "
                                   "\"LabCostH\" WHERE \"StorageHistoryID\" = ? ORDER BY 1"),
                    {event});
    // The first and fourth values are null placeholders for LabourName and TotalCost, which
    // OnCalcFields works out.
    while (labour.next())
        fLabourCosts->LoadRecord({QVariant(), labour.value(0), labour.value(1), QVariant(), storage,
                                  labour.value(2), event});
    QSqlQuery machines = fDb.Execute(
        QStringLiteral("SELECT \"CostPerHour\", \"WorkRate\", \"StartHourMeter\", "
                       "\"FinishHourMeter\", \"TotalHours\", \"MachineID\" FROM \"MachCostH\" "
                       "WHERE \"StorageHistoryID\" = ? ORDER BY \"MachineID\""),
        {event});
    // The leading null stands for the calculated MachineName. The event precedes the storage here,
    // following this table's field order.
    while (machines.next())
        fMachineCosts->LoadRecord({QVariant(), machines.value(0), machines.value(1),
                                   machines.value(2), machines.value(3), machines.value(4),
                                   machines.value(5), event, storage});
}

void TStorageHistoryTables::SetOnRowDeleted(std::function<void()> aHandler)
{
    // Setting a handler replaces the earlier one, and an empty function turns the notification
    // off.
    fStorageHistory->Handlers().AfterDelete = [aHandler = std::move(aHandler)](TMvMemTable&) {
        if (aHandler)
            aHandler();
    };
}
