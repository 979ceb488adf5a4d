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

class IQvLaunchWebURL
{
public:
    virtual ~IQvLaunchWebURL() = default;
    virtual void MorvaneHomePage() = 0;
    virtual void ContactMorvane() = 0;
    virtual void ChangeLog() = 0;
    virtual void QvLiveUserGuide() = 0;
    virtual void BankFeedsTermsAndConditions() = 0;
    virtual void MORVANEPrivacyPolicy() = 0;
    virtual void MORVANEDataCollectionNotice() = 0;
    virtual void BudgetProductHomePage() = 0;
    virtual void MappingProductHomePage() = 0;
    // Opened only when the program runs in hosted mode.
    virtual void OnlineAccountResetPassword() = 0;
    virtual void TeamViewerQSDownload() = 0;
    // Opens a web address (http or https only) in the user's browser.
    virtual void LaunchURL(const QString& aURL) = 0;
    // Opens a file with the program the desktop associates with it.
    virtual void LaunchFile(const QString& aFilePath) = 0;
};

class TQvLaunchWebURL : public IQvLaunchWebURL
{
public:
    using TLiveMode = std::function<bool()>;

    // The live-mode query stands for the hosted-mode service and is asked on each use.
    TQvLaunchWebURL(std::shared_ptr<IQvVersionInfo> versionInfo, TLiveMode isLiveMode,
                    TQvWebAddresses addresses = TQvWebAddresses());

    void MorvaneHomePage() override;
    void ContactMorvane() override;
    void ChangeLog() override;
    void QvLiveUserGuide() override;
    void BankFeedsTermsAndConditions() override;
    void MORVANEPrivacyPolicy() override;
    void MORVANEDataCollectionNotice() override;
    void BudgetProductHomePage() override;
    void MappingProductHomePage() override;
    void OnlineAccountResetPassword() override;
    void TeamViewerQSDownload() override;
    void LaunchURL(const QString& aURL) override;
    void LaunchFile(const QString& aFilePath) override;

    // The address LaunchURL opens for the given one.
    QString AddressToOpen(const QString& aURL) const;

private:
    bool IsLiveMode() const { return FIsLiveMode && FIsLiveMode(); }

    std::shared_ptr<IQvVersionInfo> FVersionInfo;
    TLiveMode FIsLiveMode;
    TQvWebAddresses FAddresses;
};
