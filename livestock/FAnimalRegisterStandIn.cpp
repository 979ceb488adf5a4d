/*
 * Builds a TAnimal from one joined row of animal and device and, for a mob, adds its current
 * locations. Those come through the TAnimalLocationData object that also answers the paddock
 * checks and is handed out to callers. Each read goes to the database again, as no animal is kept
 * here.
 */
#include "livestock/FAnimalRegisterStandIn.h"

#include "livestock/FAnimalClassesP.h"
#include "livestock/FAnimalLocationD.h"
#include "platform/db/QvDb.h"

#include <QSqlQuery>

namespace {

TDateTime DateOf(const QVariant& aValue)
{
    return aValue.isNull() ? TDateTime()
                           : TDateTime::FromDateTime(TDbDialect::ParseDateTime(aValue));
}

// A list that lives in memory only: it holds what ReadAnimal adds, and Load and Save do nothing.
// Deleting all locations empties the list and leaves the database untouched.
class TCurrentLocations : public TAbstractAnimalLocationList
{
public:
    using TAbstractAnimalLocationList::TAbstractAnimalLocationList;
    void DeleteAllAnimalLocations() override { Clear(); }
    void CalcDaysSinceLastMovement() override {}
    void Load() override {}
    void Save(bool) override {}
};

} // namespace

TAnimalRegisterStandIn::TAnimalRegisterStandIn(TDbDatabase& aDatabase)
    : fDatabase(aDatabase)
    , fLocations(std::make_unique<TAnimalLocationData>(&aDatabase))
{}

TAnimalRegisterStandIn::~TAnimalRegisterStandIn() = default;

std::unique_ptr<TAnimal> TAnimalRegisterStandIn::ReadAnimal(int32_t aAnimalID)
{
    // The left join keeps an animal without a device; its tag columns are then null. Values are
    // read by position below, so the column order here and the indexes there must change together.
    QSqlQuery q = fDatabase.Execute(
        QStringLiteral("SELECT a.\"AnimalID\", a.\"DeviceID\", a.\"ClassID\", a.\"PaddockID\", "
                       "a.\"Description\", a.\"Status\", a.\"CreateDate\", a.\"AnimalType\", "
                       "a.\"MobCount\", a.\"BreedID\", a.\"SexID\", a.\"SireAnimalID\", "
                       "a.\"DamAnimalID\", a.\"SireClassID\", a.\"DamClassID\", d.\"Tag\", "
                       "d.\"NLISID\", d.\"RFID\" FROM \"Animal\" a LEFT JOIN \"Devices\" d ON "
                       "d.\"DeviceID\" = a.\"DeviceID\" WHERE a.\"AnimalID\" = ?"),
        {aAnimalID});
    if (!q.next())
        return nullptr;
    auto animal = std::make_unique<TAnimal>();
    // The second argument is the value that stands in for a null column.
    const auto integer = [&q](int aColumn, int32_t aNull) {
        return q.value(aColumn).isNull() ? aNull : q.value(aColumn).toInt();
    };
    animal->SetAnimalId(integer(0, 0));
    animal->SetDeviceId(integer(1, 0));
    animal->SetClassId(integer(2, 0));
    animal->SetPaddockId(integer(3, 0));
    animal->SetAnimalDescription(q.value(4).toString());
    animal->SetStatus(integer(5, 0));
    animal->SetCreatedDate(DateOf(q.value(6)));
    // Any type other than artMob is read as artIndiv.
    animal->SetAnimalType(integer(7, 0) == artMob ? artMob : artIndiv);
    animal->SetMobCount(integer(8, 0));
    animal->SetBreedId(integer(9, 0));
    animal->SetSex(TAnimalSexType(integer(10, 0)));
    // A null parent id or parent class becomes -1, unlike the other ids, which become 0.
    animal->SetSireId(integer(11, -1));
    animal->SetDamId(integer(12, -1));
    animal->SetSireClassId(integer(13, -1));
    animal->SetDamClassId(integer(14, -1));
    animal->SetMgtTag(q.value(15).toString());
    animal->SetNLISID(q.value(16).toString());
    animal->SetRFID(q.value(17).toString());
    if (animal->IsMob()) {
        auto locations = std::make_unique<TCurrentLocations>(aAnimalID);
        fLocations->IterateAnimalLocations(aAnimalID, [&locations](TDbQuery& aRow) {
            locations->AddAnimalLocation(aRow);
            // Returning true keeps the iteration going through all the mob's locations.
            return true;
        });
        // The animal takes over the list; an individual gets none from here.
        animal->SetAnimalLocations(std::move(locations));
    }
    return animal;
}

bool TAnimalRegisterStandIn::IsAnimalOnPaddock(int32_t aPaddockID)
{
    return fLocations->IsAnimalOnPaddock(aPaddockID);
}

bool TAnimalRegisterStandIn::IsPaddockUsedInActivity(int32_t aPaddockID)
{
    return fLocations->IsPaddockUsedInActivity(aPaddockID);
}
