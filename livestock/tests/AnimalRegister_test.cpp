// The livestock register in memory: classes, types and breeds, the values an animal derives
// from them, ticking, deleting and updating animals, and the lists of changed animals.

#include "core/base/RtlExcept.h"
#include "livestock/FAnimalClassesP.h"
#include "livestock/FUpdateAnimalsP.h"

#include <gtest/gtest.h>

namespace {

// A concrete location list: loading and saving are not the register's business.
class TMemoryLocations : public TAbstractAnimalLocationList
{
public:
    using TAbstractAnimalLocationList::TAbstractAnimalLocationList;
    void DeleteAllAnimalLocations() override { Clear(); }
    void CalcDaysSinceLastMovement() override {}
    void Load() override {}
    void Save(bool) override {}
};

// Builds an animal that is not yet in a register and hands it to the caller. No animal type is
// set, so the tests rely on the default being an individual. The head count of 1 is what each
// individual adds to the ticked head.
std::unique_ptr<TAnimal> Individual(int32_t aId, int32_t aClassId, int32_t aPaddockId,
                                    const QString& aMgtTag, const QString& aRFID = QString())
{
    auto animal = std::make_unique<TAnimal>();
    animal->SetAnimalId(aId);
    animal->SetClassId(aClassId);
    animal->SetPaddockId(aPaddockId);
    animal->SetMgtTag(aMgtTag);
    animal->SetRFID(aRFID);
    animal->SetMobCount(1);
    return animal;
}

// Builds a mob of class 1 without tags or paddock, so paddock columns read as none and its
// description has to serve as identifier.
std::unique_ptr<TAnimal> Mob(int32_t aId, const QString& aName, int32_t aHead)
{
    auto mob = std::make_unique<TAnimal>();
    mob->SetAnimalId(aId);
    mob->SetAnimalType(artMob);
    mob->SetClassId(1);
    mob->SetAnimalDescription(aName);
    mob->SetMobCount(aHead);
    return mob;
}

// Steers (mob class of cattle) and Heifers (individual sheep), paddocks River and Hill, one
// breed; individuals 10 and 11 (whose sire is 10 and dam 12) and the mob 20 of 25 steers.
std::unique_ptr<TAnimals> Register()
{
    // The look-up lists are filled first and then moved into the register, which owns them from
    // there on. Tests reach them through the register's accessors.
    auto classes = std::make_unique<TAnimalClasses>();
    for (const auto& [id, type, mob, name] :
         {std::tuple{1, 1, 1, "Steers"}, std::tuple{2, 2, 0, "Heifers"}}) {
        auto animalClass = std::make_unique<TAnimalClass>();
        animalClass->ClassId = id;
        animalClass->TypeId = type;
        animalClass->MobStatus = mob;
        animalClass->ClassStatus = acsActive;
        animalClass->ClassDescription = QString::fromLatin1(name);
        // Gives 31 for Steers and 32 for Heifers, so a unit that was resolved differs from the 0
        // of an unknown class.
        animalClass->FeedDemandUnitID = 30 + id;
        classes->Add(std::move(animalClass));
    }
    auto paddocks = std::make_unique<TPaddocks>();
    for (const auto& [id, name] : {std::pair{5, "River"}, std::pair{6, "Hill"}}) {
        auto paddock = std::make_unique<TPaddock>();
        paddock->PaddockId = id;
        paddock->PaddockName = QString::fromLatin1(name);
        paddock->PropertyId = 3;
        // True for River and false for Hill, which lets the ownership checks tell the two paddocks
        // apart.
        paddock->Ownership = id == 5;
        paddocks->Add(paddock);
    }
    auto types = std::make_unique<TAnimalTypes>();
    types->Add(std::make_unique<TAnimalType>(2, "Sheep"));
    types->Add(std::make_unique<TAnimalType>(1, "Cattle"));
    auto breeds = std::make_unique<TAnimalBreeds>();
    auto angus = std::make_unique<TAnimalBreed>(1, "Angus", "AA", "Beef");
    // Passed without std::move because Add takes the pointer by reference and can leave a refused
    // breed with the caller.
    breeds->Add(angus);
    auto animals =
        std::make_unique<TAnimals>(std::move(classes), std::move(paddocks), std::move(types),
                                   std::make_unique<TProperties>(), std::move(breeds));
    animals->Add(Individual(10, 2, 5, "T10", "RF10"));
    // The calf's sire 10 is in the register but its dam 12 is not, so the tests can follow both a
    // link that resolves and one that does not.
    auto calf = Individual(11, 2, 6, "", "RF11");
    calf->SetSireId(10);
    calf->SetDamId(12);
    calf->SetDamClassId(2);
    animals->Add(std::move(calf));
    animals->Add(Mob(20, "Steers", 25));
    return animals;
}

// Turns an expected exception into its message so that it can be compared in one line. Exceptions
// of other types pass through and fail the test, and the text for a call that raised nothing
// differs from the messages the tests expect.
template <class TFunction> QString Raised(TFunction aFunction)
{
    try {
        aFunction();
    } catch (const EMvException& e) {
        return e.Message();
    } catch (const ERtlException& e) {
        return e.Message();
    }
    return QStringLiteral("(nothing raised)");
}

} // namespace

