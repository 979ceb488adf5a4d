#pragma once

// One enterprise (a farm activity that dissections are charged to), as it travels with a
// named signal, and the display code of an enterprise code: a number and a capital letter.

#include "core/signals/mvSignalInterfaces.h"
#include "core/signals/mvUncounted.h"
#include "datasets/PTypesX.h"

// "1A" for 1 up to "99Z" for 2574; "-" for any other code.
QString EntDisplayCode(int aCode);
// The code of a display code; 0 for anything that is not one.
TEntCode EntCodeFromDisplay(const QString& aText);

class TDBEnterprise : public TUncountedInterfacedObject, public ITransmission
{
public:
    QV_CLASS_NAME(TDBEnterprise)

    TDBEnterprise() = default;
    // The ID is the table's auto-increment value, which outgrows 16 bits.
    TDBEnterprise(int32_t aID, TEntCode aCode, const QString& aName)
        : FentID(aID)
        , FentCode(aCode)
        , FentName(aName)
    {}

    int32_t entID() const { return FentID; }
    void SetentID(int32_t aValue) { FentID = aValue; }
    TEntCode entCode() const { return FentCode; }
    void SetentCode(TEntCode aValue) { FentCode = aValue; }
    const QString& entName() const { return FentName; }
    void SetentName(const QString& aValue) { FentName = aValue; }
    QString DisplayCode() const { return EntDisplayCode(FentCode); }

    bool WriteTo(IDataWriter& writer) override;
    bool ReadFrom(IDataReader& reader) override;

private:
    int32_t FentID = 0;
    TEntCode FentCode = 0;
    QString FentName;
};

// The transmission registry learns the enterprise class here.
void RegisterEnterpriseTransmission();
