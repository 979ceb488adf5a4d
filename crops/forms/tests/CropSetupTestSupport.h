#pragma once

// What the set-up form tests share: a permission that grants exactly the access items given,
// the module the form is opened for, and a container that makes the set-up forms.

#include "access/UacRegModule.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "platform/ioc/IocContainer.h"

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

// The services the set-up forms are made with (the permission granting aGranted, the database
// aDb) and the forms themselves, registered and built.
inline void RegisterSetupForms(TContainer& aContainer, TMvDataBase* aDb, std::set<int32_t> aGranted)
{
    aContainer
        .RegisterInstance<IUacPermission>(std::make_shared<TGrantedItems>(std::move(aGranted)))
        .Implements<IUacPermission>();
    aContainer.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(aContainer);
    aContainer.Build();
}
