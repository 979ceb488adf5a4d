#include "web/Qv.MvApi.Registration.h"

#include "web/api/Mv.Api.Clients.h"
#include "web/api/Mv.Api.FileLibrary.h"

namespace {

// A transient registration whose constructor arguments come from the container in order.
template <class TService, class TComponent, class... TDependencies>
void Transient(TContainer& aContainer)
{
    aContainer.RegisterType<TService, TComponent>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TComponent>(c.Resolve<TDependencies>()...); });
}

// The dependencies every client starts with.
template <class TService, class TComponent, class... TMappers> void Client(TContainer& aContainer)
{
    Transient<TService, TComponent, IWebAuthenticator, IMvApiConfig, IMvApiDatasetIdAccessor,
              TMappers...>(aContainer);
}

} // namespace

void TMvApiRegistration::Load(TContainer& container)
{
    Transient<IMapJsonToInstitution, TMapJsonToInstitution>(container);
    Transient<IMapJsonToInstitutionCdr, TMapJsonToInstitutionCdr>(container);
    Transient<IMapJsonToFinancialFeed, TMapJsonToFinancialFeed, IMapJsonToInstitution>(container);
    Transient<IMapJsonToFinancialFeeds, TMapJsonToFinancialFeeds, IMapJsonToFinancialFeed>(
        container);
    Transient<IMapJsonToFinancialFeedRecord, TMapJsonToFinancialFeedRecord>(container);
    Transient<IMapJsonToFinancialFeedRecords, TMapJsonToFinancialFeedRecords>(container);
    Transient<IMapFinancialFeedCdrSubmissionToJson, TMapFinancialFeedCdrSubmissionToJson>(
        container);
    Transient<IMapFinancialFeedCdrUpdateToJson, TMapFinancialFeedCdrUpdateToJson>(container);
    Transient<IMapJsonToProductUpdate, TMapJsonToProductUpdate>(container);
    Transient<IMapJsonToProduct, TMapJsonToProduct>(container);
    Transient<IMapJsonToUserInfo, TMapJsonToUser>(container);
    Transient<IMapJsonToDatasetInfo, TMapJsonToDataset>(container);
    Transient<IMapJsonToFinancialFeedCdr, TMapJsonToFinancialFeedCdr>(container);
    Transient<IMapJsonToFinancialCdrConsent, TMapJsonToFinancialCdrConsent>(container);
    container.RegisterType<TMvApiFileLibraryFileParams>()
        .Implements<IMvApiFileLibraryFileParams>()
        .Implements<IMvApiFileLibraryTagParams>()
        .AsTransient();
    Client<IMvApiUpdates, TMvApiUpdatesClient, IMapJsonToProductUpdate, IMapJsonToProduct>(
        container);
    Client<IMvApiFinancialFeeds, TMvApiFinancialFeedsClient, IMapJsonToFinancialFeeds,
           IMapJsonToFinancialFeed>(container);
    Client<IMvApiFinancialFeedRecords, TMvApiFinancialFeedRecordsClient,
           IMapJsonToFinancialFeedRecords>(container);
    Client<IMvApiFinancialInstitutionsCdr, TMvApiInstitutionsCdrClient, IMapJsonToInstitutionCdr>(
        container);
    Client<IMvApiFinancialFeedsCdr, TMvApiFinancialFeedsCdrClient, IMapJsonToFinancialFeedCdr,
           IMapFinancialFeedCdrSubmissionToJson, IMapFinancialFeedCdrUpdateToJson,
           IMapJsonToFinancialFeed>(container);
    Client<IMvApiUsers, TMvApiUserClient, IMapJsonToUserInfo>(container);
    Client<IMvApiDatasets, TMvApiDatasetClient, IMapJsonToDatasetInfo>(container);
    Client<IMvApiFinancialCdrConsents, TMvApiFinancialCdrConsentsClient,
           IMapJsonToFinancialCdrConsent>(container);
    Client<IMvApiPendingTransactionsClient, TMvApiPendingTransactionsClient>(container);
}
