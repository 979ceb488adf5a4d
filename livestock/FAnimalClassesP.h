#pragma once

// The livestock register in memory: animals and mobs, their breeds, and the register list that
// owns them with its classes, types, paddocks and properties, and keeps the count of the
// animals ticked for an activity.

#include "accounting/shared/PPropertyP.h"
#include "livestock/FAnimalClassesClassesP.h"
#include "livestock/FAnimalLocationBaseP.h"
#include "livestock/FTypesX.h"

#include <QHash>
#include <QVariant>
#include <array>

class TAnimal;
class TAnimals;
class TFarmsClientGlobalSettings;

class TAnimalBreed
{
public:
    TAnimalBreed(int32_t aBreedId, const QString& aBreedName, const QString& aAbbrev,
                 const QString& aBreedType);
    // Raises "Cannot assign: other breed not set" without another breed.
    void Assign(const TAnimalBreed* aOtherBreed);

    int32_t BreedId = 0;
    QString Abbrev;
    QString BreedName;
    QString BreedType;
};

// The breeds by id.
class TAnimalBreeds
{
public:
    TAnimalBreeds();
    // Takes the breed over; false, the caller keeping it, when its id is listed already.
    bool Add(std::unique_ptr<TAnimalBreed>& aBreed);
    void Delete(int32_t aBreedId);
    // Null when absent.
    TAnimalBreed* GetBreed(int32_t aId) const;
    TAnimalBreed* Breed(int32_t aId) const { return GetBreed(aId); }

private:
    TObjectSet<TAnimalBreed> fBreeds{true};
    std::unique_ptr<TAnimalBreed> fWorkingBreed;
};

class IApplyFilter
{
public:
    virtual ~IApplyFilter() = default;
    // True when the animal passes the caller's filter.
    virtual bool Apply(const TAnimal& aAnimal) = 0;
};

enum TTickOperation : uint8_t { toTick = 0, toUntick = 1, toInvert = 2 };

// The column captions of TAnimal::GetValue, by index.
extern const std::array<QString, 22> AnimalColumnCaptions;
// The column that shows each identifier kind of a sire or dam.
inline constexpr std::array<int, 4> SireDamValueColumns = {14, 13, 12, 2};

class TAnimal
{
public:
    TAnimal();
    virtual ~TAnimal();
    TAnimal(const TAnimal&) = delete;
    TAnimal& operator=(const TAnimal&) = delete;

    bool IsMob() const { return fAnimalType == artMob; }
    // True without a paddock; else whether the farm owns the paddock.
    bool OwnerShip();
    QString SireDescription(const TSireDamOrderArray& aOrder) const;
    QString DamDescription(const TSireDamOrderArray& aOrder) const;
    virtual int FieldsCount() const { return 6; }
    // Takes the list over.
    void SetAnimalLocations(std::unique_ptr<TAbstractAnimalLocationList> aAnimalLocations);
    void Clone(const TAnimal& aOther);
    // Raises "Animal property unaccesseble: index %d out of range" above 21.
    QVariant GetValue(int aIdx);
    // Takes the other's changeable values (the register's update of an animal it holds).
    void Update(const TAnimal* aOther);

    QString Identifier() const;
    int32_t AnimalTypeId() const;
    void SetAnimalTypeId(int32_t aValue) { fAnimalTypeId = aValue; }
    QString ClassDescription() const;
    TAnimalClassStatus ClassStatus() const;
    int32_t MobStatus() const;
    int32_t FeedDemandUnitID() const;
    // Raises "AnimalId %d: No types" without a register or types.
    QString TypeDescription() const;
    QString BreedName() const;
    QString BreedType() const;
    QString SexName() const;
    QString PaddockName();
    int32_t PaddockId() const;
    void SetPaddockId(int32_t aValue);
    int32_t PropertyId() const;
    int32_t DaysInLocation() const;
    void SetDaysInLocation(int32_t aValue) { fDaysInLocation = aValue; }

