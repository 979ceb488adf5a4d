#pragma once

// The one shared walker over the dissections of an invoice that have payments applied, with
// the removal of the applications to a dissection that is gone. Callers pair each Create with a
// Release, also when the walk fails; one walk at a time.

#include "accounting/trading/PAppliedPaymentP.h"

class TMvNexusStoredFunction;

// A step on one dissection; true when it was carried out.
using TEvent_Dissect = std::function<bool(const IDissectBase& AValue)>;

class IDissectReadWrite
{
public:
    virtual ~IDissectReadWrite() = default;
    virtual TEvent_Dissect GetOnDelete() const = 0;
    virtual void SetOnDelete(TEvent_Dissect aValue) = 0;
};

// The database work of the walker: it installs its walk step and delete step on the objects it
// is given and holds the rows of the current walk between steps.
class TTransDissections_D
{
public:
    TTransDissections_D(IIterateDissections& aIterateDissect,
                        IDissectReadWrite& aDeletePaymentsToDissect);
    ~TTransDissections_D();

private:
    bool Next(const IDissectBase& AValue, bool AFirst, int16_t& AAcctID, int16_t& ASubAcctID,
              TDateTime& APeriod, int16_t& ATransNum, int16_t& ADissectCount, bool& ADissectExists,
              double& ADissectAmount, double& ASignedDissectAmount);
    bool DeletePayments(const IDissectBase& AValue);

    std::unique_ptr<TMvNexusStoredFunction> Fsf;
};

class TIteratePaidDissectionsForTrans : public TIterateDissections, public IDissectReadWrite
{
public:
    // The shared walker, made when there is none; counts one more user.
    static TIteratePaidDissectionsForTrans& Create();
    // Counts one user less; the last one frees the walker, and the next Create makes a new one.
    void Release();

    TEvent_Dissect GetOnDelete() const override { return FOnDelete; }
    void SetOnDelete(TEvent_Dissect aValue) override { FOnDelete = std::move(aValue); }
    int32_t InstanceCount() const { return FInstanceCount; }

    // Only Create makes one.
    class TCreateKey
    {
        friend class TIteratePaidDissectionsForTrans;
        TCreateKey() = default;
    };
    explicit TIteratePaidDissectionsForTrans(TCreateKey);
    ~TIteratePaidDissectionsForTrans() override;

private:
    int32_t FInstanceCount = 0;
    TEvent_Dissect FOnDelete;
    std::unique_ptr<TTransDissections_D> FDissectionsD;
};
