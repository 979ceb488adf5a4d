/*
 * Checks the bytes TTransferTextFile writes, when a file appears under its name and what remains
 * after a failed run. OpenTransferFiles opens a pair, the transfer file and an .Err file beside
 * it; the first takes its name at Close, while the second outlives a run that is discarded. Write
 * and WriteLn build the lines, and Close or Discard settles the file, so the contents are read
 * back after that. Failures of the system are provoked for real, with a size limit in a child
 * process, a full device and a file where a folder is needed.
 */
#include "export/ETransferFile.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "export/EExportTypes.h"
#include "platform/os/AnsiCodePage.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Hidden files are listed too, so a leftover working file with a leading dot would show up;
// sorting by name keeps the comparisons stable.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(TransferFile, LinesInTheAnsiCodePageWithCrLf)
{
    const QString path = QvTest::TempPath(QStringLiteral("out/SOL_6.TFR"));
    {
        TTransferTextFile file;
        file.Open(path, TTransferTextFile::TMode::Direct);
        // Write ends no line, so this text and the next call make up one line of the file.
        file.Write(QStringLiteral("Café "));
        file.WriteLn(QStringLiteral("€ 5 – ok"));
        file.WriteLn(QStringLiteral("日本"));
        file.Close();
    }
    // In windows-1252 é is E9, € is 80 and the dash is 96. The two Japanese characters have no
    // place there and become one question mark each.
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("Caf\xe9 \x80 5 \x96 ok\r\n??\r\n"));

    // The same euro sign is A4 in this code page. The setting outlasts the file object, so it is
    // put back below for the tests that follow.
    QvOs::SetAnsiCodePage(QStringLiteral("ISO-8859-15"));
    TTransferTextFile file;
    file.Open(path, TTransferTextFile::TMode::Direct);
    file.WriteLn(QStringLiteral("€"));
    file.Close();
    QvOs::SetAnsiCodePage(QStringLiteral("windows-1252"));
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("\xa4\r\n"));
}

// Writes a transfer file of 64 KB and ends it; what the run reports, or "written".
QString WriteAndClose(const QString& path, TTransferTextFile::TMode mode)
{
    try {
        TTransferTextFile file;
        file.Open(path, mode);
        // 62 characters and CR LF make 64 bytes, and 1024 such lines make 65536, far above the
        // 4096 the limited child may write.
        for (int i = 0; i < 1024; ++i)
            file.WriteLn(QString(62, u'x'));
        // Close belongs inside the try: buffered bytes may reach the disk no earlier than here,
        // and their failure has to be reported as well.
        file.Close();
        return QStringLiteral("written");
    } catch (const EInOutError& e) {
        return e.Message();
    }
}

// The same in a child process that may write files of at most 4 KB, as a quota or `ulimit -f`
// sets it; the signal the limit raises is ignored, so that the write itself fails.
QString WriteAndCloseUnderASizeLimit(const QString& path, TTransferTextFile::TMode mode)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return QStringLiteral("no pipe");
    // The limit is set in a child because a lowered hard limit cannot be raised again without
    // privileges and would hamper the remaining tests.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // By default this signal ends the process; ignored, it lets the write return the error
        // "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray answer = WriteAndClose(path, mode).toUtf8();
        // The answer goes through a pipe, which the file size limit does not touch.
        const ssize_t written = write(pipeEnds[1], answer.constData(), size_t(answer.size()));
        // _exit leaves without exit handlers or flushing output buffers inherited from the parent,
        // and keeps the child from running on into the other tests.
        _exit(written == answer.size() ? 0 : 1);
    }
    // The parent has to give up its own write end, or the loop below would never see the end of
    // the data and would hang.
    close(pipeEnds[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained, so the child cannot block on a full pipe while the
    // parent waits for it.
    waitpid(child, &status, 0);
    return QString::fromUtf8(answer);
}

TEST(TransferFile, AWriteThatFailsSaysTheSystemsReason)
{
    const QString folder = QvTest::TempPath(QStringLiteral("limited"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto mode : {TTransferTextFile::TMode::Staged, TTransferTextFile::TMode::Direct}) {
        const QString path = folder + QStringLiteral("/ledger.TFR");
        const QString answer = WriteAndCloseUnderASizeLimit(path, mode);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Cannot write")) &&
                    answer.endsWith(QStringLiteral("\"%1\": File too large").arg(path)))
            << answer.toStdString();
        // A staged file that could not be ended leaves nothing behind.
        if (mode == TTransferTextFile::TMode::Staged) {
            EXPECT_TRUE(FilesIn(folder).isEmpty()) << FilesIn(folder).join(u' ').toStdString();
        }
    }

    // A full disk.
    if (QFileInfo(QStringLiteral("/dev/full")).isWritable()) {
        // The device refuses writes with "no space left". Direct mode is used so that they go to
        // the device itself.
        const QString answer =
            WriteAndClose(QStringLiteral("/dev/full"), TTransferTextFile::TMode::Direct);
        EXPECT_TRUE(answer.endsWith(QStringLiteral("\"/dev/full\": No space left on device")))
            << answer.toStdString();
    }
}

TEST(TransferFile, ALineBreakInsideATextBecomesABlank)
{
    const QString path = QvTest::TempPath(QStringLiteral("out/lines.TFR"));
    TTransferTextFile file;
    file.Open(path, TTransferTextFile::TMode::Direct);
    // CR LF together gives one blank, as in "a b,", and a lone CR or LF gives one as well, as in
    // "c d e". A line of the file thus ends nowhere but at WriteLn.
    file.Write(QStringLiteral("a\r\nb,"));
    file.WriteLn(QStringLiteral("c\rd\ne"));
    file.WriteLn();
    file.Close();
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("a b,c d e\r\n\r\n"));
}

