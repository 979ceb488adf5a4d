/*
 * Finds a program data file by its kind, deciphers it whole into memory and hands it out as text.
 * The base class maps a kind to a file name and folder; the reader's Open uses that path, runs the
 * decipher function and builds a TReader over the plain bytes. The read methods work on that
 * TReader until Close or the next Open drops it, and without one they behave as at the end of an
 * empty text.
 */
#include "database/datasource/Qv.DataSource.ProgramData.h"

#include "core/base/MvExcept.h"
#include "core/base/MvWin32.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The deciphered bytes and the text reader over them live and die together.
struct TQvProgramDataStreamReader::TReader
{
    explicit TReader(QByteArray aBytes)
        : Bytes(std::move(aBytes))
        , Buffer(&Bytes)
    {
        Buffer.open(QIODevice::ReadOnly);
        Text.setDevice(&Buffer);
        // UTF-8 is the starting encoding; a byte order mark at the start of the text can still
        // switch it to UTF-16 or UTF-32.
        Text.setEncoding(QStringConverter::Utf8);
        Text.setAutoDetectUnicode(true);
    }

    // The order of these members matters: the buffer points at Bytes and the text stream at the
    // buffer, so each must be built after, and destroyed before, what it refers to.
    QByteArray Bytes;
    QBuffer Buffer;
    QTextStream Text;
};

TQvProgramDataFolders TQvProgramDataFolders::Program()
{
    return {TMvWinPath::GetProgramDataVersionDir(), TMvWinPath::GetProgramDataMajorVersionDir()};
}

TQvProgramDataBase::TQvProgramDataBase(TQvProgramDataFolders aFolders)
    : fFolders(std::move(aFolders))
{}

QString TQvProgramDataBase::FileName(TQvProgramDataType aDataType)
{
    switch (aDataType) {
    case TQvProgramDataType::pdtNone:
        return {};
    case TQvProgramDataType::pdtFuelTax:
        return QStringLiteral("ft.qvs");
    case TQvProgramDataType::pdtSqlRoutines:
        return QStringLiteral("sr.qvs");
    case TQvProgramDataType::pdtSqlTriggers:
        return QStringLiteral("st.qvs");
    case TQvProgramDataType::pdtSqlViews:
        return QStringLiteral("sv.qvs");
    case TQvProgramDataType::pdtEFTIni:
        return QStringLiteral("QvwEFT.ini");
    case TQvProgramDataType::pdtMeasUnit:
        return QStringLiteral("mu.qvs");
    case TQvProgramDataType::pdtCarcaseTraits:
        return QStringLiteral("plcml.qvs");
    case TQvProgramDataType::pdtMappingPalettes:
        return QStringLiteral("pmp.qvs");
    case TQvProgramDataType::pdtColourPairs:
        return QStringLiteral("cp.json");
    case TQvProgramDataType::pdtIcons:
        return QStringLiteral("ic.json");
    }
    return {};
}

QString TQvProgramDataBase::FilePath(TQvProgramDataType aDataType) const
{
    switch (aDataType) {
    case TQvProgramDataType::pdtNone:
        return QStringLiteral("Unknown");
    // The SQL scripts belong to one full version, the other kinds to a major version: pdtSqlViews
    // gives sv.qvs in VersionDir, pdtIcons gives ic.json in MajorVersionDir.
    case TQvProgramDataType::pdtSqlRoutines:
    case TQvProgramDataType::pdtSqlTriggers:
    case TQvProgramDataType::pdtSqlViews:
        return QDir(fFolders.VersionDir).filePath(FileName(aDataType));
    default:
        return QDir(fFolders.MajorVersionDir).filePath(FileName(aDataType));
    }
}

TQvProgramDataStreamReader::TQvProgramDataStreamReader(TQvProgramDataFolders aFolders,
                                                       TQvDecryptStream aCrypto)
    : TQvProgramDataBase(std::move(aFolders))
    , fCrypto(std::move(aCrypto))
{}

// Defined here because the unique_ptr can destroy TReader only where its full definition is known.
TQvProgramDataStreamReader::~TQvProgramDataStreamReader() = default;

bool TQvProgramDataStreamReader::Open(TQvProgramDataType aDataType)
{
    QString ignored;
    return Open(aDataType, ignored);
}

bool TQvProgramDataStreamReader::Open(TQvProgramDataType aDataType, QString& aFilePath)
{
    // Dropping the old reader first means a failed Open never leaves the previous file's text
    // readable.
    fReader.reset();
    // The path is set before the checks, so a caller can name the file even when the result is
    // false.
    aFilePath = FilePath(aDataType);
    if (aDataType == TQvProgramDataType::pdtNone || !QFileInfo(aFilePath).isFile())
        return false;
    QFile file(aFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw EMvException(QStringLiteral("Cannot open file \"%1\". %2")
                               .arg(QDir::toNativeSeparators(aFilePath), file.errorString()));
    // The decipher function reads from the file, so the file must stay open until it returns; the
    // reader then needs just the bytes.
    QByteArray plain = fCrypto(file);
    file.close();
    fReader = std::make_unique<TReader>(std::move(plain));
    return true;
}

QString TQvProgramDataStreamReader::ReadLine()
{
    return fReader ? fReader->Text.readLine() : QString();
}

QString TQvProgramDataStreamReader::ReadToEnd()
{
    return fReader ? fReader->Text.readAll() : QString();
}

bool TQvProgramDataStreamReader::EndOfStream()
{
    // True without a reader, so a loop that reads until the end stops at once after a failed Open.
    return !fReader || fReader->Text.atEnd();
}

void TQvProgramDataStreamReader::Close()
{
    fReader.reset();
}
