#include "export/ETransferFile.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "export/EExportTypes.h"
#include "platform/os/AnsiCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include <cerrno>

TTransferTextFile::TTransferTextFile() = default;

// An uncommitted QSaveFile removes its temporary file as it goes.
TTransferTextFile::~TTransferTextFile() = default;

void TTransferTextFile::Open(const QString& path, TMode mode)
{
    if (IsOpen())
        Close();
    FPath = path;
    FMode = mode;
    std::unique_ptr<QFileDevice> file;
    if (mode == TMode::Staged) {
        auto staged = std::make_unique<QSaveFile>(path);
        staged->setDirectWriteFallback(false);
        file = std::move(staged);
    } else {
        file = std::make_unique<QFile>(path);
    }
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("Cannot create file \"%1\": %2").arg(path, file->errorString()));
    FFile = std::move(file);
}

void TTransferTextFile::Write(const QString& text)
{
    if (!IsOpen())
        Fail(QStringLiteral("File \"%1\" is not open").arg(FPath));
    // Plain ASCII is the same in every ANSI code page; only other text needs the converter.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray bytes = ascii ? text.toLatin1() : QvOs::EncodeAnsi(text);
    if (FFile->write(bytes) != bytes.size())
        Fail(QStringLiteral("Cannot write to file \"%1\": %2").arg(FPath, FFile->errorString()));
}

void TTransferTextFile::WriteLn(const QString& line)
{
    Write(line + QStringLiteral("\r\n"));
}

void TTransferTextFile::Close()
{
    if (!IsOpen())
        return;
    const std::unique_ptr<QFileDevice> file = std::move(FFile);
    if (FMode == TMode::Staged) {
        if (!static_cast<QSaveFile*>(file.get())->commit())
            Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(FPath, file->errorString()));
        return;
    }
    const bool flushed = file->flush();
    file->close();
    if (!flushed || file->error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(FPath, file->errorString()));
}

void TTransferTextFile::Discard()
{
    if (!IsOpen())
        return;
    if (FMode == TMode::Direct) {
        Close();
        return;
    }
    FFile.reset();
    QFile::remove(FPath);
}

void TTransferTextFile::Fail(const QString& what) const
{
    throw EInOutError(what, RtlIoErrorCode(errno));
}

void OpenTransferFiles(const QString& path, TTransferTextFile& transfer, TTransferTextFile& error)
{
    CheckTransferFileName(path);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Cannot create folder \"%1\"").arg(folder),
                          RtlIoErrorCode(errno));
    transfer.Open(path, TTransferTextFile::TMode::Staged);
    error.Open(ErrorFileName(path), TTransferTextFile::TMode::Direct);
}