TEST(AnimalClasses, ADeletedClassStaysListedInactiveWithoutItsId)
{
    auto animals = Register();
    TAnimalClasses& classes = *animals->AnimalClasses();
    classes.Delete(2);
    // Deleting an ID that is not listed changes nothing and raises nothing.
    classes.Delete(99);
    // The deleted class keeps its slot, so the indexes of other classes do not move; its ID
    // becomes -1 and can no longer be found.
    EXPECT_EQ(classes.Count(), 2);
    EXPECT_EQ(classes.FindByClassId(2), -1);
    EXPECT_EQ(classes.GetClass(1)->ClassId, -1);
    EXPECT_EQ(classes.GetClass(1)->ClassStatus, acsInactive);
    // Names are compared without regard to case.
    EXPECT_EQ(classes.GetClassByClassName("sTEERS"), classes.GetClass(0));
    EXPECT_EQ(classes.GetClassByClassName("Bulls"), nullptr);
    // An index past the end answers null for classes, whereas the list of types throws for index 5
    // below.
    EXPECT_EQ(classes.GetClass(2), nullptr);
    TAnimalClass* first = classes.GetClass(0);
    // Setting an occupied slot does not replace its class: the same object stays in slot 0, and
    // class 1 still answers type 1 further down.
    classes.SetClass(0, classes.GetClass(1));
    EXPECT_EQ(classes.GetClass(0), first);
    TAnimalTypes& types = *animals->AnimalTypesList();
    TAnimalType* firstType = types.GetType(0);
    types.SetType(0, nullptr);
    EXPECT_EQ(types.GetType(0), firstType);
    EXPECT_EQ(classes.AnimalTypeID(1), 1);
    // FindByClassId answers -1 for a class that is gone, but asking for its type throws.
    EXPECT_THROW(classes.AnimalTypeID(2), EListError);
    EXPECT_THROW(animals->AnimalTypesList()->GetType(5), EListError);
    EXPECT_EQ(Raised([] { TAnimalType(1, "Cattle").Assign(nullptr); }),
              "Cannot assign nil to TAnimalType");
    EXPECT_EQ(Raised([] { TAnimalBreed(1, "", "", "").Assign(nullptr); }),
              "Cannot assign: other breed not set");
}

