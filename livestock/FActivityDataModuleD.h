#pragma once

// The tables behind the livestock activity forms, connected to the dataset and opened on first
// use, and the small look-ups by id the forms ask for.

#include "livestock/FTypesX.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDbDatabase;
class TDbQuery;
class TDbTable;

class TActivityDataModule
{
public:
    explicit TActivityDataModule(TDbDatabase& aDatabase);
    ~TActivityDataModule();
    TActivityDataModule(const TActivityDataModule&) = delete;
    TActivityDataModule& operator=(const TActivityDataModule&) = delete;

    // -1 when the property is not there.
    int32_t ClientIDForProperty(int32_t aPropertyID);
    // -1 when the animal is not there.
    int32_t DeviceIDForAnimal(int32_t aAnimalID);
    // 0 when the animal is not there.
    int32_t CurrentMobCount(int32_t aAnimalID);
    QString GetMobIdentifier(int32_t aAnimalID);
    // 0 when the paddock is not there or belongs to no property.
    int32_t GetPropertyIDForPaddockID(int32_t aPaddockID);
    QString GetClassDesc(int32_t aClassID);
    // The first of the module's tables of that name, ignoring case; null when none.
    TDbTable* GetTableFromName(const QString& tableName) const;
    // The animal's own record type decides, not its class's.
    bool AnimalIsInMobClass(int32_t aAnimalID);
    int32_t GetMeasUnitTypeID(int32_t aMeasUnitID);
    double GetMeasUnitFactor(int32_t aMeasUnitID);
    // The abbreviation.
    QString GetMeasUnitDesc(int32_t aMeasUnitID);

    TDbDatabase& Database() const { return fQvFarmsDatabase; }
    TDbTable& tblAnimal() const { return Table(QStringLiteral("Animal")); }
    TDbTable& tblAnimalClass() const { return Table(QStringLiteral("AnimalClass")); }
    TDbTable& tblProperty() const { return Table(QStringLiteral("Property")); }
    TDbTable& tblPaddock() const { return Table(QStringLiteral("Paddock")); }
    TDbTable& tblMeasUnit() const { return Table(QStringLiteral("MeasUnit")); }
    TDbTable& tblEvents() const { return Table(QStringLiteral("Events")); }
    TDbTable& tblShearCrutchEvents() const { return Table(QStringLiteral("ShearCrutchEvents")); }
    TDbTable& tblLivestockDelivery() const { return Table(QStringLiteral("LivestockDelivery")); }
    TDbQuery& tblAnimalLocation() const { return *ftblAnimalLocation; }
    TDbQuery& qDelete() const { return *fqDelete; }

private:
    void DataModuleCreate();
    TDbTable& Table(const QString& aName) const;
    // Positions the table, opened when closed, on the key under the index; false when the key
    // is not there.
    static bool FindByKey(TDbTable& aTable, const QString& aIndex, int32_t aKey);

    TDbDatabase& fQvFarmsDatabase;
    std::vector<std::unique_ptr<TDbTable>> fTables;
    std::unique_ptr<TDbQuery> ftblAnimalLocation;
    std::unique_ptr<TDbQuery> fqDelete;
};

// Whether a shearing or crutching event was recorded for individuals or a mob; raises when the
// event has no shearing rows.
TAnimalRecordType GetAnimalTypeForShearCrutchEvent(TDbDatabase& aDatabase, int32_t aEventID);
