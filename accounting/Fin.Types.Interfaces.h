/*
 * Declares abstract accessors for accounts and sub-accounts, with the shared properties in a
 * common base that both interfaces extend.
 */
#pragma once

// Accounts and sub-accounts as the newer accounting services pass them around.

#include "datasets/PTypesX.h"

#include <QString>

class IAccountBase
{
public:
    virtual ~IAccountBase() = default;
    virtual int16_t GetID() const = 0;
    virtual QString GetName() const = 0;
    virtual TAccountCode GetCode() const = 0;
    virtual TAccountType GetAccountType() const = 0;
    virtual void SetID(int16_t Value) = 0;
    virtual void SetName(const QString& Value) = 0;
    virtual void SetCode(TAccountCode Value) = 0;
    virtual void SetAccountType(TAccountType Value) = 0;
};

// The base is inherited virtually, so a class that combines this interface with another one built
// on IAccountBase holds a single base and its overrides serve both. The base cannot be turned back
// into this type with static_cast; that takes dynamic_cast.
class IAccount : public virtual IAccountBase
{
public:
    virtual TBalanceSheetGroup GetBalanceSheetGroup() const = 0;
    virtual void SetBalanceSheetGroup(TBalanceSheetGroup Value) = 0;
    virtual TTradingTermsType GetTradingTerms() const = 0;
    virtual QString GetNumber() const = 0;
    virtual void SetNumber(const QString& Value) = 0;
    virtual void SetTradingTerms(TTradingTermsType Value) = 0;
};

class ISubAccount : public virtual IAccountBase
{
public:
    // The owning account's ID, as distinct from GetID, which the base declares for the object
    // itself.
    virtual int16_t GetAccountID() const = 0;
    virtual void SetAccountID(int16_t Value) = 0;
    virtual TTradingTermsType GetTradingTerms() const = 0;
    virtual void SetTradingTerms(TTradingTermsType Value) = 0;
};
