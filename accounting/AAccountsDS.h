#pragma once

// The account data sources: each read runs one stored routine and hands its rows to a callback,
// valid only during the call.

#include "accounting/Fin.Uac.Authorisation.h"

#include <QVariantList>
#include <functional>

class TDbQuery;
class TDbDatabase;

using TOnRows = std::function<void(TDbQuery& aRows)>;

class IAccountsDS
{
public:
    virtual ~IAccountsDS() = default;
    virtual void Read(const TOnRows& aCallback, int32_t aAccountID) = 0;
    virtual void ReadSub(const TOnRows& aCallback, int32_t aSubAccountID) = 0;
    virtual void ReadSubAccounts(const TOnRows& aCallback, int32_t aAccountID) = 0;
};

// A call the authorisation refuses reads nothing: the callback is not called.
class TAccountsDS : public IAccountsDS
{
public:
    explicit TAccountsDS(std::shared_ptr<IUacAuthorisation> aAuth,
                         TDbDatabase* aDatabase = nullptr);

    void Read(const TOnRows& aCallback, int32_t aAccountID) override;
    void ReadSub(const TOnRows& aCallback, int32_t aSubAccountID) override;
    void ReadSubAccounts(const TOnRows& aCallback, int32_t aAccountID) override;

private:
    void RunFunction(const QString& aRoutine, int32_t aID, const TOnRows& aCallback);

    std::shared_ptr<IUacAuthorisation> fAuth;
    TDbDatabase* fDatabase;
};

class ISubAccountDS
{
public:
    virtual ~ISubAccountDS() = default;
    // The trading terms and the sub-account's account ID.
    virtual void UpdateTradingTerms(const QVariantList& aValues) = 0;
};

class TSubAccountDS : public ISubAccountDS
{
public:
    explicit TSubAccountDS(int32_t aSubAccountID, TDbDatabase* aDatabase = nullptr);
    void UpdateTradingTerms(const QVariantList& aValues) override;

private:
    int16_t FID;
    TDbDatabase* fDatabase;
};
