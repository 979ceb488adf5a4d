/*
 * Exercises the splash window through its process-wide create, progress and free functions, and
 * the choice of its graphic through a static lookup. The program version record is process-wide
 * too, so a guard object installs a fixed one before the splash is created and clears it when the
 * test ends.
 */
#include "ui/forms/Qv.UI.Splash.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QLabel>

namespace {

struct TPinnedVersion
{
    TPinnedVersion()
    {
        auto version = std::make_shared<TQvVersionInfo>(11, 0, 3, 42, "/opt/q/Ostrel");
        version->SetVersionSuffix("beta");
        version->SetLegalCopyright("(c) The maker");
        SetProgramVersionInfo(version);
    }
    ~TPinnedVersion()
    {
        // The destructor also runs when an ASSERT leaves the test early, so no splash or version
        // record carries over to the next test.
        FreeSplash();
        SetProgramVersionInfo(nullptr);
    }
};

QString LabelText(const TSplashScreen* splash, const char* name)
{
    return splash->SplashBox()->findChild<QLabel*>(name)->text();
}

} // namespace

TEST(Splash, ShowsVersionNoticeAndProgress)
{
    TPinnedVersion version;
    CreateSplash();
    TSplashScreen* splash = Splash();
    ASSERT_NE(nullptr, splash);
    EXPECT_TRUE(splash->SplashBox()->isVisible());
    EXPECT_EQ("Starting", LabelText(splash, "lblProgress"));
    EXPECT_EQ("11.0.3.42", LabelText(splash, "lblVersion"));
    EXPECT_EQ("beta", LabelText(splash, "lblOtherInfo"));
    EXPECT_EQ(GetProgramVersionInfo()->GetLegalCopyrightString(),
              LabelText(splash, "showCopyright"));
    EXPECT_EQ("PNG_QVESPLASH_100", splash->SplashResName());
    EXPECT_FALSE(splash->SplashBox()->findChild<QLabel*>("qvImage")->pixmap().isNull());

    SplashProgress("Loading...");
    EXPECT_EQ("Loading...", LabelText(splash, "lblProgress"));
    FreeSplash();
    EXPECT_EQ(nullptr, Splash());
    SplashProgress("nobody sees this"); // does nothing without a splash
}

TEST(Splash, NoneWhileAnotherProgramOfTheFamilyRuns)
{
    TPinnedVersion version;
    // Holding this mutex stands in for another running program, so it has to exist before
    // CreateSplash is called.
    TMvNamedMutex other(FamilyMutexName);
    CreateSplash();
    EXPECT_EQ(nullptr, Splash());
}

TEST(Splash, GraphicByProgramAndScale)
{
    // With Export set, 1.5 still gives the 100 graphic; without it, 2.75 falls back to 250 and 0.9
    // goes up to 100.
    const struct
    {
        bool Export;
        float Factor;
        const char* Name;
    } cases[] = {{true, 1.5f, "PNG_QVESPLASH_100"},  {true, 2.0f, "PNG_QVESPLASH_200"},
                 {false, 1.5f, "PNG_QVSPLASH_150"},  {false, 1.25f, "PNG_QVSPLASH_125"},
                 {false, 2.75f, "PNG_QVSPLASH_250"}, {false, 0.9f, "PNG_QVSPLASH_100"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Name, TSplashScreen::GraphicResName(c.Export, c.Factor)) << c.Factor;
}