    bool Ticked() const { return fTicked; }
    void SetTicked(bool aValue) { fTicked = aValue; }
    TDateTime CreatedDate() const { return fCreatedDate; }
    void SetCreatedDate(TDateTime aValue) { fCreatedDate = aValue; }
    int32_t Status() const { return fStatus; }
    void SetStatus(int32_t aValue) { fStatus = aValue; }
    int32_t AnimalId() const { return fAnimalId; }
    void SetAnimalId(int32_t aValue) { fAnimalId = aValue; }
    int32_t ClassId() const { return fClassId; }
    void SetClassId(int32_t aValue) { fClassId = aValue; }
    QString AnimalDescription() const { return fAnimalDescription; }
    void SetAnimalDescription(const QString& aValue) { fAnimalDescription = aValue; }
    int32_t MobCount() const { return fMobCount; }
    void SetMobCount(int32_t aValue) { fMobCount = aValue; }
    int32_t DeviceId() const { return fDeviceId; }
    void SetDeviceId(int32_t aValue) { fDeviceId = aValue; }
    QString MgtTag() const { return fMgtTag; }
    void SetMgtTag(const QString& aValue) { fMgtTag = aValue; }
    QString NLISID() const { return fNLISID; }
    void SetNLISID(const QString& aValue) { fNLISID = aValue; }
    QString RFID() const { return fRFID; }
    void SetRFID(const QString& aValue) { fRFID = aValue; }
    int32_t AnimalClassIndex() const { return fAnimalClassIndex; }
    void SetAnimalClassIndex(int32_t aValue) { fAnimalClassIndex = aValue; }
    int32_t PaddockIndex() const { return fPaddockIndex; }
    void SetPaddockIndex(int32_t aValue) { fPaddockIndex = aValue; }
    TAnimalRecordType AnimalType() const { return fAnimalType; }
    void SetAnimalType(TAnimalRecordType aValue) { fAnimalType = aValue; }
    TAbstractAnimalLocationList* AnimalLocations() const { return fAnimalLocations.get(); }
    int32_t AnimalIndex() const { return fAnimalIndex; }
    void SetAnimalIndex(int32_t aValue) { fAnimalIndex = aValue; }
    int32_t BreedId() const { return fBreedId; }
    void SetBreedId(int32_t aValue) { fBreedId = aValue; }
    TAnimals* Owner() const { return fOwner; }
    void SetOwner(TAnimals* aValue) { fOwner = aValue; }
    TAnimalSexType Sex() const { return fAnimalSex; }
    void SetSex(TAnimalSexType aValue) { fAnimalSex = aValue; }
    int32_t SireId() const { return fSireId; }
    void SetSireId(int32_t aValue) { fSireId = aValue; }
    int32_t DamId() const { return fDamId; }
    void SetDamId(int32_t aValue) { fDamId = aValue; }
    int32_t SireClassId() const { return fSireClassId; }
    void SetSireClassId(int32_t aValue) { fSireClassId = aValue; }
    int32_t DamClassId() const { return fDamClassId; }
    void SetDamClassId(int32_t aValue) { fDamClassId = aValue; }
    double FeedDemand() const { return fFeedDemand; }
    void SetFeedDemand(double aValue) { fFeedDemand = aValue; }
    QString FeedDemandDescription() const { return fFeedDemandDescription; }
    void SetFeedDemandDescription(const QString& aValue) { fFeedDemandDescription = aValue; }

private:
    const TAnimalClass* OwnClass() const;
    const TPaddock* OwnPaddock() const;
    void ResolvePaddock();
    QString ParentDescription(int32_t aParentId, int32_t aParentClassId,
                              const TSireDamOrderArray& aOrder) const;
    void CopyLocations(const TAnimal& aOther);
    void CopyIndividualValues(const TAnimal& aOther);

    bool fTicked = false;
    int32_t fAnimalTypeId = 0;
    TDateTime fCreatedDate;
    int32_t fStatus = 0;
    int32_t fAnimalId = 0;
    int32_t fClassId = 0;
    QString fAnimalDescription;
    int32_t fPaddockId = 0;
    int32_t fMobCount = 0;
    int32_t fDeviceId = 0;
    QString fMgtTag;
    QString fNLISID;
    QString fRFID;
    int32_t fAnimalClassIndex = -1;
    int32_t fPaddockIndex = -1;
    int32_t fDaysInLocation = 0;
    TAnimalRecordType fAnimalType = artIndiv;
    std::unique_ptr<TAbstractAnimalLocationList> fAnimalLocations;
    int32_t fAnimalIndex = -1;
    int32_t fBreedId = 0;
    TAnimals* fOwner = nullptr;
    TAnimalSexType fAnimalSex = astUnknown;
    int32_t fSireId = -1;
    int32_t fDamId = -1;
    int32_t fSireClassId = -1;
    int32_t fDamClassId = -1;
    double fFeedDemand = 0;
    QString fFeedDemandDescription;
};

class TAnimals : public IAnimalTypesAccess, public IClassesAccess, public IPropertyAccess
{
public:
    // Takes the five collections over; any may be missing.
    TAnimals(std::unique_ptr<TAnimalClasses> aAnimalClasses, std::unique_ptr<TPaddocks> aPaddocks,
             std::unique_ptr<TAnimalTypes> aTypes, std::unique_ptr<TProperties> aProperties,
             std::unique_ptr<TAnimalBreeds> aBreeds);
    ~TAnimals() override;
    TAnimals(const TAnimals&) = delete;
    TAnimals& operator=(const TAnimals&) = delete;

