/*
 * Checks that both ways of opening an input file accept a regular file up to a size limit, or a
 * link to one, and refuse the rest with a fixed text. A table pairs each path with its refusal,
 * and one loop runs both functions over it.
 */
#include "platform/os/RegularFile.h"

#include "testing/QvTest.h"

#include <QElapsedTimer>

namespace {

using QvTest::TNotAFile;

TEST(RegularFile, OnlyRegularFilesWithinTheLimitAreRead)
{
    // A plain open of a named pipe for reading waits until a writer comes, so a mistake here would
    // hang the run, not fail it.
    const QvTest::TPipeWatchdog watchdog;
    const QString file = QvTest::TempPath(QStringLiteral("in/Id.qvn"));
    // Exactly at the limit of 512 and still read; the 513 bytes further down are one too many.
    QvTest::WriteFile(file, QByteArray(512, 'a'));
    const QString link = QvTest::TempPath(QStringLiteral("in/Link.qvn"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString large = QvTest::TempPath(QStringLiteral("in/Large.qvn"));
    QvTest::WriteFile(large, QByteArray(513, 'a'));

    struct TCase
    {
        QString Path;
        QString Refusal; // empty when the file is read
    };
    std::vector<TCase> cases = {
        {file, ""},
        {link, ""},
        {large, "It is larger than 512 bytes, more than a file of its kind holds."},
        {QvTest::TempPath(QStringLiteral("in/Missing.qvn")), "No such file or directory"},
    };
    for (const auto& [kind, refusal] :
         {std::pair(TNotAFile::NamedPipe, "It is a named pipe, not a file."),
          std::pair(TNotAFile::LinkToDevZero, "It is a device, not a file."),
          std::pair(TNotAFile::Folder, "It is a folder, not a file.")}) {
        const QString path = QvTest::TempPath(QStringLiteral("in/Other%1.qvn").arg(int(kind)));
        QvTest::MakeNotAFile(kind, path);
        cases.push_back({path, QString::fromLatin1(refusal)});
    }
    for (const TCase& c : cases) {
        const QString& expected = c.Refusal;
        QString error;
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> data = QvOs::ReadRegularFile(c.Path, 512, error);
        // A refusal has to come at once, not after waiting on the pipe or reading from the endless
        // device.
        EXPECT_LT(timer.elapsed(), 500) << c.Path.toStdString();
        EXPECT_EQ(error, expected) << c.Path.toStdString();
        EXPECT_EQ(data, expected.isEmpty() ? std::optional(QByteArray(512, 'a')) : std::nullopt)
            << c.Path.toStdString();
        // Emptied so that a text left by the first call cannot pass for the second one's.
        error.clear();
        const std::unique_ptr<QFile> opened = QvOs::OpenRegularFile(c.Path, 512, error);
        EXPECT_EQ(error, expected) << c.Path.toStdString();
        EXPECT_EQ(opened != nullptr, expected.isEmpty()) << c.Path.toStdString();
    }
}

} // namespace