TEST(AnimalClasses, TypesAndBreedsAreKeptByIdOnce)
{
    auto animals = Register();
    auto second = std::make_unique<TAnimalBreed>(1, "Hereford", "HH", "Beef");
    // The breed's ID decides, not its name: ID 1 is taken by Angus, so Hereford is refused and the
    // listed breed is left as it was.
    EXPECT_FALSE(animals->Breeds()->Add(second));
    ASSERT_TRUE(second) << "the caller keeps a breed that was not taken";
    EXPECT_EQ(animals->Breeds()->GetBreed(1)->BreedName, "Angus");
    EXPECT_EQ(animals->Breeds()->GetBreed(2), nullptr);

    auto sheep = std::make_unique<TAnimalType>(2, "Goats");
    // -1 means refused, since type 2 is already Sheep. A type that is taken answers its index, 2
    // for Pigs after the two registered ones.
    EXPECT_EQ(animals->Add(sheep), -1);
    auto pigs = std::make_unique<TAnimalType>(3, "Pigs");
    EXPECT_EQ(animals->Add(pigs), 2);
    // The argument is an ID, not an index. Unlike a deleted class, a deleted type leaves the list,
    // and Pigs moves up from index 2 to 1.
    animals->DeleteAnimalType(2);
    EXPECT_EQ(animals->AnimalTypes(2), nullptr);
    TAnimalTypes& list = *animals->AnimalTypesList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetType(0)->TypeDescription, "Cattle");
    EXPECT_EQ(list.GetType(1)->TypeDescription, "Pigs");
    animals->DeleteAnimalBreed(1);
    EXPECT_EQ(animals->Breeds()->GetBreed(1), nullptr);
}

TEST(Animal, IdentifierIsTheFirstTagGivenElseTheDescription)
{
    // The order is management tag, RFID, NLISID, then description, and a tag of blanks counts as
    // not given. In the second case the tag is one space and the RFID empty, so N1 is answered.
    const struct
    {
        const char* MgtTag;
        const char* RFID;
        const char* NLISID;
        const char* Identifier;
    } cases[] = {{"T1", "R1", "N1", "T1"},
                 {" ", "", "N1", "N1"},
                 {"", "R1", "N1", "R1"},
                 {"", " ", "", "Daisy"}};
    for (const auto& c : cases) {
        TAnimal animal;
        animal.SetAnimalDescription("Daisy");
        animal.SetMgtTag(c.MgtTag);
        animal.SetRFID(c.RFID);
        animal.SetNLISID(c.NLISID);
        EXPECT_EQ(animal.Identifier(), c.Identifier) << c.Identifier;
    }
}

TEST(Animal, ColumnsShowTheRegistersClassesTypesBreedsAndPaddocks)
{
    auto animals = Register();
    TAnimal& cow = *animals->ByAnimalId(10);
    cow.SetBreedId(1);
    cow.SetSex(astFemale);
    cow.SetFeedDemandDescription("12 kg");
    TAnimal& steers = *animals->ByAnimalId(20);
    // The column is the index passed to GetValue. Class, type and mob status come through the
    // class, the paddock name through the paddock ID and the breed code through the breed ID.
    // Column 14 shows an individual's tag, but a mob's description with its head count: "Steers
    // (25)".
    const struct
    {
        TAnimal* Animal;
        int Column;
        QVariant Value;
    } cases[] = {{&cow, 0, 10},
                 {&cow, 6, "River"},
                 {&cow, 8, "Heifers"},
                 {&cow, 9, 0},
                 {&cow, 10, int(acsActive)},
                 {&cow, 11, "Sheep"},
                 {&cow, 13, "RF10"},
                 {&cow, 14, "T10"},
                 {&cow, 15, "AA"},
                 {&cow, 16, "Female"},
                 {&cow, 19, ""},
                 {&cow, 20, ""},
                 {&cow, 21, "12 kg"},
                 {&cow, -1, ""},
                 {&steers, 6, "< none >"},
                 {&steers, 7, -1},
                 {&steers, 9, 1},
                 {&steers, 11, "Cattle"},
                 {&steers, 14, "Steers (25)"},
                 {&steers, 15, ""},
                 {&steers, 16, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Column);
        // Both sides are compared as text, so a number and its digits count as equal; the class
        // status is cast to int in the table for that reason.
        EXPECT_EQ(c.Animal->GetValue(c.Column).toString(), c.Value.toString());
    }
    // Column 21 is the last one that answers. One past it raises, while -1 merely reads as empty.
    EXPECT_EQ(Raised([&] { cow.GetValue(22); }),
              "Animal property unaccesseble: index 22 out of range");
    // GetValue answers columns up to 21, so this count is no upper bound for a column index.
    EXPECT_EQ(cow.FieldsCount(), 6);
    // Property and ownership come from the paddock: the cow stands on River, which is owned, and
    // the calf on Hill, which is not.
    EXPECT_EQ(cow.PropertyId(), 3);
    EXPECT_TRUE(cow.OwnerShip());
    EXPECT_FALSE(animals->ByAnimalId(11)->OwnerShip());
    EXPECT_EQ(AnimalColumnCaptions[14], "Mgt Tag");
}

