/*
 * Defines plain value objects for categories and sub-categories, the interfaces they are passed
 * by, and the factories that fill them from rows. Lists, mapper and service hold them as shared
 * pointers to the interface, so a change made through one holder is seen by the others. The
 * setters store what they are given without checking it.
 */
#pragma once

// Categories and sub-categories as the newer services pass them, and their factories.

#include "accounting/AFactoryI.h"
#include "datasets/PTypesX.h"

#include <QString>

// What the mapper and the lists need of a category. The code is the number that lists are searched
// by and that decides between system and user; the ID identifies the record and is what
// sub-categories refer to.
class ICategory
{
public:
    virtual ~ICategory() = default;
    virtual TCategoryType CatType() const = 0;
    virtual TCategoryCode Code() const = 0;
    virtual TGroupSet Group() const = 0;
    virtual int16_t ID() const = 0;
    virtual QString Name() const = 0;
    virtual void SetCatType(TCategoryType aValue) = 0;
    virtual void SetCode(TCategoryCode aValue) = 0;
    virtual void SetGroup(TGroupSet aValue) = 0;
    virtual void SetID(int16_t aValue) = 0;
    virtual void SetName(const QString& aValue) = 0;
};

// Adds no members. The inheritance is virtual so that a class that also derives from
// TCategoryInterfaced still has a single ICategory base.
class IDissectCategory : public virtual ICategory
{};

// A sub-category has its own code and ID and names its category through CategoryID.
class ISubCategory
{
public:
    virtual ~ISubCategory() = default;
    virtual int32_t AlternateCode() const = 0;
    virtual TSubcategoryCode Code() const = 0;
    virtual int16_t EnterpriseID() const = 0;
    virtual int16_t ID() const = 0;
    virtual int16_t LinkAccountID() const = 0;
    virtual int16_t LinkSubAccountID() const = 0;
    virtual double TaxClaimable() const = 0;
    virtual int16_t TaxRateID() const = 0;
    virtual void SetAlternateCode(int32_t aValue) = 0;
    virtual void SetCode(TSubcategoryCode aValue) = 0;
    virtual void SetEnterpriseID(int16_t aValue) = 0;
    virtual void SetID(int16_t aValue) = 0;
    virtual void SetLinkAccountID(int16_t aValue) = 0;
    virtual void SetLinkSubAccountID(int16_t aValue) = 0;
    virtual void SetTaxClaimable(double aValue) = 0;
    virtual void SetTaxRateID(int16_t aValue) = 0;
    virtual int16_t CategoryID() const = 0;
    virtual void SetCategoryID(int16_t aValue) = 0;
    virtual QString Name() const = 0;
    virtual void SetName(const QString& aValue) = 0;
};

// Derives virtually from ICategory for the sake of TDissectCategory, which reaches that base by
// two paths.
class TCategoryInterfaced : public virtual ICategory
{
public:
    TCategoryType CatType() const override { return FCatType; }
    TCategoryCode Code() const override { return FCode; }
    TGroupSet Group() const override { return FGroup; }
    int16_t ID() const override { return FID; }
    QString Name() const override { return FName; }
    void SetCatType(TCategoryType aValue) override { FCatType = aValue; }
    void SetCode(TCategoryCode aValue) override { FCode = aValue; }
    void SetGroup(TGroupSet aValue) override { FGroup = aValue; }
    void SetID(int16_t aValue) override { FID = aValue; }
    void SetName(const QString& aValue) override { FName = aValue; }
    // Not part of ICategory, so it can't be reached through the interface pointer; that is why
    // CreateCategory takes the tax rate ID as a separate argument.
    int16_t TaxRateID() const { return FTaxRateID; }
    void SetTaxRateID(int16_t aValue) { FTaxRateID = aValue; }

private:
    int16_t FID = 0;
    // A category is of revenue type until told otherwise.
    TCategoryType FCatType = ctRevenue;
    TCategoryCode FCode = 0;
    QString FName;
    TGroupSet FGroup;
    int16_t FTaxRateID = 0;
};

// Both paths share one virtual ICategory base, so the overrides in TCategoryInterfaced also serve
// calls made through IDissectCategory. Were either inheritance not virtual, there would be two
// ICategory parts and the one under IDissectCategory would stay abstract.
class TDissectCategory : public TCategoryInterfaced, public IDissectCategory
{};

// Starts with zeros and an empty name. The factory does not set the enterprise ID or the two link
// IDs, so these stay 0 until a caller sets them.
class TSubCategoryInterfaced : public ISubCategory
{
public:
    int32_t AlternateCode() const override { return FAlternateCode; }
    TSubcategoryCode Code() const override { return FCode; }
    int16_t EnterpriseID() const override { return FEnterpriseID; }
    int16_t ID() const override { return FID; }
    int16_t LinkAccountID() const override { return FLinkAccountID; }
    int16_t LinkSubAccountID() const override { return FLinkSubAccountID; }
    double TaxClaimable() const override { return FTaxClaimable; }
    int16_t TaxRateID() const override { return FTaxRateID; }
    void SetAlternateCode(int32_t aValue) override { FAlternateCode = aValue; }
    void SetCode(TSubcategoryCode aValue) override { FCode = aValue; }
    void SetEnterpriseID(int16_t aValue) override { FEnterpriseID = aValue; }
    void SetID(int16_t aValue) override { FID = aValue; }
    void SetLinkAccountID(int16_t aValue) override { FLinkAccountID = aValue; }
    void SetLinkSubAccountID(int16_t aValue) override { FLinkSubAccountID = aValue; }
    void SetTaxClaimable(double aValue) override { FTaxClaimable = aValue; }
    void SetTaxRateID(int16_t aValue) override { FTaxRateID = aValue; }
    int16_t CategoryID() const override { return FCategoryID; }
    void SetCategoryID(int16_t aValue) override { FCategoryID = aValue; }
    QString Name() const override { return FName; }
    void SetName(const QString& aValue) override { FName = aValue; }

private:
    int16_t FID = 0;
    TSubcategoryCode FCode = 0;
    int16_t FLinkAccountID = 0;
    int16_t FLinkSubAccountID = 0;
    int32_t FAlternateCode = 0;
    int16_t FTaxRateID = 0;
    double FTaxClaimable = 0;
    int16_t FEnterpriseID = 0;
    int16_t FCategoryID = 0;
    QString FName;
};

// The first overload makes a TCategoryInterfaced; the second fills the object it is given and
// leaves its ownership with the caller.
class TCategoryFactory : public IFactory<ICategory>
{
public:
    std::shared_ptr<ICategory> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<ICategory>& aInterface) override;
};

// Works as TCategoryFactory does, with TSubCategoryInterfaced as the object made.
class TSubCategoryFactory : public IFactory<ISubCategory>
{
public:
    std::shared_ptr<ISubCategory> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<ISubCategory>& aInterface) override;
};
