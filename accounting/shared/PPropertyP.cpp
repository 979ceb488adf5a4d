#include "accounting/shared/PPropertyP.h"

#include "core/base/MvList.h"
#include "core/base/QvModules.h"

namespace {

const QString UnknownName = QStringLiteral("(unknown)");

constexpr int Bit(TQuorvelModules aModule)
{
    return int(aModule);
}

} // namespace

// TQvProperty

void TQvProperty::SetModuleBit(int aBit, bool aValue)
{
    const auto mask = TQuorvelModulesSet(1u << unsigned(aBit));
    FModules = aValue ? TQuorvelModulesSet(FModules | mask) : TQuorvelModulesSet(FModules & ~mask);
}

bool TQvProperty::MappingEnabled() const
{
    return FModules & (1u << Bit(TQuorvelModules::qmMap));
}

bool TQvProperty::LivestockEnabled() const
{
    return FModules & (1u << Bit(TQuorvelModules::qmLivestock));
}

bool TQvProperty::CroppingEnabled() const
{
    return FModules & (1u << Bit(TQuorvelModules::qmCropping));
}

bool TQvProperty::WeatherEnabled() const
{
    return FModules & (1u << Bit(TQuorvelModules::qmWeather));
}

void TQvProperty::SetMappingEnabled(bool aValue)
{
    SetModuleBit(Bit(TQuorvelModules::qmMap), aValue);
}

void TQvProperty::SetCroppingEnabled(bool aValue)
{
    SetModuleBit(Bit(TQuorvelModules::qmCropping), aValue);
}

void TQvProperty::SetLivestockEnabled(bool aValue)
{
    SetModuleBit(Bit(TQuorvelModules::qmLivestock), aValue);
}

void TQvProperty::SetWeatherEnabled(bool aValue)
{
    SetModuleBit(Bit(TQuorvelModules::qmWeather), aValue);
}

// TProperty

TProperty::TProperty()
    : fRealObject(std::make_shared<TQvProperty>())
{}

QString TProperty::PropertyName() const
{
    return fRealObject ? fRealObject->Name() : UnknownName;
}

TPropertyAvailableSet TProperty::PropertyVisible() const
{
    TPropertyAvailableSet set = 0;
    if (fRealObject->LivestockEnabled())
        set |= PropertyAvailable(qvLivestock);
    if (fRealObject->MappingEnabled())
        set |= PropertyAvailable(qvMapping);
    if (fRealObject->CroppingEnabled())
        set |= PropertyAvailable(qvCropping);
    if (fRealObject->WeatherEnabled())
        set |= PropertyAvailable(qvWeather);
    return set;
}

void TProperty::SetPropertyVisible(TPropertyAvailableSet aValue)
{
    fRealObject->SetLivestockEnabled(aValue & PropertyAvailable(qvLivestock));
    fRealObject->SetMappingEnabled(aValue & PropertyAvailable(qvMapping));
    fRealObject->SetCroppingEnabled(aValue & PropertyAvailable(qvCropping));
    fRealObject->SetWeatherEnabled(aValue & PropertyAvailable(qvWeather));
}

void TProperty::Assign(const TProperty& aOther)
{
    SetPropertyId(aOther.PropertyId());
    SetPropertyName(aOther.PropertyName());
    SetOwnership(aOther.Ownership());
    SetPropertyAbbrev(aOther.PropertyAbbrev());
    SetPropertyPIC(aOther.PropertyPIC());
    SetPropertyVisible(aOther.PropertyVisible());
    SetClosedDate(aOther.ClosedDate());
}

// TProperties

TProperties::TProperties()
    : fPropertySet(true)
    , fWorkingProperty(std::make_unique<TProperty>())
{
    fPropertySet.SetCompareFunc([](const TProperty* aLeft, const TProperty* aRight) {
        const int32_t left = aLeft->PropertyId();
        const int32_t right = aRight->PropertyId();
        return left < right ? -1 : (left > right ? 1 : 0);
    });
}

bool TProperties::Add(TProperty* aProperty)
{
    return aProperty && fPropertySet.Add(aProperty);
}

TProperty* TProperties::Find(int32_t aID) const
{
    fWorkingProperty->SetPropertyId(aID);
    int pos = 0;
    return fPropertySet.Search(fWorkingProperty.get(), pos) ? fPropertySet.getItem(pos) : nullptr;
}

bool TProperties::Exists(int32_t aID) const
{
    return Find(aID) != nullptr;
}

TProperty* TProperties::GetProperty(int32_t aID) const
{
    TProperty* property = Find(aID);
    return property && !property->Deleted() ? property : nullptr;
}

void TProperties::Delete(int32_t aID)
{
    if (TProperty* property = Find(aID))
        property->SetDeleted(true);
}

// TPaddock

void TPaddock::Assign(const TPaddock* aOther)
{
    if (!aOther)
        return;
    Resolved = ParentPaddockId == aOther->ParentPaddockId;
    if (!Resolved)
        ParentIndex = -1;
    ParentPaddockId = aOther->ParentPaddockId;
    PaddockName = aOther->PaddockName;
    PropertyId = aOther->PropertyId;
    PaddockId = aOther->PaddockId;
    TotalArea = aOther->TotalArea;
    TotalAreaUnitID = aOther->TotalAreaUnitID;
    ClosedDate = aOther->ClosedDate;
}

QString PaddockNameOf(const TPaddock* aPaddock)
{
    return aPaddock ? aPaddock->PaddockName : UnknownName;
}

// TPaddocks

int TPaddocks::FindIndexById(int32_t aPaddockID) const
{
    for (int i = 0; i < Count(); ++i)
        if (fList[size_t(i)]->PaddockId == aPaddockID)
            return fList[size_t(i)]->Deleted ? -1 : i;
    return -1;
}

int TPaddocks::Add(std::unique_ptr<TPaddock>& aPaddock)
{
    if (!aPaddock)
        return -1;
    int index = FindIndexById(aPaddock->PaddockId);
    if (index < 0) {
        fList.push_back(std::move(aPaddock));
        index = Count() - 1;
    }
    TPaddock& entry = *fList[size_t(index)];
    if (entry.Resolved)
        return index;
    if (entry.ParentPaddockId == 0) {
        entry.Resolved = true;
    } else if (const int parent = FindIndexById(entry.ParentPaddockId); parent >= 0) {
        entry.Resolved = true;
        entry.ParentIndex = parent;
    }
    return index;
}

int TPaddocks::Delete(int32_t aPaddockID)
{
    const int index = FindIndexById(aPaddockID);
    if (index < 0)
        return -1;
    fList[size_t(index)]->Deleted = true;
    for (const auto& paddock : fList)
        if (paddock->ParentPaddockId == aPaddockID)
            paddock->Deleted = true;
    return index;
}

TPaddock* TPaddocks::getPaddok(int aIndex) const
{
    if (aIndex < 0)
        return nullptr;
    if (aIndex >= Count())
        RaiseListIndexError(aIndex);
    return fList[size_t(aIndex)].get();
}

TPaddock* TPaddocks::PaddockByPaddockId(int32_t aPaddockID) const
{
    const int index = FindIndexById(aPaddockID);
    return index < 0 ? nullptr : fList[size_t(index)].get();
}
