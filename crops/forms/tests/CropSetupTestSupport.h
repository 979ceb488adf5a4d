#pragma once

// What the set-up form tests share: a permission that grants exactly the access items given.

#include "access/UacRegModule.h"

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
