#pragma once

// Dissections as shared value objects: the key of a dissection, a dissection with its category,
// amount, quantity, unit, price and comment, and an invoice's dissection with the total of the
// payments applied to it.

#include "accounting/PCategoryInterfacedP.h"
#include "accounting/PTransInterfacedP.h"
#include "accounting/Qv.MeasUnit.h"

#include <memory>

class IDissectBase : public virtual ITransBase
{
public:
    virtual int16_t GetDissectCount() const = 0;
    virtual void SetDissectCount(int16_t aValue) = 0;
    virtual bool GetDissectExists() const = 0;
    virtual void SetDissectExists(bool aValue) = 0;
};

class IDissectSummary : public virtual IDissectBase
{
public:
    virtual QString GetQuantityString() const = 0;
    virtual std::shared_ptr<IDissectCategory> GetCategory() const = 0;
    virtual void SetCategory(std::shared_ptr<IDissectCategory> aValue) = 0;
    virtual double GetAmount() const = 0;
    virtual QString GetComment() const = 0;
    virtual double GetQuantity() const = 0;
    virtual double GetPricePerUnit() const = 0;
    virtual std::shared_ptr<IMeasUnit> GetMeasUnit() const = 0;
    virtual void SetMeasUnit(std::shared_ptr<IMeasUnit> aValue) = 0;
    virtual void SetAmount(double aValue) = 0;
    virtual void SetComment(const QString& aValue) = 0;
    virtual void SetQuantity(double aValue) = 0;
    virtual void SetPricePerUnit(double aValue) = 0;
    virtual double AmountSigned(TTransEntryType_WithNull aEntryType) const = 0;
};

class IDissectInvoice : public virtual IDissectSummary
{
public:
    virtual double GetPaymentsTotal() const = 0;
    virtual void SetPaymentsTotal(double aValue) = 0;
};
using IDissectInvoicePtr = std::shared_ptr<IDissectInvoice>;

class TDissectBase : public TTransInterfaced, public virtual IDissectBase
{
public:
    int16_t GetDissectCount() const override { return FDissectCount; }
    void SetDissectCount(int16_t aValue) override { FDissectCount = aValue; }
    bool GetDissectExists() const override { return FDissectExists; }
    void SetDissectExists(bool aValue) override { FDissectExists = aValue; }

private:
    bool FDissectExists = false;
    int16_t FDissectCount = 0;
};

class TDissectInterfaced : public TDissectBase, public virtual IDissectSummary
{
public:
    // A new, empty category and no unit.
    TDissectInterfaced();

    // Empty for 0; a whole number with the unit's abbreviation (singular for exactly 1); else
    // two decimals with the user's thousands separator and the plural abbreviation.
    QString GetQuantityString() const override;
    std::shared_ptr<IDissectCategory> GetCategory() const override { return FCategory; }
    void SetCategory(std::shared_ptr<IDissectCategory> aValue) override
    {
        FCategory = std::move(aValue);
    }
    double GetAmount() const override { return FAmount; }
    QString GetComment() const override { return FComment; }
    double GetQuantity() const override { return FQuantity; }
    double GetPricePerUnit() const override { return FPricePerUnit; }
    std::shared_ptr<IMeasUnit> GetMeasUnit() const override { return FMeasUnit; }
    void SetMeasUnit(std::shared_ptr<IMeasUnit> aValue) override { FMeasUnit = std::move(aValue); }
    void SetAmount(double aValue) override { FAmount = aValue; }
    void SetComment(const QString& aValue) override { FComment = aValue; }
    void SetQuantity(double aValue) override { FQuantity = aValue; }
    void SetPricePerUnit(double aValue) override { FPricePerUnit = aValue; }
    // Reversed, unless zero, when the entry type's direction disagrees with the category's type.
    double AmountSigned(TTransEntryType_WithNull aEntryType) const override;

private:
    double FQuantity = 0;
    double FPricePerUnit = 0;
    double FAmount = 0;
    QString FComment;
    std::shared_ptr<IMeasUnit> FMeasUnit;
    std::shared_ptr<IDissectCategory> FCategory;
};

class TDissectInvoice : public TDissectInterfaced, public virtual IDissectInvoice
{
public:
    // Raises EQvException while no total was set.
    double GetPaymentsTotal() const override;
    void SetPaymentsTotal(double aValue) override;

private:
    bool FPaymentsTotalValid = false;
    double FPaymentsTotal = 0;
};
