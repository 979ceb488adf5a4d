#include "core/app/Qv.Service.LaunchWebURL.h"

#include "platform/os/DesktopLauncher.h"

#include <QUrl>
#include <QUrlQuery>

TQvLaunchWebURL::TQvLaunchWebURL(std::shared_ptr<IQvVersionInfo> versionInfo, TLiveMode isLiveMode,
                                 TQvWebAddresses addresses)
    : FVersionInfo(std::move(versionInfo))
    , FIsLiveMode(std::move(isLiveMode))
    , FAddresses(std::move(addresses))
{}

void TQvLaunchWebURL::MorvaneHomePage()
{
    LaunchURL(FAddresses.MakerSite);
}

void TQvLaunchWebURL::ContactMorvane()
{
    LaunchURL(FAddresses.MakerSite + QStringLiteral("/contact-us"));
}

void TQvLaunchWebURL::ChangeLog()
{
    LaunchURL(
        FAddresses.FamilySite +
        QStringLiteral("/whatsnew/%1").arg(FVersionInfo ? FVersionInfo->ToString(4) : QString()));
}

void TQvLaunchWebURL::QvLiveUserGuide()
{
    LaunchURL(FAddresses.FamilySite + QStringLiteral("/live/userguide"));
}

void TQvLaunchWebURL::BankFeedsTermsAndConditions()
{
    LaunchURL(FAddresses.MakerSite + QStringLiteral("/terms-and-conditions"));
}

void TQvLaunchWebURL::MORVANEPrivacyPolicy()
{
    LaunchURL(FAddresses.MakerSite + QStringLiteral("/privacy-policy"));
}

void TQvLaunchWebURL::MORVANEDataCollectionNotice()
{
    LaunchURL(FAddresses.MakerSite +
              QStringLiteral("/notification-of-collection-of-personal-information"));
}

void TQvLaunchWebURL::BudgetProductHomePage()
{
    LaunchURL(FAddresses.BudgetProductPage);
}

void TQvLaunchWebURL::MappingProductHomePage()
{
    LaunchURL(FAddresses.MappingProductPage);
}

void TQvLaunchWebURL::OnlineAccountResetPassword()
{
    if (IsLiveMode())
        LaunchURL(FAddresses.FamilySite + QStringLiteral("/passwordreset"));
}

void TQvLaunchWebURL::TeamViewerQSDownload()
{
    LaunchURL(FAddresses.RemoteSupportDownload);
}

QString TQvLaunchWebURL::AddressToOpen(const QString& aURL) const
{
    QUrl url(aURL);
    const bool maker = aURL.contains(FAddresses.MakerSite, Qt::CaseInsensitive);
    const bool family = aURL.contains(FAddresses.FamilySite, Qt::CaseInsensitive);
    if (!url.isValid() || !(maker || family))
        return aURL;
    QString env;
    if (IsLiveMode())
        env = QStringLiteral("live");
    else if (maker)
        env = QStringLiteral("blank");
    if (env.isEmpty())
        return aURL;
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("env"));
    query.addQueryItem(QStringLiteral("env"), env);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void TQvLaunchWebURL::LaunchURL(const QString& aURL)
{
    QvOs::OpenWebAddress(AddressToOpen(aURL));
}

void TQvLaunchWebURL::LaunchFile(const QString& aFilePath)
{
    QvOs::OpenDocument(aFilePath);
}
