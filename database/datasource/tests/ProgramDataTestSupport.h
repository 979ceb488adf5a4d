#pragma once

// Program data files for the tests of their readers: a file given as its lines, and the files
// the build enciphers into the "ProgramData" folder beside the program, read as the program
// reads them.

#include "core/base/AVersionInfoP.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/Qv.Crypto.Stream.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

// A file of one kind at a path, given as its lines; aExists false stands for a missing file.
class TProgramDataLinesReader : public IQvProgramDataStreamReader
{
public:
    TProgramDataLinesReader(TQvProgramDataType aDataType, QString aFilePath, QStringList aLines,
                            bool aExists = true)
        : fDataType(aDataType)
        , fFilePath(std::move(aFilePath))
        , fLines(std::move(aLines))
        , fExists(aExists)
    {}
    bool Open(TQvProgramDataType aDataType) override
    {
        QString path;
        return Open(aDataType, path);
    }
    bool Open(TQvProgramDataType aDataType, QString& aFilePath) override
    {
        EXPECT_EQ(aDataType, fDataType);
        aFilePath = fFilePath;
        fNext = 0;
        fOpen = fExists;
        return fExists;
    }
    QString ReadLine() override { return fNext < fLines.size() ? fLines[fNext++] : QString(); }
    QString ReadToEnd() override { return {}; }
    bool EndOfStream() override { return fNext >= fLines.size(); }
    void Close() override { fOpen = false; }
    bool IsOpen() const { return fOpen; }

private:
    TQvProgramDataType fDataType;
    QString fFilePath;
    QStringList fLines;
    bool fExists;
    bool fOpen = false;
    qsizetype fNext = 0;
};

// The folder of the program the tests run beside.
inline QDir TestProgramDir()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../app"));
}

// A reader of the program's data files in aFolder (default: beside the program), deciphered
// with the program's keys.
inline std::shared_ptr<IQvProgramDataStreamReader>
ShippedProgramDataReader(const QString& aFolder = QString())
{
    const QDir program = TestProgramDir();
    const TMvCipherKeys keys =
        TMvCipherKeys::LoadFromFile(program.filePath(QStringLiteral("keys/QvKeys.conf")));
    auto crypto = TQvCryptoStream::Create(std::make_shared<TQvVersionInfo>(11, 0, 0, 0), keys);
    const QString folder =
        aFolder.isEmpty() ? program.filePath(QStringLiteral("ProgramData")) : aFolder;
    return std::make_shared<TQvProgramDataStreamReader>(
        TQvProgramDataFolders{folder, folder},
        [crypto](QIODevice& stream) { return crypto->DecryptStream(stream); });
}
