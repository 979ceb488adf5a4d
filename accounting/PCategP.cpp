#include "accounting/PCategP.h"

#include "core/signals/mvBaseTransport.h"

bool TCategory::WriteTo(IDataWriter& Dest)
{
    return Dest.WriteInteger(ciCode) && Dest.WriteString(ciName) &&
           Dest.WriteBoolean(ciType == ctExpense) && Dest.WriteInteger(int32_t(ciGroups.Bits())) &&
           Dest.WriteDouble(ciGSTClaimable) && Dest.WriteInteger(ciGSTRateID) &&
           Dest.WriteDouble(ciGSTRate) && Dest.WriteInteger(ciID);
}

bool TCategory::ReadFrom(IDataReader& Src)
{
    int32_t number = 0;
    if (!Src.ReadInteger(number))
        return false;
    ciCode = TCategoryCode(number);
    if (!Src.ReadString(ciName))
        return false;
    bool expense = false;
    if (!Src.ReadBoolean(expense))
        return false;
    ciType = expense ? ctExpense : ctRevenue;
    if (!Src.ReadInteger(number))
        return false;
    ciGroups = TGroupSet::FromBits(uint32_t(number));
    double value = 0;
    if (!Src.ReadDouble(value))
        return false;
    ciGSTClaimable = value;
    if (!Src.ReadInteger(number))
        return false;
    ciGSTRateID = number;
    if (!Src.ReadDouble(value))
        return false;
    ciGSTRate = value;
    if (!Src.ReadInteger(number))
        return false;
    ciID = int16_t(number);
    return true;
}

void RegisterCategoryTransmission()
{
    RegisterTransmissionClass<TCategory>();
}
