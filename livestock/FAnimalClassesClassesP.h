#pragma once

// Animal classes and animal types of the livestock register.

#include "livestock/FTypesX.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TAnimalClass
{
public:
    // Nothing without another class.
    void Assign(const TAnimalClass* aOther);

    int32_t ClassId = 0;
    int32_t TypeId = 0;
    // 0 or less when no financial sub-account is mapped.
    int32_t SubAccountId = 0;
    TAnimalClassStatus ClassStatus = acsInactive;
    // A TAnimalRecordType ordinal: how the animals of the class are managed.
    int32_t MobStatus = artIndiv;
    QString ClassDescription;
    int32_t FeedDemandUnitID = 0;
};

// "(unknown)" for no class.
QString ClassDescriptionOf(const TAnimalClass* aClass);

class TAnimalType
{
public:
    TAnimalType(int32_t aTypeId, const QString& aDescription);
    // Raises «Cannot assign nil to TAnimalType» without another type.
    void Assign(const TAnimalType* aAnotherType);

    int32_t TypeId = 0;
    QString TypeDescription;
};

class TAnimalClasses
{
public:
    // Takes the class over; its index.
    int Add(std::unique_ptr<TAnimalClass> aClass);
    // The class stays listed, with ClassId -1 and inactive.
    void Delete(int32_t aClassId);
    // -1 when absent.
    int FindByClassId(int32_t aClassId) const;
    // Raises the list's index error for a class not listed.
    int32_t AnimalTypeID(int32_t aClassID) const;
    // Null outside the list.
    TAnimalClass* GetClass(int aIdx) const;
    // The list keeps the class it holds at the index: setting one changes nothing.
    void SetClass(int /*aIdx*/, TAnimalClass* /*aValue*/) {}
    TAnimalClass* getClassByClassId(int32_t aClassId) const;
    // The first whose description equals the name, ignoring case; null when none.
    TAnimalClass* GetClassByClassName(const QString& aClassName) const;
    void UpdateAnimalClass(TAnimalClass& lOldClass, const TAnimalClass& lAnimalClass);
    int Count() const { return int(fList.size()); }

private:
    std::vector<std::unique_ptr<TAnimalClass>> fList;
};

class TAnimalTypes
{
public:
    // Takes the type over; its index.
    int Add(std::unique_ptr<TAnimalType> aType);
    // Removes and frees the type.
    void Delete(int32_t aTypeId);
    // Removes every type without freeing it: the caller gets them back.
    std::vector<std::unique_ptr<TAnimalType>> Clear();
    int FindByTypeId(int32_t aTypeId) const;
    // Raises the list's index error outside the list.
    TAnimalType* GetType(int aIdx) const;
    // As for classes: setting an index changes nothing.
    void SetType(int /*aIdx*/, TAnimalType* /*aValue*/) {}
    void UpdateAnimalType(TAnimalType& lOldType, const TAnimalType& lAnimalType);
    int Count() const { return int(fList.size()); }

private:
    std::vector<std::unique_ptr<TAnimalType>> fList;
};

class IClassesAccess
{
public:
    virtual ~IClassesAccess() = default;
    virtual TAnimalClasses* GetAnimalClasses() = 0;
};

class IAnimalTypesAccess
{
public:
    virtual ~IAnimalTypesAccess() = default;
    virtual TAnimalTypes* GetAnimalTypes() = 0;
};
