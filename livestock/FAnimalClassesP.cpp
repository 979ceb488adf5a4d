/*
 * Keeps a register of single animals and whole mobs, and gives the values of each entry by column
 * number. TAnimals owns the entries and the collections they refer to; an entry holds ids plus
 * cached positions in the class and paddock collections, and reaches them through a plain pointer
 * back to its register. Adding an entry sets that pointer if it is missing and resolves the
 * positions, so class, type, breed and paddock details depend on that step. The id map, the list
 * order and the index stored in an entry describe the same position and must change together. Tick
 * totals are sums kept beside the tick flags, adjusted on a single change or counted afresh.
 */
#include "livestock/FAnimalClassesP.h"

#include "core/base/MvString.h"
#include "core/base/RtlExcept.h"
#include "livestock/FOptionsP.h"

#include <QScopeGuard>
#include <utility>

// The position of a caption is the column number used in TAnimal::GetValue, and
// SireDamValueColumns refers to columns 14, 13, 12 and 2 by the same numbers. A column inserted in
// the middle therefore means renumbering all three.
const std::array<QString, 22> AnimalColumnCaptions = {QStringLiteral("AnimalId"),
                                                      QStringLiteral("Tick"),
                                                      QStringLiteral("Description"),
                                                      QStringLiteral("Status"),
                                                      QStringLiteral("Created"),
                                                      QStringLiteral("Mob Count"),
                                                      QStringLiteral("Paddock"),
                                                      QStringLiteral("Days"),
                                                      QStringLiteral("Class"),
                                                      QStringLiteral("Mob Status"),
                                                      QStringLiteral("Class Status"),
                                                      QStringLiteral("Type"),
                                                      QStringLiteral("NLIS ID"),
                                                      QStringLiteral("RF ID"),
                                                      QStringLiteral("Mgt Tag"),
                                                      QStringLiteral("Breed"),
                                                      QStringLiteral("Sex"),
                                                      QStringLiteral("Sire"),
                                                      QStringLiteral("Dam"),
                                                      QStringLiteral("Feed Demand"),
                                                      QStringLiteral("Feed Demand Unit"),
                                                      QStringLiteral("FD")};

namespace {

// The order in which a parent's identifiers are tried when there is no register or no settings to
// give one.
constexpr TSireDamOrderArray DefaultTagOrder = {vstMgtTag, vstRFID, vstNLISID, vstDesc};

} // namespace

// --- breeds ---

TAnimalBreed::TAnimalBreed(int32_t aBreedId, const QString& aBreedName, const QString& aAbbrev,
                           const QString& aBreedType)
    : BreedId(aBreedId)
    , Abbrev(aAbbrev)
    , BreedName(aBreedName)
    , BreedType(aBreedType)
{}

void TAnimalBreed::Assign(const TAnimalBreed* aOtherBreed)
{
    if (!aOtherBreed)
        throw EMvException(QStringLiteral("Cannot assign: other breed not set"));
    // The id is copied too. Breeds inside a TAnimalBreeds are sorted by it, so assigning a
    // different id to a listed breed would leave it out of its sorted place.
    BreedId = aOtherBreed->BreedId;
    Abbrev = aOtherBreed->Abbrev;
    BreedName = aOtherBreed->BreedName;
    BreedType = aOtherBreed->BreedType;
}

// The working breed is never listed; it only carries an id into searches. Its own id of -1 is
// overwritten by each lookup.
TAnimalBreeds::TAnimalBreeds()
    : fWorkingBreed(std::make_unique<TAnimalBreed>(-1, QString(), QString(), QString()))
{
    // The order looks at the id alone, so two breeds with the same id count as duplicates whatever
    // their names, and a search key needs nothing but its id.
    fBreeds.SetCompareFunc([](const TAnimalBreed* a, const TAnimalBreed* b) {
        return a->BreedId < b->BreedId ? -1 : (a->BreedId > b->BreedId ? 1 : 0);
    });
}

