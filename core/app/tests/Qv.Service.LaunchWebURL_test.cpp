/*
 * Tests which addresses and files TQvLaunchWebURL passes on to the desktop, and how it marks its
 * own sites' pages with the running mode. The fixture replaces the process-wide launcher with one
 * that only records requests in Opened, so nothing is really started. Live stands for the hosted
 * mode and is read through a callback, so a test can switch it while a launcher exists. A last,
 * separate test checks that the module provider also asks its callback anew.
 */
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/app/Qv.Service.LaunchWebURL.h"

#include "core/base/AVersionInfoP.h"
#include "platform/os/DesktopLauncher.h"
#include "testing/QvTest.h"

#include <QFile>
#include <QUrlQuery>

namespace {

// Records what would have been opened, for one test.
class LaunchWebURL : public ::testing::Test
{
protected:
    LaunchWebURL()
    {
        QvOs::SetLauncher([this](const QvOs::TLaunchRequest& request) {
            // A request carries either an address or a program; whichever is set gets recorded, so
            // a started program would show up in Opened too.
            Opened << (request.Url.isEmpty() ? request.Program : request.Url.toString());
            return true;
        });
    }
    // The recording lambda holds this, so it has to be removed before the fixture is gone.
    ~LaunchWebURL() override { QvOs::SetLauncher(nullptr); }

    TQvLaunchWebURL Make()
    {
        // The version is fixed here because it becomes part of the change log address, as
        // 11.8.2.5.
        return TQvLaunchWebURL(std::make_shared<TQvVersionInfo>(11, 8, 2, 5),
                               [this] { return Live; });
    }

    bool Live = false;
    QStringList Opened;
};

QString Env(const QString& address)
{
    // Gives the first env value only, so a duplicate has to be looked for separately with
    // allQueryItemValues.
    return QUrlQuery(QUrl(address)).queryItemValue("env");
}

} // namespace

TEST_F(LaunchWebURL, SitePagesCarryTheRunningMode)
{
    TQvLaunchWebURL launcher = Make();
    launcher.ContactMorvane();
    launcher.ChangeLog();
    Live = true;
    launcher.ContactMorvane();
    launcher.ChangeLog();

    const TQvWebAddresses sites;
    // Outside the hosted mode the contact page says env=blank, while the change log carries no env
    // at all.
    EXPECT_EQ(QStringList({sites.MakerSite + "/contact-us?env=blank",
                           sites.FamilySite + "/whatsnew/11.8.2.5",
                           sites.MakerSite + "/contact-us?env=live",
                           sites.FamilySite + "/whatsnew/11.8.2.5?env=live"}),
              Opened);
}

TEST_F(LaunchWebURL, EnvReplacesAnyGivenOneAndOtherSitesAreLeftAlone)
{
    TQvLaunchWebURL launcher = Make();
    const QString maker = TQvWebAddresses().MakerSite;
    // The upper-case site shows that the address is recognised whatever its case; env=test must
    // give way to blank while item=7 stays.
    const QString changed = launcher.AddressToOpen(maker.toUpper() + "/Shop?env=test&item=7");
    EXPECT_EQ("blank", Env(changed));
    EXPECT_EQ("7", QUrlQuery(QUrl(changed)).queryItemValue("item"));
    EXPECT_EQ(1, QUrlQuery(QUrl(changed)).allQueryItemValues("env").size());

    EXPECT_EQ("https://example.org/a?b=c", launcher.AddressToOpen("https://example.org/a?b=c"));
    Live = true;
    EXPECT_EQ("https://example.org/a", launcher.AddressToOpen("https://example.org/a"));
}

TEST_F(LaunchWebURL, PasswordResetOpensOnlyInHostedMode)
{
    TQvLaunchWebURL launcher = Make();
    launcher.OnlineAccountResetPassword();
    EXPECT_TRUE(Opened.isEmpty());
    Live = true;
    launcher.OnlineAccountResetPassword();
    EXPECT_EQ(QStringList({TQvWebAddresses().FamilySite + "/passwordreset?env=live"}), Opened);
}

TEST_F(LaunchWebURL, OnlyWebAddressesAndDocumentsAreOpened)
{
    TQvLaunchWebURL launcher = Make();
    launcher.LaunchURL("file:///bin/sh");
    launcher.LaunchURL("javascript:alert(1)");
    const QString script = QvTest::TempPath("run.sh");
    QvTest::WriteFile(script, "#!/bin/sh\n");
    // The script is made executable, so the refusal cannot come from missing permissions.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launcher.LaunchFile(script);
    EXPECT_TRUE(Opened.isEmpty());

    const QString report = QvTest::TempPath("report.pdf");
    QvTest::WriteFile(report, "%PDF-1.4");
    launcher.LaunchFile(report);
    EXPECT_EQ(QStringList({QUrl::fromLocalFile(report).toString()}), Opened);
}

TEST(ActiveModuleProvider, AsksTheSessionEveryTime)
{
    EXPECT_EQ(TQuorvelModules::qmNoModule, TQvActiveModuleProvider().ActiveModule());
    TQuorvelModules current = TQuorvelModules::qmNoModule;
    TQvActiveModuleProvider provider([&] { return current; });
    // Changed after the provider was built: a value stored at construction would still be
    // qmNoModule.
    current = TQuorvelModules::qmOstrel;
    EXPECT_EQ(TQuorvelModules::qmOstrel, provider.ActiveModule());
}
