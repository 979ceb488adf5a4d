/*
 * Builds page addresses from the configured sites and hands them to the desktop. The page methods
 * all go through LaunchURL, which lets AddressToOpen set the "env" parameter before the address is
 * opened; files skip that step. The mode is asked anew for each address of the two sites, so a
 * change of mode takes effect without a new object. The result is the launcher's own answer.
 */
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

bool TQvLaunchWebURL::MorvaneHomePage()
{
    return LaunchURL(FAddresses.MakerSite);
}

bool TQvLaunchWebURL::ContactMorvane()
{
    return LaunchURL(FAddresses.MakerSite + QStringLiteral("/contact-us"));
}

bool TQvLaunchWebURL::ChangeLog()
{
    // Without version information the address ends after "/whatsnew/".
    return LaunchURL(
        FAddresses.FamilySite +
        QStringLiteral("/whatsnew/%1").arg(FVersionInfo ? FVersionInfo->ToString(4) : QString()));
}

bool TQvLaunchWebURL::QvLiveUserGuide()
{
    return LaunchURL(FAddresses.FamilySite + QStringLiteral("/live/userguide"));
}

bool TQvLaunchWebURL::BankFeedsTermsAndConditions()
{
    return LaunchURL(FAddresses.MakerSite + QStringLiteral("/terms-and-conditions"));
}

bool TQvLaunchWebURL::MORVANEPrivacyPolicy()
{
    return LaunchURL(FAddresses.MakerSite + QStringLiteral("/privacy-policy"));
}

bool TQvLaunchWebURL::MORVANEDataCollectionNotice()
{
    return LaunchURL(FAddresses.MakerSite +
                     QStringLiteral("/notification-of-collection-of-personal-information"));
}

bool TQvLaunchWebURL::BudgetProductHomePage()
{
    return LaunchURL(FAddresses.BudgetProductPage);
}

bool TQvLaunchWebURL::MappingProductHomePage()
{
    return LaunchURL(FAddresses.MappingProductPage);
}

bool TQvLaunchWebURL::OnlineAccountResetPassword()
{
    // The mode is checked first, so outside hosted mode nothing is opened and the answer is false.
    return IsLiveMode() && LaunchURL(FAddresses.FamilySite + QStringLiteral("/passwordreset"));
}

bool TQvLaunchWebURL::TeamViewerQSDownload()
{
    return LaunchURL(FAddresses.RemoteSupportDownload);
}

QString TQvLaunchWebURL::AddressToOpen(const QString& aURL) const
{
    QUrl url(aURL);
    // With the default addresses the product and remote support pages lie under the maker's site,
    // so they carry the parameter too.
    const bool maker = aURL.contains(FAddresses.MakerSite, Qt::CaseInsensitive);
    const bool family = aURL.contains(FAddresses.FamilySite, Qt::CaseInsensitive);
    if (!url.isValid() || !(maker || family))
        return aURL;
    QString env;
    // Hosted mode marks both sites "live". Otherwise the maker's site gets "blank", and a family
    // address is returned as given.
    if (IsLiveMode())
        env = QStringLiteral("live");
    else if (maker)
        env = QStringLiteral("blank");
    if (env.isEmpty())
        return aURL;
    QUrlQuery query(url);
    // Dropping the old value first keeps the parameter single: "?a=1&env=x" becomes
    // "?a=1&env=live" in hosted mode, with the other parameters kept.
    query.removeAllQueryItems(QStringLiteral("env"));
    query.addQueryItem(QStringLiteral("env"), env);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool TQvLaunchWebURL::LaunchURL(const QString& aURL)
{
    return QvOs::OpenWebAddress(AddressToOpen(aURL));
}

bool TQvLaunchWebURL::LaunchFile(const QString& aFilePath)
{
    return QvOs::OpenDocument(aFilePath);
}
