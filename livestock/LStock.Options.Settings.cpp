/*
 * Builds the livestock option objects and answers a single option from a short-lived one, which is
 * loaded and dropped within the call.
 */
#include "livestock/LStock.Options.Settings.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "livestock/FOptionsImplP.h"
#include "platform/ioc/ServiceLocator.h"

std::unique_ptr<TFarmsClientGlobalSettings>
TLivestockSettings::ClientOptions(TDbDatabase* aDataBase)
{
    return std::make_unique<TFarmsClientGlobalSettingsImpl>(aDataBase);
}

// Nothing installs a process-wide settings object, so each call reads the options anew.
TAnimalViewType TLivestockSettings::AnimalView()
{
    // The service is a factory that is called for the current database; without one, the options
    // are built on null.
    TMvDataBase* current = ServiceLocator().HasService<TMainDatabaseFactory>()
                               ? (*ServiceLocator().GetService<TMainDatabaseFactory>())()
                               : nullptr;
    const std::unique_ptr<TFarmsClientGlobalSettings> options = ClientOptions(current);
    // The values must be loaded before one is read.
    options->LoadValues();
    return options->AnimalView();
}