// A mob on one paddock takes that location's name and days; the register has no paddock
// names of its own for a location.
TEST(Animal, AMobOnOneLocationShowsIt)
{
    auto animals = Register();
    TAnimal& steers = *animals->ByAnimalId(20);
    auto locations = std::make_unique<TMemoryLocations>(20);
    locations->AddAnimalLocation(std::make_unique<TAnimalLocation>(0, 25));
    locations->GetAnimalLocation(0)->SetDaysSinceLastMovement(9);
    // The list moves into the animal, so later changes have to go through AnimalLocations().
    steers.SetAnimalLocations(std::move(locations));
    EXPECT_EQ(steers.PaddockName(), "(unknown)");
    EXPECT_EQ(steers.DaysInLocation(), 9);
    // The name now follows the location's new paddock and comes back empty, although the register
    // itself lists paddock 6 as Hill.
    steers.AnimalLocations()->GetAnimalLocation(0)->SetPaddockID(6);
    EXPECT_EQ(steers.PaddockName(), "");
    // With two locations there is no single answer any more: the days go from 9 to -1, and the
    // name stays empty.
    steers.AnimalLocations()->AddAnimalLocation(std::make_unique<TAnimalLocation>(5, 1));
    EXPECT_EQ(steers.PaddockName(), "");
    EXPECT_EQ(steers.DaysInLocation(), -1);
}

// What the register does not hold reads as no class, no breed and no paddock; only the type
// description insists on a register.
TEST(Animal, ValuesThatDoNotResolveReadAsNone)
{
    auto animals = Register();
    // Class 99, type 7 and breed 42 are not in the register, but paddock 5 is. That keeps the
    // paddock from raising until it is changed below.
    auto stray = Individual(30, 99, 5, "S30");
    stray->SetAnimalTypeId(7);
    stray->SetBreedId(42);
    animals->Add(std::move(stray));
    TAnimal& listed = *animals->ByAnimalId(30);
    EXPECT_EQ(listed.ClassDescription(), "(unknown)");
    EXPECT_EQ(listed.ClassStatus(), acsInactive);
    EXPECT_EQ(listed.MobStatus(), artIndiv);
    EXPECT_EQ(listed.FeedDemandUnitID(), 0);
    // The class would normally supply the type; as it is not found, the animal's own type ID is
    // used and described by its number.
    EXPECT_EQ(listed.AnimalTypeId(), 7);
    EXPECT_EQ(listed.TypeDescription(), "Type 7");
    EXPECT_EQ(listed.BreedName(), "");
    EXPECT_EQ(listed.BreedType(), "");

    // This animal belongs to no register, so its paddock and sire read as empty although both IDs
    // are set.
    TAnimal alone;
    alone.SetAnimalId(31);
    alone.SetAnimalTypeId(4);
    alone.SetPaddockId(5);
    alone.SetSireId(10);
    EXPECT_EQ(alone.AnimalTypeId(), 4);
    EXPECT_EQ(alone.PaddockName(), "");
    EXPECT_EQ(alone.GetValue(17).toString(), "");
    EXPECT_EQ(Raised([&] { alone.TypeDescription(); }), "AnimalId 31: No types");

    // Inside a register an unknown paddock ID is an error and not an empty name; the message gives
    // both IDs.
    listed.SetPaddockId(8);
    EXPECT_EQ(Raised([&] { listed.PaddockName(); }),
              "Animal Id = 30 reference non-existing paddock with ID=8");
}

