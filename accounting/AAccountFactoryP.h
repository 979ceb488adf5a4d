/*
 * Two factories of the same shape, one for accounts and one for sub-accounts: one overload returns
 * an object for a row, the other fills an object the caller already holds, as the mapper's single
 * reads do.
 */
#pragma once

// Accounts and sub-accounts filled from a routine's row.

#include "accounting/AAccountP.h"
#include "accounting/AFactoryI.h"

class TAccountFactory : public IFactory<IAccount>
{
public:
    std::shared_ptr<IAccount> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<IAccount>& aInterface) override;
};

class TSubAccountFactory : public IFactory<ISubAccount>
{
public:
    std::shared_ptr<ISubAccount> GetInstance(const TRowValues& aValues) override;
    void GetInstance(const TRowValues& aValues,
                     const std::shared_ptr<ISubAccount>& aInterface) override;
};
