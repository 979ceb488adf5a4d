#pragma once

// The family's cloud user accounts ("Quorvel Online Accounts") over the maker's web API:
// inviting a person to the open dataset, finding an account by e-mail address or id, and
// attaching the open dataset to an account or detaching it. Every failure ends in an exception
// with a text for the user; nothing is retried or shown here.

#include "access/UacOnlineAccounts.h"
#include "web/Mv.Api.Client.h"

#include <functional>

class TContainer;

class IQvOnlineAccountsApiClient
{
public:
    virtual ~IQvOnlineAccountsApiClient() = default;
    virtual IHttpWebResponsePtr Delete(const QString& aResource) = 0;
    virtual IHttpWebResponsePtr Get(const QString& aResource) = 0;
    virtual IHttpWebResponsePtr Post(const QString& aResource, QIODevice& aContent) = 0;
};
using IQvOnlineAccountsApiClientPtr = std::shared_ptr<IQvOnlineAccountsApiClient>;

class TQvOnlineAccountsApiClient : public TMvApiClientEx, public IQvOnlineAccountsApiClient
{
public:
    using TMvApiClientEx::TMvApiClientEx;
    IHttpWebResponsePtr Delete(const QString& aResource) override;
    IHttpWebResponsePtr Get(const QString& aResource) override;
    IHttpWebResponsePtr Post(const QString& aResource, QIODevice& aContent) override;
};

class TOnlineAccountMapper
{
public:
    // An array gives its first element's account (an empty one fails); missing members stay
    // empty.
    static TQvOnlineAccount Map(const QJsonValue& aValue);
};

class TQvOnlineAccountsService : public IQvOnlineAccountsService
{
public:
    using TCompanyIdProvider = std::function<int32_t()>;
    TQvOnlineAccountsService(IQvOnlineAccountsApiClientPtr aApiClient,
                             std::shared_ptr<IQvDataset> aDataset, TCompanyIdProvider aCompanyId);

    void DetachDataset(const QString& aOnlineAccountId) override;
    void InviteOnlineAccount(const QString& aEmail) override;
    bool OnlineAccountExistsForEmail(const QString& aEmail, TQvOnlineAccount& aAccount) override;
    std::unique_ptr<TQvOnlineAccount> GetOnlineAccountForId(const QString& aId) override;
    void AddDatasetToOnlineAccount(const QString& aOnlineAccountId) override;

private:
    enum class TSending { sdValidatesEmail, sdReadsById };
    IHttpWebResponsePtr Send(TSending aKind, const QString& aId,
                             const std::function<IHttpWebResponsePtr()>& aSend);

    IQvOnlineAccountsApiClientPtr fApiClient;
    std::shared_ptr<IQvDataset> fDataset;
    TCompanyIdProvider fCompanyId;
};

// The online-account service in the container: the API client over the configured web API,
// the open dataset and the installation's company id from the settings.
void RegisterOnlineAccounts(TContainer& aContainer);