bool TAnimalBreeds::Add(std::unique_ptr<TAnimalBreed>& aBreed)
{
    if (!aBreed || !fBreeds.Add(aBreed.get()))
        return false;
    // The set owns the breed from here on.
    static_cast<void>(aBreed.release());
    return true;
}

void TAnimalBreeds::Delete(int32_t aBreedId)
{
    if (TAnimalBreed* breed = GetBreed(aBreedId))
        fBreeds.Delete(breed);
}

// Writes the wanted id into the shared working breed and searches with that. Though const, the
// call changes this key, so lookups on one instance must not overlap.
TAnimalBreed* TAnimalBreeds::GetBreed(int32_t aId) const
{
    fWorkingBreed->BreedId = aId;
    int pos = 0;
    return fBreeds.Search(fWorkingBreed.get(), pos) ? fBreeds.getItem(pos) : nullptr;
}

// --- animal ---

TAnimal::TAnimal() = default;

TAnimal::~TAnimal() = default;

// Null without a register or without a class collection. The callers each turn null into their own
// default.
const TAnimalClass* TAnimal::OwnClass() const
{
    return fOwner && fOwner->AnimalClasses() ? fOwner->AnimalClasses()->GetClass(fAnimalClassIndex)
                                             : nullptr;
}

const TPaddock* TAnimal::OwnPaddock() const
{
    // A negative index means no resolved paddock, which is the normal state of a mob and of an
    // animal whose paddock id was not found.
    if (fPaddockIndex < 0 || !fOwner || !fOwner->Paddocks())
        return nullptr;
    return fOwner->Paddocks()->getPaddok(fPaddockIndex);
}

// An individual's cached paddock index is checked against its paddock id before it is used.
void TAnimal::ResolvePaddock()
{
    if (IsMob() || !fOwner || !fOwner->Paddocks())
        return;
    const TPaddocks& paddocks = *fOwner->Paddocks();
    // The cached position is trusted only if it is in range and the paddock there still has the
    // expected id, because the paddock list can change after the index was stored.
    if (fPaddockIndex >= 0 && fPaddockIndex < paddocks.Count() &&
        paddocks.getPaddok(fPaddockIndex)->PaddockId == fPaddockId)
        return;
    // The index is stored before the test, so after the exception it is negative and PaddockId
    // falls back to the stored id.
    fPaddockIndex = paddocks.FindIndexById(fPaddockId);
    if (fPaddockIndex < 0)
        throw EMvException(
            QStringLiteral("Animal Id = %1 reference non-existing paddock with ID=%2")
                .arg(fAnimalId)
                .arg(fPaddockId));
}

// Resolving first means that an individual with an unknown paddock id raises instead of counting
// as owned. Mobs skip the check, and with their usual index of -1 the answer is true.
bool TAnimal::OwnerShip()
{
    ResolvePaddock();
    const TPaddock* paddock = OwnPaddock();
    return !paddock || paddock->Ownership;
}

// Takes the first tag that is not blank, in the order management tag, RFID, NLIS id, and falls
// back to the description, which may itself be empty.
QString TAnimal::Identifier() const
{
    for (const QString* tag : {&fMgtTag, &fRFID, &fNLISID})
        if (!IsBlank(*tag))
            return *tag;
    return fAnimalDescription;
}

// The type of the animal's class wins over the stored type id. The stored one counts only without
// a register or a resolved class.
int32_t TAnimal::AnimalTypeId() const
{
    if (!fOwner)
        return fAnimalTypeId;
    const TAnimalClass* animalClass = OwnClass();
    return animalClass ? animalClass->TypeId : fAnimalTypeId;
}

QString TAnimal::ClassDescription() const
{
    return ClassDescriptionOf(OwnClass());
}

// Without a resolved class the animal counts as inactive; MobStatus likewise falls back to the
// individual kind.
TAnimalClassStatus TAnimal::ClassStatus() const
{
    const TAnimalClass* animalClass = OwnClass();
    return animalClass ? animalClass->ClassStatus : acsInactive;
}

int32_t TAnimal::MobStatus() const
{
    const TAnimalClass* animalClass = OwnClass();
    return animalClass ? animalClass->MobStatus : int32_t(artIndiv);
}

