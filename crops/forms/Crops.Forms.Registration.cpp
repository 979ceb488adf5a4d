#include "crops/forms/Crops.Forms.Registration.h"

#include "access/UacTypes.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "platform/ioc/IocContainer.h"

void RegisterCropSetupForms(TContainer& aContainer)
{
    // The product set-up opens the tests from its feed-mix page.
    aContainer.RegisterType<TfrmCropActivityTestSetup>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TfrmCropActivityTestSetup>(nullptr, c.Resolve<IUacPermission>(),
                                                               *c.Resolve<TMainDatabaseFactory>());
        });
    aContainer.RegisterType<TfrmCropActivityMonitoringSetup>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TfrmCropActivityMonitoringSetup>(
                nullptr, c.Resolve<IUacPermission>(), *c.Resolve<TMainDatabaseFactory>());
        });
    aContainer.RegisterType<TFrmCropActivityRecommendationSetup>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TFrmCropActivityRecommendationSetup>(
                nullptr, c.Resolve<IUacPermission>(), *c.Resolve<TMainDatabaseFactory>());
        });
}