    TAnimalTypes* GetAnimalTypes() override { return AnimalTypesList(); }
    TAnimalClasses* GetAnimalClasses() override { return fAnimalClasses.get(); }
    TProperties* GetProperties() override { return fProperties.get(); }
    TPaddocks* GetPaddocks() override { return fPaddocks.get(); }

    // How breeds, sires and dams are shown; without settings the options' defaults hold.
    void SetSettings(std::shared_ptr<TFarmsClientGlobalSettings> aSettings);
    TViewBreedOption BreedOptions() const;
    TSireDamOrderArray ViewSireOrder() const;
    TSireDamOrderArray ViewDamOrder() const;

    // -1 for no animal; takes the animal over. An id listed already raises.
    int Add(std::unique_ptr<TAnimal> aAnimal);
    // -1 for no type or an id listed already (the caller keeps the type then).
    int Add(std::unique_ptr<TAnimalType>& aAnimalType);
    TAnimal* ByAnimalId(int32_t aAnimalId) const;
    // Null outside the list.
    TAnimal* ByIndex(int aIndex) const;
    QStringList AnimalIdList(bool aTicked) const;
    std::unique_ptr<TmvIntegerSet> AnimalIdSet(bool aTicked) const;
    void FilteredOut(const TAnimal& aAnimal);
    TAnimal* FirstTicked() const;
    void TickAnimals(TTickOperation Op);
    // False for an unknown id. The counts follow the animal's tick state, which a tick of a
    // ticked animal does not change.
    bool TickAnimal(int32_t aAnimalId, TTickOperation Op);
    // A null filter passes every animal.
    void RefreshAnimalSelection(const TmvIntegerSet& aAnimalIDList, IApplyFilter* aFilters);
    void GetAnimalsOfClass(int32_t aClassID, TmvIntegerSet& aAnimals) const;
    // A listed animal is updated from the given one, which the caller keeps; another is added
    // and taken over.
    void UpdateAnimal(std::unique_ptr<TAnimal>& aAnimal);
    // The former index, -1 when absent.
    int DeleteAnimal(int32_t aAnimalId);
    void DeleteAnimalType(int32_t aTypeId);
    void UpdateAnimalType(const TAnimalType& aOldType, const TAnimalType& aNewType);
    void DeletePaddock(int32_t aPaddockId);
    void DeleteAnimalBreed(int32_t aBreedId);
    // Raises the list's index error outside the list.
    TAnimal* getAnimal(int aIdx) const;
    TAnimal* Animal(int aIdx) const { return getAnimal(aIdx); }
    TAnimalType* getAnimalType(int32_t aTypeId) const;
    TAnimalType* AnimalTypes(int32_t aTypeId) const { return getAnimalType(aTypeId); }

    void ResolveClassIndex(TAnimal& aAnimal) const;
    void ResolvePaddockIndex(TAnimal& aAnimal) const;

    int Count() const { return int(fList.size()); }
    const TObjectSet<TAnimalType>& AnimalTypesSet() const { return fAnimalTypesSet; }
    // Refilled from the types set when the two differ.
    TAnimalTypes* AnimalTypesList();
    TAnimalClasses* AnimalClasses() const { return fAnimalClasses.get(); }
    TPaddocks* Paddocks() const { return fPaddocks.get(); }
    TProperties* Properties() const { return fProperties.get(); }
    TAnimalBreeds* Breeds() const { return fAnimalBreeds.get(); }
    int32_t TickCount() const { return fTickCount; }
    int32_t AnimalTickCount() const { return fAnimalTickCount; }
    bool Filtered() const { return fFiltered; }
    void SetFiltered(bool aValue) { fFiltered = aValue; }
    bool Sorted() const { return fSorted; }
    void SetSorted(bool aValue) { fSorted = aValue; }

private:
    void CountTick(const TAnimal& aAnimal, int aSign);

    std::vector<std::unique_ptr<TAnimal>> fList;
    QHash<int32_t, int32_t> fDict;
    bool fFiltered = false;
    bool fSorted = false;
    std::unique_ptr<TAnimalClasses> fAnimalClasses;
    std::unique_ptr<TPaddocks> fPaddocks;
    TObjectSet<TAnimalType> fAnimalTypesSet;
    std::unique_ptr<TAnimalTypes> fAnimalTypesList;
    std::unique_ptr<TProperties> fProperties;
    std::unique_ptr<TAnimalType> fAnimalTypeInstance;
    std::unique_ptr<TAnimalBreeds> fAnimalBreeds;
    std::shared_ptr<TFarmsClientGlobalSettings> fSettings;
    int32_t fTickCount = 0;
    int32_t fAnimalTickCount = 0;
};