int32_t TAnimal::FeedDemandUnitID() const
{
    const TAnimalClass* animalClass = OwnClass();
    return animalClass ? animalClass->FeedDemandUnitID : 0;
}

QString TAnimal::TypeDescription() const
{
    if (!fOwner || fOwner->AnimalTypesSet().Count() == 0)
        throw EMvException(QStringLiteral("AnimalId %1: No types").arg(fAnimalId));
    const int32_t typeId = AnimalTypeId();
    const TAnimalType* type = fOwner->getAnimalType(typeId);
    // A type id that is not in the set still gives a text: id 7 shows as "Type 7".
    return type ? type->TypeDescription : QStringLiteral("Type %1").arg(typeId);
}

QString TAnimal::BreedName() const
{
    // Breed ids start at 1, so the default 0 means no breed and is not looked up.
    const TAnimalBreed* breed = fBreedId >= 1 && fOwner && fOwner->Breeds()
                                    ? fOwner->Breeds()->GetBreed(fBreedId)
                                    : nullptr;
    if (!breed)
        return QString();
    // The register pointer needs no check here, because a breed can only have been found through
    // it.
    return fOwner->BreedOptions() == vboAbbrev ? breed->Abbrev : breed->BreedName;
}

QString TAnimal::BreedType() const
{
    const TAnimalBreed* breed = fBreedId >= 1 && fOwner && fOwner->Breeds()
                                    ? fOwner->Breeds()->GetBreed(fBreedId)
                                    : nullptr;
    return breed ? breed->BreedType : QString();
}

QString TAnimal::SexName() const
{
    switch (fAnimalSex) {
    case astMale:
        return QStringLiteral("Male");
    case astFemale:
        return QStringLiteral("Female");
    case astUnknown:
        break;
    }
    return QString();
}

// An individual shows its paddock. A mob depends on its locations: none gives "< none >", exactly
// one gives that paddock's name, and several give empty text, as no single name fits.
QString TAnimal::PaddockName()
{
    ResolvePaddock();
    if (const TPaddock* paddock = OwnPaddock())
        return paddock->PaddockName;
    if (IsMob()) {
        if (!fAnimalLocations || fAnimalLocations->LocationCount() == 0)
            return QStringLiteral("< none >");
        if (fAnimalLocations->LocationCount() == 1)
            return fAnimalLocations->GetAnimalLocation(0)->PaddockName();
    }
    return QString();
}

// Prefers the id of the paddock at the cached index over the stored id. Code that changes the
// stored id must therefore reset or replace the index as well, or the old id keeps being returned.
int32_t TAnimal::PaddockId() const
{
    const TPaddock* paddock = OwnPaddock();
    return paddock ? paddock->PaddockId : fPaddockId;
}

void TAnimal::SetPaddockId(int32_t aValue)
{
    // Setting the same id again keeps the cached index. A negative id always passes on, so the
    // index is looked up again.
    if (fPaddockId >= 0 && fPaddockId == aValue)
        return;
    fPaddockId = aValue;
    fPaddockIndex = fOwner && fOwner->Paddocks() ? fOwner->Paddocks()->FindIndexById(aValue) : -1;
}

int32_t TAnimal::PropertyId() const
{
    const TPaddock* paddock = OwnPaddock();
    return paddock ? paddock->PropertyId : -1;
}

// A mob has a day count only while it stands in exactly one location; with none or several the
// result is -1.
int32_t TAnimal::DaysInLocation() const
{
    if (!IsMob())
        return fDaysInLocation;
    if (fAnimalLocations && fAnimalLocations->LocationCount() == 1)
        return fAnimalLocations->GetAnimalLocation(0)->DaysSinceLastMovement();
    return -1;
}

