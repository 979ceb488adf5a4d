#include "core/log/Qv.MessageService.h"
#include "testing/QvTest.h"
#include "web/Qv.Web.InternetCheck.h"

#include <gtest/gtest.h>

namespace {

class TErrorBoxes : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString&,
                             const QString&, TQvMsgType type) override
    {
        Shown << title + '|' + message;
        EXPECT_EQ(type, TQvMsgType::mtError);
    }
    void ProductWarningMsg(const QString&, const QString&, const QString&, const QString&) override
    {}
    void ProductWarningLinkMsg(const QString&, const QString&) override {}
    void ProductInfoMsgEx(const QString&, const QString&) override {}
    void ShowMessage(const QString&) override {}
    QStringList Shown;
};

class InternetCheckTest : public ::testing::Test
{
protected:
    void SetUp() override { TQvMessageService::Register(fBoxes); }
    void TearDown() override
    {
        TQvMessageService::Register(nullptr);
        TQvInternetCheck::SetEnabled(true);
    }

    TQvInternetCheck Check(TQvConnectedState aState)
    {
        return TQvInternetCheck([aState] { return aState; },
                                [this](const QString& line) { fLog << line; });
    }

    std::shared_ptr<TErrorBoxes> fBoxes = std::make_shared<TErrorBoxes>();
    QStringList fLog;
};

TEST_F(InternetCheckTest, OfflineTellsTheUserOnceUnlessTheCheckIsOff)
{
    EXPECT_FALSE(Check({false, 0}).CheckInternetConnection());
    EXPECT_EQ(fBoxes->Shown,
              QStringList({"No active internet connection found.|You need to be connected to the "
                           "internet to continue.\r\nPlease ensure you are connected then try "
                           "again."}));
    EXPECT_EQ(fLog, QStringList({"InternetGetConnectedState returned FALSE", "DWORD Flags = 0"}));

    fLog.clear();
    TQvInternetCheck::SetEnabled(false);
    EXPECT_TRUE(Check({false, 0}).IsInternetConnected());
    EXPECT_TRUE(Check({false, 0}).CheckInternetConnection());
    EXPECT_EQ(fBoxes->Shown.size(), 1);
    EXPECT_EQ(fLog.mid(0, 3),
              QStringList({"InternetGetConnectedState returned FALSE", "DWORD Flags = 0",
                           "Ignored Internet checking results"}));
}

TEST_F(InternetCheckTest, ALanBehindAProxyLogsTheProxyFirst)
{
    EXPECT_TRUE(Check({true, 6}).IsInternetConnected());
    EXPECT_EQ(fLog, QStringList({"InternetGetConnectedState returned TRUE", "DWORD Flags = 6",
                                 "INTERNET_CONNECTION_PROXY (4)", "INTERNET_CONNECTION_LAN (2)"}));
}

TEST_F(InternetCheckTest, TheRoutingTablesSayWhetherTheMachineIsOnLine)
{
    const QString header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QString v4Default =
        header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const QString v4Local =
        header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const QString zeros(32, '0');
    const QString v6Unreachable =
        zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";
    const QString v6Default = zeros + " 00 " + zeros +
                              " 00 fe800000000000000000000000000001 00000400 00000001 "
                              "00000000 00450003 eth0\n";
    const struct
    {
        QString Route;
        QString Ipv6Route;
        bool Connected;
    } cases[] = {{v4Default, "", true},
                 {v4Local, v6Unreachable, false},
                 {v4Local, v6Default, true},
                 {"", "", false}};
    QProcessEnvironment noProxy;
    for (const auto& c : cases) {
        QvTest::WriteFile(QvTest::TempPath("route"), c.Route.toLatin1());
        QvTest::WriteFile(QvTest::TempPath("ipv6_route"), c.Ipv6Route.toLatin1());
        const TQvConnectedState state =
            ReadConnectedState(QvTest::TempPath("route"), QvTest::TempPath("ipv6_route"), noProxy);
        EXPECT_EQ(state.Connected, c.Connected)
            << c.Route.toStdString() << c.Ipv6Route.toStdString();
        EXPECT_EQ(state.Flags, c.Connected ? 2U : 0U);
    }
    QProcessEnvironment proxy;
    proxy.insert("https_proxy", "http://proxy.example:3128");
    EXPECT_EQ(
        ReadConnectedState(QvTest::TempPath("route"), QvTest::TempPath("ipv6_route"), proxy).Flags,
        4U);
}

} // namespace
