/*
 * Checks folder paths, path joining, screen helpers, user names, shutdown requests and format
 * lists against surroundings the tests can replace: a program version, screen facts and a launcher
 * that records instead of running anything. These settings outlast the call that makes them, so
 * whoever sets one also takes it back. Folder tests build the expected paths from QV_HOME, while
 * the user-name test meets the real account and so accepts more than one outcome.
 */
#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"

#include "platform/os/DesktopLauncher.h"
#include "platform/os/SystemInfo.h"

#include "testing/QvTest.h"

#include <QDir>

#include <vector>

namespace {

class FolderLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 5));
        Home = QDir::cleanPath(qEnvironmentVariable("QV_HOME"));
    }
    void TearDown() override { SetProgramVersionInfo(nullptr); }

    QString Home;
};

TEST_F(FolderLayout, FoldersOfOneProgramVersion)
{
    const QString C = Home + "/common";
    const QString L = Home + "/local";
    const QString R = Home + "/roaming";
    struct Case
    {
        QString Actual;
        QString Expected;
    };
    // The program-data major folder ends in a slash, unlike its roaming and local counterparts, so
    // code that appends to these paths must not assume one form. The folder number 99 gives an
    // empty string.
    const Case cases[] = {
        {TMvWinPath::GetCommonAppDataDir(), C},
        {TMvWinPath::GetLocalAppDataDir(), L},
        {TMvWinPath::GetRoamingAppDataDir(), R},
        {TMvWinPath::GetMyDocumentsDir(), Home + "/documents"},
        {TMvWinPath::GetProgramDataProductDir(), C + "/Morvane/Ostrel"},
        {TMvWinPath::GetProgramDataCommonDir(), C + "/Morvane/Ostrel/Common"},
        {TMvWinPath::GetProgramDataLiveDir(), C + "/Morvane/Ostrel/Live"},
        {TMvWinPath::GetProgramDataMajorVersionDir(), C + "/Morvane/Ostrel/11/"},
        {TMvWinPath::GetProgramDataVersionDir(), C + "/Morvane/Ostrel/11.8"},
        {TMvWinPath::GetLogsDir(), C + "/Morvane/Ostrel/11/Logs"},
        {TMvWinPath::GetTokensDir(), C + "/Morvane/Ostrel/11/TOKENS"},
        {TMvWinPath::GetRoamingProductDir(), R + "/Morvane/Ostrel"},
        {TMvWinPath::GetRoamingCommonDir(), R + "/Morvane/Ostrel/Common"},
        {TMvWinPath::GetRoamingMajorVersionDir(), R + "/Morvane/Ostrel/11"},
        {TMvWinPath::GetRoamingVersionDir(), R + "/Morvane/Ostrel/11.8"},
        {TMvWinPath::GetLocalProductDir(), L + "/Morvane/Ostrel"},
        {TMvWinPath::GetLocalCommonDir(), L + "/Morvane/Ostrel/Common"},
        {TMvWinPath::GetLocalMajorVersionDir(), L + "/Morvane/Ostrel/11"},
        {TMvWinPath::GetLocalVersionDir(), L + "/Morvane/Ostrel/11.8"},
        {TMvWinPath::GetLocalDataVersionDir(), L + "/Morvane/Ostrel/11.8"},
        {TMvWinPath::GetSpecialWindowsDir(99), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Actual, c.Expected);
}

TEST_F(FolderLayout, ProgramFolders)
{
    const QString program = TMvWinPath::GetProgramDir();
    EXPECT_FALSE(program.endsWith('/'));
    EXPECT_EQ(TMvWinPath::GetReportTemplatesDir(), program + "/ReportTemplates");
    // No Template folder stands beside the test program, so the version folder's is used.
    EXPECT_EQ(TMvWinPath::GetTemplateDir(), Home + "/common/Morvane/Ostrel/11.8/Template");
}

// An empty first part must add no separator, since /b would turn a relative name into an absolute
// one.
TEST(CombinePath, SeparatorOnlyWhereNeededAndFullPathsWin)
{
    EXPECT_EQ(CombinePath("/a", "b"), "/a/b");
    EXPECT_EQ(CombinePath("/a/", "b"), "/a/b");
    EXPECT_EQ(CombinePath("/a", "/x/y"), "/x/y");
    EXPECT_EQ(CombinePath("", "b"), "b");
}

class ScreenHelpers : public ::testing::Test
{
protected:
    // Builds the facts afresh, so a second Pin in one test replaces the whole of the first.
    void Pin(double dpi, bool smoothing = true, bool subpixel = true)
    {
        QvOs::TScreenFacts facts;
        facts.LogicalDpiX = dpi;
        facts.FontSmoothing = smoothing;
        facts.SubpixelSmoothing = subpixel;
        facts.UiFontName = "DejaVu Sans";
        facts.UiFontPointSize = 10;
        QvOs::SetScreenFactsForTesting(facts);
    }
    void TearDown() override { QvOs::SetScreenFactsForTesting(std::nullopt); }
};

TEST_F(ScreenHelpers, ScalingRoundsHalvesToEven)
{
    // 144 over the usual 96 dpi is 1.5, so 5 becomes 7.5 and goes to the even 8. At 120 dpi, 10
    // becomes 12.5 and goes down to 12, where rounding halves up would give 13.
    Pin(144);
    EXPECT_EQ(ScaleByScreenDpi(10), 15);
    EXPECT_EQ(ScaleByScreenDpi(5), 8);
    Pin(120);
    EXPECT_EQ(ScaleByScreenDpi(10), 12);
    EXPECT_EQ(ScaleBy(3, 0.5L), 2);
    EXPECT_EQ(ScaleBy(-5, 0.5L), -2);
    // The product exceeds 32 bits, so the result type has to be wider.
    EXPECT_EQ(ScaleBy(1e12, 3), 3000000000000LL);
}

TEST_F(ScreenHelpers, ClearTypeNeedsFontSmoothing)
{
    Pin(96, true, true);
    EXPECT_TRUE(IsFontSmoothingEnabled());
    EXPECT_TRUE(IsClearTypeEnabled());
    Pin(96, true, false);
    EXPECT_FALSE(IsClearTypeEnabled());
    Pin(96, false, true);
    EXPECT_FALSE(IsFontSmoothingEnabled());
    EXPECT_FALSE(IsClearTypeEnabled());
}

TEST_F(ScreenHelpers, IconTitleFontIsTheSystemUiFont)
{
    Pin(96);
    QString name;
    int size = 0;
    GetIconTitleFontName(name, size);
    EXPECT_EQ(name, "DejaVu Sans");
    EXPECT_EQ(size, 10);
}

TEST(UserNames, AnswersWithoutRaising)
{
    QString user;
    EXPECT_TRUE(GetNetworkUserName(user));
    EXPECT_FALSE(user.isEmpty());
    // The old text shows whether a failing call empties the name: the test wants a non-empty name
    // exactly when the result is 0.
    QString name = "stale";
    const int result = GetUserDisplayName(name);
    EXPECT_EQ(result == 0, !name.isEmpty());
    if (result != 0) {
        EXPECT_EQ(result, ERROR_NONE_MAPPED);
    }
    EXPECT_FALSE(GetLocalComputerName().contains('.'));
}

TEST(ExitWindows, AsksTheSessionManagerWithoutAShell)
{
    std::vector<QvOs::TLaunchRequest> requests;
    QvOs::SetLauncher([&requests](const QvOs::TLaunchRequest& r) {
        requests.push_back(r);
        return true;
    });
    EXPECT_TRUE(ExitWindowsWithPrivilege(EWX_REBOOT | EWX_FORCE));
    EXPECT_TRUE(ExitWindowsWithPrivilege(EWX_POWEROFF));
    // The recorder would answer true, so false shows that the flags were refused before any
    // launch; the count of two below confirms it.
    EXPECT_FALSE(ExitWindowsWithPrivilege(0x100));
    // Taken back before the ASSERT, which leaves the test on failure: the recorder holds a
    // reference to the local vector and must not outlive it.
    QvOs::SetLauncher({});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Program, "systemctl");
    EXPECT_EQ(requests[0].Arguments, QStringList{"reboot"});
    EXPECT_EQ(requests[1].Arguments, QStringList{"poweroff"});
}

TEST(FormatLists, EnumerationFillsTheListThroughTheCallback)
{
    QStringList dates;
    EnumDateFormatsExEx(AddDateFormatToList, "en-AU", dates);
    ASSERT_FALSE(dates.isEmpty());
    EXPECT_TRUE(dates.first().contains("yy")) << dates.first().toStdString();
    QStringList times;
    EnumTimeFormatsEx(AddTimeFormatToList, "en-AU", times);
    ASSERT_FALSE(times.isEmpty());
    QStringList firstOnly;
    // The comma expression appends the format and then answers false, which must stop the
    // enumeration after one entry.
    EnumDateFormatsExEx([](const QString& f, QStringList& l) { return l.append(f), false; },
                        "en-AU", firstOnly);
    EXPECT_EQ(firstOnly.size(), 1);
}

} // namespace
