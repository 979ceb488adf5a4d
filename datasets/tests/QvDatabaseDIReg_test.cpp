#include "datasets/Qv.Database.DIReg.h"

#include "core/base/AVersionInfoP.h"
#include "core/options/QvOptionsNexus.h"
#include "core/options/QvOptionsRegModule.h"
#include "datasets/Qv.DataSelection.h"
#include "datasets/Qv.Dataset.AliasUtilsIntf.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <gtest/gtest.h>

namespace {

class TSwitchedLiveMode : public IQuorvelLiveMode
{
public:
    bool GetIsLiveMode() override { return Live; }
    QString GetNetUserName() override { return QString(); }
    QString GetCompanyCode() override { return QStringLiteral("abcde"); }
    bool ValidLiveDirectory(const QString&) override { return true; }
    bool Live = false;
};

class TAnsweringCheck : public IQvDatasetCheck
{
public:
    bool IsQuorvelDataset(const QString&, const QString&) override { return true; }
    bool IsQuorvelDataset(const QString& aFolder, QString& aLocation, QString& aAlias) override
    {
        Asked << aFolder;
        aLocation = QStringLiteral("/checked");
        aAlias = QStringLiteral("Farm");
        return true;
    }
    QStringList Asked;
};

class TAnsweringAliasUtils : public IQvDatasetAliasUtils
{
public:
    QString GetAliasPath(const IQvDatasetConnectionParams& aParams) override
    {
        Asked << aParams.GetAlias();
        return QStringLiteral("/srv/pg/") + aParams.GetAlias();
    }
    QStringList Asked;
};

// The dataset layer's module with the options beneath it, as the program composes them; the
// hosted-mode service is the test's.
class DbModRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        ResetGlobalContainer();
        TContainer& c = GlobalContainer();
        TQvOptionsRegModule().Load(c);
        TDbModRegistration().Load(c);
        c.RegisterInstance(std::make_shared<TQvVersionInfo>(11, 8, 2, 0)).Implements<IQvVersion>();
        c.RegisterInstance(fLive).Implements<IQuorvelLiveMode>();
    }
    void TearDown() override { ResetGlobalContainer(); }

    std::shared_ptr<TSwitchedLiveMode> fLive = std::make_shared<TSwitchedLiveMode>();
};

template <class T, class TPtr> bool Is(const TPtr& p)
{
    return dynamic_cast<T*>(p.get()) != nullptr;
}

} // namespace

TEST_F(DbModRegistrationTest, ProvidersFollowTheServerModeAndHostedWorking)
{
    TContainer& c = GlobalContainer();
    c.Build();
    const auto locations = c.Resolve<TDatabaseLocationListFactory>();
    const auto aliases = c.Resolve<TDatabaseAliasListFactory>();
    const auto details = c.Resolve<TDatabaseAliasDetailsFactory>();

    EXPECT_TRUE(Is<TQvEmbeddedLocationListProvider>((*locations)(TDbServerMode::smEmbedded)));
    EXPECT_TRUE(Is<TQvAlistListProviderEmbedded>((*aliases)(TDbServerMode::smEmbedded)));
    EXPECT_TRUE(Is<TQvAliasDetailsProviderEmbedded>((*details)(TDbServerMode::smEmbedded)));
    EXPECT_TRUE(Is<TQvRemoteServerListProvider>((*locations)(TDbServerMode::smRemote)));
    EXPECT_FALSE(Is<TQvLiveServerListProvider>((*locations)(TDbServerMode::smRemote)));
    EXPECT_TRUE(Is<TQvAliasListProviderRemote>((*aliases)(TDbServerMode::smRemote)));
    EXPECT_FALSE(Is<TQvLiveAliasListProvider>((*aliases)(TDbServerMode::smRemote)));
    EXPECT_TRUE(Is<TQvAliasDetailsProviderRemote>((*details)(TDbServerMode::smRemote)));

    // Asked at each call, not when the factory was made.
    fLive->Live = true;
    EXPECT_TRUE(Is<TQvLiveServerListProvider>((*locations)(TDbServerMode::smRemote)));
    EXPECT_TRUE(Is<TQvLiveAliasListProvider>((*aliases)(TDbServerMode::smRemote)));
    EXPECT_TRUE(Is<TQvAliasDetailsProviderRemote>((*details)(TDbServerMode::smRemote)));
    EXPECT_TRUE(Is<TQvEmbeddedLocationListProvider>((*locations)(TDbServerMode::smEmbedded)));
}

TEST_F(DbModRegistrationTest, ServicesAndTheirLifetimes)
{
    TContainer& c = GlobalContainer();
    c.Build();
    EXPECT_EQ(c.Resolve<IQvOptionsNexus>(), c.Resolve<IQvOptionsNexus>());
    EXPECT_NE(c.Resolve<IQvDatabaseConnection>(), c.Resolve<IQvDatabaseConnection>());
    EXPECT_TRUE(Is<TQvDatasetCheckEmbedded>(c.Resolve<IQvDatasetCheck>()));
    EXPECT_TRUE(Is<TQvDatasetAliasUtils>(c.Resolve<IQvDatasetAliasUtils>()));
    EXPECT_TRUE(Is<TQvLiveGuestAccessPermitted>(c.Resolve<IQvLiveGuestAccessAliasPermitted>()));
    EXPECT_NE(c.Resolve<IQvAliasDetails>(), c.Resolve<IQvAliasDetails>());

    // Port 0 asks at the server settings' port; a port given is kept.
    const auto transport = c.Resolve<IQvDatabaseTransportFactory>();
    auto& options = *c.Resolve<IQvOptionsNexus>();
    EXPECT_EQ((*transport)(options, QString(), 0)->Port(), TQvSysUsers::Read().Port());
    EXPECT_EQ((*transport)(options, QStringLiteral("db1"), 16001)->Port(), 16001);
}

TEST_F(DbModRegistrationTest, TheSessionAsksTheRegisteredCheckAndAliasUtils)
{
    TContainer& c = GlobalContainer();
    const auto check = std::make_shared<TAnsweringCheck>();
    const auto utils = std::make_shared<TAnsweringAliasUtils>();
    c.RegisterInstance(check).Implements<IQvDatasetCheck>();
    c.RegisterInstance(utils).Implements<IQvDatasetAliasUtils>();
    c.Build();
    {
        TQuorvelSession session;
        IQvDatasetConnectionParamsPtr params;
        ASSERT_TRUE(session.UseDataDir(QStringLiteral("/data/Farm"), true, params));
        EXPECT_EQ(check->Asked, QStringList{QStringLiteral("/data/Farm")});
        EXPECT_EQ(params->GetLocation(), QStringLiteral("/checked"));
        EXPECT_EQ(params->GetAlias(), QStringLiteral("Farm"));

        // Nothing answers on port 1: the open fails after the alias's path was asked.
        TQvDatasetConnectionParams remote;
        remote.SetServerMode(TDbServerMode::smRemote);
        remote.SetLocation(QStringLiteral("127.0.0.1:1"));
        remote.SetAlias(QStringLiteral("qvt_farm"));
        session.CommitSessionChange(remote);
        EXPECT_EQ(utils->Asked, QStringList{QStringLiteral("qvt_farm")});
        EXPECT_EQ(session.WorkDir(), QStringLiteral("/srv/pg"));
        EXPECT_EQ(session.State(), qvsUndefined);
    }
    FreeCommsLayer();
}
