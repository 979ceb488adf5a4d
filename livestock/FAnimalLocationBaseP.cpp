/*
 * Holds a mob's placement in memory: each location pairs a paddock with a head count and a change
 * status, and the list owns its locations. Locations built from a query row start unmodified,
 * while those built from plain values start inserted. Changing the paddock or the head count then
 * runs through MarkModified. The previously saved paddock stays readable beside the current one
 * until ResetStatus with usUnmodified brings the two together.
 */
#include "livestock/FAnimalLocationBaseP.h"

#include "core/base/RtlExcept.h"
#include "platform/db/DbQuery.h"

#include <algorithm>

TAnimalLocation::TAnimalLocation(int32_t aPaddockID, int32_t aHeadCount)
    : fPaddockID(aPaddockID)
    , fSavedPaddockID(aPaddockID)
    , fHeadCount(aHeadCount)
{}

// fSavedPaddockID copies fPaddockID, which works because the class declares fPaddockID first and
// members are initialised in declaration order.
TAnimalLocation::TAnimalLocation(TDbQuery& aAnimalLocationRecord)
    : fPaddockID(aAnimalLocationRecord.FieldByName(QStringLiteral("PaddockID")).AsInteger())
    , fSavedPaddockID(fPaddockID)
    , fPaddockName(aAnimalLocationRecord.FieldByName(QStringLiteral("PaddockName")).AsString())
    , fHeadCount(aAnimalLocationRecord.FieldByName(QStringLiteral("HeadCount")).AsInteger())
    , fStatus(TUpdateStatus::usUnmodified)
{}

void TAnimalLocation::Assign(const TAnimalLocation& aSrcAnimalLocation)
{
    // The fields are written directly, since the setters would drop the cached name and change the
    // status. A copy of a modified location is therefore modified too and keeps the same saved
    // paddock.
    fPaddockID = aSrcAnimalLocation.fPaddockID;
    fSavedPaddockID = aSrcAnimalLocation.fSavedPaddockID;
    fPaddockName = aSrcAnimalLocation.fPaddockName;
    fHeadCount = aSrcAnimalLocation.fHeadCount;
    fDaysSinceLastMovement = aSrcAnimalLocation.fDaysSinceLastMovement;
    fStatus = aSrcAnimalLocation.fStatus;
}

void TAnimalLocation::SetPaddockID(int32_t aPaddockID)
{
    fPaddockID = aPaddockID;
    fPaddockName.clear();
    MarkModified();
}

void TAnimalLocation::SetHeadCount(int32_t aValue)
{
    fHeadCount = aValue;
    MarkModified();
}

// A new location stays inserted however it changes before it is saved.
void TAnimalLocation::MarkModified()
{
    if (fStatus != TUpdateStatus::usInserted)
        fStatus = TUpdateStatus::usModified;
}

void TAnimalLocation::ResetStatus(TUpdateStatus aStatus)
{
    fStatus = aStatus;
    // A location loaded on paddock 5 and moved to 8 reports 8 as current and 5 as saved. Resetting
    // to usUnmodified makes both 8; another status leaves the saved one at 5.
    if (aStatus == TUpdateStatus::usUnmodified)
        fSavedPaddockID = fPaddockID;
}

QString TAnimalLocation::PaddockName() const
{
    if (!fPaddockName.isEmpty())
        return fPaddockName;
    if (fPaddockID < 1)
        return QStringLiteral("(unknown)");
    return QString();
}

TAbstractAnimalLocationList::TAbstractAnimalLocationList(int32_t aAnimalId)
    : fAnimalID(aAnimalId)
{}

TAbstractAnimalLocationList::~TAbstractAnimalLocationList() = default;

void TAbstractAnimalLocationList::Assign(const TAbstractAnimalLocationList& aSrcAnimalLocations)
{
    // Clearing first would destroy the very locations about to be copied.
    if (&aSrcAnimalLocations == this)
        return;
    // fAnimalID is left alone, so the list keeps its own animal while taking over the other's
    // locations.
    Clear();
    for (const auto& location : aSrcAnimalLocations.fAnimalLocations)
        fAnimalLocations.push_back(std::make_unique<TAnimalLocation>(*location));
}

bool TAbstractAnimalLocationList::AddAnimalLocation(TDbQuery& aAnimalLocationRecord)
{
    fAnimalLocations.push_back(std::make_unique<TAnimalLocation>(aAnimalLocationRecord));
    return true;
}

void TAbstractAnimalLocationList::AddAnimalLocation(
    std::unique_ptr<TAnimalLocation> aAnimalLocation)
{
    fAnimalLocations.push_back(std::move(aAnimalLocation));
}

int TAbstractAnimalLocationList::RemoveAnimalLocation(const TAnimalLocation* aAnimalLocation)
{
    // The match is by address, so an equal copy of a location is not found.
    const auto found = std::find_if(
        fAnimalLocations.begin(), fAnimalLocations.end(),
        [aAnimalLocation](const auto& location) { return location.get() == aAnimalLocation; });
    if (found == fAnimalLocations.end())
        return -1;
    const int index = int(found - fAnimalLocations.begin());
    // The object is destroyed here, so the caller's pointer dangles afterwards, and later
    // locations move down one index.
    fAnimalLocations.erase(found);
    return index;
}

int TAbstractAnimalLocationList::Find(int32_t aPaddockID) const
{
    const auto found = std::find_if(
        fAnimalLocations.begin(), fAnimalLocations.end(),
        [aPaddockID](const auto& location) { return location->PaddockID() == aPaddockID; });
    return found == fAnimalLocations.end() ? -1 : int(found - fAnimalLocations.begin());
}

void TAbstractAnimalLocationList::Clear()
{
    fAnimalLocations.clear();
}

TAnimalLocation* TAbstractAnimalLocationList::GetAnimalLocation(int aIndex) const
{
    if (aIndex < 0 || aIndex >= LocationCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    // The list keeps ownership. The pointer survives further additions, because the vector moves
    // only the owning pointers, but not removal or Clear.
    return fAnimalLocations[size_t(aIndex)].get();
}

int32_t TAbstractAnimalLocationList::TotalHeadCount() const
{
    // Locations count whatever their status; an empty list gives 0.
    int32_t total = 0;
    for (const auto& location : fAnimalLocations)
        total += location->HeadCount();
    return total;
}
