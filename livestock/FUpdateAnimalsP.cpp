/*
 * Pairs an update type with animal ids; Copy takes both from another instance.
 */
#include "livestock/FUpdateAnimalsP.h"

TUpdateAnimals::TUpdateAnimals(TUpdateType aUpdateType)
    : fUpdateType(aUpdateType)
{}

void TUpdateAnimals::Copy(const TUpdateAnimals& aUpdateAnimals)
{
    fUpdateType = aUpdateAnimals.fUpdateType;
    fAnimalIds.Assign(aUpdateAnimals.fAnimalIds);
}
