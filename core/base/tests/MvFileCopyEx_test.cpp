/*
 * Copies and moves single files through CopyFileWithProgress and MoveFileWithProgress and looks at
 * what is left on disk. Failures and cancelling arrive as an EMvException, whose text MessageOf
 * hands to the tests for an exact comparison. The success cases compare the target's bytes, and
 * the copy also its permissions, modification time and progress reports.
 */
#include "core/base/MvFileCopyEx.h"

#include "core/base/MvExcept.h"

#include "testing/QvTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Gives a null string when action throws nothing, so a comparison with an expected message also
// fails if the exception is missing. Exceptions of other types pass through to the test framework.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EMvException& e) {
        return e.Message();
    }
    return QString();
}

TEST(FileCopyEx, CopiesOverTheTargetAndReportsProgress)
{
    const QString src = QvTest::TempPath("src.bin");
    const QString dst = QvTest::TempPath("dst.bin");
    // 3 * 1048576 + 17 = 3145745 bytes is an odd size, so copying in blocks of any even size must
    // end on a short block.
    const QByteArray data(3 * 1024 * 1024 + 17, 'x');
    QvTest::WriteFile(src, data);
    QvTest::WriteFile(dst, "old");
    QFile::setPermissions(src, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    std::vector<std::pair<int64_t, int64_t>> calls;
    EXPECT_TRUE(CopyFileWithProgress(src, dst, [&calls](int64_t total, int64_t done, bool&) {
        calls.emplace_back(total, done);
    }));
    EXPECT_EQ(QvTest::ReadFile(dst), data);
    EXPECT_EQ(QFile::permissions(dst), QFile::permissions(src));
    EXPECT_EQ(QFileInfo(dst).lastModified(), QFileInfo(src).lastModified());
    // Asserted rather than expected, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), std::make_pair(int64_t(data.size()), int64_t(0)));
    EXPECT_EQ(calls.back(), std::make_pair(int64_t(data.size()), int64_t(data.size())));
}

TEST(FileCopyEx, CancelledCopyLeavesTheTargetAsItWas)
{
    const QString src = QvTest::TempPath("src.bin");
    const QString dst = QvTest::TempPath("dst.bin");
    QvTest::WriteFile(src, QByteArray(qsizetype(2) * 1024 * 1024, 'n'));
    QvTest::WriteFile(dst, "old");
    const QString message = MessageOf([&] {
        // The first report, with done at 0, passes; cancelling waits until some bytes have been
        // copied.
        CopyFileWithProgress(src, dst,
                             [](int64_t, int64_t done, bool& cancel) { cancel = done > 0; });
    });
    EXPECT_EQ(message, QString("Failed to copy file. Error: %1").arg(ECANCELED));
    EXPECT_EQ(QvTest::ReadFile(dst), "old");
    // Nothing of the half copy is left beside the target.
    EXPECT_EQ(QDir(QvTest::TempDir()).entryList(QDir::Files).size(), 2);
}

TEST(FileCopyEx, Errors)
{
    const QString dst = QvTest::TempPath("dst.bin");
    EXPECT_EQ(MessageOf([&] { CopyFileWithProgress(QvTest::TempPath("none"), dst); }),
              "File not found.");
    const QString src = QvTest::TempPath("src.bin");
    QvTest::WriteFile(src, "x");
    // src is a plain file, so using it as a folder in the target path gives ENOTDIR.
    EXPECT_EQ(MessageOf([&] { CopyFileWithProgress(src, src + "/f"); }),
              QString("Failed to copy file. Error: %1").arg(ENOTDIR));
    EXPECT_FALSE(QFileInfo::exists(dst));
}

TEST(FileCopyEx, MoveDeletesTheSourceAfterCopying)
{
    const QString src = QvTest::TempPath("src.txt");
    const QString dst = QvTest::TempPath("sub/dst.txt");
    QvTest::WriteFile(src, "moved");
    EXPECT_TRUE(MoveFileWithProgress(src, dst));
    EXPECT_FALSE(QFileInfo::exists(src));
    EXPECT_EQ(QvTest::ReadFile(dst), "moved");
}

} // namespace