TEST(Animal, SireAndDamAreDescribedInTheOrderGiven)
{
    auto animals = Register();
    TAnimal& calf = *animals->ByAnimalId(11);
    // The four slots are tried from left to right and the first text found wins; vstNone is passed
    // over. In the last case the sire has neither NLISID nor description, so the answer is T10
    // from the fourth slot. If no slot yields a text, the result is empty.
    const struct
    {
        TSireDamOrderArray Order;
        const char* Sire;
    } cases[] = {{{vstRFID, vstMgtTag, vstNone, vstNone}, "RF10"},
                 {{vstNone, vstMgtTag, vstRFID, vstNone}, "T10"},
                 {{vstNLISID, vstNone, vstNone, vstNone}, ""},
                 {{vstNLISID, vstDesc, vstNone, vstMgtTag}, "T10"}};
    for (const auto& c : cases)
        EXPECT_EQ(calf.SireDescription(c.Order), c.Sire) << c.Sire;
    // With the RFID emptied, the same order that gave RF10 above falls through to the management
    // tag.
    animals->ByAnimalId(10)->SetRFID("");
    EXPECT_EQ(calf.SireDescription({vstRFID, vstMgtTag, vstNone, vstNone}), "T10");
    EXPECT_EQ(calf.GetValue(17).toString(), "T10");
    // Dam 12 is not in the register, so her ID is shown instead of a tag.
    EXPECT_EQ(calf.DamDescription({vstMgtTag, vstRFID, vstNLISID, vstDesc}), "AnimalId 12");
    // Without a dam ID the description falls back to the dam's class, 2.
    calf.SetDamId(-1);
    EXPECT_EQ(calf.GetValue(18).toString(), "Heifers") << "a dam known only by class";
}

TEST(Animals, TickCountsFollowTheTickState)
{
    auto animals = Register();
    // The steps run on one register, and each starts from the ticks the one before left, so they
    // cannot be reordered or dropped singly. The last one ticks 11 and inverts all, which leaves
    // 10 and 20 ticked.
    const struct
    {
        const char* Step;
        // Each step has to answer true. The unknown animal's result is negated for that, and calls
        // without a result are followed by ", true".
        std::function<bool(TAnimals&)> Run;
        // Ticked animals, a mob counting as one.
        int Ticks;
        // Ticked head, a mob counting with its MobCount: all three give 1 + 1 + 25 = 27, and
        // filtering the mob out leaves 2.
        int Head;
    } steps[] = {
        {"tick the mob", [](TAnimals& a) { return a.TickAnimal(20, toTick); }, 1, 25},
        {"tick it again", [](TAnimals& a) { return a.TickAnimal(20, toTick); }, 1, 25},
        {"untick an unticked", [](TAnimals& a) { return a.TickAnimal(10, toUntick); }, 1, 25},
        {"invert a cow", [](TAnimals& a) { return a.TickAnimal(10, toInvert); }, 2, 26},
        {"invert the mob", [](TAnimals& a) { return a.TickAnimal(20, toInvert); }, 1, 1},
        {"untick the cow", [](TAnimals& a) { return a.TickAnimal(10, toUntick); }, 0, 0},
        {"unknown animal", [](TAnimals& a) { return !a.TickAnimal(99, toTick); }, 0, 0},
        {"tick all", [](TAnimals& a) { return (a.TickAnimals(toTick), true); }, 3, 27},
        {"filter the mob out", [](TAnimals& a) { return (a.FilteredOut(*a.ByAnimalId(20)), true); },
         2, 2},
        {"untick all", [](TAnimals& a) { return (a.TickAnimals(toUntick), true); }, 0, 0},
        {"tick one, invert all",
         [](TAnimals& a) { return a.TickAnimal(11, toTick) && (a.TickAnimals(toInvert), true); }, 2,
         26},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        EXPECT_TRUE(step.Run(*animals));
        EXPECT_EQ(animals->TickCount(), step.Ticks);
        EXPECT_EQ(animals->AnimalTickCount(), step.Head);
    }
    // Relies on the last step, which left 10 and 20 ticked.
    EXPECT_EQ(animals->FirstTicked()->AnimalId(), 10);
    // True asks for ticked animals only, false for all of them.
    EXPECT_EQ(animals->AnimalIdList(true), (QStringList{"10", "20"}));
    EXPECT_EQ(animals->AnimalIdSet(false)->AsList(","), "10,11,20");
}

