/*
 * Checks the facts reported about the user, screen and memory, and the formats of a locale. Most
 * values depend on the machine, so the tests compare them with each other or with Qt, or only ask
 * that they be plausible.
 */
#include "platform/os/LocaleFormats.h"
#include "platform/os/SystemInfo.h"

#include "testing/QvTest.h"

#include <QSysInfo>

namespace {

TEST(SystemInfo, UserAndComputer)
{
    EXPECT_FALSE(QvOs::UserName().isEmpty());
    EXPECT_EQ(QvOs::ComputerName(), QSysInfo::machineHostName());
}

TEST(SystemInfo, ScreenFactsComeFromTheApplicationUnlessPinned)
{
    const QvOs::TScreenFacts live = QvOs::ScreenFacts();
    EXPECT_GT(live.BitsPerPixel, 0);
    EXPECT_EQ(live.ColourPlanes, 1);
    EXPECT_GT(live.LogicalDpiX, 0.0);
    EXPECT_GT(live.UiFontPointSize, 0.0);

    QvOs::TScreenFacts pinned;
    pinned.LogicalDpiX = 144;
    pinned.BitsPerPixel = 8;
    QvOs::SetScreenFactsForTesting(pinned);
    const QvOs::TScreenFacts seen = QvOs::ScreenFacts();
    // The pin holds for the whole process, so it is lifted before the checks.
    QvOs::SetScreenFactsForTesting(std::nullopt);
    EXPECT_EQ(seen.LogicalDpiX, 144);
    EXPECT_EQ(seen.BitsPerPixel, 8);
}

TEST(SystemInfo, MemoryFromTheKernelHangsTogether)
{
    const QvOs::TMemoryStatus m = QvOs::MemoryStatus();
    ASSERT_GT(m.TotalPhysical, 0);
    EXPECT_LE(m.AvailablePhysical, m.TotalPhysical);
    // The page file figures include physical memory, so without swap the two totals may be equal
    // but never the other way round.
    EXPECT_GE(m.TotalPageFile, m.TotalPhysical);
    EXPECT_GE(m.AvailablePageFile, m.AvailablePhysical);
    EXPECT_LE(m.AvailablePageFile, m.TotalPageFile);
    EXPECT_GE(m.MemoryLoad, 0);
    EXPECT_LE(m.MemoryLoad, 100);
}

TEST(LocaleFormats, ShortFormatsOfALocale)
{
    const QStringList dates = QvOs::ShortDateFormats("en-AU");
    ASSERT_FALSE(dates.isEmpty());
    // Matches a year of two digits and one of four.
    EXPECT_TRUE(dates.first().contains("yy"));
    for (const QString& format : QvOs::ShortTimeFormats("de-DE")) {
        EXPECT_FALSE(format.contains('s')) << format.toStdString();
        EXPECT_TRUE(format.contains("mm")) << format.toStdString();
    }
}

} // namespace
