#include "export/ETransferFile.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "export/EExportTypes.h"
#include "platform/os/AnsiCodePage.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
        file.Write(QStringLiteral("Café "));
        file.WriteLn(QStringLiteral("€ 5 – ok"));
        file.WriteLn(QStringLiteral("日本"));
        file.Close();
    }
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("Caf\xe9 \x80 5 \x96 ok\r\n??\r\n"));

    QvOs::SetAnsiCodePage(QStringLiteral("ISO-8859-15"));
    TTransferTextFile file;
    file.Open(path, TTransferTextFile::TMode::Direct);
    file.WriteLn(QStringLiteral("€"));
    file.Close();
    QvOs::SetAnsiCodePage(QStringLiteral("windows-1252"));
    EXPECT_EQ(QvTest::ReadFile(path), QByteArray("\xa4\r\n"));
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
    EXPECT_EQ(FilesIn(folder), QStringList({"ledger.Err", "ledger.TFR"}));
}

TEST(TransferFile, AFailedRunLeavesNoTransferFileAndKeepsTheErrorFile)
{
    const QString folder = QvTest::TempPath(QStringLiteral("exports"));
    const QString path = folder + QStringLiteral("/ledger.TFR");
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
        transfer.WriteLn(QStringLiteral("half a record"));
    }
    EXPECT_EQ(FilesIn(folder), QStringList({"ledger.Err"}));
}

TEST(TransferFile, ANameThatWouldBeItsOwnErrorFileIsRefusedBeforeAnythingIsWritten)
{
    const QString folder = QvTest::TempDir() + QStringLiteral("/new/exports");
    TTransferTextFile transfer;
    TTransferTextFile error;
    EXPECT_THROW(OpenTransferFiles(folder + QStringLiteral("/ledger.Err"), transfer, error),
                 EExportFileName);
    EXPECT_FALSE(transfer.IsOpen());
    EXPECT_FALSE(error.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(QvTest::TempDir() + QStringLiteral("/new")));

    const QString existing = QvTest::TempPath(QStringLiteral("old/ledger.Err"));
    QvTest::WriteFile(existing, "kept\r\n");
    EXPECT_THROW(OpenTransferFiles(existing, transfer, error), EExportFileName);
    EXPECT_EQ(QvTest::ReadFile(existing), QByteArray("kept\r\n"));
}

TEST(TransferFile, AFolderThatCannotBeMadeIsAnInOutError)
{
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
