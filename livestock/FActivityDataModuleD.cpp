/*
 * Creates the activity tables by name and answers look-ups by id from them. Most look-ups go
 * through FindByKey, which puts the shared table in the wanted index order, opens it if needed and
 * moves its cursor to the key; the field is then read from that record. The tables are the same
 * objects the accessors hand out, so a look-up can change the order and position another user of
 * the table sees. The paddock and shearing event look-ups run their own queries and leave those
 * tables alone.
 */
#include "livestock/FActivityDataModuleD.h"

#include "core/base/MvExcept.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/QvDb.h"

namespace {

// In the order the forms look them up by name: the first of a name wins.
const char* const TableNames[] = {"AnimalCarcase",
                                  "AnimalClass",
                                  "Paddock",
                                  "StockTrans",
                                  "Devices",
                                  "Animal",
                                  "Product",
                                  "AnimalWeight",
                                  "MeasUnit",
                                  "AnimalType",
                                  "Property",
                                  "Changes",
                                  "Comments",
                                  "AddAnimal",
                                  "Events",
                                  "GeneralEvents",
                                  "GeneralEventsTypes",
                                  "GeneralTransactions",
                                  "GeneralTransactionTypes",
                                  "LifeEvents",
                                  "LifeEventsQty",
                                  "ProductAnimals",
                                  "ShearCrutchEvents",
                                  "Client",
                                  "Fleece",
                                  "QualityUDef",
                                  "LivestockDelivery",
                                  "Breed"};

} // namespace

TActivityDataModule::TActivityDataModule(TDbDatabase& aDatabase)
    : fQvFarmsDatabase(aDatabase)
{
    DataModuleCreate();
}

// Defined here because the header only forward-declares the table and query classes, and the
// unique_ptr members need the complete types to delete them.
TActivityDataModule::~TActivityDataModule() = default;

// Connects the tables without opening them. The loop has to come first, since Table raises for a
// name that is not yet in fTables.
void TActivityDataModule::DataModuleCreate()
{
    for (const char* name : TableNames) {
        auto table = std::make_unique<TDbTable>(&fQvFarmsDatabase);
        table->SetTableName(QLatin1String(name));
        fTables.push_back(std::move(table));
    }
    // This is only the starting order: GetClassDesc moves the table to its primary key index and
    // leaves it there.
    Table(QStringLiteral("AnimalClass")).SetIndexFieldNames(QStringLiteral("Description"));
    Table(QStringLiteral("LifeEventsQty")).SetIndexName(QStringLiteral("KeyEventID"));
    ftblAnimalLocation = std::make_unique<TDbQuery>(&fQvFarmsDatabase);
    ftblAnimalLocation->SetSQL(QStringLiteral("select * from \"AnimalLocation\""));
    fqDelete = std::make_unique<TDbQuery>(&fQvFarmsDatabase);
}

// The module keeps ownership of the table it returns, so the pointer is good only as long as the
// module lives.
TDbTable* TActivityDataModule::GetTableFromName(const QString& tableName) const
{
    for (const auto& table : fTables)
        if (table->TableName().compare(tableName, Qt::CaseInsensitive) == 0)
            return table.get();
    return nullptr;
}

// Raises instead of returning null, which lets the tbl accessors hand out references without a
// check of their own.
TDbTable& TActivityDataModule::Table(const QString& aName) const
{
    TDbTable* table = GetTableFromName(aName);
    if (!table)
        throw EMvException(QStringLiteral("No table %1 in the activity data module").arg(aName));
    return *table;
}

bool TActivityDataModule::FindByKey(TDbTable& aTable, const QString& aIndex, int32_t aKey)
{
    // An order can be set by index name or by field names, so field names left by someone else
    // also force a change. The table is closed before the switch and reopened below; when the
    // order already fits, repeated look-ups skip both.
    if (aTable.IndexName() != aIndex || !aTable.GetIndexFieldNames().isEmpty()) {
        aTable.Close();
        aTable.SetIndexName(aIndex);
    }
    if (!aTable.Active())
        aTable.Open();
    // On success the cursor stays on the record found, and the callers read their field from
    // there.
    return aTable.FindKey({aKey});
}

int32_t TActivityDataModule::ClientIDForProperty(int32_t aPropertyID)
{
    TDbTable& table = tblProperty();
    return FindByKey(table, QStringLiteral("PK_Property_PropertyID"), aPropertyID)
               ? table.FieldByName(QStringLiteral("ClientID")).AsInteger()
               : -1;
}

