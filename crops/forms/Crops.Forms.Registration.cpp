/*
 * Makes the crop forms available to the rest of the program, some through their own registration
 * functions and the set-up forms as entries in the container. A container entry is only a factory:
 * its lambda runs when a caller resolves the form, and fetches the permission service and the
 * database factory at that moment. Those services must therefore be registered before a form is
 * first resolved, not before this function runs.
 */
#include "crops/forms/Crops.Forms.Registration.h"

#include "access/UacTypes.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/activities/CropActivityCultSprayPlantH.h"
#include "crops/forms/activities/CropHarvestIrrigationFormsP.h"
#include "crops/forms/activities/CropRecommendTestGeneralFormsP.h"
#include "crops/forms/activities/CropWaterGrowthFormsP.h"
#include "crops/forms/history/CropActivityCropPlanH.h"
#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/history/CropActivityToDoListH.h"
#include "crops/forms/seasons/CropSeasonFormsP.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/forms/setup/CropMachinerySetupH.h"
#include "crops/forms/setup/CropProductSetupH.h"
#include "crops/forms/setup/CropStorageSetupH.h"
#include "platform/ioc/IocContainer.h"

void RegisterCropSetupForms(TContainer& aContainer)
{
    // These calls take no container, so aContainer plays no part in them.
    RegisterCropCultSprayPlantForm();
    RegisterCropHarvestIrrigationForms();
    RegisterCropWaterUseGrowthStageForms();
    RegisterCropPlanForm();
    RegisterCropToDoListForm();
    RegisterCropActivityHistoryForm();
    RegisterCropRecommendTestGeneralForms();
    // The product set-up opens the tests from its feed-mix page.
    aContainer.RegisterType<TfrmCropActivityTestSetup>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // Transient means that each Resolve builds a new form, so nothing typed in one showing
            // is carried into the next. The null owner leaves the shared pointer in charge of the
            // form's life; a Qt parent would delete it as well. The database factory is
            // dereferenced here, so it has to be resolvable by then.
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
    // Crop inventory, the purchase form and the irrigation form open the storages.
    aContainer.RegisterType<TfrmCropStorageSetup>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TfrmCropStorageSetup>(nullptr, c.Resolve<IQvActiveModuleProvider>(),
                                                      c.Resolve<IUacPermission>(),
                                                      *c.Resolve<TMainDatabaseFactory>());
    });
    // The inventory purchase opens the products from its product button. The register link is
    // offered only where a register service is registered.
    aContainer.RegisterType<TfrmCropProductSetup>().AsTransient().DelegateTo([](TContainer& c) {
        // The values are matched to the struct's members by position, so a member added or moved
        // there must be followed here. The three empty ones are the optional register services
        // filled in below.
        TCropProductSetupServices services{c.Resolve<IUacPermission>(),
                                           c.Resolve<IQvActiveModuleProvider>(),
                                           *c.Resolve<TMainDatabaseFactory>(),
                                           {},
                                           {},
                                           {}};
        // Each service is asked for separately, because one may be registered without the others;
        // whatever is absent stays empty and the form has to work without it.
        if (c.HasService<IApvmaService>())
            services.ApvmaService = c.Resolve<IApvmaService>();
        if (c.HasService<IApvmaApi>())
            services.ApvmaApi = c.Resolve<IApvmaApi>();
        if (c.HasService<TApvmaUnitsService>())
            services.ApvmaUnits = c.Resolve<TApvmaUnitsService>();
        return std::make_shared<TfrmCropProductSetup>(nullptr, services);
    });
    // The storage set-up opens the machines from its pumps button.
    aContainer.RegisterType<TfrmCropMachinerySetup>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TfrmCropMachinerySetup>(nullptr, c.Resolve<IUacPermission>(),
                                                        *c.Resolve<TMainDatabaseFactory>());
    });
    // The activity forms open the catalogue of activities from their activity choice.
    aContainer.RegisterType<TfrmCropActivitySetup>().AsTransient().DelegateTo([](TContainer& c) {
        return std::make_shared<TfrmCropActivitySetup>(nullptr, c.Resolve<IUacPermission>(),
                                                       *c.Resolve<TMainDatabaseFactory>());
    });
    // The season forms are registered by their own function, again without the container.
    RegisterCropSeasonForms();
}
