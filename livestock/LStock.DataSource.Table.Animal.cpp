/*
 * Reads typed values from the current row of Animal and reduces a general range to its leading ID,
 * leaving the range itself to the base class.
 */
#include "livestock/LStock.DataSource.Table.Animal.h"

int32_t TAnimalTable::GetAnimalID()
{
    return IntegerOf(Column(QStringLiteral("AnimalID")));
}

int32_t TAnimalTable::GetDeviceID()
{
    return IntegerOf(Column(QStringLiteral("DeviceID")));
}

TAnimalRecordType TAnimalTable::GetAnimalType()
{
    return TAnimalRecordType(IntegerOf(Column(QStringLiteral("AnimalType"))));
}

int32_t TAnimalTable::GetClassID()
{
    return IntegerOf(Column(QStringLiteral("ClassID")));
}

QString TAnimalTable::GetDescription()
{
    return TextOf(Column(QStringLiteral("Description")));
}

void TAnimalTable::SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues)
{
    // Just the first element of each array counts, so both must have one: starts 12, 99 and end 40
    // give 12 to 40. The list arguments select the base overload, not this one again.
    TMvTableInterfaced::SetRange(QVariantList{aStartValues.at(0).Value.toInt()},
                                 QVariantList{aEndValues.at(0).Value.toInt()});
}

QString TAnimalTable::GetTableName() const
{
    return QStringLiteral("Animal");
}

QString TAnimalTable::GetDefaultIndexName() const
{
    return QStringLiteral("PK_Animal_AnimalID");
}
