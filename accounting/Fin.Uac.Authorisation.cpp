/*
 * Chooses which authorisation a data source uses.
 */
#include "accounting/Fin.Uac.Authorisation.h"

#include "platform/ioc/ServiceLocator.h"

std::shared_ptr<IUacAuthorisation> AuthorisationOrPassAll(std::shared_ptr<IUacAuthorisation> aAuth)
{
    if (aAuth)
        return aAuth;
    // IsBuilt is tested first, so the locator is not asked before the container is built.
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<IUacAuthorisation>())
        return ServiceLocator().GetService<IUacAuthorisation>();
    return std::make_shared<TUacPassAll>();
}
