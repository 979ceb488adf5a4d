#pragma once

// The two text files of an export: the transfer file, which another program reads, and its
// error file. Every line is written in the code page of the setting AnsiCodePage and ended by
// CR LF; a line break inside a text written becomes a blank, so that one line stays one record. The
// transfer file is written under a temporary name in its own folder and put under its name only
// when the run ends, so that a run that fails never leaves part of a transfer file behind; the
// error file is written in place and kept whatever happens, to say why.

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;

// The text on one line: each line break (CR LF, CR or LF) becomes one blank.
QString OneLine(QString aText);

class TTransferTextFile
{
public:
    enum class TMode { Direct, Staged };

    TTransferTextFile();
    // A staged file still open is discarded.
    ~TTransferTextFile();
    TTransferTextFile(const TTransferTextFile&) = delete;
    TTransferTextFile& operator=(const TTransferTextFile&) = delete;

    // Raises EInOutError when the file cannot be created.
    void Open(const QString& path, TMode mode);
    bool IsOpen() const { return FFile != nullptr; }
    const QString& Path() const { return FPath; }

    // Raise EInOutError, with the system's reason, when the text cannot be written.
    void Write(const QString& text);
    void WriteLn(const QString& line = QString());

    // Ends the file: a staged one takes its name now, replacing an older file of that name.
    // Raises EInOutError when it cannot.
    void Close();
    // Ends the file without it: a staged one is dropped, and so is an older file of its name, so
    // that no earlier run's file stands beside this run's error file. A direct one is kept as
    // written.
    void Discard();

private:
    void WriteText(QStringView text);
    void WriteBuffer(QFileDevice& file);
    [[noreturn]] void Fail(const QString& what) const;

    static constexpr qsizetype BufferSize = qsizetype(64) * 1024;
    std::unique_ptr<QFileDevice> FFile;
    QByteArray FBuffer;
    QString FPath;
    TMode FMode = TMode::Direct;
};

// Opens the files of an export to the path: refuses a name whose error file would be the
// transfer file itself before anything is written (EExportFileName), creates the folder and its
// parents when missing, then opens the transfer file (staged) and its error file (direct,
// emptied). Raises EInOutError when a file cannot be created.
void OpenTransferFiles(const QString& path, TTransferTextFile& transfer, TTransferTextFile& error);
