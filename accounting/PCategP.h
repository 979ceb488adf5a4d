#pragma once

// One category's values as they travel with the category-changed signal, and as the item of
// the in-memory category list.

#include "core/signals/mvSignalInterfaces.h"
#include "core/signals/mvUncounted.h"
#include "datasets/PTypesX.h"

class TCategory : public TUncountedInterfacedObject, public ITransmission
{
public:
    QV_CLASS_NAME(TCategory)

    int16_t ciID = 0;
    TCategoryCode ciCode = 0;
    QString ciName;
    TCategoryType ciType = ctRevenue;
    TGroupSet ciGroups;
    int32_t ciGSTRateID = 0;
    double ciGSTRate = 0;
    double ciGSTClaimable = 0;

    // Stop at the first item that fails; what was read before it stays.
    bool WriteTo(IDataWriter& Dest) override;
    bool ReadFrom(IDataReader& Src) override;
};

struct TRemoteCategoryValues;

// The values a category change carries between programs, and the category made from them.
TRemoteCategoryValues CategoryToRemote(const TCategory& aCategory);
std::shared_ptr<TCategory> CategoryFromRemote(const TRemoteCategoryValues& aValues);

// Registers the category for transmission with a signal, and as what the relay carries with a
// category change.
void RegisterCategoryTransmission();