int32_t TActivityDataModule::DeviceIDForAnimal(int32_t aAnimalID)
{
    TDbTable& table = tblAnimal();
    return FindByKey(table, QStringLiteral("PK_Animal_AnimalID"), aAnimalID)
               ? table.FieldByName(QStringLiteral("DeviceID")).AsInteger()
               : -1;
}

int32_t TActivityDataModule::CurrentMobCount(int32_t aAnimalID)
{
    TDbTable& table = tblAnimal();
    return FindByKey(table, QStringLiteral("PK_Animal_AnimalID"), aAnimalID)
               ? table.FieldByName(QStringLiteral("MobCount")).AsInteger()
               : 0;
}

// An animal that is not found counts as not in a mob. The && keeps the field from being read when
// the key search failed.
bool TActivityDataModule::AnimalIsInMobClass(int32_t aAnimalID)
{
    TDbTable& table = tblAnimal();
    return FindByKey(table, QStringLiteral("PK_Animal_AnimalID"), aAnimalID) &&
           table.FieldByName(QStringLiteral("AnimalType")).AsInteger() == artMob;
}

// Orders the table by field name where the other animal look-ups use the named index, so mixing
// them closes and reopens the table at each change. An empty string means the animal is not there.
QString TActivityDataModule::GetMobIdentifier(int32_t aAnimalID)
{
    TDbTable& table = tblAnimal();
    if (table.GetIndexFieldNames() != QLatin1String("AnimalID")) {
        table.Close();
        table.SetIndexFieldNames(QStringLiteral("AnimalID"));
    }
    if (!table.Active())
        table.Open();
    return table.FindKey({aAnimalID}) ? table.FieldByName(QStringLiteral("Description")).AsString()
                                      : QString();
}

int32_t TActivityDataModule::GetPropertyIDForPaddockID(int32_t aPaddockID)
{
    // A query of its own leaves the order and cursor of tblPaddock untouched.
    TMvQuery query(&fQvFarmsDatabase);
    query.SetSQL(
        QStringLiteral("SELECT \"PropertyID\" FROM \"Paddock\" WHERE \"PaddockID\" = :aPaddockID"));
    query.SetParam(QStringLiteral("aPaddockID"), aPaddockID);
    query.Open();
    return query.Eof() ? 0 : query.Fields(0).AsInteger();
}

QString TActivityDataModule::GetClassDesc(int32_t aClassID)
{
    TDbTable& table = tblAnimalClass();
    return FindByKey(table, QStringLiteral("PK_AnimalClass_ClassID"), aClassID)
               ? table.FieldByName(QStringLiteral("Description")).AsString()
               : QString();
}

int32_t TActivityDataModule::GetMeasUnitTypeID(int32_t aMeasUnitID)
{
    TDbTable& table = tblMeasUnit();
    return FindByKey(table, QStringLiteral("Key1"), aMeasUnitID)
               ? table.FieldByName(QStringLiteral("Measurement Type ID")).AsInteger()
               : -1;
}

// 0 means the unit was not found, so a caller that divides by the factor must check for it first.
double TActivityDataModule::GetMeasUnitFactor(int32_t aMeasUnitID)
{
    TDbTable& table = tblMeasUnit();
    return FindByKey(table, QStringLiteral("Key1"), aMeasUnitID)
               ? table.FieldByName(QStringLiteral("Factor")).AsFloat()
               : 0;
}

QString TActivityDataModule::GetMeasUnitDesc(int32_t aMeasUnitID)
{
    TDbTable& table = tblMeasUnit();
    return FindByKey(table, QStringLiteral("Key1"), aMeasUnitID)
               ? table.FieldByName(QStringLiteral("Abbrev")).AsString()
               : QString();
}

// The first row returned decides for the whole event, and the query sets no order, so the answer
// relies on an event not mixing record types. The inner join drops shearing rows whose animal has
// no record; an event with only such rows raises as well.
TAnimalRecordType GetAnimalTypeForShearCrutchEvent(TDbDatabase& aDatabase, int32_t aEventID)
{
    TMvQuery query(&aDatabase);
    query.SetSQL(QStringLiteral("SELECT S.\"AnimalID\", A.\"AnimalType\" FROM "
                                "\"ShearCrutchEvents\" S INNER JOIN \"Animal\" A on S.\"AnimalID\" "
                                "= A.\"AnimalID\" WHERE \"EventID\" = :aEventID"));
    query.SetParam(QStringLiteral("aEventID"), aEventID);
    query.Open();
    if (query.Eof())
        throw EMvException(
            QStringLiteral("GetAnimalTypeForShearCrutchEvent: No animals for shearing event %1")
                .arg(aEventID));
    return TAnimalRecordType(query.FieldByName(QStringLiteral("AnimalType")).AsInteger());
}
