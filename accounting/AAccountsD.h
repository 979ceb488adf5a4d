/*
 * Two layers over the account data source: TAccountsS is a thin service that passes each call to
 * an IAccountsD, and TAccountsD does the reading, the row permission checks and the building of
 * objects. Single reads fill an object made beforehand, while list reads make one object for each
 * permitted row.
 */
#pragma once

// Accounts and sub-accounts read through their data source and turned into value objects.

#include "accounting/AAccountFactoryP.h"
#include "accounting/AAccountsDS.h"
#include "accounting/ADataMappingBaseD.h"

#include <QList>

using TSubAccountList = QList<std::shared_ptr<ISubAccount>>;

class IAccountsD
{
public:
    virtual ~IAccountsD() = default;
    // An ID with no row gives an empty account.
    virtual std::shared_ptr<IAccount> Read(int16_t aAccountID) = 0;
    // An ID with no row gives an empty sub-account rather than null, so callers can't detect a
    // missing row by testing the pointer.
    virtual std::shared_ptr<ISubAccount> ReadSub(int16_t aSubAccountID) = 0;
    // Returns a new list, which is empty when the account has no sub-accounts or the authorisation
    // refuses the call.
    virtual TSubAccountList ReadSubAccounts(int16_t aAccountID) = 0;
    // Appends to the list without clearing it.
    virtual void LoadSubAccounts(int16_t aAccountID, TSubAccountList& aSubAccountList) = 0;
};

class TAccountsD : public TDataMapperBaseD<IAccountsDS>, public IAccountsD
{
public:
    // A null database is passed on to the data source, which picks the default database when it
    // runs a routine.
    explicit TAccountsD(std::shared_ptr<IUacAuthorisation> aPermission = nullptr,
                        TDbDatabase* aDatabase = nullptr);

    std::shared_ptr<IAccount> Read(int16_t aAccountID) override;
    std::shared_ptr<ISubAccount> ReadSub(int16_t aSubAccountID) override;
    TSubAccountList ReadSubAccounts(int16_t aAccountID) override;
    void LoadSubAccounts(int16_t aAccountID, TSubAccountList& aSubAccountList) override;

private:
    // The factories are held by interface and owned by the mapper; both are created in the
    // constructor.
    std::unique_ptr<IFactory<IAccount>> FAccountFactory;
    std::unique_ptr<IFactory<ISubAccount>> FSubAccountFactory;
};

class IAccountsS
{
public:
    virtual ~IAccountsS() = default;
    virtual std::shared_ptr<IAccount> Get(int16_t aAccountID) = 0;
    virtual std::shared_ptr<ISubAccount> GetSub(int16_t aSubAccountID) = 0;
    virtual TSubAccountList GetAllSubAccounts(int16_t aAccountID) = 0;
};

class TAccountsS : public IAccountsS
{
public:
    explicit TAccountsS(std::shared_ptr<IUacAuthorisation> aAuth = nullptr,
                        TDbDatabase* aDatabase = nullptr);

    std::shared_ptr<IAccount> Get(int16_t aAccountID) override;
    std::shared_ptr<ISubAccount> GetSub(int16_t aSubAccountID) override;
    TSubAccountList GetAllSubAccounts(int16_t aAccountID) override;

private:
    std::shared_ptr<IAccountsD> FMapper;
};
