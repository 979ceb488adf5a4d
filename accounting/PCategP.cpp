/*
 * Converts a category to and from a data stream and the plain record used for remote messages.
 * WriteTo and ReadFrom share a format without field names, so their order and types must match.
 * RegisterCategoryTransmission makes both routes known to the transport.
 */
#include "accounting/PCategP.h"

#include "core/signals/mvBaseTransport.h"
#include "datasets/PRemoteMsgP.h"

bool TCategory::WriteTo(IDataWriter& Dest)
{
    // A change to this order needs the same change in ReadFrom. The chain stops at the first write
    // that fails, with the earlier fields already written.
    return Dest.WriteInteger(ciCode) && Dest.WriteString(ciName) &&
           Dest.WriteBoolean(ciType == ctExpense) && Dest.WriteInteger(int32_t(ciGroups.Bits())) &&
           Dest.WriteDouble(ciGSTClaimable) && Dest.WriteInteger(ciGSTRateID) &&
           Dest.WriteDouble(ciGSTRate) && Dest.WriteInteger(ciID);
}

bool TCategory::ReadFrom(IDataReader& Src)
{
    int32_t number = 0;
    // Each failed read returns at once, so on false the fields read before it hold new values and
    // the rest their old ones.
    if (!Src.ReadInteger(number))
        return false;
    ciCode = TCategoryCode(number);
    if (!Src.ReadString(ciName))
        return false;
    bool expense = false;
    if (!Src.ReadBoolean(expense))
        return false;
    // The type travels as one flag, so a type other than ctExpense comes back as ctRevenue.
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

TRemoteCategoryValues CategoryToRemote(const TCategory& aCategory)
{
    TRemoteCategoryValues values;
    values.ID = aCategory.ciID;
    values.Code = aCategory.ciCode;
    values.Name = aCategory.ciName;
    values.Type = aCategory.ciType;
    // The set travels as its bit mask, which CategoryFromRemote turns back with FromBits.
    values.Groups = aCategory.ciGroups.Bits();
    values.GSTClaimable = aCategory.ciGSTClaimable;
    values.GSTRateID = aCategory.ciGSTRateID;
    values.GSTRate = aCategory.ciGSTRate;
    return values;
}

std::shared_ptr<TCategory> CategoryFromRemote(const TRemoteCategoryValues& aValues)
{
    auto category = std::make_shared<TCategory>();
    // Ids and codes are 16-bit here; the relay carries them as 32-bit integers.
    category->ciID = int16_t(aValues.ID);
    category->ciCode = TCategoryCode(aValues.Code);
    category->ciName = aValues.Name;
    // Compared rather than cast, so an unknown number in the message becomes ctRevenue instead of
    // an undefined type.
    category->ciType = aValues.Type == ctExpense ? ctExpense : ctRevenue;
    category->ciGroups = TGroupSet::FromBits(aValues.Groups);
    category->ciGSTClaimable = aValues.GSTClaimable;
    category->ciGSTRateID = aValues.GSTRateID;
    category->ciGSTRate = aValues.GSTRate;
    return category;
}

void RegisterCategoryTransmission()
{
    RegisterTransmissionClass<TCategory>();
    // A changed category travels to the other programs on a server dataset with its values.
    SetRemoteCategoryConverters({[](const TObjectPtr& aObject, TRemoteCategoryValues& aValues) {
                                     const auto category =
                                         std::dynamic_pointer_cast<TCategory>(aObject);
                                     // An object of another class casts to null; aValues then
                                     // stays untouched and the converter answers false.
                                     if (category)
                                         aValues = CategoryToRemote(*category);
                                     return category != nullptr;
                                 },
                                 [](const TRemoteCategoryValues& aValues) -> TObjectPtr {
                                     return CategoryFromRemote(aValues);
                                 }});
}
