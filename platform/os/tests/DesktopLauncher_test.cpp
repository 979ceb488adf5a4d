/*
 * Checks what the launcher functions pass on and what they refuse, without starting anything on
 * the desktop. A recording launcher stands in for the real one, so a refusal shows both as a false
 * result and as a request that never arrived. The number of requests is asserted before any of
 * them is read.
 */
#include "platform/os/DesktopLauncher.h"

#include "testing/QvTest.h"

#include <QFile>

#include <vector>

namespace {

class DesktopLauncher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Returning true makes an accepted call succeed, so a false result in these tests comes
        // from the checks made before the launcher.
        QvOs::SetLauncher([this](const QvOs::TLaunchRequest& request) {
            Requests.push_back(request);
            return true;
        });
    }
    void TearDown() override { QvOs::SetLauncher({}); }

    std::vector<QvOs::TLaunchRequest> Requests;
};

TEST_F(DesktopLauncher, OnlyWebAddressesGoToTheBrowser)
{
    EXPECT_TRUE(QvOs::OpenWebAddress("https://example.org/help?a=1"));
    EXPECT_TRUE(QvOs::OpenWebAddress("HTTP://example.org"));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org",
                                "/usr/bin/xterm", "", "https://", "smb://host/share"})
        EXPECT_FALSE(QvOs::OpenWebAddress(refused)) << refused;
    // Nine addresses were tried and seven refused, so exactly two requests may have come through.
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Url.toString(), "https://example.org/help?a=1");
    EXPECT_TRUE(Requests[0].Program.isEmpty());
}

TEST_F(DesktopLauncher, DocumentsOpenButProgramsDoNot)
{
    const QString document = QvTest::TempPath("a b;$(x).pdf");
    QvTest::WriteFile(document, "%PDF");
    const QString script = QvTest::TempPath("run.sh");
    QvTest::WriteFile(script, "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);

    EXPECT_TRUE(QvOs::OpenDocument(document));
    EXPECT_FALSE(QvOs::OpenDocument(script));
    EXPECT_FALSE(QvOs::OpenDocument(QvTest::TempPath("missing.pdf")));
    // The test sets no execute bit here, so this refusal must have another ground than the
    // script's. The capital D shows that the case of the suffix does not matter.
    const QString launcher = QvTest::TempPath("report.Desktop");
    QvTest::WriteFile(launcher, "[Desktop Entry]\nExec=sh -c id\n");
    EXPECT_FALSE(QvOs::OpenDocument(launcher));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Url.toLocalFile(), document);
}

TEST_F(DesktopLauncher, ShowInFileManagerOpensTheFolderOfTheFile)
{
    const QString file = QvTest::TempPath("out/Transfer \"1\".txt");
    QvTest::WriteFile(file, "x");
    EXPECT_TRUE(QvOs::ShowInFileManager(file));
    // The folder of this path would be "nowhere/x.txt", which does not exist.
    EXPECT_FALSE(QvOs::ShowInFileManager(QvTest::TempPath("nowhere/x.txt") + "/y"));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Url.toLocalFile(), QvTest::TempDir() + "/out");
}

TEST_F(DesktopLauncher, ProgramsGetTheirArgumentsAsAList)
{
    EXPECT_TRUE(QvOs::StartProgram("tool", {"a b", "; rm -rf x"}));
    EXPECT_FALSE(QvOs::StartProgram("", {}));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Arguments, QStringList({"a b", "; rm -rf x"}));
}

} // namespace
