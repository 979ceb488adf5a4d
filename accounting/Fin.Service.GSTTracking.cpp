/*
 * Answers the GST questions by building a short-lived TAccountInfoDS on the stored provider for
 * each call, so no answer is cached, and registers this class in the container.
 */
#include "accounting/Fin.Service.GSTTracking.h"

#include "accounting/Fin.DataSource.AccountInfo.h"
#include "accounting/Fin.Service.AccountNameLookup.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProviderI.h"
#include "platform/ioc/IocContainer.h"

TGSTTracking::TGSTTracking(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : fDatabaseProvider(std::move(aDatabaseProvider))
{}

bool TGSTTracking::GSTTracking_Full(int32_t aAccountID)
{
    // The ID is narrowed to 16 bits, so it has to lie within the int16_t range.
    return TAccountInfoDS(fDatabaseProvider).GSTTypeForAccount(int16_t(aAccountID)) == gtTracked;
}

TDateTime TGSTTracking::GSTTracking_StartDate()
{
    return TAccountInfoDS(fDatabaseProvider).GSTStart();
}

void RegisterAccountingServices(TContainer& aContainer)
{
    // Transient: each resolve builds a new object around the provider the container resolves then.
    aContainer.RegisterType<IGSTTracking, TGSTTracking>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TGSTTracking>(c.Resolve<IDatabaseProvider>());
        });
}
