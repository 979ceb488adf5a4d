#pragma once

// The value objects behind the account interfaces: every getter returns its field, every setter
// stores its argument unchecked. They live in a namespace of their own: the account period
// objects have a base class of the same name.

#include "accounting/Fin.Types.Interfaces.h"

namespace AAccountP {

class TAccountBase : public virtual IAccountBase
{
public:
    int16_t GetID() const override { return FID; }
    QString GetName() const override { return FName; }
    TAccountCode GetCode() const override { return FCode; }
    TAccountType GetAccountType() const override { return FAccountType; }
    void SetID(int16_t Value) override { FID = Value; }
    void SetName(const QString& Value) override { FName = Value; }
    void SetCode(TAccountCode Value) override { FCode = Value; }
    void SetAccountType(TAccountType Value) override { FAccountType = Value; }

private:
    int16_t FID = 0;
    QString FName;
    TAccountCode FCode = 0;
    TAccountType FAccountType = atUndefined;
};

class TAccount : public TAccountBase, public IAccount
{
public:
    TBalanceSheetGroup GetBalanceSheetGroup() const override { return FBalanceSheetGroup; }
    void SetBalanceSheetGroup(TBalanceSheetGroup Value) override { FBalanceSheetGroup = Value; }
    TTradingTermsType GetTradingTerms() const override { return FTradingTerms; }
    QString GetNumber() const override { return FNumber; }
    void SetNumber(const QString& Value) override { FNumber = Value; }
    void SetTradingTerms(TTradingTermsType Value) override { FTradingTerms = Value; }

private:
    QString FNumber;
    TBalanceSheetGroup FBalanceSheetGroup = bsgNone;
    TTradingTermsType FTradingTerms = tttNone;
};

class TSubAccount : public TAccountBase, public ISubAccount
{
public:
    int16_t GetAccountID() const override { return FAccountID; }
    void SetAccountID(int16_t Value) override { FAccountID = Value; }
    TTradingTermsType GetTradingTerms() const override { return FTradingTerms; }
    void SetTradingTerms(TTradingTermsType Value) override { FTradingTerms = Value; }

private:
    int16_t FAccountID = 0;
    TTradingTermsType FTradingTerms = tttNone;
};

} // namespace AAccountP
