/*
 * Keeps the animal classes and animal types in two owning lists that are searched from the front
 * by id. The lists treat removal and bad indexes differently: a deleted class stays in its place
 * with its id cleared, while a deleted type is erased and freed. GetClass answers a bad index with
 * null, where GetType raises.
 */
#include "livestock/FAnimalClassesClassesP.h"

#include "core/base/RtlExcept.h"

#include <algorithm>

namespace {

EListError IndexError(int aIndex)
{
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

} // namespace

// Copies the id too, so a listed class is found under the other's id afterwards.
void TAnimalClass::Assign(const TAnimalClass* aOther)
{
    if (!aOther)
        return;
    ClassId = aOther->ClassId;
    TypeId = aOther->TypeId;
    SubAccountId = aOther->SubAccountId;
    ClassStatus = aOther->ClassStatus;
    MobStatus = aOther->MobStatus;
    ClassDescription = ClassDescriptionOf(aOther);
    FeedDemandUnitID = aOther->FeedDemandUnitID;
}

QString ClassDescriptionOf(const TAnimalClass* aClass)
{
    return aClass ? aClass->ClassDescription : QStringLiteral("(unknown)");
}

TAnimalType::TAnimalType(int32_t aTypeId, const QString& aDescription)
    : TypeId(aTypeId)
    , TypeDescription(aDescription)
{}

void TAnimalType::Assign(const TAnimalType* aAnotherType)
{
    if (!aAnotherType)
        throw EMvException(QStringLiteral("Cannot assign %1 to TAnimalType").arg("nil"));
    TypeId = aAnotherType->TypeId;
    TypeDescription = aAnotherType->TypeDescription;
}

// The pointer must not be null, because the searches read through every entry.
int TAnimalClasses::Add(std::unique_ptr<TAnimalClass> aClass)
{
    fList.push_back(std::move(aClass));
    return Count() - 1;
}

// Keeping the entry leaves indexes and pointers to the classes valid. The description stays as
// well, so GetClassByClassName can still return a deleted class.
void TAnimalClasses::Delete(int32_t aClassId)
{
    if (TAnimalClass* found = getClassByClassId(aClassId)) {
        found->ClassId = -1;
        found->ClassStatus = acsInactive;
    }
}

int TAnimalClasses::FindByClassId(int32_t aClassId) const
{
    for (int i = 0; i < Count(); ++i)
        if (fList[size_t(i)]->ClassId == aClassId)
            return i;
    return -1;
}

int32_t TAnimalClasses::AnimalTypeID(int32_t aClassID) const
{
    const int index = FindByClassId(aClassID);
    // The index is -1 here, so the message shows -1 and not the class id asked for.
    if (index < 0)
        throw IndexError(index);
    return fList[size_t(index)]->TypeId;
}

TAnimalClass* TAnimalClasses::GetClass(int aIdx) const
{
    return aIdx >= 0 && aIdx < Count() ? fList[size_t(aIdx)].get() : nullptr;
}

TAnimalClass* TAnimalClasses::getClassByClassId(int32_t aClassId) const
{
    // An absent id gives index -1, which GetClass turns into null.
    return GetClass(FindByClassId(aClassId));
}

TAnimalClass* TAnimalClasses::GetClassByClassName(const QString& aClassName) const
{
    for (const auto& animalClass : fList)
        if (QString::localeAwareCompare(animalClass->ClassDescription.toLower(),
                                        aClassName.toLower()) == 0)
            return animalClass.get();
    return nullptr;
}

// Changes the object in place, so pointers to the old class stay valid and see the new values.
void TAnimalClasses::UpdateAnimalClass(TAnimalClass& lOldClass, const TAnimalClass& lAnimalClass)
{
    lOldClass.Assign(&lAnimalClass);
}

int TAnimalTypes::Add(std::unique_ptr<TAnimalType> aType)
{
    fList.push_back(std::move(aType));
    return Count() - 1;
}

// Later types move down one index, and pointers to the removed type dangle. An id not listed
// changes nothing.
void TAnimalTypes::Delete(int32_t aTypeId)
{
    const int index = FindByTypeId(aTypeId);
    if (index >= 0)
        fList.erase(fList.begin() + index);
}

// Ownership passes to the caller; ignoring the result frees the types.
std::vector<std::unique_ptr<TAnimalType>> TAnimalTypes::Clear()
{
    return std::exchange(fList, {});
}

int TAnimalTypes::FindByTypeId(int32_t aTypeId) const
{
    const auto found = std::find_if(fList.begin(), fList.end(), [aTypeId](const auto& type) {
        return type->TypeId == aTypeId;
    });
    return found == fList.end() ? -1 : int(found - fList.begin());
}

TAnimalType* TAnimalTypes::GetType(int aIdx) const
{
    // The -1 that FindByTypeId gives for an absent type raises here, so check it first.
    if (aIdx < 0 || aIdx >= Count())
        throw IndexError(aIdx);
    return fList[size_t(aIdx)].get();
}

void TAnimalTypes::UpdateAnimalType(TAnimalType& lOldType, const TAnimalType& lAnimalType)
{
    lOldType.Assign(&lAnimalType);
}
