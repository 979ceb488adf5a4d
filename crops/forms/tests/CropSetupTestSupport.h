#pragma once

// What the set-up form tests share: a permission that grants exactly the access items given,
// and the module the form is opened for.

#include "access/UacRegModule.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"

#include <set>

class TGrantedItems : public TUacPermissionDefault
{
public:
    explicit TGrantedItems(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t) override
    {
        return fItems.count(aItem) ? urOk : urFail;
    }

private:
    std::set<int32_t> fItems;
};

class TModule : public IQvActiveModuleProvider
{
public:
    explicit TModule(TQuorvelModules aModule)
        : fModule(aModule)
    {}
    TQuorvelModules ActiveModule() const override { return fModule; }

private:
    TQuorvelModules fModule;
};