TEST(Animals, ASelectionIsRecountedThroughTheFilterAlsoWhenItFails)
{
    // Lets individuals pass and rejects mobs. It can also be told to throw at one animal, to break
    // off a recount halfway.
    class TNoMobs : public IApplyFilter
    {
    public:
        bool Apply(const TAnimal& aAnimal) override
        {
            if (aAnimal.AnimalId() == FailOn)
                throw EMvException("filter failed");
            return !aAnimal.IsMob();
        }
        // -1 matches none of the registered animals, so the filter does not throw until a test
        // sets an ID.
        int FailOn = -1;
    };
    auto animals = Register();
    animals->TickAnimals(toTick);
    TNoMobs filter;
    // An empty set does not mean that nothing is selected: the filter alone decides, and both
    // individuals stay ticked.
    animals->RefreshAnimalSelection(TmvIntegerSet(), &filter);
    EXPECT_EQ(animals->TickCount(), 2);
    TmvIntegerSet some;
    some.Add(20);
    some.Add(11);
    // No animal has the ID 77, so it adds nothing to the count. Animals 11 and 20 make 2 ticks and
    // 1 + 25 = 26 head, the mob being included because no filter is passed.
    some.Add(77);
    animals->RefreshAnimalSelection(some, nullptr);
    EXPECT_EQ(animals->TickCount(), 2);
    EXPECT_EQ(animals->AnimalTickCount(), 26);
    // Animal 10 comes before 11 and passes the filter, so one animal of one head has been counted
    // when the exception leaves the call. The former counts of 2 and 26 are not kept.
    filter.FailOn = 11;
    EXPECT_THROW(animals->RefreshAnimalSelection(TmvIntegerSet(), &filter), EMvException);
    EXPECT_EQ(animals->TickCount(), 1) << "the count before the failure";
    EXPECT_EQ(animals->AnimalTickCount(), 1);
}

TEST(Animals, DeletingAnAnimalReindexesTheRestAndCutsItsProgenysLinks)
{
    auto animals = Register();
    // The answer is the index the animal had, or -1 once it is gone.
    EXPECT_EQ(animals->DeleteAnimal(10), 0);
    EXPECT_EQ(animals->DeleteAnimal(10), -1);
    ASSERT_EQ(animals->Count(), 2);
    // Animals 11 and 20 move down from indexes 1 and 2. The look-up by ID, the look-up by index
    // and the index stored in the animal have to agree afterwards.
    for (const auto& [id, index] : {std::pair{11, 0}, std::pair{20, 1}}) {
        ASSERT_NE(animals->ByAnimalId(id), nullptr);
        EXPECT_EQ(animals->ByAnimalId(id)->AnimalIndex(), index);
        EXPECT_EQ(animals->ByIndex(index)->AnimalId(), id);
    }
    EXPECT_EQ(animals->ByIndex(2), nullptr);
    EXPECT_EQ(animals->ByAnimalId(11)->SireId(), -1);
    // Only the link to the deleted animal is cut; the dam is left alone.
    EXPECT_EQ(animals->ByAnimalId(11)->DamId(), 12);
    // The dam has to be listed before she can be deleted. Her deletion clears the calf's dam class
    // as well as the dam ID, so the class cannot stand in for her.
    animals->Add(Individual(12, 2, 5, "D12"));
    animals->DeleteAnimal(12);
    EXPECT_EQ(animals->ByAnimalId(11)->DamId(), -1);
    EXPECT_EQ(animals->ByAnimalId(11)->DamClassId(), -1);
}