QString TAnimal::ParentDescription(int32_t aParentId, int32_t aParentClassId,
                                   const TSireDamOrderArray& aOrder) const
{
    if (!fOwner)
        return QString();
    // No parent animal is recorded, so the parent's class is used if its id is at least 1;
    // otherwise the text is empty.
    if (aParentId < 0) {
        const TAnimalClass* parentClass =
            aParentClassId >= 1 && fOwner->AnimalClasses()
                ? fOwner->AnimalClasses()->getClassByClassId(aParentClassId)
                : nullptr;
        return parentClass ? parentClass->ClassDescription : QString();
    }
    TAnimal* parent = fOwner->ByAnimalId(aParentId);
    // A parent id that is not in this register is shown as the number itself, for example
    // "AnimalId 57".
    if (!parent)
        return QStringLiteral("AnimalId %1").arg(aParentId);
    // The first identifier with text wins. For a parent that is a mob, column 14 always has text,
    // since it adds the head count, so later kinds are not reached once that one is tried.
    for (const TViewSireTagType kind : aOrder) {
        // Skips unused places in the order; such a value must not be used as an index into the
        // four parent columns.
        if (kind >= vstNone)
            continue;
        QString text = parent->GetValue(SireDamValueColumns[kind]).toString();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString TAnimal::SireDescription(const TSireDamOrderArray& aOrder) const
{
    // A standard exception during the lookup becomes empty text here, whereas DamDescription
    // passes it to the caller.
    try {
        return ParentDescription(fSireId, fSireClassId, aOrder);
    } catch (const std::exception&) {
        return QString();
    }
}

QString TAnimal::DamDescription(const TSireDamOrderArray& aOrder) const
{
    return ParentDescription(fDamId, fDamClassId, aOrder);
}

void TAnimal::SetAnimalLocations(std::unique_ptr<TAbstractAnimalLocationList> aAnimalLocations)
{
    fAnimalLocations = std::move(aAnimalLocations);
}

// The locations list is abstract: a copy goes into the list this animal has, and an animal
// without one stays without.
void TAnimal::CopyLocations(const TAnimal& aOther)
{
    // When the source has no list, this animal's list is emptied, so that old locations do not
    // stay beside the new values.
    if (fAnimalLocations && aOther.fAnimalLocations)
        fAnimalLocations->Assign(*aOther.fAnimalLocations);
    else if (fAnimalLocations)
        fAnimalLocations->Clear();
}

void TAnimal::CopyIndividualValues(const TAnimal& aOther)
{
    fDaysInLocation = aOther.DaysInLocation();
    fMgtTag = aOther.fMgtTag;
    fNLISID = aOther.fNLISID;
    fRFID = aOther.fRFID;
    fDamId = aOther.fDamId;
    fSireId = aOther.fSireId;
    fAnimalSex = aOther.fAnimalSex;
    fCreatedDate = aOther.fCreatedDate;
}

// The animal id, the record type and the tick flag stay as they are; the record type of this
// animal, not of the other, picks the mob or individual values.
void TAnimal::Update(const TAnimal* aOther)
{
    if (!aOther)
        return;
    if (aOther->PaddockId() != PaddockId()) {
        // The index must go before the register resolves it again. ResolvePaddockIndex reads
        // PaddockId(), which prefers the paddock at the index: moving from paddock 7 to 9 with the
        // old index in place would look up 7 once more.
        fPaddockIndex = -1;
        fPaddockId = aOther->PaddockId();
        if (fOwner)
            fOwner->ResolvePaddockIndex(*this);
    }
    if (aOther->fClassId != fClassId) {
        // No reset is needed for the class: ResolveClassIndex compares the cached class with the
        // new id and searches again when they differ.
        fClassId = aOther->fClassId;
        if (fOwner)
            fOwner->ResolveClassIndex(*this);
    }
    fAnimalDescription = aOther->fAnimalDescription;
    fStatus = aOther->fStatus;
    fBreedId = aOther->fBreedId;
    fFeedDemand = aOther->fFeedDemand;
    fFeedDemandDescription = aOther->fFeedDemandDescription;
    if (IsMob()) {
        fMobCount = aOther->fMobCount;
        CopyLocations(*aOther);
    } else {
        CopyIndividualValues(*aOther);
    }
}

void TAnimal::Clone(const TAnimal& aOther)
{
    fAnimalId = aOther.fAnimalId;
    fDeviceId = aOther.fDeviceId;
    fClassId = aOther.fClassId;
    if (fOwner)
        fOwner->ResolveClassIndex(*this);
    SetPaddockId(aOther.PaddockId());
    if (fOwner)
        fOwner->ResolvePaddockIndex(*this);
    fBreedId = aOther.fBreedId;
    fAnimalSex = aOther.fAnimalSex;
    fSireId = aOther.fSireId;
    fDamId = aOther.fDamId;
    fSireClassId = aOther.fSireClassId;
    fDamClassId = aOther.fDamClassId;
    fFeedDemand = aOther.fFeedDemand;
    fFeedDemandDescription = aOther.fFeedDemandDescription;
    fAnimalDescription = aOther.fAnimalDescription;
    fStatus = aOther.fStatus;
    // Has to be copied before the IsMob test below, which decides whether the head count and
    // locations or the individual's tags and dates are taken over.
    fAnimalType = aOther.fAnimalType;
    // Takes the other's effective type, which may come from its class, so that the copy knows its
    // type even without a register.
    fAnimalTypeId = aOther.AnimalTypeId();
    if (IsMob()) {
        fMobCount = aOther.fMobCount;
        CopyLocations(aOther);
    } else {
        CopyIndividualValues(aOther);
    }
}

// Not const, because the paddock column may refresh the cached index. Columns 6 and 11 can raise
// for an unknown paddock or missing types.
QVariant TAnimal::GetValue(int aIdx)
{
    switch (aIdx) {
    case 0:
        return fAnimalId;
    case 1:
        return fTicked;
    case 2:
        return fAnimalDescription;
    case 3:
        return fStatus;
    case 4:
        return fCreatedDate.ToDateTime();
    case 5:
        return fMobCount;
    case 6:
        return PaddockName();
    case 7:
        return DaysInLocation();
    case 8:
        return ClassDescription();
    case 9:
        return MobStatus();
    case 10:
        return int(ClassStatus());
    case 11:
        return TypeDescription();
    case 12:
        return fNLISID;
    case 13:
        return fRFID;
    case 14:
        // A mob has no tag of its own here and shows its description with the head count: "Ewes"
        // with 120 head becomes "Ewes (120)".
        return IsMob() ? QStringLiteral("%1 (%2)").arg(fAnimalDescription).arg(fMobCount) : fMgtTag;
    case 15:
        return BreedName();
    case 16:
        return SexName();
    case 17:
        return SireDescription(fOwner ? fOwner->ViewSireOrder() : DefaultTagOrder);
    case 18:
        return DamDescription(fOwner ? fOwner->ViewDamOrder() : DefaultTagOrder);
    case 21:
        return fFeedDemandDescription;
    default:
        break;
    }
    // Numbers up to 21 without a case, such as 19 and 20, and negative ones end in empty text;
    // only higher ones raise.
    if (aIdx > 21)
        throw EMvException(
            QStringLiteral("Animal property unaccesseble: index %1 out of range").arg(aIdx));
    return QString();
}

// --- register ---

TAnimals::TAnimals(std::unique_ptr<TAnimalClasses> aAnimalClasses,
                   std::unique_ptr<TPaddocks> aPaddocks, std::unique_ptr<TAnimalTypes> aTypes,
                   std::unique_ptr<TProperties> aProperties, std::unique_ptr<TAnimalBreeds> aBreeds)
    : fAnimalClasses(std::move(aAnimalClasses))
    , fPaddocks(std::move(aPaddocks))
    , fAnimalTypesList(aTypes ? std::move(aTypes) : std::make_unique<TAnimalTypes>())
    , fProperties(std::move(aProperties))
    , fAnimalTypeInstance(std::make_unique<TAnimalType>(0, QString()))
    , fAnimalBreeds(std::move(aBreeds))
{
    // The set is an index by id over types that the list owns. The compare function must be in
    // place before the loop adds the first type, since adding relies on it to sort and to find
    // duplicates.
    fAnimalTypesSet.SetCompareFunc([](const TAnimalType* a, const TAnimalType* b) {
        return a->TypeId < b->TypeId ? -1 : (a->TypeId > b->TypeId ? 1 : 0);
    });
    for (int i = 0; i < fAnimalTypesList->Count(); ++i)
        fAnimalTypesSet.Add(fAnimalTypesList->GetType(i));
}

TAnimals::~TAnimals() = default;

void TAnimals::SetSettings(std::shared_ptr<TFarmsClientGlobalSettings> aSettings)
{
    fSettings = std::move(aSettings);
}

TViewBreedOption TAnimals::BreedOptions() const
{
    return fSettings ? fSettings->BreedOptions() : vboAbbrev;
}

TSireDamOrderArray TAnimals::ViewSireOrder() const
{
    return fSettings ? fSettings->ViewSireOrder() : DefaultTagOrder;
}

TSireDamOrderArray TAnimals::ViewDamOrder() const
{
    return fSettings ? fSettings->ViewDamOrder() : DefaultTagOrder;
}

// Attaches the animal to this register if it has no owner, even when its class cannot be resolved.
// The const_cast is needed because the method is const while the owner pointer is not.
void TAnimals::ResolveClassIndex(TAnimal& aAnimal) const
{
    if (!aAnimal.Owner())
        aAnimal.SetOwner(const_cast<TAnimals*>(this));
    if (aAnimal.ClassId() < 0 || !fAnimalClasses)
        return;
    // Keeps the cached index while the class found there still has the animal's class id, which
    // saves a search.
    const TAnimalClass* cached = fAnimalClasses->GetClass(aAnimal.AnimalClassIndex());
    if (cached && cached->ClassId == aAnimal.ClassId())
        return;
    aAnimal.SetAnimalClassIndex(fAnimalClasses->FindByClassId(aAnimal.ClassId()));
}

void TAnimals::ResolvePaddockIndex(TAnimal& aAnimal) const
{
    if (!aAnimal.Owner())
        aAnimal.SetOwner(const_cast<TAnimals*>(this));
    if (aAnimal.PaddockId() < 0)
        return;
    // Mobs get no paddock index, since their whereabouts are kept in the locations list.
    if (aAnimal.IsMob() || !fPaddocks)
        aAnimal.SetPaddockIndex(-1);
    else
        aAnimal.SetPaddockIndex(fPaddocks->FindIndexById(aAnimal.PaddockId()));
}

int TAnimals::Add(std::unique_ptr<TAnimal> aAnimal)
{
    if (!aAnimal)
        return -1;
    // Checked before anything is changed, so a duplicate leaves the register as it was. The animal
    // was handed over by value and does not return to the caller.
    if (fDict.contains(aAnimal->AnimalId()))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    ResolveClassIndex(*aAnimal);
    ResolvePaddockIndex(*aAnimal);
    // The count before the insertion is the new animal's position; list, map and the animal's own
    // index all receive it.
    const int index = Count();
    aAnimal->SetAnimalIndex(index);
    fDict.insert(aAnimal->AnimalId(), index);
    fList.push_back(std::move(aAnimal));
    return index;
}

int TAnimals::Add(std::unique_ptr<TAnimalType>& aAnimalType)
{
    // The set is tried first because it detects duplicates. Only after it accepts the type does
    // the list take ownership, so on refusal the caller's pointer is untouched.
    if (!aAnimalType || !fAnimalTypesSet.Add(aAnimalType.get()))
        return -1;
    return fAnimalTypesList->Add(std::move(aAnimalType));
}

// The map holds list positions, not pointers, so it is right only as long as every insertion and
// deletion keeps it in step with the list.
TAnimal* TAnimals::ByAnimalId(int32_t aAnimalId) const
{
    const auto found = fDict.constFind(aAnimalId);
    return found == fDict.constEnd() ? nullptr : fList[size_t(*found)].get();
}

TAnimal* TAnimals::ByIndex(int aIndex) const
{
    return aIndex >= 0 && aIndex < Count() ? fList[size_t(aIndex)].get() : nullptr;
}

TAnimal* TAnimals::getAnimal(int aIdx) const
{
    if (aIdx < 0 || aIdx >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIdx));
    return fList[size_t(aIdx)].get();
}

// With aTicked false the result holds all animals, not just the unticked ones.
std::unique_ptr<TmvIntegerSet> TAnimals::AnimalIdSet(bool aTicked) const
{
    auto ids = std::make_unique<TmvIntegerSet>();
    for (const auto& animal : fList)
        if (!aTicked || animal->Ticked())
            ids->Add(animal->AnimalId());
    return ids;
}

QStringList TAnimals::AnimalIdList(bool aTicked) const
{
    QStringList ids;
    for (const int32_t id : AnimalIdSet(aTicked)->AsArray())
        ids << QString::number(id);
    return ids;
}

// One entry counts once in the first total and with its head in the second: unticking a mob of 120
// takes totals of 3 and 250 to 2 and 130.
void TAnimals::CountTick(const TAnimal& aAnimal, int aSign)
{
    fTickCount += aSign;
    fAnimalTickCount += aSign * aAnimal.MobCount();
}

// Takes the animal out of the totals but leaves its tick flag set. It does not check the flag, so
// it must be called once and only for an animal that was counted.
void TAnimals::FilteredOut(const TAnimal& aAnimal)
{
    CountTick(aAnimal, -1);
}

TAnimal* TAnimals::FirstTicked() const
{
    for (const auto& animal : fList)
        if (animal->Ticked())
            return animal.get();
    return nullptr;
}

void TAnimals::TickAnimals(TTickOperation Op)
{
    // Counting restarts from zero, so earlier deductions by FilteredOut are undone and every
    // ticked animal in the register counts again.
    fTickCount = 0;
    fAnimalTickCount = 0;
    for (const auto& animal : fList) {
        animal->SetTicked(Op == toTick || (Op == toInvert && !animal->Ticked()));
        if (animal->Ticked())
            CountTick(*animal, 1);
    }
}

bool TAnimals::TickAnimal(int32_t aAnimalId, TTickOperation Op)
{
    TAnimal* animal = ByAnimalId(aAnimalId);
    if (!animal)
        return false;
    const bool ticked = Op == toTick || (Op == toInvert && !animal->Ticked());
    // The totals move only on a real change; otherwise ticking an animal twice would count it
    // twice.
    if (ticked != animal->Ticked()) {
        animal->SetTicked(ticked);
        CountTick(*animal, ticked ? 1 : -1);
    }
    return true;
}

// Recounts the totals without touching any tick flag. Only ticked animals that pass the filter
// count.
void TAnimals::RefreshAnimalSelection(const TmvIntegerSet& aAnimalIDList, IApplyFilter* aFilters)
{
    int32_t ticks = 0;
    int32_t head = 0;
    const auto count = [&](TAnimal* animal) {
        if (animal && animal->Ticked() && (!aFilters || aFilters->Apply(*animal))) {
            ++ticks;
            head += animal->MobCount();
        }
    };
    // The totals so far stand also when a filter fails.
    const auto keep = qScopeGuard([&] {
        fTickCount = ticks;
        fAnimalTickCount = head;
    });
    // An empty id set stands for the whole register, not for an empty selection.
    if (aAnimalIDList.Count() == 0) {
        for (const auto& animal : fList)
            count(animal.get());
    } else {
        // Ids that are not in the register give null and are skipped by the counting function.
        for (const int32_t id : aAnimalIDList.AsArray())
            count(ByAnimalId(id));
    }
}

void TAnimals::GetAnimalsOfClass(int32_t aClassID, TmvIntegerSet& aAnimals) const
{
    aAnimals.Clear();
    for (const auto& animal : fList)
        if (animal->ClassId() == aClassID)
            aAnimals.Add(animal->AnimalId());
}

void TAnimals::UpdateAnimal(std::unique_ptr<TAnimal>& aAnimal)
{
    if (!aAnimal)
        return;
    if (TAnimal* listed = ByAnimalId(aAnimal->AnimalId()))
        listed->Update(aAnimal.get());
    else
        Add(std::move(aAnimal));
}

int TAnimals::DeleteAnimal(int32_t aAnimalId)
{
    TAnimal* victim = ByAnimalId(aAnimalId);
    if (!victim)
        return -1;
    // Read now because the animal is destroyed by the erase further down.
    const int index = victim->AnimalIndex();
    // Everything behind the gap moves down by one in both its own index and the map. Deleting
    // position 2 of 5 turns 3 into 2 and 4 into 3, which matches the list after the erase.
    for (int i = index + 1; i < Count(); ++i) {
        TAnimal& later = *fList[size_t(i)];
        later.SetAnimalIndex(i - 1);
        fDict.insert(later.AnimalId(), i - 1);
    }
    fDict.remove(aAnimalId);
    fList.erase(fList.begin() + index);
    // Offspring must not keep the id of a deleted parent. The parent's class id is cleared too, so
    // the description becomes empty instead of falling back to the class or showing a bare number.
    for (const auto& animal : fList) {
        if (animal->SireId() == aAnimalId) {
            animal->SetSireId(-1);
            animal->SetSireClassId(-1);
        }
        if (animal->DamId() == aAnimalId) {
            animal->SetDamId(-1);
            animal->SetDamClassId(-1);
        }
    }
    return index;
}

// Works like the breed lookup: one shared type object carries the id into the search, and null
// means the id is not in the set.
TAnimalType* TAnimals::getAnimalType(int32_t aTypeId) const
{
    fAnimalTypeInstance->TypeId = aTypeId;
    int pos = 0;
    return fAnimalTypesSet.Search(fAnimalTypeInstance.get(), pos) ? fAnimalTypesSet.getItem(pos)
                                                                  : nullptr;
}

void TAnimals::DeleteAnimalType(int32_t aTypeId)
{
    TAnimalType* type = getAnimalType(aTypeId);
    if (!type)
        return;
    // The set goes first, while the type still exists; the list owns the object, and the set must
    // not be left with a pointer to a deleted one.
    fAnimalTypesSet.Delete(type);
    fAnimalTypesList->Delete(aTypeId);
}

void TAnimals::UpdateAnimalType(const TAnimalType& aOldType, const TAnimalType& aNewType)
{
    if (TAnimalType* type = getAnimalType(aOldType.TypeId)) {
        type->Assign(&aNewType);
        // The assignment may change the id by which the set is sorted, and searches depend on that
        // order.
        fAnimalTypesSet.Sort();
    }
}

TAnimalTypes* TAnimals::AnimalTypesList()
{
    // Only the numbers of types are compared; when they agree, the list is returned as it stands.
    if (fAnimalTypesList->Count() == fAnimalTypesSet.Count())
        return fAnimalTypesList.get();
    // Ownership moves into the local vector, and the types also found in the set move back in the
    // set's id order. Types left over are destroyed on return, so pointers to them must not be
    // kept.
    std::vector<std::unique_ptr<TAnimalType>> held = fAnimalTypesList->Clear();
    for (int i = 0; i < fAnimalTypesSet.Count(); ++i) {
        TAnimalType* type = fAnimalTypesSet.getItem(i);
        for (auto& own : held)
            if (own.get() == type)
                fAnimalTypesList->Add(std::move(own));
    }
    return fAnimalTypesList.get();
}

void TAnimals::DeletePaddock(int32_t aPaddockId)
{
    // The animals are not visited. An individual that still has the id of a removed paddock raises
    // in ResolvePaddock when its paddock name or ownership is next asked for.
    if (fPaddocks)
        fPaddocks->Delete(aPaddockId);
}

void TAnimals::DeleteAnimalBreed(int32_t aBreedId)
{
    // Animals keep their breed id; once the breed is gone, their breed name and type come out
    // empty.
    if (fAnimalBreeds)
        fAnimalBreeds->Delete(aBreedId);
}
