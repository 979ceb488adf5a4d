/*
 * Checks the naming and creation of temporary files, the private copies made by TQvCopyFile and
 * the colour count of the screen. The file tests work in the temp folder under QV_HOME. Their
 * exact names hold only while no such files are there at the start, because a taken name moves on
 * to the next millisecond.
 */
#include "core/base/QvTempFiles.h"

#include "platform/os/SystemInfo.h"

#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(TempFiles, TempDirectoryIsTheUsersWithASeparator)
{
    const QString folder = GetTempDirectory();
    EXPECT_EQ(folder, QDir::cleanPath(qEnvironmentVariable("QV_HOME")) + "/temp/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(TempFiles, NamesFollowTheTimedForm)
{
    // Each number is filled with a space to two characters, so the 9 becomes a space and a 9,
    // while milliseconds may take three characters, as in 999.
    const QString folder = GetTempDirectory();
    EXPECT_EQ(MakeTimedTempFileName("qv", QTime(14, 30, 59, 999)), folder + "qv143059999.tmp");
    EXPECT_EQ(MakeTimedTempFileName("qv", QTime(9, 5, 3, 7)), folder + "qv 9 5 3 7.tmp");
    EXPECT_EQ(MakeTimedTempFileName("qv", QTime(10, 10, 10, 42)), folder + "qv10101042.tmp");
}

TEST(TempFiles, ANameIsCreatedForThisUserAndNeverGivenTwice)
{
    const QTime time(9, 5, 3, 7);
    const QString first = MakeTimedTempFileName("qv", time);
    const QString second = MakeTimedTempFileName("qv", time);
    EXPECT_NE(first, second);
    // The first call has already created the file ending in 7, so the second finds the name taken
    // and moves on to 8.
    EXPECT_TRUE(second.endsWith("qv 9 5 3 8.tmp"));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(QFileInfo(first).size(), 0);
    EXPECT_EQ(QFile::permissions(first) & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Someone else's file under the next name is left alone.
    const QString taken = GetTempDirectory() + "qv 1 1 1 1.tmp";
    QvTest::WriteFile(taken, "theirs");
    EXPECT_TRUE(MakeTimedTempFileName("qv", QTime(1, 1, 1, 1)).endsWith("qv 1 1 1 2.tmp"));
    EXPECT_EQ(QvTest::ReadFile(taken), "theirs");
}

TEST(TempFiles, NowIsUsedWithoutATime)
{
    const QString name = MakeTimedTempFileName("qv");
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("qv"));
    EXPECT_TRUE(name.endsWith(".tmp"));
}

TEST(CopyFileToTemp, KeepsTheNameInAPrivateFolderOfItsOwn)
{
    const QString source = QvTest::TempPath("books/Statement May.pdf");
    QvTest::WriteFile(source, "pdf");
    TQvCopyFile copier;
    QString first;
    QString second;
    ASSERT_TRUE(copier.CopyFileToTemp(source, first));
    ASSERT_TRUE(copier.CopyFileToTemp(source, second));
    EXPECT_NE(first, second);
    for (const QString& copy : {first, second}) {
        EXPECT_EQ(QFileInfo(copy).fileName(), "Statement May.pdf");
        EXPECT_EQ(QvTest::ReadFile(copy), "pdf");
        const QString folder = QFileInfo(copy).absolutePath();
        // Each copy has a folder of its own directly inside the temp folder, which lets both
        // copies keep the same file name.
        EXPECT_EQ(QDir::cleanPath(QFileInfo(folder).absolutePath()),
                  QDir::cleanPath(GetTempDirectory()));
        EXPECT_EQ(QvTest::FileMode(folder) & 0777, 0700u);
        EXPECT_TRUE(copier.IsTempFile(copy));
    }
    EXPECT_FALSE(copier.IsTempFile(source));
    // Lying in the temp folder is not enough to count as a copy.
    EXPECT_FALSE(copier.IsTempFile(GetTempDirectory() + "Statement May.pdf"));

    copier.DeleteTempFile(source); // not a copy: stays
    EXPECT_TRUE(QFile::exists(source));
    copier.DeleteTempFile(first);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).absolutePath()));
    EXPECT_TRUE(QFile::exists(second));

    // A failed copy must empty the output path, so the old text has to go.
    QString none = "x";
    EXPECT_FALSE(copier.CopyFileToTemp(QvTest::TempPath("books/missing.pdf"), none));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(copier.CopyFileToTemp(QvTest::TempDir(), none));
}

TEST(ColourCount, PowerOfTheDepthCappedAt31Bits)
{
    struct Case
    {
        int Bits;
        int Planes;
        int32_t Colours;
    };
    // Bits times planes is the power of two: 4 by 4 gives 16 and so 65536. From 31 on, the result
    // no longer fits int32_t and its largest value is given instead, while 30 still gives the
    // exact number.
    const Case cases[] = {{32, 1, 2147483647}, {16, 1, 65536},      {8, 1, 256},
                          {4, 4, 65536},       {31, 1, 2147483647}, {30, 1, 1073741824}};
    for (const Case& c : cases) {
        QvOs::TScreenFacts facts;
        facts.BitsPerPixel = c.Bits;
        facts.ColourPlanes = c.Planes;
        QvOs::SetScreenFactsForTesting(facts);
        EXPECT_EQ(GetScreenColourCount(), c.Colours) << c.Bits;
    }
    QvOs::SetScreenFactsForTesting(std::nullopt);
}

} // namespace
