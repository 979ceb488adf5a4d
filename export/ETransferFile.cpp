/*
 * Writes ANSI text with CRLF line ends through a byte buffer that is flushed when it is full and
 * on Close. A staged file appears under its name only when Close commits it, while a direct file
 * grows in place. Failures are thrown as EInOutError. OpenTransferFiles opens a staged transfer
 * file together with its direct error file.
 */
#include "export/ETransferFile.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "export/EExportTypes.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

QString OneLine(QString aText)
{
    if (!aText.contains(u'\r') && !aText.contains(u'\n'))
        return aText;
    // The pair goes first so that it becomes one blank; replacing the single characters first
    // would leave two.
    aText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    aText.replace(u'\r', u' ');
    aText.replace(u'\n', u' ');
    return aText;
}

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
        // With the fallback, QSaveFile would write straight into the target where no temporary
        // file can be made, and a broken export could leave half a file.
        staged->setDirectWriteFallback(false);
        file = std::move(staged);
    } else {
        file = std::make_unique<QFile>(path);
    }
    // The file keeps its own buffer, so that a full disk gives the system's reason.
    if (!file->open(QvOs::WriterOpenMode(QIODevice::WriteOnly | QIODevice::Truncate)))
        Fail(QStringLiteral("Cannot create file \"%1\": %2").arg(path, file->errorString()));
    FFile = std::move(file);
    FBuffer.clear();
}

void TTransferTextFile::Write(const QString& text)
{
    WriteText(OneLine(text));
}

void TTransferTextFile::WriteLn(const QString& line)
{
    WriteText(OneLine(line));
    // Sent past OneLine, which would turn the line end into a blank.
    WriteText(u"\r\n");
}

void TTransferTextFile::WriteText(QStringView text)
{
    if (!IsOpen())
        Fail(QStringLiteral("File \"%1\" is not open").arg(FPath));
    // Plain ASCII is the same in every ANSI code page and goes into the buffer as it is; only
    // other text needs the converter.
    const qsizetype start = FBuffer.size();
    // Room for one byte per character. With "Café" three bytes are in place when the é is met; the
    // buffer is then cut back to start and the whole text encoded, as its encoded length may
    // differ.
    FBuffer.resize(start + text.size());
    char* out = FBuffer.data() + start;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            FBuffer.truncate(start);
            FBuffer += QvOs::EncodeAnsi(text.toString());
            break;
        }
        *out++ = char(c.unicode());
    }
    if (FBuffer.size() >= BufferSize)
        WriteBuffer(*FFile);
}

void TTransferTextFile::WriteBuffer(QFileDevice& file)
{
    QString reason;
    if (!QvOs::WriteFully(file, FBuffer, reason))
        Fail(QStringLiteral("Cannot write to file \"%1\": %2").arg(FPath, reason));
    // Emptied, not freed: the next lines fill the same memory.
    FBuffer.truncate(0);
}

void TTransferTextFile::Close()
{
    if (!IsOpen())
        return;
    // A staged file that fails here is dropped with its temporary file.
    const std::unique_ptr<QFileDevice> file = std::move(FFile);
    // FFile has already been moved from, so a failure in a step below leaves the object closed;
    // this is why WriteBuffer takes the file as an argument.
    WriteBuffer(*file);
    if (FMode == TMode::Staged) {
        if (!static_cast<QSaveFile*>(file.get())->commit())
            Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(FPath, file->errorString()));
        return;
    }
    file->close();
    if (file->error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(FPath, file->errorString()));
}

// A direct file keeps what was written. For a staged one the temporary file goes, and so does any
// file already under that name.
void TTransferTextFile::Discard()
{
    if (!IsOpen())
        return;
    if (FMode == TMode::Direct) {
        Close();
        return;
    }
    FFile.reset();
    FBuffer.clear();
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
    // The transfer file comes first: when it cannot be opened, the earlier error file is still
    // untouched, whereas a direct open truncates at once.
    transfer.Open(path, TTransferTextFile::TMode::Staged);
    error.Open(ErrorFileName(path), TTransferTextFile::TMode::Direct);
}
