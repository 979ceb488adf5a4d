#pragma once

// The farm's properties and the paddocks on them, as livestock code resolves paddock
// references: a property with the family modules enabled for it, a property list in ID order,
// and a paddock list that links each paddock to its parent.

#include "core/base/MvDateTime.h"
#include "database/sql/MvSets.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum TPropertyAvailable { qvLivestock = 0, qvMapping = 1, qvCropping = 2, qvWeather = 3 };
// Bit n for value n.
using TPropertyAvailableSet = uint8_t;
enum TPropertyOwnership { poOwn = 0, poOther = 1 };
// Bit n for module n of the family.
using TQuorvelModulesSet = uint16_t;

constexpr TPropertyAvailableSet PropertyAvailable(TPropertyAvailable aValue)
{
    return TPropertyAvailableSet(1u << unsigned(aValue));
}

class IProperty
{
public:
    virtual ~IProperty() = default;
    virtual QString Name() const = 0;
    virtual void SetName(const QString& aValue) = 0;
    virtual int32_t ID() const = 0;
    virtual void SetID(int32_t aValue) = 0;
    virtual QString Abbreviation() const = 0;
    virtual void SetAbbreviation(const QString& aValue) = 0;
    virtual QString PIC() const = 0;
    virtual void SetPIC(const QString& aValue) = 0;
    virtual double TotalArea() const = 0;
    virtual void SetTotalArea(double aValue) = 0;
    virtual int32_t TotalAreaUnitID() const = 0;
    virtual void SetTotalAreaUnitID(int32_t aValue) = 0;
    virtual TDateTime EstablishmentDate() const = 0;
    virtual void SetEstablishmentDate(TDateTime aValue) = 0;
    virtual TDateTime ClosedDate() const = 0;
    virtual void SetClosedDate(TDateTime aValue) = 0;
};

class IQvProperty : public virtual IProperty
{
public:
    virtual bool MappingEnabled() const = 0;
    virtual bool LivestockEnabled() const = 0;
    virtual bool CroppingEnabled() const = 0;
    virtual bool WeatherEnabled() const = 0;
    virtual TQuorvelModulesSet Modules() const = 0;
    virtual bool Owned() const = 0;
    virtual void SetModules(TQuorvelModulesSet aValue) = 0;
    virtual void SetOwned(bool aValue) = 0;
    virtual void SetMappingEnabled(bool aValue) = 0;
    virtual void SetCroppingEnabled(bool aValue) = 0;
    virtual void SetLivestockEnabled(bool aValue) = 0;
    virtual void SetWeatherEnabled(bool aValue) = 0;
};

class TPropertyInterfaced : public virtual IProperty
{
public:
    QString Name() const override { return FName; }
    void SetName(const QString& aValue) override { FName = aValue; }
    int32_t ID() const override { return FID; }
    void SetID(int32_t aValue) override { FID = aValue; }
    QString Abbreviation() const override { return FAbbreviation; }
    void SetAbbreviation(const QString& aValue) override { FAbbreviation = aValue; }
    QString PIC() const override { return FPIC; }
    void SetPIC(const QString& aValue) override { FPIC = aValue; }
    double TotalArea() const override { return FTotalArea; }
    void SetTotalArea(double aValue) override { FTotalArea = aValue; }
    int32_t TotalAreaUnitID() const override { return FTotalAreaUnitID; }
    void SetTotalAreaUnitID(int32_t aValue) override { FTotalAreaUnitID = aValue; }
    TDateTime EstablishmentDate() const override { return FEstablishmentDate; }
    void SetEstablishmentDate(TDateTime aValue) override { FEstablishmentDate = aValue; }
    TDateTime ClosedDate() const override { return FClosedDate; }
    void SetClosedDate(TDateTime aValue) override { FClosedDate = aValue; }

private:
    QString FName;
    int32_t FID = 0;
    QString FAbbreviation;
    QString FPIC;
    double FTotalArea = 0;
    int32_t FTotalAreaUnitID = 0;
    TDateTime FEstablishmentDate;
    TDateTime FClosedDate;
};

// The four module flags are bits of Modules: livestock 3, mapping 4, weather 5, cropping 6.
class TQvProperty : public TPropertyInterfaced, public IQvProperty
{
public:
    bool MappingEnabled() const override;
    bool LivestockEnabled() const override;
    bool CroppingEnabled() const override;
    bool WeatherEnabled() const override;
    bool Owned() const override { return FOwned; }
    TQuorvelModulesSet Modules() const override { return FModules; }
    void SetModules(TQuorvelModulesSet aValue) override { FModules = aValue; }
    void SetMappingEnabled(bool aValue) override;
    void SetCroppingEnabled(bool aValue) override;
    void SetLivestockEnabled(bool aValue) override;
    void SetWeatherEnabled(bool aValue) override;
    void SetOwned(bool aValue) override { FOwned = aValue; }

private:
    void SetModuleBit(int aBit, bool aValue);

