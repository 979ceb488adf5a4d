#include "ui/dialogs/Suite.HelpWindowManager.h"

#include "core/startup/AAppInitBase.h"
#include "platform/os/DesktopLauncher.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/tests/UiTestSupport.h"

namespace {

class HelpWindowManager : public ::testing::Test
{
protected:
    std::vector<QUrl> Opened;
    TBoxAnswerer Boxes;
    void SetUp() override
    {
        QvOs::SetLauncher([this](const QvOs::TLaunchRequest& r) {
            Opened.push_back(r.Url);
            return true;
        });
    }
    void TearDown() override
    {
        QvOs::SetLauncher({});
        AppStartupState().HelpFile.clear();
    }
};

} // namespace

TEST_F(HelpWindowManager, ContextHelpOpensTheHelpFileWithTheDesktop)
{
    const QString file = QvTest::TempPath("help/Export.chm");
    QvTest::WriteFile(file, "help");
    AppStartupState().HelpFile = file;
    THelpWindowManager manager;
    EXPECT_TRUE(QvApp::HelpContext(1234)); // a topic the viewer cannot reach opens the file
    EXPECT_TRUE(QvApp::HelpCommand(QvApp::HELP_CONTEXTPOPUP, 5));
    ASSERT_EQ(2u, Opened.size());
    EXPECT_EQ(QUrl::fromLocalFile(file), Opened[0]);

    EXPECT_TRUE(QvApp::HelpCommand(QvApp::HELP_KEY, 0));
    EXPECT_TRUE(QvApp::HelpCommand(QvApp::HELP_INDEX, 0));
    EXPECT_EQ(2u, Opened.size()) << "keyword and index requests show nothing";
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(HelpWindowManager, MissingHelpFileGivesAClearMessage)
{
    AppStartupState().HelpFile = QvTest::TempPath("nowhere/Export.chm");
    {
        THelpWindowManager manager;
        EXPECT_TRUE(QvApp::HelpContext(7));
    }
    EXPECT_TRUE(Opened.empty());
    ASSERT_EQ(1u, Boxes.Shown.size());
    EXPECT_EQ("Help is not available", Boxes.Last().Title);
    EXPECT_EQ("The help for this program is not installed.", Boxes.Last().Text);
    EXPECT_FALSE(Boxes.Last().Text.contains("nowhere")) << "no path the user cannot use";
    EXPECT_FALSE(QvApp::HelpContext(7)) << "a freed manager no longer answers";
}