TEST(Animals, UpdateTakesANewAnimalAndCopiesIntoAListedOne)
{
    auto animals = Register();
    auto fresh = Individual(40, 1, 6, "N40");
    animals->UpdateAnimal(fresh);
    EXPECT_FALSE(fresh) << "a new animal is handed to the register";
    ASSERT_NE(animals->ByAnimalId(40), nullptr);
    // New animals go to the end: three were registered, so the index is 3.
    EXPECT_EQ(animals->ByAnimalId(40)->AnimalIndex(), 3);

    // Same ID as the listed cow but with another class, paddock and tag, so each copied value can
    // be told from the old one.
    auto edited = Individual(10, 1, 6, "T10b");
    edited->SetDeviceId(77);
    animals->UpdateAnimal(edited);
    ASSERT_TRUE(edited) << "the caller keeps the animal it updated from";
    TAnimal& cow = *animals->ByAnimalId(10);
    EXPECT_EQ(cow.MgtTag(), "T10b");
    EXPECT_EQ(cow.GetValue(6).toString(), "Hill");
    EXPECT_EQ(cow.ClassDescription(), "Steers");
    // The device ID is not among the values copied: 77 was set on the edited animal, and the
    // listed one keeps 0.
    EXPECT_EQ(cow.DeviceId(), 0);
    EXPECT_EQ(animals->Count(), 4);
    // Add does not update: an ID that is already listed throws.
    EXPECT_THROW(animals->Add(Individual(10, 1, 5, "again")), EListError);
    TmvIntegerSet ofClass;
    animals->GetAnimalsOfClass(1, ofClass);
    // Animal 10 is here because the update moved it from class 2 to class 1. The IDs come in
    // ascending order, not in the order of adding.
    EXPECT_EQ(ofClass.AsList(","), "10,20,40");
}

TEST(UpdateAnimals, IdsAreKeptOnceInAscendingOrder)
{
    TUpdateAnimals added(utAdd);
    // The text put in beforehand shows that GetIDList replaces the string, also when there are no
    // IDs.
    QString list = "x";
    added.GetIDList(list);
    EXPECT_EQ(list, "");
    // The second 7 is dropped, and 3 is listed before the 7 that was added first.
    for (const int id : {7, 3, 7})
        added.AddAnimalID(id);
    EXPECT_EQ(added.Count(), 2);
    added.GetIDList(list);
    EXPECT_EQ(list, "3,7");
    EXPECT_EQ(added.GetAnimalID(1), 7);
    EXPECT_EQ(Raised([&] { added.GetAnimalID(2); }), "TmvIntegerSet: index 2 out of range (2)");

    // Copy takes over the update type as well as the IDs, so the list becomes an empty one of type
    // utDelete.
    added.Copy(TUpdateAnimals(utDelete));
    EXPECT_EQ(added.UpdateType(), utDelete);
    EXPECT_EQ(added.Count(), 0);

    // The texts are converted to numbers before they are ordered: 5 comes before 12, which sorting
    // as text would reverse.
    added.Assign(QStringList{"12", "5", "12"});
    added.GetIDList(list);
    EXPECT_EQ(list, "5,12");
    // One entry that is not a number makes the whole call throw. The test does not look at the IDs
    // left behind but clears them next.
    EXPECT_THROW(added.Assign(QStringList{"5", "five"}), EConvertError);
    added.Clear();
    EXPECT_EQ(added.Count(), 0);
    // Clear drops the IDs and keeps the update type.
    EXPECT_EQ(added.UpdateType(), utDelete);
}