    TQuorvelModulesSet FModules = 0;
    bool FOwned = false;
};

class TProperty
{
public:
    TProperty();

    // Copies the ID, name, ownership, abbreviation, PIC, module flags and closing date.
    void Assign(const TProperty& aOther);
    bool Cropping() const { return PropertyVisible() & PropertyAvailable(qvCropping); }
    bool Livestock() const { return PropertyVisible() & PropertyAvailable(qvLivestock); }

    int32_t PropertyId() const { return fRealObject->ID(); }
    void SetPropertyId(int32_t aValue) { fRealObject->SetID(aValue); }
    // "(unknown)" without a real object.
    QString PropertyName() const;
    void SetPropertyName(const QString& aValue) { fRealObject->SetName(aValue); }
    bool Ownership() const { return fRealObject->Owned(); }
    void SetOwnership(bool aValue) { fRealObject->SetOwned(aValue); }
    bool Deleted() const { return fDeleted; }
    void SetDeleted(bool aValue) { fDeleted = aValue; }
    QString PropertyAbbrev() const { return fRealObject->Abbreviation(); }
    void SetPropertyAbbrev(const QString& aValue) { fRealObject->SetAbbreviation(aValue); }
    QString PropertyPIC() const { return fRealObject->PIC(); }
    void SetPropertyPIC(const QString& aValue) { fRealObject->SetPIC(aValue); }
    TPropertyAvailableSet PropertyVisible() const;
    void SetPropertyVisible(TPropertyAvailableSet aValue);
    TDateTime ClosedDate() const { return fRealObject->ClosedDate(); }
    void SetClosedDate(TDateTime aValue) { fRealObject->SetClosedDate(aValue); }

    const std::shared_ptr<IQvProperty>& RealObject() const { return fRealObject; }

private:
    bool fDeleted = false;
    std::shared_ptr<IQvProperty> fRealObject;
};

// The properties in ID order; deleted ones stay in the list, hidden from GetProperty.
class TProperties
{
public:
    TProperties();

    // Takes the property over; false, the caller keeping it, when it is missing or its ID is
    // in the list already.
    bool Add(TProperty* aProperty);
    bool Exists(int32_t aID) const;
    // Null for a missing or deleted property.
    TProperty* GetProperty(int32_t aID) const;
    void Delete(int32_t aID);
    // Raises "index out of range" outside the list.
    TProperty* getPropertyByIndex(int aIndex) const { return fPropertySet.getItem(aIndex); }
    int Count() const { return fPropertySet.Count(); }

private:
    TProperty* Find(int32_t aID) const;

    TObjectSet<TProperty> fPropertySet;
    std::unique_ptr<TProperty> fWorkingProperty;
};

class TPaddock
{
public:
    // Nothing without another paddock.
    void Assign(const TPaddock* aOther);

    int32_t PaddockId = 0;
    // "(unknown)" is what a missing paddock's name reads as.
    QString PaddockName;
    int32_t PropertyId = 0;
    int32_t ParentPaddockId = 0;
    bool Ownership = false;
    double TotalArea = 0;
    int32_t TotalAreaUnitID = 0;
    TDateTime ClosedDate;
    bool Resolved = false;
    int ParentIndex = -1;
    bool Deleted = false;
};

// "(unknown)" for no paddock.
QString PaddockNameOf(const TPaddock* aPaddock);

// The paddocks in the order they were added; deleted ones stay in the list.
class TPaddocks
{
public:
    // -1 when the first paddock of that ID is missing or deleted.
    int FindIndexById(int32_t aPaddockID) const;
    // Takes a new paddock over; for an ID already listed the existing entry is used and the
    // caller keeps the object given. Resolves the entry's parent once the parent is listed.
    int Add(std::unique_ptr<TPaddock>& aPaddock);
    // Marks the paddock and its direct children deleted; the index, or -1.
    int Delete(int32_t aPaddockID);
    // Null below 0; raises the list's index error at or past the count.
    TPaddock* getPaddok(int aIndex) const;
    TPaddock* PaddockByPaddockId(int32_t aPaddockID) const;
    int Count() const { return int(fList.size()); }

private:
    std::vector<std::unique_ptr<TPaddock>> fList;
};

// What holds the farm's properties and paddocks.
class IPropertyAccess
{
public:
    virtual ~IPropertyAccess() = default;
    virtual TProperties* GetProperties() = 0;
    virtual TPaddocks* GetPaddocks() = 0;
};
