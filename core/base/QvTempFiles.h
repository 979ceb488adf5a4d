#pragma once

// Temporary file names for mail messages, attachments and restores, and the screen's colour
// count.

#include <QString>
#include <QTime>

#include <cstdint>

// The user's temporary folder with a trailing "/" (at most 180 characters), created if missing.
QString GetTempDirectory();
// The temporary folder followed by the prefix and the time as "%s%2d%2d%2d%2d.tmp" (hour,
// minute, second, millisecond). The file is created empty and for this user only, so that no
// one else can take or foresee it; when the name is taken, the next millisecond's is tried.
// Raises EMvException when no name can be created.
QString MakeTimedTempFileName(const QString& Prefix);
QString MakeTimedTempFileName(const QString& Prefix, const QTime& Time);

// Copies of files the program hands on (to a mail program, a viewer) while the original may
// change, move or sit on a drive that goes away. Each copy lies alone in a folder of the user's
// own under GetTempDirectory(), so it keeps its name without meeting another file of that name.
class IQvCopyFile
{
public:
    virtual ~IQvCopyFile() = default;
    // False, with Copy empty, when the source is not a file or cannot be copied.
    virtual bool CopyFileToTemp(const QString& Source, QString& Copy) = 0;
    // True for a copy made here.
    virtual bool IsTempFile(const QString& Path) = 0;
    // Deletes a copy made here and its folder; any other file is left alone.
    virtual void DeleteTempFile(const QString& Path) = 0;
};

class TQvCopyFile : public IQvCopyFile
{
public:
    bool CopyFileToTemp(const QString& Source, QString& Copy) override;
    bool IsTempFile(const QString& Path) override;
    void DeleteTempFile(const QString& Path) override;
};

// 2 to the power of bits per pixel times colour planes; 2147483647 from 31 up.
int32_t GetScreenColourCount();
