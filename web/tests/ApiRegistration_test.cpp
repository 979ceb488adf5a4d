/*
 * Checks what the container builds for the web API from the live mode, the user, the command line
 * and the keys file. SetUp registers fakes for these, loads the two registrations under test and
 * builds the container. The fixture keeps its own pointers to the fakes, so the test can change
 * them after Build and resolve again to see the effect.
 */
#include "access/UacTypes.h"
#include "core/base/AVersionInfoP.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/QvOptionsCommandLine.h"
#include "core/startup/AAppStartupServices.h"
#include "testing/QvTest.h"
#include "web/Mv.Api.Client.h"
#include "web/Mv.Web.OpenId.h"
#include "web/Qv.MvApi.Registration.h"

#include <gtest/gtest.h>

namespace {

// Hosted is public so that the test can switch the mode while the container holds the same object.
class TLiveMode : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return Hosted; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QString(); }
    bool ValidLiveDirectory(const QString&) override { return true; }
    bool Hosted = false;
};

// Enabled and User are separate states: a user can be logged in while access control is off. The
// permission queries give fixed refusals, as no rights are set up here.
class TPermission : public IUacPermission
{
public:
    void SetUser(std::unique_ptr<TUser> aUser) override { User = std::move(aUser); }
    bool GetUacEnabled() const override { return Enabled; }
    TUser* GetUserProperty() const override { return User.get(); }
    bool GetUserLoggedIn() const override { return User != nullptr; }
    TUACResult UserHasPermission(int32_t, TAccessTypes, int32_t) override { return urFail; }
    bool TaskPermitted(int32_t, bool) override { return false; }
    bool TaskPermitted(int32_t, const QString&) override { return false; }
    const TPermissionList* GetCurrentPermissions() const override { return nullptr; }
    bool Enabled = false;
    std::unique_ptr<TUser> User;
};

class TNoDataset : public IMvApiDatasetIdAccessor
{
public:
    QUuid GetDatasetId() override { return QUuid(); }
    QString GetDatasetIdString() override { return QString(); }
};

class ApiClientsRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString keysFile = QvTest::TempPath("QvKeys.conf");
        QvTest::WriteFile(keysFile,
                          "MvApiDesktopClientSecret=" + QByteArray("desk").toHex() +
                              "\nMvApiHostedClientSecret=" + QByteArray("hosted").toHex() +
                              "\nMvApiInstallationPassword=" + QByteArray("pw").toHex() + "\n");
        fContainer.RegisterInstance(
            std::make_shared<TMvCipherKeys>(TMvCipherKeys::LoadFromFile(keysFile)));
        // Registered as the shared object itself, not a copy, which is what lets later changes to
        // fLive reach the container.
        fContainer.RegisterInstance<IQuorvelLiveMode>(fLive);
        fContainer.RegisterInstance<IUacPermission>(fPermission);
        fContainer.RegisterInstance<IMvApiDatasetIdAccessor>(std::make_shared<TNoDataset>());
        fContainer.RegisterType<IQvOptionsCommandLine, TQvCommandLineOptions>()
            .AsTransient()
            .DelegateTo([this] {
                // The inner lambda reads fArguments when it is called, so an argument appended
                // after Build is still seen by options created later.
                return std::make_shared<TQvCommandLineOptions>([this] { return fArguments; });
            });
        fContainer.RegisterType<IQvVersion, TQvVersionInfo>().AsTransient().DelegateTo(
            [] { return std::make_shared<TQvVersionInfo>(11, 8, 2, 15); });
        TMvApiConfigRegistration().Load(fContainer);
        TMvApiRegistrationHelper().Load(fContainer);
        // Build comes last, after the fakes and both registrations are in place.
        fContainer.Build();
    }

    TContainer fContainer;
    std::shared_ptr<TLiveMode> fLive = std::make_shared<TLiveMode>();
    std::shared_ptr<TPermission> fPermission = std::make_shared<TPermission>();
    QStringList fArguments{QStringLiteral("Ostrel")};
};

TEST_F(ApiClientsRegistrationTest, EachResolutionFollowsModeUserAndCommandLine)
{
    // First round: not hosted, no user and no address argument, which gives the desktop secret, an
    // empty user and the default address.
    auto config = fContainer.Resolve<IMvApiConfig>();
    EXPECT_EQ(config->GetUserAgent(), "QvWin32_11.8.2.15");
    EXPECT_EQ(config->GetUmsUser(), "");
    EXPECT_EQ(config->GetClientSecret(), "desk");
    EXPECT_EQ(config->GetUrl(), "https://api.morvane.example");

    fLive->Hosted = true;
    fPermission->Enabled = true;
    fPermission->SetUser(std::make_unique<TUser>(3, "anne", "Anne", "Lee", "", "", "", "", true,
                                                 false, false, false));
    fArguments << QStringLiteral("-mvapi=https://test-api.example:8443");
    // Resolved again because the values belong to the resolution: the new object has the hosted
    // secret, the user and the address from the command line.
    config = fContainer.Resolve<IMvApiConfig>();
    EXPECT_EQ(config->GetClientSecret(), "hosted");
    EXPECT_EQ(config->GetUmsUser(), "anne");
    EXPECT_EQ(config->GetUrl(), "https://test-api.example:8443");

    // The credential draws on the same sources as the config, with the installation password from
    // the keys file.
    const auto credential = fContainer.Resolve<IOpenIdClientCredential>();
    EXPECT_EQ(credential->GetClientSecret(), "hosted");
    EXPECT_EQ(credential->GetScope(), "mvapi");
    EXPECT_EQ(credential->GetPassword(), "pw");
    EXPECT_TRUE(credential->ValidAndComplete());
    EXPECT_TRUE(fContainer.Resolve<IQvApiClient>());
    // Unlike the config, the token provider is one shared object, so those who resolve it work
    // with the same provider.
    EXPECT_EQ(fContainer.Resolve<ITokenProvider>(), fContainer.Resolve<ITokenProvider>());
}

} // namespace
