#pragma once

// The program's own data files (stored routines, triggers, views, measurement units ...): found
// by kind in the program's common data folders, deciphered whole and read as UTF-8 text.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTextStream>
#include <functional>
#include <memory>

enum class TQvProgramDataType {
    pdtNone,
    pdtFuelTax,
    pdtSqlRoutines,
    pdtSqlTriggers,
    pdtSqlViews,
    pdtEFTIni,
    pdtMeasUnit,
    pdtCarcaseTraits,
    pdtMappingPalettes,
    pdtColourPairs,
    pdtIcons
};

// Deciphers a whole open file into its plain bytes; damaged input raises. The composition root
// passes the crypto stream service's DecryptStream.
using TQvDecryptStream = std::function<QByteArray(QIODevice&)>;

// The program's data folders under the common application-data folder: one per full version
// and one per major version.
struct TQvProgramDataFolders
{
    QString VersionDir;
    QString MajorVersionDir;

    // The running program's folders.
    static TQvProgramDataFolders Program();
};

class IQvProgramDataStreamReader
{
public:
    virtual ~IQvProgramDataStreamReader() = default;
    virtual bool Open(TQvProgramDataType aDataType) = 0;
    virtual bool Open(TQvProgramDataType aDataType, QString& aFilePath) = 0;
    virtual QString ReadLine() = 0;
    virtual QString ReadToEnd() = 0;
    virtual bool EndOfStream() = 0;
    virtual void Close() = 0;
};

// Resolves a kind of program data to its file.
class TQvProgramDataBase
{
public:
    explicit TQvProgramDataBase(TQvProgramDataFolders aFolders);
    virtual ~TQvProgramDataBase() = default;

    // "Unknown" for pdtNone.
    QString FilePath(TQvProgramDataType aDataType) const;
    static QString FileName(TQvProgramDataType aDataType);

private:
    TQvProgramDataFolders fFolders;
};

class TQvProgramDataStreamReader : public TQvProgramDataBase, public IQvProgramDataStreamReader
{
public:
    TQvProgramDataStreamReader(TQvProgramDataFolders aFolders, TQvDecryptStream aCrypto);
    ~TQvProgramDataStreamReader() override;

    bool Open(TQvProgramDataType aDataType) override;
    bool Open(TQvProgramDataType aDataType, QString& aFilePath) override;
    QString ReadLine() override;
    QString ReadToEnd() override;
    bool EndOfStream() override;
    void Close() override;

private:
    struct TReader;

    TQvDecryptStream fCrypto;
    std::unique_ptr<TReader> fReader;
};
