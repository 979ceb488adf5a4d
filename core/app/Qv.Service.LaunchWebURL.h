#pragma once

// Opens the maker's and the family's web pages, a given address or a given file with the
// desktop's handler. Addresses of the maker's or the family's site carry the query parameter
// "env" that tells the site how the program runs.

#include "core/base/Qv.Version.Interfaces.h"

#include <QString>
#include <functional>
#include <memory>

// The sites the pages live on; the program's settings may point them elsewhere.
struct TQvWebAddresses
{
    QString MakerSite = QStringLiteral("https://www.morvane.com.au");
    QString FamilySite = QStringLiteral("https://www.quorvel.com.au");
    QString RemoteSupportDownload = QStringLiteral("https://www.morvane.com.au/remote-support");
    QString BudgetProductPage = QStringLiteral("https://www.morvane.com.au/harrow-field");
    QString MappingProductPage = QStringLiteral("https://www.morvane.com.au/mapping");
};

// Each call answers whether the desktop took the page or file: false where it has no browser or
// no program for the file, so that the caller can tell the user.
class IQvLaunchWebURL
{
public:
    virtual ~IQvLaunchWebURL() = default;
    virtual bool MorvaneHomePage() = 0;
    virtual bool ContactMorvane() = 0;
    virtual bool ChangeLog() = 0;
    virtual bool QvLiveUserGuide() = 0;
    virtual bool BankFeedsTermsAndConditions() = 0;
    virtual bool MORVANEPrivacyPolicy() = 0;
    virtual bool MORVANEDataCollectionNotice() = 0;
    virtual bool BudgetProductHomePage() = 0;
    virtual bool MappingProductHomePage() = 0;
    // Opened only when the program runs in hosted mode.
    virtual bool OnlineAccountResetPassword() = 0;
    virtual bool TeamViewerQSDownload() = 0;
    // Opens a web address (http or https only) in the user's browser.
    virtual bool LaunchURL(const QString& aURL) = 0;
    // Opens a file with the program the desktop associates with it.
    virtual bool LaunchFile(const QString& aFilePath) = 0;
};

class TQvLaunchWebURL : public IQvLaunchWebURL
{
public:
    using TLiveMode = std::function<bool()>;

    // The live-mode query stands for the hosted-mode service and is asked on each use.
    TQvLaunchWebURL(std::shared_ptr<IQvVersionInfo> versionInfo, TLiveMode isLiveMode,
                    TQvWebAddresses addresses = TQvWebAddresses());

    bool MorvaneHomePage() override;
    bool ContactMorvane() override;
    bool ChangeLog() override;
    bool QvLiveUserGuide() override;
    bool BankFeedsTermsAndConditions() override;
    bool MORVANEPrivacyPolicy() override;
    bool MORVANEDataCollectionNotice() override;
    bool BudgetProductHomePage() override;
    bool MappingProductHomePage() override;
    bool OnlineAccountResetPassword() override;
    bool TeamViewerQSDownload() override;
    bool LaunchURL(const QString& aURL) override;
    bool LaunchFile(const QString& aFilePath) override;

    // The address LaunchURL opens for the given one.
    QString AddressToOpen(const QString& aURL) const;

private:
    bool IsLiveMode() const { return FIsLiveMode && FIsLiveMode(); }

    std::shared_ptr<IQvVersionInfo> FVersionInfo;
    TLiveMode FIsLiveMode;
    TQvWebAddresses FAddresses;
};
