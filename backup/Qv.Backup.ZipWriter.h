#pragma once

// Writes a ZIP archive entry by entry: deflate (zlib), bzip2 (libbz2) or stored, names in UTF-8
// with "/", Zip64 records where a size, an offset or the number of entries needs them, and the
// archive comment. The file is written under a temporary name beside its own and renamed into
// place by Finish only.

#include "backup/Qv.Backup.Archive.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <vector>

class TQvZipWriter
{
public:
    enum TResult { Ok, ReadFailed, WriteFailed, Cancelled };

    TQvZipWriter(const QString& aFileName, const QString& aComment);

    bool Begin();
    // aProgress is told the bytes of the file read so far; false from it cancels.
    TResult AddFile(const QString& aEntryName, const QString& aFilePath, TQvArchiveMethod aMethod,
                    TQvCompressionLevel aLevel, const std::function<bool(qint64)>& aProgress);
    // Writes the central directory and the end records, and gives the archive its name.
    bool Finish();
    // Drops what was written; a file of the archive's name that was there stays as it was.
    void Abandon();
    QString Error() const { return fError; }

    // Sizes and offsets from aBytes up are written in their Zip64 form, as those past 4 GiB are;
    // 0 goes back to 4 GiB.
    static void SetZip64LimitForTests(quint64 aBytes);

private:
    struct TCentralEntry
    {
        QByteArray Name;
        quint16 Version = 20;
        quint16 Flags = 0;
        quint16 Method = 0;
        quint16 Time = 0;
        quint16 Date = 0;
        quint32 Crc = 0;
        quint64 Compressed = 0;
        quint64 Size = 0;
        quint64 Offset = 0;
        quint32 Mode = 0;
    };

    // Appends; PutAt writes at an offset (the end when negative) and leaves the position after.
    bool Put(const QByteArray& aBytes);
    bool PutAt(qint64 aOffset, const QByteArray& aBytes);
    TResult AddSmallFile(TCentralEntry& aEntry, QFile& aSource, TQvArchiveMethod aMethod,
                         TQvCompressionLevel aLevel, const std::function<bool(qint64)>& aProgress);

    QSaveFile fFile;
    QByteArray fComment;
    std::vector<TCentralEntry> fEntries;
    quint64 fOffset = 0;
    QString fError;
};