TEST(TransferFile, TheTransferFileTakesItsNameOnlyWhenTheRunEnds)
{
    const QString folder = QvTest::TempPath(QStringLiteral("exports/farm"));
    const QString path = folder + QStringLiteral("/ledger.TFR");
    TTransferTextFile transfer;
    TTransferTextFile error;
    OpenTransferFiles(path, transfer, error);
    transfer.WriteLn(QStringLiteral("H,header"));
    error.WriteLn(QStringLiteral("Date Warning- x"));
    EXPECT_FALSE(QFileInfo::exists(path));
    transfer.Close();
    error.Close();
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("H,header\r\n"));
    EXPECT_EQ(QvTest::ReadFile(folder + QStringLiteral("/ledger.Err")),
              QByteArray("Date Warning- x\r\n"));
    // The exact list also shows that no working file stays behind after both are closed.
    EXPECT_EQ(FilesIn(folder), QStringList({"ledger.Err", "ledger.TFR"}));
}

TEST(TransferFile, AFailedRunLeavesNoTransferFileAndKeepsTheErrorFile)
{
    const QString folder = QvTest::TempPath(QStringLiteral("exports"));
    const QString path = folder + QStringLiteral("/ledger.TFR");
    // The earlier result has to go too: if it stayed, a failed run would leave a file that looks
    // like its output.
    QvTest::WriteFile(path, "an earlier run\r\n");
    {
        TTransferTextFile transfer;
        TTransferTextFile error;
        OpenTransferFiles(path, transfer, error);
        transfer.WriteLn(QStringLiteral("half a record"));
        error.WriteLn(QStringLiteral("Missing GST Control amount"));
        transfer.Discard();
        error.Close();
    }
    EXPECT_EQ(FilesIn(folder), QStringList({"ledger.Err"}));
    EXPECT_EQ(QvTest::ReadFile(folder + QStringLiteral("/ledger.Err")),
              QByteArray("Missing GST Control amount\r\n"));

    // A writer that unwinds past its open files leaves nothing under the name either.
    {
        TTransferTextFile transfer;
        TTransferTextFile error;
        OpenTransferFiles(path, transfer, error);
        // Neither file is closed or discarded here, so the destructors alone decide what remains.
        transfer.WriteLn(QStringLiteral("half a record"));
    }
    EXPECT_EQ(FilesIn(folder), QStringList({"ledger.Err"}));
}

TEST(TransferFile, ANameThatWouldBeItsOwnErrorFileIsRefusedBeforeAnythingIsWritten)
{
    // Neither level of this folder exists, so the check on "/new" below shows that the name is
    // refused before any folder is made.
    const QString folder = QvTest::TempDir() + QStringLiteral("/new/exports");
    TTransferTextFile transfer;
    TTransferTextFile error;
    EXPECT_THROW(OpenTransferFiles(folder + QStringLiteral("/ledger.Err"), transfer, error),
                 EExportFileName);
    EXPECT_FALSE(transfer.IsOpen());
    EXPECT_FALSE(error.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempDir() + QStringLiteral("/new")));

    // With a file already under that name, the refusal must also come before it is opened for
    // writing and emptied.
    const QString existing = QvTest::TempPath(QStringLiteral("old/ledger.Err"));
    QvTest::WriteFile(existing, "kept\r\n");
    EXPECT_THROW(OpenTransferFiles(existing, transfer, error), EExportFileName);
    EXPECT_EQ(QvTest::ReadFile(existing), QByteArray("kept\r\n"));
}

TEST(TransferFile, AFolderThatCannotBeMadeIsAnInOutError)
{
    // A plain file stands where the folder would be, so no folder can be made below it and no file
    // opened in it.
    const QString blocker = QvTest::TempPath(QStringLiteral("blocker"));
    QvTest::WriteFile(blocker, "a file, not a folder");
    TTransferTextFile transfer;
    TTransferTextFile error;
    EXPECT_THROW(OpenTransferFiles(blocker + QStringLiteral("/sub/ledger.TFR"), transfer, error),
                 EInOutError);
    EXPECT_THROW(
        transfer.Open(blocker + QStringLiteral("/ledger.TFR"), TTransferTextFile::TMode::Direct),
        EInOutError);
}

} // namespace
