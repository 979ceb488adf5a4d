#include "crops/forms/tests/CropMainTestPermission.h"

#include "access/UacAuth.h"
#include "access/UacRegModule.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

class TCropMainPermission : public TUacPermissionDefault
{
public:
    explicit TCropMainPermission(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t) override
    {
        return aItem == PropertyAccessItemID || fItems.count(aItem) ? urOk : urFail;
    }

private:
    std::set<int32_t> fItems;
};

} // namespace

std::shared_ptr<IUacPermission> CropMainPermission(std::set<int32_t> aItems)
{
    return std::make_shared<TCropMainPermission>(std::move(aItems));
}

void RegisterCropSetupFormsOver(TMvDataBase* aDb, const std::function<void(TContainer&)>& aMore)
{
    ResetGlobalContainer();
    TContainer& container = GlobalContainer();
    container.RegisterInstance<IUacPermission>(std::make_shared<TUacPermissionDefault>())
        .Implements<IUacPermission>();
    container.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(container);
    if (aMore)
        aMore(container);
    container.Build();
}
