/*
 * Empties the process-wide container, registers the permission service, a factory for the given
 * database and the crop set-up forms, then the caller's additions, and builds the container last,
 * when the registrations are complete.
 */
#include "crops/forms/tests/CropMainTestPermission.h"

#include "access/UacAuth.h"
#include "access/UacRegModule.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"

void RegisterCropSetupFormsOver(TMvDataBase* aDb, const std::function<void(TContainer&)>& aMore)
{
    ResetGlobalContainer();
    TContainer& container = GlobalContainer();
    container.RegisterInstance<IUacPermission>(std::make_shared<TUacPermissionDefault>())
        .Implements<IUacPermission>();
    // The factory holds the bare pointer, so aDb has to outlive the container's use of it.
    container.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(container);
    if (aMore)
        aMore(container);
    container.Build();
}
